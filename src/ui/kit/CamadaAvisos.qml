// CamadaAvisos: the application's short messages (AvisosApp), one at a time at
// the bottom of the window, above every page; it takes no input.
import QtQuick
import Zuna

Item {
    id: camada

    Component.onCompleted: AvisosApp.registarCamada()
    Component.onDestruction: AvisosApp.removerCamada()

    Rectangle {
        objectName: "avisoApp"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        width: Math.min(rotulo.implicitWidth + 40, camada.width - 32)
        height: rotulo.implicitHeight + 24
        radius: 12
        color: "#161D30"
        border.width: 1
        border.color: Qt.rgba(0x62 / 255, 0x6E / 255, 0x9C / 255, 0.5)
        opacity: AvisosApp.visivel ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 180 } }

        Texto {
            id: rotulo
            objectName: "textoAvisoApp"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, camada.width - 72)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: AvisosApp.texto
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 15
        }
    }
}
