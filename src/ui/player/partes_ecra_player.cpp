/*
 * Joins the parts of the player screen into one object: the parts reach one another through
 * callbacks set up here, and read two shared records, the services and the current playback.
 * Control starts when the screen starts and a player manager is present, in whichever order the
 * two come; the link to the player is made then and the stream opened. From there each snapshot of
 * the player passes through one method, which feeds the controls, the subtitles, the session and
 * the supervisor before it becomes the current state. Release happens once, saves first, and then
 * marks the playback as released so that late answers are dropped.
 */
#include "ui/player/partes_ecra_player.h"

#include "profiles/historico_canais.h"
#include "catalogue/controlador_catalogo.h"
#include "core/ajustes_sessao_player.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "player/controlador_player.h"
#include "player/gestor_player.h"
#include "ui/kit/atalhos_teclado.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/navegacao/roteador.h"

#include <QKeyEvent>

namespace zuna {

namespace {
// Both periods are in milliseconds: supervision ticks once a second, the progress save every five.
constexpr qint64 supervisaoMs = 1000;
constexpr qint64 gravarProgressoMs = 5000;
} // namespace

// The parts get pointers to servicos_ and reproducao_, not copies, so a service that arrives later
// or a new snapshot reaches them without being wired again. The callbacks capture this and look
// services up when called, which is why they test for null there.
PartesEcraPlayer::PartesEcraPlayer(QObject *parent)
    : QObject(parent), feed_(new InstantaneoQml(this)) {
    visibilidade_.definirLigacoes({
        .servicos = &servicos_,
        .visiveisMudaram =
            [this](bool visiveis) {
                if (servicos_.gestor) {
                    servicos_.gestor->avisarControlosVisiveis(visiveis);
                }
            },
        .aplicarEstiloLegendas = [this](double elevacao) { return comandos_.aplicarEstiloLegendas(elevacao); },
    });
    // A seek made through the commands hands its target to the subtitles, which would otherwise
    // stay timed to the old position.
    comandos_.definirLigacoes({
        .servicos = &servicos_,
        .reproducao = &reproducao_,
        .aoProcurar = [this](Duracao alvo) { legendas_.ressincronizarLegenda(alvo); },
        .retorno = [this](const QString &texto) { visibilidade_.mostrarRetorno(texto); },
    });
    supervisor_.definirLigacoes({
        .reproducao = &reproducao_,
        .reabrir = [this](bool manter, std::optional<Duracao> inicio) { return abertura_.reabrirStream(manter, inicio); },
        .desistir = [this] { desistirReligar(); },
    });
    // The list, the history and the catalogue are read at each call, as the services may change
    // while the screen is open. Without a history the list of ids is empty, and without a
    // catalogue no channel is found.
    zapping_.definirLigacoes({
        .lista = [this] { return servicos_.canaisVisiveis(); },
        .reproducao = &reproducao_,
        .historico = [this] { return servicos_.historico ? servicos_.historico->ids() : QStringList(); },
        .canalPorId = [this](const QString &id) { return servicos_.catalogo ? servicos_.catalogo->canalPorId(id) : nullptr; },
        .mudar = [this](CanalPtr canal) { return abertura_.mudarCanal(std::move(canal)); },
    });
    gestos_.definirLigacoes({.reproducao = &reproducao_});
    // No sheet function is given here, so the menus open theirs in the application's option sheet.
    menus_.definirLigacoes({.servicos = &servicos_, .reproducao = &reproducao_});
    teclas_.definirLigacoes({.reproducao = &reproducao_});
    favoritos_.definirLigacoes({.reproducao = &reproducao_});
    saida_.definirLigacoes({.servicos = &servicos_, .reproducao = &reproducao_});
    episodios_.definirLigacoes(ligacoesEpisodios());
    abertura_.definirLigacoes(ligacoesAbertura());
    ligacao_.definirLigacoes({
        .servicos = &servicos_,
        .aoInstantaneo = [this](const InstantaneoPlayer &instantaneo) { aoInstantaneo(instantaneo); },
        .aoMudarFaixas = [this] { legendas_.aplicarFaixasLembradas(); },
        .erro = [this](ResumoPlayer::Erro erro) { definirErro(std::move(erro)); },
    });
    aspeto_.definirLigacoes({
        .servicos = &servicos_,
        .reproducao = &reproducao_,
        .aplicar = [this](Aspeto aspeto) { comandos_.aplicarAspeto(aspeto); },
    });
    // A change in any of these parts comes out as the one mudou of this object. The subtitle
    // position and the two focus requests keep signals of their own, so they need no full redraw.
    connect(&janela_, &JanelaPlayer::mudou, this, &PartesEcraPlayer::mudou);
    connect(&comandos_, &ComandosPlayer::mudou, this, &PartesEcraPlayer::mudou);
    connect(&supervisor_, &SupervisorStream::mudou, this, &PartesEcraPlayer::mudou);
    connect(&zapping_, &ZappingCanais::mudou, this, &PartesEcraPlayer::mudou);
    connect(&menus_, &MenusPlayer::mudou, this, &PartesEcraPlayer::mudou);
    connect(&favoritos_, &FavoritosPlayer::mudou, this, &PartesEcraPlayer::mudou);
    connect(&abertura_, &AberturaPlayer::mudou, this, &PartesEcraPlayer::mudou);
    connect(&aspeto_, &AspetoPlayer::mudou, this, &PartesEcraPlayer::mudou);
    connect(&episodios_, &EpisodiosPlayer::mudou, this, &PartesEcraPlayer::mudou);
    connect(&sessao_, &SessaoSobPedido::mudou, this, &PartesEcraPlayer::mudou);
    connect(&legendas_, &LegendasEcraPlayer::mudou, this, &PartesEcraPlayer::mudou);
    connect(&visibilidade_, &VisibilidadeControlos::mudou, this, &PartesEcraPlayer::mudou);
    connect(&visibilidade_, &VisibilidadeControlos::posicaoLegendasMudou, this,
            &PartesEcraPlayer::posicaoLegendasMudou);
    connect(&visibilidade_, &VisibilidadeControlos::focarRepouso, this, &PartesEcraPlayer::focarRepouso);
    connect(&visibilidade_, &VisibilidadeControlos::restaurarFocoControlos, this,
            &PartesEcraPlayer::restaurarFocoControlos);
}

// Covers a screen destroyed without an explicit release; after one, the second call returns at
// once.
PartesEcraPlayer::~PartesEcraPlayer() { libertar(); }

// Without a scope an empty set of services is taken, which clears what was held. The favourites
// call stands to the left of the || on purpose: on the right it would be skipped whenever lidos
// was already true, and the list would stay old.
ServicosPlayer::Troca PartesEcraPlayer::tomarServicos() {
    const ServicosApp s = escopo_ ? escopo_->servicos() : ServicosApp{};
    ServicosPlayer::Troca troca = servicos_.tomar(s);
    // The favourites are read when needed too: they start nothing.
    troca.lidos = favoritos_.definirLista(s.canaisFavoritos) || troca.lidos;
    return troca;
}

void PartesEcraPlayer::seguirServicos(ServicosPlayer::Troca troca) {
    // A store given after the attachment still gets the playbacks from then on.
    if (troca.metricas && !reproducao_.libertado) {
        ligacao_.subscreverMetricas();
    }
    // Before the start nothing is prepared, since iniciar does it itself. After it, this is how a
    // manager that arrives late gets the playback going.
    if (iniciado_ && (troca.mudou || troca.metricas)) {
        prepararDependencias();
    }
}

// The class given here wins over the detected one from now on.
void PartesEcraPlayer::definirClasseAparelho(ClasseAparelho classe) {
    classe_ = classe;
    mudar();
}

// --- lifecycle -------------------------------------------------------------------------------

void PartesEcraPlayer::iniciar() {
    // A repeated call must not register the key handler or the ticks twice, so it goes straight to
    // the preparation, which does nothing once released.
    if (iniciado_ || reproducao_.libertado) {
        prepararDependencias();
        return;
    }
    iniciado_ = true;
    // The key handler and the ticks hold a guarded pointer, which turns null if this object is
    // destroyed first; a key arriving then counts as not handled.
    QPointer<PartesEcraPlayer> eu(this);
    AtalhosTeclado::registarManipulador(this, [eu](QKeyEvent *evento) { return eu && eu->aoTeclar(evento); });
    janela_.seguir();
    agenda_.marcar(supervisao, supervisaoMs, [eu] {
        if (eu) {
            iniciarTarefa(eu->supervisor_.supervisionar());
        }
    }, true);
    // A channel has nothing to save, and the tick says so itself.
    agenda_.marcar(progressoPrazo, gravarProgressoMs, [eu] {
        if (eu) {
            eu->sessao_.gravarProgresso();
        }
    }, true);
    // The route's page is on top now: anything pushed later covers it.
    profundidadeRota_ = servicos_.roteador ? servicos_.roteador->profundidade() : 0;
    // Comes after the route depth is taken, because the preparation measures it again if it is
    // still 0.
    prepararDependencias();
}

// With no settings at hand, full screen on playing counts as wanted.
void PartesEcraPlayer::aoPrimeiroFrame() {
    if (!reproducao_.libertado) {
        janela_.entrarAoReproduzir(!servicos_.definicoes || servicos_.definicoes->ecraInteiroAoReproduzir());
    }
}

// May be called many times: each call restarts the controls' timer, but the rest runs once, on the
// first call that finds a manager. A call without one leaves the flag down, so a later call can
// still do the work.
void PartesEcraPlayer::prepararDependencias() {
    if (reproducao_.libertado) {
        return;
    }
    reiniciarTemporizadorControlos();
    if (dependenciasFeitas_ || !servicos_.gestor) {
        return;
    }
    // Raised before the work, so a call that comes back during it does not open the stream twice.
    // The release also reads it to know whether there is anything to undo.
    dependenciasFeitas_ = true;
    // A depth of 0 means there was no router to measure at the start, so it is taken now.
    if (servicos_.roteador && profundidadeRota_ == 0) {
        profundidadeRota_ = servicos_.roteador->profundidade();
    }
    // Paired with retomarNotificacoes in libertar, which runs under the same flag; moving one
    // without the other would leave the catalogue's notifications paused.
    if (servicos_.catalogo) {
        servicos_.catalogo->pausarNotificacoes();
    }
    // The session's speed is taken before the stream opens, as the subtitles read it through the
    // address of the menus' field.
    menus_.tomarVelocidade(servicos_.ajustes ? servicos_.ajustes->velocidade() : 1.0);
    ligarAoPlayer();
    iniciarTarefa(abertura_.arrancar());
}

// The controller goes into the shared services before aoLigar, so the parts called from there
// already find it. If the link reports false, nothing changes.
void PartesEcraPlayer::ligarAoPlayer() {
    if (ligacao_.ligar()) {
        servicos_.controlador = ligacao_.controlador();
        abertura_.aoLigar();
        mudar();
    }
}

// Until the new snapshot is stored further down, reproducao_.atual still holds the previous one,
// and all the comparisons here depend on that. Storing it earlier would make the end, the failure
// and the redraw go unnoticed.
void PartesEcraPlayer::aoInstantaneo(const InstantaneoPlayer &recebido) {
    if (reproducao_.libertado) {
        return;
    }
    // The parts and the stored state get the session's filtered snapshot, not the one received.
    const InstantaneoPlayer instantaneo = sessao_.filtrar(recebido);
    // The controls get a copy of their own: a channel is shown as live even when the player does
    // not say so, while the stored snapshot keeps the player's own value.
    InstantaneoPlayer paraControlos = instantaneo;
    if (reproducao_.eCanal()) {
        paraControlos.aoVivo = true;
    }
    feed_->publicar(paraControlos);
    legendas_.aoInstantaneo(instantaneo);
    sessao_.retomarPosicao(instantaneo);
    supervisor_.supervisionarCarga(instantaneo);
    sessao_.verificarVisto(instantaneo);
    // Only the passage into the state counts. If terminado comes in two snapshots running, the
    // first gives true and the second false, so the next episode is opened once; the same holds
    // for an error and the search for another variant.
    const bool terminou = instantaneo.estado == EstadoPlayer::terminado && reproducao_.atual.estado != EstadoPlayer::terminado;
    const bool falhou = instantaneo.estado == EstadoPlayer::erro && reproducao_.atual.estado != EstadoPlayer::erro;
    // The next-episode card and the skip chip come and go with the position:
    // only their changes (and the state's) redraw the screen.
    const bool cartoes = sessao_.mudaramCartoes(instantaneo);
    const bool outraInfo = instantaneo.info != reproducao_.atual.info;
    // Position alone does not redraw the screen: snapshots that differ just in time reach the
    // controls through the feed, published above.
    const bool redesenhar = instantaneo.estado != reproducao_.atual.estado || instantaneo.erro != reproducao_.atual.erro ||
                            cartoes;
    // Stored before the signals go out, so whoever redraws on them reads the new state.
    reproducao_.atual = instantaneo;
    if (redesenhar) {
        mudar();
    }
    if (outraInfo) {
        Q_EMIT infoMudou();
    }
    if (terminou) {
        aoTerminar();
    }
    // Checked again because a listener of the signals above may have released the screen in the
    // meantime.
    if (falhou && !reproducao_.libertado) {
        iniciarTarefa(supervisor_.tentarOutraVariante());
    }
}

// The order matters: saves first, then the flag, then the parts, and the manager last. It can be
// called more than once, by the screen and again by the destructor.
void PartesEcraPlayer::libertar() {
    if (reproducao_.libertado) {
        return;
    }
    // Done while the playback is not yet marked as released and the services are still linked. A
    // channel has no progress to keep, and without the preparation nothing was opened.
    if (dependenciasFeitas_ && !reproducao_.eCanal()) {
        // The last word on this title: the notifying save, then the watch-next record.
        sessao_.gravarProgresso(false);
        sessao_.publicarWatchNext();
    }
    // Raised before the parts are let go, so a snapshot or an error that arrives during the
    // teardown is ignored.
    reproducao_.libertado = true;
    visibilidade_.libertar();
    supervisor_.libertar();
    sessao_.libertar();
    folhas_.libertar();
    AtalhosTeclado::removerManipulador(this);
    janela_.largar();
    agenda_.cancelarTodos();
    legendas_.libertar();
    ligacao_.desligar();
    // Undoes what the preparation did. A screen closed before a manager came paused no
    // notifications, so it resumes none. The manager's release is started as a task and not
    // awaited, since a destructor cannot suspend.
    if (dependenciasFeitas_) {
        if (servicos_.gestor) {
            iniciarTarefa(servicos_.gestor->libertar());
        }
        if (servicos_.catalogo) {
            servicos_.catalogo->retomarNotificacoes();
        }
    }
}

// --- view ---------------------------------------------------------------------------------------

void PartesEcraPlayer::definirErro(ResumoPlayer::Erro erro) {
    // The summary says whether the error changed anything; a repeated one causes no redraw.
    if (!reproducao_.libertado && resumo_.definirErro(std::move(erro))) {
        mudar();
    }
}

// In seconds; 10 when there are no settings.
int PartesEcraPlayer::passoSeek() const { return servicos_.definicoes ? servicos_.definicoes->passoSeekSegundos() : 10; }

ClasseAparelho PartesEcraPlayer::classeAparelho() const { return classe_.value_or(factosAparelho().classe); }

bool PartesEcraPlayer::outraRotaPorCima() const {
    if (reproducao_.libertado) {
        return false;
    }
    // An answered sheet is gone for the player, even during the turn before
    // its request is let go: the controls count their 6 s again at once.
    if (const PedidoModal *modal = Modais::processo().aberto(); modal && !modal->concluido()) {
        return true;
    }
    // With the page at depth 2, a depth of 3 means something covers it and 2 means nothing does.
    // An unmeasured depth of 0 counts as not covered, otherwise any open route would seem to lie
    // on top.
    return servicos_.roteador && profundidadeRota_ > 0 && servicos_.roteador->profundidade() > profundidadeRota_;
}

// The focus is asked for even when the controls were already visible, as after a sheet closes.
void PartesEcraPlayer::mostrarControlos() {
    visibilidade_.definirControlosVisiveis(true);
    Q_EMIT restaurarFocoControlos();
}

// Extends the time of controls already on screen; hidden ones stay hidden.
void PartesEcraPlayer::manterControlos() {
    if (controlosVisiveis()) {
        reiniciarTemporizadorControlos();
    }
}

std::optional<InfoVideo> PartesEcraPlayer::info() const {
    const ControladorPlayer *controlador = ligacao_.controlador();
    return controlador ? controlador->info() : std::nullopt;
}

// --- actions -----------------------------------------------------------------------------------

ContextoTeclasPlayer PartesEcraPlayer::contextoTeclas() const {
    const ControladorPlayer *controlador = ligacao_.controlador();
    ContextoTeclasPlayer c;
    c.tipo = reproducao_.tipo;
    c.guiaDisponivel = temGuia();
    // A loaded subtitle document is enough to offer the choice, even when the stream has no tracks
    // of its own. Without a controller there is no choice at all, and the later tests are not
    // reached.
    c.podeEscolherFaixas =
        controlador && (!controlador->faixasAudio().isEmpty() || !controlador->faixasLegenda().isEmpty() ||
                        legendas_.relogio()->temDocumento());
    c.temEpisodioSeguinte = reproducao_.tipo == TipoReproducao::episodio && temEpisodioSeguinte();
    c.ofertaSalto = sessao_.ofertaSalto(reproducao_.atual).has_value();
    return c;
}

bool PartesEcraPlayer::aoTeclar(QKeyEvent *evento) { return evento && teclas_.aoTeclar(*evento); }

void PartesEcraPlayer::mostrarOpcoes() {
    visibilidade_.definirControlosVisiveis(true);
    abrirPainelOpcoes();
}

// Actions that are coroutines are started as tasks and not awaited, so the menu gets control back
// before they finish.
void PartesEcraPlayer::executarEntrada(EntradaMenuPlayer entrada) {
    switch (entrada) {
    case EntradaMenuPlayer::alternarPausa: comandos_.alternarPausa(); break;
    case EntradaMenuPlayer::proximoEpisodio: tocarProximoEpisodio(); break;
    case EntradaMenuPlayer::ecraInteiro: alternarEcraInteiro(); break;
    case EntradaMenuPlayer::recomecar: iniciarTarefa(comandos_.irParaPosicao(Duracao(0))); break;
    case EntradaMenuPlayer::saltarIntro: iniciarTarefa(sessao_.saltarIntro()); break;
    case EntradaMenuPlayer::episodios: abrirEscolhaEpisodio(); break;
    case EntradaMenuPlayer::favorito: favoritos_.alternar(); break;
    case EntradaMenuPlayer::audioLegendas: iniciarTarefa(legendas_.abrirMenuAudioLegendas()); break;
    case EntradaMenuPlayer::informacao: iniciarTarefa(folhas_.mostrarInfoStream()); break;
    case EntradaMenuPlayer::aspeto: aspeto_.alternar(); break;
    default: break; // the menus' own pickers
    }
}

void PartesEcraPlayer::abrirGuiaCanal() { iniciarTarefa(folhas_.mostrarGuiaCanal()); }
void PartesEcraPlayer::abrirEscolhaCanal() { iniciarTarefa(folhas_.escolherCanal()); }
void PartesEcraPlayer::abrirEscolhaEpisodio() { iniciarTarefa(episodios_.escolherEpisodio()); }

void PartesEcraPlayer::canalAnterior() { iniciarTarefa(zapping_.canalAnterior()); }

namespace {
// Gives the audio and subtitles menu the result type that comControlosSuspensos runs. The menu
// applies its own choices, so there is no value to hand back. The pointer is taken by value, so
// the coroutine's frame holds its own copy across the suspension.
QCoro::Task<std::optional<QVariant>> correrMenuAudioLegendas(QPointer<PartesEcraPlayer> eu) {
    if (eu) {
        co_await eu->legendas().abrirMenuAudioLegendas();
    }
    co_return std::nullopt;
}

// The sheet's task is taken before it is awaited: GCC destroys a temporary
// callable inside a co_await expression twice.
QCoro::Task<> menuAudioLegendasSuspenso(QPointer<PartesEcraPlayer> eu) {
    if (!eu) {
        co_return;
    }
    auto tarefa = eu->folhas().comControlosSuspensos([eu]() { return correrMenuAudioLegendas(eu); });
    co_await std::move(tarefa);
}
} // namespace

void PartesEcraPlayer::abrirMenuAudioLegendas() { iniciarTarefa(menuAudioLegendasSuspenso(this)); }

// --- films and episodes --------------------------------------------------------------------------

void PartesEcraPlayer::aoTerminar() {
    // The end of a stream of guessed length may be a connection that closed.
    if (!reproducao_.atual.duracaoEstimada) {
        // Marked before the next episode is opened, while the session still refers to the one that
        // ended.
        sessao_.marcarVisto();
    }
    // An episode with a next one moves on to it and the screen stays. The last episode falls
    // through to the exit below, like a film.
    if (reproducao_.tipo == TipoReproducao::episodio) {
        if (const auto seguinte = sessao_.episodioSeguinte()) {
            iniciarTarefa(abertura_.tocarEpisodio(*seguinte));
            return;
        }
    }
    // A channel that ends does not close the screen.
    if (!reproducao_.eCanal()) {
        saida_.voltarAoTerminar();
    }
}

void PartesEcraPlayer::saltarOferta() { iniciarTarefa(sessao_.saltarSegmento()); }

void PartesEcraPlayer::tocarProximoEpisodio() {
    // Both conditions are needed: outside an episode the request is ignored, and so it is on the
    // last one.
    if (const auto seguinte = sessao_.episodioSeguinte(); seguinte && reproducao_.tipo == TipoReproducao::episodio) {
        iniciarTarefa(abertura_.tocarEpisodio(*seguinte));
    }
}

// The reconnection stops before the exit starts, so no new attempt reopens the stream while the
// screen is leaving.
void PartesEcraPlayer::desistirReligar() {
    supervisor_.pararReligar();
    saida_.desistir();
}

// --- the parts' contexts -----------------------------------------------------------------------

SessaoSobPedido::Contexto PartesEcraPlayer::contextoSessao() {
    // The last good position is offered only while a reconnection is under way; at other times the
    // session gets none and goes by the playback itself.
    return {
        .servicos = &servicos_,
        .reproducao = &reproducao_,
        .posicaoReligacao = [this] { return supervisor_.religando() ? supervisor_.posicaoBoa() : std::nullopt; },
        .irPara = [this](Duracao posicao) { return comandos_.irParaPosicao(posicao); },
    };
}

EpisodiosPlayer::Ligacoes PartesEcraPlayer::ligacoesEpisodios() {
    return {
        .servicos = &servicos_,
        .reproducao = &reproducao_,
        .carregarTemporadas = [this] { return abertura_.temporadasDaFonte(); },
        .mostrarFolha =
            [this](QList<GrupoFolha> grupos, QVariant atual, QString serie) {
                // The sheet's callable takes copies and no this, because it may run after this
                // function has returned. The catalogue goes in a guarded pointer, which becomes
                // null if the catalogue is destroyed before the sheet opens.
                const AppLocalizations *t = &servicos_.textos();
                QPointer<ControladorCatalogo> catalogo = servicos_.catalogo;
                return folhas_.comControlosSuspensos([grupos, atual, serie, t, catalogo]() {
                    return mostrarFolhaEpisodios(grupos, atual, serie, *t, catalogo);
                });
            },
        .gravarProgresso = [this] { sessao_.gravarProgresso(false); },
        .tocar = [this](Episodio episodio) { return abertura_.tocarEpisodio(std::move(episodio)); },
    };
}

AberturaPlayer::Ligacoes PartesEcraPlayer::ligacoesAbertura() {
    return {
        .servicos = &servicos_,
        .reproducao = &reproducao_,
        .varianteEscolhida = [this] { return supervisor_.varianteEscolhida(); },
        .escolherVariante = [this](std::optional<QString> url) { supervisor_.escolherVariante(std::move(url)); },
        .pararReligacao = [this] { supervisor_.pararReligar(); },
        .aoAbrirStream = [this](bool doInicio) { legendas_.aoAbrirStream(doInicio); },
        .erro = [this](ResumoPlayer::Erro erro) { definirErro(std::move(erro)); },
        .elevacaoControlos = [this] { return visibilidade_.elevacaoControlos(); },
        .posicaoAplicada = [this](double posicao) { visibilidade_.posicaoAplicada(posicao); },
        .carregarSegmentosSalto = [this] { return sessao_.carregarSegmentosSalto(); },
        .novoEpisodio =
            [this] {
                // What belongs to the old episode is cleared before the new one opens, in the
                // session, in the stored snapshot, in the supervisor and in the controls.
                sessao_.novoEpisodio();
                InstantaneoPlayer parado;
                parado.estado = EstadoPlayer::parado;
                // Without this reset, terminado would remain as the previous state, and an end
                // reported as the first state of the new episode would not count as a passage into
                // it.
                reproducao_.atual = parado;
                // A position kept from the old episode could otherwise be used to resume the new
                // one after a lost connection.
                supervisor_.esquecerPosicaoBoa();
                // Published directly, since aoInstantaneo is not involved here; the controls drop
                // the old position without waiting for the player.
                feed_->publicar(parado);
            },
        .episodioAberto = [this] { sessao_.trocaAberta(); },
        .mostrarControlos = [this] { visibilidade_.definirControlosVisiveis(true); },
    };
}

ResumoPlayer::Contexto PartesEcraPlayer::contextoResumo() {
    return {
        .servicos = &servicos_,
        .reproducao = &reproducao_,
        .numeroCanal = [this](const QString &id) { return zapping_.numeroDe(id); },
        .fontesVisiveis =
            [this] {
                // The visible sources depend on the settings as well as the catalogue, so with
                // either one absent the list is empty.
                return servicos_.catalogo && servicos_.definicoes
                           ? servicos_.catalogo->fontesVisiveis(*servicos_.definicoes)
                           : QList<std::pair<QString, QString>>();
            },
        .varianteEscolhida = [this] { return supervisor_.varianteEscolhida(); },
        .avisoRede = [this] { return supervisor_.avisoRede(); },
        .episodioSeguinte = [this] { return sessao_.episodioSeguinte(); },
        .ofertaSalto = [this] { return sessao_.ofertaSalto(reproducao_.atual); },
    };
}

FolhasPlayer::Contexto PartesEcraPlayer::contextoFolhas() {
    return {
        .servicos = &servicos_,
        .reproducao = &reproducao_,
        .favoritos = [this] { return favoritos_.lista(); },
        .classe = [this] { return classeAparelho(); },
        .lista = [this] { return servicos_.canaisVisiveis(); },
        .tituloReproducao = [this] { return resumo_.resumo().titulo; },
        .antesDaFolha = [this] { visibilidade_.suspenderOcultacao(); },
        .depoisDaFolha =
            [this] {
                // Undoes the suspension made before the sheet: the controls come back with the
                // focus, and their time starts again from zero.
                mostrarControlos();
                reiniciarTemporizadorControlos();
            },
        .tocarCanal = [this](CanalPtr canal) { return abertura_.abrirCanalEscolhido(std::move(canal)); },
    };
}

LegendasEcraPlayer::Contexto PartesEcraPlayer::contextoLegendas() {
    // The speed goes by address, so a change made in the menus is seen at the next read with
    // nothing to notify; menus_ must therefore outlive the subtitles' use of it. The subtitle
    // service is asked of the scope at each call.
    return {
        .servicos = &servicos_,
        .reproducao = &reproducao_,
        .velocidade = menus_.enderecoVelocidade(),
        .servicoLegendas = [this] { return escopo_ ? escopo_->servicos().legendas : nullptr; },
        .aplicarPosicao = [this] { aplicarPosicaoLegendas(); },
    };
}

} // namespace zuna
