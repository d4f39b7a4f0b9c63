// GrelhaCartazes: a poster grid of title cards at the width it is given;
// columns from the width (minimum card 150, compact 100), cells keep the poster
// ratio plus the caption.
//   modelo: a title model with the row model's roles; aoAbrir(id); aoRemover(id) optional;
//   cabecalho (optional Component), vazio (Component shown without titles).
import QtQuick
import Zuna

GrelhaConteudo {
    id: grelha

    property var aoAbrir: null
    property var aoRemover: null
    readonly property bool compacto: Tema.compacto
    readonly property real margem: Tema.margemHorizontalPagina(compacto)
    readonly property real espacoCartoes: compacto ? 10 : 18
    readonly property real larguraUtil: width - 2 * margem
    readonly property real larguraCartao: colunas > 0 ? (larguraUtil - (colunas - 1) * espacoCartoes) / colunas : 0
    readonly property real alturaCelulaCartao: larguraCartao / 0.68 + (compacto ? 62 : 70)

    modelo: null
    prefixo: "cartaz"
    colunas: CalculoGrelha.colunas(width, margem, compacto)
    espaco: espacoCartoes
    proporcao: alturaCelulaCartao > 0 ? larguraCartao / alturaCelulaCartao : 0.44
    margemEsquerda: margem
    margemDireita: margem
    margemTopo: 14
    margemFundo: 24 + (EscopoConcha.doContexto(grelha) ? Tema.calcularMargemFundo(compacto) : 0)
    contagem: modelo ? modelo.contagem : 0
    construirItem: CartaoTitulo {
        required property int index
        required property var model
        registo: model.registo
        nome: model.nome
        ano: model.ano
        tipo: model.tipo
        classificacao: model.classificacao
        poster: model.poster
        width: grelha.larguraCelula
        no: grelha.no(index)
        aoAbrir: () => { if (grelha.aoAbrir) grelha.aoAbrir(model.idTitulo) }
        aoRemover: grelha.aoRemover !== null ? () => grelha.aoRemover(model.idTitulo) : null
    }
}
