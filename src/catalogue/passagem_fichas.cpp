/*
 * Works through the stored deferred entries one at a time: passarFichasEmFundo reads them up
 * front, resolverPelaFichaPainel asks the panel for one record and judges it, and largarPalpite
 * undoes a match that another title's record disproves. EstadoPassagem carries what earlier
 * entries taught to later ones, so the outcome depends on what came before. A new resolution is
 * written before its entry is deleted, so a pass that stops in between asks again instead of
 * losing the entry. The catalogue can vanish or move to another load during a co_await, hence the
 * repeated checks.
 */
#include "catalogue/passagem_fichas.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/identificadores.h"
#include "catalogue/tmdb_guardado.h"
#include "core/base_dados.h"
#include "net/json_externo.h"
#include "metadata/cliente_tmdb.h"
#include "metadata/ficha_tmdb.h"
#include "platform/diagnostico.h"
#include "sources/xtream/cliente_fonte.h"

#include <QStringList>

namespace zuna {

namespace {

// Lives for one run and is shared by reference with the helpers, which run strictly one after
// another, so it needs no lock.
struct EstadoPassagem {
    QHash<QString, LinhaResolucao> guardadas;
    // TMDB id to the titles whose own panel record named it.
    QHash<qint64, QSet<QString>> confirmadasPorFicha;
    // TMDB id to the titles matched to it whose record named no id; they are dropped if another
    // title's record later claims that id.
    QHash<qint64, QSet<QString>> aguardam;
    // Base text of the waiting titles, kept here because their stored entry is deleted once it has
    // been handled.
    QHash<QString, QString> bases;
    // Title id to base text for dropped titles that still need a record for their plot; flushed to
    // storage after the entry that caused them.
    QHash<QString, QString> pedidosSinopse;
    PessoasNovas pessoas;
    // True while the catalogue holds replaced titles that no snapshot save has followed yet.
    bool alterado = false;
};

// Drops a name-search match that proved wrong: the title goes back to its
// panel base, and the resolution becomes a dated negation.
QCoro::Task<> largarPalpite(QPointer<ControladorCatalogo> catalogo, std::shared_ptr<BaseDados> bd, QString conta,
                            QString id, QHash<QString, ResolucaoTmdb> &aGravar, std::optional<JsonPainel> ficha,
                            EstadoPassagem &estado, MetricasSincronizacao &metricas, qint64 agoraMs) {
    if (!catalogo || !catalogo->tituloDoCatalogo(id)) {
        co_return;
    }
    std::optional<QString> base;
    if (estado.bases.contains(id)) {
        base = estado.bases.take(id);
    } else {
        auto leitura = lerBaseFichaAdiada(bd, conta, id);
        base = co_await leitura;
    }
    // The stored resolution is required because its signature goes into the negation; without it,
    // or without a base, the title keeps its match.
    if (!catalogo || !base || !estado.guardadas.contains(id)) {
        co_return;
    }
    // Read again after the wait, since the title may have been replaced or removed meanwhile.
    const TituloPtr atual = catalogo->tituloDoCatalogo(id);
    if (!atual) {
        co_return;
    }
    // Stored text, read with the nesting bound of any outside JSON.
    JsonPainel mapa = JsonPainel::object();
    // Text that does not parse, or is not an object, counts as an empty base, so the title still
    // loses its match.
    try {
        mapa = lerJsonExterno(base->toStdString());
    } catch (const ErroJsonExterno &) {
    }
    TituloPtr t = Titulo::daBaseCompacta(*atual, mapa.is_object() ? mapa : JsonPainel::object());
    ResolucaoTmdb negacao;
    negacao.assinatura = estado.guardadas.value(id).assinatura;
    negacao.ultimaTentativa = agoraMs;
    aGravar.insert(id, negacao);
    ++metricas.palpitesLargados;
    // A waiting title is dropped while another title's record is being handled, so its own record
    // is not at hand: it gets its base now and a new plot request. With a record, the plot is
    // taken from it at once.
    if (!ficha) {
        catalogo->substituirTitulo(t);
        estado.pedidosSinopse.insert(id, *base);
    } else {
        const TituloPtr comPlot = Titulo::comSinopseDaFicha(t, ficha);
        if (!comPlot->synopsis.isEmpty()) {
            t = comPlot->comFontesDe(*t);
        }
        catalogo->substituirTitulo(t);
    }
    estado.alterado = true;
}

// Needs a live catalogue on entry, and checks it again after the save because that waits. A failed
// save is only logged, and the changed flag is cleared either way.
QCoro::Task<> guardarSnapshotEPessoas(QPointer<ControladorCatalogo> catalogo, const ContextoPassagemFichas &ctx,
                                      EstadoPassagem &estado) {
    catalogo->juntarPessoas(estado.pessoas);
    if (ctx.guardarSnapshot) {
        try {
            auto gravacao = ctx.guardarSnapshot();
            co_await gravacao;
        } catch (const std::exception &e) {
            qCInfo(zunaDiagnostico, "DiduZivo: snapshot da passagem de fichas não guardado. Causa: %s", e.what());
        }
    }
    if (catalogo) {
        catalogo->notificarSeAtivo();
    }
    estado.alterado = false;
}

} // namespace

// Changes no title itself: it returns what was learnt and the caller applies it. ok false means a
// failure worth retrying, so the caller keeps the entry; an id without a panel number returns ok
// with nothing filled in.
QCoro::Task<ResultadoConfirmacao>
resolverPelaFichaPainel(TituloPtr titulo, MotivoFichaAdiada motivo, std::shared_ptr<ClienteFonte> fonte,
                        std::shared_ptr<ClienteTmdb> tmdb, std::optional<ResolucaoTmdb> guardada,
                        PessoasNovas &pessoas, AmostragemFichas &amostragem, MetricasSincronizacao &metricas,
                        LimitadorAdaptativo &limitador) {
    ResultadoConfirmacao r;
    const std::optional<qint64> idPainel = idPainelDoId(titulo->id);
    if (!idPainel) {
        co_return r;
    }
    const bool filme = titulo->tipo == TipoTitulo::filme;
    ++metricas.pedidasEmFundo;
    JsonPainel ficha;
    try {
        const qint64 idNoPainel = *idPainel;
        auto pedido = limitador.executar([fonte, filme, idNoPainel]() {
            return filme ? fonte->fichaFilme(idNoPainel) : fonte->fichaSerie(idNoPainel);
        });
        ficha = co_await pedido;
        limitador.registarSucesso();
    } catch (const std::exception &erro) {
        limitador.registarFalha(erro);
        ++metricas.recusadosFalhados;
        r.ok = false;
        co_return r;
    }
    std::optional<qint64> id = lerTmdbIdDaFicha(ficha);
    // An id outside 1 to kIdTmdbMaximo, such as 0, counts as no id, both in the sample below and
    // for the caller.
    if (id && (*id < 1 || *id > kIdTmdbMaximo)) {
        id.reset();
    }
    const QString tipoTmdb = filme ? QStringLiteral("movie") : QStringLiteral("tv");
    amostragem.registar(fonteDoId(titulo->id), tipoTmdb, id.has_value());
    r.ficha = ficha;
    r.tmdbIdFicha = id;
    // The id is known to be present here, so a stored negation without an id can never pass as a
    // confirmation.
    if (id && guardada && guardada->tmdbId == id) {
        ++metricas.confirmadas;
        co_return r;
    }
    // The record names another id than the stored one and wins over it: with 600 stored and 550 in
    // the record, the details of 550 are fetched and replace the match under the same signature.
    if (id && guardada && tmdb) {
        try {
            const TmdbKind kind = filme ? TmdbKind::movie : TmdbKind::tv;
            auto pedido = pedirDetalhesTmdb(tmdb, kind, *id);
            const JsonTmdb detalhes = co_await pedido;
            const FichaTmdb f = lerFichaTmdb(kind, detalhes);
            for (const CreditoTmdb &c : f.pessoas) {
                pessoas.insert(c.chave, c.pessoa);
            }
            ++metricas.corrigidas;
            ResolucaoTmdb nova;
            nova.assinatura = guardada->assinatura;
            nova.tmdbId = *id;
            nova.det = detalhes;
            r.resolucao = nova;
            r.titulo = Titulo::comFichaTmdb(*titulo, f);
            co_return r;
        } catch (const TmdbException &e) {
            // A 404 means TMDB does not have the record's id, so asking again is pointless and the
            // plot may still be used. Other errors leave the entry for a later pass.
            if (e.numero() != 404) {
                r.ok = false;
                co_return r;
            }
        } catch (const std::exception &) {
            r.ok = false;
            co_return r;
        }
    }
    if (motivo == MotivoFichaAdiada::sinopse && !titulo->tmdbId && titulo->synopsis.isEmpty()) {
        const TituloPtr t2 = Titulo::comSinopseDaFicha(titulo, ficha);
        if (!t2->synopsis.isEmpty()) {
            r.titulo = t2->comFontesDe(*titulo);
        }
    }
    co_return r;
}

QCoro::Task<> passarFichasEmFundo(QPointer<ControladorCatalogo> catalogo, std::shared_ptr<ClienteTmdb> tmdb,
                                  QString conta, ContextoPassagemFichas ctx, int geracao) {
    const Relogio &relogio = ctx.relogio ? *ctx.relogio : Relogio::sistema();
    const EsperaFichas esperar = ctx.esperar ? ctx.esperar : EsperaFichas(esperarFichasTempoReal);
    std::optional<MetricasSincronizacao> metricas;
    EstadoPassagem estado;
    auto segue = [&catalogo, geracao] { return ControladorCatalogo::segueGeracao(catalogo, geracao); };
    try {
        auto abertura = abrirBaseDados();
        const std::shared_ptr<BaseDados> bd = co_await abertura;
        auto contagem = contarFichasAdiadas(bd, conta);
        const int adiadas = co_await contagem;
        // Leaves before metricas is filled, which is why a run with nothing to do prints no
        // report.
        if (adiadas == 0 || !catalogo) {
            co_return;
        }
        std::optional<int> maxLigacoes;
        if (catalogo->carga().ultimaInfoConta && catalogo->carga().ultimaInfoConta->maxLigacoes) {
            maxLigacoes = static_cast<int>(*catalogo->carga().ultimaInfoConta->maxLigacoes);
        }
        LimitadorAdaptativo limitador(maxLigacoes, &relogio, esperar);
        auto leituraAmostras = lerAmostrasFichas(bd);
        AmostragemFichas amostragem(co_await leituraAmostras, &relogio);
        metricas.emplace();
        auto leituraResolucoes = carregarResolucoes(conta);
        estado.guardadas = co_await leituraResolucoes;

        QList<EntradaFichaAdiada> entradas;
        std::optional<QString> ultimo;
        while (true) {
            auto pagina = lerFichasAdiadas(bd, conta, ultimo);
            const QList<EntradaFichaAdiada> linhas = co_await pagina;
            entradas += linhas;
            // A short page is the last one. When the rows fill exactly two pages, a third, empty
            // read ends the loop before constLast is reached.
            if (linhas.size() < limitesCache::linhasPorPaginaFichas) {
                break;
            }
            ultimo = linhas.constLast().id;
            co_await proximaVolta();
        }

        qint64 ultimaGravacao = relogio.agoraMs();
        int falhasSeguidas = 0;
        const QString idioma = tmdb ? tmdb->idioma() : QStringLiteral("pt-PT");
        for (const EntradaFichaAdiada &entrada : std::as_const(entradas)) {
            if (!segue()) {
                break;
            }
            // Polls while notifications are paused, every 2 seconds by default. The generation is
            // tested first, which also guards the pointer, and once more after the loop because a
            // newer load ends it too.
            while (segue() && catalogo->pausasNotificacao() > 0) {
                auto espera = esperar(ctx.esperaVideo);
                co_await espera;
            }
            if (!segue()) {
                break;
            }
            const QString id = entrada.id;
            const TituloPtr titulo = catalogo->tituloDoCatalogo(id);
            const std::shared_ptr<ClienteFonte> fonte = catalogo->clientes().valor(fonteDoId(id));
            // With the title or its source gone, the entry can never be answered, so it is deleted
            // without a request and leaves the failure count as it was.
            if (!titulo || !fonte) {
                auto apagar = apagarFichasAdiadas(bd, conta, {id});
                co_await apagar;
                continue;
            }
            auto comDetalhes = carregarResolucoesComDetalhes(estado.guardadas, {id}, idioma);
            const QHash<QString, ResolucaoTmdb> resolucoes = co_await comDetalhes;
            std::optional<ResolucaoTmdb> guardada;
            if (resolucoes.contains(id)) {
                guardada = resolucoes.value(id);
            }
            // An unknown reason is read as a plot request, which never drops this title's own
            // match for lack of an id.
            const MotivoFichaAdiada motivo = motivoFichaDeNome(entrada.motivo).value_or(MotivoFichaAdiada::sinopse);
            auto resolucao = resolverPelaFichaPainel(titulo, motivo, fonte, tmdb, guardada, estado.pessoas,
                                                     amostragem, *metricas, limitador);
            const ResultadoConfirmacao resultado = co_await resolucao;
            if (!segue()) {
                break;
            }
            if (!resultado.ok) {
                // Only failures in a row count: with the default limit of 20, 19 failures and one
                // handled entry start again from 0. Failed entries stay stored.
                if (++falhasSeguidas >= ctx.falhasParaParar) {
                    break;
                }
                continue;
            }
            QHash<QString, ResolucaoTmdb> aGravar;
            if (resultado.resolucao) {
                aGravar.insert(id, *resultado.resolucao);
            }
            if (resultado.titulo) {
                const TituloPtr atual = catalogo->tituloDoCatalogo(id);
                // The same pointer means nothing touched the title during the request. Otherwise
                // the result is applied only if type and chaveDedupe still agree, using the
                // current title's sources.
                if (atual == titulo) {
                    catalogo->substituirTitulo(resultado.titulo);
                    estado.alterado = true;
                } else if (atual && atual->tipo == resultado.titulo->tipo &&
                           atual->chaveDedupe == resultado.titulo->chaveDedupe) {
                    catalogo->substituirTitulo(resultado.titulo->comFontesDe(*atual));
                    estado.alterado = true;
                }
            }
            const qint64 agora = relogio.agoraMs();
            if (resultado.tmdbIdFicha) {
                const qint64 idFicha = *resultado.tmdbIdFicha;
                std::optional<qint64> idResolucao;
                if (resultado.resolucao) {
                    idResolucao = resultado.resolucao->tmdbId;
                } else if (estado.guardadas.contains(id)) {
                    idResolucao = estado.guardadas.value(id).tmdbId;
                }
                // Only a match that agrees with the record feeds the index. If the record says
                // 550, TMDB answered 404 and 600 is stored, nothing is registered.
                if (idResolucao == idFicha) {
                    if (const TituloPtr atual = catalogo->tituloDoCatalogo(id)) {
                        const DadosCarregamento &carga = catalogo->carga();
                        AcessoPartesCatalogo::indiceTmdb(*catalogo)
                            .registarFicha(*atual, idFicha, carga.listasDoFornecedor, carga.idAparelho);
                    }
                }
                estado.confirmadasPorFicha[idFicha].insert(id);
                // Example: A was matched to 100 but its record had no id, so it waits; when B's
                // record names 100, A is dropped here. Titles that no longer carry that id are
                // skipped.
                const QSet<QString> outros = estado.aguardam.take(idFicha);
                for (const QString &outro : outros) {
                    const TituloPtr t = catalogo->tituloDoCatalogo(outro);
                    if (outro == id || !t || t->tmdbId != idFicha) {
                        continue;
                    }
                    auto largar =
                        largarPalpite(catalogo, bd, conta, outro, aGravar, std::nullopt, estado, *metricas, agora);
                    co_await largar;
                }
            } else if (motivo == MotivoFichaAdiada::confirmar) {
                const TituloPtr atual = catalogo ? catalogo->tituloDoCatalogo(id) : nullptr;
                if (atual && atual->tmdbId) {
                    const qint64 idAtual = *atual->tmdbId;
                    const QSet<QString> confirmadas = estado.confirmadasPorFicha.value(idAtual);
                    const bool outroConfirmou =
                        std::any_of(confirmadas.cbegin(), confirmadas.cend(), [&id](const QString &c) { return c != id; });
                    // The reverse order of the case above: another title's record already claimed
                    // this id, so the match falls at once.
                    if (outroConfirmou) {
                        auto largar =
                            largarPalpite(catalogo, bd, conta, id, aGravar, resultado.ficha, estado, *metricas, agora);
                        co_await largar;
                    } else {
                        auto leitura = lerBaseFichaAdiada(bd, conta, id);
                        const std::optional<QString> base = co_await leitura;
                        if (base) {
                            estado.aguardam[idAtual].insert(id);
                            estado.bases.insert(id, *base);
                        }
                    }
                }
            }
            if (!catalogo) {
                break;
            }
            if (!aGravar.isEmpty()) {
                auto gravacao = gravarResolucoesEDetalhes(conta, aGravar, idioma);
                co_await gravacao;
                // Keeps the in-memory rows in step with the database, since later entries and
                // drops read them from here.
                for (auto it = aGravar.cbegin(); it != aGravar.cend(); ++it) {
                    const ResolucaoTmdb &r = it.value();
                    estado.guardadas.insert(it.key(),
                                            LinhaResolucao{r.assinatura, r.tentativas, r.tmdbId, r.ultimaTentativa});
                }
            }
            auto apagar = apagarFichasAdiadas(bd, conta, {id});
            co_await apagar;
            // Written after the deletion above, so a new request for the same title is not erased
            // with the old entry. The list being walked was read earlier, so these wait for a
            // later pass.
            if (!estado.pedidosSinopse.isEmpty()) {
                QList<EntradaFichaAdiada> novas;
                for (auto it = estado.pedidosSinopse.cbegin(); it != estado.pedidosSinopse.cend(); ++it) {
                    novas.push_back({it.key(), nomeMotivoFicha(MotivoFichaAdiada::sinopse), it.value()});
                }
                estado.pedidosSinopse.clear();
                auto gravacao = gravarFichasAdiadas(bd, conta, novas);
                co_await gravacao;
            }
            auto amostras = gravarAmostrasFichas(bd, amostragem.linhas());
            co_await amostras;
            // No save while notifications are paused. The clock starts with the loop, so by
            // default the first save comes after two minutes at the earliest.
            if (catalogo && estado.alterado && catalogo->pausasNotificacao() == 0 &&
                relogio.agoraMs() - ultimaGravacao >= ctx.intervaloSnapshot.count()) {
                ultimaGravacao = relogio.agoraMs();
                auto gravacao = guardarSnapshotEPessoas(catalogo, ctx, estado);
                co_await gravacao;
            }
            falhasSeguidas = 0;
        }
        // Saves what changed since the last periodic save, unless a newer load has taken over.
        if (estado.alterado && segue()) {
            auto gravacao = guardarSnapshotEPessoas(catalogo, ctx, estado);
            co_await gravacao;
        }
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: a passagem de fichas em segundo plano parou. Causa: %s", e.what());
    }
    if (metricas) {
        qCInfo(zunaDiagnostico, "%s", qUtf8Printable(metricas->relatorio()));
    }
}

} // namespace zuna
