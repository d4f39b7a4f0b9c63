/*
 * Keeps exceptions from leaving notify: the error text and the receiver's class name go to the
 * listener if one is set, and the event is reported as not handled.
 */
#include "runner/aplicacao_corvel.h"

#include <exception>

namespace zuna {

AplicacaoCorvel::AplicacaoCorvel(int &argc, char **argv) : QGuiApplication(argc, argv) {}

bool AplicacaoCorvel::notify(QObject *recetor, QEvent *evento) {
    try {
        return QGuiApplication::notify(recetor, evento);
    } catch (const std::exception &e) {
        if (ouvinte_) {
            ouvinte_(e.what(), recetor ? recetor->metaObject()->className() : "");
        }
    } catch (...) {
        if (ouvinte_) {
            ouvinte_("erro desconhecido", recetor ? recetor->metaObject()->className() : "");
        }
    }
    return false;
}

} // namespace zuna
