/*
 * Starts one check per timer period for the device id last given; whatever the verifier throws
 * ends inside that check, so the timer keeps its rhythm.
 */
#include "catalogue/revisao_listas_conta.h"
#include "core/tarefas.h"

namespace zuna {

RevisaoListasConta::RevisaoListasConta(std::chrono::milliseconds periodo, std::function<bool()> ativo)
    : periodo_(periodo), ativo_(std::move(ativo)) {
    QObject::connect(&temporizador_, &QTimer::timeout, &temporizador_, [this] {
        ++periodos_;
        iniciarTarefa(rever(idAparelho_));
    });
}

void RevisaoListasConta::agendar(const QString &idAparelho) {
    temporizador_.stop();
    idAparelho_ = idAparelho;
    temporizador_.start(periodo_);
}

QCoro::Task<> RevisaoListasConta::rever(QString idAparelho) const {
    if (!verificador_ || (ativo_ && !ativo_())) {
        co_return;
    }
    // A copy: the owner may go while the check waits.
    const Verificador verificar = verificador_;
    try {
        auto tarefa = verificar(std::move(idAparelho));
        // No member is read from here on, so the wait depends only on this coroutine's own copies.
        co_await tarefa;
    } catch (...) {
        // The next period asks again.
    }
}

} // namespace zuna
