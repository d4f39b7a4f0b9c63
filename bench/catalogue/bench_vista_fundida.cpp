// Timed command: how long the catalogue's long passes hold the event loop.
//   1. A lazy pass over 200,000 items (units of 256) through the time slicer.
//   2. The merged view of 200,000 titles of which 40,000 share TMDB ids: the
//      first read (unmerged, starts the warm-up), the warm-up pass in slices,
//      then a merged read from the warm cache and repeated visible-title reads.
// A zero-interval timer runs all along; the longest gap between two of its
// ticks is the longest time the loop was held. Goal: slices of about 8 ms.
// The warm-up's figure includes the merged read its closing notification
// makes, which is synchronous by design once the cache is warm.
//
//   build/bench/bench_vista_fundida
//   ZUNA_BENCH_SO_FUSAO=1 build/bench/bench_vista_fundida   (the fusion job alone,
//   40,000 grouped titles with every group cached: for profiling)
#include "catalogue/controlador_catalogo.h"
#include "catalogue/executar_em_fatias.h"
#include "core/definicoes.h"
#include "core/tarefas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

using namespace zuna;

namespace {

// CPU time of this thread: on a busy machine the wall-clock gap also counts the
// time the system gave the thread's core to others, which no slicing can avoid.
qint64 cpuDoFio() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct Sonda {
    QElapsedTimer relogio;
    QTimer temporizador;
    qint64 ultimo = 0;
    qint64 maior = 0;
    qint64 ultimoCpu = 0;
    qint64 maiorCpu = 0;
    int voltas = 0;

    Sonda() {
        temporizador.setInterval(0);
        QObject::connect(&temporizador, &QTimer::timeout, [this] {
            const qint64 agora = relogio.nsecsElapsed();
            const qint64 cpu = cpuDoFio();
            maior = std::max(maior, agora - ultimo);
            maiorCpu = std::max(maiorCpu, cpu - ultimoCpu);
            ultimo = agora;
            ultimoCpu = cpu;
            ++voltas;
        });
    }
    void iniciar() {
        maior = 0;
        maiorCpu = 0;
        voltas = 0;
        relogio.start();
        ultimo = 0;
        ultimoCpu = cpuDoFio();
        temporizador.start();
    }
    void parar() { temporizador.stop(); }
};

template <typename F> void correrAteFim(F &&criarTarefa) {
    bool fim = false;
    auto envolver = [&]() -> QCoro::Task<> {
        auto t = criarTarefa();
        co_await t;
        fim = true;
    };
    iniciarTarefa(envolver());
    while (!fim) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

std::vector<TituloPtr> catalogo(int total, int duplicados) {
    std::vector<TituloPtr> v;
    v.reserve(static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i) {
        auto t = std::make_shared<Titulo>();
        const bool dup = i < duplicados;
        const int obra = dup ? i / 2 : i;
        t->id =
            QStringLiteral("xm%1:%2").arg(dup && i % 2 ? QStringLiteral("b") : QStringLiteral("a")).arg(i);
        t->title = QStringLiteral("Obra número %1").arg(obra);
        t->chaveDedupe = t->title.toLower() + QStringLiteral("::2020");
        t->tmdbId = obra + 1;
        t->fontesUrl = {QStringLiteral("http://s/%1.mp4").arg(i)};
        t->fontesRotulos = {t->title + QStringLiteral(" 1080p")};
        t->fontesOrigem = {dup && i % 2 ? QStringLiteral("b") : QStringLiteral("a")};
        t->sources = 1;
        v.push_back(std::move(t));
    }
    return v;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ZUNA_BENCH_SO_FUSAO")) {
        std::vector<TituloPtr> agrupados = catalogo(40'000, 40'000);
        CacheFusao cache;
        fundirDuplicados(agrupados, {}, cache);
        QElapsedTimer p;
        p.start();
        for (int i = 0; i < 20; ++i) {
            fundirDuplicados(agrupados, {}, cache);
        }
        std::printf("fusão com cache: %.2f ms por corrida\n", double(p.nsecsElapsed()) / 20e6);
        // The longest units of a cold job (what the slicer cannot cut).
        CacheFusao fria;
        auto job = std::make_unique<FusaoDuplicados>(agrupados, TesteEmUso{}, fria);
        std::vector<std::pair<qint64, int>> passos;
        for (int i = 0;; ++i) {
            p.restart();
            const bool mais = job->avancar();
            passos.push_back({p.nsecsElapsed(), i});
            if (!mais) {
                break;
            }
        }
        p.restart();
        job.reset();
        std::printf("job frio: %zu passos, destruição %.2f ms; mais longos:", passos.size(),
                    double(p.nsecsElapsed()) / 1e6);
        std::sort(passos.rbegin(), passos.rend());
        for (std::size_t i = 0; i < std::min<std::size_t>(6, passos.size()); ++i) {
            std::printf(" #%d %.2f ms", passos[i].second, double(passos[i].first) / 1e6);
        }
        std::printf("\n");
        return 0;
    }
    Sonda sonda;

    // 1. The slicer alone.
    {
        int feitos = 0;
        volatile double lixo = 0;
        PassoFatia passo = [&] {
            const int fim = std::min(200'000, feitos + 256);
            for (; feitos < fim; ++feitos) {
                for (int k = 0; k < 200; ++k) {
                    lixo = lixo + k * 0.5;
                }
            }
            return feitos < 200'000;
        };
        QElapsedTimer total;
        total.start();
        sonda.iniciar();
        correrAteFim([&] { return executarEmFatias(passo); });
        sonda.parar();
        std::printf("fatias: 200000 itens em %.1f ms, %d voltas, maior retenção %.2f ms (%.2f ms de CPU)\n",
                    double(total.nsecsElapsed()) / 1e6, sonda.voltas, double(sonda.maior) / 1e6,
                    double(sonda.maiorCpu) / 1e6);
    }

    // 2. The merged view.
    {
        ControladorCatalogo c;
        c.aplicarCatalogo(catalogo(200'000, 40'000), {}, {});
        QElapsedTimer t;
        t.start();
        const ListaTitulos primeira = c.titulosFundidosEmCache();
        std::printf("primeira leitura (não fundida, inicia o aquecimento): %.2f ms, %zu títulos\n",
                    double(t.nsecsElapsed()) / 1e6, primeira->size());
        sonda.iniciar();
        t.restart();
        while (c.vista().aquecimentoEmCurso()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        sonda.parar();
        std::printf("aquecimento da fusão: %.1f ms, %d voltas, maior retenção %.2f ms (%.2f ms de CPU)\n",
                    double(t.nsecsElapsed()) / 1e6, sonda.voltas, double(sonda.maior) / 1e6,
                    double(sonda.maiorCpu) / 1e6);
        t.restart();
        const ListaTitulos fundida = c.titulosFundidos();
        std::printf("fusão síncrona com a cache quente: %.2f ms, %zu títulos\n",
                    double(t.nsecsElapsed()) / 1e6, fundida->size());
        {
            QElapsedTimer p;
            p.start();
            std::vector<TituloPtr> agrupados = c.armazem().agrupados();
            const double tAgrupar = double(p.nsecsElapsed()) / 1e6;
            CacheFusao cache;
            fundirDuplicados(agrupados, {}, cache);
            p.restart();
            const ResultadoFusao r = fundirDuplicados(agrupados, {}, cache);
            std::printf("  partes: agrupar %.2f ms, fusão com cache %.2f ms (%zu saídas)\n", tAgrupar,
                        double(p.nsecsElapsed()) / 1e6, r.titulos.size());
        }
        Definicoes definicoes;
        t.restart();
        for (int i = 0; i < 1000; ++i) {
            c.titulosVisiveis(definicoes);
        }
        std::printf("1000 leituras de títulos visíveis sem mudanças: %.3f ms\n",
                    double(t.nsecsElapsed()) / 1e6);
    }
    return 0;
}
