// Answers a modal (option sheet, anchored menu, confirmation) that a test opens
// through its asynchronous opener, once it is on show.
#pragma once

#include "aguardar.h"
#include "palco_qml.h"
#include "ui/kit/modais.h"

#include <QCoroTask>
#include <QTest>
#include <QTimer>

namespace zuna::teste {

// Runs `tarefa` while `agir` answers the modal once it is on show.
template <typename T, typename F> T responderModal(PalcoQml &palco, QCoro::Task<T> &&tarefa, F agir) {
    QTimer::singleShot(0, [&palco, agir] {
        QTRY_VERIFY(Modais::processo().aberto());
        QTest::qWait(250); // the opening transition and the first frame
        palco.esperarFrame();
        agir();
    });
    return aguardar(std::move(tarefa), 10000);
}

} // namespace zuna::teste
