// TextoTabular: one line of text whose digits all take the width of the
// widest digit, centred in it, so figures line up and do not jitter as they
// change (the toolkit here cannot switch the font's tabular figures on).
// Other characters keep their own width.
//   texto, cor, tamanho, peso, familia (the body font unless given)
import QtQuick
import Zuna

Row {
    id: raiz

    property string texto
    property color cor: Tema.textoPrincipal
    property real tamanho: 14
    property int peso: Font.Normal
    property string familia: Tema.fonteCorpo
    readonly property font fonte: Qt.font({family: raiz.familia, pixelSize: raiz.tamanho, weight: raiz.peso})

    baselineOffset: referencia.baselineOffset

    // Not shown (a Row skips hidden children): gives the line its baseline.
    Texto {
        id: referencia
        visible: false
        text: "0"
        font: raiz.fonte
    }

    FontMetrics {
        id: medida
        font: raiz.fonte
    }
    readonly property real celula: Math.max(medida.advanceWidth("0"), medida.advanceWidth("1"),
                                            medida.advanceWidth("2"), medida.advanceWidth("3"),
                                            medida.advanceWidth("4"), medida.advanceWidth("5"),
                                            medida.advanceWidth("6"), medida.advanceWidth("7"),
                                            medida.advanceWidth("8"), medida.advanceWidth("9"))

    // By its length: a time or a number that changes keeps its characters.
    Repeater {
        model: raiz.texto.length
        Texto {
            required property int index
            readonly property string caracter: raiz.texto.charAt(index)
            readonly property bool digito: caracter >= "0" && caracter <= "9"
            width: digito ? raiz.celula : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            text: caracter
            color: raiz.cor
            font: raiz.fonte
        }
    }
}
