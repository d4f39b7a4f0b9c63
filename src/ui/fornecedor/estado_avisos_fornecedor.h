// The state behind the provider notices: the home screen's corner overlay (a
// pill that expands into the first notice and closes it) and the profile
// picker's read-only banner. Each view starts the messages controller while it
// exists and stops it when it goes.
#pragma once

#include "ui/kit/modelo_com_escopo.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class MensagensQml;

class AppLocalizations;
class MensagensFornecedor;
class ServicoAparelho;

class Q_DECL_EXPORT EstadoAvisosFornecedor : public ModeloComEscopo {
    Q_OBJECT
    Q_MOC_INCLUDE("account/mensagens_fornecedor.h")
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    QML_ELEMENT
    Q_PROPERTY(bool compacto MEMBER compacto_ NOTIFY mudou)

    Q_PROPERTY(bool visivel READ visivel NOTIFY mudou)
    Q_PROPERTY(bool expandido READ expandido NOTIFY mudou)
    // "pilula" while collapsed, "cartao-" and the message id while expanded.
    Q_PROPERTY(QString identidade READ identidade NOTIFY mudou)
    // The banner's: the shown message's id, or "vazio".
    Q_PROPERTY(QString identidadeFaixa READ identidadeFaixa NOTIFY mudou)
    Q_PROPERTY(QString textoContagem READ textoContagem NOTIFY mudou)
    Q_PROPERTY(QVariantMap cartao READ cartao NOTIFY mudou)
    Q_PROPERTY(QString titulo READ titulo NOTIFY mudou)
    Q_PROPERTY(QString texto READ texto NOTIFY mudou)
    // "+ 1 aviso", "+ 2 avisos"; "" when no other notice follows.
    Q_PROPERTY(QString textoSeguintes READ textoSeguintes NOTIFY mudou)
    Q_PROPERTY(QString dicaFechar READ dicaFechar NOTIFY mudou)
    Q_PROPERTY(QString rotuloFechar READ rotuloFechar NOTIFY mudou)

public:
    explicit EstadoAvisosFornecedor(QObject *parent = nullptr);
    ~EstadoAvisosFornecedor() override;

    // The view is on screen: starts the controller once (the device id is read
    // from the device service at every fetch).
    Q_INVOKABLE void iniciar();
    // Desktop and TV: collapsed, expands; expanded, closes the shown notice.
    // True when that was the last one (the view then hands the focus back).
    Q_INVOKABLE bool ativar();
    // Compact layouts: a tap toggles, the close button closes the shown notice.
    Q_INVOKABLE void alternar();
    Q_INVOKABLE void fecharAtual();
    // The overlay lost the focus while expanded.
    Q_INVOKABLE void perderFoco();

    bool visivel() const;
    bool expandido() const { return expandido_; }
    QString identidade() const;
    QString identidadeFaixa() const;
    QString textoContagem() const;
    QVariantMap cartao() const;
    QString titulo() const;
    QString texto() const;
    QString textoSeguintes() const;
    QString dicaFechar() const;
    QString rotuloFechar() const;

Q_SIGNALS:
    void dependenciasMudaram();
    void mudou();

private:
    // The device service and the notices' controller (the process's when the
    // record names none) come from the record.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    MensagensFornecedor *controlador() const;
    const AppLocalizations *textos() const;
    void ligarControlador();

    QPointer<ServicoAparelho> aparelho_;
    QPointer<MensagensFornecedor> controlador_;
    QPointer<MensagensFornecedor> iniciadoEm_;
    QMetaObject::Connection ligacao_;
    bool compacto_ = false;
    bool expandido_ = false;
};

// "1 aviso", "3 avisos": the count and the literal word (not localized).
Q_DECL_EXPORT QString contagemAvisos(qsizetype n);

} // namespace zuna
