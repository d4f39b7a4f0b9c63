// The session guard: while every provider subscription of the user has expired
// it takes the user to the lock screen, and when the account is left without a
// usable list it takes the user back to the linking screen. It watches the
// catalogue; the router itself has no redirect rules.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace zuna {

class ControladorCatalogo;
class Roteador;

class EstadoGuardaSessao : public QObject {
    Q_OBJECT
public:
    // Runs an action after the frame being prepared has been drawn.
    using AposFrame = std::function<void(std::function<void()>)>;

    // `aposFrame` defaults to the next turn of the event loop.
    EstadoGuardaSessao(Roteador *roteador, ControladorCatalogo *catalogo, AposFrame aposFrame = {},
                       QObject *parent = nullptr);

    // Runs on every catalogue notification.
    void verificar();
    bool navegacaoAgendada() const { return agendada_; }

private:
    void agendar(const char *destino);

    QPointer<Roteador> roteador_;
    QPointer<ControladorCatalogo> catalogo_;
    AposFrame aposFrame_;
    bool agendada_ = false;
    bool semListasVisto_ = false;
};

} // namespace zuna
