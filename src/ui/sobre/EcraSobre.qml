// EcraSobre: the about page of the settings (section "sobre"): the update row,
// the way to the technical information and to the privacy text, and the
// product's web site.
import QtQuick
import Zuna

PaginaDefinicoes {
    id: pagina

    titulo: Localizacoes.mensagens.texto("sobre")
    subtitulo: "Zuna"
    podeVoltar: EscopoApp.roteador ? EscopoApp.roteador.podeRetirar : false
    aoVoltar: () => EscopoApp.roteador.retirarSePermitido()

    ItemVerificarAtualizacoes {
        objectName: "linhaAtualizacoes"
    }

    LinhaNavegacao {
        objectName: "linhaInfoTecnica"
        icone: "memory"
        titulo: Localizacoes.mensagens.texto("informacaoTecnica")
        resumo: Localizacoes.mensagens.texto("aparelhoSincronizacaoPlayerE")
        aoTocar: () => EscopoApp.roteador.empurrar("/definicoes/sobre/tecnico")
    }

    LinhaNavegacao {
        objectName: "linhaPrivacidade"
        icone: "privacy_tip"
        titulo: Localizacoes.mensagens.texto("politicaDePrivacidade")
        resumo: Localizacoes.mensagens.texto("queDadosAZunaGuardaEPorque")
        aoTocar: () => EscopoApp.roteador.empurrar("/definicoes/sobre/privacidade")
    }

    LinhaInformacao {
        objectName: "linhaSite"
        titulo: Localizacoes.mensagens.texto("site")
    }
}
