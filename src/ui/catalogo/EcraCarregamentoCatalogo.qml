// EcraCarregamentoCatalogo: the loading splash that stands in for catalogue
// content while nothing usable is installed. The browsing shell shows it in
// place of a tab's content (its own rule says when); the home screen shows it,
// 70% of the screen high, while it has no rows.
//   escopo: the scope record whose catalogue controller it follows (`EscopoApp` unless given).
import QtQuick
import Zuna

Item {
    id: raiz

    property QtObject escopo: EscopoApp
    readonly property VistaCarregamentoCatalogo vista: VistaCarregamentoCatalogo {
        escopo: raiz.escopo
    }

    ConteudoCarregamentoCatalogo {
        anchors.fill: parent
        texto: Localizacoes.mensagens.texto("aCarregarOCatalogo")
        progresso: raiz.vista.progresso
    }
}
