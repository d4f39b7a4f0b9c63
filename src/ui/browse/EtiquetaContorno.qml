// EtiquetaContorno: a short bold text inside a grey outline (the age tag).
//   texto, compacto (smaller text).
import QtQuick
import Zuna

Rectangle {
    id: etiqueta

    property string texto
    property bool compacto: Tema.compacto

    implicitWidth: rotulo.implicitWidth + 12
    implicitHeight: rotulo.implicitHeight + 2
    radius: 4
    color: "transparent"
    border.width: 1.5
    border.color: "#8792AD"

    Texto {
        id: rotulo
        anchors.centerIn: parent
        text: etiqueta.texto
        color: "white"
        font.family: Tema.fonteCorpo
        font.bold: true
        font.pixelSize: etiqueta.compacto ? 11 : 12
        font.letterSpacing: 0.3
    }
}
