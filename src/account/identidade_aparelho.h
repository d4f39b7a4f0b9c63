// The device's identity: the id the program makes up the first time it needs
// one and the key the account service issues for it, kept in one sealed file
// (`identidade.bin` in the data folder) that outlives every account and profile.
#pragma once

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace zuna {

class ProtecaoDados;

// The file's text entries in the file's order.
class MapaIdentidade {
public:
    std::optional<QString> valor(const QString &chave) const;
    // Replaces the value in place; a new key goes after the existing ones.
    void definir(const QString &chave, const QString &valor);
    const QList<QPair<QString, QString>> &entradas() const { return entradas_; }
    bool vazio() const { return entradas_.isEmpty(); }

private:
    QList<QPair<QString, QString>> entradas_;
};

class IdentidadeAparelho {
public:
    static constexpr const char *chaveIdAparelho = "device_id";
    static constexpr const char *chaveChaveAparelho = "device_key";

    // `caminho`: the identity file; `protecao`: what seals it. Both must outlive the object.
    IdentidadeAparelho(QString caminho, const ProtecaoDados &protecao);
    // `identidade.bin` in the data folder, sealed with the process's key.
    IdentidadeAparelho();

    const QString &caminho() const { return caminho_; }

    // Never fails: a missing, unreadable, foreign (another user's or machine's
    // key), truncated or malformed file reads as an empty map.
    MapaIdentidade ler() const;
    // Sets one key and replaces the file (written beside it under ".tmp", flushed
    // to disk, then moved over it). A sealing or file-system failure is raised
    // and leaves the previous file as it was. The whole read-change-write runs
    // without yielding to the event loop, so writes on the one thread never
    // interleave and none drops another's key.
    QCoro::Task<> gravar(QString chave, QString valor) const;

    std::optional<QString> lerIdAparelho() const;
    std::optional<QString> lerChaveAparelho() const;
    QCoro::Task<> gravarIdAparelho(QString id) const;
    QCoro::Task<> gravarChaveAparelho(QString chave) const;

private:
    void gravarAgora(const QString &chave, const QString &valor) const;

    QString caminho_;
    const ProtecaoDados *protecao_;
};

// A UUID version 4 text from the secure random source: 36 characters, lower case.
QString gerarUuidV4();
// "zna-" + platform + "-" + a UUID v4 ("zna-windows-…", 48 characters for "windows").
QString gerarIdAparelho(const QString &plataforma);

} // namespace zuna
