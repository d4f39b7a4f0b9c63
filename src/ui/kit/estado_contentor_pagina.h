// The behaviour behind ContentorPagina: a scrolling page whose focus stops
// (EntradaPagina) register with it; Arrow Up/Down move between them in page
// order, scrolling by three quarters of the viewport when the next stop is more
// than 0.6 of it away or when there is none; Arrow Left may leave to a side menu.
#pragma once

#include "ui/kit/focavel_pagina.h"

#include <QJSValue>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuna {

class Q_DECL_EXPORT EntradaPagina;

class Q_DECL_EXPORT EstadoContentorPagina : public QQuickItem, public FocavelPagina {
    Q_OBJECT
    QML_ELEMENT
    // The Flickable that scrolls the page.
    Q_PROPERTY(QQuickItem *rolagem MEMBER rolagem_ NOTIFY rolagemMudou)
    Q_PROPERTY(bool autoFoco MEMBER autoFoco_ NOTIFY autoFocoMudou)
    Q_PROPERTY(QJSValue aoSairEsquerda READ aoSairEsquerda WRITE definirAoSairEsquerda)
    Q_PROPERTY(int duracaoRolagem MEMBER duracaoRolagem_ NOTIFY duracaoRolagemMudou)
    // When the platform asks for reduced motion the page jumps instead of animating.
    Q_PROPERTY(bool movimentoReduzido MEMBER movimentoReduzido_ NOTIFY movimentoReduzidoMudou)
    Q_PROPERTY(QQuickItem *lembrada READ lembrada NOTIFY lembradaMudou)
public:
    explicit EstadoContentorPagina(QQuickItem *pai = nullptr);
    QJSValue aoSairEsquerda() const { return aoSairEsquerda_; }
    void definirAoSairEsquerda(const QJSValue &acao) { aoSairEsquerda_ = acao; }
    ~EstadoContentorPagina() override;

    void registar(EntradaPagina *entrada);
    void desregistar(EntradaPagina *entrada);
    QQuickItem *lembrada() const;

    // Entries in page order: by their top in the page; entries at the same top in
    // the order the page declares them (the order they are built in).
    QList<EntradaPagina *> entradasOrdenadas() const;
    // Top and bottom of an entry in page content coordinates; none when it is not laid out in the page.
    std::optional<std::pair<double, double>> posicao(const EntradaPagina *entrada) const;

    Q_INVOKABLE bool moverFocoVertical(bool abaixo, QQuickItem *aPartirDe = nullptr);
    Q_INVOKABLE void focarPrimeiro();
    Q_INVOKABLE bool temFocavel() const;
    Q_INVOKABLE void rolarPor(double d);

    bool podeFocar() const override { return temFocavel(); }
    bool temFoco() const override;
    void focar() override { focarPrimeiro(); }

Q_SIGNALS:
    void rolagemMudou();
    void autoFocoMudou();
    void duracaoRolagemMudou();
    void movimentoReduzidoMudou();
    void lembradaMudou();

protected:
    void componentComplete() override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void lembrar(EntradaPagina *entrada);

    QPointer<QQuickItem> rolagem_;
    bool autoFoco_ = false;
    QJSValue aoSairEsquerda_;
    int duracaoRolagem_ = 220;
    bool movimentoReduzido_ = false;
    QList<QPointer<EntradaPagina>> entradas_;
    QPointer<EntradaPagina> lembrada_;
};

// One focus stop of a page container: registers with the nearest container
// above it and answers for its `alvo` (by default its first child), which may
// be any control, collection or item that takes focus.
class Q_DECL_EXPORT EntradaPagina : public QQuickItem, public FocavelPagina {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *alvo READ alvo WRITE definirAlvo NOTIFY alvoMudou)
    Q_PROPERTY(zuna::EstadoContentorPagina *registadoEm READ registadoEm NOTIFY registadoEmMudou)
    // False for a row that is the target of an entry around it: it then joins no container itself.
    Q_PROPERTY(bool registavel READ registavel WRITE definirRegistavel NOTIFY registavelMudou)
public:
    explicit EntradaPagina(QQuickItem *pai = nullptr);
    bool registavel() const { return registavel_; }
    void definirRegistavel(bool registavel);
    ~EntradaPagina() override;

    QQuickItem *alvo() const;
    void definirAlvo(QQuickItem *alvo);
    EstadoContentorPagina *registadoEm() const { return registadoEm_; }
    // Called by a container as it is destroyed: nothing more is asked of it.
    void esquecerContentor(const EstadoContentorPagina *contentor);

    bool podeFocar() const override;
    bool temFoco() const override;
    void focar() override;

Q_SIGNALS:
    void alvoMudou();
    void registadoEmMudou();
    void registavelMudou();

protected:
    void itemChange(ItemChange mudanca, const ItemChangeData &dados) override;
    void componentComplete() override;

private:
    void procurarContentor();
    void ajustarAltura();

    QPointer<QQuickItem> alvo_;
    QPointer<EstadoContentorPagina> registadoEm_;
    bool registavel_ = true;
};

// Placed among a page container's children: focuses the container's first (or
// remembered) stop after the first frame.
class Q_DECL_EXPORT FocarAoAbrir : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit FocarAoAbrir(QQuickItem *pai = nullptr);

protected:
    void componentComplete() override;
};

Q_DECL_EXPORT EstadoContentorPagina *contentorAcima(const QQuickItem *item);
Q_DECL_EXPORT EntradaPagina *entradaAcima(const QQuickItem *item);

} // namespace zuna
