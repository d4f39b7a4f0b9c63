// VistaResultadoTeste: the rated result of a provider test in a bordered card:
// the score and stars in the score's colour, the verdict, the chart against
// the film's bitrate, the advice, the figures, the six criteria and a footer
// with when it was measured (marked as the example for the demonstration).
//   resultado ({pontuacao, cor, estrelas, veredicto, grafico, conselho, valores, criterios, rodape})
import QtQuick
import Zuna

Rectangle {
    id: raiz

    property var resultado: ({})

    implicitHeight: coluna.implicitHeight + 32 + 12
    color: "transparent"
    radius: 12
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.1)

    Column {
        id: coluna
        x: 16
        y: 16
        width: raiz.width - 32
        spacing: 10

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            Texto {
                id: pontuacao
                objectName: "pontuacaoResultado"
                text: raiz.resultado.pontuacao !== undefined ? String(raiz.resultado.pontuacao) : ""
                color: raiz.resultado.cor || Tema.textoPrincipal
                font.family: Tema.fonteTitulos
                font.pixelSize: Tema.compacto ? 52 : 64
            }
            Texto {
                anchors.baseline: pontuacao.baseline
                text: "/100"
                color: Tema.textoSecundario
                font.family: Tema.fonteTitulos
                font.pixelSize: Tema.compacto ? 22 : 26
            }
        }
        Texto {
            objectName: "estrelasResultado"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: raiz.resultado.estrelas || ""
            color: raiz.resultado.cor || Tema.textoPrincipal
            font.pixelSize: Tema.compacto ? 18 : 22
        }
        Texto {
            objectName: "veredictoResultado"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: raiz.resultado.veredicto || ""
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: Tema.compacto ? 14 : 16
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        BlocoGraficoDebito {
            objectName: "graficoResultado"
            width: parent.width
            alturaGrafico: Tema.compacto ? 130 : 150
            dados: raiz.resultado.grafico || ({})
        }
        NotaDefinicoes {
            objectName: "conselhoResultado"
            width: parent.width
            texto: raiz.resultado.conselho ? raiz.resultado.conselho.texto : ""
            prefixo: raiz.resultado.conselho ? raiz.resultado.conselho.prefixo : ""
            tipo: raiz.resultado.conselho ? raiz.resultado.conselho.tipo : "info"
        }
        GrelhaValores {
            objectName: "valoresResultado"
            width: parent.width
            estilo: "grelha"
            valores: raiz.resultado.valores || []
        }
        Repeater {
            model: raiz.resultado.criterios || []
            BarraCriterioRede {
                required property var modelData
                required property int index
                objectName: "criterio" + index
                width: coluna.width
                criterio: modelData
            }
        }
        Texto {
            objectName: "rodapeResultado"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: raiz.resultado.rodape || ""
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 11
            wrapMode: Text.Wrap
        }
    }
}
