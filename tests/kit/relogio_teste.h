// A clock the test moves by hand.
#pragma once

#include "core/relogio.h"

namespace zuna::teste {

// Holds the time as one count of microseconds that stands still between calls; avancarMs
// multiplies by 1000, so 5 ms adds 5000, and negative steps move it back.
class RelogioTeste : public Relogio {
public:
    explicit RelogioTeste(qint64 inicioMicros = 1'767'225'600'000'000) : agora_(inicioMicros) {}
    qint64 agoraMicros() const override { return agora_; }
    void definirMicros(qint64 micros) { agora_ = micros; }
    void avancarMs(qint64 ms) { agora_ += ms * 1000; }
    void avancarMicros(qint64 micros) { agora_ += micros; }

private:
    qint64 agora_;
};

} // namespace zuna::teste
