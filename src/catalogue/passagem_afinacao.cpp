/*
 * Matches the catalogue's film and series groups to titles in a long background run.
 * MontagemFilaAfinacao orders the groups into a queue, processarEmParalelo runs a resolver over a
 * slice of it with a bounded number of coroutines, and afinarCatalogo drives both, puts the
 * results into the catalogue and stores what was learnt. The resolver calls share one
 * EstadoCorrespondencia, whose answers are replaced at each slice. The run belongs to one load
 * generation: after a wait, afinarCatalogo asks whether that generation still holds before it
 * touches the catalogue, and ends quietly when it does not. A run that reaches its end starts a
 * further background pass over the deferred panel records.
 */
#include "catalogue/passagem_afinacao.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/executar_em_fatias.h"
#include "catalogue/tmdb_guardado.h"
#include "core/base_dados.h"
#include "core/tarefas.h"
#include "metadata/cliente_tmdb.h"
#include "platform/diagnostico.h"
#include "sources/xtream/leitores_painel.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace zuna {

namespace {

// Groups matched between two rounds of applying, storing and looking at new priorities. A queue of
// 130 groups is worked through as 60, 60 and 10.
constexpr qsizetype kFatiaAfinacao = 60;
// Groups looked at in one call of avancar. With 600 groups the calls cover 256, 256 and 88, and
// the third one returns false.
constexpr std::size_t kGruposPorPasso = 256;
// Age in days, counted back from the start of the queue's making, under which a title counts as
// recent and goes to bucket 1.
constexpr qint64 kDiasRecentes = 90;

// The film group is asked first and the series group only when there is no film group; an item
// with neither has no listing id.
std::optional<qint64> idDaListagemDoItem(const ItemAfinacao &item) {
    return item.filmes ? idTmdbDaListagem(*item.filmes)
                       : (item.series ? idTmdbDaListagem(*item.series) : std::nullopt);
}

} // namespace

// Built from the group's first entry alone, so a change in the order of the entries gives the
// group another key. The stored answers, the pending set and the priority list are all looked up
// by this key. An item without entries gives an empty string; avancar passes over such groups, so
// none is queued under an empty key.
QString chaveItemAfinacao(const ItemAfinacao &item) {
    if (item.filmes && !item.filmes->entradas.isEmpty()) {
        const FilmeListagem &e = item.filmes->entradas.constFirst();
        return comporChaveTitulo(QStringLiteral("xm"), e.idFonte, e.streamId);
    }
    if (item.series && !item.series->entradas.isEmpty()) {
        const SerieListagem &e = item.series->entradas.constFirst();
        return comporChaveTitulo(QStringLiteral("xs"), e.idFonte, e.seriesId);
    }
    return {};
}

// --- the queue ----------------------------------------------------------------------------------------

MontagemFilaAfinacao::MontagemFilaAfinacao(const std::vector<GrupoFilmes> &filmes,
                                           const std::vector<GrupoSeries> &series,
                                           const QHash<QString, ResolucaoTmdb> &guardadas,
                                           QSet<QString> reaproveitados, QSet<qint64> tendenciasFilmes,
                                           QSet<qint64> tendenciasSeries, QDateTime agora)
    : filmes_(filmes), series_(series), guardadas_(guardadas), reaproveitados_(std::move(reaproveitados)),
      tendenciasFilmes_(std::move(tendenciasFilmes)), tendenciasSeries_(std::move(tendenciasSeries)),
      limiteRecentes_(agora.addDays(-kDiasRecentes)) {}

// One index runs over both lists, films first. With 300 films and 100 series, index 310 is series
// 10; the first call stops at 256 and returns true, the second reaches 400 and returns false. The
// position stays in proximo_ between calls, so the work can be spread over several turns. Two
// empty lists give false at once.
bool MontagemFilaAfinacao::avancar() {
    const std::size_t total = filmes_.size() + series_.size();
    const std::size_t fim = std::min(total, proximo_ + kGruposPorPasso);
    for (; proximo_ < fim; ++proximo_) {
        ItemAfinacao item;
        if (proximo_ < filmes_.size()) {
            const GrupoFilmes &g = filmes_[proximo_];
            if (g.entradas.isEmpty()) {
                continue;
            }
            // The group goes in before the key is asked for, as chaveItemAfinacao reads it from
            // the item; the other way round the key would be empty.
            item.filmes = g;
            item.idGrupo = chaveItemAfinacao(item);
            const std::optional<qint64> id = idTmdbDaListagem(g);
            const FilmeListagem &primeira = g.entradas.constFirst();
            // The arguments come from the group in the list, not from the item's copy, so moving
            // the item in the same call leaves them valid.
            visitar(id, g.titulo, g.ano, id && tendenciasFilmes_.contains(*id), primeira.adicionado,
                    primeira.rating, std::move(item));
        } else {
            const GrupoSeries &g = series_[proximo_ - filmes_.size()];
            if (g.entradas.isEmpty()) {
                continue;
            }
            item.series = g;
            item.idGrupo = chaveItemAfinacao(item);
            const std::optional<qint64> id = idTmdbDaListagem(g);
            const SerieListagem &primeira = g.entradas.constFirst();
            visitar(id, g.titulo, g.ano, id && tendenciasSeries_.contains(*id),
                    primeira.ultimaModificacao, primeira.rating, std::move(item));
        }
    }
    return proximo_ < total;
}

// Puts one group in its place in the queue, or leaves it out when its title was reused and needs
// no second look.
void MontagemFilaAfinacao::visitar(std::optional<qint64> idListagem, const QString &nome,
                                   std::optional<int> ano, bool tendencia, const std::optional<QDateTime> &quando,
                                   std::optional<double> rating, ItemAfinacao item) {
    // Noted before the reuse test, so the ids of reused groups are claimed too, although those
    // groups are mostly not queued.
    if (idListagem) {
        reivindicados_.insert(*idListagem);
    }
    // A reference into the item: it must not be read once the item has been moved into a list,
    // which is why both moves below are the last use.
    const QString &chave = item.idGrupo;
    if (!reaproveitados_.contains(chave)) {
        // The first test that holds decides. A trending title rated 5 goes to 0; one added 10 days
        // ago and rated 8 goes to 1, not 2; one added 200 days ago and rated exactly 7.0 goes to
        // 2. A missing or invalid date never counts as recent, and a missing rating counts as 0.0,
        // so a title with neither ends in 3.
        int balde = 3;
        if (tendencia) {
            balde = 0;
        } else if (quando && quando->isValid() && *quando > limiteRecentes_) {
            balde = 1;
        } else if (rating.value_or(0.0) >= 7.0) {
            balde = 2;
        }
        baldes_[balde].push_back(std::move(item));
        return;
    }
    // A reused title is looked at again only when its stored answer is an
    // undated negation without attempts: nothing was ever really tried for it.
    if (idListagem) {
        return;
    }
    // The signature must match the present name and year, so an answer stored for another name
    // does not bring the group back. No id, no date and 0 attempts queues it again; the same
    // answer with 1 attempt does not.
    const auto it = guardadas_.constFind(chave);
    if (it != guardadas_.cend() && it->assinatura == assinaturaResolucao(nome, ano) && it->tentativas == 0 &&
        !it->tmdbId && !it->ultimaTentativa) {
        reverificar_.push_back(std::move(item));
    }
}

// Buckets 0 to 3 in turn, then the titles to look at again. Within a bucket the order of the visit
// stays, so films come before series. To be asked for once avancar has returned false, or groups
// would be lacking.
QList<ItemAfinacao> MontagemFilaAfinacao::fila() const {
    QList<ItemAfinacao> fila;
    fila.reserve(baldes_[0].size() + baldes_[1].size() + baldes_[2].size() + baldes_[3].size() +
                 reverificar_.size());
    for (const QList<ItemAfinacao> &balde : baldes_) {
        fila += balde;
    }
    fila += reverificar_;
    return fila;
}

// --- bounded parallelism --------------------------------------------------------------------------------

namespace {

// What the workers of one call share. The next index to take is in proximo, ativos counts the
// workers not yet finished, and the last of them completes fim. Nothing here locks, so the workers
// must all run on the same thread.
struct EstadoParalelo {
    QList<ItemAfinacao> itens;
    std::function<QCoro::Task<TituloPtr>(const ItemAfinacao &)> operacao;
    std::vector<TituloPtr> resultados;
    qsizetype proximo = 0;
    int ativos = 0;
    std::shared_ptr<Conclusao> fim = std::make_shared<Conclusao>();
};

// Takes the state by value, so it stays alive across the waits even if the caller has gone.
QCoro::Task<> trabalhar(std::shared_ptr<EstadoParalelo> estado) {
    while (estado->proximo < estado->itens.size()) {
        // The index is taken and moved on before anything is awaited, so two workers never take
        // the same item.
        const qsizetype i = estado->proximo++;
        // Caught inside the loop: an exception that left the coroutine would skip the countdown
        // below, and processarEmParalelo would wait for ever.
        try {
            // The operation gets a reference into the shared list, which stays valid during its
            // waits because the list is not changed after the workers start.
            auto tarefa = estado->operacao(estado->itens.at(i));
            estado->resultados[static_cast<std::size_t>(i)] = co_await tarefa;
        } catch (...) {
            // One group's unexpected failure leaves its base title in place.
            estado->resultados[static_cast<std::size_t>(i)] = nullptr;
        }
    }
    if (--estado->ativos == 0) {
        estado->fim->concluir();
    }
}

} // namespace

// Result i belongs to item i, in whatever order the operations end, and is null where one failed.
// The number of workers is kept between 1 and the number of items: 4 asked for with 10 items gives
// 4, 8 with 3 items gives 3, and 0 with 10 items gives 1.
QCoro::Task<std::vector<TituloPtr>>
processarEmParalelo(QList<ItemAfinacao> itens, std::function<QCoro::Task<TituloPtr>(const ItemAfinacao &)> operacao,
                    int trabalhadores) {
    auto estado = std::make_shared<EstadoParalelo>();
    // Sized before the items are moved away, since the size is read from them; the workers then
    // write by index without the vector ever growing.
    estado->resultados.resize(static_cast<std::size_t>(itens.size()));
    estado->itens = std::move(itens);
    estado->operacao = std::move(operacao);
    const int n = static_cast<int>(std::min<qsizetype>(std::max(1, trabalhadores), estado->itens.size()));
    // With no items no worker would start, and so none would complete fim: returning here avoids
    // an endless wait.
    if (n == 0) {
        co_return std::vector<TituloPtr>{};
    }
    // Set in full before the first start. A worker whose operations never suspend runs to its end
    // inside the loop below; counted one by one, it would bring the figure to 0 and complete fim
    // while others were still to start.
    estado->ativos = n;
    for (int i = 0; i < n; ++i) {
        iniciarTarefa(trabalhar(estado));
    }
    auto espera = Conclusao::aguardar(estado->fim);
    co_await espera;
    co_return std::vector<TituloPtr>(estado->resultados);
}

// --- the pass ------------------------------------------------------------------------------------------------

namespace {

// Completes when `conclusao` is done or `prazo` has passed, whichever comes first.
QCoro::Task<> esperarNoMaximo(std::shared_ptr<Conclusao> conclusao, std::chrono::milliseconds prazo) {
    // Tested first, as a completion that has already happened may not signal again, and the wait
    // would then last the whole deadline.
    if (conclusao->feita()) {
        co_return;
    }
    // A completion of its own, so that running out of time ends this wait without marking the
    // awaited work as done. It is also the context of both connections: when it is destroyed they
    // go with it, and a late signal finds nothing to call. That is why a plain pointer is enough
    // in the lambdas.
    auto fim = std::make_shared<Conclusao>();
    Conclusao *f = fim.get();
    QObject::connect(conclusao.get(), &Conclusao::terminou, f, [f] { f->concluir(); });
    QTimer temporizador;
    temporizador.setSingleShot(true);
    QObject::connect(&temporizador, &QTimer::timeout, f, [f] { f->concluir(); });
    temporizador.start(prazo);
    auto espera = Conclusao::aguardar(fim);
    co_await espera;
}

QCoro::Task<> aplicarIndiceEConcluir(QPointer<ControladorCatalogo> catalogo, AplicacaoIndice aplicacao,
                                     std::shared_ptr<Conclusao> fim) {
    try {
        auto tarefa = aplicarIndicePartilhado(catalogo, std::move(aplicacao));
        co_await tarefa;
    } catch (...) {
        // Never fails by contract; the pass goes on without the index either way.
    }
    // Reached after a failure as well, so the pass need not sit out the whole deadline for an
    // application that has already ended.
    fim->concluir();
}

// Where both hold a key, the run's entry takes the place of the catalogue's; neither map is
// changed. The saves made during the run need this, because the run's people are joined to the
// catalogue only when progress is published.
PessoasPorChave pessoasComAsDaCorrida(const PessoasPorChave &catalogo, const PessoasPorChave &corrida) {
    PessoasPorChave todas = catalogo;
    for (auto it = corrida.cbegin(); it != corrida.cend(); ++it) {
        todas.insert(it.key(), it.value());
    }
    return todas;
}

// Decides whether an answer is written to the database. The stored map holds no details, so having
// some proves nothing by itself: they count as new only if semDetalhes says they were lacking when
// the slice began. With id and attempts unchanged, details just fetched give true and details read
// from the database give false.
bool resolucaoMudou(const ResolucaoTmdb &nova, const ResolucaoTmdb *guardada, bool semDetalhes) {
    if (!guardada) {
        return true;
    }
    return nova.assinatura != guardada->assinatura || nova.tmdbId != guardada->tmdbId ||
           nova.tentativas != guardada->tentativas || nova.ultimaTentativa != guardada->ultimaTentativa ||
           (semDetalhes && nova.det);
}

// The stored map keeps no details replies: they stay in the database.
void guardarSemDetalhes(QHash<QString, ResolucaoTmdb> &guardadas, const QString &chave, const ResolucaoTmdb &r) {
    ResolucaoTmdb &alvo = guardadas[chave];
    alvo.assinatura = r.assinatura;
    alvo.tmdbId = r.tmdbId;
    alvo.tentativas = r.tentativas;
    alvo.ultimaTentativa = r.ultimaTentativa;
}

std::shared_ptr<QHash<QString, ResolucaoTmdb>> paraResolucoes(const QHash<QString, LinhaResolucao> &linhas) {
    auto mapa = std::make_shared<QHash<QString, ResolucaoTmdb>>();
    mapa->reserve(linhas.size());
    for (auto it = linhas.cbegin(); it != linhas.cend(); ++it) {
        // The empty third field is the details reply, which the rows read here do not carry.
        mapa->insert(it.key(), ResolucaoTmdb{it->assinatura, it->tmdbId, std::nullopt,
                                             static_cast<int>(it->tentativas), it->ultimaTentativa});
    }
    return mapa;
}

QHash<QString, LinhaResolucao> linhasDe(const QHash<QString, ResolucaoTmdb> &guardadas, const QStringList &chaves) {
    QHash<QString, LinhaResolucao> linhas;
    // Keys with no stored answer are left out, so the result may be smaller than the list of keys.
    for (const QString &chave : chaves) {
        const auto it = guardadas.constFind(chave);
        if (it != guardadas.cend()) {
            linhas.insert(chave, LinhaResolucao{it->assinatura, it->tentativas, it->tmdbId, it->ultimaTentativa});
        }
    }
    return linhas;
}

// Deferred panel records and changed samples of a slice; failures are dropped.
QCoro::Task<> gravarFichasEAmostras(QString conta, QList<EntradaFichaAdiada> adiadas,
                                    QList<LinhaAmostraFichas> amostras) {
    // With nothing to write, the database is not opened at all.
    if (adiadas.isEmpty() && amostras.isEmpty()) {
        co_return;
    }
    try {
        auto abertura = abrirBaseDados();
        const std::shared_ptr<BaseDados> bd = co_await abertura;
        if (!adiadas.isEmpty()) {
            auto gravacao = gravarFichasAdiadas(bd, conta, std::move(adiadas));
            co_await gravacao;
        }
        if (!amostras.isEmpty()) {
            auto gravacao = gravarAmostrasFichas(bd, std::move(amostras));
            co_await gravacao;
        }
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a GRAVAR fichas adiadas da afinação. Causa: %s", e.what());
    }
}

// One slice's results put into the catalogue (in order). The snapshot's
// matched and unmatched figures are counted over the saved catalogue itself.
void aplicarResultados(ControladorCatalogo &catalogo, const std::vector<TituloPtr> &resultados,
                       const QSet<QString> &fichasCompletas, QList<std::pair<qsizetype, TituloPtr>> &trocas) {
    // Only collects replacements in trocas; the catalogue itself stays as it is until the caller
    // applies them. Holding the list here keeps the references to its titles valid through the
    // loop.
    const ListaTitulos titulos = catalogo.titulosCatalogo();
    for (const TituloPtr &t : resultados) {
        // Null means that the operation failed or gave no title, and the base title stays.
        if (!t) {
            continue;
        }
        const qsizetype posicao = catalogo.armazem().posicao(t->id);
        // The title is no longer in the catalogue, so there is no place to put the result.
        if (posicao < 0) {
            continue;
        }
        const TituloPtr &existente = (*titulos)[static_cast<std::size_t>(posicao)];
        // A full record loaded on demand is richer than what the pass fetched.
        if (fichasCompletas.contains(t->id) && existente->tmdbId == t->tmdbId &&
            (!existente->detalhes().cast.isEmpty() || !existente->detalhes().recomendadosTmdbIds.isEmpty())) {
            continue;
        }
        TituloPtr substituto;
        if (t == existente) {
            substituto = t;
        } else if (t->tipo == existente->tipo && t->chaveDedupe == existente->chaveDedupe) {
            // The slice was worked on across waits, and the title in place may have changed since,
            // so the result is combined with the present one instead of replacing it outright.
            substituto = t->comFontesDe(*existente);
        } else {
            // Same id but another type or key: the result was made for a different title and is
            // dropped.
            continue;
        }
        trocas.push_back({posicao, std::move(substituto)});
    }
}

} // namespace

QCoro::Task<> afinarCatalogo(QPointer<ControladorCatalogo> catalogo, EntradaAfinacao e, OpcoesAfinacao o) {
    const int geracao = e.geracao;
    // To be asked after a wait and before the catalogue is used: the controller may have been
    // destroyed or may have moved on to another load meanwhile. The code below follows the pointer
    // without a further test on the strength of a true answer.
    auto segue = [&catalogo, geracao] { return ControladorCatalogo::segueGeracao(catalogo, geracao); };
    if (!segue()) {
        co_return;
    }
    const Relogio &relogio = o.relogio ? *o.relogio : Relogio::sistema();
    const ResolvedorAfinacao resolver = o.resolver ? o.resolver : ResolvedorAfinacao(resolverGrupo);
    if (!e.metricas) {
        e.metricas = std::make_shared<MetricasSincronizacao>();
    }
    const QString idioma = e.tmdb ? e.tmdb->idioma() : idiomaSnapshotPredefinido();
    try {
        // 1-5: the run's state.
        auto corrida = std::make_shared<EstadoCorrespondencia>();
        corrida->tmdb = e.tmdb;
        corrida->clientes = e.clientes;
        corrida->metricas = e.metricas;
        corrida->relogio = &relogio;
        corrida->pessoas = {};
        QElapsedTimer cronometro;
        cronometro.start();
        // Zero makes the first slice's progress due at once on a clock that counts from 1970. The
        // last save starts at the present time instead, so the first periodic save waits a whole
        // interval.
        qint64 ultimaPublicacao = 0;
        qint64 ultimaGravacao = relogio.agoraMs();
        if (e.tmdb) {
            iniciarTarefa(atualizarTendencias(catalogo, e.tmdb, o.relogio));
        }
        std::optional<int> maxLigacoes;
        if (const auto &info = catalogo->carga().ultimaInfoConta; info && info->maxLigacoes) {
            maxLigacoes = static_cast<int>(*info->maxLigacoes);
        }
        corrida->limitador = std::make_shared<LimitadorAdaptativo>(maxLigacoes, &relogio);
        corrida->painelLimitado = corrida->limitador->limitado();
        if (e.tmdb) {
            corrida->pesquisa = std::make_shared<PesquisaTmdbMultilingue>(e.tmdb);
        }
        AcessoPartesCatalogo::afinacao(*catalogo).definirProgresso(true, catalogo->afinacaoFeitos(),
                                                                   catalogo->afinacaoTotal());
        QList<LinhaAmostraFichas> amostras;
        // The samples are a help, not a condition: if they cannot be read, the list stays empty
        // and the pass goes on.
        try {
            auto abertura = abrirBaseDados();
            const std::shared_ptr<BaseDados> bd = co_await abertura;
            auto leitura = lerAmostrasFichas(bd);
            amostras = co_await leitura;
        } catch (const std::exception &erro) {
            qCInfo(zunaDiagnostico, "DiduZivo: falha a LER as amostras de fichas. Causa: %s", erro.what());
        }
        corrida->amostragem = std::make_shared<AmostragemFichas>(amostras, &relogio);
        // Read from the database only when the caller did not hand the answers over.
        if (!e.guardadas) {
            auto leitura = carregarResolucoes(e.conta);
            e.guardadas = paraResolucoes(co_await leitura);
        }
        if (!segue()) {
            co_return;
        }

        // 6-7: the queue.
        MontagemFilaAfinacao montagem(e.filmes, e.series, *e.guardadas, e.reaproveitados,
                                      catalogo->afinacao().tendenciasFilmes(),
                                      catalogo->afinacao().tendenciasSeries(), relogio.agora());
        // The queue is made in steps that read the two lists and the stored answers in place, so
        // none of these may be changed or released until this wait is over.
        auto montar = executarEmFatias([&montagem] { return montagem.avancar(); });
        co_await montar;
        if (!segue()) {
            co_return;
        }
        QList<ItemAfinacao> fila = montagem.fila();
        corrida->idsReivindicados = montagem.reivindicados();
        // The queue holds the groups it still has to match: the whole lists
        // are no longer needed for the rest of a pass that can last minutes.
        // Fresh vectors: `{}` would only empty them and keep their room.
        e.filmes = std::vector<GrupoFilmes>();
        e.series = std::vector<GrupoSeries>();

        // 8: progress and the pending keys.
        QSet<QString> pendentes;
        pendentes.reserve(fila.size());
        for (const ItemAfinacao &item : std::as_const(fila)) {
            pendentes.insert(item.idGrupo);
        }
        AcessoPartesCatalogo::afinacao(*catalogo).definirPorAfinar(std::move(pendentes));
        const int total = static_cast<int>(fila.size());
        AcessoPartesCatalogo::afinacao(*catalogo).iniciarProgresso(total);

        // 9: the shared index settles what it can of the groups still waiting.
        auto fimIndice = std::make_shared<Conclusao>();
        {
            AplicacaoIndice aplicacao;
            aplicacao.geracao = geracao;
            aplicacao.idioma = idioma;
            aplicacao.idsDoPainel = corrida->idsReivindicados;
            // The map itself is shared, not copied, so answers this pass stores in it later can be
            // seen there too.
            aplicacao.resolucoes = e.guardadas;
            aplicacao.metricas = e.metricas;
            aplicacao.pendentes = fila;
            aplicacao.cliente = o.clienteIndice;
            iniciarTarefa(aplicarIndiceEConcluir(catalogo, std::move(aplicacao), fimIndice));
        }

        // 10: without a stored catalogue, the base one is saved at once.
        if (e.semSnapshot) {
            // Listeners are told before the save, so they need not wait for it. The false passed
            // below is the same as in the periodic saves; the save at the end of the run passes
            // true.
            catalogo->notificar();
            auto gravacao = catalogo->gravarSnapshot(e.conta, e.fingerprint,
                                                     pessoasComAsDaCorrida(catalogo->pessoas(), corrida->pessoas),
                                                     false, geracao);
            co_await gravacao;
            if (!segue()) {
                co_return;
            }
            ultimaGravacao = relogio.agoraMs();
        }

        // 11-12.
        auto esperaIndice = esperarNoMaximo(fimIndice, o.esperaIndice);
        co_await esperaIndice;
        if (!segue()) {
            co_return;
        }

        int feitos = 0;
        qsizetype p = 0;
        while (p < fila.size()) {
            if (!segue()) {
                co_return;
            }
            // Only the part of the queue from p on is rearranged, so finished groups are not taken
            // again. The partition is stable: with p at 60 and priority groups at 100 and 150,
            // these move to 60 and 61 in that order, and the rest keep their bucket order behind
            // them.
            if (AcessoPartesCatalogo::afinacao(*catalogo).consumirPrioridadeMudou()) {
                const QStringList lista = catalogo->idsPrioritariosAfinacao();
                const QSet<QString> prioridade(lista.cbegin(), lista.cend());
                if (!prioridade.isEmpty()) {
                    std::stable_partition(fila.begin() + p, fila.end(), [&prioridade](const ItemAfinacao &i) {
                        return prioridade.contains(i.idGrupo);
                    });
                }
            }
            const qsizetype fimFatia = std::min(p + kFatiaAfinacao, fila.size());
            const QList<ItemAfinacao> fatia = fila.mid(p, fimFatia - p);
            QStringList chaves;
            chaves.reserve(fatia.size());
            for (const ItemAfinacao &item : fatia) {
                chaves.push_back(item.idGrupo);
            }
            // Taken out before the slice's first wait, so its groups no longer count as pending
            // while they are being worked on.
            AcessoPartesCatalogo::afinacao(*catalogo).retirar(chaves);

            // 5: the slice's stored answers, with cached details where there are some.
            auto leitura = carregarResolucoesComDetalhes(linhasDe(*e.guardadas, chaves), chaves, idioma);
            QHash<QString, ResolucaoTmdb> resolucoesDaFatia = co_await leitura;
            if (!segue()) {
                co_return;
            }
            // Noted before the resolver runs, as afterwards details fetched now could not be told
            // from those that were already stored. resolucaoMudou relies on the difference.
            QSet<QString> detalhesEmFalta;
            for (auto it = resolucoesDaFatia.cbegin(); it != resolucoesDaFatia.cend(); ++it) {
                if (it->tmdbId && !it->det) {
                    detalhesEmFalta.insert(it.key());
                }
            }
            corrida->resolucoes = std::move(resolucoesDaFatia);
            // Origins and deferred records belong to one slice and are emptied here; the people
            // and the claimed ids gather over the whole run and are not.
            corrida->origens.clear();
            corrida->fichasAdiadas.clear();

            // 6-7: what is already known goes apart from what needs a search; both run at once.
            QList<ItemAfinacao> rapidos;
            QList<ItemAfinacao> pesquisas;
            const qint64 agoraMs = relogio.agoraMs();
            for (const ItemAfinacao &item : fatia) {
                const auto it = corrida->resolucoes.constFind(item.idGrupo);
                const std::optional<ResolucaoTmdb> r =
                    it == corrida->resolucoes.cend() ? std::nullopt : std::optional<ResolucaoTmdb>(*it);
                const QString &nome = item.filmes ? item.filmes->titulo : item.series->titulo;
                const std::optional<int> ano = item.filmes ? item.filmes->ano : item.series->ano;
                (precisaPesquisa(nome, ano, idDaListagemDoItem(item), r, agoraMs) ? pesquisas : rapidos)
                    .push_back(item);
            }
            std::function<QCoro::Task<TituloPtr>(const ItemAfinacao &)> operacao =
                [&resolver, corrida](const ItemAfinacao &item) { return resolver(item, corrida); };
            // A QCoro task starts when it is called, so both lists are already under way before
            // the first wait. Each has its own workers, so slow searches do not hold back the
            // groups whose answer is known.
            auto tarefaRapidos = processarEmParalelo(rapidos, operacao);
            auto tarefaPesquisas = processarEmParalelo(pesquisas, operacao);
            const std::vector<TituloPtr> resultadosRapidos = co_await tarefaRapidos;
            const std::vector<TituloPtr> resultadosPesquisas = co_await tarefaPesquisas;
            // A newer load, an interruption or a patch owns the catalogue now:
            // nothing of this slice is applied, stored or saved.
            if (!segue()) {
                co_return;
            }

            // 8: the results, in order.
            QList<std::pair<qsizetype, TituloPtr>> trocas;
            // Read after the matching, so that records asked for while the slice was running are
            // protected as well.
            const QSet<QString> fichasCompletas = catalogo->pedidosTmdb().fichasPedidas();
            aplicarResultados(*catalogo, resultadosRapidos, fichasCompletas, trocas);
            aplicarResultados(*catalogo, resultadosPesquisas, fichasCompletas, trocas);
            // Positions are looked up and used without a wait in between; a wait there could let
            // the catalogue change and make them point at other titles.
            catalogo->substituirNasPosicoes(trocas);

            // 9-11: what the slice learnt is stored.
            QHash<QString, ResolucaoTmdb> aGravar;
            for (auto it = corrida->resolucoes.cbegin(); it != corrida->resolucoes.cend(); ++it) {
                const auto g = e.guardadas->constFind(it.key());
                const ResolucaoTmdb *guardada = g == e.guardadas->cend() ? nullptr : &*g;
                if (resolucaoMudou(*it, guardada, detalhesEmFalta.contains(it.key()))) {
                    aGravar.insert(it.key(), *it);
                }
            }
            if (!aGravar.isEmpty()) {
                auto gravacao = gravarResolucoesEDetalhes(e.conta, aGravar, idioma);
                co_await gravacao;
                // The map is brought up to date before the generation is checked: the rows are in
                // the database by now, whichever load is current, and the map has to agree with
                // them.
                for (auto it = aGravar.cbegin(); it != aGravar.cend(); ++it) {
                    guardarSemDetalhes(*e.guardadas, it.key(), it.value());
                }
                if (!segue()) {
                    co_return;
                }
            }
            auto fichas = gravarFichasEAmostras(e.conta, corrida->fichasAdiadas.values(), corrida->amostragem->linhas());
            co_await fichas;
            if (!segue()) {
                co_return;
            }
            porNaFilaIndice(*catalogo, fatia, corrida->origens, corrida->resolucoes);

            // 13: the periodic save, never while a video plays.
            if (catalogo->pausasNotificacao() == 0 &&
                relogio.agoraMs() - ultimaGravacao >= o.intervaloGravacao.count()) {
                auto gravacao = catalogo->gravarSnapshot(
                    e.conta, e.fingerprint, pessoasComAsDaCorrida(catalogo->pessoas(), corrida->pessoas), false,
                    geracao);
                co_await gravacao;
                // Counted from the end of the save, so a slow one does not make the next due
                // straight away. With an interval of 60 s, a save running from 100 s to 110 s puts
                // the next at 170 s or later.
                ultimaGravacao = relogio.agoraMs();
                if (!segue()) {
                    co_return;
                }
            }

            // 14: progress, published at most every few seconds.
            feitos += static_cast<int>(fatia.size());
            AcessoPartesCatalogo::afinacao(*catalogo).definirProgresso(true, feitos, total);
            AcessoPartesCatalogo::carga(*catalogo).definirFase(FaseCatalogo::aAfinar);
            if (relogio.agoraMs() - ultimaPublicacao >= o.intervaloProgresso.count()) {
                catalogo->juntarPessoas(corrida->pessoas);
                catalogo->notificarSeAtivo();
                ultimaPublicacao = relogio.agoraMs();
            }
            p = fimFatia;
        }

        // The end of the run.
        catalogo->juntarPessoas(corrida->pessoas);
        e.metricas->enriquecimento =
            std::chrono::duration_cast<MetricasSincronizacao::Duracao>(std::chrono::nanoseconds(cronometro.nsecsElapsed()));
        auto gravacao =
            catalogo->gravarSnapshot(e.conta, e.fingerprint, catalogo->pessoas(), true, geracao);
        co_await gravacao;
        if (!segue()) {
            co_return;
        }
        // The phase and the progress are cleared only after the final save has returned and the
        // run has proved to be still the current one.
        AcessoPartesCatalogo::carga(*catalogo).definirFase({});
        AcessoPartesCatalogo::afinacao(*catalogo).definirProgresso(false, feitos, total);
        if (const std::shared_ptr<IndiceTmdbPartilhado> indice = catalogo->indiceTmdbPartilhado()) {
            indice->sincronizar(true);
        }
        AcessoPartesCatalogo::afinacao(*catalogo).limparPendentes();
        catalogo->definirRelatorioCarga(e.metricas);
        AcessoPartesCatalogo::afinacao(*catalogo).terminar(FimDaAfinacao::afinado);
        qCInfo(zunaDiagnostico, "%s", qUtf8Printable(e.metricas->relatorio()));

        iniciarFichasEmFundo(catalogo, e.tmdb, e.conta, e.fingerprint, geracao, o);
    } catch (const std::exception &erro) {
        qCInfo(zunaDiagnostico, "DiduZivo: a afinação do catálogo parou. Causa: %s", erro.what());
    }
}

void iniciarFichasEmFundo(QPointer<ControladorCatalogo> catalogo, std::shared_ptr<ClienteTmdb> tmdb, QString conta,
                          ParFingerprint fingerprint, int geracao, const OpcoesAfinacao &o) {
    if (!catalogo) {
        return;
    }
    // The background pass over the deferred panel records; its saves keep
    // this run's fingerprints and figures.
    ContextoPassagemFichas fichasEmFundo = o.passagemFichas;
    // A save function already given in the options is kept; this one is only the default. It holds
    // copies, since it may be called long after the run that made it has ended.
    if (!fichasEmFundo.guardarSnapshot) {
        fichasEmFundo.guardarSnapshot = [catalogo, conta, fingerprint, geracao] {
            return gravarSnapshotDaAfinacao(catalogo, conta, fingerprint, geracao);
        };
    }
    if (!fichasEmFundo.relogio) {
        fichasEmFundo.relogio = o.relogio;
    }
    // Again all by value: the pass may still be going when this function's arguments no longer
    // exist.
    AcessoPartesCatalogo::passagemFichas(*catalogo).iniciar([catalogo, tmdb, conta, fichasEmFundo, geracao] {
        return passarFichasEmFundo(catalogo, tmdb, conta, fichasEmFundo, geracao);
    });
}

QCoro::Task<> gravarSnapshotDaAfinacao(QPointer<ControladorCatalogo> catalogo, QString conta,
                                       ParFingerprint fingerprint, int geracao) {
    // The generation is checked when the save is asked for, not when the background pass began, so
    // a pass left over from an earlier load writes nothing over the newer one.
    if (!ControladorCatalogo::segueGeracao(catalogo, geracao)) {
        co_return;
    }
    auto gravacao = catalogo->gravarSnapshotAtual(conta, fingerprint, geracao);
    co_await gravacao;
}

} // namespace zuna
