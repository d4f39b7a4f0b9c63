// LinhaInfoVideo: the video tags (HDR, resolution, codec, frame rate, bit
// rate), wrapping onto more lines aligned to the right.
//   etiquetas: the texts, in order.
import QtQuick
import Zuna

Flow {
    id: raiz
    objectName: "linhaInfoVideo"

    property var etiquetas: []

    layoutDirection: Qt.RightToLeft
    spacing: 6

    // Right to left: the last tag is laid first, so the order reads left to right.
    Repeater {
        model: raiz.etiquetas.slice().reverse()
        EtiquetaVideo {
            required property string modelData
            texto: modelData
        }
    }
}
