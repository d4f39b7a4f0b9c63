// BotaoAcaoRedondo: one of the title page's round actions on compact layouts:
// a 44 × 44 circle with the label as its tooltip; in the accent colour with a
// very dark teal icon when active, else white at 18% with a white icon.
//   rotulo, icone, ativo, aoAtivar, no (optional)
import QtQuick
import QtQuick.Controls
import Zuna

AlvoFocavel {
    id: botao

    property string rotulo
    property string icone
    property bool ativo: false

    raio: 999
    circular: true
    implicitWidth: 44
    implicitHeight: 44
    Accessible.role: Accessible.Button
    Accessible.name: rotulo
    ToolTip.visible: sobPonteiro
    ToolTip.text: rotulo

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: botao.ativo ? Tema.destaque : Qt.rgba(1, 1, 1, 0.18)
        Icone {
            anchors.centerIn: parent
            nome: botao.icone
            tamanho: 21
            cor: botao.ativo ? Tema.textoSobreDestaque : "white"
        }
    }
}
