// EcraIdioma: the language page of the settings (section "idioma"): the
// language in use, which opens the picker (follow the system, or one of the
// twelve languages), and a note on how the choice works. A pick changes every
// text at once and is kept for the next start.
import QtQuick
import Zuna

PaginaDefinicoes {
    id: pagina

    readonly property EstadoEcraIdioma estado: estadoIdioma

    titulo: Localizacoes.mensagens.texto("idioma")
    subtitulo: Localizacoes.mensagens.texto("idiomaDosMenusEDasMensagensDaApp")
    podeVoltar: EscopoApp.roteador ? EscopoApp.roteador.podeRetirar : false
    aoVoltar: () => EscopoApp.roteador.retirarSePermitido()

    EstadoEcraIdioma {
        id: estadoIdioma
        escopo: EscopoApp
    }

    LinhaEscolha {
        objectName: "linhaIdioma"
        icone: "translate"
        titulo: Localizacoes.mensagens.texto("idioma")
        valor: estadoIdioma.rotulo
        aoTocar: () => estadoIdioma.escolher()
    }

    NotaDefinicoes {
        tipo: "info"
        texto: Localizacoes.mensagens.texto("seOIdiomaDoAparelhoNaoForUmDestesA")
    }
}
