/*
 * Works out which subtitle cues show now, from a position extrapolated between the player's
 * reports. Loading, reporting and changing the delay each store their values and then run
 * `atualizar`, which signals a change of cues and arms a one-shot timer for the next boundary. The
 * timeout runs `atualizar` again, so the cycle sustains itself while playing and rests when
 * paused, without a document or past the last boundary.
 */
#include "player/relogio_legendas.h"

#include <algorithm>
#include <cmath>

namespace zuna {

namespace {
class CronometroSistema : public Cronometro {
public:
    // Started at once, because a `QElapsedTimer` never started has no defined elapsed time.
    CronometroSistema() { inicio_.start(); }
    DuracaoLegenda decorrido() const override {
        return std::chrono::duration_cast<DuracaoLegenda>(std::chrono::nanoseconds(inicio_.nsecsElapsed()));
    }

private:
    QElapsedTimer inicio_;
};
} // namespace

RelogioLegendas::RelogioLegendas(QObject *parent)
    : RelogioLegendas(std::make_unique<CronometroSistema>(), parent) {}

RelogioLegendas::RelogioLegendas(std::unique_ptr<Cronometro> cronometro, QObject *parent)
    : QObject(parent), cronometro_(std::move(cronometro)) {
    temporizador_.setSingleShot(true);
    // A coarse timer may be off by about 5%, which would be visible on long waits.
    temporizador_.setTimerType(Qt::PreciseTimer);
    connect(&temporizador_, &QTimer::timeout, this, &RelogioLegendas::atualizar);
}

RelogioLegendas::~RelogioLegendas() = default;

DuracaoLegenda RelogioLegendas::agora() const {
    return cronometro_->decorrido();
}

void RelogioLegendas::carregar(DocumentoLegendas documento, DuracaoLegenda atraso, std::optional<QString> rotulo) {
    documento_ = std::move(documento);
    atraso_ = atraso;
    rotulo_ = std::move(rotulo);
    // Handlers of this signal still see the earlier cues; `atualizar` replaces them afterwards.
    Q_EMIT documentoMudou();
    atualizar();
}

void RelogioLegendas::reportar(bool aTocar, DuracaoLegenda posicao, double taxa) {
    ultimaPosicao_ = posicao;
    instanteRelatorio_ = agora();
    emReproducao_ = aTocar;
    // `atualizar` divides by the rate, so zero or less becomes 1.
    taxa_ = taxa > 0 ? taxa : 1.0;
    atualizar();
}

void RelogioLegendas::definirAtraso(DuracaoLegenda atraso) {
    if (atraso == atraso_) {
        return;
    }
    atraso_ = atraso;
    atualizar();
}

// Reported at 10 s with rate 2, the position 1.5 s later is 13 s; paused, it stays as reported.
DuracaoLegenda RelogioLegendas::posicao() const {
    if (!emReproducao_) {
        return ultimaPosicao_;
    }
    const double decorrido = static_cast<double>((agora() - instanteRelatorio_).count()) * taxa_;
    return ultimaPosicao_ + DuracaoLegenda(std::llround(decorrido));
}

// Delay, position and rate are kept for the next document.
void RelogioLegendas::limpar() {
    const bool tinha = documento_.has_value() || rotulo_.has_value();
    documento_.reset();
    rotulo_.reset();
    temporizador_.stop();
    esperaArmada_.reset();
    if (!falasAtivas_.isEmpty()) {
        falasAtivas_.clear();
        Q_EMIT falasAtivasMudaram();
    }
    if (tinha) {
        Q_EMIT documentoMudou();
    }
}

void RelogioLegendas::atualizar() {
    temporizador_.stop();
    esperaArmada_.reset();
    if (!documento_) {
        return;
    }
    // A positive delay shows cues later: at 10 s with a delay of 2 s, those of 8 s are active.
    const DuracaoLegenda t = posicao() - atraso_;
    const auto i = documento_->indiceEm(t);
    const QList<FalaLegenda> agoraAtivas = i < 0 ? QList<FalaLegenda>() : documento_->segmentos()[i];
    if (agoraAtivas != falasAtivas_) {
        falasAtivas_ = agoraAtivas;
        Q_EMIT falasAtivasMudaram();
    }
    // While paused no boundary draws nearer; the next report arms the timer again.
    if (!emReproducao_) {
        return;
    }
    const auto &fronteiras = documento_->fronteiras();
    if (i + 1 >= fronteiras.size()) {
        return;
    }
    // Media time becomes real time: 3 s at rate 2 is a 1.5 s wait. The extra millisecond lands the
    // wake past the boundary.
    const double ate = static_cast<double>((fronteiras[i + 1] - t).count()) / taxa_;
    const DuracaoLegenda espera = DuracaoLegenda(std::llround(ate)) + std::chrono::milliseconds(1);
    esperaArmada_ = espera;
    // Timers count whole milliseconds: round up, so the wake is never early.
    temporizador_.start(static_cast<int>(std::min<qint64>((espera.count() + 999) / 1000, 24LL * 3600 * 1000)));
}

QVariantList RelogioLegendas::falasQml() const {
    QVariantList lista;
    for (const auto &fala : falasAtivas_) {
        QVariantList trechos;
        for (const auto &t : fala.trechos) {
            trechos.append(QVariantMap{{QStringLiteral("texto"), t.texto},
                                       {QStringLiteral("italico"), t.italico},
                                       {QStringLiteral("negrito"), t.negrito}});
        }
        lista.append(QVariantMap{{QStringLiteral("texto"), fala.texto()}, {QStringLiteral("trechos"), trechos}});
    }
    return lista;
}

// A height of 1080 at factor 1 gives about 57.6; 2160 would give 115 and is held at 96.
double RelogioLegendas::tamanhoFonte(double altura, double fator) {
    return std::clamp(altura * 0.0533 * fator, 12.0, 96.0);
}

double RelogioLegendas::margemInferior(double altura, double elevacao) {
    return altura * (std::clamp(elevacao, 0.0, 0.8) + 0.08);
}

double RelogioLegendas::contorno(double tamanhoFonte) {
    return std::clamp(tamanhoFonte * 0.05, 1.0, 3.0);
}

} // namespace zuna
