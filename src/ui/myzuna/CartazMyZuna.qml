// CartazMyZuna: a poster tile of the personal sub-tabs: the poster (a film
// symbol without one), the name under it, an optional liked or disliked badge
// in the lower right corner and an optional "in the catalogue" badge in the
// upper left one; the add card shows a plus and its caption instead.
//   no, nome, poster, marca ("gosto", "naoGosto" or ""), noCatalogo, adicionar,
//   linhasNome, aoAtivar, aoPremirLongo (optional).
import QtQuick
import Zuna

CartaoFocavel {
    id: cartaz

    property string nome
    property string poster
    property string marca
    property bool noCatalogo: false
    property bool adicionar: false
    property int linhasNome: 2

    raio: 10
    alturaConteudo: width / 0.68

    Rectangle {
        implicitWidth: cartaz.width
        implicitHeight: cartaz.width / 0.68
        width: cartaz.width
        height: implicitHeight
        radius: 10
        color: cartaz.adicionar ? "transparent" : "#1b2030"
        border.width: cartaz.adicionar ? 2 : 0
        border.color: Tema.contorno
        clip: true

        Icone {
            anchors.centerIn: parent
            visible: cartaz.adicionar || cartaz.poster.length === 0
            nome: cartaz.adicionar ? "add" : "movie"
            tamanho: cartaz.adicionar ? 42 : 36
            cor: cartaz.adicionar ? Tema.destaque : Tema.textoSecundario
        }
        ImagemRemota {
            anchors.fill: parent
            visible: !cartaz.adicionar && cartaz.poster.length > 0
            url: cartaz.adicionar ? "" : cartaz.poster
            ajuste: ImagemRemota.Cobrir
            tempoLimite: 6000
        }
        Rectangle {
            objectName: "seloNoCatalogo"
            visible: cartaz.noCatalogo
            x: 8; y: 8
            radius: 5
            width: textoSelo.implicitWidth + 12
            height: textoSelo.implicitHeight + 6
            color: Tema.destaque
            Texto {
                id: textoSelo
                objectName: "textoSeloNoCatalogo"
                anchors.centerIn: parent
                text: Localizacoes.mensagens.texto("disponivelNoCatalogo")
                color: Tema.textoSobreDestaque
                font.family: Tema.fonteCorpo
                font.pixelSize: 10
                font.bold: true
            }
        }
        Rectangle {
            objectName: "seloGosto"
            visible: cartaz.marca.length > 0
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            width: 28; height: 28; radius: 14
            color: cartaz.marca === "gosto" ? Tema.destaque : Tema.erro
            Icone {
                anchors.centerIn: parent
                nome: cartaz.marca === "gosto" ? "thumb_up" : "thumb_down"
                tamanho: 16
                cor: "white"
            }
        }
    }

    legenda: Column {
        width: cartaz.width
        Item { width: 1; height: 8 }
        Texto {
            width: parent.width
            text: cartaz.adicionar ? Localizacoes.mensagens.texto("adicionar") : cartaz.nome
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 13
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
            maximumLineCount: cartaz.linhasNome
            elide: Text.ElideRight
            horizontalAlignment: cartaz.adicionar ? Text.AlignHCenter : Text.AlignLeft
        }
    }
}
