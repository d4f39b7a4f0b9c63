// EcraSeccoesHome: the home sections editor (section "seccoes-home"): the
// shown sections in their order, then the hidden ones, each with its switch;
// a shown section moves with OK and Up/Down; the default can be restored after
// a confirmation. While a section moves, Back only ends the move.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    readonly property EstadoEcraSeccoesHome estado: estadoSeccoes
    readonly property Roteador roteador: EscopoApp.roteador

    EstadoEcraSeccoesHome {
        id: estadoSeccoes
        escopo: EscopoApp
    }

    PaginaDefinicoes {
        anchors.fill: parent
        focus: true
        titulo: Localizacoes.mensagens.texto("seccoesDaHome")
        subtitulo: Localizacoes.mensagens.texto("oQueApareceNoInicioEPorQueOrdem")
        podeVoltar: ecra.roteador ? ecra.roteador.podeRetirar : false
        aoVoltar: () => { if (!estadoSeccoes.reterSaida()) ecra.roteador.retirarSePermitido() }

        NotaDefinicoes {
            objectName: "notaSeccoes"
            tipo: "info"
            simples: true
            texto: Localizacoes.mensagens.texto("okNumaSeccaoAtivaParaAMudarDeLugar")
        }

        Repeater {
            model: estadoSeccoes.linhas
            delegate: LinhaSeccaoHome {
                required property var model
                idSeccao: model.chave
                titulo: model.titulo
                ativa: model.ativa
                cabecalho: model.tipo === "cabecalho"
                estado: estadoSeccoes
            }
        }

        CabecalhoSeccao { texto: Localizacoes.mensagens.texto("reporSubstantivo") }

        LinhaAcao {
            objectName: "linhaReporSeccoes"
            icone: "restart_alt"
            titulo: Localizacoes.mensagens.texto("reporAOrdemDeOrigem")
            acao: () => estadoSeccoes.confirmarReposicao()
        }
    }
}
