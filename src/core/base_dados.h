// The local cache database: one SQLite connection per file, used only from its
// own worker thread, with callers on the user-interface thread awaiting each
// unit of work. Opening, schema version 8 with its upgrade steps, and the
// account-level clean-ups live here; the table operations are in tabelas_cache.h.
#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QString>
#include <QThreadPool>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

namespace zuna {

// A failure reported by SQLite (or a closed connection); `codigo` is SQLite's result code.
class ErroBaseDados : public std::runtime_error {
public:
    ErroBaseDados(const std::string &mensagem, int codigo) : std::runtime_error(mensagem), codigo_(codigo) {}
    int codigo() const { return codigo_; }

private:
    int codigo_;
};

// One prepared statement. Values are only ever bound, never spliced into SQL.
class Instrucao {
public:
    Instrucao(sqlite3 *bd, const QString &sql);
    ~Instrucao();
    Instrucao(const Instrucao &) = delete;
    Instrucao &operator=(const Instrucao &) = delete;

    // Binds by 1-based position: a null QVariant binds NULL; integers and booleans
    // bind as INTEGER, doubles as REAL, texts as TEXT.
    Instrucao &ligar(int posicao, const QVariant &valor);
    Instrucao &ligarTodos(const QVariantList &valores);
    // Binds text given as its UTF-8 bytes, as TEXT, without converting it.
    Instrucao &ligarUtf8(int posicao, const QByteArray &texto);
    // One step: true while a row is available, false when done; throws on failure.
    bool avancar();
    // Ready for new values (bindings cleared).
    void reiniciar();

    bool nula(int coluna) const;
    qint64 inteiro(int coluna) const;
    std::optional<qint64> inteiroOuNulo(int coluna) const;
    double real(int coluna) const;
    QString texto(int coluna) const;
    // The text's own UTF-8 bytes, without converting them, with room for
    // `folga` more bytes after them (a parser that reads past the end wants it).
    QByteArray utf8(int coluna, qsizetype folga = 0) const;
    // The same bytes in place: valid until the next step or reset.
    QByteArrayView vistaUtf8(int coluna) const;
    std::optional<QString> textoOuNulo(int coluna) const;

private:
    sqlite3 *bd_;
    sqlite3_stmt *st_ = nullptr;
    QList<QByteArray> textos_; // kept alive until the statement is reset
};

// The connection as seen by work running on the database thread.
class Ligacao {
public:
    explicit Ligacao(sqlite3 *bd) : bd_(bd) {}
    sqlite3 *bruta() const { return bd_; }

    // Runs a statement to its end.
    void executar(const QString &sql, const QVariantList &valores = {});
    // First column of the first row; none when there is no row or it is NULL.
    std::optional<qint64> lerInteiro(const QString &sql, const QVariantList &valores = {});
    std::optional<QString> lerTexto(const QString &sql, const QVariantList &valores = {});

    // Runs `f` between BEGIN and COMMIT; any failure rolls back and is rethrown.
    template <typename F>
    auto emTransacao(F &&f, const char *inicio = "BEGIN IMMEDIATE") -> std::invoke_result_t<F> {
        executar(QString::fromLatin1(inicio));
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
                f();
                executar(QStringLiteral("COMMIT"));
            } else {
                auto resultado = f();
                executar(QStringLiteral("COMMIT"));
                return resultado;
            }
        } catch (...) {
            desfazer();
            throw;
        }
    }

private:
    void desfazer() noexcept;
    sqlite3 *bd_;
};

class BaseDados {
    struct Estado;

public:
    static constexpr int versaoEsquema = 8;

    // Queues the opening of `caminho` on a new database thread; await `aberta()`.
    static std::shared_ptr<BaseDados> criar(const QString &caminho);
    ~BaseDados();
    BaseDados(const BaseDados &) = delete;
    BaseDados &operator=(const BaseDados &) = delete;

    QString caminho() const { return caminho_; }
    // Completes once the file is open at schema version 8; rethrows an open failure.
    QCoro::Task<> aberta();
    // False once the open failed or the connection was closed.
    bool utilizavel() const;
    // Closes the connection after the work already queued.
    QCoro::Task<> fechar();

    // Runs `f(Ligacao&)` on the database thread and hands its result or failure back.
    template <typename F> auto executar(F f) -> QCoro::Task<std::invoke_result_t<F, Ligacao &>> {
        using R = std::invoke_result_t<F, Ligacao &>;
        auto estado = estado_;
        QFuture<Resultado<R>> futuro = QtConcurrent::run(&pool_, [estado, f = std::move(f)]() mutable {
            Resultado<R> r;
            try {
                Ligacao ligacao(ligacaoAberta(*estado));
                if constexpr (std::is_void_v<R>) {
                    f(ligacao);
                } else {
                    r.valor.emplace(f(ligacao));
                }
            } catch (...) {
                r.erro = std::current_exception();
            }
            return r;
        });
        Resultado<R> r = co_await futuro;
        if (r.erro) {
            std::rethrow_exception(r.erro);
        }
        if constexpr (!std::is_void_v<R>) {
            co_return std::move(*r.valor);
        }
    }

    // Like `executar`, inside one transaction: all of it is kept or none.
    template <typename F> auto transacao(F f) -> QCoro::Task<std::invoke_result_t<F, Ligacao &>> {
        return executar(
            [f = std::move(f)](Ligacao &l) mutable { return l.emTransacao([&] { return f(l); }); });
    }

private:
    template <typename R> struct Resultado {
        std::optional<R> valor;
        std::exception_ptr erro;
    };
    template <typename R>
    requires std::is_void_v<R>
    struct Resultado<R> {
        std::exception_ptr erro;
    };

    explicit BaseDados(QString caminho);
    static sqlite3 *ligacaoAberta(Estado &estado);

    QString caminho_;
    std::shared_ptr<Estado> estado_;
    QThreadPool pool_;
    QFuture<Resultado<void>> abertura_;
};

// Creation and upgrade steps, run inside the exclusive transaction of the open.
void criarTabelas(Ligacao &ligacao);
void aoCriarBaseDados(Ligacao &ligacao);
void atualizarEsquema(Ligacao &ligacao, int versaoAntiga, int versaoNova);
// The fast home's table is made on demand, never by the creation or upgrade steps.
void garantirTabelaHomeRapida(Ligacao &ligacao);

// The process's one connection to `<pastaBaseDados()>/diduzivo_sync.db`, opened on
// first use and opened again when it was closed or its open failed. An open
// failure (a file that is not SQLite, a folder that cannot be written) is raised.
QCoro::Task<std::shared_ptr<BaseDados>> abrirBaseDados();
using AbridorBaseDados = std::function<QCoro::Task<std::shared_ptr<BaseDados>>()>;
AbridorBaseDados abridorBaseDados();
// Closes the cached connection (tests, and a clean shut-down); the next call reopens.
QCoro::Task<> fecharBaseDados();
inline constexpr auto nomeFicheiroBaseDados = "diduzivo_sync.db";

// Sign-out: empties every catalogue table; TMDB details, trending and subtitles stay.
// Never raises: a failure is printed and sign-out goes on.
QCoro::Task<> apagarCatalogoGuardado();
// Forgets every title resolution and deferred panel record (all accounts). Never raises.
QCoro::Task<> limparResolucoes();
// Forgets one account's snapshot and fast home. Never raises.
QCoro::Task<> apagarSnapshotDaConta(QString conta);

// One line of the storage figures of the technical information screen.
struct FiguraArmazenamento {
    qint64 linhas = 0;
    qint64 megabytes = 0;
    std::optional<QString> detalhe;
    QString nome;
    friend bool operator==(const FiguraArmazenamento &, const FiguraArmazenamento &) = default;
};
// Five lines: detalhes, snapshots, resolucoes, trending and the file (`ficheiro`). Raises.
QCoro::Task<QList<FiguraArmazenamento>> lerEstatisticasBaseDados(std::shared_ptr<BaseDados> bd);

} // namespace zuna
