/*
 * Turns the router's current tab, the catalogue's loading state and key presses into properties
 * and signals that the QML bars and tab screens follow. The router owns the tab index and no copy
 * is kept here, so tab-dependent answers, such as the sort kind, are worked out on each call; a
 * missing router reads as the first tab. Focus moves by request only, through pedirFocoBarra or
 * through the actions that tab screens register under their tab index. Services arrive in
 * tomarServicos, which also connects the router and catalogue changes that re-evaluate whether the
 * tab content may show.
 */
#include "ui/browse/estado_concha_principal.h"

#include "profiles/historico_canais.h"
#include "profiles/lista_perfis.h"
#include "profiles/preferencias_ordem_vod.h"
#include "catalogue/controlador_catalogo.h"
#include "core/tarefas.h"
#include "l10n/localizacoes_qml.h"
#include "player/gestor_player.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/estado_focavel.h"
#include "ui/kit/modais.h"
#include "ui/kit/textos_modelo.h"
#include "ui/navegacao/preabrir_stream.h"
#include "ui/perfis/perfil_qml.h"
#include "ui/navegacao/roteador.h"

#include <QQuickItem>
#include <array>

namespace zuna {

namespace {
// Rows are looked up by the numeric value of SeparadorNav, so their order has to match the enum.
// Each row fills just one of chave and rotulo.
struct DadosSeparador {
    const char *nome;
    const char *chave; // message key; empty for a fixed label
    const char *rotulo;
    const char *icone;
};
// The personal tab's label is the same in every language.
constexpr std::array<DadosSeparador, numeroSeparadores> separadores = {{
    {"inicio", "inicio", "", "home"},
    {"canais", "canais", "", "live_tv"},
    {"filmes", "filmes", "", "movie"},
    {"series", "series", "", "tv"},
    {"myZuna", "", "My Zuna", "auto_awesome"},
}};

struct OpcaoOrdem {
    OrdemVod ordem;
    const char *chave;
};
// opcoesOrdenacao walks this array from the start, so the row order is the menu order.
constexpr std::array<OpcaoOrdem, 5> opcoesOrdem = {{
    {OrdemVod::recentes, "adicionadosRecentemente"},
    {OrdemVod::classificacao, "classificacao"},
    {OrdemVod::popularidade, "popularidade"},
    {OrdemVod::lancamento, "lancamentoMaisRecente"},
    {OrdemVod::titulo, "tituloAZ"},
}};
} // namespace

QString nomeSeparadorNav(SeparadorNav s) {
    // There is no range check, so s must be a real enumerator. SeparadorNav::filmes is 2, row 2 is
    // "filmes", and the result is "SeparadorNav.filmes".
    return QStringLiteral("SeparadorNav.") + QString::fromLatin1(separadores[static_cast<size_t>(s)].nome);
}

QString iconeSeparadorNav(SeparadorNav s) {
    return QString::fromLatin1(separadores[static_cast<size_t>(s)].icone);
}

EstadoConchaPrincipal::EstadoConchaPrincipal(QObject *parent) : ModeloComEscopo(parent) {}

EstadoConchaPrincipal::~EstadoConchaPrincipal() {
    // The router may outlive the shell, so its Back handler is withdrawn here instead of being
    // left behind with nothing to act on.
    if (Roteador *r = roteador()) {
        r->definirVoltarConcha(nullptr);
    }
}

// Null before a router is given and after it is destroyed, because the QPointer clears itself.
// Callers therefore test the result.
Roteador *EstadoConchaPrincipal::roteador() const { return qobject_cast<Roteador *>(roteador_.data()); }

void EstadoConchaPrincipal::trocarRoteador(Roteador *roteador) {
    if (roteador == this->roteador()) {
        return;
    }
    if (Roteador *antigo = this->roteador()) {
        // Without this, tab changes in the old router would still reach this object and be taken
        // for changes in the new one.
        disconnect(antigo, nullptr, this, nullptr);
        antigo->definirVoltarConcha(nullptr);
    }
    roteador_ = roteador;
    if (Roteador *r = this->roteador()) {
        // Listeners are told first so that they read the new tab, then the gate is evaluated again
        // because its answer depends on which tab shows.
        connect(r, &Roteador::separadorMudou, this, [this] {
            Q_EMIT separadorMudou();
            avaliarPortao();
            // The new tab's entry takes the focus once the switch is drawn.
            if (!compacto_) {
                Q_EMIT pedirFocoBarra(separadorAtual(), true);
            }
        });
        // The handler is a plain callback that Qt does not drop when this object dies, unlike the
        // connection above, so it checks a guarded pointer before calling voltar.
        QPointer<EstadoConchaPrincipal> vivo(this);
        r->definirVoltarConcha([vivo] {
            if (vivo) {
                vivo->voltar();
            }
        });
    }
}

void EstadoConchaPrincipal::tomarServicos(const ServicosApp &servicos) {
    // The router goes first because avaliarPortao reads the current tab from it. The signals wait
    // until all the members are set, so that a binding re-read on one of them does not meet a mix
    // of old and new services.
    trocarRoteador(servicos.roteador);
    trocarDependencia(this, catalogo_, servicos.catalogo, &ControladorCatalogo::mudou,
                      &EstadoConchaPrincipal::avaliarPortao);
    historico_ = servicos.historicoCanais;
    ordemVod_ = servicos.ordemVod;
    player_ = servicos.gestorPlayer;
    trocarDependencia(this, perfis_, servicos.perfis, &ListaPerfis::mudou, &EstadoConchaPrincipal::perfilMudou);
    Q_EMIT dependenciasMudaram();
    Q_EMIT separadorMudou();
    Q_EMIT perfilMudou();
    avaliarPortao();
}

void EstadoConchaPrincipal::aoMudarMensagens() {
    Q_EMIT dependenciasMudaram();
}


QString EstadoConchaPrincipal::nomePerfilAtual() const {
    const auto atual = perfis_ ? perfis_->perfilAtual() : std::nullopt;
    return atual ? atual->nome : QString();
}

QVariant EstadoConchaPrincipal::perfilAtual() const {
    const auto atual = perfis_ ? perfis_->perfilAtual() : std::nullopt;
    return atual ? QVariant(perfilParaMapa(*atual)) : QVariant();
}


void EstadoConchaPrincipal::definirCompacto(bool valor) {
    trocarEAvisar(this, compacto_, valor, &EstadoConchaPrincipal::compactoMudou);
}

int EstadoConchaPrincipal::separadorAtual() const {
    const Roteador *r = roteador();
    return r ? r->separadorAtual() : 0;
}

QString EstadoConchaPrincipal::tipoOrdenacao() const {
    // The empty string means that the tab has no sorting. existeEntrada, opcoesOrdenacao,
    // escolherOrdenacao and abrirMenuOrdenacao all rely on that.
    switch (static_cast<SeparadorNav>(separadorAtual())) {
    case SeparadorNav::filmes: return QStringLiteral("filme");
    case SeparadorNav::series: return QStringLiteral("serie");
    default: return QString();
    }
}

QVariantList EstadoConchaPrincipal::destinos() const {
    QVariantList lista;
    for (const auto &s : separadores) {
        lista.append(QVariantMap{{QStringLiteral("chave"), QString::fromLatin1(s.chave)},
                                 {QStringLiteral("rotulo"), QString::fromLatin1(s.rotulo)},
                                 {QStringLiteral("icone"), QString::fromLatin1(s.icone)}});
    }
    return lista;
}

// Decides whether the tab content may show. Without a catalogue it may. With the fast home
// visible, only the first tab shows: index 0 gives true, index 2 gives false. While a snapshot is
// being restored without the fast home, or a load runs with no catalogue connected, the content is
// hidden on every tab.
void EstadoConchaPrincipal::avaliarPortao() {
    bool visivel = true;
    if (catalogo_) {
        // A stored copy stands in for the catalogue (the fast home shown, or the
        // snapshot being read), or a load runs with nothing of the user's in place.
        const bool soHomeRapida = catalogo_->homeRapidaVisivel();
        const bool emHomeRapida = catalogo_->aRestaurar() || soHomeRapida;
        const bool carregarSemCatalogo = catalogo_->aCarregar() && !catalogo_->ligado();
        visivel = (!emHomeRapida && !soHomeRapida && !carregarSemCatalogo) ||
                  (soHomeRapida && separadorAtual() == static_cast<int>(SeparadorNav::inicio));
    }
    // Only a real transition goes further, so repeated catalogue notifications neither emit the
    // signal again nor pull the focus back to the bar.
    if (visivel == conteudoVisivel_) {
        return;
    }
    conteudoVisivel_ = visivel;
    Q_EMIT conteudoVisivelMudou();
    // Hidden content cannot keep the focus, so in the wide layout it is handed to the current
    // tab's bar entry.
    if (!visivel && !compacto_) {
        Q_EMIT pedirFocoBarra(separadorAtual(), true);
    }
}

// Shows a tab and, for the channels tab, goes on to open the first channel of the history. This
// also happens when the channels tab was already showing. Out-of-range indices are ignored.
void EstadoConchaPrincipal::selecionarSeparador(int indice) {
    Roteador *r = roteador();
    if (!r || indice < 0 || indice >= numeroSeparadores) {
        return;
    }
    // The second argument is true when the chosen tab is already current. It is computed before
    // the router switches, since afterwards the comparison would hold for any tab.
    r->mostrarSeparador(indice, indice == r->separadorAtual());
    if (indice != static_cast<int>(SeparadorNav::canais) || !historico_ || !catalogo_ || historico_->ids().isEmpty()) {
        return;
    }
    const QString id = historico_->ids().first();
    const CanalPtr canal = catalogo_->canalPorId(id);
    // The history can name a channel that the catalogue does not return. The tab has been switched
    // by then and simply stays open.
    if (!canal) {
        return;
    }
    // The callback gets a guarded router and its own copy of the id, so it does not depend on this
    // object or on the locals of this call.
    QPointer<Roteador> destino(r);
    preabrirStreamENavegar(
        player_,
        [destino, id] {
            if (destino) {
                destino->empurrar(QStringLiteral("/player/canal/") + codificarComponente(id));
            }
        },
        canal->url, true);
}

void EstadoConchaPrincipal::tocarSeparadorCompacto(int indice) {
    if (deslocado_) {
        // The first tap on the collapsed bar only expands it.
        deslocado_ = false;
        Q_EMIT deslocadoMudou();
        return;
    }
    selecionarSeparador(indice);
}

void EstadoConchaPrincipal::abrirPesquisa(const QString &texto) {
    if (Roteador *r = roteador()) {
        // Text made only of spaces counts as no text and opens the plain search page. " news " is
        // trimmed first and gives a query for "news".
        const QString limpo = texto.trimmed();
        r->empurrar(limpo.isEmpty() ? QStringLiteral("/pesquisa")
                                    : QStringLiteral("/pesquisa?q=") + codificarComponente(limpo));
    }
}

void EstadoConchaPrincipal::abrirDefinicoes() {
    if (Roteador *r = roteador()) {
        r->empurrar(QStringLiteral("/definicoes"));
    }
}

void EstadoConchaPrincipal::abrirPerfis() {
    if (Roteador *r = roteador()) {
        r->empurrar(QStringLiteral("/perfis"));
    }
}

void EstadoConchaPrincipal::aoRolar(bool vertical, double deslocamento) {
    if (!vertical) {
        return;
    }
    // The limit itself does not count as scrolled: 40 leaves the bar expanded and 41 collapses it.
    // The signal fires only when the limit is crossed, not on every scroll step.
    const bool novo = deslocamento > limiarDeslocado;
    if (novo != deslocado_) {
        deslocado_ = novo;
        Q_EMIT deslocadoMudou();
    }
}

void EstadoConchaPrincipal::focarBarraNavegacao() {
    if (!compacto_) {
        Q_EMIT pedirFocoBarra(separadorAtual(), false);
    }
}

QJSValue EstadoConchaPrincipal::registarFocoConteudo(const QJSValue &acao) {
    // The key is the tab showing at the time of the call, so a screen has to register while its
    // own tab is current. A later registration for the same tab replaces the earlier one.
    focoConteudoPorSeparador_.insert(separadorAtual(), acao);
    return acao;
}

QJSValue EstadoConchaPrincipal::registarVoltar(const QJSValue &acao) {
    voltarPorSeparador_.insert(separadorAtual(), acao);
    return acao;
}

bool EstadoConchaPrincipal::focarConteudo() {
    const QJSValue acao = focoConteudoPorSeparador_.value(separadorAtual());
    // A tab with nothing registered yields a default QJSValue, which is not callable, so absent
    // and unusable actions are handled alike.
    if (!acao.isCallable()) {
        return false;
    }
    chamarAcao(acao);
    return true;
}

// Gives the tab's own Back action its turn, then asks for the focus on the bar whether or not
// there was one. With the focus already on the bar, or in the compact layout, there is nothing to
// go back to.
void EstadoConchaPrincipal::voltar() {
    if (compacto_ || focoNaBarra_) {
        return;
    }
    const QJSValue acao = voltarPorSeparador_.value(separadorAtual());
    if (acao.isCallable()) {
        chamarAcao(acao);
    }
    Q_EMIT pedirFocoBarra(separadorAtual(), true);
}

bool EstadoConchaPrincipal::existeEntrada(int entrada) const {
    if (entrada < 0 || entrada >= numeroEntradas) {
        return false;
    }
    return entrada != entradaOrdenar || !tipoOrdenacao().isEmpty();
}

// Works out what a key does on the wide bar, without moving the bar's focus itself: the caller
// reads focar and acts on it. A focada outside 0 to 8 leaves the key unhandled.
QVariantMap EstadoConchaPrincipal::teclaBarra(int tecla, int focada) {
    QVariantMap r{{QStringLiteral("tratada"), false}, {QStringLiteral("focar"), -1}};
    if (focada < 0 || focada >= numeroEntradas) {
        return r;
    }
    if (tecla == Qt::Key_Right || tecla == Qt::Key_Left) {
        const int passo = tecla == Qt::Key_Right ? 1 : -1;
        int proxima = focada + passo;
        // Only the sort entry can be missing inside the row, so one extra step is enough. On the
        // first tab, Right from 5 meets 6, which does not exist there, and lands on 7; Left from 7
        // lands on 5.
        if (!existeEntrada(proxima) && proxima == entradaOrdenar) {
            proxima += passo;
        }
        // Left and Right count as handled even at the ends. Left from 0 gives handled with focar
        // -1, so the focus stays where it is.
        r.insert(QStringLiteral("tratada"), true);
        if (existeEntrada(proxima)) {
            r.insert(QStringLiteral("focar"), proxima);
        }
        return r;
    }
    if (tecla == Qt::Key_Down) {
        // Without content to take it, Down passes on (the shell offers it to the demo chip).
        r.insert(QStringLiteral("tratada"), focarConteudo());
    }
    return r;
}

bool EstadoConchaPrincipal::recuperarFoco(int tecla, bool nadaUtilComFoco) {
    switch (tecla) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Select:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        break;
    default:
        return false;
    }
    const Roteador *r = roteador();
    // A page above the shell deals with its own focus, so recovery applies only with the shell on
    // top. A missing router does not prevent it.
    if (!nadaUtilComFoco || (r && !r->conchaNoTopo())) {
        return false;
    }
    // Down prefers the content and falls back to the bar when the current tab has no action to
    // run.
    if (tecla == Qt::Key_Down && focarConteudo()) {
        return true;
    }
    focarBarraNavegacao();
    return true;
}

QVariantList EstadoConchaPrincipal::opcoesOrdenacao() const {
    const QString tipo = tipoOrdenacao();
    QVariantList lista;
    if (tipo.isEmpty()) {
        return lista;
    }
    const OrdemVod atual = ordemVod_ ? ordemVod_->ordemDe(tipo) : OrdemVod::recentes;
    for (const auto &o : opcoesOrdem) {
        lista.append(QVariantMap{{QStringLiteral("valor"), nomeOrdemVod(o.ordem)},
                                 {QStringLiteral("chave"), QString::fromLatin1(o.chave)},
                                 {QStringLiteral("selecionado"), o.ordem == atual}});
    }
    return lista;
}

void EstadoConchaPrincipal::escolherOrdenacao(const QString &valor) {
    const QString tipo = tipoOrdenacao();
    const auto ordem = ordemVodDeNome(valor);
    // Drops names that match no order and calls made on a tab without sorting, so a stored
    // preference is not overwritten with a bad value.
    if (tipo.isEmpty() || !ordem || !ordemVod_) {
        return;
    }
    ordemVod_->definirOrdem(tipo, *ordem);
}

namespace {
// The menu's answer is applied to the kind it was opened for, whatever tab shows by then.
QCoro::Task<> perguntarOrdenacao(QPointer<PreferenciasOrdemVod> ordem, QString tipo, bool compacto,
                                 QPointer<QQuickItem> ancora, QList<OpcaoEscolha> opcoes, QVariant atual,
                                 QString titulo) {
    // The coroutine is suspended while the menu is open and the caller has long returned, so its
    // parameters are values or guarded pointers, not references.
    std::optional<QVariant> escolha;
    if (compacto) {
        OpcoesFolha o;
        o.selecionado = atual;
        auto pedido = mostrarFolhaOpcoes(std::move(opcoes), std::move(titulo), o);
        escolha = co_await pedido;
    } else {
        auto pedido = mostrarMenuAncorado(std::move(ancora), std::move(opcoes), std::move(atual));
        escolha = co_await pedido;
    }
    // A dismissal leaves escolha empty, and the preferences may have been destroyed during the
    // wait. Either way nothing is written.
    if (!escolha || !ordem) {
        co_return;
    }
    if (const auto valor = ordemVodDeNome(escolha->toString())) {
        ordem->definirOrdem(tipo, *valor);
    }
}
} // namespace

// Builds the choices from opcoesOrdenacao, so that menu and QML list agree on order and selection,
// then leaves the waiting to perguntarOrdenacao.
void EstadoConchaPrincipal::abrirMenuOrdenacao(QQuickItem *ancora) {
    const QString tipo = tipoOrdenacao();
    if (tipo.isEmpty() || !ordemVod_) {
        return;
    }
    QList<OpcaoEscolha> opcoes;
    QVariant atual;
    for (const QVariant &o : opcoesOrdenacao()) {
        const QVariantMap m = o.toMap();
        const QString chave = m.value(QStringLiteral("chave")).toString();
        OpcaoEscolha opcao;
        opcao.valor = m.value(QStringLiteral("valor"));
        // Labels are translated here because opcoesOrdenacao returns only message keys.
        opcao.rotulo = textoDe(mensagens(), chave);
        opcoes.append(opcao);
        if (m.value(QStringLiteral("selecionado")).toBool()) {
            atual = opcao.valor;
        }
    }
    const QString titulo = textoDe(mensagens(), QStringLiteral("ordenar"));
    iniciarTarefa(perguntarOrdenacao(ordemVod_, tipo, compacto_, QPointer<QQuickItem>(ancora), std::move(opcoes),
                                     std::move(atual), titulo));
}

} // namespace zuna
