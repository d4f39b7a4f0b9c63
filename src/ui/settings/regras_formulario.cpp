#include "ui/settings/regras_formulario.h"

#include "ui/kit/regras_foco.h"

namespace zuna {

namespace {
// Space activates rows and buttons but never cycles a choice.
bool teclaEscolha(int tecla) { return eTeclaAtivar(tecla); }
} // namespace

int teclaControloSegmentado(int tecla, bool repeticao, int selecionado, int contagem) {
    if (contagem <= 0) {
        return -1;
    }
    if (tecla == Qt::Key_Left) {
        return selecionado > 0 ? selecionado - 1 : -1;
    }
    if (tecla == Qt::Key_Right) {
        // With nothing chosen Right takes the first option.
        return selecionado < contagem - 1 ? selecionado + 1 : -1;
    }
    if (teclaEscolha(tecla) && !repeticao) {
        return (selecionado + 1) % contagem;
    }
    return -1;
}

int teclaGrelhaFocavel(int tecla, int focada, int colunas, int contagem) {
    if (focada < 0 || focada >= contagem || colunas < 1) {
        return -1;
    }
    switch (tecla) {
    case Qt::Key_Left: return focada % colunas > 0 ? focada - 1 : -1;
    case Qt::Key_Right: return focada % colunas < colunas - 1 && focada + 1 < contagem ? focada + 1 : -1;
    case Qt::Key_Up: return focada - colunas >= 0 ? focada - colunas : -1;
    case Qt::Key_Down:
        if (focada + colunas < contagem) {
            return focada + colunas;
        }
        // From a row above a shorter last row, Down still reaches the last cell.
        return focada / colunas < (contagem - 1) / colunas ? contagem - 1 : -1;
    default: return -1;
    }
}

int teclaLinhaBotoes(int tecla, bool repeticao, int focado, int contagem) {
    if (repeticao || focado < 0 || focado >= contagem) {
        return -1;
    }
    if (tecla == Qt::Key_Right) {
        return focado < contagem - 1 ? focado + 1 : -1;
    }
    if (tecla == Qt::Key_Left) {
        return focado >= 1 ? focado - 1 : -1;
    }
    return -1;
}

} // namespace zuna
