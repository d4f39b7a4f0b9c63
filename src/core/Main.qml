// The root of the interface. The root state fills it as its screens arrive.
import QtQuick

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
}
