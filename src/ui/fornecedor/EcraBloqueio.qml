// EcraBloqueio: the route /bloqueio while every list the catalogue tried was
// refused as expired. It says so, offers a check of the lists, and shows the
// reseller's contacts, or a code for the account portal while no reseller is
// known. It leaves for /ligar on its own once the lock is gone. The decisions
// are EstadoEcraBloqueio's.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    property bool compacto: Tema.compacto
    readonly property EstadoEcraBloqueio estado: estadoBloqueio
    readonly property real margem: Tema.margemHorizontalPagina(compacto)
    readonly property color ambar: "#F5B301"

    EstadoEcraBloqueio {
        id: estadoBloqueio
        escopo: EscopoApp
        compacto: ecra.compacto
    }

    // After the first frame, as the screen's state expects.
    Component.onCompleted: Qt.callLater(estadoBloqueio.iniciar)

    FundoEcra {
        anchors.fill: parent
        brilhoFundo: true
    }

    Flickable {
        objectName: "rolagemBloqueio"
        anchors.fill: parent
        visible: estadoBloqueio.bloqueado
        contentWidth: width
        contentHeight: conteudo.height + 64
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: conteudo
            objectName: "conteudoBloqueio"
            y: 32
            width: Math.min(ecra.compacto ? 440 : 940, ecra.width - 2 * ecra.margem)
            x: (ecra.width - width) / 2
            spacing: 40

            Item {
                width: parent.width
                height: ecra.compacto ? colunaCompacta.height : Math.max(esquerda.height, lateral.height)

                // Desktop and TV: the message and the check on the left, the card on the right.
                Column {
                    id: esquerda
                    visible: !ecra.compacto
                    width: (parent.width - 1) * 0.6
                    spacing: 18

                    Loader { anchors.horizontalCenter: parent.horizontalCenter; sourceComponent: ecra.compacto ? null : chip }
                    Loader { width: parent.width; sourceComponent: ecra.compacto ? null : textos }
                    Loader {
                        anchors.horizontalCenter: parent.horizontalCenter
                        sourceComponent: ecra.compacto ? null : botaoVerificar
                        focus: !ecra.compacto
                    }
                }

                Rectangle {
                    objectName: "divisorBloqueio"
                    visible: !ecra.compacto
                    x: esquerda.width
                    width: 1
                    height: parent.height
                    color: Qt.rgba(1, 1, 1, 0.1)
                }

                Item {
                    id: lateral
                    visible: !ecra.compacto
                    x: esquerda.width + 1
                    width: parent.width - x
                    height: cartaoLateral.height

                    Loader {
                        id: cartaoLateral
                        anchors.horizontalCenter: parent.horizontalCenter
                        sourceComponent: ecra.compacto ? null : cartaoAoLado
                    }
                }

                // Compact layouts: one column.
                Column {
                    id: colunaCompacta
                    visible: ecra.compacto
                    width: parent.width
                    spacing: 18

                    Loader { anchors.horizontalCenter: parent.horizontalCenter; sourceComponent: ecra.compacto ? chip : null }
                    Loader { width: parent.width; sourceComponent: ecra.compacto ? textos : null }
                    Loader { width: parent.width; sourceComponent: ecra.compacto ? cartaoAoLado : null }
                    Loader { width: parent.width; sourceComponent: ecra.compacto ? botaoVerificar : null; focus: ecra.compacto }
                    Loader {
                        width: parent.width
                        visible: item !== null
                        sourceComponent: ecra.compacto && estadoBloqueio.mostrarBotaoPortal ? botaoPortal : null
                    }
                }
            }

            Rectangle {
                objectName: "rodapeBloqueio"
                width: parent.width
                height: linhaRodape.implicitHeight + 28
                radius: 14
                color: Qt.rgba(1, 1, 1, 0.04)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.08)

                Row {
                    id: linhaRodape
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 32
                    spacing: 10

                    Icone {
                        nome: "info"
                        tamanho: 18
                        cor: Tema.textoSecundario
                    }
                    Texto {
                        width: parent.width - 28
                        text: estadoBloqueio.rodape
                        color: Tema.textoSecundario
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    Component {
        id: chip

        Rectangle {
            objectName: "chipEstadoBloqueio"
            implicitWidth: linhaChip.implicitWidth + 24
            implicitHeight: linhaChip.implicitHeight + 10
            radius: height / 2
            color: Qt.rgba(ecra.ambar.r, ecra.ambar.g, ecra.ambar.b, 0.14)

            Row {
                id: linhaChip
                anchors.centerIn: parent
                spacing: 6

                Icone {
                    anchors.verticalCenter: parent.verticalCenter
                    nome: "schedule"
                    tamanho: 15
                    cor: ecra.ambar
                }
                Texto {
                    anchors.verticalCenter: parent.verticalCenter
                    text: estadoBloqueio.estadoTexto
                    color: ecra.ambar
                    font.family: Tema.fonteCorpo
                    font.bold: true
                    font.pixelSize: 12
                    font.letterSpacing: 0.8
                }
            }
        }
    }

    Component {
        id: textos

        Column {
            spacing: 14

            Texto {
                objectName: "tituloBloqueio"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: estadoBloqueio.tituloRico
                textFormat: Text.StyledText
                color: Tema.textoPrincipal
                font.family: Tema.fonteTitulos
                font.bold: true
                font.pixelSize: ecra.compacto ? 28 : 40
                wrapMode: Text.Wrap
            }
            Texto {
                objectName: "subtituloBloqueio"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: estadoBloqueio.subtitulo
                color: Tema.textoPrincipal
                font.family: Tema.fonteCorpo
                font.weight: Font.DemiBold
                font.pixelSize: 16
                wrapMode: Text.Wrap
            }
            Texto {
                objectName: "explicacaoBloqueio"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: estadoBloqueio.explicacao
                color: Tema.textoSecundario
                font.family: Tema.fonteCorpo
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
        }
    }

    Component {
        id: botaoVerificar

        Item {
            implicitWidth: botao.implicitWidth
            implicitHeight: botao.implicitHeight + 6

            Botao {
                id: botao
                objectName: "botaoVerificar"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 6
                width: ecra.compacto ? parent.width : implicitWidth
                focus: true
                autoFoco: !ecra.compacto
                icone: "refresh"
                rotulo: estadoBloqueio.rotuloVerificar
                aoAtivar: () => estadoBloqueio.verificarAgora()
            }
        }
    }

    Component {
        id: botaoPortal

        Botao {
            objectName: "botaoPortal"
            estilo: Tema.secundario
            icone: "link"
            rotulo: estadoBloqueio.tituloPortal
            aoAtivar: () => estadoBloqueio.abrirPortal()
        }
    }

    Component {
        id: cartaoAoLado

        Loader {
            sourceComponent: estadoBloqueio.temCartao ? contactos : portal
        }
    }

    Component {
        id: contactos

        ContactosFornecedor {
            objectName: "contactosBloqueio"
            cartao: estadoBloqueio.cartao
            compacto: ecra.compacto
        }
    }

    Component {
        id: portal

        Rectangle {
            objectName: "cartaoPortal"
            width: ecra.compacto ? conteudo.width : 260
            implicitHeight: colunaPortal.implicitHeight + 36
            radius: 20
            color: Tema.preenchimentoCartao

            Column {
                id: colunaPortal
                x: 18
                y: 18
                width: parent.width - 36
                spacing: 12

                Texto {
                    width: parent.width
                    text: estadoBloqueio.tituloPortal
                    color: Tema.destaque
                    font.family: Tema.fonteCorpo
                    font.bold: true
                    font.pixelSize: 12
                    font.letterSpacing: 0.8
                    wrapMode: Text.Wrap
                }
                Texto {
                    width: parent.width
                    text: estadoBloqueio.explicacaoPortal
                    color: Tema.textoSecundario
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    width: parent.width
                    height: textoCodigo.implicitHeight + 24
                    radius: 12
                    color: Qt.rgba(0, 0, 0, 0.3)
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.1)

                    Texto {
                        id: textoCodigo
                        objectName: "codigoPortal"
                        anchors.centerIn: parent
                        text: estadoBloqueio.codigo
                        color: estadoBloqueio.temCodigo ? Tema.textoPrincipal : Tema.textoSecundario
                        font.family: "monospace"
                        font.bold: true
                        font.pixelSize: estadoBloqueio.temCodigo ? 28 : 15
                        font.letterSpacing: estadoBloqueio.temCodigo ? 4 : 0
                    }
                }
            }
        }
    }
}
