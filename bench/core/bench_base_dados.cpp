// A catalogue-sized JSON payload (about 50 MB) written to the listing table as
// parts of at most 262,144 characters in one transaction, then read back part by
// part until the first missing one: the cost a large source's listing cache pays.
#include "../../tests/kit/aguardar.h"
#include "core/armazenamento.h"
#include "core/base_dados.h"
#include "core/tabelas_cache.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zuna;

namespace {

// Parts shaped like the listing cache writes them: {"tipo":…,"itens":[…]}.
QStringList partesDeTamanho(qint64 caracteresTotal) {
    // Size is checked before each new part, so the result can pass the target by up to one part.
    // 50 MiB is 200 completely full parts of 262,144 characters; parts end slightly short, so it
    // takes 201.
    QStringList partes;
    qint64 escritos = 0;
    int n = 0;
    while (escritos < caracteresTotal) {
        QString parte = QStringLiteral("{\"tipo\":\"filmes\",\"itens\":[");
        bool primeiro = true;
        for (;;) {
            const QString item =
                QStringLiteral("{\"id\":%1,\"nome\":\"Filme número %1 (2024)\",\"categoria\":\"%2\","
                               "\"capa\":\"http://painel.exemplo/imagens/%1.jpg\",\"nota\":7.%3}")
                    .arg(n)
                    .arg(n % 97)
                    .arg(n % 10);
            // The 3 leaves room for a comma and the closing "]}", so a finished part stays within
            // the limit. An item that does not fit is built again for the next part, because `n`
            // advances only after an append.
            if (parte.size() + item.size() + 3 > limitesCache::caracteresPorParte) {
                break;
            }
            if (!primeiro) {
                parte.append(u',');
            }
            parte.append(item);
            primeiro = false;
            ++n;
        }
        parte.append(QStringLiteral("]}"));
        escritos += parte.size();
        partes.append(parte);
    }
    return partes;
}

// Takes its arguments by value so that they live in the coroutine frame across each suspension;
// references could dangle by then.
QCoro::Task<qint64> lerTudo(std::shared_ptr<BaseDados> bd, QString fonte) {
    qint64 caracteres = 0;
    for (int parte = 0;; ++parte) {
        auto leitura = lerParteListagem(bd, fonte, parte);
        const auto texto = co_await leitura;
        if (!texto) {
            co_return caracteres;
        }
        caracteres += texto->size();
    }
}

} // namespace

// `pasta` is declared first and so destroyed last, after the destructor body has closed the
// database whose files it holds.
struct Preparado {
    QTemporaryDir pasta;
    std::shared_ptr<BaseDados> bd;
    QStringList partes;
    qint64 total = 0;
    QString fonte = QStringLiteral("fonte-grande");

    Preparado() {
        // Must come before abrirBaseDados, so that the database opens in the temporary folder.
        definirPastaBaseDados(pasta.path());
        bd = teste::aguardar(abrirBaseDados());
        partes = partesDeTamanho(50LL * 1024 * 1024);
        for (const auto &p : partes) {
            total += p.size();
        }
    }
    ~Preparado() {
        // Gives up this object's reference before the database is closed.
        bd.reset();
        teste::aguardar(fecharBaseDados());
    }
    void gravar() {
        // The lambda reads `fonte` and `partes` through `this`, so the object has to outlive the
        // transaction.
        teste::aguardar(bd->transacao([this](Ligacao &l) { gravarPartesListagem(l, fonte, partes, 1); }),
                        600'000);
    }
    qint64 ler() { return teste::aguardar(lerTudo(bd, fonte), 600'000); }
    std::string rotulo() const {
        return std::to_string(partes.size()) + " partes, " + std::to_string(total / (1024 * 1024)) +
               " M caracteres";
    }
};

static void gravarListagem50MB(benchmark::State &estado) {
    Preparado p;
    for (auto _ : estado) {
        p.gravar();
    }
    // `total` counts UTF-16 characters, so the reported rate is characters per second, with "ú"
    // counting as one.
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations()) * p.total);
    estado.SetLabel(p.rotulo());
}
BENCHMARK(gravarListagem50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void lerListagem50MB(benchmark::State &estado) {
    Preparado p;
    // Written before the loop, so only the reading is timed.
    p.gravar();
    for (auto _ : estado) {
        // Compares lengths, not content: a missing part ends the read early and gives a smaller
        // total. SkipWithError does not leave the loop by itself, hence the break.
        if (p.ler() != p.total) {
            estado.SkipWithError("a leitura não devolveu o que foi escrito");
            break;
        }
    }
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations()) * p.total);
    estado.SetLabel(p.rotulo());
}
BENCHMARK(lerListagem50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void gravarELerListagem50MB(benchmark::State &estado) {
    Preparado p;
    for (auto _ : estado) {
        p.gravar();
        if (p.ler() != p.total) {
            estado.SkipWithError("a leitura não devolveu o que foi escrito");
            break;
        }
    }
    // Doubled because each iteration moves the payload twice, once in each direction.
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations()) * p.total * 2);
    estado.SetLabel(p.rotulo());
}
BENCHMARK(gravarELerListagem50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
