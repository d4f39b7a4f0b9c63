// LinhaInterruptor: a switch row. It keeps no value: activating it calls
// aoMudar with the opposite of `valor`, and the page passes the new value back.
//   titulo, subtitulo, valor, aoMudar(bool)
import QtQuick
import Zuna

LinhaDefinicao {
    id: raiz

    property bool valor: false
    property var aoMudar

    rotuloNo: "def-interruptor"
    acao: () => { if (typeof raiz.aoMudar === "function") raiz.aoMudar(!raiz.valor) }
    componenteFinal: Component {
        InterruptorVisual { ligado: raiz.valor }
    }
    Accessible.role: Accessible.CheckBox
    Accessible.checked: valor
}
