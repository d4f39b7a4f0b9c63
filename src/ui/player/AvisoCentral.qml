// AvisoCentral: one bold text in a dark panel of its natural size, fading in
// while there is a text and out when it goes.
//   texto; duracao: the fade in milliseconds (200, 150 for the key feedback).
import QtQuick
import Zuna

Rectangle {
    id: raiz

    property string texto
    property int duracao: 200
    // The last text, kept while the panel fades out.
    property string mostrado

    onTextoChanged: if (texto.length > 0) mostrado = texto

    width: rotulo.implicitWidth + 36
    height: rotulo.implicitHeight + 20
    radius: 10
    color: Qt.rgba(0, 0, 0, 0.75)
    opacity: texto.length > 0 ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: raiz.duracao } }

    Texto {
        id: rotulo
        anchors.centerIn: parent
        text: raiz.mostrado
        color: Tema.textoPrincipal
        font.family: Tema.fonteCorpo
        font.pixelSize: 20
        font.weight: Font.Bold
    }
}
