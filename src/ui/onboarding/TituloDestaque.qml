// TituloDestaque: the onboarding screens' heading: the localized heading and a
// space, upper-cased, then the product word in the accent colour. The heading
// is a translation: it is escaped before it joins the rich text.
//   texto: the heading; textos: the messages (Localizacoes.mensagens unless given).
import QtQuick
import Zuna

Texto {
    id: titulo

    property string texto
    property var textos: Localizacoes.mensagens

    horizontalAlignment: Text.AlignHCenter
    textFormat: Text.StyledText
    text: titulo.textos.escaparHtml(titulo.textos.emMaiusculas(titulo.texto + " "))
          + "<font color=\"" + Tema.destaque + "\">ZUNA</font>"
    color: Tema.textoPrincipal
    font.family: Tema.fonteCorpo
    font.weight: Font.Black
    wrapMode: Text.Wrap
}
