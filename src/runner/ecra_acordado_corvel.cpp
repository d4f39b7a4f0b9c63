/*
 * Brings the screensaver hold in line with the last request, with at most one tracked call in
 * flight. pedido_ is what the caller wants, cookie_ the hold the service granted, and aEsperar_
 * marks a pending reply. Requests made during the wait change just pedido_; the reply handler then
 * compares it with the hold and sends the opposite call if needed.
 */
#include "runner/ecra_acordado_corvel.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace zuna {

namespace {
const QString servico = QStringLiteral("org.freedesktop.ScreenSaver");
const QString caminho = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString interface_ = QStringLiteral("org.freedesktop.ScreenSaver");
} // namespace

EcraAcordadoCorvel::EcraAcordadoCorvel(QDBusConnection barramento, QObject *parent)
    : ServicoEcraAcordado(parent), barramento_(std::move(barramento)) {
}

EcraAcordadoCorvel::~EcraAcordadoCorvel() {
    // The hold ends with the process anyway (the service watches the caller),
    // but a clean exit gives it back at once.
    if (cookie_ && barramento_.isConnected()) {
        QDBusMessage m = QDBusMessage::createMethodCall(servico, caminho, interface_, QStringLiteral("UnInhibit"));
        m << *cookie_;
        // NoBlock sends the message without waiting, so destruction is not held up by the service.
        barramento_.call(m, QDBus::NoBlock);
    }
}

void EcraAcordadoCorvel::manterAcordado(bool ligado) {
    if (ligado == pedido_) {
        return;
    }
    // Recorded even without a bus, so acordado() reports the request and not a confirmed hold.
    pedido_ = ligado;
    if (!barramento_.isConnected() || aEsperar_) {
        // A reply in flight settles the state when it arrives.
        return;
    }
    if (ligado) {
        inibir();
    } else {
        libertar();
    }
}

void EcraAcordadoCorvel::inibir() {
    if (cookie_) {
        return;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(servico, caminho, interface_, QStringLiteral("Inhibit"));
    m << QCoreApplication::applicationName() << QStringLiteral("A reproduzir vídeo");
    aEsperar_ = true;
    // The watcher is a child of this object, so it goes with it and no late reply reaches the
    // lambda. An error, including no answer within 5000 ms, leaves cookie_ empty.
    auto *vigia = new QDBusPendingCallWatcher(barramento_.asyncCall(m, 5000), this);
    connect(vigia, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *v) {
        v->deleteLater();
        aEsperar_ = false;
        const QDBusPendingReply<uint> resposta = *v;
        if (!resposta.isError()) {
            cookie_ = resposta.value();
        }
        Q_EMIT respondeu();
        // Handles true followed by false before the reply: the second request sent nothing, so the
        // hold just granted is released here.
        if (!pedido_ && cookie_) {
            libertar();
        }
    });
}

void EcraAcordadoCorvel::libertar() {
    if (!cookie_) {
        return;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(servico, caminho, interface_, QStringLiteral("UnInhibit"));
    m << *cookie_;
    // Dropped on sending, not on reply, so a failed UnInhibit does not stop a later inibir.
    cookie_.reset();
    aEsperar_ = true;
    auto *vigia = new QDBusPendingCallWatcher(barramento_.asyncCall(m, 5000), this);
    connect(vigia, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *v) {
        v->deleteLater();
        aEsperar_ = false;
        Q_EMIT respondeu();
        if (pedido_) {
            inibir();
        }
    });
}

} // namespace zuna
