#include "ui/onboarding/estado_ecra_boas_vindas.h"

#include "core/definicoes.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/roteador.h"

namespace zuna {

EstadoEcraBoasVindas::EstadoEcraBoasVindas(QObject *parent)
    : QObject(parent), noIniciar_(new NoFoco(QStringLiteral("welcome-iniciar"), this)) {
}

Definicoes *EstadoEcraBoasVindas::definicoesQml() const {
    return definicoes_;
}

Roteador *EstadoEcraBoasVindas::roteadorQml() const {
    return roteador_;
}

void EstadoEcraBoasVindas::definirDefinicoes(Definicoes *definicoes) {
    definicoes_ = qobject_cast<Definicoes *>(definicoes);
    Q_EMIT dependenciasMudaram();
}

void EstadoEcraBoasVindas::definirRoteador(Roteador *roteador) {
    roteador_ = qobject_cast<Roteador *>(roteador);
    Q_EMIT dependenciasMudaram();
}

void EstadoEcraBoasVindas::iniciar() {
    if (definicoes_) {
        // Set whatever it was before, notified and saved.
        definicoes_->definirBoasVindasVistas(true);
    }
    if (roteador_) {
        roteador_->ir(QStringLiteral("/ligar"));
    }
}

} // namespace zuna
