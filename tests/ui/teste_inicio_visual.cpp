// The running program's home screen under a real X display, on the demo
// catalogue (its pictures served from 127.0.0.1) and on a catalogue loaded
// from a fake panel, at 1280×720 and 1920×1080: the carousel and the rows are
// drawn, the keyboard alone moves between them, and the screenshots are kept
// as artefacts (tests/artefactos/ in the build folder).
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "catalogue/fontes_catalogo.h"
#include "fontes_falsas.h"
#include "imagens_teste.h"
#include "palco_qml.h"
#include "ui/kit/estado_focavel.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/roteador.h"

#include <QBuffer>
#include <QHttpServer>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTest>

using namespace zuna;
using zuna::teste::PalcoQml;
using zuna::teste::ServidorImagens;

namespace {

// Every picture the demo asks for: a gradient of a colour drawn from its path,
// A picture's size comes from its path's seed/<id>/<w>/<h> tail.
QSize tamanhoImagem(const QString &caminho) {
    const QStringList partes = caminho.split(u'/', Qt::SkipEmptyParts);
    int w = 400;
    int h = 580;
    if (partes.size() >= 4 && partes.at(partes.size() - 4) == u"seed") {
        w = std::clamp(partes.at(partes.size() - 2).toInt(), 16, 1600);
        h = std::clamp(partes.last().toInt(), 16, 1600);
    }
    return {w, h};
}


} // namespace

class TesteInicioVisual : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() { teste::falharComAvisosVisuais(); }

    void inicio_data() {
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<bool>("painel");
        for (const QSize t : {QSize(1280, 720), QSize(1920, 1080)}) {
            const QString n = QStringLiteral("%1x%2").arg(t.width()).arg(t.height());
            QTest::newRow(qPrintable(n + QStringLiteral(" demo"))) << t << false;
            QTest::newRow(qPrintable(n + QStringLiteral(" painel"))) << t << true;
        }
    }
    void inicio() {
        QFETCH(QSize, tamanho);
        QFETCH(bool, painel);
        ServidorImagens imagens(tamanhoImagem);
        teste::AmbienteTeste ambiente;
        ambiente.definirVariavel("ZUNA_DEMO_IMAGENS_URL", (imagens.base() + QStringLiteral("/img")).toUtf8());
        ambiente.definirVariavel("ZUNA_DEMO_MEDIA_URL", imagens.base().toUtf8());
        construirTitulosDemo(false);
        teste::PainelFalso fake(QStringLiteral("A"), teste::ConteudoFalso{.canais = 10, .filmes = 60, .series = 20});
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        ControladorCatalogo *catalogo = estado->catalogo();
        if (painel) {
            teste::carregarPainelTeste(catalogo, ambiente.armazem(), arranque.e.definicoes, fake.base());
            QVERIFY(catalogo->ligado());
        }
        estado->roteador()->ir(QStringLiteral("/home"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregar("import QtQuick\nimport Zuna\nMain {}"));
        auto *carrossel = palco.item("carrosselDestaque");
        QTRY_VERIFY(carrossel && carrossel->isVisible() && carrossel->height() > 200);
        // Rows are computed once the views are ready.
        QTRY_VERIFY_WITH_TIMEOUT(palco.item("inicioACarregar") && !palco.item("inicioACarregar")->isVisible(), 20000);
        QVERIFY(palco.item("linha-pop-filmes") || palco.item("linha-recentes") || palco.item("linha-lancamentos"));
        // The bar holds the focus at start; Down enters the content at the carousel (the
        // action the home registered with the shell), Down again reaches the first row.
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("nav-0"));
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("hero-acao-0"));
        palco.clicar(Qt::Key_Down);
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("rail-item-")));
        palco.clicar(Qt::Key_Right);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("rail-item-1"));
        palco.clicar(Qt::Key_Up);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("hero-acao-0"));
        // Up from the carousel goes to the navigation bar.
        palco.clicar(Qt::Key_Up);
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("hero-acao-0"));

        // Pictures in (demo): wait for the backdrop.
        if (!painel) {
            auto *fundo = palco.item("fundoDestaque");
            QTRY_VERIFY_WITH_TIMEOUT(fundo && fundo->property("carregada").toBool(), 20000);
        }
        // The first row's cards carry their names and, on the demo, their posters.
        QTest::qWait(painel ? 600 : 2000);
        palco.esperarFrame();
        const QImage imagem = palco.janela().grabWindow();
        const QString nome = QStringLiteral("%1/inicio_%2_%3x%4.png")
                                 .arg(teste::pastaArtefactos(), painel ? QStringLiteral("painel") : QStringLiteral("demo"))
                                 .arg(tamanho.width())
                                 .arg(tamanho.height());
        QVERIFY(imagem.save(nome));
        estado->libertar();
    }
};

QTEST_MAIN(TesteInicioVisual)
#include "teste_inicio_visual.moc"
