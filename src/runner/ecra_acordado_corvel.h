// The display kept awake through the desktop's screensaver service on the
// session bus (org.freedesktop.ScreenSaver Inhibit / UnInhibit). The calls are
// asynchronous; without a bus or a service that answers nothing happens.
#pragma once

#include "platform/servicos_nativos.h"

#include <QDBusConnection>
#include <optional>

namespace zuna {

class EcraAcordadoCorvel : public ServicoEcraAcordado {
    Q_OBJECT
public:
    explicit EcraAcordadoCorvel(QDBusConnection barramento = QDBusConnection::sessionBus(),
                                QObject *parent = nullptr);
    ~EcraAcordadoCorvel() override;
    void manterAcordado(bool ligado) override;
    bool acordado() const override { return pedido_; }
    // The service's cookie for the hold in force, once it answered.
    std::optional<uint> cookie() const { return cookie_; }

Q_SIGNALS:
    // The service answered an Inhibit or an UnInhibit (tests wait for it).
    void respondeu();

private:
    void inibir();
    void libertar();

    QDBusConnection barramento_;
    bool pedido_ = false;
    bool aEsperar_ = false;
    std::optional<uint> cookie_;
};

} // namespace zuna
