/*
 * Opens SQLite or PostgreSQL under a connection name of its own, brings the schema up to date and
 * hands out cached prepared statements. A caller takes an `Instrucao` from `instrucao`, runs it
 * with `executar`, reads its rows and lets go of the result. Callers passing the same literal
 * share one statement object, so a result must be read before that statement runs again.
 * `transacao` brackets work with `comecar` and `confirmar` or `desfazer`, and the latter two
 * finish the cached statements before the transaction ends.
 */
#include "servico_conta/base_dados_conta.h"

#include "platform/pastas_app.h"
#include "servico_conta/esquema_conta.h"
#include "servico_conta/ligacao_postgres.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QSqlError>

namespace zuna::conta {

namespace {

QString textoErro(const QSqlError &erro) {
    const QString texto = erro.text().trimmed();
    return texto.isEmpty() ? QStringLiteral("erro desconhecido") : texto;
}

[[noreturn]] void falhar(const QString &oQue, const QSqlError &erro) {
    throw ErroBaseDados((oQue + QStringLiteral(": ") + textoErro(erro)).toStdString());
}

// Qt registers connections by name for the whole process, and reusing a name would replace the
// earlier connection. The counter starts at 0, so the first name is "zuna-conta-1".
QString novoNomeLigacao() {
    static QAtomicInteger<int> contador;
    return QStringLiteral("zuna-conta-%1").arg(contador.fetchAndAddRelaxed(1) + 1);
}

} // namespace

// Values go to the `?` marks by position, counted from 0, so pass one for each mark. Returning the
// statement lets the call chain into `primeira`, `todas` or `afetadas`.
Instrucao &Instrucao::executar(const std::vector<QVariant> &valores) {
    for (int i = 0; i < static_cast<int>(valores.size()); ++i) {
        consulta_.bindValue(i, valores[static_cast<std::size_t>(i)]);
    }
    if (!consulta_.exec()) {
        // The statement's first words say what failed; the values stay out.
        falhar(sql_.left(48), consulta_.lastError());
    }
    return *this;
}

// A NULL column reads as empty text here, and as 0 in `inteiro`; where the difference matters, use
// the `OuNada` readers.
QString Instrucao::texto(int coluna) const {
    return consulta_.value(coluna).toString();
}

std::optional<QString> Instrucao::textoOuNada(int coluna) const {
    const QVariant v = consulta_.value(coluna);
    if (v.isNull()) {
        return std::nullopt;
    }
    return v.toString();
}

qint64 Instrucao::inteiro(int coluna) const {
    return consulta_.value(coluna).toLongLong();
}

std::optional<qint64> Instrucao::inteiroOuNada(int coluna) const {
    const QVariant v = consulta_.value(coluna);
    if (v.isNull()) {
        return std::nullopt;
    }
    return v.toLongLong();
}

QVariant textoOuNulo(const std::optional<QString> &texto) {
    // A null variant that still carries its type, so the driver binds NULL rather than an empty
    // text.
    return texto ? QVariant(*texto) : QVariant(QMetaType::fromType<QString>());
}

QVariant inteiroOuNulo(const std::optional<qint64> &numero) {
    return numero ? QVariant(static_cast<qlonglong>(*numero)) : QVariant(QMetaType::fromType<qlonglong>());
}

QVariant inteiro64(qint64 numero) { return QVariant::fromValue<qlonglong>(numero); }

BaseDadosConta::BaseDadosConta(const OpcoesBaseDados &opcoes) : nomeLigacao_(novoNomeLigacao()) {
    if (opcoes.postgres) {
        postgres_ = true;
        LigacaoPostgres ligacao;
        // Turns a malformed setting into the same exception type as the other database failures.
        try {
            ligacao = lerLigacaoPostgres(*opcoes.postgres);
        } catch (const std::invalid_argument &e) {
            throw ErroBaseDados(e.what());
        }
        bd_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeLigacao_);
        if (!bd_.isValid()) {
            throw ErroBaseDados("o controlador QPSQL do Qt não está instalado (libqt6sql6-psql)");
        }
        bd_.setHostName(ligacao.anfitriao);
        bd_.setDatabaseName(ligacao.base);
        bd_.setUserName(ligacao.utilizador);
        bd_.setPassword(ligacao.senha);
        bd_.setPort(ligacao.porta);
        bd_.setConnectOptions(ligacao.opcoes.join(QLatin1Char(';')));
    } else {
        if (!criarPastaPrivada(opcoes.pasta)) {
            throw ErroBaseDados(("não foi possível criar a pasta de dados " + opcoes.pasta).toStdString());
        }
        ficheiro_ = QDir(opcoes.pasta).filePath(QStringLiteral("conta.db"));
        // Made the owner's alone before SQLite writes anything into it.
        if (!ficheiroPrivado(ficheiro_)) {
            throw ErroBaseDados(("não foi possível criar " + ficheiro_).toStdString());
        }
        bd_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeLigacao_);
        if (!bd_.isValid()) {
            throw ErroBaseDados("o controlador QSQLITE do Qt não está instalado (libqt6sql6-sqlite)");
        }
        bd_.setDatabaseName(ficheiro_);
        // Waits up to 5000 ms for a lock held by another connection before failing. Options are
        // read on opening, so they must be set before `open`.
        bd_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!bd_.open()) {
        // The error is copied before the handle is reset, and the handle is reset before
        // `removeDatabase`, which expects nothing to be using the connection any more.
        const QSqlError erro = bd_.lastError();
        bd_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(nomeLigacao_);
        falhar(QStringLiteral("não foi possível abrir a base de dados"), erro);
    }
    if (postgres_) {
        // The server's notices ("already exists, skipping") are not the log's business.
        executarDireto(QStringLiteral("SET client_min_messages TO WARNING"));
    } else {
        // One writer (this process); a commit waits for the log, not for a sync of the file.
        executarDireto(QStringLiteral("PRAGMA journal_mode=WAL"));
        // Under WAL, a power cut can lose the latest commits at this level but does not corrupt
        // the database.
        executarDireto(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    atualizarEsquema();
}

BaseDadosConta::~BaseDadosConta() {
    // Order matters: the cached statements hold queries on the connection, so they go first, then
    // the handle, and only then the registered name.
    instrucoes_.clear();
    if (bd_.isOpen()) {
        bd_.close();
    }
    bd_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(nomeLigacao_);
}

// For one-off statements without bound values. The start of the text goes into the error message,
// so it should carry no private value.
void BaseDadosConta::executarDireto(const QString &sql) {
    QSqlQuery q(bd_);
    if (!q.exec(sql)) {
        falhar(sql.left(48), q.lastError());
    }
}

// A database at version 2 with steps up to 4 runs 3 and then 4; if 4 fails, it stays at 3. The
// list must be in ascending order, because a step at or below the version just reached is skipped.
void BaseDadosConta::atualizarEsquema() {
    executarDireto(QStringLiteral("CREATE TABLE IF NOT EXISTS versao_esquema (versao INTEGER NOT NULL)"));
    {
        QSqlQuery q(bd_);
        if (!q.exec(QStringLiteral("SELECT MAX(versao) FROM versao_esquema"))) {
            falhar(QStringLiteral("versão do esquema"), q.lastError());
        }
        // `MAX` over an empty table still returns one row, holding NULL, which means a new
        // database at version 0.
        versao_ = q.next() && !q.value(0).isNull() ? q.value(0).toInt() : 0;
    }
    if (versao_ > versaoEsquemaAtual()) {
        throw ErroBaseDados(QStringLiteral("a base de dados está na versão %1 do esquema, mais nova do que este "
                                           "programa (%2)")
                                .arg(versao_)
                                .arg(versaoEsquemaAtual())
                                .toStdString());
    }
    for (const VersaoEsquema &v : versoesEsquema()) {
        if (v.versao <= versao_) {
            continue;
        }
        // Both databases can roll back table changes, so a step's statements and its version row
        // take effect together or not at all.
        transacao([&] {
            for (const QString &sql : v.instrucoes) {
                executarDireto(sql);
            }
            QSqlQuery q(bd_);
            q.prepare(QStringLiteral("INSERT INTO versao_esquema (versao) VALUES (?)"));
            q.addBindValue(v.versao);
            if (!q.exec()) {
                falhar(QStringLiteral("versão do esquema"), q.lastError());
            }
        });
        versao_ = v.versao;
    }
}

// The key is the pointer, not the text: pass a literal or constant that outlives this object,
// never a temporary buffer. The returned reference survives later insertions because the map holds
// pointers to the statements.
Instrucao &BaseDadosConta::instrucao(const char *sql) {
    auto it = instrucoes_.find(sql);
    if (it == instrucoes_.end()) {
        const QString texto = QString::fromUtf8(sql);
        QSqlQuery q(bd_);
        // Rows can only be read forwards, which spares Qt from caching those already passed.
        q.setForwardOnly(true);
        if (!q.prepare(texto)) {
            falhar(texto.left(48), q.lastError());
        }
        it = instrucoes_.emplace(sql, std::make_unique<Instrucao>(std::move(q), texto)).first;
    }
    return *it->second;
}

// `transacao` calls this outside its `try`, so a refused nested start does no rollback itself; the
// exception undoes the outer transaction if it gets that far.
void BaseDadosConta::comecar() {
    if (emTransacao_) {
        throw ErroBaseDados("transação dentro de outra");
    }
    if (!bd_.transaction()) {
        falhar(QStringLiteral("início da transação"), bd_.lastError());
    }
    emTransacao_ = true;
}

void BaseDadosConta::confirmar() {
    // A SELECT left unfinished could keep its read open beyond the commit.
    for (auto &[sql, i] : instrucoes_) {
        i->terminar();
    }
    if (!bd_.commit()) {
        // Copied first, since the rollback may replace the last error. The exception then reaches
        // the `catch` in `transacao`, whose call to `desfazer` finds nothing left to undo.
        const QSqlError erro = bd_.lastError();
        bd_.rollback();
        emTransacao_ = false;
        falhar(QStringLiteral("confirmação da transação"), erro);
    }
    emTransacao_ = false;
}

void BaseDadosConta::desfazer() {
    for (auto &[sql, i] : instrucoes_) {
        i->terminar();
    }
    // The result is ignored so that the exception that caused the rollback is the one the caller
    // sees.
    bd_.rollback();
    emTransacao_ = false;
}

} // namespace zuna::conta
