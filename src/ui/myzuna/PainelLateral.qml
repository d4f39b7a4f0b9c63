// PainelLateral: a modal side panel sliding in from the right edge over a
// black barrier; it is open while `fonte` (the panel's state) is set, and
// shows `conteudo`, which reads that state as `estadoAberto` (kept until the
// content is gone). The barrier and Escape run aoFechar. The focus goes back
// to where it was once it closes.
//   fonte, conteudo (Component), rotuloBarreira, aoFechar, lerFoco (functions).
import QtQuick
import QtQuick.Controls
import Zuna

Popup {
    id: painel

    property QtObject fonte: null
    readonly property bool aberto: fonte !== null
    property QtObject estadoAberto: null
    property Component conteudo
    property string rotuloBarreira
    property var aoFechar
    property Item focoAnterior: null
    // Gives the item that holds the focus when the panel opens.
    property var lerFoco: null
    readonly property var curva: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0]
    readonly property real larguraEcra: parent ? parent.width : 0
    readonly property real alturaEcra: parent ? parent.height : 0

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    width: Math.min(460, larguraEcra * 0.92)
    height: alturaEcra
    x: larguraEcra - width
    y: 0

    onAbertoChanged: {
        if (aberto) {
            estadoAberto = fonte
            carregador.active = true
            focoAnterior = typeof lerFoco === "function" ? lerFoco() : null
            open()
        } else {
            carregador.active = false
            estadoAberto = null
            close()
        }
    }
    onClosed: {
        if (aberto && typeof aoFechar === "function")
            aoFechar()
        if (focoAnterior && focoAnterior.visible && !focoAnterior.activeFocus)
            focoAnterior.forceActiveFocus()
        focoAnterior = null
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 138 / 255)
        Accessible.name: painel.rotuloBarreira
    }

    enter: Transition {
        NumberAnimation { property: "x"; from: painel.larguraEcra; to: painel.larguraEcra - painel.width
                          duration: 180; easing.type: Easing.Bezier; easing.bezierCurve: painel.curva }
    }

    background: Rectangle { color: Tema.superficie }

    contentItem: Loader {
        id: carregador
        focus: true
        active: false
        sourceComponent: painel.conteudo
    }
}
