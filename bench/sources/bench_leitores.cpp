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
// download holds it: the panel's replies are handed over to the reading,
// which lets each go once read; the peak is reset before each one); par_ms = the peer's
// median; razao = ms / par_ms; base_MB = the process's resident memory as the
// first reading began (for m3u, the input and the libraries); faltas = the
// median of a reading's page faults, every thread's (m3u, painel), faltas_fio
// the calling thread's own (m3u: the one that builds the list, whose pace
// the reading takes); esperas_fio (m3u) = the median of the times that thread
// gave up its core to wait during a reading. The peak starts
// from what the process holds, which after an earlier row includes the heap
// that row left: for memory, run each row in a process of its own
// (--benchmark_filter=m3u). Run on a quiet machine:
//   build/bench/bench_leitores [--benchmark_filter=guia]
#include "entradas_pares.h"
#include "platform/memoria_processo.h"
#include "sources/guide/janela_guia.h"
#include "sources/guide/xmltv.h"
#include "sources/m3u/lista_m3u.h"
#include "sources/xtream/leitores_painel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <time.h>

using namespace zuna;
using namespace zuna::bench;

namespace {

// ---- measuring ----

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

struct Medicao {
    std::vector<double> tempos, cpu;
    // The process's page faults during each reading, every thread's together,
    // and the calling thread's own.
    std::vector<double> faltas, faltasFio;
    // The times the calling thread gave up its core to wait (for a piece, a
    // lock), each a sleep and a wake-up that hold the building up.
    std::vector<double> esperasFio;
    double pico = 0;
    // What the process held as the first reading began (the input included).
    double base = 0;
    qsizetype registos = 0;
};

long esperasFio() {
    rusage uso{};
    getrusage(RUSAGE_THREAD, &uso);
    return uso.ru_nvcsw;
}

long faltasPagina(int quem = RUSAGE_SELF) {
    rusage uso{};
    getrusage(quem, &uso);
    return uso.ru_minflt + uso.ru_majflt;
}

// Times `ler` once per iteration; the result is freed outside the timing,
// as its owner frees it later. `repor`, when given, sets up each reading's
// input first (for a reading that takes its input over), outside the timing.
template <typename Ler, typename Contar>
Medicao medir(benchmark::State &estado, Ler &&ler, Contar &&contar, const std::function<void()> &repor = {}) {
    Medicao m;
    for (auto _ : estado) {
        if (repor) {
            estado.PauseTiming();
            repor();
            estado.ResumeTiming();
        }
        reiniciarPico();
        if (m.tempos.empty()) {
            m.base = memoriaMb("VmRSS:");
        }
        const long faltasAntes = faltasPagina(), faltasFioAntes = faltasPagina(RUSAGE_THREAD),
                   esperasAntes = esperasFio();
        const Cronometro relogio;
        std::optional<std::invoke_result_t<Ler>> r(ler());
        m.tempos.push_back(relogio.parede());
        m.cpu.push_back(relogio.cpu());
        m.faltas.push_back(double(faltasPagina() - faltasAntes));
        m.faltasFio.push_back(double(faltasPagina(RUSAGE_THREAD) - faltasFioAntes));
        m.esperasFio.push_back(double(esperasFio() - esperasAntes));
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
    estado.counters["faltas"] = mediana(m.faltas);
    estado.counters["faltas_fio"] = mediana(m.faltasFio);
    estado.counters["esperas_fio"] = mediana(m.esperasFio);
    relatar(estado, tempos, cpu, pico, par, "JS playlist parser");
}
BENCHMARK(m3u)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

void painel(benchmark::State &estado) {
    const QString pasta = entrada(QStringLiteral("xt"), gerarPainel);
    const char *nomes[] = {"get_live_streams", "get_live_categories", "get_vod_streams",
                           "get_vod_categories", "get_series", "get_series_categories"};
    // Read afresh for every reading, which takes them over as the panel
    // client hands over its downloads, and lets each go once its list is read.
    RespostasListagem respostas;
    qint64 bytes = 0;
    const auto ler = [&] {
        respostas.clear();
        bytes = 0;
        for (const char *n : nomes) {
            respostas.append({lerFicheiro(pasta + u'/' + QLatin1String(n) + QStringLiteral(".json")),
                              QStringLiteral("utf-8")});
            bytes += respostas.last().corpo.size();
        }
    };
    ler();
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
        estado, [&] { return converterListasFonte(std::move(respostas), QStringLiteral("fonte1")); },
        [](const ListasFonte &l) {
            return l.canais.size() + l.filmes.size() + l.series.size() + l.categoriasCanais.size() +
                   l.categoriasFilmes.size() + l.categoriasSeries.size();
        },
        [&] {
            if (respostas.isEmpty()) {
                ler();
            }
        });
    const std::vector<double> &tempos = m.tempos, &cpu = m.cpu;
    const double pico = m.pico;
    estado.counters["registos"] = double(m.registos);
    estado.counters["MB_entrada"] = double(bytes) / 1e6;
    estado.counters["faltas"] = mediana(m.faltas);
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

int main(int argc, char **argv) {
    // As the program does first thing: without it the allocator's moving
    // threshold keeps a freed input's room resident from the second reading on.
    fixarLimiteBlocosGrandes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
