// ItemNivel2: one entry of the second level on desktop and TV: the icon in a
// disc (filled, icon inverted, while focused) above the label, cut to one line.
//   entrada: {rotulo, icone}; aoAtivar; no; estreito.
import QtQuick
import Zuna

AlvoFocavel {
    id: raiz

    required property var entrada
    property bool estreito: false
    readonly property real lado: estreito ? 64 : 78

    raio: 8
    implicitWidth: lado
    implicitHeight: lado
    Accessible.role: Accessible.Button
    Accessible.name: entrada.rotulo

    Item {
        width: raiz.lado
        height: raiz.lado

        Rectangle {
            id: disco
            anchors.horizontalCenter: parent.horizontalCenter
            y: 4
            width: raiz.lado * 0.52
            height: width
            radius: width / 2
            color: raiz.focado ? "white" : Qt.rgba(1, 1, 1, 0.14)
            Behavior on color { ColorAnimation { duration: 150 } }
            Icone {
                anchors.centerIn: parent
                nome: raiz.entrada.icone
                tamanho: parent.width * 0.55
                cor: raiz.focado ? "black" : "white"
            }
        }
        Texto {
            anchors.top: disco.bottom
            anchors.topMargin: 4
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: raiz.entrada.rotulo
            elide: Text.ElideRight
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 12
        }
    }
}
