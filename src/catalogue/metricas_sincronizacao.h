// What one catalogue load, refinement pass or background record pass did:
// titles, where TMDB ids came from, requests to the panels and to TMDB,
// failures, and how long the stages took. Printed as a fixed-layout report at
// the end of a pass; the last finished run's record stays on the catalogue.
#pragma once

#include <QString>
#include <chrono>

namespace zuna {

struct MetricasSincronizacao {
    using Duracao = std::chrono::microseconds;

    int titulosAposDedupe = 0;
    int reaproveitados = 0;
    int idsDaCache = 0;
    int idsDaListagem = 0;
    int idsDeFichasDoPainel = 0;
    int pesquisasPorNome = 0;
    int semMatchFiavel = 0;
    int noutroIdioma = 0;
    int acertosNoutroIdioma = 0;
    int negacoesAntigasRepetidas = 0;
    int fichasParaSegundoPlano = 0;
    int pedidasEmFundo = 0;
    int confirmadas = 0;
    int corrigidas = 0;
    int palpitesLargados = 0;
    int semEnriquecimento = 0;
    int emCooldown = 0;
    int getVodInfo = 0;
    int getSeriesInfo = 0;
    int recusadosFalhados = 0;
    int detalhesRede = 0;
    int detalhesCache = 0;
    int detalhesFalhados = 0;
    int detalhesInexistentes = 0;
    int idsImpossiveis = 0;
    // Entries of the panels' listings left out because they could not be read.
    int entradasIgnoradas = 0;
    // Not printed.
    int idsReivindicados = 0;
    int negacoesDoIndice = 0;
    int idsDoIndice = 0;

    Duracao listagem{0};
    Duracao dedupe{0};
    Duracao catalogoBase{0};
    Duracao enriquecimento{0};

    Duracao tempoAteVisivel() const { return listagem + dedupe + catalogoBase; }
    // 34 lines joined by "\n", without a final line break.
    QString relatorio() const;
};

} // namespace zuna
