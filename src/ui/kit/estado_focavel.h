// The behaviour behind AlvoFocavel and CartaoFocavel: a focusable, pressable
// item that acts on the activation keys (Select, Enter, Numpad Enter, Space),
// offers a long press by holding one of them, tracks focus and pointer hover,
// scrolls itself into view when it takes focus, and says how it should look
// (scale, lift and ring) so the QML only animates what this decides.
#pragma once

#include "ui/kit/focavel_pagina.h"
#include "ui/kit/no_foco.h"

#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Q_DECL_EXPORT EstadoFocavel : public QQuickItem, public FocavelPagina {
    Q_OBJECT
    QML_ELEMENT
    // External node; when absent the item makes and owns one labelled "TvFocusable".
    Q_PROPERTY(zuna::NoFoco *no READ no WRITE definirNo NOTIFY noMudou)
    Q_PROPERTY(zuna::NoFoco *noEmUso READ noEmUso NOTIFY noMudou)
    // Card rules: a held key activates once, on key-down; the card lifts instead of growing.
    Q_PROPERTY(bool cartao READ cartao WRITE definirCartao NOTIFY aspetoMudou)
    Q_PROPERTY(QJSValue aoAtivar READ aoAtivar WRITE definirAoAtivar)
    Q_PROPERTY(QJSValue aoPremirLongo READ aoPremirLongo WRITE definirAoPremirLongo)
    Q_PROPERTY(QJSValue aoMudarFoco READ aoMudarFoco WRITE definirAoMudarFoco)
    Q_PROPERTY(bool autoFoco MEMBER autoFoco_ NOTIFY autoFocoMudou)
    Q_PROPERTY(bool semRealce READ semRealce WRITE definirSemRealce NOTIFY aspetoMudou)
    Q_PROPERTY(bool compacto READ compacto WRITE definirCompacto NOTIFY aspetoMudou)
    Q_PROPERTY(qreal escalaFoco READ escalaFoco WRITE definirEscalaFoco NOTIFY aspetoMudou)
    Q_PROPERTY(int duracaoPremirLongo MEMBER duracaoPremirLongo_ NOTIFY duracaoPremirLongoMudou)
    Q_PROPERTY(bool focado READ focado NOTIFY aspetoMudou)
    Q_PROPERTY(bool sobPonteiro READ sobPonteiro NOTIFY aspetoMudou)
    Q_PROPERTY(bool teclaPremida READ teclaPremida NOTIFY aspetoMudou)
    Q_PROPERTY(bool longoDisparado READ longoDisparado NOTIFY aspetoMudou)
    // What the look should be now (the QML animates towards these).
    Q_PROPERTY(bool mostraFoco READ mostraFoco NOTIFY aspetoMudou)
    Q_PROPERTY(bool mostraSobPonteiro READ mostraSobPonteiro NOTIFY aspetoMudou)
    Q_PROPERTY(qreal escalaAlvo READ escalaAlvo NOTIFY aspetoMudou)
    Q_PROPERTY(qreal elevacaoAlvo READ elevacaoAlvo NOTIFY aspetoMudou)
    Q_PROPERTY(qreal opacidadeAnel READ opacidadeAnel NOTIFY aspetoMudou)
public:
    explicit EstadoFocavel(QQuickItem *pai = nullptr);
    QJSValue aoAtivar() const { return aoAtivar_; }
    void definirAoAtivar(const QJSValue &acao) { aoAtivar_ = acao; }
    QJSValue aoPremirLongo() const { return aoPremirLongo_; }
    void definirAoPremirLongo(const QJSValue &acao) { aoPremirLongo_ = acao; }
    QJSValue aoMudarFoco() const { return aoMudarFoco_; }
    void definirAoMudarFoco(const QJSValue &acao) { aoMudarFoco_ = acao; }
    ~EstadoFocavel() override;

    NoFoco *no() const { return noExterno_; }
    void definirNo(NoFoco *no);
    NoFoco *noEmUso() const;
    bool cartao() const { return cartao_; }
    void definirCartao(bool valor);
    bool semRealce() const { return semRealce_; }
    void definirSemRealce(bool valor);
    bool compacto() const { return compacto_; }
    void definirCompacto(bool valor);
    qreal escalaFoco() const { return escalaFoco_; }
    void definirEscalaFoco(qreal valor);
    bool focado() const { return focado_; }
    bool sobPonteiro() const { return sobPonteiro_; }
    bool teclaPremida() const { return teclaPremida_; }
    bool longoDisparado() const { return longoDisparado_; }

    bool mostraFoco() const;
    bool mostraSobPonteiro() const;
    qreal escalaAlvo() const;
    qreal elevacaoAlvo() const;
    qreal opacidadeAnel() const;

    bool podeFocar() const override;
    bool temFoco() const override;
    Q_INVOKABLE void focar() override;

Q_SIGNALS:
    void noMudou();
    void autoFocoMudou();
    void duracaoPremirLongoMudou();
    void aspetoMudou();
    // Told as well as the actions run, for whoever listens.
    void ativado();
    void premidoLongo();

protected:
    void componentComplete() override;
    void keyPressEvent(QKeyEvent *evento) override;
    void keyReleaseEvent(QKeyEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;
    void hoverEnterEvent(QHoverEvent *evento) override;
    void hoverLeaveEvent(QHoverEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void mouseUngrabEvent() override;

private:
    bool temPremirLongo() const { return aoPremirLongo_.isCallable(); }
    void ativar();
    void disparaLongo();
    void mudarFoco(bool valor);
    void ligarNo();

    QPointer<NoFoco> noExterno_;
    NoFoco *noProprio_ = nullptr;
    bool cartao_ = false;
    QJSValue aoAtivar_;
    QJSValue aoPremirLongo_;
    QJSValue aoMudarFoco_;
    bool autoFoco_ = false;
    bool semRealce_ = false;
    bool compacto_ = false;
    qreal escalaFoco_ = 1.06;
    int duracaoPremirLongo_ = 500;
    bool focado_ = false;
    bool sobPonteiro_ = false;
    bool teclaPremida_ = false;
    bool longoDisparado_ = false;
    QTimer *temporizador_ = nullptr;
    QTimer *temporizadorPonteiro_ = nullptr;
    bool ponteiroPremido_ = false;
    bool longoPonteiro_ = false;
};

// Runs a QML action when there is one; a failure inside it is reported, never thrown on.
Q_DECL_EXPORT void chamarAcao(const QJSValue &acao, const QJSValueList &argumentos = {});

} // namespace zuna
