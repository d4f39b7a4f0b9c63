// The welcome screen's state: the start button's focus node and its action,
// which records that the welcome was seen and goes to the linking screen.
#pragma once

#include "ui/kit/no_foco.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Definicoes;
class EscopoApp;
class Roteador;

class Q_DECL_EXPORT EstadoEcraBoasVindas : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("ui/navegacao/escopo_app.h")
    QML_ELEMENT
    // The settings and the router come from the record.
    Q_PROPERTY(zuna::EscopoApp *escopo READ escopo WRITE definirEscopo NOTIFY escopoMudou)
    // The start button's node, labelled "welcome-iniciar".
    Q_PROPERTY(zuna::NoFoco *noIniciar READ noIniciar CONSTANT)
public:
    explicit EstadoEcraBoasVindas(QObject *parent = nullptr);

    EscopoApp *escopo() const;
    void definirEscopo(EscopoApp *escopo);
    NoFoco *noIniciar() const { return noIniciar_; }

    // Marks the welcome as seen (saved), then goes to /ligar in its place.
    Q_INVOKABLE void iniciar();

Q_SIGNALS:
    void escopoMudou();

private:
    QPointer<EscopoApp> escopo_;
    QPointer<Definicoes> definicoes_;
    QPointer<Roteador> roteador_;
    NoFoco *noIniciar_;
};

} // namespace zuna
