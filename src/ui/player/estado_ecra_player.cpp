#include "ui/player/estado_ecra_player.h"

#include "profiles/historico_canais.h"
#include "catalogue/controlador_catalogo.h"
#include "core/ajustes_sessao_player.h"
#include "core/definicoes.h"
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
constexpr qint64 supervisaoMs = 1000;
constexpr qint64 gravarProgressoMs = 5000;

std::optional<QString> textoOpcional(const QVariant &valor) {
    if (!valor.isValid() || valor.isNull()) {
        return std::nullopt;
    }
    const QString texto = valor.toString();
    return texto.isEmpty() ? std::nullopt : std::optional<QString>(texto);
}
} // namespace

EstadoEcraPlayer::EstadoEcraPlayer(QObject *parent)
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
    zapping_.definirLigacoes({
        .lista = [this] { return servicos_.canaisVisiveis(); },
        .reproducao = &reproducao_,
        .historico = [this] { return servicos_.historico ? servicos_.historico->ids() : QStringList(); },
        .canalPorId = [this](const QString &id) { return servicos_.catalogo ? servicos_.catalogo->canalPorId(id) : nullptr; },
        .mudar = [this](CanalPtr canal) { return abertura_.mudarCanal(std::move(canal)); },
    });
    gestos_.definirLigacoes({.reproducao = &reproducao_});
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
    connect(&janela_, &JanelaPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    connect(&comandos_, &ComandosPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    connect(&supervisor_, &SupervisorStream::mudou, this, &EstadoEcraPlayer::mudou);
    connect(&zapping_, &ZappingCanais::mudou, this, &EstadoEcraPlayer::mudou);
    connect(&menus_, &MenusPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    connect(&favoritos_, &FavoritosPlayer::mudou, this, &EstadoEcraPlayer::mudou);
    connect(&abertura_, &AberturaPlayer::mudou, this, &EstadoEcraPlayer::mudou);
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

EstadoEcraPlayer::~EstadoEcraPlayer() { libertar(); }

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

ControladorPlayer *EstadoEcraPlayer::controlador() const { return ligacao_.controlador(); }

void EstadoEcraPlayer::definirClasseAparelho(ClasseAparelho classe) {
    classe_ = classe;
    Q_EMIT mudou();
}

// --- lifecycle -------------------------------------------------------------------------------

void EstadoEcraPlayer::iniciar() {
    if (iniciado_ || reproducao_.libertado) {
        return;
    }
    iniciado_ = true;
    QPointer<EstadoEcraPlayer> eu(this);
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
}

void EstadoEcraPlayer::aoPrimeiroFrame() {
    if (!reproducao_.libertado) {
        janela_.entrarAoReproduzir(!servicos_.definicoes || servicos_.definicoes->ecraInteiroAoReproduzir());
    }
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
        iniciarTarefa(supervisor_.tentarOutraVariante());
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
    janela_.largar();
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

ClasseAparelho EstadoEcraPlayer::classeAparelho() const { return classe_.value_or(factosAparelho().classe); }

void EstadoEcraPlayer::aoClicarVideo() {
    if (reproducao_.libertado) {
        return;
    }
    // At once: a double click is this click and then the full-screen toggle.
    comandos_.alternarPausa();
    const bool estavamEscondidos = !controlosVisiveis();
    visibilidade_.aoMoverRato();
    if (estavamEscondidos) {
        Q_EMIT restaurarFocoControlos();
    }
}

void EstadoEcraPlayer::aoDuploCliqueVideo() {
    if (!reproducao_.libertado) {
        alternarEcraInteiro();
    }
}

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

void EstadoEcraPlayer::mostrarControlos() {
    visibilidade_.definirControlosVisiveis(true);
    Q_EMIT restaurarFocoControlos();
}

void EstadoEcraPlayer::manterControlos() {
    if (controlosVisiveis()) {
        reiniciarTemporizadorControlos();
    }
}

std::optional<InfoVideo> EstadoEcraPlayer::info() const { return controlador() ? controlador()->info() : std::nullopt; }

bool EstadoEcraPlayer::mostrarBarraLateral() const {
    return mostraBarraLateral(classeAparelho(), eCanal() && reproducao_.canal != nullptr, controlosVisiveis(),
                              painelOpcoesAberto());
}

QVariantList EstadoEcraPlayer::botoesBarraLateralQml() const {
    return reproducao_.canal ? zuna::botoesBarraLateralQml(reproducao_.canal->inicioPrograma.has_value())
                             : QVariantList();
}

// --- actions -----------------------------------------------------------------------------------

ContextoTeclasPlayer EstadoEcraPlayer::contextoTeclas() const {
    ContextoTeclasPlayer c;
    c.tipo = reproducao_.tipo;
    c.guiaDisponivel = temGuia();
    c.podeEscolherFaixas =
        controlador() && (!controlador()->faixasAudio().isEmpty() || !controlador()->faixasLegenda().isEmpty() ||
                          legendas_.relogio()->temDocumento());
    c.temEpisodioSeguinte = reproducao_.tipo == TipoReproducao::episodio && temEpisodioSeguinte();
    c.ofertaSalto = sessao_.ofertaSalto(reproducao_.atual).has_value();
    return c;
}

bool EstadoEcraPlayer::aoTeclar(QKeyEvent *evento) { return evento && teclas_.aoTeclar(*evento); }

void EstadoEcraPlayer::mostrarOpcoes() {
    visibilidade_.definirControlosVisiveis(true);
    abrirPainelOpcoes();
}

void EstadoEcraPlayer::executarEntrada(EntradaMenuPlayer entrada) {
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

void EstadoEcraPlayer::ativarBotaoLateral(const QString &tipo) {
    if (!reproducao_.canal) {
        return;
    }
    if (tipo == u"canais") {
        abrirEscolhaCanal();
    } else if (tipo == u"guia") {
        abrirGuiaCanal();
    } else if (tipo == u"opcoes") {
        abrirPainelOpcoes();
    } else if (tipo == u"favorito") {
        favoritos_.alternar();
    } else if (tipo == u"subir" || tipo == u"descer") {
        zapping_.saltar(tipo == u"subir" ? 1 : -1);
    }
}

void EstadoEcraPlayer::abrirGuiaCanal() { iniciarTarefa(folhas_.mostrarGuiaCanal()); }
void EstadoEcraPlayer::abrirEscolhaCanal() { iniciarTarefa(folhas_.escolherCanal()); }
void EstadoEcraPlayer::abrirEscolhaEpisodio() { iniciarTarefa(episodios_.escolherEpisodio()); }

void EstadoEcraPlayer::canalAnterior() { iniciarTarefa(zapping_.canalAnterior()); }

namespace {
QCoro::Task<std::optional<QVariant>> correrMenuAudioLegendas(QPointer<EstadoEcraPlayer> eu) {
    if (eu) {
        co_await eu->legendas().abrirMenuAudioLegendas();
    }
    co_return std::nullopt;
}

// The sheet's task is taken before it is awaited: GCC destroys a temporary
// callable inside a co_await expression twice.
QCoro::Task<> menuAudioLegendasSuspenso(QPointer<EstadoEcraPlayer> eu) {
    if (!eu) {
        co_return;
    }
    auto tarefa = eu->folhas().comControlosSuspensos([eu]() { return correrMenuAudioLegendas(eu); });
    co_await std::move(tarefa);
}
} // namespace

void EstadoEcraPlayer::abrirMenuAudioLegendas() { iniciarTarefa(menuAudioLegendasSuspenso(this)); }

// --- films and episodes --------------------------------------------------------------------------

void EstadoEcraPlayer::aoTerminar() {
    // The end of a stream of guessed length may be a connection that closed.
    if (!reproducao_.atual.duracaoEstimada) {
        sessao_.marcarVisto();
    }
    if (reproducao_.tipo == TipoReproducao::episodio) {
        if (const auto seguinte = sessao_.episodioSeguinte()) {
            iniciarTarefa(abertura_.tocarEpisodio(*seguinte));
            return;
        }
    }
    if (!eCanal()) {
        saida_.voltarAoTerminar();
    }
}

void EstadoEcraPlayer::saltarOferta() { iniciarTarefa(sessao_.saltarSegmento()); }

void EstadoEcraPlayer::tocarProximoEpisodio() {
    if (const auto seguinte = sessao_.episodioSeguinte(); seguinte && reproducao_.tipo == TipoReproducao::episodio) {
        iniciarTarefa(abertura_.tocarEpisodio(*seguinte));
    }
}

void EstadoEcraPlayer::desistirReligar() {
    supervisor_.pararReligar();
    saida_.desistir();
}

// --- the parts' contexts -----------------------------------------------------------------------

SessaoSobPedido::Contexto EstadoEcraPlayer::contextoSessao() {
    return {
        .servicos = &servicos_,
        .reproducao = &reproducao_,
        .posicaoReligacao = [this] { return supervisor_.religando() ? supervisor_.posicaoBoa() : std::nullopt; },
        .irPara = [this](Duracao posicao) { return comandos_.irParaPosicao(posicao); },
    };
}

EpisodiosPlayer::Ligacoes EstadoEcraPlayer::ligacoesEpisodios() {
    return {
        .servicos = &servicos_,
        .reproducao = &reproducao_,
        .carregarTemporadas = [this] { return abertura_.temporadasDaFonte(); },
        .mostrarFolha =
            [this](QList<GrupoFolha> grupos, QVariant atual, QString serie) {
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

AberturaPlayer::Ligacoes EstadoEcraPlayer::ligacoesAbertura() {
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
                sessao_.novoEpisodio();
                InstantaneoPlayer parado;
                parado.estado = EstadoPlayer::parado;
                reproducao_.atual = parado;
                supervisor_.esquecerPosicaoBoa();
                feed_->publicar(parado);
            },
        .episodioAberto = [this] { sessao_.trocaAberta(); },
        .mostrarControlos = [this] { visibilidade_.definirControlosVisiveis(true); },
    };
}

ResumoPlayer::Contexto EstadoEcraPlayer::contextoResumo() {
    return {
        .servicos = &servicos_,
        .reproducao = &reproducao_,
        .numeroCanal = [this](const QString &id) { return zapping_.numeroDe(id); },
        .fontesVisiveis =
            [this] {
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

FolhasPlayer::Contexto EstadoEcraPlayer::contextoFolhas() {
    return {
        .servicos = &servicos_,
        .reproducao = &reproducao_,
        .favoritos = [this] { return favoritos_.lista(); },
        .classe = [this] { return classeAparelho(); },
        .lista = [this] { return servicos_.canaisVisiveis(); },
        .tituloReproducao = [this] { return resumoReproducao().titulo; },
        .antesDaFolha = [this] { visibilidade_.suspenderOcultacao(); },
        .depoisDaFolha =
            [this] {
                mostrarControlos();
                reiniciarTemporizadorControlos();
            },
        .tocarCanal = [this](CanalPtr canal) { return abertura_.abrirCanalEscolhido(std::move(canal)); },
    };
}

LegendasEcraPlayer::Contexto EstadoEcraPlayer::contextoLegendas() {
    return {
        .servicos = &servicos_,
        .reproducao = &reproducao_,
        .velocidade = menus_.enderecoVelocidade(),
        .servicoLegendas = [this] { return escopo_ ? escopo_->servicos().legendas : nullptr; },
        .aplicarPosicao = [this] { aplicarPosicaoLegendas(); },
    };
}

} // namespace zuna
