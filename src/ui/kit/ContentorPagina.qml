// ContentorPagina: a scrolling page body, at most 820 (largo) or 640 wide,
// top-centred (top-left with alinharEsquerda). Its children form one column
// stretched to the body's width. Focus stops are EntradaPagina items among
// (or inside) the children: Arrow Down/Up move between them in page order; a
// stop more than 0.6 of the viewport away, or none at all, scrolls the page by
// 0.75 of the viewport instead. Arrow Left runs aoSairEsquerda when given.
//   largo, alinharEsquerda, autoFoco (focus the first or remembered stop after
//   the first frame; or place a FocarAoAbrir among the children),
//   aoSairEsquerda, margemEsquerda/Direita/Topo/Fundo (defaults: page margin,
//   8, bottom margin + 32).
import QtQuick
import Zuna

EstadoContentorPagina {
    id: raiz

    property bool largo: false
    property bool alinharEsquerda: false
    property real margemEsquerda: Tema.margemHorizontalPagina(Tema.compacto)
    property real margemDireita: Tema.margemHorizontalPagina(Tema.compacto)
    property real margemTopo: 8
    property real margemFundo: Tema.calcularMargemFundo(Tema.compacto) + 32
    default property alias filhos: coluna.data
    readonly property Item corpo: corpo

    rolagem: fl
    focus: true

    Flickable {
        id: fl
        objectName: "rolagemPagina"
        anchors.fill: parent
        contentWidth: width
        contentHeight: corpo.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        onContentYChanged: Foco.avisarRolagem(fl, true, contentY - originY)

        Item {
            id: corpo
            objectName: "corpoPagina"
            width: Math.min(fl.width, raiz.largo ? 820 : 640)
            x: raiz.alinharEsquerda ? 0 : (fl.width - width) / 2
            height: coluna.implicitHeight + raiz.margemTopo + raiz.margemFundo

            Column {
                id: coluna
                x: raiz.margemEsquerda
                y: raiz.margemTopo
                width: corpo.width - raiz.margemEsquerda - raiz.margemDireita
                onChildrenChanged: {
                    for (let i = 0; i < children.length; ++i)
                        children[i].width = Qt.binding(() => coluna.width)
                }
            }
        }
    }
}
