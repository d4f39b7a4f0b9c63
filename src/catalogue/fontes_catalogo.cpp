/*
 * Brings one source into the displayed catalogue, refreshes it or takes it out, by gathering the
 * listings of the shown sources in client order and handing them to aplicarPatchFonte with the
 * source's new listing, or a null one when it leaves. ativarFonte patches from the stored listing
 * and then calls recarregarFonte, which reads the server through lerEAplicarFonte; decidirArranque
 * waits for running loads, patches out what left and refreshes what arrived. When a needed listing
 * is missing, control can pass to a full load. The controller may vanish during a wait, so its
 * QPointer is tested again afterwards.
 */
#include "catalogue/fontes_catalogo.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/identificadores.h"
#include "catalogue/ligacao_fontes.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "metadata/cliente_tmdb.h"

#include <QHash>
#include <QSet>

namespace zuna {

namespace {

// Without settings every source counts as shown, as in a load.
bool mostrada(const QPointer<Definicoes> &definicoes, const QString &id) {
    return !definicoes || definicoes->fonteVisivel(id);
}

// The ids of the current clients, in their order, that the settings show or that are `extra`.
QStringList visiveisLigadas(const ControladorCatalogo &catalogo, const QPointer<Definicoes> &definicoes,
                            const QString &extra) {
    // Without settings all client ids come back, so `extra` needs no special case. With them, an
    // `extra` that has no client is still left out, because the walk is over the clients.
    return definicoes ? catalogo.fontes().visiveis(*definicoes, extra) : catalogo.clientes().ids();
}

// Works on its own copy of the list: callers go on using the full `ids` to know where the source
// sits among the others.
QStringList sem(QStringList ids, const QString &id) {
    ids.removeAll(id);
    return ids;
}

ListagemFontePtr listagemVazia(const QString &id) {
    return std::make_shared<const ListagemFonte>(id);
}

// Steps of a refresh once the source is marked as being refreshed.
QCoro::Task<bool> lerEAplicarFonte(QPointer<ControladorCatalogo> catalogo, QString idFonte, bool escondida,
                                   int geracao, QStringList ids, QList<ListagemFontePtr> outras,
                                   OpcoesLigacao ligacao) {
    FonteComCliente fonte{catalogo->clientes().valor(idFonte), idFonte,
                          catalogo->nomesFontes().valor(idFonte, QString())};
    // Clears whatever filter came in with the options, so it cannot narrow this read of a single
    // source.
    ligacao.filtro = {};
    auto leitura = ligarFontesEListar({fonte}, std::move(ligacao));
    const ResumoLigacao resumo = co_await leitura;
    const ListagemFontePtr fresca = resumo.listagensFrescas.value(idFonte);
    // A null listing means the read brought nothing for this source. The controller is tested as
    // well because it may have been destroyed during the read.
    if (!fresca || !catalogo) {
        co_return false;
    }
    // A hidden source has nothing on screen to patch, so neither the generation nor the other
    // listings matter here.
    if (escondida) {
        // Queued behind the saves already asked for, so an older listing of
        // this source never lands over the fresh one.
        AcessoPartesCatalogo::gravacoes(*catalogo).agendarListagem(fresca);
        auto gravacoes = catalogo->aguardarGravacoesListagens();
        co_await gravacoes;
        co_return true;
    }
    // `geracao` was taken before the first wait of recarregarFonte. If a load has started since,
    // `outras` may describe a catalogue that is no longer there, and the patch is given up.
    if (!ControladorCatalogo::segueGeracao(catalogo, geracao)) {
        co_return false;
    }
    QList<ListagemFontePtr> listagens;
    // `outras` lacks the source itself, so it has its own index. With ids a, b, c and b being
    // refreshed, `outras` holds the listings of a and c: a takes position 0, b is read below, and
    // c takes position 1.
    qsizetype outra = 0;
    for (const QString &id : std::as_const(ids)) {
        if (id != idFonte) {
            listagens << outras.at(outra++);
            continue;
        }
        auto atual = catalogo->listagemDaFonte(idFonte);
        ListagemFontePtr l = co_await atual;
        // The source may have no earlier listing. An empty one keeps the list aligned with `ids`
        // and makes everything in the fresh listing count as added.
        listagens << (l ? l : listagemVazia(idFonte));
    }
    // Checked a second time because the loop above waited too.
    if (!ControladorCatalogo::segueGeracao(catalogo, geracao)) {
        co_return false;
    }
    auto patch = catalogo->aplicarPatchFonte(idFonte, listagens, fresca, catalogo->clienteTmdb());
    const bool aplicado = co_await patch;
    // Stored only after the patch was accepted, so a refused listing does not replace the one on
    // disk.
    if (aplicado && catalogo) {
        AcessoPartesCatalogo::gravacoes(*catalogo).agendarListagem(fresca);
    }
    co_return aplicado;
}

} // namespace

// Indexes the old sources' comparison keys by id, then looks up each new one. An id found on one
// side only is passed over, and two empty lists are compatible.
bool fontesCompativeis(const QList<Fonte> &antigas, const QList<Fonte> &novas) {
    QHash<QString, QString> chaves;
    for (const Fonte &f : antigas) {
        chaves.insert(f.id, f.chaveComparacao());
    }
    for (const Fonte &f : novas) {
        const auto antiga = chaves.constFind(f.id);
        if (antiga != chaves.cend() && *antiga != f.chaveComparacao()) {
            return false;
        }
    }
    return true;
}

QCoro::Task<bool> ligarFontes(QPointer<ControladorCatalogo> catalogo, QList<FonteComCliente> fontes,
                              QPointer<Definicoes> definicoes, OpcoesCargaCatalogo opcoes) {
    if (!catalogo || !catalogo->clienteTmdb() || fontes.isEmpty()) {
        co_return false;
    }
    // Replaces any TMDB client the caller put in the options.
    opcoes.clienteTmdb = catalogo->clienteTmdb();
    auto carga = carregarCatalogo(catalogo, std::move(fontes), definicoes, std::move(opcoes));
    co_await carga;
    // True says that the load ran to its end without an exception; it says nothing about how many
    // sources answered.
    co_return true;
}

QCoro::Task<std::optional<QList<ListagemFontePtr>>> listagensDasFontes(QPointer<ControladorCatalogo> catalogo,
                                                                      QStringList ids) {
    std::optional<QList<ListagemFontePtr>> nenhuma;
    QList<ListagemFontePtr> listagens;
    // An empty `ids` yields an empty list, which is not the same as no list: callers read the
    // latter as a missing listing.
    for (const QString &id : std::as_const(ids)) {
        if (!catalogo) {
            co_return std::as_const(nenhuma);
        }
        auto leitura = catalogo->listagemDaFonte(id);
        ListagemFontePtr l = co_await leitura;
        // The controller is not tested after the last read, so callers do that themselves before
        // they use it.
        if (!l) {
            co_return std::as_const(nenhuma);
        }
        listagens << l;
    }
    co_return std::optional<QList<ListagemFontePtr>>(listagens);
}

QCoro::Task<bool> ativarFonte(QPointer<ControladorCatalogo> catalogo, QString idFonte,
                              QPointer<Definicoes> definicoes, OpcoesCargaCatalogo opcoes) {
    if (!catalogo || !catalogo->clienteTmdb() || !catalogo->clientes().contem(idFonte)) {
        co_return false;
    }
    auto leitura = catalogo->lerListagemGuardada(idFonte);
    const ListagemFontePtr guardada = co_await leitura;
    if (!catalogo) {
        co_return false;
    }
    // Taken after the wait above, so it reflects the clients and settings of this moment.
    const QStringList ids = visiveisLigadas(*catalogo, definicoes, idFonte);
    auto leituraOutras = listagensDasFontes(catalogo, sem(ids, idFonte));
    const std::optional<QList<ListagemFontePtr>> outras = co_await leituraOutras;
    if (!catalogo) {
        co_return false;
    }
    // Without both sets of listings there is nothing to patch with, so the outcome is that of the
    // refresh.
    if (!guardada || !outras || !catalogo->ligado()) {
        auto refrescamento = recarregarFonte(catalogo, idFonte, definicoes, std::move(opcoes));
        const bool refrescada = co_await refrescamento;
        co_return refrescada;
    }
    // Every group of the source counts as added: it enters from an empty listing.
    QList<ListagemFontePtr> listagens;
    qsizetype outra = 0;
    for (const QString &id : ids) {
        listagens << (id == idFonte ? listagemVazia(idFonte) : outras->at(outra++));
    }
    auto patch = catalogo->aplicarPatchFonte(idFonte, listagens, guardada, catalogo->clienteTmdb());
    const bool aplicado = co_await patch;
    // The refresh result is dropped: the source is already on screen from its stored listing, so a
    // server read that returns false still leaves this call true.
    if (aplicado && catalogo) {
        // Shown from the cache at once; now the server's current listing.
        auto refrescamento = recarregarFonte(catalogo, idFonte, definicoes, std::move(opcoes));
        co_await refrescamento;
    }
    co_return aplicado;
}

QCoro::Task<bool> recarregarFonte(QPointer<ControladorCatalogo> catalogo, QString idFonte,
                                  QPointer<Definicoes> definicoes, OpcoesCargaCatalogo opcoes) {
    if (!catalogo || !catalogo->clienteTmdb() || !catalogo->clientes().contem(idFonte)) {
        co_return false;
    }
    const bool escondida = !mostrada(definicoes, idFonte);
    // Read before any wait, so a load that starts at any later point is noticed.
    const int geracao = catalogo->geracao();
    const QStringList ids = visiveisLigadas(*catalogo, definicoes, idFonte);
    // Starts as an empty list rather than none, so a hidden source, which skips the read below,
    // does not fall into the full reload.
    std::optional<QList<ListagemFontePtr>> outras = QList<ListagemFontePtr>();
    if (!escondida) {
        auto leitura = listagensDasFontes(catalogo, sem(ids, idFonte));
        outras = co_await leitura;
        if (!catalogo) {
            co_return false;
        }
    }
    if (!catalogo->ligado() || !outras) {
        auto recarga = recarregarTudo(catalogo, definicoes, idFonte);
        const bool recarregado = co_await recarga;
        co_return recarregado;
    }
    // From here on each way out has to clear the mark, or the source would stay shown as loading;
    // hence the catch that clears it and rethrows.
    catalogo->marcarFonteACarregar(idFonte, true);
    bool resultado = false;
    try {
        auto passos = lerEAplicarFonte(catalogo, idFonte, escondida, geracao, ids, *outras, opcoes.ligacao);
        resultado = co_await passos;
    } catch (...) {
        if (catalogo) {
            catalogo->marcarFonteACarregar(idFonte, false);
        }
        throw;
    }
    if (catalogo) {
        catalogo->marcarFonteACarregar(idFonte, false);
    }
    co_return resultado;
}

QCoro::Task<bool> reaplicarListagens(QPointer<ControladorCatalogo> catalogo, QString idFonte,
                                     QPointer<Definicoes> definicoes) {
    if (!catalogo || !catalogo->clienteTmdb() || !catalogo->ligado() || !catalogo->clientes().contem(idFonte)) {
        co_return false;
    }
    // The shown sources plus this one, whose listing is the one the catalogue was built from.
    auto leitura = listagensDasFontes(catalogo, visiveisLigadas(*catalogo, definicoes, idFonte));
    const std::optional<QList<ListagemFontePtr>> listagens = co_await leitura;
    if (!listagens || !catalogo) {
        co_return false;
    }
    // The null fresh listing tells the patch that the source leaves, while its old listing among
    // `listagens` tells which works it had.
    auto patch = catalogo->aplicarPatchFonte(idFonte, *listagens, ListagemFontePtr(), catalogo->clienteTmdb());
    const bool aplicado = co_await patch;
    co_return aplicado;
}

QCoro::Task<bool> decidirArranque(QPointer<ControladorCatalogo> catalogo, QList<FonteComCliente> novas,
                                  QPointer<Definicoes> definicoes, OpcoesCargaCatalogo opcoes) {
    if (!catalogo) {
        co_return false;
    }
    // The newest load first: a load started while waiting is waited for too.
    for (;;) {
        // Holding the shared pointer keeps this load's completion alive and lets the test below
        // see whether another load took its place. With no load running, both are null and the
        // loop ends at once.
        const std::shared_ptr<Conclusao> carga = catalogo->cargaAtual();
        if (carga) {
            auto espera = Conclusao::aguardar(carga);
            co_await espera;
        }
        if (!catalogo) {
            co_return false;
        }
        if (catalogo->cargaAtual() == carga) {
            break;
        }
    }
    // Then the check that follows a start from the snapshot (it never fails).
    if (const std::shared_ptr<Conclusao> verificacao = catalogo->carga().verificacaoPosArranque) {
        auto espera = Conclusao::aguardar(verificacao);
        co_await espera;
        if (!catalogo) {
            co_return false;
        }
    }
    // With no TMDB client or no new source, the ligarFontes call at the end returns false without
    // starting anything.
    bool completa = !catalogo->clienteTmdb() || !catalogo->ligado() || novas.isEmpty();
    if (!completa) {
        QSet<QString> idsNovos;
        for (const FonteComCliente &f : std::as_const(novas)) {
            idsNovos.insert(f.id);
        }
        // Must be read before definirFontes: it lists what was on screen under the old clients,
        // including those about to leave.
        const QStringList visiveis = visiveisLigadas(*catalogo, definicoes, QString());
        QStringList saem;
        for (const QString &id : catalogo->clientes().ids()) {
            if (!idsNovos.contains(id)) {
                saem << id;
            }
        }
        // A copy, since definirFontes replaces the controller's map and the old ids are still
        // needed to tell arrivals from kept sources.
        const MapaClientes antigos = catalogo->clientes();
        // A kept source keeps its connected client.
        MapaClientes clientes;
        MapaNomesFontes nomes;
        for (const FonteComCliente &f : std::as_const(novas)) {
            clientes.inserir(f.id, antigos.contem(f.id) ? antigos.valor(f.id) : f.cliente);
            nomes.inserir(f.id, f.nome);
        }
        catalogo->definirFontes(clientes, nomes);
        // The catalogue on screen now belongs to the new set, also when only
        // hidden sources came or went and nothing is patched.
        catalogo->definirChaveConta(juntarOrdenadoComMais(clientes.ids()));
        // Sources that left; a hidden one has nothing in the catalogue to take out.
        for (const QString &sai : std::as_const(saem)) {
            if (!visiveis.contains(sai)) {
                continue;
            }
            // The listings are those of the leaving source and of the shown ones that stay. With
            // a, b, c shown and only a kept, taking out b needs a and b, and taking out c needs a
            // and c.
            QStringList precisas;
            for (const QString &id : visiveis) {
                if (id == sai || idsNovos.contains(id)) {
                    precisas << id;
                }
            }
            auto leitura = listagensDasFontes(catalogo, precisas);
            const std::optional<QList<ListagemFontePtr>> listagens = co_await leitura;
            if (!catalogo) {
                co_return false;
            }
            // A missing listing, like a refused patch below, leaves the loop for the full load,
            // which rebuilds what was already patched.
            if (!listagens) {
                completa = true;
                break;
            }
            auto patch = catalogo->aplicarPatchFonte(sai, *listagens, ListagemFontePtr(), catalogo->clienteTmdb());
            const bool aplicado = co_await patch;
            if (!catalogo) {
                co_return false;
            }
            if (!aplicado) {
                completa = true;
                break;
            }
        }
        if (!completa) {
            // Sources that arrived and are shown: read and patched in, one after another.
            for (const FonteComCliente &f : std::as_const(novas)) {
                // Kept sources are already in the catalogue, and hidden arrivals are not read
                // here.
                if (antigos.contem(f.id) || !mostrada(definicoes, f.id)) {
                    continue;
                }
                // The options are passed as a copy because the next arrival needs them too. The
                // result is dropped, so one source that cannot be read does not hold back the
                // others.
                auto refrescamento = recarregarFonte(catalogo, f.id, definicoes, opcoes);
                co_await refrescamento;
                if (!catalogo) {
                    co_return false;
                }
            }
            // Runs even when nothing was patched, since the names and the client set may have
            // changed.
            catalogo->notificar();
            co_return true;
        }
    }
    auto carga = ligarFontes(catalogo, std::move(novas), definicoes, std::move(opcoes));
    const bool carregado = co_await carga;
    co_return carregado;
}

} // namespace zuna
