// VistaProgressoTeste: the running provider test in a bordered card: the
// phase, a large figure (the last throughput, else the last API latency) and,
// once samples come in, the throughput chart over a 15 s window.
//   progresso ({fase, figura, temAmostras, grafico})
import QtQuick
import Zuna

Rectangle {
    id: raiz

    property var progresso: ({})

    implicitHeight: coluna.implicitHeight + 32 + 12
    color: "transparent"
    radius: 12
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.1)

    Column {
        id: coluna
        x: 16
        y: 16
        width: raiz.width - 32
        spacing: 8

        Texto {
            objectName: "faseTeste"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: raiz.progresso.fase || ""
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: Tema.compacto ? 12.5 : 13.5
        }
        Texto {
            objectName: "figuraProgresso"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: raiz.progresso.figura || ""
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: Tema.compacto ? 28 : 34
            font.weight: Font.ExtraBold
        }
        BlocoGraficoDebito {
            objectName: "graficoProgresso"
            visible: raiz.progresso.temAmostras === true
            width: parent.width
            alturaGrafico: 120
            dados: raiz.progresso.grafico || ({})
        }
    }
}
