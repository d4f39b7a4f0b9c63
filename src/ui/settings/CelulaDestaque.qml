// CelulaDestaque: a large tile of a value grid: the value with its unit (when
// it has one), figures tabular, and under it the label in upper case.
//   valor ({rotulo, valor, unidade})
import QtQuick
import Zuna

Rectangle {
    id: raiz

    property var valor: ({})
    readonly property bool compacto: Tema.compacto
    readonly property string unidade: valor.unidade || ""

    implicitHeight: coluna.implicitHeight + 28
    radius: 12
    color: Tema.superficie
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.08)

    Column {
        id: coluna
        x: 14
        y: 14
        width: raiz.width - 28
        spacing: 4
        Row {
            TextoTabular {
                id: valorDestaque
                objectName: "valorDestaque"
                texto: raiz.valor.valor || ""
                tamanho: raiz.compacto ? 24 : 28
                peso: Font.ExtraBold
            }
            Texto {
                id: unidadeDestaque
                anchors.baseline: valorDestaque.baseline
                visible: raiz.unidade.length > 0
                text: " " + raiz.unidade
                color: Tema.textoSecundario
                font.family: Tema.fonteCorpo
                font.pixelSize: raiz.compacto ? 12 : 13
            }
        }
        Texto {
            width: coluna.width
            text: Localizacoes.mensagens.emMaiusculas(raiz.valor.rotulo || "")
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: raiz.compacto ? 10.5 : 11.5
            font.weight: Font.Bold
            font.letterSpacing: 1.2
            elide: Text.ElideRight
        }
    }
}
