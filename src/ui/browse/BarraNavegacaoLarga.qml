// BarraNavegacaoLarga: the wide layout's navigation bar across the top: the
// brand, the five tabs as text pills, then search, sort (Films and Series
// only), settings and the profile. Its nine entries sit on the focus nodes
// "nav-0" … "nav-8"; the "nav-bar-interceptor" scope around them moves between
// them with Left and Right and hands Down to the tab's content. Transparent
// over the content, opaque once the content has scrolled.
//   estado: the shell's EstadoConchaPrincipal.
import QtQuick
import Zuna

FocusScope {
    id: barra

    required property EstadoConchaPrincipal estado
    readonly property bool temFoco: interceptor.activeFocus
    readonly property RegistoFocos registo: RegistoFocos {
        prefixo: "nav"
    }

    // Only while the shell shows: a page above it keeps its own focus.
    function focar(entrada) {
        if (barra.visible)
            barra.registo.no(entrada).pedirFoco()
    }

    height: 64
    Component.onCompleted: {
        barra.registo.definirContagem(9)
        Foco.executarAposFrame(barra, () => barra.focar(barra.estado.separadorAtual))
    }

    Rectangle {
        objectName: "fundoBarraLarga"
        anchors.fill: parent
        color: Tema.fundoEcra
        opacity: barra.estado.deslocado ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 180 } }
    }

    FocusScope {
        id: interceptor
        objectName: "nav-bar-interceptor"
        anchors.fill: parent
        focus: true

        Keys.onPressed: (evento) => {
            const r = barra.estado.teclaBarra(evento.key, barra.registo.indiceComFoco())
            evento.accepted = r.tratada
            if (r.focar >= 0)
                barra.focar(r.focar)
        }

        Row {
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0

            LogotipoMarca {
                objectName: "marcaBarraLarga"
                anchors.verticalCenter: parent.verticalCenter
            }

            Item { width: 24; height: 1 }

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                Repeater {
                    model: barra.estado.destinos

                    AlvoFocavel {
                        id: separador

                        required property int index
                        required property var modelData
                        readonly property bool selecionado: index === barra.estado.separadorAtual

                        objectName: "separador" + index
                        no: barra.registo.no(index)
                        raio: 20
                        aoAtivar: () => barra.estado.selecionarSeparador(index)
                        Accessible.role: Accessible.PageTab
                        Accessible.name: rotulo.text

                        Item {
                            implicitWidth: rotulo.implicitWidth + 32
                            implicitHeight: 38

                            PreenchimentoBotao {
                                anchors.fill: parent
                                visible: separador.selecionado
                                estilo: Tema.primario
                                pilula: true
                            }

                            Texto {
                                id: rotulo
                                anchors.centerIn: parent
                                text: separador.modelData.chave.length > 0
                                      ? Localizacoes.mensagens.texto(separador.modelData.chave)
                                      : separador.modelData.rotulo
                                color: separador.selecionado ? "white" : Tema.textoSecundario
                                font.family: Tema.fonteCorpo
                                font.pixelSize: 15
                                font.weight: separador.selecionado ? Font.Bold : Font.DemiBold
                            }
                        }
                    }
                }
            }

            Item { width: 10; height: 1 }

            BotaoBarra {
                objectName: "entradaPesquisa"
                no: barra.registo.no(5)
                icone: "search"
                rotulo: Localizacoes.mensagens.texto("pesquisa")
                aoAtivar: () => barra.estado.abrirPesquisa("")
            }

            Item { width: 10; height: 1; visible: entradaOrdenar.visible }

            AlvoFocavel {
                id: entradaOrdenar
                objectName: "entradaOrdenar"
                anchors.verticalCenter: parent.verticalCenter
                visible: barra.estado.tipoOrdenacao.length > 0
                no: barra.registo.no(6)
                circular: true
                aoAtivar: () => barra.estado.abrirMenuOrdenacao(ancoraOrdenar)
                Accessible.name: Localizacoes.mensagens.texto("ordenar")

                Item {
                    id: ancoraOrdenar
                    objectName: "icone-ordenar"
                    implicitWidth: 40
                    implicitHeight: 40
                    IconeOrdenar {
                        anchors.centerIn: parent
                    }
                }
            }

            Item { width: 10; height: 1 }

            BotaoBarra {
                objectName: "entradaDefinicoes"
                no: barra.registo.no(7)
                icone: "settings"
                rotulo: Localizacoes.mensagens.texto("definicoes")
                aoAtivar: () => barra.estado.abrirDefinicoes()
            }

            Item { width: 14; height: 1 }

            AlvoFocavel {
                objectName: "entradaPerfil"
                anchors.verticalCenter: parent.verticalCenter
                no: barra.registo.no(8)
                circular: true
                aoAtivar: () => barra.estado.abrirPerfis()
                Accessible.name: barra.estado.nomePerfilAtual.length > 0 ? barra.estado.nomePerfilAtual
                                                                         : Localizacoes.mensagens.texto("perfil")

                AvatarPerfil {
                    objectName: "avatarBarra"
                    diametro: 34
                    perfil: barra.estado.perfilAtual
                }
            }
        }
    }

    // A round icon entry of the bar.
    component BotaoBarra: AlvoFocavel {
        id: botao
        property string icone
        property string rotulo
        anchors.verticalCenter: parent.verticalCenter
        circular: true
        Accessible.name: rotulo

        Item {
            implicitWidth: 40
            implicitHeight: 40
            Icone {
                anchors.centerIn: parent
                nome: botao.icone
                tamanho: 24
                cor: Tema.textoPrincipal
            }
        }
    }
}
