#include "servico_conta/servidor_http_conta.h"

#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zuna::conta {

namespace {

constexpr qsizetype limiteCabeca = 64 * 1024;
// What a refused client may still send before the connection is closed under it.
constexpr qint64 limiteEscoamento = 64LL * 1024 * 1024;

// Reads the byte stream of one connection alongside Qt's parser, one request
// after another, and stops a request that must not be buffered before any of
// its bytes reach the parser. Qt's handler reads everything the socket holds
// right after this one peeks at it, so each call sees only new bytes.
class GuardaLigacao : public QObject {
public:
    GuardaLigacao(QTcpSocket *socket, qint64 limiteCorpo, int inatividadeMs)
        : QObject(socket), socket_(socket), limiteCorpo_(limiteCorpo) {
        inatividade_.setSingleShot(true);
        inatividade_.setInterval(inatividadeMs);
        connect(&inatividade_, &QTimer::timeout, this, [this] { socket_->abort(); });
        // Connected before the HTTP server connects its own handler: runs first.
        connect(socket, &QTcpSocket::readyRead, this, &GuardaLigacao::aoLer);
        inatividade_.start();
    }

private:
    void aoLer() {
        inatividade_.start();
        if (recusada_) {
            escoado_ += socket_->readAll().size();
            if (escoado_ > limiteEscoamento) {
                socket_->abort();
            }
            return;
        }
        const QByteArray novos = socket_->peek(socket_->bytesAvailable());
        qsizetype i = 0;
        while (i < novos.size()) {
            if (restanteCorpo_ > 0) {
                const qint64 n = std::min<qint64>(restanteCorpo_, novos.size() - i);
                restanteCorpo_ -= n;
                i += static_cast<qsizetype>(n);
                continue;
            }
            // Inside a request head: up to the blank line.
            const qsizetype antes = cabeca_.size();
            cabeca_.append(novos.constData() + i, novos.size() - i);
            const qsizetype fim = cabeca_.indexOf("\r\n\r\n");
            if (fim < 0) {
                if (cabeca_.size() > limiteCabeca) {
                    recusar(431, "cabecalho_grande_demais");
                }
                return;
            }
            i += fim + 4 - antes;
            const QByteArray cabeca = cabeca_.left(fim);
            cabeca_.clear();
            if (cabeca.size() > limiteCabeca) {
                recusar(431, "cabecalho_grande_demais");
                return;
            }
            if (!lerCorpoDeclarado(cabeca)) {
                return;
            }
        }
    }

    // Reads the head's body length; false when the request was refused.
    bool lerCorpoDeclarado(const QByteArray &cabeca) {
        std::optional<qint64> tamanho;
        for (const QByteArray &linha : cabeca.split('\n')) {
            const qsizetype dois = linha.indexOf(':');
            if (dois <= 0) {
                continue;
            }
            const QByteArray nome = linha.left(dois).trimmed().toLower();
            const QByteArray valor = linha.mid(dois + 1).trimmed();
            if (nome == "transfer-encoding") {
                // Peers of this service send bodies of known length.
                recusar(411, "tamanho_em_falta");
                return false;
            }
            if (nome == "content-length") {
                bool ok = false;
                const qint64 n = valor.toLongLong(&ok);
                if (!ok || n < 0 || (tamanho && *tamanho != n)) {
                    recusar(400, "pedido_invalido");
                    return false;
                }
                tamanho = n;
            }
        }
        if (tamanho && *tamanho > limiteCorpo_) {
            recusar(413, "corpo_grande_demais");
            return false;
        }
        restanteCorpo_ = tamanho.value_or(0);
        return true;
    }

    // Answers at once and keeps reading (and dropping) what the client still
    // sends, so it reads the answer instead of a reset; then closes.
    void recusar(int estado, const char *codigo) {
        recusada_ = true;
        escoado_ = socket_->readAll().size();
        const Json corpo = {{"error", codigo}};
        socket_->write(serializarResposta(RespostaHttpConta::json(corpo, estado), false, true));
        socket_->flush();
        inatividade_.setInterval(2000);
        inatividade_.start();
    }

    QTcpSocket *socket_;
    qint64 limiteCorpo_;
    QTimer inatividade_;
    QByteArray cabeca_;
    qint64 restanteCorpo_ = 0;
    bool recusada_ = false;
    qint64 escoado_ = 0;
};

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

// The last address a trusted proxy put in X-Forwarded-For: the one that
// connected to it (anything before it is the client's own say).
std::optional<QHostAddress> enderecoReencaminhado(const QByteArray &valor) {
    const QList<QByteArray> partes = valor.split(',');
    if (partes.isEmpty()) {
        return std::nullopt;
    }
    const QHostAddress endereco(QString::fromLatin1(partes.constLast().trimmed()));
    if (endereco.isNull()) {
        return std::nullopt;
    }
    return endereco;
}

} // namespace

QByteArray serializarResposta(const RespostaHttpConta &r, bool cabeca, bool fechar) {
    QByteArray saida = "HTTP/1.1 " + QByteArray::number(r.estado) + ' ' + frase(r.estado) + "\r\n";
    if (!r.tipo.isEmpty()) {
        saida += "Content-Type: " + r.tipo + "\r\n";
    }
    for (const auto &[chave, valor] : r.cabecalhos) {
        saida += chave + ": " + valor + "\r\n";
    }
    if (r.estado != 204 && r.estado != 304) {
        saida += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
    }
    if (fechar) {
        saida += "Connection: close\r\n";
    }
    saida += "\r\n";
    if (!cabeca && r.estado != 204 && r.estado != 304) {
        saida += r.corpo;
    }
    return saida;
}

ServidorTcpGuardado::ServidorTcpGuardado(qint64 limiteCorpo, int inatividadeMs, QObject *parent)
    : QTcpServer(parent), limiteCorpo_(limiteCorpo), inatividadeMs_(inatividadeMs) {
}

void ServidorTcpGuardado::incomingConnection(qintptr descritor) {
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descritor)) {
        delete socket;
        return;
    }
    // A reply goes out in one write and the client waits for it whole: there
    // is nothing for Nagle's algorithm to gather, only a round trip to lose.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    new GuardaLigacao(socket, limiteCorpo_, inatividadeMs_);
    addPendingConnection(socket);
}

ServidorHttpConta::ServidorHttpConta(OpcoesServidorHttp opcoes, Tratador tratador, QObject *parent)
    : QAbstractHttpServer(parent), opcoes_(std::move(opcoes)), tratador_(std::move(tratador)) {
    auto *tcp = new ServidorTcpGuardado(opcoes_.limiteCorpo, opcoes_.inatividadeMs, this);
    if (!tcp->listen(opcoes_.endereco, opcoes_.porta)) {
        const QString erro = tcp->errorString();
        delete tcp;
        throw std::runtime_error(QStringLiteral("não foi possível escutar em %1:%2 (%3)")
                                     .arg(opcoes_.endereco.toString())
                                     .arg(opcoes_.porta)
                                     .arg(erro)
                                     .toStdString());
    }
    porta_ = tcp->serverPort();
    bind(tcp);
}

QString ServidorHttpConta::endereco() const {
    const QString anfitriao = opcoes_.endereco.protocol() == QAbstractSocket::IPv6Protocol
                                  ? QLatin1Char('[') + opcoes_.endereco.toString() + QLatin1Char(']')
                                  : opcoes_.endereco.toString();
    return QStringLiteral("http://%1:%2").arg(anfitriao).arg(porta_);
}

bool ServidorHttpConta::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    PedidoHttpConta pedido;
    pedido.metodo = nomeMetodo(request.method());
    pedido.caminho = request.url().path(QUrl::FullyDecoded);
    pedido.consulta = request.query();
    pedido.cabecalhos = request.headers();
    pedido.corpo = request.body();
    pedido.origem = socket->peerAddress();
    if (opcoes_.proxyConfiavel && pedido.origem.isEqual(*opcoes_.proxyConfiavel, QHostAddress::TolerantConversion)) {
        if (const auto reencaminhado = enderecoReencaminhado(pedido.cabecalho("X-Forwarded-For"))) {
            pedido.origem = *reencaminhado;
        }
        pedido.https = pedido.cabecalho("X-Forwarded-Proto").trimmed().toLower() == "https";
    }
    RespostaHttpConta resposta;
    if (pedido.corpo.size() > opcoes_.limiteCorpo) {
        resposta = RespostaHttpConta::json({{"error", "corpo_grande_demais"}}, 413);
    } else {
        resposta = tratador_(pedido);
    }
    const bool fechar = pedido.cabecalho("Connection").trimmed().toLower() == "close";
    socket->write(serializarResposta(resposta, pedido.metodo == "HEAD", fechar));
    if (fechar) {
        socket->disconnectFromHost();
    }
    return true;
}

void ServidorHttpConta::missingHandler(const QHttpServerRequest &, QTcpSocket *socket) {
    socket->write(serializarResposta(RespostaHttpConta::json({{"error", "funcao_desconhecida"}}, 404), false, false));
}

} // namespace zuna::conta
