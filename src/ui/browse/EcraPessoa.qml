// EcraPessoa: a person's titles under their header (picture or initials, name,
// count, follow toggle); a single centred line when nobody has the key. The
// decisions are EstadoEcraPessoa's.
//   chavePessoa: the person key.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    required property string chavePessoa
    readonly property EstadoEcraPessoa estado: estadoPessoa

    EstadoEcraPessoa {
        id: estadoPessoa
        escopo: EscopoApp
        chavePessoa: ecra.chavePessoa
    }

    Rectangle {
        objectName: "pessoaNaoEncontrada"
        anchors.fill: parent
        visible: !estadoPessoa.encontrada
        color: Tema.fundoEcra
        Texto {
            anchors.centerIn: parent
            width: parent.width - 48
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: estadoPessoa.mensagemNaoEncontrada
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pixelSize: 16
        }
    }

    Loader {
        anchors.fill: parent
        active: estadoPessoa.encontrada
        focus: true
        sourceComponent: GrelhaTitulos {
            focus: true
            modelo: estadoPessoa.titulos
            aoAbrir: (id) => estadoPessoa.abrirTitulo(id)
            cabecalho: CabecalhoPessoa {
                nome: estadoPessoa.nome
                iniciais: estadoPessoa.iniciais
                imagem: estadoPessoa.imagem
                contagem: estadoPessoa.titulos.contagem
                seguida: estadoPessoa.seguida
                aoAlternar: () => estadoPessoa.alternarSeguir()
            }
        }
    }
}
