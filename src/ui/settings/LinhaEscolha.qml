// LinhaEscolha: a choice row: the title, the current choice as its value and a
// chevron. Opening the picker is the page's business (in aoTocar, usually
// Modais.mostrarFolhaOpcoes). Disabled it is muted, skipped by the page's
// arrows and ignores clicks.
//   titulo, valor, aoTocar, subtitulo, icone, ativo
import QtQuick
import Zuna

LinhaDefinicao {
    id: raiz

    property var aoTocar

    rotuloNo: "def-escolha"
    chevron: true
    acao: () => { if (typeof raiz.aoTocar === "function") raiz.aoTocar() }
}
