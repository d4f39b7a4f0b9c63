// The title store: a list lent to a worker is never changed in place, the
// groups of titles sharing a TMDB id follow replacements in the order the ids
// came to be shared, installs join people while a return to the demo clears
// them, and indexes made beside a list (at once or as it grows) serve it.
#include "catalogue/armazem_titulos.h"

#include <QTest>

#include <algorithm>

using namespace zuna;

namespace {

TituloPtr filme(const QString &id, std::optional<qint64> tmdb = std::nullopt) {
    auto t = std::make_shared<Titulo>();
    t->id = id;
    t->title = id;
    t->tmdbId = tmdb;
    return t;
}

QStringList ids(const std::vector<TituloPtr> &titulos) {
    QStringList r;
    for (const TituloPtr &t : titulos) {
        r.push_back(t->id);
    }
    return r;
}

InfoPessoa pessoa(const QString &nome) {
    InfoPessoa p;
    p.nome = nome;
    return p;
}

} // namespace

class TesteArmazemTitulos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emprestadaNuncaMudaNoLugar() {
        ArmazemTitulos a({}, {});
        a.instalarProprios({filme(QStringLiteral("a"), 1), filme(QStringLiteral("b"), 2)}, {}, {});
        const ListaTitulos lida = a.titulos();
        a.emprestar(lida.get());

        QVERIFY(a.substituir(filme(QStringLiteral("a"), 5)));
        QVERIFY(a.titulos().get() != lida.get());
        QCOMPARE((*lida)[0]->tmdbId, std::optional<qint64>(1));
        QCOMPARE(a.porTmdbId(5)->id, QStringLiteral("a"));
        QVERIFY(!a.porTmdbId(1));

        // The new list is the store's own and not lent: changed in place now.
        const auto *nova = a.titulos().get();
        QVERIFY(a.substituir(filme(QStringLiteral("b"), 6)));
        QCOMPARE(a.titulos().get(), nova);

        // Handing back another list leaves the loan as it is.
        a.emprestar(nova);
        a.devolver(lida.get());
        QVERIFY(a.substituir(filme(QStringLiteral("b"), 7)));
        QVERIFY(a.titulos().get() != nova);
        const auto *terceira = a.titulos().get();
        a.emprestar(terceira);
        a.devolver(terceira);
        QVERIFY(a.substituir(filme(QStringLiteral("b"), 8)));
        QCOMPARE(a.titulos().get(), terceira);

        QVERIFY(!a.substituir(filme(QStringLiteral("z"), 9)));
        QVERIFY(!a.substituirNasPosicoes({}));
    }

    void gruposSeguemAsSubstituicoes() {
        ArmazemTitulos a({}, {});
        a.instalarProprios({filme(QStringLiteral("a"), 1), filme(QStringLiteral("b"), 2), filme(QStringLiteral("c"), 1),
                            filme(QStringLiteral("d"), 3), filme(QStringLiteral("e"))},
                           {}, {});
        QCOMPARE(ids(a.agrupados()), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        QCOMPARE(a.contarAgrupados(), qsizetype(2));
        QCOMPARE(a.porTmdbId(1)->id, QStringLiteral("c"));

        // Id 2 comes to be shared after id 1: its group follows. The title
        // moved last holds the index entry.
        QVERIFY(a.substituirNasPosicoes({{3, filme(QStringLiteral("d"), 2)}, {4, filme(QStringLiteral("e"), 2)}}));
        QCOMPARE(ids(a.agrupados()),
                 (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("d"),
                              QStringLiteral("e")}));
        QCOMPARE(a.porTmdbId(2)->id, QStringLiteral("e"));
        QVERIFY(!a.porTmdbId(3));

        // Leaving id 1 breaks its group up: the one left keeps the id.
        QVERIFY(a.substituir(filme(QStringLiteral("c"))));
        QCOMPARE(ids(a.agrupados()), (QStringList{QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("e")}));
        QCOMPARE(a.porTmdbId(1)->id, QStringLiteral("a"));
        QCOMPARE(a.duplicados().size(), qsizetype(1));
        // Leaving the holder of the index entry hands it to the last one left.
        QVERIFY(a.substituir(filme(QStringLiteral("e"), 4)));
        QCOMPARE(a.porTmdbId(2)->id, QStringLiteral("d"));
        QCOMPARE(ids(a.agrupados()), (QStringList{QStringLiteral("b"), QStringLiteral("d")}));
        QCOMPARE(a.posicao(QStringLiteral("e")), qsizetype(4));
        QCOMPARE(a.posicao(QStringLiteral("z")), qsizetype(-1));
    }

    void indicesFeitosAosBocadosSaoOsDeUmaVez_data() {
        QTest::addColumn<int>("bocado");
        QTest::newRow("um a um") << 1;
        QTest::newRow("partes de 7") << 7;
        QTest::newRow("partes de 4096") << 4096;
        QTest::newRow("de uma vez") << 20000;
    }
    void indicesFeitosAosBocadosSaoOsDeUmaVez() {
        QFETCH(int, bocado);
        // Large enough for the two tables to be made on two threads; TMDB ids
        // shared near and far, some by three titles, some titles without one.
        std::vector<TituloPtr> todos;
        for (int i = 0; i < 12000; ++i) {
            const std::optional<qint64> tmdb =
                i % 11 == 0 ? std::nullopt : std::optional<qint64>(i % 5 == 0 ? 1 + (i * 7) % 500 : 1000 + i);
            todos.push_back(filme(QStringLiteral("t%1").arg(i), tmdb));
        }
        const IndicesTitulos deUmaVez = IndicesTitulos::de(todos);
        IndicesTitulos aosBocados;
        std::vector<TituloPtr> crescendo;
        for (std::size_t i = 0; i < todos.size(); i += std::size_t(bocado)) {
            const std::size_t fim = std::min(todos.size(), i + std::size_t(bocado));
            crescendo.insert(crescendo.end(), todos.begin() + qsizetype(i), todos.begin() + qsizetype(fim));
            aosBocados.juntar(crescendo);
        }
        QCOMPARE(aosBocados.total(), todos.size());
        QCOMPARE(deUmaVez.total(), todos.size());
        for (const IndicesTitulos *indices : {&deUmaVez, static_cast<const IndicesTitulos *>(&aosBocados)}) {
            QCOMPARE(indices->ids.size(), qsizetype(todos.size()));
            QCOMPARE(indices->ids.value(QStringLiteral("t11999")), qsizetype(11999));
        }
        QCOMPARE(aosBocados.ids, deUmaVez.ids);
        QCOMPARE(aosBocados.tmdb, deUmaVez.tmdb);
        QCOMPARE(aosBocados.duplicados, deUmaVez.duplicados);
        QCOMPARE(aosBocados.ordemDuplicados, deUmaVez.ordemDuplicados);

        // What a store makes of the list itself, and what it takes as made.
        ArmazemTitulos proprio({}, {});
        proprio.instalarProprios(todos, {}, {});
        ArmazemTitulos dado({}, {});
        dado.instalarProprios(todos, {}, {}, aosBocados);
        for (const ArmazemTitulos *a : {static_cast<const ArmazemTitulos *>(&proprio), static_cast<const ArmazemTitulos *>(&dado)}) {
            QCOMPARE(ids(a->agrupados()), ids(proprio.agrupados()));
            QCOMPARE(a->duplicados(), deUmaVez.duplicados);
            QCOMPARE(a->porTmdbId(1 + (5 * 7) % 500)->id, proprio.porTmdbId(1 + (5 * 7) % 500)->id);
            QCOMPARE(a->posicao(QStringLiteral("t6000")), qsizetype(6000));
        }
    }

    void indicesDeOutraListaNaoServem() {
        const std::vector<TituloPtr> antes{filme(QStringLiteral("a"), 1), filme(QStringLiteral("b"), 1)};
        const std::vector<TituloPtr> depois{filme(QStringLiteral("c"), 2), filme(QStringLiteral("a"), 3),
                                            filme(QStringLiteral("d"), 2)};
        ArmazemTitulos a({}, {});
        // An index of a shorter list (what was read so far) is made again.
        a.instalarProprios(depois, {}, {}, IndicesTitulos::de(antes));
        QCOMPARE(a.posicao(QStringLiteral("a")), qsizetype(1));
        QCOMPARE(a.posicao(QStringLiteral("d")), qsizetype(2));
        QCOMPARE(ids(a.agrupados()), (QStringList{QStringLiteral("c"), QStringLiteral("d")}));
        QVERIFY(!a.porTmdbId(1));
        QCOMPARE(a.porTmdbId(3)->id, QStringLiteral("a"));
    }

    void instalarJuntaPessoasEReporLimpa() {
        ArmazemTitulos a({filme(QStringLiteral("demo"))}, {});
        QCOMPARE(a.revisao(), 0);
        a.instalar(nullptr, nullptr, {{QStringLiteral("p1"), pessoa(QStringLiteral("Um"))}});
        QVERIFY(a.titulos() && a.titulos()->empty());
        QVERIFY(a.canais() && a.canais()->empty());
        QVERIFY(!a.titulo(QStringLiteral("demo")));
        a.instalarProprios({filme(QStringLiteral("a"))}, {}, {{QStringLiteral("p2"), pessoa(QStringLiteral("Dois"))}});
        QCOMPARE(a.pessoas().keys(), (QStringList{QStringLiteral("p1"), QStringLiteral("p2")}));
        QCOMPARE(a.revisao(), 2);

        // Replacing in place raises no revision, and is told once.
        const int mudancas = a.mudancasNoLugar();
        QVERIFY(!a.consumirMudancaNoLugar());
        QVERIFY(a.substituir(filme(QStringLiteral("a"), 1)));
        QCOMPARE(a.mudancasNoLugar(), mudancas + 1);
        QCOMPARE(a.revisao(), 2);
        QVERIFY(a.consumirMudancaNoLugar());
        QVERIFY(!a.consumirMudancaNoLugar());
        // An install forgets a change not yet told.
        QVERIFY(a.substituir(filme(QStringLiteral("a"), 2)));
        a.instalarProprios({filme(QStringLiteral("a"))}, {}, {});
        QVERIFY(!a.consumirMudancaNoLugar());

        const PessoasPorChave antes = a.pessoas();
        a.juntarPessoas({{QStringLiteral("p3"), pessoa(QStringLiteral("Tres"))}});
        QCOMPARE(antes.size(), qsizetype(2));
        QCOMPARE(a.pessoas().size(), qsizetype(3));

        a.repor({filme(QStringLiteral("demo"))}, {});
        QVERIFY(a.pessoas().isEmpty());
        QCOMPARE(a.revisao(), 4);
        QCOMPARE(a.titulo(QStringLiteral("demo"))->id, QStringLiteral("demo"));
    }
};

QTEST_GUILESS_MAIN(TesteArmazemTitulos)
#include "teste_armazem_titulos.moc"
