// The player's episodes sheet (the title page's grouped sheet, with the
// playing episode marked) and the playing channel's favourite toggle. The audio and subtitles
// menu is with the subtitles.
#include "ui/player/estado_ecra_player.h"

#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "player/controlador_player.h"
#include "player/info_video.h"
#include "profiles/lista_favoritos.h"
#include "profiles/progresso_visualizacao.h"
#include "ui/kit/modais.h"

namespace zuna {

namespace {

// Menu values: "a:<id>" an audio track, "l:<id>" a subtitle track, "l:" subtitles off.
} // namespace

QList<GrupoFolha> EstadoEcraPlayer::folhaEpisodios() const {
    const ProgressoEpisodios progresso =
        progresso_ ? ProgressoEpisodios::de(*progresso_) : ProgressoEpisodios{{}, {}, {}};
    return gruposEpisodios(temporadas_, progresso, episodio_ ? std::optional(episodio_->chave) : std::nullopt,
                           titulo_ ? titulo_->id : QString());
}

QCoro::Task<> EstadoEcraPlayer::escolherEpisodio() {
    if (!titulo_ || libertado_ || tipo_ != TipoReproducao::episodio) {
        co_return;
    }
    QPointer<EstadoEcraPlayer> eu(this);
    if (temporadas_.vazia() && catalogo_) {
        QPointer<ControladorCatalogo> catalogo = catalogo_;
        const std::optional<QString> fonte =
            definicoes_ ? definicoes_->fonteDaSerie(titulo_->id) : std::optional<QString>();
        auto carga = catalogo->carregarTemporadas(titulo_, progresso_, fonte);
        TemporadasSerie temporadas = co_await carga;
        if (!eu || eu->libertado_) {
            co_return;
        }
        if (!temporadas.vazia()) {
            eu->temporadas_ = std::move(temporadas);
            eu->mudar();
        }
    }
    if (eu->temporadas_.vazia()) {
        co_return;
    }
    QList<GrupoFolha> grupos = eu->folhaEpisodios();
    const QVariant atual = eu->episodio_ ? QVariant(eu->episodio_->chave) : QVariant();
    const QString serie = eu->titulo_->title;
    const AppLocalizations *textos = eu->textos();
    QPointer<ControladorCatalogo> catalogo = eu->catalogo_;
    auto tarefa = eu->comControlosSuspensos([grupos, atual, serie, textos, catalogo]() {
        return mostrarFolhaEpisodios(grupos, atual, serie, *textos, catalogo);
    });
    const std::optional<QVariant> escolha = co_await tarefa;
    if (!eu || eu->libertado_) {
        co_return;
    }
    if (!escolha) {
        co_return;
    }
    const std::optional<Episodio> e = eu->temporadas_.episodioPorId(escolha->toString());
    if (!e) {
        co_return;
    }
    eu->sessao_.gravarProgresso(false);
    // The task in its own statement: GCC 12 mishandles arguments built inside
    // a co_await expression.
    auto tocar = eu->tocarEpisodio(*e);
    co_await std::move(tocar);
}

} // namespace zuna
