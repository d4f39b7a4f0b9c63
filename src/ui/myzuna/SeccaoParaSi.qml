// SeccaoParaSi: the "for you" block: this month's card (not focusable) and a
// row of cards, one per title that is news about a followed person.
//   estado: the tab's EstadoEcraMyZuna.
import QtQuick
import Zuna

Column {
    id: seccao

    required property EstadoEcraMyZuna estado
    readonly property bool compacto: Tema.compacto
    readonly property real margem: Tema.margemHorizontalPagina(compacto)
    readonly property ColecaoFocavel linha: linhaNovidades
    readonly property int contagem: estado.novidades.contagem

    visible: estado.textoEsteMes.length > 0 || contagem > 0
    height: visible ? implicitHeight + 24 : 0
    spacing: 10

    Texto {
        x: seccao.margem
        text: Localizacoes.mensagens.texto("paraSi")
        color: Tema.textoPrincipal
        font.family: Tema.fonteTitulos
        font.pixelSize: 26
    }

    // This month.
    Rectangle {
        objectName: "cartaoEsteMes"
        visible: seccao.estado.textoEsteMes.length > 0
        x: seccao.margem
        width: Math.min(520, seccao.width - 2 * seccao.margem)
        height: visible ? colunaMes.implicitHeight + 28 : 0
        radius: 14
        color: Tema.superficie
        border.width: 1
        border.color: Qt.rgba(Tema.destaque.r, Tema.destaque.g, Tema.destaque.b, 0.4)
        Column {
            id: colunaMes
            x: 18
            y: 14
            width: parent.width - 36
            spacing: 6
            Texto {
                text: Localizacoes.mensagens.texto("oSeuMes")
                color: Tema.destaque
                font.family: Tema.fonteCorpo
                font.pixelSize: 12
                font.bold: true
                font.letterSpacing: 1
            }
            Texto {
                width: parent.width
                text: seccao.estado.textoEsteMes
                color: Tema.textoPrincipal
                font.family: Tema.fonteCorpo
                font.pixelSize: 16
                wrapMode: Text.WordWrap
            }
        }
    }

    LinhaFocavel {
        id: linhaNovidades
        objectName: "linhaParaSi"
        visible: seccao.contagem > 0
        width: seccao.width
        prefixo: "para-si"
        modelo: seccao.estado.novidades
        contagem: seccao.contagem
        espaco: 14
        margemEsquerda: seccao.margem
        margemDireita: seccao.margem
        altura: visible ? 118 : 0
        construirItem: AlvoFocavel {
            id: cartao
            required property int index
            required property string idTitulo
            required property string nome
            required property string linha
            objectName: "novidade-" + index
            y: 6
            raio: 12
            no: linhaNovidades.no(index)
            aoAtivar: () => seccao.estado.abrirTitulo(idTitulo)
            Rectangle {
                implicitWidth: seccao.compacto ? 220 : 280
                implicitHeight: 104
                radius: 12
                color: Tema.superficie
                border.width: 1
                border.color: Tema.contorno
                Column {
                    x: 14
                    y: 12
                    width: parent.width - 28
                    spacing: 6
                    Texto {
                        width: parent.width
                        text: cartao.nome
                        color: Tema.textoPrincipal
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Texto {
                        width: parent.width
                        text: cartao.linha
                        color: Tema.textoSecundario
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 12
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
