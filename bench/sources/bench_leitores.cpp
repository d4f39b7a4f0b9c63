// The three source readers at the sizes large providers serve, each beside a
// peer parser timed in the same run on the same input, as a ratio:
//   m3u     100,000 entries (~20 MB)                    vs the JS playlist parser
//   painel  60,000 live + 80,000 films + 15,000 series  vs node JSON.parse, python json.loads
//           (~56 MB of JSON) decoded into records
//   guia    2,000 channels x 7 days (~139 MB), 48 h     vs xmllint --stream --noout
//
// Inputs: the files the shared peer script builds, when ZUNA_PARES_DIR (default
// /tmp/zuna-peers) holds them (m3u100k.m3u, xt/, guide.xml); otherwise the
// benchmark writes inputs of the same shape and size into a temporary folder.
// The JS playlist parser runs only when that folder has its node_modules.
//
// Counters: ms = median wall time of our reading (ms_min the fastest, cpu_ms
// the median of this thread's processor time); pico_MB = the process's peak
// resident memory during a reading (input held in memory included, as a
// download holds it; the peak is reset before each one); par_ms = the peer's
// median; razao = ms / par_ms; base_MB = the process's resident memory as the
// first reading began (for m3u, the input and the libraries). The peak starts
// from what the process holds, which after an earlier row includes the heap
// that row left: for memory, run each row in a process of its own
// (--benchmark_filter=m3u). Run on a quiet machine:
//   build/bench/bench_leitores [--benchmark_filter=guia]
#include "sources/guide/janela_guia.h"
#include "sources/guide/xmltv.h"
#include "sources/m3u/lista_m3u.h"
#include "sources/xtream/leitores_painel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>
#include <time.h>

using namespace zuna;

namespace {

// ---- measuring ----

double mediana(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall and this thread's processor time of one reading. On a loaded machine
// the processor time moves less from run to run than the wall time.
class Cronometro {
public:
    Cronometro() { relogio_.start(); cpu_ = cpuMs(); }
    double parede() const { return double(relogio_.nsecsElapsed()) / 1e6; }
    double cpu() const { return cpuMs() - cpu_; }

private:
    static double cpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    QElapsedTimer relogio_;
    double cpu_ = 0;
};

// The peak resident size starts again from the present one.
void reiniciarPico() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) {
        f.write("5");
    }
}

double memoriaMb(const char *campo) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &linha : f.readAll().split('\n')) {
        if (linha.startsWith(campo)) {
            return linha.mid(qsizetype(qstrlen(campo))).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

double picoMb() {
    return memoriaMb("VmHWM:");
}

// Runs a peer `vezes` times; its time is the "ms=" it prints, or its wall time.
std::optional<double> medirPar(const QString &programa, const QStringList &argumentos, const QString &pasta,
                               int vezes = 3) {
    std::vector<double> tempos;
    for (int i = 0; i < vezes; ++i) {
        QProcess p;
        p.setWorkingDirectory(pasta);
        const Cronometro relogio;
        p.start(programa, argumentos);
        if (!p.waitForFinished(600'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            return std::nullopt;
        }
        double ms = relogio.parede();
        const QByteArray saida = p.readAllStandardOutput();
        const qsizetype k = saida.lastIndexOf("ms=");
        if (k >= 0) {
            ms = saida.mid(k + 3).trimmed().toDouble();
        }
        tempos.push_back(ms);
    }
    return mediana(tempos);
}

void relatar(benchmark::State &estado, const std::vector<double> &tempos, const std::vector<double> &cpu,
             double pico, std::optional<double> par, const char *nomePar) {
    const double ms = mediana(tempos);
    estado.counters["ms"] = ms;
    estado.counters["ms_min"] = *std::min_element(tempos.begin(), tempos.end());
    estado.counters["cpu_ms"] = mediana(cpu);
    estado.counters["pico_MB"] = pico;
    std::string rotulo;
    if (par) {
        estado.counters["par_ms"] = *par;
        estado.counters["razao"] = ms / *par;
        rotulo = std::string("par: ") + nomePar;
    } else {
        rotulo = std::string("par ausente: ") + nomePar;
    }
    estado.SetLabel(rotulo);
}

QString pastaPares() {
    const QString p = qEnvironmentVariable("ZUNA_PARES_DIR");
    return p.isEmpty() ? QStringLiteral("/tmp/zuna-peers") : p;
}

QTemporaryDir &pastaGerada() {
    static QTemporaryDir pasta;
    return pasta;
}

QByteArray lerFicheiro(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escrever(const QString &caminho, const QByteArray &dados) {
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(dados);
    }
}

// ---- inputs (the shape of the shared generators) ----

template <typename T, std::size_t N> const T &um(QRandomGenerator &r, const T (&lista)[N]) {
    return lista[r.bounded(int(N))];
}

QByteArray gerarM3u(int n) {
    QRandomGenerator r(7);
    const char *paises[] = {"PT", "BR", "UK", "US", "FR", "DE", "ES", "IT", "RU", "AR", "TR", "PL", "NL"};
    const char *palavras[] = {"News", "Sport", "Cinema", "Kids", "Music", "Docs", "Action",
                              "Drama", "Comedy", "Premium", "Max", "One", "Plus"};
    const char *cirilico[] = {"Первый", "Россия", "НТВ", "Культура", "Матч"};
    const char *etiquetas[] = {"HD", "FHD", "4K", "SD", "HEVC", ""};
    const char *filme[] = {"The", "Last", "Night", "City", "Lost", "Dark", "Road", "Star",
                           "Blood", "Return", "Kingdom", "Storm", "Secret", "Man", "Woman", "House"};
    const char *qualidades[] = {"", " 1080p", " 4K", " [Multi-Sub]", " (CAM)", " REMUX"};
    QByteArray t = "#EXTM3U url-tvg=\"http://127.0.0.1/epg.xml\"\n";
    t.reserve(qsizetype(n) * 200);
    const QByteArray host = "http://127.0.0.1:8080";
    for (int i = 0; i < n; ++i) {
        const double x = r.generateDouble();
        const QByteArray num = QByteArray::number(i);
        if (x < 0.35) {
            const QByteArray c = um(r, paises);
            const QByteArray base = c == "RU" ? QByteArray(um(r, cirilico))
                                              : QByteArray(um(r, palavras)) + " " + QByteArray::number(1 + r.bounded(9));
            const QByteArray nome = (c + ": " + base + " " + um(r, etiquetas)).trimmed();
            t += "#EXTINF:-1 tvg-id=\"" + QByteArray(base).replace(' ', "") + "." + c.toLower() + "\" tvg-name=\"" +
                 nome + "\" tvg-logo=\"http://127.0.0.1/logos/" + num + ".png\" group-title=\"" + c + " | " +
                 um(r, palavras) + "\"," + nome + "\n" + host + "/live/user/pass/" + QByteArray::number(100000 + i) +
                 ".ts\n";
        } else if (x < 0.7) {
            QByteArray titulo;
            for (int k = 0, m = 1 + r.bounded(4); k < m; ++k) {
                titulo += (k ? " " : "") + QByteArray(um(r, filme));
            }
            const QByteArray nome = titulo + " (" + QByteArray::number(1950 + r.bounded(77)) + ")" + um(r, qualidades);
            t += "#EXTINF:-1 tvg-id=\"\" tvg-name=\"" + nome + "\" tvg-logo=\"http://127.0.0.1/posters/" + num +
                 ".jpg\" group-title=\"VOD | " + um(r, paises) + " " + um(r, palavras) + "\"," + nome + "\n" + host +
                 "/movie/user/pass/" + QByteArray::number(200000 + i) + ".mkv\n";
        } else {
            QByteArray titulo;
            for (int k = 0, m = 1 + r.bounded(3); k < m; ++k) {
                titulo += (k ? " " : "") + QByteArray(um(r, filme));
            }
            const QByteArray nome = titulo + " S" + QByteArray::number(1 + r.bounded(8)).rightJustified(2, '0') +
                                    " E" + QByteArray::number(1 + r.bounded(24)).rightJustified(2, '0');
            t += "#EXTINF:-1 tvg-id=\"\" tvg-name=\"" + nome + "\" tvg-logo=\"http://127.0.0.1/series/" + num +
                 ".jpg\" group-title=\"Series | " + um(r, palavras) + "\"," + nome + "\n" + host +
                 "/series/user/pass/" + QByteArray::number(300000 + i) + ".mp4\n";
        }
    }
    return t;
}

QByteArray categoriasJson(int primeira, int n) {
    const char *paises[] = {"PT", "BR", "UK", "US", "FR"};
    QByteArray s = "[";
    for (int i = 0; i < n; ++i) {
        s += (i ? ", " : "") + QByteArray("{\"category_id\": \"") + QByteArray::number(primeira + i) +
             "\", \"category_name\": \"" + paises[i % 5] + " | Group " + QByteArray::number(i) +
             "\", \"parent_id\": 0}";
    }
    return s + "]";
}

void gerarPainel(const QString &pasta) {
    QRandomGenerator r(5);
    const char *paises[] = {"PT", "BR", "UK", "US", "FR"};
    const char *palavras[] = {"The", "Last", "Night", "City", "Lost", "Dark", "Road", "Star",
                              "Blood", "Return", "Kingdom", "Storm", "Secret", "Man", "Woman", "House"};
    QDir().mkpath(pasta);
    escrever(pasta + QStringLiteral("/get_live_categories.json"), categoriasJson(1, 120));
    escrever(pasta + QStringLiteral("/get_vod_categories.json"), categoriasJson(1000, 80));
    escrever(pasta + QStringLiteral("/get_series_categories.json"), categoriasJson(2000, 60));
    auto n = [](qint64 v) { return QByteArray::number(v); };
    QByteArray s = "[";
    for (int i = 0; i < 60000; ++i) {
        const char *q[] = {"HD", "FHD", "SD", "4K"};
        const char *epg[] = {"null", "\"\"", "*"};
        QByteArray e = um(r, epg);
        if (e == "*") {
            e = "\"ch" + n(i % 2000) + ".tv\"";
        }
        s += (i ? ", " : "") + QByteArray("{\"num\": ") + n(i + 1) + ", \"name\": \"" + paises[i % 5] + ": Channel " +
             n(i % 5000) + " " + um(r, q) + "\", \"stream_type\": \"live\", \"stream_id\": " + n(100000 + i) +
             ", \"stream_icon\": \"http://127.0.0.1/l/" + n(i) + ".png\", \"epg_channel_id\": " + e +
             ", \"added\": \"" + n(1700000000 + i) + "\", \"is_adult\": " + (r.bounded(2) ? "\"0\"" : "0") +
             ", \"category_id\": \"" + n(1 + i % 120) + "\", \"category_ids\": [" + n(1 + i % 120) +
             "], \"custom_sid\": null, \"tv_archive\": 0, \"direct_source\": \"\", \"tv_archive_duration\": 0}";
    }
    escrever(pasta + QStringLiteral("/get_live_streams.json"), s + "]");
    s = "[";
    for (int i = 0; i < 80000; ++i) {
        QByteArray t;
        for (int k = 0, m = 1 + r.bounded(4); k < m; ++k) {
            t += (k ? " " : "") + QByteArray(um(r, palavras));
        }
        const char *q[] = {"", "1080p", "4K", "CAM", "[Multi-Sub]"};
        const char *rating[] = {"\"\"", "\"7.2\"", "6.5", "null"};
        const char *r5[] = {"3.6", "\"3.1\"", "0"};
        const QByteArray tmdb = r.bounded(3) == 0 ? "\"\"" : r.bounded(2) ? "null" : "\"" + n(1000 + i) + "\"";
        s += (i ? ", " : "") + QByteArray("{\"num\": ") + n(i + 1) + ", \"name\": \"" +
             (t + " (" + n(1950 + r.bounded(77)) + ") " + um(r, q)).trimmed() +
             "\", \"stream_type\": \"movie\", \"stream_id\": " + n(200000 + i) +
             ", \"stream_icon\": \"http://127.0.0.1/p/" + n(i) + ".jpg\", \"rating\": " + um(r, rating) +
             ", \"rating_5based\": " + um(r, r5) + ", \"tmdb\": " + tmdb + ", \"added\": \"" + n(1600000000 + i) +
             "\", \"is_adult\": 0, \"category_id\": \"" + n(1000 + i % 80) + "\", \"category_ids\": [" +
             n(1000 + i % 80) + "], \"container_extension\": \"" + (r.bounded(2) ? "mkv" : "mp4") +
             "\", \"custom_sid\": null, \"direct_source\": \"\"}";
    }
    escrever(pasta + QStringLiteral("/get_vod_streams.json"), s + "]");
    s = "[";
    for (int i = 0; i < 15000; ++i) {
        QByteArray t;
        for (int k = 0, m = 1 + r.bounded(3); k < m; ++k) {
            t += (k ? " " : "") + QByteArray(um(r, palavras));
        }
        const char *generos[] = {"Drama", "Comedy / Drama", "Action, Thriller"};
        const char *fundo[] = {"[]", "*", "\"\"", "null"};
        QByteArray b = um(r, fundo);
        if (b == "*") {
            b = "[\"http://127.0.0.1/b/" + n(i) + ".jpg\"]";
        }
        s += (i ? ", " : "") + QByteArray("{\"num\": ") + n(i + 1) + ", \"name\": \"" + t + " (" +
             n(1990 + r.bounded(37)) + ")\", \"series_id\": " + n(300000 + i) + ", \"cover\": \"http://127.0.0.1/s/" +
             n(i) + ".jpg\", \"plot\": \"" +
             QByteArray("A long running story of people and places. ").repeated(1 + r.bounded(4)) +
             "\", \"cast\": \"Actor One, Actor Two\", \"director\": \"Someone\", \"genre\": \"" + um(r, generos) +
             "\", \"releaseDate\": \"" + n(1990 + r.bounded(37)) + "-01-01\", \"last_modified\": \"" +
             n(1650000000 + i) + "\", \"rating\": " + (r.bounded(3) ? "\"8\"" : "null") +
             ", \"rating_5based\": 4, \"backdrop_path\": " + b +
             ", \"youtube_trailer\": \"\", \"episode_run_time\": \"45\", \"category_id\": \"" + n(2000 + i % 60) +
             "\", \"category_ids\": [" + n(2000 + i % 60) + "], \"tmdb\": \"" + n(5000 + i) + "\"}";
    }
    escrever(pasta + QStringLiteral("/get_series.json"), s + "]");
}

constexpr qint64 inicioGuia = 1'797'206'400'000; // 2026-12-14T00:00:00Z

void gerarGuia(const QString &caminho, int canais, int dias) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) {
        return;
    }
    QRandomGenerator r(11);
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"gen\">\n");
    for (int c = 0; c < canais; ++c) {
        const QByteArray n = QByteArray::number(c);
        f.write("  <channel id=\"ch" + n + ".tv\"><display-name lang=\"en\">Channel " + n +
                "</display-name><icon src=\"http://127.0.0.1/l/" + n + ".png\"/></channel>\n");
    }
    auto data = [](qint64 ms) {
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
               " +0000";
    };
    const int duracoes[] = {20, 30, 45, 60, 90};
    QByteArray bloco;
    for (int c = 0; c < canais; ++c) {
        const QByteArray n = QByteArray::number(c);
        qint64 t = inicioGuia;
        for (int k = 0; t < inicioGuia + dias * 86'400'000LL; ++k) {
            const qint64 d = um(r, duracoes) * 60'000LL;
            const QByteArray kk = QByteArray::number(k);
            bloco += "  <programme start=\"" + data(t) + "\" stop=\"" + data(t + d) + "\" channel=\"ch" + n +
                     ".tv\"><title lang=\"en\">Show " + kk + " &amp; friends</title><desc lang=\"en\">Episode " + kk +
                     " of a long running programme on channel " + n +
                     ", with guests and news.</desc><category lang=\"en\">Series</category><episode-num "
                     "system=\"xmltv_ns\">" +
                     QByteArray::number(k % 10) + "." + QByteArray::number(k % 24) + ".</episode-num></programme>\n";
            t += d;
        }
        if (bloco.size() > (4 << 20)) {
            f.write(bloco);
            bloco.clear();
        }
    }
    f.write(bloco + "</tv>\n");
}

QString entrada(const QString &nome, const std::function<void(const QString &)> &gerar) {
    const QString partilhado = pastaPares() + u'/' + nome;
    if (QFileInfo::exists(partilhado)) {
        return partilhado;
    }
    const QString gerado = pastaGerada().path() + u'/' + nome;
    if (!QFileInfo::exists(gerado)) {
        gerar(gerado);
    }
    return gerado;
}

struct Medicao {
    std::vector<double> tempos, cpu;
    double pico = 0;
    // What the process held as the first reading began (the input included).
    double base = 0;
    qsizetype registos = 0;
};

// Times `ler` once per iteration; the result is freed outside the timing,
// as its owner frees it later.
template <typename Ler, typename Contar> Medicao medir(benchmark::State &estado, Ler &&ler, Contar &&contar) {
    Medicao m;
    for (auto _ : estado) {
        reiniciarPico();
        if (m.tempos.empty()) {
            m.base = memoriaMb("VmRSS:");
        }
        const Cronometro relogio;
        std::optional<std::invoke_result_t<Ler>> r(ler());
        m.tempos.push_back(relogio.parede());
        m.cpu.push_back(relogio.cpu());
        m.pico = std::max(m.pico, picoMb());
        m.registos = contar(*r);
        estado.PauseTiming();
        r.reset();
        estado.ResumeTiming();
    }
    return m;
}

// ---- the rows ----

void m3u(benchmark::State &estado) {
    const QString caminho = entrada(QStringLiteral("m3u100k.m3u"),
                                    [](const QString &c) { escrever(c, gerarM3u(100'000)); });
    const QByteArray lista = lerFicheiro(caminho);
    std::optional<double> par;
    if (QFileInfo::exists(pastaPares() + QStringLiteral("/node_modules/iptv-playlist-parser"))) {
        par = medirPar(QStringLiteral("node"),
                       {QStringLiteral("-e"),
                        QStringLiteral("const fs=require('fs'),p=require('iptv-playlist-parser');"
                                       "const t=process.hrtime.bigint();const r=p.parse(fs.readFileSync("
                                       "process.argv[1],'utf8'));console.log(`n=${r.items.length} "
                                       "ms=${Number(process.hrtime.bigint()-t)/1e6}`);"),
                        caminho},
                       pastaPares());
    }
    const Medicao m = medir(estado, [&] { return converterListaM3u(lista); }, [](const ListaM3u &l) {
        return l.canais.size() + l.filmes.size() + l.series.size();
    });
    const std::vector<double> &tempos = m.tempos, &cpu = m.cpu;
    const double pico = m.pico;
    estado.counters["registos"] = double(m.registos);
    estado.counters["MB_entrada"] = double(lista.size()) / 1e6;
    estado.counters["base_MB"] = m.base;
    relatar(estado, tempos, cpu, pico, par, "JS playlist parser");
}
BENCHMARK(m3u)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

void painel(benchmark::State &estado) {
    const QString pasta = entrada(QStringLiteral("xt"), gerarPainel);
    const char *nomes[] = {"get_live_streams", "get_live_categories", "get_vod_streams",
                           "get_vod_categories", "get_series", "get_series_categories"};
    RespostasListagem respostas;
    qint64 bytes = 0;
    for (const char *n : nomes) {
        respostas.append({lerFicheiro(pasta + u'/' + QLatin1String(n) + QStringLiteral(".json")),
                          QStringLiteral("utf-8")});
        bytes += respostas.last().corpo.size();
    }
    const std::optional<double> par = medirPar(
        QStringLiteral("node"),
        {QStringLiteral("-e"),
         QStringLiteral("const fs=require('fs');const d=process.argv[1];const t=process.hrtime.bigint();let n=0;"
                        "for(const f of fs.readdirSync(d)){n+=JSON.parse(fs.readFileSync(d+'/'+f,'utf8')).length;}"
                        "console.log(`n=${n} ms=${Number(process.hrtime.bigint()-t)/1e6}`);"),
         pasta},
        pasta);
    const std::optional<double> python = medirPar(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import json,os,sys,time\nd=sys.argv[1];t=time.perf_counter();n=0\n"
                        "for f in os.listdir(d):\n  n+=len(json.load(open(d+'/'+f,encoding='utf-8')))\n"
                        "print(f'n={n} ms={(time.perf_counter()-t)*1000}')"),
         pasta},
        pasta);
    const Medicao m = medir(
        estado, [&] { return converterListasFonte(respostas, QStringLiteral("fonte1")); },
        [](const ListasFonte &l) {
            return l.canais.size() + l.filmes.size() + l.series.size() + l.categoriasCanais.size() +
                   l.categoriasFilmes.size() + l.categoriasSeries.size();
        });
    const std::vector<double> &tempos = m.tempos, &cpu = m.cpu;
    const double pico = m.pico;
    estado.counters["registos"] = double(m.registos);
    estado.counters["MB_entrada"] = double(bytes) / 1e6;
    if (python) {
        estado.counters["python_ms"] = *python;
        estado.counters["razao_python"] = mediana(tempos) / *python;
    }
    relatar(estado, tempos, cpu, pico, par, "node JSON.parse (parse only)");
}
BENCHMARK(painel)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

void guia(benchmark::State &estado) {
    const QString caminho =
        entrada(QStringLiteral("guide.xml"), [](const QString &c) { gerarGuia(c, 2'000, 7); });
    const std::optional<double> par =
        medirPar(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), caminho},
                 QDir::tempPath());
    // Two days into the guide, as a refresh in mid-week sees it.
    const qint64 agora = inicioGuia + 2 * 86'400'000LL + 3 * 3'600'000LL;
    std::vector<double> tempos, cpu;
    double pico = 0;
    qsizetype retidos = 0;
    for (auto _ : estado) {
        reiniciarPico();
        const Cronometro relogio;
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) {
            estado.SkipWithError("sem guia");
            return;
        }
        LeitorXmltv leitor(agora, 48, 144);
        QStringDecoder utf8(QStringDecoder::Utf8);
        QByteArray pedaco(64 * 1024, '\0');
        qint64 n = 0;
        while ((n = f.read(pedaco.data(), pedaco.size())) > 0) {
            const QString texto = utf8.decode(QByteArrayView(pedaco.constData(), n));
            leitor.alimentar(texto);
        }
        const MapaGuia mapa = leitor.concluir();
        const JanelaGuia janela = janelaGuia(mapa, agora);
        tempos.push_back(relogio.parede());
        cpu.push_back(relogio.cpu());
        pico = std::max(pico, picoMb());
        retidos = 0;
        for (const auto &programas : mapa.programas) {
            retidos += programas.size();
        }
        benchmark::DoNotOptimize(janela.size());
    }
    estado.counters["retidos"] = double(retidos);
    estado.counters["MB_entrada"] = double(QFileInfo(caminho).size()) / 1e6;
    relatar(estado, tempos, cpu, pico, par, "xmllint --stream --noout");
}
BENCHMARK(guia)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
