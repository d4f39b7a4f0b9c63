// ConteudoCarregamentoCatalogo: the loading splash's body, a centred column of
// the brand symbol, a rounded 220 × 6 bar and the text below it.
//   texto: the text. progresso: 0..1 for a bar that shows it; undefined for a
//   bar that runs without end.
import QtQuick
import Zuna

Item {
    id: raiz

    property string texto
    property var progresso
    readonly property bool determinado: progresso !== undefined && progresso !== null

    implicitWidth: coluna.implicitWidth
    implicitHeight: coluna.implicitHeight

    Column {
        id: coluna
        anchors.centerIn: parent
        spacing: 22

        SimboloMarca {
            objectName: "simboloCarregamento"
            anchors.horizontalCenter: parent.horizontalCenter
            tamanho: 88
            width: 88
            height: 88
        }

        Rectangle {
            id: calha
            objectName: "barraCarregamento"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 220
            height: 6
            radius: 3
            clip: true
            color: Qt.rgba(Tema.destaque.r, Tema.destaque.g, Tema.destaque.b, 0.16)

            // The value, filled from the left edge.
            Rectangle {
                objectName: "preenchimentoCarregamento"
                visible: raiz.determinado
                height: parent.height
                radius: 3
                color: Tema.destaque
                width: raiz.determinado ? calha.width * Math.max(0, Math.min(1, raiz.progresso)) : 0
                Behavior on width {
                    NumberAnimation { duration: 250 }
                }
            }

            // No value: a segment that runs across without end.
            Rectangle {
                objectName: "corridaCarregamento"
                visible: !raiz.determinado
                height: parent.height
                width: calha.width * 0.35
                radius: 3
                color: Tema.destaque

                NumberAnimation on x {
                    running: !raiz.determinado && raiz.visible
                    loops: Animation.Infinite
                    from: -calha.width * 0.35
                    to: calha.width
                    duration: 1300
                }
            }
        }

        Texto {
            objectName: "textoCarregamento"
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: raiz.texto
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: Tema.compacto ? 13 : 15
        }
    }
}
