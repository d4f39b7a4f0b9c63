// CartaoVantagem: one feature card of the welcome screen: on wide layouts a
// circle in the card's gradient holding the icon, then the title and the text.
//   icone, corInicio, corFim (the gradient, left to right), titulo, texto, compacto.
import QtQuick
import Zuna

Rectangle {
    id: cartao

    property string icone
    property color corInicio
    property color corFim
    property string titulo
    property string texto
    property bool compacto: false

    implicitHeight: coluna.implicitHeight + 2 * 20
    radius: 16
    color: Tema.preenchimentoCartao
    border.width: 1
    border.color: Qt.rgba(Tema.contorno.r, Tema.contorno.g, Tema.contorno.b, 0.25)

    Column {
        id: coluna
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 10

        Rectangle {
            objectName: "circuloVantagem"
            visible: !cartao.compacto
            width: 48
            height: 48
            radius: 24
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: cartao.corInicio }
                GradientStop { position: 1; color: cartao.corFim }
            }
            Icone {
                anchors.centerIn: parent
                nome: cartao.icone
                tamanho: 24
                cor: "white"
            }
        }

        Texto {
            width: parent.width
            text: cartao.titulo
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 17
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }

        Texto {
            width: parent.width
            text: cartao.texto
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 14
            lineHeight: 1.2
            wrapMode: Text.Wrap
        }
    }
}
