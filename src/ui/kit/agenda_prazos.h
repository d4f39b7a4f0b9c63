// One-shot and repeating deadlines measured on an injectable clock: a screen's
// timers (the player's controls and supervision, the home's carousel, search's
// typing pause) kept as times on the clock, so a test that moves its clock and
// asks `conferir` sees exactly what the real timer would do.
#pragma once

#include "core/relogio.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>

namespace zuna {

class AgendaPrazos : public QObject {
    Q_OBJECT
public:
    explicit AgendaPrazos(QObject *parent = nullptr);

    void definirRelogio(const Relogio *relogio);
    const Relogio &relogio() const { return *relogio_; }

    // Replaces any deadline of the same name: `acao` runs `ms` from now (and
    // every `ms` after that when `repetir`).
    void marcar(int nome, qint64 ms, std::function<void()> acao, bool repetir = false);
    void cancelar(int nome);
    void cancelarTodos();
    bool ativo(int nome) const { return prazos_.count(nome) > 0; }
    // Milliseconds left, none when not set.
    std::optional<qint64> restante(int nome) const;

    // Runs every deadline that is due on the clock, then waits for the next one.
    void conferir();

private:
    struct Prazo {
        qint64 quandoMs = 0;
        qint64 intervaloMs = 0;
        bool repetir = false;
        std::function<void()> acao;
        quint64 geracao = 0;
    };
    void rearmar();

    const Relogio *relogio_ = &Relogio::sistema();
    std::map<int, Prazo> prazos_;
    quint64 geracao_ = 0;
    QTimer temporizador_;
};

} // namespace zuna
