// ControlosPlayer: the overlay of the player while its controls show: the top
// bar (back, what plays, full screen), on phones and tablets the centre
// transport, and the bottom panel (video tags, the seek bar with its times,
// the first-level row, the pills of the options and the second-level row). On
// phones and tablets with the options open the whole overlay is the
// second-level sheet. It moves the focus among its parts and calls the
// screen; the decisions are EstadoEcraPlayer's and DisposicaoControlosPlayer's.
//   estado: the player screen's state.
import QtQuick
import QtQuick.Controls
import Zuna

FocusScope {
    id: controlos
    objectName: "player-controlos"

    required property EstadoEcraPlayer estado
    readonly property bool estreito: width <= 480
    readonly property bool aPedido: !estado.eCanal
    // What plays, read once per change of the screen for every line that draws it.
    readonly property resumoReproducao resumo: estado.resumo
    readonly property bool painelAberto: estado.painelOpcoesAberto
    readonly property var primeiroNivel: disposicao.primeiroNivel
    readonly property var segundoNivel: disposicao.segundoNivel
    readonly property real margem: Tema.margemHorizontalPagina(Tema.compacto)
    readonly property real tamanhoTempo: Tema.compacto ? 12 : 14

    DisposicaoControlosPlayer {
        id: disposicao
        estado: controlos.estado
        estreito: controlos.estreito
        onMostrarFolhaChanged: controlos.medirPainel()
    }
    BarraSeekArrastavel {
        id: arrasto
        estado: controlos.estado
    }
    TransporteCentral {
        id: transporte
        estado: controlos.estado
    }

    // On phones and tablets any touch on the controls keeps them up.
    PointHandler {
        acceptedDevices: PointerDevice.TouchScreen
        enabled: disposicao.toque
        onActiveChanged: controlos.estado.reiniciarTemporizadorControlos()
        onPointChanged: if (active) controlos.estado.reiniciarTemporizadorControlos()
    }

    // Places the focus: the seek bar of an on-demand stream, the first-level
    // row of a channel, the second level's first item while it is open.
    function restaurarFoco() {
        if (disposicao.mostrarFolha) {
            return
        }
        if (controlos.painelAberto) {
            if (linhaNivel2.contagem > 0) {
                linhaNivel2.indiceGuardado = 0
                linhaNivel2.focarAtual()
            }
        } else if (controlos.aPedido && barra.visible) {
            barra.forceActiveFocus()
        } else if (linhaTransporte.contagem > 0) {
            linhaTransporte.focarAtual()
        }
    }

    Component.onCompleted: Foco.executarAposFrame(controlos, () => controlos.restaurarFoco())
    onPainelAbertoChanged: Foco.executarAposFrame(controlos, () => controlos.restaurarFoco())

    Keys.onPressed: (evento) => {
        if (evento.key !== Qt.Key_Up && evento.key !== Qt.Key_Down)
            return
        if (controlos.painelAberto) {
            if (evento.key === Qt.Key_Up) {
                controlos.estado.fecharPainelOpcoes()
                evento.accepted = true
            }
            return
        }
        const alvos = [barra.visible ? barra : null, linhaTransporte.contagem > 0 ? linhaTransporte : null]
        if (Foco.moverFocoVertical(evento.key, evento.isAutoRepeat, alvos)) {
            evento.accepted = true
        } else if (evento.key === Qt.Key_Down && !evento.isAutoRepeat && controlos.segundoNivel.length > 0) {
            controlos.estado.abrirPainelOpcoes()
            evento.accepted = true
        }
    }

    // The share of the height the bottom panel covers, told to the screen.
    function medirPainel() {
        disposicao.medirPainel(painel.height, controlos.height)
    }
    onHeightChanged: medirPainel()

    // Phones and tablets with the options open: the sheet alone.
    Loader {
        anchors.fill: parent
        active: disposicao.mostrarFolha
        sourceComponent: FolhaSecundariaPlayer {
            entradas: controlos.segundoNivel
            aoAtivar: (indice) => disposicao.ativar(indice)
            aoFechar: () => controlos.estado.fecharPainelOpcoes()
        }
    }

    // Top bar.
    FundoPainelControlos {
        visible: !disposicao.mostrarFolha
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: barraTopo.height + 48
    }

    Row {
        id: barraTopo
        objectName: "barraTopoPlayer"
        visible: !disposicao.mostrarFolha
        x: controlos.margem
        y: 20
        width: controlos.width - 2 * controlos.margem
        spacing: 14

        Rectangle {
            objectName: "botaoVoltarPlayer"
            width: 44
            height: 44
            radius: 22
            color: areaVoltar.containsMouse ? Qt.rgba(1, 1, 1, 0.18) : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: Localizacoes.mensagens.texto("voltar")
            Icone {
                anchors.centerIn: parent
                nome: "arrow_back"
                tamanho: 26
            }
            MouseArea {
                id: areaVoltar
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: controlos.estado.sair()
            }
        }

        Column {
            width: barraTopo.width - 2 * (44 + barraTopo.spacing)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Texto {
                objectName: "tituloPlayer"
                visible: controlos.aPedido && text.length > 0
                width: parent.width
                text: controlos.resumo.titulo
                elide: Text.ElideRight
                color: Tema.textoPrincipal
                font.family: Tema.fonteTitulos
                font.pixelSize: 22
                font.weight: Font.Bold
            }
            Texto {
                objectName: "linhaFontePlayer"
                visible: !controlos.aPedido && text.length > 0
                width: parent.width
                text: controlos.resumo.linhaFonte
                elide: Text.ElideRight
                color: Tema.textoSecundario
                font.family: Tema.fonteCorpo
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Row {
                visible: controlos.resumo.rotuloEpisodio.length > 0
                width: parent.width
                spacing: 8
                Texto {
                    id: rotuloEpisodio
                    text: controlos.resumo.rotuloEpisodio
                    color: Tema.destaque
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    font.letterSpacing: 0.5
                }
                Texto {
                    width: parent.width - rotuloEpisodio.width - 8
                    text: controlos.resumo.tituloEpisodio
                    elide: Text.ElideRight
                    color: Tema.textoPrincipal
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 14
                }
            }
            // A film's second line: its duration, dimmer.
            Texto {
                objectName: "segundaLinhaPlayer"
                visible: text.length > 0
                width: parent.width
                text: controlos.resumo.segundaLinha
                elide: Text.ElideRight
                color: Tema.textoSecundario
                font.family: Tema.fonteCorpo
                font.pixelSize: 14
            }
        }

        BotaoEcraInteiro {
            estado: controlos.estado
        }
    }

    // Phones and tablets, films and episodes: rewind, play or pause, forward.
    Row {
        objectName: "transporteCentral"
        visible: disposicao.mostrarTransporteCentral
        anchors.centerIn: parent
        spacing: 34
        BotaoCentralTransporte {
            objectName: "centralRecuar"
            anchors.verticalCenter: parent.verticalCenter
            icone: transporte.iconeRecuar
            rotulo: transporte.rotuloRecuar
            aoAtivar: () => transporte.recuar()
        }
        BotaoCentralTransporte {
            objectName: "centralPausa"
            anchors.verticalCenter: parent.verticalCenter
            principal: true
            icone: transporte.iconePrincipal
            rotulo: transporte.rotuloPrincipal
            aoAtivar: () => transporte.alternarPausa()
        }
        BotaoCentralTransporte {
            objectName: "centralAvancar"
            anchors.verticalCenter: parent.verticalCenter
            icone: transporte.iconeAvancar
            rotulo: transporte.rotuloAvancar
            aoAtivar: () => transporte.avancar()
        }
    }

    // Bottom panel.
    FundoPainelControlos {
        visible: !disposicao.mostrarFolha
        emBaixo: true
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: painel.height + 40
    }

    Column {
        id: painel
        objectName: "painelControlos"
        visible: !disposicao.mostrarFolha
        x: controlos.margem
        width: controlos.width - 2 * controlos.margem
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        spacing: 14
        onHeightChanged: controlos.medirPainel()

        LinhaInfoVideo {
            visible: controlos.aPedido && !controlos.painelAberto && controlos.estado.etiquetasVideo.length > 0
            width: parent.width
            etiquetas: controlos.estado.etiquetasVideo
        }

        // The seek bar with the position and the duration.
        FocusScope {
            id: barra
            objectName: "player-barra"
            visible: controlos.aPedido && !controlos.painelAberto
            width: parent.width
            height: 28
            activeFocusOnTab: true

            readonly property bool ativa: barra.activeFocus || arrasto.comFracao
            readonly property InstantaneoQml instantaneo: controlos.estado.instantaneo

            Keys.onPressed: (evento) => {
                if (evento.key !== Qt.Key_Left && evento.key !== Qt.Key_Right)
                    return
                evento.accepted = true
                if (!evento.isAutoRepeat)
                    controlos.estado.avancarSegundos((evento.key === Qt.Key_Right ? 1 : -1) * controlos.estado.passoBarra)
            }

            TextoTabular {
                id: textoPosicao
                objectName: "textoPosicao"
                anchors.verticalCenter: parent.verticalCenter
                texto: arrasto.textoPosicao
                cor: barra.ativa ? "white" : Qt.rgba(1, 1, 1, 0.85)
                tamanho: controlos.tamanhoTempo
                peso: Font.DemiBold
            }
            Item {
                id: pista
                anchors.left: textoPosicao.right
                anchors.right: textoDuracao.left
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                height: barra.ativa ? 6 : 4
                readonly property real polegar: barra.ativa ? 16 : 12

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(1, 1, 1, 0.2)
                }
                Rectangle {
                    visible: barra.instantaneo.fracaoBuffer > 0
                    width: parent.width * barra.instantaneo.fracaoBuffer
                    height: parent.height
                    radius: height / 2
                    color: Qt.rgba(1, 1, 1, 0.3)
                }
                Rectangle {
                    objectName: "parteTocada"
                    width: parent.width * arrasto.fracao
                    height: parent.height
                    radius: height / 2
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Tema.azulMarca }
                        GradientStop { position: 1; color: Tema.rosaMarca }
                    }
                }
                Rectangle {
                    objectName: "polegarBarra"
                    width: pista.polegar
                    height: pista.polegar
                    radius: width / 2
                    anchors.verticalCenter: parent.verticalCenter
                    x: Math.max(0, Math.min(pista.width - width, pista.width * arrasto.fracao - width / 2))
                    color: "white"
                    border.width: barra.ativa ? 3 : 0
                    border.color: Tema.destaque
                }
            }
            TextoTabular {
                id: textoDuracao
                objectName: "textoDuracao"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                texto: barra.instantaneo.textoDuracao
                cor: barra.ativa ? "white" : Qt.rgba(1, 1, 1, 0.85)
                tamanho: controlos.tamanhoTempo
                peso: Font.DemiBold
            }
            // Phones and tablets: a tap or a horizontal drag on the bar, in a 48
            // high gesture area that keeps them from the video under it.
            MouseArea {
                objectName: "player-barra-arrastavel"
                visible: disposicao.barraArrastavel
                enabled: visible
                x: pista.x
                width: pista.width
                height: 48
                anchors.verticalCenter: parent.verticalCenter
                preventStealing: true
                property real inicioX: 0
                property bool arrastando: false
                onPressed: (rato) => {
                    inicioX = rato.x
                    arrastando = false
                }
                onPositionChanged: (rato) => {
                    if (!arrastando && Math.abs(rato.x - inicioX) >= Qt.styleHints.startDragDistance) {
                        arrastando = true
                        arrasto.arrastar(inicioX, width)
                    }
                    if (arrastando)
                        arrasto.arrastar(rato.x, width)
                }
                onReleased: (rato) => {
                    if (arrastando)
                        arrasto.terminarArrasto()
                    else
                        arrasto.tocar(rato.x, width)
                    arrastando = false
                }
                onCanceled: {
                    if (arrastando)
                        arrasto.terminarArrasto()
                    arrastando = false
                }
            }
        }

        Texto {
            objectName: "velocidadeSo"
            visible: !controlos.painelAberto && controlos.primeiroNivel.length === 0 && text.length > 0
            anchors.right: parent.right
            text: controlos.estado.textoVelocidade
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 14
            font.weight: Font.Bold
        }

        Item {
            visible: !controlos.painelAberto && controlos.primeiroNivel.length > 0
            width: parent.width
            height: visible ? linhaTransporte.height : 0

            LinhaFocavel {
                id: linhaTransporte
                objectName: "ctl-transporte"
                prefixo: "ctl-transporte"
                quebrarLinhas: true
                alinhamento: Qt.AlignHCenter
                width: parent.width
                espaco: controlos.estreito ? 16 : 24
                contagem: controlos.painelAberto ? 0 : controlos.primeiroNivel.length
                construirItem: BotaoTransporte {
                    required property int index
                    objectName: "ctl-transporte-" + index
                    entrada: controlos.primeiroNivel[index]
                    estreito: controlos.estreito
                    tamanho: disposicao.tamanhoBotao
                    no: linhaTransporte.no(index)
                    aoAtivar: () => disposicao.ativar(controlos.primeiroNivel[index].indice)
                }
            }
            Texto {
                objectName: "velocidadeLinha"
                visible: text.length > 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: controlos.estado.textoVelocidade
                color: Tema.textoPrincipal
                font.family: Tema.fonteCorpo
                font.pixelSize: 14
                font.weight: Font.Bold
            }
        }

        // The pills that open and close the second level.
        Rectangle {
            objectName: controlos.painelAberto ? "pilulaMenosOpcoes" : "pilulaMaisOpcoes"
            visible: controlos.painelAberto ? disposicao.mostrarPilulaMenos : disposicao.mostrarPilulaMais
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 30
            radius: 15
            color: areaPilula.containsMouse ? Qt.rgba(1, 1, 1, 0.24) : Qt.rgba(1, 1, 1, 0.12)
            Accessible.role: Accessible.Button
            Accessible.name: Localizacoes.mensagens.texto(controlos.painelAberto ? "menosOpcoes" : "maisOpcoes")
            Icone {
                anchors.centerIn: parent
                nome: controlos.painelAberto ? "keyboard_arrow_up" : "keyboard_arrow_down"
                tamanho: 24
            }
            MouseArea {
                id: areaPilula
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: controlos.painelAberto ? controlos.estado.fecharPainelOpcoes() : controlos.estado.abrirPainelOpcoes()
            }
            ToolTip.visible: areaPilula.containsMouse
            ToolTip.text: Accessible.name
        }

        LinhaFocavel {
            id: linhaNivel2
            objectName: "ctl-nivel2"
            visible: controlos.painelAberto
            prefixo: "ctl-nivel2"
            quebrarLinhas: true
            alinhamento: Qt.AlignHCenter
            width: parent.width
            espaco: 12
            contagem: controlos.painelAberto && !disposicao.mostrarFolha ? controlos.segundoNivel.length : 0
            construirItem: ItemNivel2 {
                required property int index
                entrada: controlos.segundoNivel[index]
                estreito: controlos.estreito
                no: linhaNivel2.no(index)
                aoAtivar: () => disposicao.ativar(controlos.segundoNivel[index].indice)
            }
        }
    }
}
