// LogoFornecedor: the reseller's square logo.
//   cartao: the card as VistaFornecedor gives it ({} for none: a rounded square
//   with a megaphone). tamanho: the side in logical pixels. corBorda: a 2 px
//   border when set. The picture fits inside the square; while it loads the
//   square stays white, and when it fails the initials show.
import QtQuick
import QtQuick.Window
import Zuna

Item {
    id: raiz

    property var cartao: ({})
    property real tamanho: 40
    property color corBorda: "transparent"
    readonly property bool temCartao: cartao !== undefined && cartao.nome !== undefined
    readonly property bool comImagem: temCartao && cartao.logo !== ""

    implicitWidth: tamanho
    implicitHeight: tamanho

    Rectangle {
        objectName: "logoFornecedor"
        anchors.fill: parent
        radius: 0.26 * raiz.tamanho
        color: raiz.temCartao ? "white" : Qt.rgba(Tema.destaque.r, Tema.destaque.g, Tema.destaque.b, 0.16)
        border.width: raiz.corBorda.a > 0 ? 2 : 0
        border.color: raiz.corBorda
        clip: true

        Image {
            id: imagem
            anchors.fill: parent
            anchors.margins: parent.radius / 3
            visible: raiz.comImagem
            source: raiz.comImagem ? raiz.cartao.logo : ""
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            sourceSize.width: VistaFornecedor.larguraDescodificacao(Screen.devicePixelRatio, raiz.tamanho)
        }

        Texto {
            objectName: "iniciaisFornecedor"
            anchors.centerIn: parent
            visible: raiz.temCartao && (!raiz.comImagem || imagem.status === Image.Error)
            text: raiz.temCartao ? raiz.cartao.iniciais : ""
            color: "#0B1F4D"
            font.family: Tema.fonteTitulos
            font.weight: Font.Black
            font.pixelSize: Math.max(1, 0.35 * raiz.tamanho)
        }

        Icone {
            anchors.centerIn: parent
            visible: !raiz.temCartao
            nome: "campaign"
            tamanho: 0.56 * raiz.tamanho
            cor: Tema.destaque
        }
    }
}
