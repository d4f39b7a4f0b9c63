// The running program's home screen under a real X display, on the demo
// catalogue (its pictures served from 127.0.0.1) and on a catalogue loaded
// from a fake panel, at 1280×720 and 1920×1080: the carousel and the rows are
// drawn, the keyboard alone moves between them, Back jumps to the top, the
// provider notices are a focus stop when there are some, rows never computed
// show the loading view, and the screenshots are kept as artefacts
// (tests/artefactos/ in the build folder).
#include "account/mensagens_fornecedor.h"
#include "account/servico_aparelho.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "catalogue/fontes_catalogo.h"
#include "esperas_teste.h"
#include "fontes_falsas.h"
#include "imagens_teste.h"
#include "palco_qml.h"
#include "profiles/lista_perfis.h"
#include "raiz_teste.h"
#include "servico_conta_falso.h"
#include "ui/kit/atalhos_teclado.h"
#include "ui/kit/estado_focavel.h"
#include "ui/kit/focavel_pagina.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/atalhos_roteador.h"
#include "ui/navegacao/roteador.h"

#include <QBuffer>
#include <QHttpServer>
#include <QImage>
#include <QPainter>
#include <QPropertyAnimation>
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

// Presses Down until the page has scrolled (a few rows down); false when it never does.
bool descerAteRolar(PalcoQml &palco, QQuickItem *pagina) {
    const auto rolou = [pagina] {
        return pagina->property("contentY").toReal() > pagina->property("originY").toReal() + 1;
    };
    for (int i = 0; i < 8 && !rolou(); ++i) {
        palco.clicar(Qt::Key_Down);
        static_cast<void>(QTest::qWaitFor(rolou, 1500));
    }
    return rolou();
}

} // namespace

class TesteInicioVisual : public QObject {
    Q_OBJECT
    // One service for the whole run: the notices controller is the process's
    // and keeps the address it was made with.
    teste::ServicoContaFalso falso_;

private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() {
        teste::falharComAvisosVisuais();
        falso_.reporTudo();
        // No notices unless a test gives some.
        falso_.responderJson(QStringLiteral("account-messages"),
                             nlohmann::ordered_json{{"mensagens", nlohmann::ordered_json::array()}});
    }
    void cleanup() {
        AtalhosTeclado::definirAcoesPredefinidas({});
        // What one test fetched is not shown by the next.
        if (MensagensFornecedor *m = MensagensFornecedor::seExistir()) {
            m->esquecer();
        }
    }

    // Declared first: the process's notices controller is made here, on the fake service.
    void avisosSaoParagemDoFoco() {
        teste::AmbienteTeste ambiente(true);
        falso_.apontar(ambiente);
        using Json = nlohmann::ordered_json;
        falso_.responderJson(QStringLiteral("account-messages"),
                             Json{{"mensagens", Json::array({Json{{"id", "m1"},
                                                                  {"texto", "Manutenção no sábado."},
                                                                  {"criada_em", "2026-12-01T10:00:00Z"},
                                                                  {"ate", "2027-01-01T00:00:00Z"}}})}});
        falso_.responderJson(QStringLiteral("account-reseller-card"), Json{{"nome", "Nova TV Max"}});
        construirTitulosDemo(false);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        teste::aguardar(estado->aparelho()->preparar());
        estado->roteador()->ir(QStringLiteral("/home"));

        PalcoQml palco(QSize(1280, 720));
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("pilulaAvisos"));
        QTRY_VERIFY(palco.item("avisosProvider")->isVisible() && palco.item("avisosProvider")->width() > 0);
        QTRY_VERIFY(palco.item("carrosselDestaque") && palco.item("carrosselDestaque")->height() > 200);
        // The notices stand first, above the carousel: Up from the carousel
        // reaches them, Up from them the navigation bar.
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("nav-0"));
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "hero-acao-0"}, {Qt::Key_Up, "avisos-provider"},
                                      {Qt::Key_Down, "hero-acao-0"}, {Qt::Key_Up, "avisos-provider"},
                                      {Qt::Key_Up, "nav-*"}}),
                 QString());

        // The last notice closed from the remote: the carousel takes the focus,
        // and the notices are no longer a stop.
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "hero-acao-0"}, {Qt::Key_Up, "avisos-provider"}}),
                 QString());
        palco.clicar(Qt::Key_Return); // expands
        QTRY_VERIFY(palco.item("cartaoAviso"));
        palco.clicar(Qt::Key_Return); // closes the only notice
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("hero-acao-0"));
        QTRY_VERIFY(!palco.item("avisosProvider")->isVisible());
        palco.clicar(Qt::Key_Up);
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
        estado->libertar();
    }

    // Rows never computed (the fast home shown, its stored layout without rows):
    // the loading view in a box 0.7 of the window height.
    void carregamentoSemLinhas_data() { teste::linhasDeTamanhos(); }
    void carregamentoSemLinhas() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente;
        construirTitulosDemo(false);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        ControladorCatalogo *catalogo = estado->catalogo();
        QVERIFY(!arranque.e.perfis->perfisOrdenados().isEmpty());
        const QString perfil = arranque.e.perfis->perfisOrdenados().front().id;
        arranque.e.perfis->escolher(perfil);
        const QString destaque = catalogo->titulosCatalogo()->front()->id;
        catalogo->carga().homeRapidaVisivel = true;
        catalogo->carga().layoutsHome.insert(
            perfil, JsonCatalogo{{"destaques", JsonCatalogo::array({JsonCatalogo{{"id", destaque.toStdString()},
                                                                                 {"motivo", nullptr}}})},
                                 {"filas", JsonCatalogo::array()}});
        catalogo->notificar();
        estado->roteador()->ir(QStringLiteral("/home"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("carrosselDestaque") && palco.item("carrosselDestaque")->height() > 200);
        auto *caixaCarga = palco.item("inicioACarregar");
        QVERIFY(caixaCarga);
        QTRY_VERIFY(caixaCarga->isVisible() && caixaCarga->property("item").value<QObject *>());
        QCOMPARE(caixaCarga->height(), tamanho.height() * 0.7);
        QCOMPARE(caixaCarga->width(), static_cast<qreal>(tamanho.width()));
        // It stands right below the carousel, and no row is drawn.
        QVERIFY(teste::caixa(caixaCarga).top() >= teste::caixa(palco.item("carrosselDestaque")).bottom());
        QVERIFY(!palco.item("inicioVazio")->isVisible());
        QVERIFY(palco.guardar(QStringLiteral("inicio_a_carregar"), 0));
        estado->libertar();
    }

    void inicio_data() {
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<bool>("painel");
        // Whether the rows run past the window, so that Back is tried while the
        // page scrolls and from a row further down.
        QTest::addColumn<bool>("rola");
        QTest::newRow("1280x720 demo") << QSize(1280, 720) << false << true;
        QTest::newRow("1280x720 painel") << QSize(1280, 720) << true << true;
        QTest::newRow("1920x1080 demo") << QSize(1920, 1080) << false << true;
        QTest::newRow("1920x1080 painel") << QSize(1920, 1080) << true << false;
    }
    void inicio() {
        QFETCH(QSize, tamanho);
        QFETCH(bool, painel);
        QFETCH(bool, rola);
        ServidorImagens imagens(tamanhoImagem);
        teste::AmbienteTeste ambiente;
        teste::prepararDemo(ambiente, imagens.base());
        teste::PainelFalso fake(QStringLiteral("A"), teste::ConteudoFalso{.canais = 10, .filmes = 60, .series = 20});
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        ControladorCatalogo *catalogo = estado->catalogo();
        if (painel) {
            teste::carregarPainelTeste(catalogo, ambiente.armazem(), arranque.e.definicoes, fake.base());
            QVERIFY(catalogo->ligado());
        }
        estado->roteador()->ir(QStringLiteral("/home"));
        // Back through the router, as the program wires it.
        AcoesAtalhos acoes;
        ligarRoteador(acoes, estado->roteador());
        AtalhosTeclado::definirAcoesPredefinidas(acoes);

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        auto *carrossel = palco.item("carrosselDestaque");
        QTRY_VERIFY(carrossel && carrossel->isVisible() && carrossel->height() > 200);
        // Rows are computed once the views are ready.
        QTRY_VERIFY_WITH_TIMEOUT(palco.item("inicioACarregar") && !palco.item("inicioACarregar")->isVisible(), 20000);
        QVERIFY(palco.item("linha-pop-filmes") || palco.item("linha-recentes") || palco.item("linha-lancamentos"));
        // The bar holds the focus at start; Down enters the content at the carousel (the
        // action the home registered with the shell), Down again reaches the first row.
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("nav-0"));
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "hero-acao-0"}, {Qt::Key_Down, "rail-item-*"},
                                      {Qt::Key_Right, "rail-item-1"}, {Qt::Key_Up, "hero-acao-0"}}),
                 QString());
        // Up from the carousel goes to the navigation bar.
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Up, "nav-*"}, {Qt::Key_Down, "hero-acao-0"}}), QString());

        // Pictures in (demo): wait for the backdrop.
        if (!painel) {
            auto *fundo = palco.item("fundoDestaque");
            QTRY_VERIFY_WITH_TIMEOUT(fundo && fundo->property("carregada").toBool(), 20000);
        }
        // The first row's cards carry their names and, on the demo, their posters.
        QVERIFY(palco.guardar(painel ? QStringLiteral("inicio_painel") : QStringLiteral("inicio_demo"),
                              painel ? 600 : 2000));

        // Back, from a row further down, jumps the page to its top (the action the
        // home registered with the shell), even while the page still scrolls
        // towards that row, and hands the focus to the bar.
        auto *pagina = palco.item("paginaInicio");
        QCOMPARE(pagina->property("contentHeight").toReal() > pagina->height(), rola);
        if (rola) {
            // While the page still scrolls towards the last row.
            QQuickItem *ultima = nullptr;
            for (QQuickItem *i : palco.item("carrosselDestaque")->parentItem()->childItems()) {
                if (i->objectName().startsWith(u"linha-") && i->isVisible()) {
                    ultima = i;
                }
            }
            QVERIFY(ultima);
            rolarParaVista(ultima);
            QVERIFY(pagina->findChild<QPropertyAnimation *>(QStringLiteral("zunaAnimacao_contentY")));
            palco.clicar(Qt::Key_Escape);
            QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
            QTRY_VERIFY(!pagina->findChild<QPropertyAnimation *>(QStringLiteral("zunaAnimacao_contentY")));
            QCOMPARE(pagina->property("contentY").toReal(), pagina->property("originY").toReal());
            // From a row further down.
            palco.clicar(Qt::Key_Down);
            QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("hero-acao-0"));
            QVERIFY(descerAteRolar(palco, pagina));
        } else {
            // Everything fits (few rows on a tall window): Back from a row still goes to the bar.
            palco.clicar(Qt::Key_Down);
        }
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("rail-item-")));
        palco.clicar(Qt::Key_Escape);
        QTRY_COMPARE(pagina->property("contentY").toReal(), pagina->property("originY").toReal());
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
        QCOMPARE(estado->roteador()->localizacao(), QStringLiteral("/home"));
        estado->libertar();
    }
};

QTEST_MAIN(TesteInicioVisual)
#include "teste_inicio_visual.moc"
