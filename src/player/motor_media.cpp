/*
 * Prepares the process for libmpv and builds the playback controller over a new engine. An
 * application-wide event filter can trigger the library's opening ahead of that, at most once per
 * watcher.
 */
#include "player/motor_media.h"

#include "platform/servicos_nativos.h"
#include "player/mpv_dinamico.h"

#include <QCoreApplication>
#include <QEvent>
#include <clocale>
#include <utility>

namespace zuna {

void inicializarMotorMedia() {
    // Process-wide setting: under a decimal-comma locale, C parsing would read "1.5" as 1.
    std::setlocale(LC_NUMERIC, "C");
}

void abrirMotorMediaEmFundo() {
    abrirMpvEmFundo();
}

namespace {

class VigiaPrimeiroGesto final : public QObject {
public:
    VigiaPrimeiroGesto(std::function<void()> abrir, QObject *dono) : QObject(dono), abrir_(std::move(abrir)) {
        // The application object must already exist; filtering on it shows events bound for its
        // thread's other objects.
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *evento) override {
        if (abrir_ && gesto(evento->type())) {
            QCoreApplication::instance()->removeEventFilter(this);
            // Emptied before the call, so an event delivered while `abrir` runs cannot start it
            // twice.
            const auto abrir = std::exchange(abrir_, {});
            abrir();
        }
        // The gesture still reaches its target.
        return false;
    }

private:
    static bool gesto(QEvent::Type tipo) {
        switch (tipo) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            return true;
        default:
            return false;
        }
    }

    std::function<void()> abrir_;
};

} // namespace

QObject *abrirMotorMediaAoPrimeiroGesto(QObject *dono, std::function<void()> abrir) {
    return new VigiaPrimeiroGesto(abrir ? std::move(abrir) : std::function<void()>(abrirMotorMediaEmFundo), dono);
}

MotorMpv::Saida saidaVideoDoAnfitriao(const ServicosNativos *servicos) {
    const auto *saida =
        servicos ? servicos->procurar<ServicoSaidaVideo>(QLatin1String(nomesServicos::saidaVideo)) : nullptr;
    // Null services, a missing service or no OpenGL all give `nula`; with `render`, loads wait for
    // a render context.
    return saida && saida->openGl() ? MotorMpv::Saida::render : MotorMpv::Saida::nula;
}

ControladorPlayer *criarControladorPlayer(const ServicosNativos *servicos, QNetworkAccessManager *rede) {
    MotorMpv::Opcoes opcoes;
    opcoes.saida = saidaVideoDoAnfitriao(servicos);
    // Throws `ErroMotor` if libmpv cannot be created or initialised.
    return new ControladorPlayer(std::make_unique<MotorMpv>(opcoes), rede);
}

} // namespace zuna
