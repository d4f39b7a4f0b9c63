// Ownership of a network reply held by a coroutine: ends it when the holder goes.
// The guard covers a manager deleted first, which takes its replies with it.
// Only what the reply reports to itself is cut before the abort (the holder's
// handlers and waits use the reply as their context): the network stack's own
// links from the reply to its worker on the network thread must stay, or the
// worker never hears of the abort and keeps the transfer and its buffers for good.
#pragma once

#include <QNetworkReply>
#include <QPointer>
#include <memory>

namespace zuna {

struct ApagarResposta {
    QPointer<QNetworkReply> guarda;
    void operator()(QNetworkReply *) const {
        if (QNetworkReply *r = guarda.data()) {
            QObject::disconnect(r, nullptr, r, nullptr);
            if (r->isRunning()) {
                r->abort();
            }
            r->deleteLater();
        }
    }
};

using RespostaRede = std::unique_ptr<QNetworkReply, ApagarResposta>;

inline RespostaRede possuirResposta(QNetworkReply *resposta) {
    return RespostaRede(resposta, ApagarResposta{QPointer<QNetworkReply>(resposta)});
}

} // namespace zuna
