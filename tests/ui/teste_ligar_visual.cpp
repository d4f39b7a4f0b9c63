// The welcome and linking screens in the program's root view under a real X
// display, at 1280×720 and 1920×1080: the start button holds the focus and
// leads to the linking screen, which shows the pairing code and its QR code
// from the fake account service. Screenshots are kept as artefacts.
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "raiz_teste.h"
#include "palco_qml.h"
#include "responder_modal.h"
#include "servico_conta_falso.h"
#include "ui/navegacao/roteador.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace zuna;
using zuna::teste::PalcoQml;

class TesteLigarVisual : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QGuiApplication::setFont(QFont(QStringLiteral("Inter")));
        QLoggingCategory::setFilterRules(QStringLiteral("zuna.diagnostico.info=false"));
    }
    void init() {
        QTest::failOnWarning(
            QRegularExpression(QStringLiteral("^(?!QUnifiedTimer::stopAnimationDriver: driver is not running).+")));
    }

    void boasVindasELigarEmDoisTamanhos_data() {
        QTest::addColumn<QSize>("tamanho");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void boasVindasELigarEmDoisTamanhos() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente;
        teste::ServicoContaFalso conta;
        conta.apontar(ambiente);
        ambiente.definirVariavel("ZUNA_PORTAL_URL", "https://portal.zuna.test");
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        Roteador *r = estado->roteador();
        QCOMPARE(r->localizacao(), QStringLiteral("/boas-vindas"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/artefactos");
        QVERIFY(QDir().mkpath(pasta));

        // Welcome: three cards in one row, the start button focused.
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("botaoIniciar"));
        auto *cartoes = palco.item("cartoesVantagem");
        QVERIFY(cartoes);
        QCOMPARE(cartoes->property("columns").toInt(), 3);
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        QVERIFY(palco.janela().grabWindow().save(
            QStringLiteral("%1/boas_vindas_%2x%3.png").arg(pasta).arg(tamanho.width()).arg(tamanho.height())));

        palco.clicar(Qt::Key_Return);
        QCOMPARE(r->localizacao(), QStringLiteral("/ligar"));
        QVERIFY(arranque.e.definicoes->boasVindasVistas());

        // Linking: a six-digit code in the box and as a QR code.
        QQuickItem *caixa = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((caixa = palco.item("caixaCodigo")) &&
                                     QRegularExpression(QStringLiteral("^\\d{6}$"))
                                         .match(caixa->property("text").toString())
                                         .hasMatch(),
                                 15000);
        auto *qr = palco.item("qr-emparelhar");
        QVERIFY(qr && qr->isVisible());
        QVERIFY(qr->property("modulos").toInt() > 21);
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("botaoDemo"));
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        const QImage imagem = palco.janela().grabWindow();
        QVERIFY(imagem.save(QStringLiteral("%1/ligar_%2x%3.png").arg(pasta).arg(tamanho.width()).arg(tamanho.height())));
        // The QR square is drawn black on white.
        const QRectF q = qr->mapRectToScene(QRectF(0, 0, qr->width(), qr->height()));
        int escuros = 0;
        for (int x = qRound(q.left()); x < qRound(q.right()); x += 2) {
            escuros += imagem.pixelColor(x, qRound(q.center().y())).lightness() < 60 ? 1 : 0;
        }
        QVERIFY2(escuros > 10, qPrintable(QString::number(escuros)));
        // And a phone's reader gets the portal's login address with the code on show from it.
        const QString recorte = QStringLiteral("%1/ligar_qr_%2x%3.png").arg(pasta).arg(tamanho.width()).arg(tamanho.height());
        QVERIFY(imagem.copy(q.toAlignedRect().adjusted(-16, -16, 16, 16)).save(recorte));
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), recorte});
        QVERIFY2(zbar.waitForFinished(20000), "zbarimg (zbar-tools) em falta?");
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(),
                 QStringLiteral("https://portal.zuna.test/account/login?code=") + caixa->property("text").toString());

        // The three modals over the linking screen, each dismissed by Back.
        const auto guardar = [&](const char *nome) {
            // The initial focus lands a frame after opening; its fill eases in over 140 ms.
            QVERIFY(palco.esperarQuieto());
            palco.esperarFrame();
            QVERIFY(palco.janela().grabWindow().save(
                QStringLiteral("%1/%2_%3x%4.png").arg(pasta, QLatin1String(nome)).arg(tamanho.width()).arg(tamanho.height())));
        };
        const QList<OpcaoEscolha> opcoes = {
            {QStringLiteral("auto"), QStringLiteral("Automática"), QStringLiteral("A melhor que a rede aguenta"),
             QStringLiteral("auto_awesome"), QStringLiteral("Qualidade")},
            {QStringLiteral("1080"), QStringLiteral("1080p"), std::nullopt, std::nullopt, QStringLiteral("Qualidade")},
            {QStringLiteral("720"), QStringLiteral("720p"), std::nullopt, std::nullopt, QStringLiteral("Qualidade")},
            {QStringLiteral("pt"), QStringLiteral("Português"), std::nullopt, QStringLiteral("language"),
             QStringLiteral("Áudio")},
            {QStringLiteral("en"), QStringLiteral("English"), std::nullopt, QStringLiteral("language"),
             QStringLiteral("Áudio")}};
        OpcoesFolha lateral;
        lateral.subtitulo = QStringLiteral("Filme de teste");
        lateral.selecionado = QStringLiteral("1080");
        QVERIFY(!teste::responderModal(palco, mostrarFolhaOpcoes(opcoes, QStringLiteral("Qualidade e áudio"), lateral),
                                       [&] {
                                           guardar("folha_lateral");
                                           palco.clicar(Qt::Key_Escape);
                                       })
                     .has_value());
        OpcoesFolha centrada = lateral;
        centrada.centrado = true;
        QVERIFY(!teste::responderModal(palco, mostrarFolhaOpcoes(opcoes, QStringLiteral("Qualidade e áudio"), centrada),
                                       [&] {
                                           guardar("folha_centrada");
                                           palco.clicar(Qt::Key_Escape);
                                       })
                     .has_value());
        QVERIFY(!teste::responderModal(palco, mostrarMenuAncorado(palco.item("botaoDemo"), opcoes, QStringLiteral("720")),
                                       [&] {
                                           guardar("menu_ancorado");
                                           palco.clicar(Qt::Key_Escape);
                                       })
                     .has_value());
        QVERIFY(!teste::responderModal(palco,
                                       confirmarEliminacao(QStringLiteral("Apagar o perfil?"),
                                                           QStringLiteral("O progresso e os favoritos deste perfil "
                                                                          "deixam de existir."),
                                                           QStringLiteral("Apagar")),
                                       [&] {
                                           guardar("confirmacao");
                                           palco.clicar(Qt::Key_Escape);
                                       }));
        estado->libertar();
    }
};

QTEST_MAIN(TesteLigarVisual)
#include "teste_ligar_visual.moc"
