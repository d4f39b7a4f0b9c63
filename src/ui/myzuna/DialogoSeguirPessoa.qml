// DialogoSeguirPessoa: the follow panel: its title, how many people of the
// role the catalogue offers, the search field and the candidates (the
// catalogue's matches, then TMDB's). Down from the field enters the list; Up
// from the first candidate goes back to the field.
//   estado: the EstadoDialogoSeguirPessoa.
import QtQuick
import Zuna

FocusScope {
    id: dialogo

    required property EstadoDialogoSeguirPessoa estado
    readonly property bool compacto: Tema.compacto

    objectName: "dialogoSeguirPessoa"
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
            text: Localizacoes.mensagens.texto("seguirQuem")
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 20
            font.bold: true
            wrapMode: Text.WordWrap
        }
        Texto {
            width: parent.width
            text: Localizacoes.mensagens.texto(dialogo.estado.modoRealizador ? "realizadoresNoCatalogoProcurePara"
                                                                            : "atoresNoCatalogoProcurePara",
                                               [dialogo.estado.numeroCandidatosCatalogo])
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 13
            wrapMode: Text.WordWrap
        }
        Item { width: 1; height: 6 }
        CampoPesquisa {
            id: campo
            objectName: "seguir-campo"
            width: parent.width
            pista: Localizacoes.mensagens.texto("procurarNome")
            autoFoco: !dialogo.compacto
            focus: !dialogo.compacto
            aoMudar: (texto) => { dialogo.estado.consulta = texto }
            aoSubmeter: () => Foco.executarAposFrame(dialogo, () => { if (lista.contagem > 0) lista.focarAtual() })
        }
    }

    FocusScope {
        id: interceptor
        objectName: "seguir-pessoa-interceptor"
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
            objectName: "listaSeguir"
            anchors.fill: parent
            visible: contagem > 0
            prefixo: "seguir-candidato"
            modelo: dialogo.estado.candidatos
            contagem: dialogo.estado.candidatos.contagem
            margemFundo: 16
            construirItem: AlvoFocavel {
                id: linha
                required property int index
                required property string chave
                required property string nome
                required property string imagem
                required property string iniciais
                required property bool doTmdb
                readonly property bool ocupada: dialogo.estado.chaveOcupada === chave && chave.length > 0
                width: ListView.view ? ListView.view.width : 0
                escalaFoco: 1
                no: lista.no(index)
                aoAtivar: () => dialogo.estado.ativar(index)
                Item {
                    implicitWidth: linha.width
                    implicitHeight: 64
                    Rectangle {
                        id: avatar
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44; height: 44; radius: 22
                        color: "#26304a"
                        clip: true
                        Texto {
                            anchors.centerIn: parent
                            text: linha.iniciais
                            color: Tema.textoPrincipal
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 15
                            font.bold: true
                        }
                        ImagemRemota {
                            anchors.fill: parent
                            visible: linha.imagem.length > 0
                            url: linha.imagem
                            ajuste: ImagemRemota.Cobrir
                        }
                    }
                    Column {
                        anchors.left: avatar.right
                        anchors.leftMargin: 14
                        anchors.right: fim.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Texto {
                            width: parent.width
                            text: linha.nome
                            color: Tema.textoPrincipal
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 15
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        Texto {
                            objectName: "marcaTmdb"
                            visible: linha.doTmdb
                            text: Localizacoes.mensagens.texto("doTmdb")
                            color: Tema.textoSecundario
                            font.family: Tema.fonteCorpo
                            font.pixelSize: 11
                        }
                    }
                    Item {
                        id: fim
                        anchors.right: parent.right
                        anchors.rightMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24; height: 24
                        Icone {
                            anchors.centerIn: parent
                            visible: !linha.ocupada
                            nome: "add"
                            tamanho: 22
                            cor: Tema.destaque
                        }
                        Icone {
                            anchors.centerIn: parent
                            visible: linha.ocupada
                            nome: "hourglass_empty"
                            tamanho: 20
                            cor: Tema.textoSecundario
                            RotationAnimator on rotation {
                                running: linha.ocupada
                                from: 0; to: 360; duration: 1200
                                loops: Animation.Infinite
                            }
                        }
                    }
                }
            }
        }

        Texto {
            objectName: "vazioSeguir"
            visible: lista.contagem === 0
            x: 20
            y: 8
            width: parent.width - 40
            text: dialogo.estado.vazio === "aPesquisar" ? Localizacoes.mensagens.texto("aProcurar")
                  : dialogo.estado.vazio === "semResultados"
                    ? Localizacoes.mensagens.texto("nadaEncontradoPara", [dialogo.estado.consulta.trim()])
                  : Localizacoes.mensagens.texto(dialogo.estado.modoRealizador ? "escrevaUmNomeParaProcurarRealizadores"
                                                                               : "escrevaUmNomeParaProcurarAtores")
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
    }
}
