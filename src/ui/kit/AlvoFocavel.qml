// AlvoFocavel: the focusable, pressable wrapper of buttons, chips, menu entries
// and most tiles. Put the content inside it; it takes the content's implicit size.
//   aoAtivar: function, run on activation (key-down of Select, Enter, Numpad
//     Enter or Space; a pointer tap).
//   aoPremirLongo: optional function; when given, activation waits for the key-up
//     and holding the key 500 ms runs this instead.
//   aoMudarFoco: optional function(bool) told every focus change.
//   no: optional NoFoco (e.g. `lista.no(index)`); else it owns one labelled "TvFocusable".
//   autoFoco, raio, circular, semRealce, escalaFoco (1.06; 1 where the content must not grow).
// Arrow keys and every other key pass on to the enclosing list, row or screen.
// Focused it grows to escalaFoco with a 2 px white ring (hovered: half the
// growth, ring at 45%); on compact layouts focus draws nothing.
import QtQuick
import Zuna

EstadoFocavel {
    id: raiz

    property real raio: 0
    property bool circular: false
    default property alias conteudo: corpo.data

    compacto: Tema.compacto
    implicitWidth: corpo.children.length > 0 ? corpo.children[0].implicitWidth : 0
    implicitHeight: corpo.children.length > 0 ? corpo.children[0].implicitHeight : 0

    scale: raiz.escalaAlvo
    Behavior on scale {
        NumberAnimation { duration: 150; easing.type: Easing.Bezier; easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0] }
    }

    Item {
        id: corpo
        anchors.fill: parent
    }

    Rectangle {
        id: anel
        objectName: "anelFoco"
        anchors.fill: parent
        color: "transparent"
        radius: raiz.circular ? Math.min(width, height) / 2 : raiz.raio
        border.width: 2
        border.color: "white"
        opacity: raiz.opacidadeAnel
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: 150; easing.type: Easing.Bezier; easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0] }
        }
    }
}
