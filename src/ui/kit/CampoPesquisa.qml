// CampoPesquisa: the single-line search field. Arrow Up/Down leave it for the
// page entry above or below when it sits in a ContentorPagina.
//   texto (read/write), pista (hint), no (optional NoFoco), autoFoco,
//   aoMudar(texto), aoSubmeter(texto) (functions; on submit the field first
//   gives up its focus), aoPedirTeclado (optional; by default the platform's
//   on-screen keyboard picker, which this desktop build does not have), dicaTeclado (the button's tooltip text).
import QtQuick
import Zuna

FocusScope {
    id: raiz

    property alias texto: entrada.text
    property string pista
    property NoFoco no
    property bool autoFoco: false
    property var aoMudar
    property var aoSubmeter
    property var aoPedirTeclado
    property string dicaTeclado
    readonly property bool focado: entrada.activeFocus
    readonly property Item campo: entrada

    implicitHeight: entrada.implicitHeight + 24
    implicitWidth: 320

    Rectangle {
        objectName: "molduraPesquisa"
        anchors.fill: parent
        color: Tema.fundoEcra
        radius: 10
        border.width: 1
        border.color: entrada.activeFocus ? Tema.destaque : Tema.contorno

        Icone {
            id: lupa
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            nome: "search"
            tamanho: 18
            cor: Tema.textoSecundario
        }

        TextInput {
            id: entrada
        focus: true
            objectName: "entradaPesquisa"
            anchors.left: lupa.right
            anchors.leftMargin: 10
            anchors.right: teclado.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            color: Tema.textoPrincipal
            font.family: Tema.fonteCorpo
            font.pixelSize: 15
            selectByMouse: true
            clip: true
            cursorDelegate: Rectangle {
                width: 2
                color: Tema.destaque
                visible: entrada.cursorVisible
            }
            onTextEdited: if (typeof raiz.aoMudar === "function") raiz.aoMudar(text)
            onAccepted: {
                const valor = text
                entrada.focus = false
                if (typeof raiz.aoSubmeter === "function")
                    raiz.aoSubmeter(valor)
            }
            Keys.onPressed: (evento) => {
                if (evento.key === Qt.Key_Down || evento.key === Qt.Key_Up)
                    evento.accepted = Foco.moverAPartirDe(entrada, evento.key === Qt.Key_Down)
            }
            Component.onCompleted: {
                if (raiz.no)
                    raiz.no.ligar(entrada)
                if (raiz.autoFoco)
                    Foco.executarAposFrame(entrada, () => entrada.forceActiveFocus())
            }

            Texto {
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                text: raiz.pista
                color: Tema.textoSecundario
                font: entrada.font
                visible: entrada.text.length === 0
            }
        }

        AlvoFocavel {
            id: teclado
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            escalaFoco: 1
            raio: 6
            aoAtivar: () => { if (typeof raiz.aoPedirTeclado === "function") raiz.aoPedirTeclado(); else Nativo.mostrarSeletorTeclado() }
            Accessible.name: raiz.dicaTeclado

            Icone {
                nome: "keyboard"
                tamanho: 18
                cor: Tema.textoSecundario
            }
        }
    }
}
