// The player's menus that pick among what the stream and the series hold: the
// audio and subtitles menu (the engine's tracks; the online subtitles hang
// from `abrirMenuAudioLegendas`), the episodes sheet, and the playing
// channel's favourite toggle.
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
const QString prefixoAudio = QStringLiteral("a:");
const QString prefixoLegenda = QStringLiteral("l:");

const FaixaMedia *faixaPredefinida(const QList<FaixaMedia> &faixas) {
    for (const FaixaMedia &f : faixas) {
        if (f.predefinida) {
            return &f;
        }
    }
    return nullptr;
}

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

QList<OpcaoEscolha> EstadoEcraPlayer::opcoesAudioLegendas() const {
    const AppLocalizations &m = *textos();
    const auto textoFaixa = [&m](const QString &id) { return m.faixa(id); };
    QList<OpcaoEscolha> r;
    if (!controlador_) {
        return r;
    }
    for (const FaixaMedia &f : controlador_->faixasAudio()) {
        OpcaoEscolha o;
        o.valor = prefixoAudio + f.id;
        o.rotulo = rotuloFaixa(f, m.estereo(), textoFaixa);
        o.icone = QStringLiteral("audiotrack");
        o.cabecalhoGrupo = m.audio();
        r.append(o);
    }
    OpcaoEscolha desligadas;
    desligadas.valor = prefixoLegenda;
    desligadas.rotulo = m.desligadas();
    desligadas.icone = QStringLiteral("subtitles_off");
    desligadas.cabecalhoGrupo = m.legendas();
    r.append(desligadas);
    for (const FaixaMedia &f : controlador_->faixasLegenda()) {
        OpcaoEscolha o;
        o.valor = prefixoLegenda + f.id;
        o.rotulo = rotuloFaixa(f, m.estereo(), textoFaixa);
        o.icone = QStringLiteral("subtitles");
        o.cabecalhoGrupo = m.legendas();
        r.append(o);
    }
    return r;
}

QCoro::Task<> EstadoEcraPlayer::abrirMenuAudioLegendas() {
    if (!controlador_ || libertado_) {
        co_return;
    }
    QPointer<EstadoEcraPlayer> eu(this);
    const QList<OpcaoEscolha> opcoes = opcoesAudioLegendas();
    // The sheet ticks one value: the playing audio track (subtitles are
    // listed below it, and "off" when the engine shows none).
    OpcoesFolha folha;
    if (const FaixaMedia *audio = faixaPredefinida(controlador_->faixasAudio())) {
        folha.selecionado = prefixoAudio + audio->id;
    } else if (const FaixaMedia *legenda = faixaPredefinida(controlador_->faixasLegenda())) {
        folha.selecionado = prefixoLegenda + legenda->id;
    }
    auto pedido = mostrarFolhaOpcoes(opcoes, textos()->audioELegendas(), folha);
    const std::optional<QVariant> escolha = co_await pedido;
    if (!eu || eu->libertado_ || !escolha || !eu->controlador_) {
        co_return;
    }
    QPointer<ControladorPlayer> c = eu->controlador_;
    const QString valor = escolha->toString();
    if (valor.startsWith(prefixoAudio)) {
        co_await c->escolherAudio(valor.mid(prefixoAudio.size()));
    } else if (valor.startsWith(prefixoLegenda)) {
        const QString id = valor.mid(prefixoLegenda.size());
        co_await c->escolherLegenda(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    }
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
