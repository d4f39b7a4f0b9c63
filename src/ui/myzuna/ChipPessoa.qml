// ChipPessoa: a followed person in the actors and directors sub-tabs: a round
// picture over the person's initials, the name, and "following" under it; a
// pending removal dims the picture under an undo mark and offers the undo in
// red. The add chip shows a plus and the add caption.
//   no, nome, imagem, iniciais, pendente, adicionar, aoAtivar.
import QtQuick
import Zuna

AlvoFocavel {
    id: chip

    property string nome
    property string imagem
    property string iniciais
    property bool pendente: false
    property bool adicionar: false
    readonly property real diametro: Tema.compacto ? 76 : 96

    raio: 12

    Item {
        implicitWidth: chip.diametro + 24
        implicitHeight: coluna.implicitHeight

        Column {
            id: coluna
            width: parent.width
            spacing: 6
            topPadding: 6
            bottomPadding: 6

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: chip.diametro
                height: chip.diametro
                radius: width / 2
                color: chip.adicionar ? "transparent" : "#26304a"
                border.width: chip.adicionar ? 2 : 0
                border.color: Tema.destaque
                clip: true

                Texto {
                    anchors.centerIn: parent
                    visible: !chip.adicionar
                    text: chip.iniciais
                    color: Tema.textoPrincipal
                    font.family: Tema.fonteCorpo
                    font.pixelSize: chip.diametro * 0.32
                    font.bold: true
                }
                ImagemRemota {
                    anchors.fill: parent
                    visible: !chip.adicionar && chip.imagem.length > 0
                    url: chip.adicionar ? "" : chip.imagem
                    ajuste: ImagemRemota.Cobrir
                    opacity: chip.pendente ? 0.3 : 1
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    visible: chip.pendente
                    color: "#99101420"
                }
                Icone {
                    anchors.centerIn: parent
                    visible: chip.adicionar || chip.pendente
                    nome: chip.adicionar ? "add" : "replay"
                    tamanho: chip.diametro * 0.4
                    cor: chip.adicionar ? Tema.destaque : "white"
                }
            }
            Texto {
                width: parent.width
                text: chip.adicionar ? Localizacoes.mensagens.texto("seguir") : chip.nome
                color: chip.pendente ? Tema.textoSecundario : Tema.textoPrincipal
                font.family: Tema.fonteCorpo
                font.pixelSize: 13
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Texto {
                visible: !chip.adicionar
                width: parent.width
                text: chip.pendente ? Localizacoes.mensagens.texto("toqueParaVoltar")
                                    : Localizacoes.mensagens.texto("seguindo")
                color: chip.pendente ? Tema.erro : Tema.destaque
                font.family: Tema.fonteCorpo
                font.pixelSize: 11
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
        }
    }
}
