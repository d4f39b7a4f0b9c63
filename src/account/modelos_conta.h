// Records the device service reads from the account service: a pairing code,
// the account's devices. A reply without a required field, or with a value of
// another type, is a format error (`ErroFormatoCatalogo`) for the caller.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace zuna {

struct ChaveEmparelhamento {
    QString pairKey;
    QDateTime expiraEm;
    // Read but not used by the device service.
    std::optional<QDateTime> providerAte;
    bool longo = false;

    static ChaveEmparelhamento deJson(const nlohmann::ordered_json &j);
};

// One device of the account.
struct Dispositivo {
    QString deviceKey;
    std::optional<QString> nome;
    std::optional<QString> plataforma;
    std::optional<QDateTime> vistoEm;
    // A `ClasseAparelho` value name.
    std::optional<QString> classe;
    std::optional<QString> modelo;
    // The device that asks.
    bool este = false;

    bool operator==(const Dispositivo &) const = default;
    static Dispositivo deJson(const nlohmann::ordered_json &j);
};

struct DispositivosConta {
    // The account the service places this device in, when its reply names it.
    std::optional<QString> contaId;
    QString plano;
    qint64 limite = 0;
    QList<Dispositivo> dispositivos;

    bool operator==(const DispositivosConta &) const = default;
    static DispositivosConta deJson(const nlohmann::ordered_json &j);
};

// What linking a new device to this account would do, as the preview says.
enum class SituacaoLigacao { livre, jaLigado, moverDeContaVazia };
// "livre", "ja_ligado", "mover_de_conta_vazia"; any other text raises
// std::invalid_argument ("situação desconhecida: <text>").
SituacaoLigacao lerSituacaoLigacao(const QString &texto);

// The preview of linking the device that shows code `new_pair_key`: what would
// happen, that device, and until when its code is held for this account.
struct PreVisualizacaoLigacao {
    SituacaoLigacao situacao = SituacaoLigacao::livre;
    Dispositivo novo;
    QDateTime reservadoAte;

    static PreVisualizacaoLigacao deJson(const nlohmann::ordered_json &j);
};

// The confirmed link: checked whole, nothing kept (the caller reloads the list).
struct ResultadoLigacao {
    SituacaoLigacao situacao = SituacaoLigacao::livre;

    static ResultadoLigacao deJson(const nlohmann::ordered_json &j);
};

// The devices left after a removal: the reply's `devices`.
QList<Dispositivo> lerDispositivosRestantes(const nlohmann::ordered_json &j);

} // namespace zuna
