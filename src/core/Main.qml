// The root of the interface. The root state fills it as its screens arrive.
import QtQuick
import Zuna

Rectangle {
    id: raiz
    color: "#0b0b0f"

    Text {
        anchors.centerIn: parent
        text: "Zuna"
        color: "#f5f5f7"
        font.pixelSize: 48
        font.bold: true
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        text: Localizacoes.mensagens.texto("aCarregar")
        color: "#a1a1aa"
        font.pixelSize: 18
    }
}
