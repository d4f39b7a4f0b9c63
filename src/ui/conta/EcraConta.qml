// EcraConta: the account page of the settings (section "conta"): a pairing
// code on request for signing in to the portal (digits, countdown, QR code),
// the provider's contacts and leaving that provider, leaving this account,
// and this device's own code.
import QtQuick
import QtQuick.Window
import Zuna

FocusScope {
    id: ecra

    readonly property Roteador roteador: EscopoApp.roteador
    readonly property EstadoEcraConta estado: estadoConta
    readonly property var cartao: estadoConta.cartao
    readonly property bool temCartao: cartao.nome !== undefined

    EstadoEcraConta {
        id: estadoConta
        escopo: EscopoApp
        largo: !Tema.compacto
    }

    Component.onCompleted: Foco.executarAposFrame(ecra, () => estadoConta.iniciar())

    // When the stop that held the focus went away (the provider's rows after
    // leaving it), the page's first stop takes it.
    function guardarFoco() {
        Foco.executarAposFrame(ecra, () => {
            const f = ecra.Window.activeFocusItem
            let perdido = !f
            for (let i = pagina.contentor; i && !perdido; i = i.parent)
                perdido = i === f
            if (perdido && pagina.contentor.temFocavel())
                pagina.contentor.focarPrimeiro()
        })
    }
    onTemCartaoChanged: guardarFoco()

    PaginaDefinicoes {
        id: pagina
        anchors.fill: parent
        titulo: Localizacoes.mensagens.texto("conta")
        subtitulo: Localizacoes.mensagens.texto("gerencieASuaConta")
        podeVoltar: ecra.roteador ? ecra.roteador.podeRetirar : false
        aoVoltar: () => ecra.roteador.retirarSePermitido()

        NotaDefinicoes {
            objectName: "notaErroPreparacao"
            visible: estadoConta.erroPreparacao
            tipo: "erro"
            texto: Localizacoes.mensagens.texto("naoFoiPossivelIdentificarEsteAparelho")
        }
        LinhaAcao {
            objectName: "linhaTentarPreparar"
            visible: estadoConta.erroPreparacao
            icone: "refresh"
            titulo: Localizacoes.mensagens.texto("tentarNovamente")
            acao: () => estadoConta.iniciar()
        }

        CabecalhoSeccao {
            primeiro: true
            texto: Localizacoes.mensagens.texto("esteAparelhoNoPortalZuna")
        }
        Item {
            visible: estadoConta.codigo.length > 0
            implicitHeight: cartaoCodigo.implicitHeight + 12
            CartaoCodigoLigacao {
                id: cartaoCodigo
                objectName: "cartaoCodigoLigacao"
                width: parent.width
                codigo: estadoConta.codigo
                textoRestante: estadoConta.textoRestante
                progresso: estadoConta.progresso
                enderecoQr: estadoConta.enderecoQr
                passos: estadoConta.passos
                largo: estadoConta.largo
            }
        }
        NotaDefinicoes {
            objectName: "notaFalhaCodigo"
            visible: estadoConta.falhaCodigo
            tipo: "erro"
            texto: Localizacoes.mensagens.texto("naoFoiPossivelGerarOCodigo")
        }
        LinhaAcao {
            objectName: "linhaGerarCodigo"
            icone: "qr_code"
            titulo: estadoConta.rotuloGerar
            subtitulo: Localizacoes.mensagens.texto("paraEntrarNoPortalAPartirDeste")
            ativo: estadoConta.temChaveAparelho
            ocupado: estadoConta.aGerar
            acao: () => estadoConta.gerarCodigo()
        }

        CabecalhoSeccao {
            visible: ecra.temCartao
            texto: Localizacoes.mensagens.texto("oSeuProvedor")
        }
        Item {
            objectName: "linhaNomeFornecedor"
            visible: ecra.temCartao
            implicitHeight: 52
            Row {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 12
                LogoFornecedor {
                    cartao: ecra.cartao
                    tamanho: 40
                }
                Texto {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 52
                    text: ecra.cartao.nome || ""
                    color: Tema.textoPrincipal
                    font.family: Tema.fonteCorpo
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
        NotaDefinicoes {
            objectName: "notaMensagemFornecedor"
            visible: ecra.temCartao && (ecra.cartao.mensagem || "").length > 0
            simples: true
            texto: ecra.cartao.mensagem || ""
        }
        Repeater {
            model: ecra.temCartao ? ecra.cartao.contactos.length : 0
            LinhaNavegacao {
                required property int index
                readonly property var contacto: ecra.cartao.contactos ? ecra.cartao.contactos[index] || ({}) : ({})
                objectName: "contacto" + (contacto.rotulo || "")
                icone: contacto.icone || ""
                titulo: contacto.rotulo || ""
                resumo: contacto.valor || ""
                aoTocar: () => { if (contacto.url) VistaFornecedor.abrirContacto(contacto.url) }
            }
        }
        LinhaAcao {
            objectName: "linhaSairFornecedor"
            visible: ecra.temCartao
            destrutiva: true
            icone: "logout"
            titulo: estadoConta.rotuloSairFornecedor
            subtitulo: Localizacoes.mensagens.texto("deixarDeSerClienteDesteProvedorOs")
            ocupado: estadoConta.aSairFornecedor
            acao: () => estadoConta.sairDoFornecedor()
        }
        NotaDefinicoes {
            objectName: "avisoConta"
            visible: estadoConta.textoAviso.length > 0
            tipo: estadoConta.tipoAviso
            texto: estadoConta.textoAviso
        }

        CabecalhoSeccao {
            visible: estadoConta.temConta
            texto: Localizacoes.mensagens.texto("conta")
        }
        NotaDefinicoes {
            objectName: "notaErroSaida"
            visible: estadoConta.temConta && estadoConta.erroSaida.length > 0
            tipo: "erro"
            texto: estadoConta.erroSaida
        }
        LinhaAcao {
            objectName: "linhaSairConta"
            visible: estadoConta.temConta
            destrutiva: true
            icone: "logout"
            titulo: Localizacoes.mensagens.texto("sairDestaConta")
            subtitulo: Localizacoes.mensagens.texto("tiraDesteAparelhoOsPerfisAsListasE")
            ocupado: estadoConta.aSairConta
            acao: () => estadoConta.sairDaConta()
        }
        NotaDefinicoes {
            objectName: "notaCodigoAparelho"
            visible: estadoConta.notaCodigoAparelho.length > 0
            simples: true
            texto: estadoConta.notaCodigoAparelho
        }
    }
}
