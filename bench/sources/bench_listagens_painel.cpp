// Decoding a large panel's six listing replies into tagged records, as the
// worker thread of a catalogue load does: 60,000 live streams, 80,000 films
// and 15,000 series, written in the shape panels send (ids as strings, nulls,
// arrays of category ids, accented names).
//
// Peak memory: /usr/bin/time -v build/bench/bench_listagens_painel
// One core:    taskset -c 0 build/bench/bench_listagens_painel
#include "sources/xtream/leitores_painel.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

using namespace zuna;

namespace {

// The builders index this with i % 10, so it must keep at least ten entries. The accented names
// give the decoder multi-byte UTF-8 to handle.
const char *const kNomes[] = {"Matrix", "O Auto da Compadecida", "Cidade de Deus", "A Vida é Bela", "Coração Valente",
                              "Os Maias", "Tropa de Elite", "Amélie", "Piratas das Caraíbas", "São Jorge"};

// Returning a QByteArray lets the + chains below join text; two bare string literals could not be
// added.
QByteArray n(qint64 v) {
    return QByteArray::number(v);
}

QByteArray canais(int quantos) {
    QByteArray s = "[";
    // An estimate of bytes per entry, to avoid regrowing the buffer; a longer entry costs a
    // reallocation, not correctness.
    s.reserve(quantos * 330);
    for (int i = 0; i < quantos; ++i) {
        // The comma goes before each object except the first, so the array has no trailing comma
        // and a count of zero gives "[]".
        if (i > 0) {
            s += ',';
        }
        // Every third channel has a null guide id: i = 3 gives stream_id "100003" and null, i = 4
        // gives "canal4.pt".
        s += "{\"num\":" + n(i + 1) + ",\"name\":\"PT| " + kNomes[i % 10] + " " + n(i) +
             " FHD\",\"stream_type\":\"live\",\"stream_id\":\"" + n(100000 + i) +
             "\",\"stream_icon\":\"http://logos.painel.exemplo/canais/" + n(i) +
             ".png\",\"epg_channel_id\":" + (i % 3 == 0 ? QByteArray("null") : "\"canal" + n(i) + ".pt\"") +
             ",\"added\":\"" + n(1600000000 + i) + "\",\"is_adult\":\"0\",\"category_id\":\"" + n(i % 200) +
             "\",\"category_ids\":[" + n(i % 200) +
             "],\"custom_sid\":\"\",\"tv_archive\":0,\"direct_source\":\"\",\"tv_archive_duration\":0}";
    }
    return s + ']';
}

QByteArray filmes(int quantos) {
    QByteArray s = "[";
    s.reserve(quantos * 480);
    for (int i = 0; i < quantos; ++i) {
        if (i > 0) {
            s += ',';
        }
        // Years cycle from 1960 to 2023; i = 64 starts again at 1960.
        const int ano = 1960 + i % 64;
        // Field shapes vary with i: odd entries send stream_id as a string and even ones as a
        // number, every fourth has an empty tmdb, every fifth is mp4. So i = 4 gives the number
        // 500004, year 1964, no tmdb and mkv.
        s += "{\"num\":" + n(i + 1) + ",\"name\":\"" + kNomes[i % 10] + " " + n(i) + " (" + n(ano) +
             ") [1080p]\",\"title\":\"" + kNomes[i % 10] + "\",\"year\":\"" + n(ano) +
             "\",\"stream_type\":\"movie\",\"stream_id\":" + (i % 2 ? "\"" + n(500000 + i) + "\"" : n(500000 + i)) +
             ",\"stream_icon\":\"https://image.tmdb.org/t/p/w600_and_h900_bestv2/poster" + n(i) +
             ".jpg\",\"rating\":\"" + n(i % 10) + ".5\",\"rating_5based\":3.75,\"tmdb\":\"" +
             (i % 4 ? n(600 + i) : QByteArray()) + "\",\"trailer\":\"\",\"added\":\"" + n(1600000000 + i) +
             "\",\"is_adult\":\"0\",\"category_id\":\"" + n(i % 150) + "\",\"category_ids\":[" + n(i % 150) +
             "],\"container_extension\":\"" + (i % 5 ? "mkv" : "mp4") + "\",\"custom_sid\":null,\"direct_source\":\"\"}";
    }
    return s + ']';
}

QByteArray series(int quantos) {
    QByteArray s = "[";
    s.reserve(quantos * 900);
    for (int i = 0; i < quantos; ++i) {
        if (i > 0) {
            s += ',';
        }
        const int ano = 1990 + i % 34;
        // Here series_id is always a number, while the category is sent both as a string and
        // inside an array. The long plot makes these the largest entries.
        s += "{\"num\":" + n(i + 1) + ",\"name\":\"" + kNomes[i % 10] + " " + n(i) + " (" + n(ano) +
             ")\",\"title\":\"" + kNomes[i % 10] + " " + n(i) + "\",\"year\":\"" + n(ano) +
             "\",\"stream_type\":\"series\",\"series_id\":" + n(70000 + i) +
             ",\"cover\":\"https://image.tmdb.org/t/p/w600_and_h900_bestv2/capa" + n(i) +
             ".jpg\",\"plot\":\"Uma família descobre segredos antigos numa pequena vila, enquanto o passado "
             "regressa para cobrar dívidas que ninguém quer pagar. Temporadas cheias de reviravoltas.\","
             "\"cast\":\"Ana Silva, João Costa, Marta Sousa\",\"director\":\"Rui Lopes\","
             "\"genre\":\"Drama / Crime, Mistério\",\"release_date\":\"" + n(ano) + "-03-01\",\"releaseDate\":\"" +
             n(ano) + "-03-01\",\"last_modified\":\"" + n(1650000000 + i) + "\",\"rating\":\"" + n(i % 10) +
             "\",\"rating_5based\":4,\"backdrop_path\":[\"https://image.tmdb.org/t/p/w1280/fundo" + n(i) +
             ".jpg\"],\"youtube_trailer\":\"\",\"tmdb\":\"" + n(1000 + i) +
             "\",\"episode_run_time\":\"45\",\"category_id\":\"" + n(i % 80) + "\",\"category_ids\":[" + n(i % 80) +
             "]}";
    }
    return s + ']';
}

// Ids run from 0 to quantas - 1, so the count must match the modulus in the builder that refers to
// them: 200 for channels, 150 for films, 80 for series.
QByteArray categorias(int quantas) {
    QByteArray s = "[";
    for (int i = 0; i < quantas; ++i) {
        if (i > 0) {
            s += ',';
        }
        s += "{\"category_id\":\"" + n(i) + "\",\"category_name\":\"PT| Categoria " + n(i) + "\",\"parent_id\":0}";
    }
    return s + ']';
}

// Built on the first call and reused afterwards. The order is positional: each content listing is
// followed by its own categories.
const RespostasListagem &respostas() {
    static const RespostasListagem r{
        {canais(60000), QStringLiteral("utf-8")},  {categorias(200), QStringLiteral("utf-8")},
        {filmes(80000), QStringLiteral("utf-8")},  {categorias(150), QStringLiteral("utf-8")},
        {series(15000), QStringLiteral("utf-8")},  {categorias(80), QStringLiteral("utf-8")},
    };
    return r;
}

void BM_ConverterListasPainel(benchmark::State &estado) {
    // Fetched before the timed loop, so generating the JSON is not measured.
    const RespostasListagem &r = respostas();
    qint64 bytes = 0;
    for (const auto &x : r) {
        bytes += x.corpo.size();
    }
    for (auto _ : estado) {
        // The result is destroyed at the end of each pass, so freeing the records counts in the
        // time.
        ListasFonte listas = converterListasFonte(r, QStringLiteral("fonte1"));
        benchmark::DoNotOptimize(listas);
        // These totals must change together with the counts in respostas(); a conversion that
        // dropped records would otherwise just look faster.
        if (listas.canais.size() != 60000 || listas.filmes.size() != 80000 || listas.series.size() != 15000) {
            estado.SkipWithError("contagem errada");
        }
    }
    // Size of one set of replies, not multiplied by the iterations.
    estado.counters["MB_json"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    // 60,000 + 80,000 + 15,000; the category entries are not counted.
    estado.counters["registos"] = 155000;
}
BENCHMARK(BM_ConverterListasPainel)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
