// LogotipoTexto: the word "Zuna" alone, large, for the linking screen.
import QtQuick
import Zuna

Texto {
    text: "Zuna"
    color: Tema.destaque
    font.family: Tema.fonteCorpo
    font.pixelSize: 64
    font.weight: Font.ExtraBold
    font.letterSpacing: -1.3
    lineHeight: 1
}
