// ConfirmacaoPerfil: the two-button confirmation over the profile screens
// (delete a profile, reset the profiles): a red badge with the delete icon, the
// title, the message, Cancel (focused) and the red confirm button; a tap
// outside or Back cancels. Answers once with `respondido(confirmado)`.
//   perguntar(titulo, mensagem, rotuloConfirmar)
import QtQuick
import QtQuick.Controls
import Zuna

Popup {
    id: raiz

    property string titulo
    property string mensagem
    property string rotuloConfirmar
    property bool respondeu: false

    signal respondido(bool confirmado)

    function perguntar(t, m, r) {
        titulo = t
        mensagem = m
        rotuloConfirmar = r
        respondeu = false
        open()
    }
    function responder(valor) {
        if (respondeu)
            return
        respondeu = true
        close()
        respondido(valor)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, parent ? parent.width - 32 : 480)
    modal: true
    focus: true
    dim: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: responder(false)
    onOpened: Foco.executarAposFrame(cancelar, () => cancelar.forceActiveFocus())

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.6) }
    background: Rectangle {
        radius: 24
        color: "#161D30"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 }
    }

    contentItem: Column {
        padding: 28
        spacing: 14

        Keys.onPressed: (evento) => {
            if (evento.key === Qt.Key_Left) {
                cancelar.forceActiveFocus()
                evento.accepted = true
            } else if (evento.key === Qt.Key_Right) {
                confirmar.forceActiveFocus()
                evento.accepted = true
            } else if (evento.key === Qt.Key_Up || evento.key === Qt.Key_Down) {
                evento.accepted = true
            }
        }

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 28
            color: Qt.rgba(0xFF / 255, 0x3B / 255, 0x5C / 255, 0.14)
            Icone {
                anchors.centerIn: parent
                nome: "delete_outline"
                tamanho: 28
                cor: Tema.erro
            }
        }
        Text {
            objectName: "tituloConfirmacao"
            width: raiz.width - 56
            horizontalAlignment: Text.AlignHCenter
            text: raiz.titulo
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 19
            font.weight: Font.ExtraBold
            wrapMode: Text.Wrap
        }
        Text {
            width: raiz.width - 56
            horizontalAlignment: Text.AlignHCenter
            text: raiz.mensagem
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 4 }
        Row {
            spacing: 12
            Botao {
                id: cancelar
                objectName: "botaoCancelarConfirmacao"
                width: (raiz.width - 56 - 12) / 2
                estilo: Tema.secundario
                icone: "close"
                rotulo: Localizacoes.mensagens.texto("cancelar")
                aoAtivar: () => raiz.responder(false)
            }
            Botao {
                id: confirmar
                objectName: "botaoConfirmar"
                width: (raiz.width - 56 - 12) / 2
                estilo: Tema.primario
                icone: "delete_outline"
                rotulo: raiz.rotuloConfirmar
                aoAtivar: () => raiz.responder(true)
            }
        }
    }
}
