// Reading and classifying a large M3U list: 100,000 entries (about 12 MB) of
// live channels, films and episodes in the shape providers serve, converted
// into listing records as one source's load does on its worker thread.
#include "sources/m3u/lista_m3u.h"

#include <benchmark/benchmark.h>
#include <optional>
#include <sys/resource.h>
#include <zlib.h>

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

// A hostile list at the size cap: a few hundred kilobytes of gzip that inflate
// to 150 MB of one two-line entry repeated. The label gives the conversion's
// peak memory above what the process held before it (run this benchmark in a
// process of its own: the peak is the process's).
QByteArray gzipRepetido(const QByteArray &cabeca, const QByteArray &entrada, qint64 total) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray saida;
    QByteArray bloco;
    while (bloco.size() < 1024 * 1024) {
        bloco += entrada;
    }
    auto comprimir = [&](const QByteArray &dados, int modo) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
        z.avail_in = static_cast<uInt>(dados.size());
        char buffer[65536];
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, modo);
            saida.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    };
    comprimir(cabeca, Z_NO_FLUSH);
    qint64 escritos = cabeca.size();
    while (escritos + bloco.size() <= total) {
        comprimir(bloco, Z_NO_FLUSH);
        escritos += bloco.size();
    }
    comprimir(QByteArray(), Z_FINISH);
    deflateEnd(&z);
    return saida;
}

long picoKb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

void converterListaNoLimite(benchmark::State &estado) {
    const QByteArray corpo =
        gzipRepetido("#EXTM3U\n", "#EXTINF:-1,Canal\nhttp://srv.tv/u/p/1\n", zuna::limiteListaM3u - 1024 * 1024);
    const long antes = picoKb();
    std::string resultado;
    for (auto _ : estado) {
        try {
            const zuna::ListaM3u l = zuna::converterListaM3u(corpo);
            resultado = std::to_string(l.canais.size()) + " canais";
        } catch (const std::exception &e) {
            resultado = std::string("recusada: ") + e.what();
        }
    }
    estado.SetLabel(std::to_string(corpo.size() / 1024) + " KiB de gzip, " + resultado + ", pico " +
                    std::to_string((picoKb() - antes) / 1024) + " MiB acima do inicial");
}
BENCHMARK(converterListaNoLimite)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
