// EcraMyZuna: the personal tab: a row of seven sub-tab chips over the feed or
// the management sub-tab on show, and the follow and watch-later side panels.
// Up and Down move between the rows (Up from the chips goes to the shell's
// bar). The decisions are EstadoEcraMyZuna's.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    readonly property bool compacto: Tema.compacto
    readonly property EstadoEcraMyZuna estado: estadoMyZuna
    readonly property var concha: EscopoConcha.doContexto(ecra)
    readonly property real margem: Tema.margemHorizontalPagina(compacto)
    property string aviso: ""

    EstadoEcraMyZuna {
        id: estadoMyZuna
        escopo: EscopoApp
        onAviso: (texto) => { ecra.aviso = texto; temporizadorAviso.restart() }
    }

    // The rows in focus order; a row not shown is a null entry.
    function linhasFoco() {
        const lista = [abas]
        const l = conteudo.itemAt(0)
        const c = l ? l.item : null
        if (c)
            return lista.concat(c.paragens())
        return lista
    }
    function focarPrimeiraLinha() {
        abas.focar()
        return true
    }

    // The stop that last held the focus. When the focus falls out of every
    // stop while still inside the tab (the row that held it went away, say a
    // genre row that left the feed), the stop now in that place takes it, or
    // else the nearest one above: the focus is never left nowhere.
    property int ultimaParagem: 0
    function seguirFoco() {
        if (!interceptor.activeFocus)
            return
        const i = Foco.paragemComFoco(linhasFoco())
        if (i >= 0) {
            ultimaParagem = i
            return
        }
        Foco.executarAposFrame(ecra, () => {
            if (interceptor.activeFocus)
                Foco.resgatarFoco(ecra.linhasFoco(), ecra.ultimaParagem)
        })
    }
    Connections {
        target: ecra.Window.window
        function onActiveFocusItemChanged() { ecra.seguirFoco() }
    }

    Component.onCompleted: Foco.executarAposFrame(ecra, () => {
        if (!ecra.concha || !ecra.concha.focoNaBarra)
            ecra.focarPrimeiraLinha()
        if (ecra.concha)
            ecra.concha.registarFocoConteudo(() => ecra.focarPrimeiraLinha())
    })

    MolduraEcra {
        anchors.fill: parent
        dentroConcha: ecra.concha !== null

        FocusScope {
            id: interceptor
            objectName: "my-zuna-interceptor"
            anchors.fill: parent
            focus: true
            activeFocusOnTab: false

            Keys.onPressed: (evento) => {
                evento.accepted = Foco.moverFocoVerticalOuSair(evento.key, evento.isAutoRepeat, ecra.linhasFoco(),
                                                              () => { if (ecra.concha) ecra.concha.focarBarraNavegacao() })
            }

            LinhaFocavel {
                id: abas
                objectName: "abasMyZuna"
                x: 0
                width: parent.width
                prefixo: "aba-myzuna"
                contagem: 7
                espaco: 8
                margemEsquerda: ecra.margem
                margemDireita: ecra.margem
                altura: 56
                focus: true
                construirItem: AlvoFocavel {
                    id: chip
                    required property int index
                    readonly property bool selecionado: index === estadoMyZuna.aba
                    objectName: "aba-" + index
                    y: (56 - height) / 2
                    raio: height / 2
                    no: abas.no(index)
                    aoAtivar: () => estadoMyZuna.escolherAba(index)
                    Rectangle {
                        implicitWidth: rotulo.implicitWidth + 32
                        implicitHeight: 38
                        radius: height / 2
                        color: chip.selecionado ? Qt.rgba(Tema.destaque.r, Tema.destaque.g, Tema.destaque.b, 0.14)
                                                : Tema.superficie
                        border.width: chip.selecionado ? 2 : 1
                        border.color: chip.selecionado ? Tema.destaque : Tema.contorno
                        Texto {
                            id: rotulo
                            anchors.centerIn: parent
                            text: estadoMyZuna.rotulosAbas[chip.index]
                            color: chip.selecionado ? Tema.destaque : Tema.textoPrincipal
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 14
                            font.bold: chip.selecionado
                        }
                    }
                }
            }

            // One content per sub-tab: a new sub-tab makes its content anew.
            Item {
                id: areaConteudo
                anchors.top: abas.bottom
                anchors.topMargin: 8
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom

                Repeater {
                    id: conteudo
                    model: [estadoMyZuna.aba]
                    Loader {
                        id: carregadorConteudo
                        required property int modelData
                        objectName: "conteudoMyZuna"
                        width: areaConteudo.width
                        height: areaConteudo.height
                        sourceComponent: modelData === 0 ? feed : seccoes

                        Component {
                            id: seccoes
                            SeccoesMyZuna { estado: estadoMyZuna; aba: carregadorConteudo.modelData }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: feed
        FeedMyZuna { estado: estadoMyZuna }
    }

    PainelLateral {
        id: painelSeguir
        objectName: "painelSeguir"
        fonte: estadoMyZuna.dialogoSeguir
        rotuloBarreira: Localizacoes.mensagens.texto("fecharPainel")
        lerFoco: () => ecra.Window.activeFocusItem
        aoFechar: () => { if (estadoMyZuna.dialogoSeguir) estadoMyZuna.dialogoSeguir.fechar() }
        conteudo: Component {
            DialogoSeguirPessoa { estado: painelSeguir.estadoAberto }
        }
    }

    PainelLateral {
        id: painelEspera
        objectName: "painelEspera"
        fonte: estadoMyZuna.dialogoEspera
        rotuloBarreira: Localizacoes.mensagens.texto("fecharPainel")
        lerFoco: () => ecra.Window.activeFocusItem
        aoFechar: () => { if (estadoMyZuna.dialogoEspera) estadoMyZuna.dialogoEspera.fechar() }
        conteudo: Component {
            DialogoListaEspera { estado: painelEspera.estadoAberto }
        }
    }

    // The transient notice.
    Rectangle {
        objectName: "avisoMyZuna"
        visible: ecra.aviso.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 48
        radius: 10
        color: Tema.superficie
        width: Math.min(textoAviso.implicitWidth + 32, ecra.width - 40)
        height: textoAviso.implicitHeight + 20
        Texto {
            id: textoAviso
            anchors.centerIn: parent
            width: Math.min(implicitWidth, ecra.width - 72)
            text: ecra.aviso
            wrapMode: Text.WordWrap
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 14
        }
        Timer {
            id: temporizadorAviso
            interval: 4000
            onTriggered: ecra.aviso = ""
        }
    }
}
