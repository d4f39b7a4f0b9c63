// AcoesDetalheCompactas: the title page's actions on compact layouts: the big
// play button, then the other actions as round buttons wrapping 10 apart.
// Two focus stops of the page: `reproduzir` and `redondas`.
//   estado (EstadoEcraDetalheTitulo)
import QtQuick
import Zuna

Column {
    id: bloco

    required property EstadoEcraDetalheTitulo estado
    readonly property Item reproduzir: botaoReproduzir
    readonly property Item redondas: linhaRedondas

    spacing: 10

    function rotuloDe(a) {
        return a.episodio && a.episodio.length > 0 ? Localizacoes.mensagens.texto(a.chave, [a.episodio])
                                                   : Localizacoes.mensagens.texto(a.chave)
    }

    BotaoReproduzirCompacto {
        id: botaoReproduzir
        objectName: "acaoCompacta-reproduzir"
        width: bloco.width
        icone: "play_arrow"
        rotulo: bloco.estado.acaoReproduzir.chave ? bloco.rotuloDe(bloco.estado.acaoReproduzir) : ""
        aoAtivar: () => bloco.estado.ativarAcao("reproduzir")
    }

    LinhaFocavel {
        id: linhaRedondas
        objectName: "acoesRedondas"
        width: bloco.width
        quebrarLinhas: true
        prefixo: "acao-redonda"
        espaco: 10
        modelo: bloco.estado.acoesRedondas
        contagem: bloco.estado.acoesRedondas.length
        construirItem: BotaoAcaoRedondo {
            required property int index
            required property var modelData
            objectName: "acaoRedonda-" + modelData.tipo
            no: linhaRedondas.no(index)
            icone: modelData.icone
            ativo: modelData.ativo
            rotulo: bloco.rotuloDe(modelData)
            aoAtivar: () => bloco.estado.ativarAcao(modelData.tipo)
        }
    }
}
