// The session guard: while every provider subscription of the user has expired
// it takes the user to the lock screen, and when the account is left without a
// usable list it takes the user back to the linking screen. It also compares
// the account the service reports for this device with the signed-in one: it
// names a still unnamed account, and makes the device leave an account it was
// moved out of. It watches the catalogue and the device service; the router
// itself has no redirect rules.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace zuna {

class ControladorCatalogo;
class Roteador;
class ServicoAparelho;
class SessaoConta;

class EstadoGuardaSessao : public QObject {
    Q_OBJECT
public:
    // Runs an action after the frame being prepared has been drawn.
    using AposFrame = std::function<void(std::function<void()>)>;

    // `aposFrame` defaults to the next turn of the event loop.
    EstadoGuardaSessao(Roteador *roteador, ControladorCatalogo *catalogo, AposFrame aposFrame = {},
                       QObject *parent = nullptr);

    // The account side: without it only the catalogue is watched.
    void definirConta(ServicoAparelho *aparelho, SessaoConta *sessao);

    // Runs on every catalogue notification.
    void verificar();
    // Runs on every notification of the device service, and with `verificar`.
    void verificarConta();
    bool navegacaoAgendada() const { return agendada_; }

private:
    void agendar(const char *destino);

    QPointer<Roteador> roteador_;
    QPointer<ControladorCatalogo> catalogo_;
    QPointer<ServicoAparelho> aparelho_;
    QPointer<SessaoConta> sessao_;
    AposFrame aposFrame_;
    bool agendada_ = false;
    bool semListasVisto_ = false;
};

} // namespace zuna
