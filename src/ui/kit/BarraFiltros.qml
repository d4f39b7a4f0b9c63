// BarraFiltros: the filter chip bar, a scrolling LinhaFocavel of pill buttons
// (prefix "filtro"), 56 high, 8 apart, 24 padding at the sides.
//   rotulos (list of texts), selecionado (index), sempreAtivos (indices always
//   drawn active), aoSelecionar(index) (function).
import QtQuick
import Zuna

LinhaFocavel {
    id: barra

    property var rotulos: []
    property int selecionado: -1
    property var sempreAtivos: []
    property var aoSelecionar

    prefixo: "filtro"
    contagem: rotulos.length
    espaco: 8
    margemEsquerda: 24
    margemDireita: 24
    altura: 56

    construirItem: Botao {
        required property int index
        y: (56 - height) / 2
        rotulo: barra.rotulos[index]
        estilo: index === barra.selecionado || barra.sempreAtivos.indexOf(index) >= 0 ? Tema.ativo : Tema.secundario
        botaoCompacto: true
        pilula: true
        no: barra.no(index)
        aoAtivar: () => { if (typeof barra.aoSelecionar === "function") barra.aoSelecionar(index) }
    }
}
