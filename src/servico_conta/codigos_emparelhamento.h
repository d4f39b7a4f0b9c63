// Pairing codes: six digits a device shows (on its linking screen, or on its
// account page for the portal), valid for a short time and used once. A code
// previewed by an owner device is held for that owner's account for a while,
// even past its own expiry, so the owner can confirm what was previewed.
#pragma once

#include "servico_conta/contexto_conta.h"

#include <QString>
#include <optional>

namespace zuna::conta {

struct CodigoEmparelhamento {
    QString codigo;
    // The device it belongs to (its id digest).
    QString aparelho;
    bool telaEntrada = false;
    qint64 expiraEm = 0;
    std::optional<QString> reservaConta;
    std::optional<qint64> reservaAte;

    bool valido(qint64 agora) const { return expiraEm > agora; }
    bool reservadoPara(const QString &conta, qint64 agora) const {
        return reservaConta == conta && reservaAte && *reservaAte > agora;
    }
};

// A new code for the device, valid `validadeMs`.
CodigoEmparelhamento emitirCodigo(ContextoConta &c, const QString &aparelho, bool telaEntrada, qint64 validadeMs);

// The code, while it is valid or held; none for a code that never was, has
// passed, or has not the six-digit shape.
std::optional<CodigoEmparelhamento> procurarCodigo(ContextoConta &c, const QString &codigo);

// The code as a proof of its device: it must be the device's, valid, and is
// used up by the proof. False otherwise.
bool usarCodigoDoAparelho(ContextoConta &c, const QString &codigo, const QString &aparelho);

void consumirCodigo(ContextoConta &c, const QString &codigo);
void reservarCodigo(ContextoConta &c, const QString &codigo, const QString &conta, qint64 ate);

// Codes neither valid nor held any more.
void limparCodigosVencidos(ContextoConta &c);

// The six-digit shape the linking screen shows.
bool formaDeCodigo(const QString &codigo);

} // namespace zuna::conta
