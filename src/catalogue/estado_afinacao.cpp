/*
 * Holds the progress, the outcome and the two id queues of a refinement pass. Listeners are told
 * only when an outcome appears or its timer clears it; changes to progress and queues are silent.
 * An id can be put first only while it is pending, and treating it takes it out of both queues.
 */
#include "catalogue/estado_afinacao.h"

namespace zuna {

namespace {

constexpr qsizetype kMaxPrioridade = 600;

} // namespace

EstadoAfinacao::EstadoAfinacao(std::chrono::milliseconds duracaoFim, std::function<void()> notificar,
                               std::function<void()> notificarSeAtivo)
    : duracaoFim_(duracaoFim), notificar_(std::move(notificar)),
      notificarSeAtivo_(std::move(notificarSeAtivo)) {
    temporizadorFim_.setSingleShot(true);
    // The timer is also the connection's context object, so the connection ends with it and the
    // lambda cannot run on a destroyed state.
    QObject::connect(&temporizadorFim_, &QTimer::timeout, &temporizadorFim_, [this] {
        fim_.reset();
        if (notificar_) {
            notificar_();
        }
    });
}

void EstadoAfinacao::definirProgresso(bool emCurso, int feitos, int total) {
    emCurso_ = emCurso;
    feitos_ = feitos;
    total_ = total;
}

void EstadoAfinacao::iniciarProgresso(int total) {
    temporizadorFim_.stop();
    fim_.reset();
    feitos_ = 0;
    total_ = total;
}

void EstadoAfinacao::terminar(FimDaAfinacao fim) {
    fim_ = fim;
    temporizadorFim_.stop();
    temporizadorFim_.start(duracaoFim_);
    // Either callback may be empty, and calling an empty std::function throws, hence the test
    // below.
    const std::function<void()> &avisar = fim == FimDaAfinacao::afinado ? notificarSeAtivo_ : notificar_;
    if (avisar) {
        avisar();
    }
}

bool EstadoAfinacao::interromper() {
    return std::exchange(emCurso_, false);
}

void EstadoAfinacao::retirar(const QStringList &ids) {
    for (const QString &id : ids) {
        porAfinar_.remove(id);
    }
    if (prioridade_.isEmpty()) {
        return;
    }
    // A set makes each lookup constant in time, however many ids were treated.
    const QSet<QString> retirados(ids.cbegin(), ids.cend());
    prioridade_.removeIf([&retirados](const QString &id) { return retirados.contains(id); });
}

void EstadoAfinacao::limparPendentes() {
    porAfinar_.clear();
    prioridade_.clear();
    prioridadeMudou_ = false;
}

void EstadoAfinacao::priorizar(const QString &id) {
    if (!porAfinar_.contains(id)) {
        return;
    }
    // At 600 ids the oldest leaves before another is added, so the list never exceeds the limit.
    if (prioridade_.size() >= kMaxPrioridade) {
        prioridade_.removeFirst();
        prioridadeMudou_ = true;
    }
    if (!prioridade_.contains(id)) {
        prioridade_.push_back(id);
        prioridadeMudou_ = true;
    }
}

void EstadoAfinacao::limparTendencias() {
    tendenciasFilmes_.clear();
    tendenciasSeries_.clear();
}

} // namespace zuna
