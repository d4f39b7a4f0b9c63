// EcraTesteFornecedor: the provider test page (settings section
// "fornecedor"): the source to test, the button (test, repeat, cancel, or the
// example when no list is connected), the live progress with its chart, the
// rated result, and the history of the chosen source with a comparison of the
// user's sources. The test belongs to the page: closing it cancels the test.
import QtQuick
import Zuna

PaginaDefinicoes {
    id: pagina

    readonly property EstadoEcraTesteFornecedor estado: estadoFornecedor

    titulo: Localizacoes.mensagens.texto("testeAoProvedorTitulo")
    subtitulo: Localizacoes.mensagens.texto("medeOQueOPainelEntregaNaoA")
    largo: true
    podeVoltar: EscopoApp.roteador ? EscopoApp.roteador.podeRetirar : false
    aoVoltar: () => EscopoApp.roteador.retirarSePermitido()

    EstadoEcraTesteFornecedor {
        id: estadoFornecedor
        objectName: "estadoTesteFornecedor"
        escopo: EscopoApp
    }

    NotaDefinicoes {
        objectName: "notaSemLista"
        visible: !estadoFornecedor.ligado
        tipo: "aviso"
        texto: Localizacoes.mensagens.texto("semListaLigadaNaoHaPainelParaMedir")
    }

    ControloSegmentado {
        objectName: "escolhaFonte"
        visible: estadoFornecedor.mostrarEscolhaFonte
        titulo: Localizacoes.mensagens.texto("fonteATestar")
        opcoes: estadoFornecedor.opcoesFonte
        selecionado: estadoFornecedor.idFonte
        aoMudar: (valor) => estadoFornecedor.escolherFonte(valor)
    }

    LinhaBotoes {
        objectName: "botoesFornecedor"
        alinhamento: Qt.AlignHCenter
        botoes: [{
            rotulo: estadoFornecedor.botao.rotulo || "",
            icone: estadoFornecedor.botao.icone || "",
            estilo: estadoFornecedor.botao.secundario ? Tema.secundario : Tema.primario,
            acao: () => estadoFornecedor.acionar()
        }]
    }

    NotaDefinicoes {
        objectName: "notaErroFornecedor"
        visible: estadoFornecedor.erro.length > 0
        tipo: "erro"
        texto: estadoFornecedor.erro
    }

    VistaProgressoTeste {
        objectName: "vistaProgresso"
        visible: estadoFornecedor.vista === "progresso"
        progresso: estadoFornecedor.progresso
    }

    VistaResultadoTeste {
        objectName: "vistaResultado"
        visible: estadoFornecedor.vista === "resultado"
        resultado: estadoFornecedor.resultado
    }

    NotaDefinicoes {
        objectName: "notaFonte"
        visible: estadoFornecedor.vista === "nota"
        simples: true
        tipo: "info"
        texto: estadoFornecedor.notaFonte
    }

    CabecalhoSeccao {
        visible: estadoFornecedor.historicoVista.mostrarTestes === true
        texto: estadoFornecedor.historicoVista.tituloFonte || ""
    }

    ListaHistoricoFonte {
        objectName: "historicoFonte"
        visible: estadoFornecedor.historicoVista.mostrarTestes === true
        testes: estadoFornecedor.historicoVista.testes || []
    }

    CabecalhoSeccao {
        visible: estadoFornecedor.historicoVista.mostrarComparacao === true
        texto: Localizacoes.mensagens.texto("comparacaoEntreFontes")
    }

    ComparacaoFornecedores {
        objectName: "comparacaoFornecedores"
        visible: estadoFornecedor.historicoVista.mostrarComparacao === true
        linhas: estadoFornecedor.historicoVista.comparacao || []
    }

    LinhaAcao {
        objectName: "limparHistorico"
        visible: estadoFornecedor.historicoVista.mostrar === true
        icone: "delete_outline"
        titulo: Localizacoes.mensagens.texto("apagarHistorico")
        destrutiva: true
        acao: () => estadoFornecedor.limparHistorico()
    }
}
