// BarraTopoCompacta: the compact layout's header: the search control at the
// left (a round button that opens into a text field), the tab's name in the
// middle (none on Home), and sort (Films and Series), settings and the profile
// at the right.
//   estado: the shell's EstadoConchaPrincipal.
import QtQuick
import Zuna

Item {
    id: cabecalho

    required property EstadoConchaPrincipal estado
    property bool pesquisaAberta: false

    function alternarPesquisa() {
        pesquisaAberta = !pesquisaAberta
        if (pesquisaAberta) {
            campo.campo.forceActiveFocus()
        } else {
            campo.texto = ""
            campo.campo.focus = false
        }
    }

    height: 40 + 12 + 8

    Item {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 12

        BotaoIconeCabecalho {
            id: abrirPesquisa
            visible: !cabecalho.pesquisaAberta
            tamanho: 40
            icone: "search"
            rotulo: Localizacoes.mensagens.texto("pesquisa")
            aoAtivar: () => cabecalho.alternarPesquisa()
        }

        CampoPesquisa {
            id: campo
            no: NoFoco { rotulo: "busca-mobile" }
            visible: cabecalho.pesquisaAberta
            width: cabecalho.pesquisaAberta ? parent.width : 40
            height: 40
            pista: Localizacoes.mensagens.texto("pesquisar")
            aoSubmeter: (texto) => {
                if (texto.trim().length === 0)
                    return
                cabecalho.alternarPesquisa()
                cabecalho.estado.abrirPesquisa(texto)
            }
            Behavior on width { NumberAnimation { duration: 280 } }
        }

        Text {
            anchors.centerIn: parent
            visible: !cabecalho.pesquisaAberta && cabecalho.estado.separadorAtual !== 0
            readonly property var destino: cabecalho.estado.destinos[cabecalho.estado.separadorAtual]
            text: Localizacoes.mensagens.emMaiusculas(destino.chave.length > 0
                                                      ? Localizacoes.mensagens.texto(destino.chave) : destino.rotulo)
            color: Tema.textoPrincipal
            font.family: Tema.fonteTitulos
            font.pixelSize: 22
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            visible: !cabecalho.pesquisaAberta

            BotaoIconeCabecalho {
                objectName: "ordenar-compacto"
                visible: cabecalho.estado.tipoOrdenacao.length > 0
                tamanho: 34
                icone: "sort"
                rotulo: Localizacoes.mensagens.texto("ordenar")
            }
            BotaoIconeCabecalho {
                tamanho: 36
                icone: "settings"
                rotulo: Localizacoes.mensagens.texto("definicoes")
                aoAtivar: () => cabecalho.estado.abrirDefinicoes()
            }
            BotaoIconeCabecalho {
                tamanho: 34
                icone: "person"
                rotulo: Localizacoes.mensagens.texto("perfil")
                aoAtivar: () => cabecalho.estado.abrirPerfis()
            }
        }
    }
}
