#include "ui/player/estado_ecra_player.h"

#include "profiles/historico_canais.h"
#include "profiles/lista_favoritos.h"
#include "profiles/memoria_faixas_serie.h"
#include "profiles/progresso_visualizacao.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/identificadores.h"
#include "core/ajustes_sessao_player.h"
#include "core/credenciais.h"
#include "core/definicoes.h"
#include "core/gestor_janela.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/localizacoes_qml.h"
#include "player/controlador_player.h"
#include "platform/diagnostico.h"
#include "player/gestor_player.h"
#include "player/services/armazem_metricas_player.h"
#include "ui/fornecedor/vista_fornecedor.h"
#include "ui/kit/atalhos_teclado.h"
#include "ui/kit/avisos_app.h"
#include "ui/kit/imagens_rede.h"
#include "ui/kit/modais.h"
#include "ui/browse/regras_detalhe.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/navegacao/roteador.h"
#include "sync/sincronizacao_watch_next.h"
#include "ui/player/regras_legendas.h"

#include <QHash>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

namespace zuna {

using namespace std::chrono_literals;

namespace {
std::optional<QString> textoOpcional(const QVariant &valor) {
    if (!valor.isValid() || valor.isNull()) {
        return std::nullopt;
    }
    const QString texto = valor.toString();
    return texto.isEmpty() ? std::nullopt : std::optional<QString>(texto);
}
} // namespace

// --- EstadoEcraPlayer: set-up ------------------------------------------------------------

EstadoEcraPlayer::EstadoEcraPlayer(QObject *parent)
    : QObject(parent), janela_(&GestorJanela::instancia()), feed_(new InstantaneoQml(this)) {
    VisibilidadeControlos::Ligacoes v;
    v.coberto = [this] { return outraRotaPorCima(); };
    v.opcoesFixas = [this] { return !eClasseDesktop(classeAparelho()); };
    v.visiveisMudaram = [this](bool visiveis) {
        if (gestor_) {
            gestor_->avisarControlosVisiveis(visiveis);
        }
    };
    v.alturaLegendas = [this] { return definicoes_ ? std::optional<double>(definicoes_->posicaoLegenda()) : std::nullopt; };
    v.aplicarEstiloLegendas = [this](double elevacao) {
        if (!controlador()) {
            return false;
        }
        iniciarTarefa(controlador()->aplicarEstiloLegendas(definicoes_->corLegenda(), definicoes_->fundoLegenda(),
                                                          elevacao, definicoes_->tamanhoLegenda()));
        return true;
    };
    visibilidade_.definirLigacoes(std::move(v));
    SupervisorStream::Ligacoes l;
    l.atual = [this]() -> const InstantaneoPlayer & { return atual_; };
    l.eCanal = [this] { return eCanal(); };
    l.canal = [this] { return canal_; };
    l.reabrir = [this](bool manter, std::optional<Duracao> inicio) { return reabrirStream(manter, inicio); };
    l.desistir = [this] { desistirReligar(); };
    supervisor_.definirLigacoes(std::move(l));
    connect(&supervisor_, &SupervisorStream::mudou, this, &EstadoEcraPlayer::mudou);
    ZappingCanais::Ligacoes z;
    z.lista = [this] { return canaisDaLista(); };
    z.canal = [this] { return canal_; };
    z.historico = [this] { return historico_ ? historico_->ids() : QStringList(); };
    z.canalPorId = [this](const QString &id) { return catalogo_ ? catalogo_->canalPorId(id) : nullptr; };
    z.mudar = [this](CanalPtr canal) { return abertura_.mudarCanal(std::move(canal)); };
    zapping_.definirLigacoes(std::move(z));
    connect(&zapping_, &ZappingCanais::mudou, this, &EstadoEcraPlayer::mudou);
    GestosPlayer::Ligacoes g;
    g.eCanal = [this] { return eCanal(); };
    g.eEpisodio = [this] { return tipo_ == TipoReproducao::episodio; };
    g.libertado = [this] { return libertado_; };
    g.intervaloDuploToque = [this] { return intervaloDuploCliqueMs; };
    g.tocar = [this] { aoTocar(); };
    g.passoSeek = [this] { return passoSeek(); };
    g.avancar = [this](int segundos) { avancarSegundos(segundos); };
    g.manterControlos = [this] {
        if (controlosVisiveis()) {
            reiniciarTemporizadorControlos();
        }
    };
    g.mostrarRotulo = [this](const QString &texto, bool direita) {
        visibilidade_.mostrarRotuloSalto(texto, direita);
    };
    g.saltarCanal = [this](int passo) { saltarCanal(passo); };
    g.temGuia = [this] { return canal_ && canal_->inicioPrograma; };
    g.escolherCanal = [this] { return folhas_.escolherCanal(); };
    g.mostrarGuia = [this] { return folhas_.mostrarGuiaCanal(); };
    g.escolherEpisodio = [this] { return escolherEpisodio(); };
    gestos_.definirLigacoes(std::move(g));
    menus_.definirLigacoes(ligacoesMenus());
    connect(&menus_, &MenusPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    teclas_.definirLigacoes(ligacoesTeclas());
    favoritos_.definirLigacoes({.canal = [this] { return canal_; }, .libertado = [this] { return libertado_; }});
    connect(&favoritos_, &FavoritosPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    episodios_.definirLigacoes(ligacoesEpisodios());
    abertura_.definirLigacoes(ligacoesAbertura());
    LigacaoPlayer::Ligacoes lp;
    lp.gestor = [this] { return gestor_.data(); };
    lp.metricas = [this] { return metricas_.data(); };
    lp.aoInstantaneo = [this](const InstantaneoPlayer &instantaneo) { aoInstantaneo(instantaneo); };
    lp.aoMudarFaixas = [this] { legendas_.aplicarFaixasLembradas(); };
    lp.erro = [this](ResumoPlayer::Erro erro) { definirErro(std::move(erro)); };
    ligacao_.definirLigacoes(std::move(lp));
    connect(&abertura_, &AberturaPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    AspetoPlayer::Ligacoes a;
    a.libertado = [this] { return libertado_; };
    a.textos = [this]() -> const AppLocalizations & { return *textos(); };
    a.aplicar = [this](Aspeto aspeto) {
        if (controlador()) {
            iniciarTarefa(controlador()->definirAspeto(aspeto));
        }
    };
    aspeto_.definirLigacoes(std::move(a));
    connect(&aspeto_, &AspetoPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    connect(&episodios_, &EpisodiosPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    connect(&sessao_, &SessaoSobPedido::mudou, this, &EstadoEcraPlayer::mudou);
    connect(&legendas_, &LegendasEcraPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    connect(&visibilidade_, &VisibilidadeControlos::mudou, this, &EstadoEcraPlayer::mudou);
    connect(&visibilidade_, &VisibilidadeControlos::posicaoLegendasMudou, this,
            &EstadoEcraPlayer::posicaoLegendasMudou);
    connect(&visibilidade_, &VisibilidadeControlos::focarRepouso, this, &EstadoEcraPlayer::focarRepouso);
    connect(&visibilidade_, &VisibilidadeControlos::restaurarFocoControlos, this,
            &EstadoEcraPlayer::restaurarFocoControlos);
}

EstadoEcraPlayer::~EstadoEcraPlayer() {
    libertar();
}

void EstadoEcraPlayer::componentComplete() {
    completo_ = true;
    iniciar();
    prepararDependencias();
}

QString EstadoEcraPlayer::tipoReproducaoNome() const {
    return textoTipoReproducao(tipo_).mid(QStringLiteral("TipoReproducao.").size());
}

void EstadoEcraPlayer::definirTipoReproducao(const QString &nome) {
    const TipoReproducao tipo = tipoReproducaoDeNome(nome).value_or(TipoReproducao::canal);
    if (tipo != tipo_) {
        tipo_ = tipo;
        Q_EMIT argumentosMudaram();
    }
}

void EstadoEcraPlayer::definirIdConteudo(const QString &id) {
    if (id != idConteudo_) {
        idConteudo_ = id;
        Q_EMIT argumentosMudaram();
    }
}

QVariant EstadoEcraPlayer::indiceFonteQml() const { return indiceFonte_ ? QVariant(*indiceFonte_) : QVariant(); }

void EstadoEcraPlayer::definirIndiceFonte(const QVariant &indice) {
    bool ok = false;
    const int valor = indice.toInt(&ok);
    indiceFonte_ = indice.isValid() && !indice.isNull() && ok ? std::optional<int>(valor) : std::nullopt;
    Q_EMIT argumentosMudaram();
}

QVariant EstadoEcraPlayer::idEpisodioQml() const { return idEpisodio_ ? QVariant(*idEpisodio_) : QVariant(); }

void EstadoEcraPlayer::definirIdEpisodio(const QVariant &id) {
    idEpisodio_ = textoOpcional(id);
    Q_EMIT argumentosMudaram();
}

EscopoApp *EstadoEcraPlayer::escopo() const { return escopo_; }

void EstadoEcraPlayer::definirEscopo(EscopoApp *escopo) {
    if (escopo == escopo_) {
        return;
    }
    escopo_ = escopo;
    Q_EMIT escopoMudou();
    const ServicosApp s = escopo ? escopo->servicos() : ServicosApp{};
    bool mudou = false;
    mudou |= trocarDependencia(catalogo_, s.catalogo);
    mudou |= trocarDependencia(gestor_, s.gestorPlayer);
    mudou |= trocarDependencia(definicoes_, s.definicoes);
    mudou |= trocarDependencia(progresso_, s.progresso);
    mudou |= trocarDependencia(faixasSerie_, s.faixasSerie);
    mudou |= trocarDependencia(historico_, s.historicoCanais);
    mudou |= trocarDependencia(ajustes_, s.ajustesSessaoPlayer);
    mudou |= trocarDependencia(roteador_, s.roteador);
    const bool novasMetricas = trocarDependencia(metricas_, s.metricas);
    // The skip segments and the favourites are read when needed: they start nothing.
    bool lidos = trocarDependencia(segmentosSalto_, s.segmentosSalto);
    lidos |= trocarDependencia(watchNext_, s.watchNext);
    lidos |= favoritos_.definirLista(s.canaisFavoritos);
    if (!mudou && !novasMetricas && !lidos) {
        return;
    }
    Q_EMIT dependenciasMudaram();
    // A store given after the attachment still gets the playbacks from then on.
    if (novasMetricas && !libertado_) {
        ligacao_.subscreverMetricas();
    }
    if (completo_ && (mudou || novasMetricas)) {
        prepararDependencias();
    }
}

MensagensQml *EstadoEcraPlayer::mensagensQml() const { return mensagens_; }

void EstadoEcraPlayer::definirMensagens(MensagensQml *mensagens) {
    if (mensagens == mensagens_) {
        return;
    }
    mensagens_ = mensagens;
    Q_EMIT dependenciasMudaram();
    mudar();
}

void EstadoEcraPlayer::definirRelogio(const Relogio *relogio) { agenda_.definirRelogio(relogio); }

void EstadoEcraPlayer::definirJanela(GestorJanela *janela) {
    QObject::disconnect(ligacaoEcraInteiro_);
    janela_ = janela;
    if (janela_ && iniciado_ && !libertado_) {
        ligacaoEcraInteiro_ =
            connect(janela_.data(), &GestorJanela::ecraInteiroMudou, this, &EstadoEcraPlayer::mudar);
    }
}

ControladorPlayer *EstadoEcraPlayer::controlador() const { return ligacao_.controlador(); }

SessaoSobPedido::Contexto EstadoEcraPlayer::contextoSessao() {
    SessaoSobPedido::Contexto c;
    c.tipo = &tipo_;
    c.titulo = &titulo_;
    c.episodio = &episodio_;
    c.temporadas = &temporadas_;
    c.atual = &atual_;
    c.progresso = [this] { return progresso_.data(); };
    c.controlador = [this] { return controlador(); };
    c.segmentos = [this] { return segmentosSalto_.data(); };
    c.watchNext = [this] { return watchNext_.data(); };
    c.posicaoReligacao = [this] { return supervisor_.religando() ? supervisor_.posicaoBoa() : std::nullopt; };
    c.irPara = [this](Duracao posicao) { return irParaPosicao(posicao); };
    return c;
}

const AppLocalizations *EstadoEcraPlayer::textos() const { return &localizacoesDe(mensagens_.data()); }

void EstadoEcraPlayer::mudar() { Q_EMIT mudou(); }

// --- lifecycle -------------------------------------------------------------------------------

void EstadoEcraPlayer::iniciar() {
    if (iniciado_ || libertado_) {
        return;
    }
    iniciado_ = true;
    QPointer<EstadoEcraPlayer> eu(this);
    AtalhosTeclado::registarManipulador(this, [eu](QKeyEvent *evento) { return eu && eu->aoTeclar(evento); });
    if (janela_) {
        ligacaoEcraInteiro_ =
            connect(janela_.data(), &GestorJanela::ecraInteiroMudou, this, &EstadoEcraPlayer::mudar);
    }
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
    profundidadeRota_ = roteador_ ? roteador_->profundidade() : 0;
}

void EstadoEcraPlayer::aoPrimeiroFrame() {
    if (libertado_ || !janela_) {
        return;
    }
    janela_->entrarEcraInteiroDoPlayer(!definicoes_ || definicoes_->ecraInteiroAoReproduzir());
}

void EstadoEcraPlayer::prepararDependencias() {
    if (libertado_) {
        return;
    }
    reiniciarTemporizadorControlos();
    if (dependenciasFeitas_ || !gestor_) {
        return;
    }
    dependenciasFeitas_ = true;
    if (roteador_ && profundidadeRota_ == 0) {
        profundidadeRota_ = roteador_->profundidade();
    }
    if (catalogo_) {
        catalogo_->pausarNotificacoes();
    }
    menus_.tomarVelocidade(ajustes_ ? ajustes_->velocidade() : 1.0);
    ligarAoPlayer();
    iniciarTarefa(abertura_.arrancar());
}

void EstadoEcraPlayer::ligarAoPlayer() {
    if (ligacao_.ligar()) {
        abertura_.aoLigar();
        mudar();
    }
}

void EstadoEcraPlayer::aoInstantaneo(const InstantaneoPlayer &recebido) {
    if (libertado_) {
        return;
    }
    const InstantaneoPlayer instantaneo = sessao_.filtrar(recebido);
    InstantaneoPlayer paraControlos = instantaneo;
    if (eCanal()) {
        paraControlos.aoVivo = true;
    }
    feed_->publicar(paraControlos);
    legendas_.aoInstantaneo(instantaneo);
    sessao_.retomarPosicao(instantaneo);
    supervisor_.supervisionarCarga(instantaneo);
    sessao_.verificarVisto(instantaneo);
    const bool terminou = instantaneo.estado == EstadoPlayer::terminado && atual_.estado != EstadoPlayer::terminado;
    const bool falhou = instantaneo.estado == EstadoPlayer::erro && atual_.estado != EstadoPlayer::erro;
    // The next-episode card and the skip chip come and go with the position:
    // only their changes (and the state's) redraw the screen.
    const bool cartoes = sessao_.mudaramCartoes(instantaneo);
    const bool outraInfo = instantaneo.info != atual_.info;
    const bool redesenhar = instantaneo.estado != atual_.estado || instantaneo.erro != atual_.erro ||
                            cartoes;
    atual_ = instantaneo;
    if (redesenhar) {
        mudar();
    }
    if (outraInfo) {
        Q_EMIT infoMudou();
    }
    if (terminou) {
        aoTerminar();
    }
    if (falhou && !libertado_) {
        iniciarTarefa(tentarOutraVariante());
    }
}

void EstadoEcraPlayer::libertar() {
    if (libertado_) {
        return;
    }
    if (dependenciasFeitas_ && !eCanal()) {
        // The last word on this title: the notifying save, then the watch-next record.
        sessao_.gravarProgresso(false);
        sessao_.publicarWatchNext();
    }
    libertado_ = true;
    visibilidade_.libertar();
    supervisor_.libertar();
    sessao_.libertar();
    folhas_.libertar();
    AtalhosTeclado::removerManipulador(this);
    QObject::disconnect(ligacaoEcraInteiro_);
    if (iniciado_ && janela_) {
        janela_->agendarSaidaEcraInteiroDoPlayer();
    }
    agenda_.cancelarTodos();
    legendas_.libertar();
    ligacao_.desligar();
    if (dependenciasFeitas_) {
        if (gestor_) {
            iniciarTarefa(gestor_->libertar());
        }
        if (catalogo_) {
            catalogo_->retomarNotificacoes();
        }
    }
}

// --- view ---------------------------------------------------------------------------------------

void EstadoEcraPlayer::definirErro(ResumoPlayer::Erro erro) {
    if (!libertado_ && resumo_.definirErro(std::move(erro))) {
        mudar();
    }
}

int EstadoEcraPlayer::passoSeek() const { return definicoes_ ? definicoes_->passoSeekSegundos() : 10; }
int EstadoEcraPlayer::passoBarra() const { return definicoes_ ? definicoes_->passoBarraSegundos() : 30; }

ClasseAparelho EstadoEcraPlayer::classeAparelho() const {
    return classe_.value_or(factosAparelho().classe);
}

QCoro::Task<> EstadoEcraPlayer::irParaPosicao(Duracao posicao) {
    if (eCanal() || !controlador()) {
        co_return;
    }
    legendas_.ressincronizarLegenda(posicao);
    QPointer<ControladorPlayer> c = controlador();
    co_await c->procurar(posicao);
}

bool EstadoEcraPlayer::ecraInteiro() const { return janela_ && janela_->ecraInteiro(); }

void EstadoEcraPlayer::alternarEcraInteiro() {
    if (janela_) {
        janela_->alternarEcraInteiro();
    }
}

void EstadoEcraPlayer::aoMoverRato() { visibilidade_.aoMoverRato(); }

void EstadoEcraPlayer::aoClicarVideo() {
    if (libertado_) {
        return;
    }
    // At once: a double click is this click and then the full-screen toggle.
    executarClique();
}

void EstadoEcraPlayer::aoDuploCliqueVideo() {
    if (libertado_) {
        return;
    }
    alternarEcraInteiro();
}

void EstadoEcraPlayer::executarClique() {
    alternarPausa();
    const bool estavamEscondidos = !controlosVisiveis();
    aoMoverRato();
    if (estavamEscondidos) {
        Q_EMIT restaurarFocoControlos();
    }
}

void EstadoEcraPlayer::definirControlosVisiveis(bool visiveis) { visibilidade_.definirControlosVisiveis(visiveis); }

void EstadoEcraPlayer::abrirPainelOpcoes() { visibilidade_.abrirPainelOpcoes(); }

void EstadoEcraPlayer::fecharPainelOpcoes() { visibilidade_.fecharPainelOpcoes(); }

void EstadoEcraPlayer::reiniciarTemporizadorControlos() { visibilidade_.reiniciarTemporizador(); }

void EstadoEcraPlayer::definirDeslocamentoControlos(double fracao) { visibilidade_.definirDeslocamento(fracao); }

void EstadoEcraPlayer::aplicarPosicaoLegendas(bool forcar) { visibilidade_.aplicarPosicaoLegendas(forcar); }

void EstadoEcraPlayer::definirCursorVisivel(bool visivel) { visibilidade_.definirCursorVisivel(visivel); }

bool EstadoEcraPlayer::outraRotaPorCima() const {
    if (libertado_) {
        return false;
    }
    // An answered sheet is gone for the player, even during the turn before
    // its request is let go: the controls count their 6 s again at once.
    if (const PedidoModal *modal = Modais::processo().aberto(); modal && !modal->concluido()) {
        return true;
    }
    return roteador_ && profundidadeRota_ > 0 && roteador_->profundidade() > profundidadeRota_;
}

void EstadoEcraPlayer::alternarPausa() {
    if (!controlador()) {
        return;
    }
    if (atual_.estado == EstadoPlayer::aTocar) {
        iniciarTarefa(controlador()->pausar());
    } else {
        iniciarTarefa(controlador()->reproduzir());
    }
}

void EstadoEcraPlayer::alternarMudo() {
    if (!controlador()) {
        return;
    }
    mudo_ = !mudo_;
    mudar();
    iniciarTarefa(controlador()->definirVolume(mudo_ ? 0.0 : 1.0));
    mostrarRetorno(mudo_ ? textos()->semSom() : textos()->somLigado());
}

void EstadoEcraPlayer::mostrarRetorno(const QString &texto) { visibilidade_.mostrarRetorno(texto); }

void EstadoEcraPlayer::sair() {
    if (aSair_ || libertado_) {
        return;
    }
    aSair_ = true;
    if (!roteador_) {
        return;
    }
    if (roteador_->podeRetirar()) {
        roteador_->retirar();
    } else {
        roteador_->ir(QStringLiteral("/home"));
    }
}

void EstadoEcraPlayer::avancarSegundos(int segundos) {
    if (eCanal() || !controlador()) {
        return;
    }
    const Duracao alvo = std::max(Duracao(0), atual_.posicao + std::chrono::seconds(segundos));
    legendas_.ressincronizarLegenda(alvo);
    iniciarTarefa(controlador()->procurar(alvo));
}

void EstadoEcraPlayer::irPara(double segundos) {
    if (eCanal() || !controlador()) {
        return;
    }
    const auto alvo = std::chrono::duration_cast<Duracao>(std::chrono::duration<double>(std::max(0.0, segundos)));
    legendas_.ressincronizarLegenda(alvo);
    iniciarTarefa(controlador()->procurar(alvo));
}

// --- keys ------------------------------------------------------------------------------------

ContextoTeclasPlayer EstadoEcraPlayer::contextoTeclas() const {
    ContextoTeclasPlayer c;
    c.tipo = tipo_;
    c.guiaDisponivel = canal_ && canal_->inicioPrograma.has_value();
    c.podeEscolherFaixas =
        controlador() && (!controlador()->faixasAudio().isEmpty() || !controlador()->faixasLegenda().isEmpty() ||
                         legendas_.relogio()->temDocumento());
    c.temEpisodioSeguinte = tipo_ == TipoReproducao::episodio && episodioSeguinte().has_value();
    c.ofertaSalto = sessao_.ofertaSalto(atual_).has_value();
    return c;
}

bool EstadoEcraPlayer::executar(AcaoTeclaPlayer acao) {
    switch (acao) {
    case AcaoTeclaPlayer::alternarPausa: alternarPausa(); return true;
    case AcaoTeclaPlayer::alternarEcraInteiro: alternarEcraInteiro(); return true;
    case AcaoTeclaPlayer::alternarMudo: alternarMudo(); return true;
    case AcaoTeclaPlayer::mostrarOpcoes:
        definirControlosVisiveis(true);
        abrirPainelOpcoes();
        return true;
    case AcaoTeclaPlayer::sair: sair(); return true;
    case AcaoTeclaPlayer::canalSeguinte: return saltarCanal(1);
    case AcaoTeclaPlayer::canalAntes: return saltarCanal(-1);
    case AcaoTeclaPlayer::recuar: avancarSegundos(-passoSeek()); return true;
    case AcaoTeclaPlayer::avancar: avancarSegundos(passoSeek()); return true;
    case AcaoTeclaPlayer::canalAnterior: iniciarTarefa(canalAnterior()); return true;
    case AcaoTeclaPlayer::mostrarGuia: abrirGuiaCanal(); return true;
    case AcaoTeclaPlayer::escolherCanal: abrirEscolhaCanal(); return true;
    case AcaoTeclaPlayer::alternarAspeto: alternarAspeto(); return true;
    case AcaoTeclaPlayer::menuAudioLegendas: iniciarTarefa(menuAudioLegendasPorTecla()); return true;
    case AcaoTeclaPlayer::proximoEpisodio:
        if (!episodioSeguinte()) {
            return false;
        }
        tocarProximoEpisodio();
        return true;
    case AcaoTeclaPlayer::saltarSegmento:
        if (!sessao_.ofertaSalto(atual_)) {
            return false;
        }
        saltarOferta();
        return true;
    case AcaoTeclaPlayer::escolherEpisodio:
        if (tipo_ != TipoReproducao::episodio || !titulo_) {
            return false;
        }
        iniciarTarefa(escolherEpisodio());
        return true;
    case AcaoTeclaPlayer::nenhuma: return false;
    }
    return false;
}

bool EstadoEcraPlayer::aoTeclar(QKeyEvent *evento) { return evento && teclas_.aoTeclar(*evento); }

TeclasPlayer::Ligacoes EstadoEcraPlayer::ligacoesTeclas() {
    TeclasPlayer::Ligacoes t;
    t.libertado = [this] { return libertado_; };
    t.outraRotaPorCima = [this] { return outraRotaPorCima(); };
    t.eCanal = [this] { return eCanal(); };
    t.controlosVisiveis = [this] { return controlosVisiveis(); };
    t.painelOpcoesAberto = [this] { return painelOpcoesAberto(); };
    t.mostrarProximoEpisodio = [this] { return mostrarProximoEpisodio(); };
    t.ecraInteiro = [this] { return ecraInteiro(); };
    t.contexto = [this] { return contextoTeclas(); };
    t.executar = [this](AcaoTeclaPlayer acao) { return executar(acao); };
    t.digitar = [this](int digito) { digitarNumeroCanal(digito); };
    t.tocarProximoEpisodio = [this] { tocarProximoEpisodio(); };
    t.sairDoEcraInteiro = [this] {
        if (janela_) {
            janela_->definirEcraInteiro(false);
        }
    };
    t.abrirPainelOpcoes = [this] { abrirPainelOpcoes(); };
    t.fecharPainelOpcoes = [this] { fecharPainelOpcoes(); };
    t.mostrarControlos = [this] {
        definirControlosVisiveis(true);
        Q_EMIT restaurarFocoControlos();
    };
    t.reiniciarTemporizador = [this] { reiniciarTemporizadorControlos(); };
    t.sair = [this] { sair(); };
    return t;
}

EpisodiosPlayer::Ligacoes EstadoEcraPlayer::ligacoesEpisodios() {
    EpisodiosPlayer::Ligacoes e;
    e.libertado = [this] { return libertado_; };
    e.eEpisodio = [this] { return tipo_ == TipoReproducao::episodio; };
    e.titulo = [this] { return titulo_; };
    e.episodio = [this] { return episodio_; };
    e.temporadas = &temporadas_;
    e.progresso = [this] { return progresso_.data(); };
    e.carregarTemporadas = [this] { return abertura_.temporadasDaFonte(); };
    e.mostrarFolha = [this](QList<GrupoFolha> grupos, QVariant atual, QString serie) {
        const AppLocalizations *t = textos();
        QPointer<ControladorCatalogo> catalogo = catalogo_;
        return comControlosSuspensos([grupos, atual, serie, t, catalogo]() {
            return mostrarFolhaEpisodios(grupos, atual, serie, *t, catalogo);
        });
    };
    e.gravarProgresso = [this] { sessao_.gravarProgresso(false); };
    e.tocar = [this](Episodio episodio) { return tocarEpisodio(std::move(episodio)); };
    return e;
}

AberturaPlayer::Ligacoes EstadoEcraPlayer::ligacoesAbertura() {
    AberturaPlayer::Ligacoes a;
    a.tipo = &tipo_;
    a.idConteudo = &idConteudo_;
    a.idEpisodio = &idEpisodio_;
    a.canal = &canal_;
    a.titulo = &titulo_;
    a.temporadas = &temporadas_;
    a.episodio = &episodio_;
    a.libertado = [this] { return libertado_; };
    a.indiceFonte = [this] { return indiceFonte(); };
    a.catalogo = [this] { return catalogo_.data(); };
    a.gestor = [this] { return gestor_.data(); };
    a.controlador = [this] { return controlador(); };
    a.definicoes = [this] { return definicoes_.data(); };
    a.progresso = [this] { return progresso_.data(); };
    a.historico = [this] { return historico_.data(); };
    a.varianteEscolhida = [this] { return supervisor_.varianteEscolhida(); };
    a.escolherVariante = [this](std::optional<QString> url) { supervisor_.escolherVariante(std::move(url)); };
    a.pararReligacao = [this] { supervisor_.pararReligar(); };
    a.aoAbrirStream = [this](bool doInicio) { legendas_.aoAbrirStream(doInicio); };
    a.erro = [this](ResumoPlayer::Erro erro) { definirErro(std::move(erro)); };
    a.elevacaoControlos = [this] { return visibilidade_.elevacaoControlos(); };
    a.posicaoAplicada = [this](double posicao) { visibilidade_.posicaoAplicada(posicao); };
    a.carregarSegmentosSalto = [this] { return sessao_.carregarSegmentosSalto(); };
    a.novoEpisodio = [this] {
        sessao_.novoEpisodio();
        InstantaneoPlayer parado;
        parado.estado = EstadoPlayer::parado;
        atual_ = parado;
        supervisor_.esquecerPosicaoBoa();
        feed_->publicar(parado);
    };
    a.episodioAberto = [this] { sessao_.trocaAberta(); };
    a.mostrarControlos = [this] { definirControlosVisiveis(true); };
    return a;
}

ListaCanais EstadoEcraPlayer::canaisDaLista() const {
    if (!catalogo_) {
        return {};
    }
    return definicoes_ ? catalogo_->canaisVisiveis(*definicoes_) : catalogo_->listaCanais();
}

bool EstadoEcraPlayer::saltarCanal(int passo) {
    if (!eCanal()) {
        return false;
    }
    zapping_.saltar(passo);
    return true;
}

// --- supervision -------------------------------------------------------------------------------

void EstadoEcraPlayer::desistirReligar() {
    const QString texto =
        eCanal() ? textos()->naoFoiPossivelLigarAEsteCanalTente() : textos()->naoFoiPossivelReproduzirTenteMaisTarde();
    supervisor_.pararReligar();
    qCInfo(zunaDiagnostico, "DiduZivo: player: desistiu de religar");
    const Mensageiro mensageiro = mensageiro_;
    sair();
    if (mensageiro) {
        mensageiro(texto, static_cast<int>(avisoDesistenciaMs));
    } else if (AvisosApp::processo().temLugar()) {
        AvisosApp::processo().mostrar(texto, static_cast<int>(avisoDesistenciaMs));
    }
}

// --- summary and sheets ----------------------------------------------------------------------

ResumoPlayer::Contexto EstadoEcraPlayer::contextoResumo() {
    ResumoPlayer::Contexto c;
    c.tipo = &tipo_;
    c.canal = &canal_;
    c.titulo = &titulo_;
    c.episodio = &episodio_;
    c.temporadas = &temporadas_;
    c.atual = &atual_;
    c.textos = [this]() -> const AppLocalizations & { return *textos(); };
    c.numeroCanal = [this](const QString &id) { return zapping_.numeroDe(id); };
    c.fontesVisiveis = [this] {
        return catalogo_ && definicoes_ ? catalogo_->fontesVisiveis(*definicoes_)
                                        : QList<std::pair<QString, QString>>();
    };
    c.varianteEscolhida = [this] { return supervisor_.varianteEscolhida(); };
    c.avisoRede = [this] { return supervisor_.avisoRede(); };
    c.episodioSeguinte = [this] { return episodioSeguinte(); };
    c.ofertaSalto = [this] { return sessao_.ofertaSalto(atual_); };
    return c;
}

namespace {
QCoro::Task<std::optional<QVariant>> correrMenuAudioLegendas(QPointer<EstadoEcraPlayer> eu) {
    if (eu) {
        co_await eu->legendas().abrirMenuAudioLegendas();
    }
    co_return std::nullopt;
}
} // namespace

QCoro::Task<> EstadoEcraPlayer::menuAudioLegendasPorTecla() {
    QPointer<EstadoEcraPlayer> eu(this);
    auto tarefa = comControlosSuspensos([eu]() { return correrMenuAudioLegendas(eu); });
    co_await std::move(tarefa);
}

void EstadoEcraPlayer::abrirGuiaCanal() { iniciarTarefa(folhas_.mostrarGuiaCanal()); }
void EstadoEcraPlayer::abrirEscolhaCanal() { iniciarTarefa(folhas_.escolherCanal()); }
void EstadoEcraPlayer::abrirInfoStream() { iniciarTarefa(folhas_.mostrarInfoStream()); }

FolhasPlayer::Contexto EstadoEcraPlayer::contextoFolhas() {
    FolhasPlayer::Contexto c;
    c.canal = &canal_;
    c.atual = &atual_;
    c.catalogo = [this] { return catalogo_.data(); };
    c.definicoes = [this] { return definicoes_.data(); };
    c.historico = [this] { return historico_.data(); };
    c.favoritos = [this] { return favoritos_.lista(); };
    c.controlador = [this] { return controlador(); };
    c.textos = [this]() -> const AppLocalizations & { return *textos(); };
    c.classe = [this] { return classeAparelho(); };
    c.lista = [this] { return canaisDaLista(); };
    c.tituloReproducao = [this] { return resumoReproducao().titulo; };
    c.antesDaFolha = [this] { visibilidade_.suspenderOcultacao(); };
    c.depoisDaFolha = [this] {
        definirControlosVisiveis(true);
        Q_EMIT restaurarFocoControlos();
        reiniciarTemporizadorControlos();
    };
    c.tocarCanal = [this](CanalPtr canal) { return abertura_.abrirCanalEscolhido(std::move(canal)); };
    return c;
}

LegendasEcraPlayer::Contexto EstadoEcraPlayer::contextoLegendas() {
    LegendasEcraPlayer::Contexto c;
    c.tipo = &tipo_;
    c.titulo = &titulo_;
    c.episodio = &episodio_;
    c.idEpisodio = &idEpisodio_;
    c.atual = &atual_;
    c.velocidade = menus_.enderecoVelocidade();
    c.definicoes = [this] { return definicoes_.data(); };
    c.faixasSerie = [this] { return faixasSerie_.data(); };
    c.controlador = [this] { return controlador(); };
    c.servicoLegendas = [this] { return escopo_ ? escopo_->servicos().legendas : nullptr; };
    c.textos = [this]() -> const AppLocalizations & { return *textos(); };
    c.aplicarPosicao = [this] { aplicarPosicaoLegendas(); };
    return c;
}

MenusPlayer::Ligacoes EstadoEcraPlayer::ligacoesMenus() {
    MenusPlayer::Ligacoes l;
    l.tipo = [this] { return tipo_; };
    l.classe = [this] { return classeAparelho(); };
    l.canal = [this] { return canal_; };
    l.titulo = [this] { return titulo_; };
    l.atual = [this]() -> const InstantaneoPlayer & { return atual_; };
    l.libertado = [this] { return libertado_; };
    l.textos = [this]() -> const AppLocalizations & { return *textos(); };
    l.definicoes = [this] { return definicoes_.data(); };
    l.ajustes = [this] { return ajustes_.data(); };
    l.controlador = [this] { return controlador(); };
    l.relogioLegendas = [this] { return legendas_.relogio(); };
    l.info = [this] { return controlador() ? controlador()->info() : std::nullopt; };
    l.temEpisodioSeguinte = [this] { return episodioSeguinte().has_value(); };
    l.temIntro = [this] { return sessao_.intro().has_value(); };
    l.ecraInteiro = [this] { return ecraInteiro(); };
    l.canalFavorito = [this] { return canalFavorito(); };
    l.textoAspeto = [this] { return textoAspeto(); };
    l.indiceFonte = [this] { return indiceFonte(); };
    l.definirIndiceFonte = [this](int indice) { indiceFonte_ = indice; };
    l.varianteEscolhida = [this] { return supervisor_.varianteEscolhida(); };
    l.escolherVariante = [this](const QString &url) { supervisor_.escolherVariante(url); };
    l.reabrir = [this](bool manter, std::optional<Duracao> inicio) { return reabrirStream(manter, inicio); };
    l.aplicarPosicaoLegendas = [this] { aplicarPosicaoLegendas(true); };
    l.reiniciarTemporizador = [this] { reiniciarTemporizadorControlos(); };
    l.executar = [this](EntradaMenuPlayer e) { executarEntrada(e); };
    return l;
}

void EstadoEcraPlayer::executarEntrada(EntradaMenuPlayer entrada) {
    switch (entrada) {
    case EntradaMenuPlayer::alternarPausa: alternarPausa(); break;
    case EntradaMenuPlayer::proximoEpisodio: tocarProximoEpisodio(); break;
    case EntradaMenuPlayer::ecraInteiro: alternarEcraInteiro(); break;
    case EntradaMenuPlayer::recomecar: iniciarTarefa(irParaPosicao(Duracao(0))); break;
    case EntradaMenuPlayer::saltarIntro: iniciarTarefa(sessao_.saltarIntro()); break;
    case EntradaMenuPlayer::episodios: iniciarTarefa(escolherEpisodio()); break;
    case EntradaMenuPlayer::favorito: alternarFavoritoCanal(); break;
    case EntradaMenuPlayer::audioLegendas: iniciarTarefa(legendas_.abrirMenuAudioLegendas()); break;
    case EntradaMenuPlayer::informacao: iniciarTarefa(folhas_.mostrarInfoStream()); break;
    case EntradaMenuPlayer::aspeto: alternarAspeto(); break;
    default: break; // the menus' own pickers
    }
}

void EstadoEcraPlayer::abrirMenuAudioLegendasQml() { iniciarTarefa(legendas_.abrirMenuAudioLegendas()); }

} // namespace zuna
