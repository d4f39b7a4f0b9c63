// EcraAtualizacao (/atualizar): the update offer the checker holds, and the
// updater's phases once started. Every decision is EstadoEcraAtualizacao's; this
// file lays the header beside (wide) or above (compact) the panel.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    required property string continuacao
    readonly property bool compacto: Tema.compacto
    readonly property var textos: Localizacoes.mensagens

    EstadoEcraAtualizacao {
        id: estado
        objectName: "estadoAtualizacao"
        escopo: EscopoApp
        continuacao: ecra.continuacao
    }

    // The primary button takes the focus whenever a phase is first shown.
    Connections {
        target: estado
        property int faseAnterior: -1
        function onMudou() {
            if (estado.fase !== faseAnterior) {
                faseAnterior = estado.fase
                Foco.executarAposFrame(ecra, () => ecra.focarBotao())
            }
        }
    }

    function focarBotao() {
        if (botaoPrimario.visible)
            botaoPrimario.forceActiveFocus()
        else if (botaoSecundario.visible)
            botaoSecundario.forceActiveFocus()
        else
            ecra.forceActiveFocus()
    }

    Component.onCompleted: Foco.executarAposFrame(ecra, () => { estado.aoMostrar(); ecra.focarBotao() })

    // The program's back keys: Escape, Backspace and the platform's Back.
    Keys.onEscapePressed: event => event.accepted = estado.voltar()
    Keys.onBackPressed: event => event.accepted = estado.voltar()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Backspace && !event.isAutoRepeat)
            event.accepted = estado.voltar()
    }

    FundoEcra {
        anchors.fill: parent
    }

    Flickable {
        id: rolagem
        anchors.fill: parent
        contentHeight: Math.max(height, disposicao.height + 64)
        boundsBehavior: Flickable.StopAtBounds
        visible: estado.temOferta

        Grid {
            id: disposicao
            objectName: "disposicaoAtualizacao"
            readonly property real margem: ecra.compacto ? 16 : 32
            readonly property real largura: Math.min(ecra.compacto ? 440 : 940, rolagem.width - 2 * margem)
            columns: ecra.compacto ? 1 : 3
            columnSpacing: 32
            rowSpacing: 24
            x: (rolagem.width - width) / 2
            y: 32

            Column {
                id: cabecalho
                width: ecra.compacto ? disposicao.largura : disposicao.largura - 300 - 1 - 2 * disposicao.columnSpacing
                spacing: 12

                Texto {
                    objectName: "tituloAtualizacao"
                    width: parent.width
                    textFormat: Text.StyledText
                    // The marked part in the accent colour; the texts are escaped for the markup.
                    text: estado.partesTitulo.length === 3
                          ? ecra.escapar(estado.partesTitulo[0]) + "<font color=\"" + Tema.destaque + "\">"
                            + ecra.escapar(estado.partesTitulo[1]) + "</font>" + ecra.escapar(estado.partesTitulo[2])
                          : ecra.escapar(estado.partesTitulo.length > 0 ? estado.partesTitulo[0] : "")
                    color: Tema.textoPrincipal
                    font.family: Tema.fonteTitulos
                    font.pixelSize: ecra.compacto ? 34 : 48
                    wrapMode: Text.Wrap
                }
                Texto {
                    objectName: "subtituloAtualizacao"
                    width: parent.width
                    text: estado.subtitulo
                    color: Tema.textoSecundario
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 16
                    wrapMode: Text.Wrap
                }
            }

            Rectangle {
                visible: !ecra.compacto
                width: 1
                height: Math.max(cabecalho.height, painel.height)
                color: Qt.rgba(1, 1, 1, 0.12)
            }

            Column {
                id: painel
                objectName: "painelAtualizacao"
                width: ecra.compacto ? disposicao.largura : 300
                spacing: 16

                Row {
                    spacing: 10
                    Texto {
                        objectName: "versaoOferta"
                        text: estado.versao
                        color: Tema.textoPrincipal
                        font.family: Tema.fonteTitulos
                        font.pixelSize: 32
                    }
                    Texto {
                        objectName: "etiquetaOferta"
                        anchors.baseline: parent.children[0].baseline
                        text: estado.etiqueta
                        color: estado.obrigatoria ? Tema.erro : Tema.destaque
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                }

                Texto {
                    objectName: "linhaEstadoAtualizacao"
                    visible: text.length > 0
                    width: parent.width
                    text: estado.linhaEstado
                    color: Tema.textoSecundario
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }

                Column {
                    objectName: "notasAtualizacao"
                    visible: estado.notas.length > 0
                    width: parent.width
                    spacing: 8

                    Texto {
                        text: ecra.textos.emMaiusculas(ecra.textos.texto("novidades"))
                        color: Tema.textoSecundario
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    Repeater {
                        model: estado.notas
                        delegate: Column {
                            required property var modelData
                            width: painel.width
                            spacing: 4
                            Texto {
                                visible: modelData.versao.length > 0
                                text: modelData.versao
                                color: Tema.textoPrincipal
                                font.family: Tema.fonteCorpo
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                            }
                            Repeater {
                                model: modelData.notas
                                delegate: Texto {
                                    required property string modelData
                                    width: painel.width
                                    text: modelData
                                    color: Tema.textoPrincipal
                                    font.family: Tema.fonteCorpo
                                    font.pixelSize: 14
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                }

                Column {
                    visible: estado.mostrarProgresso
                    width: parent.width
                    spacing: 8

                    Rectangle {
                        id: trilho
                        objectName: "barraProgressoAtualizacao"
                        width: parent.width
                        height: 6
                        radius: 3
                        clip: true
                        color: Qt.rgba(1, 1, 1, 0.12)

                        Rectangle {
                            objectName: "enchimentoProgresso"
                            readonly property bool indeterminado: estado.progresso < 0
                            height: parent.height
                            radius: 3
                            color: Tema.destaque
                            width: indeterminado ? trilho.width * 0.3 : trilho.width * estado.progresso
                            x: indeterminado ? deslize.x : 0
                        }
                        Item {
                            id: deslize
                            NumberAnimation on x {
                                running: estado.mostrarProgresso && estado.progresso < 0
                                from: -trilho.width * 0.3
                                to: trilho.width
                                duration: 1200
                                loops: Animation.Infinite
                            }
                        }
                    }
                    Row {
                        width: parent.width
                        Texto {
                            objectName: "percentagemAtualizacao"
                            width: parent.width / 2
                            text: estado.percentagem
                            color: Tema.textoPrincipal
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 13
                        }
                        Texto {
                            width: parent.width / 2
                            horizontalAlignment: Text.AlignRight
                            text: estado.textoTamanho
                            color: Tema.textoSecundario
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 13
                        }
                    }
                }

                Repeater {
                    model: estado.caixas
                    delegate: Rectangle {
                        required property var modelData
                        objectName: modelData.erro ? "caixaErroAtualizacao" : "caixaAtualizacao"
                        width: painel.width
                        height: linhaCaixa.implicitHeight + 24
                        radius: 10
                        color: modelData.erro ? Qt.rgba(1, 0.23, 0.36, 0.12) : Qt.rgba(1, 1, 1, 0.06)
                        border.color: modelData.erro ? Tema.erro : "transparent"

                        Row {
                            id: linhaCaixa
                            x: 12
                            y: 12
                            spacing: 10
                            Icone {
                                nome: modelData.icone
                                cor: modelData.erro ? Tema.erro : Tema.textoSecundario
                            }
                            Texto {
                                width: painel.width - 24 - 30
                                text: modelData.texto
                                color: Tema.textoPrincipal
                                font.family: Tema.fonteCorpo
                                font.pixelSize: 14
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }

                Column {
                    width: parent.width
                    spacing: 10

                    Botao {
                        id: botaoPrimario
                        objectName: "botaoPrimarioAtualizacao"
                        visible: estado.rotuloPrimario.length > 0
                        rotulo: estado.rotuloPrimario
                        estilo: Tema.primario
                        pilula: true
                        no: estado.noPrimario
                        aoAtivar: () => estado.avancar()
                        KeyNavigation.down: botaoSecundario.visible ? botaoSecundario : null
                    }
                    Botao {
                        id: botaoSecundario
                        objectName: "botaoSecundarioAtualizacao"
                        visible: estado.rotuloSecundario.length > 0
                        rotulo: estado.rotuloSecundario
                        estilo: Tema.secundario
                        pilula: true
                        no: estado.noSecundario
                        aoAtivar: () => estado.sair()
                        KeyNavigation.up: botaoPrimario.visible ? botaoPrimario : null
                    }
                }
            }
        }
    }

    function escapar(texto) {
        return texto.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}
