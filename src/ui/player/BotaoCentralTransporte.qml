// BotaoCentralTransporte: a button of the centre transport of phones and
// tablets. The main one (play or pause) is a large icon on a translucent disc,
// the others a smaller icon without one; a tap runs the action. The label is
// the accessible name only.
//   icone, rotulo, aoAtivar, principal
import QtQuick
import Zuna

Item {
    id: botao

    required property string icone
    required property string rotulo
    property var aoAtivar: () => {}
    property bool principal: false

    implicitWidth: principal ? 84 : 56
    implicitHeight: implicitWidth
    Accessible.role: Accessible.Button
    Accessible.name: rotulo

    Rectangle {
        visible: botao.principal
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.42)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.18)
    }
    Icone {
        anchors.centerIn: parent
        nome: botao.icone
        tamanho: botao.principal ? 52 : 40
        cor: "white"
    }
    // A MouseArea: the tap is the button's, not also the video's under it.
    MouseArea {
        anchors.fill: parent
        onClicked: botao.aoAtivar()
        // Two quick taps are two presses of the button.
        onDoubleClicked: botao.aoAtivar()
    }
}
