// The speed test page's view model: the three figures of the last result, the
// status notes (progress, explanation, grade, alerts, when it was measured),
// the error of the last run and the one button. The page owns no test: the
// speed test lives for the whole process, so leaving the page keeps it running.
#pragma once

#include "l10n/localizacoes_qml.h"
#include "nettest/teste_rede.h"
#include "ui/kit/modelo_com_escopo.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuna {

class AppLocalizations;

// The running note's text: measuring, then the phase with its step.
Q_DECL_EXPORT QString textoProgressoRede(const AppLocalizations &l, std::optional<FaseTesteRede> fase, int passo,
                                         int total);
// One sentence per grade.
Q_DECL_EXPORT QString textoNotaRede(const AppLocalizations &l, NotaRede nota);
Q_DECL_EXPORT QString textoAlertaLigacao(const AppLocalizations &l, AlertaLigacao alerta);
// "Measured today at…" on the day it was measured, else with the date.
Q_DECL_EXPORT QString textoDataMedicao(const AppLocalizations &l, const QDateTime &quando, const QDateTime &agora);

class Q_DECL_EXPORT EstadoEcraTesteRede : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("nettest/teste_rede.h")
    // The error note's text; empty without an error.
    Q_PROPERTY(QString erro READ erro NOTIFY mudou)
    // The three figures for the tiles: [{rotulo, valor, unidade}].
    Q_PROPERTY(QVariantList valores READ valores NOTIFY mudou)
    // The status notes in order: [{texto, prefixo, tipo, simples}].
    Q_PROPERTY(QVariantList notas READ notas NOTIFY mudou)
    Q_PROPERTY(QString rotuloBotao READ rotuloBotao NOTIFY mudou)
    Q_PROPERTY(bool aCorrer READ aCorrer NOTIFY mudou)
    // Without a configured endpoint the page says so and offers no button.
    Q_PROPERTY(bool configurado READ configurado NOTIFY mudou)
    Q_PROPERTY(bool carregamentoPedido READ carregamentoPedido NOTIFY mudou)
public:
    explicit EstadoEcraTesteRede(QObject *parent = nullptr);

    TesteRede *testeRede() const { return teste_; }

    QString erro() const { return erro_; }
    QVariantList valores() const { return valores_; }
    QVariantList notas() const { return notas_; }
    QString rotuloBotao() const { return rotuloBotao_; }
    bool aCorrer() const { return teste_ && teste_->aCorrer(); }
    bool configurado() const { return configurado_; }
    bool carregamentoPedido() const { return carregamentoPedido_; }

    // The button: starts a test, or does nothing while one runs.
    Q_INVOKABLE void acionar();

    // The date the "today" rule compares with; none: the wall clock's.
    void definirAgora(std::optional<QDateTime> agora);

Q_SIGNALS:
    void dependenciasMudaram();
    void mudou();

private:
    // The speed test the page shows comes from here.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    void seguirTesteRede(TesteRede *teste);
    void reconstruir();

    QPointer<TesteRede> teste_;
    std::optional<QDateTime> agora_;
    bool carregamentoPedido_ = false;
    QString erro_;
    QVariantList valores_;
    QVariantList notas_;
    QString rotuloBotao_;
    bool configurado_ = true;
};

} // namespace zuna
