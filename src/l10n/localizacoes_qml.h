// The messages as screens see them: `Localizacoes.mensagens.texto("chave", [args])`.
// `mensagens` is replaced by a new object whenever the language changes, so every
// binding that reads it re-evaluates and the visible texts switch without a restart.
#pragma once

#include "l10n/app_localizations.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace zuna {

class ControladorIdioma;

// One locale's message object, read-only.
class Q_DECL_EXPORT MensagensQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Mensagens)
    QML_UNCREATABLE("Mensagens come from Localizacoes.mensagens")
    Q_PROPERTY(QString localeName READ localeName CONSTANT)
public:
    MensagensQml(std::unique_ptr<AppLocalizations> localizacoes, QObject *parent = nullptr);

    const AppLocalizations &localizacoes() const { return *localizacoes_; }
    QString localeName() const { return localizacoes_->localeName(); }

    // The text of message `chave` with its arguments in catalogue order.
    Q_INVOKABLE QString texto(const QString &chave, const QVariantList &args = {}) const;
    Q_INVOKABLE QString formatarNumero(double valor, int casas = 1) const;
    Q_INVOKABLE QString emMaiusculas(const QString &texto) const;
    // A text as it must stand inside rich text: "&", "<", ">" and quotes as entities.
    Q_INVOKABLE static QString escaparHtml(const QString &texto) { return texto.toHtmlEscaped(); }

private:
    std::unique_ptr<AppLocalizations> localizacoes_;
};

class Q_DECL_EXPORT Localizacoes : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Localizacoes)
    QML_SINGLETON
    Q_PROPERTY(zuna::MensagensQml *mensagens READ mensagens NOTIFY mensagensMudaram)
    Q_PROPERTY(QString localeName READ localeName NOTIFY mensagensMudaram)
public:
    // Follows `controlador`; without one it holds the Portuguese (Portugal) fallback.
    // Not default-constructible on purpose: QML then asks create() for the instance.
    explicit Localizacoes(ControladorIdioma *controlador, QObject *parent = nullptr);

    // The object the root state owns, handed to every QML engine (C++ ownership).
    static void definirInstancia(Localizacoes *instancia);
    static Localizacoes *create(QQmlEngine *motor, QJSEngine *js);

    MensagensQml *mensagens() const { return mensagens_; }
    QString localeName() const { return mensagens_->localeName(); }
    // Puts `localizacoes` in place of the messages held, as a language change
    // does; the controller's next change replaces them in turn.
    void substituir(std::unique_ptr<AppLocalizations> localizacoes);

Q_SIGNALS:
    void mensagensMudaram();

private:
    void recarregar();

    QPointer<ControladorIdioma> controlador_;
    MensagensQml *mensagens_ = nullptr;
};

} // namespace zuna
