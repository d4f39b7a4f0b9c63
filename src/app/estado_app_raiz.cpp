#include "app/estado_app_raiz.h"

#include "core/primeiro_plano.h"
#include "platform/servicos_nativos.h"
#include "updates/atualizador.h"
#include "updates/ponte_atualizacao_direta.h"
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
#include "sync/sincronizacao_nuvem.h"
#include "catalogue/carga_catalogo.h"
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
#include "metadata/cliente_tmdb.h"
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
#include "sources/xtream/xtream_exception.h"
#include "sync/sincronizacao_watch_next.h"
#include "ui/navegacao/gestor_ligacoes_profundas.h"
#include "ui/navegacao/guarda_sessao.h"
#include "ui/navegacao/roteador.h"

#include <QLocale>
#include <array>
#include <vector>

namespace zuna {

namespace {
QPointer<EscopoApp> escopoAtual;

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

QString etiquetaTmdb(Idioma idioma) {
    switch (idioma) {
    case Idioma::en: return QStringLiteral("en-US");
    case Idioma::es419: return QStringLiteral("es-MX");
    case Idioma::esES: return QStringLiteral("es-ES");
    case Idioma::fr: return QStringLiteral("fr-FR");
    case Idioma::de: return QStringLiteral("de-DE");
    case Idioma::it: return QStringLiteral("it-IT");
    case Idioma::tr: return QStringLiteral("tr-TR");
    case Idioma::nl: return QStringLiteral("nl-NL");
    case Idioma::pl: return QStringLiteral("pl-PL");
    case Idioma::ru: return QStringLiteral("ru-RU");
    case Idioma::ptBR: return QStringLiteral("pt-BR");
    case Idioma::ptPT: return QStringLiteral("pt-PT");
    }
    return QStringLiteral("en-US");
}

EstadoAppRaiz::EstadoAppRaiz(const EstadoArranque &arranque, QObject *parent)
    : QObject(parent), arranque_(arranque) {
    criarCampos();
    construirEscopo();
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
}

void EstadoAppRaiz::construirEscopo() {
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
    escopo_ = new EscopoApp(arranque_, *this, this);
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
    perfilAtual_ = arranque_.perfis && arranque_.perfis->perfilAtual()
                       ? arranque_.perfis->perfilAtual()->id
                       : QString::fromLatin1(perfilPredefinido);
    if (arranque_.perfis) {
        const QStringList ids = arranque_.perfis->ids();
        perfisConhecidos_ = QSet<QString>(ids.cbegin(), ids.cend());
    }
    iniciarTarefa(faixasSerie_->carregarPerfil(perfilAtual_));
    iniciarTarefa(ordemVod_->carregarPerfil(perfilAtual_));
    removerChavesAntigas(*arranque_.preferencias);
    iniciarTarefa(sinais_->carregarPerfil(perfilAtual_));
    iniciarTarefa(listaEspera_->carregarPerfil(perfilAtual_));
    iniciarTarefa(canaisFavoritos_->carregarPerfil(perfilAtual_));
    iniciarTarefa(historicoCanais_->carregarPerfil(perfilAtual_));
    if (arranque_.perfis) {
        connect(arranque_.perfis, &ListaPerfis::mudou, this, &EstadoAppRaiz::aoMudarPerfil);
        // Only a profile the user deleted is cleared in the account; one that
        // vanished with the account's own copy is already gone there.
        connect(arranque_.perfis, &ListaPerfis::perfilApagado, this, [this](const QString &id) {
            iniciarTarefa(sincronizacao_->limparPerfilRemoto(id));
        });
    }
    connect(this, &EstadoAppRaiz::perfilCarregado, sincronizacao_,
            [this] { iniciarTarefa(sincronizacao_->sincronizar()); });
    if (arranque_.idioma) {
        connect(arranque_.idioma, &ControladorIdioma::mudou, this, &EstadoAppRaiz::aoMudarIdioma);
        etiquetaTmdb_ = etiquetaTmdb(arranque_.idioma->idiomaEfetivo());
    }
    // The catalogue holds the metadata client of the interface language from
    // the start: the linking screen's loads take it, a change of language swaps it.
    if (catalogo_ && !catalogo_->clienteTmdb()) {
        catalogo_->definirClienteTmdb(criarClienteTmdb());
    }
    // The media library opens once the catalogue is in, off the start's path.
    connect(catalogo_, &ControladorCatalogo::mudou, this, [catalogo = QPointer<ControladorCatalogo>(catalogo_)] {
        if (catalogo && catalogo->ligado()) {
            abrirMotorMediaEmFundo();
        }
    });
    criarWatchNext();
    criarNavegacao();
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
        d.removerWatchNext = [](const QString &id) {
            if (SincronizacaoWatchNext *publicador = SincronizacaoWatchNext::instancia()) {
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

std::shared_ptr<ClienteTmdb> EstadoAppRaiz::criarClienteTmdb() {
    auto cliente =
        std::make_shared<ClienteTmdb>(etiquetaTmdb_.isEmpty() ? QStringLiteral("en-US") : etiquetaTmdb_);
    if (!cliente->configurado() && !avisouTmdbDesligado_) {
        avisouTmdbDesligado_ = true;
        qCInfo(zunaDiagnostico,
               "DiduZivo: TMDB desligado, os títulos ficam com os dados dos painéis. Causa: %s",
               qPrintable(cliente->problemaConfiguracao()));
    }
    return cliente;
}

QCoro::Task<> EstadoAppRaiz::mudarIdiomaDoCatalogo(QString etiqueta) {
    QPointer<ControladorCatalogo> catalogo(catalogo_);
    try {
        auto mudanca = mudarIdiomaTmdb(catalogo, etiqueta, arranque_.definicoes);
        co_await mudanca;
    } catch (const XtreamException &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: catálogo não recarregado no novo idioma. Causa: %s",
               qPrintable(e.texto()));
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
    if (arranque_.idioma) {
        disconnect(arranque_.idioma, nullptr, this, nullptr);
    }
    if (ligacoesProfundas_) {
        ligacoesProfundas_->terminar();
    }
    if (watchNext_) {
        watchNext_->terminar();
    }
}

void EstadoAppRaiz::aoMudarIdioma() {
    const Idioma idioma = arranque_.idioma->idiomaEfetivo();
    if (arranque_.atualizacoes) {
        arranque_.atualizacoes->definirIdioma(idiomaAtualizacoes(idioma));
    }
    etiquetaTmdb_ = etiquetaTmdb(idioma);
    QLocale::setDefault(QLocale(arranque_.idioma->nomeLocaleEfetivo()));
    if (catalogo_) {
        iniciarTarefa(mudarIdiomaDoCatalogo(etiquetaTmdb_));
    }
}

void EstadoAppRaiz::removerPerfisApagados() {
    const QStringList ids = arranque_.perfis->ids();
    const QSet<QString> agora(ids.cbegin(), ids.cend());
    for (const QString &id : std::as_const(perfisConhecidos_)) {
        if (!agora.contains(id)) {
            apagarPreferenciasPerfil(*arranque_.preferencias, id);
        }
    }
    perfisConhecidos_ = agora;
}

void EstadoAppRaiz::aoMudarPerfil() {
    removerPerfisApagados();
    const auto atual = arranque_.perfis->perfilAtual();
    if (!atual || atual->id == perfilAtual_) {
        return;
    }
    perfilAtual_ = atual->id;
    if (arranque_.definicoes) {
        iniciarTarefa(arranque_.definicoes->mudarPerfil(perfilAtual_));
    }
    iniciarTarefa(faixasSerie_->carregarPerfil(perfilAtual_));
    iniciarTarefa(ordemVod_->carregarPerfil(perfilAtual_));
    sorteio_->limpar();
    iniciarTarefa(carregarPerfilNovo(perfilAtual_));
}

QCoro::Task<> EstadoAppRaiz::carregarPerfilNovo(QString perfil) {
    QPointer<EstadoAppRaiz> vivo(this);
    auto favoritos = arranque_.favoritos->carregarPerfil(perfil);
    auto progresso = arranque_.progresso->carregarPerfil(perfil);
    auto canais = canaisFavoritos_->carregarPerfil(perfil);
    auto sinais = sinais_->carregarPerfil(perfil);
    auto espera = listaEspera_->carregarPerfil(perfil);
    auto historico = historicoCanais_->carregarPerfil(perfil);
    co_await favoritos;
    co_await progresso;
    co_await canais;
    co_await sinais;
    co_await espera;
    co_await historico;
    // A switch that completes after the user switched again does nothing more.
    if (vivo && vivo->iniciado_ && vivo->arranque_.perfis->perfilAtualId() == perfil) {
        Q_EMIT vivo->perfilCarregado(perfil);
    }
}

QCoro::Task<> EstadoAppRaiz::terminarSessao() {
    return executarSaida(false);
}

QCoro::Task<> EstadoAppRaiz::sairDaConta() {
    QPointer<EstadoAppRaiz> vivo(this);
    auto saida = executarSaida(true);
    co_await saida;
    if (vivo && vivo->roteador_) {
        vivo->roteador_->ir(QStringLiteral("/ligar"));
    }
}

QCoro::Task<> EstadoAppRaiz::executarSaida(bool largarFontes) {
    // Suspended before anything notifies: a pass started by the profile list's
    // reset, or one whose reply is still out, would write the account's
    // profiles back after their keys were removed.
    QPointer<SincronizacaoNuvem> sincronizacao(sincronizacao_);
    if (sincronizacao) {
        sincronizacao->suspender();
    }
    std::exception_ptr falha;
    try {
        auto passos = passosSaida(largarFontes);
        co_await passos;
    } catch (...) {
        falha = std::current_exception();
    }
    if (sincronizacao) {
        sincronizacao->retomar();
    }
    if (falha) {
        std::rethrow_exception(falha);
    }
}

QCoro::Task<> EstadoAppRaiz::passosSaida(bool largarFontes) {
    QPointer<EstadoAppRaiz> vivo(this);
    const QString semConta = QString::fromLatin1(perfilSemConta);
    if (largarFontes) {
        auto apagar = fontes_->apagar();
        co_await apagar;
        if (!vivo) {
            co_return;
        }
        if (catalogo_) {
            // A fresh installation shows the demo catalogue.
            catalogo_->desligar(true);
        }
    }
    // With these the reset finds no deleted profile, and the next profile chosen is a change.
    perfisConhecidos_ = {QString::fromLatin1(perfilPredefinido)};
    perfilAtual_ = semConta;
    auto reposicao = arranque_.perfis->repor();
    co_await reposicao;
    if (!vivo) {
        co_return;
    }

    Definicoes *definicoes = arranque_.definicoes;
    std::vector<QCoro::Task<>> cargas;
    if (definicoes) {
        cargas.push_back(definicoes->mudarPerfil(semConta));
        definicoes->esquecerFontes();
    }
    const std::array<ArmazemPorPerfil *, 8> armazens{faixasSerie_,  ordemVod_, arranque_.favoritos,
                                                     arranque_.progresso, canaisFavoritos_, sinais_,
                                                     listaEspera_, historicoCanais_};
    for (ArmazemPorPerfil *armazem : armazens) {
        if (armazem) {
            cargas.push_back(armazem->carregarPerfil(semConta));
        }
    }
    for (auto &carga : cargas) {
        co_await carga;
    }
    if (!vivo) {
        co_return;
    }
    sorteio_->limpar();
    if (sincronizacao_) {
        sincronizacao_->repor();
    }
    if (aparelho_) {
        aparelho_->esquecerConta();
    }
    // The shelf's rows and the catalogue tables go together.
    auto prateleira = watchNext_ ? watchNext_->limpar() : proximaVolta();
    auto catalogoGuardado = apagarCatalogoGuardado();
    co_await prateleira;
    co_await catalogoGuardado;
    if (!vivo) {
        co_return;
    }
    // Behind the settings' own saves, so none of them writes a removed key back.
    if (definicoes) {
        auto gravacoes = definicoes->aguardarGravacoes();
        co_await gravacoes;
    }
    if (!vivo) {
        co_return;
    }
    removerChavesNaSaida(*arranque_.preferencias);
}

void EstadoAppRaiz::seguirJanela(QWindow *janela) {
    if (!janela) {
        return;
    }
    connect(janela, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibilidade) {
        const auto primeiroPlano = primeiroPlanoDe(visibilidade);
        if (!primeiroPlano) {
            return;
        }
        if (!*primeiroPlano) {
            emSegundoPlano_ = true;
            return;
        }
        if (emSegundoPlano_) {
            emSegundoPlano_ = false;
            iniciarTarefa(verificarAtualizacoesAoVoltar());
        }
    });
}

QCoro::Task<> EstadoAppRaiz::verificarAtualizacoesAoVoltar() {
    QPointer<VerificadorAtualizacoes> verificador(arranque_.atualizacoes);
    if (!verificador || !verificador->verificacaoDevida()) {
        co_return;
    }
    QPointer<EstadoAppRaiz> vivo(this);
    co_await verificador->verificar();
    if (!vivo || !verificador || !roteador_ || !verificador->ofertaAplicavel()) {
        co_return;
    }
    // Never over a playing video, nor over itself.
    const QString aqui = caminhoDe(roteador_->localizacao());
    if (!aqui.startsWith(QLatin1String("/player")) && aqui != QLatin1String("/atualizar")) {
        roteador_->empurrar(QStringLiteral("/atualizar"));
    }
}

EscopoApp::EscopoApp(const EstadoArranque &arranque, const EstadoAppRaiz &estado, QObject *parent)
    : QObject(parent), arranque_(arranque), estado_(estado) {
}

EscopoApp *EscopoApp::atual() {
    return escopoAtual;
}

void EscopoApp::definirAtual(EscopoApp *escopo) {
    escopoAtual = escopo;
}

ControladorCatalogo *EscopoApp::catalogo() const {
    return estado_.catalogo();
}
Roteador *EscopoApp::roteador() const {
    return estado_.roteador();
}
ListaPerfis *EscopoApp::perfis() const {
    return arranque_.perfis;
}
AjustesSessaoPlayer *EscopoApp::ajustesSessaoPlayer() const {
    return estado_.ajustesSessaoPlayer();
}
ProgressoVisualizacao *EscopoApp::progresso() const {
    return arranque_.progresso;
}
Definicoes *EscopoApp::definicoes() const {
    return arranque_.definicoes;
}
ListaFavoritos *EscopoApp::favoritos() const {
    return arranque_.favoritos;
}
ListaFavoritos *EscopoApp::canaisFavoritos() const {
    return estado_.canaisFavoritos();
}
HistoricoCanais *EscopoApp::historicoCanais() const {
    return estado_.historicoCanais();
}
SinaisGosto *EscopoApp::sinais() const {
    return estado_.sinais();
}
ListaEspera *EscopoApp::listaEspera() const {
    return estado_.listaEspera();
}
MemoriaFaixasSerie *EscopoApp::faixasSerie() const {
    return estado_.faixasSerie();
}
RepositorioFontes *EscopoApp::fontes() const {
    return estado_.fontes();
}
PreferenciasOrdemVod *EscopoApp::ordemVod() const {
    return estado_.ordemVod();
}
HistoricoSorteio *EscopoApp::sorteio() const {
    return estado_.sorteio();
}
ArmazemMetricasPlayer *EscopoApp::metricas() const {
    return arranque_.metricas;
}
GestorPlayer *EscopoApp::gestorPlayer() const {
    return estado_.gestorPlayer();
}
ServicoAparelho *EscopoApp::aparelho() const {
    return estado_.aparelho();
}
SincronizacaoNuvem *EscopoApp::sincronizacao() const {
    return estado_.sincronizacao();
}
SessaoConta *EscopoApp::sessao() const {
    return estado_.sessao();
}
SincronizacaoWatchNext *EscopoApp::watchNext() const {
    return estado_.watchNext();
}
CacheSegmentosSalto *EscopoApp::segmentosSalto() const {
    return estado_.segmentosSalto();
}
ControladorIdioma *EscopoApp::idioma() const {
    return arranque_.idioma;
}
VerificadorAtualizacoes *EscopoApp::atualizacoes() const {
    return arranque_.atualizacoes;
}
TesteRede *EscopoApp::testeRede() const {
    return estado_.testeRede();
}
HistoricoDiagnostico *EscopoApp::historicoDiagnostico() const {
    return estado_.historicoDiagnostico();
}
Atualizador *EscopoApp::atualizador() const {
    return estado_.atualizador();
}

} // namespace zuna
