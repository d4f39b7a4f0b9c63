// The avatar dialog's state: its tabs (from the type of the profile it was
// opened for: the dialog gets a new state at every opening), the current tab, the cells of that tab, where focus
// starts, and what the arrow keys do between the tab row and the grid.
#pragma once

#include "profiles/avatares.h"

#include "ui/kit/modelo_com_escopo.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class MensagensQml;

class Q_DECL_EXPORT EstadoDialogoAvatar : public ModeloComEscopo {
    Q_OBJECT
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    QML_ELEMENT
    Q_PROPERTY(QVariantMap perfil READ perfil WRITE definirPerfil NOTIFY mudou)
    Q_PROPERTY(QString idAtual READ idAtual WRITE definirIdAtual NOTIFY mudou)
    Q_PROPERTY(bool compacto READ compacto WRITE definirCompacto NOTIFY mudou)
    // {chave, rotulo} in tab order.
    Q_PROPERTY(QVariantList separadores READ separadoresQml NOTIFY mudou)
    Q_PROPERTY(int separadorAtual READ separadorAtual NOTIFY mudou)
    Q_PROPERTY(QString chaveAtual READ chaveAtual NOTIFY mudou)
    // The current tab's cells: {id, rotulo, atual}.
    Q_PROPERTY(QVariantList celulas READ celulas NOTIFY mudou)
    // The cell focused first in the current tab: the current avatar's, else 0.
    Q_PROPERTY(int indiceInicial READ indiceInicial NOTIFY mudou)
    Q_PROPERTY(int colunas READ colunas NOTIFY mudou)
public:
    explicit EstadoDialogoAvatar(QObject *parent = nullptr);

    QVariantMap perfil() const { return perfil_; }
    void definirPerfil(const QVariantMap &perfil);
    QString idAtual() const { return idAtual_; }
    void definirIdAtual(const QString &id);
    bool compacto() const { return compacto_; }
    void definirCompacto(bool valor);

    QVariantList separadoresQml() const;
    int separadorAtual() const { return atual_; }
    QString chaveAtual() const;
    QVariantList celulas() const;
    int indiceInicial() const;
    int colunas() const { return compacto_ ? 4 : 8; }
    const QList<SeparadorAvatar> &separadores() const;

    Q_INVOKABLE void escolherSeparador(int indice);
    // A key on the tab row with tab `indice` focused: {tratada, focar (tab index or -1)}.
    Q_INVOKABLE QVariantMap teclaSeparadores(int tecla, int indice) const;
    // A key the focused tab or cell left unused: {tratada, alvo ("separador", "celula" or ""), indice}.
    Q_INVOKABLE QVariantMap teclaDialogo(int tecla, bool focoNumSeparador, bool focoNumaCelula) const;

Q_SIGNALS:
    void mudou();

private:
    // Reads nothing but the messages, whose changes it follows.
    void tomarServicos(const ServicosApp &) override { Q_EMIT mudou(); }
    void aoMudarMensagens() override { Q_EMIT mudou(); }
    void construirSeparadores() const;

    QVariantMap perfil_;
    QString idAtual_;
    bool compacto_ = false;
    mutable std::optional<QList<SeparadorAvatar>> separadores_;
    // The tab that shows the current avatar, settled on first use after the profile and id are given.
    mutable int atual_ = 0;
    mutable bool atualEscolhido_ = false;
};

} // namespace zuna
