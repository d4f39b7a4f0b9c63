// EcraReproducao: the playback page of the settings (section "reproducao"):
// the current profile's subtitle and audio languages; with the built-in
// player, the quality cap, the buffer profile and the two seek steps; full
// screen on play; and, where the platform has a watch-next shelf, its switch.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    readonly property EstadoEcraReproducao estado: estadoReproducao
    readonly property Roteador roteador: EscopoApp.roteador

    EstadoEcraReproducao {
        id: estadoReproducao
        escopo: EscopoApp
    }

    PaginaDefinicoes {
        anchors.fill: parent
        focus: true
        titulo: Localizacoes.mensagens.texto("reproducao")
        subtitulo: Localizacoes.mensagens.texto("ondeEComoOsVideosAbrem")
        podeVoltar: ecra.roteador ? ecra.roteador.podeRetirar : false
        aoVoltar: () => ecra.roteador.retirarSePermitido()

        CabecalhoSeccao { texto: Localizacoes.mensagens.texto("idiomas") }

        LinhaEscolha {
            objectName: "linhaLegendas"
            icone: "subtitles"
            titulo: Localizacoes.mensagens.texto("legendasPorOmissao")
            valor: estadoReproducao.rotuloLegenda
            aoTocar: () => estadoReproducao.escolherIdiomaLegenda()
        }

        LinhaEscolha {
            objectName: "linhaAudio"
            icone: "audiotrack"
            titulo: Localizacoes.mensagens.texto("audioPorOmissao")
            valor: estadoReproducao.rotuloAudio
            aoTocar: () => estadoReproducao.escolherIdiomaAudio()
        }

        CabecalhoSeccao {
            visible: estadoReproducao.playerInterno
            texto: Localizacoes.mensagens.texto("imagem")
        }

        LinhaEscolha {
            objectName: "linhaQualidade"
            visible: estadoReproducao.playerInterno
            icone: "hd"
            titulo: Localizacoes.mensagens.texto("qualidadeMaximaDefinicoes")
            subtitulo: Localizacoes.mensagens.texto("soContaQuandoAFonteOfereceVarias")
            valor: estadoReproducao.rotuloQualidade
            aoTocar: () => estadoReproducao.escolherQualidade()
        }

        LinhaEscolha {
            objectName: "linhaBuffer"
            visible: estadoReproducao.playerInterno
            icone: "speed"
            titulo: Localizacoes.mensagens.texto("bufferInicial")
            subtitulo: Localizacoes.mensagens.texto("arranqueRapidoTrocaDeCanalMais")
            valor: estadoReproducao.rotuloBuffer
            aoTocar: () => estadoReproducao.escolherPerfilBuffer()
        }

        CabecalhoSeccao {
            visible: estadoReproducao.playerInterno
            texto: Localizacoes.mensagens.texto("avancarERecuar")
        }

        LinhaEscolha {
            objectName: "linhaPassoSeek"
            visible: estadoReproducao.playerInterno
            icone: "fast_forward"
            titulo: Localizacoes.mensagens.texto("saltoDoComando")
            subtitulo: Localizacoes.mensagens.texto("setasComOsControlosEscondidos")
            valor: estadoReproducao.rotuloPassoSeek
            aoTocar: () => estadoReproducao.escolherPassoSeek()
        }

        LinhaEscolha {
            objectName: "linhaPassoBarra"
            visible: estadoReproducao.playerInterno && estadoReproducao.mostrarPassoBarra
            icone: "linear_scale"
            titulo: Localizacoes.mensagens.texto("saltoNaBarraDeProgresso")
            subtitulo: Localizacoes.mensagens.texto("setasComABarraDeProgresso")
            valor: estadoReproducao.rotuloPassoBarra
            aoTocar: () => estadoReproducao.escolherPassoBarra()
        }

        CabecalhoSeccao { texto: Localizacoes.mensagens.texto("ecra") }

        LinhaInterruptor {
            objectName: "linhaEcraInteiro"
            titulo: Localizacoes.mensagens.texto("ecraInteiroAoReproduzir")
            subtitulo: estadoReproducao.subtituloEcraInteiro
            valor: estadoReproducao.ecraInteiro
            aoMudar: (v) => estadoReproducao.definirEcraInteiro(v)
        }

        CabecalhoSeccao {
            visible: estadoReproducao.mostrarWatchNext
            texto: Localizacoes.mensagens.texto("telaInicialDaTv")
        }

        LinhaInterruptor {
            objectName: "linhaWatchNext"
            visible: estadoReproducao.mostrarWatchNext
            titulo: Localizacoes.mensagens.texto("mostrarNaTelaInicialDaTv")
            subtitulo: estadoReproducao.subtituloWatchNext
            valor: estadoReproducao.watchNextAtivo
            aoMudar: (v) => estadoReproducao.definirWatchNextAtivo(v)
        }
    }
}
