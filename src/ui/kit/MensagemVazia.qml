// MensagemVazia: the empty-state message, centred in the space it is given.
//   mensagem: the text.
import QtQuick
import Zuna

Item {
    id: raiz

    property string mensagem

    implicitWidth: texto.implicitWidth + 64
    implicitHeight: texto.implicitHeight + 64

    Texto {
        id: texto
        anchors.fill: parent
        anchors.margins: 32
        text: raiz.mensagem
        color: Tema.textoSecundario
        font.family: Tema.fonteCorpo
        font.pixelSize: 15
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
    }
}
