// EcraPrivacidade (/definicoes/sobre/privacidade): the privacy text in the
// interface's language, read by scrolling: one block per section (heading in
// bold, then its paragraphs) and the footer in the accent colour. It has no
// action; the arrows scroll the page.
import QtQuick
import Zuna

PaginaDefinicoes {
    id: pagina

    readonly property EstadoEcraPrivacidade estado: estadoPrivacidade

    largo: true
    titulo: estadoPrivacidade.titulo
    subtitulo: estadoPrivacidade.subtitulo
    podeVoltar: EscopoApp.roteador ? EscopoApp.roteador.podeRetirar : false
    aoVoltar: () => EscopoApp.roteador.retirarSePermitido()

    EstadoEcraPrivacidade {
        id: estadoPrivacidade
        escopo: EscopoApp
        site: SeccoesDefinicoes.site()
        email: SeccoesDefinicoes.emailSuporte()
    }

    Repeater {
        model: estadoPrivacidade.blocos
        Texto {
            required property string modelData
            required property int index
            objectName: "blocoPrivacidade" + index
            width: parent ? parent.width : 0
            topPadding: index === 0 ? 4 : 14
            text: modelData
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            color: Tema.textoSecundario
            font.family: Tema.fonteCorpo
            font.pointSize: 12.5 * 0.75
            lineHeight: 1.4
        }
    }

    Texto {
        objectName: "rodapePrivacidade"
        topPadding: 18
        text: estadoPrivacidade.rodape
        wrapMode: Text.Wrap
        color: Tema.destaque
        font.family: Tema.fonteCorpo
        font.pointSize: 12.5 * 0.75
        font.weight: Font.DemiBold
        lineHeight: 1.4
    }
}
