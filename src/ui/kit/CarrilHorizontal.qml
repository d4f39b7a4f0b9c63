// CarrilHorizontal: a fixed-height horizontal rail of equal-width items, nodes
// labelled "rail-item-<i>". Right/Left move; Left on the first item runs
// aoSairEsquerda (and is swallowed either way); Right on the last passes on.
// Taking focus as a whole lands on the initial item (indiceInicial), which it
// opens showing second from the left, also when its items arrive later.
// Holding Arrow Right 500 ms runs aoManterDireita.
//   contagem, modelo (optional), construirItem (gets `index`; binds `no: carril.no(index)`,
//   width larguraItem), larguraItem, altura, espaco, indiceInicial,
//   aoSairEsquerda, aoManterDireita (optional functions).
import QtQuick
import Zuna

ColecaoFocavel {
    id: raiz

    property Component construirItem
    property var modelo: raiz.contagem
    property real larguraItem: 100
    property real altura: 100
    property real espaco: 0

    tipo: ColecaoFocavel.Carril
    vista: carril
    implicitHeight: altura

    ListView {
        id: carril
        anchors.fill: parent
        orientation: ListView.Horizontal
        model: raiz.modelo
        delegate: raiz.construirItem
        spacing: raiz.espaco
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
    }
}
