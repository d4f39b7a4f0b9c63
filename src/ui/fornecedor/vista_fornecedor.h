// What the reseller's views read from a card, as QML sees it, and the one way a
// contact is opened in an outside program (only the card's own addresses).
#pragma once

#include "account/cartao_fornecedor.h"
#include "ui/kit/textos_modelo.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace zuna {

// {nome, iniciais, mensagem, logo, capa, contactos: [{icone, rotulo, valor, url}]};
// an empty map for no card. `logo`/`capa` are "" unless they are http(s) addresses.
Q_DECL_EXPORT QVariantMap mapaCartaoFornecedor(const std::optional<CartaoFornecedor> &cartao);

class Q_DECL_EXPORT VistaFornecedor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Abridor = std::function<bool(const QUrl &)>;

    explicit VistaFornecedor(QObject *parent = nullptr) : QObject(parent) {}

    // The width a logo of `tamanho` logical pixels is decoded at: the device
    // pixel ratio times the size, rounded, held between 32 and 256.
    Q_INVOKABLE static int larguraDescodificacao(double razaoPixeis, double tamanho);
    // Opens a contact address built by the card; anything else is refused.
    Q_INVOKABLE static bool abrirContacto(const QUrl &url);
    // Opens the account portal (an http(s) address) in the browser.
    static bool abrirPortal(const QUrl &url);
    // Tests: what opens an outside address (default: the desktop's handler).
    static void definirAbridor(Abridor abridor);
};

} // namespace zuna
