/*
 * Carries a question to the user from its opener to the modal layer and brings the answer back.
 * `Modais` fills in a `PedidoModal` and `abrir` announces it by signal; the user's choice ends in
 * `concluir`, which stores the answer once and emits `terminou`. The coroutine forms at the end
 * wait for that signal and copy the answer out. A request deletes itself after it is answered, but
 * one shown by the layer waits until `fechado` as well.
 */
#include "ui/kit/modais.h"

#include "ui/kit/folha_agrupada.h"

#include <QCoroSignal>
#include <QQmlEngine>
#include <algorithm>

namespace zuna {

// Absent optional texts are written as empty strings, and `deMapa` reads empty strings back as
// absent. An optional that holds an empty string therefore comes back as none.
QVariantMap OpcaoEscolha::paraMapa() const {
    return {{QStringLiteral("valor"), valor},
            {QStringLiteral("rotulo"), rotulo},
            {QStringLiteral("detalhe"), detalhe.value_or(QString())},
            {QStringLiteral("icone"), icone.value_or(QString())},
            {QStringLiteral("grupo"), cabecalhoGrupo.value_or(QString())}};
}

OpcaoEscolha OpcaoEscolha::deMapa(const QVariantMap &mapa) {
    OpcaoEscolha o;
    o.valor = mapa.value(QStringLiteral("valor"));
    o.rotulo = mapa.value(QStringLiteral("rotulo")).toString();
    auto texto = [&mapa](const char *chave) -> std::optional<QString> {
        const QVariant v = mapa.value(QString::fromLatin1(chave));
        if (!v.isValid() || v.isNull() || v.toString().isEmpty()) {
            return std::nullopt;
        }
        return v.toString();
    };
    o.detalhe = texto("detalhe");
    o.icone = texto("icone");
    o.cabecalhoGrupo = texto("grupo");
    return o;
}

// With 5 options on an 800 by 600 overlay the menu needs 5 * 40 + 12 = 212, under the cap of 360.
// At y = 100 there are 488 free below, so it opens there and may grow to 488. At y = 500 only 88
// are free, so it moves up to 600 - 12 - 212 = 376 and is held to 212. An x of 700 becomes 800 -
// 240 - 12 = 548.
GeometriaMenu posicaoMenuAncorado(QPointF p, QSizeF overlay, int n) {
    const double W = overlay.width();
    const double H = overlay.height();
    GeometriaMenu g;
    // 12 inside the left edge, then 12 inside the right edge.
    g.esquerda = std::min(std::max(p.x(), 12.0), W - larguraMenuAncorado - 12);
    const double precisa = std::min(n * 40.0 + 12, 0.6 * H);
    const double abaixo = H - p.y() - 12;
    if (abaixo >= precisa) {
        g.topo = p.y();
        g.alturaMaxima = abaixo;
    } else {
        g.topo = std::max(H - 12 - precisa, 12.0);
        g.alturaMaxima = precisa;
    }
    return g;
}

double larguraPainelLateral(double largura) {
    return std::min(0.88 * largura, 400.0);
}

bool mostraCabecalho(const QList<OpcaoEscolha> &opcoes, int i) {
    if (i < 0 || i >= opcoes.size() || !opcoes[i].cabecalhoGrupo) {
        return false;
    }
    // Only neighbours are compared, so options of one group must stand together: groups A, B, A
    // show the heading A twice.
    return i == 0 || opcoes[i - 1].cabecalhoGrupo != opcoes[i].cabecalhoGrupo;
}

// The result is 0 for an empty list too, so it does not prove that an option exists there.
int indiceSelecionado(const QList<OpcaoEscolha> &opcoes, const QVariant &selecionado) {
    if (!selecionado.isValid()) {
        return 0;
    }
    for (int i = 0; i < opcoes.size(); ++i) {
        if (opcoes[i].valor == selecionado) {
            return i;
        }
    }
    return 0;
}

bool cancelarComFocoInicial(ClasseAparelho classe) {
    return classe != ClasseAparelho::telemovel && classe != ClasseAparelho::tablet;
}

// In the compact form Up and Down choose the button, otherwise Left and Right do. The other pair
// of arrows is reported as `consumir`, not `naoTratada`, so the caller can tell it from keys the
// dialog has no interest in.
AcaoTeclaDialogo teclaDialogo(bool compacto, int tecla) {
    switch (tecla) {
    case Qt::Key_Left:
        return compacto ? AcaoTeclaDialogo::consumir : AcaoTeclaDialogo::focarCancelar;
    case Qt::Key_Right:
        return compacto ? AcaoTeclaDialogo::consumir : AcaoTeclaDialogo::focarConfirmar;
    case Qt::Key_Up:
        return compacto ? AcaoTeclaDialogo::focarConfirmar : AcaoTeclaDialogo::consumir;
    case Qt::Key_Down:
        return compacto ? AcaoTeclaDialogo::focarCancelar : AcaoTeclaDialogo::consumir;
    default:
        return AcaoTeclaDialogo::naoTratada;
    }
}

// --- requests -------------------------------------------------------------------------------

PedidoModal::PedidoModal(Tipo tipo, QObject *parent) : QObject(parent), tipo_(tipo) {
}

QVariantList PedidoModal::opcoesQml() const {
    QVariantList lista;
    for (int i = 0; i < opcoes_.size(); ++i) {
        const OpcaoEscolha &o = opcoes_[i];
        // With no valid selection no option is marked, although `indiceInicial` still gives 0. If
        // several options equal the selected value, all of them are marked, while the index is
        // that of the first. `cabecalhoGrupo` can be dereferenced here because `mostraCabecalho`
        // is true only when it is set.
        lista.append(QVariantMap{
            {QStringLiteral("rotulo"), o.rotulo},
            {QStringLiteral("detalhe"), o.detalhe.value_or(QString())},
            {QStringLiteral("icone"), o.icone.value_or(QString())},
            {QStringLiteral("cabecalho"), mostraCabecalho(opcoes_, i) ? *o.cabecalhoGrupo : QString()},
            {QStringLiteral("selecionada"), selecionado_.isValid() && o.valor == selecionado_},
        });
    }
    return lista;
}

QVariantMap PedidoModal::geometriaMenu(double px, double py, double largura, double altura) const {
    const GeometriaMenu g =
        posicaoMenuAncorado(QPointF(px, py), QSizeF(largura, altura), static_cast<int>(opcoes_.size()));
    return {{QStringLiteral("esquerda"), g.esquerda},
            {QStringLiteral("topo"), g.topo},
            {QStringLiteral("alturaMaxima"), g.alturaMaxima}};
}

// An index out of range is ignored and leaves the request open.
void PedidoModal::escolher(int indice) {
    if (indice >= 0 && indice < opcoes_.size()) {
        concluir(opcoes_[indice].valor);
    }
}

void PedidoModal::confirmar() {
    concluir(QVariant(true));
}

void PedidoModal::dispensar() {
    concluir(tipo_ == Confirmacao ? std::optional<QVariant>(QVariant(false)) : std::nullopt);
}

// Clearing `naCamada_` covers both orders. If the answer came first, deletion is asked for here;
// if the popup goes first, the handler set up in `abrir` does it when the answer arrives. Both may
// ask, as repeated `deleteLater` calls delete once.
void PedidoModal::fechado() {
    naCamada_ = false;
    if (concluido_) {
        // A turn later, so the popup's own deferred deletion comes first.
        QMetaObject::invokeMethod(this, &QObject::deleteLater, Qt::QueuedConnection);
    }
}

// The first answer stands, so a later `dispensar` cannot replace it. The result is stored before
// the signal because listeners read `resultado()` as soon as they hear it.
void PedidoModal::concluir(std::optional<QVariant> resultado) {
    if (concluido_) {
        return;
    }
    concluido_ = true;
    resultado_ = std::move(resultado);
    Q_EMIT terminou();
}

Modais &Modais::processo() {
    // Created on first use and never deleted, so it stays valid through static destruction at
    // exit.
    static Modais *modais = new Modais;
    return *modais;
}

Modais *Modais::create(QQmlEngine *, QJSEngine *) {
    // Keeps a QML engine from deleting the instance that C++ callers share.
    QQmlEngine::setObjectOwnership(&processo(), QQmlEngine::CppOwnership);
    return &processo();
}

PedidoModal *Modais::abrir(PedidoModal *pedido) {
    QQmlEngine::setObjectOwnership(pedido, QQmlEngine::CppOwnership);
    // The request goes when it is answered (its opener has read the answer by
    // then), or, when the layer shows it, once the layer's popup has gone.
    connect(
        pedido, &PedidoModal::terminou, pedido,
        [pedido] {
            if (!pedido->naCamada_) {
                pedido->deleteLater();
            }
        },
        Qt::QueuedConnection);
    static const QMetaMethod sinal = QMetaMethod::fromSignal(&Modais::pedido);
    if (!isSignalConnected(sinal)) {
        // Queued, so the caller gets the request back and can connect to `terminou` or start
        // waiting before it completes. `aberto_` is left as it was, since nothing is shown.
        QMetaObject::invokeMethod(pedido, &PedidoModal::dispensar, Qt::QueuedConnection);
        return pedido;
    }
    // Set before the signal, so a listener that asks `aberto()` already sees this request. The
    // QPointer clears itself when the request is deleted.
    aberto_ = pedido;
    Q_EMIT this->pedido(pedido);
    return pedido;
}

PedidoModal *Modais::mostrarFolhaAgrupada(EstadoFolhaAgrupada *estado) {
    auto *p = new PedidoModal(PedidoModal::FolhaAgrupada, this);
    // The request becomes the parent, so the sheet's state is deleted with it.
    estado->setParent(p);
    QQmlEngine::setObjectOwnership(estado, QQmlEngine::CppOwnership);
    p->folhaAgrupada_ = estado;
    p->titulo_ = estado->titulo();
    // This and the next connection point at each other: the sheet's answer ends the request, whose
    // end calls the sheet's `dispensar`. Should that make the sheet answer again, `concluir`
    // ignores it.
    connect(estado, &EstadoFolhaAgrupada::respondeu, p, [p, estado] { p->concluir(estado->resultado()); });
    // Dismissed from outside (no layer, or the layer closing): the sheet ends too.
    connect(p, &PedidoModal::terminou, estado, &EstadoFolhaAgrupada::dispensar);
    return abrir(p);
}

PedidoModal *Modais::mostrarFolhaOpcoes(const QVariantList &opcoes, const QString &titulo, bool centrado,
                                        const QString &subtitulo, const QVariant &selecionado) {
    auto *p = new PedidoModal(PedidoModal::Folha, this);
    for (const QVariant &o : opcoes) {
        p->opcoes_.append(OpcaoEscolha::deMapa(o.toMap()));
    }
    // All fields are filled in before `abrir`, because QML sees them as CONSTANT properties and is
    // not told of later changes.
    p->titulo_ = titulo;
    p->centrado_ = centrado;
    p->subtitulo_ = subtitulo;
    p->selecionado_ = selecionado;
    return abrir(p);
}

PedidoModal *Modais::mostrarMenuAncorado(QQuickItem *ancora, const QVariantList &opcoes,
                                         const QVariant &selecionado) {
    auto *p = new PedidoModal(PedidoModal::Menu, this);
    for (const QVariant &o : opcoes) {
        p->opcoes_.append(OpcaoEscolha::deMapa(o.toMap()));
    }
    p->ancora_ = ancora;
    p->selecionado_ = selecionado;
    return abrir(p);
}

PedidoModal *Modais::pedirConfirmacao(const QString &icone, const QString &titulo, const QString &mensagem,
                                      const QString &rotuloConfirmar) {
    auto *p = new PedidoModal(PedidoModal::Confirmacao, this);
    p->icone_ = icone;
    p->titulo_ = titulo;
    p->mensagem_ = mensagem;
    p->rotuloConfirmar_ = rotuloConfirmar;
    return abrir(p);
}

PedidoModal *Modais::confirmarEliminacao(const QString &titulo, const QString &mensagem,
                                         const QString &rotuloConfirmar, const QString &icone) {
    // The default argument covers only a missing icon; an empty string passed explicitly is
    // replaced here.
    return pedirConfirmacao(icone.isEmpty() ? QStringLiteral("delete_outline") : icone, titulo, mensagem,
                            rotuloConfirmar);
}

bool Modais::focoInicialNoCancelar() {
    return cancelarComFocoInicial(factosAparelho().classe);
}

// Translates the C++ enum into `Tecla`, the one registered with Qt's meta-object system, for use
// from QML.
int Modais::tecla(bool compacto, int tecla) {
    switch (teclaDialogo(compacto, tecla)) {
    case AcaoTeclaDialogo::naoTratada: return NaoTratada;
    case AcaoTeclaDialogo::focarCancelar: return FocarCancelar;
    case AcaoTeclaDialogo::focarConfirmar: return FocarConfirmar;
    case AcaoTeclaDialogo::consumir: return Consumir;
    }
    return NaoTratada;
}

// --- asynchronous forms -------------------------------------------------------------------------

namespace {


// The coroutine forms use the same entry points as QML, which take maps, so options are converted
// here and read back by `deMapa`.
QVariantList paraLista(const QList<OpcaoEscolha> &opcoes) {
    QVariantList lista;
    for (const OpcaoEscolha &o : opcoes) {
        lista.append(o.paraMapa());
    }
    return lista;
}
} // namespace

QCoro::Task<std::optional<QVariant>> aguardarResposta(QPointer<PedidoModal> pedido) {
    // A request already answered will not emit `terminou` again, so waiting for it would never
    // end.
    if (pedido && !pedido->concluido()) {
        co_await qCoro(pedido.data(), &PedidoModal::terminou);
    }
    std::optional<QVariant> resultado;
    // Checked again because the request may have been deleted during the wait; that reads as no
    // answer. The result is copied, since `resultado()` refers to a member of the request.
    if (pedido) {
        resultado = pedido->resultado();
    }
    co_return std::as_const(resultado);
}

// Parameters are taken by value, so the coroutine keeps its own copies while it is suspended.
QCoro::Task<std::optional<QVariant>> mostrarFolhaOpcoes(QList<OpcaoEscolha> opcoes, QString titulo,
                                                        OpcoesFolha o) {
    QPointer<PedidoModal> p =
        Modais::processo().mostrarFolhaOpcoes(paraLista(opcoes), titulo, o.centrado, o.subtitulo, o.selecionado);
    auto resposta = aguardarResposta(p);
    const std::optional<QVariant> escolha = co_await resposta;
    co_return escolha;
}

QCoro::Task<std::optional<QVariant>> mostrarMenuAncorado(QPointer<QQuickItem> ancora, QList<OpcaoEscolha> opcoes,
                                                         QVariant selecionado) {
    QPointer<PedidoModal> p = Modais::processo().mostrarMenuAncorado(ancora, paraLista(opcoes), selecionado);
    auto resposta = aguardarResposta(p);
    const std::optional<QVariant> escolha = co_await resposta;
    co_return escolha;
}

// Both `false` and a missing answer give false, so a request that vanished is never taken as
// consent.
QCoro::Task<bool> pedirConfirmacao(QString icone, QString titulo, QString mensagem, QString rotuloConfirmar) {
    QPointer<PedidoModal> p = Modais::processo().pedirConfirmacao(icone, titulo, mensagem, rotuloConfirmar);
    auto resposta = aguardarResposta(p);
    const std::optional<QVariant> escolha = co_await resposta;
    // Only the confirm button says yes; cancel, the barrier and Back all say no.
    co_return escolha && escolha->toBool();
}

QCoro::Task<bool> confirmarEliminacao(QString titulo, QString mensagem, QString rotuloConfirmar, QString icone) {
    // This calls the coroutine form above, not `Modais::confirmarEliminacao`, so the fallback icon
    // is applied here too.
    auto resposta = pedirConfirmacao(icone.isEmpty() ? QStringLiteral("delete_outline") : icone, titulo, mensagem,
                                     rotuloConfirmar);
    const bool sim = co_await resposta;
    co_return sim;
}

} // namespace zuna
