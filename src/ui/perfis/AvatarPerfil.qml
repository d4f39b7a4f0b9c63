// AvatarPerfil: the round picture of a profile, wherever a profile shows: its
// 3D picture, illustration or initial (PinturaAvatar decides), with an
// optional ring.
//   perfil (a profile map from the view models, or null), diametro,
//   corAnel (transparent: no ring), idAvatar (replaces the profile's when not empty)
import QtQuick
import Zuna

Item {
    id: raiz

    property var perfil: null
    property real diametro: 40
    property color corAnel: "transparent"
    property string idAvatar: ""
    readonly property string tipo: pintura.tipo

    implicitWidth: diametro
    implicitHeight: diametro
    Accessible.role: Accessible.Graphic
    Accessible.name: Avatares.aparencia(raiz.perfil, raiz.idAvatar, Localizacoes.mensagens).rotulo

    PinturaAvatar {
        id: pintura
        objectName: "pinturaAvatar"
        anchors.fill: parent
        perfil: raiz.perfil
        idAvatar: raiz.idAvatar
    }

    Rectangle {
        objectName: "anelAvatar"
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: raiz.corAnel
        visible: raiz.corAnel.a > 0
    }
}
