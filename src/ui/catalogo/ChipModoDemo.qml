// ChipModoDemo: says the demo catalogue is on screen and leads to the connect
// screen. The browsing shell places it centred at the bottom, `margemFundo`
// from the bottom edge (above the bottom navigation in the compact layout).
//   escopo: the scope record whose catalogue controller it follows (`EscopoApp` unless given).
//   roteador: where "/ligar" is pushed. abrir(rota): told of the route as it opens. focar(): gives the
//   focus to its action (the chip, or the bar's button), when it shows.
import QtQuick
import Zuna

Item {
    id: raiz

    property QtObject escopo: EscopoApp
    // Where the connect screen is opened (the scope's router unless given; none: only `abrir` is told).
    property QtObject roteador: EscopoApp.roteador
    signal abrir(string rota)
    readonly property real margemFundo: Tema.compacto ? 96 : 18
    readonly property VistaChipModoDemo vista: VistaChipModoDemo {
        escopo: raiz.escopo
        onAbrirRota: rota => {
            raiz.abrir(rota)
            if (raiz.roteador)
                raiz.roteador.empurrar(rota)
        }
    }

    function focar() {
        if (!raiz.visible)
            return false
        if (Tema.compacto)
            chip.forceActiveFocus()
        else
            botaoLigar.forceActiveFocus()
        return true
    }

    visible: raiz.vista.visivel
    implicitWidth: Tema.compacto ? chip.implicitWidth : barra.implicitWidth
    implicitHeight: Tema.compacto ? chip.implicitHeight : barra.implicitHeight

    // Compact layout: one tappable chip, two lines.
    AlvoFocavel {
        id: chip
        objectName: "chipDemo"
        visible: Tema.compacto
        raio: 18
        aoAtivar: () => raiz.vista.ativar()

        Rectangle {
            implicitWidth: textos.implicitWidth + 32
            implicitHeight: textos.implicitHeight + 16
            radius: 18
            color: Qt.rgba(0.07, 0.09, 0.15, 0.94)
            border.width: 1
            border.color: Qt.rgba(Tema.destaque.r, Tema.destaque.g, Tema.destaque.b, 0.45)

            Column {
                id: textos
                anchors.centerIn: parent
                spacing: 2

                Texto {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Localizacoes.mensagens.texto("modoDeDemonstracao")
                    color: Tema.destaque
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }

                Texto {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Localizacoes.mensagens.texto("ligarAMinhaLista")
                    color: "white"
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
        }
    }

    // Wide layout: a rounded bar with the flask, the title and a button.
    Rectangle {
        id: barra
        objectName: "barraDemo"
        visible: !Tema.compacto
        implicitWidth: conteudo.implicitWidth + 28
        implicitHeight: conteudo.implicitHeight + 16
        radius: height / 2
        color: Qt.rgba(0.07, 0.09, 0.15, 0.94)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)

        Row {
            id: conteudo
            anchors.centerIn: parent
            spacing: 12

            IconeFrasco {
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
            }

            Texto {
                anchors.verticalCenter: parent.verticalCenter
                text: Localizacoes.mensagens.texto("modoDeDemonstracao")
                color: Tema.destaque
                font.family: Tema.fonteCorpo
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }

            Botao {
                id: botaoLigar
                objectName: "botaoLigarDemo"
                anchors.verticalCenter: parent.verticalCenter
                estilo: Tema.secundario
                botaoCompacto: true
                rotulo: Localizacoes.mensagens.texto("ligarAMinhaLista")
                aoAtivar: () => raiz.vista.ativar()
            }
        }
    }
}
