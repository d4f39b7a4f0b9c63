// The player's touch controls in the program's root view under a real X
// display, on a phone held upright (390×844) and a tablet held upright
// (820×1180), the screen told its device class as those devices would have
// it: a film from a loopback media server with the centre transport, 48 px
// buttons, the options pill instead of the down pill, the seek bar that a tap
// and a drag move, and the second-level sheet that the pill opens, whose cards
// run their entries, and that a downward drag or its backdrop closes.
// Screenshots are kept as artefacts (tests/artefactos/ in the build folder).
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "midia_teste.h"
#include "palco_qml.h"
#include "raiz_teste.h"
#include "relogio_teste.h"
#include "ui/player/estado_ecra_player.h"

#include <QDateTime>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>

using namespace zuna;
using zuna::teste::PalcoQml;

Q_DECLARE_METATYPE(zuna::ClasseAparelho)

namespace {
bool mostrado(QQuickItem *item) { return item && item->isVisible() && item->opacity() > 0; }
} // namespace

class TesteControlosToqueVisual : public QObject {
    Q_OBJECT
    QTemporaryDir pasta_;
    std::unique_ptr<teste::ServidorTeste> midia_;
    std::shared_ptr<teste::ServicoMidia> servico_;
    std::unique_ptr<QPointingDevice> dedo_;
    static constexpr int duracaoFilme = 120;

    void tocar(PalcoQml &palco, QPointF ponto) {
        const QPoint p = ponto.toPoint();
        QTest::touchEvent(&palco.janela(), dedo_.get()).press(0, p);
        QTest::touchEvent(&palco.janela(), dedo_.get()).release(0, p);
    }
    // A finger down at `de`, moved by `dy` in 12 steps 30 ms apart (slow: no fling), then lifted.
    // The pace is the gesture's own speed, which the control reads from the time between moves.
    void arrastar(PalcoQml &palco, QPointF de, double dx, double dy) {
        QPoint p = de.toPoint();
        QTest::touchEvent(&palco.janela(), dedo_.get()).press(0, p);
        for (int i = 1; i <= 12; ++i) {
            QTest::qWait(30);
            QTest::touchEvent(&palco.janela(), dedo_.get())
                .move(0, (de + QPointF(dx * i / 12, dy * i / 12)).toPoint());
        }
        QTest::qWait(30);
        QTest::touchEvent(&palco.janela(), dedo_.get()).release(0, (de + QPointF(dx, dy)).toPoint());
    }
    static void guardar(PalcoQml &palco, const QString &nome) {
        QVERIFY(palco.guardar(QStringLiteral("toque_") + nome, 300));
    }

private Q_SLOTS:
    void initTestCase() {
        teste::prepararTesteVisual();
        dedo_.reset(QTest::createTouchDevice());
        teste::gerarFilmeLongo(pasta_.path() + QStringLiteral("/longo.mp4"), duracaoFilme);
        midia_ = std::make_unique<teste::ServidorTeste>();
        servico_ = std::make_shared<teste::ServicoMidia>();
        servico_->pasta = pasta_.path();
        teste::servirMidia(*midia_, servico_);
    }
    void init() { teste::falharComAvisosVisuais(); }

    void controlosDoFilme_data() {
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<ClasseAparelho>("classe");
        QTest::newRow("telemovel-390x844") << QSize(390, 844) << ClasseAparelho::telemovel;
        QTest::newRow("tablet-820x1180") << QSize(820, 1180) << ClasseAparelho::tablet;
    }
    void controlosDoFilme() {
        QFETCH(QSize, tamanho);
        QFETCH(ClasseAparelho, classe);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *raiz = teste::iniciarRaiz(arranque);
        auto f = teste::filmeTeste(midia_->url(QStringLiteral("/longo.mp4")).toString());
        f->alterarDetalhes().duration = QStringLiteral("1h 45m");
        raiz->catalogo()->aplicarCatalogo({f}, {}, {});
        teste::abrirSobreInicio(*raiz, QStringLiteral("/player/titulo/f1"));
        PalcoQml palco(tamanho);
        auto *estado = palco.carregarMain<EstadoEcraPlayer>("ecraPlayer");
        QVERIFY(estado);
        estado->partes().definirClasseAparelho(classe);
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->aTocar() && estado->instantaneo()->duracao() > 100, 20000);
        // The controls' 6 s run on a test clock: a busy machine must not hide
        // them between the touches.
        teste::RelogioTeste relogio(QDateTime::currentMSecsSinceEpoch() * 1000);
        estado->partes().definirRelogio(&relogio);
        estado->partes().visibilidade().definirControlosVisiveis(true);
        estado->reiniciarTemporizadorControlos();
        QTRY_VERIFY(mostrado(palco.item("player-controlos")));

        // The centre transport in the middle, play or pause the larger one.
        QTRY_VERIFY(mostrado(palco.item("transporteCentral")));
        const QRectF centro = teste::caixa(palco.item("transporteCentral"));
        QVERIFY(std::abs(centro.center().x() - tamanho.width() / 2.0) <= 1);
        QVERIFY(std::abs(centro.center().y() - tamanho.height() / 2.0) <= 1);
        QCOMPARE(palco.item("centralPausa")->property("icone").toString(), QStringLiteral("pause"));
        QCOMPARE(palco.item("centralRecuar")->property("icone").toString(), QStringLiteral("replay_10"));
        QVERIFY(palco.item("centralPausa")->width() > palco.item("centralRecuar")->width());
        // The first-level row: 48 px round buttons, then the options pill; no down pill.
        QQuickItem *primeiro = palco.item("ctl-transporte-0");
        QVERIFY(primeiro);
        QCOMPARE(primeiro->width(), 48.0);
        const QVariantList nivel1 = palco.item("player-controlos")->property("primeiroNivel").toList();
        QVERIFY(nivel1.size() >= 2);
        QCOMPARE(nivel1.constLast().toMap().value(QStringLiteral("pilula")).toBool(), true);
        QVERIFY(!mostrado(palco.item("pilulaMaisOpcoes")));
        // The film's second line under its title.
        QCOMPARE(palco.item("segundaLinhaPlayer")->property("text").toString(), QStringLiteral("1h 45m"));
        QVERIFY(mostrado(palco.item("player-barra-arrastavel")));
        QCOMPARE(palco.item("player-barra-arrastavel")->height(), 48.0);
        guardar(palco, QStringLiteral("controlos"));

        // Play or pause by a tap on the centre.
        tocar(palco, teste::caixa(palco.item("centralPausa")).center());
        QTRY_VERIFY_WITH_TIMEOUT(estado->reproducao().atual.estado == EstadoPlayer::emPausa, 20000);
        QTRY_COMPARE(palco.item("centralPausa")->property("icone").toString(), QStringLiteral("play_arrow"));
        tocar(palco, teste::caixa(palco.item("centralPausa")).center());
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->aTocar(), 20000);
        // Those taps were the buttons', not also the video's (which would toggle the controls).
        relogio.avancarMs(estado->partes().intervaloDuploCliqueMs);
        estado->partes().agenda().conferir();
        QVERIFY(estado->controlosVisiveis());

        // A tap at 40 % of the bar seeks there; the thumb stays at 40 % meanwhile.
        const QRectF barra = teste::caixa(palco.item("player-barra-arrastavel"));
        tocar(palco, QPointF(barra.left() + barra.width() * 0.4, barra.center().y()));
        const double duracao = estado->instantaneo()->duracao();
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(estado->instantaneo()->posicao() - 0.4 * duracao) < 3, 20000);
        // A drag from 20 % to 70 %: it seeks once the finger is lifted.
        arrastar(palco, QPointF(barra.left() + barra.width() * 0.2, barra.center().y()), barra.width() * 0.5, 0);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(estado->instantaneo()->posicao() - 0.7 * duracao) < 3, 20000);
        guardar(palco, QStringLiteral("barra"));

        // The options pill opens the sheet, which is then the whole overlay.
        QQuickItem *pilula = palco.item(qPrintable(QStringLiteral("ctl-transporte-%1").arg(nivel1.size() - 1)));
        QVERIFY(pilula);
        tocar(palco, teste::caixa(pilula).center());
        QTRY_VERIFY(estado->painelOpcoesAberto());
        QTRY_VERIFY(mostrado(palco.item("player-folha-nivel2")));
        QVERIFY(!mostrado(palco.item("painelControlos")));
        QVERIFY(!mostrado(palco.item("transporteCentral")));
        const QRectF folha = teste::caixa(palco.item("player-folha-nivel2"));
        QVERIFY(folha.height() <= tamanho.height() * 0.8 + 0.5);
        QCOMPARE(folha.bottom(), double(tamanho.height()));
        QCOMPARE(folha.width(), double(tamanho.width()));
        QTRY_VERIFY(palco.item("grelhaFolhaSecundaria"));
        // The options stay while the sheet is up, past the controls' 6 s.
        relogio.avancarMs(7000);
        estado->partes().agenda().conferir();
        QVERIFY(estado->controlosVisiveis());
        QVERIFY(estado->painelOpcoesAberto());
        guardar(palco, QStringLiteral("folha"));

        // Dragged down 60 and let go slowly it is back in place; 150 closes the options.
        arrastar(palco, QPointF(folha.center().x(), folha.top() + 12), 0, 60);
        // Back in place, its slide over, and still open.
        QTRY_COMPARE(teste::caixa(palco.item("player-folha-nivel2")).bottom(), double(tamanho.height()));
        QVERIFY(estado->painelOpcoesAberto());
        arrastar(palco, QPointF(folha.center().x(), folha.top() + 12), 0, 150);
        QTRY_VERIFY(!estado->painelOpcoesAberto());
        QTRY_VERIFY(mostrado(palco.item("painelControlos")));

        // Open again: a tap on the backdrop closes it; a card runs its entry (the aspect).
        estado->abrirPainelOpcoes();
        QTRY_VERIFY(mostrado(palco.item("fundoFolhaSecundaria")));
        tocar(palco, QPointF(tamanho.width() / 2.0, 20));
        QTRY_VERIFY(!estado->painelOpcoesAberto());
        estado->abrirPainelOpcoes();
        QTRY_VERIFY(mostrado(palco.item("player-folha-nivel2")));
        int aspeto = -1;
        const QVariantList nivel2 = palco.item("player-controlos")->property("segundoNivel").toList();
        for (const QVariant &e : nivel2) {
            if (e.toMap().value(QStringLiteral("icone")).toString() == QLatin1String("aspect_ratio")) {
                aspeto = e.toMap().value(QStringLiteral("indice")).toInt();
            }
        }
        QVERIFY(aspeto >= 0);
        QQuickItem *cartao = palco.item(qPrintable(QStringLiteral("cartaoNivel2-%1").arg(aspeto)));
        QTRY_VERIFY(mostrado(cartao));
        tocar(palco, teste::caixa(cartao).center());
        QTRY_COMPARE(estado->partes().aspeto().aspeto(), Aspeto::dezasseisPorNove);
        raiz->libertar();
    }
};

QTEST_MAIN(TesteControlosToqueVisual)
#include "teste_controlos_toque_visual.moc"
