// Timed command: the search over a catalogue of 300,000 titles.
//   1. The search index built in slices, with a zero-interval timer running all
//      along: the longest gap between two ticks is the longest stall, in wall
//      time and in the interface thread's own CPU time (on a loaded machine the
//      wall gap also holds the time the thread waited for a core).
//   2. 1,000 queries of one to three real-looking words (some accented, some
//      cut short, some in another order): p50, p99 and the slowest answer.
// Goal: p99 at most 30 ms; stalls of about 8 ms. The load average is printed
// with the figures: other work on the machine moves them.
//
//   build/bench/bench_pesquisa
#include "catalogue/indice_pesquisa.h"
#include "catalogue/resultados_pesquisa.h"
#include "core/tarefas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

using namespace zuna;

namespace {

// The calling thread's CPU time, in ns.
qint64 tempoCpuFio() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void imprimirCarga() {
    double carga[3] = {-1, -1, -1};
    getloadavg(carga, 3);
    std::printf("carga média da máquina: %.1f (1 min), %.1f (5 min)\n", carga[0], carga[1]);
}

const QStringList kPalavras{
    QStringLiteral("noite"),  QStringLiteral("ação"),    QStringLiteral("verão"),   QStringLiteral("amor"),
    QStringLiteral("guerra"), QStringLiteral("cidade"),  QStringLiteral("último"),  QStringLiteral("segredo"),
    QStringLiteral("mar"),    QStringLiteral("estrela"), QStringLiteral("caminho"), QStringLiteral("família"),
    QStringLiteral("dragão"), QStringLiteral("coração"), QStringLiteral("sombra"),  QStringLiteral("rio"),
    QStringLiteral("dark"),   QStringLiteral("night"),   QStringLiteral("king"),    QStringLiteral("house"),
    QStringLiteral("lost"),   QStringLiteral("city"),    QStringLiteral("love"),    QStringLiteral("blood"),
    QStringLiteral("time"),   QStringLiteral("world"),   QStringLiteral("fire"),    QStringLiteral("heart"),
    QStringLiteral("máquina"), QStringLiteral("viagem"), QStringLiteral("inverno"), QStringLiteral("ilha")};
const QStringList kGeneros{QStringLiteral("Ação"),   QStringLiteral("Drama"),      QStringLiteral("Comédia"),
                           QStringLiteral("Terror"), QStringLiteral("Animação"),   QStringLiteral("Documentário"),
                           QStringLiteral("Crime"),  QStringLiteral("Ficção científica")};

ListaTitulos catalogo(int total, std::mt19937 &g) {
    std::uniform_int_distribution<int> palavra(0, static_cast<int>(kPalavras.size()) - 1);
    std::uniform_int_distribution<int> genero(0, static_cast<int>(kGeneros.size()) - 1);
    std::uniform_int_distribution<int> nPalavras(1, 4);
    std::uniform_int_distribution<int> ano(1950, 2025);
    std::uniform_real_distribution<double> nota(1, 9.5);
    auto v = std::make_shared<std::vector<TituloPtr>>();
    v->reserve(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) {
        auto t = std::make_shared<Titulo>();
        t->id = QStringLiteral("xma:%1").arg(i);
        QStringList nome;
        for (int n = nPalavras(g); n > 0; --n) {
            nome << kPalavras.at(palavra(g));
        }
        nome << QString::number(i % 997);
        t->title = nome.join(QLatin1Char(' '));
        t->tipo = i % 4 == 0 ? TipoTitulo::serie : TipoTitulo::filme;
        t->year = ano(g);
        t->rating = nota(g);
        t->genres = {kGeneros.at(genero(g)), kGeneros.at(genero(g))};
        DetalhesTitulo d;
        d.cast = {QStringLiteral("p%1").arg(i % 20'000), QStringLiteral("p%1").arg((i * 7) % 20'000)};
        d.atores = {d.cast.first()};
        d.realizadores = {d.cast.last()};
        t->definirDetalhes(std::move(d));
        v->push_back(std::move(t));
    }
    return v;
}

PessoasPorChave pessoas(std::mt19937 &g) {
    std::uniform_int_distribution<int> palavra(0, static_cast<int>(kPalavras.size()) - 1);
    PessoasPorChave p;
    for (int i = 0; i < 20'000; ++i) {
        p.insert(QStringLiteral("p%1").arg(i),
                 InfoPessoa{kPalavras.at(palavra(g)) + QLatin1Char(' ') + kPalavras.at(palavra(g)),
                            i % 5 == 0 ? QStringLiteral("Realizador") : QStringLiteral("Elenco"), {}});
    }
    return p;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    std::mt19937 g(20261218);
    const ListaTitulos titulos = catalogo(300'000, g);
    const PessoasPorChave gente = pessoas(g);

    // 1. The index, built in slices while a zero-interval timer ticks.
    QElapsedTimer relogio;
    QTimer sonda;
    sonda.setInterval(0);
    qint64 ultimo = 0;
    qint64 maior = 0;
    qint64 ultimoCpu = tempoCpuFio();
    qint64 maiorCpu = 0;
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        const qint64 agora = relogio.nsecsElapsed();
        const qint64 agoraCpu = tempoCpuFio();
        maior = std::max(maior, agora - ultimo);
        maiorCpu = std::max(maiorCpu, agoraCpu - ultimoCpu);
        ultimo = agora;
        ultimoCpu = agoraCpu;
    });
    std::shared_ptr<const IndicePesquisa> indice;
    bool fim = false;
    auto construir = [&]() -> QCoro::Task<> {
        auto t = construirIndicePesquisa(titulos, gente);
        indice = co_await t;
        fim = true;
    };
    imprimirCarga();
    relogio.start();
    ultimoCpu = tempoCpuFio();
    sonda.start();
    iniciarTarefa(construir());
    while (!fim) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    sonda.stop();
    const double totalIndice = double(relogio.nsecsElapsed()) / 1e6;
    std::printf("índice de %zu títulos: %.0f ms no total, paragem mais longa %.2f ms (%.2f ms de CPU do fio)\n",
                titulos->size(), totalIndice, double(maior) / 1e6, double(maiorCpu) / 1e6);

    // 2. 1,000 queries.
    std::uniform_int_distribution<int> palavra(0, static_cast<int>(kPalavras.size()) - 1);
    std::uniform_int_distribution<int> nPalavras(1, 3);
    std::uniform_int_distribution<int> corte(0, 3);
    std::vector<qint64> tempos;
    tempos.reserve(1000);
    qsizetype achados = 0;
    for (int q = 0; q < 1000; ++q) {
        QStringList consulta;
        for (int n = nPalavras(g); n > 0; --n) {
            QString p = kPalavras.at(palavra(g));
            // Some words typed only in part, as while typing.
            if (corte(g) == 0 && p.size() > 3) {
                p.chop(1);
            }
            consulta << p;
        }
        QElapsedTimer t;
        t.start();
        const ResultadosPesquisa r = calcularResultadosPesquisa(*indice, consulta.join(QLatin1Char(' ')), std::nullopt);
        tempos.push_back(t.nsecsElapsed());
        achados += r.totalFilmes + r.totalSeries;
    }
    std::sort(tempos.begin(), tempos.end());
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    std::printf("1000 consultas: p50 %.2f ms, p99 %.2f ms, máximo %.2f ms (%lld títulos achados ao todo)\n",
                ms(tempos[499]), ms(tempos[989]), ms(tempos.back()), static_cast<long long>(achados));
    imprimirCarga();
    return 0;
}
