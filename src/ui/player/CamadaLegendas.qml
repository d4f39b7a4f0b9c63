// CamadaLegendas: the cues of an attached online subtitle, drawn over the
// video at the bottom centre and lifted above the controls while they show.
// It takes no pointer input: clicks reach what lies under it.
//   relogio: the subtitle clock; elevacao: the lift, a share of the height;
//   fator: the size factor; cor: 0 white, 1 yellow; fundo: 0 none (outline),
//   1 semi-transparent, 2 black.
import QtQuick
import Zuna

Item {
    id: camada

    required property RelogioLegendas relogio
    property real elevacao: 0
    property real fator: 1.0
    property int cor: 0
    property int fundo: 0
    readonly property real tamanho: relogio ? relogio.tamanhoFonte(height, fator) : 12

    visible: relogio !== null && relogio.temDocumento

    Column {
        objectName: "colunaLegendas"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: camada.relogio ? camada.relogio.margemInferior(camada.height, camada.elevacao) : 0
        width: camada.width * 0.84

        Repeater {
            model: camada.relogio ? camada.relogio.falas : []

            LinhaLegenda {
                required property var modelData
                width: parent.width
                fala: modelData
                tamanho: camada.tamanho
                cor: camada.cor
                fundo: camada.fundo
            }
        }
    }
}
