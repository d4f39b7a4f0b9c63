// EcraDefinicoes: the settings screen at /definicoes. Compact screens get the
// grouped list of sections, each opening its page as a screen of its own;
// wide screens the two-pane shell with the menu and the selected page.
//   chaveSeccao: the section to open with in the shell ("" for none).
//   compacto: the layout (the device's, unless a test says otherwise).
import QtQuick
import Zuna

FocusScope {
    id: raiz

    property string chaveSeccao
    property bool compacto: Tema.compacto

    Loader {
        id: carregador
        objectName: "conteudoDefinicoes"
        anchors.fill: parent
        focus: true
        sourceComponent: raiz.compacto ? lista : duplo
    }

    Component {
        id: lista
        ListaGruposDefinicoes {}
    }

    Component {
        id: duplo
        EcraDefinicoesDuplo {
            chaveSeccao: raiz.chaveSeccao
        }
    }
}
