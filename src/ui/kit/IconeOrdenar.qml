// IconeOrdenar: the sort glyph, three bars of falling length (20 × 14).
import QtQuick
import Zuna

Item {
    implicitWidth: 20
    implicitHeight: 14

    Repeater {
        model: [20, 13.5, 7]
        Rectangle {
            required property int index
            required property real modelData
            width: modelData
            height: 2.6
            radius: 1.3
            x: (parent.width - width) / 2
            y: index * (parent.height - height) / 2
            color: Tema.textoSecundario
        }
    }
}
