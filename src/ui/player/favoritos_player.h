// The playing channel in the profile's channel favourites: whether it is one,
// its toggle, and the list followed so the screen redraws when it changes
// (from here or from another screen).
#pragma once

#include "catalogue/canal.h"
#include "ui/player/servicos_player.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace zuna {

class ListaFavoritos;

class Q_DECL_EXPORT FavoritosPlayer : public QObject {
    Q_OBJECT
public:
    struct Ligacoes {
        // What plays (the screen's, outliving the part); a screen being left
        // (`libertado`) toggles nothing any more.
        const ReproducaoAtual *reproducao = nullptr;
    };

    explicit FavoritosPlayer(QObject *parent = nullptr);

    void definirLigacoes(Ligacoes ligacoes) { l_ = std::move(ligacoes); }
    // Follows `lista` from now on, the previous list let go; false when it is the one held.
    bool definirLista(ListaFavoritos *lista);
    ListaFavoritos *lista() const;

    bool canalFavorito() const;
    void alternar();

Q_SIGNALS:
    void mudou();

private:
    CanalPtr canal() const { return l_.reproducao ? l_.reproducao->canal : nullptr; }

    Ligacoes l_;
    QPointer<ListaFavoritos> lista_;
};

} // namespace zuna
