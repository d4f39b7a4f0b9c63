// EcraFontes: the sources page of the settings (section "fontes"): one row per
// source (kind, state, counts, last refresh) that opens the page of the source,
// with its own on/off switch; the action that reads the account's lists again
// and refreshes everything; without a connected catalogue, the way to link
// this device. Outcomes show as a short notice at the bottom.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    readonly property EstadoEcraFontes estado: estadoFontes
    readonly property Roteador roteador: EscopoApp.roteador

    EstadoEcraFontes {
        id: estadoFontes
        escopo: EscopoApp
        onAviso: (texto) => aviso.mostrar(texto)
    }

    PaginaDefinicoes {
        id: pagina
        anchors.fill: parent
        focus: true
        titulo: Localizacoes.mensagens.texto("fontesDeDados")
        subtitulo: estadoFontes.subtitulo
        podeVoltar: ecra.roteador ? ecra.roteador.podeRetirar : false
        aoVoltar: () => ecra.roteador.retirarSePermitido()

        Repeater {
            model: estadoFontes.ligado ? estadoFontes.linhas : null
            delegate: LinhaNavegacao {
                required property int index
                required property var model
                objectName: "linhaFonte" + index
                icone: "cloud_queue"
                titulo: model.nome
                resumo: model.resumo
                valorInterruptor: model.ligada
                rotuloInterruptor: Localizacoes.mensagens.texto("fonteAtiva")
                aoTocar: () => ecra.roteador.empurrar(model.rota)
                aoMudarInterruptor: (valor) => estadoFontes.alternar(model.id)
            }
        }

        CabecalhoSeccao {
            visible: estadoFontes.ligado
            texto: Localizacoes.mensagens.texto("acoes")
        }

        LinhaAcao {
            objectName: "linhaSincronizar"
            visible: estadoFontes.ligado
            icone: "refresh"
            titulo: estadoFontes.rotuloSincronizar
            ocupado: estadoFontes.aSincronizar
            acao: () => estadoFontes.sincronizarListas()
        }

        NotaDefinicoes {
            objectName: "notaSemFonte"
            visible: !estadoFontes.ligado
            tipo: "info"
            texto: Localizacoes.mensagens.texto("semFonteLigada")
        }

        LinhaAcao {
            objectName: "linhaLigarAparelho"
            visible: !estadoFontes.ligado
            icone: "link"
            titulo: Localizacoes.mensagens.texto("ligarEsteAparelho")
            acao: () => ecra.roteador.ir("/ligar")
        }

        NotaDefinicoes {
            objectName: "notaOrigemFontes"
            tipo: "info"
            simples: true
            texto: Localizacoes.mensagens.texto("asListasSaoAdicionadasEApagadasNo")
        }
    }

    AvisoTemporario {
        id: aviso
        objectName: "avisoFontes"
        duracao: estadoFontes.duracaoAvisoMs
    }
}
