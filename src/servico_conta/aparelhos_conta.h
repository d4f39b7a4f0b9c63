// The devices the service knows. A device names itself by its device id, which
// is kept only as a digest: whoever reads the database cannot pose as a device.
// Its device key is the code people see on its screens and in the portal.
#pragma once

#include "servico_conta/contexto_conta.h"

#include <QList>
#include <QString>
#include <optional>

namespace zuna::conta {

struct AparelhoConta {
    QString idResumo;
    QString chave;
    std::optional<QString> contaId;
    std::optional<QString> nome;
    std::optional<QString> plataforma;
    std::optional<QString> classe;
    std::optional<QString> modelo;
    qint64 vistoEm = 0;
    std::optional<qint64> ligadoEm;
};

std::optional<AparelhoConta> procurarAparelhoPorResumo(ContextoConta &c, const QString &idResumo);
std::optional<AparelhoConta> procurarAparelhoPorChave(ContextoConta &c, const QString &chave);

// The device that names itself `idAparelho`, marked as seen now; 404
// `device_unknown` when it never claimed a key.
AparelhoConta exigirAparelho(ContextoConta &c, const QString &idAparelho);
// The device's account; 404 `account_not_found` when it has none.
QString exigirConta(const AparelhoConta &aparelho);

// The account's devices, in the order they joined it.
QList<AparelhoConta> aparelhosDaConta(ContextoConta &c, const QString &contaId);
qint64 contarAparelhos(ContextoConta &c, const QString &contaId);

// Moves the device into `contaId` (joining now, no profile in use).
void ligarAparelho(ContextoConta &c, const QString &idResumo, const QString &contaId);
// Takes the device out of its account.
void desligarAparelho(ContextoConta &c, const QString &idResumo);

// Names a device of the account (none clears the name); false when the account has no such device.
bool renomearAparelho(ContextoConta &c, const QString &conta, const QString &chave, const std::optional<QString> &nome);

// The device as the account's device lists show it.
Json jsonAparelho(const AparelhoConta &aparelho, bool este);
// The name shown for the device: its own, else its model, else its class.
QString rotuloAparelho(const AparelhoConta &aparelho);

// The device classes the service keeps; any other text is kept as "desconhecido".
QString classeConhecida(const std::optional<QString> &classe);

} // namespace zuna::conta
