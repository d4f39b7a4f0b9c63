// The behaviour behind ListaFocavel, GrelhaConteudo, CarrilHorizontal and
// LinhaFocavel: a focus registry with one node per item, the arrow-key rules of
// each kind, the remembered item (`indiceGuardado`) and giving focus back to it,
// scrolling it into existence first through the view's positionViewAtIndex.
// The QML files supply the view (`vista`) and the items; items bind their
// focusable part's `no` to `colecao.no(index)`.
#pragma once

#include "ui/kit/focavel_pagina.h"
#include "ui/kit/registo_focos.h"

#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <optional>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Q_DECL_EXPORT ColecaoFocavel : public QQuickItem, public FocavelPagina {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Tipo tipo READ tipo WRITE definirTipo NOTIFY tipoMudou)
    Q_PROPERTY(int contagem READ contagem WRITE definirContagem NOTIFY contagemMudou)
    Q_PROPERTY(int colunas MEMBER colunas_ NOTIFY colunasMudou)
    Q_PROPERTY(QString prefixo READ prefixo WRITE definirPrefixo NOTIFY prefixoMudou)
    Q_PROPERTY(zuna::RegistoFocos *registo READ registo CONSTANT)
    Q_PROPERTY(int indiceGuardado MEMBER indiceGuardado_ NOTIFY indiceGuardadoMudou)
    Q_PROPERTY(bool quebrarLinhas MEMBER quebrarLinhas_ NOTIFY quebrarLinhasMudou)
    Q_PROPERTY(int indiceInicial MEMBER indiceInicial_ NOTIFY indiceInicialMudou)
    Q_PROPERTY(int inicial READ inicial NOTIFY indiceInicialMudou)
    // The ListView or GridView that holds the items (none for a wrapped row).
    Q_PROPERTY(QQuickItem *vista MEMBER vista_ NOTIFY vistaMudou)
    Q_PROPERTY(QJSValue aoEsquerda READ aoEsquerda WRITE definirAoEsquerda)
    Q_PROPERTY(QJSValue aoDireita READ aoDireita WRITE definirAoDireita)
    Q_PROPERTY(QJSValue aoSairEsquerda READ aoSairEsquerda WRITE definirAoSairEsquerda)
    Q_PROPERTY(QJSValue aoManterDireita READ aoManterDireita WRITE definirAoManterDireita)
    Q_PROPERTY(int duracaoManterDireita MEMBER duracaoManterDireita_ NOTIFY duracaoManterDireitaMudou)
public:
    enum Tipo { Lista, Grelha, Carril, Linha };
    Q_ENUM(Tipo)

    explicit ColecaoFocavel(QQuickItem *pai = nullptr);
    QJSValue aoEsquerda() const { return aoEsquerda_; }
    void definirAoEsquerda(const QJSValue &acao) { aoEsquerda_ = acao; }
    QJSValue aoDireita() const { return aoDireita_; }
    void definirAoDireita(const QJSValue &acao) { aoDireita_ = acao; }
    QJSValue aoSairEsquerda() const { return aoSairEsquerda_; }
    void definirAoSairEsquerda(const QJSValue &acao) { aoSairEsquerda_ = acao; }
    QJSValue aoManterDireita() const { return aoManterDireita_; }
    void definirAoManterDireita(const QJSValue &acao) { aoManterDireita_ = acao; }
    ~ColecaoFocavel() override;

    Tipo tipo() const { return tipo_; }
    void definirTipo(Tipo tipo);
    int contagem() const { return registo_->contagem(); }
    void definirContagem(int n);
    QString prefixo() const { return registo_->prefixo(); }
    void definirPrefixo(const QString &prefixo);
    RegistoFocos *registo() const { return registo_; }
    int inicial() const;

    Q_INVOKABLE zuna::NoFoco *no(int indice) { return registo_->no(indice); }

    bool podeFocar() const override;
    bool temFoco() const override;
    // Focus back to the remembered item (a rail: to its initial item).
    Q_INVOKABLE void focar() override;
    Q_INVOKABLE void focarAtual();
    Q_INVOKABLE void focarInicial();
    // Remembers `indice` and moves focus there (clamped), building the item when
    // needed; `rolar` does it at once, otherwise after the next frame. Then `aoConcluir` runs.
    Q_INVOKABLE void irParaIndice(int indice, bool rolar = false, const QJSValue &aoConcluir = QJSValue());
    Q_INVOKABLE void irParaInicio();

Q_SIGNALS:
    void tipoMudou();
    void contagemMudou();
    void colunasMudou();
    void quebrarLinhasMudou();
    void indiceInicialMudou();
    void vistaMudou();
    void duracaoManterDireitaMudou();
    void prefixoMudou();
    void indiceGuardadoMudou();

protected:
    void componentComplete() override;
    void updatePolish() override;
    void keyPressEvent(QKeyEvent *evento) override;
    void keyReleaseEvent(QKeyEvent *evento) override;

private Q_SLOTS:
    // A rail opens with the item before its initial one at the left edge when
    // it and its view first have items (at creation or later, and again after
    // it was emptied), never on later changes of a filled rail.
    void pedirPosicaoInicial();

private:
    void seguirVista();
    void moverPara(int indice);
    // Builds the item when needed, then focuses it.
    void revelarEFocar(int indice);
    // A vertical list asked for an item far from the built ones: its view jumps
    // near it first, so it builds the rows around it once (positioning straight
    // from afar builds a page at the item and then another beside it). The mode
    // to finish with: the item at the bottom edge (ListView.End) coming from
    // above, at the top (ListView.Beginning) from below; none when no jump was made.
    std::optional<int> saltarParaPerto(int indice);
    void guardar(int indice);
    std::optional<int> vizinhaNaLinha(int a, bool abaixo);

    Tipo tipo_ = Lista;
    RegistoFocos *registo_;
    int colunas_ = 1;
    int indiceGuardado_ = 0;
    bool quebrarLinhas_ = false;
    int indiceInicial_ = 0;
    mutable std::optional<int> inicial_;
    bool inicialPosicionado_ = false;
    QPointer<QQuickItem> vista_;
    QJSValue aoEsquerda_;
    QJSValue aoDireita_;
    QJSValue aoSairEsquerda_;
    QJSValue aoManterDireita_;
    int duracaoManterDireita_ = 500;
    QTimer *temporizadorDireita_;
};

} // namespace zuna
