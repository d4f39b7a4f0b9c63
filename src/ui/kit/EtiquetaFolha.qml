// EtiquetaFolha: a small upper-case tag of the grouped picker's detail panel.
//   texto
import QtQuick
import Zuna

Texto {
    property string texto
    text: Localizacoes.mensagens.emMaiusculas(texto)
    color: "#EC1F9B"
    font.family: Tema.fonteCorpo
    font.pixelSize: 11
    font.weight: Font.Bold
    font.letterSpacing: 1
}
