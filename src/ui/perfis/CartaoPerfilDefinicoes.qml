// CartaoPerfilDefinicoes: a tile of the profiles settings page: the picture,
// the name and a line under it (the type, or "watching now" in the accent on
// the current profile's tile) in a faint box; it does not grow when focused.
//   perfil (map; null for the add tile), nome, subtitulo, atual, no, aoAtivar
import QtQuick
import Zuna

AlvoFocavel {
    id: raiz

    property var perfil: null
    property string nome
    property string subtitulo
    property bool atual: false
    readonly property bool compacto: Tema.compacto
    readonly property real lado: compacto ? 84 : 72

    raio: 12
    escalaFoco: 1
    Accessible.role: Accessible.Button
    Accessible.name: nome

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    Rectangle {
        width: raiz.width
        implicitHeight: coluna.implicitHeight + 14 + 12
        radius: 12
        color: Qt.rgba(1, 1, 1, 0.04)
        border.width: 1
        border.color: Qt.rgba(0x62 / 255, 0x6E / 255, 0x9C / 255, 0.35)

        Column {
            id: coluna
            x: 10
            y: 14
            width: parent.width - 20

            Item {
                width: parent.width
                height: raiz.lado

                AvatarPerfil {
                    visible: !!raiz.perfil
                    anchors.horizontalCenter: parent.horizontalCenter
                    diametro: raiz.lado
                    perfil: raiz.perfil
                }
                Rectangle {
                    visible: !raiz.perfil
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: raiz.lado
                    height: raiz.lado
                    radius: width / 2
                    color: "transparent"
                    border.width: 2
                    border.color: "#626E9C"
                    Icone {
                        anchors.centerIn: parent
                        nome: "add"
                        tamanho: 30
                        cor: "#8792AD"
                    }
                }
            }
            Item { width: 1; height: 10 }
            Texto {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: raiz.nome
                color: Tema.textoPrincipal
                font.family: Tema.fonteCorpo
                font.pixelSize: raiz.compacto ? 14 : 16
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Item { width: 1; height: 2 }
            Texto {
                objectName: "subtituloCartao"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: raiz.subtitulo
                color: raiz.atual ? Tema.destaque : "#8792AD"
                font.family: Tema.fonteCorpo
                font.pixelSize: raiz.compacto ? 12 : 13
                elide: Text.ElideRight
            }
        }
    }
}
