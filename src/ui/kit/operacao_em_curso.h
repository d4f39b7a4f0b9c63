// A view model's mark that one of its operations (a coroutine) is under way:
// cleared, and the screen told, however the operation ends (done, returned
// early, failed), unless the view model is gone by then.
#pragma once

#include <QPointer>
#include <optional>

namespace zuna {

template <class Modelo, class Marca>
class OperacaoEmCurso {
public:
    OperacaoEmCurso(const QPointer<Modelo> &modelo, Marca Modelo::*marca) : modelo_(modelo), marca_(marca) {}
    ~OperacaoEmCurso() {
        if (modelo_) {
            limpar(modelo_->*marca_);
            Q_EMIT modelo_->mudou();
        }
    }
    OperacaoEmCurso(const OperacaoEmCurso &) = delete;
    OperacaoEmCurso &operator=(const OperacaoEmCurso &) = delete;

private:
    // A plain flag, or the key of the item being worked on.
    static void limpar(bool &marca) { marca = false; }
    template <class T>
    static void limpar(std::optional<T> &marca) { marca.reset(); }

    QPointer<Modelo> modelo_;
    Marca Modelo::*marca_;
};

} // namespace zuna
