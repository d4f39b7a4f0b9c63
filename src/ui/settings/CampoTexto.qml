// CampoTexto: a text-field row: a label over the field, an error under it when
// given. Every edit calls aoMudar; Enter leaves the field for the next stop of
// the page; Up and Down move between the page's stops when the page can.
//   texto (initial text), rotulo, pista, erro, numerico, aoMudar(texto),
//   comValidador (false: any text reaches aoMudar, which keeps what it wants)
import QtQuick
import Zuna

EntradaPagina {
    id: raiz

    property string texto
    property string rotulo
    property string pista
    property string erro
    property bool numerico: false
    property bool comValidador: true
    property var aoMudar
    property NoFoco no: NoFoco { rotulo: "def-campo" }
    readonly property Item campo: entrada
    readonly property bool compacto: Tema.compacto

    alvo: entrada
    implicitHeight: coluna.implicitHeight + 8

    Column {
        id: coluna
        width: raiz.width
        spacing: 6

        Texto {
            visible: raiz.rotulo.length > 0
            text: raiz.rotulo
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: raiz.compacto ? 12 : 13
        }

        Rectangle {
            width: parent.width
            height: entrada.implicitHeight + 24
            radius: 9
            color: Qt.rgba(1, 1, 1, 0.04)
            border.width: entrada.activeFocus ? 2 : 1
            border.color: entrada.activeFocus ? "white" : Qt.rgba(0x62 / 255, 0x6E / 255, 0x9C / 255, 0.45)

            TextInput {
                id: entrada
                objectName: raiz.objectName.length > 0 ? raiz.objectName + "Entrada" : ""
                x: 14
                width: parent.width - 28
                anchors.verticalCenter: parent.verticalCenter
                text: raiz.texto
                color: Tema.textoPrincipal
                font.family: Tema.fonteCorpo
                font.pixelSize: raiz.compacto ? 16 : 15
                selectByMouse: true
                activeFocusOnTab: true
                clip: true
                inputMethodHints: raiz.numerico ? Qt.ImhDigitsOnly : Qt.ImhNone
                validator: raiz.numerico && raiz.comValidador ? soDigitos : null
                cursorDelegate: Rectangle {
                    width: 2
                    color: Tema.destaque
                    visible: entrada.cursorVisible
                }
                Accessible.name: raiz.rotulo
                onTextEdited: if (typeof raiz.aoMudar === "function") raiz.aoMudar(text)
                onAccepted: {
                    entrada.focus = false
                    Foco.moverAPartirDe(entrada, true)
                }
                Keys.onPressed: (evento) => {
                    if (evento.key === Qt.Key_Down || evento.key === Qt.Key_Up)
                        evento.accepted = Foco.moverAPartirDe(entrada, evento.key === Qt.Key_Down)
                }
                Component.onCompleted: raiz.no.ligar(entrada)
                Component.onDestruction: raiz.no.desligar(entrada)

                Texto {
                    anchors.fill: parent
                    verticalAlignment: Text.AlignVCenter
                    text: raiz.pista
                    color: Tema.textoSecundario
                    font: entrada.font
                    visible: entrada.text.length === 0
                }
            }
        }

        Texto {
            objectName: raiz.objectName.length > 0 ? raiz.objectName + "Erro" : ""
            visible: raiz.erro.length > 0
            width: parent.width
            text: raiz.erro
            color: Tema.erro
            font.family: Tema.fonteCorpo
            font.pixelSize: raiz.compacto ? 12 : 13
            wrapMode: Text.Wrap
        }
    }

    IntValidator {
        id: soDigitos
        bottom: 0
    }
}
