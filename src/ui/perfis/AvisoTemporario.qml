// AvisoTemporario: a short notice at the bottom of the screen that goes away
// by itself after `duracao` milliseconds.
//   mostrar(texto), duracao
import QtQuick
import Zuna

Rectangle {
    id: raiz

    property int duracao: 4000

    function mostrar(texto) {
        rotulo.text = texto
        temporizador.restart()
    }

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 32
    width: Math.min(rotulo.implicitWidth + 40, parent ? parent.width - 32 : 600)
    height: rotulo.implicitHeight + 24
    radius: 12
    color: "#161D30"
    border.width: 1
    border.color: Qt.rgba(0x62 / 255, 0x6E / 255, 0x9C / 255, 0.5)
    opacity: temporizador.running ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 180 } }

    Texto {
        id: rotulo
        objectName: "textoAviso"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, raiz.parent ? raiz.parent.width - 72 : 560)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: Tema.textoPrincipal
        font.family: Tema.fonteCorpo
        font.pixelSize: 14
    }

    Timer {
        id: temporizador
        interval: raiz.duracao
    }
}
