// LinhaFocavel: a horizontal focusable row that scrolls (quebrarLinhas false) or
// wraps its items onto lines (true; then Up/Down move to the horizontally
// nearest item of the next line). Right/Left move and swallow at the ends.
//   contagem, modelo (optional), construirItem (gets `index`; binds `no: linha.no(index)`),
//   espaco, altura (optional, < 0 for the items' height), margens, prefixo, quebrarLinhas,
//   alinhamento (of wrapped lines: Qt.AlignLeft, Qt.AlignHCenter or Qt.AlignRight).
import QtQuick
import Zuna

ColecaoFocavel {
    id: raiz

    property Component construirItem
    property var modelo: raiz.contagem
    property real espaco: 0
    property real altura: -1
    property real margemTopo: 0
    property real margemFundo: 0
    property real margemEsquerda: 0
    property real margemDireita: 0
    property int alinhamento: Qt.AlignLeft

    tipo: ColecaoFocavel.Linha
    prefixo: "linha"
    vista: quebrarLinhas ? null : carregador.item
    implicitHeight: quebrarLinhas
                    ? (carregador.item ? carregador.item.implicitHeight : 0) + margemTopo + margemFundo
                    : (altura >= 0 ? altura : (carregador.item ? carregador.item.alturaItens : 0) + margemTopo + margemFundo)

    Loader {
        id: carregador
        anchors.fill: parent
        sourceComponent: raiz.quebrarLinhas ? linhas : rolante
    }

    Component {
        id: rolante
        ListView {
            readonly property real alturaItens: contentItem.childrenRect.height
            orientation: ListView.Horizontal
            model: raiz.modelo
            delegate: raiz.construirItem
            spacing: raiz.espaco
            leftMargin: raiz.margemEsquerda
            rightMargin: raiz.margemDireita
            topMargin: raiz.margemTopo
            bottomMargin: raiz.margemFundo
            keyNavigationEnabled: false
            boundsBehavior: Flickable.StopAtBounds
        }
    }

    Component {
        id: linhas
        Item {
            implicitHeight: fluxo.implicitHeight
            FluxoAlinhado {
                id: fluxo
                x: raiz.margemEsquerda
                y: raiz.margemTopo
                width: parent.width - raiz.margemEsquerda - raiz.margemDireita
                espaco: raiz.espaco
                alinhamento: raiz.alinhamento
                Repeater {
                    model: raiz.modelo
                    delegate: raiz.construirItem
                }
            }
        }
    }
}
