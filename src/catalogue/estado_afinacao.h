// What the refinement of the installed catalogue shows and is steered by:
// its progress, the outcome shown for a while after a pass, the titles the
// pass still has to treat, those the user looks at (treated first) and the
// trending works the queue is ranked by.
#pragma once

#include "metadata/enumeracoes.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace zuna {

class EstadoAfinacao {
public:
    // `notificar` tells the catalogue's listeners at once (also when the outcome
    // shown is cleared by its timer); `notificarSeAtivo` only while no video plays.
    EstadoAfinacao(std::chrono::milliseconds duracaoFim, std::function<void()> notificar,
                   std::function<void()> notificarSeAtivo = {});
    EstadoAfinacao(const EstadoAfinacao &) = delete;
    EstadoAfinacao &operator=(const EstadoAfinacao &) = delete;

    bool emCurso() const { return emCurso_; }
    int feitos() const { return feitos_; }
    int total() const { return total_; }
    std::optional<FimDaAfinacao> fim() const { return fim_; }
    void definirProgresso(bool emCurso, int feitos, int total);
    // A pass begins: done 0 of `total`, no outcome shown and its timer stopped.
    void iniciarProgresso(int total);
    // The outcome is shown for the configured while, then cleared. A finished
    // pass stays quiet while a video plays; an interruption is told at once.
    void terminar(FimDaAfinacao fim);
    // The outcome's clearing is still to come.
    bool apagamentoArmado() const { return temporizadorFim_.isActive(); }
    // A running pass stops; false when none ran.
    bool interromper();

    // Title ids the pass still has to treat.
    const QSet<QString> &porAfinar() const { return porAfinar_; }
    void definirPorAfinar(QSet<QString> ids) { porAfinar_ = std::move(ids); }
    // The titles were treated: neither pending nor first any longer.
    void retirar(const QStringList &ids);
    // Nothing pending and no priority (the end of a pass).
    void limparPendentes();

    // Only a pending title is put first; the most recent 600 are kept.
    void priorizar(const QString &id);
    // Titles the user looks at, oldest first.
    const QStringList &prioritarios() const { return prioridade_; }
    // Read and cleared by the pass, which then reorders what is left.
    bool consumirPrioridadeMudou() { return std::exchange(prioridadeMudou_, false); }

    const QSet<qint64> &tendenciasFilmes() const { return tendenciasFilmes_; }
    const QSet<qint64> &tendenciasSeries() const { return tendenciasSeries_; }
    void definirTendenciasFilmes(QSet<qint64> ids) { tendenciasFilmes_ = std::move(ids); }
    void definirTendenciasSeries(QSet<qint64> ids) { tendenciasSeries_ = std::move(ids); }
    void limparTendencias();

private:
    std::chrono::milliseconds duracaoFim_;
    std::function<void()> notificar_;
    std::function<void()> notificarSeAtivo_;
    bool emCurso_ = false;
    int feitos_ = 0;
    int total_ = 0;
    std::optional<FimDaAfinacao> fim_;
    QTimer temporizadorFim_;
    QSet<QString> porAfinar_;
    QStringList prioridade_;
    bool prioridadeMudou_ = false;
    QSet<qint64> tendenciasFilmes_;
    QSet<qint64> tendenciasSeries_;
};

} // namespace zuna
