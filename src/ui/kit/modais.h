// The three small modal components every screen asks the user with, opened
// above the whole interface and completing with the answer: the option sheet
// (`mostrarFolhaOpcoes`), the menu anchored at a component
// (`mostrarMenuAncorado`) and the confirmation dialog (`pedirConfirmacao`,
// `confirmarEliminacao`). The layer in Main.qml (CamadaModais) shows each
// request; the decisions (placement, headings, focus, keys) are made here.
#pragma once

#include "core/aparelho.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuna {

class EstadoFolhaAgrupada;

// One option; from QML a map {valor, rotulo, detalhe, icone, grupo}.
struct Q_DECL_EXPORT OpcaoEscolha {
    QVariant valor;
    QString rotulo;
    std::optional<QString> detalhe;
    std::optional<QString> icone;
    std::optional<QString> cabecalhoGrupo;

    QVariantMap paraMapa() const;
    static OpcaoEscolha deMapa(const QVariantMap &mapa);
};

// Where an anchored menu opens and how tall it may grow, in the overlay's coordinates.
struct GeometriaMenu {
    double esquerda = 0;
    double topo = 0;
    double alturaMaxima = 0;
    bool operator==(const GeometriaMenu &) const = default;
};

inline constexpr double larguraMenuAncorado = 240;

// `p`: 8 below the anchor's top-left corner; W, H: the overlay's size; `n` options.
Q_DECL_EXPORT GeometriaMenu posicaoMenuAncorado(QPointF p, QSizeF overlay, int n);
// The side panel's width on a screen `largura` wide: 0.88 of it, at most 400.
Q_DECL_EXPORT double larguraPainelLateral(double largura);
// Whether option `i` shows its group heading (it has one and it differs from the previous option's).
Q_DECL_EXPORT bool mostraCabecalho(const QList<OpcaoEscolha> &opcoes, int i);
// The index the list focuses on opening: the first option equal to the selected value, else 0.
Q_DECL_EXPORT int indiceSelecionado(const QList<OpcaoEscolha> &opcoes, const QVariant &selecionado);
// The cancel button holds the focus when the dialog opens, except on phones and tablets.
Q_DECL_EXPORT bool cancelarComFocoInicial(ClasseAparelho classe);

// What a key does in the confirmation dialog.
enum class AcaoTeclaDialogo { naoTratada, focarCancelar, focarConfirmar, consumir };
Q_DECL_EXPORT AcaoTeclaDialogo teclaDialogo(bool compacto, int tecla);

class Q_DECL_EXPORT PedidoModal : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("ui/kit/folha_agrupada.h")
    QML_ELEMENT
    QML_UNCREATABLE("made by Modais")
    Q_PROPERTY(Tipo tipo READ tipo CONSTANT)
    Q_PROPERTY(QString titulo MEMBER titulo_ CONSTANT)
    Q_PROPERTY(QString subtitulo MEMBER subtitulo_ CONSTANT)
    Q_PROPERTY(bool centrado MEMBER centrado_ CONSTANT)
    // Each {rotulo, detalhe, icone, cabecalho ("" when none shows), selecionada}.
    Q_PROPERTY(QVariantList opcoes READ opcoesQml CONSTANT)
    Q_PROPERTY(int indiceInicial READ indiceInicial CONSTANT)
    Q_PROPERTY(QQuickItem *ancora READ ancora CONSTANT)
    Q_PROPERTY(QString icone MEMBER icone_ CONSTANT)
    Q_PROPERTY(QString mensagem MEMBER mensagem_ CONSTANT)
    Q_PROPERTY(QString rotuloConfirmar MEMBER rotuloConfirmar_ CONSTANT)
    // The grouped picker's state (FolhaAgrupada requests only).
    Q_PROPERTY(zuna::EstadoFolhaAgrupada *folhaAgrupada READ folhaAgrupada CONSTANT)
    Q_PROPERTY(bool concluido READ concluido NOTIFY terminou)
public:
    enum Tipo { Folha, Menu, Confirmacao, FolhaAgrupada };
    Q_ENUM(Tipo)

    PedidoModal(Tipo tipo, QObject *parent = nullptr);

    Tipo tipo() const { return tipo_; }
    QVariantList opcoesQml() const;
    int indiceInicial() const { return indiceSelecionado(opcoes_, selecionado_); }
    QQuickItem *ancora() const { return ancora_; }
    bool concluido() const { return concluido_; }
    EstadoFolhaAgrupada *folhaAgrupada() const { return folhaAgrupada_; }
    // The answer: an option's value, true/false for a confirmation; none when dismissed.
    const std::optional<QVariant> &resultado() const { return resultado_; }

    // The menu's place for an overlay of this size (the anchor's corner mapped into it).
    Q_INVOKABLE QVariantMap geometriaMenu(double px, double py, double largura, double altura) const;

    // Closes with option `indice`'s value.
    Q_INVOKABLE void escolher(int indice);
    Q_INVOKABLE void confirmar();
    // Cancel button, barrier or Back: no value (false for a confirmation).
    Q_INVOKABLE void dispensar();
    // The layer shows it in a popup: the request stays until that popup has
    // gone (its exit may outlast the answer), and `fechado` says when.
    Q_INVOKABLE void mostradoNaCamada() { naCamada_ = true; }
    Q_INVOKABLE void fechado();

Q_SIGNALS:
    void terminou();

private:
    friend class Modais;
    void concluir(std::optional<QVariant> resultado);

    Tipo tipo_;
    QString titulo_;
    QString subtitulo_;
    bool centrado_ = false;
    QList<OpcaoEscolha> opcoes_;
    QVariant selecionado_;
    QPointer<QQuickItem> ancora_;
    QString icone_;
    QString mensagem_;
    QString rotuloConfirmar_;
    EstadoFolhaAgrupada *folhaAgrupada_ = nullptr;
    bool concluido_ = false;
    bool naCamada_ = false;
    std::optional<QVariant> resultado_;
};

class Q_DECL_EXPORT Modais : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum Tecla { NaoTratada, FocarCancelar, FocarConfirmar, Consumir };
    Q_ENUM(Tecla)

    static Modais &processo();
    static Modais *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE zuna::PedidoModal *mostrarFolhaOpcoes(const QVariantList &opcoes, const QString &titulo,
                                                      bool centrado = false, const QString &subtitulo = {},
                                                      const QVariant &selecionado = {});
    Q_INVOKABLE zuna::PedidoModal *mostrarMenuAncorado(QQuickItem *ancora, const QVariantList &opcoes,
                                                       const QVariant &selecionado = {});
    Q_INVOKABLE zuna::PedidoModal *pedirConfirmacao(const QString &icone, const QString &titulo,
                                                    const QString &mensagem, const QString &rotuloConfirmar);
    Q_INVOKABLE zuna::PedidoModal *confirmarEliminacao(const QString &titulo, const QString &mensagem,
                                                       const QString &rotuloConfirmar,
                                                       const QString &icone = QStringLiteral("delete_outline"));
    // Takes the sheet's state; the request ends with the sheet's answer.
    PedidoModal *mostrarFolhaAgrupada(EstadoFolhaAgrupada *estado);

    Q_INVOKABLE static double larguraPainel(double largura) { return larguraPainelLateral(largura); }
    Q_INVOKABLE static bool focoInicialNoCancelar();
    Q_INVOKABLE static int tecla(bool compacto, int tecla);

    PedidoModal *abrir(PedidoModal *pedido);
    // The request on show, if any (an answered one until its popup has gone).
    PedidoModal *aberto() const { return aberto_; }

Q_SIGNALS:
    // The layer shows it; with no layer listening it completes at once with no answer.
    void pedido(zuna::PedidoModal *pedido);

private:
    Modais() = default;
    QPointer<PedidoModal> aberto_;
};

struct OpcoesFolha {
    bool centrado = false;
    QString subtitulo;
    QVariant selecionado;
};

// Asynchronous forms for view models: the chosen value, or none when dismissed.
Q_DECL_EXPORT QCoro::Task<std::optional<QVariant>> mostrarFolhaOpcoes(QList<OpcaoEscolha> opcoes, QString titulo,
                                                                      OpcoesFolha opcoesFolha = {});
Q_DECL_EXPORT QCoro::Task<std::optional<QVariant>> mostrarMenuAncorado(QPointer<QQuickItem> ancora,
                                                                       QList<OpcaoEscolha> opcoes,
                                                                       QVariant selecionado = {});
// The answer of a request once it has one (at once when it has).
Q_DECL_EXPORT QCoro::Task<std::optional<QVariant>> aguardarResposta(QPointer<PedidoModal> pedido);
// True only when the confirm button was chosen.
Q_DECL_EXPORT QCoro::Task<bool> pedirConfirmacao(QString icone, QString titulo, QString mensagem,
                                                 QString rotuloConfirmar);
Q_DECL_EXPORT QCoro::Task<bool> confirmarEliminacao(QString titulo, QString mensagem, QString rotuloConfirmar,
                                                    QString icone = QStringLiteral("delete_outline"));
// The same, its answer handed to the asking state's `responderConfirmacao`
// while the state lives (a state gone meanwhile hears nothing).
template <class Estado>
QCoro::Task<> confirmarEliminacaoPara(QPointer<Estado> estado, QString titulo, QString mensagem,
                                      QString rotuloConfirmar) {
    auto pergunta = confirmarEliminacao(std::move(titulo), std::move(mensagem), std::move(rotuloConfirmar));
    const bool sim = co_await pergunta;
    if (estado) {
        estado->responderConfirmacao(sim);
    }
}

} // namespace zuna
