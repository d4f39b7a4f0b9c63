/*
 * Tests, reads and gives focus over arbitrary items, centres an item inside its enclosing
 * Flickables, and delays actions until a window has swapped a frame. The focus functions let a
 * FocavelPagina decide and treat other items as a single focus node. Scroll animations are
 * children of the scrollable, and the queue of delayed actions is a child of the window; both are
 * found again by object name, so no table has to be kept in step with object lifetimes.
 */
#include "ui/kit/focavel_pagina.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace zuna {

namespace {

// FocavelPagina does not derive from QObject, so qobject_cast cannot reach it and the run-time
// type is asked instead. Null means an ordinary item.
const FocavelPagina *comoParagem(const QQuickItem *item) { return dynamic_cast<const FocavelPagina *>(item); }

// The actions waiting for a window's next frame.
class FilaAposFrame : public QObject {
public:
    // The window is the parent, so the queue is destroyed with it. With a threaded render loop
    // frameSwapped comes from the render thread; the queued connection moves correr to this
    // object's thread, where items may be touched.
    explicit FilaAposFrame(QQuickWindow *janela) : QObject(janela), janela_(janela) {
        setObjectName(QStringLiteral("zunaFilaAposFrame"));
        connect(janela, &QQuickWindow::frameSwapped, this, &FilaAposFrame::correr, Qt::QueuedConnection);
    }

    void juntar(QPointer<QQuickItem> contexto, std::function<void()> acao) {
        fila_.push_back({std::move(contexto), std::move(acao)});
        if (!janela_->isExposed()) {
            // No frame will come while the window is not on screen: the next turn stands in for it.
            QTimer::singleShot(0, this, &FilaAposFrame::correr);
        } else {
            // An idle window swaps no frames, so without this request the action could wait
            // indefinitely.
            janela_->update();
        }
    }

    static FilaAposFrame *de(QQuickWindow *janela) {
        // The class has no Q_OBJECT, so findChild cannot tell its type: the search goes by name
        // over plain QObject and dynamic_cast confirms the result.
        auto *existente = janela->findChild<QObject *>(QStringLiteral("zunaFilaAposFrame"), Qt::FindDirectChildrenOnly);
        auto *fila = dynamic_cast<FilaAposFrame *>(existente);
        return fila ? fila : new FilaAposFrame(janela);
    }

private:
    struct Pendente {
        QPointer<QQuickItem> contexto;
        std::function<void()> acao;
    };

    void correr() {
        // Takes the whole batch out first. An action that queues another one then appends to the
        // emptied fila_, to be run by a later call, instead of growing the vector being walked.
        auto agora = std::move(fila_);
        fila_.clear();
        for (auto &p : agora) {
            if (p.contexto) {
                p.acao();
            }
        }
    }

    QQuickWindow *janela_;
    std::vector<Pendente> fila_;
};

void animarPropriedade(QObject *alvo, const char *propriedade, double destino, int duracaoMs) {
    // One animation per scrollable and axis: a newer request replaces a running one.
    const QString nome = QStringLiteral("zunaAnimacao_") + QString::fromLatin1(propriedade);
    if (auto *anterior = alvo->findChild<QPropertyAnimation *>(nome, Qt::FindDirectChildrenOnly)) {
        // With DeleteWhenStopped, stop() only schedules the deletion. Deleting here frees the
        // object name at once, so a later lookup cannot find the old animation.
        anterior->stop();
        delete anterior;
    }
    // Checked after the running animation is gone, otherwise its next step would overwrite the
    // value set here.
    if (duracaoMs <= 0) {
        alvo->setProperty(propriedade, destino);
        return;
    }
    // No start value is given, so the animation leaves from the property's value at the moment it
    // starts, even halfway through a replaced one.
    auto *animacao = new QPropertyAnimation(alvo, propriedade, alvo);
    animacao->setObjectName(nome);
    QEasingCurve curva(QEasingCurve::BezierSpline);
    curva.addCubicBezierSegment({0.25, 0.1}, {0.25, 1.0}, {1.0, 1.0});
    animacao->setEasingCurve(curva);
    animacao->setDuration(duracaoMs);
    animacao->setEndValue(destino);
    animacao->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

bool podeFocarItem(const QQuickItem *item) {
    if (!item) {
        return false;
    }
    if (const auto *paragem = comoParagem(item)) {
        return paragem->podeFocar();
    }
    return itemMostrado(item) && item->isEnabled();
}

bool temFocoItem(const QQuickItem *item) {
    if (!item) {
        return false;
    }
    if (const auto *paragem = comoParagem(item)) {
        return paragem->temFoco();
    }
    return contemFocoAtivo(item);
}

void focarItem(QQuickItem *item) {
    if (!item) {
        return;
    }
    if (auto *paragem = dynamic_cast<FocavelPagina *>(item)) {
        paragem->focar();
        return;
    }
    item->forceActiveFocus(Qt::OtherFocusReason);
}

bool contemFocoAtivo(const QQuickItem *item) {
    if (!item || !item->window()) {
        return false;
    }
    // Climbs from the focused item towards the root, so focus held by a descendant counts too.
    for (const QQuickItem *i = item->window()->activeFocusItem(); i; i = i->parentItem()) {
        if (i == item) {
            return true;
        }
    }
    return false;
}

bool itemMostrado(const QQuickItem *item) { return item && item->window() && item->isVisible(); }

bool itemDisposto(const QQuickItem *item) {
    return itemMostrado(item) && item->width() > 0 && item->height() > 0;
}

void rolarParaVista(QQuickItem *item, int duracaoMs) {
    if (!item) {
        return;
    }
    // The walk goes on after the first match, so nested Flickables are each moved.
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable")) {
            continue;
        }
        auto *conteudo = p->property("contentItem").value<QQuickItem *>();
        if (!conteudo) {
            continue;
        }
        // Measured in the content item's coordinates, the same space as contentX and contentY, so
        // the current scroll position does not distort it.
        const QPointF centro = item->mapToItem(conteudo, QPointF(item->width() / 2, item->height() / 2));
        const double larguraConteudo = p->property("contentWidth").toDouble();
        const double alturaConteudo = p->property("contentHeight").toDouble();
        // Skips an axis with nothing to scroll. It also keeps the upper bound below from falling
        // under the lower one, which std::clamp requires.
        if (larguraConteudo > p->width()) {
            const double origem = p->property("originX").toDouble();
            // Half a viewport before the centre, held within the scrollable range. With origin 0,
            // width 400 and content 1000, a centre at 900 asks for 700 and gets 600, while a
            // centre at 100 asks for -100 and gets 0. The origin is included because a Flickable's
            // content need not start at 0.
            const double destino = std::clamp(centro.x() - p->width() / 2, origem,
                                              origem + larguraConteudo - p->width());
            animarPropriedade(p, "contentX", destino, duracaoMs);
        }
        if (alturaConteudo > p->height()) {
            const double origem = p->property("originY").toDouble();
            const double destino = std::clamp(centro.y() - p->height() / 2, origem,
                                              origem + alturaConteudo - p->height());
            animarPropriedade(p, "contentY", destino, duracaoMs);
        }
    }
}

void pararRolagem(QQuickItem *rolavel) {
    if (!rolavel) {
        return;
    }
    for (const char *eixo : {"contentX", "contentY"}) {
        // Must match the name built in animarPropriedade, or the running animation is not found.
        const QString nome = QStringLiteral("zunaAnimacao_") + QString::fromLatin1(eixo);
        if (auto *animacao = rolavel->findChild<QPropertyAnimation *>(nome, Qt::FindDirectChildrenOnly)) {
            animacao->stop();
            delete animacao;
        }
    }
}

void executarAposFrame(QQuickItem *contexto, std::function<void()> acao) {
    if (!contexto) {
        return;
    }
    QPointer<QQuickItem> guarda(contexto);
    // Without a window there is no frame to wait for, so the next turn of the event loop is used.
    // Passing `contexto` to the timer also cancels the call if the item is destroyed first.
    if (!contexto->window()) {
        QTimer::singleShot(0, contexto, [guarda, acao = std::move(acao)] {
            if (guarda) {
                acao();
            }
        });
        return;
    }
    FilaAposFrame::de(contexto->window())->juntar(guarda, std::move(acao));
}

} // namespace zuna
