// CartaoCodigoLigacao: the pairing code on the account page: a caption, the
// code in large digits, a bar and the time left, two numbered steps and, wide,
// the QR code of the portal's login address with the code beside them.
//   codigo, textoRestante, progresso (0..1), enderecoQr, passos, largo
import QtQuick
import Zuna

Rectangle {
    id: raiz

    property string codigo
    property string textoRestante
    property real progresso: 0
    property string enderecoQr
    property var passos: []
    property bool largo: true

    implicitHeight: Math.max(coluna.implicitHeight, ladoQr.visible ? ladoQr.implicitHeight : 0) + 36
    radius: 14
    color: Qt.rgba(1, 1, 1, 0.03)
    border.width: 1
    border.color: Qt.rgba(0x62 / 255, 0x6E / 255, 0x9C / 255, 0.35)

    Column {
        id: coluna
        x: 18
        y: 18
        width: raiz.width - 36 - (ladoQr.visible ? ladoQr.width + 37 : 0)
        spacing: 10

        Texto {
            text: Localizacoes.mensagens.texto("codigoTemporario")
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 11
            font.weight: Font.Bold
            font.letterSpacing: 1.6
        }
        Texto {
            objectName: "codigoConta"
            width: parent.width
            text: raiz.codigo
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: raiz.largo ? 40 : 34
            font.weight: Font.Black
            font.letterSpacing: 6
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            maximumLineCount: 1
        }
        Rectangle {
            objectName: "barraCodigo"
            width: parent.width
            height: 4
            radius: 2
            color: Qt.rgba(1, 1, 1, 0.08)
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, raiz.progresso))
                height: parent.height
                radius: 2
                color: Tema.destaque
            }
        }
        Texto {
            objectName: "restanteCodigo"
            text: raiz.textoRestante
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 13
        }
        Repeater {
            model: raiz.passos
            Row {
                required property string modelData
                required property int index
                width: coluna.width
                spacing: 10
                Rectangle {
                    width: 20
                    height: 20
                    radius: 10
                    color: Qt.rgba(Tema.destaque.r, Tema.destaque.g, Tema.destaque.b, 0.18)
                    Texto {
                        anchors.centerIn: parent
                        text: index + 1
                        color: Tema.destaque
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 11
                        font.weight: Font.Bold
                    }
                }
                Texto {
                    width: parent.width - 30
                    text: modelData
                    color: Tema.textoPrincipal
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    Rectangle {
        visible: ladoQr.visible
        x: coluna.x + coluna.width + 18
        y: 18
        width: 1
        height: raiz.height - 36
        color: Qt.rgba(0x62 / 255, 0x6E / 255, 0x9C / 255, 0.35)
    }

    Column {
        id: ladoQr
        visible: raiz.largo && raiz.enderecoQr.length > 0
        x: raiz.width - 18 - width
        y: 18
        width: 168
        spacing: 8
        Rectangle {
            width: 168
            height: 168
            radius: 10
            color: "white"
            CodigoQr {
                objectName: "qr-conta-portal"
                anchors.fill: parent
                anchors.margins: 6
                texto: raiz.enderecoQr
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            Icone {
                anchors.verticalCenter: parent.verticalCenter
                nome: "photo_camera"
                tamanho: 16
                cor: Tema.textoSecundario
            }
            Texto {
                width: Math.min(implicitWidth, 140)
                text: Localizacoes.mensagens.texto("leiaComACamara")
                color: Tema.textoSecundario
                font.family: Tema.fonteCorpo
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
    }
}
