// BotaoPilula: a pill about 40 high holding an icon and a label; inverted
// (light pill, dark icon and label) while focused, a translucent light pill
// with light icon and label otherwise.
//   icone, rotulo, focado
import QtQuick
import Zuna

Rectangle {
    id: pilula

    required property string icone
    required property string rotulo
    property bool focado: false

    implicitWidth: linha.implicitWidth
    implicitHeight: 40
    radius: height / 2
    color: focado ? "white" : Qt.rgba(1, 1, 1, 0.16)
    Behavior on color { ColorAnimation { duration: 150 } }

    Row {
        id: linha
        anchors.centerIn: parent
        spacing: 8
        leftPadding: 14
        rightPadding: 16
        Icone {
            anchors.verticalCenter: parent.verticalCenter
            nome: pilula.icone
            tamanho: 20
            cor: pilula.focado ? "black" : "white"
        }
        Texto {
            anchors.verticalCenter: parent.verticalCenter
            text: pilula.rotulo
            color: pilula.focado ? "black" : "white"
            font.family: Tema.fonteCorpo
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }
}
