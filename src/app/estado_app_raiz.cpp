#include "app/estado_app_raiz.h"

#include "platform/servicos_nativos.h"
#include "updates/atualizador.h"
#include "updates/ponte_atualizacao_direta.h"
#include "updates/verificacao_ao_voltar.h"
#include "updates/verificador_atualizacoes.h"
#include <QCoreApplication>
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
#include "catalogue/ligacao_fontes.h"
#include "core/ajustes_sessao_player.h"
#include "core/base_dados.h"
#include "core/chaves_preferencias.h"
#include "core/definicoes.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "l10n/controlador_idioma.h"
#include "l10n/idioma.h"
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

namespace {
// The periodic re-check of the account's lists: the provider lists it names,
// or the account marked as having none. Failures wait for the next period.
QCoro::Task<> reverListasDoFornecedor(std::shared_ptr<ClienteConta> cliente,
                                      QPointer<ControladorCatalogo> catalogo, QString idAparelho) {
    auto leitura = cliente->fontesDaConta(idAparelho);
    const QList<FonteDaConta> listas = co_await leitura;
    if (!catalogo) {
        co_return;
    }
    definirListasDoFornecedor(*catalogo, idAparelho, listas);
    if (listas.isEmpty()) {
        marcarContaSemListas(*catalogo);
    }
}

// One provider list's expiry, reported under the device id the catalogue knows.
QCoro::Task<> reportarValidadeLista(std::shared_ptr<ClienteConta> cliente,
                                    QPointer<ControladorCatalogo> catalogo, QString idLista,
                                    std::optional<QDateTime> expiraEm, QString estado) {
    if (!catalogo || !catalogo->carga().idAparelho) {
        throw std::logic_error("sem device_id");
    }
    auto envio = cliente->reportarValidadeLista(*catalogo->carga().idAparelho, std::move(idLista),
                                                std::move(expiraEm), std::move(estado));
    co_await envio;
}

} // namespace

EstadoAppRaiz::EstadoAppRaiz(const EstadoArranque &arranque, QObject *parent)
    : QObject(parent), arranque_(arranque) {
    criarCampos();
    criarGestorPlayer();
    escopo_ = new EscopoApp(servicosDoEscopo(), this);
}

EstadoAppRaiz::~EstadoAppRaiz() {
    libertar();
    // The token source lives for the process; what it was given dies here.
    if (aparelho_) {
        FonteTokenLegendas::global().definirPedido({});
        FonteTokenLegendas::global().definirDispositivo({});
    }
}

void EstadoAppRaiz::criarCampos() {
    auto &armazem = *arranque_.preferencias;
    const Relogio &relogio = Relogio::sistema();
    ajustesSessao_ = new AjustesSessaoPlayer(this);
    faixasSerie_ = new MemoriaFaixasSerie(armazem, relogio, this);
    fontes_ = new RepositorioFontes(armazem, nullptr, this);
    ordemVod_ = new PreferenciasOrdemVod(armazem, relogio, this);
    sorteio_ = new HistoricoSorteio(this);
    sinais_ = new SinaisGosto(armazem, relogio, this);
    listaEspera_ = new ListaEspera(armazem, relogio, this);
    canaisFavoritos_ = ListaFavoritos::criarCanais(armazem, relogio, this);
    historicoCanais_ = new HistoricoCanais(armazem, relogio, this);
    testeRede_ = new TesteRede(&armazem, this);
    historicoDiagnostico_ = new HistoricoDiagnostico(&armazem, this);
    troca_ = new TrocaPerfil(arranque_.perfis, arranque_.definicoes, armazem,
                             {.faixasSerie = faixasSerie_,
                              .ordemVod = ordemVod_,
                              .favoritos = arranque_.favoritos,
                              .progresso = arranque_.progresso,
                              .canaisFavoritos = canaisFavoritos_,
                              .sinais = sinais_,
                              .listaEspera = listaEspera_,
                              .historicoCanais = historicoCanais_,
                              .sorteio = sorteio_},
                             this);
    connect(troca_, &TrocaPerfil::perfilCarregado, this, &EstadoAppRaiz::perfilCarregado);
    aoVoltar_ = new VerificacaoAoVoltar(
        arranque_.atualizacoes, [this] { oferecerAtualizacao(); }, this);
}

void EstadoAppRaiz::criarGestorPlayer() {
    // The holder exists from here on; the engine under it only once a stream
    // starts, so a run that never plays never starts libmpv.
    const ServicosNativos *servicos = arranque_.servicos;
    gestorPlayer_ = new GestorPlayer(
        ajustesSessao_, [servicos] { return criarControladorPlayer(servicos, nullptr); }, true, nullptr,
        this);
    if (servicos) {
        gestorPlayer_->definirEcraAcordado(
            servicos->procurar<ServicoEcraAcordado>(QLatin1String(nomesServicos::ecraAcordado)));
    }
}

void EstadoAppRaiz::iniciar() {
    if (iniciado_) {
        return;
    }
    iniciado_ = true;
    if (!catalogo_) {
        catalogo_ = new ControladorCatalogo({}, this);
        catalogo_->definirIdsEmUso([this] { return idsPrioritarios(); });
        catalogo_->definirDefinicoes(arranque_.definicoes);
    }
    catalogo_->definirPerfilAtual([perfis = QPointer<ListaPerfis>(arranque_.perfis)]() -> std::optional<Perfil> {
        return perfis ? perfis->perfilAtual() : std::nullopt;
    });
    if (arranque_.perfis) {
        catalogo_->verificarLimiteIdade();
        connect(arranque_.perfis, &ListaPerfis::mudou, catalogo_, &ControladorCatalogo::verificarLimiteIdade);
    }
    criarServicosConta();
    troca_->iniciar();
    if (arranque_.perfis) {
        // Only a profile the user deleted is cleared in the account; one that
        // vanished with the account's own copy is already gone there.
        connect(arranque_.perfis, &ListaPerfis::perfilApagado, this, [this](const QString &id) {
            iniciarTarefa(sincronizacao_->limparPerfilRemoto(id));
        });
    }
    connect(this, &EstadoAppRaiz::perfilCarregado, sincronizacao_,
            [this] { iniciarTarefa(sincronizacao_->sincronizar()); });
    if (!idiomaCatalogo_) {
        QPointer<VerificadorAtualizacoes> atualizacoes(arranque_.atualizacoes);
        idiomaCatalogo_ = new IdiomaCatalogo(
            arranque_.idioma, catalogo_, arranque_.definicoes,
            [atualizacoes](Idioma idioma) {
                if (atualizacoes) {
                    atualizacoes->definirIdioma(idiomaAtualizacoes(idioma));
                }
            },
            this);
    }
    idiomaCatalogo_->iniciar();
    // The media library opens once the catalogue is in, off the start's path.
    connect(catalogo_, &ControladorCatalogo::mudou, this, [catalogo = QPointer<ControladorCatalogo>(catalogo_)] {
        if (catalogo && catalogo->ligado()) {
            abrirMotorMediaEmFundo();
        }
    });
    criarWatchNext();
    criarSaida();
    criarNavegacao();
    escopo_->completar(servicosDoEscopo());
    EscopoApp::definirAtual(escopo_);
    iniciarTarefa(iniciarCatalogo());
    // Last, once every store it watches exists.
    iniciarTarefa(watchNext_->iniciar());
}

void EstadoAppRaiz::criarWatchNext() {
    if (watchNext_) {
        return;
    }
    SincronizacaoWatchNext::Dependencias d;
    d.perfis = arranque_.perfis;
    d.progresso = arranque_.progresso;
    d.catalogo = catalogo_;
    d.definicoes = arranque_.definicoes;
    d.canal = &CanaisNativos::processo().canal(QString::fromLatin1(nomesCanais::watchNext));
    d.armazem = arranque_.preferencias;
    watchNext_ = new SincronizacaoWatchNext(std::move(d), this);
}

void EstadoAppRaiz::criarSaida() {
    if (saida_) {
        return;
    }
    QPointer<SincronizacaoWatchNext> watchNext(watchNext_);
    saida_ = new SaidaConta(
        {.preferencias = arranque_.preferencias,
         .perfis = arranque_.perfis,
         .troca = troca_,
         .definicoes = arranque_.definicoes,
         .fontes = fontes_,
         .catalogo = catalogo_,
         .sincronizacao = sincronizacao_,
         .aparelho = aparelho_,
         .limparWatchNext = [watchNext] { return watchNext ? watchNext->limpar() : proximaVolta(); }},
        this);
}

void EstadoAppRaiz::criarServicosConta() {
    if (aparelho_) {
        return;
    }
    aparelho_ = new ServicoAparelho(arranque_.contaSessao, std::make_unique<ClienteConta>(),
                                    std::make_unique<IdentidadeAparelho>(), {}, this);
    aparelho_->definirArmazem(arranque_.preferencias);
    SincronizacaoNuvem::Dependencias d;
    d.aparelho = aparelho_;
    d.perfis = arranque_.perfis;
    d.definicoes = arranque_.definicoes;
    d.catalogo = catalogo_;
    d.favoritos = arranque_.favoritos;
    d.canaisFavoritos = canaisFavoritos_;
    d.progresso = arranque_.progresso;
    d.sinais = sinais_;
    d.listaEspera = listaEspera_;
    d.historicoCanais = historicoCanais_;
    sincronizacao_ = new SincronizacaoNuvem(std::move(d), this);
    sessao_ = new SessaoConta([this] { return terminarSessao(); }, [this] { return sairDaConta(); }, this);
    if (!aparelho_->cliente().configurado()) {
        qCInfo(zunaDiagnostico,
               "DiduZivo: serviço de conta desligado (%s vazio); o aparelho usa as fontes guardadas",
               nomeConfiguracao(Configuracao::contaUrl));
    }
    contaCatalogo_ = std::make_shared<ClienteConta>();
    segmentosSalto_ =
        new CacheSegmentosSalto(std::make_unique<ClienteSegmentosSalto>(std::make_shared<ClienteConta>()), this);
    QPointer<ControladorCatalogo> catalogo(catalogo_);
    const std::shared_ptr<ClienteConta> cliente = contaCatalogo_;
    catalogo_->definirClienteConta(cliente);
    catalogo_->definirVerificadorListas([cliente, catalogo](QString id) {
        return reverListasDoFornecedor(cliente, catalogo, std::move(id));
    });
    EstadoLigacao::de(*catalogo_, arranque_.preferencias)
        .definirReportarValidade(
            [cliente, catalogo](QString idLista, std::optional<QDateTime> expiraEm, QString estado) {
                return reportarValidadeLista(cliente, catalogo, std::move(idLista), std::move(expiraEm),
                                             std::move(estado));
            });
    // The online subtitles ask the account for its subtitle token with this device's id.
    auto &tokenLegendas = FonteTokenLegendas::global();
    const auto clienteLegendas = std::make_shared<ClienteConta>();
    tokenLegendas.definirPedido([clienteLegendas](QString dispositivo) {
        return pedirTokenLegendas(clienteLegendas, std::move(dispositivo));
    });
    QPointer<ServicoAparelho> aparelhoLegendas(aparelho_);
    tokenLegendas.definirDispositivo([aparelhoLegendas]() -> std::optional<QString> {
        return aparelhoLegendas ? aparelhoLegendas->idAparelho() : std::nullopt;
    });
    // The provider's notices and reseller card belong to the account they came for.
    esquecerFornecedorAoMudarConta(aparelho_);
    // Until a screen arms it when it opens, the account's lists are re-read
    // every period from the moment the device knows its id.
    QPointer<ServicoAparelho> aparelho(aparelho_);
    connect(aparelho_, &ServicoAparelho::mudou, catalogo_, [aparelho, catalogo, armado = QString()]() mutable {
        if (!aparelho || !catalogo || !aparelho->idAparelho() || *aparelho->idAparelho() == armado) {
            return;
        }
        armado = *aparelho->idAparelho();
        catalogo->agendarRevisaoListas(armado);
    });
}

std::unique_ptr<PonteAutoAtualizacao> EstadoAppRaiz::ponteAtualizacaoDireta() const {
    // The runner starts the program again once this run has ended; the new
    // image is then the one it loads.
    QPointer<ServicoReinicio> reinicio(
        arranque_.servicos ? arranque_.servicos->procurar<ServicoReinicio>(QLatin1String(nomesServicos::reinicio))
                           : nullptr);
    std::function<bool(const QStringList &)> reiniciar;
    if (reinicio) {
        reiniciar = [reinicio](const QStringList &argumentos) {
            if (!reinicio) {
                return false;
            }
            reinicio->reiniciarNoFim(argumentos);
            QCoreApplication::quit();
            return true;
        };
    }
    return std::make_unique<PonteAutoAtualizacaoDireta>(opcoesPonteDoSistema(std::move(reiniciar), arranque_.argumentos));
}

void EstadoAppRaiz::criarNavegacao() {
    if (!roteador_) {
        const bool vistas = arranque_.definicoes && arranque_.definicoes->boasVindasVistas();
        // The start-up check's offer, when one came back, may open the update screen first.
        std::optional<OfertaAtualizacao> oferta;
        if (arranque_.atualizacoes && arranque_.atualizacoes->ultimoManifesto()) {
            oferta = OfertaAtualizacao{arranque_.atualizacoes->ultimoManifesto()->obrigatoria,
                                       arranque_.atualizacoes->adiada()};
        }
        roteador_ = new Roteador(localizacaoInicial(vistas, oferta), {continuacaoAtualizacao(vistas)}, this);
        atualizador_ = criarAtualizador(arranque_.atualizacoes ? arranque_.atualizacoes->canal() : std::nullopt,
                                        [this] { return ponteAtualizacaoDireta(); })
                           .release();
        atualizador_->setParent(this);
        guarda_ = new EstadoGuardaSessao(roteador_, catalogo_, {}, this);
        guarda_->definirConta(aparelho_, sessao_);
        GestorLigacoesProfundas::Dependencias d;
        d.roteador = roteador_;
        d.perfis = arranque_.perfis;
        d.catalogo = catalogo_;
        QPointer<SincronizacaoNuvem> sincronizacao(sincronizacao_);
        d.definirPerfilEmUso = [sincronizacao](const QString &perfil) {
            if (sincronizacao) {
                sincronizacao->indicarPerfilEmUso(perfil);
            }
        };
        d.removerWatchNext = [publicador = QPointer<SincronizacaoWatchNext>(watchNext_)](const QString &id) {
            if (publicador) {
                iniciarTarefa(publicador->remover(id));
            }
        };
        d.canal = &CanaisNativos::processo().canal(QString::fromLatin1(nomesCanais::ligacaoProfunda));
        ligacoesProfundas_ = new GestorLigacoesProfundas(std::move(d), this);
    }
    iniciarTarefa(ligacoesProfundas_->iniciar());
}

QCoro::Task<> EstadoAppRaiz::iniciarCatalogo() {
    QPointer<EstadoAppRaiz> vivo(this);
    auto leitura = fontes_->ler();
    const QList<Fonte> guardadas = co_await leitura;
    if (!vivo || !vivo->catalogo_) {
        co_return;
    }
    QPointer<ControladorCatalogo> catalogo(vivo->catalogo_);
    if (guardadas.isEmpty()) {
        // No source on this device yet: the demo catalogue is what the screens show.
        qCInfo(zunaDiagnostico, "DiduZivo: catálogo de demonstração: %lld títulos, %lld canais",
               static_cast<long long>(catalogo->titulosCatalogo()->size()),
               static_cast<long long>(catalogo->listaCanais()->size()));
        co_return;
    }
    // The linking screen starts the catalogue from them.
    for (const Fonte &f : guardadas) {
        if (f.passwordEmFalta) {
            qCInfo(zunaDiagnostico, "DiduZivo: a fonte %s precisa de voltar a receber a palavra-passe",
                   qPrintable(f.id));
        }
    }
}

QStringList EstadoAppRaiz::idsPrioritarios() const {
    QStringList ids;
    if (arranque_.progresso) {
        ids = arranque_.progresso->idsTocados();
    }
    if (arranque_.favoritos) {
        ids += arranque_.favoritos->ids();
    }
    return ids;
}

void EstadoAppRaiz::libertar() {
    if (!iniciado_) {
        return;
    }
    iniciado_ = false;
    if (arranque_.perfis) {
        disconnect(arranque_.perfis, nullptr, this, nullptr);
    }
    troca_->terminar();
    if (idiomaCatalogo_) {
        idiomaCatalogo_->terminar();
    }
    if (ligacoesProfundas_) {
        ligacoesProfundas_->terminar();
    }
    if (watchNext_) {
        watchNext_->terminar();
    }
}

QString EstadoAppRaiz::perfilAtual() const {
    return troca_->perfilAtual();
}

QString EstadoAppRaiz::etiquetaTmdbAtual() const {
    return idiomaCatalogo_ ? idiomaCatalogo_->etiquetaTmdb() : QString();
}

QCoro::Task<> EstadoAppRaiz::terminarSessao() {
    if (!saida_) {
        return proximaVolta();
    }
    return saida_->terminarSessao();
}

QCoro::Task<> EstadoAppRaiz::sairDaConta() {
    QPointer<EstadoAppRaiz> vivo(this);
    if (!saida_) {
        co_return;
    }
    auto saida = saida_->largarConta();
    co_await saida;
    if (vivo && vivo->roteador_) {
        vivo->roteador_->ir(QStringLiteral("/ligar"));
    }
}

void EstadoAppRaiz::seguirJanela(QWindow *janela) {
    aoVoltar_->seguirJanela(janela);
}

QCoro::Task<> EstadoAppRaiz::verificarAtualizacoesAoVoltar() {
    return aoVoltar_->verificar();
}

void EstadoAppRaiz::oferecerAtualizacao() {
    if (!roteador_) {
        return;
    }
    const QString aqui = caminhoDe(roteador_->localizacao());
    if (!aqui.startsWith(QLatin1String("/player")) && aqui != QLatin1String("/atualizar")) {
        roteador_->empurrar(QStringLiteral("/atualizar"));
    }
}

ServicosApp EstadoAppRaiz::servicosDoEscopo() const {
    return {.catalogo = catalogo_,
            .roteador = roteador_,
            .perfis = arranque_.perfis,
            .ajustesSessaoPlayer = ajustesSessao_,
            .progresso = arranque_.progresso,
            .definicoes = arranque_.definicoes,
            .favoritos = arranque_.favoritos,
            .canaisFavoritos = canaisFavoritos_,
            .historicoCanais = historicoCanais_,
            .sinais = sinais_,
            .listaEspera = listaEspera_,
            .faixasSerie = faixasSerie_,
            .fontes = fontes_,
            .ordemVod = ordemVod_,
            .sorteio = sorteio_,
            .metricas = arranque_.metricas,
            .gestorPlayer = gestorPlayer_,
            .aparelho = aparelho_,
            .sincronizacao = sincronizacao_,
            .sessao = sessao_,
            .watchNext = watchNext_,
            .segmentosSalto = segmentosSalto_,
            .idioma = arranque_.idioma,
            .atualizacoes = arranque_.atualizacoes,
            .atualizador = atualizador_,
            .testeRede = testeRede_,
            .historicoDiagnostico = historicoDiagnostico_};
}

} // namespace zuna
