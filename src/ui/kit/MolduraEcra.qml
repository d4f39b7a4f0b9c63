// MolduraEcra: the page frame of the browse screens: a header (title in the
// display face, optional subtitle, optional trailing item, back button outside
// the shell when the route can be popped) over the body (the children).
//   titulo, subtitulo, componenteFinal (optional Component at the header's right),
//   dentroConcha (inside the main shell: top offset calcularMargemTopo, never a back button),
//   podeVoltar, aoVoltar (the back button's action), encolherParaTeclado.
import QtQuick
import Zuna

Rectangle {
    id: raiz

    property string titulo
    property string subtitulo
    property Component componenteFinal
    property bool dentroConcha: false
    property bool podeVoltar: false
    property var aoVoltar
    property bool encolherParaTeclado: true
    default property alias corpo: areaCorpo.data
    readonly property real deslocamentoTopo: dentroConcha ? Tema.calcularMargemTopo(Tema.compacto) : 0
    readonly property bool mostraVoltar: !dentroConcha && podeVoltar
    readonly property real margem: Tema.margemHorizontalPagina(Tema.compacto)

    color: Tema.fundoEcra

    Item {
        id: cabecalho
        objectName: "cabecalhoMoldura"
        width: parent.width
        height: raiz.titulo.length > 0 ? linhaTitulo.height + raiz.deslocamentoTopo + 20 + 12
              : raiz.mostraVoltar ? voltarSozinho.height + raiz.deslocamentoTopo + 12 + 4
              : raiz.deslocamentoTopo + 8

        Row {
            id: linhaTitulo
            visible: raiz.titulo.length > 0
            x: raiz.margem
            y: raiz.deslocamentoTopo + 20
            width: parent.width - 2 * raiz.margem
            spacing: 14

            BotaoIcone {
                id: voltarComTitulo
                visible: raiz.mostraVoltar
                anchors.verticalCenter: parent.verticalCenter
                icone: "arrow_back"
                aoAtivar: () => { if (typeof raiz.aoVoltar === "function") raiz.aoVoltar() }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: linhaTitulo.width - (voltarComTitulo.visible ? voltarComTitulo.width + 14 : 0)
                       - (carregadorFinal.item ? carregadorFinal.width + 14 : 0)
                spacing: 4
                Texto {
                    objectName: "tituloMoldura"
                    width: parent.width
                    text: raiz.titulo
                    color: Tema.textoPrincipal
                    font.family: Tema.fonteTitulos
                    font.pixelSize: 26
                    font.letterSpacing: 1
                    elide: Text.ElideRight
                }
                Texto {
                    visible: raiz.subtitulo.length > 0
                    width: parent.width
                    text: raiz.subtitulo
                    color: Tema.textoSecundario
                    font.family: Tema.fonteCorpo
                    font.pixelSize: Tema.compacto ? 13 : 14
                    elide: Text.ElideRight
                }
            }

            Loader {
                id: carregadorFinal
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: raiz.componenteFinal
            }
        }

        BotaoIcone {
            id: voltarSozinho
            visible: raiz.titulo.length === 0 && raiz.mostraVoltar
            x: raiz.margem
            y: raiz.deslocamentoTopo + 12
            icone: "arrow_back"
            aoAtivar: () => { if (typeof raiz.aoVoltar === "function") raiz.aoVoltar() }
        }
    }

    Item {
        id: areaCorpo
        objectName: "corpoMoldura"
        anchors.top: cabecalho.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
