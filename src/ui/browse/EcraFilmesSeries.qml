// EcraFilmesSeries: the films tab and the series tab: the filter chips (the
// mode chip, all titles, then one chip per value) over a poster grid of every
// visible title of the kind, in the profile's order. The decisions are
// EstadoEcraFilmesSeries's.
//   tipo: "filme" or "serie" (from the route).
import QtQuick
import Zuna

FocusScope {
    id: ecra

    required property string tipo
    readonly property EstadoEcraFilmesSeries estado: estadoVod
    readonly property var concha: EscopoConcha.doContexto(ecra)
    readonly property string rota: ecra.tipo === "serie" ? "/series" : "/filmes"

    EstadoEcraFilmesSeries {
        id: estadoVod
        escopo: EscopoApp
        tipo: ecra.tipo
        visivel: ecra.visible && (EscopoApp.roteador === null
                                  || EscopoApp.roteador.localizacao.startsWith(ecra.rota))
        onTipoMudou: Foco.executarAposFrame(ecra, () => ecra.focarFiltros())
    }

    // The chips may not be made at the first frame: tried again after a few frames.
    function focarFiltros(tentativas) {
        barraFiltros.focarAtual()
        const feitas = tentativas || 0
        if (barraFiltros.registo.indiceComFoco() < 0 && feitas < 6)
            Foco.executarAposFrame(ecra, () => ecra.focarFiltros(feitas + 1))
        return true
    }

    Component.onCompleted: Foco.executarAposFrame(ecra, () => {
        if (!ecra.concha || !ecra.concha.focoNaBarra)
            ecra.focarFiltros()
        if (ecra.concha) {
            ecra.concha.registarFocoConteudo(() => ecra.focarFiltros())
            ecra.concha.registarVoltar(() => { grelha.irParaInicio(); return true })
        }
    })

    MolduraEcra {
        anchors.fill: parent
        dentroConcha: ecra.concha !== null

        FocusScope {
            id: interceptor
            objectName: "vod-interceptor"
            anchors.fill: parent
            focus: true
            activeFocusOnTab: false

            Keys.onPressed: (evento) => {
                evento.accepted = Foco.moverFocoVerticalOuSair(evento.key, evento.isAutoRepeat,
                                                              [barraFiltros, grelha],
                                                              () => { if (ecra.concha) ecra.concha.focarBarraNavegacao() })
            }

            BarraFiltros {
                id: barraFiltros
                objectName: "filtrosVod"
                width: parent.width
                rotulos: estadoVod.rotulosChips
                selecionado: estadoVod.chipSelecionado
                sempreAtivos: [0]
                aoSelecionar: (i) => estadoVod.escolherChip(i)
            }

            GrelhaCartazes {
                id: grelha
                objectName: "grelhaVod"
                y: barraFiltros.height + 16
                width: parent.width
                height: parent.height - y
                modelo: estadoVod.titulos
                aoAbrir: (id) => estadoVod.abrirTitulo(id)
                vazio: MensagemVazia {
                    mensagem: Localizacoes.mensagens.texto("aindaSemTitulosNoSeuCatalogo")
                }
            }
        }
    }
}
