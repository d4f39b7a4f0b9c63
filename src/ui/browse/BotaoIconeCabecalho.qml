// BotaoIconeCabecalho: the compact header's round button around an icon.
//   icone (icon name), rotulo (accessible label), aoAtivar, tamanho (34 or 36).
import QtQuick
import Zuna

AlvoFocavel {
    id: botao

    property string icone
    property string rotulo
    property real tamanho: 36

    circular: true
    Accessible.name: rotulo

    Rectangle {
        implicitWidth: botao.tamanho
        implicitHeight: botao.tamanho
        radius: botao.tamanho / 2
        color: Qt.rgba(1, 1, 1, 0.08)
        Icone {
            anchors.centerIn: parent
            nome: botao.icone
            tamanho: botao.tamanho * 0.58
            cor: Tema.textoPrincipal
        }
    }
}
