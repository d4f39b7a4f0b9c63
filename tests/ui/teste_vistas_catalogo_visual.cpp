// The four catalogue load views drawn under a real X display at two window
// sizes, over a catalogue controller put in the state each one answers to.
// Screenshots go to tests/artefactos/ in the build folder.
#include "palco_qml.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "l10n/localizacoes_qml.h"
#include "ui/navegacao/escopo_app.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

using zuna::teste::PalcoQml;
using namespace zuna;

namespace {

// Draws each catalogue view on a stage of the row's size, checks its geometry, text and visibility
// in scene coordinates, and saves a picture of each state. Each block of vistas() puts a fresh
// controller in one state through AcessoPartesCatalogo, wraps it in an EscopoApp and hands both to
// a small QML document. State set before loading is there for the first bindings; a change made
// afterwards is followed by a notification from the controller. The stage is declared last in each
// block, so it is destroyed before the objects its scene points to.
QRectF caixaNaCena(QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The bar goes to the background as a Component, apart from the screen item, with its value bound
// to progressoArranque. The objectName strings are what the test looks items up by, so renaming
// one breaks the lookup.
const QByteArray qmlEcra = R"(
import QtQuick
import Zuna
FundoEcra {
    id: raiz
    required property QtObject catalogo
    required property QtObject escopo
    barraProgresso: Component {
        BarraProgressoCatalogo { objectName: "barraArranque"; valor: raiz.catalogo.progressoArranque }
    }
    EcraCarregamentoCatalogo { objectName: "ecra"; anchors.fill: parent; escopo: raiz.escopo }
}
)";

// catalogo goes unread here, but is declared because propriedades() hands both properties to every
// document.
const QByteArray qmlAviso = R"(
import QtQuick
import Zuna
FundoEcra {
    id: raiz
    required property QtObject catalogo
    required property QtObject escopo
    AvisoAfinacao { anchors.fill: parent; escopo: raiz.escopo }
}
)";

// With a null roteador, the route the chip asks for is kept in rotaPedida by the abrir handler,
// where the test reads it from the root item.
const QByteArray qmlChip = R"(
import QtQuick
import Zuna
FundoEcra {
    id: raiz
    required property QtObject catalogo
    required property QtObject escopo
    property string rotaPedida
    ChipModoDemo {
        objectName: "chip"
        escopo: raiz.escopo
        roteador: null
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: margemFundo
        onAbrir: rota => raiz.rotaPedida = rota
    }
}
)";

// A failed QVERIFY here records the failure but returns only from this helper, so vistas() carries
// on after it.
void guardar(const QImage &imagem, const QString &nome, QSize tamanho) {
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/artefactos");
    QVERIFY(QDir().mkpath(pasta));
    // Name and size are both in the file name, so the rows do not overwrite each other:
    // carregamento_splash_1280x720.png.
    QVERIFY(imagem.save(QStringLiteral("%1/carregamento_%2_%3x%4.png")
                            .arg(pasta, nome)
                            .arg(tamanho.width())
                            .arg(tamanho.height())));
}

// The scene's catalogue, and the record the views take it from.
QVariantMap propriedades(ControladorCatalogo &c, EscopoApp &escopo) {
    // The pointers are stored as QObject * to match the QtObject properties. The map owns neither
    // object; the caller keeps both alive for as long as the scene.
    return {{QStringLiteral("catalogo"), QVariant::fromValue<QObject *>(&c)},
            {QStringLiteral("escopo"), QVariant::fromValue<QObject *>(&escopo)}};
}

} // namespace

class TesteVistasCatalogoVisual : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QGuiApplication::setFont(QFont(QStringLiteral("Inter"))); }
    // Set before each row because the setting lasts for one test function only. The pattern fails
    // the test on a warning unless it starts with the animation driver text, so a QML binding
    // error counts as a failure.
    void init() {
        QTest::failOnWarning(QRegularExpression(
            QStringLiteral("^(?!QUnifiedTimer::stopAnimationDriver: driver is not running).+")));
    }

    void vistas_data() {
        QTest::addColumn<QSize>("tamanho");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    // A failed check returns from the whole function, so the views after it are not drawn for that
    // size.
    void vistas() {
        QFETCH(QSize, tamanho);

        // 1. First load without caches: the splash with a running bar, no start-up bar.
        {
            ControladorCatalogo c;
            AcessoPartesCatalogo::carga(c).definirACarregar(true);
            EscopoApp escopo({.catalogo = &c});
            PalcoQml palco(tamanho);
            QVERIFY(palco.carregar(qmlEcra, propriedades(c, escopo)));
            auto *calha = palco.item("barraCarregamento");
            auto *texto = palco.item("textoCarregamento");
            auto *simbolo = palco.item("simboloCarregamento");
            QVERIFY(calha && texto && simbolo);
            QCOMPARE(caixaNaCena(calha).size(), QSizeF(220, 6));
            // Both widths are even, so the centre is compared exactly: at 1280 the bar spans 530
            // to 750.
            QCOMPARE(caixaNaCena(calha).center().x(), tamanho.width() / 2.0);
            QVERIFY(caixaNaCena(simbolo).bottom() < caixaNaCena(calha).top());
            QVERIFY(caixaNaCena(texto).top() > caixaNaCena(calha).bottom());
            QCOMPARE(texto->property("text").toString(), QStringLiteral("A carregar o catálogo…"));
            // The start-up bar's item exists even now; isVisible() is also false when a parent is
            // hidden.
            QVERIFY(!palco.item("barraArranque")->isVisible());
            guardar(palco.capturar(400), QStringLiteral("splash"), tamanho);
        }

        // 2. Start from the caches: the splash follows the snapshot read; the
        // start-up bar along the bottom edge at 0.7 of the width.
        {
            ControladorCatalogo c;
            AcessoPartesCatalogo::carga(c).definirARestaurar(true);
            AcessoPartesCatalogo::carga(c).definirProgressoRestauro(0.6);
            // Starting at 0.0 and moving to 0.7 after the load makes the value reach the bar as a
            // change in a live scene.
            AcessoPartesCatalogo::carga(c).definirProgressoArranque(0.0);
            EscopoApp escopo({.catalogo = &c});
            PalcoQml palco(tamanho);
            QVERIFY(palco.carregar(qmlEcra, propriedades(c, escopo)));
            AcessoPartesCatalogo::carga(c).definirProgressoArranque(0.7);
            c.notificarProgresso();
            auto *barra = palco.item("barraArranque");
            auto *preenchimento = palco.item("preenchimentoBarra");
            QVERIFY(barra && barra->isVisible());
            // Three pixels high on the bottom edge: at 720 it starts at 717.
            QCOMPARE(caixaNaCena(barra), QRectF(0, tamanho.height() - 3, tamanho.width(), 3));
            // Retried because the fill may need some frames to get there: 896 of 1280, or 1344 of
            // 1920.
            QTRY_COMPARE(preenchimento->width(), tamanho.width() * 0.7);
            // 132 of 220. The two progress values differ, so a bar bound to the wrong one would
            // show here.
            QTRY_COMPARE(palco.item("preenchimentoCarregamento")->width(), 220 * 0.6);
            palco.esperarFrame();
            // The samples below use item coordinates as pixel coordinates, which holds at a device
            // pixel ratio of 1. Row height - 2 is the middle one of the bar's three.
            const QImage imagem = palco.janela().grabWindow();
            // The bar's lit end is the accent colour; beyond it, background.
            const QColor ponta = imagem.pixelColor(qRound(tamanho.width() * 0.7) - 12, tamanho.height() - 2);
            // Taken 12 pixels inside the lit end, x = 884 at 1280; a threshold rather than an
            // exact colour leaves room for blending.
            QVERIFY2(ponta.green() > 150 && ponta.blue() > 150, qPrintable(ponta.name()));
            // x = 1152 at 1280, well past the fill's end at 896.
            const QColor alem = imagem.pixelColor(qRound(tamanho.width() * 0.9), tamanho.height() - 2);
            QVERIFY2(alem.lightness() < 60, qPrintable(alem.name()));
            guardar(imagem, QStringLiteral("restauro"), tamanho);

            // Done: the bar fades out.
            AcessoPartesCatalogo::carga(c).definirProgressoArranque(1.0);
            c.notificarProgresso();
            QTRY_VERIFY_WITH_TIMEOUT(!barra->isVisible(), 20000);
        }

        // 3. The refinement banner: bottom-left, 16 from both edges.
        {
            ControladorCatalogo c;
            // 120 of 400 is the 30% expected in the text below.
            AcessoPartesCatalogo::afinacao(c).definirProgresso(true, 120, 400);
            // Declared before the scope, which keeps its address.
            Localizacoes localizacoes(nullptr);
            EscopoApp escopo({.catalogo = &c, .localizacoes = &localizacoes});
            PalcoQml palco(tamanho);
            QVERIFY(palco.carregar(qmlAviso, propriedades(c, escopo)));
            auto *aviso = palco.item("avisoAfinacao");
            // Waits for full opacity, so the picture does not catch the banner half faded in.
            QTRY_COMPARE(aviso->opacity(), 1.0);
            const QRectF caixa = caixaNaCena(aviso);
            QCOMPARE(caixa.left(), 16.0);
            QCOMPARE(caixa.bottom(), tamanho.height() - 16.0);
            QCOMPARE(palco.item("textoAfinacao")->property("text").toString(),
                     QStringLiteral("a afinar catálogo… 120/400 (30%)"));
            palco.esperarFrame();
            guardar(palco.janela().grabWindow(), QStringLiteral("afinacao"), tamanho);
            // A video starts: the card gives way to the dot alone.
            c.pausarNotificacoes();
            // The checks that follow are not retried, so the card must already be hidden when this
            // call returns.
            c.notificar();
            QVERIFY(!palco.item("cartaoAfinacao")->isVisible());
            QCOMPARE(aviso->width(), 7.0);
            // Balances the pause above before the controller goes away.
            c.retomarNotificacoes();
        }

        // 4. The demo chip, centred 18 from the bottom; its button asks for /ligar.
        {
            ControladorCatalogo c;
            EscopoApp escopo({.catalogo = &c});
            PalcoQml palco(tamanho);
            // The root item is kept to read rotaPedida after the click.
            QQuickItem *raiz = palco.carregar(qmlChip, propriedades(c, escopo));
            QVERIFY(raiz);
            auto *chip = palco.item("chip");
            // A controller with nothing set shows the chip; the end of this block sets it loading
            // and expects the chip gone.
            QVERIFY(chip->isVisible());
            const QRectF caixa = caixaNaCena(chip);
            // Centred to the pixel (an odd width lands half a pixel left).
            QVERIFY(qAbs(caixa.center().x() - tamanho.width() / 2.0) <= 0.5);
            QCOMPARE(caixa.bottom(), tamanho.height() - 18.0);
            QVERIFY(caixa.width() > 200);
            palco.esperarFrame();
            guardar(palco.janela().grabWindow(), QStringLiteral("demo"), tamanho);
            // Scene coordinates are the window's own, which is what mouseClick() takes.
            const QPointF centro = caixaNaCena(palco.item("botaoLigarDemo")).center();
            QTest::mouseClick(&palco.janela(), Qt::LeftButton, {}, centro.toPoint());
            QTRY_COMPARE(raiz->property("rotaPedida").toString(), QStringLiteral("/ligar"));
            // Loading hides the chip as soon as the controller notifies; there is no retry here
            // either.
            AcessoPartesCatalogo::carga(c).definirACarregar(true);
            c.notificar();
            QVERIFY(!chip->isVisible());
        }
    }
};

// The views need a GUI application, which this macro creates; the moc include is needed because
// the Q_OBJECT class lives in a .cpp.
QTEST_MAIN(TesteVistasCatalogoVisual)
#include "teste_vistas_catalogo_visual.moc"
