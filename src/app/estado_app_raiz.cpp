/*
 * Builds and ties together the long-lived objects the scene works with. The constructor adopts
 * start-up's stores and adds its own; iniciar() then adds the catalogue, the account services,
 * sync and navigation, which refer to one another. The record s_ collects the pointers as they are
 * made, so a step can use only what earlier steps filled in, and escopo_ carries the finished
 * record to QML. Most of these objects are children of this one, so the order of creation also
 * decides the order of destruction.
 */
#include "app/estado_app_raiz.h"

#include "platform/servicos_nativos.h"
#include "updates/atualizador.h"
#include "updates/ponte_atualizacao_direta.h"
#include "updates/verificacao_ao_voltar.h"
#include "updates/verificador_atualizacoes.h"
#include <QWindow>
#include "platform/diagnostico.h"

#include "account/cliente_conta.h"
#include "account/segmentos_salto.h"
#include "profiles/historico_canais.h"
#include "profiles/historico_sorteio.h"
#include "account/identidade_aparelho.h"
#include "profiles/lista_espera.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/memoria_faixas_serie.h"
#include "profiles/preferencias_ordem_vod.h"
#include "profiles/progresso_visualizacao.h"
#include "account/servico_aparelho.h"
#include "sync/sessao_conta.h"
#include "profiles/sinais_gosto.h"
#include "profiles/troca_perfil.h"
#include "sync/saida_conta.h"
#include "sync/sincronizacao_nuvem.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/idioma_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/passagem_fichas.h"
#include "catalogue/estado_ligacao.h"
#include "catalogue/listas_da_conta.h"
#include "catalogue/catalogo_inicial.h"
#include "catalogue/ligacao_fontes.h"
#include "core/ajustes_sessao_player.h"
#include "core/base_dados.h"
#include "core/chaves_preferencias.h"
#include "core/definicoes.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "l10n/controlador_idioma.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "platform/armazem_preferencias.h"
#include "platform/canais_nativos.h"
#include "platform/configuracao.h"
#include "nettest/historico_diagnostico.h"
#include "nettest/teste_rede.h"
#include "player/gestor_player.h"
#include "player/motor_media.h"
#include "player/services/armazem_metricas_player.h"
#include "player/servico_legendas.h"
#include "app/token_legendas_conta.h"
#include "sources/conta/repositorio_fontes.h"
#include "account/mensagens_fornecedor.h"
#include "sync/sincronizacao_watch_next.h"
#include "ui/navegacao/gestor_ligacoes_profundas.h"
#include "ui/navegacao/guarda_sessao.h"
#include "ui/navegacao/roteador.h"


namespace zuna {

// The order matters: criarCampos() reads the stores that tomarArranque() put in s_, and
// criarGestorPlayer() needs the session adjustments made by criarCampos(). The scope receives s_
// here while fields such as the catalogue are still unset; iniciar() completes it.
EstadoAppRaiz::EstadoAppRaiz(const EstadoArranque &arranque, QObject *parent)
    : QObject(parent), arranque_(arranque) {
    tomarArranque();
    criarCampos();
    criarGestorPlayer();
    escopo_ = new EscopoApp(s_, this);
}

EstadoAppRaiz::~EstadoAppRaiz() {
    libertar();
    // What depends on another object goes before it: the reverse of creation,
    // ending with start-up's stores.
    const QObjectList filhos = children();
    // QObject's own destructor would delete the children oldest first, so they are deleted here,
    // while the members still exist. What smart-pointer members hold, such as tokenLegendas_ and
    // legendas_, goes only after this loop.
    for (auto it = filhos.crbegin(); it != filhos.crend(); ++it) {
        delete *it;
    }
}

void EstadoAppRaiz::tomarArranque() {
    // From here on the root state owns start-up's stores, in start-up's order,
    // ahead of its own; the preference store they write to stays with the
    // process, which outlives them all.
    const QList<QObject *> criados{arranque_.idioma,    arranque_.perfis,   arranque_.favoritos,
                                   arranque_.progresso, arranque_.definicoes, arranque_.metricas,
                                   arranque_.atualizacoes};
    for (QObject *o : criados) {
        if (o) {
            // Reparenting takes the store out of DonoProcesso's children, so only this object
            // deletes it, and appends it to the children here. Given the list above, atualizacoes
            // is the first of these to be deleted and idioma the last.
            o->setParent(this);
        }
    }
    s_.perfis = arranque_.perfis;
    s_.progresso = arranque_.progresso;
    s_.definicoes = arranque_.definicoes;
    s_.favoritos = arranque_.favoritos;
    s_.metricas = arranque_.metricas;
    s_.idioma = arranque_.idioma;
    s_.atualizacoes = arranque_.atualizacoes;
}

void EstadoAppRaiz::criarCampos() {
    auto &armazem = *arranque_.preferencias;
    const Relogio &relogio = Relogio::sistema();
    s_.ajustesSessaoPlayer = new AjustesSessaoPlayer(this);
    s_.faixasSerie = new MemoriaFaixasSerie(armazem, relogio, this);
    s_.fontes = new RepositorioFontes(armazem, nullptr, this);
    s_.ordemVod = new PreferenciasOrdemVod(armazem, relogio, this);
    s_.sorteio = new HistoricoSorteio(this);
    s_.sinais = new SinaisGosto(armazem, relogio, this);
    s_.listaEspera = new ListaEspera(armazem, relogio, this);
    s_.canaisFavoritos = ListaFavoritos::criarCanais(armazem, relogio, this);
    s_.historicoCanais = new HistoricoCanais(armazem, relogio, this);
    s_.testeRede = new TesteRede(&armazem, this);
    s_.historicoDiagnostico = new HistoricoDiagnostico(&armazem, this);
    // Made before the subtitle service, which is built from it. It has neither a request nor a
    // device id yet; criarServicosConta() supplies both.
    tokenLegendas_ = std::make_unique<FonteTokenLegendas>(relogio);
    legendas_ = ServicoLegendas::daConfiguracao(&armazem, *tokenLegendas_);
    s_.legendas = legendas_.get();
    troca_ = new TrocaPerfil(s_.perfis, s_.definicoes, armazem,
                             {.faixasSerie = s_.faixasSerie,
                              .ordemVod = s_.ordemVod,
                              .favoritos = s_.favoritos,
                              .progresso = s_.progresso,
                              .canaisFavoritos = s_.canaisFavoritos,
                              .sinais = s_.sinais,
                              .listaEspera = s_.listaEspera,
                              .historicoCanais = s_.historicoCanais,
                              .sorteio = s_.sorteio},
                             this);
    // Signal to signal: a loaded profile is announced again by this object, and iniciar() hangs
    // the account sync on that.
    connect(troca_, &TrocaPerfil::perfilCarregado, this, &EstadoAppRaiz::perfilCarregado);
    aoVoltar_ = new VerificacaoAoVoltar(
        s_.atualizacoes, [this] { oferecerAtualizacao(); }, this);
    // The screens' messages follow the language from the first screen on; the
    // scene is gone before they are.
    s_.localizacoes = new Localizacoes(s_.idioma, this);
}

void EstadoAppRaiz::criarGestorPlayer() {
    // The holder exists from here on; the engine under it only once a stream
    // starts, so a run that never plays never starts libmpv.
    const ServicosNativos *servicos = arranque_.servicos;
    // The factory copies the servicos pointer because it runs after this method has returned. The
    // pointer may be null and is then passed on as null.
    s_.gestorPlayer = new GestorPlayer(
        s_.ajustesSessaoPlayer, [servicos] { return criarControladorPlayer(servicos, nullptr); }, true, nullptr,
        this);
    if (servicos) {
        s_.gestorPlayer->definirEcraAcordado(
            servicos->procurar<ServicoEcraAcordado>(QLatin1String(nomesServicos::ecraAcordado)));
    }
}

// Has to run before the QML scene is loaded, since the scene reads the scope published near the
// end. The steps follow need: account services before the catalogue's dependencies are bound,
// Watch Next before sign-out and navigation, and the scope once s_ is filled.
void EstadoAppRaiz::iniciar() {
    if (iniciado_) {
        return;
    }
    iniciado_ = true;
    DependenciasCatalogo dependencias;
    if (!s_.catalogo) {
        s_.catalogo = new ControladorCatalogo({}, this);
        dependencias.idsEmUso = [this] { return idsPrioritarios(); };
        s_.catalogo->definirDefinicoes(s_.definicoes);
    }
    // Looked up at each call, so the answer follows a profile switch. A list that is gone gives
    // the same answer as having no current profile.
    dependencias.perfilAtual = [perfis = QPointer<ListaPerfis>(s_.perfis)]() -> std::optional<Perfil> {
        return perfis ? perfis->perfilAtual() : std::nullopt;
    };
    // Adds the account client and the list checker to dependencias, so it must come before that
    // record is moved into the catalogue. It also creates s_.sincronizacao, which the connections
    // below use.
    criarServicosConta(dependencias);
    s_.catalogo->ligarDependencias(std::move(dependencias));
    if (s_.perfis) {
        // Checked once now for the profile start-up already loaded, then again on each change of
        // the list.
        s_.catalogo->verificarLimiteIdade();
        connect(s_.perfis, &ListaPerfis::mudou, s_.catalogo, &ControladorCatalogo::verificarLimiteIdade);
    }
    troca_->iniciar();
    if (s_.perfis) {
        // Only a profile the user deleted is cleared in the account; one that
        // vanished with the account's own copy is already gone there.
        connect(s_.perfis, &ListaPerfis::perfilApagado, this, [this](const QString &id) {
            iniciarTarefa(s_.sincronizacao->limparPerfilRemoto(id));
        });
    }
    // With the sync object as the receiver, the connection ends when that object is deleted, so
    // the lambda cannot run on it afterwards.
    connect(this, &EstadoAppRaiz::perfilCarregado, s_.sincronizacao,
            [this] { iniciarTarefa(s_.sincronizacao->sincronizar()); });
    if (!idiomaCatalogo_) {
        QPointer<VerificadorAtualizacoes> atualizacoes(s_.atualizacoes);
        idiomaCatalogo_ = new IdiomaCatalogo(
            s_.idioma, s_.catalogo, s_.definicoes,
            [atualizacoes](Idioma idioma) {
                if (atualizacoes) {
                    atualizacoes->definirIdioma(idiomaAtualizacoes(idioma));
                }
            },
            this);
    }
    idiomaCatalogo_->iniciar();
    // The media library opens on the user's first move once the catalogue is in, off the start's path.
    connect(s_.catalogo, &ControladorCatalogo::mudou, this, [this] {
        // The signal can come many times: the first one that finds the catalogue connected makes
        // the watcher, and the member being set stops later ones from making another.
        if (!vigiaMotorMedia_ && s_.catalogo && s_.catalogo->ligado()) {
            vigiaMotorMedia_ = abrirMotorMediaAoPrimeiroGesto(this);
        }
    });
    // This order is needed because criarSaida() and criarNavegacao() copy s_.watchNext into weak
    // pointers. Copied before it exists, those would stay null, and clearing or removing entries
    // would silently do nothing.
    criarWatchNext();
    criarSaida();
    criarNavegacao();
    // The panel card follows the connection state from the first screen, so it
    // is made now when the account services did not make it.
    if (arranque_.preferencias || ArmazemPreferencias::global()) {
        s_.ligacao = &EstadoLigacao::de(*s_.catalogo, arranque_.preferencias);
    }
    // The scope was built when s_ was only partly filled; it gets the whole record before it
    // becomes the one that QML is given.
    escopo_->completar(s_);
    EscopoApp::definirAtual(escopo_);
    Localizacoes::definirInstancia(s_.localizacoes);
    iniciarTarefa(relatarCatalogoInicial(s_.fontes, s_.catalogo));
    // Last, once every store it watches exists.
    iniciarTarefa(s_.watchNext->iniciar());
}

void EstadoAppRaiz::criarWatchNext() {
    if (s_.watchNext) {
        return;
    }
    SincronizacaoWatchNext::Dependencias d;
    d.perfis = s_.perfis;
    d.progresso = s_.progresso;
    d.catalogo = s_.catalogo;
    d.definicoes = s_.definicoes;
    d.canal = &CanaisNativos::processo().canal(QString::fromLatin1(nomesCanais::watchNext));
    d.armazem = arranque_.preferencias;
    s_.watchNext = new SincronizacaoWatchNext(std::move(d), this);
}

void EstadoAppRaiz::criarSaida() {
    if (saida_) {
        return;
    }
    // Held weakly: if the publisher is gone, the lambda below still returns a task, so the
    // sign-out has something to await.
    QPointer<SincronizacaoWatchNext> watchNext(s_.watchNext);
    saida_ = new SaidaConta(
        {.preferencias = arranque_.preferencias,
         .perfis = s_.perfis,
         .troca = troca_,
         .definicoes = s_.definicoes,
         .fontes = s_.fontes,
         .catalogo = s_.catalogo,
         .sincronizacao = s_.sincronizacao,
         .aparelho = s_.aparelho,
         .limparWatchNext = [watchNext] { return watchNext ? watchNext->limpar() : proximaVolta(); }},
        this);
}

// Creates the device service first, because sync, the session and the subtitle token all depend on
// it, and writes the catalogue's account hooks into the caller's record.
void EstadoAppRaiz::criarServicosConta(DependenciasCatalogo &dependenciasCatalogo) {
    if (s_.aparelho) {
        return;
    }
    // The empty facts argument makes the service fall back to factosAparelho().
    s_.aparelho = new ServicoAparelho(arranque_.contaSessao, std::make_unique<ClienteConta>(),
                                    std::make_unique<IdentidadeAparelho>(), {}, this);
    // From here definirContaSessao() writes the account to this store instead of looking up the
    // process-wide one.
    s_.aparelho->definirArmazem(arranque_.preferencias);
    SincronizacaoNuvem::Dependencias d;
    d.aparelho = s_.aparelho;
    d.perfis = s_.perfis;
    d.definicoes = s_.definicoes;
    d.catalogo = s_.catalogo;
    d.favoritos = s_.favoritos;
    d.canaisFavoritos = s_.canaisFavoritos;
    d.progresso = s_.progresso;
    d.sinais = s_.sinais;
    d.listaEspera = s_.listaEspera;
    d.historicoCanais = s_.historicoCanais;
    s_.sincronizacao = new SincronizacaoNuvem(std::move(d), this);
    // saida_ does not exist yet. Both callbacks look it up when they are called, and both cope
    // with it being null.
    s_.sessao = new SessaoConta([this] { return terminarSessao(); }, [this] { return sairDaConta(); }, this);
    // This only logs: the objects below are made and connected either way.
    if (!s_.aparelho->cliente().configurado()) {
        qCInfo(zunaDiagnostico,
               "DiduZivo: serviço de conta desligado (%s vazio); o aparelho usa as fontes guardadas",
               nomeConfiguracao(Configuracao::contaUrl));
    }
    // The catalogue has a client apart from the one inside ServicoAparelho, which dies with that
    // service. The closures below share this one through shared_ptr, so it lasts as long as the
    // last of them.
    contaCatalogo_ = std::make_shared<ClienteConta>();
    s_.segmentosSalto =
        new CacheSegmentosSalto(std::make_unique<ClienteSegmentosSalto>(std::make_shared<ClienteConta>()), this);
    QPointer<ControladorCatalogo> catalogo(s_.catalogo);
    const std::shared_ptr<ClienteConta> cliente = contaCatalogo_;
    dependenciasCatalogo.clienteConta = cliente;
    dependenciasCatalogo.verificadorListas = [cliente, catalogo](QString id) {
        return reverListasDoFornecedor(cliente, catalogo, std::move(id));
    };
    EstadoLigacao::de(*s_.catalogo, arranque_.preferencias)
        .definirReportarValidade(
            [cliente, catalogo](QString idLista, std::optional<QDateTime> expiraEm, QString estado) {
                return reportarValidadeLista(cliente, catalogo, std::move(idLista), std::move(expiraEm),
                                             std::move(estado));
            });
    // The online subtitles ask the account for its subtitle token with this device's id.
    auto &tokenLegendas = *tokenLegendas_;
    const auto clienteLegendas = std::make_shared<ClienteConta>();
    tokenLegendas.definirPedido([clienteLegendas](QString dispositivo) {
        return pedirTokenLegendas(clienteLegendas, std::move(dispositivo));
    });
    // tokenLegendas_ is a member and outlives the device service, a child deleted in the
    // destructor's loop, hence the weak pointer. Until preparar() has read or stored an id, the
    // answer is none.
    QPointer<ServicoAparelho> aparelhoLegendas(s_.aparelho);
    tokenLegendas.definirDispositivo([aparelhoLegendas]() -> std::optional<QString> {
        return aparelhoLegendas ? aparelhoLegendas->idAparelho() : std::nullopt;
    });
    // The provider's notices and reseller card belong to the account they came for.
    esquecerFornecedorAoMudarConta(s_.aparelho);
    // Until a screen arms it when it opens, the account's lists are re-read
    // every period from the moment the device knows its id.
    QPointer<ServicoAparelho> aparelho(s_.aparelho);
    // The lambda keeps the last armed id between calls. If preparar() announces id A, armado is
    // still empty, so the re-reading is scheduled; when the device list arrives and mudou comes
    // again, A equals armado and nothing is scheduled twice.
    connect(s_.aparelho, &ServicoAparelho::mudou, s_.catalogo, [aparelho, catalogo, armado = QString()]() mutable {
        if (!aparelho || !catalogo || !aparelho->idAparelho() || *aparelho->idAparelho() == armado) {
            return;
        }
        armado = *aparelho->idAparelho();
        catalogo->agendarRevisaoListas(armado);
    });
}

// Handed to the updater as a factory, so the bridge is built only when asked for. Without native
// services the restart service is null; the runner's arguments go along for the restart.
std::unique_ptr<PonteAutoAtualizacao> EstadoAppRaiz::ponteAtualizacaoDireta() const {
    ServicoReinicio *reinicio =
        arranque_.servicos ? arranque_.servicos->procurar<ServicoReinicio>(QLatin1String(nomesServicos::reinicio))
                           : nullptr;
    return std::make_unique<PonteAutoAtualizacaoDireta>(
        opcoesPonteDoSistema(reiniciarPeloAnfitriao(reinicio), arranque_.argumentos));
}

void EstadoAppRaiz::criarNavegacao() {
    if (!s_.roteador) {
        // With no settings store, the welcome counts as not yet seen.
        const bool vistas = s_.definicoes && s_.definicoes->boasVindasVistas();
        // The start-up check's offer, when one came back, may open the update screen first.
        std::optional<OfertaAtualizacao> oferta;
        // Start-up waited for the update check before this object was made, so its outcome is
        // already settled here.
        if (s_.atualizacoes && s_.atualizacoes->ultimoManifesto()) {
            oferta = OfertaAtualizacao{s_.atualizacoes->ultimoManifesto()->obrigatoria,
                                       s_.atualizacoes->adiada()};
        }
        s_.roteador = new Roteador(localizacaoInicial(vistas, oferta), {continuacaoAtualizacao(vistas)}, this);
        s_.atualizador = criarAtualizador(s_.atualizacoes ? s_.atualizacoes->canal() : std::nullopt,
                                        [this] { return ponteAtualizacaoDireta(); })
                           .release();
        // The unique_ptr gave the updater up just above; from here the parent owns it and deletes
        // it in its turn.
        s_.atualizador->setParent(this);
        guarda_ = new EstadoGuardaSessao(s_.roteador, s_.catalogo, {}, this);
        // Uses the device service and the session, so criarServicosConta() must have run.
        guarda_->definirConta(s_.aparelho, s_.sessao);
        GestorLigacoesProfundas::Dependencias d;
        d.roteador = s_.roteador;
        d.perfis = s_.perfis;
        d.catalogo = s_.catalogo;
        QPointer<SincronizacaoNuvem> sincronizacao(s_.sincronizacao);
        d.definirPerfilEmUso = [sincronizacao](const QString &perfil) {
            if (sincronizacao) {
                sincronizacao->indicarPerfilEmUso(perfil);
            }
        };
        d.removerWatchNext = [publicador = QPointer<SincronizacaoWatchNext>(s_.watchNext)](const QString &id) {
            if (publicador) {
                iniciarTarefa(publicador->remover(id));
            }
        };
        d.canal = &CanaisNativos::processo().canal(QString::fromLatin1(nomesCanais::ligacaoProfunda));
        ligacoesProfundas_ = new GestorLigacoesProfundas(std::move(d), this);
    }
    // Outside the creation guard, so the links are started on each start and not only when the
    // router is made.
    iniciarTarefa(ligacoesProfundas_->iniciar());
}

// Progress comes first, then favourites, with repeats kept: touched a, b and favourites b, c give
// a, b, b, c. A missing store adds nothing.
QStringList EstadoAppRaiz::idsPrioritarios() const {
    QStringList ids;
    if (s_.progresso) {
        ids = s_.progresso->idsTocados();
    }
    if (s_.favoritos) {
        ids += s_.favoritos->ids();
    }
    return ids;
}

// Stops the work but deletes nothing; the destructor does that next. It does nothing if iniciar()
// never ran or the stop was already made.
void EstadoAppRaiz::libertar() {
    if (!iniciado_) {
        return;
    }
    iniciado_ = false;
    if (s_.perfis) {
        // Drops only the connections this object receives, so a profile deleted from now on no
        // longer starts a remote clearing. The catalogue's age-limit connection stays.
        disconnect(s_.perfis, nullptr, this, nullptr);
    }
    troca_->terminar();
    if (idiomaCatalogo_) {
        idiomaCatalogo_->terminar();
    }
    if (ligacoesProfundas_) {
        ligacoesProfundas_->terminar();
    }
    if (s_.watchNext) {
        s_.watchNext->terminar();
    }
}

QString EstadoAppRaiz::perfilAtual() const {
    return troca_->perfilAtual();
}

// Empty until iniciar() has created idiomaCatalogo_.
QString EstadoAppRaiz::etiquetaTmdbAtual() const {
    return idiomaCatalogo_ ? idiomaCatalogo_->etiquetaTmdb() : QString();
}

// Not a coroutine itself: it passes on the task of saida_, or one from proximaVolta() before
// saida_ exists, so the caller can await either.
QCoro::Task<> EstadoAppRaiz::terminarSessao() {
    if (!saida_) {
        return proximaVolta();
    }
    return saida_->terminarSessao();
}

QCoro::Task<> EstadoAppRaiz::sairDaConta() {
    // This object may be deleted while the sign-out is awaited, so after the co_await only vivo is
    // used. If largarConta() fails, the exception leaves here and the page does not change.
    QPointer<EstadoAppRaiz> vivo(this);
    if (!saida_) {
        co_return;
    }
    auto saida = saida_->largarConta();
    co_await saida;
    if (vivo && vivo->s_.roteador) {
        vivo->s_.roteador->ir(QStringLiteral("/ligar"));
    }
}

void EstadoAppRaiz::seguirJanela(QWindow *janela) {
    aoVoltar_->seguirJanela(janela);
}

QCoro::Task<> EstadoAppRaiz::verificarAtualizacoesAoVoltar() {
    return aoVoltar_->verificar();
}

// Called back by aoVoltar_, which is created before the router, hence the null check.
void EstadoAppRaiz::oferecerAtualizacao() {
    if (!s_.roteador) {
        return;
    }
    const QString aqui = caminhoDe(s_.roteador->localizacao());
    // Playback is not interrupted, and the update page is not stacked on itself: "/player/7" and
    // "/atualizar" are left alone, while "/ligar" gets the page pushed.
    if (!aqui.startsWith(QLatin1String("/player")) && aqui != QLatin1String("/atualizar")) {
        s_.roteador->empurrar(QStringLiteral("/atualizar"));
    }
}

} // namespace zuna
