// LinhaInformacao: a row that only informs: the globe, the title and the
// product's web site; it takes no focus and reacts to nothing.
//   titulo
import QtQuick
import Zuna

LinhaDefinicao {
    icone: "language"
    subtitulo: SeccoesDefinicoes.site()
    focavel: false
    chevron: false
}
