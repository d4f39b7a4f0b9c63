// NotaDefinicoes: a note on a settings page. Plain, a muted paragraph (kind and
// prefix not shown); otherwise a box tinted with the kind's colour (fill 8 %,
// border 28 %) whose text may start with a bold prefix in that colour.
//   texto, prefixo, tipo (TipoNota: "info", "aviso", "erro", "ok"), simples
import QtQuick
import Zuna

Item {
    id: raiz

    property string texto
    property string prefixo
    property string tipo: "info"
    property bool simples: false
    readonly property color corTipo: ({
        info: "#22D3EE", aviso: "#F5B301", erro: "#FF3B5C", ok: "#5BD98A"
    })[tipo] || "#22D3EE"
    readonly property bool compacto: Tema.compacto

    implicitHeight: (simples ? paragrafo.implicitHeight : caixa.height) + 12

    Texto {
        id: paragrafo
        objectName: "textoNota"
        visible: raiz.simples
        width: raiz.width
        text: raiz.texto
        color: Tema.textoSecundario
        font.family: Tema.fonteCorpo
        font.pixelSize: raiz.compacto ? 12.5 : 13.5
        lineHeight: 1.45
        wrapMode: Text.Wrap
    }

    Rectangle {
        id: caixa
        objectName: "caixaNota"
        visible: !raiz.simples
        width: raiz.width
        height: textoCaixa.implicitHeight + 24
        radius: 9
        color: Qt.rgba(raiz.corTipo.r, raiz.corTipo.g, raiz.corTipo.b, 0.08)
        border.width: 1
        border.color: Qt.rgba(raiz.corTipo.r, raiz.corTipo.g, raiz.corTipo.b, 0.28)

        Texto {
            id: textoCaixa
            objectName: "textoNotaCaixa"
            x: 14
            y: 12
            width: caixa.width - 28
            textFormat: Text.StyledText
            text: SeccoesDefinicoes.textoNota(raiz.prefixo, raiz.texto, raiz.corTipo)
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: raiz.compacto ? 12.5 : 13.5
            lineHeight: 1.45
            wrapMode: Text.Wrap
        }
    }
}
