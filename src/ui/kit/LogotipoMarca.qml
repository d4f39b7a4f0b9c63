// LogotipoMarca: the brand symbol (34) beside the word "Zuna", for the wide navigation bar.
import QtQuick
import Zuna

Row {
    spacing: 10.88

    SimboloMarca {
        anchors.verticalCenter: parent.verticalCenter
        tamanho: 34
        width: 34
        height: 34
    }

    Texto {
        anchors.verticalCenter: parent.verticalCenter
        text: "Zuna"
        color: Tema.destaque
        font.family: Tema.fonteCorpo
        font.pixelSize: 22
        font.weight: Font.ExtraBold
        font.letterSpacing: -0.6
    }
}
