// The channel picker on a large list, in the program's root view under a
// display (run it with `scripts/com-xvfb build/bench/bench_folha_canais`):
// 60,000 channels in 400 categories, the player on one of them; from asking
// for the picker to the first frame that paints its list (`primeiroFrame`,
// ms) and the longest stretch the main thread did not turn its event loop
// while it opened (`paragemMaxima`, ms), with the main thread's own CPU time
// in that stretch (`paragemCpu`, ms): under a display without a GPU the rest
// is the main thread waiting for the software rasteriser to give back the
// scene graph, which a GPU renders in a fraction of that. Medians and worsts
// of 20.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "ecras.h"
#include "ui/kit/folha_agrupada.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/roteador.h"
#include "ui/player/estado_ecra_player.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <benchmark/benchmark.h>

using namespace zuna;
using namespace zuna::teste;

namespace {

constexpr int totalCanais = 60'000;
constexpr int categorias = 400;

struct Programa {
    AmbienteTeste ambiente;
    std::unique_ptr<ArranqueTeste> arranque;
    EstadoAppRaiz *raiz = nullptr;
    QQuickView vista;

    Programa() {
        arranque = std::make_unique<ArranqueTeste>(ambiente.armazem());
        raiz = new EstadoAppRaiz(arranque->e, arranque->e.dono);
        raiz->iniciar();
        raiz->catalogo()->aplicarCatalogo(
            {}, bench::gerarCanais(totalCanais, categorias, QStringLiteral("c")), {});
        raiz->catalogo()->notificar();
        raiz->roteador()->ir(QStringLiteral("/home"));
        raiz->roteador()->empurrar(QStringLiteral("/player/canal/c12345"));
        vista.resize(1280, 720);
        vista.engine()->addImportPath(QStringLiteral("qrc:/"));
        vista.setResizeMode(QQuickView::SizeRootObjectToView);
        vista.setSource(QUrl(QStringLiteral("qrc:/Zuna/Main.qml")));
        vista.show();
        rodarCiclo(500);
    }
    ~Programa() { raiz->libertar(); }

    EstadoEcraPlayer *estado() const {
        auto *ecra = vista.rootObject() ? vista.rootObject()->findChild<QQuickItem *>(QStringLiteral("ecraPlayer"))
                                        : nullptr;
        return ecra ? ecra->findChild<EstadoEcraPlayer *>() : nullptr;
    }
};

struct Medida {
    double primeiroFrame = -1;
    double paragemMaxima = 0;
    double paragemCpu = 0;
};

double cpuDaThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

Medida abrirUmaVez(Programa &p) {
    Medida m;
    EstadoEcraPlayer *e = p.estado();
    if (!e) {
        return m;
    }
    QElapsedTimer relogio;
    qint64 ultimoTique = 0;
    double ultimoCpu = cpuDaThreadMs();
    QTimer tique;
    tique.setInterval(1);
    QObject::connect(&tique, &QTimer::timeout, [&] {
        const qint64 agora = relogio.nsecsElapsed();
        const double cpu = cpuDaThreadMs();
        const double paragem = static_cast<double>(agora - ultimoTique) / 1e6;
        if (paragem > m.paragemMaxima) {
            m.paragemMaxima = paragem;
            m.paragemCpu = cpu - ultimoCpu;
        }
        ultimoTique = agora;
        ultimoCpu = cpu;
    });
    bool pintada = false;
    auto ligacao = QObject::connect(&p.vista, &QQuickWindow::frameSwapped, [&] {
        PedidoModal *pedido = Modais::processo().aberto();
        if (!pintada && pedido && pedido->folhaAgrupada() && pedido->folhaAgrupada()->itensProntos()) {
            pintada = true;
            m.primeiroFrame = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
        }
    });
    relogio.start();
    ultimoCpu = cpuDaThreadMs();
    tique.start();
    e->partes().abrirEscolhaCanal();
    QElapsedTimer limite;
    limite.start();
    while (!pintada && limite.elapsed() < 10000) {
        rodarCiclo(1);
    }
    tique.stop();
    QObject::disconnect(ligacao);
    if (PedidoModal *pedido = Modais::processo().aberto()) {
        pedido->dispensar();
    }
    rodarCiclo(300);
    return m;
}

void relatar(benchmark::State &estado, const char *nome, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    estado.counters[std::string(nome) + "_mediana"] = v[v.size() / 2];
    estado.counters[std::string(nome) + "_pior"] = v.back();
}

void AbrirSeletorDeCanais(benchmark::State &estado) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        estado.SkipWithError("sem ecrã: corra sob scripts/com-xvfb");
        return;
    }
    Programa p;
    std::vector<double> frames, paragens, cpus;
    for (auto _ : estado) {
        const Medida m = abrirUmaVez(p);
        if (m.primeiroFrame < 0) {
            estado.SkipWithError("a folha não chegou a pintar");
            return;
        }
        estado.SetIterationTime(m.primeiroFrame / 1000);
        frames.push_back(m.primeiroFrame);
        paragens.push_back(m.paragemMaxima);
        cpus.push_back(m.paragemCpu);
    }
    relatar(estado, "primeiroFrame", frames);
    relatar(estado, "paragemMaxima", paragens);
    relatar(estado, "paragemCpu", cpus);
}

} // namespace

BENCHMARK(AbrirSeletorDeCanais)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv) {
    return bench::correrComEcra(argc, argv);
}
