// MosaicoEscolhaPerfil: a tile of the profile picker: a round picture and the
// name under it. A profile's tile rings the current profile and shows a green
// dot when another device of the account is using it; the add tile shows a
// ringed plus. Focused, the tile lifts by 4 and its picture gets a white ring.
//   perfil (map; null for the add tile), legenda, atual, emUso, medidas (the
//   picker's: larguraMosaico, alturaMosaico, diametroAvatar, espacoLegenda,
//   tamanhoLegenda), no, aoAtivar
import QtQuick
import Zuna

EstadoFocavel {
    id: raiz

    property var perfil: null
    property string legenda
    property bool atual: false
    property bool emUso: false
    property real larguraMosaico: 168
    property real alturaMosaico: 190
    property real diametro: 140
    property real espacoLegenda: 18
    property real tamanhoLegenda: 19
    readonly property bool novo: !perfil
    readonly property real d: diametro

    cartao: true
    Accessible.role: Accessible.Button
    Accessible.name: legenda

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    Item {
        id: conteudo
        width: raiz.larguraMosaico
        height: raiz.alturaMosaico
        anchors.centerIn: parent
        // The whole tile shrinks when its cell is smaller than the tile.
        scale: Math.min(1, raiz.width / raiz.larguraMosaico, raiz.height / raiz.alturaMosaico)

        Item {
            id: elevado
            width: parent.width
            height: parent.height
            transform: Translate {
                y: raiz.elevacaoAlvo
                Behavior on y { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
            }

            Item {
                id: caixaFoto
                width: raiz.d + 4
                height: raiz.d + 4
                anchors.horizontalCenter: parent.horizontalCenter

                AvatarPerfil {
                    objectName: "avatarMosaico"
                    visible: !raiz.novo
                    x: 2
                    y: 2
                    diametro: raiz.d
                    perfil: raiz.perfil
                    corAnel: raiz.atual ? Tema.textoPrincipal : "transparent"
                }

                Rectangle {
                    objectName: "circuloNovo"
                    visible: raiz.novo
                    x: 2
                    y: 2
                    width: raiz.d
                    height: raiz.d
                    radius: width / 2
                    color: "transparent"
                    border.width: 2
                    border.color: "#626E9C"
                    Icone {
                        anchors.centerIn: parent
                        nome: "add"
                        tamanho: 0.3 * raiz.d
                        cor: "#8792AD"
                    }
                }

                Rectangle {
                    objectName: "pontoEmUso"
                    visible: raiz.emUso && !raiz.novo
                    readonly property real diametroPonto: 0.2 * raiz.d
                    width: diametroPonto
                    height: diametroPonto
                    radius: diametroPonto / 2
                    x: 2 + raiz.d - 0.04 * raiz.d - diametroPonto
                    y: 2 + raiz.d - 0.04 * raiz.d - diametroPonto
                    color: "#22C55E"
                    border.width: 0.18 * diametroPonto
                    border.color: "#080B14"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Localizacoes.mensagens.texto("emUsoNoutroAparelho")
                }

                // The focus ring, in a padding of 2 around the picture.
                Rectangle {
                    objectName: "anelFoco"
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.width: 2
                    border.color: "white"
                    opacity: raiz.mostraFoco ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
                }
            }

            Texto {
                objectName: "legendaMosaico"
                anchors.top: caixaFoto.bottom
                anchors.topMargin: raiz.espacoLegenda - 2
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: raiz.legenda
                color: Tema.textoPrincipal
                font.family: Tema.fonteCorpo
                font.pixelSize: raiz.tamanhoLegenda
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
