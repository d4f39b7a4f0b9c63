// The update screen's state: the offer the checker holds, the phase the updater's
// events lead to, and what each phase shows (texts, buttons, progress). The
// primary action starts the updater again from its first step; leaving
// postpones an optional offer.
#pragma once

#include "l10n/localizacoes_qml.h"
#include "ui/kit/modelo_com_escopo.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/roteador.h"
#include "updates/atualizador.h"
#include "updates/verificador_atualizacoes.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace zuna {

class AppLocalizations;
class MensagensQml;
class Roteador;
class VerificadorAtualizacoes;

class Q_DECL_EXPORT EstadoEcraAtualizacao : public ModeloComEscopo {
    Q_OBJECT
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    QML_ELEMENT
    // Where to go when there is nothing to go back to.
    Q_PROPERTY(QString continuacao READ continuacao WRITE definirContinuacao NOTIFY mudou)
    Q_PROPERTY(Fase fase READ fase NOTIFY mudou)
    Q_PROPERTY(bool temOferta READ temOferta NOTIFY mudou)
    Q_PROPERTY(bool obrigatoria READ obrigatoria NOTIFY mudou)
    Q_PROPERTY(QString versao READ versao NOTIFY mudou)
    Q_PROPERTY(QString etiqueta READ etiqueta NOTIFY mudou)
    // The title as pieces: three when one part is marked with "*" (the middle one
    // in the accent colour), else one.
    Q_PROPERTY(QStringList partesTitulo READ partesTitulo NOTIFY mudou)
    Q_PROPERTY(QString subtitulo READ subtitulo NOTIFY mudou)
    Q_PROPERTY(QString linhaEstado READ linhaEstado NOTIFY mudou)
    // The phase's message boxes: {icone, texto, erro}.
    Q_PROPERTY(QVariantList caixas READ caixas NOTIFY mudou)
    // Release notes: {versao (empty: no label), notas}; empty: none shown.
    Q_PROPERTY(QVariantList notas READ notas NOTIFY mudou)
    Q_PROPERTY(bool mostrarProgresso READ mostrarProgresso NOTIFY mudou)
    // Negative: indeterminate.
    Q_PROPERTY(double progresso READ progressoMostrado NOTIFY mudou)
    Q_PROPERTY(QString percentagem READ percentagem NOTIFY mudou)
    Q_PROPERTY(QString textoTamanho READ textoTamanho NOTIFY mudou)
    // Empty: no such button.
    Q_PROPERTY(QString rotuloPrimario READ rotuloPrimario NOTIFY mudou)
    Q_PROPERTY(QString rotuloSecundario READ rotuloSecundario NOTIFY mudou)
    Q_PROPERTY(zuna::NoFoco *noPrimario READ noPrimario CONSTANT)
    Q_PROPERTY(zuna::NoFoco *noSecundario READ noSecundario CONSTANT)
public:
    enum Fase { oferta, permissao, transferir, instalar, pronta, loja, erro };
    Q_ENUM(Fase)

    explicit EstadoEcraAtualizacao(QObject *parent = nullptr);
    ~EstadoEcraAtualizacao() override;

    const QString &continuacao() const { return continuacao_; }
    void definirContinuacao(const QString &continuacao);

    // The primary action: starts the update from its first step.
    Q_INVOKABLE void avancar();
    // The leave action: postpones an optional offer and leaves.
    Q_INVOKABLE void sair();
    // A back request: leaves only where leaving is allowed; true when handled.
    Q_INVOKABLE bool voltar();
    // After the first frame: a screen reached without an offer leaves at once.
    Q_INVOKABLE void aoMostrar();

    // Applies one updater event (the subscription calls it; tests may too).
    void aplicar(const EventoAtualizacao &evento);

    Fase fase() const { return fase_; }
    bool temOferta() const;
    bool obrigatoria() const;
    QString versao() const;
    QString etiqueta() const;
    QStringList partesTitulo() const;
    QString subtitulo() const;
    QString linhaEstado() const;
    QVariantList caixas() const;
    QVariantList notas() const;
    bool mostrarProgresso() const { return fase_ == transferir || fase_ == instalar; }
    double progressoMostrado() const;
    QString percentagem() const;
    QString textoTamanho() const;
    QString rotuloPrimario() const;
    QString rotuloSecundario() const;
    NoFoco *noPrimario() const { return noPrimario_; }
    NoFoco *noSecundario() const { return noSecundario_; }

    // Whether leaving is allowed now: always for an optional offer; for a
    // mandatory one only once the updater showed it cannot install it.
    bool podeSair() const;
    // Reasons no second try can mend (the program cannot update itself).
    static bool semRemedio(MotivoFalhaInstalacao motivo);

    // "a *b* c" → {"a ", "b", " c"}; any other number of "*": the whole text.
    static QStringList dividirTitulo(const QString &titulo);
    // progresso × 100, held in 0..100 and rounded half away from zero, with "%"; empty at 0.
    static QString textoPercentagem(double progresso);

Q_SIGNALS:
    void mudou();

private:
    // The checker (followed), the updater and the router come from here.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    const AppLocalizations *textos() const;
    QString titulo() const;
    QString textoFalha() const;
    void sairDoEcra();

    QPointer<VerificadorAtualizacoes> verificador_;
    QPointer<Atualizador> atualizador_;
    QPointer<Roteador> roteador_;
    QString continuacao_;
    Fase fase_ = oferta;
    LojaApp loja_ = LojaApp::microsoft;
    double progresso_ = 0.0;
    std::optional<qint64> recebidos_;
    std::optional<qint64> total_;
    bool podePedir_ = true;
    std::optional<FalhaAtualizador> falha_;
    // Failures since the screen opened.
    int falhas_ = 0;
    std::shared_ptr<SubscricaoAtualizacao> subscricao_;
    NoFoco *noPrimario_;
    NoFoco *noSecundario_;
};

} // namespace zuna
