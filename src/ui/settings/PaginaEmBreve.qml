// PaginaEmBreve: stands in for a settings section whose page is not built yet:
// the section's title over a note saying the page is coming. Its back action
// is every page's: in the two-pane shell Back returns to the menu, standing
// alone it leaves.
//   chaveGrupo: the section's id (inside the shell the pane's scope says it).
import QtQuick
import Zuna

PaginaDefinicoes {
    id: pagina

    property string chaveGrupo: escopo ? escopo.chavePagina : ""

    titulo: SeccoesDefinicoes.titulo(chaveGrupo, Localizacoes.mensagens)
    podeVoltar: EscopoApp.roteador ? EscopoApp.roteador.podeRetirar : false
    aoVoltar: () => EscopoApp.roteador.retirarSePermitido()

    NotaDefinicoes {
        objectName: "notaEmBreve"
        tipo: "info"
        texto: Localizacoes.mensagens.texto("paginaEmBreve")
    }
}
