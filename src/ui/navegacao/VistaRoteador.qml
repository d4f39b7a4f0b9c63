// VistaRoteador: the root navigator on screen. It mirrors the router's stack of
// pages and follows each change the router announces; the router decides
// every page. A page whose screen is not built yet shows the empty message
// with its way back (PaginaErroRota) until the screen lands.
//   roteador: the Roteador (EscopoApp.roteador by default).
import QtQuick
import QtQuick.Controls
import Zuna

StackView {
    id: pilha

    property Roteador roteador: EscopoApp.roteador

    // The root navigator keeps its first `manter` pages, then shows `novas` above them.
    function mostrar(manter, novas) {
        if (pilha.depth > manter) {
            if (novas.length === 0) {
                const saiSemTransicao = pilha.currentItem && pilha.currentItem.descritor.semTransicao
                pilha.pop(pilha.get(manter - 1, StackView.ForceLoad),
                          saiSemTransicao ? StackView.Immediate : StackView.PopTransition)
                return
            }
            const alvo = manter === 0 ? null : pilha.get(manter, StackView.ForceLoad)
            pilha.replace(alvo, pagina, {descritor: novas[0]},
                          novas[0].semTransicao || pilha.depth === 0 ? StackView.Immediate : StackView.ReplaceTransition)
        } else if (novas.length > 0) {
            pilha.push(pagina, {descritor: novas[0]},
                       novas[0].semTransicao || pilha.depth === 0 ? StackView.Immediate : StackView.PushTransition)
        }
        for (let i = 1; i < novas.length; ++i)
            pilha.push(pagina, {descritor: novas[i]}, StackView.Immediate)
    }

    Component.onCompleted: if (roteador) mostrar(0, roteador.paginas())

    Connections {
        target: pilha.roteador
        function onPilhaMudou(manter, novas) { pilha.mostrar(manter, novas) }
    }

    // One page: the screen's QML file with the route's arguments as its initial
    // properties, or the empty message with a way back while the screen is not built.
    Component {
        id: pagina

        FocusScope {
            id: involucro

            required property var descritor
            readonly property string localizacao: descritor.localizacao

            objectName: "pagina:" + descritor.padrao

            Loader {
                id: carregador
                objectName: "carregadorPagina"
                anchors.fill: parent
                focus: true
            }

            Component.onCompleted: {
                if (descritor.endereco.length > 0)
                    carregador.setSource(descritor.endereco, descritor.argumentos)
                else if (pilha.roteador)
                    carregador.setSource(pilha.roteador.enderecoEcra("PaginaErroRota"),
                                         {localizacao: descritor.localizacao})
            }
            StackView.onActivated: involucro.forceActiveFocus()
        }
    }

    pushEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
    }
    pushExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 180; easing.type: Easing.OutCubic }
    }
    popEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
    }
    popExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 180; easing.type: Easing.OutCubic }
    }
    replaceEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
    }
    replaceExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 180; easing.type: Easing.OutCubic }
    }
}
