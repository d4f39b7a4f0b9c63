// The base of a view model that takes its services from the app-wide scope
// record: the `escopo` property QML binds (`escopo: EscopoApp`), and one place
// that decides when the view model takes them again.
#pragma once

#include "ui/navegacao/escopo_app.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuna {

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

Q_SIGNALS:
    void escopoMudou();

protected:
    // Takes what the view model reads from the record, makes the connections
    // it follows them by, and says what changed.
    virtual void tomarServicos(const ServicosApp &servicos) = 0;

private:
    QPointer<EscopoApp> escopo_;
};

} // namespace zuna
