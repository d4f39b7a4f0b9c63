// DialogoListaEspera: the watch-later panel: a TMDB search for films and
// series the catalogue does not carry; choosing one adds it to the list and
// closes the panel. Down from the field enters the list; Up from the first
// result goes back to the field.
//   estado: the EstadoDialogoListaEspera.
import QtQuick
import Zuna

FocusScope {
    id: dialogo

    required property EstadoDialogoListaEspera estado
    readonly property bool compacto: Tema.compacto

    objectName: "dialogoListaEspera"
    focus: true

    Keys.onPressed: (evento) => {
        if (evento.key === Qt.Key_Down && campo.focado && lista.contagem > 0) {
            lista.focarAtual()
            evento.accepted = true
        }
    }

    Column {
        id: cabecalho
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 6

        Texto {
            objectName: "tituloDialogo"
            width: parent.width
            text: Localizacoes.mensagens.texto("adicionarAListaDeEspera")
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 20
            font.bold: true
            wrapMode: Text.WordWrap
        }
        Texto {
            width: parent.width
            text: Localizacoes.mensagens.texto("procureUmFilmeOuSerie")
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 13
            wrapMode: Text.WordWrap
        }
        Item { width: 1; height: 6 }
        CampoPesquisa {
            id: campo
            objectName: "espera-campo"
            width: parent.width
            pista: Localizacoes.mensagens.texto("procurarTitulo")
            autoFoco: !dialogo.compacto
            focus: !dialogo.compacto
            aoMudar: (texto) => { dialogo.estado.consulta = texto }
            aoSubmeter: () => Foco.executarAposFrame(dialogo, () => { if (lista.contagem > 0) lista.focarAtual() })
        }
    }

    FocusScope {
        id: interceptor
        objectName: "espera-interceptor"
        anchors.top: cabecalho.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        activeFocusOnTab: false

        Keys.onPressed: (evento) => {
            evento.accepted = Foco.moverFocoVertical(evento.key, evento.isAutoRepeat, [campo.campo, lista])
        }

        ListaFocavel {
            id: lista
            objectName: "listaEspera"
            anchors.fill: parent
            visible: contagem > 0
            prefixo: "espera-candidato"
            modelo: dialogo.estado.resultados
            contagem: dialogo.estado.resultados.contagem
            margemFundo: 16
            construirItem: AlvoFocavel {
                id: linha
                required property int index
                required property string titulo
                required property string poster
                required property bool serie
                required property int ano
                width: ListView.view ? ListView.view.width : 0
                escalaFoco: 1
                no: lista.no(index)
                aoAtivar: () => dialogo.estado.ativar(index)
                Item {
                    implicitWidth: linha.width
                    implicitHeight: 92
                    Rectangle {
                        id: capa
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        width: 52; height: 76; radius: 6
                        color: "#1b2030"
                        clip: true
                        Icone {
                            anchors.centerIn: parent
                            visible: linha.poster.length === 0
                            nome: "movie"
                            tamanho: 22
                            cor: Tema.textoSecundario
                        }
                        ImagemRemota {
                            anchors.fill: parent
                            visible: linha.poster.length > 0
                            url: linha.poster
                            ajuste: ImagemRemota.Cobrir
                        }
                    }
                    Column {
                        anchors.left: capa.right
                        anchors.leftMargin: 14
                        anchors.right: mais.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Texto {
                            width: parent.width
                            text: linha.titulo
                            color: Tema.textoPrincipal
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 15
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        Texto {
                            width: parent.width
                            text: Localizacoes.mensagens.texto(linha.serie ? "serie" : "filme")
                                  + (linha.ano > 0 ? " · " + linha.ano : "")
                            color: Tema.textoSecundario
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 12
                        }
                    }
                    Icone {
                        id: mais
                        anchors.right: parent.right
                        anchors.rightMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        nome: "add"
                        tamanho: 22
                        cor: Tema.destaque
                    }
                }
            }
        }

        Texto {
            objectName: "vazioEspera"
            visible: lista.contagem === 0
            x: 20
            y: 8
            width: parent.width - 40
            text: dialogo.estado.vazio === "aPesquisar" ? Localizacoes.mensagens.texto("aProcurar")
                  : dialogo.estado.vazio === "semResultados"
                    ? Localizacoes.mensagens.texto("nadaEncontradoPara", [dialogo.estado.consulta.trim()])
                  : Localizacoes.mensagens.texto("escrevaONomeDeUmFilmeOuSerie")
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
    }
}
