// ListaGruposDefinicoes: the settings screen on compact screens: the sections
// under their category headers, each row with its summary; a row opens the
// section's page as a screen of its own ("/definicoes/<id>").
import QtQuick
import Zuna

FocusScope {
    id: raiz

    readonly property Roteador roteador: EscopoApp.roteador
    readonly property ResumosDefinicoes resumos: resumosLista

    ResumosDefinicoes {
        id: resumosLista
        escopo: EscopoApp
    }

    PaginaDefinicoes {
        anchors.fill: parent
        focus: true
        titulo: Localizacoes.mensagens.texto("definicoes")
        podeVoltar: raiz.roteador ? raiz.roteador.podeRetirar : false
        aoVoltar: () => raiz.roteador.retirarSePermitido()

        Repeater {
            model: SeccoesDefinicoes.entradas()
            Column {
                id: bloco
                required property var modelData
                spacing: 0
                CabecalhoSeccao {
                    visible: bloco.modelData.primeiroDoGrupo
                    width: parent.width
                    texto: resumosLista.rotulosGrupos[bloco.modelData.grupo] || ""
                    primeiro: bloco.modelData.indice === 0
                }
                LinhaNavegacao {
                    objectName: "linha-" + bloco.modelData.id
                    width: parent.width
                    titulo: resumosLista.titulos[bloco.modelData.id] || ""
                    resumo: resumosLista.resumos[bloco.modelData.id] || ""
                    icone: bloco.modelData.icone
                    aoTocar: () => raiz.roteador.empurrar("/definicoes/" + bloco.modelData.id)
                }
            }
        }
    }
}
