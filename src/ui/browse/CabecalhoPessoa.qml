// CabecalhoPessoa: the person page's header: a round picture over the initials,
// the name and the title count, and the follow toggle (node "pessoa-seguir").
//   nome, iniciais, imagem, contagem, seguida, aoAlternar(); alvo: the toggle (the page's focus stop).
import QtQuick
import Zuna

Item {
    id: cabecalho

    property string nome
    property string iniciais
    property string imagem
    property int contagem: 0
    property bool seguida: false
    property var aoAlternar: null
    readonly property real margem: Tema.margemHorizontalPagina(Tema.compacto)
    readonly property alias alvo: botao

    function focar() { botao.focar() }

    implicitHeight: 84 + 32

    Row {
        x: cabecalho.margem
        y: 16
        spacing: 18

        Rectangle {
            width: 84
            height: 84
            radius: 42
            color: "#1b2030"
            clip: true
            Texto {
                anchors.centerIn: parent
                text: cabecalho.iniciais
                color: Tema.textoPrincipal
                font.family: Tema.fonteTitulos
                font.pixelSize: 32
            }
            ImagemRemota {
                anchors.fill: parent
                url: cabecalho.imagem
                tempoLimite: 6000
                visible: cabecalho.imagem.length > 0
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Texto {
                objectName: "nomePessoa"
                text: cabecalho.nome
                color: Tema.textoPrincipal
                font.family: Tema.fonteTitulos
                font.pixelSize: 26
            }
            Texto {
                text: Localizacoes.mensagens.texto("numeroTitulos", [cabecalho.contagem])
                color: Tema.textoSecundario
                font.family: Tema.fonteCorpo
                font.pixelSize: 14
            }
        }

        AlvoFocavel {
            id: botao
            objectName: "pessoa-seguir"
            anchors.verticalCenter: parent.verticalCenter
            raio: 20
            aoAtivar: () => { if (cabecalho.aoAlternar) cabecalho.aoAlternar() }
            Rectangle {
                implicitWidth: linhaBotao.implicitWidth + 32
                implicitHeight: 40
                radius: 20
                color: cabecalho.seguida ? "#1b2030" : Tema.destaque
                border.width: cabecalho.seguida ? 1 : 0
                border.color: Tema.destaque
                Row {
                    id: linhaBotao
                    anchors.centerIn: parent
                    spacing: 8
                    Icone {
                        nome: cabecalho.seguida ? "check" : "add"
                        tamanho: 18
                        cor: cabecalho.seguida ? Tema.destaque : "white"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Texto {
                        text: Localizacoes.mensagens.texto(cabecalho.seguida ? "seguindo" : "seguir")
                        color: cabecalho.seguida ? Tema.destaque : "white"
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 15
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
}
