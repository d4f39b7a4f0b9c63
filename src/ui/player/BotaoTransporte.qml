// BotaoTransporte: one entry of the controls' first-level row: a round icon
// button, filled with the icon inverted while focused, or a BotaoPilula when
// the entry asks for one. Label as tooltip and accessible name.
//   entrada: {rotulo, icone, pilula}; aoAtivar; no: the row's focus node;
//   estreito; tamanho (the controls give 48 on phones and tablets).
import QtQuick
import QtQuick.Controls
import Zuna

AlvoFocavel {
    id: raiz

    required property var entrada
    property bool estreito: false
    property real tamanho: estreito ? 36 : 42

    raio: 8
    circular: !entrada.pilula
    escalaFoco: 1.06
    implicitWidth: entrada.pilula ? pilula.implicitWidth : tamanho
    implicitHeight: entrada.pilula ? pilula.implicitHeight : tamanho
    Accessible.role: Accessible.Button
    Accessible.name: entrada.rotulo

    BotaoPilula {
        id: pilula
        visible: raiz.entrada.pilula === true
        icone: raiz.entrada.icone
        rotulo: raiz.entrada.rotulo
        focado: raiz.focado
    }

    Rectangle {
        visible: !pilula.visible
        width: raiz.tamanho
        height: raiz.tamanho
        radius: width / 2
        color: raiz.focado ? "white" : "transparent"
        Behavior on color { ColorAnimation { duration: 150 } }
        Icone {
            anchors.centerIn: parent
            nome: raiz.entrada.icone
            tamanho: raiz.tamanho * 0.55
            cor: raiz.focado ? "black" : "white"
        }
    }
    ToolTip.visible: raiz.sobPonteiro && !raiz.entrada.pilula
    ToolTip.text: entrada.rotulo
}
