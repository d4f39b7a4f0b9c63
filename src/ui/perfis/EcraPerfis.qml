// EcraPerfis: the profile picker at /perfis ("Who's watching?"): a tile per
// profile and one that adds a profile, centred on the branded background, with
// the panel status card along the bottom. Choosing a profile makes it current
// and opens /home. The decisions are EstadoEcraPerfis's.
import QtQuick
import Zuna

FocusScope {
    id: ecra

    readonly property Roteador roteador: EscopoApp.roteador
    readonly property EstadoEcraPerfis estado: estadoPerfis
    // The status card's least height and its margin.
    readonly property real linhaCartao: 56 + 16

    EstadoEcraPerfis {
        id: estadoPerfis
        escopo: EscopoApp
        conta: contaAparelho
        compacto: Tema.compacto
    }

    ContaSeletorAparelho {
        id: contaAparelho
        escopo: EscopoApp
    }

    FundoEcra {
        anchors.fill: parent
    }

    Flickable {
        id: area
        objectName: "areaSeletor"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // The status card's line is kept from the start: its arrival moves nothing.
        anchors.bottomMargin: Math.max(ecra.linhaCartao, cartao.height + 16)
        contentWidth: width
        contentHeight: Math.max(height, principal.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: principal
            anchors.centerIn: parent
            width: area.width
            spacing: estadoPerfis.espacoTitulo

            Row {
                objectName: "tituloSeletor"
                anchors.horizontalCenter: parent.horizontalCenter
                Texto {
                    text: Localizacoes.mensagens.emMaiusculas(Localizacoes.mensagens.texto("quemEstaA")) + " "
                    color: Tema.textoPrincipal
                    font.family: Tema.fonteCorpo
                    font.pixelSize: estadoPerfis.tamanhoTitulo
                    font.weight: Font.Black
                }
                Texto {
                    text: Localizacoes.mensagens.emMaiusculas(Localizacoes.mensagens.texto("verPergunta"))
                    color: Tema.destaque
                    font.family: Tema.fonteCorpo
                    font.pixelSize: estadoPerfis.tamanhoTitulo
                    font.weight: Font.Black
                }
            }

            GrelhaConteudo {
                id: grelha
                objectName: "grelhaPerfis"
                anchors.horizontalCenter: parent.horizontalCenter
                width: estadoPerfis.larguraGrelha
                height: estadoPerfis.alturaGrelha
                prefixo: "perfil"
                // Every tile fits: the focused tile lifts out of the grid uncut.
                recortar: false
                contagem: estadoPerfis.contagem
                colunas: estadoPerfis.colunas
                espaco: estadoPerfis.espaco
                proporcao: estadoPerfis.proporcao

                construirItem: MosaicoEscolhaPerfil {
                    required property int index
                    readonly property var mosaico: index < estadoPerfis.mosaicos.length ? estadoPerfis.mosaicos[index] : null
                    objectName: "mosaico" + index
                    width: grelha.larguraCelula
                    height: grelha.alturaCelula
                    no: grelha.no(index)
                    perfil: mosaico ? mosaico.perfil : null
                    legenda: mosaico ? mosaico.nome : Localizacoes.mensagens.texto("novoPerfil")
                    atual: mosaico ? mosaico.atual : false
                    emUso: mosaico ? mosaico.emUso : false
                    larguraMosaico: estadoPerfis.larguraMosaico
                    alturaMosaico: estadoPerfis.alturaMosaico
                    diametro: estadoPerfis.diametroAvatar
                    espacoLegenda: estadoPerfis.espacoLegenda
                    tamanhoLegenda: estadoPerfis.tamanhoLegenda
                    aoAtivar: () => {
                        if (mosaico)
                            estadoPerfis.escolherPerfil(mosaico.id)
                        else
                            estadoPerfis.adicionarPerfil()
                    }
                }
            }
        }
    }

    CartaoEstadoPainel {
        id: cartao
        objectName: "cartaoEstadoPainel"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: visivel ? 16 : 0
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, 620)
        cartaoFornecedor: estadoPerfis.cartaoFornecedor
    }

    BotaoVoltar {
        objectName: "botaoVoltar"
        visible: ecra.roteador && ecra.roteador.podeRetirar
        x: 16
        y: 8
        aoAtivar: () => estadoPerfis.voltar()
    }

    Component.onCompleted: Foco.executarAposFrame(ecra, () => {
        grelha.focarAtual()
        estadoPerfis.abrir()
    })

    // The provider's first notice, read-only, in the top-right corner.
    FaixaAvisosFornecedor {
        objectName: "faixaAvisosSeletor"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: margemTopo
        anchors.rightMargin: margemDireita
    }
}
