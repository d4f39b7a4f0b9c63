// BarraNavegacao: the compact layout's floating bottom bar. Expanded it shows
// the five tabs with icon and label; collapsed (the content has scrolled) only
// the selected tab's icon, at the left. The first tap on the collapsed bar
// only expands it.
//   estado: the shell's EstadoConchaPrincipal.
import QtQuick
import Zuna

Item {
    id: barra

    required property EstadoConchaPrincipal estado
    readonly property bool recolhida: estado.deslocado

    height: fundo.height + 18

    Rectangle {
        id: fundo
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 18
        x: barra.recolhida ? 18 : (parent.width - width) / 2
        width: linha.width + 12
        height: 62
        radius: 31
        // Translucent in place of a blur, which this Qt offers no effect for.
        color: Qt.rgba(0x11 / 255, 0x17 / 255, 0x26 / 255, 0.88)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
        Behavior on x { NumberAnimation { duration: 180 } }

        Row {
            id: linha
            anchors.centerIn: parent
            spacing: 2

            Repeater {
                model: barra.estado.destinos

                AlvoFocavel {
                    id: entrada

                    required property int index
                    required property var modelData
                    readonly property bool selecionado: index === barra.estado.separadorAtual
                    readonly property string rotulo: modelData.chave.length > 0
                                                     ? Localizacoes.mensagens.texto(modelData.chave) : modelData.rotulo

                    visible: !barra.recolhida || selecionado
                    aoAtivar: () => barra.estado.tocarSeparadorCompacto(index)
                    Accessible.role: Accessible.Button
                    Accessible.name: rotulo
                    Accessible.selected: selecionado

                    Rectangle {
                        implicitWidth: barra.recolhida ? 50 : 68
                        implicitHeight: 50
                        radius: 25
                        color: entrada.selecionado ? Qt.rgba(1, 1, 1, 0.14) : "transparent"
                        Behavior on color { ColorAnimation { duration: 180 } }
                        Behavior on implicitWidth { NumberAnimation { duration: 180 } }

                        Column {
                            anchors.centerIn: parent
                            spacing: 2
                            Icone {
                                anchors.horizontalCenter: parent.horizontalCenter
                                nome: entrada.modelData.icone
                                tamanho: 22
                                cor: entrada.selecionado ? "white" : Tema.textoSecundario
                            }
                            Texto {
                                anchors.horizontalCenter: parent.horizontalCenter
                                visible: !barra.recolhida
                                text: entrada.rotulo
                                color: entrada.selecionado ? "white" : Tema.textoSecundario
                                font.family: Tema.fonteCorpo
                                font.pixelSize: 10
                            }
                        }
                    }
                }
            }
        }
    }
}
