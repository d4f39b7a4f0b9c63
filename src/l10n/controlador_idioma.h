// The interface language of the process: the system's locale list combined with
// the user's choice (kept under `diduzivo.idioma`), with a notice on every change
// of the effective language.
#pragma once

#include "l10n/idioma.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace zuna {

class ArmazemPreferencias;

class ControladorIdioma : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString codigoEscolhido READ codigoEscolhido NOTIFY mudou)
    Q_PROPERTY(QString nomeLocaleEfetivo READ nomeLocaleEfetivo NOTIFY mudou)
public:
    ControladorIdioma(ArmazemPreferencias &armazem, QList<LocaleIdioma> locaisSistema,
                      QObject *parent = nullptr);

    // Reads the stored choice once at start-up, before any screen exists. A store
    // with no language key is a new installation ("sistema" is written) unless
    // `instalacaoExistente`, which pins Portuguese (Brazil when the system says so).
    QCoro::Task<> carregarPreferencia(bool instalacaoExistente);

    // The user's choice (none = follow the system): notifies at once, then stores it.
    QCoro::Task<> definirIdioma(std::optional<Idioma> idioma);

    // Notifies only when the effective language changes.
    void definirLocaisDoSistema(QList<LocaleIdioma> locais);

    std::optional<Idioma> idiomaEscolhido() const { return escolhido_; }
    const QList<LocaleIdioma> &locaisSistema() const { return locaisSistema_; }
    Idioma idiomaEfetivo() const;
    LocaleIdioma localeEfetivo() const { return localeDoIdioma(idiomaEfetivo()); }

    // "sistema" or the stored code of the chosen language (the picker's selected value).
    QString codigoEscolhido() const;
    // The locale name of the message class that serves the effective language.
    QString nomeLocaleEfetivo() const;

    // The picker's answer: a stored code, "sistema", or none when dismissed.
    QCoro::Task<> aplicarEscolha(std::optional<QString> valor);

    // Follows the platform's locale-change notices sent to `alvo` (the application
    // object): each one re-reads the list from `fonte` (the system's by default).
    void observarLocaisDoSistema(QObject *alvo, std::function<QList<LocaleIdioma>()> fonte = locaisDoSistema);
    void pararDeObservar();

Q_SIGNALS:
    void mudou();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void gravar(const QString &codigo);

    QPointer<QObject> observado_;
    std::function<QList<LocaleIdioma>()> fonteLocais_;

    ArmazemPreferencias &armazem_;
    QList<LocaleIdioma> locaisSistema_;
    std::optional<Idioma> escolhido_;
};

} // namespace zuna
