// EtiquetaVideo: a small outlined chip with one video tag (4K, H.265, 25 fps…).
//   texto.
import QtQuick
import Zuna

Rectangle {
    id: raiz

    property string texto

    implicitWidth: Math.min(rotulo.implicitWidth + 14, 160)
    implicitHeight: rotulo.implicitHeight + 6
    radius: 5
    color: "transparent"
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.55)

    Texto {
        id: rotulo
        anchors.centerIn: parent
        width: Math.min(implicitWidth, 146)
        text: raiz.texto
        elide: Text.ElideRight
        color: Tema.textoPrincipal
        font.family: Tema.fonteCorpo
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }
}
