// ItemVerificarAtualizacoes: the "check for updates" row of the about page: the
// installed version and the last check, a check when activated, and the update
// screen when an offer comes back. It takes no room without a checker in the
// app scope or without a channel. Every decision is EstadoItemVerificarAtualizacoes's.
import QtQuick
import Zuna

LinhaNavegacao {
    id: raiz

    readonly property EstadoItemVerificarAtualizacoes estado: estadoItem

    visible: estadoItem.visivel
    height: visible ? implicitHeight : 0
    titulo: estadoItem.titulo
    resumo: estadoItem.subtitulo
    icone: "system_update"
    aoTocar: () => estadoItem.verificarAgora()

    EstadoItemVerificarAtualizacoes {
        id: estadoItem
        objectName: "estadoVerificarAtualizacoes"
        escopo: EscopoApp
    }

    Component.onCompleted: estadoItem.aoMostrar()
}
