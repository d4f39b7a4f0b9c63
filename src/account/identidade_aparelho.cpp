/*
 * Keeps a small set of text entries in one sealed JSON file and makes new device ids. A read goes
 * from the file through `protecao_->abrir` and the JSON parser into an ordered map, and a failure
 * at any of these steps gives an empty map. A write starts from that same read, changes one entry,
 * seals the whole map again and swaps the file by way of a temporary beside it. Nothing is cached:
 * each getter opens and reads the file afresh.
 */
#include "account/identidade_aparelho.h"

#include "net/json_externo.h"
#include "platform/pastas_app.h"
#include "platform/protecao_dados.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace zuna {

namespace {
// The file holds two short texts; anything far larger is not ours.
constexpr qint64 tamanhoMaximoFicheiro = 64 * 1024;
} // namespace

std::optional<QString> MapaIdentidade::valor(const QString &chave) const {
    for (const auto &[k, v] : entradas_) {
        if (k == chave) {
            return v;
        }
    }
    return std::nullopt;
}

// Keeps each key at most once, which is what lets `valor` stop at the first match.
void MapaIdentidade::definir(const QString &chave, const QString &valor) {
    for (auto &entrada : entradas_) {
        if (entrada.first == chave) {
            entrada.second = valor;
            return;
        }
    }
    entradas_.append({chave, valor});
}

IdentidadeAparelho::IdentidadeAparelho(QString caminho, const ProtecaoDados &protecao)
    : caminho_(std::move(caminho)), protecao_(&protecao) {
}

IdentidadeAparelho::IdentidadeAparelho()
    : IdentidadeAparelho(pastaDados() + QStringLiteral("/identidade.bin"), ProtecaoDados::global()) {
}

MapaIdentidade IdentidadeAparelho::ler() const {
    MapaIdentidade mapa;
    QFile ficheiro(caminho_);
    if (!ficheiro.open(QIODevice::ReadOnly) || ficheiro.size() > tamanhoMaximoFicheiro) {
        return mapa;
    }
    // Asks for one byte beyond the limit: a file that grew after the size check gives 65537 bytes
    // and is refused, where a read of exactly 65536 would pass on a cut text as if it were whole.
    const QByteArray selado = ficheiro.read(tamanhoMaximoFicheiro + 1);
    if (selado.size() > tamanhoMaximoFicheiro) {
        return mapa;
    }
    const std::optional<QByteArray> claro = protecao_->abrir(selado);
    if (!claro) {
        return mapa;
    }
    try {
        // The parser refuses ill-formed UTF-8, so a text that reads is strict UTF-8.
        const auto valor =
            lerJsonExterno(std::string_view(claro->constData(), static_cast<size_t>(claro->size())));
        if (!valor.is_object()) {
            return mapa;
        }
        for (auto it = valor.begin(); it != valor.end(); ++it) {
            // Entries that are not text are skipped, and since a write starts from this map they
            // are also absent from the next file.
            if (it.value().is_string()) {
                mapa.definir(QString::fromStdString(it.key()),
                             QString::fromStdString(it.value().get<std::string>()));
            }
        }
    } catch (const std::exception &) {
        // A new map, so that entries copied before the exception do not come back as half an
        // identity.
        return {};
    }
    return mapa;
}

std::optional<QString> IdentidadeAparelho::lerIdAparelho() const {
    return ler().valor(QString::fromLatin1(chaveIdAparelho));
}

std::optional<QString> IdentidadeAparelho::lerChaveAparelho() const {
    return ler().valor(QString::fromLatin1(chaveChaveAparelho));
}

// The texts are taken by value so that the coroutine owns them. An exception from `gravarAgora` is
// kept in the task and reaches the caller when the task is awaited.
QCoro::Task<> IdentidadeAparelho::gravar(QString chave, QString valor) const {
    // No suspension point before the work is done: the task runs to its end
    // when it is started.
    gravarAgora(chave, valor);
    co_return;
}

QCoro::Task<> IdentidadeAparelho::gravarIdAparelho(QString id) const {
    return gravar(QString::fromLatin1(chaveIdAparelho), std::move(id));
}

QCoro::Task<> IdentidadeAparelho::gravarChaveAparelho(QString chave) const {
    return gravar(QString::fromLatin1(chaveChaveAparelho), std::move(chave));
}

// Sealing comes before any file is touched, so a failure there leaves the disk unchanged.
void IdentidadeAparelho::gravarAgora(const QString &chave, const QString &valor) const {
    MapaIdentidade mapa = ler();
    mapa.definir(chave, valor);
    nlohmann::ordered_json objeto = nlohmann::ordered_json::object();
    for (const auto &[k, v] : mapa.entradas()) {
        objeto[k.toStdString()] = v.toStdString();
    }
    const std::string texto = objeto.dump();
    QByteArray selado;
    try {
        selado = protecao_->selar(QByteArray(texto.data(), static_cast<qsizetype>(texto.size())));
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("a selagem da identidade falhou: ") + e.what());
    }

    const QString pasta = QFileInfo(caminho_).absolutePath();
    if (!criarPastaPrivada(pasta)) {
        throw std::runtime_error("não foi possível criar a pasta da identidade");
    }
    const QString temporario = caminho_ + QStringLiteral(".tmp");
    {
        QFile saida(temporario);
        if (!abrirPrivado(saida, QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw std::runtime_error("não foi possível escrever a identidade: " +
                                     saida.errorString().toStdString());
        }
        // `flush` hands Qt's buffer to the system and `fsync` hands the system's to the disk.
        // Renaming before both could leave, after a power cut, the final name on incomplete
        // content.
        if (saida.write(selado) != selado.size() || !saida.flush() || ::fsync(saida.handle()) != 0) {
            // Copied first because `close` resets the error text.
            const std::string erro = saida.errorString().toStdString();
            saida.close();
            QFile::remove(temporario);
            throw std::runtime_error("não foi possível escrever a identidade: " + erro);
        }
    }
    std::error_code erro;
    // Replaces an existing file in one step, where `QFile::rename` would refuse because the
    // destination exists. The inner block has already closed the temporary.
    std::filesystem::rename(temporario.toStdString(), caminho_.toStdString(), erro);
    if (erro) {
        throw std::system_error(erro, "não foi possível substituir a identidade");
    }
}

QString gerarUuidV4() {
    // QUuid draws version 4 ids from the system's secure random source.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// Each call gives a different id and stores nothing; it lasts only if the caller saves it, as with
// `gravarIdAparelho`.
QString gerarIdAparelho(const QString &plataforma) {
    return QStringLiteral("zna-") + plataforma + QLatin1Char('-') + gerarUuidV4();
}

} // namespace zuna
