// EcraVisibilidadeCategorias: which categories of one source show in the
// catalogue (/definicoes/fontes/<id>/categorias[/<kind>]): the kind (channels,
// films, series), how many are visible, show all and hide all, and one switch
// per category in name order.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    required property string idFonte
    required property string tipoCategoria
    readonly property EstadoEcraVisibilidadeCategorias estado: estadoCategorias
    readonly property Roteador roteador: EscopoApp.roteador

    EstadoEcraVisibilidadeCategorias {
        id: estadoCategorias
        escopo: EscopoApp
        idFonte: ecra.idFonte
        tipoCategoria: ecra.tipoCategoria
    }

    PaginaDefinicoes {
        anchors.fill: parent
        focus: true
        titulo: Localizacoes.mensagens.texto("categorias")
        subtitulo: estadoCategorias.subtitulo
        podeVoltar: ecra.roteador ? ecra.roteador.podeRetirar : false
        aoVoltar: () => ecra.roteador.retirarSePermitido()

        ControloSegmentado {
            objectName: "tipoCategorias"
            titulo: Localizacoes.mensagens.texto("tipo")
            opcoes: estadoCategorias.opcoesTipo
            selecionado: estadoCategorias.tipoAtual
            aoMudar: (v) => estadoCategorias.escolherTipo(v)
        }

        NotaDefinicoes {
            objectName: "notaVisiveis"
            visible: estadoCategorias.temCategorias
            tipo: "info"
            simples: true
            texto: estadoCategorias.notaVisiveis
        }

        LinhaBotoes {
            objectName: "botoesCategorias"
            visible: estadoCategorias.temCategorias
            alinhamento: Qt.AlignLeft
            botoes: [
                {rotulo: Localizacoes.mensagens.texto("mostrarTodas"), icone: "visibility", estilo: Tema.secundario,
                 acao: () => estadoCategorias.mostrarTodas()},
                {rotulo: Localizacoes.mensagens.texto("esconderTodas"), icone: "visibility_off", estilo: Tema.secundario,
                 acao: () => estadoCategorias.esconderTodas()}
            ]
        }

        Repeater {
            model: estadoCategorias.categorias
            delegate: LinhaInterruptor {
                required property int index
                required property var model
                objectName: "linhaCategoria" + index
                titulo: model.nome
                valor: model.visivel
                aoMudar: (v) => estadoCategorias.alternar(model.nome)
            }
        }

        NotaDefinicoes {
            objectName: "notaSemCategorias"
            visible: !estadoCategorias.temCategorias
            tipo: "info"
            simples: true
            texto: Localizacoes.mensagens.texto("estaFonteNaoTemCategoriasDesteTipo")
        }
    }
}
