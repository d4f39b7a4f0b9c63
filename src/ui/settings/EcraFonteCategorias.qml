// EcraFonteCategorias: the page of one source (/definicoes/fontes/<id>): its
// films, series and channels, whether it is on, a refresh of that source
// alone, its refresh when the app opens and the interval of that refresh, and
// the way to its categories. A source the catalogue no longer holds shows a
// note only.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    required property string idFonte
    readonly property EstadoEcraFonteCategorias estado: estadoFonte
    readonly property Roteador roteador: EscopoApp.roteador

    EstadoEcraFonteCategorias {
        id: estadoFonte
        escopo: EscopoApp
        idFonte: ecra.idFonte
        onAviso: (texto) => aviso.mostrar(texto)
    }

    PaginaDefinicoes {
        anchors.fill: parent
        focus: true
        titulo: estadoFonte.titulo
        subtitulo: estadoFonte.subtitulo
        podeVoltar: ecra.roteador ? ecra.roteador.podeRetirar : false
        aoVoltar: () => ecra.roteador.retirarSePermitido()

        NotaDefinicoes {
            objectName: "notaFonteInexistente"
            visible: !estadoFonte.existe
            tipo: "info"
            texto: Localizacoes.mensagens.texto("estaFonteJaNaoEstaLigadaPodeTer")
        }

        GrelhaValores {
            objectName: "contagensFonte"
            visible: estadoFonte.existe
            estilo: "destaque"
            valores: estadoFonte.valores
        }

        NotaDefinicoes {
            objectName: "notaCarregamento"
            visible: estadoFonte.existe && estadoFonte.notaCarregamento.length > 0
            tipo: "info"
            simples: true
            texto: estadoFonte.notaCarregamento
        }

        LinhaInterruptor {
            objectName: "linhaLigada"
            visible: estadoFonte.existe
            titulo: Localizacoes.mensagens.texto("fonteAtiva")
            subtitulo: estadoFonte.subtituloLigada
            valor: estadoFonte.ligada
            aoMudar: (v) => estadoFonte.alternarLigada()
        }

        LinhaAcao {
            objectName: "linhaAtualizarFonte"
            visible: estadoFonte.existe
            icone: "refresh"
            titulo: estadoFonte.rotuloAtualizar
            ocupado: estadoFonte.aAtualizar
            acao: () => estadoFonte.atualizarAgora()
        }

        CabecalhoSeccao {
            visible: estadoFonte.existe
            texto: Localizacoes.mensagens.texto("atualizacaoAutomatica")
        }

        LinhaInterruptor {
            objectName: "linhaAoIniciar"
            visible: estadoFonte.existe
            titulo: Localizacoes.mensagens.texto("atualizarAoAbrirAApp")
            subtitulo: estadoFonte.subtituloAoIniciar
            valor: estadoFonte.atualizarAoIniciar
            aoMudar: (v) => estadoFonte.alternarAoIniciar()
        }

        LinhaEscolha {
            objectName: "linhaIntervalo"
            visible: estadoFonte.existe
            icone: "schedule"
            titulo: Localizacoes.mensagens.texto("intervalo")
            valor: estadoFonte.rotuloIntervalo
            ativo: estadoFonte.atualizarAoIniciar
            aoTocar: () => estadoFonte.escolherIntervalo()
        }

        CabecalhoSeccao {
            visible: estadoFonte.existe
            texto: Localizacoes.mensagens.texto("conteudo")
        }

        LinhaNavegacao {
            objectName: "linhaCategorias"
            visible: estadoFonte.existe
            icone: "category"
            titulo: Localizacoes.mensagens.texto("categorias")
            resumo: estadoFonte.resumoCategorias
            aoTocar: () => ecra.roteador.empurrar(estadoFonte.rotaCategorias)
        }
    }

    AvisoTemporario {
        id: aviso
        objectName: "avisoFonte"
        duracao: estadoFonte.duracaoAvisoMs
    }
}
