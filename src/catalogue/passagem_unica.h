// A background pass that runs one at a time: asked for again while one runs,
// the running one is handed back instead of a second one starting.
#pragma once

#include "core/tarefas.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace zuna {

// A QObject only so a pass that ends after its owner touches nothing.
class PassagemUnica : public QObject {
public:
    // Completes when the pass ends, however it ends.
    std::shared_ptr<Conclusao> iniciar(std::function<QCoro::Task<>()> passagem);
    bool emCurso() const { return emCurso_; }

private:
    static QCoro::Task<> correr(QPointer<PassagemUnica> dona, std::shared_ptr<Conclusao> fim,
                                std::function<QCoro::Task<>()> passagem);

    std::shared_ptr<Conclusao> fim_;
    bool emCurso_ = false;
};

} // namespace zuna
