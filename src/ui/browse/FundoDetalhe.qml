// FundoDetalhe: the title page's backdrop. The sharp artwork cross-fades into
// a blurred copy while the page scrolls from 420 to 560, under a darkening
// gradient.
//   url: the artwork; deslocamento: the page's scroll offset.
import QtQuick
import Zuna

Item {
    id: fundo

    property string url
    property real deslocamento: 0
    // 0 at the top, 1 once scrolled 140 past 420.
    readonly property real t: Math.max(0, Math.min(1, (deslocamento - 420) / 140))

    Rectangle {
        anchors.fill: parent
        color: "#111726"
    }
    ImagemRemota {
        objectName: "fundoNitido"
        anchors.fill: parent
        visible: fundo.t < 1
        opacity: 1 - fundo.t
        url: fundo.url
        ajuste: ImagemRemota.Cobrir
        tempoLimite: 6000
    }
    // The same artwork (the same decoded picture) under a Gaussian blur of sigma
    // 24, fading out beyond its edges.
    ImagemRemota {
        objectName: "fundoDesfocado"
        anchors.fill: parent
        visible: fundo.t > 0
        opacity: fundo.t
        url: fundo.url
        ajuste: ImagemRemota.Cobrir
        desfoque: 24
        tempoLimite: 6000
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0x08 / 255, 0x0B / 255, 0x14 / 255, 0.6) }
            GradientStop { position: 0.85; color: Qt.rgba(0x08 / 255, 0x0B / 255, 0x14 / 255, 0.9) }
            GradientStop { position: 1; color: Qt.rgba(0x08 / 255, 0x0B / 255, 0x14 / 255, 0.9) }
        }
    }
}
