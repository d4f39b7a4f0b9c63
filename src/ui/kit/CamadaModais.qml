// CamadaModais: shows the requests of Modais (option sheets, anchored menus,
// confirmation dialogs) above everything else. Put one in the root of the
// interface; each request gets its own popup, removed once it is answered,
// and the focus goes back to where it was when the request came.
import QtQuick
import Zuna

Item {
    id: camada
    // Popups of the layer on the screen, those still leaving included.
    property int mostrados: 0

    Connections {
        target: Modais
        function onPedido(pedido) {
            const componente = pedido.tipo === PedidoModal.Folha ? folha
                             : pedido.tipo === PedidoModal.Menu ? menu
                             : pedido.tipo === PedidoModal.FolhaAgrupada
                               ? (pedido.folhaAgrupada.emRetrato(camada.width, camada.height) ? folhaAgrupadaAoAlto
                                                                                              : folhaAgrupada)
                             : confirmacao
            // Whatever held the focus gets it back once the answer is in (a
            // keyboard or remote user must never be left without it).
            const anterior = camada.Window.activeFocusItem
            const popup = componente.createObject(camada, {pedido: pedido})
            pedido.mostradoNaCamada()
            camada.mostrados += 1
            popup.closed.connect(() => {
                // (The layer itself may be going away: then it is gone already.)
                if (camada)
                    camada.mostrados -= 1
                pedido.dispensar()
                // A popup torn down while still open (the whole layer going
                // away) reports its closing from its destructor, when it can
                // no longer be destroyed a second time.
                try { popup.destroy() } catch (e) {}
                // The request goes after the popup that reads it.
                pedido.fechado()
                // Not while a request that came meanwhile is on show: it has the focus.
                if (camada && camada.mostrados === 0 && anterior && anterior.visible && !anterior.activeFocus)
                    anterior.forceActiveFocus()
            })
            popup.open()
        }
    }

    Component { id: folha; FolhaOpcoes {} }
    Component { id: menu; MenuAncorado {} }
    Component { id: confirmacao; DialogoConfirmacao {} }
    Component { id: folhaAgrupada; FolhaAgrupada {} }
    // Phones and tablets held upright: the grouped picker as a bottom sheet.
    Component { id: folhaAgrupadaAoAlto; FolhaAgrupadaAoAlto {} }
}
