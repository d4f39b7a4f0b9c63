// DialogoConfirmacao: two buttons, an icon, a title and a message. The answer
// is yes only through the confirm button; cancel, a tap outside and Back say
// no. Arrow keys switch between the two buttons and never leave the dialog.
// Opened by Modais.pedirConfirmacao / confirmarEliminacao.
import QtQuick
import QtQuick.Controls
import Zuna

Popup {
    id: dialogo

    required property PedidoModal pedido
    readonly property bool compacto: Tema.compacto

    parent: Overlay.overlay
    // The overlay's size (0 once the popup is being removed).
    readonly property real larguraEcra: parent ? parent.width : 0
    readonly property real alturaEcra: parent ? parent.height : 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    width: Math.min(compacto ? 400 : 480, larguraEcra - 40)
    x: (larguraEcra - width) / 2
    y: (alturaEcra - height) / 2

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }

    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.margins: -6
            anchors.topMargin: 4
            radius: 30
            color: Qt.rgba(0, 0, 0, 0.35)
        }
        Rectangle {
            anchors.fill: parent
            radius: 24
            color: Tema.preenchimentoCartao
            border.width: 1
            border.color: Qt.rgba(Tema.contorno.r, Tema.contorno.g, Tema.contorno.b, 0.25)
        }
    }

    contentItem: FocusScope {
        implicitHeight: coluna.implicitHeight
        Accessible.role: Accessible.Dialog
        Accessible.name: dialogo.pedido.titulo

        Column {
            id: coluna
            objectName: "colunaConfirmacao"
            width: parent.width
            padding: 24
            spacing: 14

            Keys.onPressed: (evento) => {
                const acao = Modais.tecla(dialogo.compacto, evento.key)
                if (acao === Modais.FocarCancelar)
                    cancelar.forceActiveFocus()
                else if (acao === Modais.FocarConfirmar)
                    confirmar.forceActiveFocus()
                evento.accepted = acao !== Modais.NaoTratada
            }

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 56
                height: 56
                radius: 28
                color: Qt.rgba(Tema.erro.r, Tema.erro.g, Tema.erro.b, 0.14)
                Icone {
                    objectName: "iconeConfirmacao"
                    anchors.centerIn: parent
                    nome: dialogo.pedido.icone
                    tamanho: 28
                    cor: Tema.erro
                }
            }

            Texto {
                width: parent.width - 48
                text: dialogo.pedido.titulo
                color: Tema.textoPrincipal
                font.family: Tema.fonteCorpo
                font.pixelSize: 20
                font.weight: Font.ExtraBold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Texto {
                width: parent.width - 48
                text: dialogo.pedido.mensagem
                color: Tema.textoSecundario
                font.family: Tema.fonteCorpo
                font.pixelSize: 15
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Item { width: 1; height: 4 }

            Grid {
                id: botoes
                width: parent.width - 48
                columns: dialogo.compacto ? 1 : 2
                spacing: 12
                readonly property real larguraBotao: dialogo.compacto ? width : (width - spacing) / 2

                // Compact layouts put the confirm button first, above cancel.
                BotaoDialogo {
                    id: primeiro
                    width: botoes.larguraBotao
                    readonly property bool eConfirmar: dialogo.compacto
                    objectName: eConfirmar ? "confirmacao-confirmar" : "confirmacao-cancelar"
                    no: eConfirmar ? noConfirmar : noCancelar
                    rotulo: eConfirmar ? dialogo.pedido.rotuloConfirmar : Localizacoes.mensagens.texto("cancelar")
                    icone: eConfirmar ? dialogo.pedido.icone : "close"
                    primario: eConfirmar
                    autoFoco: !eConfirmar && Modais.focoInicialNoCancelar()
                    aoAtivar: () => eConfirmar ? dialogo.pedido.confirmar() : dialogo.pedido.dispensar()
                }
                BotaoDialogo {
                    id: segundo
                    width: botoes.larguraBotao
                    readonly property bool eConfirmar: !dialogo.compacto
                    objectName: eConfirmar ? "confirmacao-confirmar" : "confirmacao-cancelar"
                    no: eConfirmar ? noConfirmar : noCancelar
                    rotulo: eConfirmar ? dialogo.pedido.rotuloConfirmar : Localizacoes.mensagens.texto("cancelar")
                    icone: eConfirmar ? dialogo.pedido.icone : "close"
                    primario: eConfirmar
                    autoFoco: !eConfirmar && Modais.focoInicialNoCancelar()
                    aoAtivar: () => eConfirmar ? dialogo.pedido.confirmar() : dialogo.pedido.dispensar()
                }
            }
        }
    }

    NoFoco { id: noCancelar; rotulo: "confirmacao-cancelar" }
    NoFoco { id: noConfirmar; rotulo: "confirmacao-confirmar" }
    readonly property Item cancelar: compacto ? segundo : primeiro
    readonly property Item confirmar: compacto ? primeiro : segundo

    Connections {
        target: dialogo.pedido
        function onTerminou() { dialogo.close() }
    }
}
