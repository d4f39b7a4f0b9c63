// GrelhaConteudo: a vertical focusable grid with `colunas` columns. Arrows move
// by cell and row (Down from a partial last row goes to the last item; Left and
// Right swallow at the row's ends).
//   contagem, modelo (optional), construirItem (gets `index`; binds `no: grelha.no(index)`
//     and takes `grelha.larguraCelula` × `grelha.alturaCelula`), colunas (≥ 1),
//   espaco (both directions), proporcao (cell width / height), margens,
//   cabecalho (optional Component scrolling with the cells), vazio (optional
//   Component shown instead of the cells when contagem is 0), prefixo,
//   recortar (false for a grid that never scrolls: a lifted or grown focused
//   cell then draws past the grid's edge instead of being cut).
import QtQuick
import Zuna

ColecaoFocavel {
    id: raiz

    property Component construirItem
    property Component cabecalho
    property Component vazio
    property var modelo: raiz.contagem
    property real espaco: 0
    property real proporcao: 1
    property bool recortar: true
    property real margemTopo: 0
    property real margemFundo: 0
    property real margemEsquerda: 0
    property real margemDireita: 0
    readonly property real larguraCelula: grelha.cellWidth - espaco
    readonly property real alturaCelula: grelha.cellHeight - espaco

    tipo: ColecaoFocavel.Grelha
    prefixo: "grelha"
    vista: grelha

    GridView {
        id: grelha
        // The view packs as many whole cells as fit; each cell carries its gap on
        // the right, so the view reaches one gap past the last column.
        anchors.fill: parent
        anchors.rightMargin: -raiz.espaco
        visible: !vazioVisivel.active
        model: raiz.modelo
        delegate: raiz.construirItem
        header: raiz.cabecalho
        leftMargin: raiz.margemEsquerda
        rightMargin: raiz.margemDireita
        topMargin: raiz.margemTopo
        bottomMargin: raiz.margemFundo
        cellWidth: (width - leftMargin - rightMargin) / Math.max(1, raiz.colunas)
        cellHeight: (cellWidth - raiz.espaco) / raiz.proporcao + raiz.espaco
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        clip: raiz.recortar
        onContentYChanged: Foco.avisarRolagem(grelha, true, contentY - originY)
    }

    Column {
        id: vazioVisivel
        property bool active: raiz.contagem === 0 && raiz.vazio !== null
        anchors.fill: parent
        visible: active
        Loader {
            id: cabecalhoVazio
            width: parent.width
            active: vazioVisivel.active && raiz.cabecalho !== null
            sourceComponent: raiz.cabecalho
        }
        Loader {
            width: parent.width
            height: parent.height - cabecalhoVazio.height
            active: vazioVisivel.active
            sourceComponent: raiz.vazio
        }
    }
}
