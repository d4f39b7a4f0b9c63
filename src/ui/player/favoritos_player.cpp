/*
 * Tells whether the playing channel is a favourite and toggles it, relaying the list's changes as
 * its own signal.
 */
#include "ui/player/favoritos_player.h"

#include "profiles/lista_favoritos.h"
#include "ui/kit/dependencias_modelo.h"

namespace zuna {

FavoritosPlayer::FavoritosPlayer(QObject *parent) : QObject(parent) {
}

bool FavoritosPlayer::definirLista(ListaFavoritos *lista) {
    return trocarDependencia(this, lista_, lista, &ListaFavoritos::mudou, &FavoritosPlayer::mudou);
}

ListaFavoritos *FavoritosPlayer::lista() const { return lista_; }

bool FavoritosPlayer::canalFavorito() const {
    const CanalPtr c = canal();
    return c && lista_ && lista_->contem(c->id);
}

void FavoritosPlayer::alternar() {
    const CanalPtr c = canal();
    // With no reproducao set, canal() is null, so the call ends here as well.
    if ((l_.reproducao && l_.reproducao->libertado) || !c || !lista_) {
        return;
    }
    lista_->alternar(c->id);
    Q_EMIT mudou();
}

} // namespace zuna
