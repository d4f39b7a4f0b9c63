/*
 * Keeps the id list as JSON text for the base class to load and save, and serves it to a list
 * model.
 */
#include "profiles/armazem_ids.h"

#include "net/json_armazem.h"
#include "profiles/modelos_perfil.h"

namespace zuna {

ArmazemIds::ArmazemIds(ArmazemPreferencias &armazem, Configuracao configuracao, const Relogio &relogio,
                       QObject *parent)
    : ArmazemPorPerfil(armazem, std::move(configuracao), relogio, parent) {
    // Connected first: every other listener already sees the new revision.
    connect(this, &ArmazemPorPerfil::mudou, this, [this] { ++revisao_; });
    // The lambda reads `ids_` at each call, so it follows every replacement.
    modelo_ = new ModeloIds(
        this, [this] { return ids_; }, this);
}

QString ArmazemIds::paraJsonTexto() const {
    return escreverJson(jsonListaTextos(ids_));
}

void ArmazemIds::lerDados(const QString &texto) {
    // Parsing finishes before the assignment, so a throw keeps the old list.
    ids_ = lerListaTextos(lerJson(texto));
}

} // namespace zuna
