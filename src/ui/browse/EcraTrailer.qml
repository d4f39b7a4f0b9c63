// EcraTrailer: the trailer page (route /trailer?url=). No web player is
// embedded: a message takes its place; the close control goes back.
import QtQuick
import QtQuick.Controls
import Zuna

FocusScope {
    id: ecra

    property string url

    EstadoEcraTrailer {
        id: estadoTrailer
        url: ecra.url
    }

    Component.onCompleted: Foco.executarAposFrame(ecra, () => foco.forceActiveFocus())

    Rectangle {
        anchors.fill: parent
        color: "#111726"
    }

    FocusScope {
        id: foco
        objectName: "trailer"
        anchors.fill: parent
        focus: true
        Keys.onPressed: (evento) => { evento.accepted = estadoTrailer.tratarTecla(evento.key) }

        Texto {
            objectName: "mensagemTrailer"
            anchors.fill: parent
            anchors.margins: 24
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            text: Localizacoes.mensagens.texto("trailerNaoDisponivelAqui")
            color: "#8792AD"
            font.family: Tema.fonteCorpo
            font.pixelSize: 16
        }
    }

    BotaoIcone {
        objectName: "fecharTrailer"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 14
        anchors.rightMargin: 14
        width: 32
        height: 32
        redondo: true
        icone: "close"
        ToolTip.visible: sobPonteiro
        ToolTip.text: Localizacoes.mensagens.texto("fechar")
        aoAtivar: () => EscopoApp.roteador.retirar()
    }
}
