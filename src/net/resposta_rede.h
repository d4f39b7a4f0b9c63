// Ownership of a network reply held by a coroutine: ends it when the holder goes.
// The guard covers a manager deleted first, which takes its replies with it.
#pragma once

#include <QNetworkReply>
#include <QPointer>
#include <memory>

namespace zuna {

struct ApagarResposta {
    QPointer<QNetworkReply> guarda;
    void operator()(QNetworkReply *) const {
        if (QNetworkReply *r = guarda.data()) {
            r->disconnect();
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
