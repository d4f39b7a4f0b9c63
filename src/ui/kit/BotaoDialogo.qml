// BotaoDialogo: a button of the confirmation dialog.
//   rotulo, icone, aoAtivar, primario (filled in the error colour), autoFoco, no.
import QtQuick
import Zuna

AlvoFocavel {
    id: botao

    property string rotulo
    property string icone
    property bool primario: false
    readonly property color corConteudo: primario ? "white" : Tema.textoPrincipal

    raio: 14
    implicitHeight: 48
    Accessible.role: Accessible.Button
    Accessible.name: rotulo

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: botao.primario ? Tema.erro : Qt.rgba(1, 1, 1, 0.18)
        border.width: botao.primario ? 0 : 1
        border.color: Qt.rgba(Tema.contorno.r, Tema.contorno.g, Tema.contorno.b, 0.5)

        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 24)
            spacing: 8
            Icone {
                visible: botao.icone.length > 0
                anchors.verticalCenter: parent.verticalCenter
                nome: botao.icone
                tamanho: 18
                cor: botao.corConteudo
            }
            Texto {
                anchors.verticalCenter: parent.verticalCenter
                text: botao.rotulo
                color: botao.corConteudo
                font.family: Tema.fonteCorpo
                font.pixelSize: 15
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
