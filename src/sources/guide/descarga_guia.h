// Downloading a programme guide and reading it while it arrives, on a worker
// thread of its own: the body is inflated, decoded and read chunk by chunk,
// so neither the document nor its inflated text is ever held whole. Every
// download has a cap on the wire, a cap on the inflated text and a deadline.
#pragma once

#include "net/falha_servico.h"
#include "sources/guide/janela_guia.h"
#include "sources/guide/xmltv.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <exception>
#include <optional>

namespace zuna {

class Relogio;

class EpgException : public FalhaServico {
public:
    EpgException(QString mensagem, MotivoFalha motivo, std::optional<int> estadoHttp = std::nullopt,
                 std::optional<qint64> numero = std::nullopt);

    std::optional<int> estadoHttp() const { return estadoHttp_; }
    // The number a message quotes (seconds of the deadline, MB of a cap).
    std::optional<qint64> numero() const { return numero_; }

private:
    std::optional<int> estadoHttp_;
    std::optional<qint64> numero_;
};

struct LimitesGuia {
    // Body bytes on the wire.
    qint64 maximoTransferido = 256LL * 1024 * 1024;
    // Text bytes after inflation (the plain body counts as it is).
    qint64 maximoTexto = 1024LL * 1024 * 1024;
    // The whole download, reading included.
    std::chrono::milliseconds prazoTotal{300'000};
};

struct GuiaDescarregada {
    qint64 obtidoEmMs = 0;
    MapaGuia guia;
};

struct ResultadoTarefaGuia {
    qint64 obtidoEmMs = 0;
    JanelaGuia janela;
};

inline constexpr const char *agenteGuia = "VLC/3.0.20 LibVLC/3.0.20";

// Download and reading of one guide on a short-lived worker thread: programmes
// within [now, now + hours], at most `limitePorCanal` per channel. Raises
// EpgException, ErroDescodificacao (a body declared UTF-8 that is not) or
// ErroGzip (a damaged gzip body).
QCoro::Task<GuiaDescarregada> descarregarGuia(QUrl endereco, int horas, int limitePorCanal, LimitesGuia limites,
                                              const Relogio *relogio);

// One refresh's worker job: download and read with the window of `horas` and
// the cap max(3 × hours, 60), write the cache file when a path is given (a
// failed write is ignored), and give the 24-hour window at the fetch instant.
QCoro::Task<ResultadoTarefaGuia> tarefaGuia(std::optional<QString> caminho, int horas, QUrl endereco,
                                            LimitesGuia limites, const Relogio *relogio);

} // namespace zuna
