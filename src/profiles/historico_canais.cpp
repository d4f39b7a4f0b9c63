/*
 * Keeps watched channel ids newest first in the inherited `ids_`, cutting the list to `limite`
 * both when a channel is registered and when stored text is read.
 */
#include "profiles/historico_canais.h"

namespace zuna {

HistoricoCanais::HistoricoCanais(ArmazemPreferencias &armazem, const Relogio &relogio, QObject *parent)
    : ArmazemIds(armazem, {nome, std::nullopt, Companheira::carimbarSeAusente}, relogio, parent) {}

void HistoricoCanais::registar(const QString &canal) {
    // Removing before prepending keeps a repeat from appearing twice: A, B, C with C registered
    // becomes C, A, B.
    ids_.removeAll(canal);
    ids_.prepend(canal);
    if (ids_.size() > limite) {
        ids_.resize(limite);
    }
    registarAlteracao();
}

void HistoricoCanais::lerDados(const QString &texto) {
    ArmazemIds::lerDados(texto);
    if (ids_.size() > limite) {
        ids_.resize(limite);
    }
}

} // namespace zuna
