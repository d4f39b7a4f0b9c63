/*
 * Decides when a changed title list replaces the one the home already uses. escolher first applies
 * the freeze, then the limits for unchanged revisions, and only then takes the list; its timers
 * emit recomporPedido so that a held list gets another chance.
 */
#include "ui/browse/escolha_lista_titulos.h"

namespace zuna {

namespace {
enum Prazo { silencio, visibilidade };
} // namespace

EscolhaListaTitulos::EscolhaListaTitulos(const Relogio *relogio, QObject *pai)
    : QObject(pai), relogio_(relogio ? relogio : &Relogio::sistema()) {
    agenda_.definirRelogio(relogio_);
}

void EscolhaListaTitulos::definirRelogio(const Relogio *relogio) {
    relogio_ = relogio ? relogio : &Relogio::sistema();
    agenda_.definirRelogio(relogio_);
}

bool EscolhaListaTitulos::silencioCumprido() const {
    return !fimSilencioMs_ || relogio_->agoraMs() >= *fimSilencioMs_;
}

ListaTitulos EscolhaListaTitulos::escolher(const EntradaEscolhaLista &e) {
    const bool acabouDeFicarVisivel = e.visivel && !eraVisivel_;
    eraVisivel_ = e.visivel;
    const bool outraLista = atual_ && e.visiveis != atual_;
    // Another age limit (a kids profile chosen or edited) is never held back:
    // the page must not keep showing titles above the new limit.
    const bool outroLimite = outraLista && e.limiteIdade != limiteIdade_;
    // Uses congelar_ as earlier calls left it: the first real list after the fast home passes and
    // sets it below, and later lists are held while loading, even with new revisions.
    if (outraLista && !outroLimite && e.visivel && e.carregando && !listaDaHomeRapida_ && congelar_) {
        return atual_;
    }
    if (listaDaHomeRapida_ && !e.soHomeRapida) {
        congelar_ = true;
    }
    if (!e.carregando) {
        congelar_ = false;
    }
    if (outraLista && !outroLimite && e.revisoes == revisoes_) {
        // The 1500 ms wait applies once per appearance; the next call finds eraVisivel_ true and
        // goes on to the quiet-period test.
        if (acabouDeFicarVisivel) {
            agenda_.marcar(visibilidade, visibilidadeMs, [this] { Q_EMIT recomporPedido(); });
            return atual_;
        }
        if (!e.visivel || !silencioCumprido()) {
            return atual_;
        }
    }
    // An unchanged list returns here without restarting the quiet period.
    if (atual_ && e.visiveis == atual_) {
        return atual_;
    }
    atual_ = e.visiveis;
    revisoes_ = e.revisoes;
    limiteIdade_ = e.limiteIdade;
    listaDaHomeRapida_ = e.soHomeRapida;
    // A list taken at 10000 ms holds others back until 40000 ms, when the timer asks again.
    fimSilencioMs_ = relogio_->agoraMs() + silencioMs;
    agenda_.marcar(silencio, silencioMs, [this] { Q_EMIT recomporPedido(); });
    return atual_;
}

} // namespace zuna
