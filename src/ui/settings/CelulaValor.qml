// CelulaValor: one cell of a ruled value grid: the label in upper case, and
// under it the value with its unit (when it has one), figures tabular.
//   valor ({rotulo, valor, unidade})
import QtQuick
import Zuna

Column {
    id: raiz

    property var valor: ({})
    readonly property bool compacto: Tema.compacto
    readonly property string unidade: valor.unidade || ""

    spacing: 2

    Texto {
        width: raiz.width
        text: Localizacoes.mensagens.emMaiusculas(raiz.valor.rotulo || "")
        color: Tema.textoSecundario
        font.family: Tema.fonteCorpo
        font.pixelSize: raiz.compacto ? 10 : 11
        font.letterSpacing: 1.1
        elide: Text.ElideRight
    }
    Row {
        spacing: 0
        TextoTabular {
            id: valorCelula
            objectName: "valorCelula"
            texto: raiz.valor.valor || ""
            tamanho: raiz.compacto ? 17 : 19
            peso: Font.Bold
        }
        Texto {
            id: unidadeCelula
            anchors.baseline: valorCelula.baseline
            objectName: "unidadeCelula"
            visible: raiz.unidade.length > 0
            text: " " + raiz.unidade
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: raiz.compacto ? 11 : 12
        }
    }
}
