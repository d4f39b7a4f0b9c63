// SeccaoPerfis: the profiles page of the settings (section "perfis" of the
// group "who watches"): a tile per profile and one that adds a profile, the
// row back to the picker and the reset to a single default profile. It is
// rebuilt from the profile list whenever the list changes.
import QtQuick
import Zuna

FocusScope {
    id: seccao

    readonly property Roteador roteador: EscopoApp.roteador
    readonly property EstadoSeccaoPerfis estado: estadoSeccao

    EstadoSeccaoPerfis {
        id: estadoSeccao
        escopo: EscopoApp
        compacto: Tema.compacto
    }

    FundoEcra {
        anchors.fill: parent
    }

    PaginaDefinicoes {
        anchors.fill: parent
        color: "transparent"
        titulo: Localizacoes.mensagens.texto("perfis")
        subtitulo: Localizacoes.mensagens.texto("cadaPerfilGuardaOSeuProgresso")
        podeVoltar: seccao.roteador ? seccao.roteador.podeRetirar : false
        aoVoltar: () => seccao.roteador.retirarSePermitido()

        GrelhaFocavel {
            id: grelha
            objectName: "grelhaPerfisDefinicoes"
            colunas: estadoSeccao.colunas
            espaco: 12
            contagem: estadoSeccao.cartoes.length
            prefixo: "perfil-definicoes"
            construirItem: CartaoPerfilDefinicoes {
                required property int index
                readonly property var cartao: estadoSeccao.cartoes[index]
                objectName: "cartaoPerfil" + index
                width: grelha.larguraItem
                no: grelha.no(index)
                perfil: cartao.perfil
                nome: cartao.nome
                subtitulo: cartao.subtitulo
                atual: cartao.atual
                aoAtivar: () => estadoSeccao.ativarCartao(index)
            }
        }

        CabecalhoSeccao {
            texto: Localizacoes.mensagens.texto("acoes")
        }

        LinhaAcao {
            objectName: "linhaTrocarPerfil"
            icone: "switch_account"
            titulo: Localizacoes.mensagens.texto("trocarDePerfil")
            subtitulo: estadoSeccao.detalheTrocar
            acao: () => estadoSeccao.trocarPerfil()
        }

        LinhaAcao {
            objectName: "linhaReporPerfis"
            destrutiva: true
            icone: "restart_alt"
            titulo: Localizacoes.mensagens.texto("reporOsPerfisDeOrigem")
            subtitulo: Localizacoes.mensagens.texto("apagaTodosOsPerfisEDeixaSoUm")
            acao: () => estadoSeccao.reiniciar()
        }
    }
}
