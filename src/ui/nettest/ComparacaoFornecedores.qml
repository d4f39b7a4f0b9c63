// ComparacaoFornecedores: the newest score of each source, best first: the
// name (two lines at most), a bar filled to the score in its colour, the score.
//   linhas ([{nome, fracao, pontuacao, cor}])
import QtQuick
import Zuna

Column {
    id: raiz

    property var linhas: []

    spacing: 10
    bottomPadding: 12

    Repeater {
        model: raiz.linhas
        Item {
            id: linha
            required property var modelData
            required property int index
            objectName: "comparacao" + index
            width: raiz.width
            height: Math.max(nome.implicitHeight, 20)

            Texto {
                id: nome
                width: linha.width * 0.32
                text: linha.modelData.nome
                color: Tema.textoPrincipal
                font.family: Tema.fonteCorpo
                font.pixelSize: 13
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Rectangle {
                id: trilho
                x: nome.width + 12
                anchors.verticalCenter: parent.verticalCenter
                width: linha.width - nome.width - 12 - 44
                height: 8
                radius: 4
                color: Qt.rgba(1, 1, 1, 0.08)
                Rectangle {
                    width: trilho.width * linha.modelData.fracao
                    height: trilho.height
                    radius: 4
                    color: linha.modelData.cor
                }
            }
            Texto {
                x: linha.width - width
                anchors.verticalCenter: parent.verticalCenter
                text: String(linha.modelData.pontuacao)
                color: linha.modelData.cor
                font.family: Tema.fonteCorpo
                font.pixelSize: 14
                font.weight: Font.Bold
            }
        }
    }
}
