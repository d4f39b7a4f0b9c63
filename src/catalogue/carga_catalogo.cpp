#include "catalogue/carga_catalogo.h"

#include "catalogue/agrupar_canais.h"
#include "core/tarefas.h"

#include "sources/xtream/xtream_exception.h"

#include <QElapsedTimer>
#include <QSet>
#include <algorithm>

namespace zuna {

QCoro::Task<CatalogoBase> construirCatalogoBase(QStringList idsFontes, QHash<QString, ListagemFontePtr> frescas,
                                                std::function<bool(const QString &)> aceitar,
                                                ClientesPorFonte clientes, std::vector<TituloPtr> titulosAtuais,
                                                LerListagemGuardada lerGuardada) {
    auto reuniao = reunirListagens(std::move(idsFontes), std::move(frescas), std::move(aceitar),
                                   std::move(lerGuardada));
    ListagensReunidas reunidas = co_await reuniao;
    for (const auto &[id, erro] : std::as_const(reunidas.falhas)) {
        qWarning("DiduZivo: listagem da fonte %s ignorada: %s", qPrintable(id), qPrintable(erro));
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
        qWarning("DiduZivo: canais da fonte %s ignorados: %s", qPrintable(f.idFonte), qPrintable(f.erro));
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

QString nomeFaseCarga(FaseCarga fase) {
    switch (fase) {
    case FaseCarga::aLigar: return QStringLiteral("aLigar");
    case FaseCarga::aCarregarCanais: return QStringLiteral("aCarregarCanais");
    case FaseCarga::aCarregarFilmesESeries: return QStringLiteral("aCarregarFilmesESeries");
    case FaseCarga::aAfinar: return QStringLiteral("aAfinar");
    }
    return {};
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

void entrarNaFase(AlvoCarga &alvo, FaseCarga fase) {
    alvo.definirFase(fase);
    alvo.notificar();
    qInfo("DiduZivo: catálogo: fase %s", qPrintable(nomeFaseCarga(fase)));
}

void terminar(AlvoCarga &alvo) {
    alvo.definirACarregar(false);
    alvo.definirFase(std::nullopt);
    alvo.definirARestaurar(false);
    alvo.definirHomeRapidaVisivel(false);
    alvo.notificar();
}

QCoro::Task<> carregarDasFontes(std::shared_ptr<AlvoCarga> alvo, quint64 geracao, QList<FonteComCliente> fontes,
                                OpcoesCargaCatalogo opcoes) {
    auto verificar = [&] {
        if (!alvo->vivo() || alvo->geracao() != geracao) {
            throw CargaSuperada{};
        }
    };

    ClientesPorFonte clientes;
    QHash<QString, QString> nomes;
    QStringList ids;
    for (const FonteComCliente &f : std::as_const(fontes)) {
        clientes.insert(f.id, f.cliente);
        nomes.insert(f.id, f.nome);
        ids.push_back(f.id);
    }
    const QString chaveConta = chaveContaDasFontes(fontes);

    // Nothing cached is shown yet: the load screens follow the phases.
    alvo->definirACarregar(true);
    alvo->definirARestaurar(false);

    entrarNaFase(*alvo, FaseCarga::aCarregarCanais);
    const std::optional<QString> forcada = opcoes.fonteForcada;
    const auto visivel = opcoes.fonteVisivel;
    const std::function<bool(const QString &)> filtro = [forcada, visivel](const QString &id) {
        return (forcada && *forcada == id) || !visivel || visivel(id);
    };
    OpcoesLigacao ligacao = opcoes.ligacao;
    ligacao.filtro = filtro;
    auto passoLigar = ligarFontesEListar(fontes, ligacao);
    const ResumoLigacao resumo = co_await passoLigar;
    // A superseded load writes neither the lock nor the account record.
    verificar();

    RecusasPorFonte recusas = resumo.recusas;
    auto passoExpiracao = decidirExpiracao(resumo.infos, fontes, recusas, resumo.todasRecusaram,
                                           alvo->expiracoes(), alvo->listasDoFornecedor(), opcoes.agora());
    const DecisaoExpiracao decisao = co_await passoExpiracao;
    verificar();
    if (decisao.avaliada) {
        alvo->aplicarExpiracao(decisao);
        if (decisao.bloqueio) {
            alvo->notificar();
        }
    }
    if (resumo.todasFalharam) {
        throw XtreamException::semLigacao(decisao.bloqueio.has_value(), resumo.todasRecusaram);
    }

    alvo->definirContaLigada(resumo.primeiraInfo, opcoes.agora());
    if (resumo.primeiraInfo && opcoes.guardarContaUltima) {
        opcoes.guardarContaUltima(chaveConta, *resumo.primeiraInfo);
    }

    entrarNaFase(*alvo, FaseCarga::aCarregarFilmesESeries);
    auto construcao = construirCatalogoBase(ids, resumo.listagensFrescas, filtro, clientes, alvo->titulosAtuais(),
                                            opcoes.lerListagemGuardada);
    CatalogoBase base = co_await construcao;
    verificar();

    const qsizetype totalTitulos = static_cast<qsizetype>(base.titulos.size());
    const qsizetype totalCanais = base.canais ? static_cast<qsizetype>(base.canais->size()) : 0;
    alvo->aplicarCatalogo(std::move(base.titulos), base.canais);
    alvo->definirFontes(clientes, nomes, chaveConta);
    alvo->definirHomeRapidaVisivel(false);
    const QStringList frescas = resumo.listagensFrescas.keys();
    alvo->definirListagens(base.listagens, QSet<QString>(frescas.cbegin(), frescas.cend()));
    alvo->notificar();
    qInfo("DiduZivo: catálogo carregado: %lld títulos, %lld canais", static_cast<long long>(totalTitulos),
          static_cast<long long>(totalCanais));
    if (opcoes.aoFicarVisivel) {
        opcoes.aoFicarVisivel();
    }
    if (opcoes.afinar) {
        opcoes.afinar(geracao);
    }
}

} // namespace

QCoro::Task<> executarCargaCatalogo(std::shared_ptr<AlvoCarga> alvo, QList<FonteComCliente> fontes,
                                    OpcoesCargaCatalogo opcoes) {
    const quint64 geracao = alvo->novaGeracao();
    auto conclusao = std::make_shared<Conclusao>();
    alvo->definirCargaAtual(conclusao);
    alvo->definirACarregar(true);
    entrarNaFase(*alvo, FaseCarga::aLigar);

    auto aindaValida = [&] { return alvo->vivo() && alvo->geracao() == geracao; };
    std::exception_ptr falha;
    try {
        auto carga = carregarDasFontes(alvo, geracao, std::move(fontes), std::move(opcoes));
        co_await carga;
    } catch (const CargaSuperada &) {
        // A newer load owns every field now.
    } catch (...) {
        falha = std::current_exception();
    }
    if (aindaValida()) {
        terminar(*alvo);
    }
    conclusao->concluir();
    if (falha) {
        std::rethrow_exception(falha);
    }
}

} // namespace zuna
