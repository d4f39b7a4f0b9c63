// What the two-pane settings shell hands the page in its right pane: which
// section's page it is, whether that page takes the focus once shown, and how
// the focus goes back to the menu. A settings page with no scope above it
// stands alone as a full screen.
#pragma once

#include <QJSValue>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class EstadoContentorPagina;

class Q_DECL_EXPORT EscopoPainelDefinicoes : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString chavePagina READ chavePagina WRITE definirChavePagina NOTIFY chavePaginaMudou)
    Q_PROPERTY(bool focoInicial READ focoInicial WRITE definirFocoInicial NOTIFY focoInicialMudou)
    // A new action alone rebuilds nothing: the pages call it when Left leaves them.
    Q_PROPERTY(QJSValue focarMenu READ focarMenu WRITE definirFocarMenu)
public:
    explicit EscopoPainelDefinicoes(QQuickItem *pai = nullptr);

    QString chavePagina() const { return chavePagina_; }
    void definirChavePagina(const QString &chave);
    bool focoInicial() const { return focoInicial_; }
    void definirFocoInicial(bool foco);
    QJSValue focarMenu() const { return focarMenu_; }
    void definirFocarMenu(const QJSValue &acao) { focarMenu_ = acao; }

    // Hands the focus back to the shell's menu.
    Q_INVOKABLE void devolverFoco();
    // The page container of the page on show (the first one under the scope), if any.
    Q_INVOKABLE zuna::EstadoContentorPagina *contentor() const;
    // Into the page: its remembered entry, else its first one that can take the
    // focus; false when the page has nothing to focus.
    Q_INVOKABLE bool focarPagina();

    // The nearest scope above `item`; null when there is none.
    static EscopoPainelDefinicoes *acima(const QQuickItem *item);

Q_SIGNALS:
    void chavePaginaMudou();
    void focoInicialMudou();

private:
    QString chavePagina_;
    bool focoInicial_ = false;
    QJSValue focarMenu_;
};

} // namespace zuna
