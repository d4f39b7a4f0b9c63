// BotaoIcone: the compact icon button. Square: 44 × 44, card fill, outline
// border; redondo: a 30 × 30 circle, dark translucent fill, no border.
//   icone (icon name, see Icone), texto (optional; shown instead of the icon), aoAtivar, no, redondo.
import QtQuick
import Zuna

AlvoFocavel {
    id: raiz

    property string icone
    property string texto
    property bool redondo: false

    raio: redondo ? 999 : 8
    circular: redondo
    implicitWidth: redondo ? 30 : 44
    implicitHeight: redondo ? 30 : 44

    Rectangle {
        anchors.fill: parent
        radius: raiz.redondo ? width / 2 : 8
        color: raiz.redondo ? Qt.rgba(0x08 / 255, 0x0B / 255, 0x14 / 255, 0.6) : Tema.preenchimentoCartao
        border.width: raiz.redondo ? 0 : 1
        border.color: Tema.contorno

        Icone {
            anchors.centerIn: parent
            visible: raiz.texto.length === 0
            nome: raiz.icone
            cor: raiz.redondo ? "white" : Tema.textoPrincipal
            tamanho: raiz.redondo ? 18 : 22
        }

        Texto {
            anchors.centerIn: parent
            visible: raiz.texto.length > 0
            text: raiz.texto
            color: raiz.redondo ? "white" : Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 18
        }
    }
}
