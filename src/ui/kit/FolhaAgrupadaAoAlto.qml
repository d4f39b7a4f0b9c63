// FolhaAgrupadaAoAlto: the grouped picker on a phone or tablet held upright: a
// bottom sheet 72% of the screen high with a handle, the heading, a row of
// group tabs (groups that are not headings) and the current group's entries;
// a long press on an entry opens its guide, with a close button back to the
// entries. Chosen by CamadaModais instead of FolhaAgrupada when
// `pedido.folhaAgrupada.emRetrato(...)` holds; the same state decides.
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
    readonly property bool mostraGuia: estado.variosGrupos && estado.guiaAberta

    objectName: "sheet-folha-ao-alto"
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    width: larguraEcra
    height: Math.round(alturaEcra * 0.72)
    x: 0
    y: alturaEcra - height

    onClosed: folha.estado.dispensar()

    Binding {
        target: folha.estado
        property: "localidade"
        value: Localizacoes.localeName
    }
    // The guide takes the list's place: its close button takes the focus.
    onMostraGuiaChanged: if (mostraGuia) Foco.executarAposFrame(colunaGuia, () => fecharGuia.forceActiveFocus())

    Overlay.modal: Rectangle {
        color: Qt.rgba(0x05 / 255, 0x08 / 255, 0x10 / 255, 0.7)
        Accessible.name: folha.estado.titulo
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 220
                          easing.type: Easing.Bezier; easing.bezierCurve: folha.curva }
        NumberAnimation { property: "y"; from: folha.alturaEcra - folha.height + 0.15 * folha.alturaEcra
                          to: folha.alturaEcra - folha.height
                          duration: 220; easing.type: Easing.Bezier; easing.bezierCurve: folha.curva }
    }
    // Out the way it came in, on the same curve.
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 220
                          easing.type: Easing.Bezier; easing.bezierCurve: folha.curva }
        NumberAnimation { property: "y"; to: folha.alturaEcra - folha.height + 0.15 * folha.alturaEcra
                          duration: 220; easing.type: Easing.Bezier; easing.bezierCurve: folha.curva }
    }

    // Rounded at the top only.
    background: Item {
        objectName: "fundoFolhaAoAlto"
        clip: true
        Rectangle {
            width: parent.width
            height: parent.height + 20
            radius: 20
            color: Qt.rgba(0x0B / 255, 0x0F / 255, 0x1A / 255, 0.95)
        }
    }

    // After the first frame the list goes to the current entry; only then does it show.
    Component.onCompleted: Foco.executarAposFrame(itens, () => {
        if (folha.estado.contagemItens > 0) {
            itens.irParaIndice(folha.estado.indiceInicialItem, false, () => {
                folha.estado.itensProntos = true
                itens.focarAtual()
            })
        } else {
            // Nothing to position: the opening goes on at once.
            ambito.forceActiveFocus()
            folha.estado.itensProntos = true
        }
    })

    Connections {
        target: folha.estado
        function onTerminou() { folha.close() }
        function onIrParaPrimeiroItem() {
            Foco.executarAposFrame(itens, () => {
                if (folha.estado.contagemItens > 0)
                    itens.irParaIndice(0, true, () => itens.focarAtual())
                else
                    ambito.forceActiveFocus()
            })
        }
        // No group column upright: the list takes the focus back (after the guide closed).
        function onIrParaGrupo(linha) {
            folha.estado.gruposProntos = true
            Foco.executarAposFrame(itens, () => itens.focarAtual())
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

        // What the tabs and the list leave unhandled: Up from the first entry
        // reaches the tabs, Down from the tabs the list.
        Keys.onPressed: (evento) => {
            evento.accepted = folha.estado.variosGrupos
                              && Foco.moverFocoVertical(evento.key, evento.isAutoRepeat,
                                                        [separadores, folha.mostraGuia ? programas : itens])
        }
        Accessible.role: Accessible.Dialog
        Accessible.name: folha.estado.titulo

        Rectangle {
            id: pega
            objectName: "pegaFolhaAoAlto"
            x: (parent.width - width) / 2
            y: 8
            width: 40
            height: 4
            radius: 2
            color: Qt.rgba(1, 1, 1, 0.3)
        }

        Column {
            id: cabecalho
            x: 16
            y: 22
            width: parent.width - 32
            spacing: 4

            Texto {
                objectName: "cabecalhoFolhaAgrupada"
                width: parent.width
                text: folha.estado.cabecalhoAtual
                color: Tema.textoPrincipal
                font.family: Tema.fonteCorpo
                font.pixelSize: folha.estado.compacto ? 18 : 20
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Texto {
                visible: !folha.estado.variosGrupos && text.length > 0
                width: parent.width
                text: folha.estado.subtitulo
                color: "#8792AD"
                font.family: Tema.fonteCorpo
                font.pixelSize: folha.estado.compacto ? 13 : 14
                elide: Text.ElideRight
            }
        }

        LinhaFocavel {
            id: separadores
            objectName: "sheet-grupos"
            visible: folha.estado.variosGrupos
            anchors.top: cabecalho.bottom
            anchors.topMargin: 12
            width: parent.width
            height: visible ? 44 : 0
            altura: 44
            prefixo: "sheet-grupos"
            espaco: 8
            margemEsquerda: 16
            margemDireita: 16
            modelo: folha.estado.separadores
            contagem: folha.estado.separadores.length
            construirItem: SeparadorGrupoFolha {
                required property int index
                required property var modelData
                objectName: "separador-" + index
                y: (separadores.altura - height) / 2
                no: separadores.no(index)
                rotulo: modelData.titulo
                selecionado: modelData.selecionado
                aoAtivar: () => folha.estado.selecionarGrupo(modelData.indice)
            }
        }

        Item {
            id: corpo
            x: 8
            anchors.top: separadores.visible ? separadores.bottom : cabecalho.bottom
            anchors.topMargin: 10
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            width: parent.width - 16

            ListaFocavel {
                id: itens
                objectName: "sheet-item"
                visible: !folha.mostraGuia
                anchors.fill: parent
                opacity: folha.estado.itensProntos ? 1 : 0
                enabled: folha.estado.itensProntos
                prefixo: "sheet-item"
                espaco: 4
                contagem: folha.estado.contagemItens
                modelo: folha.estado.modeloItens
                construirItem: LinhaItemFolha {
                    required property int index
                    required property var model
                    width: ListView.view.width
                    no: itens.no(index)
                    item: model
                    toque: folha.estado.toque
                    muitoEstreito: folha.muitoEstreito
                    larguraNumero: folha.colunaNumero
                    aoAtivar: () => folha.estado.escolher(index)
                    aoMudarFoco: (f) => { if (f && folha.estado.variosGrupos) folha.estado.definirItemAtual(index) }
                    aoPremirLongo: folha.estado.comGuia ? () => folha.estado.premirLongo(index) : undefined
                }
            }

            Texto {
                visible: !folha.mostraGuia && folha.estado.contagemItens === 0
                anchors.centerIn: parent
                text: Localizacoes.mensagens.texto("listaVazia")
                color: "#8792AD"
                font.family: Tema.fonteCorpo
                font.pixelSize: 14
            }

            // The guide of the entry pressed long, in the list's place.
            Column {
                id: colunaGuia
                objectName: "colunaGuiaFolha"
                visible: folha.mostraGuia
                x: 8
                width: parent.width - 16
                height: parent.height
                spacing: 8

                Item {
                    width: parent.width
                    height: Math.max(tituloGuia.implicitHeight, 32)
                    Texto {
                        id: tituloGuia
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 44
                        text: folha.estado.tituloItemAtual
                        color: Tema.textoPrincipal
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 15
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                        maximumLineCount: folha.estado.programas.length > 0 ? 1 : 2
                        wrapMode: Text.Wrap
                    }
                    BotaoIcone {
                        id: fecharGuia
                        objectName: "fecharGuiaFolha"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 32
                        height: 32
                        redondo: true
                        icone: "close"
                        Accessible.name: Localizacoes.mensagens.texto("fechar")
                        aoAtivar: () => folha.estado.fecharGuia()
                    }
                }

                ListaFocavel {
                    id: programas
                    objectName: "sheet-epg"
                    visible: folha.estado.programas.length > 0
                    opacity: !folha.estado.focoNoGuia || folha.estado.guiaPronta ? 1 : 0
                    width: parent.width
                    height: parent.height - 40
                    prefixo: "sheet-epg"
                    espaco: 2
                    contagem: folha.estado.programas.length
                    // Upright the list is hidden behind the guide: Left closes the guide instead.
                    aoEsquerda: () => folha.estado.fecharGuia()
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
}
