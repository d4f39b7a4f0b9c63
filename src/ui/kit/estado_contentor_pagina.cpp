/*
 * Moves the focus up and down through the entries of a page and scrolls the page. An entry looks
 * up its parents for a container once it is complete, and again when its parent or scene changes,
 * and registers there; the container holds its entries through weak pointers. On Up or Down the
 * container orders the entries by their place in the scrolled content, hands their extents to
 * decidirMovimentoVertical and carries out the focus change or scroll it answers with. The entry
 * last left or reached is remembered for when focus returns. Either side may be destroyed first,
 * so both destructors undo the link.
 */
#include "ui/kit/estado_contentor_pagina.h"

#include "ui/kit/estado_focavel.h"
#include "ui/kit/regras_foco.h"
#include "platform/movimento_reduzido.h"
#include "ui/kit/trocar_valor.h"

#include <QEasingCurve>
#include <QSet>
#include <QPropertyAnimation>
#include <algorithm>

namespace zuna {

namespace {
// The containers alive on the interface thread. A container's children hear of
// the window going away only after the container's own part is destroyed, when
// a cast would reach half an object; a container leaves this set first.
QSet<const QQuickItem *> &contentoresVivos() {
    // One set for all containers, with no lock: creating, destroying and looking up containers
    // must stay on one thread.
    static QSet<const QQuickItem *> vivos;
    return vivos;
}
} // namespace

// The nearest container above `item`, starting at its parent, so a nested container finds the
// outer one and not itself.
EstadoContentorPagina *contentorAcima(const QQuickItem *item) {
    const QSet<const QQuickItem *> &vivos = contentoresVivos();
    for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
        if (vivos.contains(p)) {
            // Only the container's constructor adds to the set, so membership alone proves the
            // type and the cast needs no type lookup on the object.
            return static_cast<EstadoContentorPagina *>(p);
        }
    }
    return nullptr;
}

// Unlike contentorAcima, this starts at `item` itself: an entry is its own answer.
EntradaPagina *entradaAcima(const QQuickItem *item) {
    for (QQuickItem *p = const_cast<QQuickItem *>(item); p; p = p->parentItem()) {
        if (auto *e = qobject_cast<EntradaPagina *>(p)) {
            return e;
        }
    }
    return nullptr;
}

namespace {
// Whether `a` comes before `b` in the item tree (pre-order): entries at the same
// height are visited in the order the page declares them.
bool antesNaArvore(const QQuickItem *a, const QQuickItem *b) {
    // Both paths run from the root down, so the first place where they differ lies just below the
    // last shared ancestor.
    QList<const QQuickItem *> caminhoA;
    QList<const QQuickItem *> caminhoB;
    for (const QQuickItem *i = a; i; i = i->parentItem()) {
        caminhoA.prepend(i);
    }
    for (const QQuickItem *i = b; i; i = i->parentItem()) {
        caminhoB.prepend(i);
    }
    qsizetype k = 0;
    while (k < caminhoA.size() && k < caminhoB.size() && caminhoA[k] == caminhoB[k]) {
        ++k;
    }
    // When one path ends inside the other, the shorter one is the ancestor and comes first; equal
    // paths give false, as a sort needs. The test for k == 0 covers items with no common root and
    // keeps k - 1 below from going negative.
    if (k == caminhoA.size() || k == caminhoB.size() || k == 0) {
        return caminhoA.size() < caminhoB.size();
    }
    const auto irmaos = caminhoA[k - 1]->childItems();
    return irmaos.indexOf(const_cast<QQuickItem *>(caminhoA[k])) < irmaos.indexOf(const_cast<QQuickItem *>(caminhoB[k]));
}
} // namespace

EstadoContentorPagina::EstadoContentorPagina(QQuickItem *pai)
    : QQuickItem(pai), movimentoReduzido_(zuna::movimentoReduzido()) {
    contentoresVivos().insert(this);
}

EstadoContentorPagina::~EstadoContentorPagina() {
    contentoresVivos().remove(this);
    // Clears the link each living entry has to this container, so none of them calls desregistar
    // on it later.
    for (const QPointer<EntradaPagina> &entrada : std::as_const(entradas_)) {
        if (entrada) {
            entrada->esquecerContentor(this);
        }
    }
}

void EstadoContentorPagina::componentComplete() {
    QQuickItem::componentComplete();
    if (autoFoco_) {
        // Visibility is checked after the wait, not before: the page may have been hidden in the
        // meantime.
        executarAposFrame(this, [this] {
            if (itemMostrado(this)) {
                focarPrimeiro();
            }
        });
    }
}

void EstadoContentorPagina::registar(EntradaPagina *entrada) {
    if (entrada && !entradas_.contains(entrada)) {
        entradas_.append(entrada);
    }
}

// Entries call this from their own destructor, while the weak pointers still hold their address,
// so the first sweep finds them. The second drops pointers that have already become null.
void EstadoContentorPagina::desregistar(EntradaPagina *entrada) {
    entradas_.removeAll(entrada);
    entradas_.removeAll(nullptr);
    if (lembrada_ == entrada) {
        lembrar(nullptr);
    }
}

QQuickItem *EstadoContentorPagina::lembrada() const { return lembrada_; }

void EstadoContentorPagina::lembrar(EntradaPagina *entrada) {
    trocarEAvisar(this, lembrada_, entrada, &EstadoContentorPagina::lembradaMudou);
}

// Top and bottom in content coordinates, which do not change as the page scrolls. There is no
// value for an entry that is not laid out or lies outside the scrolled content.
std::optional<std::pair<double, double>> EstadoContentorPagina::posicao(const EntradaPagina *entrada) const {
    if (!entrada || !rolagem_ || !itemDisposto(entrada)) {
        return std::nullopt;
    }
    auto *conteudo = rolagem_->property("contentItem").value<QQuickItem *>();
    if (!conteudo || !conteudo->isAncestorOf(entrada)) {
        return std::nullopt;
    }
    const double topo = entrada->mapToItem(conteudo, QPointF(0, 0)).y();
    return std::make_pair(topo, topo + entrada->height());
}

// Entries without a position are left out, so the arrows cannot start from them or reach them,
// though temFocavel and temFoco still count them.
QList<EntradaPagina *> EstadoContentorPagina::entradasOrdenadas() const {
    QList<std::pair<double, EntradaPagina *>> comPosicao;
    for (const auto &e : entradas_) {
        if (const auto p = posicao(e)) {
            comPosicao.append({p->first, e});
        }
    }
    std::stable_sort(comPosicao.begin(), comPosicao.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first) {
            return a.first < b.first;
        }
        return antesNaArvore(a.second, b.second);
    });
    QList<EntradaPagina *> ordem;
    for (const auto &par : comPosicao) {
        ordem.append(par.second);
    }
    return ordem;
}

bool EstadoContentorPagina::temFocavel() const {
    return std::any_of(entradas_.begin(), entradas_.end(), [](const auto &e) { return e && e->podeFocar(); });
}

bool EstadoContentorPagina::temFoco() const {
    return std::any_of(entradas_.begin(), entradas_.end(), [](const auto &e) { return e && e->temFoco(); });
}

// The remembered entry wins while it is registered and can take focus; otherwise the topmost entry
// that can.
void EstadoContentorPagina::focarPrimeiro() {
    if (lembrada_ && entradas_.contains(lembrada_) && lembrada_->podeFocar()) {
        lembrada_->focar();
        return;
    }
    for (EntradaPagina *e : entradasOrdenadas()) {
        if (e->podeFocar()) {
            e->focar();
            return;
        }
    }
    // A page with no stop (a text to read) standing alone takes the focus
    // itself, so the arrows reach it and scroll. In a pane with a way out to
    // the left, the menu beside it keeps the focus.
    if (!aoSairEsquerda_.isCallable()) {
        forceActiveFocus(Qt::OtherFocusReason);
    }
}

void EstadoContentorPagina::rolarPor(double d) {
    if (!rolagem_) {
        return;
    }
    const double minimo = rolagem_->property("originY").toDouble();
    // The range starts at originY, which need not be 0: an origin of -200, content of 1000 and a
    // height of 600 allow -200 to 200. Content shorter than the view would put the end before the
    // start, which std::clamp does not allow, hence the max.
    const double maximo =
        std::max(minimo, minimo + rolagem_->property("contentHeight").toDouble() - rolagem_->height());
    // `d` counts from where the page stands now, even halfway through an animation, and not from
    // that animation's target.
    const double destino = std::clamp(rolagem_->property("contentY").toDouble() + d, minimo, maximo);
    // Two animations must not write contentY together. The old one is found by its object name and
    // deleted at once, so the next search cannot find it again.
    if (auto *anterior = rolagem_->findChild<QPropertyAnimation *>(QStringLiteral("zunaRolagemPagina"))) {
        anterior->stop();
        delete anterior;
    }
    if (movimentoReduzido_ || duracaoRolagem_ <= 0) {
        rolagem_->setProperty("contentY", destino);
        return;
    }
    // With no start value set, the animation begins at the current contentY. The view owns it, so
    // it goes away with the view.
    auto *animacao = new QPropertyAnimation(rolagem_, "contentY", rolagem_);
    animacao->setObjectName(QStringLiteral("zunaRolagemPagina"));
    QEasingCurve curva(QEasingCurve::BezierSpline);
    curva.addCubicBezierSegment({0.0, 0.0}, {0.58, 1.0}, {1.0, 1.0});
    animacao->setEasingCurve(curva);
    animacao->setDuration(duracaoRolagem_);
    animacao->setEndValue(destino);
    animacao->start(QAbstractAnimation::DeleteWhenStopped);
}

// Returns whether the key was used; false lets it travel on to the items above. The start is
// `aPartirDe` when that is an entry, otherwise the first entry in page order that has the focus.
bool EstadoContentorPagina::moverFocoVertical(bool abaixo, QQuickItem *aPartirDe) {
    const QList<EntradaPagina *> ordem = entradasOrdenadas();
    int a = -1;
    if (auto *partida = qobject_cast<EntradaPagina *>(aPartirDe)) {
        a = static_cast<int>(ordem.indexOf(partida));
    } else {
        for (int i = 0; i < ordem.size(); ++i) {
            if (ordem[i]->temFoco()) {
                a = i;
                break;
            }
        }
    }
    if (a < 0) {
        // No stop to move between (a page of text): the arrows scroll it.
        if (temFocavel() || !rolagem_ || rolagem_->height() <= 0) {
            return false;
        }
        const double antes = rolagem_->property("contentY").toDouble();
        const double minimo = rolagem_->property("originY").toDouble();
        const double maximo =
            std::max(minimo, minimo + rolagem_->property("contentHeight").toDouble() - rolagem_->height());
        // Already at the end in that direction: the key is given up, so something outside the page
        // can act on it.
        if ((abaixo && antes >= maximo) || (!abaixo && antes <= minimo)) {
            return false;
        }
        // Three quarters of the view: at a height of 800 the page moves 600 and 200 of what was on
        // show stays visible.
        rolarPor((abaixo ? 0.75 : -0.75) * rolagem_->height());
        return true;
    }
    // Remembered before the decision, so the entry is kept even when the key only scrolls or leads
    // out of the page.
    lembrar(ordem[a]);
    // Runs parallel to `ordem`: `a` and decisao.focar index both lists, so entries that cannot
    // take focus are passed along too and not skipped.
    std::vector<EntradaVertical> entradas;
    entradas.reserve(static_cast<size_t>(ordem.size()));
    for (EntradaPagina *e : ordem) {
        const auto p = posicao(e);
        entradas.push_back({p ? std::optional(p->first) : std::nullopt,
                            p ? std::optional(p->second) : std::nullopt, e->podeFocar()});
    }
    std::optional<Rolagem> rolagem;
    if (rolagem_ && rolagem_->height() > 0) {
        const double minimo = rolagem_->property("originY").toDouble();
        rolagem = Rolagem{rolagem_->property("contentY").toDouble(), minimo,
                          std::max(minimo, minimo + rolagem_->property("contentHeight").toDouble()
                                               - rolagem_->height()),
                          rolagem_->height()};
    }
    const DecisaoVertical decisao = decidirMovimentoVertical(entradas, a, abaixo, rolagem);
    // A focus target takes precedence; the scroll distance is used only when there is none.
    if (decisao.focar >= 0) {
        EntradaPagina *alvo = ordem[decisao.focar];
        alvo->focar();
        lembrar(alvo);
    } else if (decisao.rolarPor != 0) {
        rolarPor(decisao.rolarPor);
    }
    return decisao.tratada;
}

void EstadoContentorPagina::keyPressEvent(QKeyEvent *evento) {
    // Key events arrive accepted; ignoring first lets every key not handled here reach the parent
    // item. Left is kept only when there is an action to run, and held keys repeat the move.
    evento->ignore();
    switch (evento->key()) {
    case Qt::Key_Left:
        if (aoSairEsquerda_.isCallable()) {
            chamarAcao(aoSairEsquerda_);
            evento->accept();
        }
        return;
    case Qt::Key_Down:
    case Qt::Key_Up: evento->setAccepted(moverFocoVertical(evento->key() == Qt::Key_Down)); return;
    default: return;
    }
}

EntradaPagina::EntradaPagina(QQuickItem *pai) : QQuickItem(pai) {}

EntradaPagina::~EntradaPagina() {
    if (registadoEm_) {
        registadoEm_->desregistar(this);
    }
}

// Without an explicit target the first child serves, looked up on each call, so a child added
// later counts. It is null for an entry with no children.
QQuickItem *EntradaPagina::alvo() const {
    if (alvo_) {
        return alvo_;
    }
    const auto filhos = childItems();
    return filhos.isEmpty() ? nullptr : filhos.first();
}

void EntradaPagina::definirAlvo(QQuickItem *alvo) {
    trocarEAvisar(this, alvo_, alvo, &EntradaPagina::alvoMudou);
}

bool EntradaPagina::podeFocar() const { return itemMostrado(this) && podeFocarItem(alvo()); }

bool EntradaPagina::temFoco() const { return contemFocoAtivo(this); }

void EntradaPagina::focar() { focarItem(alvo()); }

void EntradaPagina::definirRegistavel(bool registavel) {
    if (registavel != registavel_) {
        registavel_ = registavel;
        Q_EMIT registavelMudou();
        // Turning the flag off makes the search yield null, which takes the entry out of its
        // container; turning it on registers it again.
        procurarContentor();
    }
}

void EntradaPagina::esquecerContentor(const EstadoContentorPagina *contentor) {
    if (registadoEm_ == contentor) {
        registadoEm_ = nullptr;
    }
}

// Brings the registration in line with the entry's present place in the tree, and can be called at
// any time: an unchanged result does nothing. Until the entry is complete the result is null, so a
// half-built entry is not registered.
void EntradaPagina::procurarContentor() {
    EstadoContentorPagina *novo = isComponentComplete() && registavel_ ? contentorAcima(this) : nullptr;
    if (novo == registadoEm_) {
        return;
    }
    if (registadoEm_) {
        // Leaves the old container before joining the new one, so an entry is not listed in two at
        // once.
        registadoEm_->desregistar(this);
    }
    registadoEm_ = novo;
    if (novo) {
        novo->registar(this);
    }
    Q_EMIT registadoEmMudou();
}

// The implicit size encloses the children: one at y 0 with height 40 and one at y 50 with height
// 30 give 80. Width uses implicitWidth, so a child stretched to the entry's width does not feed
// back into it. No children gives 0 by 0.
void EntradaPagina::ajustarAltura() {
    double altura = 0;
    double largura = 0;
    for (QQuickItem *filho : childItems()) {
        altura = std::max(altura, filho->y() + filho->height());
        largura = std::max(largura, filho->x() + filho->implicitWidth());
    }
    setImplicitSize(largura, altura);
}

void EntradaPagina::componentComplete() {
    QQuickItem::componentComplete();
    procurarContentor();
    ajustarAltura();
}

void EntradaPagina::itemChange(ItemChange mudanca, const ItemChangeData &dados) {
    QQuickItem::itemChange(mudanca, dados);
    switch (mudanca) {
    case ItemParentHasChanged:
    case ItemSceneChange: procurarContentor(); break;
    case ItemChildAddedChange:
        connect(dados.item, &QQuickItem::heightChanged, this, &EntradaPagina::ajustarAltura);
        connect(dados.item, &QQuickItem::yChanged, this, &EntradaPagina::ajustarAltura);
        connect(dados.item, &QQuickItem::implicitWidthChanged, this, &EntradaPagina::ajustarAltura);
        // The new child may already have its size, in which case no change signal would follow.
        ajustarAltura();
        break;
    default: break;
    }
}

FocarAoAbrir::FocarAoAbrir(QQuickItem *pai) : QQuickItem(pai) {}

void FocarAoAbrir::componentComplete() {
    QQuickItem::componentComplete();
    // The container is looked up after the wait, so the parent the item has by then is the one
    // that counts. With no container above, nothing happens.
    executarAposFrame(this, [this] {
        if (!itemMostrado(this)) {
            return;
        }
        if (auto *contentor = contentorAcima(this)) {
            contentor->focarPrimeiro();
        }
    });
}

} // namespace zuna
