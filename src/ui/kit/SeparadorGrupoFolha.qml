// SeparadorGrupoFolha: one group tab of the upright grouped picker: a pill with
// the label centred on one line; the selected tab in the highlight colour.
//   rotulo, selecionado, no, aoAtivar
import QtQuick
import Zuna

AlvoFocavel {
    id: separador

    property string rotulo
    property bool selecionado: false

    raio: 999
    implicitWidth: texto.implicitWidth + 28
    implicitHeight: 34
    Accessible.role: Accessible.PageTab
    Accessible.name: rotulo

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: separador.selecionado ? "#22D3EE" : Qt.rgba(1, 1, 1, 0.08)
        Behavior on color { ColorAnimation { duration: 150 } }
        Texto {
            id: texto
            anchors.centerIn: parent
            text: separador.rotulo
            color: separador.selecionado ? "#04202B" : Qt.rgba(1, 1, 1, 0.8)
            font.family: Tema.fonteCorpo
            font.pixelSize: 13
            font.weight: Font.Bold
            maximumLineCount: 1
            Behavior on color { ColorAnimation { duration: 150 } }
        }
    }
}
