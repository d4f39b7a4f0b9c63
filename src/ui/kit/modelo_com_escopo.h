// The base of a view model that takes its services from the app-wide scope
// record: the `escopo` property QML binds (`escopo: EscopoApp`), and one place
// that decides when the view model takes them again.
#pragma once

#include "ui/navegacao/escopo_app.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace zuna {

class Localizacoes;
class MensagensQml;

// The interface's messages as a view model reads them from its record: always
// the current language's (a language change replaces the object), with a call
// after each change so the view model can rebuild the texts it keeps.
class Q_DECL_EXPORT MensagensDoEscopo {
public:
    MensagensDoEscopo() = default;
    MensagensDoEscopo(const MensagensDoEscopo &) = delete;
    MensagensDoEscopo &operator=(const MensagensDoEscopo &) = delete;
    ~MensagensDoEscopo();

    // None while the record has none: the texts then come in Portuguese.
    MensagensQml *atual() const;
    // Follows `localizacoes` on behalf of `modelo`: `aoMudar` runs on `modelo`'s
    // thread after each language change, and no more for the object held before.
    void seguir(QObject *modelo, Localizacoes *localizacoes, std::function<void()> aoMudar);

private:
    QPointer<Localizacoes> localizacoes_;
    QMetaObject::Connection ligacao_;
};

class Q_DECL_EXPORT ModeloComEscopo : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_MOC_INCLUDE("ui/navegacao/escopo_app.h")
    Q_PROPERTY(zuna::EscopoApp *escopo READ escopo WRITE definirEscopo NOTIFY escopoMudou)
public:
    using QObject::QObject;

    EscopoApp *escopo() const { return escopo_; }
    // The same record again changes nothing: the view model keeps its
    // connections and redraws nothing. A new one hands its services to
    // `tomarServicos` (all null when the record is cleared), then tells
    // `escopoMudou`.
    void definirEscopo(EscopoApp *escopo);

    // The current language's messages, from the record (none without one).
    MensagensQml *mensagens() const { return mensagens_.atual(); }

Q_SIGNALS:
    void escopoMudou();

protected:
    // Takes what the view model reads from the record, makes the connections
    // it follows them by, and says what changed. `mensagens()` already reads
    // the new record's.
    virtual void tomarServicos(const ServicosApp &servicos) = 0;
    // The language changed (or a new record brought other messages than the
    // ones the texts were made from): rebuild the texts and say so. Nothing
    // for a view model whose texts are all read when asked for.
    virtual void aoMudarMensagens() {}

private:
    QPointer<EscopoApp> escopo_;
    MensagensDoEscopo mensagens_;
};

} // namespace zuna
