// IndicadorNumeroCanal: the channel number being typed, in tabular figures,
// on a dark panel with the pink border.
//   digitos: exactly what was typed.
import QtQuick
import Zuna

Rectangle {
    id: raiz
    objectName: "indicadorNumeroCanal"

    property string digitos

    width: numero.implicitWidth + 36
    height: numero.implicitHeight + 16
    radius: 10
    color: Qt.rgba(0, 0, 0, 0.8)
    border.width: 2
    border.color: "#EC1F9B"

    TextoTabular {
        id: numero
        objectName: "textoNumeroCanal"
        anchors.centerIn: parent
        texto: raiz.digitos
        cor: Tema.textoPrincipal
        familia: Tema.fonteTitulos
        tamanho: 40
        peso: Font.Bold
    }
}
