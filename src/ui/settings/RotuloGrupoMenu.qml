// RotuloGrupoMenu: a category label of the settings menu, in upper case.
//   rotulo, primeiro
import QtQuick
import Zuna

Item {
    id: raiz

    property string rotulo
    property bool primeiro: false

    implicitHeight: texto.implicitHeight + (primeiro ? 2 : 16) + 6

    Texto {
        id: texto
        y: raiz.primeiro ? 2 : 16
        width: raiz.width
        text: Localizacoes.mensagens.emMaiusculas(raiz.rotulo)
        color: Tema.textoSecundario
        font.family: Tema.fonteCorpo
        font.pixelSize: 11
        font.weight: Font.Bold
        font.letterSpacing: 1.3
        elide: Text.ElideRight
    }
}
