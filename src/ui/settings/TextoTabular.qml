// TextoTabular: one line of text whose digits all take the width of the
// widest digit, so figures line up and do not jitter as they change (the
// toolkit here cannot switch the font's tabular figures on).
//   texto, cor, tamanho, peso
import QtQuick
import Zuna

Row {
    id: raiz

    property string texto
    property color cor: Tema.textoPrincipal
    property real tamanho: 14
    property int peso: Font.Normal

    baselineOffset: referencia.baselineOffset

    // Not shown (a Row skips hidden children): gives the line its baseline.
    Texto {
        id: referencia
        visible: false
        text: "0"
        font.family: Tema.fonteCorpo
        font.pixelSize: raiz.tamanho
        font.weight: raiz.peso
    }

    TextMetrics {
        id: medida
        font.family: Tema.fonteCorpo
        font.pixelSize: raiz.tamanho
        font.weight: raiz.peso
        text: "0"
    }

    Repeater {
        model: raiz.texto.split("")
        Texto {
            required property string modelData
            readonly property bool digito: modelData >= "0" && modelData <= "9"
            width: digito ? medida.advanceWidth : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            text: modelData
            color: raiz.cor
            font.family: Tema.fonteCorpo
            font.pixelSize: raiz.tamanho
            font.weight: raiz.peso
        }
    }
}
