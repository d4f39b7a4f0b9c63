// The periodic re-check of the account's lists: armed with the device id once
// it is known, each period runs the verifier the composition gives, only while
// a real catalogue is installed; a failed check waits for the next period.
#pragma once

#include <QCoroTask>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

namespace zuna {

class RevisaoListasConta {
public:
    using Verificador = std::function<QCoro::Task<>(QString idAparelho)>;

    // `ativo` tells whether a real catalogue is installed.
    RevisaoListasConta(std::chrono::milliseconds periodo, std::function<bool()> ativo);
    RevisaoListasConta(const RevisaoListasConta &) = delete;
    RevisaoListasConta &operator=(const RevisaoListasConta &) = delete;

    void definirVerificador(Verificador verificar) { verificador_ = std::move(verificar); }
    // Armed again from now, for `idAparelho`.
    void agendar(const QString &idAparelho);
    void parar() { temporizador_.stop(); }
    bool armada() const { return temporizador_.isActive(); }
    // The periods that came so far, active or not: a reader that must see a
    // period pass waits on this rather than on the clock.
    int periodos() const { return periodos_; }
    // One check: the verifier for the device id while active; never fails.
    QCoro::Task<> rever(QString idAparelho) const;

private:
    std::chrono::milliseconds periodo_;
    std::function<bool()> ativo_;
    Verificador verificador_;
    QTimer temporizador_;
    QString idAparelho_;
    int periodos_ = 0;
};

} // namespace zuna
