// The HTTP client of source downloads. It counts every body byte it receives
// into a process-wide total and stamps the time of the last download activity,
// which the catalogue's load watchdog and the linking screen read. Each request
// has a real total deadline (the reply is aborted when it passes), and its
// failures keep a time-out apart from a network failure; failure texts never
// carry the request's address or secrets.
#pragma once

#include "core/credenciais.h"
#include "net/resposta_rede.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace zuna {

class Relogio;

// Adds `bytes` (0 for a stamp without data) to the downloaded total and sets
// the last-activity time to now. Called on the user-interface thread only.
void registarAtividade(qint64 bytes);
// Body bytes received by every panel and M3U download since start.
qint64 bytesDescarregados();
// Local time of the most recent download activity; none before the first.
std::optional<QDateTime> ultimaAtividade();
// The clock the stamps are read from (the system's by default), so a test of
// the load watchdog can stamp on its own clock. Returns the previous one.
const Relogio *definirRelogioAtividade(const Relogio *relogio);

// Requests of every client, on any thread, still inside `enviar` or `abrir`.
// Each ends within its deadlines, at once when its server is gone.
int pedidosHttpEmCurso();

// Ends this thread's requests in flight as aborted, and makes every later one
// on it fail at once. Called as the application goes down, before what the
// waiting coroutines use is deleted: they resume with a failure and unwind,
// where a reply deleted with its manager would leave them suspended for good.
void encerrarPedidosDaThread();
bool pedidosDaThreadEncerrados();
// Enlists a reply started outside `ClienteHttpContador` in this thread's
// requests, so that `encerrarPedidosDaThread` ends it too.
void acompanharResposta(QNetworkReply *resposta);

// The network access manager of the calling thread, made on first use and
// deleted with its thread (or, on the main thread, as the application goes
// down: see `apagarAntesDoFimDaApp`).
QNetworkAccessManager *gestorRedeDaThread();
// A new network access manager of the calling thread's, deleted as
// `gestorRedeDaThread`'s is; for a caller that must not share that one.
QNetworkAccessManager *novoGestorDaThread();

// Deletes `objeto` when the application object starts going down, while it is
// still whole. A network access manager works in a thread of its own; deleted
// among the application's children, that thread can still be delivering an
// event as the application clears its instance, and crashes on it.
void apagarAntesDoFimDaApp(QObject *objeto);

// What the network stack may hold of a reply that its reader has not taken
// yet. Without a bound it reads on while the reader's thread is busy, and a
// fast endless body grows in memory before any size cap is checked; with it,
// the transfer waits for the reader, and each cap bounds memory.
inline constexpr qint64 tamanhoBufferLeitura = 1 << 20;

// A failure of the exchange itself (connection, name resolution, TLS, a broken
// transfer), also when it came after a redirect whose status is still on the
// reply. Every other error code that comes with an HTTP status only restates
// that status (400 arrives as an "invalid operation", 404 as "content not
// found"), so the reply stands.
bool erroDeTransporte(QNetworkReply::NetworkError erro);


using CabecalhosHttp = QList<QPair<QByteArray, QByteArray>>;

// Takes a reply's body piece by piece as it arrives, in place of the reply:
// for a caller that only needs to look at each byte once (a sum), so a large
// body is never held whole.
struct TomadaCorpo {
    // Given the status and headers of the reply whose body follows (again for
    // each request the call is sent as); true: the body goes to `pedaco`,
    // false: it is kept in the reply as usual.
    std::function<bool(int estado, const CabecalhosHttp &cabecalhos)> tomar;
    // Each piece in order, inflated when the body is inflated here.
    std::function<void(QByteArrayView pedaco)> pedaco;
};

// Where a request may follow a redirect.
enum class Redirecoes {
    // Only to the same scheme, host and port. The network stack carries every
    // header of the request to the redirect's target, so a request that sends
    // a key or names the device must not leave its origin.
    mesmaOrigem,
    // Anywhere on the web except from https down to http: for servers that
    // are handed only what their address already holds (source panels).
    qualquerServidor,
    // Anywhere over http or https, either way: what a media player follows
    // for a stream whose server hands it on. Only for requests that carry
    // nothing in a header but the client's User-Agent (a request with
    // headers of its own fails before it is sent).
    qualquerHttp,
};

struct PedidoHttp {
    // http or https only; any other scheme fails the request before it is sent.
    QUrl url;
    QByteArray metodo = "GET";
    QByteArray corpo;
    CabecalhosHttp cabecalhos;
    // Total time for the whole exchange, body included; zero: none.
    std::chrono::milliseconds prazo{0};
    // Deadlines of the exchange's three stretches, each zero for none: opening
    // (connection, TLS and the request sent), the reply (from then until the
    // status and headers arrive) and the body (from then until its end). The
    // network stack's own transfer time-out measures only inactivity, so a
    // server that trickles bytes would never trip it.
    std::chrono::milliseconds prazoAbrir{0};
    std::chrono::milliseconds prazoResposta{0};
    std::chrono::milliseconds prazoCorpo{0};
    // Body bytes accepted before the transfer is cut; negative: no limit.
    qint64 limiteCorpo = -1;
    // Texts that must never appear in a failure message (user names, passwords, keys).
    QStringList segredos;
    // Whether the body counts as source-download activity (the load watchdog
    // and the linking screen read it); other services' traffic does not.
    bool contarAtividade = true;
    // Bytes the network stack may hold for the reply before it stops reading
    // from the socket; zero: no bound. The body is drained as it arrives.
    qint64 bufferLeitura = 0;
    // A redirect the policy refuses fails the request as a network failure.
    Redirecoes redirecoes = Redirecoes::mesmaOrigem;
    // A gzip body is inflated here, as it arrives, with `limiteCorpo` on what
    // it inflates to: the network stack's own inflation holds the whole
    // inflated body before a byte of it is handed over, so a few hundred
    // kilobytes could take gigabytes before any cap is looked at. The request
    // then says it takes gzip itself, and the transfer ends the moment the
    // inflated body passes the cap. For `enviar` only: a stream opened with
    // `abrir` is left to the network stack.
    bool inflarAqui = false;
    // When set, and its `tomar` says so, the body is handed over as it
    // arrives and the reply comes without it; caps, deadlines and the checks
    // of a whole body apply all the same.
    TomadaCorpo tomada;
};

struct RespostaHttp {
    int estado = 0;
    QString frase;
    QByteArray corpo;
    // Body bytes received: those of `corpo`, or those handed to the request's tomada.
    qint64 tamanhoCorpo = 0;
    bool corpoTomado = false;
    CabecalhosHttp cabecalhos;
    QUrl url;

    // The value of a header (any letter case); empty when absent.
    QByteArray cabecalho(const QByteArray &nome) const;
    QByteArray tipoConteudo() const { return cabecalho("Content-Type"); }
};

// A request that got no complete reply. Error statuses are replies, not failures.
class FalhaHttp : public std::runtime_error {
public:
    enum class Tipo {
        tempoEsgotado,  // the deadline passed
        rede,           // connection, name resolution, TLS or transfer failed
        corpoExcessivo, // the body outgrew the request's limit (inflated, for a gzip body inflated here)
    };
    FalhaHttp(Tipo tipo, QString texto);

    Tipo tipo() const { return tipo_; }
    // Already free of addresses and secrets.
    const QString &texto() const { return texto_; }

private:
    Tipo tipo_;
    QString texto_;
};

class FluxoHttp;

class ClienteHttpContador {
public:
    enum class AgenteUtilizador {
        // The network stack's own User-Agent.
        predefinido,
        // An empty User-Agent: the network stack always sends the header, so
        // "none" is the header with no value.
        nenhum,
    };

    // `interno`: the manager requests go through; none means the calling
    // thread's own (`gestorRedeDaThread`).
    explicit ClienteHttpContador(QNetworkAccessManager *interno = nullptr,
                                 AgenteUtilizador agente = AgenteUtilizador::predefinido);
    // A client that presents itself with its own User-Agent.
    explicit ClienteHttpContador(QByteArray agente, QNetworkAccessManager *interno = nullptr);
    ~ClienteHttpContador();
    ClienteHttpContador(const ClienteHttpContador &) = delete;
    ClienteHttpContador &operator=(const ClienteHttpContador &) = delete;

    // Sends the request and reads the whole reply, counting the body as it
    // arrives. Throws `FalhaHttp`.
    QCoro::Task<RespostaHttp> enviar(PedidoHttp pedido);
    // Sends the request and completes once its status and headers are in; the
    // body is then the caller's to read from the stream as it arrives (its
    // bytes are not counted as source-download activity). Only the opening and
    // reply deadlines apply. Throws `FalhaHttp`.
    QCoro::Task<std::unique_ptr<FluxoHttp>> abrir(PedidoHttp pedido);
    // Aborts requests in flight; later requests fail at once.
    void fechar();
    bool fechado() const;

    struct Estado;

private:
    QNetworkReply *iniciar(const PedidoHttp &pedido);

    QPointer<QNetworkAccessManager> interno_;
    AgenteUtilizador agente_;
    QByteArray agenteProprio_;
    std::shared_ptr<Estado> estado_;
};

// A reply whose status and headers have arrived; its body is read from
// `resposta()` (readyRead, finished) as it comes. Closing the client that
// opened it aborts it like any request in flight; so does its destruction.
class FluxoHttp {
public:
    FluxoHttp(RespostaRede resposta, std::shared_ptr<ClienteHttpContador::Estado> estado);
    ~FluxoHttp();
    FluxoHttp(const FluxoHttp &) = delete;
    FluxoHttp &operator=(const FluxoHttp &) = delete;

    int estado() const;
    QByteArray cabecalho(const QByteArray &nome) const;
    // The declared Content-Length; none when absent, unreadable or compressed.
    std::optional<qint64> comprimento() const;
    QNetworkReply *resposta() const { return resposta_.get(); }
    // Once the reply has finished: none for a complete body, else why it broke
    // off (the client closed, a transport failure).
    std::optional<FalhaHttp> falha() const;

private:
    RespostaRede resposta_;
    std::shared_ptr<ClienteHttpContador::Estado> estado_;
};

} // namespace zuna
