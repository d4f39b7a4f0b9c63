// The rule that lets a newer load silently supersede an older one: every load,
// interruption and patch takes a new generation, and each compares the one it
// took after every wait, stopping without touching anything once a newer one
// exists. Beside it, the completion of the newest load.
#pragma once

#include "core/tarefas.h"

#include <QObject>
#include <functional>
#include <memory>

namespace zuna {

// A QObject only so a check that outlives its owner reads as superseded.
class GeracaoCatalogo : public QObject {
public:
    int atual() const { return atual_; }
    // Raises the generation and returns the new value (a load's first step).
    int nova() { return ++atual_; }
    // The check after each wait, for work that holds no pointer to the owner:
    // false once the owner is gone or a generation newer than `geracao` began.
    std::function<bool()> verificador(int geracao) const;

    // Completes when the newest load ends.
    std::shared_ptr<Conclusao> cargaAtual() const { return cargaAtual_; }
    void definirCargaAtual(std::shared_ptr<Conclusao> carga) { cargaAtual_ = std::move(carga); }

private:
    int atual_ = 0;
    std::shared_ptr<Conclusao> cargaAtual_ = Conclusao::jaConcluida();
};

} // namespace zuna
