// FecharPorArrasto: drag down from the top strip to close (compact layouts).
// EstadoFecharPorArrasto decides: released past a fifth of the screen height,
// or flung down faster than 800 px/s, it runs aoFechar; otherwise it springs
// back in 220 ms. Touches on the strip also reach the content underneath.
//   aoFechar (function), insetTopo (the top system padding), alturaEcra,
//   ativo (false: no strip, the content alone, as on wide layouts).
import QtQuick
import Zuna

Item {
    id: raiz

    property var aoFechar
    property bool ativo: true
    property real insetTopo: 0
    property real alturaEcra: height
    readonly property real deslocamento: estado.deslocamento
    readonly property EstadoFecharPorArrasto estado: estadoArrasto
    default property alias filho: conteudo.data

    EstadoFecharPorArrasto {
        id: estadoArrasto
        alturaEcra: raiz.alturaEcra
        onFechar: {
            if (typeof raiz.aoFechar === "function")
                raiz.aoFechar()
        }
    }

    Item {
        id: area
        width: raiz.width
        height: raiz.height
        y: estadoArrasto.deslocamento

        Item {
            id: conteudo
            anchors.fill: parent
        }

        Item {
            id: faixa
            objectName: "faixaArrasto"
            visible: raiz.ativo
            width: parent.width
            height: raiz.insetTopo + 44

            Rectangle {
                objectName: "pegaArrasto"
                width: 40
                height: 4
                radius: 2
                x: (parent.width - width) / 2
                y: raiz.insetTopo + 10
                color: Qt.rgba(1, 1, 1, 0.3)
            }

            DragHandler {
                id: arrasto
                target: null
                xAxis.enabled: false
                // Once the page follows the finger, the list underneath may not take the drag over.
                grabPermissions: PointerHandler.CanTakeOverFromAnything
                property real anterior: 0
                onActiveChanged: {
                    if (active)
                        anterior = 0
                    else
                        estadoArrasto.largar(centroid.velocity.y)
                }
                onTranslationChanged: {
                    if (!active)
                        return
                    estadoArrasto.arrastar(translation.y - anterior)
                    anterior = translation.y
                }
            }
        }
    }
}
