// CamadaModais: shows the requests of Modais (option sheets, anchored menus,
// confirmation dialogs) above everything else. Put one in the root of the
// interface; each request gets its own popup, removed once it is answered.
import QtQuick
import Zuna

Item {
    id: camada

    Connections {
        target: Modais
        function onPedido(pedido) {
            const componente = pedido.tipo === PedidoModal.Folha ? folha
                             : pedido.tipo === PedidoModal.Menu ? menu : confirmacao
            const popup = componente.createObject(camada, {pedido: pedido})
            popup.closed.connect(() => {
                pedido.dispensar()
                popup.destroy()
            })
            popup.open()
        }
    }

    Component { id: folha; FolhaOpcoes {} }
    Component { id: menu; MenuAncorado {} }
    Component { id: confirmacao; DialogoConfirmacao {} }
}
