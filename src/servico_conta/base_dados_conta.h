// The account service's database: a SQLite file in its data folder, or a
// PostgreSQL server when a connection setting is given. Both take the same
// schema and the same prepared statements; every request runs in one
// transaction, so a failure leaves nothing half-written.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace zuna::conta {

// A database failure. The text names the statement's purpose and the driver's
// message, never a bound value.
class ErroBaseDados : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A prepared statement, prepared once per connection and reused.
class Instrucao {
public:
    explicit Instrucao(QSqlQuery consulta, QString sql) : consulta_(std::move(consulta)), sql_(std::move(sql)) {}

    // Binds `valores` in order and runs it; throws ErroBaseDados on failure.
    Instrucao &executar(const std::vector<QVariant> &valores = {});
    // The next row of the result, false at the end.
    bool proxima() { return consulta_.next(); }
    QString texto(int coluna) const;
    std::optional<QString> textoOuNada(int coluna) const;
    qint64 inteiro(int coluna) const;
    std::optional<qint64> inteiroOuNada(int coluna) const;
    bool booleano(int coluna) const { return inteiro(coluna) != 0; }
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int afetadas() const { return consulta_.numRowsAffected(); }
    // Lets go of the result set (a statement reused later starts clean).
    void terminar() { consulta_.finish(); }
    // The result's first row as `ler` reads it, or none; the result is let go of.
    template <class Ler>
    auto primeira(Ler ler) {
        std::optional<std::invoke_result_t<Ler &, Instrucao &>> linha;
        if (proxima()) {
            linha = ler(*this);
        }
        terminar();
        return linha;
    }
    // Every row of the result as `ler` reads it, in order; the result is let go of.
    template <class Ler>
    auto todas(Ler ler) {
        QList<std::invoke_result_t<Ler &, Instrucao &>> linhas;
        while (proxima()) {
            linhas.append(ler(*this));
        }
        terminar();
        return linhas;
    }

private:
    QSqlQuery consulta_;
    QString sql_;
};

// A text that binds as SQL NULL when absent.
QVariant textoOuNulo(const std::optional<QString> &texto);
QVariant inteiroOuNulo(const std::optional<qint64> &numero);
// Times in milliseconds and other 64-bit numbers bind as such, never narrowed.
QVariant inteiro64(qint64 numero);

struct OpcoesBaseDados {
    // Folder of the SQLite file (`conta.db`); ignored with `postgres`.
    QString pasta;
    // A libpq connection setting ("host=… dbname=…" or a postgresql:// address).
    std::optional<QString> postgres;
};

class BaseDadosConta {
public:
    // Opens the database and brings its schema up to date; throws ErroBaseDados.
    explicit BaseDadosConta(const OpcoesBaseDados &opcoes);
    ~BaseDadosConta();
    BaseDadosConta(const BaseDadosConta &) = delete;
    BaseDadosConta &operator=(const BaseDadosConta &) = delete;

    bool emPostgres() const { return postgres_; }
    // The schema version the database is at.
    int versaoEsquema() const { return versao_; }
    // The SQLite file; empty on PostgreSQL.
    const QString &ficheiro() const { return ficheiro_; }

    // The statement for `sql`, prepared on first use.
    Instrucao &instrucao(const char *sql);

    // Runs `trabalho` inside one transaction: committed when it returns,
    // rolled back when it throws (the exception goes on).
    template <typename F> auto transacao(F &&trabalho) -> decltype(trabalho()) {
        comecar();
        try {
            if constexpr (std::is_void_v<decltype(trabalho())>) {
                trabalho();
                confirmar();
            } else {
                auto resultado = trabalho();
                confirmar();
                return resultado;
            }
        } catch (...) {
            desfazer();
            throw;
        }
    }

private:
    void comecar();
    void confirmar();
    void desfazer();
    void atualizarEsquema();
    void executarDireto(const QString &sql);

    QString nomeLigacao_;
    QSqlDatabase bd_;
    bool postgres_ = false;
    QString ficheiro_;
    int versao_ = 0;
    bool emTransacao_ = false;
    // Keyed by the statement's literal: one text, one prepared statement.
    std::unordered_map<const char *, std::unique_ptr<Instrucao>> instrucoes_;
};

} // namespace zuna::conta
