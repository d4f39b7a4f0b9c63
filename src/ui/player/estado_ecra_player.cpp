#include "ui/player/estado_ecra_player.h"

#include "profiles/historico_canais.h"
#include "catalogue/controlador_catalogo.h"
#include "core/ajustes_sessao_player.h"
#include "core/definicoes.h"
#include "core/gestor_janela.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/localizacoes_qml.h"
#include "player/controlador_player.h"
#include "player/gestor_player.h"
#include "ui/kit/atalhos_teclado.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/navegacao/roteador.h"

#include <QKeyEvent>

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
    v.servicos = &servicos_;
    v.visiveisMudaram = [this](bool visiveis) {
        if (servicos_.gestor) {
            servicos_.gestor->avisarControlosVisiveis(visiveis);
        }
    };
    v.aplicarEstiloLegendas = [this](double elevacao) { return comandos_.aplicarEstiloLegendas(elevacao); };
    visibilidade_.definirLigacoes(std::move(v));
    ComandosPlayer::Ligacoes c;
    c.servicos = &servicos_;
    c.reproducao = &reproducao_;
    c.aoProcurar = [this](Duracao alvo) { legendas_.ressincronizarLegenda(alvo); };
    c.retorno = [this](const QString &texto) { mostrarRetorno(texto); };
    comandos_.definirLigacoes(std::move(c));
    connect(&comandos_, &ComandosPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    SupervisorStream::Ligacoes l;
    l.reproducao = &reproducao_;
    l.reabrir = [this](bool manter, std::optional<Duracao> inicio) { return reabrirStream(manter, inicio); };
    l.desistir = [this] { desistirReligar(); };
    supervisor_.definirLigacoes(std::move(l));
    connect(&supervisor_, &SupervisorStream::mudou, this, &EstadoEcraPlayer::mudou);
    ZappingCanais::Ligacoes z;
    z.lista = [this] { return servicos_.canaisVisiveis(); };
    z.reproducao = &reproducao_;
    z.historico = [this] { return servicos_.historico ? servicos_.historico->ids() : QStringList(); };
    z.canalPorId = [this](const QString &id) { return servicos_.catalogo ? servicos_.catalogo->canalPorId(id) : nullptr; };
    z.mudar = [this](CanalPtr canal) { return abertura_.mudarCanal(std::move(canal)); };
    zapping_.definirLigacoes(std::move(z));
    connect(&zapping_, &ZappingCanais::mudou, this, &EstadoEcraPlayer::mudou);
    gestos_.definirLigacoes({.reproducao = &reproducao_});
    menus_.definirLigacoes({.servicos = &servicos_, .reproducao = &reproducao_});
    connect(&menus_, &MenusPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    teclas_.definirLigacoes({.reproducao = &reproducao_});
    favoritos_.definirLigacoes({.reproducao = &reproducao_});
    saida_.definirLigacoes({.servicos = &servicos_, .reproducao = &reproducao_});
    connect(&favoritos_, &FavoritosPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    episodios_.definirLigacoes(ligacoesEpisodios());
    abertura_.definirLigacoes(ligacoesAbertura());
    LigacaoPlayer::Ligacoes lp;
    lp.servicos = &servicos_;
    lp.aoInstantaneo = [this](const InstantaneoPlayer &instantaneo) { aoInstantaneo(instantaneo); };
    lp.aoMudarFaixas = [this] { legendas_.aplicarFaixasLembradas(); };
    lp.erro = [this](ResumoPlayer::Erro erro) { definirErro(std::move(erro)); };
    ligacao_.definirLigacoes(std::move(lp));
    connect(&abertura_, &AberturaPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    AspetoPlayer::Ligacoes a;
    a.servicos = &servicos_;
    a.reproducao = &reproducao_;
    a.aplicar = [this](Aspeto aspeto) { comandos_.aplicarAspeto(aspeto); };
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
    return textoTipoReproducao(reproducao_.tipo).mid(QStringLiteral("TipoReproducao.").size());
}

void EstadoEcraPlayer::definirTipoReproducao(const QString &nome) {
    const TipoReproducao tipo = tipoReproducaoDeNome(nome).value_or(TipoReproducao::canal);
    if (tipo != reproducao_.tipo) {
        reproducao_.tipo = tipo;
        Q_EMIT argumentosMudaram();
    }
}

void EstadoEcraPlayer::definirIdConteudo(const QString &id) {
    if (id != reproducao_.idConteudo) {
        reproducao_.idConteudo = id;
        Q_EMIT argumentosMudaram();
    }
}

QVariant EstadoEcraPlayer::indiceFonteQml() const { return reproducao_.indiceFonte ? QVariant(*reproducao_.indiceFonte) : QVariant(); }

void EstadoEcraPlayer::definirIndiceFonte(const QVariant &indice) {
    bool ok = false;
    const int valor = indice.toInt(&ok);
    reproducao_.indiceFonte = indice.isValid() && !indice.isNull() && ok ? std::optional<int>(valor) : std::nullopt;
    Q_EMIT argumentosMudaram();
}

QVariant EstadoEcraPlayer::idEpisodioQml() const { return reproducao_.idEpisodio ? QVariant(*reproducao_.idEpisodio) : QVariant(); }

void EstadoEcraPlayer::definirIdEpisodio(const QVariant &id) {
    reproducao_.idEpisodio = textoOpcional(id);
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
    const auto [mudou, novasMetricas, lidosServicos] = servicos_.tomar(s);
    // The favourites are read when needed too: they start nothing.
    const bool lidos = favoritos_.definirLista(s.canaisFavoritos) || lidosServicos;
    if (!mudou && !novasMetricas && !lidos) {
        return;
    }
    Q_EMIT dependenciasMudaram();
    // A store given after the attachment still gets the playbacks from then on.
    if (novasMetricas && !reproducao_.libertado) {
        ligacao_.subscreverMetricas();
    }
    if (completo_ && (mudou || novasMetricas)) {
        prepararDependencias();
    }
}

MensagensQml *EstadoEcraPlayer::mensagensQml() const { return servicos_.mensagens; }

void EstadoEcraPlayer::definirMensagens(MensagensQml *mensagens) {
    if (mensagens == servicos_.mensagens) {
        return;
    }
    servicos_.mensagens = mensagens;
    Q_EMIT dependenciasMudaram();
    mudar();
}

void EstadoEcraPlayer::definirRelogio(const Relogio *relogio) { agenda_.definirRelogio(relogio); }

void EstadoEcraPlayer::definirJanela(GestorJanela *janela) {
    QObject::disconnect(ligacaoEcraInteiro_);
    janela_ = janela;
    if (janela_ && iniciado_ && !reproducao_.libertado) {
        ligacaoEcraInteiro_ =
            connect(janela_.data(), &GestorJanela::ecraInteiroMudou, this, &EstadoEcraPlayer::mudar);
    }
}

ControladorPlayer *EstadoEcraPlayer::controlador() const { return ligacao_.controlador(); }

SessaoSobPedido::Contexto EstadoEcraPlayer::contextoSessao() {
    SessaoSobPedido::Contexto c;
    c.servicos = &servicos_;
    c.reproducao = &reproducao_;
    c.posicaoReligacao = [this] { return supervisor_.religando() ? supervisor_.posicaoBoa() : std::nullopt; };
    c.irPara = [this](Duracao posicao) { return irParaPosicao(posicao); };
    return c;
}

const AppLocalizations *EstadoEcraPlayer::textos() const { return &servicos_.textos(); }

void EstadoEcraPlayer::mudar() { Q_EMIT mudou(); }

// --- lifecycle -------------------------------------------------------------------------------

void EstadoEcraPlayer::iniciar() {
    if (iniciado_ || reproducao_.libertado) {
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
    profundidadeRota_ = servicos_.roteador ? servicos_.roteador->profundidade() : 0;
}

void EstadoEcraPlayer::aoPrimeiroFrame() {
    if (reproducao_.libertado || !janela_) {
        return;
    }
    janela_->entrarEcraInteiroDoPlayer(!servicos_.definicoes || servicos_.definicoes->ecraInteiroAoReproduzir());
}

void EstadoEcraPlayer::prepararDependencias() {
    if (reproducao_.libertado) {
        return;
    }
    reiniciarTemporizadorControlos();
    if (dependenciasFeitas_ || !servicos_.gestor) {
        return;
    }
    dependenciasFeitas_ = true;
    if (servicos_.roteador && profundidadeRota_ == 0) {
        profundidadeRota_ = servicos_.roteador->profundidade();
    }
    if (servicos_.catalogo) {
        servicos_.catalogo->pausarNotificacoes();
    }
    menus_.tomarVelocidade(servicos_.ajustes ? servicos_.ajustes->velocidade() : 1.0);
    ligarAoPlayer();
    iniciarTarefa(abertura_.arrancar());
}

void EstadoEcraPlayer::ligarAoPlayer() {
    if (ligacao_.ligar()) {
        servicos_.controlador = ligacao_.controlador();
        abertura_.aoLigar();
        mudar();
    }
}

void EstadoEcraPlayer::aoInstantaneo(const InstantaneoPlayer &recebido) {
    if (reproducao_.libertado) {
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
    const bool terminou = instantaneo.estado == EstadoPlayer::terminado && reproducao_.atual.estado != EstadoPlayer::terminado;
    const bool falhou = instantaneo.estado == EstadoPlayer::erro && reproducao_.atual.estado != EstadoPlayer::erro;
    // The next-episode card and the skip chip come and go with the position:
    // only their changes (and the state's) redraw the screen.
    const bool cartoes = sessao_.mudaramCartoes(instantaneo);
    const bool outraInfo = instantaneo.info != reproducao_.atual.info;
    const bool redesenhar = instantaneo.estado != reproducao_.atual.estado || instantaneo.erro != reproducao_.atual.erro ||
                            cartoes;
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
    if (falhou && !reproducao_.libertado) {
        iniciarTarefa(tentarOutraVariante());
    }
}

void EstadoEcraPlayer::libertar() {
    if (reproducao_.libertado) {
        return;
    }
    if (dependenciasFeitas_ && !eCanal()) {
        // The last word on this title: the notifying save, then the watch-next record.
        sessao_.gravarProgresso(false);
        sessao_.publicarWatchNext();
    }
    reproducao_.libertado = true;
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
        if (servicos_.gestor) {
            iniciarTarefa(servicos_.gestor->libertar());
        }
        if (servicos_.catalogo) {
            servicos_.catalogo->retomarNotificacoes();
        }
    }
}

// --- view ---------------------------------------------------------------------------------------

void EstadoEcraPlayer::definirErro(ResumoPlayer::Erro erro) {
    if (!reproducao_.libertado && resumo_.definirErro(std::move(erro))) {
        mudar();
    }
}

int EstadoEcraPlayer::passoSeek() const { return servicos_.definicoes ? servicos_.definicoes->passoSeekSegundos() : 10; }
int EstadoEcraPlayer::passoBarra() const { return servicos_.definicoes ? servicos_.definicoes->passoBarraSegundos() : 30; }

ClasseAparelho EstadoEcraPlayer::classeAparelho() const {
    return classe_.value_or(factosAparelho().classe);
}

bool EstadoEcraPlayer::ecraInteiro() const { return janela_ && janela_->ecraInteiro(); }

void EstadoEcraPlayer::alternarEcraInteiro() {
    if (janela_) {
        janela_->alternarEcraInteiro();
    }
}

void EstadoEcraPlayer::aoMoverRato() { visibilidade_.aoMoverRato(); }

void EstadoEcraPlayer::aoClicarVideo() {
    if (reproducao_.libertado) {
        return;
    }
    // At once: a double click is this click and then the full-screen toggle.
    executarClique();
}

void EstadoEcraPlayer::aoDuploCliqueVideo() {
    if (reproducao_.libertado) {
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
    if (reproducao_.libertado) {
        return false;
    }
    // An answered sheet is gone for the player, even during the turn before
    // its request is let go: the controls count their 6 s again at once.
    if (const PedidoModal *modal = Modais::processo().aberto(); modal && !modal->concluido()) {
        return true;
    }
    return servicos_.roteador && profundidadeRota_ > 0 && servicos_.roteador->profundidade() > profundidadeRota_;
}

void EstadoEcraPlayer::mostrarRetorno(const QString &texto) { visibilidade_.mostrarRetorno(texto); }

// --- keys ------------------------------------------------------------------------------------

ContextoTeclasPlayer EstadoEcraPlayer::contextoTeclas() const {
    ContextoTeclasPlayer c;
    c.tipo = reproducao_.tipo;
    c.guiaDisponivel = reproducao_.canal && reproducao_.canal->inicioPrograma.has_value();
    c.podeEscolherFaixas =
        controlador() && (!controlador()->faixasAudio().isEmpty() || !controlador()->faixasLegenda().isEmpty() ||
                         legendas_.relogio()->temDocumento());
    c.temEpisodioSeguinte = reproducao_.tipo == TipoReproducao::episodio && episodioSeguinte().has_value();
    c.ofertaSalto = sessao_.ofertaSalto(reproducao_.atual).has_value();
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
    case AcaoTeclaPlayer::canalSeguinte: return zapping_.saltar(1);
    case AcaoTeclaPlayer::canalAntes: return zapping_.saltar(-1);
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
        if (!sessao_.ofertaSalto(reproducao_.atual)) {
            return false;
        }
        saltarOferta();
        return true;
    case AcaoTeclaPlayer::escolherEpisodio:
        if (reproducao_.tipo != TipoReproducao::episodio || !reproducao_.titulo) {
            return false;
        }
        iniciarTarefa(escolherEpisodio());
        return true;
    case AcaoTeclaPlayer::nenhuma: return false;
    }
    return false;
}

bool EstadoEcraPlayer::aoTeclar(QKeyEvent *evento) { return evento && teclas_.aoTeclar(*evento); }

void EstadoEcraPlayer::sairDoEcraInteiro() {
    if (janela_) {
        janela_->definirEcraInteiro(false);
    }
}

void EstadoEcraPlayer::mostrarControlos() {
    definirControlosVisiveis(true);
    Q_EMIT restaurarFocoControlos();
}

void EstadoEcraPlayer::manterControlos() {
    if (controlosVisiveis()) {
        reiniciarTemporizadorControlos();
    }
}

EpisodiosPlayer::Ligacoes EstadoEcraPlayer::ligacoesEpisodios() {
    EpisodiosPlayer::Ligacoes e;
    e.servicos = &servicos_;
    e.reproducao = &reproducao_;
    e.carregarTemporadas = [this] { return abertura_.temporadasDaFonte(); };
    e.mostrarFolha = [this](QList<GrupoFolha> grupos, QVariant atual, QString serie) {
        const AppLocalizations *t = textos();
        QPointer<ControladorCatalogo> catalogo = servicos_.catalogo;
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
    a.servicos = &servicos_;
    a.reproducao = &reproducao_;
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
        reproducao_.atual = parado;
        supervisor_.esquecerPosicaoBoa();
        feed_->publicar(parado);
    };
    a.episodioAberto = [this] { sessao_.trocaAberta(); };
    a.mostrarControlos = [this] { definirControlosVisiveis(true); };
    return a;
}

// --- supervision -------------------------------------------------------------------------------

void EstadoEcraPlayer::desistirReligar() {
    supervisor_.pararReligar();
    saida_.desistir();
}

// --- summary and sheets ----------------------------------------------------------------------

ResumoPlayer::Contexto EstadoEcraPlayer::contextoResumo() {
    ResumoPlayer::Contexto c;
    c.servicos = &servicos_;
    c.reproducao = &reproducao_;
    c.numeroCanal = [this](const QString &id) { return zapping_.numeroDe(id); };
    c.fontesVisiveis = [this] {
        return servicos_.catalogo && servicos_.definicoes
                   ? servicos_.catalogo->fontesVisiveis(*servicos_.definicoes)
                   : QList<std::pair<QString, QString>>();
    };
    c.varianteEscolhida = [this] { return supervisor_.varianteEscolhida(); };
    c.avisoRede = [this] { return supervisor_.avisoRede(); };
    c.episodioSeguinte = [this] { return episodioSeguinte(); };
    c.ofertaSalto = [this] { return sessao_.ofertaSalto(reproducao_.atual); };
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
void EstadoEcraPlayer::abrirEscolhaEpisodio() { iniciarTarefa(escolherEpisodio()); }

FolhasPlayer::Contexto EstadoEcraPlayer::contextoFolhas() {
    FolhasPlayer::Contexto c;
    c.servicos = &servicos_;
    c.reproducao = &reproducao_;
    c.favoritos = [this] { return favoritos_.lista(); };
    c.classe = [this] { return classeAparelho(); };
    c.lista = [this] { return servicos_.canaisVisiveis(); };
    c.tituloReproducao = [this] { return resumoReproducao().titulo; };
    c.antesDaFolha = [this] { visibilidade_.suspenderOcultacao(); };
    c.depoisDaFolha = [this] {
        mostrarControlos();
        reiniciarTemporizadorControlos();
    };
    c.tocarCanal = [this](CanalPtr canal) { return abertura_.abrirCanalEscolhido(std::move(canal)); };
    return c;
}

LegendasEcraPlayer::Contexto EstadoEcraPlayer::contextoLegendas() {
    LegendasEcraPlayer::Contexto c;
    c.servicos = &servicos_;
    c.reproducao = &reproducao_;
    c.velocidade = menus_.enderecoVelocidade();
    c.servicoLegendas = [this] { return escopo_ ? escopo_->servicos().legendas : nullptr; };
    c.aplicarPosicao = [this] { aplicarPosicaoLegendas(); };
    return c;
}

std::optional<InfoVideo> EstadoEcraPlayer::info() const {
    return controlador() ? controlador()->info() : std::nullopt;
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
