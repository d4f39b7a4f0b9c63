// A window for kit tests: loads a QML snippet that imports Zuna, shows it and
// makes any QML warning fail the test.
#pragma once

#include "esperas_teste.h"

#include "ui/kit/estado_focavel.h"
#include "ui/kit/imagens_rede.h"
#include "ui/kit/no_foco.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <initializer_list>
#include <memory>

namespace zuna::teste {

// Animations follow plain timers with the basic render loop, so a test that
// waits for one does not depend on the display's refresh (set before the
// application object exists).
inline const bool lacoRenderBasico = qputenv("QSG_RENDER_LOOP", "basic");

// Tests that draw real windows fail on any warning but the note the animation
// driver prints when it stops between frames; call it from each test's init().
inline void falharComAvisosVisuais() {
    QTest::failOnWarning(
        QRegularExpression(QStringLiteral("^(?!QUnifiedTimer::stopAnimationDriver: driver is not running).+")));
}

// For a test's initTestCase(): the interface font, and no diagnostic lines in the log.
inline void prepararTesteVisual() {
    QGuiApplication::setFont(QFont(QStringLiteral("Inter")));
    QLoggingCategory::setFilterRules(QStringLiteral("zuna.diagnostico.info=false"));
}

// Where screenshots are kept as artefacts: tests/artefactos/ in the build folder.
inline QString pastaArtefactos() {
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/artefactos");
    QDir().mkpath(pasta);
    return pasta;
}

// An item's box in window coordinates.
inline QRectF caixa(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Whether `item` is `pai` or lies inside it.
inline bool dentro(const QQuickItem *pai, const QQuickItem *item) {
    return pai && item && (pai == item || pai->isAncestorOf(item));
}

// The two window sizes every screen is drawn and kept at: a `tamanho` column.
inline void linhasDeTamanhos() {
    QTest::addColumn<QSize>("tamanho");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// One key of a walk through the focus and the node it must lead to: `rotulo`
// is the node's label, or with a trailing '*' the start of it ("nav-*").
struct PassoFoco {
    int tecla;
    QString rotulo;
    // How long this step may take to get there; 0: the walk's own limit.
    int limiteMs = 0;
};

class PalcoQml {
public:
    explicit PalcoQml(QSize tamanho = {800, 600}) {
        motor_.addImportPath(QStringLiteral("qrc:/"));
        registarImagensRede(motor_);
        QObject::connect(&motor_, &QQmlEngine::warnings, [](const QList<QQmlError> &avisos) {
            for (const auto &a : avisos) {
                QTest::qFail(qPrintable(QStringLiteral("aviso de QML: ") + a.toString()), __FILE__, __LINE__);
            }
        });
        janela_.resize(tamanho);
    }

    // The picture downloads the screen started end (each within its source's
    // time limit) before the test goes on: one still out when the test ends
    // would wait for good on the test's server, which answers only while events run.
    ~PalcoQml() {
        raiz_.reset();
        if (!QTest::qWaitFor([] { return imagensEmCarga() == 0; }, 30000)) {
            QTest::qFail("imagens ainda a carregar no fim do ecrã", __FILE__, __LINE__);
        }
    }
    PalcoQml(const PalcoQml &) = delete;
    PalcoQml &operator=(const PalcoQml &) = delete;

    // Creates the snippet's root item inside the window and shows it; `propriedades`
    // fill the root's required properties.
    QQuickItem *carregar(const QByteArray &qml, const QVariantMap &propriedades = {}) {
        QQmlComponent componente(&motor_);
        componente.setData(qml, QUrl(QStringLiteral("qrc:/teste/Palco.qml")));
        if (componente.isError()) {
            qWarning().noquote() << componente.errorString();
            return nullptr;
        }
        QObject *objeto = componente.createWithInitialProperties(propriedades);
        raiz_.reset(qobject_cast<QQuickItem *>(objeto));
        if (!raiz_) {
            delete objeto;
            return nullptr;
        }
        raiz_->setParentItem(janela_.contentItem());
        if (raiz_->width() <= 0 || raiz_->height() <= 0) {
            raiz_->setSize(janela_.size());
        }
        janela_.show();
        janela_.requestActivate();
        if (!QTest::qWaitForWindowActive(&janela_, esperaLonga)) {
            return nullptr;
        }
        esperarFrame();
        return raiz_.get();
    }

    // The program's own root view, as the running program shows it.
    [[nodiscard]] bool carregarMain() { return carregar("import QtQuick\nimport Zuna\nMain {}"); }
    // The same, then the view model of type T of the screen named `nome` once
    // it is shown; null if the view did not load or the screen never came.
    template<typename T>
    T *carregarMain(const char *nome, int limiteMs = esperaLonga) {
        return carregarMain() ? estadoDe<T>(nome, limiteMs) : nullptr;
    }

    // The view model of type T under the item named `nome`, once that item is
    // there; null if it never comes or holds no such object.
    template<typename T>
    T *estadoDe(const char *nome, int limiteMs = esperaLonga) {
        if (!QTest::qWaitFor([&] { return item(nome) != nullptr; }, limiteMs)) {
            return nullptr;
        }
        return item(nome)->template findChild<T *>();
    }

    // Lets views lay out (they do so while a frame is prepared).
    void esperarFrame() {
        QSignalSpy frames(&janela_, &QQuickWindow::frameSwapped);
        janela_.update();
        frames.wait(5000);
    }

    // Waits until `item` is shown and stands still on screen (the same box over
    // three frames: two frames drawn on one animation tick can show a moving
    // item twice in one place): a scroll or slide that moves it is over, so a
    // click aimed at its centre lands on it.
    [[nodiscard]] bool esperarParado(QQuickItem *item, int limiteMs = esperaLonga) {
        const QPointer<QQuickItem> alvo(item);
        QElapsedTimer relogio;
        relogio.start();
        QRectF antes;
        int iguais = 0;
        while (relogio.elapsed() < limiteMs) {
            esperarFrame();
            if (!alvo) {
                return false;
            }
            const QRectF agora = alvo->mapRectToScene(QRectF(0, 0, alvo->width(), alvo->height()));
            iguais = alvo->isVisible() && agora == antes ? iguais + 1 : 0;
            if (iguais >= 2) {
                return true;
            }
            antes = agora;
        }
        return false;
    }

    // Waits until the window stops drawing with no picture still downloading: a
    // scene with nothing moving asks for no frame of its own, so once an
    // animation ends the frames stop. Only a gap with no frame can show that,
    // hence the short quiet time. False if it still draws (an animation that
    // loops) or waits on a picture at `limiteMs`.
    [[nodiscard]] bool esperarQuieto(int limiteMs = esperaLonga) {
        constexpr int quietoMs = 100;
        QSignalSpy frames(&janela_, &QQuickWindow::frameSwapped);
        janela_.update();
        frames.wait(5000);
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < limiteMs) {
            frames.clear();
            const bool semImagens = imagensEmCarga() == 0;
            if (!frames.wait(quietoMs) && semImagens && imagensEmCarga() == 0) {
                return true;
            }
        }
        return false;
    }

    // The window as drawn once its animations are over, waiting up to `esperaMs`
    // for that: a screen with one that loops (a spinner) is taken as it stands
    // then. 0: as drawn now.
    QImage capturar(int esperaMs) {
        if (esperaMs > 0) {
            static_cast<void>(esperarQuieto(esperaMs));
        }
        esperarFrame();
        return janela_.grabWindow();
    }
    // Where the screenshot `nome` is kept: <artefacts>/<nome>_<width>x<height>.png.
    QString caminhoCaptura(const QString &nome) const {
        return QStringLiteral("%1/%2_%3x%4.png")
            .arg(pastaArtefactos(), nome)
            .arg(janela_.width())
            .arg(janela_.height());
    }
    // Captures the window and keeps it as `nome`; false if it could not be written.
    [[nodiscard]] bool guardar(const QString &nome, int esperaMs = 400) {
        return capturar(esperaMs).save(caminhoCaptura(nome));
    }

    // A left click at the centre of `item` once it stands still (a bar just
    // shown may still be laid out). False if there is no item or it never settles.
    [[nodiscard]] bool clicarEm(QQuickItem *item) {
        if (!item || !esperarParado(item)) {
            return false;
        }
        QTest::mouseClick(&janela_, Qt::LeftButton, Qt::NoModifier, caixa(item).center().toPoint());
        return true;
    }

    QQuickWindow &janela() { return janela_; }
    QQmlEngine &motor() { return motor_; }
    // By object name; items made by a Repeater or a view have no object parent,
    // so the visual tree is searched as well.
    template<typename T = QQuickItem>
    T *item(const char *nome) const {
        if (!raiz_) {
            return nullptr;
        }
        if (T *achado = raiz_->findChild<T *>(QString::fromLatin1(nome))) {
            return achado;
        }
        return qobject_cast<T *>(itemVisual(raiz_.get(), QString::fromLatin1(nome)));
    }
    // By object name in the whole window: items of the modal layer (sheets,
    // dialogs) lie outside the loaded root.
    QQuickItem *naJanela(const char *nome) {
        return itemVisual(janela_.contentItem(), QString::fromLatin1(nome));
    }
    static QQuickItem *itemVisual(QQuickItem *de, const QString &nome) {
        return itemVisual(de, nome, [](const QQuickItem *) { return true; });
    }
    // The first item named `nome` under `de` that `aceite` takes (pages left
    // below keep their items, hidden: `aceite` can ask for a shown one).
    template<typename F>
    static QQuickItem *itemVisual(QQuickItem *de, const QString &nome, const F &aceite) {
        for (QQuickItem *filho : de->childItems()) {
            if (filho->objectName() == nome && aceite(filho)) {
                return filho;
            }
            if (QQuickItem *achado = itemVisual(filho, nome, aceite)) {
                return achado;
            }
        }
        return nullptr;
    }
    QQuickItem *focado() const { return janela_.activeFocusItem(); }
    // The focus is on (or inside) the item named `nome`.
    bool focoEm(const QString &nome) const {
        for (QQuickItem *i = focado(); i; i = i->parentItem()) {
            if (i->objectName() == nome) {
                return true;
            }
        }
        return false;
    }
    // The label of the focus node the focused item belongs to; empty off the focus tree.
    QString rotuloFocado() const {
        for (QQuickItem *i = focado(); i; i = i->parentItem()) {
            if (auto *f = qobject_cast<EstadoFocavel *>(i)) {
                return f->noEmUso() ? f->noEmUso()->rotulo() : QString();
            }
        }
        return {};
    }

    // The focusable control the focused item belongs to.
    EstadoFocavel *focavelFocado() const {
        for (QQuickItem *i = focado(); i; i = i->parentItem()) {
            if (auto *f = qobject_cast<EstadoFocavel *>(i)) {
                return f;
            }
        }
        return nullptr;
    }

    // True once a popup (option sheet, menu, dialog) is on show with its
    // entrance over.
    bool popupAberto() const {
        if (!raiz_) {
            return false;
        }
        const auto objetos = raiz_->findChildren<QObject *>();
        return std::any_of(objetos.cbegin(), objetos.cend(), [](const QObject *o) {
            return o->inherits("QQuickPopup") && o->property("opened").toBool();
        });
    }

    // True when the focused item lies inside a popup and belongs to one of its
    // focusable controls (an option, a menu entry, a dialog button).
    bool focoNumPopup() const {
        if (!focavelFocado()) {
            return false;
        }
        for (QQuickItem *i = focado(); i; i = i->parentItem()) {
            if (i->inherits("QQuickPopupItem")) {
                return true;
            }
        }
        return false;
    }

    // Presses `tecla` and waits for the focus to leave the item and node it was
    // on, so the next key never reaches a screen still moving it (on a busy
    // machine a move can take a frame or more). False if it stayed put.
    [[nodiscard]] bool moverFoco(int tecla, int limiteMs = esperaLonga) {
        const QPointer<QQuickItem> item = focado();
        const QString rotulo = rotuloFocado();
        clicar(tecla);
        return QTest::qWaitFor([&] { return focado() != item || rotuloFocado() != rotulo; }, limiteMs);
    }

    // Presses each step's key in turn and waits (each up to its own limit, else
    // `limiteMs`) for the focus to reach the node it names. Empty when every
    // step got there; else which step did not and the label the focus was left on.
    [[nodiscard]] QString percorrerFoco(std::initializer_list<PassoFoco> passos, int limiteMs = esperaLonga) {
        int n = 0;
        for (const PassoFoco &p : passos) {
            ++n;
            const bool prefixo = p.rotulo.endsWith(u'*');
            const QString alvo = prefixo ? p.rotulo.chopped(1) : p.rotulo;
            clicar(p.tecla);
            const bool chegou = QTest::qWaitFor(
                [&] { return prefixo ? rotuloFocado().startsWith(alvo) : rotuloFocado() == alvo; },
                p.limiteMs > 0 ? p.limiteMs : limiteMs);
            if (!chegou) {
                return QStringLiteral("passo %1 (%2): esperava-se %3, o foco ficou em \"%4\"")
                    .arg(n)
                    .arg(QKeySequence(p.tecla).toString(), p.rotulo, rotuloFocado());
            }
        }
        return {};
    }

    // Holds `tecla` on the focused control until its long press has fired, then
    // lets go. False if it never fired.
    [[nodiscard]] bool premirLongo(int tecla = Qt::Key_Return, int limiteMs = esperaLonga) {
        const QPointer<EstadoFocavel> alvo = focavelFocado();
        premir(tecla);
        const bool disparou = QTest::qWaitFor([&] { return alvo && alvo->longoDisparado(); }, limiteMs);
        soltar(tecla);
        return disparou;
    }

    // Key events as a remote or keyboard sends them; `repeticao` marks auto-repeat.
    // Each says whether some item took the event.
    bool premir(int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeticao = false) {
        QKeyEvent e(QEvent::KeyPress, tecla, mods, texto(tecla), repeticao);
        QGuiApplication::sendEvent(&janela_, &e);
        return e.isAccepted();
    }
    bool soltar(int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeticao = false) {
        QKeyEvent e(QEvent::KeyRelease, tecla, mods, texto(tecla), repeticao);
        QGuiApplication::sendEvent(&janela_, &e);
        return e.isAccepted();
    }
    // A press and its release; whether some item took the press.
    bool clicar(int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const bool aceite = premir(tecla, mods);
        soltar(tecla, mods);
        return aceite;
    }

private:
    static QString texto(int tecla) {
        return tecla >= Qt::Key_A && tecla <= Qt::Key_Z ? QString(QChar(tecla).toLower()) : QString();
    }

    QQmlEngine motor_;
    QQuickWindow janela_;
    std::unique_ptr<QQuickItem> raiz_;
};

} // namespace zuna::teste
