/*
 * Builds synthetic channels in memory and runs Google Benchmark inside a Qt GUI application.
 */
#include "ecras.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <memory>

namespace zuna::bench {

std::vector<CanalPtr> gerarCanais(int total, int categorias, const QString &prefixoId) {
    std::vector<CanalPtr> r;
    r.reserve(static_cast<size_t>(total));
    for (int n = 0; n < total; ++n) {
        auto c = std::make_shared<Canal>();
        c->id = prefixoId + QString::number(n);
        c->name = QStringLiteral("Canal %1").arg(n);
        // `categorias` must not be zero. With 400 categories, channel 12345 gets 12345 % 400 =
        // 345, "Categoria 345".
        c->cat = QStringLiteral("Categoria %1").arg(n % categorias, 3, 10, QLatin1Char('0'));
        c->now = QStringLiteral("Programa %1").arg(n);
        c->url = QStringLiteral("http://127.0.0.1:9/live/%1.ts").arg(n);
        r.push_back(std::move(c));
    }
    return r;
}

int correrComEcra(int argc, char **argv) {
    // Comes before benchmark::Initialize because Qt takes its own options, such as -platform, out
    // of argv.
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zuna.diagnostico.info=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace zuna::bench
