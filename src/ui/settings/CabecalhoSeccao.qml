// CabecalhoSeccao: an upper-case section heading inside a settings page, 18
// above it (4 for a page's first heading) and 8 below.
//   texto, primeiro
import QtQuick
import Zuna

Item {
    id: raiz

    property string texto
    property bool primeiro: false

    implicitHeight: rotulo.implicitHeight + (primeiro ? 4 : 18) + 8

    Texto {
        id: rotulo
        x: 2
        y: raiz.primeiro ? 4 : 18
        width: raiz.width - 4
        text: Localizacoes.mensagens.emMaiusculas(raiz.texto)
        color: Tema.textoSecundario
        font.family: Tema.fonteCorpo
        font.pixelSize: Tema.compacto ? 10.5 : 11.5
        font.weight: Font.Bold
        font.letterSpacing: 1.3
        elide: Text.ElideRight
    }
}
