// Under a real X display: the generated HLS stream plays in a window through
// the video surface (libmpv's OpenGL render API inside Qt Quick), and a
// screenshot of the window shows the colour bars of the test picture.
#include "utilitarios_teste.h"
#include "aguardar.h"
#include "midia_teste.h"
#include "player/controlador_player.h"
#include "player/motor_mpv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace zuna;
using namespace zuna::teste;

namespace {

// Colour bars of the generated picture, left to right (75% levels).
struct Barra {
    const char *nome;
    QColor cor;
};
const Barra barras[] = {
    {"cinzento", QColor(191, 191, 191)}, {"amarelo", QColor(191, 191, 0)}, {"ciano", QColor(0, 191, 191)},
    {"verde", QColor(0, 191, 0)},        {"magenta", QColor(191, 0, 191)}, {"vermelho", QColor(191, 0, 0)},
    {"azul", QColor(0, 0, 191)},
};

bool parecida(const QColor &a, const QColor &b) {
    return qAbs(a.red() - b.red()) < 45 && qAbs(a.green() - b.green()) < 45 && qAbs(a.blue() - b.blue()) < 45;
}

// A film of one solid colour, for telling one stream's picture from another's.
void gerarFilmeDeCor(const QString &caminho, const char *cor) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
             QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("color=c=%1:size=160x90:rate=10:duration=20").arg(QLatin1String(cor)),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
             QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), caminho});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qFatal("ffmpeg falhou: %s", p.readAll().constData());
    }
}

// A video surface filling the window, drawing `controlador`'s engine (as a player screen's does).
std::unique_ptr<QQuickItem> criarSuperficie(QQuickView &janela, ControladorPlayer &controlador) {
    QQmlComponent componente(janela.engine());
    componente.setData("import QtQuick\nimport Zuna\nSuperficieVideo { anchors.fill: parent }", QUrl());
    std::unique_ptr<QQuickItem> superficie(qobject_cast<QQuickItem *>(componente.create()));
    if (superficie) {
        superficie->setParentItem(janela.contentItem());
        superficie->setProperty("saida", QVariant::fromValue(controlador.saidaVideo()));
    }
    return superficie;
}

QColor corNoCentro(QQuickView &janela) {
    const QImage captura = janela.grabWindow();
    return captura.pixelColor(captura.width() / 2, captura.height() / 2);
}

// The first of two player screens: its surface shows `filme` (of colour
// `cor`), then the screen closes: its stream stops, its surface goes. False
// where a step fails.
bool primeiroEcraMostraEFecha(QQuickView &janela, ControladorPlayer &controlador, const QUrl &filme,
                              const QColor &cor) {
    std::unique_ptr<QQuickItem> superficie = criarSuperficie(janela, controlador);
    if (!superficie) {
        return false;
    }
    aguardar(controlador.abrir(filme, false));
    if (!esperarQue([&] { return parecida(corNoCentro(janela), cor); }, 20000)) {
        return false;
    }
    aguardar(controlador.parar());
    auto *motor = qobject_cast<MotorMpv *>(controlador.saidaVideo());
    return motor && esperarQue([&] { return !motor->aTocar(); }, 20000);
}

// The test films served from a thread of their own, as a real server answers
// whatever the program's interface thread is doing.
class MidiaNoutroFio {
public:
    explicit MidiaNoutroFio(const QString &pasta) {
        fio_.start();
        auto *dono = new QObject;
        dono->moveToThread(&fio_);
        QObject::connect(&fio_, &QThread::finished, dono, &QObject::deleteLater);
        QMetaObject::invokeMethod(
            dono,
            [this, dono, pasta] {
                auto *servidor = new ServidorTeste(dono);
                auto servico = std::make_shared<ServicoMidia>();
                servico->pasta = pasta;
                servirMidia(*servidor, servico);
                base_ = servidor->url(QStringLiteral("/"));
            },
            Qt::BlockingQueuedConnection);
    }
    ~MidiaNoutroFio() {
        fio_.quit();
        fio_.wait();
    }
    QUrl url(const QString &caminho) const { return base_.resolved(QUrl(caminho)); }

private:
    QThread fio_;
    QUrl base_;
};

// The test films served on 127.0.0.1 and a render engine shown in a small
// window, as a player screen has them; each test adds its own surfaces.
class BancadaVideo {
public:
    explicit BancadaVideo(const QString &pasta) : servico_(std::make_shared<ServicoMidia>()) {
        servico_->pasta = pasta;
        servirMidia(servidor_, servico_);
        janela_.setColor(Qt::black);
        janela_.resize(320, 180);
        janela_.engine()->addImportPath(QStringLiteral("qrc:/"));
        janela_.show();
    }

    struct Partes {
        ServidorTeste &servidor;
        ControladorPlayer &controlador;
        QQuickView &janela;
    };
    Partes &partes() { return partes_; }
    // The engine, once the window is on screen; null when either is missing.
    MotorMpv *motorComJanela() {
        auto *motor = qobject_cast<MotorMpv *>(controlador_.saidaVideo());
        return motor && QTest::qWaitForWindowExposed(&janela_, 20000) ? motor : nullptr;
    }

private:
    ServidorTeste servidor_;
    std::shared_ptr<ServicoMidia> servico_;
    ControladorPlayer controlador_{std::make_unique<MotorMpv>(MotorMpv::Opcoes{MotorMpv::Saida::render, true})};
    QQuickView janela_;
    Partes partes_{servidor_, controlador_, janela_};
};

QString pastaArtefactos() {
    const QString pasta =
        qEnvironmentVariable("ZUNA_ARTEFACTOS", QDir::currentPath() + QStringLiteral("/artefactos"));
    QDir().mkpath(pasta);
    return pasta;
}

} // namespace

class TestePlayerVideo : public QObject {
    Q_OBJECT

    QTemporaryDir pasta_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(pasta_.isValid());
        gerarMidiaTeste(pasta_.path());
        gerarFilmeDeCor(pasta_.filePath(QStringLiteral("vermelho.mp4")), "red");
        gerarFilmeDeCor(pasta_.filePath(QStringLiteral("azul.mp4")), "blue");
    }

    // The window keeps the engine's render context from one player screen to
    // the next, so the next screen's load need not wait for a new one; the
    // screen that closes stops its stream, and the next shows its own stream,
    // never the last picture of the one before.
    void segundoEcraMostraOSeuStreamENaoODoAnterior() {
        BancadaVideo bancada(pasta_.path());
        auto &[servidor, controlador, janela] = bancada.partes();
        MotorMpv *motor = bancada.motorComJanela();
        QVERIFY(motor);
        const QColor vermelho(255, 0, 0);
        const QColor azul(0, 0, 255);

        QSignalSpy contexto(motor, &MotorMpv::contextoRenderMudou);
        QVERIFY(primeiroEcraMostraEFecha(janela, controlador, servidor.url(QStringLiteral("/vermelho.mp4")),
                                         vermelho));
        QVERIFY(esperarQue([&] { return !parecida(corNoCentro(janela), vermelho); }, 20000));

        // The next screen's surface draws before its stream is opened: nothing of the old one.
        std::unique_ptr<QQuickItem> segundo = criarSuperficie(janela, controlador);
        QVERIFY(segundo);
        QSignalSpy desenhadas(&janela, &QQuickWindow::frameSwapped);
        segundo->update();
        QVERIFY(desenhadas.wait(20000));
        segundo->update();
        QVERIFY(esperarQue([&] { return desenhadas.size() >= 2; }, 20000));
        const QColor antesDoStream = corNoCentro(janela);
        QVERIFY2(!parecida(antesDoStream, vermelho), qPrintable(antesDoStream.name()));

        aguardar(controlador.abrir(servidor.url(QStringLiteral("/azul.mp4")), false));
        QVERIFY(esperarQue([&] { return parecida(corNoCentro(janela), azul); }, 20000));
        QVERIFY(esperarQue([&] { return segundo->property("comImagem").toBool(); }, 20000));
        // One render context all along: made for the first screen, never freed or remade since.
        QVERIFY2(contexto.size() == 1, qPrintable(QString::number(contexto.size())));
        QVERIFY(contexto.first().first().toBool());
        aguardar(controlador.parar());
        QVERIFY(esperarQue([&] { return !motor->aTocar(); }, 20000));
    }

    // The next screen's surface holds the engine's pictures back until the
    // interface thread hears that its file started, and may draw meanwhile
    // (the screen being built draws before that thread reads the engine's
    // reports). libmpv waits on the render thread for the answer to its
    // notices (its decoder's frames, its output's changes): one taken there
    // without an answer left the engine stuck for good, the surface black and
    // the next loads going nowhere. Here each notice of the new file is taken
    // by a drawing of the window before the interface thread reads anything.
    void proximoEcraDesenhadoAntesDeSaberDoFicheiroMostraOSeuStream() {
        BancadaVideo bancada(pasta_.path());
        auto &[servidor, controlador, janela] = bancada.partes();
        // This thread takes no event for a while below, the server's included.
        MidiaNoutroFio midia(pasta_.path());
        MotorMpv *motor = bancada.motorComJanela();
        QVERIFY(motor);
        const QColor vermelho(255, 0, 0);
        const QColor azul(0, 0, 255);

        QVERIFY(primeiroEcraMostraEFecha(janela, controlador, midia.url(QStringLiteral("/vermelho.mp4")), vermelho));
        std::unique_ptr<QQuickItem> segundo = criarSuperficie(janela, controlador);
        QVERIFY(segundo);
        QVERIFY(esperarQue([&] { return !parecida(corNoCentro(janela), vermelho); }, 20000));
        const std::shared_ptr<LigacaoRender> ligacao = motor->ligacaoRender();
        QVERIFY(esperarQue([&] { return !ligacao->porAtender(); }, 20000));

        QCoro::Task<> abertura = controlador.abrir(midia.url(QStringLiteral("/azul.mp4")), false);
        // The load has gone to the engine. No event runs on this thread until
        // three of the engine's notices have each been drawn on (a capture
        // syncs and draws the window without it); an engine left waiting for
        // its answer sends no more, and the bound ends the wait.
        QElapsedTimer semEventos;
        semEventos.start();
        int desenhadas = 0;
        while (desenhadas < 3 && semEventos.elapsed() < 3000) {
            if (ligacao->porAtender()) {
                segundo->update();
                janela.grabWindow();
                ++desenhadas;
            }
            QThread::msleep(2);
        }
        aguardar(std::move(abertura));
        QVERIFY2(esperarQue([&] { return parecida(corNoCentro(janela), azul); }, 20000),
                 qPrintable(QStringLiteral("%1 avisos desenhados antes dos relatos; ao centro %2")
                                .arg(desenhadas)
                                .arg(corNoCentro(janela).name())));
        QVERIFY(esperarQue([&] { return segundo->property("comImagem").toBool(); }, 20000));
        QVERIFY(esperarQue([&] { return controlador.estado() == EstadoPlayer::aTocar; }, 20000));
        aguardar(controlador.parar());
        QVERIFY(esperarQue([&] { return !motor->aTocar(); }, 20000));
    }

    void paragemFicaParadaDepoisDosUltimosRelatosDoMotor_data() {
        QTest::addColumn<QString>("momento");
        QTest::newRow("a tocar") << QStringLiteral("a tocar");
        QTest::newRow("em pausa") << QStringLiteral("em pausa");
        // Asked while the engine still has reports of the first frame to
        // hand over: those of the same frame follow the stop.
        QTest::newRow("ao primeiro quadro") << QStringLiteral("ao primeiro quadro");
    }

    // A stop holds: whatever the engine still reports of the file it was
    // told to leave (its first frame, its pause or cache flags, its end)
    // arrives after the stop and must not bring back a state of that file.
    void paragemFicaParadaDepoisDosUltimosRelatosDoMotor() {
        QFETCH(QString, momento);
        BancadaVideo bancada(pasta_.path());
        auto &[servidor, controlador, janela] = bancada.partes();
        MotorMpv *motor = bancada.motorComJanela();
        QVERIFY(motor);
        std::unique_ptr<QQuickItem> superficie = criarSuperficie(janela, controlador);
        QVERIFY(superficie);

        QStringList depois;
        QSignalSpy fins(motor, &MotorMpv::ficheiroTerminou);
        QSignalSpy paragens(&controlador, &ControladorPlayer::paragem);
        std::optional<QCoro::Task<>> paragem;
        auto parar = [&] {
            connect(&controlador, &ControladorPlayer::estados, this,
                    [&](const InstantaneoPlayer &i) { depois.append(textoEstadoPlayer(i.estado)); });
            paragem.emplace(controlador.parar());
        };
        if (momento == u"ao primeiro quadro") {
            connect(motor, &MotorPlayer::primeiroQuadroPronto, this, [&] {
                if (!paragem) {
                    parar();
                }
            });
        }
        aguardar(controlador.abrir(servidor.url(QStringLiteral("/vermelho.mp4")), false));
        if (momento != u"ao primeiro quadro") {
            QVERIFY(esperarQue([&] { return controlador.estado() == EstadoPlayer::aTocar; }, 20000));
            if (momento == u"em pausa") {
                aguardar(controlador.pausar());
                QVERIFY(esperarQue([&] { return controlador.estado() == EstadoPlayer::emPausa; }, 20000));
            }
            parar();
        }
        QVERIFY(esperarQue([&] { return paragem.has_value(); }, 20000));
        aguardar(std::move(*paragem));
        QCOMPARE(paragens.size(), 1);
        // The engine has left the file and gone idle; one more request's reply
        // comes after every report it queued before it.
        QVERIFY(esperarQue([&] { return !fins.isEmpty(); }, 20000));
        QVERIFY(esperarQue(
            [&] { return aguardar(controlador.lerPropriedade(QStringLiteral("idle-active"))) == u"yes"; },
            20000));
        aguardar(controlador.lerPropriedade(QStringLiteral("idle-active")));
        QCoreApplication::processEvents();

        QCOMPARE(controlador.estado(), EstadoPlayer::parado);
        QCOMPARE(paragens.size(), 1);
        // Snapshots published since (a position, a buffer) say stopped too.
        for (const QString &estado : std::as_const(depois)) {
            QVERIFY2(estado == textoEstadoPlayer(EstadoPlayer::parado), qPrintable(depois.join(u',')));
        }
    }

    // A stop and the next open asked together, while the engine still hands
    // over the first frame of the stopped file: the next stream is loading
    // until its own first frame, never playing on the stopped one's word.
    void reaberturaNaoTocaComOPrimeiroQuadroDoFicheiroParado() {
        BancadaVideo bancada(pasta_.path());
        auto &[servidor, controlador, janela] = bancada.partes();
        MotorMpv *motor = bancada.motorComJanela();
        QVERIFY(motor);
        std::unique_ptr<QQuickItem> superficie = criarSuperficie(janela, controlador);
        QVERIFY(superficie);

        QStringList diario;
        bool reaberto = false;
        std::optional<QCoro::Task<>> paragem;
        std::optional<QCoro::Task<>> abertura;
        connect(&controlador, &ControladorPlayer::estados, this, [&](const InstantaneoPlayer &i) {
            if (reaberto) {
                diario.append(textoEstadoPlayer(i.estado));
            }
        });
        connect(motor, &MotorPlayer::cargaIniciada, this, [&] {
            if (reaberto) {
                diario.append(QStringLiteral("início"));
            }
        });
        connect(motor, &MotorPlayer::primeiroQuadroPronto, this, [&] {
            if (!reaberto) {
                reaberto = true;
                paragem.emplace(controlador.parar());
                abertura.emplace(controlador.abrir(servidor.url(QStringLiteral("/azul.mp4")), false));
            }
        });
        aguardar(controlador.abrir(servidor.url(QStringLiteral("/vermelho.mp4")), false));
        QVERIFY(esperarQue([&] { return abertura.has_value(); }, 20000));
        aguardar(std::move(*paragem));
        aguardar(std::move(*abertura));
        QVERIFY(esperarQue([&] { return parecida(corNoCentro(janela), QColor(0, 0, 255)); }, 20000));
        QVERIFY2(esperarQue([&] { return controlador.estado() == EstadoPlayer::aTocar; }, 20000),
                 qPrintable(diario.join(u',')));

        const QString aTocar = textoEstadoPlayer(EstadoPlayer::aTocar);
        const qsizetype inicio = diario.indexOf(QStringLiteral("início"));
        QVERIFY2(inicio >= 0, qPrintable(diario.join(u',')));
        QVERIFY2(!diario.mid(0, inicio).contains(aTocar), qPrintable(diario.join(u',')));
        QVERIFY2(diario.mid(inicio).contains(aTocar), qPrintable(diario.join(u',')));
        aguardar(controlador.parar());
    }

    void hlsTocaNaJanelaEAImagemApareceNaCaptura() {
        ServidorTeste servidor;
        auto servico = std::make_shared<ServicoMidia>();
        servico->pasta = pasta_.path();
        servirMidia(servidor, servico);

        ControladorPlayer controlador(
            std::make_unique<MotorMpv>(MotorMpv::Opcoes{MotorMpv::Saida::render, true}));
        QStringList diario;
        connect(&controlador, &ControladorPlayer::estados, this, [&](const InstantaneoPlayer &i) {
            const QString linha = textoEstadoPlayer(i.estado);
            if (diario.isEmpty() || diario.constLast() != linha) {
                diario.append(linha);
            }
        });

        QQuickView janela;
        janela.setTitle(QStringLiteral("Zuna"));
        janela.setColor(Qt::black);
        janela.resize(640, 360);
        janela.engine()->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent componente(janela.engine());
        componente.setData("import QtQuick\nimport Zuna\nSuperficieVideo { width: 640; height: 360 }",
                           QUrl());
        std::unique_ptr<QObject> objeto(componente.create());
        QVERIFY2(objeto, qPrintable(componente.errorString()));
        auto *superficie = qobject_cast<QQuickItem *>(objeto.get());
        QVERIFY(superficie);
        superficie->setParentItem(janela.contentItem());
        superficie->setProperty("saida", QVariant::fromValue(controlador.saidaVideo()));
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela, 20000));

        // Opened before the surface has drawn: the load waits for its render context.
        aguardar(controlador.definirAlturaMaxima(720));
        aguardar(controlador.abrir(servidor.url(QStringLiteral("/hls/master.m3u8")), false));
        QVERIFY(controlador.varianteAtual());
        QCOMPARE(controlador.varianteAtual()->altura, 720);
        QVERIFY(esperarQue([&] { return controlador.estado() == EstadoPlayer::aTocar; }, 20000));
        QVERIFY(esperarQue([&] { return superficie->property("comImagem").toBool(); }, 20000));
        // A few more of the video's frames drawn, so the capture shows a settled picture.
        QSignalSpy frames(superficie, SIGNAL(frameDesenhado()));
        QVERIFY(esperarQue([&] { return frames.size() >= 3; }, 20000));

        const QImage captura = janela.grabWindow();
        const QString ficheiro = pastaArtefactos() + QStringLiteral("/player_hls.png");
        QVERIFY(captura.save(ficheiro));
        qInfo("captura: %s", qPrintable(ficheiro));
        const auto decodificada = aguardar(controlador.varianteDescodificada());
        qInfo() << "estados:" << diario << "variante:" << controlador.varianteAtual()->endereco.toString()
                << "descodificada:" << (decodificada ? *decodificada->altura : 0);
        QVERIFY(decodificada);
        QCOMPARE(decodificada->altura, 720);

        // The bars fill the upper two thirds: a quarter down the picture shows them
        // in order (a picture drawn upside down would show the lower strips there).
        const int y = captura.height() / 4;
        for (int i = 0; i < 7; ++i) {
            const int x = captura.width() * (2 * i + 1) / 14;
            const QColor cor = captura.pixelColor(x, y);
            QVERIFY2(parecida(cor, barras[i].cor), qPrintable(QStringLiteral("%1 em (%2,%3) é %4")
                                                                  .arg(QLatin1String(barras[i].nome))
                                                                  .arg(x)
                                                                  .arg(y)
                                                                  .arg(cor.name())));
        }
        aguardar(controlador.parar());

        // An engine that goes while its surface still draws leaves the surface
        // showing nothing, without touching the engine again.
        auto segundo = std::make_unique<ControladorPlayer>(
            std::make_unique<MotorMpv>(MotorMpv::Opcoes{MotorMpv::Saida::render, true}));
        superficie->setProperty("saida", QVariant::fromValue(segundo->saidaVideo()));
        aguardar(segundo->abrir(servidor.url(QStringLiteral("/hls/v720.m3u8")), false));
        QVERIFY(esperarQue([&] { return segundo->estado() == EstadoPlayer::aTocar; }, 20000));
        segundo.reset();
        QVERIFY(!superficie->property("saida").value<QObject *>());
        // Frames drawn after the engine went: the surface lets go of it and draws on.
        QSignalSpy desenhadas(&janela, &QQuickWindow::frameSwapped);
        superficie->update();
        QVERIFY(desenhadas.wait(20000));
        superficie->update();
        QVERIFY(esperarQue([&] { return desenhadas.size() >= 2; }, 20000));
        QVERIFY(janela.isExposed());
    }
};

int main(int argc, char **argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    TestePlayerVideo teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "teste_player_video.moc"
