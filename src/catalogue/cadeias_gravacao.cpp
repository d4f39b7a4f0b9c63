/*
 * Orders catalogue saves by linking each to the completion of the one before, and tracks which
 * listings still have to be held in memory. A new save swaps its own completion in as the chain's
 * end and waits on the one it displaced. Once a listing is stored or read back it is remembered by
 * weak pointer and dropped from the held ones. Tasks that outlive a suspension reach the owner
 * through a QPointer, checked after each wait.
 */
#include "catalogue/cadeias_gravacao.h"

#include "catalogue/cache_listagens.h"
#include "core/fila_gravacoes.h"
#include "platform/diagnostico.h"
#include "platform/memoria_processo.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace zuna {

// Both chains begin with a finished link, so the first save has something to wait on and starts at
// once.
CadeiasGravacao::CadeiasGravacao(GravadorListagem gravador)
    : gravador_(std::move(gravador)), listagens_(Conclusao::jaConcluida()), snapshots_(Conclusao::jaConcluida()) {}

// Whoever joins must conclude esta in every outcome, or all later saves and waits on this chain
// hang.
std::shared_ptr<Conclusao> CadeiasGravacao::juntarListagem(std::shared_ptr<Conclusao> esta) {
    return std::exchange(listagens_, std::move(esta));
}

std::shared_ptr<Conclusao> CadeiasGravacao::juntarSnapshot(std::shared_ptr<Conclusao> esta) {
    return std::exchange(snapshots_, std::move(esta));
}

// Compares ownership, not content, and needs no lock on the weak pointers. An expired entry still
// holds its control block, so a new listing cannot be mistaken for a dead one.
bool CadeiasGravacao::estaGuardada(const ListagemFontePtr &listagem) const {
    return std::any_of(guardadas_.cbegin(), guardadas_.cend(), [&listagem](const auto &g) {
        return !g.owner_before(listagem) && !listagem.owner_before(g);
    });
}

void CadeiasGravacao::marcarGuardada(const ListagemFontePtr &listagem) {
    std::erase_if(guardadas_, [](const auto &g) { return g.expired(); });
    if (!estaGuardada(listagem)) {
        guardadas_.push_back(listagem);
    }
}

void CadeiasGravacao::agendarListagem(ListagemFontePtr listagem) {
    auto esta = std::make_shared<Conclusao>();
    // Joined before the task starts, so saves run in the order of the calls. The task gets its own
    // copy of the saver; replacing the saver later does not affect saves already queued.
    auto anterior = juntarListagem(esta);
    iniciarTarefa(encadearGravacao(QPointer<CadeiasGravacao>(this), std::move(anterior), std::move(esta), gravador_,
                                   std::move(listagem)));
}

void CadeiasGravacao::listagemGuardada(const ListagemFontePtr &listagem) {
    if (!listagem) {
        return;
    }
    marcarGuardada(listagem);
    // Matches the same object, not the same source: a held newer listing stays when an older copy
    // is read back.
    emMemoria_.removeAll(listagem);
}

QCoro::Task<> CadeiasGravacao::encadearGravacao(QPointer<CadeiasGravacao> cadeias,
                                                std::shared_ptr<Conclusao> anterior, std::shared_ptr<Conclusao> esta,
                                                GravadorListagem gravador, ListagemFontePtr listagem) {
    const GravacaoPendente pendente;
    auto esperaAnterior = Conclusao::aguardar(anterior);
    co_await esperaAnterior;
    if (gravador && listagem) {
        try {
            auto tarefa = gravador(listagem);
            const bool guardada = co_await tarefa;
            if (guardada && cadeias) {
                cadeias->listagemGuardada(listagem);
            }
            // The last save of the chain: the room of the listings let go goes back.
            if (cadeias && cadeias->listagens_ == esta) {
                listagem.reset();
                auto devolucao = QtConcurrent::run(devolverMemoriaLivre);
                co_await devolucao;
            }
        } catch (...) {
            // A failed save never stops the later ones; the saver reports its own failure.
            qCInfo(zunaDiagnostico).noquote()
                << QStringLiteral("DiduZivo: falha a GRAVAR listagem %1 (%2)")
                       .arg(listagem->idFonte(), textoErro(std::current_exception()));
        }
    }
    // Also reached when there was no saver or no listing, so the chain moves on.
    esta->concluir();
}

void CadeiasGravacao::definirListagens(QList<ListagemFontePtr> listagens, const QSet<QString> &frescas,
                                       bool gravar) {
    // With A already in the cache and B not, both ids are kept but only B is held.
    idsListagens_.clear();
    emMemoria_.clear();
    for (const ListagemFontePtr &l : std::as_const(listagens)) {
        if (!l) {
            continue;
        }
        idsListagens_.push_back(l->idFonte());
        if (!estaGuardada(l)) {
            emMemoria_.push_back(l);
        }
    }
    if (!gravar) {
        return;
    }
    for (const ListagemFontePtr &l : std::as_const(listagens)) {
        // A fresh listing is saved even if it is already known to be in the cache.
        if (l && frescas.contains(l->idFonte())) {
            agendarListagem(l);
        }
    }
}

QCoro::Task<ListagemFontePtr> CadeiasGravacao::lerListagemGuardada(QString idFonte) {
    const QPointer<CadeiasGravacao> eu(this);
    // Fixes the wait to saves queued up to this call; later ones are not waited for.
    auto cadeia = listagens_;
    auto esperaCadeia = Conclusao::aguardar(cadeia);
    co_await esperaCadeia;
    auto leitura = lerListagemFonte(idFonte);
    ListagemFontePtr listagem = co_await leitura;
    if (eu && listagem) {
        eu->listagemGuardada(listagem);
    }
    co_return listagem;
}

QCoro::Task<> CadeiasGravacao::aguardarSnapshots() {
    auto cadeia = snapshots_;
    auto esperaCadeia = Conclusao::aguardar(cadeia);
    co_await esperaCadeia;
}

QCoro::Task<> CadeiasGravacao::aguardarListagens() {
    auto cadeia = listagens_;
    auto esperaCadeia = Conclusao::aguardar(cadeia);
    co_await esperaCadeia;
}

QCoro::Task<ListagemFontePtr> CadeiasGravacao::listagemDaFonte(QString idFonte) {
    // Held listings come first because the cache may still have an older one, or none, for that
    // source.
    for (const ListagemFontePtr &l : std::as_const(emMemoria_)) {
        if (l && l->idFonte() == idFonte) {
            co_return l;
        }
    }
    auto leitura = lerListagemGuardada(idFonte);
    ListagemFontePtr guardada = co_await leitura;
    co_return guardada;
}

} // namespace zuna
