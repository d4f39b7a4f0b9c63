// EcraTesteRede: the speed test page (settings section "rede"): the last
// result's throughput, ping and jitter, the test's progress or the grade with
// its alerts and when it was measured, and the button that runs the test.
// Leaving the page leaves the test running; coming back shows where it is.
import QtQuick
import Zuna

PaginaDefinicoes {
    id: pagina

    readonly property EstadoEcraTesteRede estado: estadoRede

    titulo: Localizacoes.mensagens.texto("rede")
    subtitulo: Localizacoes.mensagens.texto("medeALigacaoDesteAparelhoNaoADo")
    podeVoltar: EscopoApp.roteador ? EscopoApp.roteador.podeRetirar : false
    aoVoltar: () => EscopoApp.roteador.retirarSePermitido()

    EstadoEcraTesteRede {
        id: estadoRede
        objectName: "estadoTesteRede"
        escopo: EscopoApp
    }

    NotaDefinicoes {
        objectName: "notaErroRede"
        visible: estadoRede.erro.length > 0
        tipo: "erro"
        texto: estadoRede.erro
    }

    GrelhaValores {
        objectName: "valoresRede"
        estilo: "destaque"
        valores: estadoRede.valores
    }

    Repeater {
        model: estadoRede.notas
        NotaDefinicoes {
            required property var modelData
            required property int index
            objectName: "notaRede" + index
            texto: modelData.texto
            prefixo: modelData.prefixo
            tipo: modelData.tipo
            simples: modelData.simples
        }
    }

    LinhaBotoes {
        objectName: "botoesRede"
        visible: estadoRede.configurado
        alinhamento: Qt.AlignHCenter
        botoes: [{
            rotulo: estadoRede.rotuloBotao,
            icone: "speed",
            estilo: Tema.primario,
            acao: () => estadoRede.acionar()
        }]
    }
}
