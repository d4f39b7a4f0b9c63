// A plain HTTP exchange for tests that talk to a server as a peer would: one
// request, waited for (the event loop runs meanwhile), redirects not followed.
#pragma once

#include "servidor_teste.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace zuna::teste {

struct RespostaHttpTeste {
    // 0 when no reply came (see `erro`).
    int estado = 0;
    QByteArray corpo;
    Cabecalhos cabecalhos;
    QNetworkReply::NetworkError erro = QNetworkReply::NoError;

    // The first header of that name (case-insensitive), empty when absent.
    QByteArray cabecalho(const QByteArray &nome) const;
    // Every header of that name (Set-Cookie comes several times).
    QList<QByteArray> todosCabecalhos(const QByteArray &nome) const;
    // The body as JSON; a discarded value when it is not JSON.
    nlohmann::ordered_json json() const;
    // The "error" text of a JSON body; empty when none.
    QString codigoErro() const;
};

// Sends and waits at most `limiteMs`.
RespostaHttpTeste pedirHttp(const QByteArray &metodo, const QUrl &url, const QByteArray &corpo = {},
                            const Cabecalhos &cabecalhos = {}, int limiteMs = 20000);
// POST (or another method) of a JSON body.
RespostaHttpTeste pedirJson(const QByteArray &metodo, const QUrl &url, const nlohmann::ordered_json &corpo);

} // namespace zuna::teste
