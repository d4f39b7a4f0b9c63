// The live TV tab with 60,000 channels from one source, in 200 categories of
// 300. Goal: switching group shows its channels in at most 100 ms.
//
// troca_grupo_modelo: the screen's state alone (no window): choosing a group
//   until its channels are in the list model. Alternates "all channels"
//   (60,000) with a category (300), 40 switches of each.
// troca_grupo_ecra: the running program's root view on /canais at 1920×1080:
//   choosing a group (as the group list does) until the frame with its first
//   channels is on screen. Same switches.
// Counters, per kind of switch: p50, p99 and the slowest, in ms.
//
//   scripts/com-xvfb build/bench/bench_canais
#include "escopo_teste.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "arranque_teste.h"
#include "ecras.h"
#include "palco_qml.h"

#include "app/estado_app_raiz.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "ui/browse/estado_ecra_canais.h"
#include "ui/navegacao/roteador.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

using namespace zuna;
using namespace zuna::teste;

namespace {

constexpr int kCanais = 60'000;
constexpr int kCategorias = 200;
constexpr int kTrocas = 40;

std::vector<CanalPtr> canais() {
    return bench::gerarCanais(kCanais, kCategorias, QStringLiteral("xla:"));
}

struct Quantis {
    double p50 = -1;
    double p99 = -1;
    double maximo = -1;
};

Quantis quantis(std::vector<double> v) {
    if (v.empty()) {
        return {};
    }
    std::sort(v.begin(), v.end());
    const auto q = [&](double f) { return v[size_t(f * double(v.size() - 1) + 0.5)]; };
    return {q(0.5), q(0.99), v.back()};
}

// Alternates "all channels" with the categories; `trocar` switches and returns
// the time it took in ms. Fills the benchmark's counters.
void medirTrocas(benchmark::State &estado, const QStringList &categorias,
                 const std::function<double(const QString &)> &trocar) {
    std::vector<double> todos;
    std::vector<double> categoria;
    for (int i = 0; i < kTrocas; ++i) {
        categoria.push_back(trocar(categorias.at(i % categorias.size())));
        todos.push_back(trocar(EstadoEcraCanais::grupoTodos));
    }
    const auto falhou = [](const std::vector<double> &v) {
        return std::any_of(v.begin(), v.end(), [](double ms) { return ms < 0; });
    };
    if (falhou(todos) || falhou(categoria)) {
        estado.SkipWithError("uma troca de grupo não mostrou os canais do grupo");
        return;
    }
    const Quantis t = quantis(todos);
    const Quantis c = quantis(categoria);
    estado.SetIterationTime(std::max(t.p99, c.p99) / 1000.0);
    estado.counters["todos_p50_ms"] = t.p50;
    estado.counters["todos_p99_ms"] = t.p99;
    estado.counters["todos_max_ms"] = t.maximo;
    estado.counters["categoria_p50_ms"] = c.p50;
    estado.counters["categoria_p99_ms"] = c.p99;
    estado.counters["categoria_max_ms"] = c.maximo;
}

QStringList categoriasDe(const EstadoEcraCanais &e) {
    QStringList r;
    for (const QString &id : e.idsGrupos()) {
        if (id.startsWith(QLatin1String("Categoria"))) {
            r << id;
        }
    }
    return r;
}

// The live TV screen's state, from its channel list up to the screen that holds it.
EstadoEcraCanais *estadoDoEcra(PalcoQml &palco) {
    for (QQuickItem *i = palco.item("listaCanais"); i; i = i->parentItem()) {
        if (auto *e = qobject_cast<EstadoEcraCanais *>(i->property("estado").value<QObject *>())) {
            return e;
        }
    }
    return nullptr;
}

void trocaGrupoModelo(benchmark::State &estado) {
    for (auto _ : estado) {
        AmbienteTeste ambiente;
        ControladorCatalogo catalogo;
        Definicoes definicoes(&ambiente.armazem());
        AcessoPartesCatalogo::fontes(catalogo).nomear(QStringLiteral("a"), QStringLiteral("Fonte A"));
        catalogo.aplicarCatalogo({}, canais(), {});
        EstadoEcraCanais ecra;
        teste::darEscopo(ecra, {.catalogo = &catalogo, .definicoes = &definicoes});
        const QStringList categorias = categoriasDe(ecra);
        if (ecra.totalCanais() != kCanais || categorias.size() != kCategorias) {
            estado.SkipWithError("catálogo de canais inesperado");
            return;
        }
        medirTrocas(estado, categorias, [&](const QString &id) {
            QElapsedTimer t;
            t.start();
            ecra.escolherGrupo(id);
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (ecra.modeloCanais()->contagem() != (id == EstadoEcraCanais::grupoTodos ? kCanais : 300)) {
                return -1.0;
            }
            return ms;
        });
    }
}
BENCHMARK(trocaGrupoModelo)->Name("troca_grupo_modelo")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void trocaGrupoEcra(benchmark::State &estado) {
    for (auto _ : estado) {
        AmbienteTeste ambiente;
        ArranqueTeste arranque(ambiente.armazem());
        auto *raiz = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        raiz->iniciar();
        AcessoPartesCatalogo::fontes(*raiz->catalogo())
            .nomear(QStringLiteral("a"), QStringLiteral("Fonte A"));
        raiz->catalogo()->aplicarCatalogo({}, canais(), {});
        raiz->roteador()->ir(QStringLiteral("/canais"));
        PalcoQml palco(QSize(1920, 1080));
        palco.carregar("import QtQuick\nimport Zuna\nMain {}");
        QElapsedTimer espera;
        espera.start();
        EstadoEcraCanais *ecra = nullptr;
        while (espera.elapsed() < 20'000 && (!ecra || ecra->totalCanais() != kCanais || !palco.item("canal-0"))) {
            rodarCiclo(20);
            ecra = estadoDoEcra(palco);
        }
        if (!ecra || ecra->totalCanais() != kCanais) {
            estado.SkipWithError("o ecrã de canais não mostrou os 60 000 canais");
            raiz->libertar();
            return;
        }
        // Settle: the first frames, images and animations.
        while (espera.elapsed() < 23'000) {
            rodarCiclo(20);
        }
        std::vector<double> quadros;
        for (int i = 0; i < kTrocas; ++i) {
            QSignalSpy frames(&palco.janela(), &QQuickWindow::frameSwapped);
            QElapsedTimer t;
            t.start();
            palco.janela().update();
            if (frames.wait(2000)) {
                quadros.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            rodarCiclo(20);
        }
        const Quantis q = quantis(quadros);
        const QStringList categorias = categoriasDe(*ecra);
        medirTrocas(estado, categorias, [&](const QString &id) {
            QSignalSpy frames(&palco.janela(), &QQuickWindow::frameSwapped);
            QElapsedTimer t;
            t.start();
            ecra->escolherGrupo(id);
            // The first frame drawn after the switch shows the new list.
            if (!frames.wait(2000)) {
                return -1.0;
            }
            const double ms = double(t.nsecsElapsed()) / 1e6;
            QQuickItem *primeiro = palco.item("canal-0");
            const QString esperado = ecra->modeloCanais()->itens().front().canal->name;
            if (!primeiro || !primeiro->isVisible() || primeiro->property("nome").toString() != esperado) {
                return -1.0;
            }
            // Let the frame after it go by before the next switch.
            rodarCiclo(50);
            return ms;
        });
        estado.counters["quadro_p50_ms"] = q.p50;
        estado.counters["quadro_p99_ms"] = q.p99;
        raiz->libertar();
    }
}
BENCHMARK(trocaGrupoEcra)->Name("troca_grupo_ecra")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return bench::correrComEcra(argc, argv);
}
