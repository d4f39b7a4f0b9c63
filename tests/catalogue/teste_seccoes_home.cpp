// The catalogue views and the home sections over small hand-made catalogues:
// orders (directly and on the worker), identity of the cached views, every
// selector's boundary, the cut of long rows, the featured titles and the
// stored layout read back.
#include "aguardar.h"
#include "titulos_teste.h"

#include "catalogue/seccoes_home.h"
#include "catalogue/vistas_catalogo.h"
#include "core/definicoes.h"

#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

// A fixed "now" at noon, so the 30-day window, the release cut-off and the classic ages give the
// same answer on whatever day the tests run.
const QDateTime kAgora = QDateTime(QDate(2026, 6, 15), QTime(12, 0));

// n titles whose keys repeat every 7, so equal keys occur and their order shows.
ListaTitulos catalogoComRepeticoes(int n) {
    // The ratings repeat every 7, popularity every 11, the time of adding every 5 and the release
    // day every 9, so ties fall on different titles in each order. For i = 10: rating 3,
    // popularity 130 % 11 = 9, added at kAgora, released 2020-01-02. The id is the index, which
    // lets a test read the list position back from a title.
    std::vector<TituloPtr> v;
    for (int i = 0; i < n; ++i) {
        NovoTitulo t;
        t.id = QString::number(i);
        t.rating = i % 7;
        t.popularity = (i * 13) % 11;
        t.addedAt = kAgora.addSecs(-3600 * (i % 5));
        // Every third title, starting with 0, gets no release date. The day is padded to two
        // digits to keep the date in ISO form, as in 2020-01-02.
        if (i % 3 != 0) {
            t.releaseDate = QStringLiteral("2020-01-%1").arg(1 + i % 9, 2, 10, QLatin1Char('0'));
        }
        v.push_back(criarTitulo(t));
    }
    return lista(std::move(v));
}

// The list and the views must come from the same titles, so both are filled from l. Watched ids,
// favourites, trends and tastes stay at their defaults; a test that needs them sets them on the
// returned context before calling correr.
ContextoSeccoes contexto(const ListaTitulos &l) {
    ContextoSeccoes c;
    c.titulos = l;
    c.vistas = std::make_shared<VistasCatalogo>(l);
    c.agora = kAgora;
    return c;
}

// Looks the section up in the registry and runs its selector, giving the ids in row order. The
// lookup is dereferenced unchecked and yields null for an unregistered id, so pass only registered
// ones.
QStringList correr(const QString &seccao, const ContextoSeccoes &c) {
    return ids(seccaoHomePorId(seccao)->seletor(c));
}

// The keys of a view, to compare orders that may differ only among equal keys.
template <typename F> QList<double> chaves(const std::vector<TituloPtr> &v, F f) {
    QList<double> r;
    for (const TituloPtr &t : v) {
        r << f(*t);
    }
    return r;
}

} // namespace

// Each test slot builds its own catalogue and the class has no fields, so the slots can run alone
// or in any order. The slot ending in _data is not a test: QTest runs it first to supply the rows
// of the slot with the same name.
class TesteSeccoesHome : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The two sizes sit on either side of the switch to the worker: 1999 titles are still sorted
    // on the calling thread, 2000 are not. The second column is the answer expected from
    // usouTrabalhador, so moving the threshold means changing both rows.
    void ordensDiretasENoTrabalhador_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("trabalhador");
        QTest::newRow("1999 no próprio fio") << 1999 << false;
        QTest::newRow("2000 no trabalhador") << 2000 << true;
    }
    void ordensDiretasENoTrabalhador() {
        QFETCH(int, n);
        QFETCH(bool, trabalhador);
        const ListaTitulos l = catalogoComRepeticoes(n);
        auto vistas = std::make_shared<VistasCatalogo>(l);
        QVERIFY(!vistas->ordenacoesProntas());
        // The orders count as ready only once this task has finished; the getters compared below
        // then read what it prepared, while the second instance is never asked to prepare anything
        // and sorts on demand.
        aguardar(vistas->ordenacoes());
        QVERIFY(vistas->ordenacoesProntas());
        QCOMPARE(vistas->usouTrabalhador(), trabalhador);
        // The same keys in the same order as a direct sort.
        VistasCatalogo diretas(l);
        auto rating = [](const Titulo &t) { return t.rating; };
        auto pop = [](const Titulo &t) { return t.popularity; };
        // Milliseconds since the epoch for these dates are far below 2^53, so the conversion to
        // double is exact and distinct times stay distinct.
        auto adicao = [](const Titulo &t) { return double(t.addedAt.toMSecsSinceEpoch()); };
        QCOMPARE(chaves(vistas->porClassificacao(), rating), chaves(diretas.porClassificacao(), rating));
        QCOMPARE(chaves(vistas->porPopularidade(), pop), chaves(diretas.porPopularidade(), pop));
        QCOMPARE(chaves(vistas->porAdicao(), adicao), chaves(diretas.porAdicao(), adicao));
        QCOMPARE(vistas->porLancamento().size(), diretas.porLancamento().size());
        // Titles without a release date are only missing from the release order.
        QCOMPARE(static_cast<int>(vistas->porLancamento().size()), n - (n + 2) / 3);
        // The name order leaves no title out, unlike the release order. There the indices
        // divisible by 3 are missing, (n + 2) / 3 of them: for n = 2000 that is 667, leaving 1333.
        QCOMPARE(static_cast<int>(vistas->porNome().size()), n);
        if (trabalhador) {
            // Equal ratings keep the list order.
            const auto &c = vistas->porClassificacao();
            // Comparing neighbours is enough, because equal ratings stand together in a sorted
            // view. Ids 0, 7 and 14 all have rating 0 and must appear in that order.
            for (size_t i = 1; i < c.size(); ++i) {
                if (c[i - 1]->rating == c[i]->rating) {
                    QVERIFY(c[i - 1]->id.toInt() < c[i]->id.toInt());
                }
            }
            const auto &lanc = vistas->porLancamento();
            for (size_t i = 1; i < lanc.size(); ++i) {
                // Newest first, with equal dates allowed. Dereferencing the date is valid because
                // undated titles never enter this view.
                QVERIFY(*lanc[i - 1]->detalhes().releaseDate >= *lanc[i]->detalhes().releaseDate);
            }
        }
        // Lookups through the worker's index agree with the maps.
        QCOMPARE(vistas->porId(QStringLiteral("1234"))->id, QStringLiteral("1234"));
        QVERIFY(!vistas->porId(QStringLiteral("não existe")));
    }

    // Views are cached by the identity of the list, not by its content: the same list gives back
    // the same view, while a new list holding the very same titles gets another one.
    void identidadeDasVistasEUmSoCalculo() {
        const ListaTitulos l = catalogoComRepeticoes(50);
        const VistasPtr a = VistasCatalogo::paraLista(l);
        QCOMPARE(VistasCatalogo::paraLista(l), a);
        const ListaTitulos igual = lista(*l);
        const VistasPtr b = VistasCatalogo::paraLista(igual);
        QVERIFY(b != a);
        QCOMPARE(VistasCatalogo::paraLista(igual), b);

        // Both tasks are requested before either is awaited, so the second has to share the
        // calculation of the first; a count of 2 would mean the sort had been repeated.
        auto primeira = b->ordenacoes();
        auto segunda = b->ordenacoes();
        aguardar(std::move(primeira));
        aguardar(std::move(segunda));
        QCOMPARE(b->calculosIniciados(), 1);
    }

    // Two titles share the id "a". The lookup by id gives the later one, rated 9, yet the earlier
    // one is still found through its TMDB id 603.
    void procurasPorIdETmdb() {
        const ListaTitulos l = lista({criarTitulo({.id = "a", .rating = 1, .tmdbId = 603}),
                                      criarTitulo({.id = "s", .tipo = TipoTitulo::serie, .tmdbId = 1399}),
                                      criarTitulo({.id = "a", .rating = 9})});
        VistasCatalogo v(l);
        QCOMPARE(v.porId(QStringLiteral("a"))->rating, 9.0);
        QVERIFY(v.tituloPorTmdb(603, TipoTitulo::filme));
        // A watch-later series whose TMDB id belongs to a film finds nothing.
        QVERIFY(!v.tituloPorTmdb(603, TipoTitulo::serie));
        QCOMPARE(v.tituloPorTmdb(1399, TipoTitulo::serie)->id, QStringLiteral("s"));
    }

    // Every credited actor and director key of the titles, each in its own set
    // (a person can be in both); built once and kept with the view.
    void chavesDeAtoresERealizadores() {
        // Builds a title with credits by copying the one from criarTitulo, editing a copy of its
        // details and storing that back with definirDetalhes. The cast gets both groups, so the
        // two key sets cannot be told apart from the cast alone.
        const auto comCreditos = [](const char *id, QStringList atores, QStringList realizadores) {
            auto t = std::make_shared<Titulo>(*criarTitulo({.id = id}));
            DetalhesTitulo d = t->detalhes();
            d.atores = std::move(atores);
            d.realizadores = std::move(realizadores);
            d.cast = d.atores + d.realizadores;
            t->definirDetalhes(std::move(d));
            return TituloPtr(t);
        };
        const ListaTitulos l = lista({comCreditos("a", {"ana", "rui"}, {"eva"}),
                                      comCreditos("b", {"ana"}, {"rui", "joao"}), criarTitulo({.id = "c"})});
        const VistasPtr v = VistasCatalogo::paraLista(l);
        // "ana" acts in two titles and counts once; "rui" acts in a and directs b, so he is in
        // both sets. Title c has no credits and adds nothing.
        QCOMPARE(v->chavesAtores(), (QSet<QString>{"ana", "rui"}));
        QCOMPARE(v->chavesRealizadores(), (QSet<QString>{"eva", "rui", "joao"}));
        // Compares addresses, not contents: asking again must return the very same set, not an
        // equal copy. The null list that follows must behave as an empty catalogue.
        QCOMPARE(&VistasCatalogo::paraLista(l)->chavesAtores(), &v->chavesAtores());
        VistasCatalogo vazia(nullptr);
        QVERIFY(vazia.chavesAtores().isEmpty());
        QVERIFY(vazia.chavesRealizadores().isEmpty());
    }

    void registoEPredefinidas() {
        QStringList registo;
        for (const SeccaoHome &s : registoSeccoesHome()) {
            registo << s.id;
        }
        // The registry and the separate list of section ids must agree in content and in order, so
        // a new section has to be added at the same position in both.
        QCOMPARE(registo, seccoesHomeRegisto());
        QVERIFY(!seccaoHomePorId(QStringLiteral("desconhecida")));
    }

    // The limit is strict: a title added 30 days less one hour ago is in, one added exactly 30
    // days ago is out. The row runs from newest to oldest.
    void recentesNoLimiteDos30Dias() {
        const ListaTitulos l = lista({
            criarTitulo({.id = "novo", .addedAt = kAgora.addDays(-1)}),
            criarTitulo({.id = "quase", .addedAt = kAgora.addSecs(-(30 * 86400 - 3600))}),
            criarTitulo({.id = "exato", .addedAt = kAgora.addSecs(-30 * 86400)}),
            criarTitulo({.id = "velho", .addedAt = kAgora.addDays(-40)}),
        });
        QCOMPARE(correr(QStringLiteral("recentes"), contexto(l)), (QStringList{"novo", "quase"}));
    }

    // A release dated today already counts and tomorrow's does not. There is no lower limit, so
    // the 2001 title stays, and a title without a date is left out.
    void lancamentosHojeEAmanha() {
        const ListaTitulos l = lista({
            criarTitulo({.id = "amanha", .releaseDate = QStringLiteral("2026-06-16")}),
            criarTitulo({.id = "hoje", .releaseDate = QStringLiteral("2026-06-15")}),
            criarTitulo({.id = "antigo", .releaseDate = QStringLiteral("2001-01-01")}),
            criarTitulo({.id = "semData"}),
        });
        QCOMPARE(correr(QStringLiteral("lancamentos"), contexto(l)), (QStringList{"hoje", "antigo"}));
    }

    // A rating of exactly 6.5 passes and 6.49 fails, even with the higher popularity of 20. The
    // rating only filters: f65 precedes f8 because popularity 10 beats 5.
    void popularesNoLimiteDe6e5() {
        const ListaTitulos l = lista({
            criarTitulo({.id = "f65", .rating = 6.5, .popularity = 10}),
            criarTitulo({.id = "f649", .rating = 6.49, .popularity = 20}),
            criarTitulo({.id = "s7", .tipo = TipoTitulo::serie, .rating = 7, .popularity = 30}),
            criarTitulo({.id = "f8", .rating = 8, .popularity = 5}),
        });
        const ContextoSeccoes c = contexto(l);
        QCOMPARE(correr(QStringLiteral("pop-filmes"), c), (QStringList{"f65", "f8"}));
        QCOMPARE(correr(QStringLiteral("pop-series"), c), (QStringList{"s7"}));
    }

    // A collection needs two titles in the catalogue and is shown by its best rated one: a2 (7)
    // for collection 1, b1 (8) for collection 3. Collection 2 has a single title, so its 9.9 does
    // not help, and a title outside any collection is ignored.
    void sagasPedemDoisTitulos() {
        const ListaTitulos l = lista({
            criarTitulo({.id = "a1", .rating = 6, .colecao = 1}),
            criarTitulo({.id = "so", .rating = 9.9, .colecao = 2}),
            criarTitulo({.id = "a2", .rating = 7, .colecao = 1}),
            criarTitulo({.id = "b1", .rating = 8, .colecao = 3}),
            criarTitulo({.id = "b2", .rating = 5, .colecao = 3}),
            criarTitulo({.id = "livre", .rating = 10}),
        });
        QCOMPARE(correr(QStringLiteral("sagas"), contexto(l)), (QStringList{"b1", "a2"}));
    }

    // Film and series numbers on TMDB are independent, so 10 can name one of each. Only the film
    // list contains 10, which keeps the series "s" out despite its rating of 9.
    void emAltaSeparaFilmesESeries() {
        const ListaTitulos l = lista({
            criarTitulo({.id = "f", .rating = 5, .tmdbId = 10}),
            criarTitulo({.id = "s", .tipo = TipoTitulo::serie, .rating = 9, .tmdbId = 10}),
            criarTitulo({.id = "s2", .tipo = TipoTitulo::serie, .rating = 7, .tmdbId = 20}),
            criarTitulo({.id = "semTmdb", .rating = 10}),
        });
        ContextoSeccoes c = contexto(l);
        c.tendenciasFilmes = {10};
        c.tendenciasSeries = {20};
        QCOMPARE(correr(QStringLiteral("em-alta"), c), (QStringList{"s2", "f"}));
    }

    // Rows driven by ids follow the order of the id list, not of the catalogue: "c" comes before
    // "a" in the first one. An id the catalogue does not have, such as "fora", is skipped.
    void linhasPorIdsENomes() {
        const ListaTitulos l = lista({
            criarTitulo({.id = "b"}),
            criarTitulo({.id = "a", .tipo = TipoTitulo::serie}),
            criarTitulo({.id = "c"}),
        });
        ContextoSeccoes c = contexto(l);
        c.emCurso = {"c", "fora", "a"};
        c.favoritos = {"b"};
        c.vistosRecentes = {"a", "b"};
        QCOMPARE(correr(QStringLiteral("continuar"), c), (QStringList{"c", "a"}));
        QCOMPARE(correr(QStringLiteral("favoritos"), c), (QStringList{"b"}));
        QCOMPARE(correr(QStringLiteral("ver-outra-vez"), c), (QStringList{"a", "b"}));
        QCOMPARE(correr(QStringLiteral("filmes"), c), (QStringList{"b", "c"}));
        QCOMPARE(correr(QStringLiteral("series"), c), (QStringList{"a"}));
    }

    // A title must match some taste to enter the row: "comedia" has the highest rating, 9.5, but
    // stays out because its genre was never liked.
    void recomendadoPedeGostosOuVistos() {
        const ListaTitulos l = lista({
            criarTitulo({.id = "visto", .rating = 9, .genres = {"Drama"}}),
            criarTitulo({.id = "drama7", .rating = 7, .genres = {"Drama"}}),
            criarTitulo({.id = "drama8", .rating = 8, .genres = {"Drama"}}),
            criarTitulo({.id = "comedia", .rating = 9.5, .genres = {"Comédia"}}),
            criarTitulo({.id = "comAtor", .rating = 5, .cast = {"p:ana"}}),
            criarTitulo({.id = "naoGosto", .rating = 9, .genres = {"Drama"}}),
        });
        ContextoSeccoes c = contexto(l);
        // Nothing watched, nobody followed, no genre liked: no row, however large the catalogue.
        QVERIFY(correr(QStringLiteral("recomendado"), c).isEmpty());

        c.sinais.generos.insert(QStringLiteral("Drama"), PreferenciaGenero::gosto);
        c.sinais.titulosNaoGosto.insert(QStringLiteral("naoGosto"));
        c.emCurso = {"visto"};
        // Equal scores by rating; watched and disliked titles left out.
        QCOMPARE(correr(QStringLiteral("recomendado"), c), (QStringList{"drama8", "drama7"}));

        // A followed person weighs more than a liked genre.
        c.sinais.pessoasSeguidas.insert(QStringLiteral("p:ana"));
        QCOMPARE(correr(QStringLiteral("recomendado"), c), (QStringList{"comAtor", "drama8", "drama7"}));
    }

    // The ages work out as 16 years for films and 25 for series, both inclusive. A year of 0 means
    // unknown and is excluded, although as a number it would pass any age limit.
    void classicosPelaIdadeENota() {
        // Now is 2026: films of 2010 or before, series of 2001 or before, rated 6.5 or more.
        const ListaTitulos l = lista({
            criarTitulo({.id = "f2010", .rating = 7, .popularity = 5, .year = 2010}),
            criarTitulo({.id = "f2011", .rating = 9, .popularity = 50, .year = 2011}),
            criarTitulo({.id = "f649", .rating = 6.49, .popularity = 50, .year = 1990}),
            criarTitulo({.id = "s2001", .tipo = TipoTitulo::serie, .rating = 8, .popularity = 90, .year = 2001}),
            criarTitulo({.id = "s2002", .tipo = TipoTitulo::serie, .rating = 8, .popularity = 90, .year = 2002}),
            criarTitulo({.id = "semAno", .rating = 9, .popularity = 90, .year = 0}),
        });
        // Best classic score first: popularity weighs most.
        QCOMPARE(correr(QStringLiteral("classicos"), contexto(l)), (QStringList{"s2001", "f2010"}));
    }

    // Rows are cut to 30 titles. "recentes" keeps the first 30; the others tested here draw
    // theirs, "pop-filmes" by the date and "recomendado" by the number passed in.
    void corteDasLinhasLongas() {
        std::vector<TituloPtr> v;
        for (int i = 0; i < 80; ++i) {
            v.push_back(criarTitulo({.id = QString::number(i)}));
        }
        std::vector<TituloPtr> trinta1(v.begin(), v.begin() + 31);
        QCOMPARE(ids(cortarLinhaHome(QStringLiteral("recentes"), trinta1, 1, QDate(2026, 6, 15))),
                 ids(std::vector<TituloPtr>(v.begin(), v.begin() + 30)));
        const auto hoje = cortarLinhaHome(QStringLiteral("pop-filmes"), v, 1, QDate(2026, 6, 15));
        QCOMPARE(hoje.size(), size_t(30));
        // Drawn from the first 60, in list order, the same all day.
        for (size_t i = 0; i < hoje.size(); ++i) {
            QVERIFY(hoje[i]->id.toInt() < 60);
            QVERIFY(i == 0 || hoje[i - 1]->id.toInt() < hoje[i]->id.toInt());
        }
        // Changing 1 to 99 leaves the draw as it was and changing the day alters it, so this row
        // depends on the date alone. For "recomendado" it is the reverse: with 7 kept, even a null
        // date gives the same titles.
        QCOMPARE(ids(cortarLinhaHome(QStringLiteral("pop-filmes"), v, 99, QDate(2026, 6, 15))), ids(hoje));
        QVERIFY(ids(cortarLinhaHome(QStringLiteral("pop-filmes"), v, 1, QDate(2026, 6, 16))) != ids(hoje));
        QCOMPARE(ids(cortarLinhaHome(QStringLiteral("recomendado"), v, 7, QDate())),
                 ids(cortarLinhaHome(QStringLiteral("recomendado"), v, 7, QDate(2030, 1, 1))));
    }

    // The group a title belongs to goes before its rating: "espera" leads with 3 while "melhor",
    // rated 10, is fifth. The last three only fill up the list, by rating; "futuro" is among them
    // because a 2027 release is not yet recent.
    void destaquesPorBaldesECompletados() {
        const ListaTitulos l = lista({
            criarTitulo({.id = "espera", .tipo = TipoTitulo::serie, .rating = 3, .tmdbId = 1}),
            criarTitulo({.id = "tendRecente", .rating = 4, .releaseDate = QStringLiteral("2026-06-01"), .tmdbId = 2}),
            criarTitulo({.id = "tend", .rating = 9, .tmdbId = 3}),
            criarTitulo({.id = "recente", .rating = 8, .releaseDate = QStringLiteral("2026-05-01")}),
            criarTitulo({.id = "futuro", .rating = 9.5, .releaseDate = QStringLiteral("2027-01-01")}),
            criarTitulo({.id = "melhor", .rating = 10}),
            criarTitulo({.id = "pior", .rating = 1}),
        });
        VistasCatalogo v(l);
        EntradasDestaques e;
        e.listaEspera = {"espera"};
        e.seriesComNovidades = {"espera"};
        e.tendenciasFilmes = {2, 3};
        e.hoje = QStringLiteral("2026-06-15");
        const std::vector<Destaque> d = calcularDestaques(v, e);
        QStringList r;
        for (const Destaque &x : d) {
            r << x.titulo->id;
        }
        QCOMPARE(r, (QStringList{"espera", "tendRecente", "tend", "recente", "melhor", "futuro", "pior"}));
        // A watch-later series with a new episode is featured once, as watch-later.
        QCOMPARE(d[0].motivo, std::optional(MotivoDestaque::listaEspera));
        // Position 4 is "melhor", the first of the titles used as filling, and those carry no
        // reason.
        QVERIFY(!d[4].motivo);
    }

    void layoutEscritoELidoDeNovo() {
        const ListaTitulos l = lista({criarTitulo({.id = "a"}), criarTitulo({.id = "b"}), criarTitulo({.id = "c"})});
        VistasCatalogo v(l);
        const std::vector<Destaque> d = {{MotivoDestaque::novoEpisodio, v.porId("b")}, {std::nullopt, v.porId("a")}};
        const std::vector<LinhaHome> f = {{QStringLiteral("favoritos"), {v.porId("c"), v.porId("a")}}};
        const JsonCatalogo json = layoutHomeParaJson(d, f);
        // The text is compared exactly, so key order matters: "secao" is written before "ids",
        // which is not alphabetical. A missing reason is written as null, not left out.
        QCOMPARE(QString::fromStdString(json.dump()),
                 QStringLiteral(R"({"destaques":[{"id":"b","motivo":"novoEpisodio"},{"id":"a","motivo":null}],)"
                                R"("filas":[{"secao":"favoritos","ids":["c","a"]}]})"));
        // Reading back needs this lookup because the JSON stores only ids. It returns the titles
        // of v itself, so the layout read can equal the one written.
        const auto porId = [&](const QString &id) { return v.porId(id); };
        const LayoutHome lido = lerLayoutHome(json, porId);
        QCOMPARE(lido.destaques, d);
        QCOMPARE(lido.linhas, f);
        // Featured ids come first, then those of the rows, and repeats are kept: "a" is in both
        // parts and is listed twice.
        QCOMPARE(idsDoLayout(json), (QStringList{"b", "a", "c", "a"}));

        // Lenient: unknown ids, reasons and sections, wrong shapes.
        const JsonCatalogo estranho = JsonCatalogo::parse(R"({"destaques":[{"id":"zz"},{"id":"c","motivo":"x"},3],
            "filas":[{"secao":"nada","ids":["a"]},{"secao":"recentes","ids":["zz"]},{"secao":"sagas","ids":["a",1]}]})");
        const LayoutHome l2 = lerLayoutHome(estranho, porId);
        // Only "c" survives: "zz" is unknown and 3 is not an object. Its unrecognised reason "x"
        // is dropped without losing the title.
        QCOMPARE(l2.destaques.size(), size_t(1));
        QVERIFY(!l2.destaques[0].motivo);
        // "nada" is not a registered section and "recentes" has no known title left, so both rows
        // go. "sagas" stays, despite the number among its ids.
        QCOMPARE(l2.linhas.size(), size_t(1));
        QCOMPARE(l2.linhas[0].seccao, QStringLiteral("sagas"));
        QVERIFY(lerLayoutHome(JsonCatalogo::parse("[]"), porId).linhas.empty());
    }
};

QTEST_GUILESS_MAIN(TesteSeccoesHome)
#include "teste_seccoes_home.moc"
