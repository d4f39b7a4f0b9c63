// EcraDefinicoesGuia: the guide page of the settings (section "epg"): how many
// channels have programme data and when the guide was last downloaded, the
// last guide problem, how often it is downloaded again and a download now.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    readonly property EstadoEcraDefinicoesGuia estado: estadoGuia
    readonly property Roteador roteador: EscopoApp.roteador

    EstadoEcraDefinicoesGuia {
        id: estadoGuia
        escopo: EscopoApp
        onAviso: (texto) => aviso.mostrar(texto)
    }

    PaginaDefinicoes {
        anchors.fill: parent
        focus: true
        titulo: Localizacoes.mensagens.texto("guiaEpg")
        subtitulo: Localizacoes.mensagens.texto("oQueEstaADarAgoraEASeguirEmCada")
        podeVoltar: ecra.roteador ? ecra.roteador.podeRetirar : false
        aoVoltar: () => ecra.roteador.retirarSePermitido()

        GrelhaValores {
            objectName: "valoresGuia"
            visible: estadoGuia.ligado
            estilo: "destaque"
            valores: estadoGuia.valores
        }

        NotaDefinicoes {
            objectName: "notaErroGuia"
            visible: estadoGuia.ligado && estadoGuia.notaErro.length > 0
            tipo: "erro"
            texto: estadoGuia.notaErro
        }

        LinhaEscolha {
            objectName: "linhaIntervaloGuia"
            visible: estadoGuia.ligado
            icone: "schedule"
            titulo: Localizacoes.mensagens.texto("atualizarAutomaticamente")
            subtitulo: Localizacoes.mensagens.texto("emFundoNuncaDuranteASincronizacao")
            valor: estadoGuia.rotuloIntervalo
            aoTocar: () => estadoGuia.escolherIntervalo()
        }

        LinhaAcao {
            objectName: "linhaDescarregarGuia"
            visible: estadoGuia.ligado
            icone: "refresh"
            titulo: estadoGuia.rotuloAtualizar
            subtitulo: estadoGuia.detalheAtualizar
            ocupado: estadoGuia.aAtualizar
            acao: () => estadoGuia.atualizarAgora()
        }

        NotaDefinicoes {
            objectName: "notaSemGuia"
            visible: !estadoGuia.ligado
            tipo: "info"
            texto: Localizacoes.mensagens.texto("oGuiaVemDaListaDoProvedorPrecisaDe")
        }
    }

    AvisoTemporario {
        id: aviso
        objectName: "avisoGuia"
        duracao: estadoGuia.duracaoAvisoMs
    }
}
