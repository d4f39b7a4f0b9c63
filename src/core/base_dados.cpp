/*
 * Gives the process one shared SQLite connection whose open and close run as jobs on a pool with a
 * single thread. Instrucao prepares, binds and steps one statement, Ligacao builds one-shot calls
 * on it, and BaseDados owns the pool and the handle. Callers go through abrirBaseDados, which
 * caches the connection and waits for its open, schema creation or upgrade included. The clean-ups
 * at the end queue their deletions on that connection and log failures instead of passing them on.
 */
#include "core/base_dados.h"
#include "platform/diagnostico.h"
#include "platform/pastas_app.h"

#include "core/armazenamento.h"
#include "core/tarefas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <vector>

namespace zuna {

namespace {

// With a handle the text is the connection's latest error, so call this before any other SQLite
// call on that connection can replace it. Without one, only the generic text for the code is
// available.
[[noreturn]] void falhar(sqlite3 *bd, int codigo, const char *onde) {
    std::string mensagem = std::string(onde) + ": ";
    mensagem += bd ? sqlite3_errmsg(bd) : sqlite3_errstr(codigo);
    throw ErroBaseDados(mensagem, codigo);
}

// Exact definitions of the eight tables made at creation, in creation order.
const char *const tabelasCriadas[] = {
    "CREATE TABLE IF NOT EXISTS detalhes ( chave TEXT PRIMARY KEY, json TEXT NOT NULL, "
    "meta_versao INTEGER NOT NULL, obtido_em INTEGER NOT NULL )",
    "CREATE TABLE IF NOT EXISTS resolucoes ( conta TEXT NOT NULL, id TEXT NOT NULL, assinatura TEXT NOT "
    "NULL, "
    "tmdb_id INTEGER, tentativas INTEGER NOT NULL DEFAULT 0, ultima_tentativa INTEGER, PRIMARY KEY (conta, "
    "id) )",
    "CREATE TABLE IF NOT EXISTS snapshots ( conta TEXT NOT NULL, parte INTEGER NOT NULL, fingerprint TEXT "
    "NOT NULL, "
    "meta_versao INTEGER NOT NULL, saved_at INTEGER NOT NULL, json TEXT NOT NULL, PRIMARY KEY (conta, parte) "
    ")",
    "CREATE TABLE IF NOT EXISTS trending ( kind TEXT PRIMARY KEY, ids TEXT NOT NULL, obtido_em INTEGER NOT "
    "NULL )",
    "CREATE TABLE IF NOT EXISTS legendas ( chave TEXT PRIMARY KEY, texto TEXT NOT NULL, usado_em INTEGER NOT "
    "NULL )",
    "CREATE TABLE IF NOT EXISTS listagens ( fonte TEXT NOT NULL, parte INTEGER NOT NULL, versao INTEGER NOT "
    "NULL, "
    "guardado_em INTEGER NOT NULL, json TEXT NOT NULL, PRIMARY KEY (fonte, parte) )",
    "CREATE TABLE IF NOT EXISTS fichas_adiadas ( conta TEXT NOT NULL, id TEXT NOT NULL, motivo TEXT NOT "
    "NULL, "
    "base TEXT, PRIMARY KEY (conta, id) )",
    "CREATE TABLE IF NOT EXISTS amostras_fichas ( fonte TEXT NOT NULL, tipo TEXT NOT NULL, pedidas INTEGER "
    "NOT NULL, "
    "com_id INTEGER NOT NULL, desde INTEGER NOT NULL, PRIMARY KEY (fonte, tipo) )",
};

// Null until abrirBaseDados fills it, and null again after fecharBaseDados.
std::shared_ptr<BaseDados> &ligacaoDoProcesso() {
    static std::shared_ptr<BaseDados> bd;
    return bd;
}

} // namespace

// ---- Instrucao ----

Instrucao::Instrucao(sqlite3 *bd, const QString &sql) : bd_(bd) {
    const QByteArray utf8 = sql.toUtf8();
    // The tail pointer is not asked for, so only the first statement in `sql` is compiled; text
    // after its semicolon would be ignored.
    const int codigo =
        sqlite3_prepare_v2(bd_, utf8.constData(), static_cast<int>(utf8.size()), &st_, nullptr);
    if (codigo != SQLITE_OK) {
        // The destructor does not run when a constructor throws, so the statement is released
        // here.
        sqlite3_finalize(st_);
        st_ = nullptr;
        falhar(bd_, codigo, "preparar");
    }
}

Instrucao::~Instrucao() {
    sqlite3_finalize(st_);
}

// Positions start at 1, as SQLite counts them. Types other than the listed numbers are bound as
// their toString text, so a QByteArray goes in as text and not as a blob.
Instrucao &Instrucao::ligar(int posicao, const QVariant &valor) {
    int codigo = SQLITE_OK;
    if (valor.isNull()) {
        codigo = sqlite3_bind_null(st_, posicao);
    } else {
        switch (valor.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: codigo = sqlite3_bind_int64(st_, posicao, valor.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: codigo = sqlite3_bind_double(st_, posicao, valor.toDouble()); break;
        default: {
            // SQLITE_STATIC makes SQLite keep the pointer without copying, so textos_ must hold
            // the bytes for as long as they are bound. A later append may move the QByteArray
            // objects in the list, but not the character data they point to.
            textos_.append(valor.toString().toUtf8());
            const QByteArray &texto = textos_.constLast();
            codigo =
                sqlite3_bind_text64(st_, posicao, texto.constData(),
                                    static_cast<sqlite3_uint64>(texto.size()), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        }
    }
    if (codigo != SQLITE_OK) {
        falhar(bd_, codigo, "ligar valor");
    }
    return *this;
}

Instrucao &Instrucao::ligarUtf8(int posicao, const QByteArray &texto) {
    // Kept in textos_ for the same lifetime reason as in ligar; this path spares text that is
    // already UTF-8 a round trip through QString.
    textos_.append(texto);
    const QByteArray &guardado = textos_.constLast();
    const int codigo = sqlite3_bind_text64(st_, posicao, guardado.constData(),
                                           static_cast<sqlite3_uint64>(guardado.size()), SQLITE_STATIC, SQLITE_UTF8);
    if (codigo != SQLITE_OK) {
        falhar(bd_, codigo, "ligar valor");
    }
    return *this;
}

Instrucao &Instrucao::ligarTodos(const QVariantList &valores) {
    for (int i = 0; i < valores.size(); ++i) {
        // List index 0 fills parameter 1.
        ligar(i + 1, valores.at(i));
    }
    return *this;
}

// True means a row is ready for the column readers, false that the statement has finished. Any
// other result throws, including a lock still held when the busy timeout runs out.
bool Instrucao::avancar() {
    const int codigo = sqlite3_step(st_);
    if (codigo == SQLITE_ROW) {
        return true;
    }
    if (codigo == SQLITE_DONE) {
        return false;
    }
    falhar(bd_, codigo, "executar");
}

void Instrucao::reiniciar() {
    sqlite3_reset(st_);
    // Resetting alone keeps the bindings, so they are cleared before textos_ frees the bytes they
    // point to. The result of sqlite3_reset is ignored because it only repeats a failure of the
    // last step, which avancar has already thrown.
    sqlite3_clear_bindings(st_);
    textos_.clear();
}

bool Instrucao::nula(int coluna) const {
    return sqlite3_column_type(st_, coluna) == SQLITE_NULL;
}

qint64 Instrucao::inteiro(int coluna) const {
    // SQLite reads NULL as 0 here; use inteiroOuNulo where the two must be told apart.
    return sqlite3_column_int64(st_, coluna);
}

std::optional<qint64> Instrucao::inteiroOuNulo(int coluna) const {
    if (nula(coluna)) {
        return std::nullopt;
    }
    return inteiro(coluna);
}

double Instrucao::real(int coluna) const {
    return sqlite3_column_double(st_, coluna);
}

QString Instrucao::texto(int coluna) const {
    // The text is fetched before its length because the fetch may convert the value: an integer 42
    // becomes "42", and only then is the byte count 2. A NULL column gives a null string.
    const auto *dados = reinterpret_cast<const char *>(sqlite3_column_text(st_, coluna));
    const int bytes = sqlite3_column_bytes(st_, coluna);
    return dados ? QString::fromUtf8(dados, bytes) : QString();
}

QByteArray Instrucao::utf8(int coluna, qsizetype folga) const {
    const auto *dados = reinterpret_cast<const char *>(sqlite3_column_text(st_, coluna));
    const int bytes = sqlite3_column_bytes(st_, coluna);
    QByteArray r;
    if (dados) {
        // `folga` reserves spare bytes past the text, so a caller can append that much without a
        // reallocation.
        r.reserve(bytes + folga);
        r.append(dados, bytes);
    }
    return r;
}

QByteArrayView Instrucao::vistaUtf8(int coluna) const {
    const auto *dados = reinterpret_cast<const char *>(sqlite3_column_text(st_, coluna));
    // The view borrows SQLite's own buffer: it ends with the next step, reset or finalisation, or
    // when the column is read as another type. Copy it to keep it longer.
    return dados ? QByteArrayView(dados, sqlite3_column_bytes(st_, coluna)) : QByteArrayView();
}

std::optional<QString> Instrucao::textoOuNulo(int coluna) const {
    if (nula(coluna)) {
        return std::nullopt;
    }
    return texto(coluna);
}

// ---- Ligacao ----

void Ligacao::executar(const QString &sql, const QVariantList &valores) {
    Instrucao instrucao(bd_, sql);
    instrucao.ligarTodos(valores);
    while (instrucao.avancar()) {
    }
}

namespace {
// The first row's first column as `ler` reads it; none without a row.
template <class Ler>
auto primeiraColunaSql(sqlite3 *bd, const QString &sql, const QVariantList &valores, Ler ler) {
    Instrucao instrucao(bd, sql);
    instrucao.ligarTodos(valores);
    // No row and a NULL in the first column both give an empty optional, so a caller's value_or
    // covers the two cases alike.
    return instrucao.avancar() ? ler(instrucao) : decltype(ler(instrucao)){};
}
} // namespace

std::optional<qint64> Ligacao::lerInteiro(const QString &sql, const QVariantList &valores) {
    return primeiraColunaSql(bd_, sql, valores, [](const Instrucao &i) { return i.inteiroOuNulo(0); });
}

std::optional<QString> Ligacao::lerTexto(const QString &sql, const QVariantList &valores) {
    return primeiraColunaSql(bd_, sql, valores, [](const Instrucao &i) { return i.textoOuNulo(0); });
}

void Ligacao::desfazer() noexcept {
    // Autocommit is off only inside a transaction. Some SQLite errors roll back by themselves, and
    // a second ROLLBACK would then fail.
    if (!sqlite3_get_autocommit(bd_)) {
        sqlite3_exec(bd_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

// ---- BaseDados ----

struct BaseDados::Estado {
    // Written by the open and close jobs on the pool's thread; null until an open has fully
    // succeeded, and again after a close.
    sqlite3 *bd = nullptr;
    // Atomic because the open job sets it on the pool's thread while utilizavel reads it from
    // others. It is never cleared: a replacement object is made instead.
    std::atomic<bool> inutilizavel{false};
};

// Turns a missing handle, after a failed open or a close, into an ErroBaseDados before SQLite is
// given a null pointer.
sqlite3 *BaseDados::ligacaoAberta(Estado &estado) {
    if (!estado.bd) {
        throw ErroBaseDados("a base de dados está fechada", SQLITE_MISUSE);
    }
    return estado.bd;
}

BaseDados::BaseDados(QString caminho) : caminho_(std::move(caminho)), estado_(std::make_shared<Estado>()) {
    // One thread runs the jobs one at a time in the order they were queued, so the open queued by
    // criar comes before any later work and a close comes after the work already waiting.
    pool_.setMaxThreadCount(1);
    // The connection belongs to one thread for its whole life.
    pool_.setExpiryTimeout(-1);
}

// Returns at once with the open still queued. Its outcome, failure included, is kept in abertura_
// for aberta to report.
std::shared_ptr<BaseDados> BaseDados::criar(const QString &caminho) {
    std::shared_ptr<BaseDados> bd(new BaseDados(caminho));
    // The job holds the shared state and not the object. If it held the last reference to the
    // object, the destructor would run on the pool's thread and wait there for itself.
    auto estado = bd->estado_;
    bd->abertura_ = QtConcurrent::run(&bd->pool_, [estado, caminho]() {
        Resultado<void> r;
        sqlite3 *ligacao = nullptr;
        try {
            // The file, and the journal SQLite makes beside it with the same mode,
            // are the user's alone.
            ficheiroPrivado(caminho);
            // Side files may be left from an earlier run, with whatever mode they had then.
            for (const char *sufixo : {"-wal", "-shm", "-journal"}) {
                if (QFile::exists(caminho + QLatin1String(sufixo))) {
                    ficheiroPrivado(caminho + QLatin1String(sufixo));
                }
            }
            const QByteArray ficheiro = QDir::toNativeSeparators(caminho).toUtf8();
            // SQLITE_OPEN_NOMUTEX drops SQLite's own lock on the connection, which is sound only
            // while the handle is used by one thread at a time.
            const int codigo =
                sqlite3_open_v2(ficheiro.constData(), &ligacao,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
            if (codigo != SQLITE_OK) {
                falhar(ligacao, codigo, "abrir");
            }
            // Waits up to 5 seconds for a lock held by another connection before reporting the
            // database as busy.
            sqlite3_busy_timeout(ligacao, 5000);
            Ligacao l(ligacao);
            // Reading the version is the first real read of the file: a file that is
            // not a database fails here, before anything is written to it.
            const int versao =
                static_cast<int>(l.lerInteiro(QStringLiteral("PRAGMA user_version")).value_or(0));
            // A newly created file reports 0, which takes the creation branch; a file already at
            // versaoEsquema skips the transaction altogether.
            if (versao != versaoEsquema) {
                l.emTransacao(
                    [&] {
                        if (versao == 0) {
                            aoCriarBaseDados(l);
                        } else if (versao < versaoEsquema) {
                            atualizarEsquema(l, versao, versaoEsquema);
                        }
                        l.executar(QStringLiteral("PRAGMA user_version = %1").arg(versaoEsquema));
                    },
                    "BEGIN EXCLUSIVE");
            }
            // Published last, so a handle whose schema step failed is never visible to other jobs.
            estado->bd = ligacao;
        } catch (...) {
            // A failed open can leave a handle to release, and closing a null one does nothing.
            sqlite3_close(ligacao);
            estado->inutilizavel = true;
            r.erro = std::current_exception();
        }
        return r;
    });
    return bd;
}

BaseDados::~BaseDados() {
    auto estado = estado_;
    // Work still queued ends first; the connection is closed on its own thread.
    pool_.start([estado]() {
        // After fechar the handle is already null, and this close does nothing.
        sqlite3_close(estado->bd);
        estado->bd = nullptr;
    });
    pool_.waitForDone();
}

QCoro::Task<> BaseDados::aberta() {
    // Each caller waits on its own copy of the future, so several can share one open, and each
    // gets the exception if it failed.
    auto futuro = abertura_;
    Resultado<void> r = co_await futuro;
    if (r.erro) {
        std::rethrow_exception(r.erro);
    }
}

bool BaseDados::utilizavel() const {
    return !estado_->inutilizavel;
}

QCoro::Task<> BaseDados::fechar() {
    // Marked before the close is queued, so abrirBaseDados stops handing out this connection while
    // earlier jobs are still finishing.
    estado_->inutilizavel = true;
    auto estado = estado_;
    auto tarefa1 = QtConcurrent::run(&pool_, [estado]() {
        sqlite3_close(estado->bd);
        estado->bd = nullptr;
    });
    co_await tarefa1;
}

// ---- Schema ----

void criarTabelas(Ligacao &ligacao) {
    // IF NOT EXISTS lets the same list serve a new file and the end of an upgrade, where it adds
    // only what is missing.
    for (const char *sql : tabelasCriadas) {
        ligacao.executar(QString::fromLatin1(sql));
    }
}

void aoCriarBaseDados(Ligacao &ligacao) {
    criarTabelas(ligacao);
}

// The steps add up by starting version. From 3, `snapshots` is kept, `titulos` is dropped and the
// two columns are tried; from 1, `snapshots` is dropped as well and comes back empty in its
// current form.
void atualizarEsquema(Ligacao &ligacao, int versaoAntiga, int /*versaoNova*/) {
    if (versaoAntiga < 2) {
        ligacao.executar(QStringLiteral("DROP TABLE IF EXISTS snapshots"));
    }
    if (versaoAntiga < 4) {
        ligacao.executar(QStringLiteral("DROP TABLE IF EXISTS titulos"));
    }
    if (versaoAntiga < 5) {
        // Either column may already exist.
        for (const auto *sql : {"ALTER TABLE resolucoes ADD COLUMN tentativas INTEGER",
                                "ALTER TABLE resolucoes ADD COLUMN ultima_tentativa INTEGER"}) {
            // Each column has its own try, so one that already exists does not stop the other from
            // being added.
            try {
                ligacao.executar(QString::fromLatin1(sql));
            } catch (const ErroBaseDados &) {
            }
        }
    }
    // Has to come last: it recreates the tables dropped above.
    criarTabelas(ligacao);
}

// This table is not in tabelasCriadas, so code that touches it calls this first. Repeated calls
// leave existing rows of `home_rapida_partes` alone.
void garantirTabelaHomeRapida(Ligacao &ligacao) {
    ligacao.executar(QStringLiteral("DROP TABLE IF EXISTS home_rapida"));
    ligacao.executar(
        QStringLiteral("CREATE TABLE IF NOT EXISTS home_rapida_partes ( conta TEXT NOT NULL, "
                       "parte INTEGER NOT NULL, meta_versao INTEGER NOT NULL, json TEXT NOT NULL, "
                       "PRIMARY KEY (conta, parte))"));
}

// ---- The process's connection ----

QCoro::Task<std::shared_ptr<BaseDados>> abrirBaseDados() {
    auto &cache = ligacaoDoProcesso();
    const QString pasta = pastaBaseDados();
    const QString caminho = pasta + u'/' + QLatin1String(nomeFicheiroBaseDados);
    // A connection to another folder's file is left to whoever still holds it:
    // the data folder only moves under tests, and then each must see its own file.
    if (!cache || !cache->utilizavel() || cache->caminho() != caminho) {
        // The layer's own folder may not exist yet (start-up only creates the
        // $LOCALAPPDATA one); a failure here shows up as the open's failure.
        criarPastaPrivada(pasta);
        // Concurrent first callers find this object cached and share its open.
        cache = BaseDados::criar(caminho);
    }
    // A copy of its own keeps the connection alive across the wait, even if another call replaces
    // or empties the cache meanwhile.
    std::shared_ptr<BaseDados> bd = cache;
    co_await bd->aberta();
    co_return bd;
}

AbridorBaseDados abridorBaseDados() {
    // The connection is looked up each time the opener is called, not when it is made, so one kept
    // for long still gets the current connection.
    return [] { return abrirBaseDados(); };
}

QCoro::Task<> fecharBaseDados() {
    // The cache is emptied before the wait, so a caller arriving during the close opens a new
    // connection.
    std::shared_ptr<BaseDados> bd = std::exchange(ligacaoDoProcesso(), nullptr);
    if (bd) {
        co_await bd->fechar();
    }
}

// ---- Clean-ups ----

namespace {
// The parameters are taken by value because the coroutine may outlive the caller's arguments.
QCoro::Task<> apagarTudo(std::shared_ptr<BaseDados> bd, QString tabela, bool homeRapida) {
    auto tarefa2 = bd->executar([tabela, homeRapida](Ligacao &l) {
        if (homeRapida) {
            // Without this the DELETE would fail on a database where the table was never made.
            garantirTabelaHomeRapida(l);
        }
        // The table name is one of this file's constants, never outside input.
        l.executar(QStringLiteral("DELETE FROM ") + tabela);
    });
    co_await tarefa2;
}

// A table a clean-up empties whole: always one of this file's constants.
struct TabelaLimpa {
    const char *nome;
    bool homeRapida;
};

// Empties `tabelas` one after the other; a failure is logged ("falha a `oQue`")
// and swallowed, so a clean-up never stands in the way of what asked for it.
QCoro::Task<> apagarTabelas(std::vector<TabelaLimpa> tabelas, const char *oQue) {
    try {
        auto bd = co_await abrirBaseDados();
        // Each table is a separate job: a failure skips the tables after it, while those already
        // emptied stay empty.
        for (const TabelaLimpa &t : tabelas) {
            auto tarefa = apagarTudo(bd, QString::fromLatin1(t.nome), t.homeRapida);
            co_await tarefa;
        }
    } catch (...) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a %s. Causa: %s", oQue,
               qPrintable(textoErro(std::current_exception())));
    }
}
} // namespace

QCoro::Task<> apagarCatalogoGuardado() {
    // `true` marks the one table here that is created on demand; the others exist once the
    // database is open. The last text completes the log line and is kept as a bare pointer, so it
    // must be a literal.
    return apagarTabelas({{"snapshots", false},
                          {"home_rapida_partes", true},
                          {"resolucoes", false},
                          {"listagens", false},
                          {"fichas_adiadas", false},
                          {"amostras_fichas", false}},
                         "apagar o catálogo guardado ao sair da conta");
}

QCoro::Task<> limparResolucoes() {
    return apagarTabelas({{"resolucoes", false}, {"fichas_adiadas", false}}, "limpar as resoluções desta conta");
}

QCoro::Task<> apagarSnapshotDaConta(QString conta) {
    try {
        auto bd = co_await abrirBaseDados();
        // `conta` is copied into the job, which runs on the pool's thread, and is bound as a
        // parameter because it is data, unlike the table names.
        auto tarefa11 = bd->executar([conta](Ligacao &l) {
            l.executar(QStringLiteral("DELETE FROM snapshots WHERE conta = ?"), {conta});
        });
        co_await tarefa11;
        auto tarefa12 = bd->executar([conta](Ligacao &l) {
            garantirTabelaHomeRapida(l);
            l.executar(QStringLiteral("DELETE FROM home_rapida_partes WHERE conta = ?"), {conta});
        });
        co_await tarefa12;
    } catch (...) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a apagar o snapshot desta conta. Causa: %s",
               qPrintable(textoErro(std::current_exception())));
    }
}

// Unlike the clean-ups, this has no catch of its own. All figures are read in one job, so no other
// job on this connection runs between them.
QCoro::Task<QList<FiguraArmazenamento>> lerEstatisticasBaseDados(std::shared_ptr<BaseDados> bd) {
    auto tarefa13 = bd->executar([](Ligacao &l) {
        const qint64 tamanhoPagina = l.lerInteiro(QStringLiteral("PRAGMA page_size")).value_or(0);
        const qint64 paginas = l.lerInteiro(QStringLiteral("PRAGMA page_count")).value_or(0);
        const QString diario = l.lerTexto(QStringLiteral("PRAGMA journal_mode")).value_or(QString());
        auto contar = [&](const char *tabela) {
            return l.lerInteiro(QStringLiteral("SELECT COUNT(*) AS n FROM ") + QLatin1String(tabela))
                .value_or(0);
        };
        // Characters of JSON text, not bytes on disk.
        auto megabytesColuna = [&](const char *tabela) {
            // SUM over an empty table is NULL and counts as 0. The division drops the remainder:
            // 1,500,000 characters give 1, and 900,000 give 0.
            return l.lerInteiro(QStringLiteral("SELECT SUM(LENGTH(json)) AS b FROM ") + QLatin1String(tabela))
                       .value_or(0) /
                   1'048'576;
        };
        QList<FiguraArmazenamento> figuras;
        figuras.append(
            {contar("detalhes"), megabytesColuna("detalhes"), std::nullopt, QStringLiteral("detalhes")});
        figuras.append(
            {contar("snapshots"), megabytesColuna("snapshots"), std::nullopt, QStringLiteral("snapshots")});
        // The size is a fixed 0 because this table and `trending` have no json column to measure.
        figuras.append({contar("resolucoes"), 0, std::nullopt, QStringLiteral("resolucoes")});
        figuras.append({contar("trending"), 0, std::nullopt, QStringLiteral("trending")});
        // Here the count field holds pages, not rows, and the size is the whole file's: 2,560
        // pages of 4,096 bytes are 10,485,760 bytes, which gives 10.
        figuras.append({paginas, tamanhoPagina * paginas / 1'048'576, diario, QStringLiteral("ficheiro")});
        return figuras;
    });
    co_return co_await tarefa13;
}

} // namespace zuna
