// EcraPlayer: the routes /player/canal/:id, /player/titulo/:id and
// /player/episodio/:id/:episodio. The video with, over it, the loading
// spinner, the error panel, the network notice, the centred notices, the
// controls, the typed channel number and the live channel card. Every decision
// is EstadoEcraPlayer's; this file lays out and forwards input.
//   tipoReproducao ("canal", "filme", "episodio"), idConteudo, indiceFonte, idEpisodio: the route's.
import QtQuick
import QtQuick.Controls
import Zuna

FocusScope {
    id: ecra
    objectName: "ecraPlayer"

    required property string tipoReproducao
    required property string idConteudo
    required property var indiceFonte
    required property var idEpisodio
    readonly property EstadoEcraPlayer estado: estadoPlayer
    // The subtitle settings the overlay draws with.
    readonly property var definicoesPlayer: estadoPlayer.escopo ? estadoPlayer.escopo.definicoes : null
    readonly property real margem: Tema.margemHorizontalPagina(Tema.compacto)

    focus: true

    EstadoEcraPlayer {
        id: estadoPlayer
        tipoReproducao: ecra.tipoReproducao
        idConteudo: ecra.idConteudo
        indiceFonte: ecra.indiceFonte
        idEpisodio: ecra.idEpisodio
        escopo: EscopoApp
        onFocarRepouso: ecra.forceActiveFocus()
        onRestaurarFocoControlos: Foco.executarAposFrame(ecra, () => {
            if (camadaControlos.item)
                camadaControlos.item.restaurarFoco()
            // Controls with nothing to take the focus (no entries yet): the
            // screen keeps the keys rather than leave them to nobody.
            if (!ecra.activeFocus)
                ecra.forceActiveFocus()
        })
    }

    Component.onCompleted: Foco.executarAposFrame(ecra, () => estadoPlayer.aoPrimeiroFrame())

    // Minimised, the video pauses; it does not resume by itself.
    Connections {
        target: ecra.Window.window
        function onVisibilityChanged(visibilidade) { estadoPlayer.aoMudarVisibilidadeJanela(visibilidade) }
    }
    Component.onDestruction: estadoPlayer.libertar()

    // The idle focus: the back keys (every key ends here as handled).
    Keys.onPressed: (evento) => { evento.accepted = estadoPlayer.aoTeclarRetroceder(evento.key, true, evento.isAutoRepeat) }
    Keys.onReleased: (evento) => { evento.accepted = estadoPlayer.aoTeclarRetroceder(evento.key, false, evento.isAutoRepeat) }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    SuperficieVideo {
        id: video
        objectName: "videoPlayer"
        anchors.fill: parent
        saida: estadoPlayer.controlador ? estadoPlayer.controlador.saidaVideo : null
    }

    // The pointer: movement shows the pointer and the controls, a click plays
    // or pauses at once, a double click (its first click included) toggles full screen.
    MouseArea {
        objectName: "camadaRato"
        anchors.fill: parent
        visible: !estadoPlayer.camadaToque
        hoverEnabled: true
        cursorShape: estadoPlayer.cursorVisivel ? Qt.ArrowCursor : Qt.BlankCursor
        onPositionChanged: estadoPlayer.aoMoverRato()
        onClicked: estadoPlayer.aoClicarVideo()
        onDoubleClicked: estadoPlayer.aoDuploCliqueVideo()
        Component.onCompleted: estadoPlayer.definirIntervaloDuploClique(Qt.styleHints.mouseDoubleClickInterval)
    }

    // An online subtitle, drawn by the screen itself (the engine's own is off meanwhile).
    CamadaLegendas {
        objectName: "camadaLegendas"
        anchors.fill: parent
        relogio: estadoPlayer.relogioLegendas
        elevacao: estadoPlayer.posicaoLegendas
        fator: definicoesPlayer ? definicoesPlayer.tamanhoLegenda : 1.0
        cor: definicoesPlayer ? definicoesPlayer.corLegenda : 0
        fundo: definicoesPlayer ? definicoesPlayer.fundoLegenda : 0
    }

    // Touch, on phones and tablets: a tap toggles the controls; films and
    // episodes take a double tap in the outer thirds as a seek (a single tap
    // waits for the double-tap interval); live TV zaps with a vertical swipe,
    // and a swipe in from an edge opens a picker.
    Item {
        id: camadaToque
        objectName: "camadaToque"
        anchors.fill: parent
        visible: estadoPlayer.camadaToque
        enabled: visible
        property real ultimaVelocidade: 0

        // An item, not a handler: a tap that a control over the video took
        // (the centre transport, the seek bar) never reaches it.
        MouseArea {
            objectName: "toquesVideo"
            anchors.fill: parent
            onClicked: (toque) => estadoPlayer.gestos.aoToque(1, toque.x, camadaToque.width)
            onDoubleClicked: (toque) => estadoPlayer.gestos.aoToque(2, toque.x, camadaToque.width)
        }
        // From an edge: the channel picker, the guide or the episodes.
        DragHandler {
            acceptedDevices: PointerDevice.TouchScreen
            yAxis.enabled: false
            target: null
            property real anterior: 0
            property real velocidade: 0
            onActiveChanged: {
                if (active) {
                    anterior = 0
                    velocidade = 0
                    estadoPlayer.gestos.aoIniciarArrastoHorizontal(centroid.pressPosition.x, camadaToque.width)
                } else {
                    estadoPlayer.gestos.aoTerminarArrastoHorizontal(velocidade)
                }
            }
            onTranslationChanged: {
                estadoPlayer.gestos.aoArrastarHorizontal(translation.x - anterior)
                anterior = translation.x
                velocidade = centroid.velocity.x
            }
        }
        DragHandler {
            acceptedDevices: PointerDevice.TouchScreen
            xAxis.enabled: false
            enabled: estadoPlayer.eCanal
            target: null
            property real anterior: 0
            onActiveChanged: {
                if (active) {
                    anterior = 0
                    estadoPlayer.gestos.aoIniciarArrastoVertical()
                } else {
                    estadoPlayer.gestos.aoTerminarArrastoVertical(camadaToque.ultimaVelocidade)
                }
            }
            onTranslationChanged: {
                estadoPlayer.gestos.aoArrastarVertical(translation.y - anterior)
                anterior = translation.y
                camadaToque.ultimaVelocidade = centroid.velocity.y
            }
        }
    }

    BusyIndicator {
        objectName: "spinnerPlayer"
        anchors.centerIn: parent
        width: 56
        height: 56
        running: visible
        visible: estadoPlayer.mostrarSpinner
    }

    Rectangle {
        objectName: "painelErroPlayer"
        visible: estadoPlayer.textoErro.length > 0 && estadoPlayer.avisoRede < 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: 96
        width: Math.min(textoErroPlayer.implicitWidth + 40, ecra.width - 2 * ecra.margem)
        height: textoErroPlayer.implicitHeight + 28
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.78)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.16)

        Texto {
            id: textoErroPlayer
            objectName: "textoErroPlayer"
            anchors.centerIn: parent
            width: parent.width - 40
            text: estadoPlayer.textoErro
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 16
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    IndicadorRede {
        visible: estadoPlayer.avisoRede >= 0
        aviso: estadoPlayer.avisoRede
        texto: estadoPlayer.textoAvisoRede
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: ecra.margem
    }

    // The aspect label, 1.4 s after each change.
    AvisoCentral {
        objectName: "rotuloAspeto"
        texto: estadoPlayer.rotuloAspetoVisivel ? estadoPlayer.textoAspeto : ""
        anchors.centerIn: parent
    }

    AvisoCentral {
        objectName: "avisoLegenda"
        texto: estadoPlayer.textoAviso
        anchors.centerIn: parent
    }

    AvisoCentral {
        objectName: "avisoRetorno"
        texto: estadoPlayer.textoRetorno
        duracao: 150
        anchors.verticalCenter: parent.verticalCenter
        x: (ecra.width - width) / 2 + (estadoPlayer.retornoDireita ? 0.66 : -0.66) * (ecra.width - width) / 2
    }

    // Movement over the controls counts as movement over the video. Only a
    // real move counts: the hover the scene repeats when items come and go
    // under a still pointer must not bring the controls back.
    HoverHandler {
        // A pointer's movement: touches on phones and tablets have their own
        // layer (and the hover a touch leaves behind is no movement).
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        enabled: !estadoPlayer.camadaToque
        property point ultimo
        property bool comUltimo: false
        onPointChanged: {
            const p = point.scenePosition
            if (!hovered)
                return
            const mexeu = comUltimo && (p.x !== ultimo.x || p.y !== ultimo.y)
            ultimo = p
            comUltimo = true
            if (mexeu)
                Qt.callLater(estadoPlayer.aoMoverRato)
        }
    }

    // The controls fade in and out over 200 ms; hidden they take no input, and
    // each appearance is a new instance.
    Loader {
        id: camadaControlos
        objectName: "camadaControlos"
        anchors.fill: parent
        readonly property bool pedidos: estadoPlayer.controlosVisiveis
        active: false
        focus: pedidos
        enabled: pedidos
        opacity: 0
        function mostrar() {
            desaparecer.stop()
            active = false
            opacity = 0
            active = true
            aparecer.start()
        }
        onPedidosChanged: {
            if (pedidos) {
                mostrar()
            } else {
                aparecer.stop()
                desaparecer.start()
            }
        }
        Component.onCompleted: if (pedidos) mostrar()
        NumberAnimation {
            id: aparecer
            target: camadaControlos
            property: "opacity"
            to: 1
            duration: 200
        }
        NumberAnimation {
            id: desaparecer
            target: camadaControlos
            property: "opacity"
            to: 0
            duration: 200
            onFinished: if (!camadaControlos.pedidos) camadaControlos.active = false
        }
        sourceComponent: ControlosPlayer {
            estado: estadoPlayer
        }
    }

    // Near the end of an episode: the episodes left in the season and the next one.
    Column {
        objectName: "cartaoProximoEpisodio"
        visible: estadoPlayer.mostrarProximoEpisodio
        anchors.right: parent.right
        anchors.rightMargin: ecra.margem
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 48
        spacing: 8

        Texto {
            objectName: "textoEpisodiosRestantes"
            visible: text.length > 0
            anchors.right: parent.right
            text: estadoPlayer.textoEpisodiosRestantes
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 14
        }

        Pulsacao {
            anchors.right: parent.right
            Botao {
                objectName: "botaoProximoEpisodio"
                rotulo: estadoPlayer.textoProximoEpisodio
                icone: "skip_next"
                aoAtivar: () => estadoPlayer.tocarProximoEpisodio()
            }
        }
    }

    // The skip chip: a tap on phones and tablets, the select keys elsewhere.
    Pulsacao {
        objectName: "chipSaltar"
        visible: estadoPlayer.textoSalto.length > 0
        anchors.right: parent.right
        anchors.rightMargin: ecra.margem
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 48

        Rectangle {
            width: textoChip.implicitWidth + 36
            height: textoChip.implicitHeight + 20
            radius: 10
            color: Qt.rgba(0, 0, 0, 0.72)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.2)

            Texto {
                id: textoChip
                anchors.centerIn: parent
                text: estadoPlayer.textoSalto
                color: Tema.textoPrincipal
                font.family: Tema.fonteCorpo
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }

            MouseArea {
                anchors.fill: parent
                enabled: estadoPlayer.camadaToque
                onClicked: estadoPlayer.saltarOferta()
            }
        }
    }

    IndicadorNumeroCanal {
        visible: estadoPlayer.digitosCanal.length > 0
        digitos: estadoPlayer.digitosCanal
        anchors.top: parent.top
        anchors.topMargin: 48
        anchors.right: parent.right
        anchors.rightMargin: ecra.margem
    }

    Loader {
        objectName: "camadaCartaoCanal"
        active: estadoPlayer.mostrarCartaoCanal
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: ecra.margem
        anchors.rightMargin: ecra.margem
        anchors.bottomMargin: 48
        height: item ? item.implicitHeight : 0
        sourceComponent: CartaoCanalAoVivo {
            estado: estadoPlayer
        }
    }

    // Phones and tablets on live TV: the side bar with the live actions.
    Loader {
        objectName: "camadaBarraLateral"
        anchors.fill: parent
        active: estadoPlayer.mostrarBarraLateral
        sourceComponent: BarraLateralPlayer {
            estado: estadoPlayer
        }
    }
}
