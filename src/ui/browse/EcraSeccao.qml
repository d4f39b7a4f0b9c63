// EcraSeccao: every title of a section: a home row, a genre ("genero:<g>"),
// the recommended or similar titles of a title, or a personal row. The
// decisions are EstadoEcraSeccao's.
//   idSeccao, indice: the cell to focus (a genre page starts at the first).
import QtQuick
import Zuna

FocusScope {
    id: ecra

    required property string idSeccao
    required property int indice
    readonly property EstadoEcraSeccao estado: estadoSeccao

    EstadoEcraSeccao {
        id: estadoSeccao
        escopo: EscopoApp
        idSeccao: ecra.idSeccao
        indice: ecra.indice
    }

    GrelhaTitulos {
        anchors.fill: parent
        focus: true
        titulo: estadoSeccao.titulo
        modelo: estadoSeccao.titulos
        indiceInicial: estadoSeccao.indiceInicial
        aoAbrir: (id) => estadoSeccao.abrirTitulo(id)
        aoRemover: estadoSeccao.comRemover ? (id) => estadoSeccao.removerTitulo(id) : null
    }
}
