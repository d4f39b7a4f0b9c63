/*
 * Listens on a loopback port chosen by the system and writes scripted HTTP replies by hand onto
 * the socket. A request enters handleRequest(), which records it, signals it, asks the test's
 * handler and otherwise looks up the path's list of replies; enviar() then turns the chosen reply
 * into raw bytes. Because the status line, headers and framing are put together here, a reply can
 * also stay silent, arrive in slow pieces or break off halfway. The request record and the
 * per-path counters are plain members without locks, so the server and the test reading them
 * belong on one thread.
 */
#include "servidor_teste.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <stdexcept>

namespace zuna::teste {

namespace {
// A code outside the list still yields a complete status line: 418 goes out as "HTTP/1.1 418
// Status".
QByteArray textoEstado(int estado) {
    switch (estado) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Methods outside the seven listed are all recorded as "OTHER", so a test cannot tell them apart.
QByteArray nomeMetodo(QHttpServerRequest::Method metodo) {
    switch (metodo) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}
} // namespace

RespostaTeste RespostaTeste::json(const QByteArray &corpo, int estado) {
    return texto(corpo, "application/json", estado);
}

RespostaTeste RespostaTeste::texto(const QByteArray &corpo, const QByteArray &tipo, int estado) {
    RespostaTeste r;
    r.estado = estado;
    r.corpo = corpo;
    r.cabecalhos.append({"Content-Type", tipo});
    return r;
}

RespostaTeste RespostaTeste::estadoVazio(int estado) {
    RespostaTeste r;
    r.estado = estado;
    return r;
}

RespostaTeste RespostaTeste::redirecao(const QUrl &destino) {
    RespostaTeste r = estadoVazio(302);
    r.cabecalhos.append(qMakePair(QByteArray("Location"), destino.toEncoded()));
    return r;
}

// listen() without a port number lets the system choose one; the number is read before the local
// server's destructor closes the listener.
quint16 portaSemServidor() {
    QTcpServer servidor;
    if (!servidor.listen(QHostAddress::LocalHost)) {
        throw std::runtime_error("sem porta livre em 127.0.0.1");
    }
    return servidor.serverPort(); // free again once the server goes
}

// The first match wins when a header is repeated. An absent header and one with an empty value
// both give an empty result; temCabecalho() tells them apart.
QByteArray PedidoRecebido::cabecalho(const QByteArray &nome) const {
    for (const auto &[chave, valor] : cabecalhos) {
        if (chave.compare(nome, Qt::CaseInsensitive) == 0) {
            return valor;
        }
    }
    return {};
}

bool PedidoRecebido::temCabecalho(const QByteArray &nome) const {
    for (const auto &par : cabecalhos) {
        if (par.first.compare(nome, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

ServidorTeste::ServidorTeste(QObject *parent) : QAbstractHttpServer(parent) {
    escutar();
}

ServidorTeste::ServidorTeste(const QSslConfiguration &tls, QObject *parent) : QAbstractHttpServer(parent) {
    // TLS must be configured before escutar(), since a listener opened without it would take plain
    // connections.
    sslSetup(tls);
    tls_ = true;
    escutar();
}

void ServidorTeste::escutar() {
    // Port 0 asks the system for a free one, and a result of 0 means listening failed. Throwing
    // from here aborts the constructor, so no test ever holds a server without a port.
    porta_ = listen(QHostAddress::LocalHost, 0);
    if (porta_ == 0) {
        throw std::runtime_error("servidor de teste: sem porta livre em 127.0.0.1");
    }
}

QUrl ServidorTeste::url(const QString &caminho) const {
    // `caminho` is glued straight onto the port, so it must begin with "/".
    return QUrl(base() + caminho);
}

QString ServidorTeste::base() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(porta_);
}

void ServidorTeste::responder(const QString &caminho, const RespostaTeste &resposta) {
    responderSequencia(caminho, {resposta});
}

// Scripting a path again replaces its list and restarts its count. An empty list behaves like no
// list: the path gets `omissao_`.
void ServidorTeste::responderSequencia(const QString &caminho, const QList<RespostaTeste> &respostas) {
    respostas_.insert(caminho, respostas);
    usadas_.insert(caminho, 0);
}

QList<PedidoRecebido> ServidorTeste::pedidosPara(const QString &caminho) const {
    QList<PedidoRecebido> lista;
    for (const auto &p : pedidos_) {
        if (p.caminho() == caminho) {
            lista.append(p);
        }
    }
    return lista;
}

bool ServidorTeste::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    PedidoRecebido pedido{nomeMetodo(request.method()), request.url(), request.headers(), request.body()};
    pedidos_.append(pedido);
    // Sent after the request is recorded and before a reply is chosen, so a directly connected
    // slot finds it in pedidos() and can still script the answer.
    Q_EMIT pedidoRecebido(pedido);

    std::optional<RespostaTeste> resposta;
    if (manipulador_) {
        resposta = manipulador_(pedido);
    }
    if (!resposta) {
        const QString caminho = pedido.caminho();
        const auto it = respostas_.constFind(caminho);
        if (it != respostas_.constEnd() && !it->isEmpty()) {
            int &n = usadas_[caminho];
            // The index stops at the last reply. With two replies A and B the counter runs 0, 1, 2
            // and gives A, B, then min(2, 1) = 1, B again. Requests answered by the handler do not
            // move it.
            resposta = it->at(qMin<qsizetype>(n, it->size() - 1));
            ++n;
        } else {
            resposta = omissao_;
        }
    }
    const RespostaTeste r = *resposta;
    if (r.atrasoMs > 0) {
        // The client may hang up during the delay and the socket be deleted; the QPointer then
        // turns null and nothing is sent. With `this` as context, the timer does not fire after
        // the server is gone.
        QPointer<QTcpSocket> vivo(socket);
        QTimer::singleShot(r.atrasoMs, this, [this, vivo, r] {
            if (vivo) {
                enviar(vivo, r);
            }
        });
    } else {
        enviar(socket, r);
    }
    return true;
}

void ServidorTeste::missingHandler(const QHttpServerRequest &, QTcpSocket *socket) {
    enviar(socket, RespostaTeste::estadoVazio(404));
}

// The first special case that applies settles the reply: nuncaResponder, fecharSemResposta,
// silencioAposCabecalhos, then intervaloPedacosMs. A reply sent at intervals therefore ignores
// emPedacos and cortarCorpoApos.
void ServidorTeste::enviar(QTcpSocket *socket, const RespostaTeste &r) {
    if (r.nuncaResponder) {
        return;
    }
    if (r.fecharSemResposta) {
        socket->abort();
        return;
    }
    QByteArray saida = "HTTP/1.1 " + QByteArray::number(r.estado) + ' ' + textoEstado(r.estado) + "\r\n";
    for (const auto &[chave, valor] : r.cabecalhos) {
        saida += chave + ": " + valor + "\r\n";
    }
    if (r.silencioAposCabecalhos) {
        socket->write(saida + "Connection: close\r\n\r\n");
        return;
    }
    if (r.intervaloPedacosMs > 0) {
        if (!r.semTamanho) {
            saida += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
        }
        socket->write(saida + "Connection: close\r\n\r\n");
        // As a child of the socket, the timer is deleted along with it.
        auto *relogio = new QTimer(socket);
        QPointer<QTcpSocket> guarda(socket);
        auto enviado = std::make_shared<qsizetype>(0);
        QObject::connect(relogio, &QTimer::timeout, socket, [guarda, relogio, enviado, r] {
            if (!guarda || guarda->state() != QAbstractSocket::ConnectedState) {
                relogio->stop();
                return;
            }
            // The end is checked before sending, so the connection closes one interval after the
            // last piece: 150 KiB in 64 KiB pieces goes out as 64, 64 and 22, and the fourth tick
            // disconnects.
            if (*enviado >= r.corpo.size()) {
                relogio->stop();
                guarda->disconnectFromHost();
                return;
            }
            const QByteArray parte = r.corpo.mid(*enviado, r.tamanhoPedaco);
            *enviado += parte.size();
            guarda->write(parte);
        });
        relogio->start(r.intervaloPedacosMs);
        return;
    }
    if (r.emPedacos) {
        saida += "Transfer-Encoding: chunked\r\n";
    } else if (!r.semTamanho) {
        // The whole body's size is announced even when a cut follows: 100 bytes cut at 40 promise
        // 100 and deliver 40, which lets the client notice the loss.
        saida += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
    }
    // A cut at 0 is still a cut, headers and no body; only a negative value means none.
    const bool fechar = r.semTamanho || r.cortarCorpoApos >= 0;
    if (fechar && !r.emPedacos) {
        saida += "Connection: close\r\n";
    }
    saida += "\r\n";
    const QByteArray corpo = r.cortarCorpoApos >= 0 ? r.corpo.left(r.cortarCorpoApos) : r.corpo;
    if (r.emPedacos) {
        constexpr qsizetype pedaco = 16 * 1024;
        for (qsizetype i = 0; i < r.corpo.size(); i += pedaco) {
            const QByteArray parte = r.corpo.mid(i, pedaco);
            saida += QByteArray::number(parte.size(), 16) + "\r\n";
            // With 40000 bytes cut at 20000, the first chunk of 16384 goes whole; the second
            // announces 4000 (hexadecimal for 16384) but carries only 20000 - 16384 = 3616 bytes.
            if (r.cortarCorpoApos >= 0 && i + parte.size() > r.cortarCorpoApos) {
                // The cut falls inside this chunk: its bytes up to the cut, and nothing after.
                saida += parte.left(r.cortarCorpoApos - i);
                break;
            }
            saida += parte + "\r\n";
        }
        if (r.cortarCorpoApos < 0) {
            saida += "0\r\n\r\n";
        }
    } else {
        saida += corpo;
    }
    socket->write(saida);
    if (r.cortarCorpoApos >= 0) {
        // abort() discards what the socket still buffers, so flush() first hands the bytes to the
        // kernel.
        socket->flush();
        socket->abort();
    } else if (fechar) {
        // Unlike abort(), this lets pending bytes go out before closing.
        socket->disconnectFromHost();
    }
}

} // namespace zuna::teste
