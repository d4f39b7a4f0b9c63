// Timed command: three sources of 80,000 films, 15,000 series and 60,000 live
// streams each, grouped into titles and channels as a load does it: each source's
// lists made into its listing on a worker of its own, then the base catalogue
// (channels on a worker from the start; merge and kept ids on another; titles
// on the worker pool, a share of the groups each).
// The sources' entries are generated as panel replies and read by the panel
// reader, so the grouping starts from the records a load has: their texts at
// the reader's sizes, one shared text per category and extension. The resident
// memory's peak is counted again from there (the generated replies are larger
// than anything the grouping holds).
// Prints the wall and CPU time (every thread) of each phase and the resident
// memory at its peak. Goal: under 1.2 s and under 500 MB.
//
//   build/bench/bench_agrupamento_catalogo [--um-fio]
//
// --um-fio runs every step on this thread, one after the other, in the order of
// the older single-thread figure (listings, merge, titles, kept ids, channels).
//
// --gravar then times the saves that follow "loaded" in a load: the three
// listings into the listing cache, then the catalogue snapshot (addresses
// without the sources' credentials), into a database in a temporary folder;
// then the same saves again with nothing changed, and once more with one title
// changed. Each with its wall and CPU time (every thread) and the rows written.
// Under `valgrind --tool=callgrind --collect-atstart=no` only the saves are counted.
#include "nomes_obras.h"
#include "cliente_fonte_teste.h"
#include "catalogue/agrupar_canais.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/grupos_titulos.h"
#include "catalogue/cache_listagens.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/snapshot_catalogo.h"
#include "core/armazenamento.h"
#include "core/base_dados.h"
#include "platform/memoria_processo.h"
#include "sources/xtream/cliente_fonte.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QCoroTask>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <valgrind/callgrind.h>
#include <ctime>
#include <nlohmann/json.hpp>

using namespace zuna;

using zuna::teste::ClienteEnderecos;

namespace {

using zuna::bench::nomeObra;

constexpr int kFontes = 3;
constexpr int kFilmes = 80000;
constexpr int kSeries = 15000;
constexpr int kCanais = 60000;

QString lancamento(const QString &obra, int ano, int estilo) {
    QString pontos = obra;
    pontos.replace(QLatin1Char(' '), QLatin1Char('.'));
    switch (estilo % 6) {
    case 0: return pontos + QStringLiteral(".%1.1080p.WEB-DL.x264").arg(ano);
    case 1: return obra + QStringLiteral(" (%1) [4K] Dublado").arg(ano);
    case 2: return obra + QStringLiteral(" %1 720p Legendado").arg(ano);
    case 3: return QStringLiteral("|EN| ") + obra + QStringLiteral(" (%1) [Multi-Sub]").arg(ano);
    case 4: return pontos + QStringLiteral(".%1.2160p.UHD.BluRay.REMUX").arg(ano);
    default: return obra + QStringLiteral(" (%1) HDCAM").arg(ano);
    }
}

const char *const kCanaisBase[] = {"ESPN",          "BBC One",   "Globo SP", "SporTV", "CNN",
                                   "Первый канал",  "Россия",    "الجزيرة",  "ΕΡΤ",    "TVI Ficção",
                                   "Canal+ Séries", "Sky Sport", "Fox"};
const char *const kSufixos[] = {" HD", " FHD", " HD²", " 4K", " SD", "", " HEVC", " (2)", " | HD", " H265"};

QList<CategoriaListagem> categorias(const QString &fonte, int n, const char *prefixo) {
    QList<CategoriaListagem> l;
    for (int i = 0; i < n; ++i) {
        l.push_back(
            CategoriaListagem{QString::number(i), QStringLiteral("%1 %2").arg(QLatin1String(prefixo)).arg(i)}
                .comFonte(fonte));
    }
    return l;
}

ListasFonte gerarFonte(int f) {
    ListasFonte l;
    l.idFonte = QStringLiteral("f%1").arg(f);
    l.categoriasFilmes = categorias(l.idFonte, 120, "Filmes");
    l.categoriasSeries = categorias(l.idFonte, 60, "Séries");
    l.categoriasCanais = categorias(l.idFonte, 300, "Canais");
    l.filmes.reserve(kFilmes);
    for (int i = 0; i < kFilmes; ++i) {
        // Most works are shared by every source; a tenth are each source's own;
        // some works come twice in one source.
        const int obra = (i % 10 == 9) ? 1000000 * (f + 1) + i : (i * 7 + f * 11) % (kFilmes * 9 / 10);
        FilmeListagem e;
        e.streamId = 100000 + i;
        e.nome = lancamento(nomeObra(obra), 1960 + obra % 64, i + f);
        e.idCategoria = QString::number(i % 120);
        e.extensao = (i % 3) ? QStringLiteral("mkv") : QStringLiteral("mp4");
        e.icone = QStringLiteral("http://img/f%1/%2.jpg").arg(f).arg(i);
        e.rating = (i % 100) / 10.0;
        if (i % 4 == 0) {
            e.tmdbId = 1000 + obra;
        }
        e.adicionado = QDateTime::fromSecsSinceEpoch(1600000000 + i);
        l.filmes.push_back(e.comFonte(l.idFonte));
    }
    l.series.reserve(kSeries);
    for (int i = 0; i < kSeries; ++i) {
        const int obra = (i % 10 == 9) ? 2000000 * (f + 1) + i : (i * 3 + f * 5) % (kSeries * 9 / 10);
        SerieListagem s;
        s.seriesId = 500000 + i;
        s.nome = (i % 2) ? nomeObra(obra + 7) : nomeObra(obra + 7) + QStringLiteral(" FHD");
        s.idCategoria = QString::number(i % 60);
        s.ano = 1990 + obra % 35;
        s.capa = QStringLiteral("http://img/s%1/%2.jpg").arg(f).arg(i);
        s.sinopse = QStringLiteral("Sinopse da série %1").arg(obra);
        s.generos = {QStringLiteral("Drama"), QStringLiteral("Mistério")};
        s.ultimaModificacao = QDateTime::fromSecsSinceEpoch(1600000000 + i);
        l.series.push_back(s.comFonte(l.idFonte));
    }
    l.canais.reserve(kCanais);
    constexpr int nBase = sizeof(kCanaisBase) / sizeof(kCanaisBase[0]);
    constexpr int nSufixos = sizeof(kSufixos) / sizeof(kSufixos[0]);
    for (int i = 0; i < kCanais; ++i) {
        const int canal = i / 3;
        CanalListagem c;
        c.streamId = i;
        c.nome = QString::fromUtf8(kCanaisBase[canal % nBase]) + QLatin1Char(' ') +
                 QString::number(canal / nBase) + QString::fromUtf8(kSufixos[(i + f) % nSufixos]);
        c.idCategoria = QString::number(canal % 300);
        if (i % 2) {
            c.epgId = QStringLiteral("canal%1.pt").arg(canal);
        }
        c.icone = QStringLiteral("http://logo/%1.png").arg(canal);
        l.canais.push_back(c.comFonte(l.idFonte));
    }
    return l;
}

// Panel replies as the worker receives them: six JSON bodies.
RespostasListagem paraRespostas(const ListasFonte &l) {
    auto categoriasJson = [](const QList<CategoriaListagem> &cs) {
        nlohmann::json a = nlohmann::json::array();
        for (const CategoriaListagem &c : cs) {
            a.push_back({{"category_id", c.id.section(QLatin1Char(':'), 1).toStdString()},
                         {"category_name", c.nome.toStdString()}});
        }
        return a;
    };
    auto semFonte = [](const QString &id) { return id.section(QLatin1Char(':'), 1).toStdString(); };
    nlohmann::json canais = nlohmann::json::array(), filmes = nlohmann::json::array(),
                   series = nlohmann::json::array();
    for (const CanalListagem &c : l.canais) {
        canais.push_back(
            {{"stream_id", c.streamId},
             {"name", c.nome.toStdString()},
             {"category_id", semFonte(c.idCategoria)},
             {"stream_icon", c.icone.value_or(QString()).toStdString()},
             {"epg_channel_id", c.epgId ? nlohmann::json(c.epgId->toStdString()) : nlohmann::json()}});
    }
    for (const FilmeListagem &e : l.filmes) {
        filmes.push_back({{"stream_id", std::to_string(e.streamId)},
                          {"name", e.nome.toStdString()},
                          {"category_id", semFonte(e.idCategoria)},
                          {"container_extension", e.extensao.toStdString()},
                          {"stream_icon", e.icone.value_or(QString()).toStdString()},
                          {"rating", std::to_string(e.rating.value_or(0))},
                          {"tmdb_id", e.tmdbId ? std::to_string(*e.tmdbId) : std::string()},
                          {"added", std::to_string(e.adicionado->toSecsSinceEpoch())}});
    }
    for (const SerieListagem &s : l.series) {
        series.push_back({{"series_id", s.seriesId},
                          {"name", s.nome.toStdString()},
                          {"category_id", semFonte(s.idCategoria)},
                          {"cover", s.capa.value_or(QString()).toStdString()},
                          {"plot", s.sinopse.value_or(QString()).toStdString()},
                          {"releaseDate", std::to_string(*s.ano) + "-01-01"},
                          {"genre", "Drama, Mistério"},
                          {"last_modified", std::to_string(s.ultimaModificacao->toSecsSinceEpoch())}});
    }
    auto corpo = [](const nlohmann::json &j) {
        return RespostaBrutaPainel{QByteArray::fromStdString(j.dump()), QStringLiteral("utf-8")};
    };
    return {corpo(canais), corpo(categoriasJson(l.categoriasCanais)),
            corpo(filmes), corpo(categoriasJson(l.categoriasFilmes)),
            corpo(series), corpo(categoriasJson(l.categoriasSeries))};
}

// Resident memory now and at its peak, in MB, from the kernel's view of the process.
QString memoria() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return QStringLiteral("?");
    }
    QString atual, pico;
    for (const QByteArray &linha : f.readAll().split('\n')) {
        const auto kb = [&] {
            return QString::number(linha.simplified().split(' ').value(1).toLongLong() / 1024);
        };
        if (linha.startsWith("VmRSS:")) {
            atual = kb();
        } else if (linha.startsWith("VmHWM:")) {
            pico = kb();
        }
    }
    return QStringLiteral("RSS %1 MB, pico %2 MB").arg(atual, pico);
}

double cpuSegundos() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A task run to its end on this thread's event loop.
template <typename T> T esperar(QCoro::Task<T> &&tarefa) {
    return QCoro::waitFor(std::move(tarefa));
}

// Every step on this thread, one after the other.
int umFio(std::vector<ListasFonte> fontes, const ClientesPorFonte &clientes) {
    QElapsedTimer total;
    total.start();
    const double cpuInicio = cpuSegundos();
    QElapsedTimer fase;
    fase.start();
    QList<ListagemFontePtr> listagens;
    for (ListasFonte &l : fontes) {
        listagens.push_back(std::make_shared<const ListagemFonte>(std::move(l)));
    }
    std::printf("listagens (limpeza de nomes e grupos): %lld ms\n", static_cast<long long>(fase.restart()));

    GruposReunidos grupos = juntarGruposDasFontes(listagens);
    std::printf("juntar grupos das fontes: %lld ms (%zu grupos de filmes, %zu de séries)\n",
                static_cast<long long>(fase.restart()), grupos.filmes.size(), grupos.series.size());

    std::vector<TituloPtr> titulos;
    titulos.reserve(grupos.filmes.size() + grupos.series.size());
    const QDateTime agora = QDateTime::currentDateTime();
    for (const GrupoFilmes &g : grupos.filmes) {
        if (TituloPtr t = Titulo::deGrupoFilmes(g, clientes, agora)) {
            titulos.push_back(std::move(t));
        }
    }
    for (const GrupoSeries &g : grupos.series) {
        titulos.push_back(Titulo::deGrupoSeries(g, agora));
    }
    std::printf("grupos em títulos: %lld ms (%zu títulos)\n", static_cast<long long>(fase.restart()),
                titulos.size());

    manterIdsDosTitulos(grupos, titulos);
    std::printf("manter ids dos títulos (recarga): %lld ms\n", static_cast<long long>(fase.restart()));

    const CanaisAgrupados agrupados = agruparCanaisDasListagens(listagens, enderecosCanaisDe(clientes));
    const std::vector<CanalPtr> &canais = *agrupados.canais;
    qsizetype variantes = 0;
    for (const CanalPtr &c : canais) {
        variantes += c->variantes.size();
    }
    std::printf("canais: %lld ms (%lld emissões em %zu canais)\n", static_cast<long long>(fase.restart()),
                static_cast<long long>(variantes), canais.size());

    std::printf("TOTAL agrupamento: %lld ms de relógio, %.0f ms de CPU (um fio)\n",
                static_cast<long long>(total.elapsed()), (cpuSegundos() - cpuInicio) * 1000);
    std::printf("no fim: %s\n", qPrintable(memoria()));
    return titulos.empty() || canais.empty() ? 1 : 0;
}


// Rows of the two cache tables, and their total size of text.
std::pair<qint64, qint64> linhasGuardadas() {
    auto bd = esperar(abrirBaseDados());
    return esperar(bd->executar([](Ligacao &l) {
        const qint64 linhas = l.lerInteiro(QStringLiteral("SELECT (SELECT COUNT(*) FROM listagens) + "
                                                          "(SELECT COUNT(*) FROM snapshots)"))
                                  .value_or(0);
        const qint64 bytes = l.lerInteiro(QStringLiteral("SELECT (SELECT total(length(json)) FROM listagens) + "
                                                         "(SELECT total(length(json)) FROM snapshots)"))
                                 .value_or(0);
        return std::pair<qint64, qint64>(linhas, bytes);
    }));
}

// SQLite's count of rows inserted, changed or deleted on the database's connection so far.
qint64 mudancasNaBase() {
    auto bd = esperar(abrirBaseDados());
    return esperar(bd->executar([](Ligacao &l) { return qint64(sqlite3_total_changes64(l.bruta())); }));
}

// Bytes this process has written through write calls so far (the database's writes among them).
qint64 bytesEscritos() {
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &linha : f.readAll().split('\n')) {
        if (linha.startsWith("wchar:")) {
            return linha.mid(6).trimmed().toLongLong();
        }
    }
    return 0;
}

// The saves after "loaded": the listings, then the snapshot, as the controller chains them.
void gravarTudo(const QList<ListagemFontePtr> &listagens, const SnapshotPtr &snapshot,
                const CredenciaisFontes &credenciais, const char *caso) {
    const qint64 mudancasAntes = mudancasNaBase();
    const qint64 escritosAntes = bytesEscritos();
    QElapsedTimer relogio;
    relogio.start();
    const double cpu0 = cpuSegundos();
    CALLGRIND_TOGGLE_COLLECT;
    for (const ListagemFontePtr &l : listagens) {
        esperar(gravarListagemFonte(l));
    }
    const double cpuListagens = cpuSegundos() - cpu0;
    const qint64 msListagens = relogio.elapsed();
    esperar(guardarSnapshot(QStringLiteral("f0+f1+f2"), snapshot, credenciais));
    CALLGRIND_TOGGLE_COLLECT;
    const double cpuTotal = cpuSegundos() - cpu0;
    const auto [linhas, bytes] = linhasGuardadas();
    std::printf("gravar (%s): listagens %lld ms, %.0f ms de CPU; snapshot %lld ms, %.0f ms de CPU; "
                "total %lld ms, %.0f ms de CPU; %lld linhas escritas ou apagadas (%lld guardadas, %.1f MB), "
                "%.1f MB escritos em disco; %s\n",
                caso, static_cast<long long>(msListagens), cpuListagens * 1000,
                static_cast<long long>(relogio.elapsed() - msListagens), (cpuTotal - cpuListagens) * 1000,
                static_cast<long long>(relogio.elapsed()), cpuTotal * 1000,
                static_cast<long long>(mudancasNaBase() - mudancasAntes), static_cast<long long>(linhas),
                double(bytes) / 1e6, double(bytesEscritos() - escritosAntes) / 1e6, qPrintable(memoria()));
}

int gravar(const CatalogoBase &base) {
    QTemporaryDir pasta;
    definirPastaBaseDados(pasta.path());
    auto snapshot = std::make_shared<SnapshotCatalogo>();
    snapshot->titulos = base.titulos;
    snapshot->canais = *base.canais;
    snapshot->fingerprint = QStringLiteral("f");
    snapshot->savedAt = QDateTime::currentDateTime();
    snapshot->semMatch = qint64(base.titulos.size());
    // The addresses carry "u" and "p", as every panel's in this benchmark.
    const CredenciaisFontes credenciais({CredenciaisFonte{QStringLiteral("f0"), QStringLiteral("u"), QStringLiteral("p")},
                                         CredenciaisFonte{QStringLiteral("f1"), QStringLiteral("u"), QStringLiteral("p")},
                                         CredenciaisFonte{QStringLiteral("f2"), QStringLiteral("u"), QStringLiteral("p")}});
    gravarTudo(base.listagens, snapshot, credenciais, "primeira vez");
    gravarTudo(base.listagens, snapshot, credenciais, "nada mudou");
    // One title of the middle changed, as the refinement changes them.
    auto mudado = std::make_shared<SnapshotCatalogo>(*snapshot);
    const std::size_t meio = mudado->titulos.size() / 2;
    mudado->titulos[meio] = mudado->titulos[meio]->copiarCom({.synopsis = QStringLiteral("Uma sinopse nova")});
    gravarTudo(base.listagens, mudado, credenciais, "um título mudou");
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);

    std::vector<RespostasListagem> respostas;
    ClientesPorFonte clientes;
    QStringList idsFontes;
    for (int f = 0; f < kFontes; ++f) {
        respostas.push_back(paraRespostas(gerarFonte(f)));
        idsFontes.push_back(QStringLiteral("f%1").arg(f));
        clientes.insert(idsFontes.back(),
                        std::make_shared<ClienteEnderecos>(QStringLiteral("http://p%1").arg(f)));
    }
    // Decoding is the worker side of a load, before the grouping this measures.
    std::vector<ListasFonte> fontes;
    QElapsedTimer leitura;
    leitura.start();
    qsizetype lidas = 0;
    for (int f = 0; f < kFontes; ++f) {
        fontes.push_back(converterListasFonte(respostas[std::size_t(f)], idsFontes[f]));
        respostas[std::size_t(f)] = RespostasListagem();
        const ListasFonte &l = fontes.back();
        lidas += l.canais.size() + l.filmes.size() + l.series.size();
    }
    std::printf("ler as 6 respostas x %d fontes: %lld ms (%lld entradas)\n", kFontes,
                static_cast<long long>(leitura.elapsed()), static_cast<long long>(lidas));
    respostas.clear();
    devolverMemoriaLivre();
    // The peak from here on: writing 5 resets the kernel's high-water mark.
    if (QFile marca(QStringLiteral("/proc/self/clear_refs"));
        !marca.open(QIODevice::WriteOnly) || marca.write("5") != 1) {
        std::printf("aviso: o pico não recomeça aqui, inclui a geração das respostas\n");
    }
    std::printf("entradas lidas: %s\n", qPrintable(memoria()));
    if (app.arguments().contains(QStringLiteral("--um-fio"))) {
        return umFio(std::move(fontes), clientes);
    }

    QElapsedTimer total;
    total.start();
    const double cpuInicio = cpuSegundos();
    QElapsedTimer fase;
    fase.start();
    double cpuFase = cpuInicio;
    const auto cpuDaFase = [&cpuFase] {
        const double agora = cpuSegundos();
        const double d = (agora - cpuFase) * 1000;
        cpuFase = agora;
        return d;
    };

    // Each source's listing on a worker of its own, as each panel's replies are.
    QStringList ids;
    std::vector<QCoro::Task<ListagemFontePtr>> construcoes;
    for (ListasFonte &l : fontes) {
        ids.push_back(l.idFonte);
        construcoes.push_back(construirListagemEmFundo(std::move(l)));
    }
    fontes.clear();
    QHash<QString, ListagemFontePtr> frescas;
    for (QCoro::Task<ListagemFontePtr> &c : construcoes) {
        const ListagemFontePtr l = esperar(std::move(c));
        frescas.insert(l->idFonte(), l);
    }
    std::printf("listagens em fundo (limpeza de nomes e grupos): %lld ms, %.0f ms de CPU; %s\n",
                static_cast<long long>(fase.elapsed()), cpuDaFase(), qPrintable(memoria()));
    fase.restart();

    const CatalogoBase base = esperar(construirCatalogoBase(ids, frescas, {}, clientes, {}));
    std::printf(
        "catálogo base (juntar, canais, títulos): %lld ms, %.0f ms de CPU (%zu títulos, %zu canais)\n",
        static_cast<long long>(fase.restart()), cpuDaFase(), base.titulos.size(), base.canais->size());
    std::printf("TOTAL agrupamento: %lld ms de relógio, %.0f ms de CPU (todos os fios)\n",
                static_cast<long long>(total.elapsed()), (cpuSegundos() - cpuInicio) * 1000);
    std::printf("no fim: %s\n", qPrintable(memoria()));
    if (app.arguments().contains(QStringLiteral("--gravar"))) {
        return gravar(base);
    }

    // A reload over the same listings keeps the titles' ids (not part of the goal).
    fase.restart();
    cpuDaFase();
    const CatalogoBase recarga = esperar(construirCatalogoBase(ids, frescas, {}, clientes, base.titulos));
    std::printf("recarga com os ids mantidos: %lld ms, %.0f ms de CPU\n",
                static_cast<long long>(fase.elapsed()), cpuDaFase());
    std::printf("depois da recarga: %s\n", qPrintable(memoria()));
    return base.titulos.empty() || base.canais->empty() || recarga.titulos.size() != base.titulos.size() ? 1
                                                                                                         : 0;
}
