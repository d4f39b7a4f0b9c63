// EcraLigar (/ligar): links the device to an account and starts the first
// catalogue load. It shows the wordmark or the loading panel while it works,
// and the pairing code (as text and, on wide layouts, as a QR code) when the
// device has no list yet. Every decision is EstadoEcraLigar's.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    readonly property bool compacto: Tema.compacto
    property var textos: Localizacoes.mensagens
    readonly property EstadoEcraLigar estado: estadoLigar

    EstadoEcraLigar {
        id: estadoLigar
        escopo: EscopoApp
        comQr: !ecra.compacto
    }

    Component.onCompleted: Foco.executarAposFrame(ecra, () => estadoLigar.arrancar())

    FundoEcra {
        anchors.fill: parent
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        contentHeight: Math.max(height, corpo.height + 64)
        boundsBehavior: Flickable.StopAtBounds

        Loader {
            id: corpo
            objectName: "corpoLigar"
            readonly property real margem: Tema.margemHorizontalPagina(ecra.compacto)
            width: Math.min(ecra.compacto ? 440 : 940, rolagem.width - 2 * margem)
            x: (rolagem.width - width) / 2
            y: Math.max(32, (rolagem.contentHeight - height) / 2)
            focus: true
            sourceComponent: estadoLigar.vista === EstadoEcraLigar.Codigo ? vistaCodigo
                           : estadoLigar.vista === EstadoEcraLigar.Carregamento ? vistaCarregamento
                           : vistaLogotipo
        }
    }

    Component {
        id: vistaLogotipo
        Item {
            objectName: "vistaLogotipo"
            implicitHeight: 200
            LogotipoTexto {
                anchors.centerIn: parent
            }
        }
    }

    Component {
        id: vistaCarregamento
        ConteudoCarregamentoCatalogo {
            objectName: "vistaCarregamento"
            texto: estadoLigar.textoCarregamento
        }
    }

    Component {
        id: vistaCodigo

        FocusScope {
            objectName: "vistaCodigo"
            implicitHeight: colunaCodigo.implicitHeight

            Column {
                id: colunaCodigo
                width: parent.width
                spacing: 28

                Grid {
                    id: blocos
                    width: parent.width
                    columns: ecra.compacto ? 1 : 3
                    columnSpacing: 40
                    rowSpacing: 28
                    verticalItemAlignment: Grid.AlignVCenter

                    Column {
                        id: blocoTexto
                        width: ecra.compacto ? blocos.width : blocos.width - cartaoCodigo.width - 1 - 2 * blocos.columnSpacing
                        spacing: 20

                        TituloDestaque {
                            objectName: "tituloLigar"
                            width: parent.width
                            textos: ecra.textos
                            texto: ecra.textos.texto("entreNa")
                            font.pixelSize: ecra.compacto ? 28 : 44
                        }

                        Texto {
                            objectName: "subtituloLigar"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            readonly property bool falhou: estadoLigar.erroCarga.length > 0
                            text: falhou ? estadoLigar.erroCarga : ecra.textos.texto("useOSeuCelularOuComputadorPara")
                            color: falhou ? Tema.erro : Tema.textoSecundario
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 16
                            font.weight: falhou ? Font.DemiBold : Font.Normal
                            wrapMode: Text.Wrap
                        }

                        Botao {
                            objectName: "botaoDemo"
                            anchors.horizontalCenter: parent.horizontalCenter
                            rotulo: ecra.textos.texto("usarDadosDeDemonstracao")
                            estilo: Tema.secundario
                            autoFoco: true
                            no: estadoLigar.noDemo
                            aoAtivar: () => estadoLigar.entrarDemo()
                        }
                    }

                    Rectangle {
                        visible: !ecra.compacto
                        width: 1
                        height: cartaoCodigo.height * 0.8
                        color: Qt.rgba(Tema.contorno.r, Tema.contorno.g, Tema.contorno.b, 0.35)
                    }

                    Column {
                        id: cartaoCodigo
                        objectName: "cartaoCodigo"
                        width: ecra.compacto ? blocos.width : 260
                        spacing: 14

                        Rectangle {
                            visible: !ecra.compacto
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 260
                            height: 260
                            radius: 16
                            color: "white"

                            CodigoQr {
                                objectName: "qr-emparelhar"
                                anchors.fill: parent
                                anchors.margins: 8
                                visible: estadoLigar.enderecoQr.length > 0
                                texto: estadoLigar.enderecoQr
                            }
                            Icone {
                                visible: estadoLigar.enderecoQr.length === 0
                                anchors.centerIn: parent
                                nome: "qr_code"
                                tamanho: 140
                                cor: "#C9CED8"
                            }
                        }

                        Texto {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: ecra.textos.emMaiusculas(ecra.textos.texto("codigoDeEmparelhamento"))
                            color: Tema.textoSecundario
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 12
                            font.weight: Font.Bold
                            font.letterSpacing: 1.5
                        }

                        Rectangle {
                            width: parent.width
                            height: caixa.implicitHeight + 24
                            radius: 12
                            color: Tema.superficie
                            border.width: 1
                            border.color: Qt.rgba(Tema.contorno.r, Tema.contorno.g, Tema.contorno.b, 0.35)

                            Texto {
                                id: caixa
                                objectName: "caixaCodigo"
                                anchors.centerIn: parent
                                width: parent.width - 24
                                horizontalAlignment: Text.AlignHCenter
                                readonly property bool temCodigo: estadoLigar.codigo.length > 0 && !estadoLigar.aPedirCodigo
                                text: estadoLigar.textoCodigo
                                color: temCodigo ? Tema.textoPrincipal : Tema.textoSecundario
                                font.family: "monospace"
                                font.pixelSize: temCodigo ? 34 : 15
                                font.weight: Font.Bold
                                font.letterSpacing: temCodigo ? 8 : 0
                                wrapMode: Text.Wrap
                            }
                        }

                        Texto {
                            objectName: "instrucoesLigar"
                            width: parent.width
                            textFormat: Text.StyledText
                            text: estadoLigar.instrucoes
                            color: Tema.textoSecundario
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 13
                            lineHeight: 1.25
                            wrapMode: Text.Wrap
                        }
                    }
                }

                Rectangle {
                    objectName: "notaLigar"
                    width: parent.width
                    height: nota.implicitHeight + 24
                    radius: 12
                    color: "#0B3A44"

                    Row {
                        id: nota
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 32
                        spacing: 10
                        Icone {
                            anchors.verticalCenter: parent.verticalCenter
                            nome: "info"
                            cor: Tema.destaque
                        }
                        Texto {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 30
                            text: ecra.textos.texto("assimQueEsteAparelhoFicarLigadoA")
                            color: Tema.textoPrincipal
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
}
