/*
 * Keeps the outcome of TMDB matching and the trending lists in the local database, and brings both
 * back. A resolution is stored in two pieces: a row per title id under the account, and a details
 * object under a key made of kind, TMDB id and language. `carregarResolucoes` reads the rows, and
 * `carregarResolucoesComDetalhes` takes them and joins the details on again. The trending lists
 * are read from the database or fetched anew, then handed to the catalogue if it still exists. The
 * database work catches `std::exception`, so such a failure costs stored data and doesn't reach
 * the caller.
 */
#include "catalogue/tmdb_guardado.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/identificadores.h"
#include "metadata/cliente_tmdb.h"
#include "metadata/tendencias_tmdb.h"
#include "platform/diagnostico.h"

#include <nlohmann/json.hpp>

namespace zuna {

// Ids starting with "xm" are films and every other id, even an empty one, counts as a series. The
// answer is part of the details key, so changing it makes details already stored unreachable.
QString tipoTmdbDoId(const QString &idTitulo) {
    return idTitulo.startsWith(QLatin1String("xm")) ? QStringLiteral("movie") : QStringLiteral("tv");
}

// The arguments are taken by value because the coroutine still uses them after suspending, when
// the caller's own may be gone.
QCoro::Task<> gravarResolucoesEDetalhes(QString conta, QHash<QString, ResolucaoTmdb> resolucoes,
                                        QString idioma) {
    if (resolucoes.isEmpty()) {
        co_return;
    }
    try {
        auto abertura = abrirBaseDados();
        const std::shared_ptr<BaseDados> bd = co_await abertura;
        QHash<QString, LinhaResolucao> linhas;
        QHash<QString, ObjetoJson> detalhes;
        for (auto it = resolucoes.cbegin(); it != resolucoes.cend(); ++it) {
            const ResolucaoTmdb &r = it.value();
            linhas.insert(it.key(), LinhaResolucao{r.assinatura, r.tentativas, r.tmdbId, r.ultimaTentativa});
            // A resolution without a TMDB id still leaves its row, which carries the attempts made
            // so far; only its details are skipped.
            if (r.tmdbId && r.det) {
                detalhes.insert(chaveDetalhesTmdb(tipoTmdbDoId(it.key()), *r.tmdbId, idioma), *r.det);
            }
        }
        auto escritaResolucoes = gravarResolucoes(bd, conta, std::move(linhas));
        co_await escritaResolucoes;
        auto escritaDetalhes = gravarDetalhes(bd, std::move(detalhes));
        co_await escritaDetalhes;
    } catch (const std::exception &) {
        // The next run finds the work undone and does it again.
    }
}

// A failed read gives the same empty result as an account with nothing stored.
QCoro::Task<QHash<QString, LinhaResolucao>> carregarResolucoes(QString conta) {
    try {
        auto abertura = abrirBaseDados();
        const std::shared_ptr<BaseDados> bd = co_await abertura;
        auto leitura = lerResolucoes(bd, conta);
        QHash<QString, LinhaResolucao> r = co_await leitura;
        co_return r;
    } catch (const std::exception &) {
        co_return QHash<QString, LinhaResolucao>();
    }
}

// Ids without a stored row are left out of the result; a row without stored details comes back
// with `det` unset.
QCoro::Task<QHash<QString, ResolucaoTmdb>>
carregarResolucoesComDetalhes(QHash<QString, LinhaResolucao> guardadas, QStringList ids, QString idioma) {
    QHash<QString, ResolucaoTmdb> resultado;
    QHash<QString, QString> chavePorId;
    QStringList chaves;
    for (const QString &id : std::as_const(ids)) {
        const auto it = guardadas.constFind(id);
        if (it == guardadas.cend()) {
            continue;
        }
        ResolucaoTmdb r;
        r.assinatura = it->assinatura;
        r.tmdbId = it->tmdbId;
        r.tentativas = static_cast<int>(it->tentativas);
        r.ultimaTentativa = it->ultimaTentativa;
        resultado.insert(id, r);
        if (it->tmdbId) {
            const QString chave = chaveDetalhesTmdb(tipoTmdbDoId(id), *it->tmdbId, idioma);
            chavePorId.insert(id, chave);
            // Two titles can share a work: "xm1" and "xm2" with TMDB id 50 give the same key
            // twice, and `chavePorId` later hands the one object found to both.
            chaves.push_back(chave);
        }
    }
    if (resultado.isEmpty()) {
        co_return resultado;
    }
    try {
        if (!chaves.isEmpty()) {
            auto abertura = abrirBaseDados();
            const std::shared_ptr<BaseDados> bd = co_await abertura;
            auto leitura = lerDetalhes(bd, chaves);
            const QHash<QString, ObjetoJson> detalhes = co_await leitura;
            for (auto it = chavePorId.cbegin(); it != chavePorId.cend(); ++it) {
                const auto det = detalhes.constFind(it.value());
                if (det != detalhes.cend()) {
                    resultado[it.key()].det = *det;
                }
            }
        }
    } catch (const std::exception &) {
        // The rows gathered so far are dropped too, so a failed read isn't taken for titles that
        // merely lack details.
        co_return QHash<QString, ResolucaoTmdb>();
    }
    co_return resultado;
}

QCoro::Task<> atualizarTendencias(QPointer<ControladorCatalogo> catalogo, std::shared_ptr<ClienteTmdb> tmdb,
                                  const Relogio *relogio) {
    // The clock is held by reference across every suspension, so one passed in must outlive the
    // task.
    const Relogio &r = relogio ? *relogio : Relogio::sistema();
    if (!tmdb) {
        co_return;
    }
    try {
        auto abertura = abrirBaseDados();
        const std::shared_ptr<BaseDados> bd = co_await abertura;
        // Stays true when the check below throws, which is why that check has its own `try`: the
        // outer one would skip the fetch.
        bool expirou = true;
        try {
            auto filmes = trendingExpirou(bd, QStringLiteral("movie"), r);
            const bool filmesExpiraram = co_await filmes;
            auto series = trendingExpirou(bd, QStringLiteral("tv"), r);
            const bool seriesExpiraram = co_await series;
            // One expired list is enough to fetch both.
            expirou = filmesExpiraram || seriesExpiraram;
        } catch (const std::exception &) {
            // Not knowing counts as out of date.
        }
        if (!expirou) {
            co_return;
        }
        auto pedidoFilmes = tmdb->tendencias(TmdbKind::movie);
        auto pedidoSeries = tmdb->tendencias(TmdbKind::tv);
        const QSet<qint64> filmes = co_await pedidoFilmes;
        const QSet<qint64> series = co_await pedidoSeries;
        // The controller may have been destroyed during the waits, which turns the pointer null;
        // the lists are still stored then.
        if (catalogo) {
            // An empty answer doesn't replace the list in use: with 20 films and no series, only
            // the films are set.
            if (!filmes.isEmpty()) {
                AcessoPartesCatalogo::afinacao(*catalogo).definirTendenciasFilmes(filmes);
            }
            if (!series.isEmpty()) {
                AcessoPartesCatalogo::afinacao(*catalogo).definirTendenciasSeries(series);
            }
            catalogo->notificar();
        }
        // Stored after the catalogue has its lists, so a failed write doesn't hold back what it
        // shows.
        auto gravacaoFilmes = gravarTrending(bd, QStringLiteral("movie"), filmes, r);
        co_await gravacaoFilmes;
        auto gravacaoSeries = gravarTrending(bd, QStringLiteral("tv"), series, r);
        co_await gravacaoSeries;
    } catch (const std::exception &) {
        // Stale lists stay until the next refinement run.
    }
}

QCoro::Task<> carregarTendenciasGuardadas(QPointer<ControladorCatalogo> catalogo) {
    try {
        auto abertura = abrirBaseDados();
        const std::shared_ptr<BaseDados> bd = co_await abertura;
        auto leituraFilmes = lerTrending(bd, QStringLiteral("movie"));
        const QSet<qint64> filmes = co_await leituraFilmes;
        auto leituraSeries = lerTrending(bd, QStringLiteral("tv"));
        const QSet<qint64> series = co_await leituraSeries;
        // With just one list empty both are still handed over, unlike in `atualizarTendencias`.
        if (!catalogo || (filmes.isEmpty() && series.isEmpty())) {
            co_return;
        }
        AcessoPartesCatalogo::afinacao(*catalogo).definirTendenciasFilmes(filmes);
        AcessoPartesCatalogo::afinacao(*catalogo).definirTendenciasSeries(series);
        catalogo->notificar();
    } catch (const std::exception &) {
    }
}

} // namespace zuna
