/*
 * Turns the updater's events into a phase and derives the screen's texts, button labels and boxes
 * from that phase and the checker's offer. avancar starts a run on atualizador_, whose callback
 * feeds aplicar; aplicar stores the event's data in fase_ and the fields beside it, then emits
 * mudou so that bound properties are read again. The getters compute their result on each read, so
 * a change to those fields must be followed by mudou. Leaving an offer goes through podeSair,
 * which holds the user back only when the offer is mandatory. Until messages exist, the translated
 * texts come out empty.
 */
#include "ui/atualizacao/estado_ecra_atualizacao.h"

#include "core/aparelho.h"
#include "l10n/app_localizations.h"
#include "l10n/localizacoes_qml.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/navegacao/roteador.h"
#include "updates/verificador_atualizacoes.h"

#include <QVariantMap>
#include <cmath>

namespace zuna {

namespace {

QVariantMap caixa(const QString &icone, const QString &texto, bool erro = false) {
    return {{QStringLiteral("icone"), icone}, {QStringLiteral("texto"), texto}, {QStringLiteral("erro"), erro}};
}

qint64 arredondar(double valor) {
    return static_cast<qint64>(std::round(valor)); // halves away from zero
}

} // namespace

EstadoEcraAtualizacao::EstadoEcraAtualizacao(QObject *parent)
    : ModeloComEscopo(parent), noPrimario_(new NoFoco(QStringLiteral("atualizar-primario"), this)),
      noSecundario_(new NoFoco(QStringLiteral("atualizar-secundario"), this)) {
}

EstadoEcraAtualizacao::~EstadoEcraAtualizacao() {
    // Closing the screen stops the updater at its next event.
    if (subscricao_) {
        subscricao_->cancelar();
    }
}

// Only the checker is followed: its offer may appear, change or vanish while the screen is open,
// and the forwarded mudou makes bindings read it again. The updater reports through the callback
// given in avancar instead.
void EstadoEcraAtualizacao::tomarServicos(const ServicosApp &s) {
    seguirDependencia(this, verificador_, s.atualizacoes, &VerificadorAtualizacoes::mudou);
    definirDependencia(this, atualizador_, s.atualizador);
    definirDependencia(this, roteador_, s.roteador);
}

void EstadoEcraAtualizacao::aoMudarMensagens() {
    Q_EMIT mudou();
}

void EstadoEcraAtualizacao::definirContinuacao(const QString &continuacao) {
    continuacao_ = continuacao;
    Q_EMIT mudou();
}

const AppLocalizations *EstadoEcraAtualizacao::textos() const {
    return mensagens() ? &mensagens()->localizacoes() : nullptr;
}

// Guards the manifest: this class dereferences ultimoManifesto only after this returned true. The
// test of verificador_ matters too, as the QPointer turns null when the checker is destroyed.
bool EstadoEcraAtualizacao::temOferta() const {
    return verificador_ && verificador_->ultimoManifesto();
}

bool EstadoEcraAtualizacao::obrigatoria() const {
    return temOferta() && verificador_->ultimoManifesto()->obrigatoria;
}

QString EstadoEcraAtualizacao::versao() const {
    return temOferta() ? verificador_->ultimoManifesto()->versao : QString();
}

QString EstadoEcraAtualizacao::etiqueta() const {
    const auto *l = textos();
    if (!l) {
        return {};
    }
    return obrigatoria() ? l->atualizacaoNecessaria() : l->versaoNova();
}

void EstadoEcraAtualizacao::avancar() {
    // While one run downloads or installs, the button is gone; a key that
    // still reaches it must not start a second run over the first.
    if (!temOferta() || !atualizador_ || fase_ == transferir || fase_ == instalar) {
        return;
    }
    // A retry can come from erro, loja or permissao with the earlier run's subscription still
    // held, so that one is cancelled before its handle is replaced below.
    if (subscricao_) {
        subscricao_->cancelar();
    }
    // The state is reset before iniciar, so an event delivered during that call is not overwritten
    // afterwards. falhas_ keeps its count, because podeSair adds up failures across tries.
    fase_ = transferir;
    progresso_ = 0.0;
    falha_.reset();
    // Should the updater call back after the screen is gone, this pointer is null and the event is
    // dropped, where a bare captured this would dangle.
    QPointer<EstadoEcraAtualizacao> vivo(this);
    subscricao_ = atualizador_->iniciar(*verificador_->ultimoManifesto(), [vivo](const EventoAtualizacao &evento) {
        if (vivo) {
            vivo->aplicar(evento);
        }
    });
    Q_EMIT mudou();
}

// Picks the branch by the event's type at compile time. The last branch takes whatever the named
// ones do not and assigns it to falha_, so a new event type that is not a failure needs its own
// branch above it.
void EstadoEcraAtualizacao::aplicar(const EventoAtualizacao &evento) {
    std::visit(
        [this](const auto &e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, ProgressoTransferencia>) {
                fase_ = transferir;
                progresso_ = e.fracao;
                recebidos_ = e.recebidos;
                total_ = e.total;
            } else if constexpr (std::is_same_v<T, InstalacaoEmCurso>) {
                fase_ = instalar;
            } else if constexpr (std::is_same_v<T, LojaAberta>) {
                fase_ = loja;
                loja_ = e.loja;
            } else if constexpr (std::is_same_v<T, PermissaoNecessaria>) {
                fase_ = permissao;
                podePedir_ = e.podePedir;
            } else {
                fase_ = erro;
                falha_ = e;
                ++falhas_;
            }
        },
        evento);
    Q_EMIT mudou();
}

// A motive listed here unlocks leaving at the first failure; one that falls to default, such as
// semLigacao, counts as worth a second try.
bool EstadoEcraAtualizacao::semRemedio(MotivoFalhaInstalacao motivo) {
    switch (motivo) {
    case MotivoFalhaInstalacao::foraDoInstalador:
    case MotivoFalhaInstalacao::foraDaLoja:
    case MotivoFalhaInstalacao::indisponivel:
        return true;
    default:
        return false;
    }
}

// Example for a mandatory offer: semLigacao once gives falhas_ 1 and false; a retry moves to
// transferir, still false; failing again gives falhas_ 2 and true. With foraDaLoja the first
// failure is enough. Starting yet another try locks leaving again until that try fails.
bool EstadoEcraAtualizacao::podeSair() const {
    if (!obrigatoria()) {
        return true;
    }
    // A mandatory offer this program cannot install locks no one out: once the
    // updater says it cannot, or a second try fails too, the user goes on.
    return fase_ == erro && falha_ && (semRemedio(falha_->motivo) || falhas_ >= 2);
}

// Checks podeSair itself, since a call can arrive while leaving is not allowed, whatever the
// buttons show.
void EstadoEcraAtualizacao::sair() {
    if (!podeSair()) {
        return;
    }
    if (verificador_) {
        verificador_->adiar();
    }
    sairDoEcra();
}

// Going back wins over continuacao_, which serves a screen with nothing beneath it. With neither,
// or without a router, the screen stays.
void EstadoEcraAtualizacao::sairDoEcra() {
    if (!roteador_) {
        return;
    }
    if (roteador_->podeRetirar()) {
        roteador_->retirar();
    } else if (!continuacao_.isEmpty()) {
        roteador_->ir(continuacao_);
    }
}

// Leaves in fewer phases than sair does: in transferir, instalar and loja the request is consumed
// without effect, even for an optional offer.
bool EstadoEcraAtualizacao::voltar() {
    if (podeSair() && (fase_ == oferta || fase_ == permissao || fase_ == erro || fase_ == pronta)) {
        sair();
    }
    // The screen never lets a back request leave it by itself.
    return true;
}

// Goes straight to sairDoEcra, as without an offer there is nothing for adiar to postpone.
void EstadoEcraAtualizacao::aoMostrar() {
    if (!temOferta()) {
        sairDoEcra();
    }
}

// Three pieces mean exactly two asterisks. A text with a single one splits into two pieces and is
// returned whole, asterisk included.
QStringList EstadoEcraAtualizacao::dividirTitulo(const QString &titulo) {
    const QStringList partes = titulo.split(QLatin1Char('*'));
    return partes.size() == 3 ? partes : QStringList{titulo};
}

QString EstadoEcraAtualizacao::textoPercentagem(double progresso) {
    if (!(progresso > 0.0)) {
        return {};
    }
    return QString::number(arredondar(std::clamp(progresso * 100.0, 0.0, 100.0))) + QLatin1Char('%');
}

// Raw text, asterisks included; partesTitulo splits it for display. The switch has no default
// label, so a compiler's enum warning can point at a phase added later.
QString EstadoEcraAtualizacao::titulo() const {
    const auto *l = textos();
    if (!l) {
        return {};
    }
    switch (fase_) {
    case oferta:
        return obrigatoria() ? l->atualizeAZuna() : l->haUmaNovaZuna();
    case permissao:
        return podePedir_ ? l->quaseLa() : l->esteAparelhoNaoMostraOEcraDe();
    case transferir:
    case instalar:
        return l->aAtualizarAZuna();
    case pronta:
        return l->prontaAInstalar();
    case loja:
        return loja_ == LojaApp::amazon ? l->atualizeNaAmazonAppstore() : l->atualizeNaMicrosoftStore();
    case erro:
        return l->naoFoiPossivelAtualizar();
    }
    return {};
}

QStringList EstadoEcraAtualizacao::partesTitulo() const {
    return dividirTitulo(titulo());
}

QString EstadoEcraAtualizacao::subtitulo() const {
    const auto *l = textos();
    if (!l) {
        return {};
    }
    switch (fase_) {
    case oferta:
        return obrigatoria() ? l->estaVersaoJaNaoFuncionaInstaleA() : l->umaVersaoMaisRecenteEstaProntaA();
    case permissao:
        return podePedir_ ? l->oAndroidPrecisaDaSuaAutorizacaoUma() : l->oAndroidBloqueouAInstalacaoNeste();
    case transferir:
    case instalar:
        return l->aZunaVaiFecharEAbrirSozinhaQuando();
    case pronta:
        return l->aVersaoFoiTransferida(versao());
    case loja:
        return loja_ == LojaApp::amazon ? l->aPaginaDaZunaAbriuNaAmazonAppstore()
                                         : l->aPaginaDaZunaAbriuNaMicrosoftStore();
    case erro:
        return l->nadaFoiAlteradoASuaZunaContinua();
    }
    return {};
}

// The steps heading goes with the steps box in caixas, so both disappear when podePedir_ is false.
QString EstadoEcraAtualizacao::linhaEstado() const {
    const auto *l = textos();
    if (!l) {
        return {};
    }
    switch (fase_) {
    case permissao:
        return podePedir_ ? NucleoLocalizacoes::emMaiusculas(l->passos()) : QString();
    case transferir:
        return NucleoLocalizacoes::emMaiusculas(l->aTransferir());
    case instalar:
        return NucleoLocalizacoes::emMaiusculas(l->aInstalar());
    default:
        return {};
    }
}

// Needs messages to exist, as l is used without a test; caixas, its caller, returns early when
// there are none.
QString EstadoEcraAtualizacao::textoFalha() const {
    const auto *l = textos();
    if (!falha_) {
        return l->naoFoiPossivelAtualizarTenteOutra();
    }
    switch (falha_->motivo) {
    case MotivoFalhaInstalacao::foraDoInstalador:
        return l->estaZunaNaoFoiInstaladaPelo();
    case MotivoFalhaInstalacao::semLigacao:
        return l->semLigacaoTenteOutraVezQuandoARede();
    case MotivoFalhaInstalacao::semVersao:
        return l->aVersaoNovaAindaNaoEstaDisponivel();
    case MotivoFalhaInstalacao::falhou:
        return l->falhouAAtualizacao();
    case MotivoFalhaInstalacao::foraDaLoja:
        return l->estaZunaNaoFoiInstaladaPela();
    case MotivoFalhaInstalacao::lojaNaoAbriu:
        return l->naoFoiPossivelAbrirAMicrosoftStore();
    case MotivoFalhaInstalacao::amazonNaoAbriu:
        return l->naoFoiPossivelAbrirAAmazonAppstore();
    case MotivoFalhaInstalacao::indisponivel:
        return l->aInstalacaoAutomaticaAindaNaoEsta();
    }
    return l->naoFoiPossivelAtualizarTenteOutra();
}

QVariantList EstadoEcraAtualizacao::caixas() const {
    const auto *l = textos();
    if (!l) {
        return {};
    }
    switch (fase_) {
    case permissao:
        return podePedir_ ? QVariantList{caixa(QStringLiteral("list"), l->passosPermitirInstalacao())}
                          : QVariantList{caixa(QStringLiteral("block"), l->instaleAVersaoNovaManualmenteNo(), true)};
    case transferir:
        return {caixa(QStringLiteral("info"), l->mantenhaOAparelhoLigadoAteAcabar())};
    case instalar:
        // Desktop gets only the reopening hint; other devices first get the one about the question
        // Android will ask.
        if (factosAparelho().classe == ClasseAparelho::desktop) {
            return {caixa(QStringLiteral("restart_alt"), l->quandoAcabarSeAZunaNaoReabrir())};
        }
        return {caixa(QStringLiteral("privacy_tip"), l->oAndroidVaiPerguntarPretende()),
                caixa(QStringLiteral("restart_alt"), l->quandoAcabarSeAZunaNaoReabrir())};
    case pronta:
        return {caixa(QStringLiteral("check_circle"), l->transferenciaConcluidaAAppVai())};
    case loja:
        return {caixa(QStringLiteral("open_in_new"), l->carregueEmAtualizarNaStoreAZuna())};
    case erro:
        return {caixa(QStringLiteral("error"), textoFalha(), true)};
    case oferta:
        return {};
    }
    return {};
}

QVariantList EstadoEcraAtualizacao::notas() const {
    if (fase_ != oferta || !temOferta()) {
        return {};
    }
    const auto &m = *verificador_->ultimoManifesto();
    // A copy, so the filtering below leaves the checker's manifest untouched. A manifest without a
    // per-version list becomes one entry made of its own version and notes.
    QList<NotasVersao> entradas = m.versoes;
    if (entradas.isEmpty()) {
        entradas.append({m.versao, m.notas});
    }
    // Must run before the labels are chosen, because they depend on how many entries remain: two
    // versions of which one has no notes leave a single entry, shown without a label.
    entradas.removeIf([](const NotasVersao &e) { return e.notas.isEmpty(); });
    QVariantList lista;
    for (const auto &e : entradas) {
        QStringList notas;
        // At most five notes per version: seven give the first five, while three give all three.
        for (const auto &n : e.notas.mid(0, 5)) {
            notas << QStringLiteral("•  ") + n;
        }
        lista.append(QVariantMap{{QStringLiteral("versao"), entradas.size() >= 2 ? e.versao : QString()},
                                 {QStringLiteral("notas"), notas}});
    }
    return lista;
}

// The value is -1 in transferir until a positive fraction arrives, and also in instalar, where
// mostrarProgresso is still true and the bar is therefore indeterminate.
double EstadoEcraAtualizacao::progressoMostrado() const {
    return fase_ == transferir && progresso_ > 0.0 ? progresso_ : -1.0;
}

QString EstadoEcraAtualizacao::percentagem() const {
    return fase_ == transferir ? textoPercentagem(progresso_) : QString();
}

// Needs both sizes, since either may be unknown. They are shown in whole units of 1048576 bytes:
// 5767168 bytes are 5.5 units and appear as 6.
QString EstadoEcraAtualizacao::textoTamanho() const {
    const auto *l = textos();
    if (!l || fase_ != transferir || !recebidos_ || !total_) {
        return {};
    }
    const auto mb = [](qint64 bytes) { return arredondar(static_cast<double>(bytes) / 1048576.0); };
    return l->tamanhoTransferido(mb(*recebidos_), mb(*total_));
}

// The offer is tested in every phase because the checker may lose it at any time, and avancar
// would then do nothing.
QString EstadoEcraAtualizacao::rotuloPrimario() const {
    const auto *l = textos();
    if (!l || !temOferta()) {
        return {};
    }
    switch (fase_) {
    case oferta:
        return l->atualizarAgora();
    case permissao:
        return podePedir_ ? l->abrirDefinicoes() : QString();
    case transferir:
    case instalar:
        return {};
    case pronta:
        return l->reiniciarAgora();
    case loja:
        return l->abrirAStoreDeNovo();
    case erro:
        return l->tentarNovamente();
    }
    return {};
}

// In oferta, loja and erro the label follows podeSair, so among these a mandatory offer shows it
// only in erro, once a failure has unlocked leaving.
QString EstadoEcraAtualizacao::rotuloSecundario() const {
    const auto *l = textos();
    if (!l || !temOferta()) {
        return {};
    }
    switch (fase_) {
    case oferta:
    case loja:
    case erro:
        return podeSair() ? l->continuarSemAtualizar() : QString();
    case permissao:
        return podePedir_ ? l->cancelar() : l->continuarSemAtualizar();
    case pronta:
        // Shown for a mandatory offer too, where it does nothing.
        return l->continuarSemAtualizar();
    case transferir:
    case instalar:
        return {};
    }
    return {};
}

} // namespace zuna
