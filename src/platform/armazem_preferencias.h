// The process's key-value preference store: one JSON file holding texts, 64-bit
// integers, booleans and lists of texts, rewritten atomically on every change.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace zuna {

// A reader asked for one kind of value and the key holds another.
class ErroTipoPreferencia : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The store could not write its file; the value is kept in memory.
class ErroGravacaoPreferencias : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ArmazemPreferencias : public QObject {
    Q_OBJECT
public:
    // Opens (or starts) the store in `ficheiro`. A file that cannot be read as a
    // JSON object is moved aside (".corrompido-<time>") and the store starts empty.
    explicit ArmazemPreferencias(QString ficheiro, QObject *parent = nullptr);

    // The store of the process, set once by the start-up sequence.
    static ArmazemPreferencias *global();
    static void definirGlobal(ArmazemPreferencias *armazem);

    QString ficheiro() const { return ficheiro_; }
    // Where a corrupt file was moved at opening, if it was.
    std::optional<QString> ficheiroCorrompidoGuardado() const { return corrompido_; }

    // Readers: none for an absent key, ErroTipoPreferencia for another kind.
    std::optional<QString> lerTexto(const QString &chave) const;
    std::optional<qint64> lerInteiro(const QString &chave) const;
    std::optional<bool> lerBooleano(const QString &chave) const;
    std::optional<QStringList> lerListaTextos(const QString &chave) const;

    bool contem(const QString &chave) const;
    QStringList chaves() const;

    // Writers: the file is rewritten before they return; ErroGravacaoPreferencias on failure.
    void gravarTexto(const QString &chave, const QString &valor);
    void gravarInteiro(const QString &chave, qint64 valor);
    void gravarBooleano(const QString &chave, bool valor);
    void gravarListaTextos(const QString &chave, const QStringList &valor);
    void remover(const QString &chave);
    // Removes several keys with one rewrite of the file.
    void removerVarias(const QStringList &chaves);

Q_SIGNALS:
    void chaveMudou(const QString &chave);

private:
    void carregar();
    void gravarFicheiro();
    void definir(const QString &chave, nlohmann::json valor);
    const nlohmann::json *valor(const QString &chave) const;

    QString ficheiro_;
    nlohmann::json dados_ = nlohmann::json::object();
    std::optional<QString> corrompido_;
};

} // namespace zuna
