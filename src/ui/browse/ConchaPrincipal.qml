// ConchaPrincipal: the frame around the five tab routes: the current tab's
// screen (each tab keeps its page and state while another shows), the
// navigation bars, the catalogue's status notice and demo chip, and the
// catalogue loading view in place of the content while the catalogue is not
// usable. A Down that neither the bar's tab content nor the content itself
// takes reaches the demo chip; Up from the chip goes back to the bar. The
// decisions are EstadoConchaPrincipal's.
//   roteador: the Roteador; compacto: the compact (phone) layout.
import QtQuick
import Zuna

FocusScope {
    id: concha

    property Roteador roteador: EscopoApp.roteador
    property bool compacto: Tema.compacto
    readonly property EstadoConchaPrincipal estado: estadoConcha

    EstadoConchaPrincipal {
        id: estadoConcha
        escopo: EscopoApp
        compacto: concha.compacto
        focoNaBarra: barraLarga.temFoco
        onPedirFocoBarra: (entrada, aposFrame) => {
            if (aposFrame)
                Foco.executarAposFrame(concha, () => barraLarga.focar(entrada))
            else
                barraLarga.focar(entrada)
        }
    }

    Keys.onPressed: (evento) => {
        if (evento.key === Qt.Key_Down && chipDemo.item && !chipDemo.item.activeFocus)
            evento.accepted = chipDemo.item.focar()
    }

    FundoEcra {
        anchors.fill: parent
        barraProgresso: Component {
            BarraProgressoCatalogo {
                valor: EscopoApp.catalogo ? EscopoApp.catalogo.progressoArranque : undefined
            }
        }
    }

    ConteudoConcha {
        id: conteudo
        objectName: "conteudoConcha"
        anchors.fill: parent
        escopo: estadoConcha

        Item {
            id: separadores
            anchors.fill: parent
            visible: estadoConcha.conteudoVisivel

            Repeater {
                model: 5

                // One branch: made when its tab is first shown, kept from then on.
                Loader {
                    id: ramo

                    required property int index
                    readonly property bool atual: index === estadoConcha.separadorAtual
                    property bool visitado: false

                    function carregar() {
                        visitado = true
                        const pagina = concha.roteador.paginaSeparador(index)
                        if (pagina.endereco.length > 0)
                            ramo.setSource(pagina.endereco, pagina.argumentos)
                    }

                    objectName: "ramo" + index
                    anchors.fill: parent
                    visible: atual
                    focus: atual
                    Component.onCompleted: if (atual) carregar()
                    onAtualChanged: if (atual && !visitado) carregar()
                }
            }
        }

        Loader {
            objectName: "carregamentoCatalogo"
            anchors.fill: parent
            active: !estadoConcha.conteudoVisivel
            source: active ? concha.roteador.enderecoEcra("EcraCarregamentoCatalogo") : ""
        }
    }

    // The catalogue's status notice and the demo chip, centred above the bottom edge.
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: concha.compacto ? 96 : 18
        spacing: 8

        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            source: concha.roteador.enderecoEcra("AvisoEstadoCatalogo")
        }
        Loader {
            id: chipDemo
            objectName: "chipModoDemo"
            anchors.horizontalCenter: parent.horizontalCenter
            source: concha.roteador.enderecoEcra("ChipModoDemo")
            Keys.onPressed: (evento) => {
                if (evento.key === Qt.Key_Up && !concha.compacto) {
                    estadoConcha.focarBarraNavegacao()
                    evento.accepted = true
                }
            }
        }
    }

    BarraNavegacaoLarga {
        id: barraLarga
        objectName: "barraNavegacaoLarga"
        visible: !concha.compacto
        enabled: visible
        width: parent.width
        estado: estadoConcha
        focus: !concha.compacto
    }

    BarraTopoCompacta {
        visible: concha.compacto
        enabled: visible
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        estado: estadoConcha
    }

    BarraNavegacao {
        visible: concha.compacto
        enabled: visible
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        estado: estadoConcha
    }
}
