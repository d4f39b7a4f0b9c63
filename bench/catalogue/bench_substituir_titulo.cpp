// Replacing one title in a large catalogue, as a correction, a logo fetched on
// demand or a panel record does on the interface thread: the list is changed
// in place and one TMDB index entry moves, so the cost must not grow with the
// catalogue. Goal: one replacement at 300,000 titles within 1 ms.
//
// Cases (300,000 titles, a third with a TMDB id, some ids shared):
//   mesmo_tmdb      the replacement keeps the title's TMDB id (a logo)
//   outro_tmdb      the replacement takes a TMDB id of its own (a correction)
//   partilhado      the replacement joins an id another title holds, then leaves it
//
//   build/bench/bench_substituir_titulo
#include "catalogue/controlador_catalogo.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

using namespace zuna;

namespace {

constexpr int kTitulos = 300'000;

TituloPtr titulo(int i, std::optional<qint64> tmdb) {
    auto t = std::make_shared<Titulo>();
    t->id = QStringLiteral("xma:%1").arg(i);
    t->title = QStringLiteral("Filme %1").arg(i);
    t->tmdbId = tmdb;
    return t;
}

std::unique_ptr<ControladorCatalogo> catalogoGrande() {
    auto c = std::make_unique<ControladorCatalogo>();
    std::vector<TituloPtr> titulos;
    titulos.reserve(kTitulos);
    for (int i = 0; i < kTitulos; ++i) {
        // A third with an id; one in a hundred of those shares it with the next.
        std::optional<qint64> tmdb;
        if (i % 3 == 0) {
            tmdb = i % 300 == 0 ? i + 3 : i;
        }
        titulos.push_back(titulo(i, tmdb));
    }
    c->aplicarCatalogo(std::move(titulos), {}, {});
    c->notificar();
    return c;
}

void mesmo_tmdb(benchmark::State &estado) {
    auto c = catalogoGrande();
    int i = 0;
    for (auto _ : estado) {
        const int n = (i++ * 7919) % kTitulos;
        AlteracaoTitulo logo;
        logo.logo = QStringLiteral("http://img/l%1.png").arg(i);
        const TituloPtr novo = c->tituloDoCatalogo(QStringLiteral("xma:%1").arg(n))->copiarCom(logo);
        c->substituirTitulo(novo);
    }
    estado.counters["titulos"] = double(c->titulosCatalogo()->size());
}

void outro_tmdb(benchmark::State &estado) {
    auto c = catalogoGrande();
    int i = 0;
    for (auto _ : estado) {
        const int n = (i * 7919) % kTitulos;
        AlteracaoTitulo correcao;
        correcao.tmdbId = 1'000'000 + i++;
        const TituloPtr novo = c->tituloDoCatalogo(QStringLiteral("xma:%1").arg(n))->copiarCom(correcao);
        c->substituirTitulo(novo);
    }
    estado.counters["titulos"] = double(c->titulosCatalogo()->size());
}

void partilhado(benchmark::State &estado) {
    auto c = catalogoGrande();
    const TituloPtr original = c->tituloDoCatalogo(QStringLiteral("xma:1"));
    AlteracaoTitulo junta;
    junta.tmdbId = 3; // held by xma:3
    const TituloPtr comId = original->copiarCom(junta);
    for (auto _ : estado) {
        c->substituirTitulo(comId);
        c->substituirTitulo(original);
    }
    estado.SetItemsProcessed(estado.iterations() * 2);
}

} // namespace

BENCHMARK(mesmo_tmdb)->Unit(benchmark::kMicrosecond);
BENCHMARK(outro_tmdb)->Unit(benchmark::kMicrosecond);
BENCHMARK(partilhado)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
