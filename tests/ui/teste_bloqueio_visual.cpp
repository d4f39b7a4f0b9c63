// The lock screen and the provider notices in the program's root view under a
// real X display, at 1280×720 and 1920×1080: the lock screen with the
// reseller's contact card and with the portal code, and the notices overlay
// collapsed and expanded on the Home tab. Screenshots are kept as artefacts
// (tests/artefactos/ in the build folder).
#include "account/servico_aparelho.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "raiz_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "palco_qml.h"
#include "servico_conta_falso.h"
#include "ui/navegacao/roteador.h"
#include "utilitarios_teste.h"

#include <QFont>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

using namespace zuna;
using zuna::teste::PalcoQml;
using zuna::teste::caixa;
using Json = nlohmann::ordered_json;

namespace {

// Checks the place, texts and focus of the lock screen and of the provider notices in real QML
// scenes, with a fake account service behind them. Each test points its environment at that
// service and sets the replies before it starts the root state, then releases the state at the
// end. The lock tests apply an expiry decision to the catalogue's connection state by hand, so no
// real subscription has to run out. The notices test serves two messages and goes to /home itself.
Json mensagem(const char *id, const char *texto) {
    return Json{{"id", id}, {"texto", texto}, {"criada_em", "2026-12-01T10:00:00Z"}, {"ate", "2027-01-01T00:00:00Z"}};
}
} // namespace

// Each run of a test, data rows included, builds its own environment and root state as locals.
// Only falso_ lasts from one run to the next.
class TesteBloqueioVisual : public QObject {
    Q_OBJECT
    // One service for the whole run: the notices controller is the process's
    // and keeps the address it was made with.
    teste::ServicoContaFalso falso_;

private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() {
        teste::falharComAvisosVisuais();
        // Without this, replies would carry over: bloqueioCompacto() sets none for
        // account-messages and would still be served the notices of avisosEmDoisTamanhos().
        falso_.reporTudo();
    }

    // Pairs both sizes with both contents of the side card. comCartao picks the service's reply: a
    // reseller's card, or the 404 that makes the screen fall back to the portal code.
    void bloqueioEmDoisTamanhos_data() {
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<bool>("comCartao");
        QTest::newRow("1280x720 cartao") << QSize(1280, 720) << true;
        QTest::newRow("1920x1080 cartao") << QSize(1920, 1080) << true;
        QTest::newRow("1280x720 codigo") << QSize(1280, 720) << false;
        QTest::newRow("1920x1080 codigo") << QSize(1920, 1080) << false;
    }
    void bloqueioEmDoisTamanhos() {
        QFETCH(QSize, tamanho);
        QFETCH(bool, comCartao);
        teste::AmbienteTeste ambiente(true);
        // Comes before the start-up objects, because a service made during start-up keeps the
        // address it finds then.
        falso_.apontar(ambiente);
        if (comCartao) {
            falso_.responderJson(QStringLiteral("account-reseller-card"),
                                 Json{{"nome", "Nova TV Max"}, {"email", "suporte@novatv.pt"},
                                      {"whatsapp", "+351 912 345 678"}, {"telegram", "@novatv"},
                                      {"mensagem", "Renovações todos os dias, das 9h às 23h."}});
        } else {
            falso_.responderErro(QStringLiteral("account-reseller-card"), QStringLiteral("sem_revendedor"), 404);
        }
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        DecisaoExpiracao d;
        d.avaliada = true;
        // Noon UTC is still 30 November in zones from UTC−12 to UTC+11, so the day hardly depends
        // on the machine's time zone.
        d.bloqueio = EstadoBloqueio{MotivoBloqueio::subscricaoExpirada,
                                    QDateTime(QDate(2026, 11, 30), QTime(12, 0), Qt::UTC), {QStringLiteral("Lista Ouro")}};
        EstadoLigacao::de(*estado->catalogo(), &ambiente.armazem()).aplicar(d);
        // The root state reacts to this notification by moving to /bloqueio. The scene is loaded
        // only after that, so it opens directly on the lock screen.
        estado->catalogo()->notificar();
        QTRY_COMPARE(estado->roteador()->localizacao(), QStringLiteral("/bloqueio"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("conteudoBloqueio"));
        auto *conteudo = palco.item("conteudoBloqueio");
        QVERIFY(conteudo->isVisible());
        // At most 940 wide, centred, 32 from the top.
        QVERIFY(conteudo->width() <= 940);
        // With the full 940, the margins are 170 at 1280 and 490 at 1920, which puts the centre at
        // 640 and 960. The tolerance of under one pixel leaves room for rounding.
        QVERIFY(qAbs(caixa(conteudo).center().x() - tamanho.width() / 2.0) < 1);
        QCOMPARE(caixa(conteudo).top(), 32.0);
        QVERIFY(palco.item("divisorBloqueio")->isVisible());
        auto *titulo = palco.item("tituloBloqueio");
        QVERIFY(titulo->property("text").toString().contains(QStringLiteral("<font color=\"#22D3EE\">")));
        QVERIFY(palco.item("subtituloBloqueio")->property("text").toString().contains(QStringLiteral("«Lista Ouro»")));
        auto *botao = palco.item("botaoVerificar");
        QTRY_VERIFY(botao->hasActiveFocus());

        if (comCartao) {
            QTRY_VERIFY(palco.item("contactosBloqueio"));
            auto *cartao = palco.item("contactosBloqueio");
            QCOMPARE(cartao->width(), 280.0);
            QVERIFY(caixa(cartao).left() > caixa(palco.item("divisorBloqueio")).right());
            QCOMPARE(palco.item("nomeFornecedor")->property("text").toString(), QStringLiteral("Nova TV Max"));
            // The initials come from the first two words only; "Max" adds nothing.
            QCOMPARE(palco.item("iniciaisFornecedor")->property("text").toString(), QStringLiteral("NT"));
            // Contact rows count from 0, so this is the third and last of WhatsApp, Telegram and
            // e-mail.
            QVERIFY(palco.item("linhaContacto2")->isVisible());
            // A null item means that the portal card was not created at all, which is stricter
            // than being hidden.
            QVERIFY(!palco.item("cartaoPortal"));
        } else {
            QTRY_VERIFY(palco.item("cartaoPortal"));
            QCOMPARE(palco.item("cartaoPortal")->width(), 260.0);
            auto *codigo = palco.item("codigoPortal");
            // The box shows a placeholder until the pair key arrives, so the text is polled until
            // it is exactly six digits.
            QTRY_VERIFY(QRegularExpression(QStringLiteral("^\\d{6}$")).match(codigo->property("text").toString()).hasMatch());
        }
        const QImage imagem = palco.capturar(300);
        // The accent part of the title is drawn in cyan.
        int ciano = 0;
        const QRectF t = caixa(titulo);
        // A step of 2 both ways samples about one pixel in four, which is plenty for a count that
        // only has to pass 20.
        for (int x = qRound(t.left()); x < qRound(t.right()); x += 2) {
            for (int y = qRound(t.top()); y < qRound(t.bottom()); y += 2) {
                const QColor c = imagem.pixelColor(x, y);
                // The accent #22D3EE is red 34, green 211, blue 238 and meets all three limits.
                // White text fails on red, 255, so only the accent word counts, along with those
                // of its smoothed edges that stay close to the colour.
                ciano += c.blue() > 180 && c.green() > 160 && c.red() < 120 ? 1 : 0;
            }
        }
        QVERIFY2(ciano > 20, qPrintable(QString::number(ciano)));
        QVERIFY(imagem.save(palco.caminhoCaptura(comCartao ? QStringLiteral("bloqueio_cartao")
                                                           : QStringLiteral("bloqueio_codigo"))));
        estado->libertar();
    }

    // One root state serves both sizes while the scene is rebuilt for each. No notice is closed on
    // the way, so the second pass starts again from a collapsed pill that counts two.
    void avisosEmDoisTamanhos() {
        teste::AmbienteTeste ambiente(true);
        falso_.apontar(ambiente);
        falso_.responderJson(QStringLiteral("account-messages"),
                             Json{{"mensagens", Json::array({mensagem("m1", "Manutenção no sábado entre as 3h e as 5h: alguns canais podem falhar."),
                                                             mensagem("m2", "Novos canais de desporto já disponíveis.")})}});
        // The name alone is enough here: the expanded notice uses it in its title, "Aviso de Nova
        // TV Max".
        falso_.responderJson(QStringLiteral("account-reseller-card"), Json{{"nome", "Nova TV Max"}});
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        // Notices are fetched only once the device's id is known, so the device is prepared before
        // the pill is waited for.
        teste::aguardar(estado->aparelho()->preparar());
        estado->roteador()->ir(QStringLiteral("/home"));

        for (const QSize tamanho : {QSize(1280, 720), QSize(1920, 1080)}) {
            PalcoQml palco(tamanho);
            QVERIFY(palco.carregarMain());
            QTRY_VERIFY(palco.item("pilulaAvisos"));
            auto *alvo = palco.item("avisosProvider");
            QTRY_VERIFY(alvo->isVisible() && alvo->width() > 0);
            // The box must be at rest before it is measured, and before the click below, which
            // aims at its centre.
            QVERIFY(palco.esperarParado(alvo));
            QTRY_COMPARE(caixa(alvo).top(), 80.0);
            QTRY_COMPARE(caixa(alvo).right(), tamanho.width() - 32.0);
            QCOMPARE(palco.item("contagemAvisos")->property("text").toString(), QStringLiteral("2 avisos"));
            QVERIFY(palco.guardar(QStringLiteral("avisos_pilula"), 0));

            // A click expands it into the first notice, 360 wide, still anchored top-right.
            QTest::mouseClick(&palco.janela(), Qt::LeftButton, {}, caixa(alvo).center().toPoint());
            QTRY_VERIFY(palco.item("cartaoAviso"));
            // Polling would also accept a width that merely passes 360 during the animation, so
            // the width is compared again once the box has stopped.
            QTRY_COMPARE(alvo->width(), 360.0);
            QVERIFY(palco.esperarParado(alvo));
            QCOMPARE(alvo->width(), 360.0);
            QCOMPARE(caixa(alvo).right(), tamanho.width() - 32.0);
            QCOMPARE(palco.item("tituloAviso")->property("text").toString(), QStringLiteral("Aviso de Nova TV Max"));
            // Two messages were served and the first is on show, which leaves one.
            QCOMPARE(palco.item("seguintesAviso")->property("text").toString(), QStringLiteral("+ 1 aviso"));
            QVERIFY(palco.item("dicaFecharAviso"));
            QVERIFY(palco.guardar(QStringLiteral("avisos_cartao"), 0));
        }

        // The profile picker's banner: the first notice, three lines at most, no control.
        PalcoQml palco(QSize(1280, 720));
        // The banner is loaded alone, without Main, and anchored by its own margin properties. The
        // 20 from the top and 32 from the right checked below are thus the component's values. The
        // root state is still running, so the same notices are there to show.
        QVERIFY(palco.carregar("import QtQuick\nimport Zuna\nItem {\n"
                               "  FaixaAvisosFornecedor { id: f; anchors.right: parent.right; anchors.top: parent.top;"
                               "    anchors.rightMargin: f.margemDireita; anchors.topMargin: f.margemTopo }\n}"));
        QTRY_VERIFY(palco.item("cartaoFaixa"));
        auto *faixa = palco.item("cartaoFaixa");
        QCOMPARE(faixa->width(), 360.0);
        QCOMPARE(caixa(faixa).top(), 20.0);
        QCOMPARE(caixa(faixa).right(), 1280.0 - 32.0);
        // Checks the limit set on the text and not the lines drawn, so it holds however short the
        // notice is.
        QCOMPARE(palco.item("textoAviso")->property("maximumLineCount").toInt(), 3);
        QVERIFY(!palco.item("dicaFecharAviso") && !palco.item("fecharAviso"));
        QVERIFY(palco.guardar(QStringLiteral("avisos_faixa"), 300));
        estado->libertar();
    }

    // The compact arrangement (phones and tablets): one column of at most 440,
    // the contacts as buttons below the texts, then the check button.
    void bloqueioCompacto() {
        teste::AmbienteTeste ambiente(true);
        falso_.apontar(ambiente);
        falso_.responderJson(QStringLiteral("account-reseller-card"),
                             Json{{"nome", "Nova TV Max"}, {"whatsapp", "+351 912 345 678"}, {"email", "suporte@novatv.pt"}});
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        DecisaoExpiracao d;
        d.avaliada = true;
        // No end date and two names: the subtitle has to name the lists, and the check below looks
        // for the first.
        d.bloqueio = EstadoBloqueio{MotivoBloqueio::subscricaoExpirada, std::nullopt,
                                    {QStringLiteral("Ouro"), QStringLiteral("Prata")}};
        // The router plays no part here. EcraBloqueio is loaded directly and after the decision,
        // so it finds the lock already in place.
        EstadoLigacao::de(*estado->catalogo(), &ambiente.armazem()).aplicar(d);

        PalcoQml palco(QSize(480, 900));
        QVERIFY(palco.carregar("import QtQuick\nimport Zuna\nEcraBloqueio { compacto: true }"));
        QTRY_VERIFY(palco.item("contactosBloqueio"));
        auto *conteudo = palco.item("conteudoBloqueio");
        // The column reaches its cap in a 480 window, which leaves 20 on each side.
        QCOMPARE(conteudo->width(), 440.0);
        // Unlike the portal card, the divider still exists in this arrangement and is only hidden,
        // so the item can be read.
        QVERIFY(!palco.item("divisorBloqueio")->isVisible());
        QVERIFY(palco.item("subtituloBloqueio")->property("text").toString().contains(QStringLiteral("«Ouro»")));
        auto *contacto = palco.item("contacto0");
        QVERIFY(contacto && contacto->isVisible());
        QVERIFY(palco.guardar(QStringLiteral("bloqueio_compacto"), 300));
        QVERIFY(caixa(palco.item("botaoVerificar")).top() > caixa(contacto).bottom());
        // The portal button belongs to the case without a card; with the reseller's contacts known
        // it is not created.
        QVERIFY(!palco.item("botaoPortal"));
        // Runs while the scene and the start-up objects still exist. The locals then go in reverse
        // order, the window before the environment it relies on.
        estado->libertar();
    }
};

QTEST_MAIN(TesteBloqueioVisual)
#include "teste_bloqueio_visual.moc"
