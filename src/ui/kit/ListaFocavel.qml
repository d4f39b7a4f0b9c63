// ListaFocavel: a vertical focusable list. Arrow Down/Up move between items;
// Left/Right run aoEsquerda/aoDireita when given (else they pass on).
//   contagem: item count; modelo: optional model for the view (defaults to contagem).
//   construirItem: Component for one item; it gets `index` and must bind its
//     focusable part's `no` to `lista.no(index)` (and `width: ListView.view.width`).
//   espaco, margemTopo/Fundo/Esquerda/Direita, prefixo (node labels), ajustarAoConteudo.
// As a page stop (Foco.moverFocoVertical, EntradaPagina) it focuses the remembered
// item; irParaIndice(i, rolar) moves there, building the item first;
// itensFeitos() and conter(i) serve a list that finishes its opening itself.
import QtQuick
import Zuna

ColecaoFocavel {
    id: raiz

    property Component construirItem
    property var modelo: raiz.contagem
    property real espaco: 0
    property real margemTopo: 0
    property real margemFundo: 0
    property real margemEsquerda: 0
    property real margemDireita: 0
    property bool ajustarAoConteudo: false

    tipo: ColecaoFocavel.Lista
    prefixo: "lista"
    vista: lista
    implicitHeight: ajustarAoConteudo ? lista.contentHeight + margemTopo + margemFundo : 0

    // The built items, in view or held ready beside it.
    function itensFeitos() {
        const itens = []
        for (let n = 0; n < lista.contentItem.children.length; ++n) {
            const i = lista.contentItem.children[n]
            if (i.visible)
                itens.push(i)
        }
        return itens
    }
    // Brings item `indice` just into the view (as a focus move would), from
    // wherever it stands: the items' heights as they are now, not as the view
    // last laid them out.
    function conter(indice) {
        if (indice < 0 || indice >= lista.count)
            return
        lista.forceLayout()
        lista.positionViewAtIndex(indice, ListView.Contain)
    }

    ListView {
        id: lista
        anchors.fill: parent
        model: raiz.modelo
        delegate: raiz.construirItem
        spacing: raiz.espaco
        topMargin: raiz.margemTopo
        bottomMargin: raiz.margemFundo
        leftMargin: raiz.margemEsquerda
        rightMargin: raiz.margemDireita
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        interactive: !raiz.ajustarAoConteudo
        clip: true
        onContentYChanged: Foco.avisarRolagem(lista, true, contentY - originY)
    }
}
