// LinhaAcao: an action row: accent icon (red, with a red title, when
// destructive); while busy a small progress ring shows and activation does nothing.
//   titulo, subtitulo, icone, acao, ocupado, destrutiva
import QtQuick
import Zuna

LinhaDefinicao {
    id: raiz

    property bool destrutiva: false

    rotuloNo: "def-acao"
    corIcone: destrutiva ? Tema.erro : Tema.destaque
    corTitulo: destrutiva ? Tema.erro : Tema.textoPrincipal
    componenteFinal: ocupado ? anel : null

    Component {
        id: anel
        Item {
            width: 16
            height: 16
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: "transparent"
                border.width: 2
                border.color: Qt.rgba(0x22 / 255, 0xD3 / 255, 0xEE / 255, 0.3)
            }
            Rectangle {
                width: 4
                height: 4
                radius: 2
                color: Tema.destaque
                x: 6
                y: 0
            }
            RotationAnimation on rotation { from: 0; to: 360; duration: 900; loops: Animation.Infinite }
        }
    }
}
