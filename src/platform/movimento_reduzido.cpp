/*
 * Reads the desktop's animation preference over the session D-Bus and keeps the process's
 * reduced-motion flag. The two halves are not joined here: the portal query only returns its
 * answer, and the flag changes only when a caller stores a value. The flag is atomic, so any
 * thread may read it while another sets it.
 */
#include "platform/movimento_reduzido.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <atomic>

namespace zuna {

namespace {
std::atomic_bool reduzido_{false};

const QString portalServico = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalCaminho = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalDefinicoes = QStringLiteral("org.freedesktop.portal.Settings");
// Start-up waits this long at most for a portal that is slow to answer.
constexpr int esperaPortalMs = 300;

QVariant desembrulhar(QVariant valor) {
    // The portal wraps the value in one or two variants depending on its version.
    while (valor.userType() == qMetaTypeId<QDBusVariant>()) {
        valor = valor.value<QDBusVariant>().variant();
    }
    return valor;
}
} // namespace

bool movimentoReduzido() { return reduzido_.load(); }

void definirMovimentoReduzido(bool reduzido) { reduzido_.store(reduzido); }

std::optional<bool> lerMovimentoReduzidoDoSistema() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage pedido = QDBusMessage::createMethodCall(portalServico, portalCaminho, portalDefinicoes,
                                                         QStringLiteral("Read"));
    pedido << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations");
    // Blocks the calling thread until the reply or the time limit; a timeout comes back as an
    // error message, so the type check below covers it.
    const QDBusMessage resposta = bus.call(pedido, QDBus::Block, esperaPortalMs);
    if (resposta.type() != QDBusMessage::ReplyMessage || resposta.arguments().isEmpty()) {
        return std::nullopt;
    }
    const QVariant valor = desembrulhar(resposta.arguments().constFirst());
    if (valor.userType() != QMetaType::Bool) {
        return std::nullopt;
    }
    // The preference says animations are on, so the answer is its opposite: false there gives true
    // here.
    return !valor.toBool();
}

} // namespace zuna
