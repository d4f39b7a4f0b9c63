// Settling a screen that runs what it starts as tasks: it has settled once
// those have ended and no request is in flight, and one more turn of the
// event loop then delivers what they queued.
#pragma once

#include "aguardar.h"
#include "core/tarefas.h"
#include "esperas_teste.h"
#include "net/cliente_http_contador.h"

#include <QTest>

namespace zuna::teste {

// `antes`: the tasks in flight from before, which are not waited for. A wait
// past the long limit fails the running test, so it never passes unseen.
inline void assentarTarefas(int antes) {
    if (!QTest::qWaitFor([antes] { return tarefasEmCurso() <= antes && pedidosHttpEmCurso() == 0; }, esperaLonga)) {
        QTest::qFail("o ecrã não acabou o que começou", __FILE__, __LINE__);
    }
    rodarCiclo();
}

} // namespace zuna::teste
