// CartaoPessoa: a cast or crew member: a round avatar (initials under the
// picture, a check mark when followed), the name and the role line. The avatar
// takes the focus; a click anywhere on the card opens it.
//   nome, papel, imagem, iniciais, segue, compacto (smaller text), no (the focus node), aoAbrir().
import QtQuick
import Zuna

Item {
    id: cartao

    property string nome
    property string papel
    property string imagem
    property string iniciais
    property bool segue: false
    property bool compacto: Tema.compacto
    property alias no: alvo.no
    property var aoAbrir: null
    readonly property bool realizador: papel === "Realizador"

    implicitWidth: 84
    implicitHeight: coluna.implicitHeight

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: if (cartao.aoAbrir) cartao.aoAbrir()
    }

    Column {
        id: coluna
        width: 84
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6

        AlvoFocavel {
            id: alvo
            anchors.horizontalCenter: parent.horizontalCenter
            raio: 36
            circular: true
            aoAtivar: () => { if (cartao.aoAbrir) cartao.aoAbrir() }

            Item {
                implicitWidth: 72
                implicitHeight: 72

                Rectangle {
                    anchors.fill: parent
                    radius: 36
                    color: "#111726"
                    border.width: 2
                    border.color: "#4A5878"
                    Texto {
                        anchors.centerIn: parent
                        text: cartao.iniciais
                        color: "#22D3EE"
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 22
                        font.bold: true
                    }
                    ImagemRemota {
                        anchors.fill: parent
                        anchors.margins: 2
                        url: cartao.imagem
                        ajuste: ImagemRemota.Cobrir
                    }
                }
                Rectangle {
                    objectName: "marcaSegue"
                    visible: cartao.segue
                    x: parent.width - width + 2
                    y: parent.height - height + 2
                    width: 20
                    height: 20
                    radius: 10
                    color: "#22D3EE"
                    border.width: 2
                    border.color: "#111726"
                    Icone { anchors.centerIn: parent; nome: "check"; tamanho: 12; cor: "#04202B" }
                }
            }
        }
        Texto {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: cartao.nome
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.bold: true
            font.pixelSize: cartao.compacto ? 11 : 12
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Texto {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: cartao.realizador ? Localizacoes.mensagens.texto("realizador")
                  : cartao.papel === "Elenco" ? Localizacoes.mensagens.texto("elenco") : cartao.papel
            color: cartao.realizador ? "#22D3EE" : Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.bold: cartao.realizador
            font.pixelSize: 10
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
