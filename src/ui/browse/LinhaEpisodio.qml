// LinhaEpisodio: an episode card of the title page: the 16:9 picture (or the
// episode number), the seen check, the "new" badge, the progress bar, then the
// number and title and the running time.
//   episodio: {chave, numero, titulo, imagem, duracao, novo, chaveNovidade, fracao, visto};
//   no (the focus node), aoAtivar(), aoPremirLongo() (optional).
import QtQuick
import Zuna

CartaoFocavel {
    id: cartao

    property var episodio: ({})
    property bool compacto: Tema.compacto

    width: 200
    raio: 8

    Rectangle {
        implicitWidth: cartao.width
        implicitHeight: cartao.width * 9 / 16
        width: cartao.width
        height: implicitHeight
        radius: 8
        color: "#1B2236"
        clip: true

        Texto {
            anchors.centerIn: parent
            visible: !imagem.carregada
            text: cartao.episodio.numero
            color: Tema.textoSecundario
            font.family: Tema.fonteTitulos
            font.pixelSize: 26
        }
        ImagemRemota {
            id: imagem
            anchors.fill: parent
            url: cartao.episodio.imagem
            ajuste: ImagemRemota.Cobrir
        }
        Rectangle {
            objectName: "marcaVisto"
            visible: cartao.episodio.visto
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 6
            width: 20
            height: 20
            radius: 10
            color: Qt.rgba(0, 0, 0, 0.6)
            Icone { anchors.centerIn: parent; nome: "check"; tamanho: 14; cor: "#22D3EE" }
        }
        Rectangle {
            objectName: "seloNovidade"
            visible: cartao.episodio.novo
            x: 6
            y: 6
            radius: 5
            color: "#EC1F9B"
            width: textoNovo.implicitWidth + 10
            height: textoNovo.implicitHeight + 4
            Texto {
                id: textoNovo
                anchors.centerIn: parent
                text: cartao.episodio.novo
                      ? Localizacoes.mensagens.emMaiusculas(Localizacoes.mensagens.texto(cartao.episodio.chaveNovidade))
                      : ""
                color: "white"
                font.family: Tema.fonteCorpo
                font.pixelSize: 9
                font.weight: Font.ExtraBold
                font.letterSpacing: 0.5
            }
        }
        Rectangle {
            visible: !cartao.episodio.visto && cartao.episodio.fracao > 0
            anchors.bottom: parent.bottom
            width: parent.width
            height: 3
            color: Qt.rgba(1, 1, 1, 0.2)
            Rectangle {
                height: parent.height
                width: parent.width * Math.max(0, Math.min(1, cartao.episodio.fracao))
                color: "#22D3EE"
            }
        }
    }

    legenda: Column {
        width: cartao.width
        topPadding: 6
        spacing: 2
        Texto {
            width: parent.width
            text: cartao.episodio.numero + ". " + cartao.episodio.titulo
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.weight: Font.DemiBold
            font.pixelSize: cartao.compacto ? 12 : 13
            lineHeight: 1.35
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Texto {
            visible: cartao.episodio.duracao.length > 0
            text: cartao.episodio.duracao
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: cartao.compacto ? 11 : 12
        }
    }
}
