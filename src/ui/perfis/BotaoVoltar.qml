// BotaoVoltar: the round back button that floats over full-screen pages: a
// translucent white disc with a white back arrow; it pops the page.
//   aoAtivar
import QtQuick
import QtQuick.Controls
import Zuna

AlvoFocavel {
    id: raiz

    readonly property string rotulo: Localizacoes.mensagens.texto("voltar")

    circular: true
    implicitWidth: 40
    implicitHeight: 40
    Accessible.role: Accessible.Button
    Accessible.name: rotulo
    ToolTip.visible: sobPonteiro
    ToolTip.text: rotulo
    ToolTip.delay: 500

    Rectangle {
        width: 40
        height: 40
        radius: 20
        color: Qt.rgba(1, 1, 1, 31 / 255)

        Icone {
            anchors.centerIn: parent
            nome: "arrow_back"
            tamanho: 22
            cor: "white"
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
