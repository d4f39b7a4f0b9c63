// Time from `abrir` to the first frame of the local HLS stream (master of two
// variants with a separate audio rendition, generated with ffmpeg and served
// from 127.0.0.1). Two measures:
//  - AteImagemDesenhada: until the video surface has drawn an engine frame
//    (libmpv's OpenGL render API in a Qt Quick window; needs a display, e.g.
//    `scripts/com-xvfb build/bench/bench_player_primeiro_frame`);
//  - AteReproduzir: without a picture (no video output), until the engine
//    reports playback started, i.e. the first frame decoded.
// Each iteration uses a fresh engine, so nothing is cached between opens; the
// engine's creation is outside the measured time.
#include "aguardar.h"
#include "midia_teste.h"
#include "player/controlador_player.h"
#include "player/motor_mpv.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zuna;
using namespace zuna::teste;

namespace {

struct Ambiente {
    QTemporaryDir pasta;
    std::unique_ptr<ServidorTeste> servidor;
    Ambiente() {
        gerarMidiaTeste(pasta.path());
        servidor = std::make_unique<ServidorTeste>();
        auto servico = std::make_shared<ServicoMidia>();
        servico->pasta = pasta.path();
        servirMidia(*servidor, servico);
    }
    QUrl mestra() const { return servidor->url(QStringLiteral("/hls/master.m3u8")); }
};

Ambiente &ambiente() {
    static Ambiente a;
    return a;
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

void AteReproduzir(benchmark::State &estado) {
    const QUrl url = ambiente().mestra();
    for (auto _ : estado) {
        ControladorPlayer controlador(
            std::make_unique<MotorMpv>(MotorMpv::Opcoes{MotorMpv::Saida::nula, true}));
        aguardar(controlador.definirAlturaMaxima(720));
        rodarCiclo(50); // engine set-up done
        QElapsedTimer t;
        t.start();
        aguardar(controlador.abrir(url, false));
        if (!esperarQue([&] { return controlador.estado() == EstadoPlayer::aTocar; }, 20000)) {
            estado.SkipWithError("a reprodução não começou");
            return;
        }
        estado.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        aguardar(controlador.parar());
    }
}

void AteImagemDesenhada(benchmark::State &estado) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        estado.SkipWithError("sem ecrã: corra sob scripts/com-xvfb");
        return;
    }
    const QUrl url = ambiente().mestra();
    QQuickView janela;
    janela.setTitle(QStringLiteral("Zuna"));
    janela.resize(640, 360);
    janela.engine()->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent componente(janela.engine());
    componente.setData("import QtQuick\nimport Zuna\nSuperficieVideo { width: 640; height: 360 }", QUrl());
    std::unique_ptr<QObject> objeto(componente.create());
    auto *superficie = qobject_cast<QQuickItem *>(objeto.get());
    if (!superficie) {
        estado.SkipWithError("a superfície de vídeo não foi criada");
        return;
    }
    superficie->setParentItem(janela.contentItem());
    janela.show();
    rodarCiclo(200);
    for (auto _ : estado) {
        ControladorPlayer controlador(
            std::make_unique<MotorMpv>(MotorMpv::Opcoes{MotorMpv::Saida::render, true}));
        aguardar(controlador.definirAlturaMaxima(720));
        superficie->setProperty("saida", QVariant::fromValue(controlador.saidaVideo()));
        rodarCiclo(100); // render context made on the render thread
        QElapsedTimer t;
        t.start();
        aguardar(controlador.abrir(url, false));
        if (!esperarQue([&] { return superficie->property("comImagem").toBool(); }, 20000)) {
            estado.SkipWithError("nenhuma imagem desenhada");
            return;
        }
        estado.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        aguardar(controlador.parar());
        superficie->setProperty("saida", QVariant::fromValue<QObject *>(nullptr));
        rodarCiclo(100); // the render context is freed before its engine goes
    }
}

} // namespace

BENCHMARK(AteReproduzir)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(AteImagemDesenhada)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
