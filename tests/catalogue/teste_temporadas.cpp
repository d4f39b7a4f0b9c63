// Seasons and episodes of a series: the source and variant asked, the order of
// seasons and episodes, the six-hour cache, the episode to continue, the
// moving of bare episode keys in the progress, and panel records.
#include "profiles/progresso_visualizacao.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "cliente_fonte_teste.h"
#include "core/fila_gravacoes.h"
#include "relogio_teste.h"
#include "sources/xtream/cliente_fonte.h"
#include "sources/xtream/leitores_painel.h"
#include "sources/xtream/xtream_exception.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace zuna;
using namespace std::chrono_literals;

namespace {

// Gives both record requests the same failure motive, so a refused film and a refused series
// differ only in their text.
CamposXtreamException recusa() {
    CamposXtreamException c;
    c.motivo = MotivoFalha::fichaRecusada;
    return c;
}

// A panel client that answers from memory. One `ficha` serves films and series alike, and a test
// may swap or reset it between two loads to change what the next request gets.
class ClienteFalso : public zuna::teste::ClienteFonteVazio {
public:
    explicit ClienteFalso(QString nome) : nome_(std::move(nome)) {}

    QCoro::Task<JsonPainel> fichaFilme(qint64 id) override {
        // Noted before the suspension and before the refusal, so a failed request counts as well:
        // the cache test expects 2 requests after one success and one failure.
        pedidos << QStringLiteral("filme:%1").arg(id);
        // The reply is decided after this await, so `ficha` is read when the coroutine resumes and
        // not when the request is made.
        co_await proximaVolta();
        if (!ficha) {
            throw XtreamException(QStringLiteral("o painel recusou a ficha do filme %1").arg(id), recusa());
        }
        // Returns a copy, so the same record can answer later requests too.
        co_return *ficha;
    }
    QCoro::Task<JsonPainel> fichaSerie(qint64 id) override {
        pedidos << QStringLiteral("serie:%1").arg(id);
        co_await proximaVolta();
        if (!ficha) {
            throw XtreamException(QStringLiteral("o painel recusou a ficha da série %1").arg(id), recusa());
        }
        co_return *ficha;
    }
    QString urlCanal(qint64 id) const override {
        return QStringLiteral("http://%1/live/%2.ts").arg(nome_).arg(id);
    }
    QString urlFilme(qint64 id, const QString &ext) const override {
        return QStringLiteral("http://%1/movie/%2.%3").arg(nome_).arg(id).arg(ext);
    }
    QString urlEpisodio(qint64 id, const QString &ext) const override {
        return QStringLiteral("http://%1/series/%2.%3").arg(nome_).arg(id).arg(ext);
    }
    QString identidade() const override { return nome_; }

    // Empty means that the panel refuses: both record requests then throw.
    std::optional<JsonPainel> ficha;
    // One entry for each record request in the order asked, as "filme:9" or "serie:7"; refused
    // ones are included.
    QStringList pedidos;

private:
    QString nome_;
};

// The id goes out as text and the episode number as a number, so the reader has to take both
// forms.
JsonPainel episodio(int id, int numero) {
    return JsonPainel{{"id", std::to_string(id)},
                      {"episode_num", numero},
                      {"title", "Ep " + std::to_string(numero)},
                      {"container_extension", "mkv"}};
}

// Seasons keyed "2", "1" and "x", episodes out of order, and an empty season.
JsonPainel fichaDesordenada() {
    // The ids show where an episode belongs: 101 to 103 are in season 1, 200 and 201 in season 2,
    // and 900 is under the key that is no number.
    JsonPainel episodios = JsonPainel::object();
    episodios["2"] = JsonPainel::array({episodio(201, 2), episodio(200, 1)});
    episodios["1"] = JsonPainel::array({episodio(103, 3), episodio(101, 1), episodio(102, 2)});
    episodios["x"] = JsonPainel::array({episodio(900, 1)});
    episodios["3"] = JsonPainel::array();
    return JsonPainel{{"info", {{"name", "Serie"}}}, {"episodes", episodios}};
}

// A series with two variants, paired by position in `fontes` and `ids`: source a has it as 7 and
// source b as 70. Both lists must keep the same length and order.
TituloPtr serie(const QString &id) {
    auto t = std::make_shared<Titulo>();
    t->id = id;
    t->tipo = TipoTitulo::serie;
    t->title = QStringLiteral("Serie");
    t->alterarSeries().fontes = {QStringLiteral("a"), QStringLiteral("b")};
    t->alterarSeries().ids = {7, 70};
    return t;
}

// A controller with two fake sources, one series and a clock moved by hand. `relogio` is declared
// before `c`, so it is destroyed after the controller that was given its address; keep that order.
struct Montagem {
    teste::RelogioTeste relogio;
    std::unique_ptr<ControladorCatalogo> c;
    // Shared with the controller, so a test can change the replies and read the requests after the
    // client was handed over.
    std::shared_ptr<ClienteFalso> a = std::make_shared<ClienteFalso>(QStringLiteral("a"));
    std::shared_ptr<ClienteFalso> b = std::make_shared<ClienteFalso>(QStringLiteral("b"));

    Montagem() {
        OpcoesControlador o;
        o.relogio = &relogio;
        c = std::make_unique<ControladorCatalogo>(o);
        AcessoPartesCatalogo::fontes(*c).juntarCliente(QStringLiteral("a"), a);
        AcessoPartesCatalogo::fontes(*c).juntarCliente(QStringLiteral("b"), b);
        c->aplicarCatalogo({serie(QStringLiteral("xsa:7"))}, {}, {});
        a->ficha = fichaDesordenada();
        b->ficha = fichaDesordenada();
    }
    // Waits for the whole load and returns its seasons; an exception thrown by the load reaches
    // the caller, which the malformed reply test relies on.
    TemporadasSerie carregar(const TituloPtr &t, std::optional<QString> escolha = std::nullopt,
                             ProgressoVisualizacao *p = nullptr) {
        return teste::aguardar(c->carregarTemporadas(t, p, std::move(escolha)));
    }
};

// Keeps the order of the seasons, so one comparison checks both which seasons exist and how they
// are sorted.
QList<int> numeros(const TemporadasSerie &t) {
    QList<int> r;
    for (const Temporada &s : t.temporadas) {
        r << s.numero;
    }
    return r;
}

} // namespace

class TesteTemporadas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ordemDasTemporadasEEpisodios() {
        Montagem m;
        const TemporadasSerie t = m.carregar(m.c->titulosCatalogo()->front());
        QCOMPARE(m.a->pedidos, QStringList{QStringLiteral("serie:7")});
        // The key "x" becomes season 0 and sorts first, while season "3" is dropped because it has
        // no episodes.
        QCOMPARE(numeros(t), (QList<int>{0, 1, 2}));
        QCOMPARE(t.temporadas[1].episodios.size(), 3);
        // The reply lists 103, 101, 102; sorted by episode number, 101 comes first. Its key joins
        // "xe", the source, a colon and the panel's id.
        QCOMPARE(t.temporadas[1].episodios[0].chave, QStringLiteral("xea:101"));
        QCOMPARE(t.temporadas[1].episodios[2].numero, 3);
        QCOMPARE(t.temporadas[2].episodios[0].url, QStringLiteral("http://a/series/200.mkv"));
        QCOMPARE(t.temporadas[0].episodios[0].temporada, 0);
        // One episode in season 0, three in season 1 and two in season 2.
        QCOMPARE(t.todosEpisodios().size(), 6);
        QCOMPARE(t.episodioPorId(QStringLiteral("xea:201"))->numero, 2);
        QVERIFY(!t.episodioPorId(QStringLiteral("xea:999")));
        // The next episode crosses the season's end: after 103, the last of season 1, comes 200,
        // the first of season 2.
        const auto seguinte = episodioSeguinte(t, t.temporadas[1].episodios[2]);
        QCOMPARE(seguinte->chave, QStringLiteral("xea:200"));
        // 201 closes the last season, so nothing follows it.
        QVERIFY(!episodioSeguinte(t, t.temporadas[2].episodios[1]));

        ModeloEpisodios modelo;
        // Attached while the model is still empty, so it also watches the change made by
        // `definirTemporadas`; a broken model rule is reported as a test failure.
        QAbstractItemModelTester testador(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        modelo.definirTemporadas(t);
        QCOMPARE(modelo.rowCount(), 6);
        // Row 0 holds episode 900 of season 0, so season 1 starts at row 1.
        QCOMPARE(modelo.data(modelo.index(1), ModeloEpisodios::ChaveRole).toString(),
                 QStringLiteral("xea:101"));
    }

    // PHP panels send the seasons of a series numbered 0 … n as a list of
    // season lists: each episode's `season` numbers it, else its list's place.
    void episodiosEmLista() {
        // Sets the season as text, so the reader must turn "2" into the number 2.
        auto comTemporada = [](int id, int numero, const char *temporada) {
            JsonPainel e = episodio(id, numero);
            e["season"] = temporada;
            return e;
        };
        // The first list has no `season` and takes its place, 0. The second and third sit at
        // places 1 and 2 but say 2 and 3, and their episodes win. The empty list and the null add
        // no season.
        const JsonPainel ficha{
            {"info", {{"name", "Serie"}}},
            {"episodes",
             JsonPainel::array({JsonPainel::array({episodio(10, 1)}),
                                JsonPainel::array({comTemporada(22, 2, "2"), comTemporada(21, 1, "2")}),
                                JsonPainel::array({comTemporada(31, 1, "3")}), JsonPainel::array(), nullptr})}};
        const ClienteFalso cliente(QStringLiteral("a"));
        const TemporadasSerie t = temporadasDaFicha(ficha, cliente, QStringLiteral("a"));
        QCOMPARE(numeros(t), (QList<int>{0, 2, 3}));
        QCOMPARE(t.temporadas[1].episodios.size(), 2);
        // Episode 22 came first in the reply, but 21 has the lower episode number.
        QCOMPARE(t.temporadas[1].episodios[0].chave, QStringLiteral("xea:21"));
        QCOMPARE(t.temporadas[1].episodios[0].temporada, 2);
        QCOMPARE(t.temporadas[2].episodios[0].url, QStringLiteral("http://a/series/31.mkv"));
        QCOMPARE(t.todosEpisodios().size(), 4);
        // An empty list is no seasons; a list of something else is no reply.
        QVERIFY(temporadasDaFicha(JsonPainel{{"episodes", JsonPainel::array()}}, cliente, {}).vazia());
        QVERIFY_THROWS_EXCEPTION(ErroTipoValor,
                                 temporadasDaFicha(JsonPainel{{"episodes", JsonPainel::array({1})}}, cliente, {}));
    }

    // A title that is not set up as a series gives empty seasons, and no client is asked.
    void filmeNaoPedeNada() {
        Montagem m;
        auto f = std::make_shared<Titulo>();
        f->id = QStringLiteral("xma:1");
        QVERIFY(m.carregar(f).vazia());
        QVERIFY(m.a->pedidos.isEmpty());
    }

    // `escolha` is a source, or a source and an id joined by "#"; `fonte` and `pedido` are the
    // source and the request expected from it.
    void escolhaDeVariante_data() {
        QTest::addColumn<QString>("escolha");
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<QString>("pedido");
        QTest::newRow("variante completa") << "b#70"
                                           << "b"
                                           << "serie:70";
        QTest::newRow("só a fonte") << "b"
                                    << "b"
                                    << "serie:70";
        // Neither variant is from source c, so the choice falls back to the first one, a with id
        // 7, instead of failing.
        QTest::newRow("nenhuma confere") << "c#1"
                                         << "a"
                                         << "serie:7";
    }
    void escolhaDeVariante() {
        QFETCH(QString, escolha);
        QFETCH(QString, fonte);
        QFETCH(QString, pedido);
        Montagem m;
        const TemporadasSerie t = m.carregar(m.c->titulosCatalogo()->front(), escolha);
        auto &cliente = fonte == QLatin1String("a") ? m.a : m.b;
        QCOMPARE(cliente->pedidos, QStringList{pedido});
        // The episode keys carry the source that answered, so a choice of b must give keys that
        // start with "xeb:".
        QVERIFY(t.todosEpisodios().first().chave.startsWith(QStringLiteral("xe%1:").arg(fonte)));
    }

    // The clock stands at 5 h for the second load and at 7 h for the third, one on each side of
    // the six-hour limit.
    void cacheDeSeisHoras() {
        Montagem m;
        const TituloPtr t = m.c->titulosCatalogo()->front();
        const TemporadasSerie primeira = m.carregar(t);
        m.relogio.avancarMs(5 * 3'600'000);
        QCOMPARE(m.carregar(t), primeira);
        QCOMPARE(m.a->pedidos.size(), 1);
        m.relogio.avancarMs(2 * 3'600'000); // 7 h after the fetch
        // From here source a refuses, so the load after the limit has only the old seasons to
        // give.
        m.a->ficha.reset();
        QCOMPARE(m.carregar(t), primeira); // the request failed: the stale seasons
        // The second request proves that the limit had passed: the old seasons came back after a
        // failed request, not because they still counted as fresh.
        QCOMPARE(m.a->pedidos.size(), 2);
        // Without an earlier success a failure gives nothing.
        QVERIFY(m.carregar(t, QStringLiteral("b#70")).vazia() == false);
        m.b->ficha.reset();
        // Both clients refuse by now, so the request fails whichever variant is picked. Seasons
        // loaded earlier for the other title must not show up under this id.
        QVERIFY(m.carregar(serie(QStringLiteral("xsb:70")), QStringLiteral("b#71")).vazia());
    }

    void respostaMalFormadaNaoFicaEmCache() {
        Montagem m;
        // `episodes` is plain text here, neither an object nor a list. Unlike a refusal, which the
        // load absorbs, this error reaches the caller.
        m.a->ficha = JsonPainel{{"episodes", "nada"}};
        const TituloPtr t = m.c->titulosCatalogo()->front();
        QVERIFY_THROWS_EXCEPTION(ErroTipoValor, m.carregar(t));
        m.a->ficha = fichaDesordenada();
        QCOMPARE(m.carregar(t).temporadas.size(), 3);
        // The clock has not moved, so the second request shows that the bad reply was not kept.
        QCOMPARE(m.a->pedidos.size(), 2);
    }

    // A series whose source has no client gets made-up seasons, and a controller without any setup
    // gives the very same ones.
    void semClienteOuDesligadoDaODemo() {
        Montagem m;
        auto t = std::make_shared<Titulo>(*serie(QStringLiteral("xsz:5")));
        // The expected demo seasons, 1 and 2, agree with this text.
        t->alterarDetalhes().duration = QStringLiteral("2 temporadas");
        t->alterarSeries().fontes = {QStringLiteral("z")};
        t->alterarSeries().ids = {5};
        const TemporadasSerie demo = m.carregar(t);
        QCOMPARE(numeros(demo), (QList<int>{1, 2}));
        // Demo keys are built from the title's id, season and episode, and lack the "xe" start of
        // a panel episode.
        QCOMPARE(demo.todosEpisodios().first().chave, QStringLiteral("xsz:5-s1e1"));

        // No client was added to this controller; equal seasons also show that the demo is the
        // same on each call.
        ControladorCatalogo desligado;
        QCOMPARE(teste::aguardar(desligado.carregarTemporadas(t, nullptr)), demo);
    }

    void chavesAntigasDoProgressoSeguemOEpisodio() {
        teste::AmbienteTeste ambiente;
        ProgressoVisualizacao progresso(ambiente.armazem(), Relogio::sistema());
        // The position is stored under the bare panel id, 102, which is also an episode of the
        // series loaded below.
        progresso.registarPosicao(QStringLiteral("102"), 600s, 0.4);
        Montagem m;
        m.carregar(m.c->titulosCatalogo()->front(), std::nullopt, &progresso);
        // Polled, because the move may still be running when the load returns.
        QTRY_COMPARE(progresso.fracaoVista(QStringLiteral("xea:102")), 0.4);
        QCOMPARE(progresso.fracaoVista(QStringLiteral("102")), 0.0);
        // "xea:0102" is found under "102", without its leading zero, and "xe55", which names no
        // source, under "55". A demo key and a key that is already bare get no entry.
        const QHash<QString, QString> mapa = mapaChavesEpisodiosAntigas(
            {Episodio{QStringLiteral("xea:0102")}, Episodio{QStringLiteral("xe55")},
             Episodio{QStringLiteral("t3-s1e1")}, Episodio{QStringLiteral("77")}});
        QCOMPARE(mapa.value(QStringLiteral("102")), QStringLiteral("xea:0102"));
        QCOMPARE(mapa.value(QStringLiteral("55")), QStringLiteral("xe55"));
        QCOMPARE(mapa.size(), 2);
        // The moved position is written before the store goes.
        QVERIFY(FilaGravacoes::concluirPendentes(teste::esperaLonga));
    }

    // The episode to continue, over one season of four episodes s1e1..s1e4.
    void episodioAContinuar_data() {
        // Most recent first; `fracoes` gives the part watched of each episode and `vistos` those
        // marked as seen.
        QTest::addColumn<QStringList>("recentes");
        QTest::addColumn<QList<double>>("fracoes"); // of s1e1..s1e4
        QTest::addColumn<QStringList>("vistos");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("em curso mais recente")
            << QStringList{"s1e3", "s1e2"} << QList<double>{0, 0, 0.4, 0} << QStringList{"s1e2"} << "s1e3";
        // 0.97 counts as finished, so the choice moves on to the next episode.
        QTest::newRow("acabou o segundo")
            << QStringList{"s1e2"} << QList<double>{0, 0.97, 0, 0} << QStringList{} << "s1e3";
        // The episode right after the most recent one is chosen even though it was finished
        // before.
        QTest::newRow("seguintes já vistos") << QStringList{"s1e2", "s1e3", "s1e4"}
                                             << QList<double>{0, 0.97, 0.99, 0.99} << QStringList{} << "s1e3";
        QTest::newRow("sem progresso")
            << QStringList{} << QList<double>{0, 0, 0, 0} << QStringList{} << "s1e1";
        // Nothing follows the last episode, so the choice stays on it.
        QTest::newRow("último visto")
            << QStringList{"s1e4"} << QList<double>{0.99, 0.99, 0.99, 0.99} << QStringList{} << "s1e4";
        // s1e1 is half watched, but s1e4 was played later and decides; being the last, it is
        // chosen itself.
        QTest::newRow("tocado mais recente que o em curso")
            << QStringList{"s1e4", "s1e1"} << QList<double>{0.5, 0, 0, 0} << QStringList{"s1e4"} << "s1e4";
        QTest::newRow("outra série ignorada")
            << QStringList{"outra", "s1e2"} << QList<double>{0, 0.3, 0, 0} << QStringList{} << "s1e2";
    }
    void episodioAContinuar() {
        QFETCH(QStringList, recentes);
        QFETCH(QList<double>, fracoes);
        QFETCH(QStringList, vistos);
        QFETCH(QString, esperado);
        TemporadasSerie t;
        Temporada s;
        s.numero = 1;
        for (int i = 1; i <= 4; ++i) {
            Episodio e;
            e.chave = QStringLiteral("s1e%1").arg(i);
            e.temporada = 1;
            e.numero = i;
            s.episodios << e;
        }
        t.temporadas << s;
        QHash<QString, double> f;
        for (int i = 0; i < 4; ++i) {
            f.insert(QStringLiteral("s1e%1").arg(i + 1), fracoes[i]);
        }
        // The other series has real progress, so it must be passed over because its key is not
        // among these episodes.
        f.insert(QStringLiteral("outra"), 0.5);
        // The functions hold copies of the test's data, in place of a real progress store.
        ProgressoEpisodios p{[f](const QString &id) { return f.value(id, 0); },
                             [vistos](const QString &id) { return vistos.contains(id); }, recentes};
        QCOMPARE(escolherEpisodioAContinuar(p, t)->chave, esperado);
        QVERIFY(!escolherEpisodioAContinuar(p, TemporadasSerie{}));
    }

    // The request goes to the client named by the group's entry, with that entry's series id; an
    // entry whose source has no client throws.
    void fichaDaSerieDoGrupo() {
        Montagem m;
        GrupoSeries grupo;
        SerieListagem e;
        e.seriesId = 70;
        e.idFonte = QStringLiteral("b");
        grupo.entradas = {e};
        const JsonPainel ficha = teste::aguardar(pedirInfoSeriePainel(grupo, m.c->clientes()));
        QVERIFY(ficha.contains("episodes"));
        QCOMPARE(m.b->pedidos, QStringList{QStringLiteral("serie:70")});
        grupo.entradas[0].idFonte = QStringLiteral("sem-cliente");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 teste::aguardar(pedirInfoSeriePainel(grupo, m.c->clientes())));
    }

    void fichaDoPainel() {
        Montagem m;
        auto f = std::make_shared<Titulo>();
        f->id = QStringLiteral("xma:9");
        f->rating = 6.5;
        m.c->aplicarCatalogo({f}, {}, {});
        m.a->ficha.reset();
        // Each call expects one message, and the test fails if it is not printed, so it is
        // repeated before the second request.
        QTest::ignoreMessage(
            QtInfoMsg, QRegularExpression(QStringLiteral("^DiduZivo: o painel não deu ficha para xma:9")));
        QVERIFY(!teste::aguardar(AcessoPartesCatalogo::painel(*m.c).fichaDoTitulo(f, m.c->ligado())));
        QTest::ignoreMessage(
            QtInfoMsg, QRegularExpression(QStringLiteral("^DiduZivo: o painel não deu ficha para xma:9")));
        QVERIFY(!teste::aguardar(AcessoPartesCatalogo::painel(*m.c).fichaDoTitulo(f, m.c->ligado())));
        QCOMPARE(m.a->pedidos.size(), 2); // failures are asked again

        // An empty `plot` gives way to `description`, which is trimmed. The genres are split at
        // the slash and the comma, and "drama" is dropped as a repeat of "Drama".
        m.a->ficha = JsonPainel{{"info",
                                 {{"plot", ""},
                                  {"description", " Uma descrição. "},
                                  {"genre", "Drama / Crime, drama"},
                                  {"rating", "8"},
                                  {"movie_image", "http://img/p.jpg"},
                                  {"backdrop_path", {"http://img/b.jpg"}},
                                  {"releasedate", "2020-01-02"}}}};
        const TituloPtr completo = teste::aguardar(m.c->completarComFichaPainel(f));
        QCOMPARE(completo->synopsis, QStringLiteral("Uma descrição."));
        // The title already had a rating, so the panel's 8 does not replace it.
        QCOMPARE(completo->rating, 6.5);
        QCOMPARE(completo->genres, (QStringList{QStringLiteral("Drama"), QStringLiteral("Crime")}));
        QCOMPARE(completo->poster, QStringLiteral("http://img/p.jpg"));
        QCOMPARE(completo->backdrop, QStringLiteral("http://img/b.jpg"));
        QCOMPARE(completo->detalhes().releaseDate, std::optional(QStringLiteral("2020-01-02")));
        // The completed title also takes the old one's place in the catalogue, besides being
        // returned.
        QCOMPARE(m.c->tituloPorId(QStringLiteral("xma:9"))->synopsis, QStringLiteral("Uma descrição."));
        // Cached for the process.
        QCOMPARE(m.a->pedidos.size(), 3);
        teste::aguardar(AcessoPartesCatalogo::painel(*m.c).fichaDoTitulo(f, m.c->ligado()));
        QCOMPARE(m.a->pedidos.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TesteTemporadas)
#include "teste_temporadas.moc"
