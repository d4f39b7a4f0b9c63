// EtiquetaContorno: a short bold text inside a grey outline (the age tag).
//   texto.
import QtQuick
import Zuna

Rectangle {
    id: etiqueta

    property string texto

    implicitWidth: rotulo.implicitWidth + 12
    implicitHeight: rotulo.implicitHeight + 2
    radius: 4
    color: "transparent"
    border.width: 1.5
    border.color: "#8792AD"

    Text {
        id: rotulo
        anchors.centerIn: parent
        text: etiqueta.texto
        color: "white"
        font.family: Tema.fonteCorpo
        font.bold: true
        font.pixelSize: Tema.compacto ? 11 : 12
        font.letterSpacing: 0.3
    }
}
