/*
 * Leaves the player screen through the router, with one flag shared by the ways out so that a
 * second request does not navigate again. Giving up goes through the ordinary exit and then posts
 * its message.
 */
#include "ui/player/saida_player.h"

#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "platform/diagnostico.h"
#include "ui/kit/avisos_app.h"
#include "ui/navegacao/roteador.h"

namespace zuna {

void SaidaPlayer::sair() {
    if (aSair_ || !l_.reproducao || l_.reproducao->libertado) {
        return;
    }
    // Set before navigating, so a call that comes back in while the page is being removed returns
    // at once.
    aSair_ = true;
    Roteador *roteador = l_.servicos ? l_.servicos->roteador.data() : nullptr;
    if (!roteador) {
        return;
    }
    if (roteador->podeRetirar()) {
        roteador->retirar();
    } else {
        roteador->ir(QStringLiteral("/home"));
    }
}

void SaidaPlayer::voltarAoTerminar() {
    Roteador *roteador = l_.servicos ? l_.servicos->roteador.data() : nullptr;
    // With no page to go back to, the screen stays and the flag is left unset, so sair() can still
    // go home later.
    if (roteador && !aSair_ && roteador->podeRetirar()) {
        aSair_ = true;
        roteador->retirar();
    }
}

void SaidaPlayer::desistir() {
    const AppLocalizations &m = l_.servicos ? l_.servicos->textos() : localizacoesPredefinidas();
    const bool canal = l_.reproducao && l_.reproducao->eCanal();
    const QString texto =
        canal ? m.naoFoiPossivelLigarAEsteCanalTente() : m.naoFoiPossivelReproduzirTenteMaisTarde();
    qCInfo(zunaDiagnostico, "DiduZivo: player: desistiu de religar");
    // Leaving may take this part with the screen: the message place is kept first.
    const Mensageiro mensageiro = mensageiro_;
    sair();
    // Only locals and the process-wide AvisosApp are used after leaving, since this object may be
    // gone.
    if (mensageiro) {
        mensageiro(texto, static_cast<int>(avisoDesistenciaMs));
    } else if (AvisosApp::processo().temLugar()) {
        AvisosApp::processo().mostrar(texto, static_cast<int>(avisoDesistenciaMs));
    }
}

} // namespace zuna
