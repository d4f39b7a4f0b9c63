// LinhaNavegacao: a row that opens another page (title, summary, chevron),
// optionally followed by its own switch cell. With a switch, Right on the row
// goes to the switch and Left on the switch back to the row; without one the
// row consumes no arrow.
//   titulo, resumo, icone, aoTocar, valorInterruptor (undefined: no switch),
//   aoMudarInterruptor(bool), rotuloInterruptor
import QtQuick
import Zuna

EntradaPagina {
    id: raiz

    property string titulo
    property string resumo
    property string icone
    property var aoTocar
    property var valorInterruptor: undefined
    property var aoMudarInterruptor
    property string rotuloInterruptor
    readonly property bool temInterruptor: valorInterruptor !== undefined && valorInterruptor !== null
    // Both nodes live as long as the row, also while it shows no switch.
    readonly property NoFoco noLinha: NoFoco { rotulo: "def-porta" }
    readonly property NoFoco noInterruptor: NoFoco { rotulo: "def-porta-interruptor" }

    alvo: linha.alvo
    implicitHeight: linha.implicitHeight

    function temFocoDentro() { return linha.temFocoAtivo || celula.activeFocus }

    Keys.onPressed: (evento) => {
        if (!raiz.temInterruptor || evento.isAutoRepeat)
            return
        if (evento.key === Qt.Key_Right && linha.temFocoAtivo) {
            raiz.noInterruptor.pedirFoco()
            evento.accepted = true
        } else if (evento.key === Qt.Key_Left && celula.activeFocus) {
            raiz.noLinha.pedirFoco()
            evento.accepted = true
        }
    }

    LinhaDefinicao {
        id: linha
        objectName: raiz.objectName.length > 0 ? raiz.objectName + "Linha" : ""
        width: raiz.temInterruptor ? raiz.width - celula.width - 8 : raiz.width
        // The row is this entry's target, not an entry of its own.
        registavel: false
        no: raiz.noLinha
        titulo: raiz.titulo
        subtitulo: raiz.resumo
        icone: raiz.icone
        chevron: true
        acao: () => { if (typeof raiz.aoTocar === "function") raiz.aoTocar() }
    }

    AlvoFocavel {
        id: celula
        objectName: raiz.objectName.length > 0 ? raiz.objectName + "Interruptor" : ""
        visible: raiz.temInterruptor
        enabled: raiz.temInterruptor
        x: raiz.width - width
        width: caixaInterruptor.implicitWidth
        height: linha.height - 8
        no: raiz.noInterruptor
        raio: 9
        escalaFoco: 1.06
        aoAtivar: () => { if (typeof raiz.aoMudarInterruptor === "function") raiz.aoMudarInterruptor(!raiz.valorInterruptor) }
        Accessible.role: Accessible.CheckBox
        Accessible.name: raiz.rotuloInterruptor
        Accessible.checked: raiz.valorInterruptor === true

        Rectangle {
            id: caixaInterruptor
            implicitWidth: interruptor.implicitWidth + 28
            width: celula.width
            height: celula.height
            radius: 9
            color: Qt.rgba(1, 1, 1, 0.04)
            border.width: 1
            border.color: Qt.rgba(0x62 / 255, 0x6E / 255, 0x9C / 255, 0.35)
            InterruptorVisual {
                id: interruptor
                anchors.centerIn: parent
                ligado: raiz.valorInterruptor === true
            }
        }
    }
}
