/*
 * Runs the choice of an episode as one coroutine: load the seasons if there are none, show the
 * sheet, find the chosen key, save the progress and play. It can be suspended for long at the load
 * and at the sheet, so after each of them it checks that the object still exists and that the
 * screen is not being left. Loaded seasons go into the shared playback record, so a later opening
 * does not load them again.
 */
#include "ui/player/episodios_player.h"

#include "profiles/progresso_visualizacao.h"

#include <QPointer>

namespace zuna {

EpisodiosPlayer::EpisodiosPlayer(QObject *parent) : QObject(parent) {
}

QList<GrupoFolha> EpisodiosPlayer::folhaEpisodios() const {
    const ProgressoVisualizacao *p = l_.servicos->progresso;
    // Without a progress store the sheet is still built, from an empty progress record.
    const ProgressoEpisodios progresso = p ? ProgressoEpisodios::de(*p) : ProgressoEpisodios{{}, {}, {}};
    const std::optional<Episodio> &episodio = l_.reproducao->episodio;
    const TituloPtr &titulo = l_.reproducao->titulo;
    return gruposEpisodios(l_.reproducao->temporadas, progresso,
                           episodio ? std::optional(episodio->chave) : std::nullopt,
                           titulo ? titulo->id : QString());
}

QCoro::Task<> EpisodiosPlayer::escolherEpisodio() {
    const TituloPtr titulo = l_.reproducao->titulo;
    if (!titulo || libertado() || !l_.reproducao->eEpisodio()) {
        co_return;
    }
    QPointer<EpisodiosPlayer> eu(this);
    if (l_.reproducao->temporadas.vazia() && l_.carregarTemporadas) {
        auto carga = l_.carregarTemporadas();
        TemporadasSerie temporadas = co_await std::move(carga);
        // `eu` must be tested first: the object may have been destroyed during the wait, and
        // `libertado()` reads its members.
        if (!eu || eu->libertado()) {
            co_return;
        }
        // An empty answer is not stored, so the next opening tries the load again.
        if (!temporadas.vazia()) {
            eu->l_.reproducao->temporadas = std::move(temporadas);
            Q_EMIT eu->mudou();
        }
    }
    if (eu->l_.reproducao->temporadas.vazia() || !eu->l_.mostrarFolha) {
        co_return;
    }
    // Read after the load, so the sheet marks the episode playing at that moment.
    const std::optional<Episodio> aTocar = eu->l_.reproducao->episodio;
    const QVariant atual = aTocar ? QVariant(aTocar->chave) : QVariant();
    auto folha = eu->l_.mostrarFolha(eu->folhaEpisodios(), atual, titulo->title);
    const std::optional<QVariant> escolha = co_await std::move(folha);
    if (!eu || eu->libertado() || !escolha) {
        co_return;
    }
    const std::optional<Episodio> e = eu->l_.reproducao->temporadas.episodioPorId(escolha->toString());
    if (!e) {
        co_return;
    }
    // The save comes before `tocar` because it concerns the episode still playing, which the
    // chosen one replaces.
    if (eu->l_.gravarProgresso) {
        eu->l_.gravarProgresso();
    }
    if (eu->l_.tocar) {
        // The task in its own statement: GCC 12 mishandles arguments built
        // inside a co_await expression.
        auto tocar = eu->l_.tocar(*e);
        co_await std::move(tocar);
    }
}

} // namespace zuna
