/*
 * Pairs the stored playback preferences with their labels and lets the user change them through an
 * options sheet. The language, quality and buffer tables serve both sides: the getters look up the
 * current value in them with rotuloDe(), and escolher() offers the same entries, so row and sheet
 * agree. The slots that open a sheet differ only in the Seletor they pass. escolher() switches on
 * it twice, first to fill the sheet and, after the wait, to store the pick.
 */
#include "ui/settings/estado_ecra_reproducao.h"

#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/localizacoes_qml.h"
#include "l10n/rotulos_tempo.h"
#include "sync/sincronizacao_watch_next.h"
#include "ui/kit/modais.h"

namespace zuna {

namespace {

// Appends the ten languages to a list that already holds the special entry, which therefore comes
// first in the sheet. The codes are the values that get stored; only the labels follow the
// interface language.
RotulosOpcoes comIdiomas(const AppLocalizations &m, RotulosOpcoes primeiro) {
    primeiro.append({
        {QStringLiteral("pt"), m.portugues()},
        {QStringLiteral("en"), m.ingles()},
        {QStringLiteral("es"), m.espanhol()},
        {QStringLiteral("fr"), m.frances()},
        {QStringLiteral("de"), m.alemao()},
        {QStringLiteral("it"), m.italiano()},
        {QStringLiteral("tr"), m.turco()},
        {QStringLiteral("nl"), m.holandes()},
        {QStringLiteral("pl"), m.polaco()},
        {QStringLiteral("ru"), m.russo()},
    });
    return primeiro;
}

// The value of each entry is the number of seconds. Its label comes from rotularPassoSegundos(),
// which the row getters also call, so both show a step in the same words.
RotulosOpcoes passos(const AppLocalizations &m, std::initializer_list<int> segundos) {
    RotulosOpcoes r;
    for (const int s : segundos) {
        r.append({s, rotularPassoSegundos(m, s)});
    }
    return r;
}

// These two stand for "nothing stored" in the sheets, where each option needs a value. The
// settings hold an empty optional instead, and escolher() converts in both directions. Neither may
// be equal to a language code.
const QString desligado = QStringLiteral("off");
const QString original = QStringLiteral("original");

} // namespace

RotulosOpcoes rotulosIdiomaLegenda(const AppLocalizations &m) { return comIdiomas(m, {{desligado, m.desligadas()}}); }

RotulosOpcoes rotulosIdiomaAudio(const AppLocalizations &m) { return comIdiomas(m, {{original, m.original()}}); }

RotulosOpcoes rotulosQualidade(const AppLocalizations &m) {
    // Enum values are kept as int so that they compare equal to the int the getters pass to
    // rotuloDe() and can be read back with toInt().
    return {{int(QualidadePreferida::automatica), m.automatica()},
            {int(QualidadePreferida::ate1080), m.ate1080p()},
            {int(QualidadePreferida::ate720), m.ate720p()}};
}

RotulosOpcoes rotulosPerfilBuffer(const AppLocalizations &m) {
    return {{int(PerfilBuffer::automatico), m.automatico()},
            {int(PerfilBuffer::rapido), m.arranqueRapido()},
            {int(PerfilBuffer::estavel), m.maisEstavel()}};
}

RotulosOpcoes rotulosPassoSeek(const AppLocalizations &m) { return passos(m, {5, 10, 15, 30, 60}); }

RotulosOpcoes rotulosPassoBarra(const AppLocalizations &m) { return passos(m, {10, 30, 60, 120, 300, 600}); }

// The first entry with an equal value gives the label. A value outside the table is shown as its
// own text: a stored "sv" would read "sv" rather than leave the row blank.
QString rotuloDe(const RotulosOpcoes &rotulos, const QVariant &valor) {
    for (const auto &[v, rotulo] : rotulos) {
        if (v == valor) {
            return rotulo;
        }
    }
    return valor.toString();
}

// The parameters are taken by value on purpose: the coroutine's frame keeps its own copies, so the
// caller's strings and lists need not outlive the open sheet.
QCoro::Task<std::optional<QVariant>> escolherOpcao(QString titulo, RotulosOpcoes rotulos, QVariant atual,
                                                   QString icone, QString subtitulo) {
    QList<OpcaoEscolha> opcoes;
    for (const auto &[valor, rotulo] : rotulos) {
        opcoes.append({valor, rotulo, std::nullopt, icone, std::nullopt});
    }
    OpcoesFolha folha;
    folha.subtitulo = subtitulo;
    folha.selecionado = atual;
    auto aberta = mostrarFolhaOpcoes(opcoes, titulo, folha);
    co_return co_await std::move(aberta);
}

EstadoEcraReproducao::EstadoEcraReproducao(QObject *parent) : EstadoPaginaDefinicoes(parent) {}

void EstadoEcraReproducao::ligarServicos(const ServicosApp &servicos) {
    SincronizacaoWatchNext *watchNext = servicos.watchNext;
    // Stopping here for the same object also avoids a second connection, which would raise mudou
    // twice for each change.
    if (watchNext == watchNext_) {
        return;
    }
    // The former object may live on, so its connections to this page are cut; otherwise its
    // changes would still reach the bindings.
    if (watchNext_) {
        disconnect(watchNext_, nullptr, this, nullptr);
    }
    watchNext_ = watchNext;
    if (watchNext) {
        // Signal to signal: a change of availability makes the bindings read mostrarWatchNext()
        // again.
        connect(watchNext, &SincronizacaoWatchNext::disponibilidadeMudou, this, &EstadoEcraReproducao::mudou);
    }
    Q_EMIT dependenciasMudaram();
    Q_EMIT mudou();
}

void EstadoEcraReproducao::definirClasseAparelho(ClasseAparelho classe) {
    classe_ = classe;
    Q_EMIT mudou();
}

QString EstadoEcraReproducao::rotuloLegenda() const {
    if (!m() || !definicoes_) {
        return {};
    }
    // An empty optional becomes "off", whose entry stands first in the table, so an unset language
    // shows the label for no subtitles.
    return rotuloDe(rotulosIdiomaLegenda(*m()), definicoes_->idiomaLegendaPredefinido().value_or(desligado));
}

QString EstadoEcraReproducao::rotuloAudio() const {
    if (!m() || !definicoes_) {
        return {};
    }
    return rotuloDe(rotulosIdiomaAudio(*m()), definicoes_->idiomaAudioPredefinido().value_or(original));
}

bool EstadoEcraReproducao::playerInterno() const {
    // Without settings the answer is true: only an explicitly stored external player turns it off.
    return !definicoes_ || definicoes_->modoPlayer() != ModoPlayer::externo;
}

QString EstadoEcraReproducao::rotuloQualidade() const {
    return m() && definicoes_ ? rotuloDe(rotulosQualidade(*m()), int(definicoes_->qualidadePreferida())) : QString();
}

QString EstadoEcraReproducao::rotuloBuffer() const {
    return m() && definicoes_ ? rotuloDe(rotulosPerfilBuffer(*m()), int(definicoes_->perfilBuffer())) : QString();
}

QString EstadoEcraReproducao::rotuloPassoSeek() const {
    // The label is made from the number and not looked up, so a stored step that the sheet does
    // not offer, such as 20, is still written as a step.
    return m() && definicoes_ ? rotularPassoSegundos(*m(), definicoes_->passoSeekSegundos()) : QString();
}

bool EstadoEcraReproducao::mostrarPassoBarra() const {
    // A class given through definirClasseAparelho() takes precedence over the detected one. The
    // row is then hidden for phones and tablets and shown for any other class.
    const ClasseAparelho classe = classe_.value_or(factosAparelho().classe);
    return classe != ClasseAparelho::telemovel && classe != ClasseAparelho::tablet;
}

QString EstadoEcraReproducao::rotuloPassoBarra() const {
    return m() && definicoes_ ? rotularPassoSegundos(*m(), definicoes_->passoBarraSegundos()) : QString();
}

bool EstadoEcraReproducao::ecraInteiro() const { return definicoes_ && definicoes_->ecraInteiroAoReproduzir(); }

QString EstadoEcraReproducao::subtituloEcraInteiro() const {
    if (!m()) {
        return {};
    }
    return ecraInteiro() ? m()->filmesECanaisAbremEmEcraInteiroEA() : m()->desligadoOVideoAbreNaJanelaF11Ou();
}

// Needs the service as well as its present availability, so the row stays hidden until
// ligarServicos() has delivered one.
bool EstadoEcraReproducao::mostrarWatchNext() const { return watchNext_ && watchNext_->disponivelAgora(); }

bool EstadoEcraReproducao::watchNextAtivo() const { return definicoes_ && definicoes_->watchNextAtivo(); }

QString EstadoEcraReproducao::subtituloWatchNext() const {
    if (!m()) {
        return {};
    }
    return watchNextAtivo() ? m()->oQueEstaAVerApareceEmContinuarAVer() : m()->desligadoAZunaTirouAsSuasLinhasDa();
}

void EstadoEcraReproducao::escolherIdiomaLegenda() { iniciarTarefa(escolher(Seletor::idiomaLegenda)); }
void EstadoEcraReproducao::escolherIdiomaAudio() { iniciarTarefa(escolher(Seletor::idiomaAudio)); }
void EstadoEcraReproducao::escolherQualidade() { iniciarTarefa(escolher(Seletor::qualidade)); }
void EstadoEcraReproducao::escolherPerfilBuffer() { iniciarTarefa(escolher(Seletor::perfilBuffer)); }
void EstadoEcraReproducao::escolherPassoSeek() { iniciarTarefa(escolher(Seletor::passoSeek)); }
void EstadoEcraReproducao::escolherPassoBarra() { iniciarTarefa(escolher(Seletor::passoBarra)); }

// Only writes to the settings and raises no signal of its own; without settings the switch has no
// effect.
void EstadoEcraReproducao::definirEcraInteiro(bool valor) {
    if (definicoes_) {
        definicoes_->definirEcraInteiroAoReproduzir(valor);
    }
}

void EstadoEcraReproducao::definirWatchNextAtivo(bool valor) {
    if (definicoes_) {
        definicoes_->definirWatchNextAtivo(valor);
    }
}

// The messages and the page's members are used only before the wait. What follows needs just the
// local settings pointer and the selector, so a pick can be stored even if the page has gone by
// then.
QCoro::Task<> EstadoEcraReproducao::escolher(Seletor seletor) {
    if (!m() || !definicoes_) {
        co_return;
    }
    const AppLocalizations &l = *m();
    QPointer<Definicoes> definicoes = definicoes_;
    QString titulo;
    RotulosOpcoes rotulos;
    QVariant atual;
    QString icone;
    QString subtitulo;
    switch (seletor) {
    case Seletor::idiomaLegenda:
        titulo = l.legendasPorOmissao();
        rotulos = rotulosIdiomaLegenda(l);
        atual = definicoes->idiomaLegendaPredefinido().value_or(desligado);
        icone = QStringLiteral("subtitles");
        break;
    case Seletor::idiomaAudio:
        titulo = l.audioPorOmissao();
        rotulos = rotulosIdiomaAudio(l);
        atual = definicoes->idiomaAudioPredefinido().value_or(original);
        icone = QStringLiteral("audiotrack");
        subtitulo = l.numaSerieMudarOAudioAMeioFicaPara();
        break;
    case Seletor::qualidade:
        titulo = l.qualidadeMaximaDefinicoes();
        rotulos = rotulosQualidade(l);
        // Converted to int to match the values in the table; the buffer profile does the same.
        atual = int(definicoes->qualidadePreferida());
        icone = QStringLiteral("hd");
        break;
    case Seletor::perfilBuffer:
        titulo = l.bufferInicial();
        rotulos = rotulosPerfilBuffer(l);
        atual = int(definicoes->perfilBuffer());
        icone = QStringLiteral("speed");
        break;
    case Seletor::passoSeek:
        titulo = l.saltoDoComando();
        rotulos = rotulosPassoSeek(l);
        // Steps are plain seconds and need no conversion in either direction.
        atual = definicoes->passoSeekSegundos();
        icone = QStringLiteral("fast_forward");
        break;
    case Seletor::passoBarra:
        titulo = l.saltoNaBarraDeProgresso();
        rotulos = rotulosPassoBarra(l);
        atual = definicoes->passoBarraSegundos();
        icone = QStringLiteral("linear_scale");
        break;
    }
    auto folha = escolherOpcao(titulo, rotulos, atual, icone, subtitulo);
    const std::optional<QVariant> escolha = co_await std::move(folha);
    // Nothing is written if the sheet was dismissed or the settings were destroyed while it was
    // open.
    if (!escolha || !definicoes) {
        co_return;
    }
    switch (seletor) {
    case Seletor::idiomaLegenda: {
        const QString codigo = escolha->toString();
        // The way back: "off" clears the stored language, while a pick of "pt" is stored as "pt".
        // The audio case does the same with "original".
        definicoes->definirIdiomaLegenda(codigo == desligado ? std::nullopt : std::optional<QString>(codigo));
        break;
    }
    case Seletor::idiomaAudio: {
        const QString codigo = escolha->toString();
        definicoes->definirIdiomaAudio(codigo == original ? std::nullopt : std::optional<QString>(codigo));
        break;
    }
    // The cast back is valid because the sheet offered only numbers made from enumerators in
    // rotulosQualidade(); an entry added there must also come from the enum.
    case Seletor::qualidade: definicoes->definirQualidadePreferida(QualidadePreferida(escolha->toInt())); break;
    case Seletor::perfilBuffer: definicoes->definirPerfilBuffer(PerfilBuffer(escolha->toInt())); break;
    case Seletor::passoSeek: definicoes->definirPassoSeek(escolha->toInt()); break;
    case Seletor::passoBarra: definicoes->definirPassoBarra(escolha->toInt()); break;
    }
}

} // namespace zuna
