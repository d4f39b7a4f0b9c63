#include "profiles/historico_canais.h"

#include "net/json_armazem.h"
#include "profiles/modelos_perfil.h"

namespace zuna {

HistoricoCanais::HistoricoCanais(ArmazemPreferencias &armazem, const Relogio &relogio, QObject *parent)
    : ArmazemPorPerfil(armazem, {nome, std::nullopt, Companheira::carimbarSeAusente}, relogio, parent) {
    // Connected first: every other listener already sees the new revision.
    connect(this, &ArmazemPorPerfil::mudou, this, [this] { ++revisao_; });
    modelo_ = new ModeloIds(
        this, [this] { return ids_; }, this);
}

void HistoricoCanais::registar(const QString &canal) {
    ids_.removeAll(canal);
    ids_.prepend(canal);
    if (ids_.size() > limite) {
        ids_.resize(limite);
    }
    registarAlteracao();
}

QString HistoricoCanais::paraJsonTexto() const {
    return escreverJson(jsonListaTextos(ids_));
}

void HistoricoCanais::lerDados(const QString &texto) {
    auto lidos = lerListaTextos(lerJson(texto));
    if (lidos.size() > limite) {
        lidos.resize(limite);
    }
    ids_ = std::move(lidos);
}

} // namespace zuna
