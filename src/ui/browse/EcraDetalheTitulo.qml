// EcraDetalheTitulo: the title page (route /titulo/:id): backdrop, logo or
// name, facts, age tag, genres and platforms, synopsis, the action row, for a
// series the season line and the episodes rail, the cast and the related
// rows. An id that no longer resolves shows only the not-available message.
// The decisions are EstadoEcraDetalheTitulo's. On compact layouts (`compacto`,
// phones and tablets) the page closes by dragging it down, the actions are a
// big play button over round buttons, and the season line ends in a link to
// every episode.
import QtQuick
import QtQuick.Controls
import Zuna

FocusScope {
    id: ecra
    objectName: "ecraDetalheTitulo"

    required property string idTitulo
    property bool compacto: Tema.compacto
    readonly property EstadoEcraDetalheTitulo estado: estadoDetalhe
    readonly property string rotuloTemporada: estadoDetalhe.temporadaSelecionada >= 0
        ? Localizacoes.mensagens.texto("temporada", [estadoDetalhe.temporadas[estadoDetalhe.temporadaSelecionada]])
        : ""

    EstadoEcraDetalheTitulo {
        id: estadoDetalhe
        onFocarCaixaTemporada: caixaTemporada.focar()
        onTemporadaEscolhida: Foco.executarAposFrame(ecra, () => episodios.irParaInicio())
        idTitulo: ecra.idTitulo
        escopo: EscopoApp
        compacto: ecra.compacto
    }

    // The page's vertical focus stops, in order: actions, season box (several
    // seasons), episodes, cast, collection, recommended, similar.
    function paragens() {
        const lista = ecra.compacto ? [acoesCompactas.reproduzir, acoesCompactas.redondas] : [acoes]
        if (estadoDetalhe.variasTemporadas)
            lista.push(caixaTemporada)
        lista.push(episodios, elenco, colecao.carril, recomendados.carril, semelhantes.carril)
        return lista
    }

    // A change of layout keeps the focus on the actions that show.
    onCompactoChanged: Foco.executarAposFrame(ecra, () => {
        if (ecra.compacto)
            acoesCompactas.reproduzir.forceActiveFocus()
        else
            acoes.focarAtual()
    })

    Component.onCompleted: Foco.executarAposFrame(ecra, () => {
        if (ecra.compacto)
            acoesCompactas.reproduzir.forceActiveFocus()
        else
            acoes.focarAtual()
        estadoDetalhe.carregarFicha()
    })

    // The title is gone: one centred message, nothing else.
    Rectangle {
        anchors.fill: parent
        visible: !estadoDetalhe.existe
        color: "#080B14"
        Texto {
            objectName: "tituloIndisponivel"
            anchors.centerIn: parent
            width: parent.width - 48
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: Localizacoes.mensagens.texto("esteTituloJaNaoEstaNaLista")
            color: "#8792AD"
            font.family: Tema.fonteCorpo
            font.pixelSize: 16
        }
    }

    Rectangle {
        objectName: "molduraDetalhe"
        anchors.fill: parent
        visible: estadoDetalhe.existe
        color: "#111726"

        // Compact layouts close the page by dragging it down from the top strip.
        FecharPorArrasto {
            id: arrastoDetalhe
            objectName: "arrastoDetalhe"
            anchors.fill: parent
            ativo: ecra.compacto
            aoFechar: () => estadoDetalhe.fechar()

        FundoDetalhe {
            anchors.fill: parent
            url: estadoDetalhe.backdrop
            deslocamento: pagina.contentY
        }

        FocusScope {
            id: interceptor
            objectName: "detalhe-interceptor"
            anchors.fill: parent
            focus: true
            Keys.onPressed: (evento) => {
                evento.accepted = Foco.moverFocoVertical(evento.key, evento.isAutoRepeat, ecra.paragens())
            }

            Flickable {
                id: pagina
                objectName: "paginaDetalhe"
                anchors.fill: parent
                contentWidth: width
                contentHeight: coluna.implicitHeight + 32
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                Column {
                    id: coluna
                    width: pagina.width

                    Item { width: 1; height: 220 }

                    // The information header.
                    Column {
                        x: 32
                        width: parent.width - 64

                        Item {
                            width: parent.width
                            height: estadoDetalhe.linhaTitulo === "nome" ? nomeTitulo.implicitHeight : 90
                            ImagemRemota {
                                objectName: "logoDetalhe"
                                visible: estadoDetalhe.linhaTitulo === "logo"
                                anchors.left: parent.left
                                anchors.bottom: parent.bottom
                                width: Math.min(parent.width, 420)
                                height: 90
                                url: estadoDetalhe.logo
                                ajuste: ImagemRemota.Conter
                                tempoLimite: 6000
                            }
                            Texto {
                                id: nomeTitulo
                                objectName: "nomeDetalhe"
                                visible: estadoDetalhe.linhaTitulo === "nome"
                                width: parent.width
                                text: estadoDetalhe.nome
                                color: "white"
                                font.family: Tema.fonteTitulos
                                font.pixelSize: 36
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                        }

                        Item { width: 1; height: 8 }

                        Flow {
                            objectName: "linhaFactos"
                            width: parent.width
                            spacing: 0

                            Texto {
                                objectName: "classificacaoDetalhe"
                                text: estadoDetalhe.textoClassificacao
                                color: "#22D3EE"
                                font.bold: true
                                font.family: Tema.fonteCorpo
                                font.pixelSize: 14
                            }
                            Texto {
                                objectName: "factosDetalhe"
                                visible: estadoDetalhe.factos.length > 0
                                text: "  ·  " + estadoDetalhe.factos.join("  ·  ")
                                color: Tema.textoSecundario
                                font.family: Tema.fonteCorpo
                                font.pixelSize: 14
                            }
                            Texto {
                                visible: estadoDetalhe.rotuloIdade.length > 0
                                text: "  ·  "
                                color: Tema.textoSecundario
                                font.family: Tema.fonteCorpo
                                font.pixelSize: 14
                            }
                            EtiquetaContorno {
                                objectName: "etiquetaIdade"
                                compacto: ecra.compacto
                                visible: estadoDetalhe.rotuloIdade.length > 0
                                texto: estadoDetalhe.rotuloIdade
                            }
                            Repeater {
                                model: estadoDetalhe.generos
                                Row {
                                    id: genero
                                    required property string modelData
                                    Texto {
                                        text: "  ·  "
                                        color: Tema.textoSecundario
                                        font.family: Tema.fonteCorpo
                                        font.pixelSize: 14
                                    }
                                    Texto {
                                        text: genero.modelData
                                        color: "#22D3EE"
                                        font.underline: true
                                        font.family: Tema.fonteCorpo
                                        font.pixelSize: 14
                                        MouseArea {
                                            anchors.fill: parent
                                            cursorShape: Qt.PointingHandCursor
                                            onClicked: estadoDetalhe.abrirGenero(genero.modelData)
                                        }
                                    }
                                }
                            }
                            Texto {
                                visible: estadoDetalhe.plataformas.length > 0
                                text: "  ·  "
                                color: Tema.textoSecundario
                                font.family: Tema.fonteCorpo
                                font.pixelSize: 14
                            }
                            Row {
                                spacing: 6
                                Repeater {
                                    objectName: "selosPlataformas"
                                    model: estadoDetalhe.plataformas
                                    SeloPlataforma {
                                        required property var modelData
                                        nome: modelData.nome
                                        logo: modelData.logo
                                        compacto: ecra.compacto
                                    }
                                }
                            }
                        }

                        Item { width: 1; height: 10 }

                        Texto {
                            objectName: "sinopseDetalhe"
                            width: Math.min(parent.width, 640)
                            text: estadoDetalhe.sinopse
                            color: "#C0C6D4"
                            wrapMode: Text.WordWrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            lineHeight: 1.6
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 14
                        }
                    }

                    Item { width: 1; height: 16 }

                    // The actions.
                    LinhaFocavel {
                        id: acoes
                        objectName: "acoesDetalhe"
                        visible: !ecra.compacto
                        x: 24
                        width: parent.width - 48
                        prefixo: "acao"
                        modelo: estadoDetalhe.acoes
                        contagem: estadoDetalhe.acoes.length
                        espaco: 12
                        altura: 64
                        construirItem: Botao {
                            id: botaoAcao
                            required property int index
                            required property var modelData
                            objectName: "acao-" + modelData.tipo
                            y: (acoes.altura - height) / 2
                            no: acoes.no(index)
                            icone: modelData.icone
                            estilo: modelData.estilo === "primario" ? Tema.primario
                                  : modelData.estilo === "ativo" ? Tema.ativo : Tema.secundario
                            mostrarRotulo: modelData.mostrarRotulo
                            rotulo: modelData.episodio && modelData.episodio.length > 0
                                    ? Localizacoes.mensagens.texto(modelData.chave, [modelData.episodio])
                                    : Localizacoes.mensagens.texto(modelData.chave)
                            ToolTip.visible: !modelData.mostrarRotulo && botaoAcao.sobPonteiro
                            ToolTip.text: botaoAcao.rotulo
                            aoAtivar: () => estadoDetalhe.ativarAcao(modelData.tipo)
                        }
                    }

                    AcoesDetalheCompactas {
                        id: acoesCompactas
                        objectName: "acoesCompactas"
                        visible: ecra.compacto
                        x: 24
                        width: parent.width - 48
                        estado: estadoDetalhe
                    }

                    // The season line and the episodes of the selected season.
                    Item {
                        width: 1
                        height: estadoDetalhe.temporadaSelecionada >= 0 ? 20 : 0
                    }
                    Item {
                        visible: estadoDetalhe.temporadaSelecionada >= 0
                        x: 24
                        width: parent.width - 48
                        height: visible ? Math.max(textoTemporada.implicitHeight, caixaTemporada.implicitHeight) : 0

                        Texto {
                            id: textoTemporada
                            objectName: "rotuloTemporada"
                            visible: !estadoDetalhe.variasTemporadas
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - (todosEpisodios.visible ? todosEpisodios.width + 12 : 0)
                            text: ecra.rotuloTemporada
                            color: Tema.textoSecundario
                            elide: Text.ElideRight
                            font.family: Tema.fonteCorpo
                            font.pixelSize: ecra.compacto ? 13 : 15
                        }
                        NoFoco {
                            id: noTemporada
                            rotulo: "detalhe-temporada"
                        }
                        AlvoFocavel {
                            id: caixaTemporada
                            objectName: "caixa-temporada"
                            visible: estadoDetalhe.variasTemporadas
                            anchors.verticalCenter: parent.verticalCenter
                            no: noTemporada
                            raio: 8
                            aoAtivar: () => estadoDetalhe.abrirMenuTemporadas(caixaTemporada)

                            Rectangle {
                                implicitWidth: linhaCaixa.implicitWidth + 24
                                implicitHeight: linhaCaixa.implicitHeight + 16
                                radius: 8
                                color: caixaTemporada.focado ? Qt.rgba(1, 1, 1, 0.94) : "transparent"
                                border.width: 1
                                border.color: caixaTemporada.focado ? Qt.rgba(1, 1, 1, 0.94) : "#4A5878"
                                Behavior on color { ColorAnimation { duration: 140 } }
                                Row {
                                    id: linhaCaixa
                                    anchors.centerIn: parent
                                    spacing: 6
                                    Texto {
                                        objectName: "textoCaixaTemporada"
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: ecra.rotuloTemporada
                                        color: caixaTemporada.focado ? "#111726" : "#E6E9F2"
                                        font.family: Tema.fonteCorpo
                                        font.weight: Font.DemiBold
                                        font.pixelSize: ecra.compacto ? 13 : 15
                                    }
                                    Icone {
                                        anchors.verticalCenter: parent.verticalCenter
                                        nome: "expand_more"
                                        tamanho: 16
                                        cor: caixaTemporada.focado ? "#111726" : Tema.textoSecundario
                                    }
                                }
                            }
                        }
                        // Compact layouts: every episode by season, from the end of the line.
                        Texto {
                            id: todosEpisodios
                            objectName: "todosEpisodios"
                            visible: estadoDetalhe.mostraTodosEpisodios
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: Localizacoes.mensagens.texto("todosOsEpisodios") + " ›"
                            color: Tema.destaque
                            font.family: Tema.fonteCorpo
                            font.weight: Font.DemiBold
                            font.pixelSize: 13
                            TapHandler {
                                onTapped: estadoDetalhe.abrirFolhaEpisodios(episodios.registo.indiceComFoco())
                            }
                        }
                    }
                    Item { width: 1; height: estadoDetalhe.temporadaSelecionada >= 0 ? 12 : 0 }
                    CarrilHorizontal {
                        id: episodios
                        objectName: "carrilEpisodios"
                        visible: contagem > 0
                        x: 24
                        width: parent.width - 24
                        height: visible ? 190 : 0
                        modelo: estadoDetalhe.episodios
                        contagem: estadoDetalhe.episodios.length
                        indiceInicial: estadoDetalhe.episodioInicial
                        larguraItem: 200
                        altura: 190
                        espaco: 12
                        // Holding Right, or a long press on a card, opens every episode by season.
                        aoManterDireita: () => estadoDetalhe.abrirFolhaEpisodios(episodios.registo.indiceComFoco())
                        construirItem: LinhaEpisodio {
                            required property int index
                            required property var modelData
                            compacto: ecra.compacto
                            episodio: modelData
                            no: episodios.no(index)
                            aoAtivar: () => estadoDetalhe.reproduzirEpisodio(modelData.chave)
                            aoPremirLongo: () => estadoDetalhe.abrirFolhaEpisodios(index)
                        }
                    }

                    // The cast.
                    Item { width: 1; height: estadoDetalhe.elenco.length > 0 ? 20 : 0 }
                    Texto {
                        visible: estadoDetalhe.elenco.length > 0
                        x: 32
                        width: parent.width - 64
                        bottomPadding: 10
                        text: Localizacoes.mensagens.texto("elenco")
                        color: Tema.textoSecundario
                        elide: Text.ElideRight
                        font.family: Tema.fonteTitulos
                        font.pixelSize: 16
                        font.letterSpacing: 1
                    }
                    CarrilHorizontal {
                        id: elenco
                        objectName: "carrilElenco"
                        visible: contagem > 0
                        x: 24
                        width: parent.width - 24
                        height: visible ? altura : 0
                        modelo: estadoDetalhe.elenco
                        contagem: estadoDetalhe.elenco.length
                        larguraItem: 120
                        altura: 130
                        espaco: 12
                        construirItem: CartaoPessoa {
                            required property int index
                            required property var modelData
                            width: 120
                            compacto: ecra.compacto
                            no: elenco.no(index)
                            nome: modelData.nome
                            papel: modelData.papel
                            imagem: modelData.imagem
                            iniciais: modelData.iniciais
                            segue: modelData.segue
                            aoAbrir: () => estadoDetalhe.abrirPessoa(modelData.chave)
                        }
                    }

                    // The related rows.
                    Item { width: 1; height: 20 }
                    LinhaTitulos {
                        id: colecao
                        objectName: "linhaColecao"
                        width: coluna.width
                        titulo: estadoDetalhe.nomeColecao
                        modelo: estadoDetalhe.colecao
                        aoAbrir: (id) => estadoDetalhe.abrirRelacionado(id)
                        aoVerTudo: (indice) => estadoDetalhe.abrirVerTudo(estadoDetalhe.rotaColecao(), indice)
                    }
                    LinhaTitulos {
                        id: recomendados
                        objectName: "linhaRecomendados"
                        width: coluna.width
                        titulo: Localizacoes.mensagens.texto("recomendacoes")
                        modelo: estadoDetalhe.recomendados
                        aoAbrir: (id) => estadoDetalhe.abrirRelacionado(id)
                        aoVerTudo: (indice) => estadoDetalhe.abrirVerTudo(estadoDetalhe.rotaRecomendados(), indice)
                    }
                    LinhaTitulos {
                        id: semelhantes
                        objectName: "linhaSemelhantes"
                        width: coluna.width
                        titulo: Localizacoes.mensagens.texto("titulosSemelhantes")
                        modelo: estadoDetalhe.semelhantes
                        aoAbrir: (id) => estadoDetalhe.abrirRelacionado(id)
                        aoVerTudo: (indice) => estadoDetalhe.abrirVerTudo(estadoDetalhe.rotaSemelhantes(), indice)
                    }
                }
            }
        }
        }

        BotaoIcone {
            id: fechar
            objectName: "fecharDetalhe"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 14
            anchors.rightMargin: 14
            width: 32
            height: 32
            redondo: true
            icone: "close"
            ToolTip.visible: fechar.sobPonteiro
            ToolTip.text: Localizacoes.mensagens.texto("fechar")
            aoAtivar: () => estadoDetalhe.fechar()
        }
    }
}
