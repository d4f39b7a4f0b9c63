/*
 * Keeps the viewer's place, the seen mark, the prompts and the watch-next record of a film or an
 * episode, reading what plays from the record in c_ rather than holding it. Player snapshots drive
 * it: one may trigger the resume seek, mark the item seen or make a prompt come or go. An episode
 * switch has a fixed order: save with notice, call novoEpisodio(), then trocaAberta() once the new
 * stream is open; filtrar() lifts the mask at the first playing or failed report after that. Work
 * that waits for an answer checks afterwards that the session and its episode are still the same.
 */
#include "ui/player/sessao_sob_pedido.h"

#include "core/tarefas.h"
#include "player/controlador_player.h"
#include "profiles/progresso_visualizacao.h"
#include "sync/sincronizacao_watch_next.h"

#include <QDateTime>
#include <QPointer>

namespace zuna {

namespace {
using std::chrono::duration_cast;
using std::chrono::milliseconds;

qint64 emMs(Duracao d) {
    return duration_cast<milliseconds>(d).count();
}
} // namespace

// A single service may be absent, and the callers test for that. The services record itself must
// exist, as must the playback record, since both are read without a test.
ProgressoVisualizacao *SessaoSobPedido::progresso() const { return c_.servicos->progresso; }
ControladorPlayer *SessaoSobPedido::controlador() const { return c_.servicos->controlador; }

SessaoSobPedido::SessaoSobPedido(Contexto contexto, QObject *parent) : QObject(parent), c_(std::move(contexto)) {}

std::optional<QString> SessaoSobPedido::idProgresso() const {
    switch (tipo()) {
    case TipoReproducao::episodio: return episodio() ? std::optional(episodio()->chave) : std::nullopt;
    case TipoReproducao::filme: return titulo() ? std::optional(titulo()->id) : std::nullopt;
    case TipoReproducao::canal: return std::nullopt;
    }
    return std::nullopt;
}

// The up-to-date check goes in as a function, so the seasons are only walked if the rule calls it.
// Without a progress store it answers false.
double SessaoSobPedido::fracaoDaSerie(double fracao) const {
    const bool seguinte = episodioSeguinte().has_value();
    return zuna::fracaoDaSerie(fracao, episodio().has_value(), seguinte, [this] {
        const QPointer<ProgressoVisualizacao> p = progresso();
        return p && verificarSerieEmDia(temporadas(), [p](const QString &id) { return p->foiVisto(id); });
    });
}

void SessaoSobPedido::gravarProgresso(bool silencioso) {
    const std::optional<QString> chave = idProgresso();
    ProgressoVisualizacao *const p = progresso();
    // While the mask is on nothing is saved, so a position of the stream left behind cannot land
    // under the next episode's key. This is why the last save of an episode has to come before
    // novoEpisodio().
    if (!chave || !p || mascarar_) {
        return;
    }
    const std::optional<Duracao> religacao = c_.posicaoReligacao ? c_.posicaoReligacao() : std::nullopt;
    // A reconnection's position wins over the snapshot's, which may have fallen back while the
    // stream reopens: with 600 s played well and a snapshot at 0 s, 600 s is saved.
    const Duracao posicao = religacao.value_or(atual().posicao);
    const std::optional<double> f = fracaoReproduzida(posicao, atual().duracao);
    if (!f) {
        return;
    }
    const double g = fracaoDaSerie(*f);
    // An episode is saved twice: under its own key with its own fraction, and under the series' id
    // with the same position but the fraction worked out for the series.
    const bool comSerie = tipo() == TipoReproducao::episodio && titulo();
    if (silencioso) {
        p->registarPosicao(*chave, posicao, *f);
        if (comSerie) {
            p->registarPosicao(titulo()->id, posicao, g);
        }
        return;
    }
    p->registarENotificar(*chave, posicao, *f);
    if (comSerie) {
        p->registarENotificar(titulo()->id, posicao, g);
    }
    // Only the notifying save gets here, and only for the film's or episode's own key; the series'
    // entry is left out.
    p->marcarAbandonado(*chave, posicao, *f);
}

void SessaoSobPedido::retomarPosicao(const InstantaneoPlayer &s) {
    if (retomaFeita_ || eCanal() || s.duracao.count() <= 0) {
        return;
    }
    // Set before the remaining checks, so each item gets one chance to resume. If it were set only
    // after a seek, a later snapshot could still pull the viewer away in the middle of playback.
    retomaFeita_ = true;
    const std::optional<QString> chave = idProgresso();
    // The seek is the screen's, which does nothing without an engine.
    if (!chave || !progresso() || !c_.irPara) {
        return;
    }
    // The target comes from the stored fraction and the length of this stream, not from a stored
    // time. No target means playback stays where it is.
    if (const auto alvo = posicaoRetomar(progresso()->fracaoVista(*chave), s.duracao)) {
        iniciarTarefa(c_.irPara(*alvo));
    }
}

// A length the engine only guesses (a stream of unknown size read as it
// comes) grows with what was read and so always looks nearly done: it never
// marks the title seen, nor brings up the next episode.
void SessaoSobPedido::verificarVisto(const InstantaneoPlayer &s) {
    if (vistoMarcado_ || eCanal() || s.duracaoEstimada) {
        return;
    }
    if (atingiuVisto(s.posicao, s.duracao)) {
        marcarVisto();
    }
}

// A film needs one mark, on its id. An episode is marked by its key first, and then the series is
// closed too if nothing is left to watch.
void SessaoSobPedido::marcarVisto() {
    ProgressoVisualizacao *const progresso = this->progresso();
    if (vistoMarcado_ || eCanal() || !progresso) {
        return;
    }
    // Besides stopping a second marking, this flag makes publicarWatchNext() attach the next
    // episode. It stays set until novoEpisodio().
    vistoMarcado_ = true;
    if (tipo() == TipoReproducao::filme) {
        if (titulo()) {
            progresso->marcarVisto(titulo()->id);
        }
        return;
    }
    if (episodio()) {
        progresso->marcarVisto(episodio()->chave);
    }
    if (!titulo()) {
        return;
    }
    const QPointer<ProgressoVisualizacao> p = progresso;
    const auto visto = [p](const QString &id) { return p && p->foiVisto(id); };
    const TemporadasSerie &temporadas = this->temporadas();
    // The check asks the store what was seen, so the episode's own mark above must already be
    // there. When no next episode exists the check is not consulted at all: finishing the last one
    // closes the series even if earlier ones were skipped.
    if (episodio() && episodioSeguinte() && !verificarSerieEmDia(temporadas, visto)) {
        return;
    }
    // Without a season list there are no episode keys to close, so only the series' id is marked.
    if (temporadas.vazia()) {
        progresso->marcarVisto(titulo()->id);
        return;
    }
    QStringList chaves;
    for (const Episodio &e : temporadas.todosEpisodios()) {
        chaves << chaveEpisodioFechado(e);
    }
    progresso->fecharSerie(titulo()->id, chaves);
}

std::optional<Episodio> SessaoSobPedido::episodioSeguinte() const {
    if (!episodio()) {
        return std::nullopt;
    }
    return zuna::episodioSeguinte(temporadas(), *episodio());
}

// The search through the seasons comes last, so it runs only for snapshots that already passed the
// time rule. Known credits, when loaded, take part in that rule through inicioCreditos_.
bool SessaoSobPedido::proximoEpisodioPara(const InstantaneoPlayer &s) const {
    return tipo() == TipoReproducao::episodio && !mascarar_ && !s.duracaoEstimada &&
           deveMostrarProximoEpisodio(s.duracao, inicioCreditos_, s.posicao) && episodioSeguinte().has_value();
}

std::optional<OfertaSalto> SessaoSobPedido::ofertaSalto(const InstantaneoPlayer &s) const {
    if (tipo() != TipoReproducao::episodio || mascarar_) {
        return std::nullopt;
    }
    const bool ativo = s.estado == EstadoPlayer::aTocar || s.estado == EstadoPlayer::emPausa;
    return escolherOfertaSalto(ativo, intro_, introUsada_, s.posicao, resumo_, resumoUsado_);
}

// Compares with what the previous call found and then remembers the new answer, so it should be
// asked once per snapshot. If the prompt appears, the first call gives true and a second with the
// same snapshot gives false.
bool SessaoSobPedido::mudaramCartoes(const InstantaneoPlayer &instantaneo) {
    const bool cartao = proximoEpisodioPara(instantaneo);
    const bool chip = ofertaSalto(instantaneo).has_value();
    const bool mudaram = cartao != cartaoMostrado_ || chip != chipMostrado_;
    cartaoMostrado_ = cartao;
    chipMostrado_ = chip;
    return mudaram;
}

QCoro::Task<> SessaoSobPedido::saltarSegmento() {
    const auto oferta = ofertaSalto(atual());
    QPointer<ControladorPlayer> c = controlador();
    if (!oferta || !c) {
        co_return;
    }
    // The segment is marked used before the seek is awaited, so snapshots arriving meanwhile,
    // still inside the segment, are judged with it already used.
    if (oferta->tipo == TipoSalto::intro) {
        introUsada_ = true;
    } else {
        resumoUsado_ = true;
    }
    // The signal below announces that the offer went. With the flag already cleared, the next
    // mudaramCartoes() does not report the same change again.
    chipMostrado_ = false;
    Q_EMIT mudou();
    co_await c->procurar(oferta->alvo);
}

// Goes to the end of the intro wherever playback stands, without marking the intro as used.
QCoro::Task<> SessaoSobPedido::saltarIntro() {
    QPointer<ControladorPlayer> c = controlador();
    if (!titulo() || !c || tipo() != TipoReproducao::episodio || !intro_) {
        co_return;
    }
    co_await c->procurar(Duracao(intro_->fim));
}

QCoro::Task<> SessaoSobPedido::carregarSegmentosSalto() {
    QPointer<CacheSegmentosSalto> cache = c_.servicos->segmentosSalto;
    if (!cache || tipo() != TipoReproducao::episodio || !episodio() || !titulo() || !titulo()->tmdbId) {
        co_return;
    }
    QPointer<SessaoSobPedido> eu(this);
    // A copy, because the playback record may move to another episode during the wait; its key is
    // compared afterwards.
    const Episodio pedido = *episodio();
    std::optional<Duracao> duracao;
    // The player's own length is preferred, then the catalogue's. With 0 from the player and 45
    // minutes in the catalogue, 45 minutes are sent; with neither, the request goes without a
    // length.
    if (atual().duracao.count() >= 1) {
        duracao = atual().duracao;
    } else if (pedido.duracao) {
        duracao = duration_cast<Duracao>(*pedido.duracao);
    }
    auto tarefa = cache->obter(duracao, pedido.numero, pedido.temporada, static_cast<int>(*titulo()->tmdbId));
    const RespostaSegmentosSalto r = co_await tarefa;
    // The answer is dropped if the session is gone or released, or if another episode took over,
    // whose segments these are not. An empty answer changes nothing and sends no signal.
    if (!eu || eu->libertado_ || !eu->episodio() || eu->episodio()->chave != pedido.chave || r.vazia()) {
        co_return;
    }
    eu->intro_ = r.intro;
    eu->resumo_ = r.resumo;
    eu->inicioCreditos_ = r.inicioCreditos ? std::optional(duration_cast<Duracao>(*r.inicioCreditos)) : std::nullopt;
    Q_EMIT eu->mudou();
}

void SessaoSobPedido::publicarWatchNext() {
    SincronizacaoWatchNext *publicador = c_.servicos->watchNext;
    const qint64 d = emMs(atual().duracao);
    // Without a known length, or while the publisher is not running or not available, nothing is
    // published; the call is not kept for later.
    if (!publicador || !publicador->emCurso() || !publicador->disponivelAgora() || !titulo() || eCanal() || d <= 0) {
        return;
    }
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    MetaWatchNext meta;
    meta.d = d;
    meta.t = agora;
    if (tipo() == TipoReproducao::filme) {
        iniciarTarefa(publicador->registarVisualizacao(titulo()->id, meta));
        return;
    }
    if (!episodio()) {
        return;
    }
    meta.e = episodio()->chave;
    meta.s = episodio()->temporada;
    meta.n = episodio()->numero;
    meta.et = episodio()->titulo;
    // The next episode is attached only once this one is marked seen, so verificarVisto() has to
    // run before publishing for it to be included. An unknown length of that episode is sent as 0.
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
    iniciarTarefa(publicador->registarVisualizacao(titulo()->id, meta));
}

// Lifting the mask is a side effect of this call: from that snapshot on, saving and the prompts
// work again. For example, a playing report before trocaAberta() shows as loading, while the same
// report after it passes unchanged.
InstantaneoPlayer SessaoSobPedido::filtrar(const InstantaneoPlayer &instantaneo) {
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

void SessaoSobPedido::novoEpisodio() {
    vistoMarcado_ = false;
    retomaFeita_ = false;
    // Must go back to false along with the mask going up; left true from an earlier switch, the
    // old stream's next playing report would lift the mask at once.
    trocaAberta_ = false;
    introUsada_ = false;
    resumoUsado_ = false;
    mascarar_ = true;
    intro_.reset();
    resumo_.reset();
    inicioCreditos_.reset();
    cartaoMostrado_ = false;
    chipMostrado_ = false;
}

} // namespace zuna
