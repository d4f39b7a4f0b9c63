// Reading and classifying a large M3U list: 100,000 entries (about 12 MB) of
// live channels, films and episodes in the shape providers serve, converted
// into listing records as one source's load does on its worker thread.
#include "sources/m3u/lista_m3u.h"

#include <benchmark/benchmark.h>
#include <optional>

namespace {

QByteArray gerarLista(int entradas) {
    QByteArray t;
    t.reserve(entradas * 130);
    t += "#EXTM3U url-tvg=\"http://epg.exemplo.tv/xmltv.php\"\n";
    const char *grupos[] = {"Portugal | Generalistas", "Desporto", "Notícias", "Кино", "Infantil"};
    for (int i = 0; i < entradas; ++i) {
        const int tipo = i % 20; // 12 live, 5 films, 3 episodes in every 20
        const QByteArray n = QByteArray::number(i);
        if (tipo < 12) {
            t += "#EXTINF:-1 tvg-id=\"c" + n + ".pt\" tvg-logo=\"http://l.tv/" + n + ".png\" group-title=\"" +
                 grupos[i % 5] + "\",Canal " + n + " HD\nhttp://srv.tv:80/u/p/" + n + "\n";
        } else if (tipo < 17) {
            t += "#EXTINF:-1 group-title=\"Filmes\",Filme " + n + " (" + QByteArray::number(1980 + i % 45) +
                 ") 1080p\nhttp://srv.tv:80/movie/u/p/" + n + ".mkv\n";
        } else {
            t += "#EXTINF:-1 group-title=\"Séries\",Série " + QByteArray::number(i / 60) + " S0" +
                 QByteArray::number(1 + i % 3) + "E" + QByteArray::number(i % 40) + "\nhttp://srv.tv:80/series/u/p/" +
                 n + ".mp4\n";
        }
    }
    return t;
}

void converterLista(benchmark::State &estado) {
    const QByteArray lista = gerarLista(static_cast<int>(estado.range(0)));
    qsizetype canais = 0, filmes = 0, series = 0;
    for (auto _ : estado) {
        std::optional<zuna::ListaM3u> l(zuna::converterListaM3u(lista));
        canais = l->canais.size();
        filmes = l->filmes.size();
        series = l->series.size();
        benchmark::DoNotOptimize(l->urlPorCanal.size());
        // Freeing the list is its owner's cost, later, when a new one replaces it.
        estado.PauseTiming();
        l.reset();
        estado.ResumeTiming();
    }
    estado.SetBytesProcessed(estado.iterations() * lista.size());
    estado.SetLabel(std::to_string(lista.size() / (1024 * 1024)) + " MiB: " + std::to_string(canais) + " canais, " +
                    std::to_string(filmes) + " filmes, " + std::to_string(series) + " séries");
}
BENCHMARK(converterLista)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
