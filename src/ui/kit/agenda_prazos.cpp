/*
 * Keeps named deadlines as absolute clock times and drives them with a single one-shot timer set
 * for the earliest. Marking, cancelling or changing the clock sets the timer again, and its
 * timeout runs what is due and then waits for the next. Actions may change the schedule, or even
 * destroy this object, while they run.
 */
#include "ui/kit/agenda_prazos.h"

#include <QPointer>
#include <algorithm>
#include <vector>

namespace zuna {

AgendaPrazos::AgendaPrazos(QObject *parent) : QObject(parent) {
    temporizador_.setSingleShot(true);
    temporizador_.setTimerType(Qt::PreciseTimer);
    connect(&temporizador_, &QTimer::timeout, this, &AgendaPrazos::conferir);
}

void AgendaPrazos::definirRelogio(const Relogio *relogio) {
    relogio_ = relogio ? relogio : &Relogio::sistema();
    rearmar();
}

void AgendaPrazos::marcar(int nome, qint64 ms, std::function<void()> acao, bool repetir) {
    Prazo p;
    p.intervaloMs = std::max<qint64>(ms, 0);
    p.quandoMs = relogio_->agoraMs() + p.intervaloMs;
    // A zero interval runs once even when repeating was asked for, as it would otherwise be due
    // again on each check.
    p.repetir = repetir && p.intervaloMs > 0;
    p.acao = std::move(acao);
    // A fresh number per marking lets conferir tell a replaced deadline from the one it collected
    // under the same name.
    p.geracao = ++geracao_;
    prazos_[nome] = std::move(p);
    rearmar();
}

void AgendaPrazos::cancelar(int nome) {
    prazos_.erase(nome);
    rearmar();
}

void AgendaPrazos::cancelarTodos() {
    prazos_.clear();
    temporizador_.stop();
}

std::optional<qint64> AgendaPrazos::restante(int nome) const {
    const auto it = prazos_.find(nome);
    if (it == prazos_.end()) {
        return std::nullopt;
    }
    return std::max<qint64>(it->second.quandoMs - relogio_->agoraMs(), 0);
}

void AgendaPrazos::conferir() {
    QPointer<AgendaPrazos> eu(this);
    const qint64 agora = relogio_->agoraMs();
    // What is due now, in time order; an action may mark or cancel others.
    std::vector<std::pair<qint64, std::pair<int, quint64>>> devidos;
    for (const auto &[nome, p] : prazos_) {
        if (p.quandoMs <= agora) {
            devidos.push_back({p.quandoMs, {nome, p.geracao}});
        }
    }
    std::sort(devidos.begin(), devidos.end());
    for (const auto &[quando, id] : devidos) {
        if (!eu) {
            return;
        }
        const auto it = prazos_.find(id.first);
        if (it == prazos_.end() || it->second.geracao != id.second) {
            continue; // cancelled or replaced by an earlier action
        }
        // Copied out first, because the action may cancel or replace its own entry and so destroy
        // the stored function while it runs.
        std::function<void()> acao = it->second.acao;
        // With interval 100, due 1000 and now 1350, the next time is max(1100, 1351) = 1351, so
        // missed ticks are dropped.
        if (it->second.repetir) {
            // The next tick counts from the due time, never twice for one late wake-up.
            it->second.quandoMs = std::max(it->second.quandoMs + it->second.intervaloMs, agora + 1);
        } else {
            prazos_.erase(it);
        }
        if (acao) {
            acao();
        }
    }
    if (eu) {
        rearmar();
    }
}

void AgendaPrazos::rearmar() {
    if (prazos_.empty()) {
        temporizador_.stop();
        return;
    }
    qint64 proximo = prazos_.begin()->second.quandoMs;
    for (const auto &[nome, p] : prazos_) {
        proximo = std::min(proximo, p.quandoMs);
    }
    // An overdue deadline waits 0. One more than a day off wakes the timer early, finds nothing
    // due and waits again, which also keeps the value within int.
    const qint64 espera = std::clamp<qint64>(proximo - relogio_->agoraMs(), 0, 24 * 3600 * 1000);
    temporizador_.start(static_cast<int>(espera));
}

} // namespace zuna
