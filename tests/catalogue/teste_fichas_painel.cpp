// Panel records: the adaptive limiter and the sampler on a controlled clock,
// reading TMDB ids and plots out of records, the title operations, and the
// load report against its golden file.
#include "catalogue/fichas_painel.h"
#include "catalogue/metricas_sincronizacao.h"
#include "sources/xtream/xtream_exception.h"

#include "aguardar.h"
#include "relogio_teste.h"

#include <QCoroTimer>
#include <QFile>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

// One day in milliseconds, the unit the test clock is moved by.
constexpr qint64 dia = 86'400'000;

// A wait that moves the test clock instead of sleeping, and records how long.
struct EsperaNoRelogio {
    // Not owned. The function made by funcao() copies this pointer, so the clock must outlive
    // every limiter given that function.
    RelogioTeste *relogio;
    // Shared so that the copies captured by the wait function write to the same list the test
    // reads afterwards.
    std::shared_ptr<QList<qint64>> esperas = std::make_shared<QList<qint64>>();
    // Captures the clock and the list by value rather than this, so the function stays usable
    // after the struct is gone. The body has no suspension point: by the time the call returns,
    // the wait is recorded and the clock has moved.
    EsperaFichas funcao() const {
        return [r = relogio, e = esperas](std::chrono::milliseconds ms) -> QCoro::Task<> {
            e->push_back(ms.count());
            r->avancarMs(ms.count());
            co_return;
        };
    }
};

} // namespace

// Time-dependent rules run on a RelogioTeste that moves only when told to, so pauses of seconds
// and a sample's age of 31 days are checked exactly and at once. Only the concurrency test sleeps
// for real, because it needs operations that overlap.
class TesteFichasPainel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows fit one rule: one connection is left free, with a floor of 1 and a ceiling of 10,
    // and the start is 4 or the maximum if that is lower. So 8 gives 7 and starts at 4, 2 gives 1,
    // and 20 stops at 10 and does not count as limited.
    void limitadorArranque_data() {
        QTest::addColumn<int>("maxLigacoes");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("atual");
        QTest::addColumn<bool>("limitado");
        QTest::newRow("1") << 1 << 1 << 1 << true;
        QTest::newRow("2") << 2 << 1 << 1 << true;
        QTest::newRow("8") << 8 << 7 << 4 << true;
        QTest::newRow("20") << 20 << 10 << 4 << false;
        QTest::newRow("0 conta como ausente") << 0 << 10 << 4 << false;
        // A negative number marks the absent case here; the test turns it into nullopt, while the
        // 0 above is passed on as a real value.
        QTest::newRow("ausente") << -1 << 10 << 4 << false;
    }
    void limitadorArranque() {
        QFETCH(int, maxLigacoes);
        QFETCH(int, maximo);
        QFETCH(int, atual);
        QFETCH(bool, limitado);
        RelogioTeste relogio;
        LimitadorAdaptativo l(maxLigacoes < 0 ? std::nullopt : std::optional<int>(maxLigacoes), &relogio);
        QCOMPARE(l.maximo(), maximo);
        QCOMPARE(l.atual(), atual);
        QCOMPARE(l.limitado(), limitado);
    }

    void limitadorRecuaECresce() {
        RelogioTeste relogio;
        EsperaNoRelogio espera{&relogio};
        LimitadorAdaptativo l(std::nullopt, &relogio, espera.funcao());
        // Two failures 1 s apart halve once.
        l.registarFalha();
        // Still within the window of the first failure, so the second one neither halves 4 a
        // second time nor lengthens the pause.
        relogio.avancarMs(1000);
        l.registarFalha();
        QCOMPARE(l.atual(), 2);
        // The clock is now 1 s past the first failure, so subtracting 1000 gives that failure's
        // time and adding 1000 gives its first back-off.
        QCOMPARE(l.pausaAteMs(), relogio.agoraMs() - 1000 + 1000);
        // 3 s later: halves again, pauses 2 s.
        relogio.avancarMs(2000);
        l.registarFalha();
        QCOMPARE(l.atual(), 1);
        QCOMPARE(l.pausaAteMs(), relogio.agoraMs() + 2000);
        // The next request waits out the pause first.
        aguardar(l.executar([]() -> QCoro::Task<JsonPainel> { co_return JsonPainel::object(); }));
        // The limiter waited through the injected function, which moved the clock by the 2 s that
        // were left, so no real time passed.
        QCOMPARE(*espera.esperas, QList<qint64>{2000});
        // Back-off doubles up to 8 s.
        for (int i = 0; i < 4; ++i) {
            // Failures 3 s apart count separately, as the gap above showed. Doubling from 2 s
            // gives 4 and then 8, and the remaining failures show that it stays there.
            relogio.avancarMs(3000);
            l.registarFalha();
        }
        QCOMPARE(l.recuo(), std::chrono::milliseconds(8000));
        // 50 successes restore one slot and the 1 s back-off; 49 do not.
        for (int i = 0; i < 49; ++i) {
            l.registarSucesso();
        }
        // The failures in the loop also could not push the limit below 1, so one request can still
        // go out.
        QCOMPARE(l.atual(), 1);
        l.registarSucesso();
        QCOMPARE(l.atual(), 2);
        QCOMPARE(l.recuo(), std::chrono::milliseconds(1000));
    }

    // Only failures of the exchange back off: a panel that answers with no
    // record is not overloaded, and would otherwise hold every request 8 s.
    void limitadorRecuaSoComFalhasDaTroca_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("recua");
        QTest::newRow("ficha recusada") << 0 << false;
        QTest::newRow("sem resposta") << 1 << true;
        QTest::newRow("outra falha") << 2 << true;
    }
    void limitadorRecuaSoComFalhasDaTroca() {
        QFETCH(int, tipo);
        QFETCH(bool, recua);
        RelogioTeste relogio;
        relogio.avancarMs(10'000);
        LimitadorAdaptativo l(std::nullopt, &relogio);
        const XtreamException recusa(QStringLiteral("o painel recusou a ficha do filme 7"),
                                     {.motivo = MotivoFalha::fichaRecusada});
        const XtreamException tempo(QStringLiteral("tempo esgotado"), {.motivo = MotivoFalha::semResposta});
        const std::runtime_error outra("ligação perdida");
        // The casts give the branches a common reference type, so nothing is copied and the
        // exception keeps its real type. The limiter needs that to tell a refused record from a
        // lost exchange.
        l.registarFalha(tipo == 0 ? static_cast<const std::exception &>(recusa)
                                  : tipo == 1 ? static_cast<const std::exception &>(tempo) : outra);
        // With no connection count the limiter starts at 4, so one counted failure leaves 2.
        QCOMPARE(l.atual(), recua ? 2 : 4);
        QCOMPARE(l.pausaAteMs() > relogio.agoraMs(), recua);
    }

    void limitadorNuncaExcedeAConcorrencia() {
        RelogioTeste relogio;
        LimitadorAdaptativo l(3, &relogio); // maximum 2, current 2
        int emCurso = 0;
        int pico = 0;
        std::vector<QCoro::Task<JsonPainel>> pedidos;
        for (int i = 0; i < 6; ++i) {
            // The operation uses its captures again after the sleep, when this temporary lambda is
            // gone, so executar has to hold its own copy until the operation ends.
            pedidos.push_back(l.executar([&emCurso, &pico]() -> QCoro::Task<JsonPainel> {
                ++emCurso;
                pico = std::max(pico, emCurso);
                // A real suspension lets the operations overlap. Without it each would finish
                // before the next began and the peak would be 1 whatever the limit.
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
                --emCurso;
                co_return JsonPainel::object();
            }));
        }
        for (auto &p : pedidos) {
            aguardar(std::move(p));
        }
        // Equality checks both sides: more than 2 would break the limit, fewer would mean a free
        // slot was left unused.
        QCOMPARE(pico, 2);
        QCOMPARE(l.emVoo(), 0);
        // A failing operation frees its slot and reaches the caller.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, aguardar(l.executar([]() -> QCoro::Task<JsonPainel> {
            throw std::runtime_error("recusado");
            // Not reached, but its presence makes the lambda a coroutine, so the exception is
            // carried by the task instead of leaving the call directly.
            co_return JsonPainel::object();
        })));
        QCOMPARE(l.emVoo(), 0);
    }

    void amostragem() {
        RelogioTeste relogio;
        AmostragemFichas a({}, &relogio);
        // With nothing sampled yet, the record is asked for first.
        QCOMPARE(a.ordemFicha("f", "movie", true), OrdemFicha::antes);
        // The hits come first so that they fall inside the 25 answers that count; the last five
        // change nothing. Source f ends at 2 of 25 (8%) and g at 3 of 25 (12%), on either side of
        // the line between never asking and asking afterwards.
        for (int i = 0; i < 30; ++i) {
            a.registar("f", "movie", i < 2);
            a.registar("g", "movie", i < 3);
        }
        QCOMPARE(a.ordemFicha("f", "movie", true), OrdemFicha::nunca);
        QCOMPARE(a.ordemFicha("g", "movie", true), OrdemFicha::depois);
        QCOMPARE(a.ordemFicha("g", "movie", false), OrdemFicha::antes);
        // Samples are kept per source and kind, so what was learnt about g's films says nothing
        // about its series.
        QCOMPARE(a.ordemFicha("g", "tv", true), OrdemFicha::antes);
        auto linhas = a.linhas();
        QCOMPARE(linhas.size(), 2);
        // Sorted because the test relies on no particular row order; f must be at index 0 below.
        std::sort(linhas.begin(), linhas.end(), [](auto &x, auto &y) { return x.fonte < y.fonte; });
        QCOMPARE(linhas[0], (LinhaAmostraFichas{"f", "movie", 25, 2, relogio.agoraMs()}));
        // Reading the rows hands them over: a second call returns nothing until something new is
        // registered.
        QVERIFY(a.linhas().isEmpty());
        // Stored rows are read back; 31 days later the sample starts over.
        AmostragemFichas guardada(linhas, &relogio);
        QCOMPARE(guardada.ordemFicha("f", "movie", true), OrdemFicha::nunca);
        relogio.avancarMs(31 * dia);
        QCOMPARE(guardada.ordemFicha("f", "movie", true), OrdemFicha::antes);
        guardada.registar("f", "movie", false);
        // The count is 1 and not 26, so the expired sample was dropped rather than continued.
        QCOMPARE(guardada.linhas().value(0).pedidas, 1);
    }

    // Ids may be numbers or text, and zero or empty text counts as no id. An expected -1 means
    // that none was found.
    void idsDasFichas_data() {
        QTest::addColumn<QByteArray>("ficha");
        QTest::addColumn<qint64>("id");
        QTest::newRow("texto com espacos") << QByteArray(R"({"info":{"tmdb_id":" 603 "}})") << 603LL;
        QTest::newRow("zero salta para a chave seguinte") << QByteArray(R"({"tmdb":0,"tmdbid":"77"})") << 77LL;
        QTest::newRow("so em movie_data") << QByteArray(R"({"info":{},"movie_data":{"tmdb_id":12}})") << 12LL;
        // The address comes first and would give 5, yet the nested field wins with 6: addresses
        // are read only when no id field serves.
        QTest::newRow("campos antes de enderecos")
            << QByteArray("{\"tmdb_url\":\"https:\\/\\/www.themoviedb.org\\/movie\\/5\",\"info\":{\"tmdb\":6}}") << 6LL;
        QTest::newRow("endereco de serie")
            << QByteArray("{\"info\":{\"tmdbUrl\":\"https:\\/\\/www.themoviedb.org\\/tv\\/1399-got\"}}") << 1399LL;
        QTest::newRow("nenhum") << QByteArray(R"({"info":{"tmdb_id":""}})") << -1LL;
    }
    void idsDasFichas() {
        QFETCH(QByteArray, ficha);
        QFETCH(qint64, id);
        const auto lido = lerTmdbIdDaFicha(JsonPainel::parse(ficha.toStdString()));
        QCOMPARE(lido.value_or(-1), id);
    }

    void operacoesDeTitulo() {
        Titulo base;
        base.id = "xm:f1:10";
        base.title = "Nome TMDB";
        base.tmdbId = 603;
        base.alterarDetalhes().cast = {"keanu-reeves"};
        base.fontesUrl = {"http://p/movie/u/s/10.mp4"};
        base.chaveDedupe = "matrix|1999";
        const TituloPtr t = std::make_shared<Titulo>(base);
        // The base rebuilds the panel's title and keeps the sources.
        const auto reconstruido = Titulo::daBaseCompacta(
            *t, JsonPainel::parse(R"({"t":"Matrix","y":1999,"p":"poster","g":["Acção"],"r":7.5})"));
        QCOMPARE(reconstruido->title, QStringLiteral("Matrix"));
        QCOMPARE(reconstruido->year, 1999);
        QCOMPARE(reconstruido->genres, QStringList{"Acção"});
        // The compact base holds no TMDB id or cast, so rebuilding drops what enrichment had
        // added.
        QVERIFY(!reconstruido->tmdbId);
        QVERIFY(reconstruido->detalhes().cast.isEmpty());
        QCOMPARE(reconstruido->fontesUrl, base.fontesUrl);
        QCOMPARE(reconstruido->chaveDedupe, base.chaveDedupe);
        QCOMPARE(Titulo::comSinopseDaFicha(t, JsonPainel::parse(R"({"info":{"plot":"  Neo.  "}})"))->synopsis,
                 QStringLiteral("Neo."));
        // Compares pointers: with an empty plot the same title object comes back, not an equal
        // copy.
        QCOMPARE(Titulo::comSinopseDaFicha(t, JsonPainel::parse(R"({"plot":""})")).get(), t.get());
        // A deferred entry keeps the compact base; a later one of the title replaces it.
        QHash<QString, EntradaFichaAdiada> entradas;
        registarFichaAdiada(*t, MotivoFichaAdiada::confirmar, entradas);
        const auto e = registarFichaAdiada(*t, MotivoFichaAdiada::sinopse, entradas);
        QCOMPARE(entradas.size(), 1);
        QCOMPARE(entradas.value(t->id).motivo, QStringLiteral("sinopse"));
        QVERIFY(JsonPainel::parse(e.base->toStdString())["t"] == "Nome TMDB");
        QCOMPARE(textoMotivoFicha(MotivoFichaAdiada::confirmar), QStringLiteral("MotivoFichaAdiada.confirmar"));
    }

    void relatorio() {
        const QStringList zeros = MetricasSincronizacao{}.relatorio().split('\n');
        // split keeps empty pieces, so blank lines count towards the 34 and the fixed indexes
        // below depend on them.
        QCOMPARE(zeros.size(), 34);
        QCOMPARE(zeros[1], QStringLiteral("títulos (após dedupe):           0"));
        QCOMPARE(zeros[27], QStringLiteral("listagem Xtream:              0.0s"));
        QCOMPARE(zeros[28], QStringLiteral("  entradas ignoradas:            0"));

        MetricasSincronizacao m;
        m.titulosAposDedupe = 12345;
        m.reaproveitados = 7;
        m.idsDaCache = 100;
        m.idsDaListagem = 2000;
        m.idsDeFichasDoPainel = 3;
        m.pesquisasPorNome = 450;
        m.semMatchFiavel = 40;
        m.noutroIdioma = 30;
        m.acertosNoutroIdioma = 12;
        m.negacoesAntigasRepetidas = 5;
        m.fichasParaSegundoPlano = 9;
        m.pedidasEmFundo = 8;
        m.confirmadas = 6;
        m.corrigidas = 1;
        m.palpitesLargados = 2;
        m.semEnriquecimento = 77;
        m.emCooldown = 4;
        m.getVodInfo = 20;
        m.getSeriesInfo = 10;
        m.recusadosFalhados = 3;
        m.detalhesRede = 500;
        m.detalhesCache = 60;
        m.detalhesFalhados = 7;
        m.detalhesInexistentes = 2;
        m.idsImpossiveis = 1;
        m.entradasIgnoradas = 3;
        m.idsReivindicados = 99; // not printed
        m.listagem = std::chrono::microseconds(1'234'567);
        m.dedupe = std::chrono::microseconds(260'000);
        m.catalogoBase = std::chrono::microseconds(2'000'000);
        // One microsecond short of 61.05 s, so rounding once to a tenth gives 61.0, whereas
        // rounding to milliseconds first could tip it to 61.1.
        m.enriquecimento = std::chrono::microseconds(61'049'999);
        QFile f(QStringLiteral(ZUNA_FIXTURES_CATALOGO "/relatorio_sincronizacao.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The whole text is compared, so a changed label, order or column width in the report
        // needs the same change in the fixture.
        QCOMPARE(m.relatorio(), QString::fromUtf8(f.readAll()));
    }
};

// Provides a core application without a GUI, whose event loop the real sleeps in the concurrency
// test depend on.
QTEST_GUILESS_MAIN(TesteFichasPainel)
#include "teste_fichas_painel.moc"
