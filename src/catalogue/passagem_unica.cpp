/*
 * Lets one pass run at a time: a call made meanwhile gets the running pass's Conclusao, and its
 * own function is dropped uncalled.
 */
#include "catalogue/passagem_unica.h"

#include <exception>

namespace zuna {

std::shared_ptr<Conclusao> PassagemUnica::iniciar(std::function<QCoro::Task<>()> passagem) {
    if (emCurso_ && fim_) {
        return fim_;
    }
    emCurso_ = true;
    fim_ = std::make_shared<Conclusao>();
    iniciarTarefa(correr(QPointer<PassagemUnica>(this), fim_, std::move(passagem)));
    return fim_;
}

QCoro::Task<> PassagemUnica::correr(QPointer<PassagemUnica> dona, std::shared_ptr<Conclusao> fim,
                                    std::function<QCoro::Task<>()> passagem) {
    std::exception_ptr erro;
    try {
        auto tarefa = passagem();
        co_await tarefa;
    } catch (...) {
        erro = std::current_exception();
    }
    // The owner may be gone by now. The flag is cleared before concluding, so whoever waited can
    // start a new pass; an error is rethrown only afterwards.
    if (dona && dona->fim_ == fim) {
        dona->emCurso_ = false;
    }
    fim->concluir();
    if (erro) {
        std::rethrow_exception(erro);
    }
}

} // namespace zuna
