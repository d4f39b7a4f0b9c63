/*
 * Moves the flags, phase and progress values of a catalogue load from one consistent combination
 * to the next. A start from cache shows the fast home or the snapshot as restoring, follows the
 * snapshot read, and may then hold the start-up progress until a background check releases it.
 * Nothing here notifies, so callers publish the change themselves; some methods return whether
 * there is anything to publish or write.
 */
#include "catalogue/estado_carregamento.h"

#include <nlohmann/json.hpp>

namespace zuna {

QString nomeFase(FaseCatalogo fase) {
    switch (fase) {
    case FaseCatalogo::aLigar: return QStringLiteral("aLigar");
    case FaseCatalogo::aCarregarCanais: return QStringLiteral("aCarregarCanais");
    case FaseCatalogo::aCarregarFilmesESeries: return QStringLiteral("aCarregarFilmesESeries");
    case FaseCatalogo::aAfinar: return QStringLiteral("aAfinar");
    }
    return {};
}

void EstadoCarregamento::seguirFases() {
    d_.aCarregar = true;
    d_.aRestaurar = false;
}

void EstadoCarregamento::terminar() {
    d_.aCarregar = false;
    d_.fase.reset();
    d_.aRestaurar = false;
    d_.homeRapidaVisivel = false;
    // A progress that was never started stays empty, and one held at 0.95 waits for
    // libertarProgresso.
    if (!d_.progressoRetido && d_.progressoArranque) {
        d_.progressoArranque = 1.0;
    }
}

void EstadoCarregamento::instalarHomeRapida(QHash<QString, JsonCatalogo> layouts) {
    d_.homeRapidaVisivel = true;
    d_.progressoRetido = false;
    // Zero, unlike an empty value, starts the start-up progress: the later steps move it only when
    // it has a value.
    d_.progressoArranque = 0.0;
    d_.aRestaurar = true;
    d_.aCarregar = false;
    d_.fase.reset();
    d_.layoutsHome = std::move(layouts);
}

void EstadoCarregamento::mostrarARestaurar() {
    d_.aRestaurar = true;
    d_.aCarregar = false;
    d_.fase.reset();
}

void EstadoCarregamento::instalarSnapshot(std::shared_ptr<const MetricasSincronizacao> metricas) {
    d_.aCarregar = false;
    d_.aRestaurar = false;
    d_.fase.reset();
    d_.relatorioCarga = std::move(metricas);
}

bool EstadoCarregamento::progredirRestauro(double v) {
    // From 0.50, a step to 0.51 is dropped and one to 0.53 is kept, which puts the start-up
    // progress at 0.371. The value 1.0 passes whatever came before, so the end of the read is not
    // lost. A complete read fills only 0.7 of the start-up progress.
    if (v < d_.progressoRestauro.value_or(0.0) + 0.02 && v < 1.0) {
        return false;
    }
    d_.progressoRestauro = v;
    if (d_.progressoArranque) {
        d_.progressoArranque = v * 0.7;
    }
    return true;
}

void EstadoCarregamento::reterProgresso(std::shared_ptr<Conclusao> fim) {
    if (d_.progressoArranque) {
        d_.progressoArranque = 0.95;
        d_.progressoRetido = true;
    }
    d_.verificacaoPosArranque = std::move(fim);
}

bool EstadoCarregamento::libertarProgresso() {
    d_.progressoRetido = false;
    if (!d_.progressoArranque) {
        return false;
    }
    d_.progressoArranque = 1.0;
    return true;
}

void EstadoCarregamento::desligar() {
    d_.semListasUtilizaveis = false;
    d_.acessoRecusado = false;
    d_.ultimaInfoConta.reset();
}

void EstadoCarregamento::definirListasDaConta(const QString &idAparelho, QStringList doFornecedor) {
    d_.idAparelho = idAparelho;
    d_.listasDoFornecedor = std::move(doFornecedor);
}

bool EstadoCarregamento::marcarAssinaturaLayout(const QStringList &assinatura) {
    if (d_.ultimaAssinaturaLayout == assinatura) {
        return false;
    }
    d_.ultimaAssinaturaLayout = assinatura;
    return true;
}

void EstadoCarregamento::esquecerAssinaturaLayout(const QStringList &assinatura) {
    // Another signature may have been marked while the write ran; that one must stay.
    if (d_.ultimaAssinaturaLayout == assinatura) {
        d_.ultimaAssinaturaLayout.reset();
    }
}

} // namespace zuna
