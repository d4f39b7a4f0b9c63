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
        // The entrance over and the focus on one of the popup's controls, where the keys go.
        QTRY_VERIFY(palco.popupAberto() && palco.focoNumPopup());
        palco.esperarFrame();
        agir();
    });
    return aguardar(std::move(tarefa), 30000);
}

} // namespace zuna::teste
