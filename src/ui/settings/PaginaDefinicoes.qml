// PaginaDefinicoes: the frame of every settings page. Standing alone (its own
// route, or any compact screen) it is a full screen: the screen frame with the
// title and subtitle over a scrolling page of the children, centred, that
// focuses its first entry once shown. Inside the two-pane settings shell (an
// EscopoPainelDefinicoes above it) it draws a small header of its own and fills
// the pane, aligned left; it takes the focus only when the shell asks, and
// Left at its edge hands the focus back to the menu.
//   titulo, subtitulo, largo (820 wide instead of 640), podeVoltar, aoVoltar, color
import QtQuick
import Zuna

FocusScope {
    id: raiz

    property string titulo
    property string subtitulo
    property bool largo: false
    property bool podeVoltar: false
    property var aoVoltar
    property color color: Tema.fundoEcra
    default property alias filhos: contentor.filhos
    readonly property Item contentor: contentor
    // Found once, when the page is built where it will live.
    readonly property EscopoPainelDefinicoes escopo: SeccoesDefinicoes.escopoAcima(raiz)
    readonly property bool noPainel: escopo !== null
    readonly property bool compacto: Tema.compacto

    MolduraEcra {
        id: moldura
        anchors.fill: parent
        visible: !raiz.noPainel
        color: raiz.color
        titulo: raiz.titulo
        subtitulo: raiz.subtitulo
        podeVoltar: raiz.podeVoltar
        aoVoltar: raiz.aoVoltar

        Item {
            id: corpoMoldura
            anchors.fill: parent
        }
    }

    Column {
        id: cabecalhoPainel
        objectName: "cabecalhoPainel"
        visible: raiz.noPainel
        width: raiz.width
        spacing: 2
        Texto {
            objectName: "tituloPainel"
            width: parent.width
            text: raiz.titulo
            color: Tema.textoPrincipal
            font.family: Tema.fonteTitulos
            font.pixelSize: 26
            lineHeight: 1.0
            elide: Text.ElideRight
        }
        Texto {
            visible: raiz.subtitulo.length > 0
            width: parent.width
            text: raiz.subtitulo
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: raiz.compacto ? 12.5 : 13.5
            elide: Text.ElideRight
        }
    }

    ContentorPagina {
        id: contentor
        objectName: "contentorDefinicoes"
        parent: raiz.noPainel ? raiz : corpoMoldura
        y: raiz.noPainel ? cabecalhoPainel.height : 0
        width: parent ? parent.width : 0
        height: parent ? parent.height - y : 0
        largo: raiz.largo
        alinharEsquerda: raiz.noPainel
        margemEsquerda: raiz.noPainel ? 2 : Tema.margemHorizontalPagina(raiz.compacto)
        margemDireita: raiz.noPainel ? 12 : Tema.margemHorizontalPagina(raiz.compacto)
        margemTopo: raiz.noPainel ? 4 : 8
        autoFoco: raiz.noPainel ? raiz.escopo.focoInicial : true
        aoSairEsquerda: raiz.noPainel ? (() => raiz.escopo.devolverFoco()) : undefined
    }
}
