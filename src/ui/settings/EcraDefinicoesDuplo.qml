// EcraDefinicoesDuplo: the settings screen on wide screens: the menu of every
// section at the left (320 wide) and the selected section's page at the right.
// The right pane follows the menu's focus; Right or Enter on an entry (or a
// click on the selected one) moves the focus into the page, Left at the page's
// edge and Back bring it to the menu, and Back from the menu leaves.
//   chaveSeccao: the section to open with ("" or unknown: the first, focus in the menu).
import QtQuick
import Zuna

FocusScope {
    id: raiz

    property string chaveSeccao
    readonly property MenuDefinicoes menu: estadoMenu
    readonly property ResumosDefinicoes resumos: resumosMenu
    readonly property var entradas: SeccoesDefinicoes.entradas()
    readonly property Roteador roteador: EscopoApp.roteador

    MenuDefinicoes {
        id: estadoMenu
        chaveSeccao: raiz.chaveSeccao
    }

    ResumosDefinicoes {
        id: resumosMenu
        escopo: EscopoApp
    }

    Component.onCompleted: {
        Foco.executarAposFrame(raiz, () => {
            // Opened with a section, its page takes the focus (when it has
            // anything to focus); otherwise the selected entry takes it.
            if (painel.activeFocus)
                return
            if (estadoMenu.abertoComSeccao && escopo.focarPagina())
                return
            raiz.focarGrupoAtivo()
        })
    }

    // The menu node of section `indice` (one per section, labelled "def-menu-<id>").
    function no(indice) {
        const bloco = repetidorMenu.itemAt(indice)
        return bloco ? bloco.botao.no : null
    }

    function focarGrupoAtivo() {
        const n = raiz.no(estadoMenu.indiceSelecionado)
        if (n)
            n.pedirFoco()
    }

    function focarPagina() {
        escopo.focarPagina()
    }

    function tratarTecla(indice, evento) {
        const destino = estadoMenu.tratarTeclaEntrada(indice, evento.key, evento.isAutoRepeat)
        if (destino === -1)
            return false
        if (destino >= 0)
            raiz.no(destino).pedirFoco()
        else
            raiz.focarPagina()
        return true
    }

    // Back while the page holds the focus goes to the menu; from the menu it leaves.
    Keys.onPressed: (evento) => {
        if ((evento.key === Qt.Key_Escape || evento.key === Qt.Key_Backspace || evento.key === Qt.Key_Back)
                && !evento.isAutoRepeat && estadoMenu.voltarFicaNoEcra()) {
            raiz.focarGrupoAtivo()
            evento.accepted = true
        }
    }

    MolduraEcra {
        id: moldura
        anchors.fill: parent
        titulo: Localizacoes.mensagens.texto("definicoes")
        podeVoltar: raiz.roteador ? raiz.roteador.podeRetirar : false
        aoVoltar: () => raiz.roteador.retirarSePermitido()

        Item {
            anchors.fill: parent
            anchors.leftMargin: Tema.margemHorizontalPagina(false)

            Flickable {
                id: rolagemMenu
                objectName: "menuDefinicoes"
                width: 320
                height: parent.height
                contentWidth: width
                contentHeight: colunaMenu.implicitHeight + Tema.calcularMargemFundo(false) + 24
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Column {
                    id: colunaMenu
                    width: rolagemMenu.width
                    Repeater {
                        id: repetidorMenu
                        model: raiz.entradas
                        Column {
                            id: blocoEntrada
                            required property var modelData
                            readonly property BotaoMenuDefinicoes botao: botaoEntrada
                            width: colunaMenu.width
                            spacing: 0
                            RotuloGrupoMenu {
                                visible: blocoEntrada.modelData.primeiroDoGrupo
                                width: parent.width
                                rotulo: resumosMenu.rotulosGrupos[blocoEntrada.modelData.grupo] || ""
                                primeiro: blocoEntrada.modelData.indice === 0
                            }
                            BotaoMenuDefinicoes {
                                id: botaoEntrada
                                objectName: "menu-" + blocoEntrada.modelData.id
                                width: parent.width
                                no: NoFoco { rotulo: "def-menu-" + blocoEntrada.modelData.id }
                                icone: blocoEntrada.modelData.icone
                                titulo: resumosMenu.titulos[blocoEntrada.modelData.id] || ""
                                resumo: resumosMenu.resumos[blocoEntrada.modelData.id] || ""
                                selecionado: estadoMenu.indiceSelecionado === blocoEntrada.modelData.indice
                                aoFocar: () => estadoMenu.selecionar(blocoEntrada.modelData.indice)
                                aoPremir: () => estadoMenu.premir(blocoEntrada.modelData.indice)
                                aoTocar: () => { if (estadoMenu.tocar(blocoEntrada.modelData.indice)) raiz.focarPagina() }
                                aoTecla: (evento) => raiz.tratarTecla(blocoEntrada.modelData.indice, evento)
                            }
                            Item { width: 1; height: 3 }
                        }
                    }
                }
            }

            FocusScope {
                id: painel
                objectName: "painelDefinicoes"
                x: rolagemMenu.width + 28
                width: parent.width - x
                height: parent.height
                onActiveFocusChanged: estadoMenu.paginaFocada = activeFocus

                EscopoPainelDefinicoes {
                    id: escopo
                    anchors.fill: parent
                    chavePagina: estadoMenu.idSelecionado
                    focoInicial: estadoMenu.focoInicialPagina
                    focarMenu: () => raiz.focarGrupoAtivo()

                    // Selecting another section builds its page afresh.
                    Loader {
                        id: carregadorPagina
                        objectName: "paginaPainel"
                        anchors.fill: parent
                        focus: true
                        readonly property string chave: estadoMenu.idSelecionado
                        onChaveChanged: carregar()
                        Component.onCompleted: carregar()
                        function carregar() {
                            if (SeccoesDefinicoes.emBreve(chave))
                                setSource(estadoMenu.enderecoPagina, {chaveGrupo: chave})
                            else
                                setSource(estadoMenu.enderecoPagina, {})
                        }
                    }
                }
            }
        }
    }
}
