// ControloSegmentado: a segmented choice in one focus stop: the title (and an
// optional text under it) beside a strip of chips, one per option, the chosen
// one tinted with the accent. It never changes its choice itself: Left, Right
// and the activation keys (RegrasFormulario.segmentado) and clicks call
// aoMudar, and the page passes the new `selecionado` back.
//   titulo, subtitulo, opcoes ([{valor, rotulo}]), selecionado, aoMudar(valor)
import QtQuick
import Zuna

EntradaPagina {
    id: raiz

    property string titulo
    property string subtitulo
    property var opcoes: []
    property var selecionado
    property var aoMudar
    property NoFoco no: NoFoco { rotulo: "def-segmentado" }
    readonly property bool compacto: Tema.compacto
    readonly property int indiceSelecionado: {
        for (let i = 0; i < opcoes.length; ++i)
            if (opcoes[i].valor === selecionado)
                return i
        return -1
    }
    readonly property bool empilhado: compacto && opcoes.length > 2

    function escolher(i) {
        if (i >= 0 && i < opcoes.length && typeof aoMudar === "function")
            aoMudar(opcoes[i].valor)
    }

    alvo: foco
    implicitHeight: foco.height + 8

    Item {
        id: foco
        objectName: raiz.objectName.length > 0 ? raiz.objectName + "Foco" : ""
        width: raiz.width
        height: caixa.height
        enabled: raiz.opcoes.length > 0
        activeFocusOnTab: true
        Accessible.role: Accessible.PageTabList
        Accessible.name: raiz.titulo

        Component.onCompleted: raiz.no.ligar(foco)
        Component.onDestruction: raiz.no.desligar(foco)
        onActiveFocusChanged: if (activeFocus) Foco.rolarParaVista(foco)
        Keys.onPressed: (evento) => {
            const i = RegrasFormulario.segmentado(evento.key, evento.isAutoRepeat, raiz.indiceSelecionado,
                                                  raiz.opcoes.length)
            if (i >= 0) {
                raiz.escolher(i)
                evento.accepted = true
            }
        }

        Rectangle {
            id: caixa
            width: parent.width
            height: raiz.empilhado ? textos.implicitHeight + faixa.height + 8 + 24
                                   : Math.max(textos.implicitHeight, faixa.height) + 24
            radius: 9
            color: Qt.rgba(1, 1, 1, 0.04)
            border.width: foco.activeFocus && !raiz.compacto ? 2 : 1
            border.color: foco.activeFocus && !raiz.compacto ? "white" : Qt.rgba(0x62 / 255, 0x6E / 255, 0x9C / 255, 0.35)
            Behavior on border.width { NumberAnimation { duration: 150 } }

            Column {
                id: textos
                x: 14
                y: raiz.empilhado ? 12 : (caixa.height - implicitHeight) / 2
                width: raiz.empilhado ? caixa.width - 28 : caixa.width - 28 - faixa.width - 12
                spacing: 2
                Texto {
                    width: parent.width
                    text: raiz.titulo
                    color: Tema.textoPrincipal
                    font.family: Tema.fonteCorpo
                    font.pixelSize: raiz.compacto ? 13 : 15
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Texto {
                    width: parent.width
                    visible: raiz.subtitulo.length > 0
                    text: raiz.subtitulo
                    color: Tema.textoSecundario
                    font.family: Tema.fonteCorpo
                    font.pixelSize: raiz.compacto ? 11.5 : 12.5
                    wrapMode: Text.Wrap
                }
            }

            Rectangle {
                id: faixa
                x: raiz.empilhado ? 14 : caixa.width - width - 14
                y: raiz.empilhado ? textos.y + textos.implicitHeight + 8 : (caixa.height - height) / 2
                width: fichas.implicitWidth + 8
                height: fichas.implicitHeight + 8
                radius: 9
                color: Qt.rgba(0x08 / 255, 0x0B / 255, 0x14 / 255, 0.7)

                Row {
                    id: fichas
                    anchors.centerIn: parent
                    spacing: 4
                    Repeater {
                        model: raiz.opcoes
                        delegate: Rectangle {
                            required property var modelData
                            required property int index
                            readonly property bool escolhida: index === raiz.indiceSelecionado
                            objectName: "opcao" + index
                            implicitWidth: rotuloFicha.implicitWidth + 24
                            implicitHeight: rotuloFicha.implicitHeight + 14
                            radius: 7
                            color: escolhida ? Qt.rgba(0x22 / 255, 0xD3 / 255, 0xEE / 255, 0.16) : "transparent"
                            Texto {
                                id: rotuloFicha
                                anchors.centerIn: parent
                                text: modelData.rotulo
                                color: parent.escolhida ? Tema.destaque : Tema.textoSecundario
                                font.family: Tema.fonteCorpo
                                font.pixelSize: raiz.compacto ? 12.5 : 13.5
                                font.weight: Font.DemiBold
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: raiz.escolher(parent.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
