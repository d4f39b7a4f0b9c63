// MenuAncorado: a small popup list opened over the component it belongs to
// (sort menu, season menu, a card's options). Choosing closes it with the
// entry's value; the barrier and Back close it without one. Opened by
// Modais.mostrarMenuAncorado; the placement is the request's.
import QtQuick
import QtQuick.Controls
import Zuna

Popup {
    id: menu

    required property PedidoModal pedido
    readonly property var curva: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0]
    // The point 8 below the anchor's top-left corner, in the overlay.
    readonly property point canto: pedido.ancora && parent ? pedido.ancora.mapToItem(parent, 0, 8) : Qt.point(12, 12)
    readonly property var geometria: pedido.geometriaMenu(canto.x, canto.y, larguraEcra, alturaEcra)

    parent: Overlay.overlay
    // The overlay's size (0 once the popup is being removed).
    readonly property real larguraEcra: parent ? parent.width : 0
    readonly property real alturaEcra: parent ? parent.height : 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    x: geometria.esquerda
    y: geometria.topo
    width: 240
    height: Math.min(lista.implicitHeight, geometria.alturaMaxima)
    transformOrigin: Item.Top

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)
        Accessible.name: "menu"
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150
                          easing.type: Easing.Bezier; easing.bezierCurve: menu.curva }
        NumberAnimation { property: "scale"; from: 0.95; to: 1; duration: 150
                          easing.type: Easing.Bezier; easing.bezierCurve: menu.curva }
    }

    background: Item {
        Rectangle {
            // The shadow: black at 45%, 8 down, blurred over about 20.
            anchors.fill: parent
            anchors.topMargin: 8
            anchors.bottomMargin: -8
            radius: 14
            color: Qt.rgba(0, 0, 0, 0.45)
            opacity: 0.6
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Qt.rgba(Tema.superficie.r, Tema.superficie.g, Tema.superficie.b, 0.97)
            border.width: 1
            border.color: Qt.rgba(Tema.contorno.r, Tema.contorno.g, Tema.contorno.b, 0.35)
        }
    }

    contentItem: ListaFocavel {
        id: lista
        objectName: "listaMenu"
        prefixo: "menu-ancorado"
        espaco: 2
        margemTopo: 6
        margemFundo: 6
        margemEsquerda: 6
        margemDireita: 6
        ajustarAoConteudo: true
        contagem: menu.pedido.opcoes.length
        modelo: menu.pedido.opcoes
        construirItem: AlvoFocavel {
            id: alvo
            required property int index
            required property var modelData
            readonly property color corTexto: alvo.focado ? "#12141C"
                                              : modelData.selecionada ? Tema.destaque : "white"
            objectName: "menu-ancorado-" + index
            width: ListView.view.width - 12
            implicitHeight: 38
            no: lista.no(index)
            raio: 6
            semRealce: true
            aoAtivar: () => menu.pedido.escolher(index)

            Rectangle {
                anchors.fill: parent
                radius: 6
                color: alvo.focado ? Qt.rgba(0xE9 / 255, 0xEA / 255, 0xEE / 255, 0.94)
                     : alvo.modelData.selecionada ? Tema.preenchimentoAtivo : "transparent"
                Behavior on color { ColorAnimation { duration: 140 } }

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    width: parent.width - 24
                    spacing: 10
                    Icone {
                        visible: alvo.modelData.icone.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        nome: alvo.modelData.icone
                        tamanho: 18
                        cor: alvo.corTexto
                    }
                    Texto {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - (alvo.modelData.icone.length > 0 ? 28 : 0)
                        text: alvo.modelData.rotulo
                        color: alvo.corTexto
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }

    // The current entry takes the focus with the menu's first frame, while it
    // still grows in: keys pressed during the entrance move on from it, and
    // nothing takes the focus back once they have.
    onAboutToShow: lista.irParaIndice(menu.pedido.indiceInicial, false)
    Connections {
        target: menu.pedido
        function onTerminou() { menu.close() }
    }
}
