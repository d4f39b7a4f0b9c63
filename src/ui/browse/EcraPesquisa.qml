// EcraPesquisa: the search screen: the field (in the header, or above the
// results on compact layouts) and one row per group with entries: films,
// series, actors, directors, titles of the people found, the matching genre.
// Down in the field goes to the first row; Up from the first row returns to
// the field. The decisions are EstadoEcraPesquisa's.
//   consulta: the route's `q` (may be null); compacto: the phone and tablet layout.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    required property var consulta
    // The phone and tablet layout (a test or a host may say so on a desktop).
    property bool compacto: Tema.compacto
    readonly property EstadoEcraPesquisa estado: estadoPesquisa
    readonly property string consultaInicial: (ecra.consulta === null || ecra.consulta === undefined)
                                              ? "" : String(ecra.consulta).trim()
    property Item campo: null

    EstadoEcraPesquisa {
        id: estadoPesquisa
        escopo: EscopoApp
        classeAparelho: Foco.classeAparelho
        visivel: ecra.visible
        consulta: ecra.consultaInicial
    }

    // The rows shown, in display order.
    function linhasMostradas() {
        const lista = []
        for (let i = 0; i < linhas.count; ++i) {
            const l = linhas.itemAt(i)
            if (l && l.item && l.item.visible)
                lista.push(l.item.carril)
        }
        return lista
    }
    function focarPrimeiraLinha() {
        const lista = ecra.linhasMostradas()
        for (let i = 0; i < lista.length; ++i) {
            if (lista[i] && lista[i].contagem > 0) {
                lista[i].focar()
                return true
            }
        }
        return false
    }
    function focarCampo() {
        if (ecra.campo)
            ecra.campo.focarEntrada()
        return true
    }

    // On phones and tablets the field waits for a tap: focused, it would raise the
    // on-screen keyboard over the results.
    Component.onCompleted: Foco.executarAposFrame(ecra, () => { if (!ecra.compacto) ecra.focarCampo() })

    Component {
        id: componenteCampo
        FocusScope {
            id: caixa
            objectName: "busca-campo"
            width: ecra.compacto ? ecra.width : 360
            height: campoPesquisa.implicitHeight + 8
            function focarEntrada() { campoPesquisa.forceActiveFocus() }
            Component.onCompleted: ecra.campo = caixa
            CampoPesquisa {
                id: campoPesquisa
                objectName: "campoPesquisa"
                focus: true
                x: ecra.compacto ? Tema.margemHorizontalPagina(true) : 0
                y: 8
                width: parent.width - 2 * x
                texto: ecra.consultaInicial
                pista: Localizacoes.mensagens.texto("pesquisar")
                aoMudar: (t) => estadoPesquisa.digitar(t)
                aoSubmeter: (t) => {
                    estadoPesquisa.submeter(t)
                    Foco.executarAposFrame(ecra, () => ecra.focarPrimeiraLinha())
                }
            }
            // Down in the field: the first row, and the key is taken even without one.
            Keys.onPressed: (evento) => {
                if (evento.key === Qt.Key_Down) {
                    ecra.focarPrimeiraLinha()
                    evento.accepted = true
                }
            }
        }
    }

    MolduraEcra {
        anchors.fill: parent
        encolherParaTeclado: false
        titulo: Localizacoes.mensagens.texto("pesquisa")
        subtitulo: estadoPesquisa.subtitulo
        podeVoltar: EscopoApp.roteador !== null && EscopoApp.roteador.podeRetirar
        aoVoltar: () => EscopoApp.roteador.retirar()
        componenteFinal: ecra.compacto ? null : componenteCampo

        Loader {
            id: campoCompacto
            active: ecra.compacto
            width: parent.width
            sourceComponent: componenteCampo
        }

        FocusScope {
            id: interceptor
            objectName: "busca-resultados-interceptor"
            y: campoCompacto.active ? campoCompacto.height : 0
            width: parent.width
            height: parent.height - y
            activeFocusOnTab: false

            Keys.onPressed: (evento) => {
                const lista = [ecra.campo].concat(ecra.linhasMostradas())
                evento.accepted = Foco.moverFocoVertical(evento.key, evento.isAutoRepeat, lista)
            }

            Flickable {
                id: resultados
                objectName: "resultadosPesquisa"
                anchors.fill: parent
                visible: estadoPesquisa.grupos.length > 0
                contentWidth: width
                contentHeight: colunaResultados.implicitHeight + 16 + Tema.calcularMargemFundo(ecra.compacto)
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Column {
                    id: colunaResultados
                    y: 8
                    width: resultados.width

                    Repeater {
                        id: linhas
                        model: estadoPesquisa.grupos
                        Loader {
                            required property string modelData
                            objectName: "grupo-" + modelData
                            width: colunaResultados.width
                            sourceComponent: modelData === "atores" || modelData === "realizadores"
                                             ? componentePessoas : componenteTitulos
                        }
                    }
                }
            }

            MensagemVazia {
                objectName: "pesquisaVazia"
                anchors.fill: parent
                visible: estadoPesquisa.grupos.length === 0
                mensagem: estadoPesquisa.mensagemCorpo
            }
        }
    }

    Component {
        id: componenteTitulos
        LinhaTitulos {
            readonly property string grupo: parent ? parent.modelData : ""
            width: parent ? parent.width : 0
            titulo: estadoPesquisa.cabecalhos[grupo] || ""
            modelo: grupo === "filmes" ? estadoPesquisa.filmes
                  : grupo === "series" ? estadoPesquisa.series
                  : grupo === "destas-pessoas" ? estadoPesquisa.destasPessoas
                  : estadoPesquisa.genero
            aoAbrir: (id) => estadoPesquisa.abrirTitulo(id)
            aoSairEsquerda: () => ecra.focarCampo()
        }
    }

    Component {
        id: componentePessoas
        ResultadosPessoas {
            readonly property string grupo: parent ? parent.modelData : ""
            width: parent ? parent.width : 0
            titulo: estadoPesquisa.cabecalhos[grupo] || ""
            modelo: grupo === "atores" ? estadoPesquisa.atores : estadoPesquisa.realizadores
            aoAbrir: (chave) => estadoPesquisa.abrirPessoa(chave)
            aoSairEsquerda: () => ecra.focarCampo()
        }
    }
}
