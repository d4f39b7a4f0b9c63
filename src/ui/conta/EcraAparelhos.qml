// EcraAparelhos: the devices page of the settings (section "aparelhos"): the
// account's devices, linking another device by the code on its screen (the
// code step, then the confirm step while the code is reserved) and removing
// other devices. In the code and confirm steps Back returns to the list
// instead of closing the page.
import QtQuick
import QtQuick.Window
import Zuna

FocusScope {
    id: ecra

    readonly property Roteador roteador: EscopoApp.roteador
    readonly property EstadoEcraAparelhos estado: estadoAparelhos
    // Steps shown since the page opened: after the first, each step takes the focus.
    property int mudancas: 0
    readonly property int fase: estadoAparelhos.fase
    onFaseChanged: mudancas++

    EstadoEcraAparelhos {
        id: estadoAparelhos
        escopo: EscopoApp
    }

    Component.onCompleted: {
        // A back request that no control took (the mouse's back button, Back
        // with the focus outside the page) steps back to the list in the code
        // and confirm steps, as the keys do; in the list it closes the page.
        Foco.registarVoltar(ecra, () => estadoAparelhos.voltarALista())
        Foco.executarAposFrame(ecra, () => estadoAparelhos.iniciar())
    }

    function voltar() {
        if (!estadoAparelhos.voltarALista() && ecra.roteador)
            ecra.roteador.retirarSePermitido()
    }

    // When the stop that held the focus went away (a removed device, a step
    // that changed), the page's first stop takes it; a focus the user moved
    // elsewhere (the menu) stays where it is.
    function guardarFoco() {
        Foco.executarAposFrame(ecra, () => {
            const pagina = passo.item
            if (!pagina || !pagina.contentor)
                return
            const f = ecra.Window.activeFocusItem
            let perdido = !f
            for (let i = pagina.contentor; i && !perdido; i = i.parent)
                perdido = i === f
            if (!perdido)
                return
            if (pagina.contentor.temFocavel())
                pagina.contentor.focarPrimeiro()
            else if (pagina.escopo)
                pagina.escopo.devolverFoco()
            else
                pagina.contentor.forceActiveFocus()
        })
    }

    Keys.onPressed: (evento) => {
        if (evento.isAutoRepeat || estadoAparelhos.fase === EstadoEcraAparelhos.ListaFase)
            return
        const campo = passo.item && passo.item.campo ? passo.item.campo : null
        const noCampo = campo !== null && campo.activeFocus
        if (evento.key === Qt.Key_Escape || evento.key === Qt.Key_Back
                || (evento.key === Qt.Key_Backspace && !noCampo)) {
            estadoAparelhos.voltarALista()
            evento.accepted = true
        }
    }

    Loader {
        id: passo
        anchors.fill: parent
        focus: true
        sourceComponent: estadoAparelhos.fase === EstadoEcraAparelhos.CodigoFase ? paginaCodigo
                       : estadoAparelhos.fase === EstadoEcraAparelhos.ConfirmarFase ? paginaConfirmacao
                       : paginaLista
        onLoaded: if (ecra.mudancas > 0) ecra.guardarFoco()
    }

    Component {
        id: paginaLista

        PaginaDefinicoes {
            titulo: Localizacoes.mensagens.texto("aparelhos")
            subtitulo: estadoAparelhos.subtitulo
            podeVoltar: ecra.roteador ? ecra.roteador.podeRetirar : false
            aoVoltar: () => ecra.voltar()

            NotaDefinicoes {
                objectName: "avisoAparelhos"
                visible: estadoAparelhos.textoAviso.length > 0
                tipo: estadoAparelhos.tipoAviso
                texto: estadoAparelhos.textoAviso
            }
            NotaDefinicoes {
                objectName: "notaACarregar"
                visible: estadoAparelhos.lista === EstadoEcraAparelhos.ListaACarregar
                simples: true
                texto: Localizacoes.mensagens.texto("aCarregarAparelhos")
            }
            NotaDefinicoes {
                objectName: "notaErroCarga"
                visible: estadoAparelhos.lista === EstadoEcraAparelhos.ListaErro
                tipo: "erro"
                texto: Localizacoes.mensagens.texto("naoFoiPossivelCarregarOsAparelhos")
            }
            LinhaAcao {
                objectName: "linhaTentarDeNovo"
                visible: estadoAparelhos.lista === EstadoEcraAparelhos.ListaErro
                icone: "refresh"
                titulo: Localizacoes.mensagens.texto("tentarNovamente")
                ocupado: estadoAparelhos.aCarregar
                acao: () => estadoAparelhos.recarregar()
            }
            NotaDefinicoes {
                objectName: "notaSemConta"
                visible: estadoAparelhos.lista === EstadoEcraAparelhos.ListaSemConta
                simples: true
                texto: Localizacoes.mensagens.texto("esteAparelhoAindaNaoEstaLigadoA")
            }
            Repeater {
                id: repetidor
                model: estadoAparelhos.lista === EstadoEcraAparelhos.ListaAparelhos ? estadoAparelhos.linhas.length : 0
                onCountChanged: ecra.guardarFoco()
                LinhaDispositivo {
                    required property int index
                    readonly property var linha: estadoAparelhos.linhas[index] || ({})
                    objectName: "linhaDispositivo" + index
                    nome: linha.nome || ""
                    detalhe: linha.detalhe || ""
                    icone: linha.icone || "devices"
                    este: linha.este === true
                    aRemover: linha.aRemover === true
                    aoRemover: () => estadoAparelhos.removerDispositivo(index)
                }
            }
            LinhaAcao {
                objectName: "linhaLigarOutro"
                visible: estadoAparelhos.lista === EstadoEcraAparelhos.ListaAparelhos && estadoAparelhos.podeAdicionar
                icone: "add"
                titulo: Localizacoes.mensagens.texto("ligarOutroAparelho")
                acao: () => estadoAparelhos.comecarLigacao()
            }
            NotaDefinicoes {
                objectName: "notaLimite"
                visible: estadoAparelhos.lista === EstadoEcraAparelhos.ListaAparelhos && estadoAparelhos.avisoLimite.length > 0
                tipo: "aviso"
                texto: estadoAparelhos.avisoLimite
            }
            NotaDefinicoes {
                objectName: "notaRemover"
                visible: estadoAparelhos.lista === EstadoEcraAparelhos.ListaAparelhos && estadoAparelhos.dicaRemover
                simples: true
                texto: Localizacoes.mensagens.texto("toqueNumAparelhoParaORemoverDesta")
            }
        }
    }

    Component {
        id: paginaCodigo

        PaginaDefinicoes {
            readonly property Item campo: campoCodigo.campo

            titulo: Localizacoes.mensagens.texto("ligarOutroAparelho")
            subtitulo: Localizacoes.mensagens.texto("escrevaOCodigoQueApareceNoEcraDo")
            podeVoltar: true
            aoVoltar: () => ecra.voltar()

            FocarAoAbrir {}
            CampoTexto {
                id: campoCodigo
                objectName: "campoCodigo"
                rotulo: Localizacoes.mensagens.texto("codigoDoNovoAparelho")
                pista: "000000"
                texto: estadoAparelhos.campoCodigo
                erro: estadoAparelhos.erroCodigo
                numerico: true
                comValidador: false
                aoMudar: (texto) => estadoAparelhos.aoMudarCodigo(texto)
            }
            Connections {
                target: estadoAparelhos
                function onCampoDefinido(texto) {
                    campoCodigo.campo.text = texto
                    campoCodigo.campo.cursorPosition = texto.length
                }
            }
            NotaDefinicoes {
                objectName: "notaAPrever"
                visible: estadoAparelhos.aPrever
                simples: true
                texto: Localizacoes.mensagens.texto("aVerificar")
            }
            NotaDefinicoes {
                simples: true
                texto: Localizacoes.mensagens.texto("codigoMudaACada90Segundos")
            }
            LinhaAcao {
                objectName: "linhaCancelarCodigo"
                icone: "close"
                titulo: Localizacoes.mensagens.texto("cancelar")
                acao: () => estadoAparelhos.voltarALista()
            }
        }
    }

    Component {
        id: paginaConfirmacao

        PaginaDefinicoes {
            titulo: Localizacoes.mensagens.texto("ligarOutroAparelho")
            podeVoltar: true
            aoVoltar: () => ecra.voltar()

            FocarAoAbrir {}
            Item {
                objectName: "cartaoNovoAparelho"
                implicitHeight: cartaoNovo.implicitHeight + 12
                Column {
                    id: cartaoNovo
                    width: parent.width
                    spacing: 8
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 60
                        height: 60
                        radius: 30
                        color: Qt.rgba(Tema.destaque.r, Tema.destaque.g, Tema.destaque.b, 0.16)
                        Icone {
                            anchors.centerIn: parent
                            nome: estadoAparelhos.novo.icone || "devices"
                            tamanho: 30
                            cor: Tema.destaque
                        }
                    }
                    Texto {
                        objectName: "nomeNovoAparelho"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: estadoAparelhos.novo.nome || ""
                        color: Tema.textoPrincipal
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 18
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                    }
                    Texto {
                        objectName: "linhaNovoAparelho"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: estadoAparelhos.novo.linha || ""
                        color: Tema.textoSecundario
                        font.family: Tema.fonteCorpo
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                }
            }
            NotaDefinicoes {
                objectName: "notaContaVazia"
                visible: estadoAparelhos.moverContaVazia
                tipo: "info"
                texto: Localizacoes.mensagens.texto("esteAparelhoTinhaUmaContaVazia")
            }
            NotaDefinicoes {
                tipo: "aviso"
                texto: Localizacoes.mensagens.texto("soConfirmeSeEsteAparelhoEstaASua")
            }
            NotaDefinicoes {
                objectName: "notaErroConfirmacao"
                visible: estadoAparelhos.erroConfirmacao.length > 0
                tipo: "erro"
                texto: estadoAparelhos.erroConfirmacao
            }
            LinhaAcao {
                objectName: "linhaConfirmarLigacao"
                icone: "link"
                titulo: Localizacoes.mensagens.texto("ligarAEstaConta")
                ocupado: estadoAparelhos.aConfirmar
                acao: () => estadoAparelhos.confirmar()
            }
            LinhaAcao {
                objectName: "linhaCancelarConfirmacao"
                icone: "close"
                titulo: Localizacoes.mensagens.texto("cancelar")
                acao: () => estadoAparelhos.voltarALista()
            }
            NotaDefinicoes {
                objectName: "notaRestante"
                simples: true
                texto: estadoAparelhos.textoRestante
            }
        }
    }
}
