// CartaoTitulo: the poster card of a film or series: the poster with its marks
// (release badge, favourite button, watch state, liked mark, progress bar), the
// name, a line of facts and the quality chip. Its marks follow the profile's
// stores (EstadoCartaoTitulo); a long press opens the card menu.
//   registo: the title (the row model's `registo`); nome, ano, tipo, classificacao, poster.
//   aoAbrir, aoRemover (optional), aoVerTudo (optional): functions. no: the focus node.
import QtQuick
import Zuna

CartaoFocavel {
    id: cartao

    property var registo
    property string nome
    property int ano: 0
    property string tipo: "filme"
    property real classificacao: 0
    property string poster
    property var aoAbrir: null
    property var aoRemover: null
    property var aoVerTudo: null
    readonly property bool compacto: Tema.compacto
    readonly property real alturaLegenda: (compacto ? 62 : 70)
    readonly property EstadoCartaoTitulo estado: estadoCartao

    raio: 10
    alturaConteudo: width / 0.68
    aoAtivar: () => { if (cartao.aoAbrir) cartao.aoAbrir() }
    aoPremirLongo: () => cartao.abrirMenu()

    function abrirMenu() {
        const entradas = estadoCartao.entradasMenu(cartao.aoVerTudo !== null, cartao.aoRemover !== null)
        const opcoes = entradas.map(e => ({ valor: e.valor, rotulo: Localizacoes.mensagens.texto(e.chave),
                                             icone: e.icone }))
        estadoCartao.aguardarEscolha(Modais.mostrarMenuAncorado(cartao, opcoes))
    }

    EstadoCartaoTitulo {
        id: estadoCartao
        registo: cartao.registo
        escopo: EscopoApp
        onPedidoVerTudo: if (cartao.aoVerTudo) cartao.aoVerTudo()
        onPedidoRemover: if (cartao.aoRemover) cartao.aoRemover()
    }

    Rectangle {
        id: cartaz
        implicitWidth: cartao.width
        implicitHeight: cartao.width / 0.68
        width: cartao.width
        height: implicitHeight
        radius: 10
        color: "#1b2030"
        clip: true

        ImagemRemota {
            anchors.fill: parent
            url: cartao.poster
            ajuste: ImagemRemota.Cobrir
            tempoLimite: 6000
        }

        // Release badge.
        Rectangle {
            objectName: "seloLancamento"
            visible: estadoCartao.selo.length > 0
            x: 8; y: 8
            radius: 5
            width: textoSelo.implicitWidth + 12
            height: textoSelo.implicitHeight + 6
            color: estadoCartao.selo === "estreia" ? "white" : Tema.destaque
            Texto {
                id: textoSelo
                anchors.centerIn: parent
                text: estadoCartao.selo.length > 0
                      ? Localizacoes.mensagens.emMaiusculas(Localizacoes.mensagens.texto(estadoCartao.selo)) : ""
                color: estadoCartao.selo === "estreia" ? "#101420" : "white"
                font.family: Tema.fonteCorpo
                font.pixelSize: cartao.compacto ? 10 : 11
                font.bold: true
                font.letterSpacing: 0.5
            }
        }

        // Favourite button: a tap toggles without opening the title.
        Rectangle {
            objectName: "botaoFavorito"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            width: 30; height: 30; radius: 15
            color: "#b3101420"
            Icone {
                objectName: "iconeFavorito"
                anchors.centerIn: parent
                nome: estadoCartao.iconeFavorito
                tamanho: 18
                cor: estadoCartao.favorito ? Tema.destaque : "white"
            }
            TapHandler { onTapped: estadoCartao.alternarFavorito() }
        }

        // Watch state.
        Rectangle {
            objectName: "seloVisto"
            visible: estadoCartao.visto.length > 0
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            radius: 5
            width: textoVisto.implicitWidth + 12
            height: textoVisto.implicitHeight + 6
            color: "#cc101420"
            Texto {
                id: textoVisto
                anchors.centerIn: parent
                text: estadoCartao.visto.length > 0
                      ? Localizacoes.mensagens.emMaiusculas(Localizacoes.mensagens.texto(estadoCartao.visto)) : ""
                color: estadoCartao.visto === "visto" ? "#22d3ee" : "white"
                font.family: Tema.fonteCorpo
                font.pixelSize: cartao.compacto ? 10 : 11
                font.bold: true
                font.letterSpacing: 0.5
            }
        }

        // Liked.
        Rectangle {
            visible: estadoCartao.gosto
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 8
            width: 20; height: 20; radius: 10
            color: "#22d3ee"
            Icone { anchors.centerIn: parent; nome: "thumb_up"; tamanho: 12; cor: "#101420" }
        }

        // Progress.
        Rectangle {
            objectName: "barraProgresso"
            visible: estadoCartao.fracao > 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 3
            color: "#33ffffff"
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, estadoCartao.fracao))
                height: parent.height
                color: "#22d3ee"
            }
        }
    }

    legenda: Column {
        width: cartao.width
        spacing: 0
        Item { width: 1; height: 8 }
        Texto {
            width: parent.width
            text: cartao.nome
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: cartao.compacto ? 13 : 14
            font.weight: Font.DemiBold
        }
        Item { width: 1; height: 2 }
        Texto {
            width: parent.width
            objectName: "factosCartao"
            // The year as stored, even when the panel gave none (0).
            text: cartao.ano + " · "
                  + Localizacoes.mensagens.texto(cartao.tipo === "serie" ? "serie" : "filme")
                  + " · ★ " + Localizacoes.mensagens.formatarNumero(cartao.classificacao, 1)
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 11
        }
        Item { width: 1; height: 4; visible: chipQualidade.visible }
        Rectangle {
            id: chipQualidade
            objectName: "seloQualidade"
            visible: estadoCartao.etiquetaQualidade.length > 0
            radius: 5
            width: textoQualidade.implicitWidth + 10
            height: textoQualidade.implicitHeight + 4
            color: estadoCartao.etiquetaQualidade === "CAM" ? "#33ff8a00" : "#3a4660"
            Texto {
                id: textoQualidade
                anchors.centerIn: parent
                text: estadoCartao.etiquetaQualidade
                color: estadoCartao.etiquetaQualidade === "CAM" ? "#ff8a00" : "white"
                font.family: Tema.fonteCorpo
                font.pixelSize: cartao.compacto ? 10 : 11
                font.bold: true
            }
        }
    }
}
