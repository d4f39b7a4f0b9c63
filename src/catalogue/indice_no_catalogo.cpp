/*
 * Fills in TMDB ids for groups still waiting for one from the lines of a shared index, and queues
 * local results for that index. aplicarIndicePartilhado picks the candidate groups, downloads one
 * lot per provider list, matches the two and stores the outcome in blocks, in the database first
 * and then in the map passed in. porNaFilaIndice goes the other way and turns resolutions into
 * index lines. In both, a standard exception ends the work with one log line and does not reach
 * the caller. limparDadosTmdb removes the stored results.
 */
#include "catalogue/indice_no_catalogo.h"

#include "catalogue/controlador_catalogo.h"
#include "catalogue/identificadores.h"
#include "catalogue/tmdb_guardado.h"
#include "core/armazenamento.h"
#include "core/base_dados.h"
#include "platform/diagnostico.h"

#include <QDir>
#include <QFile>

namespace zuna {

namespace {

constexpr qint64 msPorDia = 86'400'000;
// Sizes of the portions handled between turns of the event loop, or per database write for the
// last, so a long catalogue does not hold up the thread.
constexpr int gruposPorVolta = 256;
constexpr qsizetype candidatosPorBloco = 2000;
constexpr qsizetype resolucoesPorEscrita = 500;

// Entries are asked in their order and the first id wins, even when later entries carry another.
template <typename Entrada> std::optional<qint64> primeiroIdDoPainel(const EntradasGrupo<Entrada> &entradas) {
    for (const Entrada &e : entradas) {
        if (e.tmdbId) {
            return e.tmdbId;
        }
    }
    return std::nullopt;
}

// A resolution the index may still replace: none, made for another name, or
// failed and not resting.
bool resolucaoAberta(const std::optional<ResolucaoTmdb> &r, const QString &assinatura, qint64 agoraMs) {
    // A resolution for the same name with no failed attempts is settled, even when it holds no id.
    return !r || r->assinatura != assinatura ||
           (r->tentativas > 0 && !resolucaoEmPausa(r->tentativas, r->ultimaTentativa, agoraMs));
}

std::optional<ResolucaoTmdb> resolucaoDe(const QHash<QString, ResolucaoTmdb> &resolucoes, const QString &id) {
    const auto it = resolucoes.constFind(id);
    return it == resolucoes.cend() ? std::nullopt : std::optional<ResolucaoTmdb>(*it);
}

} // namespace

// Does no reading or downloading: it matches candidates against lots already in memory. An id from
// one list beats a negative line from another: with a negative line in the first and id 42 in the
// second, the result is 42. Candidates without a usable line are absent from the result.
QHash<QString, ResolucaoTmdb>
resolucoesDoIndicePartilhado(const QList<CandidatoIndice> &candidatos,
                             const QHash<QString, std::shared_ptr<LoteIndiceTmdb>> &lotes,
                             const QSet<qint64> &idsDoPainel, qint64 hoje) {
    QHash<QString, ResolucaoTmdb> r;
    for (const CandidatoIndice &c : candidatos) {
        const QString chave = codigoTipoIndice(c.tipo) + QLatin1Char('|') + c.chave;
        LinhaIndicePtr comId;
        LinhaIndicePtr negacao;
        for (const QString &lista : c.listas) {
            const auto lote = lotes.value(lista);
            if (!lote || lote->linhas.vazio()) {
                continue;
            }
            const LinhaIndicePtr linha = lote->linhas.linha(chave);
            // A line no longer in force counts as missing, so a later list can still answer.
            if (!linha || !linha->emVigor(hoje)) {
                continue;
            }
            // A search's answer yields to a panel that gives the id to another work.
            if (linha->origem == OrigemIndice::pesquisa && linha->tmdbId && idsDoPainel.contains(*linha->tmdbId)) {
                continue;
            }
            if (linha->tmdbId) {
                comId = linha;
                break;
            }
            // The first negative line in list order is kept; the loop goes on because a later list
            // may hold an id.
            if (!negacao) {
                negacao = linha;
            }
        }
        ResolucaoTmdb res;
        // Signed with the candidate's present name and year, so a later rename makes
        // resolucaoAberta open it again.
        res.assinatura = assinaturaResolucao(c.nome, c.ano);
        if (comId) {
            res.tmdbId = comId->tmdbId;
        } else if (negacao) {
            // The line's day becomes its UTC midnight in epoch milliseconds: day 20000 gives
            // 1728000000000.
            res.ultimaTentativa = negacao->dia * msPorDia;
        } else {
            continue;
        }
        r.insert(c.idGrupo, res);
    }
    return r;
}

QCoro::Task<> aplicarIndicePartilhado(QPointer<ControladorCatalogo> catalogo, AplicacaoIndice a) {
    // The lambda refers to parameters held in the coroutine frame, so its references last across
    // suspensions. It is asked again before each block is written, because the catalogue can move
    // to another generation during the waits.
    auto segue = [&catalogo, &a] { return ControladorCatalogo::segueGeracao(catalogo, a.geracao); };
    try {
        // Without a device id, provider lists, an account client and a map to fill there is
        // nothing to do, and the function returns with no effect.
        if (!catalogo || !catalogo->carga().idAparelho || catalogo->carga().listasDoFornecedor.isEmpty() ||
            !catalogo->indiceTmdb().clienteConta() || !a.resolucoes) {
            co_return;
        }
        if (a.cliente.pasta.isEmpty()) {
            a.cliente.pasta = catalogo->indiceTmdb().opcoes().pasta.isEmpty()
                                  ? pastaBaseDados()
                                  : catalogo->indiceTmdb().opcoes().pasta;
        }
        ClienteIndiceTmdb cliente(catalogo->indiceTmdb().clienteConta(), *catalogo->carga().idAparelho,
                                  a.cliente);
        const QString conta = catalogo->carga().chaveConta.value_or(QString());
        const QStringList listasFornecedor = catalogo->carga().listasDoFornecedor;
        const std::shared_ptr<IndiceTmdbPartilhado> indice = catalogo->indiceTmdbPartilhado();
        if (indice) {
            for (const QString &lista : listasFornecedor) {
                auto leitura = indice->carregarPendentes(lista);
                co_await leitura;
            }
            indice->sincronizar(true);
        }
        // One instant serves the whole run, so pauses and the validity day are judged by the same
        // clock reading.
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();

        QList<CandidatoIndice> candidatos;
        QStringList listasUsadas;
        int vistos = 0;
        for (const GrupoPendenteIndice &g : std::as_const(a.pendentes)) {
            // Skipped groups count too: 600 groups give a turn at the 256th and the 512th.
            if (++vistos % gruposPorVolta == 0) {
                co_await proximaVolta();
                if (!segue()) {
                    co_return;
                }
            }
            CandidatoIndice c;
            c.idGrupo = g.idGrupo;
            bool idDoPainel = false;
            // A group holding both films and series is treated as films.
            if (g.filmes) {
                c.chave = g.filmes->chave;
                c.nome = g.filmes->titulo;
                c.ano = g.filmes->ano;
                c.tipo = TipoIndice::filme;
                idDoPainel = primeiroIdDoPainel(g.filmes->entradas).has_value();
            } else if (g.series) {
                c.chave = g.series->chave;
                c.nome = g.series->titulo;
                c.ano = g.series->ano;
                c.tipo = TipoIndice::serie;
                idDoPainel = primeiroIdDoPainel(g.series->entradas).has_value();
            } else {
                continue;
            }
            // An id from the panel makes the index needless, and a settled or resting resolution
            // is not asked for again.
            if (idDoPainel ||
                !resolucaoAberta(resolucaoDe(*a.resolucoes, c.idGrupo), assinaturaResolucao(c.nome, c.ano), agora)) {
                continue;
            }
            c.listas = fontesDoFornecedorNoGrupo(catalogo->carga().listasDoFornecedor,
                                                 g.filmes ? &*g.filmes : nullptr, g.series ? &*g.series : nullptr);
            if (c.listas.isEmpty()) {
                continue;
            }
            for (const QString &l : std::as_const(c.listas)) {
                // Each list is noted once, so its lot is downloaded once even if many groups share
                // it.
                if (!listasUsadas.contains(l)) {
                    listasUsadas.push_back(l);
                }
            }
            candidatos.push_back(c);
        }
        if (candidatos.isEmpty() || !segue()) {
            co_return;
        }

        QHash<QString, std::shared_ptr<LoteIndiceTmdb>> lotes;
        for (const QString &lista : std::as_const(listasUsadas)) {
            auto descarga = cliente.descarregarLote(lista);
            const std::shared_ptr<LoteIndiceTmdb> lote = co_await descarga;
            if (!lote) {
                continue;
            }
            // The shared index receives empty lots as well; only lots with lines take part in the
            // matching.
            if (indice) {
                indice->definirLote(lista, lote);
            }
            if (!lote->linhas.vazio()) {
                lotes.insert(lista, lote);
            }
        }
        if (lotes.isEmpty() || !segue()) {
            co_return;
        }

        const qint64 hoje = diaDoEpoch(agora);
        QHash<QString, ResolucaoTmdb> novas;
        for (qsizetype i = 0; i < candidatos.size(); i += candidatosPorBloco) {
            novas.insert(resolucoesDoIndicePartilhado(candidatos.mid(i, candidatosPorBloco), lotes, a.idsDoPainel, hoje));
            co_await proximaVolta();
        }

        const QStringList ids = novas.keys();
        for (qsizetype i = 0; i < ids.size(); i += resolucoesPorEscrita) {
            if (!segue()) {
                co_return;
            }
            QHash<QString, ResolucaoTmdb> bloco;
            for (const QString &id : ids.mid(i, resolucoesPorEscrita)) {
                const ResolucaoTmdb &nova = novas[id];
                // Checked again because the waits above leave time for the group to be resolved by
                // other means.
                if (!catalogo->afinacao().porAfinar().contains(id) ||
                    !resolucaoAberta(resolucaoDe(*a.resolucoes, id), nova.assinatura, agora)) {
                    continue;
                }
                bloco.insert(id, nova);
            }
            if (bloco.isEmpty()) {
                continue;
            }
            // Written before the map is touched: if the write throws, this block is not shown as
            // resolved in memory, while earlier blocks stay.
            auto gravacao = gravarResolucoesEDetalhes(conta, bloco, a.idioma);
            co_await gravacao;
            for (auto it = bloco.cbegin(); it != bloco.cend(); ++it) {
                a.resolucoes->insert(it.key(), it.value());
                if (a.metricas) {
                    ++(it->tmdbId ? a.metricas->idsDoIndice : a.metricas->negacoesDoIndice);
                }
            }
        }
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: índice TMDB não aplicado, afina como hoje (%s)", e.what());
    }
}

void porNaFilaIndice(ControladorCatalogo &catalogo, const QList<GrupoPendenteIndice> &fatia,
                     const QHash<QString, OrigemIndice> &origens, const QHash<QString, ResolucaoTmdb> &resolucoes) {
    if (origens.isEmpty()) {
        return;
    }
    try {
        const auto indice = catalogo.indiceTmdbPartilhado();
        if (!indice) {
            return;
        }
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        for (const GrupoPendenteIndice &g : fatia) {
            const auto origem = origens.constFind(g.idGrupo);
            if (origem == origens.cend()) {
                continue;
            }
            const QStringList listas = fontesDoFornecedorNoGrupo(catalogo.carga().listasDoFornecedor,
                                                                 g.filmes ? &*g.filmes : nullptr,
                                                                 g.series ? &*g.series : nullptr);
            if (listas.isEmpty()) {
                continue;
            }
            const QString chave = g.filmes ? g.filmes->chave : g.series ? g.series->chave : QString();
            // The panel's id and the resolution's id go in separately; criarLinhaIndice may return
            // none, and the group is then left out.
            const std::optional<qint64> doPainel =
                g.filmes ? primeiroIdDoPainel(g.filmes->entradas)
                         : (g.series ? primeiroIdDoPainel(g.series->entradas) : std::nullopt);
            const auto resolucao = resolucaoDe(resolucoes, g.idGrupo);
            const auto linha = criarLinhaIndice(chave, *origem, agora, g.filmes ? TipoIndice::filme : TipoIndice::serie,
                                                resolucao ? resolucao->tmdbId : std::nullopt, doPainel);
            if (!linha) {
                continue;
            }
            const auto partilhada = std::make_shared<const LinhaIndice>(*linha);
            for (const QString &lista : listas) {
                indice->adicionarLinhas(lista, {partilhada});
            }
        }
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: índice TMDB, linha não posta na fila (%s)", e.what());
    }
}

QCoro::Task<bool> limparDadosTmdb(QPointer<ControladorCatalogo> catalogo) {
    if (!catalogo || catalogo->clientes().vazio()) {
        co_return false;
    }
    // Key and folder are taken before the first wait, as the controller may be gone afterwards.
    // Sources b and a give "a+b".
    const QString conta = juntarOrdenadoComMais(catalogo->clientes().ids());
    const QString pasta = catalogo->indiceTmdb().opcoes().pasta.isEmpty()
                              ? pastaBaseDados()
                              : catalogo->indiceTmdb().opcoes().pasta;
    auto snapshot = apagarSnapshotDaConta(conta);
    co_await snapshot;
    auto resolucoes = limparResolucoes();
    co_await resolucoes;
    const QDir dir(pasta);
    // QDir::Files leaves folders with a matching name alone, and a file that cannot be removed
    // does not stop the others.
    for (const QString &nome : dir.entryList({QStringLiteral("indice_tmdb_*")}, QDir::Files)) {
        QFile::remove(dir.filePath(nome));
    }
    co_return true;
}

} // namespace zuna
