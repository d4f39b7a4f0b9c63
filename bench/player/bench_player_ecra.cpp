// The player screen in the program's root view, on the sliding live HLS of a
// loopback media server (generated with ffmpeg), under a display (run it with
// `scripts/com-xvfb build/bench/bench_player_ecra`):
//  - PrimeiroFrameQuente: from pushing /player/canal/<id> to the first frame
//    the screen's video surface draws, with libmpv already open in the process;
//  - ZappingQuente: from the zapping key (Arrow Down, controls hidden) to the
//    first frame of the next channel;
//  - PrimeiroFrameFrio and ZappingFrio: the same, each in a fresh process where
//    libmpv has not been opened yet (one measure per process).
// Each reports the median and the worst of 20 (the `mediana` and `pior`
// counters, in milliseconds).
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

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace zuna;
using namespace zuna::teste;

namespace {

constexpr int medidas = 20;
constexpr int canais = medidas + 2;

class SaidaOpenGl : public ServicoSaidaVideo {
public:
    bool openGl() const override { return true; }
};

// The media server: started by the first process, its address handed to the
// fresh processes of the cold measures.
struct Midia {
    QTemporaryDir pasta;
    std::unique_ptr<ServidorTeste> servidor;
    Midia() {
        gerarMidiaTeste(pasta.path());
        servidor = std::make_unique<ServidorTeste>();
        auto servico = std::make_shared<ServicoMidia>();
        servico->pasta = pasta.path();
        servirMidia(*servidor, servico);
    }
    QString base() const { return servidor->url(QStringLiteral("/")).toString(); }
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

// The program's root view with a catalogue of channels on the live playlist
// (each its own address, so every zap opens a new stream).
struct Programa {
    AmbienteTeste ambiente;
    ServicosNativos servicos;
    SaidaOpenGl saida;
    std::unique_ptr<ArranqueTeste> arranque;
    EstadoAppRaiz *raiz = nullptr;
    QQuickView vista;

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
            c->url = base + QStringLiteral("live/index.m3u8?canal=%1").arg(i);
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
    // The screen's video surface (its type stays inside the program image: reached by name).
    QQuickItem *superficie() const { return item("videoPlayer"); }
    EstadoEcraPlayer *estado() const {
        QQuickItem *ecra = item("ecraPlayer");
        return ecra ? ecra->findChild<EstadoEcraPlayer *>() : nullptr;
    }

    // Pushes the channel's player route; ms until its surface draws a frame (< 0: none in 20 s).
    double primeiroFrame(int canal) {
        QElapsedTimer t;
        t.start();
        raiz->roteador()->empurrar(QStringLiteral("/player/canal/c%1").arg(canal));
        QQuickItem *s = nullptr;
        if (!esperarQue([&] { return (s = superficie()) != nullptr; }, 5000)) {
            return -1;
        }
        QSignalSpy frames(s, SIGNAL(frameDesenhado()));
        if (!esperarQue([&] { return frames.count() > 0; }, 20000)) {
            return -1;
        }
        return static_cast<double>(t.nsecsElapsed()) / 1e6;
    }

    // One zap down with the controls hidden; ms until the next channel's first frame.
    double zapping() {
        EstadoEcraPlayer *e = estado();
        QQuickItem *s = superficie();
        if (!e || !s || !e->controlador()) {
            return -1;
        }
        e->definirControlosVisiveis(false);
        // Frames count once the new stream has started loading (the old one's last ones do not).
        int framesAntes = -1;
        QSignalSpy frames(s, SIGNAL(frameDesenhado()));
        auto a = QObject::connect(e->controlador(), &ControladorPlayer::estados, s,
                                  [&](const InstantaneoPlayer &i) {
                                      if (i.estado == EstadoPlayer::aCarregar && framesAntes < 0) {
                                          framesAntes = static_cast<int>(frames.count());
                                      }
                                  });
        QElapsedTimer t;
        t.start();
        QKeyEvent baixo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QGuiApplication::sendEvent(&vista, &baixo);
        const bool ok = esperarQue([&] { return framesAntes >= 0 && frames.count() > framesAntes; }, 20000);
        QObject::disconnect(a);
        return ok ? static_cast<double>(t.nsecsElapsed()) / 1e6 : -1;
    }

    void sair() {
        raiz->roteador()->retirar();
        esperarQue([&] { return item("ecraPlayer") == nullptr; }, 5000);
        rodarCiclo(200);
    }
};

void relatar(benchmark::State &estado, std::vector<double> tempos) {
    std::sort(tempos.begin(), tempos.end());
    const double mediana = tempos.size() % 2 ? tempos[tempos.size() / 2]
                                             : (tempos[tempos.size() / 2 - 1] + tempos[tempos.size() / 2]) / 2;
    estado.counters["mediana"] = mediana;
    estado.counters["pior"] = tempos.back();
}

bool semEcra(benchmark::State &estado) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        estado.SkipWithError("sem ecrã: corra sob scripts/com-xvfb");
        return true;
    }
    return false;
}

void PrimeiroFrameQuente(benchmark::State &estado) {
    if (semEcra(estado)) {
        return;
    }
    Programa p(midia().base());
    // libmpv opened once, outside the measures.
    if (p.primeiroFrame(0) < 0) {
        estado.SkipWithError("nenhuma imagem");
        return;
    }
    p.sair();
    std::vector<double> tempos;
    int canal = 1;
    for (auto _ : estado) {
        const double ms = p.primeiroFrame(canal++ % canais);
        if (ms < 0) {
            estado.SkipWithError("nenhuma imagem");
            return;
        }
        estado.SetIterationTime(ms / 1000);
        tempos.push_back(ms);
        p.sair();
    }
    relatar(estado, tempos);
}

void ZappingQuente(benchmark::State &estado) {
    if (semEcra(estado)) {
        return;
    }
    Programa p(midia().base());
    if (p.primeiroFrame(0) < 0 || p.zapping() < 0) {
        estado.SkipWithError("nenhuma imagem");
        return;
    }
    std::vector<double> tempos;
    for (auto _ : estado) {
        const double ms = p.zapping();
        if (ms < 0) {
            estado.SkipWithError("o zapping não chegou a imagem");
            return;
        }
        estado.SetIterationTime(ms / 1000);
        tempos.push_back(ms);
    }
    relatar(estado, tempos);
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
    relatar(estado, tempos);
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
    relatar(estado, tempos);
}

} // namespace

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
        return frame > 0 && zap > 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
