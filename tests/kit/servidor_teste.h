// A scripted HTTP server on 127.0.0.1 for tests: answers each path with the
// replies a test sets (status, headers, body, delays, dropped connections,
// bodies cut short) and records every request it received.
#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <optional>

namespace zuna::teste {

using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

struct RespostaTeste {
    int estado = 200;
    QByteArray corpo;
    Cabecalhos cabecalhos;
    int atrasoMs = 0;               // wait before answering
    bool fecharSemResposta = false; // drop the connection without a reply
    bool nuncaResponder = false;    // keep the connection open and silent
    qint64 cortarCorpoApos = -1;    // send this many body bytes, then drop
    bool semTamanho = false;        // no Content-Length: the body ends when the connection closes
    bool emPedacos = false;         // chunked transfer: no length, the end told by an empty chunk
                                    // (a cut leaves the last chunk unfinished and no end)
    int intervaloPedacosMs = 0;     // the body goes out `tamanhoPedaco` bytes at a time, one piece per interval
    qsizetype tamanhoPedaco = 64 * 1024;
    bool silencioAposCabecalhos = false; // the status and headers, then nothing more (no length, open)

    static RespostaTeste json(const QByteArray &corpo, int estado = 200);
    static RespostaTeste texto(const QByteArray &corpo, const QByteArray &tipo = "text/plain; charset=utf-8",
                               int estado = 200);
    static RespostaTeste estadoVazio(int estado);
    // 302 to `destino`.
    static RespostaTeste redirecao(const QUrl &destino);
};

// A port of 127.0.0.1 where nothing listens: connections to it are refused.
quint16 portaSemServidor();

struct PedidoRecebido {
    QByteArray metodo;
    QUrl url;
    Cabecalhos cabecalhos;
    QByteArray corpo;

    QString caminho() const { return url.path(); }
    QUrlQuery consulta() const { return QUrlQuery(url); }
    // The value of a header (case-insensitive name); empty when absent.
    QByteArray cabecalho(const QByteArray &nome) const;
    bool temCabecalho(const QByteArray &nome) const;
};

class ServidorTeste : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Manipulador = std::function<std::optional<RespostaTeste>(const PedidoRecebido &)>;

    explicit ServidorTeste(QObject *parent = nullptr);
    // Speaks https with this certificate and key (base() and url() say https).
    explicit ServidorTeste(const QSslConfiguration &tls, QObject *parent = nullptr);

    quint16 porta() const { return porta_; }
    // http://127.0.0.1:<porta><caminho>
    QUrl url(const QString &caminho = QStringLiteral("/")) const;
    QString base() const;

    // Every request to `caminho` (query ignored) gets `resposta`.
    void responder(const QString &caminho, const RespostaTeste &resposta);
    // Successive requests get successive replies; the last one repeats.
    void responderSequencia(const QString &caminho, const QList<RespostaTeste> &respostas);
    // Asked first for every request; none falls back to the per-path replies.
    void definirManipulador(Manipulador manipulador) { manipulador_ = std::move(manipulador); }
    // Paths without a reply get this (default: 404 with an empty body).
    void definirRespostaOmissao(const RespostaTeste &resposta) { omissao_ = resposta; }

    QList<PedidoRecebido> pedidos() const { return pedidos_; }
    QList<PedidoRecebido> pedidosPara(const QString &caminho) const;
    void limparPedidos() { pedidos_.clear(); }

Q_SIGNALS:
    void pedidoRecebido(const zuna::teste::PedidoRecebido &pedido);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void enviar(QTcpSocket *socket, const RespostaTeste &resposta);

    void escutar();

    quint16 porta_ = 0;
    bool tls_ = false;
    QHash<QString, QList<RespostaTeste>> respostas_;
    QHash<QString, int> usadas_;
    Manipulador manipulador_;
    RespostaTeste omissao_ = RespostaTeste::estadoVazio(404);
    QList<PedidoRecebido> pedidos_;
};

} // namespace zuna::teste
