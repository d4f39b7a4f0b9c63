// The root of the interface: global keys and TV scaling around the pages.
// The root state fills it as its screens arrive.
import QtQuick
import Zuna

AtalhosTeclado {
    id: raiz

    EscalaTv {
        anchors.fill: parent

        FundoEcra {
            anchors.fill: parent
        }

        Column {
            anchors.centerIn: parent
            spacing: 16

            LogotipoTexto {
                anchors.horizontalCenter: parent.horizontalCenter
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Localizacoes.mensagens.texto("aCarregar")
                color: Tema.textoSecundario
                font.family: Tema.fonteCorpo
                font.pixelSize: 18
            }
        }
    }
}
