// Pulsacao: fades its children between full and 62% opacity, 1.1 s each way,
// while visible; with movimentoReduzido the children stay as they are.
import QtQuick
import Zuna

Item {
    id: raiz

    property bool movimentoReduzido: Tema.movimentoReduzido
    property real fase
    default property alias filho: conteudo.data

    implicitWidth: conteudo.childrenRect.width
    implicitHeight: conteudo.childrenRect.height

    Item {
        id: conteudo
        anchors.fill: parent
        opacity: raiz.movimentoReduzido ? 1 : 1 - 0.38 * raiz.fase
    }

    SequentialAnimation on fase {
        running: !raiz.movimentoReduzido && raiz.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 1100 }
        NumberAnimation { from: 1; to: 0; duration: 1100 }
    }
}
