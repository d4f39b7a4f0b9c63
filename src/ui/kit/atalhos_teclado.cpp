/*
 * Turns key presses and the mouse's back button into application actions, in two passes. An
 * application-wide event filter sees a press as it reaches this item's window and offers it to the
 * registered screen handlers, then to decidirAtalho; a true result stops it there. A press that
 * goes on and is left unhandled by the focused items arrives at keyPressEvent, which deals with
 * scrolling and the back keys. Both registries and the default actions are shared by the process,
 * while an instance may hold its own actions.
 */
#include "ui/kit/atalhos_teclado.h"

#include "platform/servicos_nativos.h"
#include "ui/kit/rasto_foco.h"
#include "ui/kit/regras_foco.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <algorithm>

namespace zuna {

namespace {
AcoesAtalhos &predefinidas() {
    static AcoesAtalhos acoes;
    return acoes;
}

// Callbacks kept per owner, one each: a new one replaces its owner's old one,
// an owner that is destroyed drops out, and the last registered is asked first.
template <class Funcao>
class RegistoPorDono {
public:
    // Registering again moves the owner to the end, so it is asked first. An empty function only
    // removes the owner's old entry, and a null owner adds nothing.
    void registar(QObject *dono, Funcao funcao) {
        remover(dono);
        if (dono && funcao) {
            lista_.push_back({QPointer<QObject>(dono), std::move(funcao)});
        }
    }
    // `nullptr` drops only the owners that are gone.
    void remover(QObject *dono) {
        lista_.erase(std::remove_if(lista_.begin(), lista_.end(),
                                    [dono](const Registo &r) { return !r.dono || r.dono == dono; }),
                     lista_.end());
    }
    int contagem() {
        remover(nullptr);
        return static_cast<int>(lista_.size());
    }
    // Asks from the last registered back until one answers true.
    template <class... Argumentos>
    bool perguntar(Argumentos... argumentos) {
        remover(nullptr);
        // A copy: an answer may register or remove others (a screen that leaves).
        const std::vector<Registo> lista = lista_;
        // The owner is tested again here because an earlier answer in this round may have
        // destroyed it. An owner that was merely removed during the round is still asked, since
        // the copy keeps its entry.
        for (auto it = lista.rbegin(); it != lista.rend(); ++it) {
            if (it->dono && it->funcao(argumentos...)) {
                return true;
            }
        }
        return false;
    }

private:
    struct Registo {
        QPointer<QObject> dono;
        Funcao funcao;
    };
    std::vector<Registo> lista_;
};

RegistoPorDono<AtalhosTeclado::Manipulador> &manipuladores() {
    static RegistoPorDono<AtalhosTeclado::Manipulador> registo;
    return registo;
}
RegistoPorDono<AtalhosTeclado::PedidoVoltar> &pedidosVoltar() {
    static RegistoPorDono<AtalhosTeclado::PedidoVoltar> registo;
    return registo;
}
} // namespace

void ligarEcraInteiro(AcoesAtalhos &acoes, ServicoJanela *janela) {
    // The callbacks hold a guarded pointer, so they may outlive the service: the query then
    // answers false and the setters do nothing.
    QPointer<ServicoJanela> guarda(janela);
    acoes.emEcraInteiro = [guarda] { return guarda && guarda->emEcraInteiro(); };
    acoes.definirEcraInteiro = [guarda](bool ligado) {
        if (guarda) {
            guarda->definirEcraInteiro(ligado);
        }
    };
    acoes.alternarEcraInteiro = [guarda] {
        if (guarda) {
            guarda->definirEcraInteiro(!guarda->emEcraInteiro());
        }
    };
}

void navegarParaTras(const AcoesAtalhos &acoes) {
    if (AtalhosTeclado::pedirVoltarAPaginas()) {
        return;
    }
    // A missing callback reads as "cannot pop" and an empty location, and voltarPermitido decides
    // from those two values.
    const bool podeRetirar = acoes.podeRetirar && acoes.podeRetirar();
    const QString local = acoes.localizacao ? acoes.localizacao() : QString();
    if (!voltarPermitido(podeRetirar, local)) {
        return;
    }
    if (acoes.retirarSePermitido) {
        acoes.retirarSePermitido();
    }
}

void AtalhosTeclado::definirAcoesPredefinidas(AcoesAtalhos acoes) { predefinidas() = std::move(acoes); }

// An instance's own actions replace the defaults as a whole; a member left empty there is not
// looked up in the defaults.
const AcoesAtalhos &AtalhosTeclado::acoes() const { return acoes_ ? *acoes_ : predefinidas(); }

AtalhosTeclado::AtalhosTeclado(QQuickItem *pai) : QQuickItem(pai) {
    setFlag(ItemIsFocusScope);
    setActiveFocusOnTab(false);
    // Installed on the application, the filter is called for events of other objects too, so
    // eventFilter must narrow them down.
    qApp->installEventFilter(this);
}

AtalhosTeclado::~AtalhosTeclado() {
    // qApp is null once the application object is gone, and an instance destroyed after that has
    // nothing to detach from.
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

void AtalhosTeclado::componentComplete() {
    QQuickItem::componentComplete();
    setFocus(true);
    seguirFoco(window());
    // Active focus needs a window. If none is there yet, itemChange makes the request when one
    // arrives; focoPedido_ limits it to once, so a later window change does not take the focus
    // again.
    if (window() && !focoPedido_) {
        focoPedido_ = true;
        forceActiveFocus(Qt::OtherFocusReason);
    }
}

void AtalhosTeclado::itemChange(ItemChange mudanca, const ItemChangeData &dados) {
    QQuickItem::itemChange(mudanca, dados);
    if (mudanca == ItemSceneChange && dados.window) {
        seguirFoco(dados.window);
    }
    if (mudanca == ItemSceneChange && dados.window && isComponentComplete() && !focoPedido_) {
        focoPedido_ = true;
        forceActiveFocus(Qt::OtherFocusReason);
    }
}

void AtalhosTeclado::alternarEcraInteiro() {
    const AcoesAtalhos &a = acoes();
    if (a.alternarEcraInteiro) {
        a.alternarEcraInteiro();
    } else if (a.definirEcraInteiro) {
        // Without a state query the window counts as not full screen, so this turns full screen
        // on.
        a.definirEcraInteiro(!(a.emEcraInteiro && a.emEcraInteiro()));
    }
}

void AtalhosTeclado::registarManipulador(QObject *dono, Manipulador manipulador) {
    manipuladores().registar(dono, std::move(manipulador));
}

void AtalhosTeclado::removerManipulador(QObject *dono) { manipuladores().remover(dono); }

void AtalhosTeclado::registarVoltar(QObject *dono, PedidoVoltar pedido) {
    pedidosVoltar().registar(dono, std::move(pedido));
}

void AtalhosTeclado::removerVoltar(QObject *dono) { pedidosVoltar().remover(dono); }

bool AtalhosTeclado::pedirVoltarAPaginas() { return pedidosVoltar().perguntar(); }

int AtalhosTeclado::numeroManipuladores() { return manipuladores().contagem(); }

bool AtalhosTeclado::aoTeclar(QKeyEvent *evento) {
    if (evento->type() != QEvent::KeyPress) {
        return false;
    }
    // Screen handlers come before everything else, so a key they take, Alt included, does not
    // reach the global shortcuts or update the Alt time.
    if (manipuladores().perguntar(evento)) {
        return true;
    }
    const int tecla = evento->key();
    if (tecla == Qt::Key_Alt || tecla == Qt::Key_AltGr) {
        // The time of the last Alt press is kept for decidirAtalho, which receives it beside the
        // current time. The press itself goes on to the window.
        ultimoAltMs_ = relogio_->agoraMs();
        return false;
    }
    const AcoesAtalhos &a = acoes();
    const QString local = a.localizacao ? a.localizacao() : QString();
    switch (decidirAtalho(tecla, evento->modifiers(), relogio_->agoraMs(), ultimoAltMs_, local)) {
    case AcaoAtalho::nenhuma: return false;
    case AcaoAtalho::alternarEcraInteiro: alternarEcraInteiro(); return true;
    case AcaoAtalho::abrirPesquisa:
        if (a.empurrar) {
            a.empurrar(QStringLiteral("/pesquisa"));
        }
        // The key is consumed even when there is no callback to push the location.
        return true;
    case AcaoAtalho::ignorarTratada: return true;
    }
    return false;
}

bool AtalhosTeclado::eventFilter(QObject *objeto, QEvent *evento) {
    // Events reach the window first and then each item on the way up: only the
    // window's copy counts, so each press is seen once and before any item.
    auto *janela = qobject_cast<QQuickWindow *>(objeto);
    if (!janela || janela != window()) {
        return false;
    }
    if (evento->type() == QEvent::KeyPress) {
        return aoTeclar(static_cast<QKeyEvent *>(evento));
    }
    if (evento->type() == QEvent::MouseButtonPress) {
        auto *rato = static_cast<QMouseEvent *>(evento);
        if (rato->button() == Qt::BackButton) {
            navegarParaTras(acoes());
        }
    }
    return false; // the press still reaches the view under the pointer
}

bool AtalhosTeclado::emCampoTexto() const {
    if (!window()) {
        return false;
    }
    for (QQuickItem *i = window()->activeFocusItem(); i; i = i->parentItem()) {
        // Read-only text does not count as typing, so Backspace still goes back from it.
        if ((i->inherits("QQuickTextInput") || i->inherits("QQuickTextEdit")) && !i->property("readOnly").toBool()) {
            return true;
        }
    }
    return false;
}

// Walks outwards from the focused item and moves the first Flickable that has room in that
// direction. One already at its limit is passed over, so the scroll carries on in the one around
// it.
bool AtalhosTeclado::rolarUmaLinha(int tecla) {
    if (!window()) {
        return false;
    }
    const bool vertical = tecla == Qt::Key_Up || tecla == Qt::Key_Down;
    const double passo = (tecla == Qt::Key_Up || tecla == Qt::Key_Left) ? -linhaRolagem : linhaRolagem;
    for (QQuickItem *i = window()->activeFocusItem(); i; i = i->parentItem()) {
        if (!i->inherits("QQuickFlickable")) {
            continue;
        }
        const char *eixo = vertical ? "contentY" : "contentX";
        const double origem = i->property(vertical ? "originY" : "originX").toDouble();
        const double extensao = i->property(vertical ? "contentHeight" : "contentWidth").toDouble();
        const double visivel = vertical ? i->height() : i->width();
        const double atual = i->property(eixo).toDouble();
        // With origin 0, content 1000, view 400 and position 580, one step down gives 630, held to
        // 600. The inner max keeps the upper bound from falling below the origin when the content
        // is smaller than the view, as std::clamp requires ordered bounds.
        const double destino = std::clamp(atual + passo, origem, std::max(origem, origem + extensao - visivel));
        if (destino != atual) {
            i->setProperty(eixo, destino);
            return true;
        }
    }
    return false;
}

void AtalhosTeclado::keyPressEvent(QKeyEvent *evento) {
    // Key events arrive accepted, so this lets the keys not handled below pass on to the parent.
    evento->ignore();
    const int tecla = evento->key();
    // Ctrl+arrow scrolls the nearest scrollable around the focus by one line;
    // plain arrows never move focus from here (only the kit's components do).
    if (evento->modifiers() == Qt::ControlModifier
        && (tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_Left || tecla == Qt::Key_Right)) {
        evento->setAccepted(rolarUmaLinha(tecla));
        return;
    }
    // Auto-repeat is skipped so that holding a back key goes back one step, not through several
    // pages.
    if (evento->isAutoRepeat() || (tecla != Qt::Key_Escape && tecla != Qt::Key_Backspace)) {
        return;
    }
    // Left ignored, so deleting in an editable field cannot close the page. Escape from the same
    // field does go on to the back step.
    if (tecla == Qt::Key_Backspace && emCampoTexto()) {
        return;
    }
    const AcoesAtalhos &a = acoes();
    // Leaving full screen uses up this press; going back takes another one.
    if (tecla == Qt::Key_Escape && a.emEcraInteiro && a.emEcraInteiro()) {
        if (a.definirEcraInteiro) {
            a.definirEcraInteiro(false);
        }
        evento->accept();
        return;
    }
    navegarParaTras(a);
    // Accepted even when the back step was refused or had nothing to pop.
    evento->accept();
}

} // namespace zuna
