// The reading of an HLS master playlist, and a thread of its own to read it on:
// there the reply, and the load that follows from it, need no turn of the
// interface thread, whose turns a busy screen makes long.
#pragma once

#include "player/enderecos_player.h"
#include "player/leitor_hls_master.h"

#include <QCoroTask>
#include <QFuture>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace zuna {

// `endereco` read as a master playlist: redirects followed as web clients do
// (the headers that prove who we are stay behind once a hop leaves the list's
// origin), the variants and renditions the engine may not open left out. None
// when it cannot be read, is no master playlist, or leaves no variant.
QCoro::Task<std::optional<ListaMestraHls>> lerMestraHlsRemota(QPointer<QNetworkAccessManager> rede,
                                                              QUrl endereco, CabecalhosPedido cabecalhos);

class FioMestraHls {
public:
    struct Leitura {
        std::optional<ListaMestraHls> mestra;
        // What `aoLer` said: the load went to the engine from the thread.
        bool carregado = false;
    };
    // Called on the thread with what was read; says whether it sent the load.
    using AoLer = std::function<bool(const std::optional<ListaMestraHls> &mestra)>;

    FioMestraHls();
    // Reads still under way end with nothing read.
    ~FioMestraHls();
    FioMestraHls(const FioMestraHls &) = delete;
    FioMestraHls &operator=(const FioMestraHls &) = delete;

    QFuture<Leitura> ler(QUrl endereco, CabecalhosPedido cabecalhos, AoLer aoLer);

private:
    QThread fio_;
    QObject *contexto_ = nullptr;           // lives on the thread
    QNetworkAccessManager *rede_ = nullptr; // made on the thread at its first read, used there only
};

} // namespace zuna
