// FecharPorArrasto: drag down from the top strip to close (compact layouts).
// Released past a fifth of the screen height, or flung down faster than
// 800 px/s, it runs aoFechar; otherwise it springs back in 220 ms.
//   aoFechar (function), insetTopo (the top system padding), alturaEcra.
import QtQuick
import Zuna

Item {
    id: raiz

    property var aoFechar
    property real insetTopo: 0
    property real alturaEcra: height
    property real deslocamento: 0
    default property alias filho: conteudo.data

    Item {
        id: area
        width: raiz.width
        height: raiz.height
        y: raiz.deslocamento

        Item {
            id: conteudo
            anchors.fill: parent
        }

        Item {
            id: faixa
            width: parent.width
            height: raiz.insetTopo + 44

            Rectangle {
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
                property real inicio: 0
                onActiveChanged: {
                    if (active) {
                        regresso.stop()
                        inicio = raiz.deslocamento
                        return
                    }
                    const rapido = centroid.velocity.y > 800
                    if (raiz.deslocamento > raiz.alturaEcra / 5 || rapido) {
                        if (typeof raiz.aoFechar === "function")
                            raiz.aoFechar()
                    } else {
                        regresso.start()
                    }
                }
                onTranslationChanged: if (active) raiz.deslocamento = Math.max(0, inicio + translation.y)
            }
        }
    }

    NumberAnimation {
        id: regresso
        target: raiz
        property: "deslocamento"
        to: 0
        duration: 220
        easing.type: Easing.Bezier
        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
    }
}
