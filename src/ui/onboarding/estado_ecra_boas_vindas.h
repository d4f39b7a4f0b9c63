// The welcome screen's state: the start button's focus node and its action,
// which records that the welcome was seen and goes to the linking screen.
#pragma once

#include "ui/kit/modelo_com_escopo.h"
#include "ui/kit/no_foco.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Definicoes;
class Roteador;

class Q_DECL_EXPORT EstadoEcraBoasVindas : public ModeloComEscopo {
    Q_OBJECT
    QML_ELEMENT
    // The start button's node, labelled "welcome-iniciar".
    Q_PROPERTY(zuna::NoFoco *noIniciar READ noIniciar CONSTANT)
public:
    explicit EstadoEcraBoasVindas(QObject *parent = nullptr);

    NoFoco *noIniciar() const { return noIniciar_; }

    // Marks the welcome as seen (saved), then goes to /ligar in its place.
    Q_INVOKABLE void iniciar();

private:
    // The settings and the router come from the record.
    void tomarServicos(const ServicosApp &servicos) override;
    QPointer<Definicoes> definicoes_;
    QPointer<Roteador> roteador_;
    NoFoco *noIniciar_;
};

} // namespace zuna
