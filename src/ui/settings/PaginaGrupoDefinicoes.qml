// PaginaGrupoDefinicoes: the route /definicoes/<key>. On compact screens the
// section's page as a screen of its own; on wide screens the two-pane shell
// with that section selected and its page taking the focus. A key no section
// has shows the settings frame with the unknown-section message.
//   chaveGrupo: the section key from the route ("perfis").
//   compacto: the layout (the device's, unless a test says otherwise).
import QtQuick
import Zuna

FocusScope {
    id: raiz

    required property string chaveGrupo
    property bool compacto: Tema.compacto
    readonly property Roteador roteador: EscopoApp.roteador

    Loader {
        id: carregador
        objectName: "paginaSeccao"
        anchors.fill: parent
        focus: true
        Component.onCompleted: {
            if (!SeccoesDefinicoes.existe(raiz.chaveGrupo))
                sourceComponent = desconhecida
            else if (!raiz.compacto)
                sourceComponent = duplo
            else if (SeccoesDefinicoes.emBreve(raiz.chaveGrupo))
                setSource(SeccoesDefinicoes.endereco(raiz.chaveGrupo), {chaveGrupo: raiz.chaveGrupo})
            else
                setSource(SeccoesDefinicoes.endereco(raiz.chaveGrupo), {})
        }
    }

    Component {
        id: desconhecida
        MolduraEcra {
            titulo: Localizacoes.mensagens.texto("definicoes")
            podeVoltar: raiz.roteador ? raiz.roteador.podeRetirar : false
            aoVoltar: () => raiz.roteador.retirarSePermitido()
            MensagemVazia {
                objectName: "seccaoDesconhecida"
                anchors.fill: parent
                mensagem: Localizacoes.mensagens.texto("estaPaginaDeDefinicoesNaoExiste")
            }
        }
    }

    Component {
        id: duplo
        EcraDefinicoes {
            chaveSeccao: raiz.chaveGrupo
            compacto: false
        }
    }
}
