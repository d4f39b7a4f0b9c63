// BotaoReproduzirCompacto: the title page's play button on compact layouts: a
// pill 48 high as wide as its column, in the accent colour, with the play icon
// and the label in a very dark teal.
//   rotulo, icone, aoAtivar, no (optional)
import QtQuick
import Zuna

AlvoFocavel {
    id: botao

    property string rotulo
    property string icone: "play_arrow"

    raio: 24
    implicitHeight: 48
    Accessible.role: Accessible.Button
    Accessible.name: rotulo

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Tema.destaque

        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 32)
            spacing: 8
            Icone {
                id: iconeBotao
                anchors.verticalCenter: parent.verticalCenter
                nome: botao.icone
                tamanho: 20
                cor: Tema.textoSobreDestaque
            }
            Texto {
                objectName: "rotuloReproduzirCompacto"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, botao.width - 32 - iconeBotao.width - 8)
                text: botao.rotulo
                color: Tema.textoSobreDestaque
                font.family: Tema.fonteCorpo
                font.pixelSize: 15
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
