// The home screen over a large catalogue: 150,000 titles from three fake
// panels on 127.0.0.1 (40,000 films and 10,000 series each, no work shared).
//
// linhas_apos_catalogo: from the moment the catalogue is installed (its first
//   notification with all the titles) to the home rows computed and handed to
//   the page; meanwhile a 1 ms timer on the interface thread measures the
//   longest stall, on the wall clock and in the thread's CPU time (the second
//   leaves out the waits for a core on a loaded machine). Counters: ms,
//   pausa_max_ms, pausa_cpu_max_ms. ZUNA_BENCH_JANELA=1 prints the window on
//   the monotonic clock, for `perf record -k CLOCK_MONOTONIC` (perf report --time).
// rolagem_por_teclas: the program's root view on the Home tab, a catalogue of
//   three panels of 2,000 works, scrolled by keys for 10 s (Down through the
//   rows and back up, Right along each row, one key every 120 ms); the time
//   between drawn frames. Counters: frame_p50_ms, frame_p99_ms, frames.
//   Run it under scripts/com-xvfb for real frames (offscreen draws in software).
//
//   scripts/com-xvfb build/bench/bench_inicio
#include "escopo_teste.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "arranque_teste.h"
#include "ecras.h"
#include "fontes_falsas.h"
#include "palco_qml.h"

#include "app/estado_app_raiz.h"
#include "profiles/lista_espera.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/fontes_catalogo.h"
#include "core/definicoes.h"
#include "ui/browse/estado_ecra_inicio.h"
#include "ui/navegacao/roteador.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

using namespace zuna;
using namespace zuna::teste;

namespace {

QList<FonteComCliente> fontesDe(std::vector<std::unique_ptr<PainelFalso>> &paineis) {
    QList<Fonte> fontes;
    for (size_t i = 0; i < paineis.size(); ++i) {
        const QString id = QString(QChar(u'a' + int(i)));
        fontes << Fonte{id, QStringLiteral("Painel ") + id, paineis[i]->base(), QStringLiteral("u"),
                        QStringLiteral("p"), std::nullopt, false};
    }
    OpcoesClientesFonte o;
    o.xtream.prazoListagens = std::chrono::seconds(120);
    o.xtream.prazoConta = std::chrono::seconds(30);
    return fontesComClientes(fontes, o);
}

std::vector<std::unique_ptr<PainelFalso>> paineis(int filmes, int series) {
    std::vector<std::unique_ptr<PainelFalso>> r;
    for (const char *e : {"A", "B", "C"}) {
        r.push_back(std::make_unique<PainelFalso>(
            QString::fromLatin1(e), ConteudoFalso{.canais = 50, .filmes = filmes, .series = series, .comuns = 0}));
    }
    return r;
}

qint64 monotonicoNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

qint64 cpuDaThreadNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The longest gap between turns of the interface thread's event loop, on the
// wall clock and in the thread's own CPU time: on a busy machine the first
// also holds the time the thread waited for a core, the second only its work.
class MedidorPausas : public QObject {
public:
    MedidorPausas() {
        t_.setInterval(1);
        t_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&t_, &QTimer::timeout, this, [this] { marcar(); });
    }
    void iniciar() {
        relogio_.start();
        ultimo_ = 0;
        maximo_ = 0;
        ultimoCpu_ = cpuDaThreadNs();
        maximoCpu_ = 0;
        t_.start();
    }
    // Also counts the time since the last turn.
    double pararMs() {
        marcar();
        t_.stop();
        return maximo_ / 1e6;
    }
    double maximoCpuMs() const { return maximoCpu_ / 1e6; }

private:
    void marcar() {
        const qint64 agora = relogio_.nsecsElapsed();
        maximo_ = std::max(maximo_, agora - ultimo_);
        ultimo_ = agora;
        const qint64 cpu = cpuDaThreadNs();
        maximoCpu_ = std::max(maximoCpu_, cpu - ultimoCpu_);
        ultimoCpu_ = cpu;
    }

    QTimer t_;
    QElapsedTimer relogio_;
    qint64 ultimo_ = 0;
    qint64 maximo_ = 0;
    qint64 ultimoCpu_ = 0;
    qint64 maximoCpu_ = 0;
};

void linhasAposCatalogo(benchmark::State &estado) {
    for (auto _ : estado) {
        AmbienteTeste ambiente;
        auto ps = paineis(40'000, 10'000);
        Definicoes definicoes(&ambiente.armazem());
        ControladorCatalogo catalogo;
        ProgressoVisualizacao progresso(ambiente.armazem(), Relogio::sistema());
        ListaFavoritos favoritos(ambiente.armazem(), Relogio::sistema());
        SinaisGosto sinais(ambiente.armazem(), Relogio::sistema());
        ListaEspera espera(ambiente.armazem(), Relogio::sistema());
        ListaPerfis perfis(ambiente.armazem(), QStringLiteral("Principal"));
        aguardar(perfis.carregar());
        EstadoEcraInicio inicio;
        inicio.definirArmazem(&ambiente.armazem());
        teste::darEscopo(inicio, {.perfis = &perfis,
                                  .progresso = &progresso,
                                  .definicoes = &definicoes,
                                  .favoritos = &favoritos,
                                  .sinais = &sinais,
                                  .listaEspera = &espera});
        inicio.definirVisivel(true);

        MedidorPausas pausas;
        QElapsedTimer cronometro;
        bool instalado = false;
        double ms = -1;
        double pausaMs = -1;
        double pausaCpuMs = -1;
        // Connected before the home, so the clock starts before the home's own
        // handler runs on the same notification.
        QObject::connect(&catalogo, &ControladorCatalogo::mudou, &catalogo, [&] {
            if (!instalado && catalogo.titulosCatalogo() && catalogo.titulosCatalogo()->size() >= 100'000) {
                instalado = true;
                cronometro.start();
                pausas.iniciar();
            }
        });
        teste::acrescentarAoEscopo(inicio, [&](ServicosApp &servicos) { servicos.catalogo = &catalogo; });
        QObject::connect(&inicio, &EstadoEcraInicio::paginaMudou, &inicio, [&] {
            // Rows computed from the large list (the demo catalogue's rows show before it).
            const ListaTitulos origem = inicio.listaDasLinhas();
            if (instalado && ms < 0 && origem && origem->size() >= 100'000 && !inicio.linhasMostradas().empty()) {
                ms = cronometro.nsecsElapsed() / 1e6;
                pausaMs = pausas.pararMs();
                pausaCpuMs = pausas.maximoCpuMs();
                if (qEnvironmentVariableIsSet("ZUNA_BENCH_JANELA")) {
                    // The measured window on the monotonic clock, to cut a profile
                    // (perf record -k CLOCK_MONOTONIC) down to it.
                    const qint64 fim = monotonicoNs();
                    std::fprintf(stderr, "janela %.6f %.6f\n", (fim - cronometro.nsecsElapsed()) / 1e9, fim / 1e9);
                }
            }
        });
        OpcoesCargaCatalogo opcoes;
        opcoes.armazem = &ambiente.armazem();
        aguardar(carregarCatalogo(&catalogo, fontesDe(ps), &definicoes, std::move(opcoes)), 600'000);
        QElapsedTimer limite;
        limite.start();
        while (ms < 0 && limite.elapsed() < 60'000) {
            rodarCiclo(5);
        }
        estado.SetIterationTime(ms / 1000.0);
        estado.counters["ms"] = ms;
        estado.counters["pausa_max_ms"] = pausaMs;
        estado.counters["pausa_cpu_max_ms"] = pausaCpuMs;
        estado.counters["titulos"] = double(catalogo.titulosCatalogo()->size());
    }
}
BENCHMARK(linhasAposCatalogo)->Name("linhas_apos_catalogo")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void rolagemPorTeclas(benchmark::State &estado) {
    for (auto _ : estado) {
        AmbienteTeste ambiente;
        auto ps = paineis(2'000, 500);
        ArranqueTeste arranque(ambiente.armazem());
        auto *raiz = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        raiz->iniciar();
        OpcoesCargaCatalogo opcoes;
        opcoes.armazem = &ambiente.armazem();
        aguardar(carregarCatalogo(raiz->catalogo(), fontesDe(ps), arranque.e.definicoes, std::move(opcoes)), 120'000);
        raiz->roteador()->ir(QStringLiteral("/home"));
        PalcoQml palco(QSize(1920, 1080));
        palco.carregar("import QtQuick\nimport Zuna\nMain {}");
        QElapsedTimer espera;
        espera.start();
        while (espera.elapsed() < 3000) {
            rodarCiclo(20);
        }
        std::vector<double> intervalos;
        QElapsedTimer relogio;
        relogio.start();
        qint64 anterior = -1;
        QObject::connect(&palco.janela(), &QQuickWindow::frameSwapped, &palco.janela(), [&] {
            const qint64 agora = relogio.nsecsElapsed();
            if (anterior >= 0) {
                intervalos.push_back((agora - anterior) / 1e6);
            }
            anterior = agora;
        });
        // Down through the rows and back, with Right along each row on the way.
        int passo = 0;
        QTimer teclas;
        teclas.setInterval(120);
        QObject::connect(&teclas, &QTimer::timeout, &teclas, [&] {
            const int fase = passo++ % 24;
            palco.clicar(fase < 8 ? Qt::Key_Down : fase < 16 ? Qt::Key_Right : Qt::Key_Up);
        });
        teclas.start();
        while (relogio.elapsed() < 10'000) {
            palco.janela().update();
            rodarCiclo(1);
        }
        teclas.stop();
        std::sort(intervalos.begin(), intervalos.end());
        auto quantil = [&](double q) {
            return intervalos.empty() ? -1.0 : intervalos[size_t(q * double(intervalos.size() - 1))];
        };
        estado.SetIterationTime(10.0);
        estado.counters["frame_p50_ms"] = quantil(0.5);
        estado.counters["frame_p99_ms"] = quantil(0.99);
        estado.counters["frames"] = double(intervalos.size());
        raiz->libertar();
    }
}
BENCHMARK(rolagemPorTeclas)->Name("rolagem_por_teclas")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return bench::correrComEcra(argc, argv);
}
