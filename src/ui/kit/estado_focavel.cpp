/*
 * Turns key, pointer and focus events on one item into activation, long press and the values its
 * look is drawn from. Keys and pointer keep separate press flags and timers, but both end in
 * ativar or in the long-press action. Focus changes pass through mudarFoco, which drops a held
 * key, runs the callback and scrolls the item into view. The look is computed on demand from the
 * flags and has the single signal aspetoMudou, so code that changes one of those flags has to emit
 * it.
 */
#include "ui/kit/estado_focavel.h"

#include "ui/kit/regras_foco.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QStyleHints>

namespace zuna {

void chamarAcao(const QJSValue &acao, const QJSValueList &argumentos) {
    if (!acao.isCallable()) {
        return;
    }
    const QJSValue resultado = acao.call(argumentos);
    if (resultado.isError()) {
        qWarning().noquote() << "Zuna: uma ação falhou:" << resultado.toString();
    }
}

EstadoFocavel::EstadoFocavel(QQuickItem *pai) : QQuickItem(pai) {
    setFlag(ItemIsFocusScope, false);
    setActiveFocusOnTab(true);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
#if QT_CONFIG(cursor)
    setCursor(Qt::PointingHandCursor);
#endif
    temporizador_ = new QTimer(this);
    temporizador_->setSingleShot(true);
    connect(temporizador_, &QTimer::timeout, this, &EstadoFocavel::disparaLongo);
    temporizadorPonteiro_ = new QTimer(this);
    temporizadorPonteiro_->setSingleShot(true);
    connect(temporizadorPonteiro_, &QTimer::timeout, this, [this] {
        // The action can be replaced during the hold, so it is checked again. longoPonteiro_ is
        // set before the action runs, which keeps the coming release from counting as a tap as
        // well.
        if (ponteiroPremido_ && temPremirLongo()) {
            longoPonteiro_ = true;
            Q_EMIT premidoLongo();
            chamarAcao(aoPremirLongo_);
        }
    });
}

// An external node can outlive this item, so it has to be told to let go.
EstadoFocavel::~EstadoFocavel() {
    temporizador_->stop();
    if (noExterno_) {
        noExterno_->desligar(this);
    }
}

// Before the component is complete the node is only stored; componentComplete attaches it, once
// every initial property is set.
void EstadoFocavel::definirNo(NoFoco *no) {
    if (noExterno_ == no) {
        return;
    }
    if (noExterno_) {
        noExterno_->desligar(this);
    }
    noExterno_ = no;
    if (isComponentComplete()) {
        ligarNo();
    }
    Q_EMIT noMudou();
}

// The external node wins. The result can be null: before completion, or when an external node is
// destroyed and no own node was ever made.
NoFoco *EstadoFocavel::noEmUso() const { return noExterno_ ? noExterno_.data() : noProprio_; }

// Keeps the item on one node at a time: the own node is detached, not deleted, when an external
// one takes over, and is attached again if that one is removed.
void EstadoFocavel::ligarNo() {
    if (noExterno_) {
        if (noProprio_) {
            noProprio_->desligar(this);
        }
        noExterno_->ligar(this);
        return;
    }
    if (!noProprio_) {
        noProprio_ = new NoFoco(QStringLiteral("TvFocusable"), this);
    }
    noProprio_->ligar(this);
}

void EstadoFocavel::componentComplete() {
    QQuickItem::componentComplete();
    ligarNo();
    Q_EMIT noMudou();
    if (autoFoco_) {
        executarAposFrame(this, [this] {
            // The item may have been hidden while the frame was pending.
            if (itemMostrado(this)) {
                forceActiveFocus(Qt::OtherFocusReason);
            }
        });
    }
}

#define ZUNA_DEFINIR(nome, campo, tipo)                                                                   \
    void EstadoFocavel::nome(tipo valor) {                                                                 \
        if (campo != valor) {                                                                              \
            campo = valor;                                                                                 \
            Q_EMIT aspetoMudou();                                                                          \
        }                                                                                                  \
    }
ZUNA_DEFINIR(definirCartao, cartao_, bool)
ZUNA_DEFINIR(definirSemRealce, semRealce_, bool)
ZUNA_DEFINIR(definirCompacto, compacto_, bool)
ZUNA_DEFINIR(definirEscalaFoco, escalaFoco_, qreal)
#undef ZUNA_DEFINIR

bool EstadoFocavel::mostraFoco() const {
    if (cartao_) {
        return focado_; // cards show focus on every layout
    }
    return focado_ && !semRealce_ && !compacto_;
}

bool EstadoFocavel::mostraSobPonteiro() const {
    if (cartao_) {
        return sobPonteiro_ && !focado_;
    }
    return sobPonteiro_ && !focado_ && !semRealce_;
}

// Hover gives half the growth of focus: with escalaFoco_ at 1.06, a focused item goes to 1.06 and
// a hovered one to 1.03. Cards stay at 1 and use elevacaoAlvo instead.
qreal EstadoFocavel::escalaAlvo() const {
    if (cartao_) {
        return 1.0;
    }
    if (mostraFoco()) {
        return escalaFoco_;
    }
    if (mostraSobPonteiro()) {
        return (escalaFoco_ - 1.0) / 2.0 + 1.0;
    }
    return 1.0;
}

qreal EstadoFocavel::elevacaoAlvo() const {
    if (!cartao_) {
        return 0;
    }
    return focado_ ? -4.0 : (sobPonteiro_ ? -2.0 : 0.0);
}

// A compact item that has focus shows no ring even under the pointer, since hover only counts
// without focus; unfocused, it still gets the 0.45 hover ring.
qreal EstadoFocavel::opacidadeAnel() const {
    if (mostraFoco()) {
        return 1.0;
    }
    return mostraSobPonteiro() ? 0.45 : 0.0;
}

bool EstadoFocavel::podeFocar() const { return itemMostrado(this) && isEnabled(); }

bool EstadoFocavel::temFoco() const { return contemFocoAtivo(this); }

void EstadoFocavel::focar() {
    if (NoFoco *n = noEmUso()) {
        n->pedirFoco();
    } else {
        forceActiveFocus(Qt::OtherFocusReason);
    }
}

void EstadoFocavel::ativar() {
    Q_EMIT ativado();
    chamarAcao(aoAtivar_);
}

void EstadoFocavel::disparaLongo() {
    // Losing focus clears teclaPremida_, so a timeout that arrives afterwards does nothing.
    if (!teclaPremida_) {
        return;
    }
    longoDisparado_ = true;
    Q_EMIT aspetoMudou();
    Q_EMIT premidoLongo();
    chamarAcao(aoPremirLongo_);
}

void EstadoFocavel::keyPressEvent(QKeyEvent *evento) {
    if (!eTeclaAtivacao(evento->key())) {
        evento->ignore();
        return;
    }
    if (evento->isAutoRepeat()) {
        // A held key: the first press already decided everything; repeats go on
        // to the enclosing handlers.
        evento->ignore();
        return;
    }
    // Plain items act on key-down and never set teclaPremida_, so their key release is passed on
    // by keyReleaseEvent.
    if (!temPremirLongo() && !cartao_) {
        ativar();
        evento->accept();
        return;
    }
    // A second activation key pressed during a hold, such as Space while Enter is down, is
    // swallowed; otherwise it would restart the timer or activate a card twice.
    if (teclaPremida_) {
        evento->accept();
        return;
    }
    teclaPremida_ = true;
    longoDisparado_ = false;
    Q_EMIT aspetoMudou();
    if (temPremirLongo()) {
        // With the default 500 ms, a release at 300 ms activates and one at 700 ms does not, as
        // the long press has already run.
        temporizador_->start(duracaoPremirLongo_);
    } else {
        ativar(); // a card without long press acts at once, once per hold
    }
    evento->accept();
}

// Takes only a release whose press was tracked here. After a loss of focus in mid-hold
// teclaPremida_ is false, so the release activates nothing.
void EstadoFocavel::keyReleaseEvent(QKeyEvent *evento) {
    if (!eTeclaAtivacao(evento->key()) || evento->isAutoRepeat() || !teclaPremida_
        || (!temPremirLongo() && !cartao_)) {
        evento->ignore();
        return;
    }
    teclaPremida_ = false;
    Q_EMIT aspetoMudou();
    if (temPremirLongo()) {
        temporizador_->stop();
        if (!longoDisparado_) {
            ativar();
        }
    }
    evento->accept();
}

void EstadoFocavel::mudarFoco(bool valor) {
    if (focado_ == valor) {
        return;
    }
    focado_ = valor;
    // The key release will go to whichever item has focus by then, so the hold is cancelled here;
    // otherwise the long press would fire on an item already left.
    if (!valor) {
        teclaPremida_ = false;
        temporizador_->stop();
    }
    Q_EMIT aspetoMudou();
    chamarAcao(aoMudarFoco_, {QJSValue(valor)});
    if (!valor) {
        return;
    }
    // Cards scroll at once in any case. Other items that itemDisposto rejects get one more try
    // after a frame, and only if they still hold focus by then.
    if (itemDisposto(this) || cartao_) {
        rolarParaVista(this);
        return;
    }
    executarAposFrame(this, [this] {
        if (itemDisposto(this) && focado_) {
            rolarParaVista(this);
        }
    });
}

void EstadoFocavel::focusInEvent(QFocusEvent *evento) {
    QQuickItem::focusInEvent(evento);
    mudarFoco(true);
}

void EstadoFocavel::focusOutEvent(QFocusEvent *evento) {
    QQuickItem::focusOutEvent(evento);
    mudarFoco(false);
}

void EstadoFocavel::hoverEnterEvent(QHoverEvent *evento) {
    sobPonteiro_ = true;
    Q_EMIT aspetoMudou();
    // Left unaccepted so that items behind this one can react to the hover too.
    evento->ignore();
}

void EstadoFocavel::hoverLeaveEvent(QHoverEvent *evento) {
    sobPonteiro_ = false;
    Q_EMIT aspetoMudou();
    evento->ignore();
}

void EstadoFocavel::mousePressEvent(QMouseEvent *evento) {
    focar();
    if (NoFoco *n = noEmUso()) {
        n->avisarToque();
    }
    ponteiroPremido_ = true;
    longoPonteiro_ = false;
    if (temPremirLongo()) {
        // The pointer uses the platform's press-and-hold interval; duracaoPremirLongo_ applies to
        // keys alone.
        temporizadorPonteiro_->start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    }
    evento->accept();
}

void EstadoFocavel::mouseReleaseEvent(QMouseEvent *evento) {
    temporizadorPonteiro_->stop();
    // A tap needs a press that is still held, no long press fired, and a release inside the item;
    // sliding off before letting go cancels it.
    const bool toque = ponteiroPremido_ && !longoPonteiro_ && contains(evento->position());
    ponteiroPremido_ = false;
    if (toque) {
        ativar();
    }
    evento->accept();
}

// Runs when another item takes the pointer over, for example a Flickable starting to scroll. No
// release follows here, so the press is dropped before its timer can fire a long press.
void EstadoFocavel::mouseUngrabEvent() {
    temporizadorPonteiro_->stop();
    ponteiroPremido_ = false;
}

} // namespace zuna
