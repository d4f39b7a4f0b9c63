// FeedMyZuna: the personal feed: the people-news line, then continue watching,
// favourites, the "for you" block, up to three liked-genre rows, the
// recommendations and the discovery row; the empty message when all are empty.
//   estado: the tab's EstadoEcraMyZuna.
import QtQuick
import Zuna

Flickable {
    id: feed

    required property EstadoEcraMyZuna estado
    readonly property bool compacto: Tema.compacto

    // The rows in focus order (null where a row is not shown).
    function paragens() {
        const lista = [continuar.contagem > 0 ? continuar.carril : null,
                       favoritos.contagem > 0 ? favoritos.carril : null,
                       paraSi.visible ? paraSi.linha : null]
        for (let i = 0; i < generos.count; ++i) {
            const l = generos.itemAt(i)
            lista.push(l && l.contagem > 0 ? l.carril : null)
        }
        lista.push(recomendados.contagem > 0 ? recomendados.carril : null)
        lista.push(descoberta.contagem > 0 ? descoberta.carril : null)
        return lista
    }

    objectName: "feedMyZuna"
    contentWidth: width
    contentHeight: coluna.implicitHeight + Tema.calcularMargemFundo(compacto)
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    // The shell's bar takes its backdrop once the page has scrolled under it.
    onContentYChanged: Foco.avisarRolagem(feed, true, contentY - originY)

    Column {
        id: coluna
        width: feed.width
        spacing: 6

        // The box takes the text's height: an elided text sized from its own
        // implicit height would measure itself again, without end.
        Item {
            visible: feed.estado.novidades.contagem > 0
            width: parent.width
            height: visible ? cabecalhoNovidades.implicitHeight + 10 : 0
            Texto {
                id: cabecalhoNovidades
                objectName: "cabecalhoNovidades"
                x: Tema.margemHorizontalPagina(feed.compacto)
                width: parent.width - 2 * x
                text: Localizacoes.mensagens.texto("novidadesDosSeusAtores", [feed.estado.novidades.contagem])
                color: Tema.destaque
                font.family: Tema.fonteCorpo
                font.pixelSize: 14
                font.bold: true
                elide: Text.ElideRight
            }
        }

        MensagemVazia {
            objectName: "feedVazio"
            visible: feed.estado.feedVazio
            width: parent.width
            height: visible ? Math.max(implicitHeight, feed.height * 0.6) : 0
            mensagem: Localizacoes.mensagens.texto("aindaNaoHaNadaAquiComeceAVerAlguma")
        }

        LinhaTitulos {
            id: continuar
            objectName: "linha-continuar"
            width: coluna.width
            titulo: Localizacoes.mensagens.texto("continuarAVer")
            modelo: feed.estado.continuar
            aoAbrir: (id) => feed.estado.abrirTitulo(id)
        }
        LinhaTitulos {
            id: favoritos
            objectName: "linha-favoritos"
            width: coluna.width
            titulo: Localizacoes.mensagens.texto("favoritos")
            modelo: feed.estado.favoritosTitulos
            aoAbrir: (id) => feed.estado.abrirTitulo(id)
        }
        SeccaoParaSi {
            id: paraSi
            objectName: "seccaoParaSi"
            width: coluna.width
            estado: feed.estado
        }
        Repeater {
            id: generos
            model: feed.estado.linhasGenero
            LinhaTitulos {
                required property string genero
                required property string idSeccao
                required property var titulos
                objectName: "linha-genero-" + genero
                width: coluna.width
                titulo: Localizacoes.mensagens.texto("genero", [genero])
                modelo: titulos
                aoAbrir: (id) => feed.estado.abrirTitulo(id)
                aoVerTudo: (indice) => feed.estado.verTudo(idSeccao, indice)
            }
        }
        LinhaTitulos {
            id: recomendados
            objectName: "linha-recomendados"
            width: coluna.width
            titulo: Localizacoes.mensagens.texto("recomendadoParaSi")
            modelo: feed.estado.recomendados
            aoAbrir: (id) => feed.estado.abrirTitulo(id)
            aoVerTudo: (indice) => feed.estado.verTudo("myzuna-recom", indice)
        }
        LinhaTitulos {
            id: descoberta
            objectName: "linha-descoberta"
            width: coluna.width
            titulo: Localizacoes.mensagens.texto("descubraAlgoDiferente")
            modelo: feed.estado.descoberta
            aoAbrir: (id) => feed.estado.abrirTitulo(id)
            aoVerTudo: (indice) => feed.estado.verTudo("myzuna-descoberta", indice)
        }
    }
}
