// BotaoLateralPlayer: a button of the live side bar: a round button with a
// disc when `compacto` (narrow screens), else a pill with its icon and label.
//   icone, rotulo, compacto, aoAtivar; premido() when a touch goes down.
import QtQuick
import Zuna

Item {
    id: botao

    property string icone
    property string rotulo
    property bool compacto: false
    property var aoAtivar
    signal premido()

    implicitWidth: compacto ? redondo.implicitWidth : pilula.implicitWidth
    implicitHeight: compacto ? redondo.implicitHeight : pilula.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: rotulo

    BotaoRedondoPlayer {
        id: redondo
        visible: botao.compacto
        icone: botao.icone
        rotulo: botao.rotulo
        disco: true
        aoAtivar: botao.aoAtivar
        onPremido: botao.premido()
    }
    BotaoPilula {
        id: pilula
        visible: !botao.compacto
        icone: botao.icone
        rotulo: botao.rotulo
        MouseArea {
            anchors.fill: parent
            onPressed: botao.premido()
            onClicked: if (typeof botao.aoAtivar === "function") botao.aoAtivar()
        }
    }
}
