// LinhaGuiaFolha: one programme of the grouped picker's guide column, with a
// day heading when its date differs from the programme before (today,
// tomorrow, or the date); the programme on now in the accent colour.
//   programa: {titulo, agora, diaNovo, dias, data, hora}; primeiro; no
import QtQuick
import Zuna

Column {
    id: raiz

    required property var programa
    property bool primeiro: false
    property alias no: alvo.no

    spacing: 2

    Texto {
        objectName: "diaGuiaFolha"
        visible: raiz.programa.diaNovo
        topPadding: raiz.primeiro ? 0 : 8
        text: raiz.programa.dias === 0 ? Localizacoes.mensagens.texto("hoje")
            : raiz.programa.dias === 1 ? Localizacoes.mensagens.texto("amanha") : raiz.programa.data
        color: "#EC1F9B"
        font.family: Tema.fonteCorpo
        font.pixelSize: 11
        font.weight: Font.Bold
        font.letterSpacing: 1
    }

    AlvoFocavel {
        id: alvo
        width: raiz.width
        semRealce: true
        raio: 8
        aoAtivar: () => {}
        implicitHeight: linhaPrograma.implicitHeight + 12

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: alvo.focado ? Qt.rgba(0xE9 / 255, 0xEA / 255, 0xEE / 255, 0.94) : "transparent"
        }
        Row {
            id: linhaPrograma
            x: 6
            width: parent.width - 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            TextoTabular {
                width: 38
                texto: raiz.programa.hora
                cor: alvo.focado ? "#12141C" : raiz.programa.agora ? "#EC1F9B" : "#8792AD"
                tamanho: 12
                peso: raiz.programa.agora ? Font.Bold : Font.Medium
            }
            Texto {
                width: parent.width - 44
                text: raiz.programa.titulo
                color: alvo.focado ? "#12141C" : raiz.programa.agora ? "white" : "#8792AD"
                font.family: Tema.fonteCorpo
                font.pixelSize: 13
                font.weight: raiz.programa.agora ? Font.Bold : Font.Medium
                wrapMode: Text.Wrap
                maximumLineCount: alvo.focado ? 3 : 2
                elide: Text.ElideRight
            }
        }
    }
}
