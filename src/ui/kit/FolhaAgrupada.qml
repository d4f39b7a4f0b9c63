// FolhaAgrupada: the grouped picker, a side panel on the left (or right) edge
// with the entries of the current group, a group column that Left opens and a
// guide column that Right opens. Choosing an entry closes it with the entry's
// value; Escape and the backdrop close it without one. Opened by
// mostrarFolhaAgrupada; `pedido.folhaAgrupada` holds the state and decides.
import QtQuick
import QtQuick.Controls
import Zuna

Popup {
    id: folha

    required property PedidoModal pedido
    readonly property EstadoFolhaAgrupada estado: pedido.folhaAgrupada
    readonly property var curva: [0.215, 0.61, 0.355, 1.0, 1.0, 1.0]
    readonly property real larguraEcra: parent ? parent.width : 0
    readonly property real alturaEcra: parent ? parent.height : 0
    readonly property bool muitoEstreito: larguraEcra <= 480
    readonly property int colunaNumero: estado.larguraNumeros(muitoEstreito)

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    width: estado.larguraPainel(larguraEcra, muitoEstreito)
    height: alturaEcra
    x: estado.ladoEsquerdo ? 0 : larguraEcra - width
    y: 0
    Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] } }

    onClosed: folha.estado.dispensar()

    Binding {
        target: folha.estado
        property: "localidade"
        value: Localizacoes.localeName
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0x05 / 255, 0x08 / 255, 0x10 / 255, 0.7)
        Accessible.name: folha.estado.titulo
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 220
                          easing.type: Easing.Bezier; easing.bezierCurve: folha.curva }
        NumberAnimation { property: "x"; from: folha.estado.ladoEsquerdo ? -0.15 * folha.larguraEcra
                                                                         : folha.x + 0.15 * folha.larguraEcra
                          duration: 220; easing.type: Easing.Bezier; easing.bezierCurve: folha.curva }
    }
    // Out the way it came in, on the same curve.
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 220
                          easing.type: Easing.Bezier; easing.bezierCurve: folha.curva }
        NumberAnimation { property: "x"; to: folha.estado.ladoEsquerdo ? -0.15 * folha.larguraEcra
                                                                       : folha.larguraEcra - folha.width + 0.15 * folha.larguraEcra
                          duration: 220; easing.type: Easing.Bezier; easing.bezierCurve: folha.curva }
    }

    background: Rectangle {
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(0x0B / 255, 0x0F / 255, 0x1A / 255, folha.estado.ladoEsquerdo ? 0.9 : 0.66) }
            GradientStop { position: 1; color: Qt.rgba(0x0B / 255, 0x0F / 255, 0x1A / 255, folha.estado.ladoEsquerdo ? 0.66 : 0.9) }
        }
    }

    // Rows made while the list is hidden make their look over the next frames
    // (a jump far down would otherwise make a screenful of rows in one frame),
    // and take their height with it: entry `indice` is brought back into view
    // each time, and `acao` runs once every row in view or above it has its
    // look. The rows held ready above the view count too: one growing after
    // the list shows would push the rows below it, the current one out at the
    // bottom. Those below the view push nothing in it.
    function quandoLinhasProntas(indice, acao) {
        itens.conter(indice)
        const fundo = itens.vista.contentY + itens.vista.height
        if (itens.itensFeitos().some(linha => linha.conteudoPronto === false && linha.y < fundo))
            Foco.executarAposFrame(itens, () => folha.quandoLinhasProntas(indice, acao))
        else
            acao()
    }

    // After the first frame the list goes to the current entry; only then does it show.
    Component.onCompleted: Foco.executarAposFrame(itens, () => {
        if (folha.estado.contagemItens > 0) {
            itens.irParaIndice(folha.estado.indiceInicialItem, false, () => {
                folha.quandoLinhasProntas(folha.estado.indiceInicialItem, () => {
                    folha.estado.itensProntos = true
                    itens.focarAtual()
                })
            })
        } else {
            // Nothing to position: the opening goes on at once (phones and
            // tablets open onto the group column).
            ambito.forceActiveFocus()
            folha.estado.itensProntos = true
        }
    })

    Connections {
        target: folha.estado
        function onTerminou() { folha.close() }
        function onIrParaGrupo(linha) {
            Foco.executarAposFrame(grupos, () => grupos.irParaIndice(linha, false, () => {
                folha.estado.gruposProntos = true
                grupos.focarAtual()
            }))
        }
        function onIrParaPrimeiroItem() {
            Foco.executarAposFrame(itens, () => {
                if (folha.estado.contagemItens > 0)
                    itens.irParaIndice(0, true, () => itens.focarAtual())
                else
                    ambito.forceActiveFocus() // an empty group: the sheet keeps the keys
            })
        }
        function onIrParaPrograma(linha) {
            Foco.executarAposFrame(programas, () => programas.irParaIndice(linha, false, () => {
                folha.estado.guiaPronta = true
                programas.focarAtual()
            }))
        }
        function onFocarItens() { Foco.executarAposFrame(itens, () => itens.focarAtual()) }
    }

    contentItem: FocusScope {
        id: ambito
        objectName: "sheet-agrupado"

        // Only what the lists leave unhandled: Left from an empty group goes back to the groups.
        Keys.onLeftPressed: (evento) => {
            evento.accepted = folha.estado.variosGrupos && folha.estado.contagemItens === 0
                              && !folha.estado.gruposAbertos
            if (evento.accepted)
                folha.estado.abrirGrupos()
        }
        Accessible.role: Accessible.Dialog
        Accessible.name: folha.estado.titulo

        // A pointer's way to the columns on desktop and TV: Left and Right for
        // the mouse. They take no focus, so the keys' path is unchanged.
        Row {
            id: botoesColunas
            objectName: "botoesColunasFolha"
            visible: folha.estado.botoesColunas
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: 16
            spacing: 6

            BotaoColuna {
                objectName: "botaoGruposFolha"
                icone: "chevron_left"
                aberto: folha.estado.gruposAbertos
                rotulo: folha.estado.rotuloGrupos.length > 0 ? folha.estado.rotuloGrupos
                                                             : Localizacoes.mensagens.texto("grupos")
                onPremido: folha.estado.alternarGrupos()
            }
            BotaoColuna {
                objectName: "botaoGuiaFolha"
                visible: folha.estado.comGuia
                icone: "chevron_right"
                aberto: folha.estado.guiaAberta
                rotulo: Localizacoes.mensagens.texto("guia")
                onPremido: folha.estado.alternarGuia()
            }
        }

        Column {
            id: cabecalho
            x: 20
            y: 20
            width: parent.width - 40 - (botoesColunas.visible ? botoesColunas.width + 8 : 0)
            spacing: 4

            Texto {
                objectName: "cabecalhoFolhaAgrupada"
                width: parent.width
                text: folha.estado.cabecalhoAtual
                color: Tema.textoPrincipal
                font.family: Tema.fonteCorpo
                font.pixelSize: 20
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            // The hint line: what the arrow keys open; text only.
            Row {
                objectName: "dicaFolhaAgrupada"
                visible: folha.estado.variosGrupos && !folha.estado.gruposAbertos && !folha.estado.guiaAberta
                width: parent.width
                spacing: 14
                Texto {
                    objectName: "dicaGruposFolha"
                    text: "‹ " + (folha.estado.rotuloGrupos.length > 0 ? folha.estado.rotuloGrupos
                                                                      : Localizacoes.mensagens.texto("grupos"))
                    color: "#8792AD"
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 13
                }
                Texto {
                    objectName: "dicaGuiaFolha"
                    visible: folha.estado.comGuia
                    text: Localizacoes.mensagens.texto("guia") + " ›"
                    color: "#8792AD"
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 13
                }
            }
            Texto {
                visible: !folha.estado.variosGrupos && text.length > 0
                width: parent.width
                text: folha.estado.subtitulo
                color: "#8792AD"
                font.family: Tema.fonteCorpo
                font.pixelSize: 14
                elide: Text.ElideRight
            }
        }

        Row {
            id: corpo
            x: 12
            anchors.top: cabecalho.bottom
            anchors.topMargin: 14
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            width: parent.width - 24
            spacing: folha.muitoEstreito ? 10 : 14

            ListaFocavel {
                id: grupos
                objectName: "sheet-grupo"
                visible: folha.estado.variosGrupos && folha.estado.gruposAbertos
                opacity: folha.estado.gruposProntos ? 1 : 0
                enabled: folha.estado.gruposProntos
                width: visible ? (folha.muitoEstreito ? 172 : 232) : 0
                height: corpo.height
                prefixo: "sheet-grupo"
                espaco: 2
                // Rows only while the column shows: a closed column builds none.
                contagem: visible ? folha.estado.contagemGruposVisiveis : 0
                modelo: visible ? folha.estado.modeloGrupos : 0
                aoDireita: () => folha.estado.selecionarGrupo(folha.estado.grupoComFoco())
                aoEsquerda: () => {}
                construirItem: LinhaGrupoFolha {
                    required property int index
                    required property var model
                    readonly property var grupo: model
                    width: ListView.view.width
                    no: grupos.no(index)
                    rotulo: grupo.titulo
                    atual: grupo.atual
                    cabecalho: grupo.cabecalho
                    subgrupo: grupo.subgrupo
                    expandido: grupo.expandido
                    aoAtivar: () => folha.estado.selecionarGrupo(grupo.indice)
                    aoMudarFoco: (f) => { if (f) folha.estado.definirGrupoComFoco(grupo.indice) }
                }
            }

            Item {
                width: corpo.width - (grupos.visible ? grupos.width + corpo.spacing : 0)
                       - (colunaGuia.visible ? colunaGuia.width + corpo.spacing : 0)
                height: corpo.height

                ListaFocavel {
                    id: itens
                    objectName: "sheet-item"
                    anchors.fill: parent
                    opacity: folha.estado.itensProntos ? 1 : 0
                    enabled: folha.estado.itensProntos
                    prefixo: "sheet-item"
                    espaco: 4
                    contagem: folha.estado.contagemItens
                    modelo: folha.estado.modeloItens
                    aoEsquerda: folha.estado.variosGrupos
                                ? () => { if (folha.estado.guiaAberta) folha.estado.fecharGuia(); else folha.estado.abrirGrupos() }
                                : undefined
                    aoDireita: folha.estado.variosGrupos && folha.estado.comGuia ? () => folha.estado.abrirGuia() : undefined
                    construirItem: LinhaItemFolha {
                        required property int index
                        required property var model
                        width: ListView.view.width
                        no: itens.no(index)
                        item: model
                        toque: folha.estado.toque
                        muitoEstreito: folha.muitoEstreito
                        larguraNumero: folha.colunaNumero
                        conteudoAssincrono: !folha.estado.itensProntos
                        aoAtivar: () => folha.estado.escolher(index)
                        aoMudarFoco: (f) => { if (f && folha.estado.variosGrupos) folha.estado.definirItemAtual(index) }
                        aoPremirLongo: folha.estado.comGuia ? () => folha.estado.premirLongo(index) : undefined
                    }
                }

                Texto {
                    visible: folha.estado.contagemItens === 0
                    anchors.centerIn: parent
                    text: Localizacoes.mensagens.texto("listaVazia")
                    color: "#8792AD"
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 14
                }
            }

            Column {
                id: colunaGuia
                objectName: "colunaGuiaFolha"
                visible: folha.estado.variosGrupos && folha.estado.guiaAberta
                width: visible ? (folha.muitoEstreito ? 190 : 250) : 0
                height: corpo.height
                spacing: 8

                // A touch's way out of the guide column (Left for the keys).
                Icone {
                    objectName: "fecharGuiaFolha"
                    visible: folha.estado.toque
                    anchors.right: parent.right
                    nome: "close"
                    tamanho: 18
                    cor: "#8792AD"
                    TapHandler { onTapped: folha.estado.fecharGuia() }
                }
                Texto {
                    width: parent.width - 24
                    text: folha.estado.tituloItemAtual
                    color: Tema.textoPrincipal
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: folha.estado.programas.length > 0 ? 1 : 2
                    wrapMode: Text.Wrap
                }

                ListaFocavel {
                    id: programas
                    objectName: "sheet-epg"
                    visible: folha.estado.programas.length > 0
                    opacity: !folha.estado.focoNoGuia || folha.estado.guiaPronta ? 1 : 0
                    width: parent.width
                    height: parent.height - 30
                    prefixo: "sheet-epg"
                    espaco: 2
                    contagem: folha.estado.programas.length
                    aoEsquerda: () => folha.estado.voltarDoGuia()
                    aoDireita: () => {}
                    construirItem: LinhaGuiaFolha {
                        required property int index
                        width: ListView.view.width
                        no: programas.no(index)
                        programa: folha.estado.programas[index]
                        primeiro: index === 0
                    }
                }

                Column {
                    visible: folha.estado.programas.length === 0
                    width: parent.width
                    spacing: 8
                    Texto {
                        visible: folha.estado.agoraItemAtual.length === 0 && folha.estado.aSeguirItemAtual.length === 0
                        width: parent.width
                        text: Localizacoes.mensagens.texto("semInformacaoDaEpg")
                        color: "#8792AD"
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 13
                        font.italic: true
                        wrapMode: Text.Wrap
                    }
                    EtiquetaFolha {
                        visible: folha.estado.agoraItemAtual.length > 0
                        texto: Localizacoes.mensagens.texto("agora")
                    }
                    Texto {
                        visible: folha.estado.agoraItemAtual.length > 0
                        width: parent.width
                        text: folha.estado.agoraItemAtual
                        color: "white"
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }
                    EtiquetaFolha {
                        visible: folha.estado.aSeguirItemAtual.length > 0
                        texto: Localizacoes.mensagens.texto("aSeguir")
                    }
                    Texto {
                        visible: folha.estado.aSeguirItemAtual.length > 0
                        width: parent.width
                        text: folha.estado.aSeguirItemAtual
                        color: "#8792AD"
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
    component BotaoColuna: Rectangle {
        id: botao
        property string icone
        property string rotulo
        property bool aberto: false
        signal premido()
        width: 32
        height: 32
        radius: 16
        color: aberto || rato.containsMouse ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.06)
        Accessible.role: Accessible.Button
        Accessible.name: rotulo
        Icone {
            anchors.centerIn: parent
            nome: botao.icone
            tamanho: 20
            cor: "#C9D1E4"
        }
        MouseArea {
            id: rato
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: botao.premido()
        }
    }
}
