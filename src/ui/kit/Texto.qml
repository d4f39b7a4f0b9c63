// Texto: the kit's text item. Plain text by default: what comes from outside
// (a provider's or a panel's names and messages, the account service's, TMDB's,
// the guide's, subtitle names) is shown as it stands, never read as markup,
// and never fetches a picture. A screen that writes markup itself says so with
// its own textFormat, and escapes every outside text it puts in.
import QtQuick

Text {
    textFormat: Text.PlainText
}
