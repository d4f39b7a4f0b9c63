// AvisoAfinacao: the small floating banner that follows the catalogue's
// refinement in the background and then shows its outcome. The root view's
// overlay lays it over every screen (fill the overlay with it); it keeps to
// the bottom-left corner.
//   escopo: the scope record whose catalogue controller it follows (`EscopoApp` unless given).
//   insetFundo: the bottom system inset (compact layout).
import QtQuick
import Zuna

Item {
    id: raiz

    property QtObject escopo: EscopoApp
    property real insetFundo: 0
    readonly property VistaAvisoAfinacao vista: VistaAvisoAfinacao {
        escopo: raiz.escopo
    }

    Item {
        id: aviso
        objectName: "avisoAfinacao"
        x: 16
        y: raiz.height - height - (Tema.compacto ? raiz.insetFundo + 90 : 16)
        width: raiz.vista.soPonto ? pontoSo.width : cartao.width
        height: raiz.vista.soPonto ? pontoSo.height : cartao.height
        opacity: raiz.vista.visivel ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: 300 }
        }

        PontoPulsante {
            id: pontoSo
            visible: raiz.vista.soPonto
        }

        Rectangle {
            id: cartao
            objectName: "cartaoAfinacao"
            visible: !raiz.vista.soPonto
            width: linha.implicitWidth + 28
            height: linha.implicitHeight + 16
            radius: height / 2
            color: Qt.rgba(0.05, 0.07, 0.12, 0.92)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.12)

            // A soft shadow under the card.
            Rectangle {
                z: -1
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.bottomMargin: -4
                radius: parent.radius
                color: Qt.rgba(0, 0, 0, 0.35)
            }

            Row {
                id: linha
                anchors.centerIn: parent
                spacing: 8

                PontoPulsante {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: raiz.vista.comPonto
                }

                Texto {
                    objectName: "textoAfinacao"
                    anchors.verticalCenter: parent.verticalCenter
                    text: raiz.vista.texto
                    color: Tema.textoSecundario
                    font.family: Tema.fonteCorpo
                    font.pointSize: 12.5 * 0.75
                }
            }
        }
    }
}
