#include "platform/protecao_dados.h"

#include "platform/pastas_app.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QSaveFile>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <memory>
#include <stdexcept>

namespace zuna {

namespace {

constexpr int tamanhoChave = 32;
constexpr int tamanhoNonce = 12;
constexpr int tamanhoEtiqueta = 16;
const QByteArray prefixo = QByteArrayLiteral("z1:");

using Contexto = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Contexto novoContexto() {
    return {EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
}

const unsigned char *u(const QByteArray &b) {
    return reinterpret_cast<const unsigned char *>(b.constData());
}

unsigned char *u(QByteArray &b) {
    return reinterpret_cast<unsigned char *>(b.data());
}

} // namespace

ProtecaoDados::ProtecaoDados(QString ficheiroChave) : ficheiroChave_(std::move(ficheiroChave)) {}

ProtecaoDados &ProtecaoDados::global() {
    static ProtecaoDados instancia(pastaPreferencias() + QStringLiteral("/chave-selagem.bin"));
    return instancia;
}

bool ProtecaoDados::pareceSelado(const QByteArray &valor) {
    return valor.startsWith(prefixo);
}

std::optional<QByteArray> ProtecaoDados::lerChave(bool criar) const {
    QFile f(ficheiroChave_);
    if (f.open(QIODevice::ReadOnly)) {
        QByteArray chave = f.read(tamanhoChave + 1);
        if (chave.size() == tamanhoChave) {
            return chave;
        }
        return std::nullopt; // a damaged key opens nothing and is never replaced silently
    }
    if (!criar) {
        return std::nullopt;
    }
    QByteArray chave(tamanhoChave, '\0');
    if (RAND_bytes(u(chave), tamanhoChave) != 1) {
        return std::nullopt;
    }
    QDir().mkpath(QFileInfo(ficheiroChave_).absolutePath());
    QSaveFile saida(ficheiroChave_);
    if (!saida.open(QIODevice::WriteOnly)) {
        return std::nullopt;
    }
    saida.write(chave);
    saida.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!saida.commit()) {
        return std::nullopt;
    }
    return chave;
}

QByteArray ProtecaoDados::selar(const QByteArray &claro) const {
    const auto chave = lerChave(true);
    if (!chave) {
        throw std::runtime_error("sem chave de selagem utilizável");
    }
    QByteArray nonce(tamanhoNonce, '\0');
    if (RAND_bytes(u(nonce), tamanhoNonce) != 1) {
        throw std::runtime_error("sem aleatoriedade para selar");
    }
    QByteArray cifrado(claro.size(), '\0');
    QByteArray etiqueta(tamanhoEtiqueta, '\0');
    auto ctx = novoContexto();
    int n = 0;
    int total = 0;
    const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
                    && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, tamanhoNonce, nullptr) == 1
                    && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, u(*chave), u(nonce)) == 1
                    && EVP_EncryptUpdate(ctx.get(), u(cifrado), &n, u(claro), static_cast<int>(claro.size())) == 1
                    && ((total = n), EVP_EncryptFinal_ex(ctx.get(), u(cifrado) + total, &n) == 1)
                    && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tamanhoEtiqueta, u(etiqueta)) == 1;
    if (!ok) {
        throw std::runtime_error("falha a selar");
    }
    return prefixo + (nonce + cifrado + etiqueta).toBase64();
}

std::optional<QByteArray> ProtecaoDados::resumir(const QByteArray &dados) const {
    const auto chave = lerChave(true);
    if (!chave) {
        return std::nullopt;
    }
    // A key of its own for digests: the sealing key itself never keys another primitive.
    const QByteArray chaveResumos = QMessageAuthenticationCode::hash(QByteArrayLiteral("zuna:resumos:v1"), *chave,
                                                                     QCryptographicHash::Sha256);
    return QMessageAuthenticationCode::hash(dados, chaveResumos, QCryptographicHash::Sha256);
}

std::optional<QByteArray> ProtecaoDados::abrir(const QByteArray &selado) const {
    if (!pareceSelado(selado)) {
        return std::nullopt;
    }
    const auto descodificado = QByteArray::fromBase64Encoding(selado.mid(prefixo.size()),
                                                              QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray *bytes = &descodificado.decoded;
    if (!descodificado || bytes->size() < tamanhoNonce + tamanhoEtiqueta) {
        return std::nullopt;
    }
    const auto chave = lerChave(false);
    if (!chave) {
        return std::nullopt;
    }
    const QByteArray nonce = bytes->left(tamanhoNonce);
    QByteArray etiqueta = bytes->right(tamanhoEtiqueta);
    const QByteArray cifrado = bytes->mid(tamanhoNonce, bytes->size() - tamanhoNonce - tamanhoEtiqueta);
    QByteArray claro(cifrado.size(), '\0');
    auto ctx = novoContexto();
    int n = 0;
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
                    && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, tamanhoNonce, nullptr) == 1
                    && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, u(*chave), u(nonce)) == 1
                    && EVP_DecryptUpdate(ctx.get(), u(claro), &n, u(cifrado), static_cast<int>(cifrado.size())) == 1
                    && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tamanhoEtiqueta, u(etiqueta)) == 1
                    && EVP_DecryptFinal_ex(ctx.get(), u(claro) + n, &n) == 1;
    if (!ok) {
        return std::nullopt;
    }
    return claro;
}

} // namespace zuna
