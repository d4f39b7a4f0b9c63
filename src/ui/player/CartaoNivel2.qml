// CartaoNivel2: one entry of the second-level sheet of phones and tablets: the
// icon in the accent colour, the label and, when there is one, the detail,
// each cut to one line; a tap anywhere runs the entry's action.
//   entrada: {rotulo, icone, detalhe}; aoAtivar; width given by the sheet.
import QtQuick
import Zuna

Rectangle {
    id: cartao

    required property var entrada
    property var aoAtivar: () => {}

    implicitHeight: Math.max(84, coluna.implicitHeight + 24)
    radius: 12
    color: toque.pressed ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.08)
    Accessible.role: Accessible.Button
    Accessible.name: entrada.detalhe && entrada.detalhe.length > 0 ? entrada.rotulo + ", " + entrada.detalhe
                                                                    : entrada.rotulo

    Column {
        id: coluna
        x: 12
        width: parent.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Icone {
            nome: cartao.entrada.icone
            tamanho: 24
            cor: Tema.destaque
        }
        Texto {
            width: parent.width
            text: cartao.entrada.rotulo
            elide: Text.ElideRight
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        Texto {
            objectName: "detalheCartaoNivel2"
            visible: text.length > 0
            width: parent.width
            text: cartao.entrada.detalhe ? cartao.entrada.detalhe : ""
            elide: Text.ElideRight
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 12
        }
    }
    // The sheet's drag takes over a press that moves.
    MouseArea {
        id: toque
        anchors.fill: parent
        onClicked: cartao.aoAtivar()
        onDoubleClicked: cartao.aoAtivar()
    }
}
