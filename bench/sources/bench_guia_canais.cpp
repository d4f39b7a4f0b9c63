// The memory a hostile guide takes: 1,000,000 programmes, each on a channel of
// its own and all inside the window, read as a download reads it (the decoded
// text in 1 MiB slices, never whole), then turned into the cache file's text
// and the 24-hour window as a refresh does. The guide is made as it is read,
// so what the process holds is the reader's. Run it alone under
// `/usr/bin/time -v` and read "Maximum resident set size"; the peak is also
// reported as the counter `pico_MiB` (with the peaks once the text is read,
// `lido_MiB`, and once the reader has made its guide, `concluido_MiB`).
#include "sources/guide/cache_guia.h"
#include "sources/guide/janela_guia.h"
#include "sources/guide/xmltv.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>
#include <benchmark/benchmark.h>

namespace {

const qint64 agora = 1'767'225'600'000; // 2026-01-01T00:00:00Z
constexpr int programas = 1'000'000;
// What a download's reader is handed at a time (`descarga_guia.cpp`).
constexpr qsizetype fatia = 1 << 20;

// The process's peak resident memory so far, in MiB (Linux).
double picoMiB() {
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &linha : estado.readAll().split('\n')) {
        if (linha.startsWith("VmHWM:")) {
            return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

// Programme `i`, on channel `i`, from now to an hour later.
void escreverPrograma(QByteArray &s, int i) {
    const QByteArray n = QByteArray::number(i);
    s += "<programme start=\"20260101000000 +0000\" stop=\"20260101010000 +0000\" channel=\"canal";
    s += n;
    s += ".tv\"><title>Programa ";
    s += n;
    s += "</title></programme>\n";
}

void lerGuiaDeMuitosCanais(benchmark::State &estado) {
    qsizetype canais = 0;
    qint64 bytes = 0;
    for (auto _ : estado) {
        // The reader a download makes: now may come up to its deadline later.
        zuna::LeitorXmltv leitor(agora, 48, 144, 300'000);
        QStringDecoder utf8(QStringDecoder::Utf8);
        QByteArray pedaco = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
        for (int i = 0; i < programas; ++i) {
            escreverPrograma(pedaco, i);
            if (pedaco.size() >= fatia || i + 1 == programas) {
                if (i + 1 == programas) {
                    pedaco += "</tv>\n";
                }
                bytes += pedaco.size();
                const QString texto = utf8.decode(pedaco);
                for (qsizetype de = 0; de < texto.size(); de += fatia) {
                    leitor.alimentar(QStringView(texto).mid(de, fatia));
                }
                pedaco.resize(0);
            }
        }
        estado.counters["lido_MiB"] = picoMiB();
        zuna::MapaGuia guia = leitor.concluir(agora);
        estado.counters["concluido_MiB"] = picoMiB();
        // As the refresh does: the cache file's text, written and let go, then the window.
        benchmark::DoNotOptimize(zuna::jsonCacheGuia(guia, agora).size());
        const zuna::JanelaGuia janela = zuna::janelaGuia(guia, agora);
        benchmark::DoNotOptimize(janela.size());
        canais = guia.tamanho();
    }
    estado.counters["pico_MiB"] = picoMiB();
    estado.SetBytesProcessed(estado.iterations() * bytes);
    estado.SetLabel(std::to_string(bytes / (1024 * 1024)) + " MiB de guia, " + std::to_string(programas) +
                    " programas em canais distintos, " + std::to_string(canais) + " canais guardados");
}
BENCHMARK(lerGuiaDeMuitosCanais)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
