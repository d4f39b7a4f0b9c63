// CartaoCanalAoVivo: across the bottom while a channel plays and the controls
// show: the card (logo, number, name, live badge, the programme now and next)
// on the left and the video tags on the right.
//   estado: the player screen's state.
import QtQuick
import Zuna

Item {
    id: raiz
    objectName: "cartaoCanalAoVivo"

    required property EstadoEcraPlayer estado

    implicitHeight: Math.max(cartao.height, info.height)
    // What plays, made anew on every change of the screen.
    readonly property resumoReproducao resumo: estado.resumo
    readonly property bool comLogo: resumo.logo.length > 0
    // The widest the texts may be: the card shrinks before the tags.
    readonly property real larguraTextos: Math.max(60, raiz.width - info.width - 16 - 28 - (comLogo ? 48 : 0))

    Rectangle {
        id: cartao
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        width: coluna.implicitWidth + 28 + (raiz.comLogo ? 48 : 0)
        height: linha.implicitHeight + 24
        radius: 14
        color: Qt.rgba(0, 0, 0, 0.72)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)

        Row {
            id: linha
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12

            ImagemRemota {
                objectName: "logoCanalAoVivo"
                visible: raiz.comLogo
                width: 36
                height: 36
                url: raiz.resumo.logo
                tempoLimite: 6000
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                id: coluna
                spacing: 3

                Row {
                    spacing: 8
                    TextoTabular {
                        id: numeroCanal
                        objectName: "numeroCanalAoVivo"
                        visible: texto.length > 0
                        texto: raiz.resumo.numeroCanal
                        cor: Tema.textoSecundario
                        familia: Tema.fonteTitulos
                        tamanho: 18
                        peso: Font.Bold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Texto {
                        objectName: "nomeCanalAoVivo"
                        width: Math.min(implicitWidth, raiz.larguraTextos - insignia.width - 8
                                        - (numeroCanal.visible ? numeroCanal.width + 8 : 0))
                        text: raiz.resumo.titulo
                        elide: Text.ElideRight
                        color: Tema.textoPrincipal
                        font.family: Tema.fonteTitulos
                        font.pixelSize: 18
                        font.weight: Font.Bold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Rectangle {
                        id: insignia
                        objectName: "insigniaAoVivo"
                        width: textoAoVivo.implicitWidth + 14
                        height: textoAoVivo.implicitHeight + 4
                        radius: height / 2
                        color: "#FF3B5C"
                        anchors.verticalCenter: parent.verticalCenter
                        Texto {
                            id: textoAoVivo
                            anchors.centerIn: parent
                            text: Localizacoes.mensagens.texto("aoVivo")
                            color: "white"
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 11
                            font.weight: Font.Bold
                        }
                    }
                }
                Texto {
                    visible: text.length > 0
                    width: Math.min(implicitWidth, raiz.larguraTextos)
                    text: raiz.resumo.agora
                    elide: Text.ElideRight
                    color: Tema.textoPrincipal
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 14
                }
                Texto {
                    visible: text.length > 0
                    width: Math.min(implicitWidth, raiz.larguraTextos)
                    text: raiz.resumo.textoDepois
                    elide: Text.ElideRight
                    color: Tema.textoSecundario
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 13
                }
            }
        }
    }

    LinhaInfoVideo {
        id: info
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: raiz.width * 0.4
        etiquetas: raiz.estado.etiquetasVideo
    }
}
