// CartaoMensagemFornecedor: one provider notice: the reseller's logo (or the
// megaphone), a one-line title, the text (limited to `linhas`, 0 for no
// limit), the "+ n avisos" line when more follow, and an optional trailing
// control.
import QtQuick
import Zuna

Rectangle {
    id: raiz

    property var cartao: ({})
    property string titulo
    property string texto
    property string seguintes
    property int linhas: 0
    property bool compacto: false
    property real larguraEcra: 1280
    property Component controlo

    readonly property real larguraPropria: compacto ? larguraEcra - 32 : 360

    implicitWidth: larguraPropria
    width: larguraPropria
    implicitHeight: Math.max(logo.height, coluna.implicitHeight) + 28
    height: implicitHeight
    radius: 14
    color: Qt.rgba(Tema.preenchimentoCartao.r, Tema.preenchimentoCartao.g, Tema.preenchimentoCartao.b, 0.96)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.08)

    LogoFornecedor {
        id: logo
        x: 14
        y: 14
        cartao: raiz.cartao
        tamanho: raiz.compacto ? 34 : 40
    }

    Column {
        id: coluna
        anchors.left: logo.right
        anchors.leftMargin: 12
        anchors.right: trailing.left
        anchors.rightMargin: trailing.width > 0 ? 8 : 14
        y: 14
        spacing: 4

        Texto {
            objectName: "tituloAviso"
            width: parent.width
            text: raiz.titulo
            color: Tema.textoPrincipal
            font.family: Tema.fonteTitulos
            font.bold: true
            font.pixelSize: 14
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Texto {
            objectName: "textoAviso"
            width: parent.width
            text: raiz.texto
            color: Tema.textoPrincipal
            opacity: 0.86
            font.family: Tema.fonteCorpo
            font.pixelSize: 13
            wrapMode: Text.Wrap
            maximumLineCount: raiz.linhas > 0 ? raiz.linhas : 1000
            elide: raiz.linhas > 0 ? Text.ElideRight : Text.ElideNone
        }
        Texto {
            objectName: "seguintesAviso"
            visible: raiz.seguintes !== ""
            text: raiz.seguintes
            color: Tema.destaque
            font.family: Tema.fonteCorpo
            font.pixelSize: 12
        }
    }

    Loader {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: item ? 10 : 0
        y: 10
        width: item ? item.implicitWidth : 0
        sourceComponent: raiz.controlo
    }
}
