/*
 * Holds the welcome screen's start action and the focus node of its button. tomarServicos supplies
 * the settings and router that iniciar uses.
 */
#include "ui/onboarding/estado_ecra_boas_vindas.h"

#include "core/definicoes.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/roteador.h"

namespace zuna {

EstadoEcraBoasVindas::EstadoEcraBoasVindas(QObject *parent)
    : ModeloComEscopo(parent), noIniciar_(new NoFoco(QStringLiteral("welcome-iniciar"), this)) {
}

void EstadoEcraBoasVindas::tomarServicos(const ServicosApp &servicos) {
    definicoes_ = servicos.definicoes;
    roteador_ = servicos.roteador;
}

void EstadoEcraBoasVindas::iniciar() {
    if (definicoes_) {
        // Set whatever it was before, notified and saved.
        definicoes_->definirBoasVindasVistas(true);
    }
    // Checked separately from the settings, so either step still works when the other service is
    // absent.
    if (roteador_) {
        roteador_->ir(QStringLiteral("/ligar"));
    }
}

} // namespace zuna
