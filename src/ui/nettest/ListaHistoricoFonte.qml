// ListaHistoricoFonte: the last tests of one source as bordered chips, each
// with its score in the score's colour and when it was measured.
//   testes ([{pontuacao, cor, data}])
import QtQuick
import Zuna

Item {
    id: raiz

    property var testes: []

    implicitHeight: fluxo.implicitHeight + 12

    Flow {
        id: fluxo
        width: raiz.width
        spacing: 8
        Repeater {
            model: raiz.testes
            Rectangle {
                required property var modelData
                required property int index
                objectName: "testeHistorico" + index
                width: linha.implicitWidth + 24
                height: linha.implicitHeight + 14
                radius: 9
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.12)
                Row {
                    id: linha
                    anchors.centerIn: parent
                    spacing: 8
                    Texto {
                        text: String(modelData.pontuacao)
                        color: modelData.cor
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 15
                        font.weight: Font.Bold
                    }
                    Texto {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.data
                        color: Tema.textoSecundario
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
