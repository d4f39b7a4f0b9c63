// Botao: the standard button, an AlvoFocavel (grows to 1.06 when focused, acts
// on the activation keys).
//   rotulo: the label (also the accessible name when only the icon shows).
//   aoAtivar: the action. icone: optional icon name (Icone) drawn in the content colour.
//   estilo: Tema.primario (brand gradient, or the progress fill), Tema.secundario
//   (translucent; pill: surface fill) or Tema.ativo (accent). botaoCompacto,
//   mostrarRotulo (false: icon only), pilula (round ends), progresso (0..1; ≤ 0: none),
//   no, autoFoco.
import QtQuick
import Zuna

AlvoFocavel {
    id: raiz

    property string rotulo
    property string icone
    property int estilo: Tema.primario
    property bool botaoCompacto: false
    property bool mostrarRotulo: true
    property bool pilula: false
    property real progresso: -1
    readonly property color corConteudo: Tema.aspetoBotao(estilo, pilula).conteudo
    readonly property real margemH: !mostrarRotulo ? (botaoCompacto ? 8 : 11) : (botaoCompacto ? 14 : 20)
    readonly property real margemV: !mostrarRotulo ? (botaoCompacto ? 8 : 11)
                                                   : (pilula ? 7 : (botaoCompacto ? 8 : 12))

    raio: pilula ? 20 : 8
    // As wide as the content needs; given less, the label wraps to two lines and ends in an ellipsis.
    readonly property real larguraIcone: iconeTexto.visible ? iconeTexto.implicitWidth + (mostrarRotulo ? 6 : 0) : 0
    implicitWidth: larguraIcone + (mostrarRotulo ? medidor.implicitWidth : 0) + 2 * margemH
    implicitHeight: linha.implicitHeight + 2 * margemV
    Accessible.role: Accessible.Button
    Accessible.name: rotulo

    SombraBotao {
        visible: raiz.estilo === Tema.primario
        x: -margem
        y: -margem
        width: parent.width + 2 * margem
        height: parent.height + 2 * margem
        raio: raiz.raio
    }

    PreenchimentoBotao {
        objectName: "preenchimentoBotao"
        anchors.fill: parent
        estilo: raiz.estilo
        pilula: raiz.pilula
        progresso: raiz.progresso
    }

    Row {
        id: linha
        objectName: "conteudoBotao"
        anchors.centerIn: parent
        spacing: 6

        Icone {
            id: iconeTexto
            visible: raiz.icone.length > 0
            anchors.verticalCenter: parent.verticalCenter
            nome: raiz.icone
            cor: raiz.corConteudo
            tamanho: raiz.mostrarRotulo ? (raiz.botaoCompacto ? 16 : 18) : (raiz.botaoCompacto ? 18 : 20)
        }

        Texto {
            objectName: "rotuloBotao"
            visible: raiz.mostrarRotulo
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(medidor.implicitWidth, raiz.width - 2 * raiz.margemH - raiz.larguraIcone))
            text: raiz.rotulo
            color: raiz.corConteudo
            font: medidor.font
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    // The label's natural one-line width.
    Texto {
        id: medidor
        visible: false
        text: raiz.rotulo
        font.family: Tema.fonteCorpo
        font.pixelSize: raiz.botaoCompacto ? 13 : 14
        font.weight: Font.DemiBold
    }
}
