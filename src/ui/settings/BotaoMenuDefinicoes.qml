// BotaoMenuDefinicoes: one entry of the settings menu: icon, title and the
// section's summary. Highlighted while focused or selected. A click runs
// aoTocar; gaining the focus runs aoFocar; every key goes to aoTecla first
// (which says whether it took it). The activation keys it does not take
// (Space, a held Enter) do nothing here.
//   no, titulo, resumo, icone, selecionado, aoTecla(evento) -> bool, aoFocar, aoTocar,
//   aoPremir (a pointer press, before it gives the entry the focus)
import QtQuick
import Zuna

AlvoFocavel {
    id: raiz

    property string titulo
    property string resumo
    property string icone
    property bool selecionado: false
    property var aoTecla
    property var aoFocar
    property var aoTocar
    property var aoPremir
    readonly property bool realcado: activeFocus || selecionado

    semRealce: true
    escalaFoco: 1
    raio: 8
    implicitWidth: 320
    implicitHeight: 44
    aoAtivar: () => { if (typeof raiz.aoTocar === "function") raiz.aoTocar() }
    aoMudarFoco: (focado) => { if (focado && typeof raiz.aoFocar === "function") raiz.aoFocar() }
    Accessible.role: Accessible.Button
    Accessible.name: raiz.titulo

    Keys.onPressed: (evento) => {
        if (typeof raiz.aoTecla === "function" && raiz.aoTecla(evento)) {
            evento.accepted = true
            return
        }
        // Only the keys the menu takes open a page: not Space, not a held Enter.
        if (evento.key === Qt.Key_Space || evento.key === Qt.Key_Return || evento.key === Qt.Key_Enter
                || evento.key === Qt.Key_Select)
            evento.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: raiz.activeFocus ? Qt.rgba(0x22 / 255, 0xD3 / 255, 0xEE / 255, 0.10)
             : raiz.selecionado ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
        border.width: 2
        border.color: raiz.activeFocus ? "white" : "transparent"
        // Sees the press before the entry takes the focus (which selects it), then lets it through.
        MouseArea {
            anchors.fill: parent
            onPressed: (rato) => {
                if (typeof raiz.aoPremir === "function")
                    raiz.aoPremir()
                rato.accepted = false
            }
        }

        Behavior on color { ColorAnimation { duration: Tema.movimentoReduzido ? 0 : 120 } }
        Behavior on border.color { ColorAnimation { duration: Tema.movimentoReduzido ? 0 : 120 } }

        Row {
            x: 12
            width: parent.width - 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
            Icone {
                anchors.verticalCenter: parent.verticalCenter
                nome: raiz.icone
                tamanho: 18
                cor: raiz.realcado ? Tema.textoPrincipal : Tema.textoSecundario
            }
            Item { width: 11; height: 1 }
            Texto {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 29 - 8 - resumoEntrada.width
                text: raiz.titulo
                color: raiz.realcado ? Tema.textoPrincipal : "#C9D0E0"
                font.family: Tema.fonteCorpo
                font.pointSize: 14.5 * 0.75
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Item { width: 8; height: 1 }
            Texto {
                id: resumoEntrada
                objectName: "resumoEntrada"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 92)
                text: raiz.resumo
                color: Tema.textoSecundario
                horizontalAlignment: Text.AlignRight
                font.family: Tema.fonteCorpo
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
    }
}
