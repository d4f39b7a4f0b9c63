// The player screen for films and episodes: progress saved every 5 s and on
// leaving, resume, the seen mark, the end of the stream, the next-episode card,
// the skip chip, switching episodes in place, the watch-next record, and the
// aspect cycle of the video area.
#include "ui/player/estado_ecra_player.h"

#include "account/segmentos_salto.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "core/primeiro_plano.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "player/controlador_player.h"
#include "player/gestor_player.h"
#include "profiles/progresso_visualizacao.h"
#include "sync/sincronizacao_watch_next.h"
#include "ui/browse/estado_carrossel_destaque.h"
#include "ui/navegacao/roteador.h"

#include <QDateTime>

namespace zuna {

namespace {
using std::chrono::duration_cast;
using std::chrono::milliseconds;

qint64 emMs(Duracao d) {
    return duration_cast<milliseconds>(d).count();
}
} // namespace

CacheSegmentosSalto *EstadoEcraPlayer::segmentosSalto() const {
    return segmentosSalto_;
}

void EstadoEcraPlayer::definirSegmentosSalto(CacheSegmentosSalto *cache) {
    if (segmentosSalto_ == cache) {
        return;
    }
    segmentosSalto_ = cache;
    Q_EMIT dependenciasMudaram();
}

std::optional<QString> EstadoEcraPlayer::idProgresso() const {
    switch (tipo_) {
    case TipoReproducao::episodio: return episodio_ ? std::optional(episodio_->chave) : std::nullopt;
    case TipoReproducao::filme: return titulo_ ? std::optional(titulo_->id) : std::nullopt;
    case TipoReproducao::canal: return std::nullopt;
    }
    return std::nullopt;
}

double EstadoEcraPlayer::fracaoDaSerie(double fracao) const {
    const bool seguinte = episodioSeguinte().has_value();
    return zuna::fracaoDaSerie(fracao, episodio_.has_value(), seguinte, [this] {
        const QPointer<ProgressoVisualizacao> p = progresso_;
        return p && verificarSerieEmDia(temporadas_, [p](const QString &id) { return p->foiVisto(id); });
    });
}

void EstadoEcraPlayer::gravarProgresso(bool silencioso) {
    const std::optional<QString> chave = idProgresso();
    if (!chave || !progresso_ || mascarar_) {
        return;
    }
    const Duracao posicao = supervisor_.religando() && supervisor_.posicaoBoa() ? *supervisor_.posicaoBoa() : atual_.posicao;
    const std::optional<double> f = fracaoReproduzida(posicao, atual_.duracao);
    if (!f) {
        return;
    }
    const double g = fracaoDaSerie(*f);
    const bool comSerie = tipo_ == TipoReproducao::episodio && titulo_;
    if (silencioso) {
        progresso_->registarPosicao(*chave, posicao, *f);
        if (comSerie) {
            progresso_->registarPosicao(titulo_->id, posicao, g);
        }
        return;
    }
    progresso_->registarENotificar(*chave, posicao, *f);
    if (comSerie) {
        progresso_->registarENotificar(titulo_->id, posicao, g);
    }
    progresso_->marcarAbandonado(*chave, posicao, *f);
}

void EstadoEcraPlayer::retomarPosicao(const InstantaneoPlayer &s) {
    if (retomaFeita_ || eCanal() || s.duracao.count() <= 0) {
        return;
    }
    retomaFeita_ = true;
    const std::optional<QString> chave = idProgresso();
    if (!chave || !progresso_ || !controlador_) {
        return;
    }
    // Through the screen's own seek, so an attached subtitle follows the jump.
    if (const auto alvo = posicaoRetomar(progresso_->fracaoVista(*chave), s.duracao)) {
        iniciarTarefa(irParaPosicao(*alvo));
    }
}

// A length the engine only guesses (a stream of unknown size read as it
// comes) grows with what was read and so always looks nearly done: it never
// marks the title seen, nor brings up the next episode.
void EstadoEcraPlayer::verificarVisto(const InstantaneoPlayer &s) {
    if (vistoMarcado_ || eCanal() || s.duracaoEstimada) {
        return;
    }
    if (atingiuVisto(s.posicao, s.duracao)) {
        marcarVisto();
    }
}

void EstadoEcraPlayer::marcarVisto() {
    if (vistoMarcado_ || eCanal() || !progresso_) {
        return;
    }
    vistoMarcado_ = true;
    if (tipo_ == TipoReproducao::filme) {
        if (titulo_) {
            progresso_->marcarVisto(titulo_->id);
        }
        return;
    }
    if (episodio_) {
        progresso_->marcarVisto(episodio_->chave);
    }
    if (!titulo_) {
        return;
    }
    const QPointer<ProgressoVisualizacao> p = progresso_;
    const auto visto = [p](const QString &id) { return p && p->foiVisto(id); };
    if (episodio_ && episodioSeguinte() && !verificarSerieEmDia(temporadas_, visto)) {
        return;
    }
    if (temporadas_.vazia()) {
        progresso_->marcarVisto(titulo_->id);
        return;
    }
    QStringList chaves;
    for (const Episodio &e : temporadas_.todosEpisodios()) {
        chaves << chaveEpisodioFechado(e);
    }
    progresso_->fecharSerie(titulo_->id, chaves);
}

void EstadoEcraPlayer::aoTerminar() {
    // The end of a stream of guessed length may be a connection that closed.
    if (!atual_.duracaoEstimada) {
        marcarVisto();
    }
    if (tipo_ == TipoReproducao::episodio) {
        if (const auto seguinte = episodioSeguinte()) {
            iniciarTarefa(tocarEpisodio(*seguinte));
            return;
        }
    }
    if (eCanal()) {
        return;
    }
    if (roteador_ && !aSair_ && roteador_->podeRetirar()) {
        aSair_ = true;
        roteador_->retirar();
    }
}

std::optional<Episodio> EstadoEcraPlayer::episodioSeguinte() const {
    if (!episodio_) {
        return std::nullopt;
    }
    return zuna::episodioSeguinte(temporadas_, *episodio_);
}

bool EstadoEcraPlayer::mostrarProximoEpisodio() const {
    return proximoEpisodioPara(atual_);
}

bool EstadoEcraPlayer::proximoEpisodioPara(const InstantaneoPlayer &s) const {
    return tipo_ == TipoReproducao::episodio && !mascarar_ && !s.duracaoEstimada &&
           deveMostrarProximoEpisodio(s.duracao, inicioCreditos_, s.posicao) && episodioSeguinte().has_value();
}

QString EstadoEcraPlayer::textoProximoEpisodio() const {
    const auto seguinte = episodioSeguinte();
    return seguinte ? textos()->episodioSeguinteNome(rotularEpisodio(*seguinte)) : QString();
}

QString EstadoEcraPlayer::textoEpisodiosRestantes() const {
    if (!episodio_) {
        return {};
    }
    const auto restantes = episodiosRestantesNaTemporada(temporadas_, *episodio_);
    return restantes ? textos()->episodiosRestantes(*restantes) : QString();
}

std::optional<OfertaSalto> EstadoEcraPlayer::ofertaSalto(const InstantaneoPlayer &s) const {
    if (tipo_ != TipoReproducao::episodio || mascarar_) {
        return std::nullopt;
    }
    const bool ativo = s.estado == EstadoPlayer::aTocar || s.estado == EstadoPlayer::emPausa;
    return escolherOfertaSalto(ativo, intro_, introUsada_, s.posicao, resumo_, resumoUsado_);
}

QString EstadoEcraPlayer::textoSalto() const {
    const auto oferta = ofertaSalto(atual_);
    if (!oferta) {
        return {};
    }
    return oferta->tipo == TipoSalto::resumo ? textos()->saltarResumo() : textos()->saltarIntro();
}

QCoro::Task<> EstadoEcraPlayer::saltarSegmento() {
    const auto oferta = ofertaSalto(atual_);
    if (!oferta || !controlador_) {
        co_return;
    }
    if (oferta->tipo == TipoSalto::intro) {
        introUsada_ = true;
    } else {
        resumoUsado_ = true;
    }
    chipMostrado_ = false;
    mudar();
    QPointer<ControladorPlayer> c = controlador_;
    co_await c->procurar(oferta->alvo);
}

void EstadoEcraPlayer::saltarOferta() {
    iniciarTarefa(saltarSegmento());
}

QCoro::Task<> EstadoEcraPlayer::saltarIntro() {
    if (!titulo_ || !controlador_ || tipo_ != TipoReproducao::episodio || !intro_) {
        co_return;
    }
    QPointer<ControladorPlayer> c = controlador_;
    co_await c->procurar(Duracao(intro_->fim));
}

QCoro::Task<> EstadoEcraPlayer::carregarSegmentosSalto() {
    if (!segmentosSalto_ || tipo_ != TipoReproducao::episodio || !episodio_ || !titulo_ || !titulo_->tmdbId) {
        co_return;
    }
    QPointer<EstadoEcraPlayer> eu(this);
    const Episodio pedido = *episodio_;
    std::optional<Duracao> duracao;
    if (atual_.duracao.count() >= 1) {
        duracao = atual_.duracao;
    } else if (pedido.duracao) {
        duracao = duration_cast<Duracao>(*pedido.duracao);
    }
    QPointer<CacheSegmentosSalto> cache = segmentosSalto_;
    auto tarefa = cache->obter(duracao, pedido.numero, pedido.temporada, static_cast<int>(*titulo_->tmdbId));
    const RespostaSegmentosSalto r = co_await tarefa;
    if (!eu || eu->libertado_ || !eu->episodio_ || eu->episodio_->chave != pedido.chave || r.vazia()) {
        co_return;
    }
    eu->intro_ = r.intro;
    eu->resumo_ = r.resumo;
    eu->inicioCreditos_ = r.inicioCreditos ? std::optional(duration_cast<Duracao>(*r.inicioCreditos)) : std::nullopt;
    eu->mudar();
}

QCoro::Task<> EstadoEcraPlayer::tocarEpisodio(Episodio episodio) {
    if (libertado_) {
        co_return;
    }
    QPointer<EstadoEcraPlayer> eu(this);
    episodio_ = episodio;
    vistoMarcado_ = false;
    retomaFeita_ = false;
    trocaAberta_ = false;
    introUsada_ = false;
    resumoUsado_ = false;
    mascarar_ = true;
    InstantaneoPlayer parado;
    parado.estado = EstadoPlayer::parado;
    atual_ = parado;
    supervisor_.esquecerPosicaoBoa();
    intro_.reset();
    resumo_.reset();
    inicioCreditos_.reset();
    cartaoMostrado_ = false;
    chipMostrado_ = false;
    feed_->publicar(parado);
    mudar();
    iniciarTarefa(carregarSegmentosSalto());
    co_await reabrirStream();
    if (!eu || eu->libertado_ || !eu->episodio_ || eu->episodio_->chave != episodio.chave) {
        co_return;
    }
    eu->trocaAberta_ = true;
    // The engine holds the last picture of a finished file paused, and a new
    // file keeps that pause: the episode the viewer goes on to plays.
    if (eu->controlador_) {
        QPointer<ControladorPlayer> c = eu->controlador_;
        co_await c->reproduzir();
    }
}

void EstadoEcraPlayer::tocarProximoEpisodio() {
    if (const auto seguinte = episodioSeguinte(); seguinte && tipo_ == TipoReproducao::episodio) {
        iniciarTarefa(tocarEpisodio(*seguinte));
    }
}

void EstadoEcraPlayer::publicarWatchNext() {
    SincronizacaoWatchNext *publicador = SincronizacaoWatchNext::instancia();
    const qint64 d = emMs(atual_.duracao);
    if (!publicador || !publicador->disponivelAgora() || !titulo_ || eCanal() || d <= 0) {
        return;
    }
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    MetaWatchNext meta;
    meta.d = d;
    meta.t = agora;
    if (tipo_ == TipoReproducao::filme) {
        iniciarTarefa(publicador->registarVisualizacao(titulo_->id, meta));
        return;
    }
    if (!episodio_) {
        return;
    }
    meta.e = episodio_->chave;
    meta.s = episodio_->temporada;
    meta.n = episodio_->numero;
    meta.et = episodio_->titulo;
    if (const auto seguinte = vistoMarcado_ ? episodioSeguinte() : std::nullopt) {
        auto p = std::make_shared<MetaWatchNext>();
        p->d = seguinte->duracao ? duration_cast<milliseconds>(*seguinte->duracao).count() : 0;
        p->t = agora;
        p->e = seguinte->chave;
        p->s = seguinte->temporada;
        p->n = seguinte->numero;
        p->et = seguinte->titulo;
        meta.p = std::move(p);
    }
    iniciarTarefa(publicador->registarVisualizacao(titulo_->id, meta));
}

InstantaneoPlayer EstadoEcraPlayer::filtrarSobPedido(const InstantaneoPlayer &instantaneo) {
    if (!mascarar_) {
        return instantaneo;
    }
    // Once the new stream is open, its first playing or failed report is its
    // own. A pause is not: the engine holds the finished file paused, and that
    // report can still arrive after the switch.
    if (trocaAberta_ && (instantaneo.estado == EstadoPlayer::aTocar || instantaneo.estado == EstadoPlayer::erro)) {
        mascarar_ = false;
        return instantaneo;
    }
    // Nothing of the episode left behind: the switch shows as loading (or
    // stopped, when the engine is).
    InstantaneoPlayer substituto;
    substituto.estado =
        instantaneo.estado == EstadoPlayer::parado ? EstadoPlayer::parado : EstadoPlayer::aCarregar;
    substituto.aoVivo = instantaneo.aoVivo;
    return substituto;
}

void EstadoEcraPlayer::aoTocar() { visibilidade_.aoTocar(); }

void EstadoEcraPlayer::aoToqueVideo(int toques, double x, double largura) {
    if (libertado_) {
        return;
    }
    if (eCanal()) {
        aoTocar();
        return;
    }
    if (toques >= 2) {
        agenda_.cancelar(toqueSimples);
        aoDuploToque(x, largura);
        return;
    }
    QPointer<EstadoEcraPlayer> eu(this);
    agenda_.marcar(toqueSimples, intervaloDuploCliqueMs, [eu] {
        if (eu && !eu->libertado_) {
            eu->aoTocar();
        }
    });
}

void EstadoEcraPlayer::aoDuploToque(double x, double largura) {
    if (libertado_ || eCanal() || largura <= 0) {
        return;
    }
    const int lado = ladoDuploToque(x, largura);
    if (lado == 0) {
        aoTocar();
        return;
    }
    const int passo = passoSeek();
    avancarSegundos(lado * passo);
    if (controlosVisiveis()) {
        reiniciarTemporizadorControlos();
    }
    visibilidade_.mostrarRotuloSalto((lado > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) +
                                         QString::number(passo) + QLatin1Char('s'),
                                     lado > 0);
}

void EstadoEcraPlayer::aoIniciarArrastoVertical() {
    somaVertical_ = 0;
}

void EstadoEcraPlayer::aoArrastarVertical(double dy) {
    somaVertical_ += dy;
}

void EstadoEcraPlayer::aoTerminarArrastoVertical(double velocidade) {
    const int passo = eCanal() ? passoArrastoVertical(somaVertical_, velocidade) : 0;
    somaVertical_ = 0;
    if (passo != 0 && !libertado_) {
        saltarCanal(passo);
    }
}

void EstadoEcraPlayer::aoIniciarArrastoHorizontal(double x, double largura) {
    somaHorizontal_ = 0;
    bordaHorizontal_ = bordaDoToque(x, largura);
}

void EstadoEcraPlayer::aoArrastarHorizontal(double dx) {
    somaHorizontal_ += dx;
}

void EstadoEcraPlayer::aoTerminarArrastoHorizontal(double velocidade) {
    const BordaGesto borda = std::exchange(bordaHorizontal_, BordaGesto::nenhuma);
    const double soma = std::exchange(somaHorizontal_, 0.0);
    if (libertado_ || !arrastoHorizontalAge(borda, soma, velocidade)) {
        return;
    }
    if (eCanal()) {
        if (borda == BordaGesto::esquerda) {
            iniciarTarefa(escolherCanal());
        } else if (canal_ && canal_->inicioPrograma) {
            iniciarTarefa(mostrarGuiaCanal());
        }
    } else if (tipo_ == TipoReproducao::episodio && borda == BordaGesto::direita) {
        iniciarTarefa(escolherEpisodio());
    }
}

void EstadoEcraPlayer::aoMudarVisibilidadeJanela(int visibilidade) {
    const auto primeiroPlano = primeiroPlanoDe(static_cast<QWindow::Visibility>(visibilidade));
    if (libertado_ || !primeiroPlano || *primeiroPlano || !controlador_) {
        return;
    }
    if (atual_.estado == EstadoPlayer::aTocar || atual_.estado == EstadoPlayer::aCarregar) {
        iniciarTarefa(controlador_->pausar());
    }
}

void EstadoEcraPlayer::alternarAspeto() {
    if (libertado_) {
        return;
    }
    aspeto_ = aspetoSeguinte(aspeto_);
    if (controlador_) {
        iniciarTarefa(controlador_->definirAspeto(aspeto_));
    }
    agenda_.cancelar(aspetoPrazo);
    rotuloAspetoVisivel_ = true;
    mudar();
    QPointer<EstadoEcraPlayer> eu(this);
    agenda_.marcar(aspetoPrazo, rotuloAspetoMs, [eu] {
        if (eu && !eu->libertado_) {
            eu->rotuloAspetoVisivel_ = false;
            eu->mudar();
        }
    });
}

QString EstadoEcraPlayer::textoAspeto() const {
    switch (aspeto_) {
    case Aspeto::automatico: return textos()->automatico();
    case Aspeto::dezasseisPorNove: return QStringLiteral("16:9");
    case Aspeto::quatroPorTres: return QStringLiteral("4:3");
    case Aspeto::preencher: return textos()->preencher();
    }
    return {};
}

} // namespace zuna
