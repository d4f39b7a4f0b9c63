#include "catalogue/carga_catalogo.h"
#include "catalogue/tmdb_guardado.h"
#include "platform/diagnostico.h"

#include "catalogue/agrupar_canais.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "metadata/cliente_tmdb.h"
#include "platform/armazem_preferencias.h"
#include "sources/conta/estado_conta_painel.h"

#include "sources/xtream/xtream_exception.h"

#include <QElapsedTimer>
#include <QSet>
#include <algorithm>

namespace zuna {

QCoro::Task<CatalogoBase>
construirCatalogoBase(QStringList idsFontes, QHash<QString, ListagemFontePtr> frescas,
                      std::function<bool(const QString &)> aceitar, ClientesPorFonte clientes,
                      std::vector<TituloPtr> titulosAtuais, LerListagemGuardada lerGuardada) {
    auto reuniao =
        reunirListagens(std::move(idsFontes), std::move(frescas), std::move(aceitar), std::move(lerGuardada));
    ListagensReunidas reunidas = co_await reuniao;
    for (const auto &[id, erro] : std::as_const(reunidas.falhas)) {
        qCInfo(zunaDiagnostico, "DiduZivo: listagem da fonte %s ignorada: %s", qPrintable(id),
               qPrintable(erro));
    }

    // Existing works keep their ids, in slices so the screens stay responsive.
    {
        ManterIdsDosTitulos manter(reunidas.grupos, titulosAtuais);
        QElapsedTimer fatia;
        fatia.start();
        while (manter.avancar()) {
            if (fatia.elapsed() >= 8) {
                co_await proximaVolta();
                fatia.restart();
            }
        }
    }

    CatalogoBase base;
    base.listagens = reunidas.listagens;
    auto agrupamento = agruparCanais(reunidas.listagens, clientes);
    CanaisAgrupados canais = co_await agrupamento;
    for (const FalhaFonteCanais &f : std::as_const(canais.falhas)) {
        qCInfo(zunaDiagnostico, "DiduZivo: canais da fonte %s ignorados: %s", qPrintable(f.idFonte),
               qPrintable(f.erro));
    }
    base.canais = canais.canais;
    base.gruposFilmes = static_cast<qsizetype>(reunidas.grupos.filmes.size());
    base.gruposSeries = static_cast<qsizetype>(reunidas.grupos.series.size());

    const QDateTime agora = QDateTime::currentDateTime();
    std::function<TituloPtr(const GrupoFilmes &)> deFilme = [clientes, agora](const GrupoFilmes &g) {
        return Titulo::deGrupoFilmes(g, clientes, agora);
    };
    std::function<TituloPtr(const GrupoSeries &)> deSerie = [agora](const GrupoSeries &g) {
        return Titulo::deGrupoSeries(g, agora);
    };
    auto conversaoFilmes = converterGruposEmTitulos(std::move(reunidas.grupos.filmes), deFilme);
    std::vector<TituloPtr> filmes = co_await conversaoFilmes;
    auto conversaoSeries = converterGruposEmTitulos(std::move(reunidas.grupos.series), deSerie);
    std::vector<TituloPtr> series = co_await conversaoSeries;
    base.titulos = std::move(filmes);
    base.titulos.insert(base.titulos.end(), series.begin(), series.end());
    co_return base;
}

QString chaveContaDasFontes(const QList<FonteComCliente> &fontes) {
    QStringList ids;
    ids.reserve(fontes.size());
    for (const FonteComCliente &f : fontes) {
        ids.push_back(f.id);
    }
    std::sort(ids.begin(), ids.end());
    return ids.join(QLatin1Char('+'));
}

namespace {

// A newer load took over (or the controller went): this one only ends.
struct CargaSuperada {};

void entrarNaFase(ControladorCatalogo &c, FaseCatalogo fase) {
    c.carga().fase = fase;
    c.notificar();
    qCInfo(zunaDiagnostico, "DiduZivo: catálogo: fase %s", qPrintable(nomeFase(fase)));
}

void terminar(ControladorCatalogo &c) {
    auto &carga = c.carga();
    carga.aCarregar = false;
    carga.fase.reset();
    carga.aRestaurar = false;
    carga.homeRapidaVisivel = false;
    if (!carga.progressoRetido && carga.progressoArranque) {
        carga.progressoArranque = 1.0;
    }
    c.notificar();
}

QCoro::Task<> carregarDasFontes(QPointer<ControladorCatalogo> catalogo, int geracao,
                                QList<FonteComCliente> fontes, QPointer<Definicoes> definicoes,
                                OpcoesCargaCatalogo opcoes) {
    auto verificar = [&catalogo, geracao] {
        if (!ControladorCatalogo::segueGeracao(catalogo, geracao)) {
            throw CargaSuperada{};
        }
    };
    auto agora = [&opcoes] { return opcoes.agora ? opcoes.agora() : QDateTime::currentDateTime(); };

    MapaClientes clientes;
    MapaNomesFontes nomes;
    ClientesPorFonte clientesPorFonte;
    QStringList ids;
    for (const FonteComCliente &f : std::as_const(fontes)) {
        clientes.inserir(f.id, f.cliente);
        nomes.inserir(f.id, f.nome);
        clientesPorFonte.insert(f.id, f.cliente);
        ids.push_back(f.id);
    }
    const QString chaveConta = chaveContaDasFontes(fontes);
    catalogo->carga().chaveConta = chaveConta;

    // Nothing cached stands in yet: the load screens follow the phases.
    catalogo->carga().aCarregar = true;
    catalogo->carga().aRestaurar = false;

    entrarNaFase(*catalogo, FaseCatalogo::aCarregarCanais);
    const std::optional<QString> forcada = opcoes.fonteForcada;
    const std::function<bool(const QString &)> filtro = [forcada, definicoes](const QString &id) {
        return (forcada && *forcada == id) || !definicoes || definicoes->fonteVisivel(id);
    };
    OpcoesLigacao ligacao = opcoes.ligacao;
    ligacao.filtro = filtro;
    auto passoLigar = ligarFontesEListar(fontes, ligacao);
    const ResumoLigacao resumo = co_await passoLigar;
    // A superseded load writes neither the lock nor the account record.
    verificar();

    EstadoLigacao &ligacaoEstado = EstadoLigacao::de(*catalogo, opcoes.armazem);
    QPointer<EstadoLigacao> estadoLigacao(&ligacaoEstado);
    auto passoExpiracao =
        decidirExpiracao(resumo.infos, fontes, resumo.recusas, resumo.todasRecusaram,
                         ligacaoEstado.expiracoes(), &ligacaoEstado.listasDoFornecedor(), agora());
    const DecisaoExpiracao decisao = co_await passoExpiracao;
    verificar();
    if (decisao.avaliada && estadoLigacao) {
        estadoLigacao->aplicar(decisao);
        if (decisao.bloqueio) {
            catalogo->notificar();
        }
    }
    if (resumo.todasFalharam) {
        throw XtreamException::semLigacao(decisao.bloqueio.has_value(), resumo.todasRecusaram);
    }

    catalogo->carga().ultimaInfoConta = resumo.primeiraInfo;
    if (resumo.primeiraInfo) {
        ArmazemPreferencias *armazem = opcoes.armazem ? opcoes.armazem : ArmazemPreferencias::global();
        if (armazem) {
            guardarContaUltima(*armazem, chaveConta, *resumo.primeiraInfo);
        }
    }
    catalogo->carga().ligadoEm = agora();

    entrarNaFase(*catalogo, FaseCatalogo::aCarregarFilmesESeries);
    std::vector<TituloPtr> atuais =
        catalogo->ligado() ? *catalogo->titulosCatalogo() : std::vector<TituloPtr>{};
    auto construcao = construirCatalogoBase(ids, resumo.listagensFrescas, filtro, clientesPorFonte,
                                            std::move(atuais), opcoes.lerListagemGuardada);
    CatalogoBase base = co_await construcao;
    verificar();

    const qsizetype totalTitulos = static_cast<qsizetype>(base.titulos.size());
    std::vector<CanalPtr> canais = base.canais ? *base.canais : std::vector<CanalPtr>{};
    const qsizetype totalCanais = static_cast<qsizetype>(canais.size());
    catalogo->aplicarCatalogo(std::move(base.titulos), std::move(canais), {});
    catalogo->clientes() = clientes;
    catalogo->nomesFontes() = nomes;
    if (opcoes.clienteTmdb) {
        catalogo->definirClienteTmdb(opcoes.clienteTmdb);
    }
    const QStringList frescas = resumo.listagensFrescas.keys();
    catalogo->definirListagens(base.listagens, QSet<QString>(frescas.cbegin(), frescas.cend()));
    catalogo->notificar();
    qCInfo(zunaDiagnostico, "DiduZivo: catálogo carregado: %lld títulos, %lld canais",
           static_cast<long long>(totalTitulos), static_cast<long long>(totalCanais));
    if (opcoes.aoFicarVisivel) {
        opcoes.aoFicarVisivel();
    }
    if (opcoes.afinar) {
        opcoes.afinar(geracao);
    }
}

} // namespace

QCoro::Task<> carregarCatalogo(QPointer<ControladorCatalogo> catalogo, QList<FonteComCliente> fontes,
                               QPointer<Definicoes> definicoes, OpcoesCargaCatalogo opcoes) {
    if (!catalogo) {
        co_return;
    }
    const int geracao = catalogo->novaGeracao();
    auto conclusao = std::make_shared<Conclusao>();
    catalogo->definirCargaAtual(conclusao);
    catalogo->carga().aCarregar = true;
    entrarNaFase(*catalogo, FaseCatalogo::aLigar);
    iniciarTarefa(carregarTendenciasGuardadas(catalogo));

    std::exception_ptr falha;
    try {
        auto carga = carregarDasFontes(catalogo, geracao, std::move(fontes), definicoes, std::move(opcoes));
        co_await carga;
    } catch (const CargaSuperada &) {
        // A newer load owns every field now.
    } catch (...) {
        falha = std::current_exception();
    }
    if (ControladorCatalogo::segueGeracao(catalogo, geracao)) {
        terminar(*catalogo);
    }
    conclusao->concluir();
    if (falha) {
        std::rethrow_exception(falha);
    }
}

QCoro::Task<bool> recarregarTudo(QPointer<ControladorCatalogo> catalogo, QPointer<Definicoes> definicoes,
                                 std::optional<QString> fonteForcada) {
    if (!catalogo || catalogo->clientes().vazio() || !catalogo->clienteTmdb()) {
        co_return false;
    }
    OpcoesCargaCatalogo opcoes;
    opcoes.ignorarCache = true;
    opcoes.fonteForcada = std::move(fonteForcada);
    opcoes.clienteTmdb = catalogo->clienteTmdb();
    auto carga = carregarCatalogo(catalogo, catalogo->fontesAtuais(), definicoes, std::move(opcoes));
    co_await carga;
    co_return true;
}

QCoro::Task<bool> mudarIdiomaTmdb(QPointer<ControladorCatalogo> catalogo, QString idioma,
                                  QPointer<Definicoes> definicoes, OpcoesCargaCatalogo opcoes) {
    if (!catalogo || !catalogo->clienteTmdb() || catalogo->clienteTmdb()->idioma() == idioma) {
        co_return false;
    }
    std::shared_ptr<ClienteTmdb> novo = catalogo->clienteTmdb()->comIdioma(idioma);
    catalogo->definirClienteTmdb(novo);
    if (catalogo->clientes().vazio()) {
        co_return false;
    }
    opcoes.clienteTmdb = std::move(novo);
    auto carga = carregarCatalogo(catalogo, catalogo->fontesAtuais(), definicoes, std::move(opcoes));
    co_await carga;
    co_return true;
}

} // namespace zuna
