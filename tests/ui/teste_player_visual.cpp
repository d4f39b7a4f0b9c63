// The player screen in the program's root view under a real X display, at
// 1280×720 and 1920×1080, on streams of a loopback media server: a live
// channel with its controls and card, the key feedback, the typed channel
// number and the network notice; a film's controls with the focus order of
// the seek bar and the two rows, the 6 s hiding, and Escape pressed and
// released leaving the screen; the error panel. Screenshots are kept as
// artefacts (tests/artefactos/ in the build folder).
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "midia_teste.h"
#include "palco_qml.h"
#include "raiz_teste.h"
#include "relogio_teste.h"
#include "ui/navegacao/roteador.h"
#include "ui/kit/avisos_app.h"
#include "ui/kit/modais.h"
#include "ui/player/estado_ecra_player.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

using namespace zuna;
using zuna::teste::dentro;
using zuna::teste::PalcoQml;

class TestePlayerVisual : public QObject {
    Q_OBJECT
    QTemporaryDir pasta_;
    std::unique_ptr<teste::ServidorTeste> midia_;
    std::shared_ptr<teste::ServicoMidia> servico_;
    bool emBaixo_ = false;

    static void guardar(PalcoQml &palco, const QString &nome) {
        QVERIFY(palco.guardar(QStringLiteral("player_") + nome, 300));
    }

    // The root state with one channel and two films, the router on `rota`.
    EstadoAppRaiz *preparar(teste::ArranqueTeste &arranque, const QString &rota) {
        auto *estado = teste::iniciarRaiz(arranque);
        auto c = std::make_shared<Canal>();
        c->id = QStringLiteral("c1");
        c->name = QStringLiteral("Notícias 24");
        c->cat = QStringLiteral("Informação");
        c->now = QStringLiteral("Jornal da Noite");
        c->next = QStringLiteral("Desporto em Direto");
        c->url = midia_->url(QStringLiteral("/live/index.m3u8")).toString();
        auto f = teste::filmeTeste(midia_->url(QStringLiteral("/filme.mp4")).toString());
        f->alterarDetalhes().duration = QStringLiteral("1h 45m");
        auto mau = std::make_shared<Titulo>();
        mau->id = QStringLiteral("f2");
        mau->title = QStringLiteral("Sem Fonte");
        mau->fontesUrl = {QStringLiteral("isto não é um endereço")};
        estado->catalogo()->aplicarCatalogo({f, mau}, {c}, {});
        estado->catalogo()->notificar();
        teste::abrirSobreInicio(*estado, rota);
        return estado;
    }

private Q_SLOTS:
    void initTestCase() {
        teste::prepararTesteVisual();
        teste::gerarMidiaTeste(pasta_.path());
        midia_ = std::make_unique<teste::ServidorTeste>();
        servico_ = std::make_shared<teste::ServicoMidia>();
        servico_->pasta = pasta_.path();
        servico_->intercetar = [this](const teste::PedidoRecebido &) -> std::optional<teste::RespostaTeste> {
            if (!emBaixo_) {
                return std::nullopt;
            }
            return teste::RespostaTeste::estadoVazio(503);
        };
        teste::servirMidia(*midia_, servico_);
    }
    void init() {
        teste::falharComAvisosVisuais();
        emBaixo_ = false;
    }

    void canalComControlosCartaoRetornoNumeroEAviso_data() { teste::linhasDeTamanhos(); }
    void canalComControlosCartaoRetornoNumeroEAviso() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        EstadoAppRaiz *raiz = preparar(arranque, QStringLiteral("/player/canal/c1"));
        PalcoQml palco(tamanho);
        auto *estado = palco.carregarMain<EstadoEcraPlayer>("ecraPlayer");
        QVERIFY(estado);
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->aTocar(), 20000);
        QTRY_VERIFY(palco.item("cartaoCanalAoVivo"));
        QVERIFY(palco.item("player-controlos"));
        QVERIFY(!palco.item("player-barra")->isVisible());
        QCOMPARE(palco.item("linhaFontePlayer")->property("text").toString(), QStringLiteral("Informação"));
        QCOMPARE(palco.item("nomeCanalAoVivo")->property("text").toString(), QStringLiteral("Notícias 24"));
        // The card sits 48 above the bottom, and takes no taps.
        QCOMPARE(teste::caixa(palco.item("cartaoCanalAoVivo")).bottom(), tamanho.height() - 48.0);
        // The click goes through to the video (a pause) and opens nothing.
        QVERIFY(palco.clicarEm(palco.item("nomeCanalAoVivo")));
        QTRY_VERIFY_WITH_TIMEOUT(estado->reproducao().atual.estado == EstadoPlayer::emPausa, 20000);
        QVERIFY(!Modais::processo().aberto());
        estado->partes().comandos().alternarPausa();
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->aTocar(), 20000);
        guardar(palco, QStringLiteral("canal"));

        // M mutes: the feedback on the right side.
        palco.clicar(Qt::Key_M);
        QVERIFY(estado->mudo());
        QTRY_VERIFY(palco.item("avisoRetorno")->isVisible());
        QVERIFY(teste::caixa(palco.item("avisoRetorno")).center().x() > tamanho.width() * 0.75);
        guardar(palco, QStringLiteral("retorno"));

        // A digit: the typed number at the top right.
        palco.clicar(Qt::Key_1);
        QTRY_VERIFY(palco.item("indicadorNumeroCanal")->isVisible());
        QCOMPARE(palco.item("textoNumeroCanal")->property("texto").toString(), QStringLiteral("1"));
        guardar(palco, QStringLiteral("numero"));
        QTRY_VERIFY_WITH_TIMEOUT(!palco.item("indicadorNumeroCanal")->isVisible(), 20000);

        // The media server fails: the network notice, and neither spinner nor error panel.
        estado->partes().supervisor().definirSonda([]() -> QCoro::Task<bool> { co_return true; });
        emBaixo_ = true;
        QTRY_VERIFY_WITH_TIMEOUT(palco.item("indicador-sem-rede") && palco.item("indicador-sem-rede")->isVisible(),
                                 40000);
        QVERIFY(!palco.item("spinnerPlayer")->isVisible());
        QVERIFY(!palco.item("painelErroPlayer")->isVisible());
        QVERIFY(!palco.item("textoIndicadorRede")->property("text").toString().isEmpty());
        estado->partes().visibilidade().definirControlosVisiveis(false);
        guardar(palco, QStringLiteral("religar"));

        // Offline: the no-internet notice instead.
        estado->partes().supervisor().definirSonda([]() -> QCoro::Task<bool> { co_return false; });
        QTRY_VERIFY_WITH_TIMEOUT(estado->partes().supervisor().avisoRede() == AvisoRede::semInternet, 20000);
        QTRY_VERIFY(palco.item("indicador-sem-rede")->isVisible());
        QVERIFY(!palco.item("spinnerPlayer")->isVisible());
        guardar(palco, QStringLiteral("sem_internet"));

        // Giving up leaves the player; the window's message place says why.
        estado->partes().desistirReligar();
        QTRY_VERIFY(!palco.item("ecraPlayer"));
        QTRY_VERIFY(palco.item("avisoApp") && palco.item("avisoApp")->isVisible());
        // In the start's language: the system's, Brazilian Portuguese.
        QCOMPARE(palco.item("textoAvisoApp")->property("text").toString(),
                 QStringLiteral("Não foi possível conectar a este canal. Tente novamente mais tarde."));
        guardar(palco, QStringLiteral("desistencia"));
        AvisosApp::processo().esconder();
        emBaixo_ = false;
        raiz->libertar();
    }

    void filmeFocoDosControlosOcultacaoESaida_data() { teste::linhasDeTamanhos(); }
    void filmeFocoDosControlosOcultacaoESaida() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        EstadoAppRaiz *raiz = preparar(arranque, QStringLiteral("/player/titulo/f1"));
        PalcoQml palco(tamanho);
        auto *estado = palco.carregarMain<EstadoEcraPlayer>("ecraPlayer");
        QVERIFY(estado);
        // The screen's deadlines run on a test clock from here: the controls
        // must not hide on their own while a busy machine is still opening the
        // film, nor between the keys below.
        teste::RelogioTeste relogio(QDateTime::currentMSecsSinceEpoch() * 1000);
        estado->partes().definirRelogio(&relogio);
        estado->reiniciarTemporizadorControlos();
        int ativadas = 0;
        estado->partes().menus().definirEntradas({
            {QStringLiteral("Legendas"), QStringLiteral("subtitles"), [&] { ++ativadas; }, true, std::nullopt, false},
            {QStringLiteral("Velocidade"), QStringLiteral("speed"), [&] { ++ativadas; }, true, std::nullopt, false},
            {QStringLiteral("Ecrã"), QStringLiteral("aspect_ratio"), [&] { ++ativadas; }, false, std::nullopt, false},
            {QStringLiteral("Definições"), QStringLiteral("settings"), [&] { ++ativadas; }, false, std::nullopt, false},
        });
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->duracao() > 0, 20000);
        QCOMPARE(palco.item("tituloPlayer")->property("text").toString(), QStringLiteral("A Longa Viagem"));
        // The focus starts on the seek bar; Down goes to the first row, Down
        // again opens the second level on its first item; Up closes it and
        // the focus is back on the seek bar.
        QTRY_COMPARE(palco.focado(), palco.item("player-barra"));
        QVERIFY(palco.item("pilulaMaisOpcoes")->isVisible());
        guardar(palco, QStringLiteral("filme"));
        palco.clicar(Qt::Key_Down);
        QTRY_VERIFY(dentro(palco.item("ctl-transporte"), palco.focado()));
        palco.clicar(Qt::Key_Right);
        palco.clicar(Qt::Key_Return);
        QCOMPARE(ativadas, 1);
        palco.clicar(Qt::Key_Down);
        QTRY_VERIFY(estado->painelOpcoesAberto());
        QTRY_VERIFY(dentro(palco.item("ctl-nivel2"), palco.focado()));
        QVERIFY(!palco.item("player-barra")->isVisible());
        guardar(palco, QStringLiteral("opcoes"));
        palco.clicar(Qt::Key_Up);
        QTRY_VERIFY(!estado->painelOpcoesAberto());
        QTRY_COMPARE(palco.focado(), palco.item("player-barra"));

        // The controls hide 6 s after the last key, on the screen's clock; the
        // idle focus then holds the keys.
        estado->reiniciarTemporizadorControlos();
        relogio.avancarMs(5999);
        estado->partes().agenda().conferir();
        QVERIFY(estado->controlosVisiveis());
        relogio.avancarMs(1);
        estado->partes().agenda().conferir();
        QVERIFY(!estado->controlosVisiveis());
        QTRY_VERIFY(!palco.item("player-controlos"));
        QTRY_VERIFY(dentro(palco.item("ecraPlayer"), palco.focado()));
        // The pointer hides 3 s after it last moved.
        estado->aoMoverRato();
        QTRY_VERIFY(palco.item("player-controlos"));
        QCOMPARE(palco.item("camadaRato")->property("cursorShape").toInt(), int(Qt::ArrowCursor));
        relogio.avancarMs(3000);
        estado->partes().agenda().conferir();
        QTRY_COMPARE(palco.item("camadaRato")->property("cursorShape").toInt(), int(Qt::BlankCursor));
        relogio.avancarMs(3000);
        estado->partes().agenda().conferir();
        QTRY_VERIFY(!palco.item("player-controlos"));
        QTRY_VERIFY(dentro(palco.item("ecraPlayer"), palco.focado()));
        // Escape pressed and released leaves the player for the page below.
        palco.premir(Qt::Key_Escape);
        QCOMPARE(raiz->roteador()->localizacao(), QStringLiteral("/player/titulo/f1"));
        palco.soltar(Qt::Key_Escape);
        QTRY_COMPARE(raiz->roteador()->localizacao(), QStringLiteral("/home"));
        estado = nullptr;
        raiz->libertar();
    }

    // A film's top bar: its duration under the title and only back, title and
    // full screen (no other button); its times in tabular figures (their
    // width holds as the position changes); the aspect label in the middle of
    // the screen, under the controls; hidden, the controls fade out over
    // 200 ms taking no input, then go.
    void camadasDoFilmeEDoCanal_data() { teste::linhasDeTamanhos(); }
    void camadasDoFilmeEDoCanal() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        EstadoAppRaiz *raiz = preparar(arranque, QStringLiteral("/player/titulo/f1"));
        PalcoQml palco(tamanho);
        auto *estado = palco.carregarMain<EstadoEcraPlayer>("ecraPlayer");
        QVERIFY(estado);
        teste::RelogioTeste relogio(QDateTime::currentMSecsSinceEpoch() * 1000);
        estado->partes().definirRelogio(&relogio);
        estado->reiniciarTemporizadorControlos();
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->duracao() > 0, 20000);
        QTRY_VERIFY(palco.item("segundaLinhaPlayer"));
        QCOMPARE(palco.item("segundaLinhaPlayer")->property("text").toString(), QStringLiteral("1h 45m"));
        QVERIFY(palco.item("segundaLinhaPlayer")->isVisible());
        QVERIFY(!palco.item("botaoLegendasPlayer"));
        int botoes = 0;
        for (QQuickItem *filho : palco.item("barraTopoPlayer")->childItems()) {
            botoes += filho->isVisible() && filho->objectName() != QLatin1String("") ? 1 : 0;
        }
        QCOMPARE(botoes, 2); // back and full screen; the title column has no name
        QQuickItem *posicao = palco.item("textoPosicao");
        const QString primeiro = posicao->property("texto").toString();
        const double largura = posicao->width();
        QTRY_VERIFY_WITH_TIMEOUT(posicao->property("texto").toString() != primeiro, 20000);
        QCOMPARE(posicao->width(), largura);
        guardar(palco, QStringLiteral("filme_duracao"));

        estado->partes().aspeto().alternar();
        QTRY_VERIFY(palco.item("rotuloAspeto")->isVisible());
        const QRectF aspeto = teste::caixa(palco.item("rotuloAspeto"));
        QVERIFY(std::abs(aspeto.center().x() - tamanho.width() / 2.0) <= 1);
        QVERIFY(std::abs(aspeto.center().y() - tamanho.height() / 2.0) <= 1);
        const QList<QQuickItem *> camadas = palco.item("ecraPlayer")->childItems();
        QVERIFY(camadas.indexOf(palco.item("rotuloAspeto")) < camadas.indexOf(palco.item("camadaControlos")));
        guardar(palco, QStringLiteral("rotulo_aspeto"));

        estado->partes().visibilidade().definirControlosVisiveis(false);
        QVERIFY(palco.item("player-controlos"));
        QVERIFY(!palco.item("camadaControlos")->isEnabled());
        QTRY_VERIFY(palco.item("camadaControlos")->opacity() < 1);
        QTRY_VERIFY(!palco.item("player-controlos"));
        raiz->libertar();
    }

    void painelDeErro_data() { teste::linhasDeTamanhos(); }
    void painelDeErro() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        EstadoAppRaiz *raiz = preparar(arranque, QStringLiteral("/player/titulo/f2"));
        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("painelErroPlayer") && palco.item("painelErroPlayer")->isVisible());
        const QString texto = palco.item("textoErroPlayer")->property("text").toString();
        QVERIFY2(!texto.isEmpty(), qPrintable(texto));
        QCOMPARE(teste::caixa(palco.item("painelErroPlayer")).top(), 96.0);
        guardar(palco, QStringLiteral("erro"));
        raiz->libertar();
    }
};

QTEST_MAIN(TestePlayerVisual)
#include "teste_player_visual.moc"
