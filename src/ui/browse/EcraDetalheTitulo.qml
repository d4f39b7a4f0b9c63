// EcraDetalheTitulo: the title page (route /titulo/:id): backdrop, logo or
// name, facts, age tag, genres and platforms, synopsis, the action row, for a
// series the season line and the episodes rail, the cast and the related
// rows. An id that no longer resolves shows only the not-available message.
// The decisions are EstadoEcraDetalheTitulo's.
import QtQuick
import QtQuick.Controls
import Zuna

FocusScope {
    id: ecra

    required property string idTitulo
    readonly property bool compacto: Tema.compacto
    readonly property EstadoEcraDetalheTitulo estado: estadoDetalhe
    property bool avisoSorteio: false

    EstadoEcraDetalheTitulo {
        id: estadoDetalhe
        onFocarCaixaTemporada: caixaTemporada.forceActiveFocus()
        idTitulo: ecra.idTitulo
        catalogo: EscopoApp.catalogo
        definicoes: EscopoApp.definicoes
        progresso: EscopoApp.progresso
        favoritos: EscopoApp.favoritos
        sinais: EscopoApp.sinais
        sorteio: EscopoApp.sorteio
        roteador: EscopoApp.roteador
        gestorPlayer: EscopoApp.gestorPlayer
        mensagens: Localizacoes.mensagens
    }

    // The page's focus stops in order: actions, season box (several seasons),
    // episodes, cast, collection, recommended, similar.
    function paragens() {
        const lista = [acoes]
        if (estadoDetalhe.variasTemporadas)
            lista.push(caixaTemporada)
        lista.push(episodios, elenco, colecao.carril, recomendados.carril, semelhantes.carril)
        return lista
    }

    Component.onCompleted: Foco.executarAposFrame(ecra, () => {
        acoes.focar()
        estadoDetalhe.carregarFicha()
    })

    Rectangle {
        anchors.fill: parent
        color: estadoDetalhe.existe ? "#111726" : "#080B14"
    }

    Text {
        objectName: "tituloIndisponivel"
        visible: !estadoDetalhe.existe
        anchors.centerIn: parent
        text: Localizacoes.mensagens.texto("esteTituloJaNaoEstaNaLista")
        color: "#8792AD"
        font.family: Tema.fonteCorpo
        font.pixelSize: 16
    }

    Item {
        anchors.fill: parent
        visible: estadoDetalhe.existe

        // The backdrop: sharp at the top, fading into a darker copy as the page scrolls.
        ImagemRemota {
            id: fundo
            anchors.fill: parent
            url: estadoDetalhe.backdrop
            ajuste: ImagemRemota.Cobrir
            tempoLimite: 6000
            opacity: 1 - Math.max(0, Math.min(1, (pagina.contentY - 420) / 140)) * 0.6
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0x11 / 255, 0x17 / 255, 0x26 / 255, 0.6) }
                GradientStop { position: 0.85; color: Qt.rgba(0x11 / 255, 0x17 / 255, 0x26 / 255, 0.9) }
            }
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

                Column {
                    id: coluna
                    width: pagina.width

                    Item { width: 1; height: 220 }

                    // The information header.
                    Column {
                        x: 32
                        width: parent.width - 64
                        spacing: 8

                        Item {
                            width: parent.width
                            height: estadoDetalhe.logo.length > 0 || !estadoDetalhe.detalhesCarregados
                                    ? 90 : nomeTitulo.implicitHeight
                            ImagemRemota {
                                objectName: "logoDetalhe"
                                visible: estadoDetalhe.logo.length > 0
                                anchors.left: parent.left
                                anchors.bottom: parent.bottom
                                width: Math.min(parent.width, 420)
                                height: 90
                                url: estadoDetalhe.logo
                                ajuste: ImagemRemota.Conter
                                tempoLimite: 6000
                            }
                            Text {
                                id: nomeTitulo
                                objectName: "nomeDetalhe"
                                visible: estadoDetalhe.logo.length === 0 && estadoDetalhe.detalhesCarregados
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

                        Flow {
                            width: parent.width
                            spacing: 6
                            Text {
                                text: "★ " + Localizacoes.mensagens.formatarNumero(estadoDetalhe.classificacao, 1)
                                color: "#22D3EE"
                                font.bold: true
                                font.family: Tema.fonteCorpo
                                font.pixelSize: 14
                            }
                            Text {
                                objectName: "factosDetalhe"
                                visible: estadoDetalhe.factos.length > 0
                                text: "  ·  " + estadoDetalhe.factos.join("  ·  ")
                                color: Tema.textoSecundario
                                font.family: Tema.fonteCorpo
                                font.pixelSize: 14
                            }
                            Rectangle {
                                objectName: "etiquetaIdade"
                                visible: estadoDetalhe.rotuloIdade.length > 0
                                width: textoIdade.implicitWidth + 12
                                height: textoIdade.implicitHeight + 2
                                radius: 4
                                color: "transparent"
                                border.width: 1.5
                                border.color: "#8792AD"
                                Text {
                                    id: textoIdade
                                    anchors.centerIn: parent
                                    text: estadoDetalhe.rotuloIdade
                                    color: "white"
                                    font.bold: true
                                    font.pixelSize: ecra.compacto ? 11 : 12
                                    font.letterSpacing: 0.3
                                }
                            }
                            Repeater {
                                model: estadoDetalhe.generos
                                Text {
                                    id: genero
                                    required property string modelData
                                    text: modelData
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
                            Repeater {
                                model: estadoDetalhe.plataformas
                                Rectangle {
                                    id: selo
                                    required property var modelData
                                    width: modelData.logo.length > 0 ? 28 : textoPlataforma.implicitWidth + 12
                                    height: 28
                                    radius: 7
                                    color: "#1B2236"
                                    border.width: 1
                                    border.color: Qt.rgba(1, 1, 1, 0.15)
                                    ImagemRemota {
                                        anchors.fill: parent
                                        visible: selo.modelData.logo.length > 0
                                        url: selo.modelData.logo
                                        ajuste: ImagemRemota.Cobrir
                                    }
                                    Text {
                                        id: textoPlataforma
                                        anchors.centerIn: parent
                                        visible: selo.modelData.logo.length === 0
                                        text: selo.modelData.nome
                                        color: "white"
                                        font.pixelSize: ecra.compacto ? 11 : 12
                                    }
                                }
                            }
                        }

                        Text {
                            width: Math.min(parent.width, 640)
                            text: estadoDetalhe.sinopse
                            color: "#c0c6d4"
                            wrapMode: Text.WordWrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            lineHeight: 1.6
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 14
                        }
                    }

                    Item { width: 1; height: 16 }

                    LinhaFocavel {
                        id: acoes
                        objectName: "acoesDetalhe"
                        x: 24
                        width: parent.width - 48
                        prefixo: "acao"
                        modelo: estadoDetalhe.acoes
                        contagem: estadoDetalhe.acoes.length
                        espaco: 12
                        altura: 64
                        construirItem: Botao {
                            required property int index
                            required property var modelData
                            no: acoes.no(index)
                            icone: modelData.icone
                            estilo: modelData.estilo === "primario" ? Tema.primario
                                  : modelData.estilo === "ativo" ? Tema.ativo : Tema.secundario
                            mostrarRotulo: modelData.mostrarRotulo
                            progresso: modelData.tipo === "reproduzir" && estadoDetalhe.fracaoReproduzir > 0.02
                                       && estadoDetalhe.fracaoReproduzir < 0.95 ? estadoDetalhe.fracaoReproduzir : -1
                            rotulo: modelData.episodio && modelData.episodio.length > 0
                                    ? Localizacoes.mensagens.texto(modelData.chave, [modelData.episodio])
                                    : Localizacoes.mensagens.texto(modelData.chave)
                            aoAtivar: () => {
                                if (!estadoDetalhe.ativarAcao(modelData.tipo))
                                    ecra.avisoSorteio = true
                            }
                        }
                    }

                    // The season line and the episodes of the selected season.
                    Item {
                        visible: estadoDetalhe.temporadaSelecionada >= 0
                        width: 1
                        height: visible ? 20 : 0
                    }
                    Item {
                        visible: estadoDetalhe.temporadaSelecionada >= 0
                        x: 24
                        width: parent.width - 48
                        height: visible ? 40 : 0
                        Text {
                            visible: !estadoDetalhe.variasTemporadas
                            anchors.verticalCenter: parent.verticalCenter
                            text: estadoDetalhe.temporadaSelecionada >= 0
                                  ? Localizacoes.mensagens.texto("temporada",
                                        [estadoDetalhe.temporadas[estadoDetalhe.temporadaSelecionada]]) : ""
                            color: Tema.textoSecundario
                            font.pixelSize: ecra.compacto ? 13 : 15
                        }
                        AlvoFocavel {
                            id: caixaTemporada
                            objectName: "caixa-temporada"
                            visible: estadoDetalhe.variasTemporadas
                            raio: 8
                            function focar() { forceActiveFocus() }
                            aoAtivar: () => estadoDetalhe.abrirMenuTemporadas(caixaTemporada)
                            Rectangle {
                                implicitWidth: linhaCaixa.implicitWidth + 24
                                implicitHeight: linhaCaixa.implicitHeight + 16
                                radius: 8
                                color: caixaTemporada.activeFocus ? Qt.rgba(1, 1, 1, 0.94) : "transparent"
                                border.width: 1
                                border.color: caixaTemporada.activeFocus ? Qt.rgba(1, 1, 1, 0.94) : "#4A5878"
                                Behavior on color { ColorAnimation { duration: 140 } }
                                Row {
                                    id: linhaCaixa
                                    anchors.centerIn: parent
                                    spacing: 6
                                    Text {
                                        text: estadoDetalhe.temporadaSelecionada >= 0
                                              ? Localizacoes.mensagens.texto("temporada",
                                                    [estadoDetalhe.temporadas[estadoDetalhe.temporadaSelecionada]]) : ""
                                        color: caixaTemporada.activeFocus ? "#111726" : "#E6E9F2"
                                        font.weight: Font.DemiBold
                                        font.pixelSize: ecra.compacto ? 13 : 15
                                    }
                                    Icone {
                                        nome: "expand_more"
                                        tamanho: 16
                                        cor: caixaTemporada.activeFocus ? "#111726" : Tema.textoSecundario
                                    }
                                }
                            }
                        }
                    }
                    Item { width: 1; height: estadoDetalhe.temporadaSelecionada >= 0 ? 12 : 0 }
                    CarrilHorizontal {
                        id: episodios
                        objectName: "carrilEpisodios"
                        visible: estadoDetalhe.episodios.length > 0
                        x: 24
                        width: parent.width - 24
                        height: visible ? 190 : 0
                        modelo: estadoDetalhe.episodios
                        contagem: estadoDetalhe.episodios.length
                        indiceInicial: estadoDetalhe.episodioInicial
                        larguraItem: 200
                        altura: 190
                        espaco: 12
                        construirItem: CartaoFocavel {
                            id: cartaoEpisodio
                            required property int index
                            required property var modelData
                            width: 200
                            raio: 8
                            no: episodios.no(index)
                            aoAtivar: () => estadoDetalhe.reproduzirEpisodio(modelData.chave)
                            Rectangle {
                                implicitWidth: 200
                                implicitHeight: 112
                                radius: 8
                                color: "#1B2236"
                                clip: true
                                Text {
                                    anchors.centerIn: parent
                                    visible: cartaoEpisodio.modelData.imagem.length === 0
                                    text: cartaoEpisodio.modelData.numero
                                    color: Tema.textoSecundario
                                    font.family: Tema.fonteTitulos
                                    font.pixelSize: 26
                                }
                                ImagemRemota {
                                    anchors.fill: parent
                                    url: cartaoEpisodio.modelData.imagem
                                    ajuste: ImagemRemota.Cobrir
                                }
                                Rectangle {
                                    visible: cartaoEpisodio.modelData.novo
                                    x: 6; y: 6
                                    radius: 5
                                    color: "#EC1F9B"
                                    width: textoNovo.implicitWidth + 10
                                    height: textoNovo.implicitHeight + 4
                                    Text {
                                        id: textoNovo
                                        anchors.centerIn: parent
                                        text: Localizacoes.mensagens.emMaiusculas(
                                                  Localizacoes.mensagens.texto(cartaoEpisodio.modelData.chaveNovidade))
                                        color: "white"
                                        font.pixelSize: 9
                                        font.weight: Font.ExtraBold
                                        font.letterSpacing: 0.5
                                    }
                                }
                                Rectangle {
                                    visible: cartaoEpisodio.modelData.visto
                                    anchors.top: parent.top
                                    anchors.right: parent.right
                                    anchors.margins: 6
                                    width: 20; height: 20; radius: 10
                                    color: Qt.rgba(0, 0, 0, 0.6)
                                    Icone { anchors.centerIn: parent; nome: "check"; tamanho: 14; cor: "#22D3EE" }
                                }
                                Rectangle {
                                    visible: !cartaoEpisodio.modelData.visto && cartaoEpisodio.modelData.fracao > 0
                                    anchors.bottom: parent.bottom
                                    width: parent.width
                                    height: 3
                                    color: Qt.rgba(1, 1, 1, 0.2)
                                    Rectangle {
                                        height: parent.height
                                        width: parent.width * Math.max(0, Math.min(1, cartaoEpisodio.modelData.fracao))
                                        color: "#22D3EE"
                                    }
                                }
                            }
                            legenda: Column {
                                width: 200
                                spacing: 2
                                Text {
                                    width: parent.width
                                    text: cartaoEpisodio.modelData.numero + ". " + cartaoEpisodio.modelData.titulo
                                    color: Tema.textoPrincipal
                                    font.weight: Font.DemiBold
                                    font.pixelSize: ecra.compacto ? 12 : 13
                                    wrapMode: Text.WordWrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                                Text {
                                    visible: cartaoEpisodio.modelData.duracao.length > 0
                                    text: cartaoEpisodio.modelData.duracao
                                    color: Tema.textoSecundario
                                    font.pixelSize: ecra.compacto ? 11 : 12
                                }
                            }
                        }
                    }

                    // The cast.
                    Item { width: 1; height: estadoDetalhe.elenco.length > 0 ? 20 : 0 }
                    Text {
                        visible: estadoDetalhe.elenco.length > 0
                        x: 32
                        height: visible ? implicitHeight + 10 : 0
                        text: Localizacoes.mensagens.texto("elenco")
                        color: Tema.textoSecundario
                        font.family: Tema.fonteTitulos
                        font.pixelSize: 16
                        font.letterSpacing: 1
                    }
                    CarrilHorizontal {
                        id: elenco
                        objectName: "carrilElenco"
                        visible: estadoDetalhe.elenco.length > 0
                        x: 24
                        width: parent.width - 24
                        height: visible ? 130 : 0
                        modelo: estadoDetalhe.elenco
                        contagem: estadoDetalhe.elenco.length
                        larguraItem: 120
                        altura: 130
                        espaco: 12
                        construirItem: AlvoFocavel {
                            id: cartaoPessoa
                            required property int index
                            required property var modelData
                            no: elenco.no(index)
                            raio: 8
                            aoAtivar: () => estadoDetalhe.abrirPessoa(modelData.chave)
                            Column {
                                implicitWidth: 84
                                width: 84
                                spacing: 6
                                Rectangle {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 72; height: 72; radius: 36
                                    color: "#111726"
                                    border.width: 2
                                    border.color: "#4A5878"
                                    clip: true
                                    Text {
                                        anchors.centerIn: parent
                                        text: cartaoPessoa.modelData.iniciais
                                        color: "#22D3EE"
                                        font.pixelSize: 22
                                        font.bold: true
                                    }
                                    ImagemRemota {
                                        anchors.fill: parent
                                        url: cartaoPessoa.modelData.imagem
                                        ajuste: ImagemRemota.Cobrir
                                    }
                                }
                                Text {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: cartaoPessoa.modelData.nome
                                    color: Tema.textoPrincipal
                                    font.bold: true
                                    font.pixelSize: ecra.compacto ? 11 : 12
                                    wrapMode: Text.WordWrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }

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

        BotaoIcone {
            objectName: "fecharDetalhe"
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
            aoAtivar: () => estadoDetalhe.fechar()
        }
    }

    // Nothing left to draw: a short notice.
    Rectangle {
        objectName: "avisoSorteioDetalhe"
        visible: ecra.avisoSorteio
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 48
        radius: 10
        color: Tema.superficie
        width: textoAviso.implicitWidth + 32
        height: textoAviso.implicitHeight + 20
        Text {
            id: textoAviso
            anchors.centerIn: parent
            text: Localizacoes.mensagens.texto("naoHaOutroTituloParaSortear")
            color: Tema.textoPrincipal
            font.pixelSize: 14
        }
        Timer {
            running: ecra.avisoSorteio
            interval: 4000
            onTriggered: ecra.avisoSorteio = false
        }
    }
}
