#include "catalogue/gravacao_snapshot.h"

#include "catalogue/armazem_titulos.h"
#include "catalogue/cadeias_gravacao.h"
#include "core/fila_gravacoes.h"
#include "core/tarefas.h"
#include "net/trabalhador.h"
#include "platform/diagnostico.h"

#include <vector>

namespace zuna {

QCoro::Task<> gravarSnapshotEmCadeia(QPointer<CadeiasGravacao> cadeias, ArmazemTitulos &armazem,
                                     PedidoGravacaoSnapshot pedido) {
    const GravacaoPendente pendente;
    // The lists are the owner's current ones, kept here and copied into the
    // snapshot on a worker: a whole catalogue's pointers are long work for the
    // interface thread.
    const ListaTitulos titulos = std::move(pedido.titulos);
    const ListaCanais canais = std::move(pedido.canais);
    const std::shared_ptr<SnapshotCatalogo> snapshot = std::move(pedido.snapshot);
    // Saves run one after another, so an older catalogue never lands over a newer one.
    auto esta = std::make_shared<Conclusao>();
    auto anterior = cadeias->juntarSnapshot(esta);
    // The next save may start however this one ends, a failure included.
    struct Libertar {
        std::shared_ptr<Conclusao> conclusao;
        ~Libertar() { conclusao->concluir(); }
    } libertar{esta};
    // The listing saves already asked for go first: two saves building their
    // parts at once would hold both in memory and share the thread.
    auto listagens = cadeias->ultimaListagem();
    auto esperaAnterior = Conclusao::aguardar(anterior);
    co_await esperaAnterior;
    auto esperaListagens = Conclusao::aguardar(listagens);
    co_await esperaListagens;
    // A save queued behind another must not bring back a catalogue that a
    // newer load, a return to the demo or a sign-out has since replaced.
    if (pedido.segue && !pedido.segue()) {
        co_return;
    }
    try {
        // The list is changed in place between saves: while the worker copies
        // it, a replacement makes a new one instead.
        const ListaTitulos &lida = titulos;
        if (cadeias) {
            armazem.emprestar(lida.get());
        }
        struct Devolver {
            QPointer<CadeiasGravacao> cadeias;
            ArmazemTitulos &armazem;
            const std::vector<TituloPtr> *lista;
            ~Devolver() {
                if (cadeias) {
                    armazem.devolver(lista);
                }
            }
        } devolver{cadeias, armazem, lida.get()};
        struct Copia {
            std::vector<TituloPtr> titulos;
            std::vector<CanalPtr> canais;
            qint64 comMatchFiavel = 0;
        };
        auto copia = emTrabalhador([lida, canais, antes = std::move(pedido.antesDaCopia)] {
            if (antes) {
                antes();
            }
            Copia c{*lida, *canais, 0};
            for (const TituloPtr &t : c.titulos) {
                if (t->tmdbId && !t->synopsis.isEmpty()) {
                    ++c.comMatchFiavel;
                }
            }
            return c;
        });
        Copia listas = co_await copia;
        snapshot->comMatchFiavel = listas.comMatchFiavel;
        snapshot->semMatch = qint64(listas.titulos.size()) - listas.comMatchFiavel;
        snapshot->titulos = std::move(listas.titulos);
        snapshot->canais = std::move(listas.canais);
    } catch (...) {
        qCInfo(zunaDiagnostico,
               "DiduZivo: falha a GRAVAR a cache do catálogo — a próxima abertura vai reafinar. Causa: %s",
               qPrintable(textoErro(std::current_exception())));
        co_return;
    }
    // Asked again after the copy: the owner may have ended or a newer load
    // begun while the worker copied, and then the database open now may
    // already be another's.
    if (!pedido.segue || pedido.segue()) {
        auto gravacao = guardarSnapshot(pedido.conta, SnapshotPtr(snapshot), pedido.credenciais);
        co_await gravacao;
    }
}

} // namespace zuna
