// The live TV screen's decisions over the real catalogue controller and the
// real channel favourites and history: the group list with one and with two
// sources, per-source categories, the channel numbers and their column, the
// favourites and history groups following their stores at once, and playing
// a channel.
#include "escopo_teste.h"
#include "ambiente_teste.h"
#include "relogio_teste.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "profiles/historico_canais.h"
#include "profiles/lista_favoritos.h"
#include "ui/browse/estado_ecra_canais.h"
#include "ui/navegacao/escopo_app.h"
#include "ui/navegacao/roteador.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

// Builds one channel whose id, name and address all follow from the source and the number, so a
// test can name the channel it expects: canal("a", 1, "X") has the id "ca:1" and the name "Canal
// a1". The last argument is the current programme, and only the test of a channel without one
// passes it.
CanalPtr canal(const QString &fonte, int n, const QString &cat, const QString &agora = QStringLiteral("Notícias")) {
    auto c = std::make_shared<Canal>();
    c->id = QStringLiteral("c%1:%2").arg(fonte).arg(n);
    c->name = QStringLiteral("Canal %1%2").arg(fonte).arg(n);
    c->cat = cat;
    c->now = agora;
    c->url = QStringLiteral("http://127.0.0.1:9/%1/%2.ts").arg(fonte).arg(n);
    return c;
}

// The screen over a real catalogue, settings, favourites and history, with no window. The order of
// the fields matters, because C++ constructs them in the order they are declared: the store and
// the clock come before the objects that take them, and `escopo` comes last because its
// initialiser calls servicos(), which reads the fields above it.
struct Ecra {
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    ControladorCatalogo catalogo;
    Definicoes definicoes{&ambiente.armazem()};
    ListaFavoritos *favoritos = ListaFavoritos::criarCanais(ambiente.armazem(), relogio, &catalogo);
    HistoricoCanais historico{ambiente.armazem(), relogio};
    std::unique_ptr<Localizacoes> localizacoes =
        teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), {}}));
    EstadoEcraCanais estado;
    EscopoApp escopo{servicos()};

    // Sources are named first, then the channels are applied, and only then does the screen get
    // its scope, so it starts from a filled catalogue. With the default argument there is one
    // source, which gives plain category groups; passing two ids gives the list grouped by source.
    explicit Ecra(std::vector<CanalPtr> canais, QStringList fontes = {QStringLiteral("a")}) {
        for (const QString &f : fontes) {
            // The upper-case letter makes the label differ from the id: source "a" is shown as
            // "Fonte A", so a test can tell which of the two a row carries.
            AcessoPartesCatalogo::fontes(catalogo).nomear(f, QStringLiteral("Fonte ") + f.toUpper());
        }
        catalogo.aplicarCatalogo({}, std::move(canais), {});
        estado.definirEscopo(&escopo);
    }
    // This record has no router. A test that plays a channel has to copy it, add a router and hand
    // the screen a new scope.
    ServicosApp servicos() {
        return {.catalogo = &catalogo,
                .definicoes = &definicoes,
                .canaisFavoritos = favoritos,
                .historicoCanais = &historico,
                .localizacoes = localizacoes.get()};
    }
    // The ids of the rows in the order the model holds them, so comparing the list checks both the
    // filter and the sorting.
    QStringList canaisMostrados() const {
        QStringList r;
        for (const auto &i : estado.modeloCanais()->itens()) {
            r << i.canal->id;
        }
        return r;
    }
    // The number shown on each row, which is not always its position: a category keeps the numbers
    // of the whole list.
    QList<int> numeros() const {
        QList<int> r;
        for (const auto &i : estado.modeloCanais()->itens()) {
            r << i.numero;
        }
        return r;
    }
};

} // namespace

// The expectations are compared right after each change, without waiting on the event loop, so a
// store's change has to reach the screen's models within the call that made it.
class TesteEcraCanais : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lerGrupoCatFonte_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<QString>("categoria");
        QTest::newRow("simples") << "catfonte:a:Desporto" << true << "a" << "Desporto";
        // Only the first colon after the prefix separates source from category, so "catfonte:a:PT:
        // Notícias" splits into "a" and "PT: Notícias".
        QTest::newRow("categoria com dois pontos") << "catfonte:a:PT: Notícias" << true << "a" << "PT: Notícias";
        // An empty category is still a valid group as long as the second colon is there; the next
        // row drops that colon and is refused.
        QTest::newRow("categoria vazia") << "catfonte:a:" << true << "a" << "";
        QTest::newRow("sem dois pontos") << "catfonte:a" << false << "" << "";
        QTest::newRow("sem prefixo") << "Desporto" << false << "" << "";
    }
    void lerGrupoCatFonte() {
        QFETCH(QString, id);
        QFETCH(bool, valido);
        QFETCH(QString, fonte);
        QFETCH(QString, categoria);
        // The `zuna::` is needed: inside this class the plain name finds the test slot and hides
        // the free function.
        const auto lido = zuna::lerGrupoCatFonte(id);
        QCOMPARE(lido.has_value(), valido);
        if (valido) {
            QCOMPARE(lido->fonte, fonte);
            QCOMPARE(lido->categoria, categoria);
            // Building the id again from the parts that were read must give the same text, which
            // keeps the reader and the writer of these ids in step.
            QCOMPARE(idGrupoCatFonte(fonte, categoria), id);
        }
    }

    void larguraDaColunaDeNumeros_data() {
        QTest::addColumn<int>("contagem");
        QTest::addColumn<int>("largura");
        // The expected widths are 12 plus 9 for each digit of the count: 10 has two digits, 12 +
        // 18 = 30, and 1234 has four, 12 + 36 = 48. A count of 0 still takes one digit, so an
        // empty list has the same width as one with 9 channels.
        QTest::newRow("0") << 0 << 21;
        QTest::newRow("9") << 9 << 21;
        QTest::newRow("10") << 10 << 30;
        QTest::newRow("999") << 999 << 39;
        QTest::newRow("1234") << 1234 << 48;
    }
    void larguraDaColunaDeNumeros() {
        QFETCH(int, contagem);
        QFETCH(int, largura);
        QCOMPARE(larguraColunaNumero(contagem), largura);
    }

    void umaFonteCategoriasPorOrdemDeAparecimento() {
        Ecra e({canal("a", 1, "Zeta"), canal("a", 2, "alfa"), canal("a", 3, "Zeta"), canal("a", 4, "Beta")});
        // The model testers check the models' signals and indexes through every change that
        // follows and report a broken rule as a test failure. They are declared after `e`, so they
        // are destroyed before the models they watch.
        QAbstractItemModelTester g(e.estado.grupos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester c(e.estado.canais(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // With one source the group id is the bare category name, and categories stand in the
        // order they first appear: "Zeta" stays ahead of "alfa", and its second channel adds no
        // second group.
        QCOMPARE(e.estado.idsGrupos(), (QStringList{"Todos", "Zeta", "alfa", "Beta"}));
        QCOMPARE(e.estado.rotulosGrupos(), (QStringList{"All channels", "Zeta", "alfa", "Beta"}));
        QCOMPARE(e.estado.grupoSelecionado(), QStringLiteral("Todos"));
        QCOMPARE(e.canaisMostrados(), (QStringList{"ca:1", "ca:2", "ca:3", "ca:4"}));
        QCOMPARE(e.estado.totalCategorias(), 3);

        // A category keeps each channel's number from the whole list.
        QVERIFY(e.estado.escolherGrupo(QStringLiteral("Zeta")));
        QCOMPARE(e.canaisMostrados(), (QStringList{"ca:1", "ca:3"}));
        QCOMPARE(e.numeros(), (QList<int>{1, 3}));
        QCOMPARE(e.estado.modeloGrupos()->itens().at(1).selecionado, true);
        QCOMPARE(e.estado.modeloGrupos()->itens().at(0).selecionado, false);
    }

    void duasFontesExpandemEOrdenamPorCodigo() {
        // The channels of the two sources are interleaved on purpose: "cb:2" is only the second of
        // its source but the fifth of the whole list, which is the number expected for it further
        // down.
        Ecra e({canal("a", 1, "notícias"), canal("a", 2, "Zeta"), canal("b", 1, "Filmes"), canal("a", 3, "Alfa"),
                canal("b", 2, "PT: Info")},
               {QStringLiteral("a"), QStringLiteral("b")});
        QAbstractItemModelTester g(e.estado.grupos(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(e.estado.idsGrupos(), (QStringList{"Todos", "a", "b"}));
        QCOMPARE(e.estado.rotulosGrupos(),
                 (QStringList{"All channels (every source)", "▸ Fonte A", "▸ Fonte B"}));

        // Choosing a source selects it, expands it, and keeps the focus on the groups.
        QVERIFY(!e.estado.escolherGrupo(QStringLiteral("a")));
        QCOMPARE(e.estado.grupoSelecionado(), QStringLiteral("a"));
        // Under a source the categories are sorted by character code, not by language rules or
        // first appearance: capitals come before small letters, so "notícias" follows "Zeta".
        QCOMPARE(e.estado.idsGrupos(), (QStringList{"Todos", "a", "catfonte:a:Alfa", "catfonte:a:Zeta",
                                                    "catfonte:a:notícias", "b"}));
        QCOMPARE(e.estado.rotuloDoGrupo(QStringLiteral("a")), QStringLiteral("▾ Fonte A"));
        QCOMPARE(e.estado.rotuloDoGrupo(QStringLiteral("catfonte:a:Zeta")), QStringLiteral("Zeta"));
        QVERIFY(e.estado.modeloGrupos()->itens().at(2).indentado);
        QCOMPARE(e.canaisMostrados(), (QStringList{"ca:1", "ca:2", "ca:3"}));

        // A category with ':' in its name, read back whole.
        e.estado.escolherGrupo(QStringLiteral("b"));
        QVERIFY(e.estado.idsGrupos().contains(QStringLiteral("catfonte:b:PT: Info")));
        QVERIFY(e.estado.escolherGrupo(QStringLiteral("catfonte:b:PT: Info")));
        QCOMPARE(e.canaisMostrados(), (QStringList{"cb:2"}));
        QCOMPARE(e.numeros(), (QList<int>{5}));

        // Choosing an expanded source again collapses it; the source row stays selected.
        e.estado.escolherGrupo(QStringLiteral("a"));
        QCOMPARE(e.estado.grupoSelecionado(), QStringLiteral("a"));
        QCOMPARE(e.estado.idsGrupos(), (QStringList{"Todos", "a", "b", "catfonte:b:Filmes", "catfonte:b:PT: Info"}));
        QCOMPARE(e.estado.rotuloDoGrupo(QStringLiteral("a")), QStringLiteral("▸ Fonte A"));
    }

    void favoritosEntramSaemEVoltamATodos() {
        Ecra e({canal("a", 1, "X"), canal("a", 2, "X"), canal("a", 3, "Y")});
        QAbstractItemModelTester c(e.estado.canais(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(e.estado.idsGrupos().first(), QStringLiteral("Todos"));

        e.historico.registar(QStringLiteral("ca:3"));
        // "ca:2" is added before "ca:1", yet the group is expected to list "ca:1" first: the
        // newest favourite leads, whatever the catalogue order.
        e.favoritos->alternar(QStringLiteral("ca:2"));
        e.favoritos->alternar(QStringLiteral("ca:1"));
        QCOMPARE(e.estado.idsGrupos(), (QStringList{"__historico__", "__favoritos__", "Todos", "X", "Y"}));
        QCOMPARE(e.estado.rotulosGrupos().mid(0, 2), (QStringList{"History", "Favorites"}));
        QCOMPARE(e.estado.modeloGrupos()->itens().at(1).icone, QStringLiteral("estrela"));

        e.estado.escolherGrupo(QStringLiteral("__favoritos__"));
        QCOMPARE(e.canaisMostrados(), (QStringList{"ca:1", "ca:2"}));
        QVERIFY(e.estado.modeloCanais()->itens().at(0).favorito);

        // Taken out of the favourites: it leaves the group at once.
        e.estado.alternarFavorito(0);
        QCOMPARE(e.canaisMostrados(), (QStringList{"ca:2"}));
        QVERIFY(!e.favoritos->contem(QStringLiteral("ca:1")));

        // The last one out: the group goes and the selection falls back to "Todos".
        QSignalSpy grupo(&e.estado, &EstadoEcraCanais::grupoMudou);
        e.favoritos->alternar(QStringLiteral("ca:2"));
        QCOMPARE(e.estado.idsGrupos(), (QStringList{"__historico__", "Todos", "X", "Y"}));
        QCOMPARE(e.estado.grupoSelecionado(), QStringLiteral("Todos"));
        QCOMPARE(grupo.count(), 1);
        QCOMPARE(e.canaisMostrados(), (QStringList{"ca:1", "ca:2", "ca:3"}));
    }

    // A favourite toggled where it stands tells that row alone (the delegates and
    // the focus stay put); the group list, which gains a group, is reset.
    void favoritoNoLugarSoMudaASuaLinha() {
        Ecra e({canal("a", 1, "X"), canal("a", 2, "X"), canal("a", 3, "X")});
        QAbstractItemModelTester c(e.estado.canais(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(e.estado.grupoSelecionado(), QStringLiteral("Todos"));
        // The spies tell a reset, which would rebuild every row, from a change to one row. They
        // are set before the toggle so that they count only its effects.
        QSignalSpy canaisRepostos(e.estado.canais(), &QAbstractItemModel::modelReset);
        QSignalSpy canaisMudados(e.estado.canais(), &QAbstractItemModel::dataChanged);
        QSignalSpy gruposRepostos(e.estado.grupos(), &QAbstractItemModel::modelReset);
        e.estado.alternarFavorito(1);
        QCOMPARE(canaisRepostos.count(), 0);
        QCOMPARE(canaisMudados.count(), 1);
        // The first argument of the first signal is the top left index of the changed range, so
        // its row must be the one toggled.
        QCOMPARE(canaisMudados[0][0].toModelIndex().row(), 1);
        QVERIFY(e.estado.modeloCanais()->itens().at(1).favorito);
        QVERIFY(!e.estado.modeloCanais()->itens().at(0).favorito);
        QCOMPARE(gruposRepostos.count(), 1);
        QCOMPARE(e.estado.idsGrupos().first(), QStringLiteral("__favoritos__"));
    }

    void historicoReordenaDepoisDeVer() {
        Ecra e({canal("a", 1, "X"), canal("a", 2, "X"), canal("a", 3, "X")});
        Roteador roteador{QStringLiteral("/canais"), {}};
        // The scope is replaced by one that also holds a router, because tocarCanal pushes a route
        // on it.
        ServicosApp servicos = e.servicos();
        servicos.roteador = &roteador;
        EscopoApp comRoteador(servicos);
        e.estado.definirEscopo(&comRoteador);
        e.historico.registar(QStringLiteral("ca:1"));
        e.historico.registar(QStringLiteral("ca:2"));
        e.estado.escolherGrupo(QStringLiteral("__historico__"));
        QCOMPARE(e.canaisMostrados(), (QStringList{"ca:2", "ca:1"}));

        // Playing pushes the player route; the player records the channel, and the group follows.
        e.estado.tocarCanal(1);
        QCOMPARE(roteador.localizacao(), QStringLiteral("/player/canal/ca:1"));
        // No player runs here, so the test records the channel in its place. A channel already in
        // the history moves to the front instead of appearing twice.
        e.historico.registar(QStringLiteral("ca:1"));
        QCOMPARE(e.canaisMostrados(), (QStringList{"ca:1", "ca:2"}));
    }

    void favoritoEscondidoNumeradoPelaPosicaoNoGrupo() {
        Ecra e({canal("a", 1, "X"), canal("a", 2, "Adultos"), canal("a", 3, "X", QStringLiteral("—"))});
        e.favoritos->alternar(QStringLiteral("ca:1"));
        e.favoritos->alternar(QStringLiteral("ca:2"));
        // Hiding takes the kind, the source and the category name. It drops "ca:2" from the total
        // and the group list, but the channel remains a favourite and is still shown in that
        // group.
        e.definicoes.alternarCategoria(Definicoes::TipoCategoria::canal, QStringLiteral("a"),
                                       QStringLiteral("Adultos"));
        QCOMPARE(e.estado.totalCanais(), 2);
        QVERIFY(!e.estado.idsGrupos().contains(QStringLiteral("Adultos")));
        e.estado.escolherGrupo(QStringLiteral("__favoritos__"));
        // Newest first: ca:2 (hidden, numbered 1 by its place here), then ca:1 (number 1 in the visible list).
        QCOMPARE(e.canaisMostrados(), (QStringList{"ca:2", "ca:1"}));
        QCOMPARE(e.numeros(), (QList<int>{1, 1}));
        // A channel with no programme keeps "—" for the row's placeholder.
        e.estado.escolherGrupo(QStringLiteral("Todos"));
        QCOMPARE(e.estado.modeloCanais()->data(e.estado.canais()->index(1, 0), ModeloCanaisGrupo::Programa).toString(),
                 QStringLiteral("—"));
    }

    void semMudancasNaoHaTrabalhoDeListas() {
        Ecra e({canal("a", 1, "X"), canal("a", 2, "Y")});
        // The counters are read after the screen is built, so they already include the first
        // calculation and only later work shows as a difference.
        const int grupos = e.estado.calculosGrupos();
        const int canais = e.estado.calculosCanais();
        e.estado.reconstruir();
        // Neither a rebuild nor a catalogue signal may recompute the lists when the data behind
        // them is the same.
        Q_EMIT e.catalogo.mudou();
        QCOMPARE(e.estado.calculosGrupos(), grupos);
        QCOMPARE(e.estado.calculosCanais(), canais);
        // Choosing a category recomputes the channels only.
        e.estado.escolherGrupo(QStringLiteral("Y"));
        QCOMPARE(e.estado.calculosGrupos(), grupos);
        QCOMPARE(e.estado.calculosCanais(), canais + 1);
    }

    void milCanaisNumeradosEColunaLarga() {
        std::vector<CanalPtr> v;
        // Counting from 1 makes each channel's own number match its place in the list, and i % 7
        // spreads the channels over seven categories, "C0" to "C6".
        for (int i = 1; i <= 1234; ++i) {
            v.push_back(canal("a", i, QStringLiteral("C%1").arg(i % 7)));
        }
        Ecra e(std::move(v));
        QCOMPARE(e.estado.larguraNumero(), 48);
        QCOMPARE(e.numeros().last(), 1234);
    }
};

// These tests run without a GUI application, as they use only state objects and models. The
// include that follows is required because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TesteEcraCanais)
#include "teste_ecra_canais.moc"
