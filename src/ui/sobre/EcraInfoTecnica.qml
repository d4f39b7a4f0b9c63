// EcraInfoTecnica (/definicoes/sobre/tecnico): for diagnostics: the engine, the
// last catalogue load, playback timings, the database's sizes and folder, and
// the clearing actions. Sections without data stay out. Every value comes from
// EstadoEcraInfoTecnica; this file lays them out.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    readonly property EstadoEcraInfoTecnica estado: estadoInfo

    EstadoEcraInfoTecnica {
        id: estadoInfo
        objectName: "estadoInfoTecnica"
        escopo: EscopoApp
        onAvisar: (texto) => aviso.mostrar(texto)
    }

    Component.onCompleted: estadoInfo.iniciar()

    PaginaDefinicoes {
        id: pagina
        anchors.fill: parent
        focus: true
        largo: true
        titulo: Localizacoes.mensagens.texto("informacaoTecnica")
        subtitulo: Localizacoes.mensagens.texto("paraDiagnosticoNadaAquiMudaAApp")
        podeVoltar: EscopoApp.roteador ? EscopoApp.roteador.podeRetirar : false
        aoVoltar: () => EscopoApp.roteador.retirarSePermitido()

        CabecalhoSeccao { texto: Localizacoes.mensagens.texto("motor"); primeiro: true }
        GrelhaValores { objectName: "grelhaMotor"; colunas: 3; valores: estadoInfo.valoresMotor }
        Repeater {
            model: estadoInfo.notasMotor
            NotaDefinicoes {
                required property string modelData
                tipo: "info"
                simples: true
                texto: modelData
            }
        }

        CabecalhoSeccao {
            visible: estadoInfo.temUltimaCarga
            texto: Localizacoes.mensagens.texto("ultimaCargaDoCatalogo")
        }
        GrelhaValores {
            objectName: "grelhaUltimaCarga"
            visible: estadoInfo.temUltimaCarga
            colunas: 3
            valores: estadoInfo.valoresUltimaCarga
        }

        CabecalhoSeccao {
            visible: estadoInfo.temReproducao
            texto: Localizacoes.mensagens.texto("reproducao")
        }
        GrelhaValores {
            objectName: "grelhaReproducao"
            visible: estadoInfo.temReproducao
            colunas: 3
            valores: estadoInfo.valoresReproducao
        }
        CabecalhoSeccao {
            objectName: "cabecalhoUltimaReproducao"
            visible: estadoInfo.temReproducao
            texto: estadoInfo.tituloUltimaReproducao
        }
        GrelhaValores {
            objectName: "grelhaUltimaReproducao"
            visible: estadoInfo.temReproducao
            colunas: 3
            valores: estadoInfo.valoresUltimaReproducao
        }
        NotaDefinicoes {
            objectName: "notaDecoder"
            visible: estadoInfo.notaDecoder.length > 0
            tipo: "info"
            simples: true
            texto: estadoInfo.notaDecoder
        }
        LinhaAcao {
            objectName: "limparMetricas"
            visible: estadoInfo.temReproducao
            focavel: visible
            icone: "delete_outline"
            titulo: Localizacoes.mensagens.texto("limparMetricasDoPlayer")
            // The row goes with the measurements: the page keeps the focus.
            acao: () => { estadoInfo.limparMetricas(); pagina.contentor.forceActiveFocus() }
        }

        CabecalhoSeccao {
            visible: estadoInfo.temArmazenamento
            texto: Localizacoes.mensagens.texto("armazenamento")
        }
        GrelhaValores {
            objectName: "grelhaArmazenamento"
            visible: estadoInfo.temArmazenamento
            colunas: 3
            valores: estadoInfo.valoresArmazenamento
        }

        CabecalhoSeccao {
            visible: estadoInfo.notaPasta.length > 0
            texto: Localizacoes.mensagens.texto("ondeFicamOsDados")
        }
        NotaDefinicoes {
            objectName: "notaPasta"
            visible: estadoInfo.notaPasta.length > 0
            tipo: "info"
            simples: true
            texto: estadoInfo.notaPasta
        }

        LinhaAcao {
            objectName: "limparCatalogo"
            visible: estadoInfo.podeLimparCatalogo
            focavel: visible
            icone: "cleaning_services"
            destrutiva: true
            ocupado: estadoInfo.aLimparCatalogo
            titulo: Localizacoes.mensagens.texto("limparDadosDoCatalogo")
            subtitulo: Localizacoes.mensagens.texto("limparDadosDoCatalogoDetalhe")
            acao: () => estadoInfo.limparCatalogo()
        }
    }

    AvisoTemporario {
        id: aviso
        objectName: "avisoInfoTecnica"
    }
}
