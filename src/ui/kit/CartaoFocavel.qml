// CartaoFocavel: the captioned tile of rails and grids. The children form the
// tile (its height: alturaConteudo, by default the first child's implicit
// height); `legenda` items sit under it, start-aligned.
//   aoAtivar, aoPremirLongo (optional), no (required: `carril.no(index)`), raio.
// Without aoPremirLongo a held activation key activates once, on key-down.
// Focused the tile lifts by 4 (hovered: 2) with a 2 px white ring (45% when
// hovered), on every layout.
import QtQuick
import Zuna

EstadoFocavel {
    id: raiz

    property real raio: 10
    property real alturaConteudo: tile.children.length > 0 ? tile.children[0].implicitHeight : 0
    default property alias conteudo: tile.data
    property alias legenda: areaLegenda.data

    cartao: true
    implicitWidth: tile.children.length > 0 ? tile.children[0].implicitWidth : 0
    implicitHeight: alturaConteudo + areaLegenda.childrenRect.height

    Item {
        id: elevado
        width: raiz.width
        height: raiz.alturaConteudo
        transform: Translate {
            y: raiz.elevacaoAlvo
            Behavior on y {
                NumberAnimation { duration: 150; easing.type: Easing.Bezier; easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0] }
            }
        }

        Item {
            id: tile
            anchors.fill: parent
        }

        Rectangle {
            objectName: "anelFoco"
            anchors.fill: parent
            color: "transparent"
            radius: raiz.raio
            border.width: 2
            border.color: "white"
            opacity: raiz.opacidadeAnel
            visible: opacity > 0
            Behavior on opacity {
                NumberAnimation { duration: 150; easing.type: Easing.Bezier; easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0] }
            }
        }
    }

    Item {
        id: areaLegenda
        y: raiz.alturaConteudo
        width: raiz.width
        height: childrenRect.height
    }
}
