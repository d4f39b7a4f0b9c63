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
    QML_ELEMENT
    Q_PROPERTY(QObject *definicoes READ definicoesQml WRITE definirDefinicoes NOTIFY dependenciasMudaram)
    Q_PROPERTY(QObject *roteador READ roteadorQml WRITE definirRoteador NOTIFY dependenciasMudaram)
    // The start button's node, labelled "welcome-iniciar".
    Q_PROPERTY(zuna::NoFoco *noIniciar READ noIniciar CONSTANT)
public:
    explicit EstadoEcraBoasVindas(QObject *parent = nullptr);

    QObject *definicoesQml() const;
    QObject *roteadorQml() const;
    void definirDefinicoes(QObject *definicoes);
    void definirRoteador(QObject *roteador);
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
