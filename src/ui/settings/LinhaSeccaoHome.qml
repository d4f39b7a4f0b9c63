// LinhaSeccaoHome: one section of the home sections editor: its body (icon,
// title, the moving hint while it moves) and its switch cell. OK on a shown
// section's body starts moving it: Up and Down move it, OK, Esc or Back drop
// it. Right goes to the switch and Left back. A click on the body or the
// switch shows or hides the section. The editor's view model decides every key.
// A heading of the editor's list (shown or hidden sections) is drawn by the
// same row with `cabecalho` set: it then takes no focus.
//   idSeccao, titulo, ativa, cabecalho, estado (EstadoEcraSeccoesHome)
import QtQuick
import Zuna

EntradaPagina {
    id: raiz

    property string idSeccao
    property string titulo
    property bool ativa: false
    property bool cabecalho: false
    property EstadoEcraSeccoesHome estado
    readonly property bool aMover: estado !== null && estado.seccaoAMover === idSeccao
    readonly property bool focado: corpo.activeFocus
    readonly property bool compacto: Tema.compacto
    readonly property color cinzaAzulado: Qt.rgba(0x62 / 255, 0x6E / 255, 0x9C / 255, 1)
    readonly property NoFoco noCorpo: NoFoco { rotulo: "seccao" }
    readonly property NoFoco noInterruptor: NoFoco { rotulo: "seccao-interruptor" }

    alvo: corpo
    registavel: !cabecalho
    height: cabecalho ? textoCabecalho.height : corpo.height + 8

    CabecalhoSeccao {
        id: textoCabecalho
        objectName: "cabecalhoSeccoes"
        visible: raiz.cabecalho
        width: raiz.width
        height: raiz.cabecalho ? implicitHeight : 0
        texto: raiz.titulo
    }

    function tratar(evento, noCorpo) {
        const acao = raiz.estado.tecla(raiz.idSeccao, evento.key, noCorpo, evento.isAutoRepeat)
        switch (acao) {
        case EstadoEcraSeccoesHome.Consumida:
            evento.accepted = true
            break
        case EstadoEcraSeccoesHome.FocarInterruptor:
            raiz.noInterruptor.pedirFoco()
            evento.accepted = true
            break
        case EstadoEcraSeccoesHome.FocarCorpo:
            raiz.noCorpo.pedirFoco()
            evento.accepted = true
            break
        case EstadoEcraSeccoesHome.RolarParaVista:
            Foco.executarAposFrame(raiz, () => Foco.rolarParaVista(raiz))
            evento.accepted = true
            break
        default:
            break
        }
    }

    AlvoFocavel {
        id: corpo
        objectName: "corpoSeccao_" + raiz.idSeccao
        visible: !raiz.cabecalho
        enabled: !raiz.cabecalho
        width: raiz.width - celula.width - 8
        height: raiz.cabecalho ? 0 : (raiz.compacto ? 48 : 52)
        no: raiz.noCorpo
        escalaFoco: 1
        semRealce: true
        aoAtivar: () => raiz.estado.alternar(raiz.idSeccao)
        Keys.onPressed: (evento) => raiz.tratar(evento, true)
        onActiveFocusChanged: {
            if (activeFocus)
                Foco.rolarParaVista(raiz)
            else
                raiz.estado.focoSaiu(raiz.idSeccao)
        }
        Accessible.role: Accessible.ListItem
        Accessible.name: raiz.titulo

        Rectangle {
            objectName: "caixaSeccao"
            width: corpo.width
            height: corpo.height
            radius: 10
            color: raiz.aMover ? Qt.rgba(Tema.destaque.r, Tema.destaque.g, Tema.destaque.b, 0.10)
                               : Qt.rgba(1, 1, 1, 0.04)
            border.width: raiz.aMover || raiz.focado ? 2 : 1
            border.color: raiz.aMover ? Tema.destaque
                        : raiz.focado ? (raiz.compacto ? raiz.cinzaAzulado : "white")
                        : Qt.rgba(raiz.cinzaAzulado.r, raiz.cinzaAzulado.g, raiz.cinzaAzulado.b, 0.45)
            Behavior on color { ColorAnimation { duration: 120 } }
            Behavior on border.color { ColorAnimation { duration: 120 } }

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 11

                Icone {
                    anchors.verticalCenter: parent.verticalCenter
                    nome: raiz.aMover ? "swap_vert" : (raiz.ativa ? "drag_indicator" : "visibility_off")
                    tamanho: 18
                    cor: raiz.aMover ? Tema.destaque : Tema.textoSecundario
                }
                Texto {
                    objectName: "tituloSeccao"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 29 - (dica.visible ? dica.width + 11 : 0) - (setas.visible ? setas.width + 11 : 0)
                    text: raiz.titulo
                    elide: Text.ElideRight
                    color: raiz.ativa ? Tema.textoPrincipal : Tema.textoSecundario
                    font.family: Tema.fonteCorpo
                    font.weight: 600
                    font.pixelSize: raiz.compacto ? 13 : 15
                }
                Texto {
                    id: dica
                    objectName: "dicaMover"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: raiz.aMover
                    text: Localizacoes.mensagens.texto("moverOkLargar")
                    color: Tema.destaque
                    font.family: Tema.fonteCorpo
                    font.weight: 600
                    font.pixelSize: 13
                }
                Row {
                    id: setas
                    anchors.verticalCenter: parent.verticalCenter
                    visible: raiz.compacto && raiz.ativa
                    Repeater {
                        model: [{icone: "arrow_upward", passo: -1}, {icone: "arrow_downward", passo: 1}]
                        delegate: Item {
                            required property var modelData
                            width: 32
                            height: 32
                            Icone {
                                anchors.centerIn: parent
                                nome: parent.modelData.icone
                                tamanho: 20
                                cor: Tema.textoSecundario
                            }
                            TapHandler {
                                onTapped: raiz.estado.escopo.definicoes.moverSeccaoHome(raiz.idSeccao, parent.modelData.passo)
                            }
                        }
                    }
                }
            }
        }
    }

    AlvoFocavel {
        id: celula
        objectName: "interruptorSeccao_" + raiz.idSeccao
        visible: !raiz.cabecalho
        enabled: !raiz.cabecalho
        x: raiz.width - width
        width: caixaInterruptor.implicitWidth
        height: corpo.height
        no: raiz.noInterruptor
        escalaFoco: 1
        raio: 10
        aoAtivar: () => raiz.estado.alternar(raiz.idSeccao)
        Keys.onPressed: (evento) => raiz.tratar(evento, false)
        Accessible.role: Accessible.CheckBox
        Accessible.name: raiz.titulo
        Accessible.checked: raiz.ativa

        Rectangle {
            id: caixaInterruptor
            implicitWidth: interruptor.implicitWidth + 28
            width: celula.width
            height: celula.height
            radius: 10
            color: Qt.rgba(1, 1, 1, 0.04)
            border.width: 1
            border.color: Qt.rgba(raiz.cinzaAzulado.r, raiz.cinzaAzulado.g, raiz.cinzaAzulado.b, 0.45)
            InterruptorVisual {
                id: interruptor
                anchors.centerIn: parent
                ligado: raiz.ativa
            }
        }
    }
}
