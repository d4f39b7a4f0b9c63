/*
 * Turns a group of panel entries for one film or series into a title, enriched with TMDB details
 * when a work can be tied to it. An id is looked for in the stored resolution, the listing, the
 * panel record and a name search, and the details are then asked for by that id. Films and series
 * share one templated path, and a traits struct supplies what differs. All tasks of a run share
 * one state object holding the clients, limiter, sampler, counters, people, claimed ids and
 * resolutions, and each outcome stored there decides what the next run may skip.
 */
#include "catalogue/correspondencia_grupos.h"

#include "core/relogio.h"
#include "metadata/cliente_tmdb.h"
#include "metadata/tmdb_exception.h"
#include "sources/xtream/cliente_fonte.h"

#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace zuna {

namespace {

// What tells a film group's resolution from a series group's.
template <typename Grupo> struct Tracos;

// For films, the base title and the enriched one are both built with the connected clients, so a
// source whose client is gone can leave the group without a title.
template <> struct Tracos<GrupoFilmes> {
    static constexpr TmdbKind tipo = TmdbKind::movie;
    // Whether a group without a match, whose panel record was not to be asked for in this pass, is
    // queued so that its plot can be fetched later.
    static constexpr bool adiaSinopse = true;
    static TituloPtr base(const GrupoFilmes &g, const EstadoCorrespondencia &e) {
        return Titulo::deGrupoFilmes(g, e.clientes);
    }
    static TituloPtr comFicha(const Titulo &base, const GrupoFilmes &g, const EstadoCorrespondencia &e,
                              const FichaTmdb &f) {
        return Titulo::criarFilmeComFicha(base, g, e.clientes, f);
    }
    // A film without TMDB details may still take the panel record's plot.
    static TituloPtr semDetalhes(const TituloPtr &base, const std::optional<JsonPainel> &ficha) {
        return Titulo::comSinopseDaFicha(base, ficha);
    }
    static QCoro::Task<ResultadoFichaPainel> pedirFicha(const GrupoFilmes &g,
                                                       std::shared_ptr<EstadoCorrespondencia> e) {
        return pedirFichaFilme(g, std::move(e));
    }
};

// Series titles are built from the group alone, and the panel record is used only for its id:
// without TMDB details the base is returned as it is and no plot is queued.
template <> struct Tracos<GrupoSeries> {
    static constexpr TmdbKind tipo = TmdbKind::tv;
    static constexpr bool adiaSinopse = false;
    static TituloPtr base(const GrupoSeries &g, const EstadoCorrespondencia &) { return Titulo::deGrupoSeries(g); }
    static TituloPtr comFicha(const Titulo &base, const GrupoSeries &g, const EstadoCorrespondencia &,
                              const FichaTmdb &f) {
        return Titulo::criarSerieComFicha(base, g, f);
    }
    static TituloPtr semDetalhes(const TituloPtr &base, const std::optional<JsonPainel> &) { return base; }
    static QCoro::Task<ResultadoFichaPainel> pedirFicha(const GrupoSeries &g,
                                                       std::shared_ptr<EstadoCorrespondencia> e) {
        return pedirFichaSerie(g, std::move(e));
    }
};

// The first entry in group order that carries an id decides, and later, different ids are ignored:
// entries with none, 603 and 604 give 603. The range is not checked here; `resolver` does that.
template <typename Entrada> std::optional<qint64> primeiroId(const EntradasGrupo<Entrada> &entradas) {
    for (const Entrada &e : entradas) {
        if (e.tmdbId) {
            return e.tmdbId;
        }
    }
    return std::nullopt;
}

// The state's clock when it has one, so that pauses can be tested, else the system clock.
qint64 agoraMs(const EstadoCorrespondencia &e) {
    return (e.relogio ? *e.relogio : Relogio::sistema()).agoraMs();
}

void juntarPessoas(EstadoCorrespondencia &e, const FichaTmdb &f) {
    for (const CreditoTmdb &c : f.pessoas) {
        e.pessoas.insert(c.chave, c.pessoa);
    }
}

// The enriched title; the base when the group's entries give no address any more.
template <typename Grupo>
TituloPtr tituloComFicha(const TituloPtr &base, const Grupo &grupo, EstadoCorrespondencia &e, const FichaTmdb &f) {
    juntarPessoas(e, f);
    TituloPtr t = Tracos<Grupo>::comFicha(*base, grupo, e, f);
    return t ? t : base;
}

// An attempt that failed but may be repeated. Without an id the search failed; with one the work
// is known and only its details are missing. The attempt count must be above zero, because no id
// with zero attempts reads as a settled negation.
ResolucaoTmdb falhada(const QString &assinatura, std::optional<qint64> tmdbId, int tentativas, qint64 agora) {
    ResolucaoTmdb r;
    r.assinatura = assinatura;
    r.tmdbId = tmdbId;
    r.tentativas = tentativas;
    r.ultimaTentativa = agora;
    return r;
}

// Asks for the record of the group's first entry only. The request is counted before anything is
// checked, so an empty group counts too. Failures come back as `ok` false rather than as an
// exception, which lets callers tell "the record has no id" from "the record could not be read".
template <typename Grupo, typename Entrada>
QCoro::Task<ResultadoFichaPainel> pedirFichaDoGrupo(const EntradasGrupo<Entrada> &entradas, bool filme,
                                                    std::shared_ptr<EstadoCorrespondencia> e) {
    MetricasSincronizacao &m = *e->metricas;
    ++(filme ? m.getVodInfo : m.getSeriesInfo);
    ResultadoFichaPainel r;
    if (entradas.isEmpty()) {
        r.ok = false;
        co_return r;
    }
    const QString fonte = entradas.first().idFonte;
    const std::shared_ptr<ClienteFonte> cliente = e->clientes.value(fonte);
    qint64 idNoPainel = 0;
    if constexpr (std::is_same_v<Grupo, GrupoFilmes>) {
        idNoPainel = entradas.first().streamId;
    } else {
        idNoPainel = entradas.first().seriesId;
    }
    JsonPainel ficha;
    try {
        // Thrown inside the try so that a source without a client takes the same path as a failed
        // request: the limiter hears of it and the failure is counted.
        if (!cliente) {
            throw std::runtime_error("fonte sem cliente");
        }
        // Captures the client and plain values by copy, so the operation stays valid however long
        // the limiter holds it back.
        std::function<QCoro::Task<JsonPainel>()> operacao = [cliente, filme, idNoPainel]() {
            return filme ? cliente->fichaFilme(idNoPainel) : cliente->fichaSerie(idNoPainel);
        };
        auto pedido = e->limitador->executar(std::move(operacao));
        ficha = co_await pedido;
    } catch (const std::exception &erro) {
        e->limitador->registarFalha(erro);
        ++e->metricas->recusadosFalhados;
        r.ok = false;
        co_return r;
    }
    std::optional<qint64> id = lerTmdbIdDaFicha(ficha);
    // An id outside TMDB's range, such as 0, is dropped before the sampler hears of the record, so
    // the source gets no credit for carrying ids that cannot be used.
    if (id && (*id < 1 || *id > kIdTmdbMaximo)) {
        id.reset();
    }
    e->limitador->registarSucesso();
    e->amostragem->registar(fonte, filme ? QStringLiteral("movie") : QStringLiteral("tv"), id.has_value());
    if (id) {
        ++e->metricas->idsDeFichasDoPainel;
        // Claimed for the title whose panel record names it: a name search for another group that
        // lands on the same work is then rejected.
        e->idsReivindicados.insert(*id);
    }
    r.ficha = std::move(ficha);
    r.tmdbId = id;
    co_return r;
}

// Resolves one group in numbered steps, each running only while the earlier ones left the id open.
// `w` is the id in hand, `ficha` the panel record if one was asked for, and `origem` where a newly
// found id came from. Once there is a base title, each exit without TMDB details adds one to
// `semEnriquecimento`, and a new exit must do the same to keep the totals right.
template <typename Grupo>
QCoro::Task<TituloPtr> resolver(Grupo grupo, OrdemFicha ordem, std::shared_ptr<EstadoCorrespondencia> e) {
    using T = Tracos<Grupo>;
    MetricasSincronizacao &m = *e->metricas;
    const TituloPtr base = T::base(grupo, *e);
    // No title can be made from the group, so nothing is counted or stored for it.
    if (!base) {
        co_return TituloPtr();
    }
    const QString id = base->id;
    const std::optional<qint64> idListagem = primeiroId(grupo.entradas);
    // The listing's id is part of the signature: when the panel adds or changes it, the stored
    // resolution no longer matches and the group is resolved afresh.
    const QString sig =
        assinaturaResolucao(grupo.titulo, grupo.ano, idListagem ? QString::number(*idListagem) : QString());
    const std::optional<ResolucaoTmdb> guardada =
        e->resolucoes.contains(id) ? std::optional<ResolucaoTmdb>(e->resolucoes.value(id)) : std::nullopt;
    const bool mesma = guardada && guardada->assinatura == sig;
    // Attempts carry over only under the same signature; a renamed group starts again from zero.
    const int tentativas = mesma ? guardada->tentativas : 0;
    bool negacaoAntiga = false;

    // 1. What an earlier run stored for the same name, year and listing id.
    if (mesma) {
        ++m.idsDaCache;
        const bool emPausa = resolucaoEmPausa(tentativas, guardada->ultimaTentativa, agoraMs(*e));
        if (!guardada->tmdbId && tentativas == 0) {
            if (!guardada->estaVazia(idListagem)) {
                // A dated negation: settled, never searched again for this signature.
                ++m.semEnriquecimento;
                co_return base;
            }
            // Negations stored before they were dated are searched once more.
            ++m.negacoesAntigasRepetidas;
            // Sends the group straight to the name search: with this set, neither the early nor
            // the late panel request runs and no record is queued.
            negacaoAntiga = true;
        } else if (!guardada->tmdbId && emPausa) {
            // The last search failed and its pause has not run out. Afterwards this branch no
            // longer applies and the search below runs with the attempts counted on.
            ++m.semEnriquecimento;
            ++m.emCooldown;
            co_return base;
        } else if (guardada->tmdbId && !guardada->det && emPausa) {
            // The work is known but its details failed recently, so the title gets its id and
            // nothing more. Once the pause is over, the stored id leads straight to the details
            // without another search.
            ++m.semEnriquecimento;
            ++m.emCooldown;
            AlteracaoTitulo comId;
            comId.tmdbId = guardada->tmdbId;
            co_return base->copiarCom(comId);
        } else if (guardada->tmdbId && guardada->det) {
            std::optional<FichaTmdb> ficha;
            try {
                ficha = lerFichaTmdb(T::tipo, *guardada->det);
            } catch (const std::exception &) {
                // Unreadable stored details: the work is asked again.
                --m.idsDaCache;
            }
            if (ficha) {
                ++m.detalhesCache;
                co_return tituloComFicha(base, grupo, *e, *ficha);
            }
        }
    }

    // 2, 3. The listing's id, else the stored one; ids outside TMDB's range are negations.
    if (idListagem) {
        ++m.idsDaListagem;
    }
    // The listing's id wins over the stored one, which counts only under an unchanged signature.
    std::optional<qint64> w = idListagem ? idListagem : (mesma ? guardada->tmdbId : std::nullopt);
    if (w && (*w < 1 || *w > kIdTmdbMaximo)) {
        ++m.idsImpossiveis;
        ++m.semEnriquecimento;
        e->resolucoes.insert(id, negacaoResolucao(sig, agoraMs(*e)));
        co_return base;
    }

    // 4. The panel record first when this source's records usually carry ids.
    const bool adiavel = !w && !negacaoAntiga && ordem != OrdemFicha::antes;
    std::optional<JsonPainel> ficha;
    bool ok = true;
    std::optional<OrigemIndice> origem;
    // Overwrites `w` even with nothing, so it may be called only while `w` is empty. It works on
    // this coroutine's locals by reference and must be awaited before they go out of scope.
    auto pedirFicha = [&]() -> QCoro::Task<> {
        auto pedido = T::pedirFicha(grupo, e);
        const ResultadoFichaPainel r = co_await pedido;
        ficha = r.ficha;
        w = r.tmdbId;
        ok = r.ok;
        if (w) {
            origem = OrigemIndice::ficha;
        }
    };
    // A record that fails or has no id does not end the resolution: the name search follows, and a
    // record that was read can still give a film its plot.
    if (!w && !negacaoAntiga && ordem == OrdemFicha::antes) {
        auto pedido = pedirFicha();
        co_await pedido;
    }

    // 5. A search by name.
    if (!w) {
        ++m.pesquisasPorNome;
        std::optional<CandidatoTmdb> candidato;
        bool falhou = false;
        try {
            const QString fonte = grupo.entradas.isEmpty() ? QString() : grupo.entradas.first().idFonte;
            // The callbacks share ownership of the counters instead of borrowing `m`, so they stay
            // valid for as long as the search keeps them.
            std::shared_ptr<MetricasSincronizacao> metricas = e->metricas;
            std::function<void()> noutroIdioma = [metricas] { ++metricas->noutroIdioma; };
            std::function<void()> acerto = [metricas] { ++metricas->acertosNoutroIdioma; };
            auto pesquisa = e->pesquisa->procurar(T::tipo, grupo.titulo, grupo.ano, fonte, std::move(noutroIdioma),
                                                  std::move(acerto));
            candidato = co_await pesquisa;
        } catch (const std::exception &) {
            falhou = true;
        }
        if (falhou) {
            ++m.semEnriquecimento;
            // Stored as a failure and not as a negation: with 1 attempt behind it this writes 2,
            // and the search is repeated once the pause for 2 attempts has passed.
            e->resolucoes.insert(id, falhada(sig, std::nullopt, tentativas + 1, agoraMs(*e)));
            co_return T::semDetalhes(base, ficha);
        }
        // Only claims made so far count. The group's own record cannot block it here, since an id
        // from that record would have skipped the search.
        if (candidato && !e->idsReivindicados.contains(candidato->resultado.id)) {
            w = candidato->resultado.id;
            origem = OrigemIndice::pesquisa;
            // The search result is used at once; the panel record is only queued, to confirm the
            // match later.
            if (adiavel && ordem == OrdemFicha::depois) {
                ++m.fichasParaSegundoPlano;
                registarFichaAdiada(*base, MotivoFichaAdiada::confirmar, e->fichasAdiadas);
            }
        } else {
            // A work that a panel gives to another title is not this one.
            ++(candidato ? m.idsReivindicados : m.semMatchFiavel);
            // With the search fruitless, the record is worth its request now. An id found in it
            // sets `w` and leads on to the details like any other.
            if (adiavel && ordem == OrdemFicha::depois) {
                auto pedido = pedirFicha();
                co_await pedido;
            }
            if (!w) {
                ++m.semEnriquecimento;
                // A failed record request settles nothing: the next run asks again.
                if (ok) {
                    // `ok` is still true when no record was asked for, so a fruitless search alone
                    // also settles the group as a negation.
                    e->resolucoes.insert(id, negacaoResolucao(sig, agoraMs(*e)));
                    e->origens.insert(id, OrigemIndice::negacao);
                }
                if (T::adiaSinopse && adiavel && ordem == OrdemFicha::nunca) {
                    ++m.fichasParaSegundoPlano;
                    registarFichaAdiada(*base, MotivoFichaAdiada::sinopse, e->fichasAdiadas);
                }
                co_return T::semDetalhes(base, ficha);
            }
        }
    }

    // 6, 7. The work's details.
    ++m.detalhesRede;
    std::optional<JsonTmdb> detalhes;
    std::optional<FichaTmdb> lida;
    bool inexistente = false;
    try {
        auto pedido = pedirDetalhesTmdb(e->tmdb, T::tipo, *w);
        detalhes = co_await pedido;
        // Read before anything is stored, so a malformed reply never becomes a cached one.
        lida = lerFichaTmdb(T::tipo, *detalhes);
    } catch (const TmdbException &erro) {
        // Only a 404 proves that the work does not exist. Any other error leaves `lida` empty and
        // is treated as a failure to be retried.
        inexistente = erro.numero() == 404;
    } catch (const std::exception &) {
    }
    if (inexistente) {
        ++m.detalhesInexistentes;
        ++m.semEnriquecimento;
        // The id is left out of the stored negation, so the next run does not ask for the missing
        // work through it.
        e->resolucoes.insert(id, negacaoResolucao(sig, agoraMs(*e)));
        co_return T::semDetalhes(base, ficha);
    }
    if (!lida) {
        ++m.detalhesFalhados;
        ++m.semEnriquecimento;
        // Keeps the id beside the raised attempt count, so a later run repeats only the details
        // request.
        e->resolucoes.insert(id, falhada(sig, w, tentativas + 1, agoraMs(*e)));
        AlteracaoTitulo comId;
        comId.tmdbId = w;
        co_return T::semDetalhes(base, ficha)->copiarCom(comId);
    }
    ResolucaoTmdb resolvida;
    resolvida.assinatura = sig;
    resolvida.tmdbId = w;
    // The raw reply is stored, not the parsed one; a later run parses it again instead of asking
    // the network.
    resolvida.det = std::move(detalhes);
    e->resolucoes.insert(id, std::move(resolvida));
    // Empty when the id came from the listing or an earlier resolution: only ids found in this run
    // get an origin.
    if (origem) {
        e->origens.insert(id, *origem);
    }
    co_return tituloComFicha(base, grupo, *e, *lida);
}

} // namespace

// Takes the group by value because the inner task holds a reference to its entries; the copy in
// this coroutine's frame keeps them alive until it ends.
QCoro::Task<ResultadoFichaPainel> pedirFichaFilme(GrupoFilmes grupo, std::shared_ptr<EstadoCorrespondencia> estado) {
    auto pedido = pedirFichaDoGrupo<GrupoFilmes>(grupo.entradas, true, std::move(estado));
    ResultadoFichaPainel r = co_await pedido;
    co_return r;
}

QCoro::Task<ResultadoFichaPainel> pedirFichaSerie(GrupoSeries grupo, std::shared_ptr<EstadoCorrespondencia> estado) {
    auto pedido = pedirFichaDoGrupo<GrupoSeries>(grupo.entradas, false, std::move(estado));
    ResultadoFichaPainel r = co_await pedido;
    co_return r;
}

// Throws on failure instead of returning an empty reply, including when there is no client, so
// callers must catch. The synopsis step works on the first reply and the same path, and therefore
// has to come second.
QCoro::Task<JsonTmdb> pedirDetalhesTmdb(std::shared_ptr<ClienteTmdb> tmdb, TmdbKind tipo, qint64 id) {
    if (!tmdb) {
        throw TmdbException(QStringLiteral("TMDB sem cliente"), MotivoFalha::semRede);
    }
    const QString caminho = QLatin1Char('/') + nomeTmdbKind(tipo) + QLatin1Char('/') + QString::number(id);
    auto pedido = tmdb->pedir(caminho, {}, false);
    JsonTmdb resposta = co_await pedido;
    auto completa = tmdb->completarSinopse(caminho, std::move(resposta));
    JsonTmdb r = co_await completa;
    co_return r;
}

// A settled "no such work": no id and no attempts counted, which `resolver` tells from a failed
// search by the missing attempts. The time is what dates it.
ResolucaoTmdb negacaoResolucao(const QString &assinatura, qint64 agoraMs) {
    ResolucaoTmdb r;
    r.assinatura = assinatura;
    r.ultimaTentativa = agoraMs;
    return r;
}

// Tells in advance whether a group would need a name search. A listing id rules it out, so the
// signature is built without one. A stored id also rules it out, even when its details are
// missing. A failed search, say with 2 attempts, counts again only once its pause is over.
bool precisaPesquisa(const QString &nome, std::optional<int> ano, std::optional<qint64> idListagem,
                     const std::optional<ResolucaoTmdb> &resolucao, qint64 agoraMs) {
    if (idListagem) {
        return false;
    }
    return !resolucao || resolucao->assinatura != assinaturaResolucao(nome, ano) ||
           (!resolucao->tmdbId && resolucao->tentativas > 0 &&
            !resolucaoEmPausa(resolucao->tentativas, resolucao->ultimaTentativa, agoraMs));
}

std::optional<qint64> idTmdbDaListagem(const GrupoFilmes &grupo) { return primeiroId(grupo.entradas); }
std::optional<qint64> idTmdbDaListagem(const GrupoSeries &grupo) { return primeiroId(grupo.entradas); }

QCoro::Task<TituloPtr> resolverGrupoFilmes(GrupoFilmes grupo, OrdemFicha ordem,
                                           std::shared_ptr<EstadoCorrespondencia> estado) {
    auto tarefa = resolver(std::move(grupo), ordem, std::move(estado));
    TituloPtr t = co_await tarefa;
    co_return t;
}

QCoro::Task<TituloPtr> resolverGrupoSeries(GrupoSeries grupo, OrdemFicha ordem,
                                           std::shared_ptr<EstadoCorrespondencia> estado) {
    auto tarefa = resolver(std::move(grupo), ordem, std::move(estado));
    TituloPtr t = co_await tarefa;
    co_return t;
}

// Films are taken first when an item holds both kinds; an item with no entries at all gives an
// empty title. The groups are moved out of the item, which is this coroutine's own copy.
QCoro::Task<TituloPtr> resolverGrupo(ItemAfinacao item, std::shared_ptr<EstadoCorrespondencia> estado) {
    // The sampler decides per source and kind whether the panel record comes first.
    auto ordem = [&estado](const QString &fonte, const char *tipo) {
        return estado->amostragem->ordemFicha(fonte, QLatin1String(tipo), estado->painelLimitado);
    };
    TituloPtr t;
    if (item.filmes && !item.filmes->entradas.isEmpty()) {
        // Must be worked out before `estado` is moved into the task below, because the lambda
        // reads it by reference and would find it empty afterwards.
        const OrdemFicha o = ordem(item.filmes->entradas.first().idFonte, "movie");
        auto tarefa = resolverGrupoFilmes(std::move(*item.filmes), o, std::move(estado));
        t = co_await tarefa;
    } else if (item.series && !item.series->entradas.isEmpty()) {
        const OrdemFicha o = ordem(item.series->entradas.first().idFonte, "tv");
        auto tarefa = resolverGrupoSeries(std::move(*item.series), o, std::move(estado));
        t = co_await tarefa;
    }
    co_return t;
}

} // namespace zuna
