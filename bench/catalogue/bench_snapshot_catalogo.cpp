// Timed command: a start from a stored snapshot of 300,000 titles and 20,000
// channels. The snapshot is written once (the save is timed too), then a fresh
// controller runs the catalogue load against a panel that cannot be reached:
// the time from the load's start to the snapshot's header (the catalogue shown
// as restoring) and to the whole catalogue installed. Goal: installed in 1 s
// or less.
//
// Building and saving 300,000 titles costs more memory than starting from
// them, so the process's peak is the start's own only in a run that starts
// from a snapshot an earlier run left: with ZUNA_BENCH_SNAPSHOT naming a
// folder, the first run saves the snapshot there and measures as usual; a
// later run finds it, only starts (three times), and prints the peak resident
// memory after the first start and at the end.
//
//   build/bench/bench_snapshot_catalogo [títulos]
//   ZUNA_BENCH_SNAPSHOT=/tmp/snap build/bench/bench_snapshot_catalogo   (twice)
#include "nomes_obras.h"
#include "aguardar.h"

#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/json_rapido.h"
#include "catalogue/ligacao_fontes.h"
#include "catalogue/snapshot_catalogo.h"
#include "core/armazenamento.h"
#include "core/base_dados.h"
#include "core/tabelas_cache.h"
#include "platform/memoria_processo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <sys/resource.h>
#include <algorithm>
#include <limits>
#include <cstdio>
#include <vector>

using namespace zuna;

namespace {

using zuna::bench::nomeObra;

const QString kBase = QStringLiteral("http://painel.exemplo:8080");
const QString kUtilizador = QStringLiteral("cliente123");
const QString kPassword = QStringLiteral("Xk29fPq");

// A base title as a load from a panel makes it: no TMDB details yet, one or
// two copies with their stream addresses.
TituloPtr titulo(int n) {
    auto t = std::make_shared<Titulo>();
    const bool serie = n % 5 == 0;
    const QString fonte = n % 3 == 0 ? QStringLiteral("b") : QStringLiteral("a");
    t->id = (serie ? QStringLiteral("xs") : QStringLiteral("xm")) + fonte + u':' + QString::number(10000 + n);
    t->tipo = serie ? TipoTitulo::serie : TipoTitulo::filme;
    t->title = nomeObra(n);
    t->year = 1970 + n % 55;
    t->genres = {n % 2 ? QStringLiteral("Ação") : QStringLiteral("Drama")};
    t->rating = (n % 90) / 10.0;
    t->poster = QStringLiteral("http://img.exemplo/capas/%1.jpg").arg(n);
    t->sources = 1 + n % 2;
    t->addedAt = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000LL + n * 1000LL, Qt::UTC);
    t->category = QStringLiteral("Filmes | %1").arg(n % 40);
    if (serie) {
        t->alterarSeries().fontes = {fonte};
        t->alterarSeries().ids = {10000 + n};
        t->alterarSeries().rotulos = {QStringLiteral("Painel")};
    } else {
        for (int c = 0; c < t->sources; ++c) {
            t->fontesUrl.push_back(kBase + QStringLiteral("/movie/") + kUtilizador + u'/' + kPassword + u'/' +
                                   QString::number(10000 + n + c) + QStringLiteral(".mkv"));
            t->fontesRotulos.push_back(c ? QStringLiteral("4K") : QStringLiteral("1080p"));
            t->fontesOrigem.push_back(fonte);
        }
    }
    t->chaveDedupe = t->title.toLower() + QStringLiteral("::") + QString::number(t->year);
    return t;
}

CanalPtr canal(int n) {
    auto c = std::make_shared<Canal>();
    c->id = QStringLiteral("ca:%1").arg(n);
    c->name = QStringLiteral("Canal %1 HD").arg(n);
    c->cat = QStringLiteral("Desporto %1").arg(n % 30);
    c->url = kBase + QStringLiteral("/live/") + kUtilizador + u'/' + kPassword + u'/' + QString::number(n) +
             QStringLiteral(".ts");
    c->variantes = {VarianteCanal{QStringLiteral("a:%1").arg(n), c->name, c->url, QStringLiteral("HD"), 1, 1.0}};
    return c;
}

// CPU time of the whole process (every thread), in ms.
qint64 cpuMs() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000LL + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000;
}

// The process's peak resident memory so far, in MB.
double picoMb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_maxrss) / 1024.0;
}

QList<FonteComCliente> fontes() {
    // Port 1 refuses at once: the background check fails without waiting.
    const QString morto = QStringLiteral("http://127.0.0.1:1");
    return fontesComClientes({Fonte{QStringLiteral("a"), QStringLiteral("A"), morto, kUtilizador, kPassword,
                                    std::nullopt, false},
                              Fonte{QStringLiteral("b"), QStringLiteral("B"), morto, kUtilizador, kPassword,
                                    std::nullopt, false}});
}

// Builds the snapshot, saves it (timed), and times its reading on one thread
// and alone, before the starts are timed.
void gravarEMedir(int total, const CredenciaisFontes &credenciais, const QString &caminho, bool mostrarCaminho) {
    auto snapshot = std::make_shared<SnapshotCatalogo>();
    snapshot->titulos.reserve(static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i) {
        snapshot->titulos.push_back(titulo(i));
    }
    for (int i = 0; i < 20'000; ++i) {
        snapshot->canais.push_back(canal(i));
    }
    snapshot->fingerprint = QStringLiteral("f");
    snapshot->savedAt = QDateTime::currentDateTime();
    snapshot->semMatch = total;
    QElapsedTimer relogio;
    relogio.start();
    teste::aguardar(guardarSnapshot(QStringLiteral("a+b"), snapshot, credenciais), 600'000);
    const qint64 gravacao = relogio.elapsed();
    if (mostrarCaminho) {
        std::printf("base de dados em %s\n", qPrintable(caminho));
    }
    auto bd = teste::aguardar(abrirBaseDados());
    const qint64 partes = teste::aguardar(contarPartesSnapshot(bd, QStringLiteral("a+b")));
    snapshot.reset();

    // Where the time goes, on one thread: the database, the titles read in place, the install.
    {
        QElapsedTimer r;
        r.start();
        const QList<QByteArray> textos =
            teste::aguardar(lerPartesSnapshotUtf8(bd, QStringLiteral("a+b"), 0, std::numeric_limits<int>::max() / 2));
        const qint64 base = r.restart();
        simdjson::dom::parser leitor;
        std::vector<TituloPtr> lidos;
        for (const QByteArray &t : std::as_const(textos)) {
            if (!t.startsWith(R"({"tipo":"catalogo")")) {
                continue;
            }
            const simdjson::padded_string copia(t.constData(), static_cast<std::size_t>(t.size()));
            const ValorRapido parte(leitor.parse(copia).value());
            const auto itens = json::procurarCampo(parte, "itens");
            for (const ValorRapido item : *itens) {
                lidos.push_back(std::make_shared<const Titulo>(Titulo::deJsonRapido(item)));
            }
        }
        const qint64 registos = r.restart();
        ControladorCatalogo c;
        c.aplicarCatalogo(lidos, {}, {});
        const qint64 instalar = r.restart();
        std::printf("numa só thread: base %lld ms, títulos %lld ms, instalar %lld ms\n",
                    static_cast<long long>(base), static_cast<long long>(registos), static_cast<long long>(instalar));
    }

    // The read alone (database, decoding, credentials put back), without installing.
    {
        LeituraSnapshot leitura;
        leitura.credenciais = credenciais;
        QElapsedTimer soLeitura;
        soLeitura.start();
        SnapshotPtr lido = teste::aguardar(lerSnapshot(QStringLiteral("a+b"), leitura), 600'000);
        std::printf("leitura do snapshot sozinha: %lld ms (%zu títulos)\n", static_cast<long long>(soLeitura.elapsed()),
                    lido ? lido->titulos.size() : std::size_t(0));
    }
    std::printf("snapshot de %d títulos e 20000 canais: %lld partes, gravado em %lld ms\n", total,
                static_cast<long long>(partes), static_cast<long long>(gravacao));
}

} // namespace

int main(int argc, char **argv) {
    // As the program does first thing.
    fixarLimiteBlocosGrandes();
    QTemporaryDir temporaria;
    const QString guardada = qEnvironmentVariable("ZUNA_BENCH_SNAPSHOT");
    temporaria.setAutoRemove(qEnvironmentVariableIsEmpty("ZUNA_BENCH_MANTER"));
    const QString caminho = guardada.isEmpty() ? temporaria.path() : guardada;
    if (!guardada.isEmpty() && !QDir().mkpath(guardada)) {
        std::fprintf(stderr, "não foi possível criar %s\n", qPrintable(guardada));
        return 2;
    }
    qputenv("XDG_CONFIG_HOME", (caminho + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (caminho + QStringLiteral("/dados")).toUtf8());
    qunsetenv("LOCALAPPDATA");
    QCoreApplication app(argc, argv);
    definirPastaBaseDados(caminho);
    const int total = argc > 1 ? std::atoi(argv[1]) : 300'000;
    const CredenciaisFontes credenciais({CredenciaisFonte{QStringLiteral("a"), kUtilizador, kPassword},
                                         CredenciaisFonte{QStringLiteral("b"), kUtilizador, kPassword}});
    const bool soArranque =
        !guardada.isEmpty() &&
        teste::aguardar(contarPartesSnapshot(teste::aguardar(abrirBaseDados()), QStringLiteral("a+b"))) > 0;
    if (soArranque) {
        std::printf("só o arranque, do snapshot guardado em %s\n", qPrintable(guardada));
    } else {
        gravarEMedir(total, credenciais, caminho, !guardada.isEmpty() || !temporaria.autoRemove());
    }

    std::vector<qint64> cabecalhos;
    std::vector<qint64> instalados;
    std::vector<qint64> cpus;
    std::size_t titulos = 0;
    for (int volta = 0; volta < 3; ++volta) {
        ControladorCatalogo catalogo;
        qint64 cabecalho = -1;
        OpcoesCargaCatalogo opcoes;
        opcoes.verificar = false;
        QElapsedTimer arranque;
        opcoes.aoFicarVisivel = [&] {
            if (cabecalho < 0) {
                cabecalho = arranque.elapsed();
            }
        };
        const qint64 cpuAntes = cpuMs();
        arranque.start();
        teste::aguardar(carregarCatalogo(&catalogo, fontes(), nullptr, opcoes), 600'000);
        instalados.push_back(arranque.elapsed());
        cpus.push_back(cpuMs() - cpuAntes);
        cabecalhos.push_back(cabecalho);
        titulos = catalogo.titulosCatalogo()->size();
        teste::rodarCiclo(200);
        if (volta == 0 && soArranque) {
            std::printf("pico de memória residente após o primeiro arranque: %.1f MB\n", picoMb());
        }
    }
    std::sort(instalados.begin(), instalados.end());
    std::sort(cabecalhos.begin(), cabecalhos.end());
    std::sort(cpus.begin(), cpus.end());
    std::printf("arranque até ao cabeçalho: mediana %lld ms\n", static_cast<long long>(cabecalhos[1]));
    std::printf("arranque até ao catálogo instalado (%zu títulos): mínimo %lld ms, mediana %lld ms, máximo %lld ms "
                "(objetivo: ≤ 1000 ms)\n",
                titulos, static_cast<long long>(instalados[0]), static_cast<long long>(instalados[1]),
                static_cast<long long>(instalados[2]));
    std::printf("tempo de CPU de todas as threads até ao catálogo instalado: mediana %lld ms (%d núcleos)\n",
                static_cast<long long>(cpus[1]), QThread::idealThreadCount());
    std::printf("pico de memória residente do processo: %.1f MB\n", picoMb());
    return titulos == static_cast<std::size_t>(total) ? 0 : 1;
}
