/*
 * Serves one HTTP client from its own thread with plain sockets, sending the same block over and
 * over until maximo bytes, a stop or a closed connection. The caller's thread meanwhile reads the
 * running count, which is how mbEnviadosDuranteSono measures what goes out while that thread
 * sleeps. Stopping is cooperative: parar sets a flag that the sending thread checks between short
 * waits.
 */
#include "servidor_sem_fim.h"
#include "utilitarios_teste.h"

#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zuna::teste {

ServidorSemFim::ServidorSemFim(QByteArray cabecalhos, QByteArray pedaco, qint64 maximo, QByteArray inicioCorpo)
    : cabecalhos_(std::move(cabecalhos)), pedaco_(std::move(pedaco)), maximo_(maximo),
      inicioCorpo_(std::move(inicioCorpo)) {
    escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    endereco.sin_port = 0;
    ::bind(escuta_, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco);
    ::listen(escuta_, 4);
    // Port 0 lets the system choose, so the real one is read back here; the socket already
    // listens, so a client may connect before the thread accepts.
    socklen_t tamanho = sizeof endereco;
    ::getsockname(escuta_, reinterpret_cast<sockaddr *>(&endereco), &tamanho);
    porta_ = ntohs(endereco.sin_port);
    thread_ = std::thread([this] { correr(); });
}

ServidorSemFim::~ServidorSemFim() {
    parar();
}

QUrl ServidorSemFim::url(const QString &caminho) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(porta_).arg(caminho));
}

void ServidorSemFim::parar() {
    parar_ = true;
    if (thread_.joinable()) {
        // The thread must be gone before the socket is closed, because it may still be polling
        // that descriptor. Repeated calls do nothing more.
        thread_.join();
    }
    if (escuta_ >= 0) {
        ::close(escuta_);
        escuta_ = -1;
    }
}

qint64 ServidorSemFim::mbEnviadosDuranteSono(int ms) {
    // Measuring starts once more than 4 MiB went out, which leaves the first burst uncounted; -1
    // means that point was not reached in ten seconds.
    if (!esperarQue([this] { return enviados() > 4 * 1024 * 1024; }, 10'000)) {
        parar();
        return -1;
    }
    const qint64 antes = enviados();
    // The caller's thread busy, not waiting: what is sent meanwhile is the measure.
    QThread::msleep(static_cast<unsigned long>(ms));
    const qint64 durante = enviados() - antes;
    parar();
    // Whole MiB, rounded down: 3500000 bytes give 3.
    return durante / (1024 * 1024);
}

void ServidorSemFim::correr() {
    // Every wait is short, so `parar` never waits long.
    auto pronto = [this](int descritor, short evento) {
        while (!parar_) {
            pollfd p{descritor, evento, 0};
            if (::poll(&p, 1, 50) > 0) {
                return (p.revents & evento) != 0;
            }
        }
        return false;
    };
    if (!pronto(escuta_, POLLIN)) {
        return;
    }
    const int ligacao = ::accept(escuta_, nullptr, nullptr);
    if (ligacao < 0) {
        return;
    }
    QByteArray pedido;
    while (!pedido.contains("\r\n\r\n") && pronto(ligacao, POLLIN)) {
        char bloco[4096];
        const ssize_t n = ::recv(ligacao, bloco, sizeof bloco, 0);
        if (n <= 0) {
            break;
        }
        pedido.append(bloco, n);
    }
    const QByteArray inicio = cabecalhos_ + "\r\nConnection: close\r\n\r\n" + inicioCorpo_;
    ::send(ligacao, inicio.constData(), size_t(inicio.size()), MSG_NOSIGNAL);
    qint64 posicao = 0;
    while (enviados_ < maximo_ && pronto(ligacao, POLLOUT)) {
        // A partial send continues inside the block: with 1000 bytes and 600 taken, the next try
        // offers the other 400, then posicao wraps to 0. The block must not be empty, and
        // inicioCorpo_ does not count towards maximo_.
        const qint64 resta = std::min<qint64>(pedaco_.size() - posicao, maximo_ - enviados_);
        // MSG_DONTWAIT keeps a full buffer from blocking the thread, and parar with it;
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
        const ssize_t n = ::send(ligacao, pedaco_.constData() + posicao, size_t(resta), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            fechadaPeloCliente_ = true;
            break;
        }
        enviados_ += n;
        posicao = (posicao + n) % pedaco_.size();
    }
    ::shutdown(ligacao, SHUT_RDWR);
    ::close(ligacao);
}

} // namespace zuna::teste
