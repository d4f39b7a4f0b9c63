// The program itself, from start to its catalogue loaded: corvel started on a
// fresh data folder whose stored sources are one (or three) panels on 127.0.0.1,
// each answering at once with the standard lists (60,000 live, 80,000 films and
// 15,000 series, ~54 MB of JSON; every panel serves the same lists, so the
// catalogue merges three sources per work). The second start runs the program
// again on the data folder the first one left: the stored catalogue is shown,
// then the sources are checked in the background.
//
// Inputs: the shared peer script's panel lists (ZUNA_PARES_DIR/xt, default
// /tmp/zuna-peers/xt) when present, else the same lists generated here.
// Display: the one in DISPLAY (e.g. under xvfb-run), else the offscreen platform.
// ZUNA_CORVEL names another build's runner, for before-and-after figures.
//
// Counters (median over the runs unless said):
//   ms          start of the process to its "catálogo carregado" line (second start:
//               "catálogo instalado da cache"); ms_min the fastest, ms_max the slowest
//   pico_MB     the process's peak resident memory (VmHWM) at that line; pico_max_MB the largest
//   pico_fim_MB its peak over the whole run, once it has gone quiet after the load (the
//               saves of the listings and the snapshot and the background checks included);
//               pico_fim_max_MB the largest
//   rss_quieto_MB  its resident memory once quiet (idle on the home); rss_quieto_max_MB the largest
//   cpu_carga_s    processor time of all its threads up to that line
//   cpu_depois_s   processor time from that line until it went quiet (the work after "loaded");
//               cpu_depois_max_s the largest
//   pico_arranque_MB, pico_listas_MB: its peak when the start-up ended and when the
//               listings were in (downloaded and decoded)
//   arranque_ms, ligar_ms, listas_ms: when the start-up ended, when the load began
//               (first phase) and when the listings were in (second phase)
//   quieto_ms   when the process stopped using the processor after the load (to a second)
//   carga_1min  the machine's load average when the case ended
//
//   build/bench/bench_arranque_programa [--benchmark_filter=um_painel]
#include "ambiente_teste.h"
#include "entradas_pares.h"
#include "fontes_falsas.h"
#include "programa_teste.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace zuna;
using namespace zuna::bench;
using zuna::teste::AmbienteTeste;
using zuna::teste::PainelFalso;

namespace {

// Another build's runner (its program image beside it) can be measured through ZUNA_CORVEL.
QString corvel() {
    const QString outro = qEnvironmentVariable("ZUNA_CORVEL");
    return outro.isEmpty() ? QStringLiteral(ZUNA_CAMINHO_CORVEL) : outro;
}

const char *const kAcoes[] = {"get_live_categories", "get_live_streams", "get_vod_categories",
                              "get_vod_streams",     "get_series_categories", "get_series"};

// The six list replies, read once and shared by every panel.
const QHash<QString, QByteArray> &listas() {
    static const QHash<QString, QByteArray> porAcao = [] {
        const QString pasta = entrada(QStringLiteral("xt"), gerarPainel);
        QHash<QString, QByteArray> r;
        for (const char *acao : kAcoes) {
            r.insert(QLatin1String(acao), lerFicheiro(pasta + u'/' + QLatin1String(acao) + QStringLiteral(".json")));
        }
        return r;
    }();
    return porAcao;
}

// A field of /proc/<pid>/status in MB (VmHWM, VmRSS); 0 when unreadable.
double memoriaMb(qint64 pid, const QByteArray &campo) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &linha : f.readAll().split('\n')) {
        if (linha.startsWith(campo + ':')) {
            return linha.mid(campo.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

// User plus system time of the process so far, in clock ticks.
qint64 tempoCpu(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray s = f.readAll();
    // Fields after the command name, which may hold spaces: state is field 3, utime 14, stime 15.
    const QList<QByteArray> campos = s.mid(s.lastIndexOf(')') + 2).split(' ');
    return campos.size() > 12 ? campos[11].toLongLong() + campos[12].toLongLong() : -1;
}

struct Arranque {
    double ms = 0;
    double pico = 0;
    double picoFim = 0;
    double rssQuieto = 0;
    double cpuCarga = 0, cpuDepois = 0;
    double arranque = 0, ligar = 0, listasProntas = 0;
    double picoArranque = 0, picoListas = 0;
    double quieto = 0;
};

double segundosCpu(qint64 ticks) {
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// Runs the event loop (the panels answer from it) until `feito` or `limiteMs`,
// asking every few milliseconds and sleeping in between, so this process takes
// no core from the program it measures.
bool esperar(const std::function<bool()> &feito, int limiteMs) {
    QElapsedTimer relogio;
    relogio.start();
    bool pronto = feito();
    QEventLoop ciclo;
    QTimer vez;
    QObject::connect(&vez, &QTimer::timeout, &ciclo, [&] {
        pronto = feito();
        if (pronto || relogio.elapsed() > limiteMs) {
            ciclo.quit();
        }
    });
    vez.start(5);
    if (!pronto) {
        ciclo.exec();
    }
    return pronto;
}

// The panels and the data folder of a run: one fresh data folder whose stored
// sources are `paineis` panels.
struct Cenario {
    AmbienteTeste ambiente{true};
    std::vector<std::unique_ptr<PainelFalso>> servidores;

    explicit Cenario(int paineis) {
        QList<Fonte> fontes;
        for (int i = 0; i < paineis; ++i) {
            const QString id = QString(QChar(u'a' + i));
            servidores.push_back(std::make_unique<PainelFalso>(id.toUpper()));
            servidores.back()->servirListas(listas());
            fontes.push_back(teste::fonteDoPainel(id, *servidores.back()));
        }
        teste::guardarFontesDoPrograma(ambiente, fontes);
    }
};

// One start of the program on the scenario's data folder, timed to the line `marca`.
std::optional<Arranque> arrancar(const char *marca, std::string &erro) {
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment ambienteProcesso = QProcessEnvironment::systemEnvironment();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        ambienteProcesso.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    processo.setProcessEnvironment(ambienteProcesso);

    Arranque a;
    QByteArray saida;
    QElapsedTimer relogio;
    bool carregado = false;
    qint64 cpuNaMarca = 0;
    // Each line is timed as it arrives; the peak is read the moment the catalogue is loaded.
    QObject::connect(&processo, &QProcess::readyRead, [&] {
        saida += processo.readAll();
        const double agora = double(relogio.nsecsElapsed()) / 1e6;
        auto marcar = [&](const char *texto, double &quando, double *pico = nullptr) {
            if (quando == 0 && saida.contains(texto)) {
                quando = agora;
                if (pico) {
                    *pico = memoriaMb(processo.processId(), "VmHWM");
                }
            }
        };
        marcar("DiduZivo: arranque concluído", a.arranque, &a.picoArranque);
        marcar("fase aCarregarCanais", a.ligar);
        marcar("fase aCarregarFilmesESeries", a.listasProntas, &a.picoListas);
        if (!carregado && saida.contains(marca)) {
            carregado = true;
            a.ms = agora;
            a.pico = memoriaMb(processo.processId(), "VmHWM");
            cpuNaMarca = tempoCpu(processo.processId());
        }
    });
    // ZUNA_BENCH_SAIDA: the program's lines and, every 100 ms, its memory and
    // processor time, to the standard error (a timeline of where memory goes).
    QTimer amostra;
    const bool comSaida = qEnvironmentVariableIsSet("ZUNA_BENCH_SAIDA");
    if (comSaida) {
        ambienteProcesso.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
                                QStringLiteral("%{time process} %{category}: %{message}"));
        processo.setProcessEnvironment(ambienteProcesso);
        QObject::connect(&amostra, &QTimer::timeout, [&] {
            saida += QStringLiteral("@ %1 rss %2 MB, pico %3 MB, cpu %4 s\n")
                         .arg(double(relogio.nsecsElapsed()) / 1e9, 0, 'f', 2)
                         .arg(memoriaMb(processo.processId(), "VmRSS"), 0, 'f', 0)
                         .arg(memoriaMb(processo.processId(), "VmHWM"), 0, 'f', 0)
                         .arg(segundosCpu(tempoCpu(processo.processId())), 0, 'f', 2)
                         .toUtf8();
        });
        amostra.start(100);
    }
    relogio.start();
    processo.start(corvel(), {});
    if (!processo.waitForStarted(10'000)) {
        erro = "o programa não arrancou: " + processo.errorString().toStdString();
        return std::nullopt;
    }
    const qint64 pid = processo.processId();
    const bool ok = esperar([&] { return carregado || processo.state() == QProcess::NotRunning; }, 120'000);
    if (!ok || !carregado) {
        erro = "o catálogo não chegou a carregar:\n" + saida.right(2000).toStdString();
        processo.kill();
        processo.waitForFinished(10'000);
        return std::nullopt;
    }
    // Quiet: under 5% of a core over one second (the saves after the load have ended).
    qint64 antes = tempoCpu(pid);
    QElapsedTimer calmo;
    calmo.start();
    esperar(
        [&] {
            if (calmo.elapsed() < 1000) {
                return false;
            }
            const qint64 agora = tempoCpu(pid);
            const bool parado = agora >= 0 && agora - antes <= 5;
            antes = agora;
            calmo.restart();
            return parado;
        },
        60'000);
    a.picoFim = memoriaMb(pid, "VmHWM");
    a.rssQuieto = memoriaMb(pid, "VmRSS");
    a.cpuCarga = segundosCpu(cpuNaMarca);
    a.cpuDepois = segundosCpu(tempoCpu(pid) - cpuNaMarca);
    // Quiet since the start of the last one-second window.
    a.quieto = double(relogio.nsecsElapsed()) / 1e6 - 1000;
    processo.terminate();
    if (!processo.waitForFinished(15'000)) {
        processo.kill();
        processo.waitForFinished(5'000);
    }
    if (comSaida) {
        std::fprintf(stderr, "%s\n", saida.constData());
    }
    return a;
}

void relatar(benchmark::State &estado, const std::vector<Arranque> &corridas) {
    auto campo = [&](double Arranque::*m) {
        std::vector<double> v;
        for (const Arranque &a : corridas) {
            v.push_back(a.*m);
        }
        return v;
    };
    const std::vector<double> tempos = campo(&Arranque::ms);
    const std::vector<double> picos = campo(&Arranque::pico);
    estado.counters["ms"] = mediana(tempos);
    estado.counters["ms_min"] = *std::min_element(tempos.begin(), tempos.end());
    estado.counters["ms_max"] = *std::max_element(tempos.begin(), tempos.end());
    estado.counters["pico_MB"] = mediana(picos);
    estado.counters["pico_max_MB"] = *std::max_element(picos.begin(), picos.end());
    auto maior = [&](double Arranque::*m) {
        const std::vector<double> v = campo(m);
        return *std::max_element(v.begin(), v.end());
    };
    estado.counters["pico_fim_MB"] = mediana(campo(&Arranque::picoFim));
    estado.counters["pico_fim_max_MB"] = maior(&Arranque::picoFim);
    estado.counters["rss_quieto_MB"] = mediana(campo(&Arranque::rssQuieto));
    estado.counters["rss_quieto_max_MB"] = maior(&Arranque::rssQuieto);
    estado.counters["cpu_carga_s"] = mediana(campo(&Arranque::cpuCarga));
    estado.counters["cpu_depois_s"] = mediana(campo(&Arranque::cpuDepois));
    estado.counters["cpu_depois_max_s"] = maior(&Arranque::cpuDepois);
    estado.counters["arranque_ms"] = mediana(campo(&Arranque::arranque));
    estado.counters["ligar_ms"] = mediana(campo(&Arranque::ligar));
    estado.counters["listas_ms"] = mediana(campo(&Arranque::listasProntas));
    estado.counters["quieto_ms"] = mediana(campo(&Arranque::quieto));
    estado.counters["pico_arranque_MB"] = mediana(campo(&Arranque::picoArranque));
    estado.counters["pico_listas_MB"] = mediana(campo(&Arranque::picoListas));
    double carga[1] = {0};
    if (getloadavg(carga, 1) == 1) {
        estado.counters["carga_1min"] = carga[0];
    }
}

// `segundo`: the figures of a second start on the data folder a first one left.
void medir(benchmark::State &estado, int paineis, bool segundo = false) {
    listas();
    std::vector<Arranque> corridas;
    for (auto _ : estado) {
        std::string erro;
        const Cenario cenario(paineis);
        std::optional<Arranque> a = arrancar("DiduZivo: catálogo carregado", erro);
        if (a && segundo) {
            a = arrancar("DiduZivo: catálogo instalado da cache", erro);
        }
        if (!a) {
            estado.SkipWithError(erro.c_str());
            return;
        }
        estado.SetIterationTime(a->ms / 1000.0);
        corridas.push_back(*a);
    }
    relatar(estado, corridas);
}

void um_painel(benchmark::State &estado) {
    medir(estado, 1);
}
BENCHMARK(um_painel)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void tres_paineis(benchmark::State &estado) {
    medir(estado, 3);
}
BENCHMARK(tres_paineis)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void segundo_arranque_tres_paineis(benchmark::State &estado) {
    medir(estado, 3, true);
}
BENCHMARK(segundo_arranque_tres_paineis)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace

int main(int argc, char **argv) {
    // The panels answer from this process's event loop while the program loads.
    QCoreApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
