/*
 * Swaps the titles and channels of single sources inside an installed catalogue, then regroups all
 * works and starts their refinement. aplicarPatchFonte serves one source on request, one call
 * after another, under a generation of its own; tentarPatch serves the changed sources of a load,
 * under that load's generation. Both compute on copies, compare the revision before installing,
 * and meet in reagruparEAfinar, which ends in iniciarAfinacao. The methods are coroutines, so
 * after a wait the owner may be gone or a newer generation may rule: that is checked before
 * members are used again.
 */
#include "catalogue/aplicador_patches.h"

#include "catalogue/executar_em_fatias.h"
#include "catalogue/identificadores.h"
#include "catalogue/impressao_catalogo.h"
#include "catalogue/patch_fonte.h"
#include "catalogue/tmdb_guardado.h"
#include "core/relogio.h"
#include "metadata/cliente_tmdb.h"
#include "platform/diagnostico.h"
#include "sources/m3u/cliente_m3u.h"
#include "sources/xtream/cliente_fonte.h"
#include "sources/xtream/cliente_xtream.h"
#include "sources/xtream/leitores_painel.h"

#include <stdexcept>
#include <typeinfo>

namespace zuna {

// The references are kept, not owned, so what they name must outlive this object. The lock starts
// completed, which lets the first patch through without waiting.
AplicadorPatches::AplicadorPatches(AnfitriaoPatches &anfitriao, GeracaoCatalogo &geracao,
                                   const ArmazemTitulos &armazem, const FontesLigadas &fontes,
                                   CadeiasGravacao &gravacoes, const Relogio &relogio)
    : anfitriao_(anfitriao), geracao_(geracao), armazem_(armazem), fontes_(fontes), gravacoes_(gravacoes),
      relogio_(relogio), travaPatch_(Conclusao::jaConcluida()) {}

// Returns true once the patched catalogue is installed, even if the regrouping after it is cut
// short by a newer generation. False means nothing was installed: the owner went away, the new
// listing came empty, or another install or generation got in between. The parameters are taken by
// value because they must live across the waits.
QCoro::Task<bool> AplicadorPatches::aplicarPatchFonte(QString idFonte, QList<ListagemFontePtr> listagens,
                                                         ListagemFontePtr nova,
                                                         std::shared_ptr<ClienteTmdb> tmdb) {
    // The lock: this entry waits for the one before it, and the next waits for
    // this one, whatever the outcome (the guard completes it on every path).
    auto minha = std::make_shared<Conclusao>();
    // Exchanged before the first wait, so calls queue in the order they were made: with A running,
    // B waits for A's completion and C for B's, not for A's.
    const std::shared_ptr<Conclusao> anterior = std::exchange(travaPatch_, minha);
    // Holds the completion itself and not the object, so the next call is released even when the
    // owner is destroyed during a wait.
    struct Libertar {
        std::shared_ptr<Conclusao> conclusao;
        ~Libertar() { conclusao->concluir(); }
    } libertar{minha};
    const QPointer<AplicadorPatches> eu(this);

    auto espera = Conclusao::aguardar(anterior);
    co_await espera;
    if (!eu) {
        co_return false;
    }

    // Every other source as the catalogue knows it now: an earlier patch may
    // have replaced the listing the caller saw.
    QList<ListagemFontePtr> usadas;
    for (const ListagemFontePtr &l : std::as_const(listagens)) {
        if (!l) {
            continue;
        }
        // The patched source keeps the caller's listing; only the others are looked up again.
        if (l->idFonte() == idFonte) {
            usadas.push_back(l);
            continue;
        }
        auto leitura = gravacoes_.listagemDaFonte(l->idFonte());
        const ListagemFontePtr atual = co_await leitura;
        if (!eu) {
            co_return false;
        }
        // Where no current listing is found, the caller's one stands in, so a source is not
        // dropped from the list.
        usadas.push_back(atual ? atual : l);
    }

    // Taken before the next wait, so the key names the sources as they are at this point; the same
    // key serves the resolutions, the later snapshot saves and the refinement.
    const QString conta = juntarOrdenadoComMais(fontes_.clientes().ids());
    auto leituraResolucoes = carregarResolucoes(conta);
    QHash<QString, LinhaResolucao> resolucoes = co_await leituraResolucoes;
    if (!eu) {
        co_return false;
    }

    // Refinement replaces titles in place (the list object changes, positions
    // do not); an install raises the revision. Only the latter supersedes.
    const int geracao0 = geracao_.atual();
    // Revision, generation and copy are read with no wait between them, so they describe the same
    // moment. The copy holds the title pointers as the calculation sees them and is needed again
    // for the reconciling.
    const int revisao0 = armazem_.revisao();
    const std::vector<TituloPtr> copia = *armazem_.titulos();
    auto calculo = calcularPatchFonte(armazem_.canais(), copia, fontes_.porFonte(), idFonte, usadas, nova,
                                      validadePelasResolucoes(resolucoes, relogio_.agoraMs()));
    PatchFonte patch = co_await calculo;
    if (!eu) {
        co_return false;
    }
    // An empty listing leaves the catalogue as it is and takes no new generation, so work under
    // the current one goes on.
    if (patch.veioVazia) {
        anfitriao_.notificar();
        co_return false;
    }
    if (geracao_.atual() != geracao0 || armazem_.revisao() != revisao0) {
        co_return false;
    }

    // Three lists are needed: the patched titles, those the calculation started from and those
    // installed now. A title that differs between the last two was refined meanwhile, and
    // installing the patch alone would lose that.
    std::vector<TituloPtr> titulos = reconciliarTitulos(patch.titulos, copia, *armazem_.titulos());
    // Raised only when the patch is sure to be installed. From here, regrouping begun under an
    // older generation stops at its next check.
    const int geracao1 = geracao_.nova();
    anfitriao_.aplicarCatalogoPartilhado(std::make_shared<const std::vector<TituloPtr>>(std::move(titulos)),
                              patch.canais, {});
    // The catalogue now belongs to the current set of sources: later saves of
    // the snapshot go under that set's key.
    anfitriao_.definirChaveConta(conta);
    auto metricas = std::make_shared<MetricasSincronizacao>();
    metricas->titulosAposDedupe = static_cast<int>(armazem_.titulos()->size());
    auto reagrupar =
        reagruparEAfinar(conta, patch.listagens, geracao1, std::move(resolucoes), metricas, std::move(tmdb));
    // No member is used after this wait, so the owner needs no further check.
    co_await reagrupar;
    co_return true;
}

// Works in slices, so the thread is not held for the whole catalogue, and hands the result to
// iniciarAfinacao only if the generation still holds at the end.
QCoro::Task<> AplicadorPatches::reagruparEAfinar(QString chaveConta, QList<ListagemFontePtr> listagens,
                                                    int geracao, QHash<QString, LinhaResolucao> resolucoes,
                                                    std::shared_ptr<MetricasSincronizacao> metricas,
                                                    std::shared_ptr<ClienteTmdb> tmdb) {
    gravacoes_.definirListagens(listagens, {}, false);
    const QPointer<AplicadorPatches> eu(this);

    // The state of the sliced work, kept between steps. The phases run in order: merge the
    // sources' groups, run the id pass over them against the installed titles, then collect the
    // works whose stored resolution still holds. avancar returns true while there is more to do.
    struct Reagrupamento {
        JuntarGruposDasFontes juntar;
        GruposReunidos grupos;
        std::vector<TituloPtr> titulos;
        std::unique_ptr<ManterIdsDosTitulos> manter;
        ValidadeResolucao valida;
        QSet<QString> reaproveitados;
        std::size_t filme = 0;
        std::size_t serie = 0;
        int fase = 0;

        bool avancar() {
            switch (fase) {
            case 0:
                // The merged groups can be taken only once the merge reports its end, and the id
                // pass is built from them, so it cannot exist earlier.
                if (!juntar.avancar()) {
                    grupos = std::move(juntar).resultado();
                    manter = std::make_unique<ManterIdsDosTitulos>(grupos, titulos);
                    fase = 1;
                }
                return true;
            case 1:
                if (!manter->avancar()) {
                    manter.reset();
                    fase = 2;
                }
                return true;
            default: {
                // The two indexes outlive the call, films first and then series. Were the step 100
                // items, 250 works would take three calls, the third returning false after 50; 200
                // works would also take three, the third finding nothing left.
                for (int feitos = 0; feitos < kItensPorPasso; ++feitos) {
                    if (filme < grupos.filmes.size()) {
                        const GrupoFilmes &g = grupos.filmes[filme++];
                        // A work is known by the source and stream of its group's first entry;
                        // series use another prefix and their series id, so film 7 and series 7 of
                        // one source get different keys.
                        marcar(comporChaveTitulo(QStringLiteral("xm"), g.entradas.value(0).idFonte,
                                                 g.entradas.value(0).streamId),
                               assinaturaGrupo(g));
                    } else if (serie < grupos.series.size()) {
                        const GrupoSeries &g = grupos.series[serie++];
                        marcar(comporChaveTitulo(QStringLiteral("xs"), g.entradas.value(0).idFonte,
                                                 g.entradas.value(0).seriesId),
                               assinaturaGrupo(g));
                    } else {
                        return false;
                    }
                }
                return true;
            }
            }
        }
        void marcar(const QString &id, const QString &assinatura) {
            if (valida(id, assinatura)) {
                reaproveitados.insert(id);
            }
        }
    };
    // Shared with the slices' function, so the state stays at one address until the last step. The
    // titles are copied after the install and therefore include the patch.
    auto r = std::make_shared<Reagrupamento>(
        Reagrupamento{JuntarGruposDasFontes(listagens),
                      {},
                      *armazem_.titulos(),
                      {},
                      validadePelasResolucoes(resolucoes, relogio_.agoraMs()),
                      {}});
    auto fatias = zuna::executarEmFatias([r] { return r->avancar(); });
    co_await fatias;
    // A newer load or patch will do its own regrouping; these groups are dropped without
    // notifying.
    if (!segueGeracao(eu, geracao)) {
        co_return;
    }
    PedidoAfinacao pedido;
    pedido.geracao = geracao;
    pedido.chaveConta = std::move(chaveConta);
    pedido.fingerprints = fingerprintCatalogo(listagens, fontes_.porFonte());
    pedido.reaproveitados = std::move(r->reaproveitados);
    pedido.grupos = std::move(r->grupos);
    pedido.resolucoes = std::move(resolucoes);
    if (metricas) {
        // Counted from the request, as the set has already been moved there, and before the
        // metrics are moved too.
        metricas->reaproveitados = static_cast<int>(pedido.reaproveitados.size());
    }
    pedido.metricas = std::move(metricas);
    pedido.clienteTmdb = std::move(tmdb);
    anfitriao_.notificar();
    iniciarAfinacao(std::move(pedido));
}

// False asks the caller for a full build. True means that is not needed: the patches were applied,
// or the owner or generation is gone and the result no longer matters. It takes no generation and
// does not enter the patch lock; a patch applied meanwhile raises the generation and so ends this
// attempt.
QCoro::Task<bool> AplicadorPatches::tentarPatch(PedidoPatchArranque p) {
    const SnapshotCatalogo &snapshot = *p.snapshot;
    const QString idioma = p.clienteTmdb ? p.clienteTmdb->idioma() : idiomaSnapshotPredefinido();
    if (snapshot.idioma != idioma) {
        co_return false;
    }
    // Fingerprints made without the sealing key tell nothing: the sources are built again.
    if (!p.frescas.verificavel() || !ParFingerprint{snapshot.fingerprint, snapshot.fingerprintsPorFonte}.verificavel()) {
        co_return false;
    }
    // Patching needs the snapshot to describe exactly the visible sources.
    QHash<QString, QString> guardadas;
    for (const auto &[id, impressao] : snapshot.fingerprintsPorFonte) {
        guardadas.insert(id, impressao);
    }
    // With distinct ids, equal sizes here and every visible id found below mean the two sets are
    // the same, whatever their order.
    if (p.visiveis.isEmpty() || guardadas.size() != p.visiveis.size()) {
        co_return false;
    }
    for (const QString &id : std::as_const(p.visiveis)) {
        if (!guardadas.contains(id)) {
            co_return false;
        }
    }
    QHash<QString, QString> frescas;
    for (const auto &[id, impressao] : std::as_const(p.frescas.fingerprintsPorFonte)) {
        frescas.insert(id, impressao);
    }
    QStringList mudadas;
    for (const QString &id : std::as_const(p.visiveis)) {
        // A source that was not loaded counts as unchanged, so its stored listing stays in use.
        if (p.idsCarregados.contains(id) && frescas.value(id) != guardadas.value(id)) {
            mudadas.push_back(id);
        }
    }
    // Beyond half, building again is chosen: 2 changed of 4 are patched (4 > 4 fails), 3 of 4 are
    // not (6 > 4), and a lone changed source is always built again (2 > 1).
    if (2 * mudadas.size() > p.visiveis.size()) {
        co_return false;
    }

    // The listings the installed catalogue was built from must still be the
    // ones the snapshot describes.
    const QPointer<AplicadorPatches> eu(this);
    QList<ListagemFontePtr> listagens;
    for (const QString &id : std::as_const(p.visiveis)) {
        auto leitura = gravacoes_.listagemDaFonte(id);
        const ListagemFontePtr l = co_await leitura;
        if (!eu) {
            co_return true;
        }
        const std::shared_ptr<ClienteFonte> cliente = p.clientes.valor(id);
        // Computed from the stored listing with the load's client; a missing or different listing
        // means the patch would start from something the snapshot does not describe.
        if (!l || fingerprintListagem(*l, cliente.get()) != guardadas.value(id)) {
            co_return false;
        }
        listagens.push_back(l);
    }
    if (!segueGeracao(eu, p.geracao)) {
        co_return true;
    }
    // Kept in the order of the changed ids, since the patch loop picks both by the same index.
    QList<ListagemFontePtr> novas;
    for (const QString &id : std::as_const(mudadas)) {
        novas.push_back(p.listagensFrescas.value(id));
    }
    if (!p.metricas) {
        p.metricas = std::make_shared<MetricasSincronizacao>();
    }
    MetricasSincronizacao &metricas = *p.metricas;
    // Time since the load began, less the listing: at 900 ms with 600 of listing, this is 300.
    metricas.dedupe = std::chrono::duration_cast<MetricasSincronizacao::Duracao>(
                          std::chrono::nanoseconds(p.cronometro.nsecsElapsed())) -
                      metricas.listagem;

    const int revisao0 = armazem_.revisao();
    const std::vector<TituloPtr> copia = *armazem_.titulos();
    std::vector<TituloPtr> titulos = copia;
    ListaCanais canais = armazem_.canais();
    // The load's clients, since the catalogue's own sources are replaced only after the patches.
    ClientesPorFonte clientes;
    for (const QString &id : p.clientes.ids()) {
        clientes.insert(id, p.clientes.valor(id));
    }
    const ValidadeResolucao valida = validadePelasResolucoes(p.resolucoes, relogio_.agoraMs());
    QList<ListagemFontePtr> aplicadas;
    // Each patch builds on the lists left by the one before, and nothing is installed until all
    // are done. With no changed source the loop is skipped, yet the install, regrouping and
    // refinement still follow.
    for (qsizetype i = 0; i < mudadas.size(); ++i) {
        const QString &id = mudadas[i];
        auto calculo = calcularPatchFonte(canais, titulos, clientes, id, listagens, novas[i], valida);
        PatchFonte patch = co_await calculo;
        if (!segueGeracao(eu, p.geracao)) {
            co_return true;
        }
        if (patch.veioVazia) {
            qCInfo(zunaDiagnostico, "DiduZivo: a fonte %s veio vazia — fica o que havia (Q2).",
                   qPrintable(id));
            // Not added to the applied ones, so its empty listing is not scheduled for saving over
            // the earlier one.
            continue;
        }
        listagens = std::move(patch.listagens);
        titulos = std::move(patch.titulos);
        canais = std::move(patch.canais);
        aplicadas.push_back(novas[i]);
    }
    // Another install replaced the titles these patches were computed from, so they are discarded.
    if (armazem_.revisao() != revisao0) {
        co_return true;
    }

    titulos = reconciliarTitulos(titulos, copia, *armazem_.titulos());
    // Read before the list is moved into the install.
    const auto total = static_cast<int>(titulos.size());
    anfitriao_.aplicarCatalogoPartilhado(std::make_shared<const std::vector<TituloPtr>>(std::move(titulos)), canais, {});
    // Must precede the regrouping, which takes its fingerprints from the current sources.
    anfitriao_.definirFontes(p.clientes, p.nomes);
    for (const ListagemFontePtr &l : std::as_const(aplicadas)) {
        gravacoes_.agendarListagem(l);
    }
    metricas.titulosAposDedupe = total;
    // Needs the grouping time set above: at 1500 ms, less 600 of listing and 300 of grouping, 600
    // remain.
    metricas.catalogoBase = std::chrono::duration_cast<MetricasSincronizacao::Duracao>(
                                std::chrono::nanoseconds(p.cronometro.nsecsElapsed())) -
                            metricas.listagem - metricas.dedupe;
    qCInfo(zunaDiagnostico,
           "DiduZivo: verificação incremental — %lld de %lld fontes aplicadas por patch (%s) em %lldms "
           "depois de "
           "agrupar (%lldms).",
           static_cast<long long>(aplicadas.size()), static_cast<long long>(p.visiveis.size()),
           qPrintable(mudadas.join(QStringLiteral(", "))),
           static_cast<long long>(
               std::chrono::duration_cast<std::chrono::milliseconds>(metricas.catalogoBase).count()),
           static_cast<long long>(
               std::chrono::duration_cast<std::chrono::milliseconds>(metricas.dedupe).count()));

    auto reagrupar =
        reagruparEAfinar(p.chaveConta, listagens, p.geracao, p.resolucoes, p.metricas, p.clienteTmdb);
    co_await reagrupar;
    if (!eu) {
        co_return true;
    }
    // Handed over after the regrouping, which fills in the count of reused works.
    anfitriao_.definirRelatorioCarga(p.metricas);
    anfitriao_.notificar();
    co_return true;
}

// Sets the catalogue's fingerprints, then takes one of two ways: a refinement run, when there is a
// starter and a configured client, or a direct save of the snapshot.
void AplicadorPatches::iniciarAfinacao(PedidoAfinacao pedido) {
    anfitriao_.definirFingerprintsCatalogo(pedido.fingerprints);
    // A pass saves the snapshot itself, incomplete while it runs and complete
    // with these fingerprints at its end. Saved complete now, the snapshot
    // would tell the next start that nothing changed, and works the pass had
    // not reached yet would never be refined: until the pass saves, the stored
    // one keeps its old fingerprints.
    if (afinador_ && pedido.clienteTmdb && pedido.clienteTmdb->configurado()) {
        afinador_(pedido);
        return;
    }
    // Without an account key there is nowhere to save, and the request ends here.
    if (!pedido.chaveConta.isEmpty()) {
        // Nothing to refine: the patched catalogue is finished. Under the
        // request's generation: a save still queued when a newer load, a return
        // to the demo or the controller's end comes writes nothing.
        iniciarTarefa(anfitriao_.gravarSnapshotAtual(pedido.chaveConta, pedido.fingerprints, pedido.geracao));
    }
}

} // namespace zuna
