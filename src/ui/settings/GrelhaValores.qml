// GrelhaValores: labelled figures in rows of equal cells. Style "grelha" is one
// ruled box of small cells (CelulaValor), "destaque" a set of large separate
// tiles (CelulaDestaque). A short last row keeps its empty cells' width.
//   valores ([{rotulo, valor, unidade}]), estilo (EstiloMosaicos: "grelha",
//   "destaque"), colunas (0: every value in one row for "destaque", 2 compact /
//   4 wide for "grelha")
import QtQuick
import Zuna

Item {
    id: raiz

    property var valores: []
    property string estilo: "grelha"
    property int colunas: 0
    readonly property bool destaque: estilo === "destaque"
    readonly property int colunasEfetivas: colunas > 0 ? colunas
                                          : destaque ? Math.max(1, valores.length)
                                          : (Tema.compacto ? 2 : 4)
    readonly property int numeroLinhas: Math.ceil(valores.length / colunasEfetivas)
    readonly property real espacoColunas: destaque ? 10 : 1
    readonly property real larguraCelula: (width - (colunasEfetivas - 1) * espacoColunas) / colunasEfetivas

    function celulasNaLinha(linha) {
        return Math.min(colunasEfetivas, valores.length - linha * colunasEfetivas)
    }

    implicitHeight: destaque ? linhasDestaque.implicitHeight + 20 : caixa.height + 12

    // "destaque": tiles 10 apart, rows 10 apart, 20 below the last row.
    Column {
        id: linhasDestaque
        visible: raiz.destaque
        width: raiz.width
        spacing: 10
        Repeater {
            model: raiz.destaque ? raiz.numeroLinhas : 0
            Row {
                id: linhaDestaque
                required property int index
                objectName: "linhaValores" + index
                spacing: raiz.espacoColunas
                Repeater {
                    model: raiz.celulasNaLinha(linhaDestaque.index)
                    CelulaDestaque {
                        required property int index
                        objectName: "celulaDestaque" + (linhaDestaque.index * raiz.colunasEfetivas + index)
                        width: raiz.larguraCelula
                        valor: raiz.valores[linhaDestaque.index * raiz.colunasEfetivas + index]
                    }
                }
            }
        }
    }

    // "grelha": one box, rows split by 1-wide rules, cells of a row by vertical rules.
    Rectangle {
        id: caixa
        objectName: "caixaValores"
        visible: !raiz.destaque
        width: raiz.width
        height: linhasGrelha.implicitHeight
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)

        Column {
            id: linhasGrelha
            width: caixa.width
            Repeater {
                model: raiz.destaque ? 0 : raiz.numeroLinhas
                Item {
                    id: linhaGrelha
                    required property int index
                    readonly property int celulas: raiz.celulasNaLinha(index)
                    property real alturaCelulas: 0
                    objectName: "linhaValores" + index
                    width: linhasGrelha.width
                    height: alturaCelulas + 24

                    Repeater {
                        id: celulasGrelha
                        model: linhaGrelha.celulas
                        onItemAdded: linhaGrelha.medir()
                        Item {
                            required property int index
                            x: index * (raiz.larguraCelula + 1)
                            width: raiz.larguraCelula
                            height: linhaGrelha.height
                            readonly property real alturaConteudo: celula.implicitHeight
                            onAlturaConteudoChanged: linhaGrelha.medir()
                            CelulaValor {
                                id: celula
                                objectName: "celulaValor" + (linhaGrelha.index * raiz.colunasEfetivas + parent.index)
                                x: 14
                                y: 12
                                width: parent.width - 28
                                valor: raiz.valores[linhaGrelha.index * raiz.colunasEfetivas + parent.index]
                            }
                            Rectangle {
                                objectName: "reguaVertical"
                                visible: parent.index < linhaGrelha.celulas - 1
                                x: parent.width
                                width: 1
                                height: parent.height
                                color: Qt.rgba(1, 1, 1, 0.1)
                            }
                        }
                    }
                    Rectangle {
                        objectName: "reguaHorizontal"
                        visible: linhaGrelha.index < raiz.numeroLinhas - 1
                        y: linhaGrelha.height - 1
                        width: linhaGrelha.width
                        height: 1
                        color: Qt.rgba(1, 1, 1, 0.1)
                    }

                    function medir() {
                        let h = 0
                        for (let i = 0; i < celulasGrelha.count; ++i) {
                            const c = celulasGrelha.itemAt(i)
                            if (c)
                                h = Math.max(h, c.alturaConteudo)
                        }
                        alturaCelulas = h
                    }
                }
            }
        }
    }
}
