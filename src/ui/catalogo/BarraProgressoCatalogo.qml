// BarraProgressoCatalogo: the thin start-up progress bar that `FundoEcra` lays
// along its bottom edge, full width, while a catalogue exists.
//   valor: the progress, 0..1 or undefined (nothing is drawn); `FundoEcra`
//   binds the catalogue's `progressoArranque`. retencao: the hold value (0.95)
//   that the fill creeps towards over 30 s while the sources are checked.
import QtQuick
import Zuna

Item {
    id: raiz

    property var valor
    property real retencao: 0.95

    implicitHeight: 3
    visible: raiz.estado.desenhada && opacity > 0
    opacity: raiz.estado.visivel ? 1 : 0
    Behavior on opacity {
        NumberAnimation { duration: 700 }
    }

    readonly property EstadoBarraProgressoCatalogo estado: EstadoBarraProgressoCatalogo {
        valor: raiz.valor
        retencao: raiz.retencao
    }

    Rectangle {
        id: preenchimento
        objectName: "preenchimentoBarra"
        height: 3
        width: raiz.width * raiz.estado.fracao
        Behavior on width {
            NumberAnimation {
                duration: raiz.estado.duracaoMs
                easing.type: Easing.Bezier
                easing.bezierCurve: raiz.estado.lenta ? [0.215, 0.61, 0.355, 1.0, 1.0, 1.0] : [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
            }
        }
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(Tema.destaque.r, Tema.destaque.g, Tema.destaque.b, 0.35) }
            GradientStop { position: 1; color: Tema.destaque }
        }
    }

    // The glowing dot at the leading end of the fill.
    Rectangle {
        x: preenchimento.width - width / 2
        anchors.verticalCenter: preenchimento.verticalCenter
        width: 14
        height: 14
        radius: 7
        color: Qt.rgba(Tema.destaque.r, Tema.destaque.g, Tema.destaque.b, 0.35)

        Rectangle {
            anchors.centerIn: parent
            width: 6
            height: 6
            radius: 3
            color: "white"
        }
    }
}
