// The films and series tabs' decisions over the real catalogue controller and
// the real sort-order store: filter values and modes, the five sort orders,
// and which list the grid keeps while the catalogue is refined.
#include "escopo_teste.h"
#include "ambiente_teste.h"
#include "relogio_teste.h"
#include "titulos_teste.h"

#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "profiles/perfil.h"
#include "profiles/preferencias_ordem_vod.h"
#include "ui/browse/estado_ecra_filmes_series.h"
#include "ui/browse/modelos_home.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/navegacao/roteador.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <algorithm>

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
    std::unique_ptr<Localizacoes> localizacoes =
        teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), {}}));
    // The current profile, as the catalogue reads it.
    std::optional<Perfil> perfil;
    EstadoEcraFilmesSeries estado;
    EscopoApp escopo{servicos()};

    explicit Ecra(std::vector<TituloPtr> titulos) {
        catalogo.ligarDependencias({.perfilAtual = [this] { return perfil; }});
        catalogo.aplicarCatalogo(std::move(titulos), {}, {});
        estado.definirRelogio(&relogio);
        estado.definirVisivel(true);
        estado.definirEscopo(&escopo);
    }
    ServicosApp servicos() {
        return {.catalogo = &catalogo, .definicoes = &definicoes, .ordemVod = &ordem, .localizacoes = localizacoes.get()};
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
        RelogioTeste relogio;
        ListaGuardadaVod g(&relogio);
        const ListaTitulos a = lista({titulo("a", {"Drama"})});
        const ListaTitulos a2 = lista(*a); // same titles, another object: a refinement
        const ListaTitulos a3 = lista(*a);
        const ListaTitulos b = lista({titulo("b", {"Drama"})});
        int pedidos = 0;
        auto fresca = [&](ListaTitulos l, ListaGuardadaVod::Chave chave) {
            return [&pedidos, l, chave] {
                ++pedidos;
                return ListaGuardadaVod::Fresca{l, chave};
            };
        };
        QCOMPARE(g.escolher(true, fresca(a, {1, 0, -1})), a);
        // The first refinement is taken, the next waits 30 s.
        QCOMPARE(g.escolher(true, fresca(a2, {1, 0, -1})), a2);
        relogio.avancarMs(29'999);
        QCOMPARE(g.escolher(true, fresca(a3, {1, 0, -1})), a2);
        relogio.avancarMs(1);
        QCOMPARE(g.escolher(true, fresca(a3, {1, 0, -1})), a3);

        // In the background the kept list stays and the catalogue is not asked.
        relogio.avancarMs(60'000);
        const int antes = pedidos;
        QCOMPARE(g.escolher(false, fresca(a, {1, 0, -1})), a3);
        QCOMPARE(pedidos, antes);
        // The first build back in view keeps it; the next one takes the refinement.
        QCOMPARE(g.escolher(true, fresca(a, {1, 0, -1})), a3);
        QCOMPARE(g.escolher(true, fresca(a, {1, 0, -1})), a);

        // A new revision (hidden categories changed) is taken at once, within the 30 s.
        QCOMPARE(g.escolher(true, fresca(b, {1, 1, -1})), b);
        QCOMPARE(g.escolher(true, fresca(a, {2, 1, -1})), a);
    }

    // The shell outlives a switch to a kids profile: coming back to the tab, or
    // staying on it, the grid holds no title above the new limit.
    void limiteDeIdadeAposTrocaDePerfil_data() {
        QTest::addColumn<bool>("escondido");
        QTest::newRow("de volta ao separador") << true;
        QTest::newRow("no separador") << false;
    }
    void limiteDeIdadeAposTrocaDePerfil() {
        QFETCH(bool, escondido);
        auto comCert = [](const QString &id, const QString &cert) {
            return comDetalhes(titulo(id, {"Drama"}), [&cert](DetalhesTitulo &d) { d.cert = cert; });
        };
        Ecra e({comCert("livre", "L"), comCert("adulto", "R"), comCert("doze", "M12")});
        QCOMPARE(e.grelha().size(), 3);
        if (escondido) {
            e.estado.definirVisivel(false);
        }
        Perfil kids;
        kids.id = QStringLiteral("p2");
        kids.tipo = TipoPerfil::kids;
        kids.idadeMax = 12;
        e.perfil = kids;
        e.catalogo.verificarLimiteIdade();
        // Behind another tab too, the grid lets go of the titles above the limit.
        QVERIFY(!e.grelha().contains("adulto"));
        e.estado.definirVisivel(true);
        QCOMPARE(e.grelha().size(), 2);
        QVERIFY(!e.grelha().contains("adulto"));
        QVERIFY(!e.estado.listaGuardada() ||
                std::none_of(e.estado.listaGuardada()->cbegin(), e.estado.listaGuardada()->cend(),
                             [](const TituloPtr &t) { return t->id == u"adulto"; }));
    }

    void categoriasEscondidasSeguemLogo() {
        Ecra e({titulo("a", {"Drama"}, std::nullopt, "X"), titulo("b", {"Drama"}, std::nullopt, "Y")});
        QCOMPARE(e.grelha().size(), 2);
        const int ordenacoes = e.estado.ordenacoes();
        e.definicoes.alternarCategoria(Definicoes::TipoCategoria::filme, QString(), QStringLiteral("X"));
        QCOMPARE(e.grelha(), (QStringList{"b"}));
        QVERIFY(e.estado.ordenacoes() > ordenacoes);
    }

    void abrirTitulo() {
        Ecra e({titulo("a", {"Drama"})});
        Roteador roteador{QStringLiteral("/filmes"), {}};
        ServicosApp servicos = e.servicos();
        servicos.roteador = &roteador;
        EscopoApp comRoteador(servicos);
        e.estado.definirEscopo(&comRoteador);
        e.estado.abrirTitulo(QStringLiteral("a"));
        QCOMPARE(roteador.localizacao(), QStringLiteral("/titulo/a"));
    }
};

QTEST_GUILESS_MAIN(TesteEcraFilmesSeries)
#include "teste_ecra_filmes_series.moc"
