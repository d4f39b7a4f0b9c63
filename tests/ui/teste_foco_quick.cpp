// Key sequences through the kit's Qt Quick components in an offscreen window:
// activation and long press, auto-repeat, focus registries, grids, rails, the
// page container and vertical movement.
#include "aguardar.h"
#include "palco_qml.h"

#include "ui/kit/colecao_focavel.h"
#include "ui/kit/estado_contentor_pagina.h"
#include "ui/kit/estado_focavel.h"
#include "ui/kit/registo_focos.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>

using zuna::teste::PalcoQml;

namespace {
int inteiro(QObject *o, const char *nome) { return o->property(nome).toInt(); }

QString rotuloFocado(PalcoQml &palco) {
    for (QQuickItem *i = palco.focado(); i; i = i->parentItem()) {
        if (auto *f = qobject_cast<zuna::EstadoFocavel *>(i)) {
            return f->noEmUso() ? f->noEmUso()->rotulo() : QString();
        }
    }
    return {};
}

const QByteArray qmlAtivacao = R"(
import QtQuick
import Zuna
Item {
    id: raiz
    width: 400; height: 300
    property int ativacoes: 0
    property int longos: 0
    property int teclasFora: 0
    Keys.onPressed: (e) => { raiz.teclasFora++ }
    Column {
        AlvoFocavel { objectName: "simples"; width: 100; height: 40; aoAtivar: () => raiz.ativacoes++ }
        AlvoFocavel { objectName: "comLongo"; width: 100; height: 40; duracaoPremirLongo: 200
                      aoAtivar: () => raiz.ativacoes++; aoPremirLongo: () => raiz.longos++ }
        CartaoFocavel { objectName: "cartao"; width: 100; alturaConteudo: 60; no: noCartao
                        aoAtivar: () => raiz.ativacoes++
                        Rectangle { anchors.fill: parent; color: "gray" } }
    }
    NoFoco { id: noCartao; objectName: "noCartao"; rotulo: "cartaz-0" }
}
)";

// Ten cards in four columns; a key the grid does not take is counted outside it.
const QByteArray qmlGrelha = R"(
import QtQuick
import Zuna
Item {
    id: raiz
    width: 440; height: 400
    property int foraDaGrelha: 0
    Keys.onPressed: (e) => raiz.foraDaGrelha++
    GrelhaConteudo {
        id: grelha
        objectName: "grelha"
        anchors.fill: parent
        prefixo: "cartaz"
        contagem: 10
        colunas: 4
        espaco: 10
        proporcao: 1
        construirItem: CartaoFocavel {
            required property int index
            width: grelha.larguraCelula; alturaConteudo: grelha.alturaCelula
            no: grelha.no(index)
        }
    }
}
)";
// Whether a timer of `objeto`'s own is armed: none, and nothing is to fire from it.
bool temporizadorArmado(const QObject *objeto) {
    const auto temporizadores = objeto->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    return std::any_of(temporizadores.cbegin(), temporizadores.cend(),
                       [](const QTimer *t) { return t->isActive(); });
}
} // namespace

class TesteFocoQuick : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".+"))); }

    void alvoSemPremirLongoAtivaEmCadaPremir() {
        PalcoQml palco;
        QQuickItem *raiz = palco.carregar(qmlAtivacao);
        QVERIFY(raiz);
        auto *simples = palco.item<zuna::EstadoFocavel>("simples");
        simples->forceActiveFocus();
        QVERIFY(simples->focado());
        QCOMPARE(rotuloFocado(palco), QStringLiteral("TvFocusable"));

        palco.premir(Qt::Key_Return);
        QCOMPARE(inteiro(raiz, "ativacoes"), 1);
        // Auto-repeat does not activate again and goes on outwards.
        palco.premir(Qt::Key_Return, Qt::NoModifier, true);
        palco.premir(Qt::Key_Return, Qt::NoModifier, true);
        QCOMPARE(inteiro(raiz, "ativacoes"), 1);
        QCOMPARE(inteiro(raiz, "teclasFora"), 2);
        palco.soltar(Qt::Key_Return);
        palco.clicar(Qt::Key_Space);
        palco.clicar(Qt::Key_Enter, Qt::KeypadModifier);
        palco.clicar(Qt::Key_Select);
        QCOMPARE(inteiro(raiz, "ativacoes"), 4);
        // Arrows and other keys are not the control's: they reach the enclosing handler.
        palco.clicar(Qt::Key_Down);
        palco.clicar(Qt::Key_A);
        QCOMPARE(inteiro(raiz, "ativacoes"), 4);
        QCOMPARE(inteiro(raiz, "teclasFora"), 4);
    }

    void premirLongo_data() {
        QTest::addColumn<int>("manterMs");
        QTest::addColumn<int>("ativacoes");
        QTest::addColumn<int>("longos");
        // The threshold is 200 ms here (500 in the product): a short hold, and one
        // kept until the long press fires (no length of its own).
        QTest::newRow("curto") << 80 << 1 << 0;
        QTest::newRow("longo") << 0 << 0 << 1;
    }
    void premirLongo() {
        QFETCH(int, manterMs);
        QFETCH(int, ativacoes);
        QFETCH(int, longos);
        PalcoQml palco;
        QQuickItem *raiz = palco.carregar(qmlAtivacao);
        QVERIFY(raiz);
        auto *alvo = palco.item<zuna::EstadoFocavel>("comLongo");
        alvo->forceActiveFocus();
        palco.premir(Qt::Key_Return);
        QCOMPARE(inteiro(raiz, "ativacoes"), 0); // waits for the key-up
        QVERIFY(alvo->teclaPremida());
        // Repeats while held are not this control's.
        palco.premir(Qt::Key_Return, Qt::NoModifier, true);
        // A short hold's length is the input under test, and only real time makes it.
        if (manterMs > 0) {
            QTest::qWait(manterMs);
        }
        // A long hold fires while the key is still down.
        QTRY_COMPARE(inteiro(raiz, "longos"), longos);
        palco.soltar(Qt::Key_Return);
        QCOMPARE(inteiro(raiz, "ativacoes"), ativacoes);
        QCOMPARE(inteiro(raiz, "longos"), longos);
        QVERIFY(!alvo->teclaPremida());
        // A stray key-up afterwards does nothing.
        palco.soltar(Qt::Key_Return);
        QCOMPARE(inteiro(raiz, "ativacoes"), ativacoes);
    }

    void cartaoAtivaUmaVezPorPressao() {
        PalcoQml palco;
        QQuickItem *raiz = palco.carregar(qmlAtivacao);
        QVERIFY(raiz);
        auto *no = palco.item<zuna::NoFoco>("noCartao");
        no->pedirFoco();
        QCOMPARE(rotuloFocado(palco), QStringLiteral("cartaz-0"));
        palco.premir(Qt::Key_Return);
        QCOMPARE(inteiro(raiz, "ativacoes"), 1);
        for (int i = 0; i < 3; ++i) {
            palco.premir(Qt::Key_Return, Qt::NoModifier, true);
        }
        palco.premir(Qt::Key_Return); // a second key-down while held is ignored
        QCOMPARE(inteiro(raiz, "ativacoes"), 1);
        palco.soltar(Qt::Key_Return);
        palco.premir(Qt::Key_Return);
        QCOMPARE(inteiro(raiz, "ativacoes"), 2);
        auto *cartao = palco.item<zuna::EstadoFocavel>("cartao");
        QCOMPARE(cartao->elevacaoAlvo(), -4.0);
        QCOMPARE(cartao->opacidadeAnel(), 1.0);
    }

    void aspetoDoFoco() {
        PalcoQml palco;
        QVERIFY(palco.carregar(qmlAtivacao));
        QTest::mouseMove(&palco.janela(), QPoint(390, 290));
        auto *simples = palco.item<zuna::EstadoFocavel>("simples");
        QTRY_VERIFY(!simples->sobPonteiro());
        QCOMPARE(simples->escalaAlvo(), 1.0);
        simples->forceActiveFocus();
        QCOMPARE(simples->escalaAlvo(), 1.06);
        QCOMPARE(simples->opacidadeAnel(), 1.0);
        QTRY_COMPARE(simples->scale(), 1.06); // animated over 150 ms
        // Compact layouts draw no focus, but hover still shows.
        simples->definirCompacto(true);
        QCOMPARE(simples->escalaAlvo(), 1.0);
        QCOMPARE(simples->opacidadeAnel(), 0.0);
        auto *outro = palco.item<zuna::EstadoFocavel>("comLongo");
        outro->definirCompacto(true);
        QTest::mouseMove(&palco.janela(), outro->mapToScene(QPointF(50, 20)).toPoint());
        QTRY_VERIFY(outro->sobPonteiro());
        QCOMPARE(outro->escalaAlvo(), 1.03);
        QCOMPARE(outro->opacidadeAnel(), 0.45);
    }

    void registoAparaNosComFoco() {
        PalcoQml palco;
        QQuickItem *raiz = palco.carregar("import QtQuick\nItem { width: 200; height: 200 }");
        QVERIFY(raiz);
        zuna::RegistoFocos registo(QStringLiteral("cartaz"), 10);
        std::vector<std::unique_ptr<QQuickItem>> itens;
        for (int i = 0; i < 10; ++i) {
            itens.push_back(std::make_unique<QQuickItem>(raiz));
            itens.back()->setActiveFocusOnTab(true);
            registo.no(i)->ligar(itens.back().get());
        }
        QCOMPARE(registo.no(3)->rotulo(), QStringLiteral("cartaz-3"));
        QCOMPARE(registo.indiceComFoco(), -1);
        // Focus on a descendant of node 7's item counts for node 7.
        auto *filho = new QQuickItem(itens[7].get());
        filho->forceActiveFocus();
        QCOMPARE(registo.indiceComFoco(), 7);
        QVERIFY(registo.definirContagem(3));
        QCOMPARE(registo.quantosNos(), 3);
        QCOMPARE(registo.contagem(), 3);
        QVERIFY(!registo.definirContagem(12));
        QCOMPARE(registo.quantosNos(), 3);
        registo.focar(1);
        QCOMPARE(palco.focado(), itens[1].get());
        // Clamped to the last index (11): its node is made, and waits for an item.
        registo.focar(40);
        QCOMPARE(registo.quantosNos(), 4);
        QCOMPARE(registo.noExistente(11)->rotulo(), QStringLiteral("cartaz-11"));
        QCOMPARE(palco.focado(), itens[1].get());
        registo.libertar();
        QCOMPARE(registo.contagem(), 0);
        registo.focar(0); // nothing while empty
        QCOMPARE(registo.quantosNos(), 0);
    }

    // An item tapped takes the focus and becomes the remembered one: the keys
    // go on from it, and focus given back to the row returns to it.
    void itemTocadoFicaGuardado() {
        PalcoQml palco;
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    width: 400; height: 100
    LinhaFocavel {
        id: linha
        objectName: "linha"
        width: parent.width
        prefixo: "chip"
        contagem: 5
        construirItem: AlvoFocavel {
            required property int index
            objectName: "chip" + index
            width: 60; height: 40
            no: linha.no(index)
        }
    }
    AlvoFocavel { objectName: "fora"; y: 60; width: 60; height: 30 }
}
)");
        QVERIFY(raiz);
        auto *linha = palco.item<zuna::ColecaoFocavel>("linha");
        QTRY_VERIFY(palco.item("chip3"));
        QQuickItem *chip = palco.item("chip3");
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, {}, chip->mapToScene(QPointF(30, 20)).toPoint());
        QCOMPARE(rotuloFocado(palco), QStringLiteral("chip-3"));
        QCOMPARE(linha->property("indiceGuardado").toInt(), 3);
        palco.clicar(Qt::Key_Left);
        QCOMPARE(rotuloFocado(palco), QStringLiteral("chip-2"));
        palco.item("fora")->forceActiveFocus();
        linha->focar();
        QCOMPARE(rotuloFocado(palco), QStringLiteral("chip-2"));
    }

    void listaReconstruidaDevolveOFoco() {
        PalcoQml palco;
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    width: 300; height: 400
    property int n: 10
    ListaFocavel {
        id: lista
        objectName: "lista"
        anchors.fill: parent
        prefixo: "categoria"
        contagem: parent.n
        construirItem: AlvoFocavel {
            required property int index
            width: ListView.view.width; height: 30
            no: lista.no(index)
        }
    }
    ListaFocavel {
        id: outra
        objectName: "outra"
        width: 10; height: 10
        contagem: parent.n
        construirItem: AlvoFocavel { required property int index; width: 10; height: 10; no: outra.no(index) }
    }
}
)");
        QVERIFY(raiz);
        auto *lista = palco.item<zuna::ColecaoFocavel>("lista");
        auto *outra = palco.item<zuna::ColecaoFocavel>("outra");
        lista->irParaIndice(8, true);
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("categoria-8"));
        outra->setProperty("indiceGuardado", 6);
        palco.clicar(Qt::Key_Up);
        QCOMPARE(rotuloFocado(palco), QStringLiteral("categoria-7"));
        palco.clicar(Qt::Key_Down);
        QCOMPARE(lista->property("indiceGuardado").toInt(), 8);
        raiz->setProperty("n", 5);
        // The focused item went away: after the next frame focus is back on the last item.
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("categoria-4"));
        QCOMPARE(outra->property("indiceGuardado").toInt(), 0);
        // Right has no action here: it is not handled and nothing moves.
        palco.clicar(Qt::Key_Right);
        QCOMPARE(rotuloFocado(palco), QStringLiteral("categoria-4"));
    }

    void listaLongaTrazOItemDistanteAAresta() {
        // An item far outside the built ones is brought just on screen, at the
        // edge it came from, not to the middle of the list.
        PalcoQml palco;
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    id: raiz
    width: 300; height: 400
    property int feitas: 0
    ListaFocavel {
        id: lista
        objectName: "lista"
        anchors.fill: parent
        prefixo: "linha"
        contagem: 100
        construirItem: AlvoFocavel {
            required property int index
            width: ListView.view.width; height: 30
            no: lista.no(index)
            Component.onCompleted: raiz.feitas++
        }
    }
}
)");
        QVERIFY(raiz);
        auto *lista = palco.item<zuna::ColecaoFocavel>("lista");
        QTRY_VERIFY(raiz->property("feitas").toInt() > 0);
        // The first rows are all built once the window has stopped drawing.
        QVERIFY(palco.esperarQuieto());
        const int antes = raiz->property("feitas").toInt();
        lista->irParaIndice(50, true);
        // The rows around item 50 are built once: about a view's worth (14 of
        // them), not a page at the item and another above it.
        QVERIFY2(raiz->property("feitas").toInt() - antes <= 18,
                 qPrintable(QString::number(raiz->property("feitas").toInt() - antes)));
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("linha-50"));
        auto *vista = lista->property("vista").value<QQuickItem *>();
        QVERIFY(vista);
        // Item 50 spans 1500–1530: its bottom meets the view's bottom edge (1530 − 400).
        QTRY_COMPARE(vista->property("contentY").toDouble(), 1130.0);
        // Back to a row far above (once the scroll there is over): it lands at the top edge.
        QVERIFY(palco.esperarQuieto());
        lista->irParaIndice(5, true);
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("linha-5"));
        QTRY_COMPARE(vista->property("contentY").toDouble(), 150.0);
    }

    void grelhaNasArestas() {
        PalcoQml palco;
        QQuickItem *raiz = palco.carregar(qmlGrelha);
        QVERIFY(raiz);
        auto *grelha = palco.item<zuna::ColecaoFocavel>("grelha");
        struct Caso {
            int de;
            int tecla;
            int para;
            bool sai;
        };
        const Caso casos[] = {{5, Qt::Key_Down, 9, false}, {6, Qt::Key_Down, 9, false}, {9, Qt::Key_Down, 9, true},
                              {3, Qt::Key_Right, 3, false}, {9, Qt::Key_Right, 9, false},
                              {4, Qt::Key_Left, 4, false}, {2, Qt::Key_Up, 2, true}, {9, Qt::Key_Up, 5, false}};
        for (const Caso &c : casos) {
            grelha->registo()->focar(c.de);
            QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("cartaz-%1").arg(c.de));
            const int antes = inteiro(raiz, "foraDaGrelha");
            palco.clicar(c.tecla);
            QCOMPARE(rotuloFocado(palco), QStringLiteral("cartaz-%1").arg(c.para));
            QCOMPARE(inteiro(raiz, "foraDaGrelha") - antes, c.sai ? 1 : 0);
        }
        // Auto-repeat is never the grid's.
        grelha->registo()->focar(0);
        palco.premir(Qt::Key_Right, Qt::NoModifier, true);
        QCOMPARE(rotuloFocado(palco), QStringLiteral("cartaz-0"));
    }

    // The stage's walk through the focus: steps the grid takes get there (by
    // label or by the start of one); a step it does not take stops the walk,
    // which names that step and the label the focus was left on.
    void percursoDoFocoDizOndeParou() {
        PalcoQml palco;
        QVERIFY(palco.carregar(qmlGrelha));
        palco.item<zuna::ColecaoFocavel>("grelha")->registo()->focar(0);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("cartaz-0"));
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Right, "cartaz-1"}, {Qt::Key_Down, "cartaz-5"},
                                      {Qt::Key_Left, "cartaz-*"}}),
                 QString());
        QCOMPARE(palco.rotuloFocado(), QStringLiteral("cartaz-4"));
        // Up from the top row leaves the focus where it is: that step is given
        // only a short while to fail in, the others the usual wait.
        QCOMPARE(palco.percorrerFoco(
                     {{Qt::Key_Up, "cartaz-0"}, {Qt::Key_Up, "cartaz-9", 200}, {Qt::Key_Down, "cartaz-4"}}),
                 QStringLiteral("passo 2 (Up): esperava-se cartaz-9, o foco ficou em \"cartaz-0\""));
        QCOMPARE(palco.rotuloFocado(), QStringLiteral("cartaz-0"));
    }

    void carrilNasArestasEAoManterDireita() {
        PalcoQml palco({1000, 400});
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    id: raiz
    width: 1000; height: 300
    property int saidas: 0
    property int mantidos: 0
    property int foraDoCarril: 0
    Keys.onPressed: (e) => raiz.foraDoCarril++
    CarrilHorizontal {
        id: carril
        objectName: "carril"
        width: parent.width
        contagem: 20
        larguraItem: 100
        altura: 150
        espaco: 10
        indiceInicial: 7
        duracaoManterDireita: 150
        aoSairEsquerda: () => raiz.saidas++
        aoManterDireita: () => raiz.mantidos++
        construirItem: CartaoFocavel {
            required property int index
            width: 100; alturaConteudo: 150
            no: carril.no(index)
        }
    }
}
)");
        QVERIFY(raiz);
        auto *carril = palco.item<zuna::ColecaoFocavel>("carril");
        auto *vista = carril->property("vista").value<QQuickItem *>();
        // The item before the initial one sits at the left edge.
        QCOMPARE(vista->property("contentX").toDouble() - vista->property("originX").toDouble(), 6 * 110.0);
        carril->focar();
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("rail-item-7"));
        for (int i = 0; i < 3; ++i) {
            palco.clicar(Qt::Key_Right);
        }
        QCOMPARE(rotuloFocado(palco), QStringLiteral("rail-item-10"));
        raiz->forceActiveFocus();
        carril->focar(); // back to the initial item, not the last focused one
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("rail-item-7"));

        carril->registo()->focar(0);
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("rail-item-0"));
        palco.clicar(Qt::Key_Left);
        QCOMPARE(inteiro(raiz, "saidas"), 1);
        QCOMPARE(inteiro(raiz, "foraDoCarril"), 0);
        palco.clicar(Qt::Key_Down);
        QCOMPARE(inteiro(raiz, "foraDoCarril"), 1);

        carril->irParaIndice(19, true); // builds the item far off screen first
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("rail-item-19"));
        palco.clicar(Qt::Key_Right);
        QCOMPARE(inteiro(raiz, "foraDoCarril"), 2);

        // Holding Arrow Right past the threshold runs the action once; a short press does not.
        carril->irParaIndice(2, true);
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("rail-item-2"));
        palco.premir(Qt::Key_Right);
        QVERIFY(temporizadorArmado(carril));
        // A short hold, which only real time makes; the key-up calls the hold off.
        QTest::qWait(60);
        palco.soltar(Qt::Key_Right);
        QVERIFY(!temporizadorArmado(carril));
        QCoreApplication::processEvents();
        QCOMPARE(inteiro(raiz, "mantidos"), 0);
        palco.premir(Qt::Key_Right);
        palco.premir(Qt::Key_Right, Qt::NoModifier, true);
        palco.soltar(Qt::Key_Right, Qt::NoModifier, true);
        QTRY_COMPARE(inteiro(raiz, "mantidos"), 1);
        palco.soltar(Qt::Key_Right);
        QCOMPARE(inteiro(raiz, "mantidos"), 1);
        QCOMPARE(rotuloFocado(palco), QStringLiteral("rail-item-4"));

        // Back to the start from far along: jump to offset 0, then the initial item.
        carril->irParaIndice(19, true);
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("rail-item-19"));
        QVERIFY(palco.esperarQuieto());
        carril->irParaInicio();
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("rail-item-7"));
        QCOMPARE(carril->property("indiceGuardado").toInt(), 0);
        QVERIFY(palco.esperarQuieto());
        carril->registo()->focar(0);
        QVERIFY(palco.esperarQuieto());
        carril->irParaInicio(); // already at the start: item 0 itself
        QCOMPARE(rotuloFocado(palco), QStringLiteral("rail-item-0"));
    }

    void carrilCujosItensChegamDepois() {
        PalcoQml palco({1000, 300});
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    width: 1000; height: 300
    property int n: 0
    CarrilHorizontal {
        id: carril
        objectName: "carril"
        width: parent.width
        contagem: parent.n
        larguraItem: 100; altura: 100; espaco: 10
        indiceInicial: 3
        construirItem: CartaoFocavel { required property int index; width: 100; alturaConteudo: 100; no: carril.no(index) }
    }
}
)");
        QVERIFY(raiz);
        auto *carril = palco.item<zuna::ColecaoFocavel>("carril");
        QCOMPARE(carril->inicial(), 0);
        carril->focar(); // nothing to focus yet
        raiz->setProperty("n", 6);
        QCOMPARE(carril->inicial(), 3);
        carril->focar();
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("rail-item-3"));
        // Rebuilt with fewer items while focused: back to the initial item after the next frame.
        raiz->setProperty("n", 2);
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("rail-item-1"));
    }

    // Items that arrive after the rail exists (a load that ends later) still open
    // it scrolled to its initial item, whether the count or the model comes first.
    void carrilAbreNoInicialQuandoOsItensChegam_data() {
        QTest::addColumn<QByteArray>("ligacao");
        QTest::newRow("contagem") << QByteArray("contagem: raiz.itens.length");
        QTest::newRow("modelo") << QByteArray("modelo: raiz.itens; contagem: raiz.itens.length");
    }

    void carrilAbreNoInicialQuandoOsItensChegam() {
        QFETCH(QByteArray, ligacao);
        PalcoQml palco({1000, 300});
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    id: raiz
    width: 1000; height: 300
    property var itens: []
    CarrilHorizontal {
        id: carril
        objectName: "carril"
        width: parent.width
        )" + ligacao + R"(
        larguraItem: 100; altura: 100; espaco: 10
        indiceInicial: 7
        construirItem: CartaoFocavel {
            required property int index
            width: 100; alturaConteudo: 100; no: carril.no(index)
        }
    }
}
)");
        QVERIFY(raiz);
        auto *carril = palco.item<zuna::ColecaoFocavel>("carril");
        auto *vista = carril->property("vista").value<QQuickItem *>();
        const auto deslocamento = [vista] {
            return vista->property("contentX").toDouble() - vista->property("originX").toDouble();
        };
        QVERIFY(palco.esperarQuieto());
        QCOMPARE(deslocamento(), 0.0);
        QVariantList itens;
        for (int i = 0; i < 20; ++i) {
            itens << i;
        }
        raiz->setProperty("itens", itens);
        QTRY_COMPARE_WITH_TIMEOUT(deslocamento(), 660.0, 20000);
        carril->focar();
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("rail-item-7"));
        // Emptied and filled again (a reload) while focus is elsewhere: it opens
        // on its initial item again.
        raiz->forceActiveFocus();
        raiz->setProperty("itens", QVariantList());
        QTRY_COMPARE(deslocamento(), 0.0);
        raiz->setProperty("itens", itens);
        QTRY_COMPARE_WITH_TIMEOUT(deslocamento(), 660.0, 20000);
    }

    void linhaQuebradaVaiAoVizinhoMaisProximo() {
        PalcoQml palco;
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    width: 330; height: 300
    LinhaFocavel {
        id: linha
        objectName: "linha"
        width: 330
        prefixo: "filtro"
        quebrarLinhas: true
        espaco: 10
        contagem: 5
        construirItem: AlvoFocavel {
            required property int index
            width: index < 3 ? 100 : 150; height: 40
            no: linha.no(index)
        }
    }
}
)");
        QVERIFY(raiz);
        auto *linha = palco.item<zuna::ColecaoFocavel>("linha");
        linha->registo()->focar(1);
        QCOMPARE(rotuloFocado(palco), QStringLiteral("filtro-1"));
        palco.clicar(Qt::Key_Down);
        QCOMPARE(rotuloFocado(palco), QStringLiteral("filtro-4")); // centre 160 is nearer 235 than 75
        palco.clicar(Qt::Key_Up);
        QCOMPARE(rotuloFocado(palco), QStringLiteral("filtro-2"));
        palco.clicar(Qt::Key_Right);
        QCOMPARE(rotuloFocado(palco), QStringLiteral("filtro-3"));
        // Lines start at the left, or centred on request.
        auto *item3 = linha->registo()->no(3)->item();
        QCOMPARE(item3->position(), QPointF(0, 50)); // (unscaled: the focused item grows about its centre)
        QCOMPARE(linha->height(), 90.0);
        linha->setProperty("alinhamento", int(Qt::AlignHCenter));
        QTRY_COMPARE(item3->x(), 10.0);
        QCOMPARE(linha->registo()->no(0)->item()->x(), 5.0);
    }

    void contentorPaginaAlta() {
        PalcoQml palco({640, 600});
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    id: raiz
    width: 640; height: 600
    property int foraDaPagina: 0
    Keys.onPressed: (e) => raiz.foraDaPagina++
    ContentorPagina {
        id: pagina
        objectName: "pagina"
        anchors.fill: parent
        duracaoRolagem: 0
        autoFoco: true
        Row {
            height: 40
            EntradaPagina { objectName: "a"; Botao { rotulo: "A" } }
            EntradaPagina { objectName: "b"; Botao { rotulo: "B" } }
        }
        EntradaPagina { objectName: "c"; Botao { rotulo: "C" } }
        Item { height: 1400 }
        EntradaPagina { objectName: "d"; Botao { rotulo: "D" } }
        Item { height: 300 }
        EntradaPagina { objectName: "e"; CampoPesquisa { objectName: "campo" } }
        Item { height: 900 }
    }
}
)");
        QVERIFY(raiz);
        auto *pagina = palco.item<zuna::EstadoContentorPagina>("pagina");
        auto *rolagem = pagina->property("rolagem").value<QQuickItem *>();
        auto entrada = [&](const char *n) { return palco.item<zuna::EntradaPagina>(n); };
        auto deslocamento = [&] { return rolagem->property("contentY").toDouble(); };
        // autoFoco: the topmost stop; two stops in one row go in registration order.
        QTRY_VERIFY(entrada("a")->temFoco());
        palco.clicar(Qt::Key_Down);
        QVERIFY(entrada("b")->temFoco());
        palco.clicar(Qt::Key_Down);
        QVERIFY(entrada("c")->temFoco());
        // D starts far below the view: the page scrolls 75% of 600 per press, focus stays.
        palco.clicar(Qt::Key_Down);
        QVERIFY(entrada("c")->temFoco());
        QCOMPARE(deslocamento(), 450.0);
        palco.clicar(Qt::Key_Down);
        QCOMPARE(deslocamento(), 900.0);
        QVERIFY(entrada("c")->temFoco());
        palco.clicar(Qt::Key_Down);
        QVERIFY(entrada("d")->temFoco());
        // The text field's row passes arrows on instead of keeping them.
        palco.clicar(Qt::Key_Down);
        QVERIFY(entrada("e")->temFoco());
        palco.clicar(Qt::Key_X);
        QCOMPARE(palco.item("campo")->property("texto").toString(), QStringLiteral("x"));
        palco.clicar(Qt::Key_Up);
        QVERIFY(entrada("d")->temFoco());
        palco.clicar(Qt::Key_Down);
        QVERIFY(entrada("e")->temFoco());
        // Past the last stop: scroll to the end, then let the key go.
        const double maximo = rolagem->property("contentHeight").toDouble() - rolagem->height();
        int voltas = 0;
        while (deslocamento() < maximo - 1 && voltas++ < 10) {
            const int fora = inteiro(raiz, "foraDaPagina");
            palco.clicar(Qt::Key_Down);
            QCOMPARE(inteiro(raiz, "foraDaPagina"), fora);
        }
        QCOMPARE(deslocamento(), maximo);
        palco.clicar(Qt::Key_Down);
        QCOMPARE(inteiro(raiz, "foraDaPagina"), 1);
        // Focusing the page as a whole returns to the remembered stop.
        raiz->forceActiveFocus();
        pagina->focarPrimeiro();
        QVERIFY(entrada("e")->temFoco());
        // Arrow Left on a button without an exit action is not the container's.
        entrada("d")->focar();
        palco.clicar(Qt::Key_Left);
        QCOMPARE(inteiro(raiz, "foraDaPagina"), 2);
    }

    void ponteiro() {
        PalcoQml palco;
        QQuickItem *raiz = palco.carregar(qmlAtivacao);
        QVERIFY(raiz);
        auto *simples = palco.item<zuna::EstadoFocavel>("simples");
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, {}, simples->mapToScene(QPointF(50, 20)).toPoint());
        QVERIFY(simples->focado()); // a press takes focus, the tap activates
        QCOMPARE(inteiro(raiz, "ativacoes"), 1);
        // Released outside: no tap.
        auto *comLongo = palco.item<zuna::EstadoFocavel>("comLongo");
        QTest::mousePress(&palco.janela(), Qt::LeftButton, {}, comLongo->mapToScene(QPointF(50, 20)).toPoint());
        QTest::mouseRelease(&palco.janela(), Qt::LeftButton, {}, QPoint(390, 290));
        QVERIFY(comLongo->focado());
        QCOMPARE(inteiro(raiz, "ativacoes"), 1);
    }

    void focarAoAbrirNoContentor() {
        PalcoQml palco;
        QVERIFY(palco.carregar(R"(
import QtQuick
import Zuna
ContentorPagina {
    width: 400; height: 300
    Item { height: 30 }
    FocarAoAbrir {}
    EntradaPagina { objectName: "primeira"; Botao { rotulo: "1" } }
    EntradaPagina { Botao { rotulo: "2" } }
}
)"));
        QTRY_VERIFY(palco.item<zuna::EntradaPagina>("primeira")->temFoco());
    }

    void moverFocoVerticalOuSair() {
        PalcoQml palco;
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    id: raiz
    width: 300; height: 300
    property int saidas: 0
    property bool segundaAtiva: true
    Keys.onPressed: (e) => { e.accepted = Foco.moverFocoVerticalOuSair(e.key, e.isAutoRepeat,
                                                     [primeiro, null, segundo, terceiro], () => raiz.saidas++) }
    Column {
        Botao { id: primeiro; objectName: "primeiro"; rotulo: "1"; enabled: raiz.segundaAtiva }
        Botao { id: segundo; objectName: "segundo"; rotulo: "2"; enabled: raiz.segundaAtiva }
        Botao { id: terceiro; objectName: "terceiro"; rotulo: "3" }
    }
}
)");
        QVERIFY(raiz);
        auto *primeiro = palco.item<zuna::EstadoFocavel>("primeiro");
        auto *terceiro = palco.item<zuna::EstadoFocavel>("terceiro");
        primeiro->forceActiveFocus();
        palco.clicar(Qt::Key_Down);
        QVERIFY(palco.item<zuna::EstadoFocavel>("segundo")->focado());
        palco.clicar(Qt::Key_Up);
        QVERIFY(primeiro->focado());
        palco.clicar(Qt::Key_Up);
        QCOMPARE(inteiro(raiz, "saidas"), 1);
        // From the third with the first two unable to take focus: not handled, no exit.
        terceiro->forceActiveFocus();
        raiz->setProperty("segundaAtiva", false);
        palco.clicar(Qt::Key_Up);
        QVERIFY(terceiro->focado());
        QCOMPARE(inteiro(raiz, "saidas"), 1);
    }

    void escalaTv() {
        PalcoQml palco({1920, 1080});
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Item {
    width: 1920; height: 1080
    EscalaTv { objectName: "tv"; anchors.fill: parent; classeAparelho: "tv"; Item { objectName: "filhoTv" } }
    EscalaTv { objectName: "desktop"; anchors.fill: parent; classeAparelho: "desktop" }
}
)");
        QVERIFY(raiz);
        auto *tv = palco.item("tv");
        QCOMPARE(tv->property("escala").toDouble(), 1.5);
        auto *interior = tv->findChild<QQuickItem *>(QStringLiteral("interiorEscalaTv"));
        QCOMPARE(interior->height(), 720.0);
        QCOMPARE(interior->width(), 1280.0);
        QCOMPARE(interior->mapToScene(QPointF(1280, 720)), QPointF(1920, 1080));
        QCOMPARE(palco.item("desktop")->property("escala").toDouble(), 1.0);
    }
};

QTEST_MAIN(TesteFocoQuick)
#include "teste_foco_quick.moc"
