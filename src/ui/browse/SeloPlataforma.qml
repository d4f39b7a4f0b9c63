// SeloPlataforma: a streaming platform's badge: its logo (the name as tooltip)
// or, without one, a small dark chip with the name.
//   nome, logo, compacto (smaller text).
import QtQuick
import QtQuick.Controls
import Zuna

Rectangle {
    id: selo

    property string nome
    property string logo
    property bool compacto: Tema.compacto
    readonly property bool comLogo: logo.length > 0

    implicitWidth: comLogo ? 28 : textoNome.implicitWidth + 14
    implicitHeight: comLogo ? 28 : textoNome.implicitHeight + 8
    radius: comLogo ? 7 : 6
    color: comLogo ? "transparent" : "#1B2236"
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.15)
    clip: true

    ImagemRemota {
        anchors.fill: parent
        anchors.margins: 1
        visible: selo.comLogo
        url: selo.logo
        ajuste: ImagemRemota.Cobrir
    }
    Texto {
        id: textoNome
        anchors.centerIn: parent
        visible: !selo.comLogo
        text: selo.nome
        color: "white"
        font.family: Tema.fonteCorpo
        font.pixelSize: selo.compacto ? 11 : 12
    }
    HoverHandler { id: ponteiro }
    // The platform's name as it stands: the attached tooltip would read markup.
    ToolTip {
        id: dica
        visible: selo.comLogo && ponteiro.hovered
        text: selo.nome
        contentItem: Texto {
            text: dica.text
            font: dica.font
            color: dica.palette.toolTipText
            wrapMode: Text.Wrap
        }
    }
}
