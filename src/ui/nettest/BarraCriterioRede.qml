// BarraCriterioRede: one criterion of the rating: its label, a bar filled to
// its share of the weight, and the points over the weight.
//   criterio ({rotulo, fracao, texto})
import QtQuick
import Zuna

Item {
    id: raiz

    property var criterio: ({})

    implicitHeight: rotulo.implicitHeight + 6 + 6 + 6

    Texto {
        id: rotulo
        width: raiz.width - pontos.implicitWidth - 8
        text: raiz.criterio.rotulo || ""
        color: Tema.textoPrincipal
        font.family: Tema.fonteCorpo
        font.pixelSize: Tema.compacto ? 12 : 13
        elide: Text.ElideRight
    }
    Texto {
        id: pontos
        x: raiz.width - implicitWidth
        text: raiz.criterio.texto || ""
        color: Tema.textoSecundario
        font.family: Tema.fonteCorpo
        font.pixelSize: Tema.compacto ? 12 : 13
    }
    Rectangle {
        id: trilho
        y: rotulo.implicitHeight + 6
        width: raiz.width
        height: 6
        radius: 3
        color: Qt.rgba(1, 1, 1, 0.08)
        Rectangle {
            objectName: "preenchimentoCriterio"
            width: trilho.width * (raiz.criterio.fracao || 0)
            height: trilho.height
            radius: 3
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#2B7CE9" }
                GradientStop { position: 1; color: "#22D3EE" }
            }
        }
    }
}
