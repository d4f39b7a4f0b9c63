// The player's menus that pick among what the series holds (the episodes
// sheet) and the playing channel's favourite toggle. The audio and subtitles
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

void EstadoEcraPlayer::definirCanaisFavoritos(ListaFavoritos *favoritos) {
    if (favoritos == canaisFavoritos_) {
        return;
    }
    if (canaisFavoritos_) {
        disconnect(canaisFavoritos_, nullptr, this, nullptr);
    }
    canaisFavoritos_ = favoritos;
    if (favoritos) {
        connect(favoritos, &ListaFavoritos::mudou, this, [this] { mudar(); });
    }
    Q_EMIT dependenciasMudaram();
}

ListaFavoritos *EstadoEcraPlayer::canaisFavoritosQml() const {
    return canaisFavoritos_;
}

bool EstadoEcraPlayer::canalFavorito() const {
    return canal_ && canaisFavoritos_ && canaisFavoritos_->contem(canal_->id);
}

void EstadoEcraPlayer::alternarFavoritoCanal() {
    if (libertado_ || !canal_ || !canaisFavoritos_) {
        return;
    }
    canaisFavoritos_->alternar(canal_->id);
    mudar();
}

QList<OpcaoEscolha> EstadoEcraPlayer::opcoesEpisodios() const {
    QList<OpcaoEscolha> r;
    for (const Temporada &t : temporadas_.temporadas) {
        for (const Episodio &e : t.episodios) {
            const bool visto = progresso_ && progresso_->foiVisto(e.chave);
            const double fracao = progresso_ ? progresso_->fracaoVista(e.chave) : 0.0;
            const bool aTocar = episodio_ && episodio_->chave == e.chave;
            OpcaoEscolha o;
            o.valor = e.chave;
            o.rotulo = QStringLiteral("E%1 · %2").arg(e.numero).arg(e.titulo);
            if (!e.sinopse.isEmpty()) {
                o.detalhe = e.sinopse;
            }
            o.icone = aTocar ? QStringLiteral("play_circle")
                      : visto ? QStringLiteral("check_circle")
                      : fracao > 0 ? QStringLiteral("timelapse")
                                   : QStringLiteral("movie");
            o.cabecalhoGrupo = QStringLiteral("T%1").arg(t.numero);
            r.append(o);
        }
    }
    return r;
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
    OpcoesFolha folha;
    folha.subtitulo = eu->titulo_->title;
    if (eu->episodio_) {
        folha.selecionado = eu->episodio_->chave;
    }
    // The controls stay on screen while the sheet is open.
    eu->agenda_.cancelar(ocultar);
    auto pedido = mostrarFolhaOpcoes(eu->opcoesEpisodios(), eu->textos()->episodios(), folha);
    const std::optional<QVariant> escolha = co_await pedido;
    if (!eu || eu->libertado_) {
        co_return;
    }
    eu->reiniciarTemporizadorControlos();
    if (!escolha) {
        co_return;
    }
    const std::optional<Episodio> e = eu->temporadas_.episodioPorId(escolha->toString());
    if (!e) {
        co_return;
    }
    eu->gravarProgresso(false);
    co_await eu->tocarEpisodio(*e);
}

} // namespace zuna
