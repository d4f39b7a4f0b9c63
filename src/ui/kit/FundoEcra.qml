// FundoEcra: the branded full-screen background (a soft top glow, an optional
// pink glow at the bottom, a blue glow near the top) under the children.
//   brilhoFundo: the bottom glow. barraProgresso: optional Component laid along
//   the bottom edge above everything (the catalogue's load bar, where a catalogue exists).
import QtQuick
import Zuna

Item {
    id: raiz

    property bool brilhoFundo: false
    property Component barraProgresso
    default property alias filho: conteudo.data

    PintorFundoEcra {
        objectName: "pintorFundo"
        anchors.fill: parent
        brilhoFundo: raiz.brilhoFundo
    }

    Item {
        id: conteudo
        anchors.fill: parent
    }

    Loader {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        sourceComponent: raiz.barraProgresso
    }
}
