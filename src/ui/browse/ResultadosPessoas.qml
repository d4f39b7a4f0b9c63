// ResultadosPessoas: a headed rail of people (round picture over initials, name,
// role); choosing one opens the person page.
//   titulo, modelo (ModeloPessoasPesquisa), aoAbrir(chave), aoSairEsquerda.
import QtQuick
import Zuna

Item {
    id: grupo

    property string titulo
    property var modelo: null
    property var aoAbrir: null
    property var aoSairEsquerda: null
    readonly property int contagem: modelo ? modelo.contagem : 0
    readonly property ColecaoFocavel carril: carrilPessoas

    function focar() { carrilPessoas.focar() }

    implicitHeight: contagem > 0 ? coluna.implicitHeight + 24 : 0
    visible: contagem > 0

    Column {
        id: coluna
        width: parent.width

        Texto {
            x: 24
            width: parent.width - 48
            topPadding: 8
            bottomPadding: 8
            text: grupo.titulo
            elide: Text.ElideRight
            color: Tema.textoPrincipal
            font.family: Tema.fonteTitulos
            font.pixelSize: 26
        }

        CarrilHorizontal {
            id: carrilPessoas
            objectName: "carrilPessoas"
            x: 24
            width: parent.width - 48
            modelo: grupo.modelo
            contagem: grupo.contagem
            larguraItem: 120
            altura: 170
            espaco: 12
            aoSairEsquerda: grupo.aoSairEsquerda
            construirItem: AlvoFocavel {
                id: cartao
                required property int index
                required property string chave
                required property string nome
                required property string papel
                required property string imagem
                width: 120
                raio: 12
                no: carrilPessoas.no(index)
                aoAtivar: () => { if (grupo.aoAbrir) grupo.aoAbrir(cartao.chave) }
                Column {
                    width: 120
                    spacing: 6
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 96
                        height: 96
                        radius: 48
                        color: "#1b2030"
                        clip: true
                        Texto {
                            anchors.centerIn: parent
                            text: {
                                const p = cartao.nome.trim().split(/\s+/)
                                return (p[0].charAt(0) + (p.length > 1 ? p[p.length - 1].charAt(0) : "")).toUpperCase()
                            }
                            color: Tema.textoPrincipal
                            font.family: Tema.fonteTitulos
                            font.pixelSize: 30
                        }
                        ImagemRemota {
                            anchors.fill: parent
                            url: cartao.imagem
                            visible: cartao.imagem.length > 0
                            tempoLimite: 6000
                        }
                    }
                    Texto {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: cartao.nome
                        elide: Text.ElideRight
                        color: Tema.textoPrincipal
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 14
                    }
                    Texto {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: cartao.papel
                        elide: Text.ElideRight
                        color: Tema.textoSecundario
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
