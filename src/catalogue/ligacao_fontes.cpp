/*
 * Turns configured sources into clients, runs one load job per source and folds the outcomes into
 * a single summary, then judges from that summary whether refused accounts have expired.
 * `ligarFontesEListar` makes the jobs, each a `ligarFonte` coroutine that reports trouble inside
 * its result, and awaits them in source order. Jobs running side by side share one text pool,
 * which each lets go after building its listing. `decidirExpiracao` works from account infos and
 * refusals such as that summary holds, and reads the stored expiry dates before it updates them.
 */
#include "catalogue/ligacao_fontes.h"

#include "catalogue/textos_comuns.h"
#include "core/credenciais.h"
#include "core/partes_paralelas.h"
#include "core/tarefas.h"
#include "net/trabalhador.h"
#include "platform/diagnostico.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace zuna {

std::shared_ptr<ClienteFonte> criarClienteFonte(const Fonte &fonte, const OpcoesClientesFonte &opcoes) {
    if (fonte.m3uUrl) {
        return std::make_shared<ClienteM3u>(fonte.m3uUrl->trimmed(), opcoes.m3u);
    }
    return std::make_shared<ClienteXtream>(fonte.host, fonte.username, fonte.password, opcoes.xtream);
}

QList<FonteComCliente> fontesComClientes(const QList<Fonte> &fontes, const OpcoesClientesFonte &opcoes) {
    QList<FonteComCliente> r;
    r.reserve(fontes.size());
    for (const Fonte &f : fontes) {
        // `passwordEmFalta` travels with the client so that `ligarFonte` can refuse the source
        // without contacting it.
        r.push_back(FonteComCliente{criarClienteFonte(f, opcoes), f.id, f.nome, f.passwordEmFalta});
    }
    return r;
}

namespace {

// `listagem` stays null when the source was filtered out, failed, gave the same replies as before,
// or had its listing let go by `aoListar`; `carga` tells these cases apart.
struct ResultadoLigacaoFonte {
    ResultadoCargaFonte carga;
    ListagemFontePtr listagem;
    qsizetype entradasIgnoradas = 0;
};

// `textos`: the pool the listings of the sources listed side by side share their equal texts through.
QCoro::Task<ResultadoLigacaoFonte> ligarFonte(FonteComCliente fonte, OpcoesLigacao opcoes,
                                              std::shared_ptr<TextosComuns> textos) {
    ResultadoLigacaoFonte r;
    r.carga.idFonte = fonte.id;
    if (opcoes.filtro && !opcoes.filtro(fonte.id)) {
        r.carga.carregada = true;
        r.carga.ignorada = true;
        co_return r;
    }
    // Counted as a refusal, but one without account info, so `decidirExpiracao` has only the
    // stored date to judge it by.
    if (fonte.passwordEmFalta) {
        r.carga.credenciaisRecusadas = true;
        r.carga.motivoFalha = MotivoFalha::credenciaisRecusadas;
        r.carga.textoFalha = QStringLiteral("a password guardada não pôde ser lida");
        co_return r;
    }
    QString somas;
    // The sums are asked for only when `aoIgual` is there too, since that callback is what answers
    // for a source whose lists are not read.
    if (opcoes.somasGuardadas && opcoes.aoIgual) {
        auto leitura = opcoes.somasGuardadas(fonte.id);
        somas = co_await leitura;
    }
    auto carga = carregarListagemFonte(fonte.cliente, fonte.id, {}, opcoes.esperar, std::move(somas));
    r.carga = co_await std::move(carga);
    // The source still counts as loaded, but with no listing: the summary names it in
    // `idsCarregados` and leaves it out of `listagensFrescas`.
    if (r.carga.carregada && r.carga.listas && r.carga.listas->iguaisAsGuardadas) {
        r.carga.listas.reset();
        r.entradasIgnoradas = opcoes.aoIgual(fonte.id);
        co_return r;
    }
    if (r.carga.carregada && r.carga.listas) {
        try {
            // The live lists are shared before anyone else takes a copy of them.
            if (textos) {
                auto partilha = emTrabalhador([listas = &*r.carga.listas, textos] {
                    // `data()` detaches a shared list, so it is called once here, before the parts
                    // start; after that each part writes only to its own range of entries.
                    CanalListagem *const canais = listas->canais.data();
                    const auto n = static_cast<std::size_t>(listas->canais.size());
                    emPartes(n, partesPara(n, 4096),
                             [canais, &textos](std::size_t, std::size_t inicio, std::size_t fim) {
                                 LoteTextos lote;
                                 for (std::size_t i = inicio; i < fim; ++i) {
                                     juntarTextos(canais[i], lote);
                                 }
                                 textos->partilhar(lote);
                             });
                    return true;
                });
                co_await partilha;
            }
            if (opcoes.aoLerCanais) {
                const ListasFonte &listas = *r.carga.listas;
                opcoes.aoLerCanais(
                    std::make_shared<const ListagemFonte>(listas.idFonte, listas.canais, listas.categoriasCanais));
            }
            auto construcao = construirListagemEmFundo(std::move(*r.carga.listas), textos);
            r.listagem = co_await construcao;
            // This job's hold on the pool ends before `aoListar` is awaited, so a slow delivery
            // does not keep the pool in memory.
            textos.reset();
            // Read before the listing is moved into `aoListar`, which may give back none; the
            // count must outlive it.
            r.entradasIgnoradas = r.listagem ? r.listagem->entradasIgnoradas() : 0;
            if (opcoes.aoListar && r.listagem) {
                auto entrega = opcoes.aoListar(std::move(r.listagem));
                r.listagem = co_await entrega;
            }
        } catch (const std::exception &e) {
            // A failure while sharing, building or delivering turns a loaded source into a failed
            // one. It is not marked as a refusal, so it also keeps `todasRecusaram` false.
            r.carga.carregada = false;
            r.carga.infoConta.reset();
            r.carga.motivoFalha = MotivoFalha::outro;
            // The text goes through `limparCredenciais` with this source's secrets before it is
            // kept, because `ligarFontesEListar` writes `textoFalha` to the log.
            r.carga.textoFalha = limparCredenciais(QString::fromUtf8(e.what()), segredosDaFonte(*fonte.cliente));
        } catch (...) {
            r.carga.carregada = false;
            r.carga.infoConta.reset();
            r.carga.motivoFalha = MotivoFalha::outro;
            r.carga.textoFalha = QStringLiteral("falha desconhecida");
        }
        r.carga.listas.reset();
    }
    co_return r;
}

// Nobody waits for the provider reports; the count only matters to tests.
QCoro::Task<> semContagem(QCoro::Task<int> tarefa) {
    co_await tarefa;
}

} // namespace

QCoro::Task<ResumoLigacao> ligarFontesEListar(QList<FonteComCliente> fontes, OpcoesLigacao opcoes) {
    // A job starts as it is made: one after another, each is made once the one
    // before it ended.
    std::vector<QCoro::Task<ResultadoLigacaoFonte>> trabalhos;
    trabalhos.reserve(static_cast<std::size_t>(fontes.size()));
    // Listings built side by side are in memory together: what they hold alike
    // is kept once. The pool goes when the last of them is built.
    std::shared_ptr<TextosComuns> textos;
    // Only sources the filter lets through count: with three sources and one admitted, the count
    // is 1 and no pool is made.
    if (!opcoes.umaFonteDeCadaVez &&
        std::count_if(fontes.cbegin(), fontes.cend(), [&opcoes](const FonteComCliente &f) {
            return !opcoes.filtro || opcoes.filtro(f.id);
        }) > 1) {
        textos = std::make_shared<TextosComuns>();
    }
    if (!opcoes.umaFonteDeCadaVez) {
        for (const FonteComCliente &f : std::as_const(fontes)) {
            trabalhos.push_back(ligarFonte(f, opcoes, textos));
        }
    }
    // The jobs hold their own handles; keeping this one would hold the pool until the whole
    // summary was done.
    textos.reset();
    ResumoLigacao resumo;
    bool algumaParticipou = false;
    bool todasFalharam = true;
    bool todasRecusaram = true;
    for (qsizetype i = 0; i < fontes.size(); ++i) {
        if (opcoes.umaFonteDeCadaVez) {
            trabalhos.push_back(ligarFonte(fontes[i], opcoes, nullptr));
        }
        // Awaiting by position makes the summary follow the order of `fontes`, whichever job ends
        // first, so `primeiraInfo` is that of the earliest source in the list that has one.
        const ResultadoLigacaoFonte r = co_await trabalhos[static_cast<std::size_t>(i)];
        const ResultadoCargaFonte &c = r.carga;
        if (c.carregada && c.infoConta) {
            if (!resumo.primeiraInfo) {
                resumo.primeiraInfo = c.infoConta;
            }
            resumo.infos.push_back({c.idFonte, *c.infoConta});
        }
        // A filtered source is marked as loaded, so it has to leave here, before it could enter
        // `idsCarregados` or clear `todasFalharam`.
        if (c.ignorada) {
            continue;
        }
        algumaParticipou = true;
        if (!c.carregada) {
            // Every failed source is named with its cause, also when others
            // worked and the load goes on without it.
            qCInfo(zunaDiagnostico, "DiduZivo: a fonte %s não ligou (%s): %s", qPrintable(c.idFonte),
                   qPrintable(nomeMotivo(c.motivoFalha.value_or(MotivoFalha::outro))), qPrintable(c.textoFalha));
        }
        if (c.carregada) {
            resumo.idsCarregados.push_back(c.idFonte);
            resumo.entradasIgnoradas += r.entradasIgnoradas;
            if (r.listagem) {
                resumo.listagensFrescas.insert(c.idFonte, r.listagem);
            }
            todasFalharam = false;
        }
        if (c.credenciaisRecusadas) {
            resumo.recusas.push_back({c.idFonte, c.infoContaErro});
        } else {
            todasRecusaram = false;
        }
    }
    // Both flags start true, so `algumaParticipou` keeps an empty or fully filtered list from
    // reading as a failure. With one source refused and another timed out, `todasFalharam` is true
    // and `todasRecusaram` false.
    resumo.todasFalharam = algumaParticipou && todasFalharam;
    resumo.todasRecusaram = resumo.todasFalharam && todasRecusaram;
    co_return resumo;
}

QCoro::Task<DecisaoExpiracao> decidirExpiracao(InfosPorFonte infos, QList<FonteComCliente> fontes,
                                               RecusasPorFonte recusas, bool todasRecusaram,
                                               ExpiracaoSubscricoes &expiracoes,
                                               ListasDoFornecedor *fornecedor, QDateTime agora) {
    DecisaoExpiracao decisao;
    if (infos.isEmpty() && recusas.isEmpty()) {
        co_return decisao;
    }
    decisao.avaliada = true;
    auto carga = expiracoes.carregar();
    co_await carga;

    QList<QPair<QString, std::optional<QDateTime>>> expiradas;
    for (const auto &[id, recusa] : std::as_const(recusas)) {
        const std::optional<QDateTime> guardada = expiracoes.expiraEm(id);
        // The date the refusal carried wins over the stored one. A refusal that itself says
        // expired counts even without a date; otherwise the date must lie strictly before `agora`.
        const std::optional<QDateTime> data = recusa && recusa->expiraEm ? recusa->expiraEm : guardada;
        if (recusa && recusa->expirada()) {
            expiradas.push_back({id, data});
        } else if (data && *data < agora) {
            expiradas.push_back({id, data});
        }
    }

    auto atualizacao = expiracoes.atualizar(infos);
    co_await atualizacao;
    if (fornecedor) {
        iniciarTarefa(semContagem(fornecedor->reportarValidades(infos)));
    }

    QHash<QString, QString> nomes;
    for (const FonteComCliente &f : std::as_const(fontes)) {
        nomes.insert(f.id, f.nome);
    }
    auto nomeDe = [&nomes](const QString &id) {
        const QString nome = nomes.value(id);
        return nome.isEmpty() ? QStringLiteral("Lista") : nome;
    };
    QSet<QString> idsExpirados;
    for (const auto &e : std::as_const(expiradas)) {
        idsExpirados.insert(e.first);
    }

    // Each refusal adds at most one entry to `expiradas`, so equal sizes mean all of them expired.
    // Two refusals with one expired fall through to the warnings.
    if (todasRecusaram && !expiradas.isEmpty() && expiradas.size() == recusas.size()) {
        QList<QDateTime> datas;
        QStringList listas;
        for (const auto &[id, data] : std::as_const(expiradas)) {
            if (data && data->isValid()) {
                datas.push_back(*data);
            }
            listas.push_back(nomeDe(id));
        }
        std::sort(datas.begin(), datas.end());
        EstadoBloqueio bloqueio;
        // The lock shows the latest valid date: from 1 and 5 March it takes 5 March, and with no
        // valid date it stays empty.
        bloqueio.expiraEm = datas.isEmpty() ? std::nullopt : std::optional<QDateTime>(datas.last());
        bloqueio.listas = listas;
        decisao.bloqueio = bloqueio;
        for (const FonteComCliente &f : std::as_const(fontes)) {
            if (idsExpirados.contains(f.id)) {
                decisao.fontesExpiradas.push_back(f);
            }
        }
        co_return decisao;
    }
    for (const auto &[id, data] : std::as_const(expiradas)) {
        const QString nome = nomeDe(id);
        auto existente = std::find_if(decisao.avisosExpiracao.begin(), decisao.avisosExpiracao.end(),
                                      [&nome](const auto &a) { return a.first == nome; });
        // Warnings are keyed by name, so lists of the same name share one entry: it keeps its
        // first place and takes the later list's date, even when that is none.
        if (existente != decisao.avisosExpiracao.end()) {
            existente->second = data;
        } else {
            decisao.avisosExpiracao.push_back({nome, data});
        }
    }
    co_return decisao;
}

} // namespace zuna
