// GrelhaFocavel: a grid of focusable items in one focus stop: `colunas` equal
// columns `espaco` apart; the arrows move between items (RegrasFormulario.grelha)
// and pass on at the grid's edges; the page's focus returns to the item last focused.
//   contagem, colunas, espaco, indiceInicial, construirItem (Component: gets
//   `index`, binds `no: grelha.no(index)`, width grelha.larguraItem), prefixo
import QtQuick
import Zuna

EntradaPagina {
    id: raiz

    property int contagem: 0
    property int colunas: 1
    property real espaco: 12
    property int indiceInicial: 0
    property Component construirItem
    property alias prefixo: registoGrelha.prefixo
    property int lembrado: indiceInicial
    readonly property real larguraItem: (width - (colunas - 1) * espaco) / Math.max(1, colunas)
    readonly property RegistoFocos registo: RegistoFocos { id: registoGrelha; prefixo: "def-grelha" }

    function no(i) { return registo.no(i) }
    function itemEm(i) { return repetidor.itemAt(i) }
    function focar(i) {
        const alvoItem = repetidor.itemAt(i)
        if (alvoItem) {
            raiz.lembrado = i
            registo.focar(i)
        }
    }

    onContagemChanged: registo.definirContagem(contagem)
    Component.onCompleted: registo.definirContagem(contagem)

    // The remembered item, clamped only when the page asks for it.
    // (`itensProntos` makes it look again once the items exist.)
    alvo: itensProntos >= 0 && contagem > 0 ? repetidor.itemAt(Math.max(0, Math.min(lembrado, contagem - 1))) : null
    property int itensProntos: 0
    implicitHeight: grade.implicitHeight + 10

    Keys.onPressed: (evento) => {
        const d = registo.indiceComFoco()
        const destino = RegrasFormulario.grelha(evento.key, d, raiz.colunas, raiz.contagem)
        if (destino >= 0) {
            raiz.focar(destino)
            evento.accepted = true
        }
    }

    Grid {
        id: grade
        width: raiz.width
        columns: Math.max(1, raiz.colunas)
        columnSpacing: raiz.espaco
        rowSpacing: raiz.espaco

        Repeater {
            id: repetidor
            model: raiz.contagem
            delegate: raiz.construirItem
            onItemAdded: raiz.itensProntos++
            onItemRemoved: raiz.itensProntos++
        }
    }
}
