// VistaRoteador: the root navigator on screen. It mirrors the router's stack of
// pages and follows each change the router announces; the router decides
// every page. A page whose screen is not built yet is an empty page.
//   roteador: the Roteador (EscopoApp.roteador by default).
import QtQuick
import QtQuick.Controls
import Zuna

StackView {
    id: pilha

    property Roteador roteador: EscopoApp.roteador

    // Carries out the router's steps (Roteador::PassoPilha): the router decides
    // what goes and what comes, and with or without a transition.
    function aplicar(passos) {
        for (const passo of passos) {
            if (passo.tipo === "retirarAte") {
                if (passo.indice < 0)
                    pilha.clear()
                else
                    pilha.pop(pilha.get(passo.indice, StackView.ForceLoad),
                              passo.imediato ? StackView.Immediate : StackView.PopTransition)
            } else if (passo.tipo === "substituir") {
                const alvo = passo.indice < 0 ? null : pilha.get(passo.indice, StackView.ForceLoad)
                pilha.replace(alvo, pagina, {descritor: passo.pagina},
                              passo.imediato ? StackView.Immediate : StackView.ReplaceTransition)
            } else {
                pilha.push(pagina, {descritor: passo.pagina},
                           passo.imediato ? StackView.Immediate : StackView.PushTransition)
            }
        }
    }

    Component.onCompleted: if (roteador) aplicar(roteador.passosIniciais())

    Connections {
        target: pilha.roteador
        function onPilhaMudou(manter, novas, passos) { pilha.aplicar(passos) }
    }

    // One page: the screen's QML file with the route's arguments as its initial
    // properties, or nothing while the screen is not built.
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
