// A loopback HTTP server on a thread of its own that answers one request with a
// body that never ends, written as fast as the client takes it. It counts what
// it managed to send, so a test can tell whether a client whose reader is busy
// lets its network stack go on reading without bound.
#pragma once

#include <QByteArray>
#include <QUrl>
#include <atomic>
#include <thread>

namespace zuna::teste {

class ServidorSemFim {
public:
    // `pedaco` is written again and again after `cabecalhos` (the status line
    // and headers, without the blank line) and `inicioCorpo` (the body's first
    // bytes, once), up to `maximo` bytes of body.
    ServidorSemFim(QByteArray cabecalhos, QByteArray pedaco, qint64 maximo, QByteArray inicioCorpo = {});
    ~ServidorSemFim();
    ServidorSemFim(const ServidorSemFim &) = delete;
    ServidorSemFim &operator=(const ServidorSemFim &) = delete;

    QUrl url(const QString &caminho = QStringLiteral("/")) const;
    // Body bytes the kernel accepted so far.
    qint64 enviados() const { return enviados_.load(); }
    // Stops writing and closes the connection.
    void parar();
    // Whether the client closed the connection while the body went on.
    bool fechadaPeloCliente() const { return fechadaPeloCliente_.load(); }
    // Once more than 4 MiB went out, the MiB sent while this thread (the
    // client's reader) sleeps `ms`; -1 when the transfer never got going.
    // Stops the server afterwards.
    qint64 mbEnviadosDuranteSono(int ms);

private:
    void correr();

    QByteArray cabecalhos_;
    QByteArray pedaco_;
    qint64 maximo_;
    QByteArray inicioCorpo_;
    int escuta_ = -1;
    quint16 porta_ = 0;
    std::atomic<qint64> enviados_{0};
    std::atomic<bool> parar_{false};
    std::atomic<bool> fechadaPeloCliente_{false};
    std::thread thread_;
};

} // namespace zuna::teste
