#include "core/fila_gravacoes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <atomic>

namespace zuna {

namespace {
std::atomic<int> pendentes{0};
} // namespace

GravacaoPendente::GravacaoPendente() {
    ++pendentes;
}

GravacaoPendente::~GravacaoPendente() {
    --pendentes;
}

FilaGravacoes::FilaGravacoes() : ultima_(Conclusao::jaConcluida()) {}

QCoro::Task<> FilaGravacoes::aguardar() const {
    co_await Conclusao::aguardar(ultima_);
}

int FilaGravacoes::pendentesNoProcesso() {
    return pendentes.load();
}

bool FilaGravacoes::concluirPendentes(int limiteMs) {
    if (pendentes.load() == 0) {
        return true;
    }
    if (!QCoreApplication::instance()) {
        return false;
    }
    const QDeadlineTimer prazo(limiteMs);
    // Wakes the wait below when the time is up, should nothing else come.
    QTimer despertador;
    despertador.setSingleShot(true);
    despertador.start(limiteMs);
    while (pendentes.load() > 0 && !prazo.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return pendentes.load() == 0;
}

} // namespace zuna
