// The welcome screen's state: the start button's focus node and its action,
// which records that the welcome was seen and goes to the linking screen.
#pragma once

#include "ui/kit/no_foco.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuna {

class Definicoes;
class Roteador;

class Q_DECL_EXPORT EstadoEcraBoasVindas : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("core/definicoes.h")
    Q_MOC_INCLUDE("ui/navegacao/roteador.h")
    QML_ELEMENT
    Q_PROPERTY(zuna::Definicoes *definicoes READ definicoesQml WRITE definirDefinicoes NOTIFY dependenciasMudaram)
    Q_PROPERTY(zuna::Roteador *roteador READ roteadorQml WRITE definirRoteador NOTIFY dependenciasMudaram)
    // The start button's node, labelled "welcome-iniciar".
    Q_PROPERTY(zuna::NoFoco *noIniciar READ noIniciar CONSTANT)
public:
    explicit EstadoEcraBoasVindas(QObject *parent = nullptr);

    Definicoes *definicoesQml() const;
    Roteador *roteadorQml() const;
    void definirDefinicoes(Definicoes *definicoes);
    void definirRoteador(Roteador *roteador);
    NoFoco *noIniciar() const { return noIniciar_; }

    // Marks the welcome as seen (saved), then goes to /ligar in its place.
    Q_INVOKABLE void iniciar();

Q_SIGNALS:
    void dependenciasMudaram();

private:
    QPointer<Definicoes> definicoes_;
    QPointer<Roteador> roteador_;
    NoFoco *noIniciar_;
};

} // namespace zuna
