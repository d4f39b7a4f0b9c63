// The running program's live TV tab, films tab, a collection page, a section
// page and the search with results and without, under a real X display on the
// demo catalogue, at 1280×720 and 1920×1080: each is drawn, the keyboard alone
// moves through it, and the screenshots are kept as artefacts.
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "palco_qml.h"
#include "raiz_teste.h"
#include "ui/kit/estado_focavel.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/roteador.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

using namespace zuna;
using zuna::teste::PalcoQml;

namespace {

// The search field (not the bar's search entry, which has the same name) holds the focus.
bool focoNoCampo(PalcoQml &palco) { return palco.focoEm(QStringLiteral("busca-campo")); }

// Whether a shown item named `nome` under `de` says `texto` in its `mensagem`.
bool mensagemVisivel(QQuickItem *de, const QString &nome, const QString &texto) {
    return PalcoQml::itemVisual(de, nome, [&texto](const QQuickItem *i) {
        return i->isVisible() && i->property("mensagem").toString().contains(texto);
    }) != nullptr;
}

} // namespace

class TesteNavegacaoVisual : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() { teste::falharComAvisosVisuais(); }

    void ecras_data() { teste::linhasDeTamanhos(); }
    void ecras() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente;
        construirTitulosDemo(false);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        Roteador *roteador = estado->roteador();
        roteador->ir(QStringLiteral("/canais"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());

        // Live TV: the groups and the channels; Down into the content, Right to the channels.
        QTRY_VERIFY(palco.item("listaGruposCanais") && palco.item("listaGruposCanais")->isVisible());
        QTRY_VERIFY(palco.item("canal-0"));
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "categoria-*"}, {Qt::Key_Right, "canal-*"},
                                      {Qt::Key_Down, "canal-1"}, {Qt::Key_Left, "categoria-*"}}),
                 QString());
        QVERIFY(palco.guardar(QStringLiteral("canais")));

        // The films tab: the filter chips over the grid.
        roteador->ir(QStringLiteral("/filmes"));
        QTRY_VERIFY(palco.item("filtrosVod") && palco.item("filtrosVod")->isVisible());
        QTRY_VERIFY(palco.item("grelhaVod") && palco.item("grelhaVod")->property("contagem").toInt() > 0);
        // Down from the shell's bar (where a tab change leaves the keys) enters the filter chips.
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
        for (int i = 0; i < 3 && !palco.rotuloFocado().startsWith(QStringLiteral("filtro-")); ++i) {
            QVERIFY(palco.moverFoco(Qt::Key_Down));
        }
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("filtro-")));
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "cartaz-*"}, {Qt::Key_Up, "filtro-*"}}), QString());
        QVERIFY(palco.guardar(QStringLiteral("filmes")));

        // A collection page of the demo catalogue.
        ControladorCatalogo *catalogo = estado->catalogo();
        qint64 colecao = -1;
        for (const TituloPtr &t : *catalogo->titulosFundidos()) {
            if (t->detalhes().collection) {
                colecao = t->detalhes().collection->id;
                break;
            }
        }
        QVERIFY(colecao >= 0);
        roteador->empurrar(QStringLiteral("/colecao/%1").arg(colecao));
        QTRY_VERIFY(palco.item("grelhaTitulos") && palco.item("grelhaTitulos")->isVisible());
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("cartaz-")));
        palco.clicar(Qt::Key_Right);
        QVERIFY(palco.guardar(QStringLiteral("colecao")));
        QVERIFY(roteador->retirar());

        // Search with results: the field has the focus, Down goes to the first row.
        const QString palavra = catalogo->titulosFundidos()->front()->title.split(QLatin1Char(' ')).first();
        roteador->empurrar(QStringLiteral("/pesquisa?q=") + palavra);
        QTRY_VERIFY_WITH_TIMEOUT(palco.item("resultadosPesquisa") && palco.item("resultadosPesquisa")->isVisible(),
                                 20000);
        QTRY_VERIFY(focoNoCampo(palco));
        palco.clicar(Qt::Key_Down);
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("rail-item-")));
        palco.clicar(Qt::Key_Up);
        QTRY_VERIFY(focoNoCampo(palco));
        QVERIFY(palco.guardar(QStringLiteral("pesquisa")));
        QVERIFY(roteador->retirar());

        // A query that finds nothing: Down in the field is taken, and the focus
        // stays where it was.
        const QString nada = QStringLiteral("qxzqxz");
        roteador->empurrar(QStringLiteral("/pesquisa?q=") + nada);
        QTRY_VERIFY_WITH_TIMEOUT(mensagemVisivel(palco.janela().contentItem(), QStringLiteral("pesquisaVazia"), nada),
                                 20000);
        QTRY_VERIFY(focoNoCampo(palco));
        const QPointer<QQuickItem> campo = palco.focado();
        QVERIFY(palco.clicar(Qt::Key_Down));
        palco.esperarFrame();
        QCOMPARE(palco.focado(), campo.data());
        QVERIFY(focoNoCampo(palco));
        QCOMPARE(roteador->localizacao(), QStringLiteral("/pesquisa?q=") + nada);
        QVERIFY(palco.guardar(QStringLiteral("pesquisa_sem_resultados")));
        QVERIFY(roteador->retirar());
        estado->libertar();
    }
};

QTEST_MAIN(TesteNavegacaoVisual)
#include "teste_navegacao_visual.moc"
