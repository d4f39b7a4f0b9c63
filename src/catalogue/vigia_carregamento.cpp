/*
 * Races a load against two time limits and reports whichever ends first. A repeating timer, owned
 * by the outcome handed back, reads the clock and the last activity at each tick, while a one-shot
 * connection passes on the target's own end. Both paths stop the timer before concluding that
 * outcome, and the target itself is never concluded here.
 */
#include "catalogue/vigia_carregamento.h"

#include "core/relogio.h"

#include <QTimer>

namespace zuna {

std::shared_ptr<Desfecho> vigiarCarregamento(UltimaAtividade ultimaAtividade, std::shared_ptr<Desfecho> alvo,
                                             OpcoesVigia opcoes) {
    // Captured by reference in the tick handler, so a clock given in `opcoes` must outlive the
    // returned outcome.
    const Relogio &relogio = opcoes.relogio ? *opcoes.relogio : Relogio::sistema();
    auto resultado = std::make_shared<Desfecho>();
    Desfecho *r = resultado.get();
    const qint64 inicio = relogio.agoraMs();
    auto *temporizador = new QTimer(r);
    QObject::connect(temporizador, &QTimer::timeout, r,
                     [r, temporizador, &relogio, inicio, opcoes, atividade = std::move(ultimaAtividade)] {
                         if (r->feito()) {
                             return;
                         }
                         const qint64 agora = relogio.agoraMs();
                         // Activity from before the start does not count. With the default limits,
                         // data last seen 100 s after the start brings the failure at the first
                         // tick from 340 s on.
                         qint64 ultima = inicio;
                         if (const std::optional<QDateTime> a = atividade ? atividade() : std::nullopt;
                             a && a->toMSecsSinceEpoch() > inicio) {
                             ultima = a->toMSecsSinceEpoch();
                         }
                         if (agora - ultima >= opcoes.semDados.count()) {
                             temporizador->stop();
                             r->concluir(std::make_exception_ptr(
                                 TempoEsgotado(QStringLiteral("o painel deixou de enviar dados"), opcoes.semDados)));
                         } else if (agora - inicio >= opcoes.tecto.count()) {
                             temporizador->stop();
                             r->concluir(std::make_exception_ptr(
                                 TempoEsgotado(QStringLiteral("a ligação passou do tecto"), opcoes.tecto)));
                         }
                     });
    temporizador->start(opcoes.tique);
    r->manter(alvo);
    auto terminar = [r, temporizador](std::exception_ptr falha) {
        temporizador->stop();
        r->concluir(std::move(falha));
    };
    // A target that has already ended is passed on at once instead of waiting for its signal.
    if (alvo->feito()) {
        terminar(alvo->falha());
    } else {
        Desfecho *a = alvo.get();
        QObject::connect(a, &Desfecho::terminou, r, [a, terminar] { terminar(a->falha()); },
                         Qt::SingleShotConnection);
    }
    return resultado;
}

} // namespace zuna
