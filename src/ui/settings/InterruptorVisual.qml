// InterruptorVisual: the on/off knob of the switch rows (no focus of its own):
// an accent track with the white knob at the right when on, a dark track with
// a grey knob at the left when off; changes slide over 200 ms.
//   ligado
import QtQuick
import Zuna

Rectangle {
    id: raiz

    property bool ligado: false
    // With reduced motion the knob jumps.
    readonly property real duracao: Tema.movimentoReduzido ? 0 : 200

    implicitWidth: Tema.compacto ? 40 : 44
    implicitHeight: Tema.compacto ? 22 : 24
    radius: height / 2
    color: ligado ? Tema.destaque : Qt.rgba(0x08 / 255, 0x0B / 255, 0x14 / 255, 0.85)
    border.width: ligado ? 0 : 1
    border.color: Qt.rgba(0x62 / 255, 0x6E / 255, 0x9C / 255, 0.6)
    Behavior on color { ColorAnimation { duration: raiz.duracao; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }

    Rectangle {
        objectName: "manipulo"
        width: raiz.height - 6
        height: width
        radius: width / 2
        y: 3
        x: raiz.ligado ? raiz.width - width - 3 : 3
        color: raiz.ligado ? "white" : Tema.textoSecundario
        Behavior on x { NumberAnimation { duration: raiz.duracao; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }
        Behavior on color { ColorAnimation { duration: raiz.duracao } }
    }
}
