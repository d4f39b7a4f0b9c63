// LinhaDefinicao: the base row of the settings pages, one focus stop of the
// page: an optional icon, the title with an optional subtitle, an optional value
// text, an optional trailing item and chevron, in a faintly filled box.
// Enabled and focusable it is an AlvoFocavel (no growth) running `acao`.
//   titulo, subtitulo, valor, icone, corIcone, corTitulo, ativo, focavel, chevron,
//   acao (function), ocupado, componenteFinal (Component), no (optional NoFoco), rotuloNo.
import QtQuick
import Zuna

EntradaPagina {
    id: raiz

    property string titulo
    property string subtitulo
    property string valor
    property string icone
    property color corIcone: Tema.textoPrincipal
    property color corTitulo: Tema.textoPrincipal
    property bool ativo: true
    property bool focavel: true
    property bool chevron: false
    property var acao
    // While busy the row keeps its focus but its action does nothing.
    property bool ocupado: false
    property Component componenteFinal
    property NoFoco no: NoFoco { rotulo: raiz.rotuloNo }
    property string rotuloNo: "def-linha"
    readonly property bool compacto: Tema.compacto
    readonly property bool temFocoAtivo: alvoLinha.activeFocus

    alvo: alvoLinha
    implicitHeight: alvoLinha.height + 8

    AlvoFocavel {
        id: alvoLinha
        objectName: raiz.objectName.length > 0 ? raiz.objectName + "Alvo" : ""
        width: raiz.width
        height: caixa.implicitHeight
        enabled: raiz.ativo && raiz.focavel
        escalaFoco: 1
        raio: 9
        no: raiz.no
        aoAtivar: () => { if (!raiz.ocupado && typeof raiz.acao === "function") raiz.acao() }
        Accessible.role: Accessible.Button
        Accessible.name: raiz.titulo

        Rectangle {
            id: caixa
            width: alvoLinha.width
            implicitHeight: Math.max(52, conteudo.implicitHeight + 24)
            radius: 9
            color: Qt.rgba(1, 1, 1, 0.04)
            border.width: 1
            border.color: Qt.rgba(0x62 / 255, 0x6E / 255, 0x9C / 255, 0.35)

            Row {
                id: conteudo
                x: 14
                width: parent.width - 28
                anchors.verticalCenter: parent.verticalCenter
                spacing: 0

                Icone {
                    id: iconeLinha
                    visible: raiz.icone.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    nome: raiz.icone
                    tamanho: 18
                    cor: raiz.ativo ? raiz.corIcone : Tema.textoSecundario
                }
                Item { width: iconeLinha.visible ? 11 : 0; height: 1 }

                Column {
                    id: textos
                    anchors.verticalCenter: parent.verticalCenter
                    width: conteudo.width - (iconeLinha.visible ? 29 : 0)
                           - (textoValor.visible ? textoValor.width + 12 : 0)
                           - (finalLinha.item ? finalLinha.width + 12 : 0) - (seta.visible ? 26 : 0)
                    spacing: 2
                    Texto {
                        width: parent.width
                        text: raiz.titulo
                        color: raiz.ativo ? raiz.corTitulo : Tema.textoSecundario
                        font.family: Tema.fonteCorpo
                        font.pixelSize: raiz.compacto ? 13 : 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Texto {
                        width: parent.width
                        visible: raiz.subtitulo.length > 0
                        text: raiz.subtitulo
                        color: Tema.textoSecundario
                        font.family: Tema.fonteCorpo
                        font.pixelSize: raiz.compacto ? 11.5 : 12.5
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }

                Item { width: textoValor.visible ? 12 : 0; height: 1 }
                Texto {
                    id: textoValor
                    visible: raiz.valor.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 240)
                    text: raiz.valor
                    color: Tema.textoPrincipal
                    horizontalAlignment: Text.AlignRight
                    font.family: Tema.fonteCorpo
                    font.pixelSize: raiz.compacto ? 13 : 14
                    elide: Text.ElideRight
                }
                Item { width: finalLinha.item ? 12 : 0; height: 1 }
                Loader {
                    id: finalLinha
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: raiz.componenteFinal
                }
                Item { width: seta.visible ? 6 : 0; height: 1 }
                Icone {
                    id: seta
                    visible: raiz.chevron
                    anchors.verticalCenter: parent.verticalCenter
                    nome: "chevron_right"
                    tamanho: 20
                    cor: Tema.textoSecundario
                }
            }
        }
    }
}
