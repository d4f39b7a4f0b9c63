// EcraInicio: the Home tab: the featured carousel, then one row of title cards
// per active home section; the catalogue loading view while no row was ever
// computed, the empty message when none is left; the provider notices at the
// top right. The composition is EstadoEcraInicio's.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    readonly property bool compacto: Tema.compacto
    readonly property EstadoEcraInicio estado: estadoInicio
    readonly property var concha: EscopoConcha.doContexto(ecra)
    property bool avisoSorteio: false

    EstadoEcraInicio {
        id: estadoInicio
        escopo: EscopoApp
        visivel: ecra.visible && (EscopoApp.roteador === null
                                  || EscopoApp.roteador.localizacao.startsWith("/home"))
    }

    function focarCarrossel() { carrossel.focar() }

    // Back on this tab: the shell's bar learns again how far the page stands scrolled
    // (another tab may have told it the opposite), so it is never clear over the rows.
    onVisibleChanged: if (visible) Foco.avisarRolagem(pagina, true, pagina.contentY - pagina.originY)

    // The page's focus stops in order: notices (when shown), carousel, rows.
    function paragens() {
        const lista = []
        if (avisos.item && avisos.item.visible)
            lista.push(avisos.item.alvo)
        lista.push(carrossel.acoes)
        for (let i = 0; i < linhas.count; ++i) {
            const l = linhas.itemAt(i)
            lista.push(l ? l.carril : null)
        }
        return lista
    }

    Component.onCompleted: Foco.executarAposFrame(ecra, () => {
        // The shell's bar keeps the focus it took at start.
        if (!ecra.concha || !ecra.concha.focoNaBarra)
            carrossel.focar()
        if (ecra.concha) {
            ecra.concha.registarFocoConteudo(() => { carrossel.focar(); return true })
            // A scroll still running towards the focused row would undo the jump.
            ecra.concha.registarVoltar(() => {
                Foco.pararRolagem(pagina)
                pagina.contentY = pagina.originY
                return true
            })
        }
    })

    FocusScope {
        id: interceptor
        objectName: "home-interceptor"
        anchors.fill: parent
        focus: true
        activeFocusOnTab: false

        Keys.onPressed: (evento) => {
            evento.accepted = Foco.moverFocoVerticalOuSair(evento.key, evento.isAutoRepeat, ecra.paragens(),
                                                          () => { if (ecra.concha) ecra.concha.focarBarraNavegacao() })
        }

        Flickable {
            id: pagina
            objectName: "paginaInicio"
            anchors.fill: parent
            contentWidth: width
            contentHeight: coluna.implicitHeight + Tema.calcularMargemFundo(ecra.compacto)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            // The shell's bar takes its backdrop once the page has scrolled under it.
            onContentYChanged: Foco.avisarRolagem(pagina, true, contentY - originY)

            Column {
                id: coluna
                width: pagina.width

                CarrosselDestaque {
                    id: carrossel
                    objectName: "carrosselDestaque"
                    width: parent.width
                    height: implicitHeight
                    destaques: estadoInicio.destaques
                    visivel: estadoInicio.visivel
                    aoAbrir: (id) => estadoInicio.abrirTitulo(id)
                    aoSortear: () => { if (!estadoInicio.sortearTitulo()) ecra.avisoSorteio = true }
                }
                Item { width: 1; height: carrossel.contagem > 0 ? (ecra.compacto ? 12 : 34) : 0 }
                Item { width: 1; height: ecra.compacto ? 0 : 24 }

                Repeater {
                    id: linhas
                    model: estadoInicio.linhas
                    LinhaTitulos {
                        required property string seccao
                        required property string chaveTitulo
                        required property var titulos
                        required property bool comRemover
                        objectName: "linha-" + seccao
                        width: coluna.width
                        titulo: Localizacoes.mensagens.texto(chaveTitulo)
                        modelo: titulos
                        aoAbrir: (id) => estadoInicio.abrirDaLinha(seccao, id)
                        aoVerTudo: (indice) => estadoInicio.verTudo(seccao, indice)
                        aoRemover: comRemover ? (id) => estadoInicio.removerDeContinuar(id) : null
                    }
                }

                MensagemVazia {
                    objectName: "inicioVazio"
                    visible: estadoInicio.mostrarVazio
                    width: parent.width
                    height: visible ? implicitHeight : 0
                    mensagem: Localizacoes.mensagens.texto("nenhumaSeccaoParaMostrarLigue")
                }

                Loader {
                    objectName: "inicioACarregar"
                    active: estadoInicio.mostrarCarregamento
                    visible: active
                    width: parent.width
                    height: active ? (ecra.Window.height > 0 ? ecra.Window.height : ecra.height) * 0.7 : 0
                    source: active ? EscopoApp.roteador.enderecoEcra("EcraCarregamentoCatalogo") : ""
                }
            }
        }

        Loader {
            id: avisos
            objectName: "avisosFornecedorInicio"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: item ? item.margemTopo : 0
            anchors.rightMargin: item ? item.margemDireita : 0
            source: EscopoApp.roteador.enderecoEcra("EcraAvisosFornecedor")
            onLoaded: item.aoFecharUltima = () => carrossel.focar()
        }
    }

    // The random pick found nothing: a short notice.
    Rectangle {
        objectName: "avisoSorteio"
        visible: ecra.avisoSorteio
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 48
        radius: 10
        color: Tema.superficie
        width: textoSorteio.implicitWidth + 32
        height: textoSorteio.implicitHeight + 20
        Texto {
            id: textoSorteio
            anchors.centerIn: parent
            text: Localizacoes.mensagens.texto("naoHaMaisSugestoesDiferentesAgora")
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 14
        }
        Timer {
            running: ecra.avisoSorteio
            interval: 4000
            onTriggered: ecra.avisoSorteio = false
        }
    }
}
