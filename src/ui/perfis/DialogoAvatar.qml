// DialogoAvatar: the modal avatar chooser the editor opens: the title, one tab
// per avatar category (the profile's type decides which) and the current tab's
// grid of avatars, the current one ringed. Choosing an avatar closes it with
// `escolhido(id)`; a tap outside or Back closes it without a choice. The tabs,
// the first tab and the keys are EstadoDialogoAvatar's.
//   abrirPara(perfil, idAtual)
import QtQuick
import QtQuick.Controls
import Zuna

Popup {
    id: raiz

    property var perfil: null
    property string idAtual

    signal escolhido(string id)

    function abrirPara(p, id) {
        perfil = p
        idAtual = id
        open()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(Tema.compacto ? 480 : 720, parent ? parent.width - 32 : 720)
    height: Math.min(parent ? parent.height * 0.86 : 600, conteudo.implicitHeight + topPadding + bottomPadding)
    modal: true
    focus: true
    dim: true
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle {
        color: Qt.rgba(0x08 / 255, 0x0B / 255, 0x14 / 255, 0.72)
        Accessible.name: Localizacoes.mensagens.texto("escolherAvatar")
    }
    background: Rectangle {
        radius: 24
        color: "#161D30"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1, 1] }
        NumberAnimation { property: "scale"; from: 0.97; to: 1; duration: 180; easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1, 1] }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 }
    }

    contentItem: Loader {
        id: conteudo
        Accessible.role: Accessible.Dialog
        Accessible.name: Localizacoes.mensagens.texto("escolherAvatar")
        // A new state per opening: its tabs follow the profile's type at that moment.
        active: raiz.visible
        sourceComponent: corpo
    }

    Component {
        id: corpo

        Column {
            id: coluna
            spacing: 0

            EstadoDialogoAvatar {
                id: estado
                perfil: raiz.perfil || ({})
                idAtual: raiz.idAtual
                escopo: EscopoApp
                compacto: Tema.compacto
            }

            RegistoFocos {
                id: nosSeparadores
                prefixo: "separador"
                Component.onCompleted: definirContagem(estado.separadores.length)
            }

            function celulaComFoco() {
                const g = grelhas.count > 0 ? grelhas.itemAt(0) : null
                return g ? g.grelha.registo.indiceComFoco() : -1
            }
            function focarCelula(i) {
                const g = grelhas.count > 0 ? grelhas.itemAt(0) : null
                if (g)
                    g.grelha.focar(i)
            }

            Keys.onPressed: (evento) => {
                const r = estado.teclaDialogo(evento.key, nosSeparadores.indiceComFoco() >= 0, coluna.celulaComFoco() >= 0)
                if (r.alvo === "separador")
                    nosSeparadores.focar(r.indice)
                else if (r.alvo === "celula")
                    coluna.focarCelula(r.indice)
                evento.accepted = r.tratada
            }

            Component.onCompleted: Foco.executarAposFrame(coluna, () => {
                if (raiz.visible)
                    coluna.focarCelula(estado.indiceInicial)
            })

            Texto {
                width: coluna.width
                horizontalAlignment: Text.AlignHCenter
                text: Localizacoes.mensagens.texto("escolherAvatar")
                color: Tema.textoPrincipal
                font.family: Tema.fonteTitulos
                font.pixelSize: 24
                font.letterSpacing: 1
                bottomPadding: 12
            }

            Flow {
                id: separadores
                objectName: "separadoresAvatar"
                width: coluna.width
                spacing: 8
                // Centre the tab row's lines.
                leftPadding: Math.max(0, (width - larguraLinha) / 2)
                property real larguraLinha: {
                    let l = 0
                    for (let i = 0; i < repetidorSeparadores.count; ++i)
                        if (repetidorSeparadores.itemAt(i))
                            l += repetidorSeparadores.itemAt(i).width + (i > 0 ? spacing : 0)
                    return Math.min(l, width)
                }

                Keys.onPressed: (evento) => {
                    const r = estado.teclaSeparadores(evento.key, nosSeparadores.indiceComFoco())
                    if (r.tratada && r.indice >= 0)
                        nosSeparadores.focar(r.indice)
                    evento.accepted = r.tratada
                }

                Repeater {
                    id: repetidorSeparadores
                    model: estado.separadores
                    delegate: AlvoFocavel {
                        id: separador
                        required property var modelData
                        required property int index
                        readonly property bool atual: index === estado.separadorAtual
                        objectName: "separador-" + modelData.chave
                        no: nosSeparadores.no(index)
                        raio: 20
                        aoAtivar: () => estado.escolherSeparador(index)
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.rotulo

                        Rectangle {
                            implicitWidth: rotuloSeparador.implicitWidth + 32
                            implicitHeight: rotuloSeparador.implicitHeight + 16
                            radius: 20
                            color: separador.atual ? "#0C3A47" : "transparent"
                            border.width: 1
                            border.color: separador.atual ? Tema.destaque : "#626E9C"
                            Texto {
                                id: rotuloSeparador
                                anchors.centerIn: parent
                                text: modelData.rotulo
                                color: separador.atual ? Tema.destaque : Tema.textoPrincipal
                                font.family: Tema.fonteCorpo
                                font.pixelSize: Tema.compacto ? 13 : 15
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }

            Item { width: 1; height: 12 }

            Flickable {
                id: rolagem
                objectName: "rolagemAvatares"
                width: coluna.width
                height: Math.min(contentHeight, (raiz.parent ? raiz.parent.height * 0.86 : 600) - raiz.topPadding
                                 - raiz.bottomPadding - separadores.y - separadores.height - 12)
                contentWidth: width
                contentHeight: grelhas.count > 0 && grelhas.itemAt(0) ? grelhas.itemAt(0).implicitHeight : 0
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                // One grid per tab: a new tab starts a new grid with its own focus position.
                Repeater {
                    id: grelhas
                    model: [estado.chaveAtual]
                    delegate: Item {
                        readonly property alias grelha: grelha
                        width: rolagem.width
                        implicitHeight: grelha.implicitHeight

                        GrelhaFocavel {
                            id: grelha
                            objectName: "grelhaAvatares"
                            width: parent.width
                            prefixo: "avatar"
                            contagem: estado.celulas.length
                            colunas: estado.colunas
                            espaco: 10
                            indiceInicial: estado.indiceInicial
                            construirItem: AlvoFocavel {
                                required property int index
                                readonly property var celula: estado.celulas[index]
                                objectName: "celulaAvatar" + index
                                width: grelha.larguraItem
                                height: grelha.larguraItem
                                no: grelha.no(index)
                                raio: 8
                                aoAtivar: () => {
                                    const id = celula.id
                                    raiz.close()
                                    raiz.escolhido(id)
                                }
                                onActiveFocusChanged: if (activeFocus) Foco.rolarParaVista(this)
                                Accessible.role: Accessible.Button
                                Accessible.name: celula.rotulo
                                Accessible.selected: celula.atual

                                AvatarPerfil {
                                    width: grelha.larguraItem
                                    height: grelha.larguraItem
                                    diametro: grelha.larguraItem
                                    perfil: raiz.perfil
                                    idAvatar: celula.id
                                    corAnel: celula.atual ? Tema.destaque : "transparent"
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
