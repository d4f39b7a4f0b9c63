// FolhaSecundariaPlayer: the second level of the controls on phones and
// tablets: over a dimmed backdrop (a tap on it closes), a panel at the bottom
// edge, at most 80 % of the screen high, with a drag handle and a grid of
// CartaoNivel2 cards. Dragged down it follows the finger; let go far enough
// or fast enough it closes, else it is back in place (EstadoFolhaSecundariaPlayer).
//   entradas: the second-level entries, each {indice, rotulo, icone, detalhe};
//   aoAtivar(indice); aoFechar.
import QtQuick
import Zuna

Item {
    id: folha
    objectName: "folhaSecundariaPlayer"

    required property var entradas
    property var aoAtivar: (indice) => {}
    property var aoFechar: () => {}
    readonly property EstadoFolhaSecundariaPlayer estado: estadoFolha

    EstadoFolhaSecundariaPlayer {
        id: estadoFolha
        alturaEcra: folha.height
        onFechar: folha.aoFechar()
    }

    Rectangle {
        objectName: "fundoFolhaSecundaria"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.55)
        // A tap on the backdrop itself, not on the panel over it; nothing
        // reaches the video under the sheet.
        MouseArea {
            anchors.fill: parent
            onClicked: (rato) => {
                if (rato.y < painel.y)
                    folha.aoFechar()
            }
        }
    }

    Rectangle {
        id: painel
        objectName: "player-folha-nivel2"
        width: folha.width
        height: Math.min(coluna.implicitHeight + 28, folha.height * 0.8)
        y: folha.height - height + estadoFolha.deslocamento
        radius: 18
        color: "#12172A"

        // The panel takes its own drags (a card's tap gives way to them).
        DragHandler {
            objectName: "arrastoFolhaSecundaria"
            target: null
            xAxis.enabled: false
            grabPermissions: PointerHandler.CanTakeOverFromAnything
            property real anterior: 0
            onActiveChanged: {
                if (active) {
                    anterior = 0
                } else {
                    estadoFolha.largar(centroid.velocity.y)
                }
            }
            onTranslationChanged: {
                estadoFolha.arrastar(translation.y - anterior)
                anterior = translation.y
            }
        }

        Column {
            id: coluna
            x: 16
            y: 10
            width: parent.width - 32
            spacing: 14

            Rectangle {
                objectName: "pegaFolhaSecundaria"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 40
                height: 4
                radius: 2
                color: Qt.rgba(1, 1, 1, 0.35)
            }

            Flickable {
                id: rolagem
                width: parent.width
                height: Math.min(grelha.implicitHeight, folha.height * 0.8 - 46)
                contentHeight: grelha.implicitHeight
                clip: true
                // A grid that fits leaves the drag to the panel.
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds

                Flow {
                    id: grelha
                    objectName: "grelhaFolhaSecundaria"
                    width: rolagem.width
                    spacing: 10
                    readonly property real larguraCartao: estadoFolha.larguraCartao(width)

                    Repeater {
                        model: folha.entradas
                        CartaoNivel2 {
                            required property var modelData
                            objectName: "cartaoNivel2-" + modelData.indice
                            width: grelha.larguraCartao
                            entrada: modelData
                            aoAtivar: () => folha.aoAtivar(modelData.indice)
                        }
                    }
                }
            }
        }
    }
}
