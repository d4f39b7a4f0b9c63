// BlocoGraficoDebito: the throughput chart with its time labels and legend:
// the painter on top, and under it "0 s" at the left, the legend centred and
// the window's end at the right.
//   dados ({amostras, debitoVideo, pico, janela, legenda, fimJanela}), alturaGrafico
import QtQuick
import Zuna

Item {
    id: raiz

    property var dados: ({})
    property real alturaGrafico: 120

    implicitHeight: alturaGrafico + 4 + rodape.height

    GraficoDebito {
        id: grafico
        objectName: "graficoDebito"
        width: raiz.width
        height: raiz.alturaGrafico
        amostras: raiz.dados.amostras || []
        debitoVideo: raiz.dados.debitoVideo || 0
        pico: raiz.dados.pico || 0
        janela: raiz.dados.janela || 15
    }

    Item {
        id: rodape
        y: raiz.alturaGrafico + 4
        width: raiz.width
        height: legenda.implicitHeight

        Texto {
            id: inicio
            text: "0 s"
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 11
        }
        Texto {
            id: legenda
            objectName: "legendaGrafico"
            x: inicio.width + 8
            width: rodape.width - inicio.width - fim.width - 16
            horizontalAlignment: Text.AlignHCenter
            text: raiz.dados.legenda || ""
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 11
            elide: Text.ElideRight
        }
        Texto {
            id: fim
            x: rodape.width - width
            text: raiz.dados.fimJanela || ""
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 11
        }
    }
}
