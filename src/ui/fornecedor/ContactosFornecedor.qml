// ContactosFornecedor: the reseller's contact card (lock screen): cover band,
// logo and name over it, the reseller's message, then WhatsApp, Telegram and
// Email. On compact layouts each contact is a button that opens it in the
// messenger or mail program; on desktop and TV they are plain rows.
//   cartao: the card (VistaFornecedor's map). compacto: the layout.
import QtQuick
import Zuna

Rectangle {
    id: raiz

    property var cartao: ({})
    property bool compacto: false
    readonly property color corCartao: Tema.preenchimentoCartao

    width: compacto ? (parent ? parent.width : 280) : 280
    implicitHeight: coluna.implicitHeight + 18
    radius: 20
    color: corCartao
    clip: true

    Column {
        id: coluna
        width: parent.width
        spacing: 0

        CapaFornecedor {
            width: parent.width
            cartao: raiz.cartao
        }

        Item {
            width: parent.width
            height: cabecalho.height - 20

            Row {
                id: cabecalho
                x: 16
                y: -20
                width: parent.width - 32
                spacing: 12

                LogoFornecedor {
                    cartao: raiz.cartao
                    tamanho: 46
                    corBorda: raiz.corCartao
                }

                Texto {
                    objectName: "nomeFornecedor"
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 4
                    width: parent.width - 46 - 12
                    text: raiz.cartao.nome !== undefined ? raiz.cartao.nome : ""
                    color: Tema.textoPrincipal
                    font.family: Tema.fonteTitulos
                    font.bold: true
                    font.pixelSize: 17
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }

        Item { width: 1; height: 10 }

        Texto {
            x: 16
            width: parent.width - 32
            visible: text !== ""
            text: raiz.cartao.mensagem !== undefined ? raiz.cartao.mensagem : ""
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 13
            wrapMode: Text.Wrap
            bottomPadding: 10
        }

        Repeater {
            model: raiz.cartao.contactos !== undefined ? raiz.cartao.contactos : []

            Item {
                id: entrada

                required property var modelData
                required property int index

                x: 16
                width: raiz.width - 32
                height: raiz.compacto ? botao.height + 8 : linha.height + 10

                Botao {
                    id: botao
                    objectName: "contacto" + entrada.index
                    visible: raiz.compacto
                    enabled: visible && entrada.modelData.url !== ""
                    width: parent.width
                    estilo: Tema.secundario
                    botaoCompacto: true
                    icone: entrada.modelData.icone
                    rotulo: entrada.modelData.rotulo + " · " + entrada.modelData.valor
                    aoAtivar: () => VistaFornecedor.abrirContacto(entrada.modelData.url)
                }

                Row {
                    id: linha
                    objectName: "linhaContacto" + entrada.index
                    visible: !raiz.compacto
                    width: parent.width
                    spacing: 10

                    Icone {
                        anchors.verticalCenter: parent.verticalCenter
                        nome: entrada.modelData.icone
                        tamanho: 18
                        cor: Tema.destaque
                    }
                    Texto {
                        id: rotulo
                        anchors.verticalCenter: parent.verticalCenter
                        text: entrada.modelData.rotulo + "  "
                        color: Tema.textoSecundario
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 13
                    }
                    Texto {
                        anchors.verticalCenter: parent.verticalCenter
                        width: linha.width - 18 - rotulo.width - 2 * linha.spacing
                        text: entrada.modelData.valor
                        color: Tema.textoPrincipal
                        font.family: Tema.fonteCorpo
                        font.bold: true
                        font.pixelSize: 13
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
