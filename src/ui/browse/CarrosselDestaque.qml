// CarrosselDestaque: the home's featured area: one featured title at a time
// over its backdrop, with its reason, logo (or name), synopsis and, on wide
// screens, the actions (play or continue, details, list, random pick). The
// decisions (which title shows, when it changes, what play plays) are
// EstadoCarrosselDestaque's.
//   destaques: the featured model (ModeloTitulosLinha with `motivo`);
//   aoAbrir(id), aoSortear(); visivel: the page is the one shown.
import QtQuick
import QtQuick.Controls
import Zuna

FocusScope {
    id: carrossel

    property ModeloTitulosLinha destaques: null
    property var aoAbrir: null
    property var aoSortear: null
    property bool visivel: true
    readonly property bool compacto: Tema.compacto
    readonly property int contagem: destaques ? destaques.contagem : 0
    readonly property EstadoCarrosselDestaque estado: estadoCarrossel
    readonly property ColecaoFocavel acoes: linhaAcoes
    readonly property int larguraLogo: Math.round(Math.max(1, Math.min(4, Screen.devicePixelRatio)) * 560)
    readonly property int larguraFisica: Math.round(width * Screen.devicePixelRatio)

    function focar() { linhaAcoes.focar() }

    implicitHeight: contagem === 0 ? 0
                    : (compacto ? Math.max(420, Math.min(760, (Window.height || 720) - 200))
                                : conteudo.implicitHeight + 96 + 32)

    EstadoCarrosselDestaque {
        id: estadoCarrossel
        destaques: carrossel.destaques
        escopo: EscopoApp
        visivel: carrossel.visivel
        estadoAplicacao: Qt.application.state
        acoesComFoco: linhaAcoes.activeFocus
        larguraFisica: carrossel.larguraFisica
        larguraLogo: carrossel.larguraLogo
    }

    readonly property int atual: contagem > 0 ? Math.max(0, Math.min(estadoCarrossel.indice, contagem - 1)) : 0

    // The entry shown, through a one-row view of the model.
    Instantiator {
        id: entrada
        model: carrossel.destaques
        delegate: QtObject {
            required property int index
            required property string idTitulo
            required property string nome
            required property string sinopse
            required property string backdrop
            required property string motivo
        }
    }
    readonly property var mostrado: contagem > 0 && entrada.count > atual ? entrada.objectAt(atual) : null

    // What the entry shown draws. Two layers take turns at it: when the title
    // changes they cross-fade over 450 ms, the one coming in following the
    // entry live (a logo that arrives later), the one going out keeping what
    // it showed.
    readonly property var dadosAtuais: mostrado ? ({ id: mostrado.idTitulo, backdrop: mostrado.backdrop,
                                                     nome: mostrado.nome, sinopse: mostrado.sinopse,
                                                     motivo: mostrado.motivo, logo: estadoCarrossel.logoAtual })
                                                : null
    property int camadaAtiva: 0
    property var dadosSaida: null
    property var dadosAntes: null
    property real opacidade0: 1
    property real opacidade1: 0
    function dadosDaCamada(i) { return i === carrossel.camadaAtiva ? carrossel.dadosAtuais : carrossel.dadosSaida }
    function opacidadeDaCamada(i) { return i === 0 ? carrossel.opacidade0 : carrossel.opacidade1 }
    onDadosAtuaisChanged: {
        const antes = carrossel.dadosAntes
        carrossel.dadosAntes = carrossel.dadosAtuais
        if (!antes || !carrossel.dadosAtuais || antes.id === carrossel.dadosAtuais.id)
            return
        transicao.stop()
        carrossel.dadosSaida = antes
        carrossel.camadaAtiva = 1 - carrossel.camadaAtiva
        transicao.restart()
    }
    ParallelAnimation {
        id: transicao
        objectName: "transicaoDestaque"
        // Faded out, the layer lets go of the title it showed.
        onFinished: carrossel.dadosSaida = null
        NumberAnimation {
            target: carrossel
            property: carrossel.camadaAtiva === 0 ? "opacidade0" : "opacidade1"
            to: 1
            duration: 450
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            target: carrossel
            property: carrossel.camadaAtiva === 0 ? "opacidade1" : "opacidade0"
            to: 0
            duration: 450
            easing.type: Easing.InCubic
        }
    }

    // Background, reaching 110 under the first row.
    Item {
        id: fundo
        visible: carrossel.contagem > 0
        x: 0
        width: parent.width
        height: parent.height + 110
        Repeater {
            model: 2
            ImagemRemota {
                required property int index
                readonly property var dados: carrossel.dadosDaCamada(index)
                objectName: index === carrossel.camadaAtiva ? "fundoDestaque" : "fundoDestaqueSaida"
                anchors.fill: parent
                opacity: carrossel.opacidadeDaCamada(index)
                visible: opacity > 0
                url: dados ? dados.backdrop : ""
                larguraCache: carrossel.larguraFisica
                ajuste: ImagemRemota.Cobrir
                tempoLimite: 6000
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "#e60b0e17" }
                GradientStop { position: 0.6; color: "#400b0e17" }
                GradientStop { position: 1.0; color: "#000b0e17" }
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.5; color: "#000b0e17" }
                GradientStop { position: 1.0; color: Tema.fundoEcra }
            }
        }
    }

    Column {
        id: conteudo
        visible: carrossel.contagem > 0
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: carrossel.compacto ? 16 : 32
        anchors.bottomMargin: carrossel.compacto ? 44 : 32
        width: Math.min(760, parent.width - (carrossel.compacto ? 32 : 64))
        spacing: 0

        // The information block: reason, logo (or name) and synopsis.
        Item {
            id: blocoInfo
            width: Math.min(560, conteudo.width)
            height: camadasInfo.count > 0 && camadasInfo.itemAt(0) ? camadasInfo.itemAt(0).implicitHeight : 0

            Repeater {
                id: camadasInfo
                model: 2
                Column {
                    id: camadaInfo
                    required property int index
                    readonly property var dados: carrossel.dadosDaCamada(index)
                    readonly property bool ativa: index === carrossel.camadaAtiva
                    objectName: ativa ? "infoDestaque" : "infoDestaqueSaida"
                    width: blocoInfo.width
                    opacity: carrossel.opacidadeDaCamada(index)
                    visible: opacity > 0
                    spacing: 0

                    Texto {
                        objectName: camadaInfo.ativa ? "motivoDestaque" : ""
                        text: {
                            const m = camadaInfo.dados ? camadaInfo.dados.motivo : ""
                            const chave = m === "listaEspera" ? "chegouEstavaNaSuaListaDeEspera"
                                        : m === "novoEpisodio" ? "novoNaSerieQueEstaAVer" : "emDestaque"
                            return Localizacoes.mensagens.emMaiusculas(Localizacoes.mensagens.texto(chave))
                        }
                        color: Tema.destaque
                        font.family: Tema.fonteCorpo
                        font.pixelSize: carrossel.compacto ? 11 : 12
                        font.bold: true
                        font.letterSpacing: 2
                    }
                    Item { width: 1; height: 6 }
                    Item {
                        readonly property string logo: camadaInfo.dados ? camadaInfo.dados.logo : ""
                        width: parent.width
                        height: carrossel.compacto ? 88 : 92
                        ImagemRemota {
                            objectName: camadaInfo.ativa ? "logoDestaque" : ""
                            anchors.fill: parent
                            visible: parent.logo.length > 0
                            url: parent.logo
                            larguraCache: carrossel.larguraLogo
                            ajuste: ImagemRemota.Conter
                            tempoLimite: 6000
                        }
                        Texto {
                            visible: parent.logo.length === 0
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            text: camadaInfo.dados ? camadaInfo.dados.nome : ""
                            color: "white"
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.family: Tema.fonteTitulos
                            font.pixelSize: carrossel.compacto ? 32 : 44
                        }
                    }
                    Item { width: 1; height: 10 }
                    Texto {
                        width: parent.width
                        height: 63
                        text: camadaInfo.dados ? camadaInfo.dados.sinopse : ""
                        color: "#c0c6d4"
                        wrapMode: Text.WordWrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        lineHeight: 1.5
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 14
                    }
                }
            }
        }
        Item { width: 1; height: 18; visible: !carrossel.compacto }

        LinhaFocavel {
            id: linhaAcoes
            objectName: "acoesDestaque"
            visible: !carrossel.compacto
            enabled: visible
            width: conteudo.width
            prefixo: "hero-acao"
            contagem: 4
            espaco: 10
            altura: 48
            construirItem: Loader {
                required property int index
                sourceComponent: [botaoReproduzir, botaoDetalhes, botaoLista, botaoSorte][index]
                property var no: linhaAcoes.no(index)
            }
        }
    }

    Component {
        id: botaoReproduzir
        Botao {
            objectName: "heroReproduzir"
            no: parent ? parent.no : null
            estilo: Tema.primario
            icone: "play_arrow"
            progresso: estadoCarrossel.fracaoReproduzir
            rotulo: estadoCarrossel.rotuloEpisodio.length > 0
                    ? Localizacoes.mensagens.texto(estadoCarrossel.chaveReproduzir, [estadoCarrossel.rotuloEpisodio])
                    : Localizacoes.mensagens.texto(estadoCarrossel.chaveReproduzir)
            aoAtivar: () => estadoCarrossel.reproduzir()
        }
    }
    Component {
        id: botaoDetalhes
        Botao {
            no: parent ? parent.no : null
            estilo: Tema.secundario
            rotulo: Localizacoes.mensagens.texto("detalhes")
            aoAtivar: () => { if (carrossel.aoAbrir) carrossel.aoAbrir(estadoCarrossel.idAtual) }
        }
    }
    Component {
        id: botaoLista
        Botao {
            readonly property bool favorito: EscopoApp.favoritos !== null
                                             && EscopoApp.favoritos.ids.indexOf(estadoCarrossel.idAtual) >= 0
            no: parent ? parent.no : null
            estilo: favorito ? Tema.ativo : Tema.secundario
            // Filled in the list, outlined otherwise.
            icone: favorito ? "watch_later" : "schedule"
            rotulo: Localizacoes.mensagens.texto(favorito ? "nosFavoritos" : "favoritos")
            aoAtivar: () => EscopoApp.favoritos.alternar(estadoCarrossel.idAtual)
        }
    }
    Component {
        id: botaoSorte
        Botao {
            objectName: "heroSortear"
            no: parent ? parent.no : null
            estilo: Tema.secundario
            pilula: true
            icone: "casino"
            mostrarRotulo: false
            rotulo: Localizacoes.mensagens.texto("escolhaPorMim")
            ToolTip.visible: sobPonteiro
            ToolTip.text: Localizacoes.mensagens.texto("escolhaPorMim")
            aoAtivar: () => { if (carrossel.aoSortear) carrossel.aoSortear() }
        }
    }

    // Indicators.
    Row {
        visible: carrossel.contagem >= 2
        anchors.right: carrossel.compacto ? undefined : parent.right
        anchors.left: carrossel.compacto ? parent.left : undefined
        anchors.bottom: parent.bottom
        anchors.rightMargin: 18
        anchors.leftMargin: 16
        anchors.bottomMargin: carrossel.compacto ? 20 : 16
        spacing: 0

        AlvoFocavel {
            visible: !carrossel.compacto
            anchors.verticalCenter: parent.verticalCenter
            circular: true
            aoAtivar: () => estadoCarrossel.anterior()
            Icone { nome: "chevron_left"; tamanho: 26; cor: "white" }
        }
        Item { width: 10; height: 1; visible: !carrossel.compacto }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 7
            Repeater {
                model: carrossel.contagem
                Rectangle {
                    required property int index
                    height: 8
                    radius: 4
                    width: index === carrossel.atual ? 20 : 8
                    color: index === carrossel.atual ? "#22d3ee" : "#59ffffff"
                }
            }
        }
        Item { width: 4; height: 1; visible: !carrossel.compacto }
        AlvoFocavel {
            visible: !carrossel.compacto
            anchors.verticalCenter: parent.verticalCenter
            circular: true
            aoAtivar: () => estadoCarrossel.seguinte()
            Icone { nome: "chevron_right"; tamanho: 26; cor: "white" }
        }
    }

    // Compact screens: a tap opens, a fast horizontal swipe changes the title.
    MouseArea {
        enabled: carrossel.compacto && carrossel.contagem > 0
        visible: enabled
        anchors.fill: parent
        property real inicioX: 0
        property double inicioT: 0
        onPressed: (e) => { inicioX = e.x; inicioT = Date.now() }
        onReleased: (e) => {
            const dt = Math.max(1, Date.now() - inicioT) / 1000
            const v = (e.x - inicioX) / dt
            if (Math.abs(e.x - inicioX) < 10) {
                if (carrossel.aoAbrir) carrossel.aoAbrir(estadoCarrossel.idAtual)
            } else if (v >= 200) {
                estadoCarrossel.anterior()
            } else if (v <= -200) {
                estadoCarrossel.seguinte()
            }
        }
    }
}
