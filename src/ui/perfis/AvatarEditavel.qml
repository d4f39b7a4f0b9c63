// AvatarEditavel: the editor's avatar: the preview profile's picture at 104
// with a round pencil badge at its bottom end; activating it opens the avatar dialog.
//   perfil (the preview profile), idAvatar, aoAtivar
import QtQuick
import Zuna

EntradaPagina {
    id: raiz

    property var perfil: null
    property string idAvatar
    property var aoAtivar
    readonly property real d: 104

    alvo: area
    implicitHeight: d + 6

    AreaFocavel {
        id: area
        objectName: "avatarEditavel"
        x: (raiz.width - raiz.d) / 2
        width: raiz.d
        height: raiz.d
        // A round ring around the round picture.
        circular: true
        Accessible.name: Localizacoes.mensagens.texto("mudarAvatar")
        aoAtivar: () => { if (typeof raiz.aoAtivar === "function") raiz.aoAtivar() }

        Item {
            width: raiz.d
            height: raiz.d

            AvatarPerfil {
                anchors.fill: parent
                diametro: raiz.d
                perfil: raiz.perfil
                idAvatar: raiz.idAvatar
            }

            Rectangle {
                objectName: "avatar-lapis"
                readonly property real lado: 0.34 * raiz.d
                width: lado
                height: lado
                radius: lado / 2
                x: raiz.d + 0.02 * raiz.d - lado
                y: raiz.d + 0.02 * raiz.d - lado
                color: Tema.destaque
                border.width: 3
                border.color: "#080B14"
                Icone {
                    anchors.centerIn: parent
                    nome: "edit"
                    tamanho: 0.187 * raiz.d
                    cor: "white"
                }
            }
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
