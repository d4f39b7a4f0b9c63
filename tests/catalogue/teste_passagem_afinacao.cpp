// The refinement pass: its queue, its bounded parallelism, and a run over a
// real database (saves, progress, outcome, priority, interruption).
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/ligacao_fontes.h"
#include "catalogue/passagem_afinacao.h"
#include "catalogue/tmdb_guardado.h"
#include "core/base_dados.h"
#include "metadata/cliente_tmdb.h"
#include "platform/diagnostico.h"

#include "aguardar.h"
#include "ambiente_teste.h"
#include "cliente_fonte_teste.h"
#include "opcoes_rapidas.h"
#include "tmdb_falso.h"

#include <QCoroTimer>
#include <QRegularExpression>
#include <QTest>
#include <atomic>

using namespace zuna;
using namespace zuna::teste;
using namespace std::chrono_literals;

namespace {

// The refinement pass is exercised at three levels: the queue builder and the parallel runner
// alone, afinarCatalogo with a fake resolver, and carregarCatalogo against a fake panel and TMDB
// server. Helpers build groups with one entry, and Cenario turns them into a controller that
// already holds the base catalogue, plus the input for a pass. The tests wait for the coroutines
// with aguardar, then compare what the controller holds with the snapshot and resolutions read
// back from storage. The environment is rebuilt around each test, so stored data does not carry
// over.
const QString conta = QStringLiteral("f1");

// The optional arguments are the signals that the queue order depends on. They stay absent by
// default, so a test sets only the one it wants to check.
GrupoFilmes grupoFilme(qint64 stream, const QString &nome, std::optional<qint64> tmdb = std::nullopt,
                       std::optional<double> rating = std::nullopt, std::optional<QDateTime> adicionado = std::nullopt) {
    FilmeListagem e;
    e.streamId = stream;
    e.nome = nome;
    e.idFonte = conta;
    e.tmdbId = tmdb;
    e.rating = rating;
    e.adicionado = adicionado;
    GrupoFilmes g;
    g.chave = nome.toLower() + QStringLiteral("::");
    g.titulo = nome;
    g.entradas = {e};
    return g;
}

GrupoSeries grupoSerie(qint64 id, const QString &nome, std::optional<qint64> tmdb = std::nullopt) {
    SerieListagem e;
    e.seriesId = id;
    e.nome = nome;
    e.idFonte = conta;
    e.tmdbId = tmdb;
    GrupoSeries g;
    g.chave = nome.toLower() + QStringLiteral("::");
    g.titulo = nome;
    g.entradas = {e};
    return g;
}

QStringList chaves(const QList<ItemAfinacao> &fila) {
    QStringList r;
    for (const ItemAfinacao &i : fila) {
        r.push_back(i.idGrupo);
    }
    return r;
}

// Mirrors the id the catalogue gives a film: stream 7 of source "f1" is "xmf1:7". The source id is
// written out here, so a change to conta must be made here too.
QString idFilme(qint64 stream) { return QStringLiteral("xmf1:%1").arg(stream); }

// The group has to be set before chaveItemAfinacao is called, because the key is worked out from
// the item itself.
ItemAfinacao itemDe(const GrupoFilmes &g) {
    ItemAfinacao i;
    i.filmes = g;
    i.idGrupo = chaveItemAfinacao(i);
    return i;
}

// A catalogue of `n` base films from one source, and the matching groups.
struct Cenario {
    // The clients and groups are declared before the controller, so they already exist when the
    // constructor body builds titles from them.
    ClientesPorFonte clientes{{conta, std::make_shared<ClienteEnderecos>(QStringLiteral("http://p"))}};
    std::vector<GrupoFilmes> filmes;
    ControladorCatalogo catalogo;

    explicit Cenario(int n, OpcoesControlador opcoes = {}) : catalogo(std::move(opcoes)) {
        std::vector<TituloPtr> titulos;
        for (int i = 1; i <= n; ++i) {
            // Streams are numbered from 1, so filmes[0] is stream 1, "Filme 1". Later checks rely
            // on this numbering.
            filmes.push_back(grupoFilme(i, QStringLiteral("Filme %1").arg(i)));
            titulos.push_back(Titulo::deGrupoFilmes(filmes.back(), clientes));
        }
        catalogo.aplicarCatalogo(std::move(titulos), {}, {});
    }
    // Each call asks the controller for a new generation, which replaces the one before it. Call
    // it once, just before the pass that will use it.
    EntradaAfinacao entrada() {
        EntradaAfinacao e;
        e.filmes = filmes;
        e.clientes = clientes;
        e.conta = conta;
        e.fingerprint.fingerprint = QStringLiteral("fp");
        e.geracao = catalogo.novaGeracao();
        return e;
    }
};

// Matches every group to TMDB id 1000 + its stream id, with a plot, and keeps
// the answer as the group's resolution. `aoResolver` runs first.
ResolvedorAfinacao resolverFalso(ClientesPorFonte clientes, std::function<void(const ItemAfinacao &)> aoResolver = {}) {
    // The item and the state are taken by value, so they live in the coroutine frame across the
    // sleep. The captures belong to the lambda object instead, so the resolver must outlive the
    // tasks it started.
    return [clientes, aoResolver](ItemAfinacao item, std::shared_ptr<EstadoCorrespondencia> estado)
               -> QCoro::Task<TituloPtr> {
        // Runs before the first suspension, so a test can use it to record the order in which
        // items are started, or to act in the middle of a slice.
        if (aoResolver) {
            aoResolver(item);
        }
        // Suspending for real hands control back to the event loop, so several items are in flight
        // together as they would be with network calls.
        co_await QCoro::sleepFor(1ms);
        auto t = std::make_shared<Titulo>(*Titulo::deGrupoFilmes(*item.filmes, clientes));
        const qint64 id = 1000 + item.filmes->entradas.constFirst().streamId;
        t->tmdbId = id;
        t->synopsis = QStringLiteral("Sinopse");
        // The resolution is stored under the group id along with a signature of title and year.
        // Stream 3, for example, is kept with id 1003, which the full run reads back.
        estado->resolucoes.insert(item.idGrupo,
                                ResolucaoTmdb{assinaturaResolucao(item.filmes->titulo, item.filmes->ano), id});
        co_return t;
    };
}

// Qt Test also fails a test when an ignored message never arrives. Call this once for each pass
// expected to log its report, and not for a pass that is interrupted.
void ignorarRelatorio() { QTest::ignoreMessage(QtInfoMsg, QRegularExpression("── sincronização.*")); }

} // namespace

class TestePassagemAfinacao : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteTeste> ambiente_;

private Q_SLOTS:
    // Posters are only addressed when the image service is configured.
    void initTestCase() { qputenv("ZUNA_TMDB_IMAGENS_URL", "https://imagens.teste"); }
    void init() { ambiente_ = std::make_unique<AmbienteTeste>(); }
    // The database is closed, and the closing awaited, before the environment it was opened in is
    // destroyed.
    void cleanup() {
        aguardar(fecharBaseDados());
        ambiente_.reset();
    }

    // A whole load against a fake panel and a fake TMDB: the base catalogue is
    // shown, then the pass enriches it, saves it, reports and clears its outcome.
    void cargaCompletaEnriquecida() {
        const std::unique_ptr<ServidorTeste> tmdb = criarTmdbFalso();
        ConteudoFalso conteudo;
        // Only films and series are refined, so the checks below expect 70 + 20 = 90 titles and
        // leave the three channels out.
        conteudo.canais = 3;
        conteudo.filmes = 70;
        conteudo.series = 20;
        PainelFalso painel(QStringLiteral("A"), conteudo);
        OpcoesControlador oc;
        oc.duracaoFimAfinacao = 300ms;
        ControladorCatalogo c(oc);
        OpcoesCargaCatalogo o;
        o.armazem = &ambiente_->armazem();
        o.ligacao.esperar = semEspera;
        OpcoesClienteTmdb ot;
        ot.configuracao = ConfiguracaoTmdb{QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0"), tmdb->base() + "/3/"};
        o.clienteTmdb = std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"), ot);
        QList<std::optional<FimDaAfinacao>> fins;
        // The signal fires for many kinds of change, so only a value that differs from the last
        // one is kept. This reduces the run to none, refined, none. The connection is made before
        // the load so that the starting state is recorded too.
        QObject::connect(&c, &ControladorCatalogo::mudou, &c, [&] {
            if (fins.isEmpty() || fins.last() != c.afinacao().fim()) {
                fins.push_back(c.afinacao().fim());
            }
        });
        ignorarRelatorio();
        aguardar(carregarCatalogo(&c, fontesComClientes({fontePainel(QStringLiteral("a"), painel)}, opcoesRapidas()),
                                  nullptr, o),
                 20000);
        QVERIFY(c.ligado());
        // The load can return while the pass is still running, so the outcome is polled instead of
        // read once.
        QTRY_VERIFY_WITH_TIMEOUT(c.afinacao().fim() == std::optional<FimDaAfinacao>(FimDaAfinacao::afinado),
                                 30000);

        const ListaTitulos titulos = c.titulosCatalogo();
        QCOMPARE(titulos->size(), std::size_t(90));
        for (const TituloPtr &t : *titulos) {
            QVERIFY2(t->tmdbId == idTmdbFalso(t->title), qPrintable(t->title));
            QVERIFY(t->poster.contains(QLatin1String("capa.jpg")));
            QVERIFY(!t->synopsis.isEmpty());
        }
        QVERIFY(c.pessoas().size() >= 1);
        const SnapshotPtr s = aguardar(lerSnapshot(QStringLiteral("a"), {}));
        QVERIFY(s && s->completo);
        QCOMPARE(s->comMatchFiavel, 90);
        QCOMPARE(s->titulos.front()->tmdbId, titulos->front()->tmdbId);
        QVERIFY(c.carga().relatorioCarga);
        QCOMPARE(c.carga().relatorioCarga->titulosAposDedupe, 90);
        QCOMPARE(c.carga().relatorioCarga->pesquisasPorNome, 90);
        // The outcome is shown for the 300 ms set above and then cleared, which adds the last
        // entry to the recorded list.
        QTRY_VERIFY_WITH_TIMEOUT(!c.afinacao().fim(), 20000);
        QCOMPARE(fins, (QList<std::optional<FimDaAfinacao>>{std::nullopt, FimDaAfinacao::afinado, std::nullopt}));
    }

    // With TMDB not configured there is nothing to refine: the panel is never
    // asked for records, and the finished catalogue is saved at once.
    void semTmdbConfiguradoNaoAfina() {
        ConteudoFalso conteudo;
        conteudo.canais = 3;
        conteudo.filmes = 30;
        conteudo.series = 10;
        PainelFalso painel(QStringLiteral("A"), conteudo);
        ControladorCatalogo c;
        OpcoesCargaCatalogo o;
        o.armazem = &ambiente_->armazem();
        o.ligacao.esperar = semEspera;
        OpcoesClienteTmdb semChave;
        semChave.configuracao = ConfiguracaoTmdb{QString(), QStringLiteral("http://127.0.0.1:9/3/")};
        o.clienteTmdb = std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"), semChave);
        // Guards the premise of the test: with a configured client the checks below would mean
        // nothing.
        QVERIFY(!o.clienteTmdb->configurado());
        aguardar(carregarCatalogo(&c, fontesComClientes({fontePainel(QStringLiteral("a"), painel)}, opcoesRapidas()),
                                  nullptr, o),
                 20000);
        QVERIFY(c.ligado());
        QVERIFY(!c.afinacaoEmCurso());
        // The save may finish after the load returns, so the snapshot is polled until one can be
        // read.
        QTRY_VERIFY_WITH_TIMEOUT(aguardar(lerSnapshot(QStringLiteral("a"), {})), 20000);
        const SnapshotPtr s = aguardar(lerSnapshot(QStringLiteral("a"), {}));
        QVERIFY(s->completo);
        QCOMPARE(s->titulos.size(), std::size_t(40));
        // Goes through every request the panel received, since a single detail request would mean
        // that refinement had started.
        for (const PedidoRecebido &p : painel.servidor().pedidos()) {
            const QString acao = p.consulta().queryItemValue(QStringLiteral("action"));
            QVERIFY2(acao != QLatin1String("get_vod_info") && acao != QLatin1String("get_series_info"),
                     qPrintable(acao));
        }
        QVERIFY(!c.afinacao().fim());
    }

    void filaPorPrioridade() {
        // The time is taken once and passed to the queue builder, so the ages of 10 and 100 days
        // are measured from the same instant that set them.
        const QDateTime agora = QDateTime::currentDateTimeUtc();
        const std::vector<GrupoFilmes> filmes{
            grupoFilme(1, QStringLiteral("Comum")),
            grupoFilme(2, QStringLiteral("Recente"), std::nullopt, std::nullopt, agora.addDays(-10)),
            grupoFilme(3, QStringLiteral("Antigo"), std::nullopt, std::nullopt, agora.addDays(-100)),
            grupoFilme(4, QStringLiteral("Bem Votado"), std::nullopt, 7.0),
            grupoFilme(5, QStringLiteral("Tendencia"), 55),
            grupoFilme(6, QStringLiteral("Negado Sem Data")),
            grupoFilme(7, QStringLiteral("Negado Com Data")),
            grupoFilme(8, QStringLiteral("Reaproveitado")),
        };
        // The second series carries id 55, which is trending for films only. It must stay with the
        // ordinary titles, which shows that film and series ids are not mixed up.
        const std::vector<GrupoSeries> series{grupoSerie(1, QStringLiteral("Serie Tendencia"), 77),
                                              grupoSerie(2, QStringLiteral("Serie Comum"), 55)};
        QHash<QString, ResolucaoTmdb> guardadas;
        // Both stored answers are negations, as neither has a TMDB id. Only the second has a date,
        // and that decides whether the title is queued again.
        guardadas.insert(idFilme(6), ResolucaoTmdb{assinaturaResolucao(QStringLiteral("Negado Sem Data"), {})});
        guardadas.insert(idFilme(7), ResolucaoTmdb{assinaturaResolucao(QStringLiteral("Negado Com Data"), {}),
                                                   std::nullopt, std::nullopt, 0, 1000});
        const QSet<QString> reaproveitados{idFilme(6), idFilme(7), idFilme(8)};
        // The queue is built in steps; avancar returns true while work remains, and the queue is
        // read only after it returns false.
        MontagemFilaAfinacao montagem(filmes, series, guardadas, reaproveitados, {55}, {77}, agora);
        while (montagem.avancar()) {
        }
        // Trending, recent, well rated, the rest (films before series in each),
        // then the reused undated negation; a dated one and a reused title are left out.
        QCOMPARE(chaves(montagem.fila()),
                 (QStringList{idFilme(5), QStringLiteral("xsf1:1"), idFilme(2), idFilme(4), idFilme(1), idFilme(3),
                              QStringLiteral("xsf1:2"), idFilme(6)}));
        // Id 55 is carried by a film and by a series but appears once, because the result is a
        // set.
        QCOMPARE(montagem.reivindicados(), (QSet<qint64>{55, 77}));
    }

    void paraleloLimitadoEmOrdem() {
        QList<ItemAfinacao> itens;
        ClientesPorFonte clientes{{conta, std::make_shared<ClienteEnderecos>(QStringLiteral("http://p"))}};
        for (int i = 1; i <= 21; ++i) {
            itens.push_back(itemDe(grupoFilme(i, QStringLiteral("F%1").arg(i))));
        }
        int emVoo = 0;
        int maximo = 0;
        // The item is a reference that is used again after the sleep, so the list it points into
        // must stay alive until the task ends. Here the list is a local that outlasts the wait.
        std::function<QCoro::Task<TituloPtr>(const ItemAfinacao &)> operacao =
            [&](const ItemAfinacao &item) -> QCoro::Task<TituloPtr> {
            maximo = std::max(maximo, ++emVoo);
            // The delay is 30 minus the stream number in milliseconds: 29 for item 1 and 22 for
            // item 8, so item 8 finishes first. Stream numbers must stay below 30 to keep the
            // delay positive.
            const qint64 stream = item.filmes->entradas.constFirst().streamId;
            // Later items finish first: the order of results must not follow completion.
            co_await QCoro::sleepFor(std::chrono::milliseconds(30 - stream));
            // Lowered before the throw below, so the failing item does not stay counted as in
            // flight.
            --emVoo;
            if (stream == 4) {
                throw std::runtime_error("falha de um grupo");
            }
            co_return Titulo::deGrupoFilmes(*item.filmes, clientes);
        };
        const std::vector<TituloPtr> r = aguardar(processarEmParalelo(itens, operacao));
        // An exact match checks both sides: the runner never goes above eight, and it does reach
        // eight.
        QCOMPARE(maximo, 8);
        QCOMPARE(r.size(), std::size_t(21));
        for (int i = 0; i < 21; ++i) {
            // Stream 4 sits at index 3. Its exception leaves a null in that place, and the other
            // twenty results keep their positions.
            if (i == 3) {
                QVERIFY(!r[3]);
            } else {
                QCOMPARE(r[static_cast<std::size_t>(i)]->id, idFilme(i + 1));
            }
        }
        QVERIFY(aguardar(processarEmParalelo({}, operacao)).empty());
    }

    void corridaCompleta() {
        OpcoesControlador oc;
        oc.duracaoFimAfinacao = 100ms;
        Cenario cenario(130, oc);
        ControladorCatalogo &c = cenario.catalogo;
        // A title whose stored id is the TMDB id another title is about to take.
        QList<int> feitosPublicados;
        // Connected after the scenario has applied its base catalogue, so only what the pass
        // publishes is recorded.
        QObject::connect(&c, &ControladorCatalogo::mudou, &c, [&] { feitosPublicados.push_back(c.afinacaoFeitos()); });
        EntradaAfinacao e = cenario.entrada();
        e.semSnapshot = true;
        OpcoesAfinacao o;
        o.resolver = resolverFalso(cenario.clientes);
        // With an hour between updates, elapsed time cannot trigger one during the run. The 130
        // items go in slices of 60, 60 and 10, so the count of 120 is passed without being
        // published.
        o.intervaloProgresso = std::chrono::hours(1);
        ignorarRelatorio();
        aguardar(afinarCatalogo(&c, std::move(e), o), 20000);

        // Every title matched, the indexes follow.
        QCOMPARE(c.tituloDoCatalogo(idFilme(7))->tmdbId, std::optional<qint64>(1007));
        // The lookup by TMDB id must follow the new ids: 1130 is 1000 + 130, so it has to find
        // film 130.
        QCOMPARE(c.armazem().porTmdbId(1130)->id, idFilme(130));
        QVERIFY(!c.tituloDoCatalogo(idFilme(7))->fontesUrl.isEmpty());
        // Published: the start (no stored catalogue yet), the first slice whatever
        // the time, then nothing until the end.
        QCOMPARE(feitosPublicados, (QList<int>{0, 60, 130}));
        QVERIFY(!c.afinacaoEmCurso());
        QVERIFY(!c.fase());
        QCOMPARE(c.afinacao().fim(), std::optional<FimDaAfinacao>(FimDaAfinacao::afinado));
        QVERIFY(c.afinacao().porAfinar().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!c.afinacao().fim(), 20000);

        const SnapshotPtr s = aguardar(lerSnapshot(conta, {}));
        QVERIFY(s);
        QVERIFY(s->completo);
        QCOMPARE(s->comMatchFiavel, 130);
        QCOMPARE(s->semMatch, 0);
        QCOMPARE(s->fingerprint, QStringLiteral("fp"));
        QCOMPARE(s->titulos.size(), std::size_t(130));
        QCOMPARE(s->titulos.front()->tmdbId, std::optional<qint64>(1001));
        // What was learnt is stored for the next run.
        const auto resolucoes = aguardar(carregarResolucoes(conta));
        QCOMPARE(resolucoes.size(), 130);
        QCOMPARE(resolucoes.value(idFilme(3)).tmdbId, std::optional<qint64>(1003));
        // Later saves count the catalogue as it is then, not as the pass left it.
        AlteracaoTitulo semSinopse;
        // Film 5 keeps its TMDB id and loses only its synopsis. That alone moves it from matched
        // to unmatched, giving 129 and 1.
        semSinopse.synopsis = QString();
        c.substituirTitulo(c.tituloDoCatalogo(idFilme(5))->copiarCom(semSinopse));
        aguardar(c.gravarSnapshotAtual(conta, {}));
        const SnapshotPtr depois = aguardar(lerSnapshot(conta, {}));
        QCOMPARE(depois->comMatchFiavel, 129);
        QCOMPARE(depois->semMatch, 1);
    }

    // A save made without any pass counts the catalogue too: titles with a
    // TMDB id and a synopsis are matched, the rest are not.
    void contagensDoCatalogoGuardado() {
        Cenario cenario(10);
        ControladorCatalogo &c = cenario.catalogo;
        for (int i = 1; i <= 3; ++i) {
            AlteracaoTitulo a;
            a.tmdbId = 500 + i;
            // Titles 1 and 2 get an id and a synopsis, title 3 only an id. Title 3 joins the seven
            // untouched ones, hence 2 matched and 8 not.
            a.synopsis = i < 3 ? QStringLiteral("Sinopse") : QString();
            c.substituirTitulo(c.tituloDoCatalogo(idFilme(i))->copiarCom(a));
        }
        aguardar(c.gravarSnapshotAtual(conta, {}));
        const SnapshotPtr s = aguardar(lerSnapshot(conta, {}));
        QVERIFY(s);
        QCOMPARE(s->comMatchFiavel, 2);
        QCOMPARE(s->semMatch, 8);
    }

    // A save whose copy of the lists fails reports it and lets the next saves
    // run: the chain of saves is released on every way out.
    void copiaFalhadaNaoPrendeAsGravacoes() {
        OpcoesControlador oc;
        // The counter starts at 1 and fetch_sub returns the value before the subtraction. The
        // first copy sees 1 and throws, the second sees 0 and goes through. It is shared so that
        // copies of the callback use the same count.
        auto falhas = std::make_shared<std::atomic_int>(1);
        oc.antesDaCopiaSnapshot = [falhas] {
            if (falhas->fetch_sub(1) > 0) {
                throw std::bad_alloc();
            }
        };
        Cenario cenario(4, oc);
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression(QStringLiteral("^DiduZivo: falha a GRAVAR a cache do catálogo — .*Causa: ")));
        aguardar(cenario.catalogo.gravarSnapshotAtual(conta, {}), 5000);
        QVERIFY(!aguardar(lerSnapshot(conta, {})));
        // If the failed save had kept its place in the chain, this one would wait behind it and
        // run into the time limit.
        aguardar(cenario.catalogo.gravarSnapshotAtual(conta, {}), 5000);
        const SnapshotPtr s = aguardar(lerSnapshot(conta, {}));
        QVERIFY(s);
        QCOMPARE(s->titulos.size(), std::size_t(4));
    }

    void vaziaVaiDiretaAoFim() {
        Cenario cenario(0);
        ignorarRelatorio();
        // No resolver is set because there is no item to resolve. The pass must still report its
        // outcome and save a complete, empty catalogue.
        aguardar(afinarCatalogo(&cenario.catalogo, cenario.entrada(), {}), 10000);
        QCOMPARE(cenario.catalogo.afinacao().fim(), std::optional<FimDaAfinacao>(FimDaAfinacao::afinado));
        const SnapshotPtr s = aguardar(lerSnapshot(conta, {}));
        QVERIFY(s && s->completo);
    }

    void prioridadeNaFatiaSeguinte() {
        Cenario cenario(200);
        ControladorCatalogo &c = cenario.catalogo;
        QStringList ordem;
        OpcoesAfinacao o;
        o.resolver = resolverFalso(cenario.clientes, [&](const ItemAfinacao &item) {
            // The requests are made as the first item starts, when the first slice is already
            // chosen, so they can only affect the next one. 170 is asked for before 150 on
            // purpose.
            if (ordem.isEmpty()) {
                c.priorizarAfinacao(idFilme(170));
                c.priorizarAfinacao(idFilme(150));
            }
            ordem.push_back(item.idGrupo);
        });
        ignorarRelatorio();
        aguardar(afinarCatalogo(&c, cenario.entrada(), o), 20000);
        // The total stays at 200, so prioritised items are moved and not added. Positions 58 and
        // 59 are the end of the first slice of 60; films 150 and 170 follow, then the queue goes
        // on at 61.
        QCOMPARE(ordem.size(), 200);
        // Both come first in queue order, not in the order they were asked for.
        QCOMPARE(ordem.mid(58, 5), (QStringList{idFilme(59), idFilme(60), idFilme(150), idFilme(170), idFilme(61)}));
        QCOMPARE(ordem.count(idFilme(150)), 1);
    }

    // A pass that learns a newer generation exists applies, stores and saves
    // nothing of its current slice, whatever replaced it.
    void interrompidaNaoGravaNada_data() {
        QTest::addColumn<int>("como");
        // Rows 0 and 2 both end in a new generation, but row 2 pauses notifications first. Row 1
        // goes back to the demo instead.
        QTest::newRow("nova carga") << 0;
        QTest::newRow("volta ao demo") << 1;
        QTest::newRow("a ver um vídeo") << 2;
    }
    void interrompidaNaoGravaNada() {
        QFETCH(int, como);
        Cenario cenario(150);
        ControladorCatalogo &c = cenario.catalogo;
        // What is stored before the pass: it must stay as it is.
        aguardar(c.gravarSnapshot(conta, {}, {}, true));
        OpcoesAfinacao o;
        int resolvidos = 0;
        o.resolver = resolverFalso(cenario.clientes, [&](const ItemAfinacao &) {
            // The thirtieth item falls in the middle of the first slice of 60, so no earlier slice
            // has been applied or stored when the pass is overtaken.
            if (++resolvidos != 30) {
                return;
            }
            if (como == 2) {
                c.pausarNotificacoes();
            }
            if (como == 1) {
                c.voltarAoDemo();
            } else {
                c.novaGeracao();
            }
        });
        EntradaAfinacao e = cenario.entrada();
        aguardar(afinarCatalogo(&c, std::move(e), o), 20000);

        const SnapshotPtr s = aguardar(lerSnapshot(conta, {}));
        QVERIFY(s);
        QVERIFY(s->completo);
        // These are the counts of the save made before the pass: 150 base films, none matched. A
        // save by the interrupted pass would change them.
        QCOMPARE(s->comMatchFiavel, 0);
        QCOMPARE(s->semMatch, 150);
        QVERIFY(aguardar(carregarResolucoes(conta)).isEmpty());
        QVERIFY(c.afinacao().fim() != std::optional<FimDaAfinacao>(FimDaAfinacao::afinado));
        // Going back to the demo need not leave film 1 in the catalogue, so the title is looked up
        // only in the other two rows.
        if (como != 1) {
            QVERIFY(!c.tituloDoCatalogo(idFilme(1))->tmdbId);
        }
    }
};

QTEST_GUILESS_MAIN(TestePassagemAfinacao)
#include "teste_passagem_afinacao.moc"
