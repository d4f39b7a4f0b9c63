// FaixaAvisosFornecedor: the profile picker's read-only banner: the first
// provider notice, its text cut at three lines, no control and no focus;
// notices cross-fade as they change.
//   margemTopo / margemDireita: where the picker places it.
import QtQuick
import QtQuick.Controls
import Zuna

Item {
    id: raiz

    property bool compacto: Tema.compacto
    property real larguraEcra: parent ? parent.width : 1280
    readonly property real margemTopo: compacto ? 8 : 20
    readonly property real margemDireita: compacto ? 16 : 32
    readonly property EstadoAvisosFornecedor estado: estadoAvisos

    visible: estadoAvisos.visivel
    implicitWidth: pilha.currentItem ? pilha.currentItem.implicitWidth : 0
    implicitHeight: pilha.currentItem ? pilha.currentItem.implicitHeight : 0

    EstadoAvisosFornecedor {
        id: estadoAvisos
        escopo: EscopoApp
        compacto: raiz.compacto
        onMudou: if (pilha.depth > 0 && pilha.identidade !== estadoAvisos.identidadeFaixa) pilha.mostrar()
    }

    Component.onCompleted: estadoAvisos.iniciar()

    StackView {
        id: pilha

        property string identidade

        function mostrar() {
            identidade = estadoAvisos.identidadeFaixa
            pilha.replace(pilha.currentItem, identidade === "vazio" ? vazio : cartao)
        }

        anchors.fill: parent
        Component.onCompleted: {
            identidade = estadoAvisos.identidadeFaixa
            pilha.push(identidade === "vazio" ? vazio : cartao, {}, StackView.Immediate)
        }

        replaceEnter: Transition {
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 260; easing.type: Easing.OutCubic }
                NumberAnimation { property: "x"; from: pilha.width * 0.06; to: 0; duration: 260; easing.type: Easing.OutCubic }
            }
        }
        replaceExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 260; easing.type: Easing.InCubic }
        }
    }

    Component {
        id: vazio
        Item {}
    }

    Component {
        id: cartao

        CartaoMensagemFornecedor {
            objectName: "cartaoFaixa"
            cartao: estadoAvisos.cartao
            titulo: estadoAvisos.titulo
            texto: estadoAvisos.texto
            seguintes: estadoAvisos.textoSeguintes
            linhas: 3
            compacto: raiz.compacto
            larguraEcra: raiz.larguraEcra
        }
    }
}
