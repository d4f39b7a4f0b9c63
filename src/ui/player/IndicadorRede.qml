// IndicadorRede: the network notice at the top right of the player: a spinner
// and the reconnecting text, or the amber wifi-off sign and the no-internet
// text, in a dark pill that takes no pointer input.
//   aviso: 0 reconnecting, 1 no internet; texto: the localized text.
import QtQuick
import QtQuick.Controls
import Zuna

Rectangle {
    id: raiz
    objectName: "indicador-sem-rede"

    property int aviso: 0
    property string texto

    implicitWidth: linha.implicitWidth + 28
    implicitHeight: 40
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: Qt.rgba(0, 0, 0, 0.7)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.12)

    Row {
        id: linha
        anchors.centerIn: parent
        spacing: 10

        BusyIndicator {
            objectName: "spinnerReligar"
            visible: raiz.aviso === 0
            running: visible
            width: 22
            height: 22
            anchors.verticalCenter: parent.verticalCenter
        }
        Icone {
            objectName: "iconeSemInternet"
            visible: raiz.aviso === 1
            nome: "wifi_off"
            tamanho: 20
            cor: "#F5B301"
            anchors.verticalCenter: parent.verticalCenter
        }
        Texto {
            objectName: "textoIndicadorRede"
            text: raiz.texto
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 15
            font.weight: Font.DemiBold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
