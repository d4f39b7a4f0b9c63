// GrelhaTitulos: the full page of one poster grid shared by the collection,
// person and section pages: the heading with a count (none without a heading),
// an optional header above the grid, the grid or the empty message. Up and
// Down left unhandled move between the header and the grid.
//   titulo, modelo (ModeloTitulosLinha), aoAbrir(id), aoRemover(id) optional,
//   cabecalho (optional Component with focar()), indiceInicial.
import QtQuick
import Zuna

FocusScope {
    id: pagina

    property string titulo
    property var modelo: null
    property var aoAbrir: null
    property var aoRemover: null
    property Component cabecalho: null
    property int indiceInicial: 0
    readonly property int contagem: modelo ? modelo.contagem : 0
    readonly property alias grelha: grelhaTitulos
    readonly property alias itemCabecalho: carregadorCabecalho.item
    // The header's focus stop: its `alvo` when it has one.
    readonly property var paragemCabecalho: carregadorCabecalho.item
                                            ? (carregadorCabecalho.item.alvo || carregadorCabecalho.item) : null

    function focarInicio() {
        if (pagina.contagem > 0) {
            const i = Math.max(0, Math.min(pagina.indiceInicial, pagina.contagem - 1))
            grelhaTitulos.irParaIndice(i, true, () => grelhaTitulos.focarAtual())
        } else if (pagina.paragemCabecalho) {
            pagina.paragemCabecalho.forceActiveFocus()
        }
    }

    Component.onCompleted: Foco.executarAposFrame(pagina, () => pagina.focarInicio())

    MolduraEcra {
        anchors.fill: parent
        titulo: pagina.titulo
        subtitulo: pagina.titulo.length > 0 ? Localizacoes.mensagens.texto("numeroTitulos", [pagina.contagem]) : ""
        podeVoltar: EscopoApp.roteador !== null && EscopoApp.roteador.podeRetirar
        aoVoltar: () => EscopoApp.roteador.retirar()

        FocusScope {
            id: interceptor
            objectName: "pager-interceptor"
            anchors.fill: parent
            focus: true
            activeFocusOnTab: false

            Keys.onPressed: (evento) => {
                const lista = pagina.paragemCabecalho ? [pagina.paragemCabecalho, grelhaTitulos] : [grelhaTitulos]
                evento.accepted = Foco.moverFocoVertical(evento.key, evento.isAutoRepeat, lista)
            }

            Loader {
                id: carregadorCabecalho
                objectName: "cabecalhoGrelhaTitulos"
                width: parent.width
                sourceComponent: pagina.cabecalho
            }

            GrelhaCartazes {
                id: grelhaTitulos
                objectName: "grelhaTitulos"
                y: carregadorCabecalho.item ? carregadorCabecalho.height : 0
                width: parent.width
                height: parent.height - y
                modelo: pagina.modelo
                aoAbrir: pagina.aoAbrir
                aoRemover: pagina.aoRemover
                vazio: MensagemVazia {
                    objectName: "grelhaTitulosVazia"
                    mensagem: Localizacoes.mensagens.texto("naoHaNadaParaMostrarAqui")
                }
            }
        }
    }
}
