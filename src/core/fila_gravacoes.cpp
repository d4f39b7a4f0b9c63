/*
 * Keeps one process-wide count of unfinished writes, moved by GravacaoPendente lifetimes, and
 * waits on a queue's tail or on that count.
 */
#include "core/fila_gravacoes.h"

#include "core/ciclo_eventos.h"

#include <atomic>

namespace zuna {

namespace {
std::atomic<int> pendentes{0};
} // namespace

GravacaoPendente::GravacaoPendente() {
    ++pendentes;
}

GravacaoPendente::~GravacaoPendente() {
    --pendentes;
}

// An already finished tail spares the first task a special case.
FilaGravacoes::FilaGravacoes() : ultima_(Conclusao::jaConcluida()) {}

QCoro::Task<> FilaGravacoes::aguardar() const {
    co_await Conclusao::aguardar(ultima_);
}

int FilaGravacoes::pendentesNoProcesso() {
    return pendentes.load();
}

bool FilaGravacoes::concluirPendentes(int limiteMs) {
    return processarEventosAte([] { return pendentes.load() == 0; }, limiteMs);
}

} // namespace zuna
