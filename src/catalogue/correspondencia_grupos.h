// Matching one listing group to its TMDB work during a refinement run: from
// the TMDB id a listing entry carries, from the resolution an earlier run
// stored, from the group's panel record, or from a search by name in up to
// two languages. What was learnt goes into the run's state: the resolution
// (so the next run skips the work), the index origin for the shared title
// index, a deferred panel record for the background pass, and the counters.
#pragma once

#include "catalogue/fichas_painel.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/metricas_sincronizacao.h"
#include "catalogue/resolucao_tmdb.h"
#include "catalogue/titulo.h"
#include "metadata/pesquisa_tmdb_multilingue.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QSet>
#include <memory>
#include <optional>

namespace zuna {

class ClienteTmdb;
class Relogio;

// A group of a load still waiting for a TMDB match (a refinement queue item):
// the title id of its first entry and exactly one of its film or series group.
struct GrupoPendenteIndice {
    QString idGrupo;
    std::optional<GrupoFilmes> filmes;
    std::optional<GrupoSeries> series;
};
using ItemAfinacao = GrupoPendenteIndice;

// Person key → person, as the catalogue keeps them.
using PessoasNovas = QMap<QString, InfoPessoa>;

// TMDB ids above this are not TMDB's (panels write phone numbers and the like).
inline constexpr qint64 kIdTmdbMaximo = 99'999'999;

// What the run's resolvers share. One object per run, kept alive by the pass
// while any resolver is in flight; the slice maps are the pass's to swap
// between slices. Every change is one step on the event loop, so the 16
// resolvers of a slice may share it.
struct EstadoCorrespondencia {
    std::shared_ptr<ClienteTmdb> tmdb;
    std::shared_ptr<PesquisaTmdbMultilingue> pesquisa;
    ClientesPorFonte clientes;
    // Required: the run's panel-record limiter and sampler.
    std::shared_ptr<LimitadorAdaptativo> limitador;
    std::shared_ptr<AmostragemFichas> amostragem;
    // The limiter's panel allows fewer than 9 connections.
    bool painelLimitado = false;
    std::shared_ptr<MetricasSincronizacao> metricas = std::make_shared<MetricasSincronizacao>();
    // TMDB ids that listing entries and fetched panel records give to works.
    QSet<qint64> idsReivindicados;
    // Every credited person of the details the run applied.
    PessoasNovas pessoas;
    const Relogio *relogio = nullptr; // none: the system clock

    // The slice's resolutions by title id (read and written), the origins of
    // the matches for the shared index, and the deferred panel records.
    QHash<QString, ResolucaoTmdb> resolucoes;
    QHash<QString, OrigemIndice> origens;
    QHash<QString, EntradaFichaAdiada> fichasAdiadas;
};

// The group's panel record asked through the limiter; its TMDB id (within
// TMDB's range) joins the claimed ids and the sampler learns whether it had one.
struct ResultadoFichaPainel {
    std::optional<JsonPainel> ficha;
    std::optional<qint64> tmdbId;
    bool ok = true;
};
QCoro::Task<ResultadoFichaPainel> pedirFichaFilme(GrupoFilmes grupo, std::shared_ptr<EstadoCorrespondencia> estado);
QCoro::Task<ResultadoFichaPainel> pedirFichaSerie(GrupoSeries grupo, std::shared_ptr<EstadoCorrespondencia> estado);

// The details of a work ("/movie/<id>" or "/tv/<id>") past the reply cache,
// with the overview completed from the fallback languages. Fails with
// `TmdbException`.
QCoro::Task<JsonTmdb> pedirDetalhesTmdb(std::shared_ptr<ClienteTmdb> tmdb, TmdbKind tipo, qint64 id);

// A dated "no TMDB work for this signature".
ResolucaoTmdb negacaoResolucao(const QString &assinatura, qint64 agoraMs);

// Whether a group needs a name search: it has no listing id, and its stored
// resolution is missing, made for another name or year, or a failure that is
// not resting.
bool precisaPesquisa(const QString &nome, std::optional<int> ano, std::optional<qint64> idListagem,
                     const std::optional<ResolucaoTmdb> &resolucao, qint64 agoraMs);

// The first TMDB id among the group's entries.
std::optional<qint64> idTmdbDaListagem(const GrupoFilmes &grupo);
std::optional<qint64> idTmdbDaListagem(const GrupoSeries &grupo);

// The group's title, enriched when a TMDB work was found. Never fails on TMDB
// or panel errors: they are counted and stored, and the base title returned.
// None only when the group gives no title at all (no entry with an address).
QCoro::Task<TituloPtr> resolverGrupoFilmes(GrupoFilmes grupo, OrdemFicha ordem,
                                           std::shared_ptr<EstadoCorrespondencia> estado);
// As for films, but a series never takes its synopsis from the panel record
// here and a series without a match defers no plot request.
QCoro::Task<TituloPtr> resolverGrupoSeries(GrupoSeries grupo, OrdemFicha ordem,
                                           std::shared_ptr<EstadoCorrespondencia> estado);
// Asks the sampler how to use the panel record of the first entry's source
// and kind, and resolves the item's group. None for an item without entries.
QCoro::Task<TituloPtr> resolverGrupo(ItemAfinacao item, std::shared_ptr<EstadoCorrespondencia> estado);

} // namespace zuna
