// BotaoRedondoPlayer: a 48 × 48 tap target with an icon, over a translucent
// disc when `disco`; the label is its tooltip and accessibility label.
//   icone, rotulo, corIcone, disco, aoAtivar; premido() when a touch goes down.
import QtQuick
import QtQuick.Controls
import Zuna

Item {
    id: botao

    property string icone
    property string rotulo
    property color corIcone: "white"
    property bool disco: false
    property var aoAtivar
    signal premido()

    implicitWidth: 48
    implicitHeight: 48
    Accessible.role: Accessible.Button
    Accessible.name: rotulo
    ToolTip.visible: area.containsMouse
    ToolTip.text: rotulo

    Rectangle {
        visible: botao.disco
        anchors.centerIn: parent
        width: 44
        height: 44
        radius: 22
        color: Qt.rgba(0, 0, 0, 0.45)
    }
    Icone {
        anchors.centerIn: parent
        nome: botao.icone
        tamanho: 24
        cor: botao.corIcone
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onPressed: botao.premido()
        onClicked: if (typeof botao.aoAtivar === "function") botao.aoAtivar()
    }
}
