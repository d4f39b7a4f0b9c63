/*
 * Implements the desktop services over Qt, D-Bus and XCB. The screen, link, video and window
 * classes mostly forward to Qt; JanelaCorvel also turns the window's change signals into the
 * service's own, using the previous state to tell entering from leaving. TemaBarraTitulo follows
 * the desktop portal's colour preference: a first read in aplicar and later change signals both
 * pass through esquemaParaEscuro and end in aplicarModo, which sets a property on the X11 window.
 */
#include "runner/servicos_corvel.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScreen>
#include <xcb/xcb.h>

namespace zuna {

namespace {
// The first size is the whole screen's, while the position and second size describe the area left
// free by panels and docks.
InfoEcra info(const QScreen *ecra) {
    return InfoEcra{ecra->size(), ecra->availableGeometry().topLeft(), ecra->availableGeometry().size(),
                    ecra->devicePixelRatio()};
}

const auto portalServico = QStringLiteral("org.freedesktop.portal.Desktop");
const auto portalCaminho = QStringLiteral("/org/freedesktop/portal/desktop");
const auto portalDefinicoes = QStringLiteral("org.freedesktop.portal.Settings");
const auto espacoAparencia = QStringLiteral("org.freedesktop.appearance");
const auto chaveEsquema = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants: 1 prefers dark, 2 light.
std::optional<bool> esquemaParaEscuro(QVariant valor) {
    // Unwraps until a plain value is left, so the caller need not know the depth. A 1 inside two
    // variants takes two passes and gives true.
    while (valor.canConvert<QDBusVariant>() && valor.userType() == qMetaTypeId<QDBusVariant>()) {
        valor = valor.value<QDBusVariant>().variant();
    }
    bool ok = false;
    const uint esquema = valor.toUInt(&ok);
    // nullopt means the value is not a number, which callers must keep apart from false: they then
    // leave the title bar alone.
    if (!ok) {
        return std::nullopt;
    }
    // Anything other than 1 counts as not dark, so 0 gives the same result as 2.
    return esquema == 1;
}
} // namespace

QList<InfoEcra> EcrasCorvel::ecras() const {
    QList<InfoEcra> lista;
    for (const QScreen *ecra : QGuiApplication::screens()) {
        lista.append(info(ecra));
    }
    return lista;
}

InfoEcra EcrasCorvel::ecraPrincipal() const {
    const QScreen *ecra = QGuiApplication::primaryScreen();
    return ecra ? info(ecra) : InfoEcra{};
}

bool LigacoesCorvel::abrir(const QUrl &ligacao) {
    return QDesktopServices::openUrl(ligacao);
}

// The value is bounded first, so a request for 1.7 while volume_ is 1.0 becomes 1.0 and emits
// nothing. Adding 1.0 to both sides is needed because qFuzzyCompare is unreliable when a value is
// zero. volume_ is set before the signal, so a slot that reads it sees the new value.
void VolumeCorvel::definirVolume(double valor) {
    valor = qBound(0.0, valor, 1.0);
    if (!qFuzzyCompare(valor + 1.0, volume_ + 1.0)) {
        volume_ = valor;
        Q_EMIT volumeMudou(valor);
    }
}

bool SaidaVideoCorvel::openGl() const {
    return QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL;
}

JanelaCorvel::JanelaCorvel(QQuickView *janela, QObject *parent) : ServicoJanela(parent), janela_(janela) {
    // Position and size arrive as separate signals per axis, so a diagonal move can emit moveu
    // twice.
    connect(janela_, &QWindow::xChanged, this, &ServicoJanela::moveu);
    connect(janela_, &QWindow::yChanged, this, &ServicoJanela::moveu);
    connect(janela_, &QWindow::widthChanged, this, &ServicoJanela::redimensionou);
    connect(janela_, &QWindow::heightChanged, this, &ServicoJanela::redimensionou);
    // The signal carries just the new state, so the earlier one is kept in estadoAnterior_ to find
    // what was left. The two checks are independent: going from maximised straight to full screen
    // emits entrouEcraInteiro and then desmaximizou.
    connect(janela_, &QWindow::windowStateChanged, this, [this](Qt::WindowState estado) {
        const Qt::WindowStates antes = estadoAnterior_;
        // Updated before anything is emitted, so a slot that changes the state again is compared
        // with the right predecessor.
        estadoAnterior_ = janela_->windowStates();
        const bool eraMax = antes.testFlag(Qt::WindowMaximized);
        const bool eraCheio = antes.testFlag(Qt::WindowFullScreen);
        if (estado == Qt::WindowFullScreen && !eraCheio) {
            Q_EMIT entrouEcraInteiro();
        } else if (eraCheio && estado != Qt::WindowFullScreen) {
            Q_EMIT saiuEcraInteiro();
        }
        if (estado == Qt::WindowMaximized && !eraMax) {
            Q_EMIT maximizou();
        } else if (eraMax && estado != Qt::WindowMaximized) {
            Q_EMIT desmaximizou();
        }
    });
    // Takes the state the window already has, so that leaving a maximised or full-screen start is
    // also noticed.
    estadoAnterior_ = janela_->windowStates();
}

QRect JanelaCorvel::limites() const {
    return janela_->geometry();
}

void JanelaCorvel::definirLimites(const QRect &limites) {
    janela_->setGeometry(limites);
}

// Centres within the available area, so panels are taken into account. The size stays the same,
// and without a screen nothing moves.
void JanelaCorvel::centrar() {
    if (const QScreen *ecra = janela_->screen()) {
        QRect g = janela_->geometry();
        g.moveCenter(ecra->availableGeometry().center());
        janela_->setGeometry(g);
    }
}

void JanelaCorvel::definirTamanhoMinimo(const QSize &tamanho) {
    janela_->setMinimumSize(tamanho);
}

void JanelaCorvel::definirTitulo(const QString &titulo) {
    janela_->setTitle(titulo);
}

void JanelaCorvel::mostrar() {
    janela_->show();
}

void JanelaCorvel::focar() {
    janela_->requestActivate();
}

void JanelaCorvel::maximizar() {
    janela_->showMaximized();
}

void JanelaCorvel::desmaximizar() {
    janela_->showNormal();
}

void JanelaCorvel::restaurar() {
    janela_->showNormal();
}

// Leaving uses showNormal, as desmaximizar and restaurar do, so the window ends in the normal
// state whatever it was before.
void JanelaCorvel::definirEcraInteiro(bool ligado) {
    if (ligado) {
        janela_->showFullScreen();
    } else {
        janela_->showNormal();
    }
}

// windowStates is a set of flags, so a window can be minimised and maximised at once; testing a
// single flag gives the right answer in that case too.
bool JanelaCorvel::maximizada() const {
    return janela_->windowStates().testFlag(Qt::WindowMaximized);
}

bool JanelaCorvel::minimizada() const {
    return janela_->windowStates().testFlag(Qt::WindowMinimized);
}

bool JanelaCorvel::emEcraInteiro() const {
    return janela_->windowStates().testFlag(Qt::WindowFullScreen);
}

// Being a child of the window keeps janela_ valid for this object's life. The slot is named by a
// string, so its parameter types must match definicaoMudou exactly; a mismatch shows up only at
// run time. The constructor just subscribes, and aplicar fetches the present value.
TemaBarraTitulo::TemaBarraTitulo(QQuickView *janela) : QObject(janela), janela_(janela) {
    QDBusConnection::sessionBus().connect(portalServico, portalCaminho, portalDefinicoes,
                                          QStringLiteral("SettingChanged"), this,
                                          SLOT(definicaoMudou(QString, QString, QDBusVariant)));
}

std::optional<bool> TemaBarraTitulo::lerPreferenciaEscura() {
    if (!QDBusConnection::sessionBus().isConnected()) {
        return std::nullopt;
    }
    QDBusInterface portal(portalServico, portalCaminho, portalDefinicoes);
    if (!portal.isValid()) {
        return std::nullopt;
    }
    // This call waits for the portal's answer. An error reply or an empty one is treated like a
    // missing portal.
    const QDBusMessage resposta = portal.call(QStringLiteral("Read"), espacoAparencia, chaveEsquema);
    if (resposta.type() != QDBusMessage::ReplyMessage || resposta.arguments().isEmpty()) {
        return std::nullopt;
    }
    return esquemaParaEscuro(resposta.arguments().constFirst());
}

void TemaBarraTitulo::aplicar() {
    // When the preference cannot be read the title bar keeps the desktop's default.
    if (const auto escuro = lerPreferenciaEscura()) {
        aplicarModo(*escuro);
    }
}

// The signal reports changes to other settings as well, hence the filter on namespace and key.
void TemaBarraTitulo::definicaoMudou(const QString &espaco, const QString &chave, const QDBusVariant &valor) {
    if (espaco == espacoAparencia && chave == chaveEsquema) {
        if (const auto escuro = esquemaParaEscuro(valor.variant())) {
            aplicarModo(*escuro);
        }
    }
}

void TemaBarraTitulo::aplicarModo(bool escuro) {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        return; // Wayland and others decorate the window themselves.
    }
    xcb_connection_t *ligacao = x11->connection();
    // The 0 asks the server to create the atom if it does not exist, so XCB_ATOM_NONE here means
    // that the request failed. The reply belongs to the caller and must be freed; free accepts
    // null.
    auto atomo = [ligacao](const char *nome) -> xcb_atom_t {
        const auto pedido = xcb_intern_atom(ligacao, 0, static_cast<uint16_t>(qstrlen(nome)), nome);
        xcb_intern_atom_reply_t *resposta = xcb_intern_atom_reply(ligacao, pedido, nullptr);
        xcb_atom_t a = XCB_ATOM_NONE;
        if (resposta) {
            a = resposta->atom;
        }
        free(resposta);
        return a;
    };
    const xcb_atom_t variante = atomo("_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = atomo("UTF8_STRING");
    if (variante == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) {
        return;
    }
    const QByteArray valor = escuro ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
    // The 8 says the data is made of bytes, so the length is the byte count: 4 for "dark", 5 for
    // "light". Replace mode overwrites the variant set earlier.
    xcb_change_property(ligacao, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(janela_->winId()), variante,
                        utf8, 8, static_cast<uint32_t>(valor.size()), valor.constData());
    // XCB buffers requests; without the flush the change could wait until something else is sent.
    xcb_flush(ligacao);
}

} // namespace zuna
