// Renders a page built from the kit under a real X display at two window sizes,
// saves the screenshots as test artefacts (tests/artefactos/ in the build
// folder) and checks positions and sizes against the kit's measures.
#include "palco_qml.h"
#include "tempo_animacoes.h"

#include "ui/kit/colecao_focavel.h"
#include "ui/kit/estado_focavel.h"
#include "ui/kit/pintura_marca.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

using zuna::teste::PalcoQml;

namespace {
const QByteArray qmlPagina = R"(
import QtQuick
import Zuna
FundoEcra {
    id: raiz
    brilhoFundo: true
    MolduraEcra {
        objectName: "moldura"
        anchors.fill: parent
        color: "transparent"
        titulo: "Filmes"
        subtitulo: "Tudo o que há para ver"
        ContentorPagina {
            id: pagina
            objectName: "pagina"
            anchors.fill: parent
            largo: true
            EntradaPagina {
                BarraFiltros {
                    objectName: "filtros"
                    width: parent.width
                    rotulos: ["Todos", "Ação", "Comédia", "Drama"]
                    selecionado: 1
                    sempreAtivos: [3]
                }
            }
            EntradaPagina {
                CarrilHorizontal {
                    id: carril
                    objectName: "carril"
                    width: parent.width
                    contagem: 12
                    larguraItem: 140
                    altura: 236
                    espaco: 12
                    construirItem: CartaoFocavel {
                        required property int index
                        width: 140
                        alturaConteudo: 210
                        no: carril.no(index)
                        Rectangle { anchors.fill: parent; radius: 10; color: Tema.preenchimentoCartao; border.color: Tema.contorno }
                        legenda: Text { text: "Título " + index; color: Tema.textoSecundario; font.family: Tema.fonteCorpo; font.pixelSize: 13 }
                    }
                }
            }
            EntradaPagina {
                Row {
                    spacing: 12
                    Botao { objectName: "primario"; rotulo: "Ver agora"; icone: "play_arrow" }
                    Botao { objectName: "progresso"; rotulo: "Continuar"; progresso: 0.4 }
                    Botao { objectName: "secundario"; rotulo: "Trailer"; estilo: Tema.secundario }
                    Botao { objectName: "pilula"; rotulo: "Filtro"; estilo: Tema.secundario; pilula: true; botaoCompacto: true }
                    Botao { objectName: "ativo"; rotulo: "Na lista"; estilo: Tema.ativo }
                    BotaoIcone { objectName: "icone"; icone: "star" }
                    BotaoIcone { objectName: "redondo"; icone: "close"; redondo: true }
                }
            }
            EntradaPagina {
                GrelhaConteudo {
                    id: grelha
                    objectName: "grelha"
                    width: parent.width
                    height: 400
                    contagem: 8
                    colunas: 4
                    espaco: 12
                    proporcao: 16 / 9
                    prefixo: "cartaz"
                    construirItem: CartaoFocavel {
                        required property int index
                        width: grelha.larguraCelula
                        alturaConteudo: grelha.alturaCelula
                        no: grelha.no(index)
                        Rectangle { anchors.fill: parent; radius: 10; color: Tema.superficie; border.color: Tema.contorno }
                    }
                }
            }
            MensagemVazia { mensagem: "Nada mais por aqui." }
        }
    }
}
)";

QRectF caixaNaCena(QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }
} // namespace

class TesteKitVisual : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QGuiApplication::setFont(QFont(QStringLiteral("Inter"))); }
    // Every warning fails but one that Qt's animation timer prints by itself under
    // X at times; QML warnings fail through PalcoQml as well.
    void init() {
        zuna::teste::falharComAvisosVisuais();
    }

    void paginaEmDoisTamanhos_data() {
        zuna::teste::linhasDeTamanhos();
    }
    void paginaEmDoisTamanhos() {
        QFETCH(QSize, tamanho);
        PalcoQml palco(tamanho);
        QQuickItem *raiz = palco.carregar(qmlPagina);
        QVERIFY(raiz);

        // The page body: 820 wide, centred; its content 32 in from each side.
        auto *corpo = palco.item("corpoPagina");
        QVERIFY(corpo);
        QCOMPARE(corpo->width(), 820.0);
        QCOMPARE(caixaNaCena(corpo).left(), (tamanho.width() - 820) / 2.0);
        const double esquerdaConteudo = (tamanho.width() - 820) / 2.0 + 32;

        // The frame's title: page margin from the left, 20 from the top outside the shell.
        auto *titulo = palco.item("tituloMoldura");
        QCOMPARE(caixaNaCena(titulo).left(), 32.0);
        QVERIFY(qAbs(caixaNaCena(titulo).top() - 20) <= 2);

        // Filter chips: a 56-high row, 24 in from its left, pills 8 apart.
        auto *filtros = palco.item<zuna::ColecaoFocavel>("filtros");
        QCOMPARE(filtros->height(), 56.0);
        QQuickItem *chip0 = filtros->registo()->no(0)->item();
        QQuickItem *chip1 = filtros->registo()->no(1)->item();
        QVERIFY(chip0 && chip1);
        QCOMPARE(caixaNaCena(chip0).left(), esquerdaConteudo + 24);
        QCOMPARE(caixaNaCena(chip1).left() - caixaNaCena(chip0).right(), 8.0);
        QCOMPARE(chip1->property("estilo").toInt(), 2);                          // selected: active
        QCOMPARE(filtros->registo()->no(3)->item()->property("estilo").toInt(), 2); // always active
        QCOMPARE(chip0->property("estilo").toInt(), 1);

        // The rail: items 140 wide, 12 apart, labelled rail-item-i.
        auto *carril = palco.item<zuna::ColecaoFocavel>("carril");
        QQuickItem *c0 = carril->registo()->no(0)->item();
        QQuickItem *c2 = carril->registo()->no(2)->item();
        QVERIFY(c0 && c2);
        QCOMPARE(caixaNaCena(c2).left() - caixaNaCena(c0).left(), 2 * (140.0 + 12.0));
        QCOMPARE(carril->registo()->no(2)->rotulo(), QStringLiteral("rail-item-2"));

        // Buttons: padding 20 × 12 around the label, radius 8; a compact pill 14 × 7.
        auto *primario = palco.item("primario");
        auto *conteudo = primario->findChild<QQuickItem *>(QStringLiteral("conteudoBotao"));
        QCOMPARE(primario->height(), conteudo->height() + 24);
        QCOMPARE(primario->width(), conteudo->width() + 40);
        QCOMPARE(caixaNaCena(conteudo).left() - caixaNaCena(primario).left(), 20.0);
        auto *pilula = palco.item("pilula");
        auto *conteudoPilula = pilula->findChild<QQuickItem *>(QStringLiteral("conteudoBotao"));
        QCOMPARE(pilula->height(), conteudoPilula->height() + 14);
        QCOMPARE(pilula->width(), conteudoPilula->width() + 28);
        QCOMPARE(palco.item("icone")->width(), 44.0);
        QCOMPARE(palco.item("redondo")->width(), 30.0);

        // Grid: four columns, 12 apart.
        auto *grelha = palco.item<zuna::ColecaoFocavel>("grelha");
        QQuickItem *g0 = grelha->registo()->no(0)->item();
        QQuickItem *g1 = grelha->registo()->no(1)->item();
        QQuickItem *g4 = grelha->registo()->no(4)->item();
        QVERIFY(g0 && g1 && g4);
        QCOMPARE(caixaNaCena(g1).left() - caixaNaCena(g0).right(), 12.0);
        QCOMPARE(caixaNaCena(g0).width() * 4 + 3 * 12, 820.0 - 64);
        QVERIFY(qAbs(caixaNaCena(g4).top() - caixaNaCena(g0).bottom() - 12) < 0.01);
        QCOMPARE(caixaNaCena(g4).left(), caixaNaCena(g0).left()); // the fifth cell opens the second row
        QCOMPARE(caixaNaCena(grelha->registo()->no(3)->item()).top(), caixaNaCena(g0).top());

        // Focus: a card lifts by 4 with its ring; a button grows to 1.06.
        const QRectF antes = caixaNaCena(c0);
        carril->registo()->focar(0);
        auto *cartao = qobject_cast<zuna::EstadoFocavel *>(c0);
        QVERIFY(cartao->focado());
        auto *botao = qobject_cast<zuna::EstadoFocavel *>(palco.item("secundario"));
        const double larguraBotao = botao->width();
        auto *anel = c0->findChild<QQuickItem *>(QStringLiteral("anelFoco"));
        QVERIFY(anel);
        // The 150 ms lift and ring animations run to their end.
        QTRY_VERIFY(qAbs(caixaNaCena(anel).top() - (antes.top() - 4)) < 0.01);
        QTRY_COMPARE(anel->opacity(), 1.0);
        palco.esperarFrame();
        const QImage soCartao = palco.janela().grabWindow();
        const QRectF caixaAnel = caixaNaCena(anel);
        const QColor pixelAnel = soCartao.pixelColor(qRound(caixaAnel.center().x()), qRound(caixaAnel.top() + 0.5));
        QVERIFY2(pixelAnel.lightness() > 200, qPrintable(pixelAnel.name()));
        botao->forceActiveFocus();
        QTRY_COMPARE(caixaNaCena(botao).width(), larguraBotao * 1.06);
        palco.esperarFrame();

        // The background: dark at the bottom corners, never pure black.
        const QImage imagem = palco.janela().grabWindow();
        QCOMPARE(imagem.size(), tamanho * palco.janela().devicePixelRatio());
        const QColor canto = imagem.pixelColor(2, imagem.height() - 2);
        QVERIFY2(canto.blue() > canto.red() && canto.lightness() < 40, qPrintable(canto.name()));

        const QString pasta = zuna::teste::pastaArtefactos();
        const QString nome = QStringLiteral("%1/kit_%2x%3").arg(pasta).arg(tamanho.width()).arg(tamanho.height());
        QVERIFY(imagem.save(nome + QStringLiteral(".png")));
        QVERIFY(soCartao.save(nome + QStringLiteral("_cartao.png")));
    }

    // The background is painted small and stretched: on screen it must still be
    // the full-size painting (no offset, no stale picture after a resize or a
    // glow change), within a few levels of rounding.
    void fundoReduzidoIgualAoPintadoInteiro_data() {
        QTest::addColumn<QSize>("inicial");
        QTest::addColumn<QSize>("final");
        QTest::addColumn<bool>("brilhoFinal");
        QTest::newRow("mesmo tamanho, brilho ligado") << QSize(640, 360) << QSize(640, 360) << true;
        QTest::newRow("redimensionado, sem brilho") << QSize(900, 300) << QSize(400, 700) << false;
        QTest::newRow("redimensionado, brilho ligado") << QSize(501, 333) << QSize(800, 450) << true;
    }
    void fundoReduzidoIgualAoPintadoInteiro() {
        QFETCH(QSize, inicial);
        QFETCH(QSize, final);
        QFETCH(bool, brilhoFinal);
        PalcoQml palco(inicial);
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
FundoEcra { anchors.fill: parent }
)");
        QVERIFY(raiz);
        palco.esperarFrame();
        palco.janela().resize(final);
        raiz->setProperty("brilhoFundo", brilhoFinal);
        QTRY_COMPARE(raiz->size(), QSizeF(final));
        palco.esperarFrame();
        const QImage visto = palco.janela().grabWindow().convertToFormat(QImage::Format_RGB32);
        const qreal r = palco.janela().devicePixelRatio();
        QCOMPARE(visto.size(), final * r);

        // The largest difference from the full-size painting with or without the glow, and where.
        auto diferenca = [&](bool brilho) {
            QImage inteiro(visto.size(), QImage::Format_RGB32);
            {
                QPainter p(&inteiro);
                p.scale(r, r);
                zuna::pintarFundoEcra(p, QRectF(QPointF(0, 0), QSizeF(final)), brilho);
            }
            std::pair<int, QPoint> pior{0, {}};
            for (int y = 0; y < visto.height(); y += 3) {
                for (int x = 0; x < visto.width(); x += 3) {
                    const QRgb a = visto.pixel(x, y);
                    const QRgb b = inteiro.pixel(x, y);
                    const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b))});
                    if (d > pior.first) {
                        pior = {d, {x, y}};
                    }
                }
            }
            return pior;
        };
        const auto [pior, onde] = diferenca(brilhoFinal);
        QVERIFY2(pior <= 3,
                 qPrintable(QStringLiteral("%1 níveis em %2,%3").arg(pior).arg(onde.x()).arg(onde.y())));
        // The other glow setting is told apart: the comparison sees the glow.
        QVERIFY2(diferenca(!brilhoFinal).first > 10, "o brilho de baixo não se distingue");
    }

    void simboloEFundo() {
        PalcoQml palco({400, 300});
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
FundoEcra {
    width: 400; height: 300
    Column {
        anchors.centerIn: parent
        spacing: 16
        SimboloMarca { objectName: "simbolo"; tamanho: 104; width: 104; height: 104 }
        LogotipoMarca {}
        Row { spacing: 12; PontoPulsante {} IconeOrdenar {} Pulsacao { Text { text: "ao vivo"; color: "white" } } }
    }
}
)");
        QVERIFY(raiz);
        palco.esperarFrame();
        const QImage imagem = palco.janela().grabWindow();
        auto *simbolo = palco.item("simbolo");
        const QPointF origem = simbolo->mapToScene(QPointF(0, 0));
        // Inside the back triangle: brand blue; the top-left corner of the square: background.
        const QColor azul = imagem.pixelColor(qRound(origem.x() + 130 * 104 / 512.0), qRound(origem.y() + 256 * 104 / 512.0));
        QVERIFY2(azul.blue() > 150 && azul.blue() > azul.red(), qPrintable(azul.name()));
        const QColor fundo = imagem.pixelColor(qRound(origem.x() + 2), qRound(origem.y() + 2));
        QVERIFY2(fundo.lightness() < 40, qPrintable(fundo.name()));
        const QString pasta = zuna::teste::pastaArtefactos();
        QVERIFY(imagem.save(pasta + QStringLiteral("/marca.png")));
    }

    // The pulsing dot fades in and out at its full size: early in a breath the
    // whole 7 px circle is drawn, faint, not a small bright dot.
    void pontoPulsanteRespiraPelaOpacidade() {
        // The breath loops: the test holds its time 150 ms in.
        zuna::teste::TempoAnimacoes tempo;
        PalcoQml palco({80, 80});
        QQuickItem *raiz = palco.carregar(R"(
import QtQuick
import Zuna
Rectangle {
    width: 80; height: 80
    color: "black"
    PontoPulsante { objectName: "ponto"; x: 36; y: 36 }
}
)");
        QVERIFY(raiz);
        tempo.avancarMs(150);
        palco.esperarFrame();
        const QImage imagem = palco.janela().grabWindow();
        QVERIFY(imagem.save(zuna::teste::pastaArtefactos() + QStringLiteral("/ponto_pulsante.png")));
        const qreal r = palco.janela().devicePixelRatio();
        auto brilho = [&](qreal x, qreal y) { return imagem.pixelColor(qRound(x * r), qRound(y * r)).lightness(); };
        const int centro = brilho(39.5, 39.5);
        // Near the edge of the circle (about 2.5 px from its centre) the dot is drawn.
        for (const auto &[dx, dy] : {std::pair{-2.5, 0.0}, {2.5, 0.0}, {0.0, -2.5}, {0.0, 2.5}}) {
            QVERIFY2(brilho(39.5 + dx, 39.5 + dy) > 8, qPrintable(QStringLiteral("%1,%2").arg(dx).arg(dy)));
        }
        // ...and faintly: the accent colour at a quarter or so of its opacity.
        const int cheio = QColor(palco.item("ponto")->property("color").value<QColor>()).lightness();
        QVERIFY2(centro > 8 && centro < cheio * 3 / 4, qPrintable(QStringLiteral("%1 de %2").arg(centro).arg(cheio)));
    }
};

QTEST_MAIN(TesteKitVisual)
#include "teste_kit_visual.moc"
