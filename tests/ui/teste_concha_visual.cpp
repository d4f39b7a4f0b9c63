// The program's root view with the main shell on the Home and Films tabs under
// a real X display, at 1280×720 and 1920×1080: the bar's measures, the five
// tabs, the icons drawn from the icon font, and the screenshots kept as
// artefacts (tests/artefactos/ in the build folder).
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "raiz_teste.h"
#include "palco_qml.h"
#include "ui/navegacao/roteador.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

using namespace zuna;
using zuna::teste::PalcoQml;

namespace {
using teste::caixa;
} // namespace

class TesteConchaVisual : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() {
        teste::falharComAvisosVisuais();
    }

    void conchaEmDoisTamanhos_data() {
        teste::linhasDeTamanhos();
    }
    void conchaEmDoisTamanhos() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente;
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        Roteador *r = estado->roteador();
        r->ir(QStringLiteral("/home"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        auto *barra = palco.item("barraNavegacaoLarga");
        QVERIFY(barra);
        QCOMPARE(barra->height(), 64.0);
        QCOMPARE(barra->width(), double(tamanho.width()));

        // Five text pills after the brand, 4 apart; Home selected and focused.
        QList<QQuickItem *> pilulas;
        for (int i = 0; i < 5; ++i) {
            pilulas << palco.item(qPrintable(QStringLiteral("separador%1").arg(i)));
            QVERIFY(pilulas.last() && pilulas.last()->isVisible());
        }
        QVERIFY(caixa(pilulas[0]).left() > 20 + 34 + 24);
        // Spacing read from the row's layout: the focused pill grows by its scale,
        // which overlaps the gap on screen without moving its neighbours.
        QCOMPARE(pilulas[1]->x() - (pilulas[0]->x() + pilulas[0]->width()), 4.0);
        QCOMPARE(pilulas[4]->property("Accessible.name").toString().isEmpty(), true); // named by its text below
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("separador0"));
        QVERIFY(!palco.item("entradaOrdenar")->isVisible());

        // Search, settings and profile follow, 10 and 14 apart; their icons come from the icon font.
        auto *pesquisa = palco.item("entradaPesquisa");
        auto *definicoes = palco.item("entradaDefinicoes");
        auto *perfil = palco.item("entradaPerfil");
        QVERIFY(qAbs(caixa(pesquisa).left() - caixa(pilulas[4]).right() - 10) < 0.5);
        QVERIFY(qAbs(caixa(perfil).left() - caixa(definicoes).right() - 14) < 0.5);
        QCOMPARE(perfil->width(), 34.0);
        QVERIFY(palco.esperarQuieto()); // the focus growth settles
        palco.esperarFrame();
        QImage imagem = palco.janela().grabWindow();
        // The selected pill carries the brand gradient; the search glyph is drawn, light on the dark bar.
        const QPointF meioPilula = caixa(pilulas[0]).center();
        const QColor pilula = imagem.pixelColor(qRound(caixa(pilulas[0]).left() + 6), qRound(meioPilula.y()));
        QVERIFY2(pilula.blue() > 150, qPrintable(pilula.name()));
        int claros = 0;
        const QRectF lupa = caixa(pesquisa);
        for (int x = qRound(lupa.left()); x < qRound(lupa.right()); ++x) {
            for (int y = qRound(lupa.top()); y < qRound(lupa.bottom()); ++y) {
                claros += imagem.pixelColor(x, y).lightness() > 180 ? 1 : 0;
            }
        }
        QVERIFY2(claros > 20, qPrintable(QString::number(claros)));

        const QString pasta = teste::pastaArtefactos();
        const QString nome = QStringLiteral("%1/concha_%2x%3").arg(pasta).arg(tamanho.width()).arg(tamanho.height());
        QVERIFY(imagem.save(nome + QStringLiteral("_inicio.png")));

        // The Films tab: its pill selected, the sort button between search and settings.
        palco.clicar(Qt::Key_Right);
        palco.clicar(Qt::Key_Right);
        palco.clicar(Qt::Key_Return);
        QCOMPARE(r->localizacao(), QStringLiteral("/filmes"));
        auto *ordenar = palco.item("entradaOrdenar");
        QTRY_VERIFY(ordenar->isVisible());
        QTRY_VERIFY(caixa(ordenar).left() > caixa(pesquisa).right());
        QVERIFY(caixa(definicoes).left() > caixa(ordenar).right());
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        imagem = palco.janela().grabWindow();
        QVERIFY(imagem.save(nome + QStringLiteral("_filmes.png")));
        estado->libertar();
    }
};

QTEST_MAIN(TesteConchaVisual)
#include "teste_concha_visual.moc"
