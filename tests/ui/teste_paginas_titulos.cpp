// The collection, person and section pages' decisions over the real catalogue
// controller and the real per-profile stores: which titles, in which order,
// under which heading, where the focus starts, and what opening a title does.
#include "escopo_teste.h"
#include "ambiente_teste.h"
#include "aguardar.h"
#include "perfis_teste.h"
#include "relogio_teste.h"
#include "titulos_teste.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "ui/browse/estado_paginas_titulos.h"
#include "ui/browse/modelos_home.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/navegacao/roteador.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

TituloPtr titulo(const QString &id, double rating, QStringList generos = {}, int ano = 2020,
                 std::optional<qint64> colecao = std::nullopt, const QString &cert = QStringLiteral("L")) {
    auto t = std::make_shared<Titulo>(*criarTitulo({.id = id, .rating = rating, .colecao = colecao, .year = ano}));
    t->genres = std::move(generos);
    DetalhesTitulo d = t->detalhes();
    d.cert = cert;
    t->definirDetalhes(std::move(d));
    return t;
}

// The same title with a TMDB id and the TMDB ids it names as recommended and similar.
TituloPtr comTmdb(const TituloPtr &base, qint64 tmdb, QList<qint64> recomendados = {},
                  QList<qint64> semelhantes = {}) {
    auto t = comDetalhes(base, [&](DetalhesTitulo &d) {
        d.recomendadosTmdbIds = std::move(recomendados);
        d.semelhantesTmdbIds = std::move(semelhantes);
    });
    t->tmdbId = tmdb;
    return t;
}

struct Lojas {
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    ControladorCatalogo catalogo;
    Definicoes definicoes{&ambiente.armazem()};
    ListaFavoritos favoritos{ambiente.armazem(), relogio};
    ProgressoVisualizacao progresso{ambiente.armazem(), relogio};
    SinaisGosto sinais{ambiente.armazem(), relogio};
    ListaPerfis perfis{ambiente.armazem(), QStringLiteral("Principal"), relogio};
    Roteador roteador{QStringLiteral("/home"), {}};
    std::unique_ptr<Localizacoes> localizacoes =
        teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), {}}));
    EscopoApp escopo{{.catalogo = &catalogo,
                      .roteador = &roteador,
                      .perfis = &perfis,
                      .progresso = &progresso,
                      .definicoes = &definicoes,
                      .favoritos = &favoritos,
                      .sinais = &sinais,
                      .localizacoes = localizacoes.get()}};

    explicit Lojas(std::vector<TituloPtr> titulos) {
        aguardar(perfis.carregar());
        perfis.escolher(QStringLiteral("p1"));
        // The catalogue reads the current profile's age limit as the program's root wires it.
        catalogo.ligarDependencias({.perfilAtual = [this] { return perfis.perfilAtual(); }});
        QObject::connect(&perfis, &ListaPerfis::mudou, &catalogo, &ControladorCatalogo::verificarLimiteIdade);
        catalogo.aplicarCatalogo(std::move(titulos), {}, {});
    }
    // The current profile becomes one limited to `idade`.
    void perfilInfantil(int idade) {
        QVERIFY(perfis.adicionar(perfil(QStringLiteral("p2"), QStringLiteral("Miúdos"), TipoPerfil::kids,
                                        QStringLiteral("pessoa_01"), idade)));
        perfis.escolher(QStringLiteral("p2"));
    }
};

} // namespace

class TestePaginasTitulos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void iniciais_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("iniciais");
        QTest::newRow("uma palavra") << "madonna" << "M";
        QTest::newRow("duas") << "Ana Moura" << "AM";
        QTest::newRow("tres") << " maria  de  medeiros " << "MM";
        QTest::newRow("vazio") << "   " << "";
    }
    void iniciais() {
        QFETCH(QString, nome);
        QFETCH(QString, iniciais);
        QCOMPARE(iniciaisPessoa(nome), iniciais);
    }

    void colecaoPorAnoEIdInvalido() {
        Lojas l({titulo("b", 7, {}, 2012, 10), titulo("a", 7, {}, 2005, 10), titulo("c", 7, {}, 2019, 10),
                 titulo("x", 9, {}, 2001, 11), titulo("adulto", 7, {}, 2015, 10, QStringLiteral("18"))});
        EstadoEcraColecao e;
        QAbstractItemModelTester m(e.titulos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        e.definirIdColecao(10);
        e.definirIndice(2);
        e.definirEscopo(&l.escopo);
        QCOMPARE(e.idsMostrados(), (QStringList{"a", "b", "adulto", "c"}));
        QCOMPARE(e.titulo(), QStringLiteral("Saga 10"));
        QCOMPARE(e.indiceInicial(), 2);
        // Rebuilt with the same list and id: not filtered again.
        const int filtragens = e.filtragens();
        e.reconstruir();
        QCOMPARE(e.filtragens(), filtragens);

        // A child profile does not see the adult title here either.
        l.perfilInfantil(12);
        QCOMPARE(e.idsMostrados(), (QStringList{"a", "b", "c"}));

        // Opening a title replaces the collection page.
        l.roteador.empurrar(QStringLiteral("/colecao/10"));
        e.abrirTitulo(QStringLiteral("a"));
        QCOMPARE(l.roteador.localizacao(), QStringLiteral("/titulo/a"));
        l.roteador.retirar();
        QCOMPARE(l.roteador.localizacao(), QStringLiteral("/home"));

        e.definirIdColecao(-1);
        QVERIFY(e.idsMostrados().isEmpty());
        QCOMPARE(e.titulo(), QStringLiteral("Collection"));
    }

    void seccoes_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("indice");
        // Where opening the first title shown leads ("" when nothing is shown).
        QTest::addColumn<QString>("abre");
        QTest::newRow("genero") << "genero:Drama" << QStringList{"d9", "d7", "d5"} << "Drama" << 0 << "/titulo/d9";
        // The route hands the id decoded once: a genre that holds "%41" is that text, not "A".
        QTest::newRow("genero com percentagem") << "genero:100%41" << QStringList{"pct"} << "100%41" << 0
                                                << "/titulo/pct";
        // The personal genre row leaves out favourites and keeps the start cell.
        QTest::newRow("genero pessoal") << "myzuna-genero:Drama" << QStringList{"d9", "d5"} << "Genre: Drama" << 5
                                        << "/titulo/d9";
        // Drama is liked: its titles are recommended, best rated first, without
        // the favourite; the discovery lists what lies outside it.
        QTest::newRow("recomendados pessoais") << "myzuna-recom" << QStringList{"d9", "d5"} << "Recommended for you"
                                               << 5 << "/titulo/d9";
        QTest::newRow("descoberta") << "myzuna-descoberta" << QStringList{"s1", "f", "s2", "pct"}
                                    << "Discover something different" << 5 << "/titulo/s1";
        // The home's sagas row: the best title of each collection, opening the collection.
        QTest::newRow("sagas") << "sagas" << QStringList{"s1"} << "Collections" << 5 << "/colecao/10";
        QTest::newRow("recom de titulo existente") << "recom:d9" << QStringList{"f", "d5"} << "Recommendations" << 5
                                                   << "/titulo/f";
        QTest::newRow("similar de titulo existente") << "similar:d9" << QStringList{"pct"} << "Similar titles" << 5
                                                     << "/titulo/pct";
        QTest::newRow("recom de titulo desconhecido") << "recom:nada" << QStringList{} << "Recommendations" << 5 << "";
        QTest::newRow("similar de titulo desconhecido") << "similar:nada" << QStringList{} << "Similar titles" << 5
                                                        << "";
        QTest::newRow("desconhecida") << "nao-existe" << QStringList{} << "Section" << 5 << "";
    }
    void seccoes() {
        QFETCH(QString, id);
        QFETCH(QStringList, esperado);
        QFETCH(QString, titulo);
        QFETCH(int, indice);
        QFETCH(QString, abre);
        // d9 names f and d5 as recommended on TMDB, pct as similar.
        Lojas l({comTmdb(::titulo("d5", 5, {"Drama"}), 105),
                 comTmdb(::titulo("d9", 9, {"Drama"}), 109, {106, 105}, {107}), ::titulo("d7", 7, {"Drama"}),
                 comTmdb(::titulo("f", 6, {"Ficção"}), 106), comTmdb(::titulo("pct", 4, {"100%41"}), 107),
                 ::titulo("s1", 8.5, {}, 2001, 10), ::titulo("s2", 5.5, {}, 2004, 10)});
        l.favoritos.alternar(QStringLiteral("d7"));
        l.sinais.alternarGenero(QStringLiteral("Drama"));
        EstadoEcraSeccao e;
        QAbstractItemModelTester m(e.titulos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        e.definirIdSeccao(id);
        e.definirIndice(5);
        e.definirEscopo(&l.escopo);
        QCOMPARE(e.idsMostrados(), esperado);
        QCOMPARE(e.titulo(), titulo);
        QCOMPARE(e.indiceInicial(), indice);
        QVERIFY(!e.comRemover());
        if (!esperado.isEmpty()) {
            e.abrirTitulo(esperado.first());
            QCOMPARE(l.roteador.localizacao(), abre);
        }
    }

    // The titles TMDB names as recommended or similar are catalogue titles like
    // any other: a child profile does not see those above its age limit.
    void relacionadosDentroDoLimiteDeIdade() {
        Lojas l({comTmdb(titulo("alvo", 7, {"Drama"}), 100, {101, 102}, {102, 101}),
                 comTmdb(titulo("livre", 6, {"Drama"}), 101),
                 comTmdb(titulo("adulto", 8, {"Drama"}, 2020, std::nullopt, QStringLiteral("18")), 102)});
        EstadoEcraSeccao e;
        e.definirIdSeccao(QStringLiteral("recom:alvo"));
        e.definirEscopo(&l.escopo);
        QCOMPARE(e.idsMostrados(), (QStringList{"livre", "adulto"}));
        l.perfilInfantil(12);
        QCOMPARE(e.idsMostrados(), QStringList{"livre"});
        e.definirIdSeccao(QStringLiteral("similar:alvo"));
        QCOMPARE(e.idsMostrados(), QStringList{"livre"});
    }

    void continuarOfereceRemover() {
        Lojas l({titulo("a", 7), titulo("b", 8)});
        l.progresso.registarENotificar(QStringLiteral("a"), std::chrono::hours(1), 0.2);
        EstadoEcraSeccao e;
        e.definirIdSeccao(QStringLiteral("continuar"));
        e.definirEscopo(&l.escopo);
        QVERIFY(e.comRemover());
        QCOMPARE(e.idsMostrados(), (QStringList{"a"}));
        e.removerTitulo(QStringLiteral("a"));
        QVERIFY(e.idsMostrados().isEmpty());
    }

    void pessoaDesconhecidaNaoProcura() {
        Lojas l({titulo("a", 7)});
        EstadoEcraPessoa e;
        e.definirChavePessoa(QStringLiteral("ninguem-conhecido"));
        e.definirEscopo(&l.escopo);
        QVERIFY(!e.encontrada());
        QVERIFY(e.idsMostrados().isEmpty());
        QCOMPARE(e.procurasIniciadas(), 0);
        QVERIFY(!l.catalogo.pedidosTmdb().filmografiaPedida(QStringLiteral("ninguem-conhecido")));
        // The catalogue holds the user's titles: the plain not-found text.
        QCOMPARE(e.mensagemNaoEncontrada(), QStringLiteral("Person not found."));
    }

    // A child profile sees, on a person's page, only the titles within its age
    // limit: of the person's cast titles and of the looked-up filmography alike.
    void pessoaDentroDoLimiteDeIdade() {
        const auto comElenco = [](const TituloPtr &base) -> TituloPtr {
            return comDetalhes(base, [](DetalhesTitulo &d) { d.cast = {QStringLiteral("ana-moura")}; });
        };
        Lojas l({});
        l.catalogo.aplicarCatalogo({comElenco(titulo("livre", 7, {}, 2010)),
                                    comElenco(titulo("adulto", 7, {}, 2020, std::nullopt, QStringLiteral("18"))),
                                    titulo("filmografiaLivre", 6, {}, 2015),
                                    titulo("filmografiaAdulta", 6, {}, 2018, std::nullopt, QStringLiteral("18"))},
                                   {},
                                   {{QStringLiteral("ana-moura"),
                                     InfoPessoa{QStringLiteral("Ana Moura"), QStringLiteral("Elenco"), {}}}});
        // The filmography is already in: nothing is looked up.
        AcessoPartesCatalogo::pedidosTmdb(l.catalogo)
            .definirFilmografia(QStringLiteral("ana-moura"),
                                {QStringLiteral("filmografiaAdulta"), QStringLiteral("filmografiaLivre")});
        EstadoEcraPessoa e;
        QAbstractItemModelTester m(e.titulos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        e.definirChavePessoa(QStringLiteral("ana-moura"));
        e.definirEscopo(&l.escopo);
        QCOMPARE(e.procurasIniciadas(), 0);
        QCOMPARE(e.idsMostrados(), (QStringList{"adulto", "filmografiaAdulta", "filmografiaLivre", "livre"}));
        l.perfilInfantil(12);
        QCOMPARE(e.idsMostrados(), (QStringList{"filmografiaLivre", "livre"}));
        QCOMPARE(e.titulos()->rowCount(), 2);
    }

    void pessoaConhecidaSeguirEFilmografia() {
        auto t = std::make_shared<Titulo>(*titulo("a", 7));
        DetalhesTitulo d = t->detalhes();
        d.cast = {QStringLiteral("ana-moura")};
        t->definirDetalhes(std::move(d));
        Lojas l({t, titulo("b", 8)});
        l.catalogo.aplicarCatalogo({t, titulo("b", 8)}, {},
                                   {{QStringLiteral("ana-moura"),
                                     InfoPessoa{QStringLiteral("Ana Moura"), QStringLiteral("Realizador"), {}}}});
        EstadoEcraPessoa e;
        e.definirChavePessoa(QStringLiteral("ana-moura"));
        e.definirEscopo(&l.escopo);
        QVERIFY(e.encontrada());
        QCOMPARE(e.nome(), QStringLiteral("Ana Moura"));
        QCOMPARE(e.iniciais(), QStringLiteral("AM"));
        QCOMPARE(e.idsMostrados(), (QStringList{"a"}));
        QCOMPARE(e.procurasIniciadas(), 1);
        QVERIFY(!e.seguida());
        e.alternarSeguir();
        QVERIFY(e.seguida());
        QVERIFY(l.sinais.segueComoRealizador(QStringLiteral("ana-moura")));
    }
};

QTEST_GUILESS_MAIN(TestePaginasTitulos)
#include "teste_paginas_titulos.moc"
