// LinhaBotoes: a row of buttons in one focus stop; Left and Right move between
// them (RegrasFormulario.botoes), and the page's focus comes back to the
// button last pressed or focused.
//   botoes ([{rotulo, acao, icone, estilo (Tema.primario or Tema.secundario)}]),
//   alinhamento (Qt.AlignLeft, Qt.AlignHCenter or Qt.AlignRight)
import QtQuick
import Zuna

EntradaPagina {
    id: raiz

    property var botoes: []
    property int alinhamento: Qt.AlignLeft
    property int lembrado: 0
    readonly property RegistoFocos registo: RegistoFocos { prefixo: "def-botao" }

    function focado() {
        for (let i = 0; i < repetidor.count; ++i)
            if (repetidor.itemAt(i) && repetidor.itemAt(i).activeFocus)
                return i
        return -1
    }

    onBotoesChanged: {
        registo.definirContagem(botoes.length)
        if (lembrado >= botoes.length)
            lembrado = 0
    }
    Component.onCompleted: registo.definirContagem(botoes.length)

    alvo: repetidor.count > 0 ? repetidor.itemAt(Math.min(lembrado, repetidor.count - 1)) : null
    implicitHeight: fluxo.implicitHeight + 16

    Keys.onPressed: (evento) => {
        const a = raiz.focado()
        const destino = RegrasFormulario.botoes(evento.key, evento.isAutoRepeat, a, repetidor.count)
        if (destino >= 0) {
            raiz.lembrado = destino
            repetidor.itemAt(destino).forceActiveFocus()
            evento.accepted = true
        }
    }

    Flow {
        id: fluxo
        y: 4
        width: raiz.width
        spacing: 10
        layoutDirection: Qt.LeftToRight
        // Alignment by padding the first line: the row rarely wraps.
        leftPadding: raiz.alinhamento === Qt.AlignLeft ? 0
                     : raiz.alinhamento === Qt.AlignRight ? Math.max(0, width - largura.value)
                     : Math.max(0, (width - largura.value) / 2)

        QtObject {
            id: largura
            property real value: {
                let l = 0
                for (let i = 0; i < repetidor.count; ++i)
                    if (repetidor.itemAt(i))
                        l += repetidor.itemAt(i).implicitWidth + (i > 0 ? fluxo.spacing : 0)
                return l
            }
        }

        Repeater {
            id: repetidor
            // By count: new labels on the same buttons update them in place, so
            // the focused button stays (a new array would rebuild every button).
            model: raiz.botoes.length
            delegate: Botao {
                required property int index
                readonly property var dados: raiz.botoes[index] || ({})
                objectName: "botaoDefinicoes" + index
                rotulo: dados.rotulo
                icone: dados.icone || ""
                estilo: dados.estilo === undefined ? Tema.primario : dados.estilo
                no: raiz.registo.no(index)
                aoAtivar: () => {
                    raiz.lembrado = index
                    if (typeof dados.acao === "function")
                        dados.acao()
                }
                onActiveFocusChanged: if (activeFocus) raiz.lembrado = index
            }
        }
    }
}
