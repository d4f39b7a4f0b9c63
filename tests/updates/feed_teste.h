// An update feed for tests: an Ed25519 key pair made for the run, and a static
// file host on 127.0.0.1 serving the feed's folder, where a test publishes a
// program image with its signed manifest (or tampers with either).
#pragma once

#include "servidor_teste.h"
#include "platform/assinatura_ed25519.h"
#include "updates/ponte_atualizacao_direta.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <optional>

namespace zuna::teste {

using JsonFeed = nlohmann::ordered_json;

inline QByteArray ler(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool escrever(const QString &caminho, const QByteArray &dados) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dados) == dados.size();
}

// An Ed25519 key pair made for this run: the only key the test's feed signs with.
class ChaveTeste {
public:
    ChaveTeste() : chave_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}
    QByteArray publica() const {
        QByteArray r(tamanhoChaveEd25519, '\0');
        size_t n = static_cast<size_t>(r.size());
        EVP_PKEY_get_raw_public_key(chave_.get(), reinterpret_cast<unsigned char *>(r.data()), &n);
        return r;
    }
    QByteArray assinar(const QByteArray &mensagem) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        QByteArray r(tamanhoAssinaturaEd25519, '\0');
        size_t n = static_cast<size_t>(r.size());
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, chave_.get());
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(r.data()), &n,
                       reinterpret_cast<const unsigned char *>(mensagem.constData()), static_cast<size_t>(mensagem.size()));
        return r;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave_;
};

// A static file host: the files of a folder, by path, and nothing else.
struct FeedTeste {
    ServidorTeste servidor;
    QTemporaryDir pasta;
    ChaveTeste chave;

    FeedTeste() {
        servidor.definirManipulador([this](const PedidoRecebido &p) -> std::optional<RespostaTeste> {
            const QString caminho = pasta.path() + p.caminho();
            if (p.caminho().contains(QStringLiteral("..")) || !QFileInfo(caminho).isFile()) {
                return RespostaTeste::estadoVazio(404);
            }
            return RespostaTeste::texto(ler(caminho), "application/octet-stream");
        });
        QDir().mkpath(pasta.path() + QStringLiteral("/windows"));
    }
    QString endereco() const { return servidor.base() + QStringLiteral("/windows"); }

    static JsonFeed manifesto(const QByteArray &imagem, qint64 build, const QString &url) {
        return JsonFeed{{"versao", build == 99999 ? "9.9.9" : "2.0.0"},
                    {"build", build},
                    {"sistema", sistemaDaImagem().toStdString()},
                    {"url", url.toStdString()},
                    {"tamanho", imagem.size()},
                    {"sha256", QCryptographicHash::hash(imagem, QCryptographicHash::Sha256).toHex().toStdString()}};
    }
    // The document over `texto`, signed over `assinado` (the same, unless a test tampers).
    void publicarDocumento(const QByteArray &texto, const QByteArray &assinado, std::optional<QByteArray> assinatura = {}) {
        const QByteArray a = assinatura.value_or(chave.assinar("zuna-atualizacao\n" + assinado));
        const JsonFeed documento{{"formato", 1}, {"manifesto", texto.toStdString()}, {"assinatura", a.toBase64().toStdString()}};
        escrever(pasta.path() + QStringLiteral("/windows/manifesto.json"), QByteArray::fromStdString(documento.dump()));
    }
    // Publishes `imagem` as `build`; `servida` is what the host really hands out.
    JsonFeed publicar(const QByteArray &imagem, qint64 build = 99999, std::optional<QByteArray> servida = {}) {
        const QString nome = QStringLiteral("app-%1.so").arg(build);
        escrever(pasta.path() + QStringLiteral("/windows/") + nome, servida.value_or(imagem));
        const JsonFeed m = manifesto(imagem, build, nome);
        const QByteArray texto = QByteArray::fromStdString(m.dump());
        publicarDocumento(texto, texto);
        return m;
    }
    int pedidosDeImagens() const {
        int n = 0;
        for (const auto &p : servidor.pedidos()) {
            n += p.caminho().endsWith(QLatin1String(".so")) ? 1 : 0;
        }
        return n;
    }
};

} // namespace zuna::teste
