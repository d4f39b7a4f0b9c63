// The main shell's state: which tab shows, whether the content has scrolled,
// whether the catalogue lets the tab content show, the focus hand-over between
// the navigation bar and the tab screens, Back at the shell level, and what the
// bar's entries open. It is also the scope the shell publishes to its tab
// screens (`EscopoConcha.doContexto(item)` in QML).
#pragma once

#include "ui/kit/modelo_com_escopo.h"

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace zuna {

class ControladorCatalogo;
class GestorPlayer;
class HistoricoCanais;
class ListaPerfis;
class MensagensQml;
class PreferenciasOrdemVod;
class Roteador;

// The five tabs, in order (tab index 0 to 4).
enum class SeparadorNav { inicio, canais, filmes, series, myZuna };
Q_DECL_EXPORT QString nomeSeparadorNav(SeparadorNav s); // "SeparadorNav.inicio"
Q_DECL_EXPORT QString iconeSeparadorNav(SeparadorNav s);

class Q_DECL_EXPORT EstadoConchaPrincipal : public ModeloComEscopo {
    Q_OBJECT
    Q_MOC_INCLUDE("l10n/localizacoes_qml.h")
    QML_ELEMENT
    // The current profile's name; "" without a profile.
    Q_PROPERTY(QString nomePerfilAtual READ nomePerfilAtual NOTIFY perfilMudou)
    // The current profile as the avatar draws it; null without a profile.
    Q_PROPERTY(QVariant perfilAtual READ perfilAtual NOTIFY perfilMudou)
    Q_PROPERTY(bool compacto READ compacto WRITE definirCompacto NOTIFY compactoMudou)
    Q_PROPERTY(int separadorAtual READ separadorAtual NOTIFY separadorMudou)
    Q_PROPERTY(bool deslocado READ deslocado NOTIFY deslocadoMudou)
    Q_PROPERTY(bool conteudoVisivel READ conteudoVisivel NOTIFY conteudoVisivelMudou)
    // "filme" on the Films tab, "serie" on the Series tab, "" elsewhere (no sort button).
    Q_PROPERTY(QString tipoOrdenacao READ tipoOrdenacao NOTIFY separadorMudou)
    // The tabs as the bars draw them: {chave (message key, "" for a fixed label), rotulo, icone}.
    Q_PROPERTY(QVariantList destinos READ destinos CONSTANT)
    // Set by the bar while one of its entries holds the focus.
    Q_PROPERTY(bool focoNaBarra MEMBER focoNaBarra_ NOTIFY focoNaBarraMudou)
public:
    // The wide bar's entries: tabs 0–4, then these.
    static constexpr int entradaPesquisa = 5;
    static constexpr int entradaOrdenar = 6;
    static constexpr int entradaDefinicoes = 7;
    static constexpr int entradaPerfil = 8;
    static constexpr int numeroEntradas = 9;
    static constexpr double limiarDeslocado = 40;

    explicit EstadoConchaPrincipal(QObject *parent = nullptr);
    ~EstadoConchaPrincipal() override;

    QString nomePerfilAtual() const;
    QVariant perfilAtual() const;
    bool compacto() const { return compacto_; }
    void definirCompacto(bool valor);

    int separadorAtual() const;
    bool deslocado() const { return deslocado_; }
    bool conteudoVisivel() const { return conteudoVisivel_; }
    QString tipoOrdenacao() const;
    QVariantList destinos() const;

    Q_INVOKABLE void selecionarSeparador(int indice);
    Q_INVOKABLE void tocarSeparadorCompacto(int indice);
    Q_INVOKABLE void abrirPesquisa(const QString &texto = QString());
    Q_INVOKABLE void abrirDefinicoes();
    Q_INVOKABLE void abrirPerfis();
    // A scroll notification from inside the shell.
    Q_INVOKABLE void aoRolar(bool vertical, double deslocamento);

    // The scope's three operations.
    Q_INVOKABLE void focarBarraNavegacao();
    Q_INVOKABLE QJSValue registarFocoConteudo(const QJSValue &acao);
    Q_INVOKABLE QJSValue registarVoltar(const QJSValue &acao);
    // Runs the current tab's content-focus action; false when none is registered.
    Q_INVOKABLE bool focarConteudo();

    // Back that reached the shell (the router calls it when the shell is on top).
    void voltar();
    // A key-down on the wide bar's interceptor with entry `focada` (−1: none of
    // the nine) holding the focus: {tratada, focar (entry index or −1)}.
    Q_INVOKABLE QVariantMap teclaBarra(int tecla, int focada);
    // Lost-focus recovery: a key-down while nothing useful has focus; true when consumed.
    Q_INVOKABLE bool recuperarFoco(int tecla, bool nadaUtilComFoco);

    // The sort menu of the current kind: {valor, chave, selecionado} in menu order.
    Q_INVOKABLE QVariantList opcoesOrdenacao() const;
    Q_INVOKABLE void escolherOrdenacao(const QString &valor);
    // The sort button: the current kind's orders in the kit's anchored menu at
    // `ancora` (wide) or its option sheet (compact); a choice is applied, a
    // dismissal changes nothing.
    Q_INVOKABLE void abrirMenuOrdenacao(QQuickItem *ancora);

Q_SIGNALS:
    void dependenciasMudaram();
    void compactoMudou();
    void separadorMudou();
    void deslocadoMudou();
    void conteudoVisivelMudou();
    void focoNaBarraMudou();
    void perfilMudou();
    // Move the focus to the wide bar's entry `entrada`, at once or after the next frame.
    void pedirFocoBarra(int entrada, bool aposFrame);

private:
    // The router, catalogue, channel history, sort preferences, player manager and profiles.
    void tomarServicos(const ServicosApp &servicos) override;
    void aoMudarMensagens() override;
    void avaliarPortao();
    bool existeEntrada(int entrada) const;
    Roteador *roteador() const;
    // Follows the router's tab changes and answers its Back at the shell's root.
    void trocarRoteador(Roteador *roteador);

    QPointer<Roteador> roteador_;
    QPointer<ControladorCatalogo> catalogo_;
    QPointer<HistoricoCanais> historico_;
    QPointer<PreferenciasOrdemVod> ordemVod_;
    QPointer<GestorPlayer> player_;
    QPointer<ListaPerfis> perfis_;
    bool compacto_ = false;
    bool deslocado_ = false;
    bool conteudoVisivel_ = true;
    bool focoNaBarra_ = false;
    QHash<int, QJSValue> focoConteudoPorSeparador_;
    QHash<int, QJSValue> voltarPorSeparador_;
};

} // namespace zuna
