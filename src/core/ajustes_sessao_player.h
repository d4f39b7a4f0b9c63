// The playback factors of one run of the program: kept in memory while it
// runs, never stored. The second one is the playback speed the player holder
// applies after every start, so every player screen of a run starts at the
// speed the user last chose.
#pragma once

#include <QObject>

namespace zuna {

class AjustesSessaoPlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(double primeiroFator READ primeiroFator WRITE definirPrimeiroFator NOTIFY mudou)
    Q_PROPERTY(double velocidade READ velocidade WRITE definirVelocidade NOTIFY mudou)
public:
    using QObject::QObject;

    // The first factor has no reader in the player yet; it lives here with the speed.
    double primeiroFator() const { return primeiroFator_; }
    double velocidade() const { return velocidade_; }
    // Each stores the factor as given and notifies when it changed.
    void definirPrimeiroFator(double fator);
    void definirVelocidade(double velocidade);

Q_SIGNALS:
    void mudou();

private:
    double primeiroFator_ = 1.0;
    double velocidade_ = 1.0;
};

} // namespace zuna
