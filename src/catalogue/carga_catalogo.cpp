#include "catalogue/carga_catalogo.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/detalhes_tmdb_titulo.h"
#include "catalogue/tmdb_guardado.h"
#include "platform/diagnostico.h"

#include "catalogue/agrupar_canais.h"
#include "catalogue/cache_listagens.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "catalogue/executar_em_fatias.h"
#include "catalogue/home_rapida.h"
#include "catalogue/impressao_catalogo.h"
#include "catalogue/metricas_sincronizacao.h"
#include "catalogue/patch_fonte.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "metadata/cliente_tmdb.h"
#include "platform/armazem_preferencias.h"
#include "platform/memoria_processo.h"
#include "sources/conta/estado_conta_painel.h"

#include "net/trabalhador.h"
#include "sources/xtream/xtream_exception.h"

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QSet>
#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

namespace zuna {

namespace {

// When the current catalogue first showed each work, for works whose listing
// gives no date of their own: such a work keeps that time instead of taking
// the time of every later load (which would change each stored title, and have
// it written again, at every load). Gathered the first time a conversion meets
// such a work, so a load whose listings date everything pays nothing.
class DatasAnteriores {
public:
    explicit DatasAnteriores(std::vector<TituloPtr> titulos) : titulos_(std::move(titulos)) {}

    QDateTime de(TipoTitulo tipo, const std::optional<QString> &chave, const QDateTime &omissao) {
        if (!chave || titulos_.empty()) {
            return omissao;
        }
        std::call_once(reunidas_, [this] {
            for (const TituloPtr &t : titulos_) {
                if (t && t->chaveDedupe && t->addedAt.isValid()) {
                    (t->tipo == TipoTitulo::serie ? series_ : filmes_).insert(*t->chaveDedupe, t->addedAt);
                }
            }
        });
        const QHash<QString, QDateTime> &datas = tipo == TipoTitulo::serie ? series_ : filmes_;
        return datas.value(*chave, omissao);
    }

    const std::vector<TituloPtr> &titulos() const { return titulos_; }

private:
    std::vector<TituloPtr> titulos_;
    std::once_flag reunidas_;
    QHash<QString, QDateTime> filmes_;
    QHash<QString, QDateTime> series_;
};

// Whether a title took the load's time for want of a date of its own. A
// listing's date carries its offset from UTC, and comparing it with a local
// time asks the C library for the zone at every comparison, under a lock all
// threads share: the load's time is read as an instant once, here.
class MomentoDaCarga {
public:
    explicit MomentoDaCarga(QDateTime agora) : agora_(std::move(agora)), ms_(agora_.toMSecsSinceEpoch()) {}
    const QDateTime &agora() const { return agora_; }
    bool deu(const QDateTime &data) const {
        return data.timeSpec() == Qt::LocalTime ? data == agora_ : data.isValid() && data.toMSecsSinceEpoch() == ms_;
    }

private:
    QDateTime agora_;
    qint64 ms_;
};

} // namespace

QCoro::Task<CatalogoBase>
construirCatalogoBase(QStringList idsFontes, QHash<QString, ListagemFontePtr> frescas,
                      std::function<bool(const QString &)> aceitar, ClientesPorFonte clientes,
                      std::vector<TituloPtr> titulosAtuais, LerListagemGuardada lerGuardada,
                      ReaproveitarTitulo reaproveitar, std::shared_ptr<CanaisAntecipados> antecipados,
                      bool manterGrupos) {
    QElapsedTimer cronometro;
    cronometro.start();
    auto recolha =
        recolherListagens(std::move(idsFontes), std::move(frescas), std::move(aceitar), std::move(lerGuardada));
    ListagensReunidas reunidas = co_await recolha;
    for (const auto &[id, erro] : std::as_const(reunidas.falhas)) {
        qCInfo(zunaDiagnostico, "DiduZivo: listagem da fonte %s ignorada: %s", qPrintable(id),
               qPrintable(erro));
    }

    CatalogoBase base;
    base.listagens = reunidas.listagens;
    // The channels need only the listings: they are grouped on a worker all
    // along the merge and the titles, unless that began as the lists came in.
    std::optional<QFuture<CanaisAgrupados>> antecipado =
        antecipados ? antecipados->tomarPara(reunidas.listagens) : std::nullopt;
    auto agrupamento = resultadoMovido(antecipado ? std::move(*antecipado)
                                                  : iniciarAgrupamentoCanais(reunidas.listagens, clientes));

    // The listings are immutable and shared: a worker merges them, and existing
    // works keep their ids there too, while the interface thread carries on.
    auto anteriores = std::make_shared<DatasAnteriores>(std::move(titulosAtuais));
    auto juncao = emTrabalhador([listagens = reunidas.listagens, anteriores] {
        GruposReunidos grupos = juntarGruposDasFontes(listagens);
        manterIdsDosTitulos(grupos, anteriores->titulos());
        // The replies and lists the listings were read from are freed by now:
        // their room goes back before the titles are made, so the load's peak
        // is not both at once.
        devolverMemoriaLivre();
        return grupos;
    });
    GruposReunidos grupos = co_await juncao;
    base.gruposFilmes = static_cast<qsizetype>(grupos.filmes.size());
    base.gruposSeries = static_cast<qsizetype>(grupos.series.size());
    base.tempoAgrupamento = std::chrono::microseconds(cronometro.nsecsElapsed() / 1000);
    cronometro.restart();

    const QDateTime agora = QDateTime::currentDateTime();
    const MomentoDaCarga momento(agora);
    auto gruposFilmes = std::make_shared<std::vector<GrupoFilmes>>(std::move(grupos.filmes));
    auto gruposSeries = std::make_shared<std::vector<GrupoSeries>>(std::move(grupos.series));
    // The clients go along: a resolver may ask its client, which must outlive
    // the workers even when this load is dropped half-way.
    std::function<TituloPtr(const GrupoFilmes &)> deFilme = [enderecos = enderecosFilmesDe(clientes), clientes,
                                                             agora, momento, anteriores](const GrupoFilmes &g) {
        TituloPtr t = Titulo::deGrupoFilmes(g, enderecos, agora);
        if (t && momento.deu(t->addedAt)) {
            const QDateTime antes = anteriores->de(TipoTitulo::filme, t->chaveDedupe, agora);
            if (antes != agora) {
                t = Titulo::deGrupoFilmes(g, enderecos, antes);
            }
        }
        return t;
    };
    std::function<TituloPtr(const GrupoSeries &)> deSerie = [agora, momento, anteriores](const GrupoSeries &g) {
        TituloPtr t = Titulo::deGrupoSeries(g, agora);
        if (t && momento.deu(t->addedAt)) {
            const QDateTime antes = anteriores->de(TipoTitulo::serie, t->chaveDedupe, agora);
            if (antes != agora) {
                t = Titulo::deGrupoSeries(g, antes);
            }
        }
        return t;
    };
    auto conversaoFilmes = converterGruposNosTrabalhadores(gruposFilmes, deFilme);
    auto conversaoSeries = converterGruposNosTrabalhadores(gruposSeries, deSerie);
    std::vector<TituloPtr> filmes = co_await conversaoFilmes;
    std::vector<TituloPtr> series = co_await conversaoSeries;
    if (reaproveitar) {
        // What the stored catalogue lends is looked up here, on the interface
        // thread that owns it, in slices.
        std::size_t i = 0;
        PassoFatia passo = [&] {
            const std::size_t fim = std::min(filmes.size() + series.size(), i + kItensPorPasso);
            for (; i < fim; ++i) {
                const bool filme = i < filmes.size();
                TituloPtr &t = filme ? filmes[i] : series[i - filmes.size()];
                if (t) {
                    t = reaproveitar(t, filme ? assinaturaGrupo((*gruposFilmes)[i])
                                              : assinaturaGrupo((*gruposSeries)[i - filmes.size()]));
                }
            }
            return i < filmes.size() + series.size();
        };
        auto fatias = executarEmFatias(std::move(passo));
        co_await fatias;
    }
    // The workers are done with the groups: they go on to the refinement pass,
    // or go now, before the indexes, the channels and the install add theirs.
    // Taken out rather than let go: the finished conversions still hold the
    // shared vectors until this function returns. Freed on the pool, since
    // freeing every group costs milliseconds (tens with three panels) that
    // would otherwise stand between the titles and "loaded".
    if (manterGrupos) {
        base.filmes = std::move(*gruposFilmes);
        base.series = std::move(*gruposSeries);
    } else {
        (void)QtConcurrent::run([filmesLargados = std::exchange(*gruposFilmes, {}),
                                 seriesLargadas = std::exchange(*gruposSeries, {})]() mutable {
            filmesLargados = {};
            seriesLargadas = {};
        });
        base.gruposLargados = true;
    }
    base.titulos.reserve(filmes.size() + series.size());
    for (std::vector<TituloPtr> *lista : {&filmes, &series}) {
        std::copy_if(std::make_move_iterator(lista->begin()), std::make_move_iterator(lista->end()),
                     std::back_inserter(base.titulos), [](const TituloPtr &t) { return t != nullptr; });
    }
    base.tempoConversao = std::chrono::microseconds(cronometro.nsecsElapsed() / 1000);
    // The channels are most often still being grouped: the titles' indexes
    // are made meanwhile, not at the install on the interface thread.
    auto indexacao = emTrabalhador([titulos = std::move(base.titulos)]() mutable {
        IndicesTitulos indices = IndicesTitulos::de(titulos);
        return std::pair(std::move(titulos), std::move(indices));
    });
    CanaisAgrupados canais = co_await agrupamento;
    relatarFalhasCanais(canais.falhas);
    base.canais = canais.canais;
    std::tie(base.titulos, base.indices) = co_await indexacao;
    co_return base;
}

std::function<bool(const QString &)> filtroFontesDaCarga(std::optional<QString> fonteForcada,
                                                         QPointer<Definicoes> definicoes) {
    return [forcada = std::move(fonteForcada), definicoes](const QString &id) {
        return (forcada && *forcada == id) || !definicoes || definicoes->fonteVisivel(id);
    };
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
    AcessoPartesCatalogo::carga(c).definirFase(fase);
    c.notificar();
    qCInfo(zunaDiagnostico, "DiduZivo: catálogo: fase %s", qPrintable(nomeFase(fase)));
}

void terminar(ControladorCatalogo &c) {
    AcessoPartesCatalogo::carga(c).terminar();
    c.notificar();
}

// What one load works with, built once from its sources and options.
struct ContextoCarga {
    QPointer<ControladorCatalogo> catalogo;
    int geracao = 0;
    QList<FonteComCliente> fontes;
    MapaClientes clientes;
    MapaNomesFontes nomes;
    ClientesPorFonte clientesPorFonte;
    QStringList ids;
    QString chaveConta;
    std::function<bool(const QString &)> filtro;
    CredenciaisFontes credenciais;
    QString idioma;
    OpcoesCargaCatalogo opcoes;
    // The load report, continued by the refinement pass.
    std::shared_ptr<MetricasSincronizacao> metricas = std::make_shared<MetricasSincronizacao>();
    QElapsedTimer cronometro;
    // No usable stored catalogue was left once the snapshot was read.
    bool semSnapshot = true;

    void verificar() const {
        if (!ControladorCatalogo::segueGeracao(catalogo, geracao)) {
            throw CargaSuperada{};
        }
    }
    QDateTime agora() const { return opcoes.agora ? opcoes.agora() : QDateTime::currentDateTime(); }
    // The sources the filter shows, in their order.
    QStringList visiveis() const {
        QStringList r;
        for (const QString &id : ids) {
            if (filtro(id)) {
                r.push_back(id);
            }
        }
        return r;
    }
    // The load state the load's steps change; reached only while `verificar` holds.
    EstadoCarregamento &carga() const { return AcessoPartesCatalogo::carga(*catalogo); }
    // The load's sources, names and TMDB language become the controller's.
    void entregarFontes() const {
        catalogo->definirFontes(clientes, nomes);
        if (opcoes.clienteTmdb) {
            catalogo->definirClienteTmdb(opcoes.clienteTmdb);
        }
    }
};

// The controller's listing cache, read after its pending saves.
QCoro::Task<ListagemFontePtr> lerListagemDoControlador(QPointer<ControladorCatalogo> catalogo, QString id) {
    if (!catalogo) {
        co_return ListagemFontePtr();
    }
    auto leitura = catalogo->lerListagemGuardada(id);
    ListagemFontePtr l = co_await leitura;
    co_return l;
}

std::shared_ptr<ContextoCarga> criarContexto(QPointer<ControladorCatalogo> catalogo, int geracao,
                                             QList<FonteComCliente> fontes, QPointer<Definicoes> definicoes,
                                             OpcoesCargaCatalogo opcoes) {
    auto ctx = std::make_shared<ContextoCarga>();
    ctx->cronometro.start();
    ctx->catalogo = catalogo;
    ctx->geracao = geracao;
    ctx->cronometro.start();
    QList<CredenciaisFonte> credenciais;
    for (const FonteComCliente &f : std::as_const(fontes)) {
        ctx->clientes.inserir(f.id, f.cliente);
        ctx->nomes.inserir(f.id, f.nome);
        ctx->clientesPorFonte.insert(f.id, f.cliente);
        ctx->ids.push_back(f.id);
        if (auto c = credenciaisDoCliente(f.id, f.cliente.get())) {
            credenciais.push_back(*c);
        }
    }
    ctx->credenciais = CredenciaisFontes(credenciais);
    ctx->chaveConta = chaveContaDasFontes(fontes);
    ctx->fontes = std::move(fontes);
    ctx->filtro = filtroFontesDaCarga(opcoes.fonteForcada, definicoes);
    ctx->idioma = opcoes.clienteTmdb ? opcoes.clienteTmdb->idioma() : idiomaSnapshotPredefinido();
    if (!opcoes.lerListagemGuardada) {
        opcoes.lerListagemGuardada = [catalogo](QString id) { return lerListagemDoControlador(catalogo, id); };
    }
    ctx->opcoes = std::move(opcoes);
    return ctx;
}

// Step 4: the fast home, installed before anything else when nothing of the
// user's sources is on screen yet.
QCoro::Task<> instalarHomeRapida(std::shared_ptr<ContextoCarga> ctx) {
    auto leitura = carregarHomeRapida(ctx->chaveConta, ctx->credenciais);
    std::optional<std::vector<TituloPtr>> titulos = co_await leitura;
    ctx->verificar();
    if (!titulos || titulos->empty()) {
        co_return;
    }
    ControladorCatalogo &c = *ctx->catalogo;
    const auto total = static_cast<long long>(titulos->size());
    c.aplicarCatalogo(std::move(*titulos), {}, {});
    ctx->entregarFontes();
    ctx->carga().instalarHomeRapida(lerLayoutsHome(ctx->chaveConta, ctx->opcoes.armazem));
    if (!c.carga().ultimaInfoConta) {
        ctx->carga().definirInfoConta(lerContaUltima(ctx->chaveConta, ctx->opcoes.armazem));
    }
    ctx->verificar();
    c.notificar();
    qCInfo(zunaDiagnostico, "DiduZivo: Home rápida instalada: %lld títulos", total);
    if (ctx->opcoes.aoFicarVisivel) {
        ctx->opcoes.aoFicarVisivel();
    }
}

// Step 5: the stored snapshot, with the progress of its read published and the
// catalogue shown as restoring once its header is in.
QCoro::Task<SnapshotPtr> lerSnapshotDaCarga(std::shared_ptr<ContextoCarga> ctx) {
    const QPointer<ControladorCatalogo> catalogo = ctx->catalogo;
    const int geracao = ctx->geracao;
    LeituraSnapshot leitura;
    leitura.credenciais = ctx->credenciais;
    leitura.progresso = [catalogo, geracao](double v) {
        if (!ControladorCatalogo::segueGeracao(catalogo, geracao)) {
            return;
        }
        if (AcessoPartesCatalogo::carga(*catalogo).progredirRestauro(v)) {
            catalogo->notificarProgresso();
        }
    };
    std::weak_ptr<ContextoCarga> fraco = ctx;
    leitura.aoLerCabecalho = [fraco] {
        const auto c = fraco.lock();
        if (!c || !ControladorCatalogo::segueGeracao(c->catalogo, c->geracao)) {
            return;
        }
        c->entregarFontes();
        c->carga().mostrarARestaurar();
        c->catalogo->notificar();
        if (c->opcoes.aoFicarVisivel) {
            c->opcoes.aoFicarVisivel();
        }
    };
    leitura.pausa = [catalogo] {
        return catalogo && catalogo->homeRapidaVisivel() ? std::chrono::milliseconds(40)
                                                         : std::chrono::milliseconds(0);
    };
    auto tarefa = lerSnapshot(ctx->chaveConta, std::move(leitura));
    SnapshotPtr snapshot = co_await tarefa;
    ctx->verificar();
    if (snapshot && snapshotTemCredenciaisAlheias(*snapshot, ctx->credenciais)) {
        qCInfo(zunaDiagnostico, "DiduZivo: cache do catálogo ignorada: foi guardada com credenciais de outra conta");
        snapshot.reset();
    }
    if (snapshot && snapshot->idioma != ctx->idioma) {
        snapshot = std::make_shared<const SnapshotCatalogo>(snapshot->comoIncompleto());
    }
    co_return snapshot;
}

// Connect step, expiry decision and account record. Fails with the
// no-source-usable error when every source that took part failed.
QCoro::Task<ResumoLigacao> ligarEAvaliar(std::shared_ptr<ContextoCarga> ctx, OpcoesLigacao ligacao) {
    ligacao.filtro = ctx->filtro;
    auto passoLigar = ligarFontesEListar(ctx->fontes, ligacao);
    const ResumoLigacao resumo = co_await passoLigar;
    // A superseded load writes neither the lock nor the account record.
    ctx->verificar();
    // A panel that answered ends an earlier refusal; failures of another kind say nothing of it.
    if (resumo.todasRecusaram) {
        ctx->carga().definirAcessoRecusado(true);
    } else if (!resumo.idsCarregados.isEmpty()) {
        ctx->carga().definirAcessoRecusado(false);
    }

    EstadoLigacao &ligacaoEstado = EstadoLigacao::de(*ctx->catalogo, ctx->opcoes.armazem);
    QPointer<EstadoLigacao> estadoLigacao(&ligacaoEstado);
    auto passoExpiracao =
        decidirExpiracao(resumo.infos, ctx->fontes, resumo.recusas, resumo.todasRecusaram,
                         ligacaoEstado.expiracoes(), &ligacaoEstado.listasDoFornecedor(), ctx->agora());
    const DecisaoExpiracao decisao = co_await passoExpiracao;
    ctx->verificar();
    if (decisao.avaliada && estadoLigacao) {
        estadoLigacao->aplicar(decisao);
        if (decisao.bloqueio) {
            ctx->catalogo->notificar();
        }
    }
    if (resumo.todasFalharam) {
        throw XtreamException::semLigacao(decisao.bloqueio.has_value(), resumo.todasRecusaram);
    }

    ctx->carga().definirInfoConta(resumo.primeiraInfo);
    if (resumo.primeiraInfo) {
        ArmazemPreferencias *armazem = ctx->opcoes.armazem ? ctx->opcoes.armazem : ArmazemPreferencias::global();
        if (armazem) {
            guardarContaUltima(*armazem, ctx->chaveConta, *resumo.primeiraInfo);
        }
    }
    ctx->carga().marcarLigado(ctx->agora());
    co_return resumo;
}

// The entries the fresh listings left out because they could not be read.
int entradasIgnoradas(const ResumoLigacao &resumo) {
    return static_cast<int>(std::min<qsizetype>(resumo.entradasIgnoradas, std::numeric_limits<int>::max()));
}

// The fingerprints of the fresh listings of the sources that loaded, in that
// order, worked out on a worker: they sum every entry of the catalogue.
QCoro::Task<ParFingerprint> fingerprintDasFrescas(const ContextoCarga &ctx, const ResumoLigacao &resumo) {
    QList<ListagemFontePtr> frescas;
    for (const QString &id : resumo.idsCarregados) {
        if (ListagemFontePtr l = resumo.listagensFrescas.value(id)) {
            frescas.push_back(std::move(l));
        }
    }
    std::function<ParFingerprint(const QList<ListagemFontePtr> &, const ClientesPorFonte &)> calcular =
        ctx.opcoes.calcularFingerprint ? ctx.opcoes.calcularFingerprint : fingerprintCatalogo;
    return emTrabalhador([frescas = std::move(frescas), clientes = ctx.clientesPorFonte,
                          calcular = std::move(calcular)] { return calcular(frescas, clientes); });
}

// The fresh listings of the background check, summed as each one comes in. A
// listing whose source sums as the stored catalogue says is let go at once:
// by the catalogue's own measure the stored listing is the same, and only
// changed sources are patched from fresh listings. The check thus holds one
// source's reply and lists at a time, and afterwards only what changed.
struct FrescasDaVerificacao {
    ImpressaoPorPartes partes;
    // The stored per-source fingerprints (empty: every listing is kept).
    QHash<QString, QString> guardadas;
    ClientesPorFonte clientes;
    // The sources whose fresh listing was let go.
    QStringList largadas;
    // The sums stored beside each source's listing, read as its replies are asked for.
    QHash<QString, SomasListagem> somas;
    // The sources whose replies summed as stored: let go without being read.
    QStringList iguais;
};

// The sums of the replies behind the source's stored listing, for a source
// whose listing the check may let go; empty (the replies are read) when the
// stored entries' sums could not stand in for the reading.
QCoro::Task<QString> somasParaVerificar(std::shared_ptr<FrescasDaVerificacao> frescas, QString id) {
    if (!frescas->guardadas.contains(id)) {
        co_return QString();
    }
    auto leitura = lerSomasListagem(id);
    std::optional<SomasListagem> somas = co_await leitura;
    if (!somas || !SomaFingerprint::doTexto(somas->entradas)) {
        co_return QString();
    }
    const QString respostas = somas->respostas;
    frescas->somas.insert(id, std::move(*somas));
    co_return respostas;
}

// A source that gave the replies its stored listing was read from sums as
// that listing did, and is let go unread.
qsizetype largarIgual(FrescasDaVerificacao &frescas, const QString &id) {
    const SomasListagem somas = frescas.somas.take(id);
    frescas.partes.juntarSomas(id, somas.entradas);
    frescas.largadas.push_back(id);
    frescas.iguais.push_back(id);
    qCInfo(zunaDiagnostico,
           "DiduZivo: a fonte %s deu as respostas da listagem guardada; não foram lidas de novo",
           qPrintable(id));
    return somas.entradasIgnoradas;
}

QCoro::Task<ListagemFontePtr> somarFresca(std::shared_ptr<FrescasDaVerificacao> frescas, ListagemFontePtr listagem) {
    auto soma = emTrabalhador([listagem] {
        ImpressaoPorPartes parte;
        parte.juntar(*listagem);
        return parte;
    });
    const ImpressaoPorPartes parte = co_await soma;
    frescas->partes.juntar(parte);
    const QString &id = listagem->idFonte();
    const auto guardada = frescas->guardadas.constFind(id);
    if (guardada != frescas->guardadas.cend() &&
        parte.daFonte(id, frescas->clientes.value(id).get()) == *guardada) {
        frescas->largadas.push_back(id);
        co_return ListagemFontePtr();
    }
    co_return listagem;
}

// Lists again the sources among `ids` whose fresh listing the check let go,
// for a next step that needs every source's fresh listing.
QCoro::Task<> listarLargadas(std::shared_ptr<ContextoCarga> ctx, const FrescasDaVerificacao &frescas,
                             QStringList ids, ResumoLigacao &resumo) {
    QSet<QString> faltam;
    for (const QString &id : std::as_const(ids)) {
        if (frescas.largadas.contains(id) && !resumo.listagensFrescas.contains(id)) {
            faltam.insert(id);
        }
    }
    if (faltam.isEmpty()) {
        co_return;
    }
    OpcoesLigacao ligacao = ctx->opcoes.ligacao;
    ligacao.umaFonteDeCadaVez = true;
    ligacao.filtro = [faltam](const QString &id) { return faltam.contains(id); };
    auto leitura = ligarFontesEListar(ctx->fontes, std::move(ligacao));
    const ResumoLigacao novas = co_await leitura;
    ctx->verificar();
    for (auto it = novas.listagensFrescas.cbegin(); it != novas.listagensFrescas.cend(); ++it) {
        resumo.listagensFrescas.insert(it.key(), it.value());
    }
}

// Whether the load's base layer goes through the refinement pass: the client
// the load hands the controller, else the one it has.
bool vaiAfinar(const ContextoCarga &ctx) {
    const std::shared_ptr<ClienteTmdb> &tmdb =
        ctx.opcoes.clienteTmdb ? ctx.opcoes.clienteTmdb : ctx.catalogo->clienteTmdb();
    return tmdb && tmdb->configurado();
}

// The refinement pass over the base layer, not awaited: it saves the snapshot
// during and at its end. Without a usable TMDB client there is nothing to
// refine (and no reason to ask the panels for records): the finished
// catalogue is saved at once.
void afinarOuGuardar(const ContextoCarga &ctx, const ParFingerprint &fingerprint, CatalogoBase &base,
                     QSet<QString> reaproveitados = {}) {
    ControladorCatalogo &c = *ctx.catalogo;
    c.definirFingerprintsCatalogo(fingerprint);
    // Groups let go at the build (no client then) leave nothing to refine.
    if (!c.clienteTmdb() || !c.clienteTmdb()->configurado() || base.gruposLargados) {
        iniciarTarefa(c.gravarSnapshotAtual(ctx.chaveConta, fingerprint, ctx.geracao));
        return;
    }
    EntradaAfinacao entrada;
    entrada.filmes = std::move(base.filmes);
    entrada.series = std::move(base.series);
    entrada.tmdb = c.clienteTmdb();
    entrada.clientes = ctx.clientesPorFonte;
    entrada.fingerprint = fingerprint;
    entrada.conta = ctx.chaveConta;
    entrada.metricas = ctx.metricas;
    entrada.geracao = ctx.geracao;
    entrada.semSnapshot = ctx.semSnapshot;
    entrada.reaproveitados = std::move(reaproveitados);
    iniciarTarefa(afinarCatalogo(ctx.catalogo, std::move(entrada), ctx.opcoes.afinacao));
}

// Gathers the listings (fresh, else cached), groups and converts them, and
// installs the base layer with `pessoas`; the fresh listings go to the cache.
QCoro::Task<CatalogoBase> construirEInstalar(std::shared_ptr<ContextoCarga> ctx, ResumoLigacao resumo,
                                             PessoasPorChave pessoas, ReaproveitarTitulo reaproveitar = {},
                                             std::shared_ptr<CanaisAntecipados> antecipados = {}) {
    std::vector<TituloPtr> atuais =
        ctx->catalogo->ligado() ? *ctx->catalogo->titulosCatalogo() : std::vector<TituloPtr>{};
    auto construcao = construirCatalogoBase(ctx->ids, resumo.listagensFrescas, ctx->filtro, ctx->clientesPorFonte,
                                            std::move(atuais), ctx->opcoes.lerListagemGuardada,
                                            std::move(reaproveitar), std::move(antecipados), vaiAfinar(*ctx));
    CatalogoBase base = co_await construcao;
    ctx->verificar();

    ControladorCatalogo &c = *ctx->catalogo;
    const auto totalTitulos = static_cast<long long>(base.titulos.size());
    std::vector<CanalPtr> canais = base.canais ? *base.canais : std::vector<CanalPtr>{};
    const auto totalCanais = static_cast<long long>(canais.size());
    c.aplicarCatalogo(std::move(base.titulos), std::move(canais), pessoas, std::move(base.indices));
    ctx->entregarFontes();
    const QStringList frescas = resumo.listagensFrescas.keys();
    AcessoPartesCatalogo::gravacoes(c).definirListagens(
        base.listagens, QSet<QString>(frescas.cbegin(), frescas.cend()), true);
    MetricasSincronizacao &m = *ctx->metricas;
    m.dedupe = base.tempoAgrupamento;
    m.catalogoBase = base.tempoConversao;
    m.titulosAposDedupe = static_cast<int>(base.gruposFilmes + base.gruposSeries);
    c.definirRelatorioCarga(ctx->metricas);
    c.notificar();
    qCInfo(zunaDiagnostico, "DiduZivo: catálogo carregado: %lld títulos, %lld canais", totalTitulos, totalCanais);
    co_return base;
}

// The stored full TMDB records of the titles the load names; stops the load
// when a newer one took over meanwhile.
QCoro::Task<> reidratarDaCarga(std::shared_ptr<ContextoCarga> ctx) {
    const QStringList ids =
        ctx->opcoes.idsParaReidratar ? *ctx->opcoes.idsParaReidratar : ctx->catalogo->vista().idsEmUso();
    auto reidratacao = reidratarFichas(ctx->catalogo, ids);
    co_await reidratacao;
    ctx->verificar();
}

// The background check after a start from the snapshot: the sources are asked
// again; when their fingerprint shows nothing changed only the background work
// starts; when at most half of the visible sources changed they are patched in;
// otherwise the catalogue is built again from them, the stored titles whose
// TMDB resolution still holds keeping their details. A failure leaves the
// catalogue on screen as it is.
// `achado`: what the check found, for its log line (empty when a newer load
// took over); `naoLidas`: how many sources gave their stored listing's replies.
QCoro::Task<> verificarFontesEmFundo(std::shared_ptr<ContextoCarga> ctx, SnapshotPtr snapshot,
                                     QElapsedTimer cronometro, std::shared_ptr<QString> achado,
                                     std::shared_ptr<qsizetype> naoLidas) {
    try {
        // The connect step; a newer load that started meanwhile stops it before
        // the expiry decision and the account record are written. Nothing waits
        // on this check: the sources are asked one after another, each listing
        // summed as it comes in.
        auto frescas = std::make_shared<FrescasDaVerificacao>();
        frescas->clientes = ctx->clientesPorFonte;
        const bool largar = !ctx->opcoes.calcularFingerprint && snapshot->completo &&
                            ParFingerprint{snapshot->fingerprint, snapshot->fingerprintsPorFonte}.verificavel();
        if (largar) {
            for (const auto &[id, impressao] : snapshot->fingerprintsPorFonte) {
                frescas->guardadas.insert(id, impressao);
            }
        }
        OpcoesLigacao opcoesLigacao = ctx->opcoes.ligacao;
        opcoesLigacao.umaFonteDeCadaVez = true;
        if (!ctx->opcoes.calcularFingerprint) {
            opcoesLigacao.aoListar = [frescas](ListagemFontePtr l) { return somarFresca(frescas, std::move(l)); };
        }
        if (largar) {
            opcoesLigacao.somasGuardadas = [frescas](QString id) {
                return somasParaVerificar(frescas, std::move(id));
            };
            opcoesLigacao.aoIgual = [frescas](const QString &id) { return largarIgual(*frescas, id); };
        }
        auto ligacao = ligarEAvaliar(ctx, std::move(opcoesLigacao));
        ResumoLigacao resumo = co_await ligacao;
        ctx->catalogo->notificar();
        ctx->verificar();
        std::shared_ptr<MetricasSincronizacao> metricas = ctx->metricas;
        metricas->listagem = std::chrono::duration_cast<MetricasSincronizacao::Duracao>(
            std::chrono::nanoseconds(cronometro.nsecsElapsed()));
        metricas->entradasIgnoradas = entradasIgnoradas(resumo);
        ParFingerprint fingerprint;
        if (ctx->opcoes.calcularFingerprint) {
            auto impressao = fingerprintDasFrescas(*ctx, resumo);
            fingerprint = co_await impressao;
            ctx->verificar();
        } else {
            fingerprint = frescas->partes.par(resumo.idsCarregados, ctx->clientesPorFonte);
        }
        *naoLidas = frescas->iguais.size();
        const QString responderam =
            QStringLiteral("%1 de %2 fontes responderam").arg(resumo.idsCarregados.size()).arg(ctx->fontes.size());
        if (snapshot->completo && fingerprint.verificavel() && fingerprint.fingerprint == snapshot->fingerprint) {
            // Nothing to rebuild or refine: only the deferred panel records go on.
            *achado = QStringLiteral("nada mudou (%1, as impressões são as guardadas)").arg(responderam);
            if (ctx->catalogo->clienteTmdb()) {
                iniciarFichasEmFundo(ctx->catalogo, ctx->catalogo->clienteTmdb(), ctx->chaveConta, fingerprint,
                                     ctx->geracao, ctx->opcoes.afinacao);
                *achado += QStringLiteral("; começa a passagem de fichas");
            }
            co_return;
        }

        // A source let go by its own sum that no longer sums so with every
        // listing in is a changed one, and the patch needs its fresh listing.
        QStringList mudadasLargadas;
        for (const auto &[id, impressao] : std::as_const(fingerprint.fingerprintsPorFonte)) {
            if (impressao != frescas->guardadas.value(id)) {
                mudadasLargadas.push_back(id);
            }
        }
        auto relistagem = listarLargadas(ctx, *frescas, mudadasLargadas, resumo);
        co_await relistagem;

        auto leituraResolucoes = carregarResolucoes(ctx->chaveConta);
        QHash<QString, LinhaResolucao> resolucoes = co_await leituraResolucoes;
        ctx->verificar();
        PedidoPatchArranque pedido;
        pedido.snapshot = snapshot;
        pedido.chaveConta = ctx->chaveConta;
        pedido.cronometro = cronometro;
        pedido.clientes = ctx->clientes;
        pedido.nomes = ctx->nomes;
        pedido.geracao = ctx->geracao;
        pedido.frescas = fingerprint;
        pedido.visiveis = ctx->visiveis();
        pedido.resolucoes = resolucoes;
        pedido.idsCarregados = resumo.idsCarregados;
        pedido.listagensFrescas = resumo.listagensFrescas;
        pedido.metricas = metricas;
        pedido.clienteTmdb = ctx->opcoes.clienteTmdb ? ctx->opcoes.clienteTmdb : ctx->catalogo->clienteTmdb();
        auto tentativa = ctx->catalogo->tentarPatch(std::move(pedido));
        const bool feito = co_await tentativa;
        if (feito) {
            // The patched titles get their stored TMDB records back, as after a rebuild.
            auto reidratacao = reidratarDaCarga(ctx);
            co_await reidratacao;
            *achado = QStringLiteral("fontes mudadas aplicadas por patch (%1)").arg(responderam);
            co_return;
        }
        ctx->verificar();

        // The whole catalogue again, from every source's fresh listing; the
        // stored titles lend their details.
        auto relistagemTotal = listarLargadas(ctx, *frescas, resumo.idsCarregados, resumo);
        co_await relistagemTotal;
        auto reaproveitamento = std::make_shared<ReaproveitamentoSnapshot>();
        for (const TituloPtr &t : snapshot->titulos) {
            reaproveitamento->titulos.insert(t->id, t);
        }
        reaproveitamento->valida =
            validadePelasResolucoes(std::move(resolucoes), QDateTime::currentMSecsSinceEpoch());
        reaproveitamento->idiomaSnapshot = snapshot->idioma;
        reaproveitamento->idiomaCliente = ctx->idioma;
        ReaproveitarTitulo reaproveitar = [reaproveitamento](const TituloPtr &base,
                                                             const QString &assinatura) {
            return reaproveitamento->aplicar(base, assinatura);
        };
        auto construcao = construirEInstalar(ctx, resumo, snapshot->pessoas, std::move(reaproveitar));
        CatalogoBase base = co_await construcao;
        auto reidratacao = reidratarDaCarga(ctx);
        co_await reidratacao;
        ctx->metricas->reaproveitados = static_cast<int>(reaproveitamento->reaproveitados.size());
        ctx->semSnapshot = false;
        afinarOuGuardar(*ctx, fingerprint, base, reaproveitamento->reaproveitados);
        *achado = QStringLiteral("catálogo reconstruído das fontes (%1; %2 títulos, %3 com os detalhes guardados)")
                      .arg(responderam)
                      .arg(base.gruposFilmes + base.gruposSeries)
                      .arg(reaproveitamento->reaproveitados.size());
    } catch (const CargaSuperada &) {
    } catch (...) {
        if (!ControladorCatalogo::segueGeracao(ctx->catalogo, ctx->geracao)) {
            co_return;
        }
        *achado = QStringLiteral("falhou; fica o catálogo em cache");
        try {
            std::rethrow_exception(std::current_exception());
        } catch (const XtreamException &e) {
            if (e.credenciaisRecusadas()) {
                ctx->carga().marcarSemListas();
                ctx->carga().definirAcessoRecusado(true);
            }
        } catch (...) {
        }
        qCInfo(zunaDiagnostico,
               "DiduZivo: verificação com o painel falhou (o catálogo em cache continua a ser mostrado). Causa: %s",
               qPrintable(textoErro(std::current_exception())));
        ctx->catalogo->notificar();
    }
}

// The background check, with a line that says how long it took and what it
// found; the room of the listings it read goes back once they are gone.
QCoro::Task<> verificarEmFundo(std::shared_ptr<ContextoCarga> ctx, SnapshotPtr snapshot,
                               QElapsedTimer cronometro) {
    QElapsedTimer relogio;
    relogio.start();
    auto achado = std::make_shared<QString>();
    auto naoLidas = std::make_shared<qsizetype>(0);
    auto verificacao = verificarFontesEmFundo(ctx, std::move(snapshot), cronometro, achado, naoLidas);
    co_await verificacao;
    if (!achado->isEmpty()) {
        if (*naoLidas > 0) {
            *achado += QStringLiteral("; %1 com as respostas da listagem guardada, não lidas").arg(*naoLidas);
        }
        qCInfo(zunaDiagnostico, "DiduZivo: verificação das fontes em fundo: %s, em %lld ms.", qUtf8Printable(*achado),
               static_cast<long long>(relogio.elapsed()));
    }
    auto devolucao = QtConcurrent::run(devolverMemoriaLivre);
    co_await devolucao;
}

// S4: the start-up progress stays held at 0.95 until the background check has
// ended, whether it succeeded or not.
QCoro::Task<> libertarProgressoNoFim(std::shared_ptr<ContextoCarga> ctx, QCoro::Task<> verificacao,
                                     std::shared_ptr<Conclusao> fim) {
    co_await verificacao;
    if (ControladorCatalogo::segueGeracao(ctx->catalogo, ctx->geracao)) {
        if (ctx->carga().libertarProgresso()) {
            ctx->catalogo->notificar();
        }
    }
    fim->concluir();
}

QCoro::Task<> executarCarga(std::shared_ptr<ContextoCarga> ctx) {
    ctx->catalogo->definirChaveConta(ctx->chaveConta);

    if (!ctx->catalogo->ligado() && !ctx->opcoes.ignorarCache) {
        auto homeRapida = instalarHomeRapida(ctx);
        co_await homeRapida;
    }
    SnapshotPtr snapshot;
    if (!ctx->opcoes.ignorarCache) {
        auto leitura = lerSnapshotDaCarga(ctx);
        snapshot = co_await leitura;
    }
    ControladorCatalogo &c = *ctx->catalogo;
    const bool utilizavel = snapshot && !snapshot->titulos.empty();
    if (!utilizavel) {
        // Nothing cached stands in: the load screens follow the phases.
        ctx->carga().seguirFases();
    }

    if (utilizavel) {
        // S1: the stored catalogue, on screen before any source answers.
        c.aplicarCatalogo(snapshot->titulos, snapshot->canais, snapshot->pessoas, snapshot->indices);
        c.definirFingerprintsCatalogo({snapshot->fingerprint, snapshot->fingerprintsPorFonte});
        ctx->entregarFontes();
        ctx->metricas->titulosAposDedupe = static_cast<int>(snapshot->titulos.size());
        ctx->metricas->catalogoBase = std::chrono::microseconds(ctx->cronometro.nsecsElapsed() / 1000);
        ctx->carga().instalarSnapshot(ctx->metricas);
        c.notificar();
        qCInfo(zunaDiagnostico, "DiduZivo: catálogo instalado da cache: %lld títulos, %lld canais",
               static_cast<long long>(snapshot->titulos.size()), static_cast<long long>(snapshot->canais.size()));
        // S2: the full records of the titles in use, before the sources are asked.
        auto reidratacao = reidratarDaCarga(ctx);
        co_await reidratacao;
        // S3, S4: the sources are checked in the background.
        auto fim = std::make_shared<Conclusao>();
        ctx->carga().reterProgresso(fim);
        if (ctx->opcoes.verificar || !snapshot->completo) {
            iniciarTarefa(libertarProgressoNoFim(ctx, verificarEmFundo(ctx, snapshot, ctx->cronometro), fim));
        } else {
            OpcoesReautenticacao reautenticacao;
            reautenticacao.esperar = ctx->opcoes.ligacao.esperar;
            reautenticacao.armazem = ctx->opcoes.armazem;
            reautenticacao.agora = ctx->opcoes.agora;
            iniciarTarefa(libertarProgressoNoFim(
                ctx, reautenticarEmFundo(ctx->catalogo, ctx->fontes, ctx->filtro, ctx->geracao, reautenticacao),
                fim));
        }
        co_return;
    }

    entrarNaFase(c, FaseCatalogo::aCarregarCanais);
    // Every visible source's live lists, as they come in, start the channels'
    // grouping while the films and series are still being grouped.
    auto antecipados = std::make_shared<CanaisAntecipados>(ctx->visiveis(), ctx->clientesPorFonte);
    OpcoesLigacao opcoesLigacao = ctx->opcoes.ligacao;
    if (!opcoesLigacao.aoLerCanais) {
        opcoesLigacao.aoLerCanais = [antecipados](const ListagemFontePtr &l) { antecipados->receber(l); };
    }
    auto ligacao = ligarEAvaliar(ctx, std::move(opcoesLigacao));
    const ResumoLigacao resumo = co_await ligacao;
    entrarNaFase(*ctx->catalogo, FaseCatalogo::aCarregarFilmesESeries);
    ctx->metricas->listagem = std::chrono::microseconds(ctx->cronometro.nsecsElapsed() / 1000);
    ctx->metricas->entradasIgnoradas = entradasIgnoradas(resumo);

    // Without a complete snapshot to compare with, nothing waits for the
    // fingerprints: they are summed beside the catalogue's build.
    auto impressao = fingerprintDasFrescas(*ctx, resumo);
    std::optional<ParFingerprint> fingerprint;
    if (snapshot && snapshot->completo) {
        fingerprint = co_await impressao;
        ctx->verificar();
        if (fingerprint->verificavel() && fingerprint->fingerprint == snapshot->fingerprint) {
            // A live-only catalogue that did not change is put back as it was.
            ctx->catalogo->aplicarCatalogo(snapshot->titulos, snapshot->canais, snapshot->pessoas,
                                           snapshot->indices);
            ctx->catalogo->definirFingerprintsCatalogo(*fingerprint);
            ctx->entregarFontes();
            ctx->catalogo->notificar();
            co_return;
        }
    }

    auto construcao =
        construirEInstalar(ctx, resumo, snapshot ? snapshot->pessoas : PessoasPorChave{}, {}, std::move(antecipados));
    CatalogoBase base = co_await construcao;
    if (ctx->opcoes.aoFicarVisivel) {
        ctx->opcoes.aoFicarVisivel();
    }
    if (!fingerprint) {
        fingerprint = co_await impressao;
        ctx->verificar();
    }
    ctx->semSnapshot = !snapshot;
    afinarOuGuardar(*ctx, *fingerprint, base);
}

} // namespace

QCoro::Task<> carregarCatalogo(QPointer<ControladorCatalogo> catalogo, QList<FonteComCliente> fontes,
                               QPointer<Definicoes> definicoes, OpcoesCargaCatalogo opcoes) {
    if (!catalogo) {
        co_return;
    }
    const int geracao = catalogo->novaGeracao();
    // Patches and the check after a snapshot start refine through the same pass.
    catalogo->definirAfinador([catalogo, opcoesAfinacao = opcoes.afinacao](const PedidoAfinacao &p) {
        if (!catalogo || !p.clienteTmdb || !p.clienteTmdb->configurado()) {
            return;
        }
        EntradaAfinacao entrada;
        entrada.filmes = p.grupos.filmes;
        entrada.series = p.grupos.series;
        entrada.tmdb = p.clienteTmdb;
        for (const QString &id : catalogo->clientes().ids()) {
            entrada.clientes.insert(id, catalogo->clientes().valor(id));
        }
        entrada.fingerprint = p.fingerprints;
        entrada.conta = p.chaveConta;
        entrada.metricas = p.metricas ? p.metricas : std::make_shared<MetricasSincronizacao>();
        entrada.geracao = p.geracao;
        entrada.reaproveitados = p.reaproveitados;
        iniciarTarefa(afinarCatalogo(catalogo, std::move(entrada), opcoesAfinacao));
    });
    auto conclusao = std::make_shared<Conclusao>();
    catalogo->definirCargaAtual(conclusao);
    AcessoPartesCatalogo::carga(*catalogo).comecar();
    entrarNaFase(*catalogo, FaseCatalogo::aLigar);
    iniciarTarefa(carregarTendenciasGuardadas(catalogo));

    std::exception_ptr falha;
    try {
        auto ctx = criarContexto(catalogo, geracao, std::move(fontes), definicoes, std::move(opcoes));
        auto carga = executarCarga(ctx);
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
    auto carga = carregarCatalogo(catalogo, catalogo->fontes().comClientes(), definicoes, std::move(opcoes));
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
    auto carga = carregarCatalogo(catalogo, catalogo->fontes().comClientes(), definicoes, std::move(opcoes));
    co_await carga;
    co_return true;
}

} // namespace zuna
