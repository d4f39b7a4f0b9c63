// Bringing a device into an account, by the code it shows: the rules that the
// portal's link page and the owner devices' link function share.
#pragma once

#include "servico_conta/aparelhos_conta.h"
#include "servico_conta/codigos_emparelhamento.h"
#include "servico_conta/contexto_conta.h"

#include <QString>

namespace zuna::conta {

enum class SituacaoNovo { livre, jaLigado, moverDeContaVazia };

// "livre", "ja_ligado", "mover_de_conta_vazia".
QString nomeSituacao(SituacaoNovo s);

// What linking `novo` to `conta` would be. 409 `device_already_linked_elsewhere`
// when it belongs to another account that holds lists or other devices (an
// account with nothing but this device is left behind empty).
SituacaoNovo situacaoDoNovo(ContextoConta &c, const AparelhoConta &novo, const QString &conta);

// 409 `device_limit_reached` (with `device_limit`) when the account is full.
void exigirLugar(ContextoConta &c, const QString &conta);

// 429 `rate_limited` while the caller's address has used its wrong tries.
void exigirTentativaCodigo(ContextoConta &c);
// Counts a wrong code against the caller's address and refuses with 403
// `invalid_credentials`.
[[noreturn]] void codigoErrado(ContextoConta &c);

// The valid code `texto` and its device, for linking to `conta`: wrong codes
// count against the caller's address (403 `invalid_credentials`).
struct CodigoComAparelho {
    CodigoEmparelhamento codigo;
    AparelhoConta aparelho;
};
CodigoComAparelho exigirCodigoValido(ContextoConta &c, const QString &texto, const QString &conta);

enum class ResultadoLigacaoPortal { ligado, jaLigado };
// The owner of `conta`, signed in to the portal, typed the code its new device
// shows. A refusal (ErroFuncao) leaves the database as it was.
ResultadoLigacaoPortal ligarPeloPortal(ContextoConta &c, const QString &conta, const QString &codigo);

} // namespace zuna::conta
