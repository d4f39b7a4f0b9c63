// The shared components' measures and behaviours: page frame, page margins,
// opacity pulse and drag-down-to-close.
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "palco_qml.h"
#include "raiz_teste.h"

#include "ui/kit/icones.h"
#include "ui/kit/registo_focos.h"
#include "ui/kit/tema.h"

#include <QFontInfo>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

using zuna::teste::PalcoQml;

namespace {
// The program's root state, for components that read the application scope.
struct ComRaiz {
    // Members are built in the order declared: the store in `ambiente` must exist before
    // `arranque` takes it, and `estado` is started from `arranque`. Reordering these lines would
    // hand over objects not yet constructed.
    zuna::teste::AmbienteTeste ambiente;
    zuna::teste::ArranqueTeste arranque{ambiente.armazem()};
    zuna::EstadoAppRaiz *estado = zuna::teste::iniciarRaiz(arranque);
    // The destructor body runs before members are destroyed, so the root state is released while
    // `arranque` and `ambiente` are still alive.
    ~ComRaiz() { estado->libertar(); }
};

// Whether an animation declared on `item` runs: one that does not cannot move it.
bool animacaoACorrer(const QQuickItem *item) {
    // Looks at direct children only, so an animation belonging to a nested item does not count. An
    // item with no animation at all gives false too. The type is matched by its name, which avoids
    // including a private Qt Quick header.
    const auto filhos = item->findChildren<QObject *>(Qt::FindDirectChildrenOnly);
    return std::any_of(filhos.cbegin(), filhos.cend(), [](const QObject *o) {
        return o->inherits("QQuickAbstractAnimation") && o->property("running").toBool();
    });
}
} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in `_data` supplies the
// rows for the slot of the same name. Tests that draw build their own `PalcoQml` and find items by
// `objectName`, so renaming one in the QML text breaks the lookup.
class TesteComponentes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test and every data row, because Qt Test drops the pattern once a test
    // function ends. Any non-empty warning, such as a QML binding error, therefore fails the test
    // that caused it.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".+"))); }

    // Every icon the kit names is a glyph of the installed Material Icons font.
    void iconesNaFonte() {
        using zuna::Icones;
        QFont fonte(Icones::familia());
        fonte.setPixelSize(24);
        // QFontInfo reports the font actually chosen, so a missing icon font shows up here as the
        // family of its substitute.
        QCOMPARE(QFontInfo(fonte).family(), Icones::familia());
        // A raw font answers for its own glyphs alone. QFont could borrow a missing character from
        // another family and hide the gap.
        const QRawFont bruta = QRawFont::fromFont(fonte);
        QVERIFY(bruta.isValid());
        // Guards the loop below, which would pass without checking anything if the list of names
        // were empty.
        QVERIFY(Icones::nomes().size() > 100);
        for (const QString &nome : Icones::nomes()) {
            const QString glifo = Icones::glifo(nome);
            // Counts code points, not UTF-16 units, so an icon outside the basic plane, stored as
            // a surrogate pair, still counts as one.
            QCOMPARE(glifo.toUcs4().size(), 1);
            QVERIFY2(bruta.supportsCharacter(glifo.toUcs4().first()), qPrintable(nome));
        }
        QCOMPARE(Icones::glifo(QStringLiteral("nao_existe")), QString());

        PalcoQml palco({200, 100});
        QVERIFY(palco.carregar("import QtQuick\nimport Zuna\nRow { Icone { objectName: \"i\"; nome: \"search\"; tamanho: 24 } }"));
        auto *glifo = palco.item("i")->findChild<QQuickItem *>(QStringLiteral("glifoIcone"));
        QVERIFY(glifo);
        QCOMPARE(glifo->property("text").toString(), QString(QChar(0xE8B6)));
        QVERIFY(glifo->implicitWidth() > 20);
    }

    void margensDaPagina() {
        using zuna::Tema;
        QCOMPARE(Tema::margemHorizontalPagina(false), 32.0);
        QCOMPARE(Tema::margemHorizontalPagina(true), 16.0);
        QCOMPARE(Tema::calcularMargemTopo(false), 64.0);
        // With 20 as the last argument the top margin grows from 64 to 84.
        QCOMPARE(Tema::calcularMargemTopo(true, false, 20), 84.0);
        // The 30 passed here leaves the wide bottom margin at 80, while in compact mode the 10 is
        // counted in the 110.
        QCOMPARE(Tema::calcularMargemFundo(false, 30), 80.0);
        QCOMPARE(Tema::calcularMargemFundo(true, 10), 110.0);
        for (bool compacto : {false, true}) {
            // With true as the second argument the top margin is 0 in both layouts, and the 20
            // passed for the top is not added either.
            QCOMPARE(Tema::calcularMargensPagina(compacto, true, 20, 0).value(QStringLiteral("topo")).toDouble(), 0.0);
        }
        QCOMPARE(Tema::calcularMargensPagina(false, false).value(QStringLiteral("topo")).toDouble(), 64.0);
        QCOMPARE(Tema::calcularMargensPagina(false, false).value(QStringLiteral("fundo")).toDouble(), 80.0);
        QCOMPARE(Tema::escolherPorClasseEcra(true, 1, 2).toInt(), 1);
        QCOMPARE(Tema::textoEstiloBotao(2), QStringLiteral("EstiloBotao.ativo"));
    }

    void molduraEcra_data() {
        // The expected `topoCorpo` is where the body starts: 8 with nothing above it, 72 inside
        // the shell (64 more), and 60 when only the back button stands above. The second row also
        // shows that the shell suppresses the button even though `podeVoltar` is true.
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("dentroConcha");
        QTest::addColumn<bool>("podeVoltar");
        QTest::addColumn<double>("topoCorpo");
        QTest::addColumn<bool>("voltarVisivel");
        QTest::newRow("sem título nem voltar") << QString() << false << false << 8.0 << false;
        QTest::newRow("na concha, sem voltar mesmo que possa") << QString() << true << true << 72.0 << false;
        QTest::newRow("fora, só o voltar") << QString() << false << true << 60.0 << true;
    }
    void molduraEcra() {
        QFETCH(QString, titulo);
        QFETCH(bool, dentroConcha);
        QFETCH(bool, podeVoltar);
        QFETCH(double, topoCorpo);
        QFETCH(bool, voltarVisivel);
        PalcoQml palco({600, 400});
        // Passing all three values to one `arg` call replaces the markers in a single pass, so a
        // "%2" inside a title would not be taken for a marker.
        QQuickItem *raiz = palco.carregar(QStringLiteral(R"(
import QtQuick
import Zuna
MolduraEcra { width: 600; height: 400; titulo: "%1"; dentroConcha: %2; podeVoltar: %3 }
)")
                                              .arg(titulo, dentroConcha ? "true" : "false", podeVoltar ? "true" : "false")
                                              .toUtf8());
        QVERIFY(raiz);
        QCOMPARE(palco.item("corpoMoldura")->y(), topoCorpo);
        // The back button is found by type. The engine may add a suffix to the class name of a QML
        // type, hence the prefix match. `isVisible` also takes hidden ancestors into account, and
        // a frame that creates no button at all counts as not visible.
        bool algumVoltar = false;
        for (auto *i : raiz->findChildren<QQuickItem *>()) {
            if (QString::fromLatin1(i->metaObject()->className()).startsWith(QLatin1String("BotaoIcone"))) {
                algumVoltar = algumVoltar || i->isVisible();
            }
        }
        QCOMPARE(algumVoltar, voltarVisivel);
    }

    void tituloDaMoldura() {
        PalcoQml palco({600, 400});
        QVERIFY(palco.carregar(R"(
import QtQuick
import Zuna
MolduraEcra { width: 600; height: 400; titulo: "Séries"; dentroConcha: true }
)"));
        auto *titulo = palco.item("tituloMoldura");
        // The title starts at the wide page margins, 32 from the left and 64 from the top, plus 20
        // more down. Scene coordinates include the offset of every parent item.
        QCOMPARE(titulo->mapToScene(QPointF(0, 0)), QPointF(32, 64 + 20));
        QCOMPARE(titulo->property("font").value<QFont>().pixelSize(), 26);
    }

    // Covers two cases on one stage: a grid with a count of 0 shows its `vazio` item, and a list
    // can focus a row far outside its view. The list is 200 high with rows of 40, so about five
    // rows fit and row 40 starts well below them.
    void grelhaVaziaEListaAteAoIndice() {
        PalcoQml palco({400, 400});
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    id: raiz
    width: 400; height: 400
    property int concluidos: 0
    GrelhaConteudo {
        id: grelha
        objectName: "grelha"
        width: 400; height: 100
        colunas: 3
        contagem: 0
        construirItem: Item {}
        vazio: MensagemVazia { objectName: "vazia"; mensagem: "Sem títulos" }
    }
    ListaFocavel {
        id: lista
        objectName: "lista"
        y: 120; width: 400; height: 200
        prefixo: "opcao"
        contagem: 100
        construirItem: AlvoFocavel {
            required property int index
            width: 400; height: 40
            no: lista.no(index)
        }
    }
    function irPara40() { lista.irParaIndice(40, false, () => raiz.concluidos++) }
}
)");
        QVERIFY(raiz);
        auto *grelha = palco.item("grelha");
        QVERIFY(palco.item("vazia") && palco.item("vazia")->isVisible());
        QVERIFY(!grelha->property("contagem").toInt());
        auto *lista = palco.item("lista");
        // Item 40 of 100 is not built yet: it is built, then focused, then the action runs.
        QMetaObject::invokeMethod(raiz, "irPara40");
        // The callback may come some frames after the call, so this waits for it. The focus checks
        // below rely on that wait.
        QTRY_COMPARE(raiz->property("concluidos").toInt(), 1);
        auto *registo = lista->property("registo").value<zuna::RegistoFocos *>();
        QVERIFY(registo);
        QCOMPARE(registo->indiceComFoco(), 40);
        // A node's label is the list's `prefixo`, a hyphen and the index.
        QCOMPARE(registo->no(40)->rotulo(), QStringLiteral("opcao-40"));
        // The list also records the focused index itself, apart from the registry.
        QCOMPARE(lista->property("indiceGuardado").toInt(), 40);
    }

    void rotuloDoBotaoEmDuasLinhas() {
        PalcoQml palco({400, 200});
        QVERIFY(palco.carregar(R"(
import QtQuick
import Zuna
Column {
    Botao { objectName: "livre"; rotulo: "Continuar a ver" }
    Botao { objectName: "estreito"; width: 110; rotulo: "Continuar a ver o episódio seguinte desta série" }
}
)"));
        auto *livre = palco.item("livre");
        auto *rotuloLivre = livre->findChild<QQuickItem *>(QStringLiteral("rotuloBotao"));
        QCOMPARE(rotuloLivre->property("lineCount").toInt(), 1);
        // With no width set, the button wraps its label and adds 40 in total at the sides.
        QCOMPARE(livre->width(), rotuloLivre->width() + 40);
        auto *rotulo = palco.item("estreito")->findChild<QQuickItem *>(QStringLiteral("rotuloBotao"));
        // A fixed width of 110 leaves 70 for the label. The text needs more than two lines there,
        // so it stops at two and is cut short.
        QCOMPARE(rotulo->property("lineCount").toInt(), 2);
        QVERIFY(rotulo->property("truncated").toBool());
        QCOMPARE(rotulo->width(), 110.0 - 40);
    }

    // The onboarding heading puts its translation into rich text escaped: a
    // "<" or "&" in it is drawn as written, never read as markup.
    void tituloDestaqueEscapaATraducao() {
        PalcoQml palco({1600, 200});
        // The plain text below is the yardstick: same font, weight and size, holding the
        // uppercased text followed by "ZUNA". Were "<b>" read as a tag, its characters would
        // vanish and the heading would come out narrower. NoWrap keeps the heading on one line, so
        // its implicit width covers the whole text.
        QVERIFY(palco.carregar(R"(
import QtQuick
import Zuna
Column {
    TituloDestaque { objectName: "titulo"; texto: "Bem <b>& vindo à"; font.pixelSize: 20; wrapMode: Text.NoWrap }
    Text {
        objectName: "simples"
        textFormat: Text.PlainText
        text: "BEM <B>& VINDO À ZUNA"
        font.family: Tema.fonteCorpo
        font.weight: Font.Black
        font.pixelSize: 20
    }
}
)"));
        auto *titulo = palco.item("titulo");
        auto *simples = palco.item("simples");
        QVERIFY(titulo && simples);
        // Rich and plain text may be laid out with slight rounding differences, so up to 2 pixels
        // are tolerated.
        QVERIFY2(qAbs(titulo->implicitWidth() - simples->implicitWidth()) < 2,
                 qPrintable(QStringLiteral("%1 / %2").arg(titulo->implicitWidth()).arg(simples->implicitWidth())));
    }

    void pulsacao() {
        PalcoQml palco({200, 100});
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Row {
    Pulsacao { objectName: "viva"; Rectangle { width: 20; height: 20 } }
    Pulsacao { objectName: "parada"; movimentoReduzido: true; Rectangle { width: 20; height: 20 } }
}
)");
        QVERIFY(raiz);
        // The pulse acts on the content inside `Pulsacao`, so the opacity is read from its first
        // child and not from the component.
        auto opacidade = [&](const char *nome) {
            return palco.item(nome)->childItems().first()->opacity();
        };
        QTRY_VERIFY(opacidade("viva") < 0.95);
        QVERIFY(opacidade("viva") >= 0.62);
        // Checked last on purpose: the live pulse has already moved by now, so the reduced-motion
        // one has had the same time and stayed at full opacity.
        QCOMPARE(opacidade("parada"), 1.0);
    }

    // A hidden pulse stands still (a running animation keeps the window drawing
    // frames), and starts once it is shown.
    void pulsoEscondidoParado() {
        PalcoQml palco({200, 100});
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    Row {
        objectName: "grupo"
        visible: false
        PontoPulsante { objectName: "ponto" }
        Pulsacao { objectName: "pulso"; Rectangle { width: 20; height: 20 } }
    }
}
)");
        QVERIFY(raiz);
        auto opacidadePulso = [&] { return palco.item("pulso")->childItems().first()->opacity(); };
        // Hidden, their animations do not run, so they cannot move.
        QVERIFY(!animacaoACorrer(palco.item("ponto")));
        QVERIFY(!animacaoACorrer(palco.item("pulso")));
        QCOMPARE(palco.item("ponto")->opacity(), 1.0);
        QCOMPARE(opacidadePulso(), 1.0);
        // Only the parent row changes, so both pulses must follow their effective visibility and
        // not just their own `visible` value.
        palco.item("grupo")->setVisible(true);
        // The dot breathes by its opacity; its size stays.
        QTRY_VERIFY(palco.item("ponto")->opacity() < 0.9);
        QCOMPARE(palco.item("ponto")->scale(), 1.0);
        QTRY_VERIFY(opacidadePulso() < 0.95);
    }

    void fecharPorArrasto_data() {
        QTest::addColumn<int>("distancia");
        QTest::addColumn<int>("passos");
        QTest::addColumn<bool>("fecha");
        // Screen 500 high: a fifth is 100.
        QTest::newRow("lento e curto volta atrás") << 60 << 12 << false;
        QTest::newRow("lento e longo fecha") << 150 << 15 << true;
        QTest::newRow("rápido e curto fecha") << 60 << 2 << true;
    }
    void fecharPorArrasto() {
        QFETCH(int, distancia);
        QFETCH(int, passos);
        QFETCH(bool, fecha);
        PalcoQml palco({300, 500});
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
FecharPorArrasto {
    width: 300; height: 500
    property int fechos: 0
    aoFechar: () => fechos++
    Rectangle { anchors.fill: parent; color: "navy" }
}
)");
        QVERIFY(raiz);
        QPoint p(150, 20);
        QTest::mousePress(&palco.janela(), Qt::LeftButton, {}, p);
        // Slow drags leave 40 ms between moves; fast ones 5 ms.
        const int intervalo = passos > 3 ? 40 : 5;
        for (int i = 1; i <= passos + 1; ++i) {
            // The pointer travels 20 pixels and one step beyond `distancia`, leaving room for
            // movement spent before the drag takes hold. Multiplying before dividing keeps integer
            // rounding small and lands the last step exactly: for 60 in 2 steps, y goes 46, 73,
            // 100.
            p.setY(20 + (distancia + 20) * i / (passos + 1));
            QTest::mouseMove(&palco.janela(), p, intervalo);
        }
        // Must be read before the release, which may start the way back to 0.
        QVERIFY(raiz->property("deslocamento").toDouble() >= distancia - 2);
        QTest::mouseRelease(&palco.janela(), Qt::LeftButton, {}, p, intervalo);
        if (fecha) {
            QCOMPARE(raiz->property("fechos").toInt(), 1);
            // After closing, the content stays where it was dragged and does not spring back. The
            // callback has already run once by the time the release returns.
            QVERIFY(raiz->property("deslocamento").toDouble() > 0);
        } else {
            QCOMPARE(raiz->property("fechos").toInt(), 0);
            // The return to 0 may be animated, so it is awaited.
            QTRY_COMPARE(raiz->property("deslocamento").toDouble(), 0.0);
        }
    }

    // A card's line of facts carries the year as stored, 0 included.
    void cartaoComOAnoGuardado_data() {
        QTest::addColumn<int>("ano");
        QTest::newRow("sem ano") << 0;
        QTest::newRow("com ano") << 2019;
    }
    void cartaoComOAnoGuardado() {
        QFETCH(int, ano);
        // Declared before the stage so that it is destroyed after it: the QML items go first,
        // while the root state they read still exists.
        ComRaiz raiz;
        PalcoQml palco;
        QVERIFY(palco.carregar(QStringLiteral("import QtQuick\nimport Zuna\nItem {\n"
                                              "    CartaoTitulo { width: 170; nome: \"Noite\"; ano: %1; "
                                              "classificacao: 7 }\n}")
                                   .arg(ano)
                                   .toUtf8()));
        QTRY_VERIFY(palco.item("factosCartao"));
        // The separator is part of the check, so a year of 0 must give "0 · " and cannot be
        // dropped from the line.
        QVERIFY(palco.item("factosCartao")->property("text").toString().startsWith(QString::number(ano) + " · "));
    }

    // The search field takes the focus when the search opens, except on phones
    // and tablets, where it would raise the on-screen keyboard over the results.
    void campoDePesquisaSoFocadoForaDoCompacto_data() {
        QTest::addColumn<bool>("compacto");
        QTest::newRow("largo") << false;
        QTest::newRow("compacto") << true;
    }
    void campoDePesquisaSoFocadoForaDoCompacto() {
        QFETCH(bool, compacto);
        ComRaiz raiz;
        PalcoQml palco(QSize(800, 600));
        QVERIFY(palco.carregar(QStringLiteral("import QtQuick\nimport Zuna\n"
                                              "EcraPesquisa { consulta: null; compacto: %1 }")
                                   .arg(compacto ? "true" : "false")
                                   .toUtf8()));
        QTRY_VERIFY(palco.item("campoPesquisa"));
        // Focus could arrive a few frames after the field appears. Without this wait, the compact
        // case could pass before the field had any chance to take it.
        for (int i = 0; i < 3; ++i) {
            palco.esperarFrame();
        }
        if (compacto) {
            QVERIFY(!palco.item("campoPesquisa")->hasActiveFocus());
        } else {
            QTRY_VERIFY(palco.item("campoPesquisa")->hasActiveFocus());
        }
    }
};

// Generates `main`, which creates the application object and runs the slots. Because the Q_OBJECT
// class lives in this .cpp, its moc output has to be included below it.
QTEST_MAIN(TesteComponentes)
#include "teste_componentes.moc"
