// CartaoEstadoPainel: the panel status card at the bottom of the profile
// picker: one centred line of short texts (the account's state, expiry,
// connections, last connection), each in its severity's colour, after the
// reseller's name when a card came. Takes no space while there is nothing to say.
//   cartaoFornecedor ({nome, logo} or null); the catalogue is the app's own
import QtQuick
import Zuna

Item {
    id: raiz

    property var cartaoFornecedor: null
    readonly property bool visivel: estadoCartao.visivel

    implicitWidth: Math.min(620, linha.implicitWidth)
    implicitHeight: visivel ? Math.max(56, linha.implicitHeight + 16) : 0
    visible: visivel

    EstadoCartaoEstadoPainel {
        id: estadoCartao
        escopo: EscopoApp
        cartaoFornecedor: raiz.cartaoFornecedor
    }

    Row {
        anchors.centerIn: parent
        spacing: 8

        Image {
            visible: estadoCartao.logoFornecedor.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            source: estadoCartao.logoFornecedor
            sourceSize: Qt.size(36, 36)
            fillMode: Image.PreserveAspectFit
        }

        Texto {
            id: linha
            objectName: "linhaCartaoEstado"
            width: Math.min(implicitWidth, 620)
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            text: estadoCartao.textoFormatado
            font.family: Tema.fonteCorpo
            font.pixelSize: 13
            color: Tema.textoSecundario
        }
    }
}
