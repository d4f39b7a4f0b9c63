// BarraTopoCompacta: the compact layout's header: the search control at the
// left (a round button that opens into a text field), the tab's name in the
// middle (none on Home), and sort (Films and Series), settings and the profile
// at the right. Escape or Back closes an open search field.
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
            objectName: "abrirPesquisaCompacta"
            visible: !cabecalho.pesquisaAberta
            tamanho: 40
            icone: "search"
            rotulo: Localizacoes.mensagens.texto("pesquisa")
            aoAtivar: () => cabecalho.alternarPesquisa()
        }

        CampoPesquisa {
            id: campo
            objectName: "campoPesquisaCompacta"
            no: NoFoco { rotulo: "busca-mobile" }
            visible: cabecalho.pesquisaAberta
            width: cabecalho.pesquisaAberta ? parent.width : 40
            height: 40
            pista: Localizacoes.mensagens.texto("pesquisar")
            Keys.onPressed: (evento) => {
                if (cabecalho.pesquisaAberta && (evento.key === Qt.Key_Escape || evento.key === Qt.Key_Back)) {
                    cabecalho.alternarPesquisa()
                    abrirPesquisa.forceActiveFocus()
                    evento.accepted = true
                }
            }
            aoSubmeter: (texto) => {
                if (texto.trim().length === 0)
                    return
                cabecalho.alternarPesquisa()
                cabecalho.estado.abrirPesquisa(texto)
            }
            Behavior on width { NumberAnimation { duration: 280 } }
        }

        Texto {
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
                id: ordenar
                objectName: "ordenar-compacto"
                visible: cabecalho.estado.tipoOrdenacao.length > 0
                tamanho: 34
                icone: "sort"
                rotulo: Localizacoes.mensagens.texto("ordenar")
                aoAtivar: () => cabecalho.estado.abrirMenuOrdenacao(ordenar)
            }
            BotaoIconeCabecalho {
                tamanho: 36
                icone: "settings"
                rotulo: Localizacoes.mensagens.texto("definicoes")
                aoAtivar: () => cabecalho.estado.abrirDefinicoes()
            }
            AlvoFocavel {
                objectName: "avatarCompacto"
                anchors.verticalCenter: parent.verticalCenter
                circular: true
                aoAtivar: () => cabecalho.estado.abrirPerfis()
                Accessible.role: Accessible.Button
                Accessible.name: Localizacoes.mensagens.texto("perfil")

                AvatarPerfil {
                    diametro: 34
                    perfil: cabecalho.estado.perfilAtual
                    corAnel: Qt.rgba(1, 1, 1, 0.35)
                }
            }
        }
    }
}
