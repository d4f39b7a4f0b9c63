// FolhaOpcoes: a single-choice list of options, sliding in from the right edge
// or (centrado) as a centred dialog. Choosing closes it with the option's
// value; the barrier and Back close it without one. Opened by
// Modais.mostrarFolhaOpcoes; `pedido` holds the options and takes the answer.
import QtQuick
import QtQuick.Controls
import Zuna

Popup {
    id: folha

    required property PedidoModal pedido
    readonly property bool centrado: pedido.centrado
    readonly property var curva: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0]

    parent: Overlay.overlay
    // The overlay's size (0 once the popup is being removed).
    readonly property real larguraEcra: parent ? parent.width : 0
    readonly property real alturaEcra: parent ? parent.height : 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    width: centrado ? Math.min(520, larguraEcra - 40) : Modais.larguraPainel(larguraEcra)
    height: centrado ? Math.min(corpo.implicitHeight, alturaEcra * 0.8, alturaEcra - 40) : alturaEcra
    x: centrado ? (larguraEcra - width) / 2 : larguraEcra - width
    y: centrado ? (alturaEcra - height) / 2 : 0

    Overlay.modal: Rectangle {
        color: folha.centrado ? Qt.rgba(0x05 / 255, 0x08 / 255, 0x10 / 255, 0.7) : Qt.rgba(0, 0, 0, 0.54)
        Accessible.name: folha.pedido.titulo
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: folha.centrado ? 0 : 1; to: 1; duration: 180
                          easing.type: Easing.Bezier; easing.bezierCurve: folha.curva }
        NumberAnimation { property: "scale"; from: folha.centrado ? 0.97 : 1; to: 1; duration: 180
                          easing.type: Easing.Bezier; easing.bezierCurve: folha.curva }
        NumberAnimation { property: "x"; from: folha.centrado ? folha.x : folha.larguraEcra; duration: 180
                          easing.type: Easing.Bezier; easing.bezierCurve: folha.curva }
    }

    background: Rectangle {
        color: Tema.superficie
        radius: folha.centrado ? 14 : 0
        border.width: folha.centrado ? 1 : 0
        border.color: Qt.rgba(Tema.contorno.r, Tema.contorno.g, Tema.contorno.b, 0.35)
    }

    contentItem: Item {
        Accessible.role: Accessible.Dialog
        Accessible.name: folha.pedido.titulo

        Column {
            id: corpo
            objectName: "corpoFolha"
            width: parent.width
            topPadding: 20
            bottomPadding: 16
            spacing: 12

            Column {
                id: cabecalho
                x: 20
                width: parent.width - 40
                spacing: 4

                Texto {
                    objectName: "tituloFolha"
                    width: parent.width
                    text: folha.pedido.titulo
                    color: Tema.textoPrincipal
                    font.family: folha.centrado ? Tema.fonteTitulos : Tema.fonteCorpo
                    font.pixelSize: folha.centrado ? 28 : 18
                    font.weight: folha.centrado ? Font.Normal : Font.Bold
                    font.letterSpacing: folha.centrado ? 1 : 0
                    horizontalAlignment: folha.centrado ? Text.AlignHCenter : Text.AlignLeft
                    wrapMode: Text.Wrap
                    maximumLineCount: folha.centrado ? 4 : 2
                    elide: Text.ElideRight
                }

                Texto {
                    visible: folha.pedido.subtitulo.length > 0
                    width: parent.width
                    text: folha.pedido.subtitulo
                    color: Tema.textoSecundario
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 14
                    font.weight: folha.centrado ? Font.DemiBold : Font.Normal
                    font.letterSpacing: folha.centrado ? 0.5 : 0
                    horizontalAlignment: folha.centrado ? Text.AlignHCenter : Text.AlignLeft
                    wrapMode: Text.Wrap
                }
            }

            Rectangle {
                visible: !folha.centrado
                width: parent.width
                height: 1
                color: Qt.rgba(Tema.contorno.r, Tema.contorno.g, Tema.contorno.b, 0.35)
            }

            ListaFocavel {
                id: lista
                objectName: "listaOpcoes"
                x: 16
                width: parent.width - 32
                height: folha.centrado
                        ? Math.min(lista.implicitHeight, folha.alturaEcra * 0.8 - cabecalho.height - 60)
                        : folha.height - cabecalho.height - 60
                prefixo: "opcao"
                espaco: 8
                ajustarAoConteudo: folha.centrado
                contagem: folha.pedido.opcoes.length
                modelo: folha.pedido.opcoes
                construirItem: Column {
                    id: entrada
                    required property int index
                    required property var modelData
                    width: ListView.view.width
                    spacing: 6

                    Texto {
                        visible: entrada.modelData.cabecalho.length > 0
                        text: entrada.modelData.cabecalho
                        color: Tema.textoSecundario
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        topPadding: entrada.index > 0 ? 6 : 0
                    }

                    AlvoFocavel {
                        id: alvo
                        objectName: "opcao-" + entrada.index
                        width: parent.width
                        implicitHeight: linha.implicitHeight + 24
                        no: lista.no(entrada.index)
                        raio: 10
                        semRealce: folha.centrado
                        aoAtivar: () => folha.pedido.escolher(entrada.index)
                        readonly property bool comFoco: folha.centrado && alvo.focado
                        readonly property bool escolhida: entrada.modelData.selecionada
                        readonly property color corTexto: comFoco ? "#12141C"
                                                          : escolhida ? Tema.destaque : Tema.textoPrincipal

                        Rectangle {
                            anchors.fill: parent
                            radius: 10
                            color: alvo.comFoco ? Qt.rgba(0xE9 / 255, 0xEA / 255, 0xEE / 255, 0.94)
                                 : alvo.escolhida ? Tema.preenchimentoAtivo : "transparent"
                            border.width: !folha.centrado && alvo.escolhida ? 1 : 0
                            border.color: Tema.destaque
                            Behavior on color { ColorAnimation { duration: 140 } }

                            Row {
                                id: linha
                                anchors.verticalCenter: parent.verticalCenter
                                x: 14
                                width: parent.width - 28
                                spacing: 12

                                Icone {
                                    visible: entrada.modelData.icone.length > 0
                                    anchors.verticalCenter: parent.verticalCenter
                                    nome: entrada.modelData.icone
                                    cor: alvo.comFoco ? alvo.corTexto : Tema.textoSecundario
                                }

                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: linha.width - (entrada.modelData.icone.length > 0 ? 32 : 0)
                                           - (alvo.escolhida ? 32 : 0)
                                    Texto {
                                        width: parent.width
                                        text: entrada.modelData.rotulo
                                        color: alvo.corTexto
                                        font.family: Tema.fonteCorpo
                                        font.pixelSize: 15
                                        font.weight: Font.DemiBold
                                        elide: Text.ElideRight
                                    }
                                    Texto {
                                        visible: entrada.modelData.detalhe.length > 0
                                        width: parent.width
                                        text: entrada.modelData.detalhe
                                        color: alvo.comFoco ? Qt.rgba(0x12 / 255, 0x14 / 255, 0x1C / 255, 0.7)
                                                            : Tema.textoSecundario
                                        font.family: Tema.fonteCorpo
                                        font.pixelSize: 12
                                        elide: Text.ElideRight
                                    }
                                }

                                Icone {
                                    objectName: "marcaEscolhida"
                                    visible: alvo.escolhida
                                    anchors.verticalCenter: parent.verticalCenter
                                    nome: "check"
                                    cor: alvo.corTexto
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The chosen option takes the focus with the sheet's first frame, while it
    // still slides in: keys pressed during the entrance move on from it, and
    // nothing takes the focus back once they have.
    onAboutToShow: lista.irParaIndice(folha.pedido.indiceInicial, false)
    Connections {
        target: folha.pedido
        function onTerminou() { folha.close() }
    }
}
