// The runner's application object: a failure escaping an event handler is
// handed to the program image's main-thread error listener instead of
// unwinding through Qt.
#pragma once

#include <QGuiApplication>

namespace zuna {

using OuvinteErroPrincipal = void (*)(const char *erro, const char *stack);

class AplicacaoCorvel : public QGuiApplication {
public:
    AplicacaoCorvel(int &argc, char **argv);
    void definirOuvinte(OuvinteErroPrincipal ouvinte) { ouvinte_ = ouvinte; }
    bool notify(QObject *recetor, QEvent *evento) override;

private:
    OuvinteErroPrincipal ouvinte_ = nullptr;
};

} // namespace zuna
