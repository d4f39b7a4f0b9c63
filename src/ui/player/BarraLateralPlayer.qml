// BarraLateralPlayer: the live side bar of phones and tablets: at the top
// right the channel picker, the guide (when the channel has one), the options
// and the favourite star; against the right edge, the zap column. A touch on
// either group keeps the controls up. EstadoEcraPlayer decides what shows.
//   estado (EstadoEcraPlayer), insetTopo, insetDireita
import QtQuick
import Zuna

Item {
    id: barra

    required property EstadoEcraPlayer estado
    property real insetTopo: 0
    property real insetDireita: 0
    readonly property bool compacta: estado.barraLateralCompacta(width)
    // Phones and tablets only, whose layout is always the compact one.
    readonly property real margemDireita: Tema.margemHorizontalPagina(true) + insetDireita

    Row {
        id: linhaTopo
        objectName: "linhaBarraLateral"
        anchors.top: parent.top
        anchors.topMargin: barra.insetTopo + 10
        anchors.right: parent.right
        anchors.rightMargin: barra.margemDireita
        spacing: 4

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Repeater {
                model: barra.estado.botoesBarraLateral
                BotaoLateralPlayer {
                    required property var modelData
                    objectName: "lateral-" + modelData.tipo
                    anchors.verticalCenter: parent.verticalCenter
                    icone: modelData.icone
                    rotulo: Localizacoes.mensagens.texto(modelData.chave)
                    compacto: barra.compacta
                    aoAtivar: () => barra.estado.ativarBotaoLateral(modelData.tipo)
                    onPremido: barra.estado.reiniciarTemporizadorControlos()
                }
            }
        }
        BotaoRedondoPlayer {
            objectName: "lateral-favorito"
            anchors.verticalCenter: parent.verticalCenter
            icone: barra.estado.canalFavorito ? "star" : "star_border"
            corIcone: barra.estado.canalFavorito ? "#F5B301" : "white"
            rotulo: Localizacoes.mensagens.texto(barra.estado.canalFavorito ? "tirarDosFavoritos" : "adicionarAosFavoritos")
            aoAtivar: () => barra.estado.ativarBotaoLateral("favorito")
            onPremido: barra.estado.reiniciarTemporizadorControlos()
        }
    }

    Column {
        objectName: "zapBarraLateral"
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: barra.margemDireita
        spacing: 4

        BotaoRedondoPlayer {
            objectName: "lateral-subir"
            anchors.horizontalCenter: parent.horizontalCenter
            icone: "keyboard_arrow_up"
            disco: true
            rotulo: Localizacoes.mensagens.texto("canalSeguinte")
            aoAtivar: () => barra.estado.ativarBotaoLateral("subir")
            onPremido: barra.estado.reiniciarTemporizadorControlos()
        }
        Texto {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Localizacoes.mensagens.texto("canalRotulo")
            color: "white"
            font.family: Tema.fonteCorpo
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
        BotaoRedondoPlayer {
            objectName: "lateral-descer"
            anchors.horizontalCenter: parent.horizontalCenter
            icone: "keyboard_arrow_down"
            disco: true
            rotulo: Localizacoes.mensagens.texto("canalAnterior")
            aoAtivar: () => barra.estado.ativarBotaoLateral("descer")
            onPremido: barra.estado.reiniciarTemporizadorControlos()
        }
    }
}
