#include "core/fila_gravacoes.h"

namespace zuna {

FilaGravacoes::FilaGravacoes() : ultima_(Conclusao::jaConcluida()) {}

QCoro::Task<> FilaGravacoes::aguardar() const {
    co_await Conclusao::aguardar(ultima_);
}

} // namespace zuna
