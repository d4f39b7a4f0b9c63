// LinhaGrupoFolha: one row of the grouped picker's group column: a source
// heading (arrow and cloud, collapsible) or a group, indented when it sits
// under a heading; the current group in the accent colour.
//   rotulo, atual, cabecalho, expandido, subgrupo, toque (phones and tablets: 48 high), no,
//   aoAtivar, aoMudarFoco
import QtQuick
import Zuna

AlvoFocavel {
    id: linha

    property string rotulo
    property bool atual: false
    property bool cabecalho: false
    property bool expandido: false
    property bool subgrupo: false
    property bool toque: Tema.compacto
    readonly property color corTexto: focado ? "#12141C" : cabecalho ? "#8792AD" : atual ? "#EC1F9B" : "white"

    semRealce: true
    raio: 8
    implicitHeight: toque ? 48 : 40

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: linha.focado ? Qt.rgba(0xE9 / 255, 0xEA / 255, 0xEE / 255, 0.94) : "transparent"
        Behavior on color { ColorAnimation { duration: 140 } }
    }

    Row {
        x: 10 + (linha.subgrupo ? 14 : 0)
        width: parent.width - x - 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Icone {
            visible: linha.cabecalho
            anchors.verticalCenter: parent.verticalCenter
            nome: linha.expandido ? "keyboard_arrow_down" : "keyboard_arrow_right"
            tamanho: 18
            cor: linha.focado ? "#12141C" : "#8792AD"
        }
        Icone {
            visible: linha.cabecalho
            anchors.verticalCenter: parent.verticalCenter
            nome: "cloud_queue"
            tamanho: 16
            cor: linha.focado ? "#12141C" : "#8792AD"
        }
        Texto {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (linha.cabecalho ? 46 : 0)
            text: linha.rotulo
            color: linha.corTexto
            font.family: Tema.fonteCorpo
            font.pixelSize: linha.cabecalho ? 12 : 14
            font.weight: linha.cabecalho ? Font.Bold : Font.DemiBold
            font.letterSpacing: linha.cabecalho ? 0.8 : 0
            elide: Text.ElideRight
        }
    }
}
