// EcraAvisosFornecedor: the provider's notices in the home screen's top-right
// corner. Collapsed, a pill with the reseller's logo and the count; expanded,
// the first notice. Desktop and TV: one focus target ("avisos-provider")
// whose activation expands, then closes the shown notice (losing the focus
// collapses it). Compact layouts: a tap toggles and the card has a close
// button. The decisions are EstadoAvisosFornecedor's.
//   aoFecharUltima: called after the last notice was closed from the remote.
//   margemTopo / margemDireita: where the home places it.
import QtQuick
import QtQuick.Controls
import Zuna

Item {
    id: raiz

    property bool compacto: Tema.compacto
    property var aoFecharUltima: null
    property real insetTopo: 0
    property real larguraEcra: parent ? parent.width : 1280
    readonly property real margemTopo: compacto ? insetTopo + 64 : 80
    readonly property real margemDireita: compacto ? 16 : 32
    readonly property EstadoAvisosFornecedor estado: estadoAvisos
    // The focus stop the home's vertical movement reaches.
    readonly property Item alvo: caixa

    visible: estadoAvisos.visivel
    implicitWidth: caixa.width
    implicitHeight: caixa.height

    EstadoAvisosFornecedor {
        id: estadoAvisos
        escopo: EscopoApp
        compacto: raiz.compacto
        onMudou: if (pilha.depth > 0 && pilha.identidade !== estadoAvisos.identidade) pilha.mostrar()
    }

    Component.onCompleted: estadoAvisos.iniciar()

    AlvoFocavel {
        id: caixa
        objectName: "avisosProvider"
        anchors.right: parent.right
        anchors.top: parent.top
        width: pilha.currentItem ? pilha.currentItem.implicitWidth : 0
        height: pilha.currentItem ? pilha.currentItem.implicitHeight : 0
        enabled: estadoAvisos.visivel
        escalaFoco: 1
        raio: estadoAvisos.expandido ? 14 : height / 2
        no: NoFoco { rotulo: "avisos-provider" }
        aoAtivar: () => {
            if (raiz.compacto) {
                estadoAvisos.alternar()
            } else if (estadoAvisos.ativar() && raiz.aoFecharUltima) {
                raiz.aoFecharUltima()
            }
        }
        aoMudarFoco: (focado) => { if (!focado && estadoAvisos) estadoAvisos.perderFoco() }

        Behavior on width { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        Behavior on height { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }

        StackView {
            id: pilha

            property string identidade

            function mostrar() {
                identidade = estadoAvisos.identidade
                pilha.replace(pilha.currentItem, estadoAvisos.expandido ? cartao : pilula)
            }

            anchors.fill: parent
            clip: false
            Component.onCompleted: {
                identidade = estadoAvisos.identidade
                pilha.push(estadoAvisos.expandido ? cartao : pilula, {}, StackView.Immediate)
            }

            replaceEnter: Transition {
                ParallelAnimation {
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 260; easing.type: Easing.OutCubic }
                    NumberAnimation { property: "x"; from: pilha.width * 0.06; to: 0; duration: 260; easing.type: Easing.OutCubic }
                }
            }
            replaceExit: Transition {
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 260; easing.type: Easing.InCubic }
            }
        }
    }

    Component {
        id: pilula

        Rectangle {
            objectName: "pilulaAvisos"
            implicitWidth: linha.implicitWidth + 16
            implicitHeight: linha.implicitHeight + 10
            radius: height / 2
            color: Qt.rgba(Tema.preenchimentoCartao.r, Tema.preenchimentoCartao.g, Tema.preenchimentoCartao.b, 0.96)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.1)

            Row {
                id: linha
                x: 5
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                LogoFornecedor {
                    cartao: estadoAvisos.cartao
                    tamanho: raiz.compacto ? 26 : 28
                }
                Texto {
                    objectName: "contagemAvisos"
                    anchors.verticalCenter: parent.verticalCenter
                    rightPadding: 6
                    text: estadoAvisos.textoContagem
                    color: Tema.textoPrincipal
                    font.family: Tema.fonteCorpo
                    font.bold: true
                    font.pixelSize: 13
                }
            }
        }
    }

    Component {
        id: cartao

        CartaoMensagemFornecedor {
            objectName: "cartaoAviso"
            cartao: estadoAvisos.cartao
            titulo: estadoAvisos.titulo
            texto: estadoAvisos.texto
            seguintes: estadoAvisos.textoSeguintes
            compacto: raiz.compacto
            larguraEcra: raiz.larguraEcra
            controlo: raiz.compacto ? botaoFechar : dica
        }
    }

    Component {
        id: botaoFechar

        BotaoIcone {
            objectName: "fecharAviso"
            icone: "close"
            redondo: true
            Accessible.name: estadoAvisos.rotuloFechar
            ToolTip.visible: sobPonteiro
            ToolTip.text: estadoAvisos.rotuloFechar
            aoAtivar: () => estadoAvisos.fecharAtual()
        }
    }

    Component {
        id: dica

        Texto {
            objectName: "dicaFecharAviso"
            text: estadoAvisos.dicaFechar
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 11
        }
    }
}
