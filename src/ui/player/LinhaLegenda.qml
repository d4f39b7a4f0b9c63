// LinhaLegenda: one cue, centred, its fragments bold or italic as marked, line
// by line: with a black outline (eight hard shadows and one soft one below),
// or with the background painted behind each line's text.
//   fala: {texto, trechos: [{texto, italico, negrito}]}; tamanho: the font
//   size; cor: 0 white, 1 yellow; fundo: 0 none, 1 semi-transparent, 2 black.
import QtQuick
import Zuna

Column {
    id: linha

    property var fala: ({})
    property real tamanho: 24
    property int cor: 0
    property int fundo: 0
    readonly property real contorno: Math.min(3, Math.max(1, tamanho * 0.05))
    // The cue's lines, each as the styled text of its fragments (a fragment
    // with a line break is cut there and keeps its style on both sides).
    readonly property var linhas: {
        const resultado = [""]
        const trechos = linha.fala && linha.fala.trechos ? linha.fala.trechos : []
        for (let i = 0; i < trechos.length; ++i) {
            const partes = trechos[i].texto.split("\n")
            for (let p = 0; p < partes.length; ++p) {
                if (p > 0)
                    resultado.push("")
                if (partes[p].length === 0)
                    continue
                let t = partes[p].replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                if (trechos[i].negrito)
                    t = "<b>" + t + "</b>"
                if (trechos[i].italico)
                    t = "<i>" + t + "</i>"
                resultado[resultado.length - 1] += t
            }
        }
        return resultado.filter(l => l.length > 0)
    }
    // The eight outline offsets, in units of the outline width.
    readonly property var deslocamentos: [[-1, -1], [0, -1], [1, -1], [-1, 0], [1, 0], [-1, 1], [0, 1], [1, 1]]
    // The soft shadow's blur (radius 2 × the outline) as copies spread over
    // that radius, each faint enough that where all overlap they give its
    // #8A000000: drawn alike by the software renderer and the GPU.
    readonly property var amostrasSombra: {
        const r = 2 * linha.contorno
        const pontos = [[0, 0]]
        for (let k = 0; k < 8; ++k) {
            const a = k * Math.PI / 4
            pontos.push([Math.cos(a) * r / 2, Math.sin(a) * r / 2])
            pontos.push([Math.cos(a) * r, Math.sin(a) * r])
        }
        return pontos
    }
    readonly property real opacidadeAmostra: 1 - Math.pow(1 - 0x8A / 255, 1 / amostrasSombra.length)

    Repeater {
        model: linha.linhas

        Item {
            id: umaLinha
            required property string modelData
            required property int index
            width: linha.width
            height: principal.height

            Rectangle {
                objectName: "fundoLegenda"
                visible: linha.fundo !== 0
                anchors.centerIn: principal
                width: principal.contentWidth + linha.tamanho * 0.4
                height: principal.contentHeight
                color: linha.fundo === 2 ? "#FF000000" : "#99000000"
            }

            // The soft shadow, then the hard outline.
            Repeater {
                model: linha.fundo === 0 ? linha.amostrasSombra : []
                Texto {
                    objectName: "sombraSuaveLegenda"
                    required property var modelData
                    x: modelData[0]
                    y: linha.contorno + modelData[1]
                    width: principal.width
                    text: umaLinha.modelData
                    textFormat: Text.StyledText
                    font: principal.font
                    lineHeight: principal.lineHeight
                    lineHeightMode: Text.FixedHeight
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    color: "black"
                    opacity: linha.opacidadeAmostra
                }
            }

            Repeater {
                model: linha.fundo === 0 ? linha.deslocamentos : []
                Texto {
                    required property var modelData
                    x: modelData[0] * linha.contorno
                    y: modelData[1] * linha.contorno
                    width: principal.width
                    text: umaLinha.modelData
                    textFormat: Text.StyledText
                    font: principal.font
                    lineHeight: principal.lineHeight
                    lineHeightMode: Text.FixedHeight
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    color: "#FF000000"
                }
            }

            Texto {
                id: principal
                objectName: "textoLegenda"
                width: linha.width
                text: umaLinha.modelData
                textFormat: Text.StyledText
                font.family: Tema.fonteCorpo
                font.pixelSize: linha.tamanho
                lineHeight: linha.tamanho * 1.25
                lineHeightMode: Text.FixedHeight
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: linha.cor === 1 ? "#FFFFE600" : "#FFFFFFFF"
            }
        }
    }
}
