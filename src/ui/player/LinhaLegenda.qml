// LinhaLegenda: one cue, centred, its fragments bold or italic as marked,
// with a black outline (eight hard shadows and one soft one below) or a
// background behind the text.
//   fala: {texto, trechos: [{texto, italico, negrito}]}; tamanho: the font
//   size; cor: 0 white, 1 yellow; fundo: 0 none, 1 semi-transparent, 2 black.
import QtQuick
import Zuna

Item {
    id: linha

    property var fala: ({})
    property real tamanho: 24
    property int cor: 0
    property int fundo: 0
    readonly property real contorno: Math.min(3, Math.max(1, tamanho * 0.05))
    readonly property string marcado: {
        const partes = []
        const trechos = linha.fala && linha.fala.trechos ? linha.fala.trechos : []
        for (let i = 0; i < trechos.length; ++i) {
            let t = trechos[i].texto.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
            t = t.replace(/\n/g, "<br>")
            if (trechos[i].negrito)
                t = "<b>" + t + "</b>"
            if (trechos[i].italico)
                t = "<i>" + t + "</i>"
            partes.push(t)
        }
        return partes.join("")
    }
    // The eight outline offsets, in units of the outline width.
    readonly property var deslocamentos: [[-1, -1], [0, -1], [1, -1], [-1, 0], [1, 0], [-1, 1], [0, 1], [1, 1]]

    implicitHeight: principal.implicitHeight

    Rectangle {
        objectName: "fundoLegenda"
        visible: linha.fundo !== 0
        anchors.centerIn: principal
        width: principal.contentWidth + linha.tamanho * 0.4
        height: principal.contentHeight
        color: linha.fundo === 2 ? "#FF000000" : "#99000000"
    }

    // The soft shadow, then the hard outline.
    Texto {
        visible: linha.fundo === 0
        x: principal.x
        y: principal.y + linha.contorno
        width: principal.width
        text: linha.marcado
        textFormat: Text.StyledText
        font: principal.font
        lineHeight: principal.lineHeight
        lineHeightMode: Text.FixedHeight
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: "#8A000000"
    }

    Repeater {
        model: linha.fundo === 0 ? linha.deslocamentos : []

        Texto {
            required property var modelData
            x: principal.x + modelData[0] * linha.contorno
            y: principal.y + modelData[1] * linha.contorno
            width: principal.width
            text: linha.marcado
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
        text: linha.marcado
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
