// The HTTP client of source downloads. It counts every body byte it receives
// into a process-wide total and stamps the time of the last download activity,
// which the catalogue's load watchdog and the linking screen read. Each request
// has a real total deadline (the reply is aborted when it passes), and its
// failures keep a time-out apart from a network failure; failure texts never
// carry the request's address or secrets.
#pragma once

#include "core/credenciais.h"

#include <QByteArray>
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

// The network access manager of the calling thread, made on first use and
// deleted with its thread (or with the application on the main thread).
QNetworkAccessManager *gestorRedeDaThread();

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

struct PedidoHttp {
    QUrl url;
    QByteArray metodo = "GET";
    QByteArray corpo;
    CabecalhosHttp cabecalhos;
    // Total time for the whole exchange, body included; zero: none.
    std::chrono::milliseconds prazo{0};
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
};

struct RespostaHttp {
    int estado = 0;
    QString frase;
    QByteArray corpo;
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
        corpoExcessivo, // the body outgrew the request's limit
    };
    FalhaHttp(Tipo tipo, QString texto);

    Tipo tipo() const { return tipo_; }
    // Already free of addresses and secrets.
    const QString &texto() const { return texto_; }

private:
    Tipo tipo_;
    QString texto_;
};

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
    ~ClienteHttpContador();
    ClienteHttpContador(const ClienteHttpContador &) = delete;
    ClienteHttpContador &operator=(const ClienteHttpContador &) = delete;

    // Sends the request and reads the whole reply, counting the body as it
    // arrives. Throws `FalhaHttp`.
    QCoro::Task<RespostaHttp> enviar(PedidoHttp pedido);
    // Aborts requests in flight; later requests fail at once.
    void fechar();
    bool fechado() const;

private:
    struct Estado;
    QPointer<QNetworkAccessManager> interno_;
    AgenteUtilizador agente_;
    std::shared_ptr<Estado> estado_;
};

} // namespace zuna
