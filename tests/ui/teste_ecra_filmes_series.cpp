// The films and series tabs' decisions over the real catalogue controller and
// the real sort-order store: filter values and modes, the five sort orders,
// and which list the grid keeps while the catalogue is refined.
#include "ambiente_teste.h"
#include "relogio_teste.h"
#include "titulos_teste.h"

#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "profiles/preferencias_ordem_vod.h"
#include "ui/browse/estado_ecra_filmes_series.h"
#include "ui/browse/modelos_home.h"
#include "ui/navegacao/roteador.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

TituloPtr titulo(const QString &id, QStringList generos, std::optional<QString> pais = std::nullopt,
                 std::optional<QString> categoria = std::nullopt, TipoTitulo tipo = TipoTitulo::filme) {
    auto t = std::make_shared<Titulo>(*criarTitulo({.id = id, .tipo = tipo}));
    t->genres = std::move(generos);
    t->category = std::move(categoria);
    DetalhesTitulo d = t->detalhes();
    d.country = std::move(pais);
    t->definirDetalhes(std::move(d));
    return t;
}

struct Ecra {
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    ControladorCatalogo catalogo;
    Definicoes definicoes{&ambiente.armazem()};
    PreferenciasOrdemVod ordem{ambiente.armazem(), relogio};
    std::unique_ptr<MensagensQml> mensagens =
        std::make_unique<MensagensQml>(carregarLocalizacoes({QStringLiteral("en"), {}}));
    EstadoEcraFilmesSeries estado;

    explicit Ecra(std::vector<TituloPtr> titulos) {
        catalogo.aplicarCatalogo(std::move(titulos), {}, {});
        estado.definirRelogio(&relogio);
        estado.definirMensagens(mensagens.get());
        estado.definirOrdemVod(&ordem);
        estado.definirDefinicoes(&definicoes);
        estado.definirVisivel(true);
        estado.definirCatalogo(&catalogo);
    }
    QStringList grelha() const { return ids(estado.titulos()->titulos()); }
};

} // namespace

class TesteEcraFilmesSeries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void modosValoresEChips() {
        Ecra e({titulo("a", {"Drama", "Ação"}, "PT", "Cinema PT"), titulo("b", {"ação"}, std::nullopt, "Cinema PT"),
                titulo("c", {"Drama"}, "BR"), titulo("s", {"Anime"}, "JP", std::nullopt, TipoTitulo::serie)});
        QAbstractItemModelTester m(e.estado.titulos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(e.estado.modo(), ModoFiltro::genero);
        // Character codes: "Ação" and "Drama" (upper case) before "ação"; the series' genre is not here.
        QCOMPARE(e.estado.valores(), (QStringList{"Ação", "Drama", "ação"}));
        QCOMPARE(e.estado.rotulosChips(), (QStringList{"Genres ⇄", "All movies", "Ação", "Drama", "ação"}));
        QCOMPARE(e.estado.chipSelecionado(), 1);
        QCOMPARE(e.grelha().size(), 3);

        e.estado.escolherChip(3); // "Drama"
        QCOMPARE(e.estado.filtroSelecionado(), 2);
        QCOMPARE(e.grelha().size(), 2);
        QVERIFY(!e.grelha().contains("b"));

        // The mode chip: category, then origin (no chip for a missing country), then genre again.
        e.estado.escolherChip(0);
        QCOMPARE(e.estado.modo(), ModoFiltro::categoria);
        QCOMPARE(e.estado.filtroSelecionado(), 0);
        QCOMPARE(e.estado.valores(), (QStringList{"Cinema PT"}));
        e.estado.escolherChip(0);
        QCOMPARE(e.estado.modo(), ModoFiltro::origem);
        QCOMPARE(e.estado.valores(), (QStringList{"BR", "PT"}));
        QCOMPARE(e.grelha().size(), 3);
        e.estado.escolherChip(2);
        QCOMPARE(e.grelha(), (QStringList{"c"}));
        e.estado.escolherChip(0);
        QCOMPARE(e.estado.modo(), ModoFiltro::genero);
        QCOMPARE(e.estado.chipSelecionado(), 1);

        // The series tab: its own titles, the filter back to all.
        e.estado.escolherChip(2);
        e.estado.definirTipo(QStringLiteral("serie"));
        QCOMPARE(e.estado.filtroSelecionado(), 0);
        QCOMPARE(e.grelha(), (QStringList{"s"}));
        QCOMPARE(e.estado.rotulosChips().at(1), QStringLiteral("All series"));
    }

    void valorQueDesapareceVoltaATodos() {
        Ecra e({titulo("a", {"Drama"}), titulo("b", {"Terror"})});
        e.estado.escolherChip(3); // "Terror"
        QCOMPARE(e.grelha(), (QStringList{"b"}));
        // A new revision without the genre: fewer values than the selection.
        e.catalogo.aplicarCatalogo({titulo("a", {"Drama"})}, {}, {});
        e.catalogo.notificar();
        QCOMPARE(e.estado.filtroSelecionado(), 0);
        QCOMPARE(e.grelha(), (QStringList{"a"}));
    }

    void ordens_data() {
        QTest::addColumn<int>("ordem");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("recentes") << int(OrdemVod::recentes) << QStringList{"novo", "z", "a", "semData"};
        QTest::newRow("classificacao") << int(OrdemVod::classificacao) << QStringList{"a", "z", "semData", "novo"};
        QTest::newRow("popularidade") << int(OrdemVod::popularidade) << QStringList{"semData", "novo", "z", "a"};
        // Without a date: "2020-01-01", after every dated 2020 title.
        QTest::newRow("lancamento") << int(OrdemVod::lancamento) << QStringList{"novo", "z", "a", "semData"};
        // "Zulu" before "alfa": upper case first.
        QTest::newRow("titulo") << int(OrdemVod::titulo) << QStringList{"semData", "novo", "z", "a"};
    }
    void ordens() {
        QFETCH(int, ordem);
        QFETCH(QStringList, esperado);
        const QDateTime base = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
        auto mk = [&](const QString &id, const QString &nome, double rating, double pop, int dias,
                      std::optional<QString> data) {
            auto t = std::make_shared<Titulo>(*criarTitulo(
                {.id = id, .rating = rating, .popularity = pop, .addedAt = base.addDays(dias), .releaseDate = data}));
            t->title = nome;
            return TituloPtr(t);
        };
        std::vector<TituloPtr> v{mk("a", "alfa", 9, 1, 1, "2020-03-01"), mk("z", "Zulu", 8, 2, 2, "2020-06-01"),
                                 mk("semData", "Alfa", 7, 9, 0, std::nullopt),
                                 mk("novo", "Beta", 6, 5, 3, "2021-01-01")};
        Ecra e(v);
        e.ordem.definirOrdem(QStringLiteral("filme"), static_cast<OrdemVod>(ordem));
        QCOMPARE(e.grelha(), esperado);
        QCOMPARE(dataLancamentoParaOrdem(*v[2]), QStringLiteral("2020-01-01"));
    }

    void listaGuardadaDuranteAfinacao() {
        Ecra e({titulo("a", {"Drama"}), titulo("b", {"Drama"})});
        const ListaTitulos primeira = e.estado.listaGuardada();
        QVERIFY(primeira);
        const int ordenacoes = e.estado.ordenacoes();

        // Refined in the background (same revision, a new list): adopted once, then held for 30 s.
        auto refinado = [&](const QString &id, const QString &nome) {
            auto t = std::make_shared<Titulo>(*e.catalogo.tituloPorId(id));
            t->title = nome;
            e.catalogo.substituirTitulo(t);
            e.catalogo.notificar();
        };
        refinado("a", "A1");
        const ListaTitulos segunda = e.estado.listaGuardada();
        QVERIFY(segunda != primeira);
        refinado("a", "A2");
        QCOMPARE(e.estado.listaGuardada(), segunda);
        // The kept list's cards show the current title.
        QCOMPARE(e.estado.titulos()->titulos().size(), size_t(2));
        e.relogio.avancarMs(EstadoEcraFilmesSeries::esperaAdocaoMs);
        e.estado.reconstruir();
        QVERIFY(e.estado.listaGuardada() != segunda);

        // In the background nothing is recomputed; the first build back in view keeps the list.
        const ListaTitulos terceira = e.estado.listaGuardada();
        e.estado.definirVisivel(false);
        e.relogio.avancarMs(EstadoEcraFilmesSeries::esperaAdocaoMs);
        refinado("b", "B1");
        QCOMPARE(e.estado.listaGuardada(), terceira);
        e.estado.definirVisivel(true);
        QCOMPARE(e.estado.listaGuardada(), terceira);
        e.estado.reconstruir();
        QVERIFY(e.estado.listaGuardada() != terceira);

        // Hidden categories changed: followed at once, within the 30 s.
        const ListaTitulos quarta = e.estado.listaGuardada();
        e.definicoes.alternarCategoria(Definicoes::TipoCategoria::filme, QString(), QStringLiteral("X"));
        QVERIFY(e.estado.listaGuardada() != quarta);
        QVERIFY(e.estado.ordenacoes() > ordenacoes);
    }

    void abrirTitulo() {
        Ecra e({titulo("a", {"Drama"})});
        Roteador roteador{QStringLiteral("/filmes"), {}};
        e.estado.definirRoteador(&roteador);
        e.estado.abrirTitulo(QStringLiteral("a"));
        QCOMPARE(roteador.localizacao(), QStringLiteral("/titulo/a"));
    }
};

QTEST_GUILESS_MAIN(TesteEcraFilmesSeries)
#include "teste_ecra_filmes_series.moc"
