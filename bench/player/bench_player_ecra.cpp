// The player screen in the program's root view, on sliding live HLS channels of
// a loopback media server, under a display (run it with
// `scripts/com-xvfb build/bench/bench_player_ecra`). Each channel's picture is
// a solid colour of its own (made with ffmpeg into a temporary folder), and the
// clock stops when the window presents a frame whose pixel at the sample point
// has the colour of the channel asked for, so the old channel's last frames and
// the loading screen never count:
//  - PrimeiroFrameQuente: from pushing /player/canal/<id> to the channel's first
//    frame, with libmpv already open in the process;
//  - ZappingQuente: from the zapping key (Arrow Down, controls hidden) to the
//    first frame of the next channel;
//  - PrimeiroFrameFrio and ZappingFrio: the same, each in a fresh process where
//    libmpv has not been opened yet (one measure per process).
// Beside them, in the same run and on the same streams, plain `mpv --vo=null`
// (its own defaults, no configuration file; it looks for a sound device as the
// program does), driven over its JSON IPC; its
// first frame is its "playback-restart" event, the first video frame shown:
//  - MpvAbrir: `loadfile` in an idle mpv (already started) to its first frame;
//  - MpvZapping: `loadfile` of the next channel while one plays;
//  - MpvFrio: a fresh `mpv <address>` process, from its start to the
//    "first video frame after restart shown" line of its log.
// `--vo=null` shows a frame as soon as it is decoded, while ours count only
// once the window has presented it. So one more runs plain mpv with a picture
// in a window of the same size on the same display, kept open between files,
// where "playback-restart" comes once its first frame has been presented:
//  - MpvAbrirEcra: as MpvAbrir, with `--vo=gpu --force-window=yes`.
// Each reports the median and the worst of 20 (`mediana` and `pior`, in ms);
// ours also report their median over plain mpv's (`x_mpv`: over MpvFrio for
// the cold first frame, over MpvAbrir for the others; `x_mpv_ecra`: over
// MpvAbrirEcra).
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "midia_teste.h"
#include "platform/servicos_nativos.h"
#include "player/controlador_player.h"
#include "player/motor_media.h"
#include "ui/navegacao/roteador.h"
#include "ui/player/estado_ecra_player.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <map>
#include <mutex>

using namespace zuna;
using namespace zuna::teste;

namespace {

constexpr int medidas = 20;
constexpr int canais = medidas + 2;
constexpr int segmentos = 20;
constexpr int janela = 4;

qint64 agoraNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Neighbours in the channel order are a golden angle apart in hue, far from any confusion.
int matizDoCanal(int n) {
    return static_cast<int>(std::lround(n * 137.508)) % 360;
}

bool temCorDoCanal(QRgb pixel, int canal) {
    const QColor cor(pixel);
    if (cor.hsvSaturation() < 120 || cor.value() < 60) {
        return false; // black, grey or white: the screen's own parts
    }
    const int d = std::abs(cor.hsvHue() - matizDoCanal(canal));
    return std::min(d, 360 - d) <= 15;
}

class SaidaOpenGl : public ServicoSaidaVideo {
public:
    bool openGl() const override { return true; }
};

void ffmpeg(QProcess &p, const QStringList &argumentos) {
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ffmpeg"),
            QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                        QStringLiteral("-y")} +
                argumentos);
}

// cor<n>/seg<i>.ts: 1 s segments of 320x180 at 10 fps, a key frame each second, with sound.
void gerarCanais(const QString &pasta) {
    constexpr int emParalelo = 4;
    for (int primeiro = 0; primeiro < canais; primeiro += emParalelo) {
        std::vector<std::unique_ptr<QProcess>> processos;
        for (int n = primeiro; n < std::min(canais, primeiro + emParalelo); ++n) {
            const QString destino = pasta + QStringLiteral("/cor%1").arg(n);
            QDir().mkpath(destino);
            const QColor cor = QColor::fromHsv(matizDoCanal(n), 255, 255);
            auto p = std::make_unique<QProcess>();
            ffmpeg(*p, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("color=c=0x%1:size=320x180:rate=10:duration=%2")
                            .arg(cor.name().mid(1))
                            .arg(segmentos),
                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("sine=frequency=330:duration=%1").arg(segmentos), QStringLiteral("-c:v"),
                        QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"),
                        QStringLiteral("10"), QStringLiteral("-sc_threshold"), QStringLiteral("0"),
                        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-f"),
                        QStringLiteral("segment"), QStringLiteral("-segment_time"), QStringLiteral("1"),
                        QStringLiteral("-segment_format"), QStringLiteral("mpegts"),
                        destino + QStringLiteral("/seg%d.ts")});
            processos.push_back(std::move(p));
        }
        for (auto &p : processos) {
            if (!p->waitForFinished(120000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
                throw std::runtime_error("ffmpeg falhou: " + p->readAll().toStdString());
            }
        }
    }
}

// The media server: started by the first process, its address handed to the
// fresh processes of the cold measures. It answers on a thread of its own, as
// a real server would whatever the program's interface is doing. Each
// channel's playlist slides with real time from its own first request, as a
// live channel's would.
struct Midia {
    QTemporaryDir pasta;
    QThread fio;
    QString base_;
    Midia() {
        gerarCanais(pasta.path());
        fio.start();
        auto *contexto = new QObject;
        contexto->moveToThread(&fio);
        QObject::connect(&fio, &QThread::finished, contexto, &QObject::deleteLater);
        QMetaObject::invokeMethod(contexto, [this, contexto] { iniciar(contexto); }, Qt::BlockingQueuedConnection);
    }
    ~Midia() {
        fio.quit();
        fio.wait();
    }
    void iniciar(QObject *dono) {
        auto *servidor = new ServidorTeste(dono);
        auto servico = std::make_shared<ServicoMidia>();
        servico->pasta = pasta.path();
        auto inicios = std::make_shared<std::map<int, QElapsedTimer>>();
        servico->intercetar = [inicios](const PedidoRecebido &pedido) -> std::optional<RespostaTeste> {
            static const QRegularExpression lista(QStringLiteral("^/cor(\\d+)/index\\.m3u8$"));
            const auto m = lista.match(pedido.caminho());
            if (!m.hasMatch()) {
                return std::nullopt;
            }
            QElapsedTimer &inicio = (*inicios)[m.captured(1).toInt()];
            if (!inicio.isValid()) {
                inicio.start();
            }
            const int primeiro = std::min(static_cast<int>(inicio.elapsed() / 1000), segmentos - janela);
            QByteArray texto = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:" +
                               QByteArray::number(primeiro) + "\n";
            for (int i = primeiro; i < primeiro + janela; ++i) {
                texto += "#EXTINF:1.000,\nseg" + QByteArray::number(i) + ".ts\n";
            }
            return RespostaTeste::texto(texto, "application/vnd.apple.mpegurl");
        };
        servirMidia(*servidor, servico);
        base_ = servidor->url(QStringLiteral("/")).toString();
    }
    QString base() const { return base_; }
    QString canal(int n) const { return base() + QStringLiteral("cor%1/index.m3u8").arg(n); }
};
Midia &midia() {
    static Midia m;
    return m;
}

template <typename F> bool esperarQue(F condicao, int limiteMs) {
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > limiteMs) {
            return false;
        }
        rodarCiclo(1);
    }
    return true;
}

// Reads one pixel of every frame the window renders (on the render thread,
// before the swap) and notes when that frame was presented. The render thread
// calls in until the window is gone, which is after this observer: what the
// calls touch is kept by the calls themselves.
class ObservadorFrames {
public:
    ObservadorFrames(QQuickWindow &janela, QPointF ponto) {
        const std::shared_ptr<Estado> estado = estado_;
        ligacoes_[0] = QObject::connect(
            &janela, &QQuickWindow::afterRendering, &janela,
            [estado, &janela, ponto] {
                QOpenGLContext *contexto = QOpenGLContext::currentContext();
                if (!contexto) {
                    return;
                }
                const qreal escala = janela.effectiveDevicePixelRatio();
                const int x = static_cast<int>(ponto.x() * janela.width() * escala);
                const int y = static_cast<int>((1.0 - ponto.y()) * janela.height() * escala);
                uchar rgba[4] = {0, 0, 0, 0};
                // Qt records the frame's drawing and runs it later: the frame is
                // in the window's buffer only once the recorded work has run.
                janela.beginExternalCommands();
                QOpenGLFunctions *gl = contexto->functions();
                gl->glBindFramebuffer(GL_FRAMEBUFFER, contexto->defaultFramebufferObject());
                gl->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
                janela.endExternalCommands();
                estado->lido = qRgb(rgba[0], rgba[1], rgba[2]);
            },
            Qt::DirectConnection);
        ligacoes_[1] = QObject::connect(
            &janela, &QQuickWindow::frameSwapped, &janela,
            [estado] {
                std::lock_guard trinco(estado->mutex);
                estado->frames.push_back({agoraNs(), estado->lido});
                if (estado->frames.size() > 1000) {
                    estado->frames.pop_front();
                }
            },
            Qt::DirectConnection);
    }
    ~ObservadorFrames() {
        for (const QMetaObject::Connection &ligacao : ligacoes_) {
            QObject::disconnect(ligacao);
        }
    }
    ObservadorFrames(const ObservadorFrames &) = delete;
    ObservadorFrames &operator=(const ObservadorFrames &) = delete;

    // Ms from `desdeNs` to the first frame presented since then with the
    // channel's colour; none in `limiteMs`: < 0.
    double esperarCanal(int canal, qint64 desdeNs, int limiteMs) {
        std::optional<qint64> visto;
        esperarQue(
            [&] {
                std::lock_guard trinco(estado_->mutex);
                for (const auto &[quando, pixel] : estado_->frames) {
                    if (quando >= desdeNs && temCorDoCanal(pixel, canal)) {
                        visto = quando;
                        return true;
                    }
                }
                return false;
            },
            limiteMs);
        return visto ? static_cast<double>(*visto - desdeNs) / 1e6 : -1;
    }

private:
    struct Estado {
        QRgb lido = 0; // render thread only
        std::mutex mutex;
        std::deque<std::pair<qint64, QRgb>> frames;
    };
    std::shared_ptr<Estado> estado_ = std::make_shared<Estado>();
    QMetaObject::Connection ligacoes_[2];
};

// The program's root view with a catalogue of channels, each on its own
// coloured live stream.
struct Programa {
    AmbienteTeste ambiente;
    ServicosNativos servicos;
    SaidaOpenGl saida;
    std::unique_ptr<ArranqueTeste> arranque;
    EstadoAppRaiz *raiz = nullptr;
    QQuickView vista;
    // Left of the centre, clear of the loading spinner, the live card and the controls' bars.
    ObservadorFrames observador{vista, QPointF(0.3, 0.45)};

    explicit Programa(const QString &base) {
        inicializarMotorMedia();
        servicos.registar(QLatin1String(nomesServicos::saidaVideo), &saida);
        arranque = std::make_unique<ArranqueTeste>(ambiente.armazem());
        arranque->e.servicos = &servicos;
        raiz = new EstadoAppRaiz(arranque->e, arranque->e.dono);
        raiz->iniciar();
        std::vector<CanalPtr> lista;
        for (int i = 0; i < canais; ++i) {
            auto c = std::make_shared<Canal>();
            c->id = QStringLiteral("c%1").arg(i);
            c->name = QStringLiteral("Canal %1").arg(i);
            c->cat = QStringLiteral("Geral");
            c->url = base + QStringLiteral("cor%1/index.m3u8").arg(i);
            lista.push_back(c);
        }
        raiz->catalogo()->aplicarCatalogo({}, lista, {});
        raiz->catalogo()->notificar();
        raiz->roteador()->ir(QStringLiteral("/home"));
        vista.setTitle(QStringLiteral("Zuna"));
        vista.resize(1280, 720);
        vista.engine()->addImportPath(QStringLiteral("qrc:/"));
        vista.setResizeMode(QQuickView::SizeRootObjectToView);
        vista.setSource(QUrl(QStringLiteral("qrc:/Zuna/Main.qml")));
        vista.show();
        rodarCiclo(300);
    }
    ~Programa() { raiz->libertar(); }

    QQuickItem *item(const char *nome) const {
        return vista.rootObject() ? vista.rootObject()->findChild<QQuickItem *>(QLatin1String(nome)) : nullptr;
    }
    EstadoEcraPlayer *estado() const {
        QQuickItem *ecra = item("ecraPlayer");
        return ecra ? ecra->findChild<EstadoEcraPlayer *>() : nullptr;
    }

    // Pushes the channel's player route; ms until its picture is presented (< 0: none in 20 s).
    double primeiroFrame(int canal) {
        const qint64 t0 = agoraNs();
        raiz->roteador()->empurrar(QStringLiteral("/player/canal/c%1").arg(canal));
        return observador.esperarCanal(canal, t0, 20000);
    }

    // One zap down with the controls hidden; ms until the next channel's picture is presented.
    double zapping() {
        EstadoEcraPlayer *e = estado();
        if (!e || !e->reproducao().canal) {
            return -1;
        }
        e->partes().visibilidade().definirControlosVisiveis(false);
        const QString antes = e->reproducao().canal->id;
        const qint64 t0 = agoraNs();
        QKeyEvent baixo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QGuiApplication::sendEvent(&vista, &baixo);
        // The screen takes the next channel in its zapping order at once.
        if (!e->reproducao().canal || e->reproducao().canal->id == antes) {
            return -1;
        }
        return observador.esperarCanal(e->reproducao().canal->id.mid(1).toInt(), t0, 20000);
    }

    void sair() {
        raiz->roteador()->retirar();
        esperarQue([&] { return item("ecraPlayer") == nullptr; }, 5000);
        rodarCiclo(200);
    }
};

// Plain mpv, idle, with its JSON IPC on a local socket.
class MpvSimples {
public:
    // `comImagem`: in a window on the display, kept between files, instead of no video output.
    explicit MpvSimples(bool comImagem = false) {
        const QString caminho = pasta_.filePath(QStringLiteral("mpv.sock"));
        processo_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processo_.setStandardOutputFile(QProcess::nullDevice());
        QStringList argumentos = argumentosBase();
        if (comImagem) {
            argumentos = {QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"),
                          QStringLiteral("--gpu-api=opengl"), QStringLiteral("--gpu-context=x11egl"),
                          QStringLiteral("--force-window=yes"),
                          QStringLiteral("--geometry=1280x720")};
        }
        processo_.start(QStringLiteral("mpv"), argumentos + QStringList{QStringLiteral("--idle=yes"),
                                                                        QStringLiteral("--input-ipc-server=") +
                                                                            caminho});
        if (!processo_.waitForStarted()) {
            return;
        }
        esperarQue(
            [&] {
                socket_.connectToServer(caminho);
                return socket_.waitForConnected(50);
            },
            10000);
    }
    ~MpvSimples() {
        socket_.disconnectFromServer();
        processo_.terminate();
        if (!processo_.waitForFinished(3000)) {
            processo_.kill();
            processo_.waitForFinished();
        }
    }
    bool ligado() const { return socket_.state() == QLocalSocket::ConnectedState; }

    static QStringList argumentosBase() {
        return {QStringLiteral("--no-config"), QStringLiteral("--vo=null")};
    }

    // `loadfile` of `endereco` (replacing what plays); ms until its first frame is shown (< 0: none).
    double abrir(const QString &endereco) {
        eventos_.clear();
        const qint64 t0 = agoraNs();
        enviar({QStringLiteral("loadfile"), endereco, QStringLiteral("replace")});
        bool comecou = false;
        qint64 fim = 0;
        esperarQue(
            [&] {
                ler();
                while (!eventos_.empty()) {
                    const auto [quando, nome] = eventos_.front();
                    eventos_.pop_front();
                    if (nome == QStringLiteral("start-file")) {
                        comecou = true;
                    } else if (comecou && nome == QStringLiteral("playback-restart")) {
                        fim = quando;
                        return true;
                    }
                }
                return false;
            },
            20000);
        return fim > 0 ? static_cast<double>(fim - t0) / 1e6 : -1;
    }

    void parar() {
        eventos_.clear();
        enviar({QStringLiteral("stop")});
        esperarQue(
            [&] {
                ler();
                for (const auto &e : eventos_) {
                    if (e.second == QStringLiteral("end-file")) {
                        return true;
                    }
                }
                return false;
            },
            5000);
        rodarCiclo(200);
    }

private:
    void enviar(const QStringList &comando) {
        QJsonObject o;
        o.insert(QStringLiteral("command"), QJsonArray::fromStringList(comando));
        socket_.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
        socket_.flush();
    }
    void ler() {
        while (socket_.canReadLine()) {
            const QJsonObject o = QJsonDocument::fromJson(socket_.readLine()).object();
            if (o.contains(QStringLiteral("event"))) {
                eventos_.emplace_back(agoraNs(), o.value(QStringLiteral("event")).toString());
            }
        }
    }

    QTemporaryDir pasta_;
    QProcess processo_;
    QLocalSocket socket_;
    std::deque<std::pair<qint64, QString>> eventos_;
};

// A fresh plain mpv on `endereco`: ms from its start to its first frame shown (< 0: none).
double mpvFrio(const QString &endereco) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const qint64 t0 = agoraNs();
    p.start(QStringLiteral("mpv"),
            MpvSimples::argumentosBase() + QStringList{QStringLiteral("--msg-level=cplayer=v"), endereco});
    QByteArray saida;
    qint64 fim = 0;
    esperarQue(
        [&] {
            if (p.waitForReadyRead(1)) {
                saida += p.readAll();
            }
            if (saida.contains("first video frame after restart shown")) {
                fim = agoraNs();
                return true;
            }
            return p.state() == QProcess::NotRunning;
        },
        20000);
    p.kill();
    p.waitForFinished();
    return fim > 0 ? static_cast<double>(fim - t0) / 1e6 : -1;
}

double mediana(std::vector<double> tempos) {
    std::sort(tempos.begin(), tempos.end());
    return tempos.size() % 2 ? tempos[tempos.size() / 2]
                             : (tempos[tempos.size() / 2 - 1] + tempos[tempos.size() / 2]) / 2;
}

// The medians of plain mpv, for the ratios of ours.
std::optional<double> &medianaMpvAbrir() {
    static std::optional<double> m;
    return m;
}
std::optional<double> &medianaMpvAbrirEcra() {
    static std::optional<double> m;
    return m;
}
std::optional<double> &medianaMpvFrio() {
    static std::optional<double> m;
    return m;
}

void relatar(benchmark::State &estado, const std::vector<double> &tempos, std::optional<double> par = {},
             std::optional<double> parEcra = {}) {
    const double m = mediana(tempos);
    estado.counters["mediana"] = m;
    estado.counters["pior"] = *std::max_element(tempos.begin(), tempos.end());
    if (par && *par > 0) {
        estado.counters["x_mpv"] = m / *par;
    }
    if (parEcra && *parEcra > 0) {
        estado.counters["x_mpv_ecra"] = m / *parEcra;
    }
}

bool semEcra(benchmark::State &estado) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        estado.SkipWithError("sem ecrã: corra sob scripts/com-xvfb");
        return true;
    }
    return false;
}

// `loadfile` after `loadfile` in one idle plain mpv, each file stopped before the next.
std::optional<double> abrirMpvSimples(benchmark::State &estado, bool comImagem) {
    MpvSimples mpv(comImagem);
    if (!mpv.ligado() || mpv.abrir(midia().canal(0)) < 0) {
        estado.SkipWithError("o mpv não abriu o canal (está instalado?)");
        return std::nullopt;
    }
    mpv.parar();
    std::vector<double> tempos;
    int canal = 1;
    for (auto _ : estado) {
        const double ms = mpv.abrir(midia().canal(canal++ % canais));
        if (ms < 0) {
            estado.SkipWithError("o mpv não mostrou imagem");
            return std::nullopt;
        }
        estado.SetIterationTime(ms / 1000);
        tempos.push_back(ms);
        mpv.parar();
    }
    relatar(estado, tempos);
    return mediana(tempos);
}

void MpvAbrir(benchmark::State &estado) {
    medianaMpvAbrir() = abrirMpvSimples(estado, false);
}

void MpvAbrirEcra(benchmark::State &estado) {
    if (semEcra(estado)) {
        return;
    }
    medianaMpvAbrirEcra() = abrirMpvSimples(estado, true);
}

void MpvZapping(benchmark::State &estado) {
    MpvSimples mpv;
    if (!mpv.ligado() || mpv.abrir(midia().canal(0)) < 0) {
        estado.SkipWithError("o mpv não abriu o canal (está instalado?)");
        return;
    }
    std::vector<double> tempos;
    int canal = 1;
    for (auto _ : estado) {
        rodarCiclo(300); // the channel plays for a moment, as before a zap of ours
        const double ms = mpv.abrir(midia().canal(canal++ % canais));
        if (ms < 0) {
            estado.SkipWithError("o mpv não mostrou imagem");
            return;
        }
        estado.SetIterationTime(ms / 1000);
        tempos.push_back(ms);
    }
    relatar(estado, tempos);
}

void MpvFrio(benchmark::State &estado) {
    std::vector<double> tempos;
    int canal = 0;
    for (auto _ : estado) {
        const double ms = mpvFrio(midia().canal(canal++ % canais));
        if (ms < 0) {
            estado.SkipWithError("o mpv não mostrou imagem");
            return;
        }
        estado.SetIterationTime(ms / 1000);
        tempos.push_back(ms);
    }
    medianaMpvFrio() = mediana(tempos);
    relatar(estado, tempos);
}

void PrimeiroFrameQuente(benchmark::State &estado) {
    if (semEcra(estado)) {
        return;
    }
    Programa p(midia().base());
    // libmpv opened once, outside the measures.
    if (p.primeiroFrame(0) < 0) {
        estado.SkipWithError("nenhuma imagem do canal");
        return;
    }
    p.sair();
    std::vector<double> tempos;
    int canal = 1;
    for (auto _ : estado) {
        const double ms = p.primeiroFrame(canal++ % canais);
        if (ms < 0) {
            estado.SkipWithError("nenhuma imagem do canal");
            return;
        }
        estado.SetIterationTime(ms / 1000);
        tempos.push_back(ms);
        p.sair();
    }
    relatar(estado, tempos, medianaMpvAbrir(), medianaMpvAbrirEcra());
}

void ZappingQuente(benchmark::State &estado) {
    if (semEcra(estado)) {
        return;
    }
    Programa p(midia().base());
    if (p.primeiroFrame(0) < 0 || p.zapping() < 0) {
        estado.SkipWithError("nenhuma imagem do canal");
        return;
    }
    std::vector<double> tempos;
    for (auto _ : estado) {
        rodarCiclo(300); // the channel plays for a moment before the next zap
        const double ms = p.zapping();
        if (ms < 0) {
            estado.SkipWithError("o zapping não chegou à imagem do canal seguinte");
            return;
        }
        estado.SetIterationTime(ms / 1000);
        tempos.push_back(ms);
    }
    relatar(estado, tempos, medianaMpvAbrir(), medianaMpvAbrirEcra());
}

// One cold measure in a fresh process of this program: "<first frame> <zap>" in ms.
std::optional<std::pair<double, double>> medidaFria() {
    QProcess filho;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ZUNA_BENCH_MIDIA"), midia().base());
    filho.setProcessEnvironment(ambiente);
    filho.start(QCoreApplication::applicationFilePath(), {});
    if (!filho.waitForStarted() || !esperarQue([&] { return filho.state() == QProcess::NotRunning; }, 60000)) {
        filho.kill();
        filho.waitForFinished();
        return std::nullopt;
    }
    const QStringList partes = QString::fromUtf8(filho.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (filho.exitStatus() != QProcess::NormalExit) {
        // Its figures were out before it ended; the crash is told, not hidden.
        std::fprintf(stderr, "um processo frio terminou mal depois de medir (código %d)\n", filho.exitCode());
    }
    if (partes.size() != 2 || partes[0].toDouble() <= 0 || partes[1].toDouble() <= 0) {
        return std::nullopt;
    }
    return std::pair{partes[0].toDouble(), partes[1].toDouble()};
}

std::vector<std::pair<double, double>> &medidasFrias() {
    static std::vector<std::pair<double, double>> todas;
    return todas;
}

void PrimeiroFrameFrio(benchmark::State &estado) {
    if (semEcra(estado)) {
        return;
    }
    std::vector<double> tempos;
    for (auto _ : estado) {
        const auto m = medidaFria();
        if (!m) {
            estado.SkipWithError("um processo não mediu");
            return;
        }
        medidasFrias().push_back(*m);
        estado.SetIterationTime(m->first / 1000);
        tempos.push_back(m->first);
    }
    relatar(estado, tempos, medianaMpvFrio());
}

void ZappingFrio(benchmark::State &estado) {
    if (semEcra(estado)) {
        return;
    }
    // The first zap of each of the cold processes above.
    std::vector<double> tempos;
    std::size_t i = 0;
    for (auto _ : estado) {
        if (i >= medidasFrias().size()) {
            estado.SkipWithError("sem medidas frias");
            return;
        }
        const double ms = medidasFrias()[i++].second;
        estado.SetIterationTime(ms / 1000);
        tempos.push_back(ms);
    }
    relatar(estado, tempos, medianaMpvAbrir(), medianaMpvAbrirEcra());
}

} // namespace

BENCHMARK(MpvAbrir)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(medidas);
BENCHMARK(MpvAbrirEcra)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(medidas);
BENCHMARK(MpvZapping)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(medidas);
BENCHMARK(MpvFrio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(medidas);
BENCHMARK(PrimeiroFrameQuente)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(medidas);
BENCHMARK(ZappingQuente)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(medidas);
BENCHMARK(PrimeiroFrameFrio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(medidas);
BENCHMARK(ZappingFrio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(medidas);

int main(int argc, char **argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const QString base = qEnvironmentVariable("ZUNA_BENCH_MIDIA");
    if (!base.isEmpty()) {
        // A cold measure: this process has not opened libmpv yet.
        Programa p(base);
        const double frame = p.primeiroFrame(0);
        const double zap = frame > 0 ? p.zapping() : -1;
        std::printf("%.1f %.1f\n", frame, zap);
        // Out before the teardown, which does not always end cleanly.
        std::fflush(stdout);
        return frame > 0 && zap > 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
