// SeccoesMyZuna: the management sub-tab on show (watched, actors, directors,
// genres, likes, watch later) as one wrapping grid under its texts, in a
// vertical scroll view. An empty sub-tab shows its texts; its empty grid
// still answers as a row, so vertical moves pass over it.
//   estado: the tab's EstadoEcraMyZuna.
import QtQuick
import Zuna

Flickable {
    id: seccoes

    required property EstadoEcraMyZuna estado
    readonly property bool compacto: Tema.compacto
    readonly property real margem: Tema.margemHorizontalPagina(compacto)
    // Fixed for the life of this content (a new sub-tab makes a new one).
    required property int aba
    readonly property bool pessoas: aba === 2 || aba === 3
    readonly property var modelo: aba === 1 ? estado.vistos : aba === 5 ? estado.gostos : aba === 4 ? estado.generos
                                : pessoas ? estado.pessoas : estado.espera
    readonly property int contagem: modelo ? modelo.contagem : 0
    // Items besides the add chip or card.
    readonly property int itens: pessoas || aba === 6 ? contagem - 1 : contagem
    readonly property bool vazio: itens <= 0
    readonly property real larguraCartaz: compacto ? 108 : 150

    // A grid that is made anew (a person unfollowed, an entry removed) gives
    // the focus back to the same place, or the last item when that is gone.
    property bool grelhaTinhaFoco: false
    Connections {
        target: seccoes.modelo
        function onModelAboutToBeReset() { seccoes.grelhaTinhaFoco = grelha.registo.algumTemFoco() }
        function onModelReset() {
            if (seccoes.grelhaTinhaFoco)
                Foco.executarAposFrame(seccoes, () => grelha.irParaIndice(grelha.indiceGuardado))
            seccoes.grelhaTinhaFoco = false
        }
    }

    function paragens() {
        return [aba === 4 && vazio ? null : grelha]
    }

    objectName: "seccoesMyZuna"
    contentWidth: width
    contentHeight: coluna.implicitHeight + Tema.calcularMargemFundo(compacto)
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    // The shell's bar takes its backdrop once the page has scrolled under it.
    onContentYChanged: Foco.avisarRolagem(seccoes, true, contentY - originY)

    Column {
        id: coluna
        x: seccoes.margem
        width: seccoes.width - 2 * seccoes.margem
        spacing: 10
        topPadding: 8

        Texto {
            objectName: "tituloSeccao"
            visible: text.length > 0
            width: parent.width
            text: !seccoes.vazio ? ""
                  : seccoes.aba === 1 ? Localizacoes.mensagens.texto("aindaNaoMarcouNadaComoVisto")
                  : seccoes.aba === 5 ? Localizacoes.mensagens.texto("aindaNaoMarcouGostoNaoGostoEm")
                  : seccoes.aba === 2 ? Localizacoes.mensagens.texto("aindaNaoSegueNenhumAtor")
                  : seccoes.aba === 3 ? Localizacoes.mensagens.texto("aindaNaoSegueNenhumRealizador")
                  : seccoes.aba === 4 ? Localizacoes.mensagens.texto("oCatalogoAindaNaoTemGenerosPara") : ""
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 18
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }
        Texto {
            objectName: "pistaSeccao"
            visible: text.length > 0
            width: parent.width
            text: seccoes.aba === 4 && !seccoes.vazio ? Localizacoes.mensagens.texto("umToqueRodaGostoNeutroNaoTenho")
                  : seccoes.aba === 6 ? Localizacoes.mensagens.texto("procureUmFilmeOuSerieQueAindaNaoEsta")
                  : !seccoes.vazio ? ""
                  : seccoes.aba === 1 ? Localizacoes.mensagens.texto("apareceAquiAssimQueTerminarUmFilme")
                  : seccoes.aba === 5 ? Localizacoes.mensagens.texto("issoFazSeNaFichaDeCadaFilmeOuSerie") : ""
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }

        LinhaFocavel {
            id: grelha
            objectName: "grelhaMyZuna"
            visible: !(seccoes.aba === 4 && seccoes.vazio)
            width: parent.width
            quebrarLinhas: true
            espaco: seccoes.pessoas ? 8 : 14
            margemTopo: 8
            margemFundo: 8
            prefixo: seccoes.aba === 1 ? (seccoes.vazio ? "vistos-vazio" : "vistos")
                     : seccoes.aba === 5 ? (seccoes.vazio ? "titulos-vazio" : "titulos")
                     : seccoes.aba === 4 ? "generos"
                     : seccoes.pessoas ? (seccoes.vazio ? "pessoas-vazio" : "pessoas") : "lista-espera"
            modelo: seccoes.modelo
            contagem: seccoes.contagem
            construirItem: seccoes.aba === 1 || seccoes.aba === 5 ? cartazTitulo
                           : seccoes.aba === 4 ? chipGenero : seccoes.pessoas ? chipPessoa : cartazEspera
        }
    }

    Component {
        id: cartazTitulo
        CartazMyZuna {
            required property int index
            required property string idTitulo
            required property var model
            width: seccoes.larguraCartaz
            no: grelha.no(index)
            nome: model.nome
            poster: model.poster
            marca: seccoes.aba === 5 ? model.motivo : ""
            aoAtivar: () => seccoes.estado.abrirTitulo(idTitulo)
        }
    }

    Component {
        id: cartazEspera
        CartazMyZuna {
            required property int index
            required property var model
            width: seccoes.larguraCartaz
            no: grelha.no(index)
            nome: model.nome
            poster: model.poster
            noCatalogo: model.noCatalogo
            adicionar: model.adicionar
            linhasNome: 4
            aoAtivar: () => seccoes.estado.ativarEspera(index)
            aoPremirLongo: model.adicionar ? null : () => seccoes.estado.removerEspera(index)
        }
    }

    Component {
        id: chipPessoa
        ChipPessoa {
            required property int index
            required property var model
            no: grelha.no(index)
            nome: model.nome
            imagem: model.imagem
            iniciais: model.iniciais
            pendente: model.pendente
            adicionar: model.adicionar
            aoAtivar: () => seccoes.estado.ativarPessoa(index)
        }
    }

    Component {
        id: chipGenero
        AlvoFocavel {
            id: chip
            required property int index
            required property string nome
            required property string preferencia
            raio: height / 2
            no: grelha.no(index)
            aoAtivar: () => seccoes.estado.alternarGenero(nome)
            Rectangle {
                implicitWidth: linhaChip.implicitWidth + 28
                implicitHeight: 40
                radius: height / 2
                color: chip.preferencia === "gosto" ? Qt.rgba(Tema.destaque.r, Tema.destaque.g, Tema.destaque.b, 0.18)
                       : chip.preferencia === "naoTenhoInteresse" ? Qt.rgba(Tema.erro.r, Tema.erro.g, Tema.erro.b, 0.14)
                       : "transparent"
                border.width: 1
                border.color: chip.preferencia === "gosto" ? Tema.destaque
                              : chip.preferencia === "naoTenhoInteresse" ? Tema.erro : Tema.contorno
                Row {
                    id: linhaChip
                    anchors.centerIn: parent
                    spacing: 6
                    Texto {
                        visible: chip.preferencia !== "neutro"
                        text: chip.preferencia === "gosto" ? "✓" : "✕"
                        color: chip.preferencia === "gosto" ? Tema.destaque : Tema.erro
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 14
                        font.bold: true
                    }
                    Texto {
                        text: chip.nome
                        color: Tema.textoPrincipal
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 14
                    }
                }
            }
        }
    }
}
