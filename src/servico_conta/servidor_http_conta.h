// The HTTP side of the account service on Qt HTTP Server. Every connection
// passes a guard before Qt's parser sees its bytes: a request head over 64 KiB,
// a body over the size cap or a body of unknown length is answered at once and
// never buffered, and a connection idle for a minute is closed.
#pragma once

#include "servico_conta/http_conta.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QTcpServer>
#include <functional>
#include <optional>

namespace zuna::conta {

struct OpcoesServidorHttp {
    QHostAddress endereco = QHostAddress::LocalHost;
    // 0: a free port.
    quint16 porta = 8787;
    // The largest request body taken.
    qint64 limiteCorpo = 8 * 1024 * 1024;
    // A reverse proxy whose X-Forwarded-For and X-Forwarded-Proto are believed.
    std::optional<QHostAddress> proxyConfiavel;
    int inatividadeMs = 60'000;
};

// Hands each accepted socket to its guard before the HTTP server takes it.
class ServidorTcpGuardado : public QTcpServer {
    Q_OBJECT
public:
    ServidorTcpGuardado(qint64 limiteCorpo, int inatividadeMs, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descritor) override;

private:
    qint64 limiteCorpo_;
    int inatividadeMs_;
};

class ServidorHttpConta : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Tratador = std::function<RespostaHttpConta(const PedidoHttpConta &)>;

    // Listens at once; throws std::runtime_error when the address cannot be taken.
    ServidorHttpConta(OpcoesServidorHttp opcoes, Tratador tratador, QObject *parent = nullptr);

    quint16 porta() const { return porta_; }
    // "http://127.0.0.1:8787"
    QString endereco() const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    OpcoesServidorHttp opcoes_;
    Tratador tratador_;
    quint16 porta_ = 0;
};

// The bytes of a reply as they go on the wire.
QByteArray serializarResposta(const RespostaHttpConta &resposta, bool cabeca, bool fechar);

} // namespace zuna::conta
