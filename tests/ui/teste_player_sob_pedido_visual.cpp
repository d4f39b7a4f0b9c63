// The player screen's on-demand layers in the program's root view under a real
// X display, at 1280×720 and 1920×1080: the aspect key cycles the picture
// through 16:9, 4:3 and fill back to automatic (compared on the captured
// frames of a paused 4:3 film), and an episode whose intro the account service
// knows shows the skip chip at the bottom right; the options panel of an
// episode with its audio and subtitles and stream information sheets, and its
// grouped episodes sheet worked by keyboard and by pointer. Screenshots are kept as
// artefacts (tests/artefactos/ in the build folder).
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "assentar_tarefas.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "core/tarefas.h"
#include "esperas_teste.h"
#include "midia_teste.h"
#include "palco_qml.h"
#include "platform/servicos_nativos.h"
#include "raiz_teste.h"
#include "relogio_teste.h"
#include "servico_conta_falso.h"
#include "ui/kit/folha_agrupada.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/roteador.h"
#include "ui/player/estado_ecra_player.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zuna;
using zuna::teste::dentro;
using zuna::teste::PalcoQml;

namespace {
// The same picture, allowing for scaling noise: 98 % of the pixels of a small
// copy within 24 levels on every channel.
bool quaseIguais(const QImage &a, const QImage &b) {
    const QImage x = a.scaled(96, 54).convertToFormat(QImage::Format_RGB32);
    const QImage y = b.scaled(96, 54).convertToFormat(QImage::Format_RGB32);
    int iguais = 0;
    for (int j = 0; j < x.height(); ++j) {
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j);
            const QRgb q = y.pixel(i, j);
            if (std::abs(qRed(p) - qRed(q)) < 24 && std::abs(qGreen(p) - qGreen(q)) < 24 &&
                std::abs(qBlue(p) - qBlue(q)) < 24) {
                ++iguais;
            }
        }
    }
    return iguais >= x.width() * x.height() * 98 / 100;
}

// The row `indice` of the list view inside `lista`, once it is built.
QQuickItem *linhaDaLista(QQuickItem *lista, int indice) {
    if (!lista) {
        return nullptr;
    }
    for (QQuickItem *filho : lista->childItems()) {
        if (filho->inherits("QQuickListView")) {
            QQuickItem *linha = nullptr;
            QMetaObject::invokeMethod(filho, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, linha), Q_ARG(int, indice));
            return linha;
        }
        if (QQuickItem *linha = linhaDaLista(filho, indice)) {
            return linha;
        }
    }
    return nullptr;
}

// The host's video output, as the runner registers it: the engine draws into
// the window's scene when it renders with OpenGL.
class SaidaVideoTeste : public ServicoSaidaVideo {
    Q_OBJECT
public:
    bool openGl() const override { return QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL; }
};
} // namespace

class TestePlayerSobPedidoVisual : public QObject {
    Q_OBJECT
    QTemporaryDir pasta_;
    std::unique_ptr<teste::ServidorTeste> midia_;
    std::shared_ptr<teste::ServicoMidia> servico_;

    SaidaVideoTeste saidaVideo_;
    ServicosNativos servicos_;
    // One touch screen for every gesture test, gone with the test object.
    std::unique_ptr<QPointingDevice> dedo_;

    // The root state over the host's services, as the running program starts it.
    EstadoAppRaiz *criarRaiz(teste::ArranqueTeste &arranque) {
        arranque.e.servicos = &servicos_;
        return teste::iniciarRaiz(arranque);
    }

    // The media server's live stream and 4:3 film.
    QString aoVivo() const { return midia_->url(QStringLiteral("/live/index.m3u8")).toString(); }
    QString filme() const { return midia_->url(QStringLiteral("/filme.mp4")).toString(); }

    // Captures the window (into `imagem` when given) and keeps it as
    // player_<nome>; false if it could not be written.
    [[nodiscard]] static bool capturar(PalcoQml &palco, const QString &nome, QImage *imagem = nullptr) {
        const QImage captura = palco.capturar(300);
        if (imagem) {
            *imagem = captura;
        }
        return captura.save(palco.caminhoCaptura(QStringLiteral("player_") + nome));
    }

    // A series of the demo's generated episodes, whose addresses point at the media server.
    static TituloPtr serie(std::optional<qint64> tmdb = std::nullopt) {
        auto t = std::make_shared<Titulo>();
        t->id = QStringLiteral("s1");
        t->tipo = TipoTitulo::serie;
        t->title = QStringLiteral("Série de Teste");
        t->tmdbId = tmdb;
        return t;
    }

private Q_SLOTS:
    void initTestCase() {
        teste::prepararTesteVisual();
        dedo_.reset(QTest::createTouchDevice());
        servicos_.registar(QLatin1String(nomesServicos::saidaVideo), &saidaVideo_);
        teste::gerarMidiaTeste(pasta_.path());
        QVERIFY(QDir(pasta_.path()).mkpath(QStringLiteral("demo/1/v")));
        QVERIFY(QFile::copy(pasta_.path() + QStringLiteral("/filme.mp4"),
                            pasta_.path() + QStringLiteral("/demo/1/v/demo.mp4")));
        midia_ = std::make_unique<teste::ServidorTeste>();
        servico_ = std::make_shared<teste::ServicoMidia>();
        servico_->pasta = pasta_.path();
        teste::servirMidia(*midia_, servico_);
        qputenv("ZUNA_DEMO_MEDIA_URL", midia_->url(QStringLiteral("/")).toString().chopped(1).toUtf8());
        construirTitulosDemo(false);
    }
    void init() { teste::falharComAvisosVisuais(); }

    void aspetoDaAVoltaNasCapturas_data() { teste::linhasDeTamanhos(); }
    void aspetoDaAVoltaNasCapturas() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *raiz = criarRaiz(arranque);
        const TituloPtr f = teste::filmeTeste(filme());
        raiz->catalogo()->aplicarCatalogo({f}, {}, {});
        teste::abrirSobreInicio(*raiz, QStringLiteral("/player/titulo/f1"));
        PalcoQml palco(tamanho);
        auto *estado = palco.carregarMain<EstadoEcraPlayer>("ecraPlayer");
        QVERIFY(estado);
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->aTocar(), 20000);
        QPointer<QQuickItem> video;
        QTRY_VERIFY((video = palco.item("videoPlayer")));
        QTRY_VERIFY_WITH_TIMEOUT(video && video->property("comImagem").toBool(), 20000);
        // Half a second of the film played before it is paused.
        QTRY_VERIFY_WITH_TIMEOUT(estado->reproducao().atual.posicao >= std::chrono::milliseconds(500),
                                 teste::esperaLonga);
        estado->partes().comandos().alternarPausa();
        QTRY_VERIFY_WITH_TIMEOUT(estado->reproducao().atual.estado == EstadoPlayer::emPausa, 20000);
        estado->partes().visibilidade().definirControlosVisiveis(false);
        QTRY_VERIFY(!palco.item("player-controlos"));
        QList<QImage> imagens(5);
        QVERIFY(capturar(palco, QStringLiteral("aspeto0"), &imagens[0]));
        for (int i = 1; i <= 4; ++i) {
            palco.clicar(Qt::Key_I);
            QTRY_VERIFY(estado->rotuloAspetoVisivel());
            if (i == 1) {
                QTRY_VERIFY(palco.item("rotuloAspeto")->isVisible());
                QVERIFY(capturar(palco, QStringLiteral("aspeto_rotulo")));
            }
            QTRY_VERIFY_WITH_TIMEOUT(!estado->rotuloAspetoVisivel(), 20000);
            estado->partes().visibilidade().definirControlosVisiveis(false);
            QTRY_VERIFY(!palco.item("player-controlos"));
            QVERIFY(palco.esperarQuieto());
            QVERIFY(capturar(palco, QStringLiteral("aspeto%1").arg(i), &imagens[i]));
        }
        QCOMPARE(estado->partes().aspeto().aspeto(), Aspeto::automatico);
        // The 4:3 film: stretched to 16:9, boxed at 4:3 as it is, cropped to fill, and back.
        QVERIFY(!quaseIguais(imagens[0], imagens[1]));
        QVERIFY(quaseIguais(imagens[0], imagens[2]));
        QVERIFY(!quaseIguais(imagens[0], imagens[3]));
        QVERIFY(!quaseIguais(imagens[1], imagens[3]));
        QVERIFY(quaseIguais(imagens[0], imagens[4]));
        raiz->libertar();
    }

    void gestosDeToqueNoTelemovel() {
        const QSize tamanho(1280, 720);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *raiz = criarRaiz(arranque);
        const TituloPtr f = teste::filmeTeste(filme());
        const std::vector<CanalPtr> canais = teste::canaisTeste(2, aoVivo());
        raiz->catalogo()->aplicarCatalogo({f}, canais, {});
        teste::abrirSobreInicio(*raiz, QStringLiteral("/player/titulo/f1"));
        PalcoQml palco(tamanho);
        auto *estado = palco.carregarMain<EstadoEcraPlayer>("ecraPlayer");
        QVERIFY(estado);
        estado->partes().definirClasseAparelho(ClasseAparelho::telemovel);
        QTRY_VERIFY(palco.item("camadaToque")->isVisible());
        QVERIFY(!palco.item("camadaRato")->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->aTocar(), 20000);
        QPointingDevice *dedo = dedo_.get();
        auto tocar = [&](QPoint p) {
            QTest::touchEvent(&palco.janela(), dedo).press(0, p);
            QTest::touchEvent(&palco.janela(), dedo).release(0, p);
        };
        // A single tap waits out the double-tap interval, then toggles the
        // controls. The screen's deadlines (that wait, the controls' 6 s) run
        // on a test clock meanwhile, so only the tap and the clock move them
        // (done first: the double taps below seek the short film to its end).
        teste::RelogioTeste relogio(QDateTime::currentMSecsSinceEpoch() * 1000);
        estado->partes().definirRelogio(&relogio);
        // A tap is delivered as it is sent; a frame lays out what it changed.
        auto esperarToque = [&] {
            palco.esperarFrame();
            relogio.avancarMs(estado->partes().intervaloDuploCliqueMs);
            estado->partes().agenda().conferir();
            palco.esperarFrame();
        };
        const bool antes = estado->controlosVisiveis();
        // Away from the centre transport a phone's controls show over a film.
        tocar(QPoint(640, 200));
        palco.esperarFrame();
        QCOMPARE(estado->controlosVisiveis(), antes);
        esperarToque();
        QCOMPARE(estado->controlosVisiveis(), !antes);
        QTRY_COMPARE(palco.item("player-controlos") != nullptr, !antes);
        // Past the double-tap interval, the next tap is a single one again. The
        // taps are counted by the input's own times, which only real time moves.
        QTest::qWait(500);
        QCOMPARE(estado->controlosVisiveis(), !antes);
        tocar(QPoint(400, 300));
        esperarToque();
        QCOMPARE(estado->controlosVisiveis(), antes);
        QTRY_COMPARE(palco.item("player-controlos") != nullptr, antes);
        // Nothing is to change; the pause also keeps the double tap below from
        // counting with these taps (real time, as above).
        QTest::qWait(300);
        QCOMPARE(estado->controlosVisiveis(), antes);
        QVERIFY(capturar(palco, QStringLiteral("toque_controlos")));
        estado->partes().definirRelogio(&Relogio::sistema());
        // A double tap in the left third seeks back by the step, with its label.
        tocar(QPoint(100, 360));
        teste::rodarCiclo(); // no more than the queued work between the taps: a late wake-up would split them
        tocar(QPoint(100, 360));
        QTRY_COMPARE(estado->textoRetorno(), QStringLiteral("\u221210s"));
        QVERIFY(!estado->retornoDireita());
        QTRY_VERIFY(palco.item("avisoRetorno")->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(estado->textoRetorno().isEmpty(), 20000);
        // In the right third, forward.
        tocar(QPoint(1200, 360));
        teste::rodarCiclo(); // no more than the queued work between the taps: a late wake-up would split them
        tocar(QPoint(1200, 360));
        QTRY_COMPARE(estado->textoRetorno(), QStringLiteral("+10s"));
        QVERIFY(estado->retornoDireita());
        raiz->libertar();
    }

    void arrastoVerticalMudaDeCanal() {
        const QSize tamanho(1280, 720);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *raiz = criarRaiz(arranque);
        const std::vector<CanalPtr> canais = teste::canaisTeste(2, aoVivo());
        raiz->catalogo()->aplicarCatalogo({}, canais, {});
        teste::abrirSobreInicio(*raiz, QStringLiteral("/player/canal/c1"));
        PalcoQml palco(tamanho);
        auto *estado = palco.carregarMain<EstadoEcraPlayer>("ecraPlayer");
        QVERIFY(estado);
        estado->partes().definirClasseAparelho(ClasseAparelho::telemovel);
        QTRY_VERIFY(palco.item("camadaToque")->isVisible());
        QTRY_VERIFY(estado->reproducao().canal);
        // The controls hide by themselves after 6 s; the video then takes the touches.
        QTRY_VERIFY_WITH_TIMEOUT(!estado->controlosVisiveis(), 20000);
        QPointingDevice *dedo = dedo_.get();
        // The swipe's speed is the one its moves' times give: paced by real time.
        auto arrastar = [&](int dy) {
            QPoint p(640, 500);
            QTest::touchEvent(&palco.janela(), dedo).press(0, p);
            for (int i = 0; i < 20; ++i) {
                QTest::qWait(40);
                p.ry() += dy / 20;
                QTest::touchEvent(&palco.janela(), dedo).move(0, p);
            }
            QTest::qWait(40);
            QTest::touchEvent(&palco.janela(), dedo).release(0, p);
        };
        // A short, slow swipe does nothing; a long one upward zaps to the next channel.
        const int antes = tarefasEmCurso();
        arrastar(-40);
        // The short swipe zaps nothing, once what it started is over.
        teste::assentarTarefas(antes);
        palco.esperarFrame();
        QCOMPARE(estado->reproducao().canal->id, QStringLiteral("c1"));
        arrastar(-300);
        QTRY_COMPARE(estado->reproducao().canal->id, QStringLiteral("c2"));
        raiz->libertar();
    }

    // Swipes of a finger at the touch layer's thresholds, slow enough never to
    // count as a flick: from the outer 64 px of an edge and 48 px long a swipe
    // opens the live channel picker (left) or the guide (right), one that starts
    // a pixel further in or travels a pixel less opens nothing, nor does a film;
    // on live TV 80 px up or down zaps, 79 px does not.
    void arrastosNosLimiaresDoToque_data() {
        QTest::addColumn<bool>("canal");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QPoint>("inicio");
        QTest::addColumn<int>("deslocamento");
        // "canais", "guia", "nada" or the channel that plays after.
        QTest::addColumn<QString>("efeito");
        QTest::newRow("esquerda a 64, 48 px") << true << false << QPoint(64, 360) << 48 << "canais";
        QTest::newRow("esquerda a 65") << true << false << QPoint(65, 360) << 48 << "nada";
        QTest::newRow("esquerda, 47 px") << true << false << QPoint(64, 360) << 47 << "nada";
        QTest::newRow("direita a 64, 48 px") << true << false << QPoint(1216, 360) << -48 << "guia";
        QTest::newRow("direita a 65") << true << false << QPoint(1215, 360) << -48 << "nada";
        QTest::newRow("filme, esquerda") << false << false << QPoint(64, 360) << 48 << "nada";
        QTest::newRow("79 px para cima") << true << true << QPoint(640, 500) << -79 << "c1";
        QTest::newRow("80 px para cima") << true << true << QPoint(640, 500) << -80 << "c2";
        QTest::newRow("80 px para baixo") << true << true << QPoint(640, 200) << 80 << "c3";
    }
    void arrastosNosLimiaresDoToque() {
        QFETCH(bool, canal);
        QFETCH(bool, vertical);
        QFETCH(QPoint, inicio);
        QFETCH(int, deslocamento);
        QFETCH(QString, efeito);
        const QSize tamanho(1280, 720);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *raiz = criarRaiz(arranque);
        const TituloPtr f = teste::filmeTeste(filme());
        const std::vector<CanalPtr> canais = teste::canaisTeste(3, aoVivo(), [](Canal &c, int) {
            c.now = QStringLiteral("Jornal");
            c.inicioPrograma = QDateTime::currentDateTime().addSecs(-600);
            c.fimPrograma = QDateTime::currentDateTime().addSecs(1200);
        });
        raiz->catalogo()->aplicarCatalogo({f}, canais, {});
        teste::abrirSobreInicio(*raiz,
                                canal ? QStringLiteral("/player/canal/c1") : QStringLiteral("/player/titulo/f1"));
        PalcoQml palco(tamanho);
        auto *estado = palco.carregarMain<EstadoEcraPlayer>("ecraPlayer");
        QVERIFY(estado);
        estado->partes().definirClasseAparelho(ClasseAparelho::telemovel);
        QTRY_VERIFY(palco.item("camadaToque")->isVisible());
        QCOMPARE(palco.item("camadaToque")->width(), double(tamanho.width()));
        if (canal) {
            QTRY_VERIFY(estado->reproducao().canal);
        } else {
            QTRY_VERIFY(estado->reproducao().titulo);
        }
        // The video takes the touches once the controls are away.
        estado->partes().visibilidade().definirControlosVisiveis(false);
        QTRY_VERIFY(!palco.item("player-controlos"));
        // What each sheet the screen opens is, then it goes.
        QStringList abertos;
        const auto ligacao = QObject::connect(&Modais::processo(), &Modais::pedido, [&abertos](PedidoModal *p) {
            abertos << (p->tipo() == PedidoModal::FolhaAgrupada ? QStringLiteral("canais") : QStringLiteral("guia"));
            QTimer::singleShot(0, p, [p] { p->dispensar(); });
        });
        QPointingDevice *dedo = dedo_.get();
        // Four pixels every 40 ms (100 px/s), the last step what is left: the
        // speed is the one the moves' times give, so they are paced by real time.
        QPoint p = inicio;
        const int antes = tarefasEmCurso();
        QTest::touchEvent(&palco.janela(), dedo).press(0, p);
        int feito = 0;
        while (feito != deslocamento) {
            QTest::qWait(40);
            const int passo = deslocamento > 0 ? std::min(4, deslocamento - feito) : std::max(-4, deslocamento - feito);
            feito += passo;
            (vertical ? p.ry() : p.rx()) += passo;
            QTest::touchEvent(&palco.janela(), dedo).move(0, p);
        }
        QTest::qWait(40);
        QTest::touchEvent(&palco.janela(), dedo).release(0, p);
        if (efeito == QLatin1String("canais") || efeito == QLatin1String("guia")) {
            QTRY_COMPARE(abertos, QStringList{efeito});
        } else if (efeito != QLatin1String("nada") && efeito != QLatin1String("c1")) {
            // A zap: the channel it leads to plays, and no sheet opened on the way.
            QTRY_COMPARE(estado->reproducao().canal->id, efeito);
            QVERIFY2(abertos.isEmpty(), qPrintable(abertos.join(QLatin1Char(' '))));
        } else {
            // Nothing happens, once what the gesture started is over and a frame
            // has laid out what it changed.
            teste::assentarTarefas(antes);
            palco.esperarFrame();
            QVERIFY2(abertos.isEmpty(), qPrintable(abertos.join(QLatin1Char(' '))));
            if (canal) {
                QCOMPARE(estado->reproducao().canal->id, QStringLiteral("c1"));
            }
        }
        QObject::disconnect(ligacao);
        raiz->libertar();
    }

    void episodioComIntroMostraOChip_data() { teste::linhasDeTamanhos(); }
    void episodioComIntroMostraOChip() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente(true);
        teste::ServicoContaFalso conta;
        conta.apontar(ambiente);
        conta.responderJson(QStringLiteral("intro-segments"), {{"inicio_ms", 0}, {"fim_ms", 60000}});
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *raiz = criarRaiz(arranque);
        raiz->catalogo()->aplicarCatalogo({serie(1399)}, {}, {});
        raiz->catalogo()->desligar(false);
        teste::abrirSobreInicio(*raiz, QStringLiteral("/player/episodio/s1/s1-s1e1"));
        PalcoQml palco(tamanho);
        auto *estado = palco.carregarMain<EstadoEcraPlayer>("ecraPlayer");
        QVERIFY(estado);
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->aTocar(), 20000);
        estado->partes().comandos().alternarPausa();
        QTRY_VERIFY_WITH_TIMEOUT(estado->reproducao().atual.estado == EstadoPlayer::emPausa, 20000);
        QTRY_VERIFY(!estado->textoSalto().isEmpty());
        QTRY_VERIFY(palco.item("chipSaltar")->isVisible());
        QCOMPARE(teste::caixa(palco.item("chipSaltar")).bottom(), tamanho.height() - 48.0);
        QVERIFY(teste::caixa(palco.item("chipSaltar")).right() < tamanho.width());
        // The short file is all intro and all end: the next-episode card shows on
        // its own condition too, the chip notwithstanding.
        QTRY_VERIFY(estado->mostrarProximoEpisodio());
        QTRY_VERIFY(palco.item("cartaoProximoEpisodio")->isVisible());
        estado->partes().visibilidade().definirControlosVisiveis(false);
        QVERIFY(capturar(palco, QStringLiteral("chip_saltar")));
        raiz->libertar();
    }

    // The options panel of an episode, then the audio and subtitles sheet and
    // the episodes sheet it opens, kept as screenshots.
    void menusDoEpisodio_data() { teste::linhasDeTamanhos(); }
    void menusDoEpisodio() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *raiz = criarRaiz(arranque);
        raiz->catalogo()->aplicarCatalogo({serie()}, {}, {});
        raiz->catalogo()->desligar(false);
        teste::abrirSobreInicio(*raiz, QStringLiteral("/player/episodio/s1/s1-s1e1"));
        PalcoQml palco(tamanho);
        auto *estado = palco.carregarMain<EstadoEcraPlayer>("ecraPlayer");
        QVERIFY(estado);
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->aTocar(), 20000);
        estado->partes().comandos().alternarPausa();
        QTRY_VERIFY_WITH_TIMEOUT(estado->reproducao().atual.estado == EstadoPlayer::emPausa, 20000);
        estado->abrirPainelOpcoes();
        QTRY_VERIFY(estado->painelOpcoesAberto());
        QStringList icones;
        for (const auto &e : estado->partes().menus().entradasMenuOpcoes()) {
            icones << e.icone;
        }
        QVERIFY(icones.contains(QStringLiteral("closed_caption")));
        QVERIFY(icones.contains(QStringLiteral("playlist_play")));
        QVERIFY(capturar(palco, QStringLiteral("menu_opcoes")));

        iniciarTarefa(estado->partes().legendas().abrirMenuAudioLegendas());
        QTRY_VERIFY(Modais::processo().aberto());
        QVERIFY(Modais::processo().aberto()->opcoesQml().size() >= 1);
        QVERIFY(capturar(palco, QStringLiteral("menu_audio_legendas")));
        // Back closes the sheet from the keyboard.
        QTRY_VERIFY(palco.popupAberto());
        palco.clicar(Qt::Key_Escape);
        QTRY_VERIFY(!Modais::processo().aberto());

        // The stream information sheet from its entry of the options menu, last,
        // which names the video codec once the engine knows it.
        QTRY_COMPARE(estado->partes().menus().entradasMenuOpcoes().constLast().detalhe,
                     std::optional(QStringLiteral("H.264")));
        const MenusPlayer::Entrada info = estado->partes().menus().entradasMenuOpcoes().constLast();
        QCOMPARE(info.icone, QStringLiteral("info"));
        info.acao();
        QTRY_VERIFY(Modais::processo().aberto() && Modais::processo().aberto()->tipo() == PedidoModal::Folha);
        QCOMPARE(Modais::processo().aberto()->opcoesQml().size(), 5);
        QVERIFY(capturar(palco, QStringLiteral("menu_informacao")));
        QTRY_VERIFY(palco.popupAberto());
        palco.clicar(Qt::Key_Escape);
        QTRY_VERIFY(!Modais::processo().aberto());

        // The episodes sheet, keyboard alone: Up with the controls hidden opens
        // it on the playing episode; Down and Enter play the next one.
        estado->partes().visibilidade().definirControlosVisiveis(false);
        QTRY_VERIFY(!palco.item("player-controlos"));
        QTRY_VERIFY(dentro(palco.item("ecraPlayer"), palco.focado()));
        palco.clicar(Qt::Key_Up);
        QTRY_VERIFY(Modais::processo().aberto() &&
                    Modais::processo().aberto()->tipo() == PedidoModal::FolhaAgrupada);
        EstadoFolhaAgrupada *folha = Modais::processo().aberto()->folhaAgrupada();
        const TemporadasSerie temporadas = episodiosDemo(*raiz->catalogo()->tituloPorId(QStringLiteral("s1")));
        QCOMPARE(folha->grupos().size(), temporadas.temporadas.size());
        QCOMPARE(folha->grupos()[0].itens.size(), temporadas.temporadas[0].episodios.size());
        QVERIFY(folha->grupos()[0].itens[0].emReproducao);
        QTRY_VERIFY(folha->itensProntos());
        QTRY_VERIFY(dentro(palco.naJanela("sheet-item"), palco.focado()));
        // On the right edge.
        QVERIFY(teste::caixa(palco.naJanela("sheet-item")).right() > tamanho.width() - 40);
        QVERIFY(capturar(palco, QStringLiteral("menu_episodios")));
        palco.clicar(Qt::Key_Down);
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(!Modais::processo().aberto());
        QTRY_COMPARE(estado->reproducao().episodio->chave, QStringLiteral("s1-s1e2"));
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->aTocar(), 20000);
        // The controls are back with the focus.
        QTRY_VERIFY(dentro(palco.item("ecraPlayer"), palco.focado()));

        // Pointer alone: a click on the third row plays that episode; a click
        // on the backdrop closes the sheet with nothing chosen.
        iniciarTarefa(estado->partes().episodios().escolherEpisodio());
        QTRY_VERIFY(Modais::processo().aberto() &&
                    Modais::processo().aberto()->tipo() == PedidoModal::FolhaAgrupada);
        folha = Modais::processo().aberto()->folhaAgrupada();
        QTRY_VERIFY(folha->itensProntos());
        QVERIFY(folha->grupos()[0].itens[1].emReproducao);
        // The sheet has slid in: its rows are where the click goes.
        QTRY_VERIFY(palco.popupAberto());
        palco.esperarFrame();
        QQuickItem *linha = linhaDaLista(palco.naJanela("sheet-item"), 2);
        QVERIFY(linha);
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, {}, teste::caixa(linha).center().toPoint());
        QTRY_VERIFY(!Modais::processo().aberto());
        QTRY_COMPARE(estado->reproducao().episodio->chave, QStringLiteral("s1-s1e3"));
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->aTocar(), 20000);
        iniciarTarefa(estado->partes().episodios().escolherEpisodio());
        QTRY_VERIFY(Modais::processo().aberto());
        folha = Modais::processo().aberto()->folhaAgrupada();
        QTRY_VERIFY(folha && folha->itensProntos());
        QTRY_VERIFY(palco.popupAberto());
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, {}, QPoint(20, tamanho.height() / 2));
        QTRY_VERIFY(!Modais::processo().aberto());
        QCOMPARE(estado->reproducao().episodio->chave, QStringLiteral("s1-s1e3"));
        raiz->libertar();
    }
};

QTEST_MAIN(TestePlayerSobPedidoVisual)
#include "teste_player_sob_pedido_visual.moc"
