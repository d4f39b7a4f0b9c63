// EcraCanais: the live TV tab: the channel groups (a list on the left, or a
// chip bar on compact layouts) and the channels of the chosen group with their
// number and current programme. Activating a channel plays it; holding it
// toggles the favourite. The decisions are EstadoEcraCanais's.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    readonly property bool compacto: Tema.compacto
    readonly property EstadoEcraCanais estado: estadoCanais
    readonly property var concha: EscopoConcha.doContexto(ecra)

    EstadoEcraCanais {
        id: estadoCanais
        escopo: EscopoApp
    }

    function focarGrupos() {
        if (ecra.compacto)
            barra.focarAtual()
        else
            listaGrupos.focarAtual()
        return true
    }

    function escolher(indice) {
        if (estadoCanais.escolherGrupoEm(indice))
            Foco.executarAposFrame(ecra, () => listaCanais.irParaIndice(0, true, () => listaCanais.focarAtual()))
    }

    Component.onCompleted: Foco.executarAposFrame(ecra, () => {
        if (!ecra.concha || !ecra.concha.focoNaBarra)
            ecra.focarGrupos()
        if (ecra.concha) {
            ecra.concha.registarFocoConteudo(() => ecra.focarGrupos())
            ecra.concha.registarVoltar(() => {
                listaGrupos.irParaInicio()
                listaCanais.irParaInicio()
                return true
            })
        }
    })

    MolduraEcra {
        id: moldura
        anchors.fill: parent
        dentroConcha: ecra.concha !== null
        titulo: ecra.compacto ? "" : Localizacoes.mensagens.texto("tvEmDireto")
        subtitulo: ecra.compacto ? "" : Localizacoes.mensagens.texto("canaisCategorias",
                                                                   [estadoCanais.totalCanais, estadoCanais.totalCategorias])

        FocusScope {
            id: interceptor
            objectName: "canais-interceptor"
            anchors.fill: parent
            focus: true
            activeFocusOnTab: false

            Keys.onPressed: (evento) => {
                if (evento.key === Qt.Key_Up && ecra.concha) {
                    ecra.concha.focarBarraNavegacao()
                    evento.accepted = true
                }
            }

            BarraFiltros {
                id: barra
                objectName: "barraGruposCanais"
                visible: ecra.compacto
                enabled: visible
                width: parent.width
                rotulos: estadoCanais.rotulosGrupos
                selecionado: estadoCanais.indiceGrupoSelecionado
                aoSelecionar: (i) => ecra.escolher(i)
                Keys.onPressed: (evento) => {
                    if (evento.key === Qt.Key_Down) {
                        listaCanais.focarAtual()
                        evento.accepted = true
                    }
                }
            }

            ListaFocavel {
                id: listaGrupos
                objectName: "listaGruposCanais"
                visible: !ecra.compacto
                enabled: visible
                x: moldura.margem
                width: 260
                height: parent.height
                prefixo: "categoria"
                espaco: 8
                margemFundo: Tema.calcularMargemFundo(ecra.compacto) + 24
                contagem: estadoCanais.grupos.contagem
                modelo: estadoCanais.grupos
                aoDireita: () => listaCanais.focarAtual()
                construirItem: AlvoFocavel {
                    id: grupo
                    required property int index
                    required property string rotulo
                    required property bool selecionado
                    required property bool indentado
                    required property string icone
                    objectName: "grupo-" + index
                    width: ListView.view.width
                    implicitHeight: 44
                    raio: 10
                    no: listaGrupos.no(index)
                    aoAtivar: () => ecra.escolher(index)

                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: grupo.selecionado ? Tema.preenchimentoAtivo : "transparent"
                    }
                    Row {
                        x: 12 + (grupo.indentado ? 18 : 0)
                        width: parent.width - x - 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Icone {
                            visible: grupo.icone.length > 0
                            nome: grupo.icone === "historico" ? "history" : "star"
                            tamanho: 18
                            cor: grupo.selecionado ? Tema.destaque : Tema.textoPrincipal
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Texto {
                            width: parent.width - (grupo.icone.length > 0 ? 26 : 0)
                            text: grupo.rotulo
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: grupo.selecionado ? Tema.destaque : Tema.textoPrincipal
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 15
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }

            Item {
                id: areaCanais
                x: ecra.compacto ? 0 : listaGrupos.x + listaGrupos.width + 24
                y: ecra.compacto ? barra.height : 0
                width: parent.width - x - (ecra.compacto ? 0 : moldura.margem)
                height: parent.height - y

                ListaFocavel {
                    id: listaCanais
                    objectName: "listaCanais"
                    anchors.fill: parent
                    prefixo: "canal"
                    espaco: 8
                    margemFundo: Tema.calcularMargemFundo(ecra.compacto) + 24
                    margemEsquerda: ecra.compacto ? moldura.margem : 0
                    margemDireita: ecra.compacto ? moldura.margem : 0
                    contagem: estadoCanais.canais.contagem
                    modelo: estadoCanais.canais
                    aoEsquerda: ecra.compacto ? null : () => listaGrupos.focarAtual()
                    construirItem: AlvoFocavel {
                        id: linhaCanal
                        required property int index
                        required property string nome
                        required property int numero
                        required property string programa
                        required property bool favorito
                        objectName: "canal-" + index
                        width: ListView.view.width
                        implicitHeight: 60
                        raio: 10
                        no: listaCanais.no(index)
                        aoAtivar: () => estadoCanais.tocarCanal(index)
                        aoPremirLongo: () => estadoCanais.alternarFavorito(index)

                        readonly property bool semPrograma: programa.length === 0 || programa === "—"

                        Rectangle {
                            anchors.fill: parent
                            radius: 10
                            color: Tema.preenchimentoCartao
                        }
                        Texto {
                            id: numeroCanal
                            x: 12
                            width: estadoCanais.larguraNumero
                            anchors.verticalCenter: parent.verticalCenter
                            text: linhaCanal.numero
                            horizontalAlignment: Text.AlignRight
                            color: Tema.textoSecundario
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 15
                        }
                        Column {
                            x: numeroCanal.x + numeroCanal.width + 14
                            width: parent.width - x - 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Row {
                                width: parent.width
                                spacing: 8
                                Rectangle {
                                    width: 8
                                    height: 8
                                    radius: 4
                                    color: "#EF4444"
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                Texto {
                                    width: Math.min(implicitWidth, parent.width - 16 - (linhaCanal.favorito ? 26 : 0))
                                    text: linhaCanal.nome
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: Tema.textoPrincipal
                                    font.family: Tema.fonteCorpo
                                    font.pixelSize: 15
                                    font.weight: Font.DemiBold
                                }
                                Icone {
                                    visible: linhaCanal.favorito
                                    nome: "star"
                                    tamanho: 16
                                    cor: Tema.destaque
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                            Texto {
                                width: parent.width
                                text: !linhaCanal.semPrograma ? linhaCanal.programa
                                      : Localizacoes.mensagens.texto(estadoCanais.temGuia ? "semProgramacao"
                                                                                          : "semInformacaoDaEpg")
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.italic: linhaCanal.semPrograma
                                color: linhaCanal.semPrograma ? Tema.textoSecundario : Tema.textoPrincipal
                                font.family: Tema.fonteCorpo
                                font.pixelSize: 13
                            }
                        }
                    }
                }

                MensagemVazia {
                    objectName: "canaisVazio"
                    anchors.fill: parent
                    visible: estadoCanais.canais.contagem === 0
                    mensagem: Localizacoes.mensagens.texto("semCanaisNestaCategoria")
                }
            }
        }
    }
}
