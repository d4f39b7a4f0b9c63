/*
 * Ties a settings page to the shell around it through the item tree: acima walks up from an item
 * to its scope, and contentor searches down from the scope to the page's container. Focus enters
 * the page through focarPagina and leaves it through the script function in focarMenu_.
 */
#include "ui/settings/escopo_painel_definicoes.h"

#include "ui/kit/estado_contentor_pagina.h"
#include "ui/kit/trocar_valor.h"

#include <QList>

namespace zuna {

EscopoPainelDefinicoes::EscopoPainelDefinicoes(QQuickItem *pai) : QQuickItem(pai) {}

void EscopoPainelDefinicoes::definirChavePagina(const QString &chave) {
    trocarEAvisar(this, chavePagina_, chave, &EscopoPainelDefinicoes::chavePaginaMudou);
}

void EscopoPainelDefinicoes::definirFocoInicial(bool foco) {
    trocarEAvisar(this, focoInicial_, foco, &EscopoPainelDefinicoes::focoInicialMudou);
}

void EscopoPainelDefinicoes::devolverFoco() {
    // A QJSValue that was never set is undefined and not callable, so this does nothing until the
    // shell supplies the action.
    if (focarMenu_.isCallable()) {
        focarMenu_.call();
    }
}

EstadoContentorPagina *EscopoPainelDefinicoes::contentor() const {
    // Breadth first: the page's own container comes before any nested in its rows.
    QList<QQuickItem *> fila = childItems();
    while (!fila.isEmpty()) {
        QQuickItem *item = fila.takeFirst();
        if (auto *c = qobject_cast<EstadoContentorPagina *>(item)) {
            return c;
        }
        fila.append(item->childItems());
    }
    return nullptr;
}

bool EscopoPainelDefinicoes::focarPagina() {
    EstadoContentorPagina *c = contentor();
    if (!c || !c->temFocavel()) {
        return false;
    }
    c->focarPrimeiro();
    return true;
}

EscopoPainelDefinicoes *EscopoPainelDefinicoes::acima(const QQuickItem *item) {
    // The walk starts at the parent, so a scope passed in is not returned as its own scope.
    for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
        if (auto *e = qobject_cast<EscopoPainelDefinicoes *>(p)) {
            return e;
        }
    }
    return nullptr;
}

} // namespace zuna
