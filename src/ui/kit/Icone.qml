// Icone: one icon of the Material Icons font by its name ("play_arrow"),
// drawn in a square of `tamanho` in `cor`.
import QtQuick
import Zuna

Item {
    id: raiz

    property string nome
    property real tamanho: 20
    property color cor: Tema.textoPrincipal

    implicitWidth: tamanho
    implicitHeight: tamanho

    Texto {
        objectName: "glifoIcone"
        anchors.centerIn: parent
        text: Icones.glifo(raiz.nome)
        color: raiz.cor
        font.family: Icones.familia
        font.pixelSize: raiz.tamanho
    }
}
