// Cost of one write to the preference store as it grows: every change rewrites
// the whole file atomically, so this bounds how often stores may write.
#include "platform/armazem_preferencias.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void escreverTexto(benchmark::State &estado) {
    QTemporaryDir pasta;
    zuna::ArmazemPreferencias armazem(pasta.path() + QStringLiteral("/p.json"));
    const QString grande(static_cast<qsizetype>(estado.range(0)), QLatin1Char('x'));
    armazem.gravarTexto(QStringLiteral("diduzivo.p1.progresso"), grande);
    qint64 n = 0;
    for (auto _ : estado) {
        armazem.gravarInteiro(QStringLiteral("diduzivo.p1.progresso.atualizado_em"), ++n);
    }
    estado.SetLabel(std::to_string(estado.range(0) / 1024) + " KiB no ficheiro");
}
BENCHMARK(escreverTexto)->Arg(1024)->Arg(256 * 1024)->Arg(2 * 1024 * 1024);

BENCHMARK_MAIN();
