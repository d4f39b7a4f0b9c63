// LinhaItemFolha: one entry of the grouped picker: the number column (or a
// thumbnail with its progress or watched mark), the title with the favourite
// star, the line on now, and a dot on what is playing.
//   item: {titulo, agora, numero, comMiniatura, emReproducao, miniatura, progresso, visto, favorito, selecionado};
//   muitoEstreito, larguraNumero, toque (phones and tablets: at least 48 high), no, aoAtivar,
//   aoMudarFoco, aoPremirLongo
//   conteudoAssincrono: the row's look (backgrounds, texts, marks) is made over the next
//     frames rather than with the row; `conteudoPronto` says when it is there. A list that
//     opens hidden far down uses it, so a screenful of rows never holds up one frame.
import QtQuick
import Zuna

AlvoFocavel {
    id: linha

    required property var item
    property bool muitoEstreito: false
    property int larguraNumero: 48
    property bool toque: Tema.compacto
    readonly property bool comMiniatura: item.comMiniatura
    readonly property bool focoSimples: focado && !comMiniatura
    readonly property color corTitulo: focoSimples ? "#12141C"
                                      : item.selecionado ? (comMiniatura ? "#22D3EE" : "#EC1F9B") : "white"

    property bool conteudoAssincrono: false
    readonly property bool conteudoPronto: aspeto.status === Loader.Ready

    semRealce: true
    raio: 8
    implicitHeight: Math.max((aspeto.item ? aspeto.item.implicitHeight : 0) + 16, toque ? 48 : 44)

    Loader {
        id: aspeto
        anchors.fill: parent
        // A load under way finishes in its own time: turning it synchronous
        // when the list shows would make every pending row at once.
        asynchronous: linha.conteudoAssincrono || status === Loader.Loading
        sourceComponent: aspetoLinha
    }
    // A view lets go of a row by clearing its context and deleting it later:
    // a look still being made in between would be made for nothing, and fail.
    Component.onDestruction: aspeto.active = false

    Component {
        id: aspetoLinha
        Item {
            implicitHeight: conteudo.implicitHeight

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: linha.focoSimples ? Qt.rgba(0xE9 / 255, 0xEA / 255, 0xEE / 255, 0.94)
                     : linha.focado ? Qt.rgba(1, 1, 1, 0.24) : "transparent"
                Behavior on color { ColorAnimation { duration: 140 } }
            }
            Rectangle {
                visible: linha.comMiniatura && linha.focado
                width: 3
                height: parent.height
                color: "#22D3EE"
            }

            Row {
                id: conteudo
                x: 8
                width: parent.width - 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                TextoTabular {
                    visible: !linha.comMiniatura
                    width: linha.larguraNumero
                    anchors.verticalCenter: parent.verticalCenter
                    texto: linha.item.numero
                    cor: linha.focoSimples ? "#12141C" : linha.item.selecionado ? "#EC1F9B" : "#8792AD"
                    tamanho: 14
                    peso: Font.Bold
                }

                // The thumbnail with its marks, made only for entries that have one
                // (a channel list of thousands of rows has none).
                Loader {
                    active: linha.comMiniatura
                    visible: active
                    width: linha.muitoEstreito ? 96 : 116
                    height: width * 9 / 16
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: Item {
                        Rectangle {
                            anchors.fill: parent
                            radius: 8
                            color: "#161D30"
                            clip: true
                            ImagemRemota {
                                anchors.fill: parent
                                url: linha.item.miniatura
                                largura: parent.width
                                ajuste: ImagemRemota.Cobrir
                            }
                        }
                        Rectangle {
                            visible: linha.item.visto
                            anchors.top: parent.top
                            anchors.right: parent.right
                            anchors.margins: 4
                            width: 20
                            height: 20
                            radius: 10
                            color: Qt.rgba(0, 0, 0, 0.54)
                            Icone { anchors.centerIn: parent; nome: "check"; tamanho: 14; cor: "#22D3EE" }
                        }
                        Rectangle {
                            visible: !linha.item.visto && linha.item.progresso > 0
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 3
                            color: Qt.rgba(0, 0, 0, 0.45)
                            Rectangle {
                                width: parent.width * Math.max(0, Math.min(1, linha.item.progresso))
                                height: parent.height
                                color: "#22D3EE"
                            }
                        }
                    }
                }

                Column {
                    width: conteudo.width - (linha.comMiniatura ? (linha.muitoEstreito ? 96 : 116) : linha.larguraNumero)
                           - conteudo.spacing - (linha.item.emReproducao ? 16 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Texto {
                        visible: linha.comMiniatura && text.length > 0
                        text: linha.item.numero
                        color: linha.item.selecionado ? "#22D3EE" : "#8792AD"
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 11
                        font.weight: Font.Bold
                    }
                    Row {
                        width: parent.width
                        spacing: 4
                        Texto {
                            width: Math.min(implicitWidth, parent.width - (linha.item.favorito ? 20 : 0))
                            text: linha.item.titulo
                            color: linha.corTitulo
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Icone {
                            visible: linha.item.favorito
                            anchors.verticalCenter: parent.verticalCenter
                            nome: "star"
                            tamanho: 14
                            cor: linha.corTitulo
                        }
                    }
                    Texto {
                        visible: text.length > 0
                        width: parent.width
                        text: linha.item.agora
                        color: linha.focoSimples ? "#12141C" : linha.comMiniatura ? "#8792AD" : "white"
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                        maximumLineCount: linha.comMiniatura ? 3 : linha.focado ? 2 : 1
                        elide: Text.ElideRight
                    }
                }

                Rectangle {
                    visible: linha.item.emReproducao
                    width: 8
                    height: 8
                    radius: 4
                    color: linha.comMiniatura ? "#22D3EE" : "#EC1F9B"
                }
            }
        }
    }
}
