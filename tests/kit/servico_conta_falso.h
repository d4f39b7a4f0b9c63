// A fake account service on 127.0.0.1 for tests: answers the account-service
// functions (`/functions/v1/<function>`) and records every request it got.
//
// Each function can be scripted on its own: a fixed reply, a sequence of replies
// (the last repeats), or a handler that computes the reply from the request;
// any reply can carry a status, a delay, a dropped connection or silence (see
// `RespostaTeste`). What is not scripted gets the default below, which behaves
// like a device with no account yet:
//
//   device-claim-key            POST  {"device_key": "chave-<n>"} (n counts claims from 1)
//   device-pair-key             POST  {"pair_key": "<6 digits>", "expires_at": now + validade_segundos
//                                      (600 when absent), "longo": false}
//   account-devices             GET   404 {"error": "account_not_found"}
//   account-xtream-credentials  GET   {"listas": []}
//   account-xtream-expiry       POST  {"ok": true}
//   account-provider-leave      POST  {"ok": true}
//   account-lists               PATCH {"ok": true}
//   any other function                404 {"error": "funcao_desconhecida"}
//
// A default function asked with another method answers 405 {"error": "metodo_nao_permitido"}.
// Point the client under test at it with `apontar` (sets ZUNA_CONTA_URL for the
// test's environment) or pass `endereco()` to the client's options.
#pragma once

#include "servidor_teste.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <nlohmann/json.hpp>

namespace zuna::teste {

class AmbienteTeste;

// One request the fake service received.
struct PedidoConta {
    QByteArray metodo;
    // The function's name: "device-claim-key", "cloud-sync"…
    QString funcao;
    QUrlQuery consulta;
    // The body as JSON; null when there was none or it was not JSON.
    nlohmann::ordered_json corpo;
    QByteArray corpoBruto;
    Cabecalhos cabecalhos;

    // A query value, decoded; empty when absent.
    QString valorConsulta(const QString &chave) const;
    // A text of the body object; empty when absent or not a text.
    QString texto(const char *chave) const;
    // Whether the body object has the key.
    bool tem(const char *chave) const;
    QByteArray cabecalho(const QByteArray &nome) const;
};

class ServicoContaFalso : public QObject {
    Q_OBJECT
public:
    using Manipulador = std::function<RespostaTeste(const PedidoConta &)>;

    explicit ServicoContaFalso(QObject *parent = nullptr);

    // "http://127.0.0.1:<port>": the service's address, as ZUNA_CONTA_URL holds it.
    QString endereco() const;
    // endereco() + "/functions/v1".
    QString base() const;
    // Sets ZUNA_CONTA_URL (and clears ZUNA_CONTA_CHAVE) for the test's environment.
    void apontar(AmbienteTeste &ambiente) const;

    // --- scripting, per function -------------------------------------------------------
    // Every request to `funcao` gets `resposta`.
    void responder(const QString &funcao, const RespostaTeste &resposta);
    // Successive requests get successive replies; the last one repeats.
    void responderSequencia(const QString &funcao, const QList<RespostaTeste> &respostas);
    // A JSON reply (status, delay in ms).
    void responderJson(const QString &funcao, const nlohmann::ordered_json &corpo, int estado = 200,
                       int atrasoMs = 0);
    // A refusal: {"error": codigo} merged with `extra` (an object), with `estado`.
    void responderErro(const QString &funcao, const QString &codigo, int estado = 400,
                       const nlohmann::ordered_json &extra = nlohmann::ordered_json::object());
    // The reply is computed from each request.
    void manipular(const QString &funcao, Manipulador manipulador);
    // Delays every reply of `funcao` (scripted or default) by `ms`, on top of its own delay.
    void atrasar(const QString &funcao, int ms);
    // Back to the default for one function, or for all.
    void repor(const QString &funcao);
    void reporTudo();

    // --- what it received ---------------------------------------------------------------
    // In arrival order; `funcao` empty: all.
    QList<PedidoConta> pedidos(const QString &funcao = {}) const;
    int contagem(const QString &funcao) const;
    void limparPedidos() { pedidos_.clear(); }

    ServidorTeste &servidor() { return servidor_; }

    // The default reply of a function (also what a handler may fall back to).
    RespostaTeste respostaPredefinida(const PedidoConta &pedido);

    static RespostaTeste json(const nlohmann::ordered_json &corpo, int estado = 200);

Q_SIGNALS:
    void pedidoRecebido(const zuna::teste::PedidoConta &pedido);

private:
    RespostaTeste responderA(const PedidoConta &pedido);

    ServidorTeste servidor_;
    QHash<QString, QList<RespostaTeste>> sequencias_;
    QHash<QString, int> usadas_;
    QHash<QString, Manipulador> manipuladores_;
    QHash<QString, int> atrasos_;
    QList<PedidoConta> pedidos_;
    int chavesEmitidas_ = 0;
    int codigosEmitidos_ = 0;
};

} // namespace zuna::teste
