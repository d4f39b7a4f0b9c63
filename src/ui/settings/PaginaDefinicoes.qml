// PaginaDefinicoes: a settings page standing alone (its own route, or any
// compact screen): the screen frame with the title and subtitle over a
// scrolling page of the children (820 wide when `largo`, else 640), which
// focuses its first stop once shown.
//   titulo, subtitulo, largo, podeVoltar, aoVoltar
import QtQuick
import Zuna

MolduraEcra {
    id: raiz

    property bool largo: false
    default property alias filhos: contentor.filhos
    readonly property Item contentor: contentor

    ContentorPagina {
        id: contentor
        objectName: "contentorDefinicoes"
        anchors.fill: parent
        largo: raiz.largo
        autoFoco: true
    }
}
