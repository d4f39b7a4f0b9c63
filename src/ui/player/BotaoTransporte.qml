// BotaoTransporte: one entry of the controls' first-level row: a round icon
// button, filled with the icon inverted while focused (a labelled pill when the
// entry asks for one). Label as tooltip and accessible name.
//   entrada: {rotulo, icone, pilula}; aoAtivar; no: the row's focus node; estreito.
import QtQuick
import QtQuick.Controls
import Zuna

AlvoFocavel {
    id: raiz

    required property var entrada
    property bool estreito: false
    readonly property real tamanho: estreito ? 36 : 42

    raio: 8
    circular: !entrada.pilula
    escalaFoco: 1.06
    implicitWidth: entrada.pilula ? pilula.implicitWidth : tamanho
    implicitHeight: entrada.pilula ? 40 : tamanho
    Accessible.role: Accessible.Button
    Accessible.name: entrada.rotulo

    Rectangle {
        id: fundo
        width: raiz.implicitWidth
        height: raiz.implicitHeight
        radius: height / 2
        color: raiz.focado ? "white" : (raiz.entrada.pilula ? Qt.rgba(1, 1, 1, 0.16) : "transparent")
        Behavior on color { ColorAnimation { duration: 150 } }

        Row {
            id: pilula
            anchors.centerIn: parent
            spacing: 8
            leftPadding: raiz.entrada.pilula ? 14 : 0
            rightPadding: raiz.entrada.pilula ? 16 : 0
            Icone {
                anchors.verticalCenter: parent.verticalCenter
                nome: raiz.entrada.icone
                tamanho: raiz.entrada.pilula ? 20 : raiz.tamanho * 0.55
                cor: raiz.focado ? "black" : "white"
            }
            Text {
                visible: raiz.entrada.pilula === true
                anchors.verticalCenter: parent.verticalCenter
                text: raiz.entrada.rotulo
                color: raiz.focado ? "black" : "white"
                font.family: Tema.fonteCorpo
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
        }
    }
    ToolTip.visible: raiz.sobPonteiro && !raiz.entrada.pilula
    ToolTip.text: entrada.rotulo
}
