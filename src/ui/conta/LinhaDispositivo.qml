// LinhaDispositivo: one device of the account on the devices page: a rounded
// tile with the class icon, the name (this device with its pill) and a line
// with its code and when it was last seen. This device's tile takes no focus;
// any other is a focusable area that removes it, with a red delete icon (a
// small ring while it is being removed).
//   nome, detalhe, icone, este, aRemover, aoRemover
import QtQuick
import Zuna

EntradaPagina {
    id: raiz

    property string nome
    property string detalhe
    property string icone: "devices"
    property bool este: false
    property bool aRemover: false
    property var aoRemover
    property NoFoco no: NoFoco { rotulo: "def-aparelho" }
    readonly property bool compacto: Tema.compacto

    alvo: area
    registavel: !raiz.este
    implicitHeight: area.height + 8

    AreaFocavel {
        id: area
        objectName: raiz.objectName.length > 0 ? raiz.objectName + "Alvo" : ""
        enabled: !raiz.este
        width: raiz.width
        height: tileRaiz.implicitHeight
        no: raiz.no
        aoAtivar: () => { if (!raiz.aRemover && typeof raiz.aoRemover === "function") raiz.aoRemover() }
        Accessible.name: raiz.nome

        Rectangle {
            id: tileRaiz
            readonly property bool comPill: raiz.este
            readonly property bool comFim: !raiz.este
            width: area.width
            height: area.height
            implicitHeight: Math.max(60, linha.implicitHeight + 24)
            radius: 9
            color: Qt.rgba(1, 1, 1, 0.04)
            border.width: 1
            border.color: Qt.rgba(0x62 / 255, 0x6E / 255, 0x9C / 255, 0.35)

            Row {
                id: linha
                x: 14
                width: parent.width - 28
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                Icone {
                    anchors.verticalCenter: parent.verticalCenter
                    nome: raiz.icone
                    tamanho: 24
                    cor: Tema.destaque
                }

                Column {
                    id: textos
                    anchors.verticalCenter: parent.verticalCenter
                    width: linha.width - 36 - (tileRaiz.comFim ? 34 : 0)
                    spacing: 3

                    Row {
                        width: parent.width
                        spacing: 8
                        Texto {
                            id: textoNome
                            objectName: "nomeDispositivo"
                            width: Math.min(implicitWidth, parent.width - (pill.visible ? pill.width + 8 : 0))
                            text: raiz.nome
                            color: Tema.textoPrincipal
                            font.family: Tema.fonteCorpo
                            font.pixelSize: raiz.compacto ? 13 : 15
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        Rectangle {
                            id: pill
                            objectName: "etiquetaEsteAparelho"
                            visible: tileRaiz.comPill
                            anchors.verticalCenter: textoNome.verticalCenter
                            width: textoPill.implicitWidth + 14
                            height: textoPill.implicitHeight + 4
                            radius: height / 2
                            color: Qt.rgba(Tema.destaque.r, Tema.destaque.g, Tema.destaque.b, 0.18)
                            Texto {
                                id: textoPill
                                anchors.centerIn: parent
                                text: Localizacoes.mensagens.texto("este")
                                color: Tema.destaque
                                font.family: Tema.fonteCorpo
                                font.pixelSize: 11
                                font.weight: Font.Bold
                                font.letterSpacing: 0.8
                            }
                        }
                    }
                    Texto {
                        width: parent.width
                        text: raiz.detalhe
                        color: Tema.textoSecundario
                        font.family: Tema.fonteCorpo
                        font.pixelSize: raiz.compacto ? 11.5 : 12.5
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }

                Item {
                    visible: tileRaiz.comFim
                    width: 22
                    height: 22
                    anchors.verticalCenter: parent.verticalCenter
                    Icone {
                        objectName: "iconeRemover"
                        anchors.centerIn: parent
                        visible: !raiz.aRemover
                        nome: "delete_outline"
                        tamanho: 20
                        cor: Tema.erro
                    }
                    Item {
                        objectName: "anelRemover"
                        anchors.centerIn: parent
                        visible: raiz.aRemover
                        width: 16
                        height: 16
                        Rectangle {
                            anchors.fill: parent
                            radius: 8
                            color: "transparent"
                            border.width: 2
                            border.color: Qt.rgba(Tema.erro.r, Tema.erro.g, Tema.erro.b, 0.3)
                        }
                        Rectangle { width: 4; height: 4; radius: 2; color: Tema.erro; x: 6; y: 0 }
                        RotationAnimation on rotation {
                            running: raiz.aRemover
                            from: 0; to: 360; duration: 900; loops: Animation.Infinite
                        }
                    }
                }
            }
        }
    }
}
