// PaginaErroRota: what a location that matches no route shows: a short
// message and a way back (or home, when there is nothing to go back to).
//   localizacao: the location that matched nothing.
import QtQuick
import Zuna

FundoEcra {
    id: raiz

    required property string localizacao
    readonly property Roteador roteador: EscopoApp.roteador

    Column {
        anchors.centerIn: parent
        spacing: 8

        Icone {
            anchors.horizontalCenter: parent.horizontalCenter
            nome: "explore"
            tamanho: 48
            cor: Tema.textoSecundario
        }

        MensagemVazia {
            anchors.horizontalCenter: parent.horizontalCenter
            mensagem: Localizacoes.mensagens.texto("nadaAqui")
        }

        Botao {
            objectName: "botaoErroRota"
            anchors.horizontalCenter: parent.horizontalCenter
            autoFoco: true
            estilo: Tema.secundario
            readonly property bool recuar: raiz.roteador && raiz.roteador.podeRetirar
            rotulo: Localizacoes.mensagens.texto(recuar ? "voltar" : "inicio")
            icone: recuar ? "arrow_back" : "home"
            aoAtivar: () => { if (recuar) raiz.roteador.retirar(); else raiz.roteador.ir("/home") }
        }
    }
}
