// Animation time that moves only when the test moves it: while one of these
// lives, every Qt animation (transitions, behaviours, spring-backs) stands
// still between avancarMs() calls, so a busy machine cannot run one to its end
// between two looks, nor can a test rely on one having ended by itself.
#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

namespace zuna::teste {

class TempoAnimacoes : public QAnimationDriver {
public:
    TempoAnimacoes() { install(); }
    ~TempoAnimacoes() override { uninstall(); }
    TempoAnimacoes(const TempoAnimacoes &) = delete;
    TempoAnimacoes &operator=(const TempoAnimacoes &) = delete;

    qint64 elapsed() const override { return agora_; }
    void avancarMs(qint64 ms) {
        // An animation joins the timer from the event loop, and counts from the
        // tick after it joined.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            advance();
        }
        agora_ += ms;
        advance();
    }

private:
    qint64 agora_ = 0;
};

} // namespace zuna::teste
