// EcraColecao: the titles of one collection (saga), oldest first. Opening a
// title replaces this page. The decisions are EstadoEcraColecao's.
//   idColecao (-1 when the route's id is not a number), indice: the cell to focus.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    required property int idColecao
    required property int indice
    readonly property EstadoEcraColecao estado: estadoColecao

    EstadoEcraColecao {
        id: estadoColecao
        escopo: EscopoApp
        idColecao: ecra.idColecao
        indice: ecra.indice
    }

    GrelhaTitulos {
        anchors.fill: parent
        focus: true
        titulo: estadoColecao.titulo
        modelo: estadoColecao.titulos
        indiceInicial: estadoColecao.indiceInicial
        aoAbrir: (id) => estadoColecao.abrirTitulo(id)
    }
}
