// LinhaTitulos: a headed horizontal row of title cards. An empty row draws
// nothing and takes no space.
//   titulo: the heading; modelo: a row model (ModeloTitulosLinha); aoAbrir(id);
//   aoRemover(id) and aoVerTudo(indice) optional; aoSairEsquerda optional.
import QtQuick
import Zuna

Item {
    id: linha

    property string titulo
    property var modelo: null
    property var aoAbrir: null
    property var aoRemover: null
    property var aoVerTudo: null
    property var aoSairEsquerda: null
    readonly property bool compacto: Tema.compacto
    readonly property real margem: Tema.margemHorizontalPagina(compacto)
    readonly property real larguraCartao: compacto ? 112 : 170
    readonly property int contagem: modelo ? modelo.contagem : 0
    readonly property ColecaoFocavel carril: carrilLinha

    // The index of the row's focused card, 0 when none has the focus.
    function indiceFocado() {
        const i = carrilLinha.registo.indiceComFoco()
        return i >= 0 ? i : 0
    }
    function focar() { carrilLinha.focar() }

    implicitHeight: contagem > 0 ? coluna.implicitHeight + 38 : 0
    visible: contagem > 0

    Column {
        id: coluna
        width: parent.width
        visible: linha.contagem > 0

        Row {
            x: linha.margem
            width: parent.width - 2 * linha.margem
            spacing: 12
            height: cabecalho.implicitHeight + 10

            Texto {
                id: cabecalho
                width: Math.min(implicitWidth, parent.width - (verTudo.visible ? verTudo.width + 12 : 0))
                text: linha.titulo
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Tema.textoPrincipal
                font.family: Tema.fonteTitulos
                font.pixelSize: 26
            }
            Texto {
                id: verTudo
                visible: linha.aoVerTudo !== null
                anchors.baseline: cabecalho.baseline
                text: Localizacoes.mensagens.texto("verTudo")
                color: Tema.textoSecundario
                font.family: Tema.fonteCorpo
                font.pixelSize: linha.compacto ? 11 : 12
                font.underline: true
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: linha.aoVerTudo(linha.indiceFocado())
                }
            }
        }

        CarrilHorizontal {
            id: carrilLinha
            objectName: "carrilLinha"
            x: linha.margem
            width: parent.width - linha.margem
            modelo: linha.modelo
            contagem: linha.contagem
            larguraItem: linha.larguraCartao
            altura: linha.larguraCartao / 0.68 + (linha.compacto ? 62 : 70)
            espaco: linha.compacto ? 10 : 14
            aoSairEsquerda: linha.aoSairEsquerda
            aoManterDireita: linha.aoVerTudo !== null ? () => linha.aoVerTudo(linha.indiceFocado()) : null
            construirItem: CartaoTitulo {
                required property int index
                required property var model
                registo: model.registo
                nome: model.nome
                ano: model.ano
                tipo: model.tipo
                classificacao: model.classificacao
                poster: model.poster
                width: linha.larguraCartao
                no: carrilLinha.no(index)
                aoAbrir: () => { if (linha.aoAbrir) linha.aoAbrir(model.idTitulo) }
                aoRemover: linha.aoRemover !== null ? () => linha.aoRemover(model.idTitulo) : null
                aoVerTudo: linha.aoVerTudo !== null ? () => linha.aoVerTudo(index) : null
            }
        }
    }
}
