/*
 * Ties a focus request to an item that may not exist yet. pedirFoco focuses at once when the item
 * is in a window, else it parks the node in one shared slot. A later ligar settles that request.
 */
#include "ui/kit/no_foco.h"

#include "ui/kit/focavel_pagina.h"
#include "ui/kit/trocar_valor.h"

namespace zuna {

namespace {
// The one focus request still waiting for its item.
QPointer<NoFoco> &pedidoPendente() {
    static QPointer<NoFoco> pendente;
    return pendente;
}
} // namespace

NoFoco::NoFoco(QObject *pai) : QObject(pai) {}

NoFoco::NoFoco(const QString &rotulo, QObject *pai) : QObject(pai), rotulo_(rotulo) {}

NoFoco::~NoFoco() = default;

void NoFoco::definirRotulo(const QString &rotulo) {
    trocarEAvisar(this, rotulo_, rotulo, &NoFoco::rotuloMudou);
}

bool NoFoco::temFoco() const { return contemFocoAtivo(item_); }

void NoFoco::pedirFoco() {
    // Drops another node's waiting request too, so an older one cannot take the focus back later.
    pedidoPendente() = nullptr;
    if (item_ && item_->window()) {
        item_->forceActiveFocus(Qt::OtherFocusReason);
    } else {
        pedidoPendente() = this;
    }
}

void NoFoco::ligar(QQuickItem *item) {
    if (item_ == item) {
        return;
    }
    item_ = item;
    Q_EMIT itemMudou();
    if (item && pedidoPendente() == this && item->window()) {
        pedidoPendente() = nullptr;
        item->forceActiveFocus(Qt::OtherFocusReason);
    }
}

void NoFoco::desligar(QQuickItem *item) {
    // A late call from an item already replaced must not detach its successor.
    if (item_ == item) {
        item_ = nullptr;
        Q_EMIT itemMudou();
    }
}

} // namespace zuna
