// BotaoEcraInteiro: the full-screen toggle of the controls' top bar; its icon
// and label follow the window. It takes no keyboard focus.
//   estado: the player screen's state.
import QtQuick
import QtQuick.Controls
import Zuna

Rectangle {
    id: raiz
    objectName: "botaoEcraInteiro"

    required property EstadoEcraPlayer estado
    readonly property string rotulo: Localizacoes.mensagens.texto(estado.ecraInteiro ? "sairDoEcraInteiro" : "ecraInteiro")

    width: 44
    height: 44
    radius: 22
    color: area.containsMouse ? Qt.rgba(1, 1, 1, 0.18) : Qt.rgba(1, 1, 1, 0.08)
    Accessible.role: Accessible.Button
    Accessible.name: rotulo

    Icone {
        anchors.centerIn: parent
        nome: raiz.estado.ecraInteiro ? "fullscreen_exit" : "fullscreen"
        tamanho: 26
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: raiz.estado.alternarEcraInteiro()
    }
    ToolTip.visible: area.containsMouse
    ToolTip.text: rotulo
}
