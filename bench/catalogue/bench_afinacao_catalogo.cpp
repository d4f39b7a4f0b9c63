// Timed command: the refinement pass over 50,000 film and series groups
// against a TMDB stand-in on 127.0.0.1 that answers every search and details
// request at once, on a real database. Every group is new (no stored answer,
// no listing id), so each one costs a name search and a details request: the
// figure is the pass's own overhead plus the loopback round trips. Prints the
// groups per second and how the time went.
//
//   build/bench/bench_afinacao_catalogo [grupos]
#include "nomes_obras.h"
#include "aguardar.h"
#include "cliente_fonte_teste.h"
#include "tmdb_falso.h"

#include "catalogue/controlador_catalogo.h"
#include "catalogue/passagem_afinacao.h"
#include "core/armazenamento.h"
#include "core/base_dados.h"
#include "metadata/cliente_tmdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <cstdio>

using namespace zuna;
using zuna::bench::nomeObra;

namespace {

const QString kFonte = QStringLiteral("a");

} // namespace

int main(int argc, char **argv) {
    QTemporaryDir pasta;
    qputenv("XDG_CONFIG_HOME", (pasta.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (pasta.path() + QStringLiteral("/dados")).toUtf8());
    qunsetenv("LOCALAPPDATA");
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zuna.diagnostico.info=false"));
    definirPastaBaseDados(pasta.path());
    const int total = argc > 1 ? std::atoi(argv[1]) : 50'000;

    const std::unique_ptr<teste::ServidorTeste> servidor = teste::criarTmdbFalso();
    teste::ServidorTeste &tmdb = *servidor;
    OpcoesClienteTmdb opcoesTmdb;
    opcoesTmdb.configuracao = ConfiguracaoTmdb{QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0"), tmdb.base() + "/3/"};
    auto cliente = std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"), opcoesTmdb);

    ClientesPorFonte clientes{{kFonte, std::make_shared<teste::ClienteEnderecos>(QStringLiteral("http://p"))}};
    EntradaAfinacao entrada;
    std::vector<TituloPtr> titulos;
    for (int i = 0; i < total; ++i) {
        const QString nome = nomeObra(i);
        if (i % 5 == 0) {
            SerieListagem e;
            e.seriesId = 10'000 + i;
            e.nome = nome;
            e.idFonte = kFonte;
            GrupoSeries g{nome.toLower() + QStringLiteral("::"), nome, std::nullopt, {}, {e}};
            titulos.push_back(Titulo::deGrupoSeries(g));
            entrada.series.push_back(std::move(g));
        } else {
            FilmeListagem e;
            e.streamId = 10'000 + i;
            e.nome = nome;
            e.idFonte = kFonte;
            GrupoFilmes g{nome.toLower() + QStringLiteral("::"), nome, std::nullopt, {}, {e}};
            titulos.push_back(Titulo::deGrupoFilmes(g, clientes));
            entrada.filmes.push_back(std::move(g));
        }
    }
    ControladorCatalogo catalogo;
    catalogo.definirClienteTmdb(cliente);
    catalogo.aplicarCatalogo(std::move(titulos), {}, {});
    entrada.tmdb = cliente;
    entrada.clientes = clientes;
    entrada.conta = kFonte;
    entrada.geracao = catalogo.novaGeracao();
    entrada.guardadas = std::make_shared<QHash<QString, ResolucaoTmdb>>();

    OpcoesAfinacao opcoes;
    opcoes.esperaIndice = std::chrono::milliseconds(0);
    QElapsedTimer relogio;
    relogio.start();
    teste::aguardar(afinarCatalogo(&catalogo, std::move(entrada), opcoes), 3'600'000);
    const double segundos = double(relogio.nsecsElapsed()) / 1e9;

    qint64 comTmdb = 0;
    for (const TituloPtr &t : *catalogo.titulosCatalogo()) {
        comTmdb += t->tmdbId ? 1 : 0;
    }
    const auto &m = *catalogo.carga().relatorioCarga;
    std::printf("afinação: %d grupos em %.2f s = %.0f grupos/s\n", total, segundos, total / segundos);
    std::printf("  títulos com id TMDB: %lld; pesquisas %d, detalhes (rede) %d, pedidos ao TMDB %lld\n",
                static_cast<long long>(comTmdb), m.pesquisasPorNome, m.detalhesRede,
                static_cast<long long>(tmdb.pedidos().size()));
    return comTmdb == total ? 0 : 1;
}
