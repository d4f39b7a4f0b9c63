/*
 * Runs a speed and quality test against a chosen video source and turns its state into ready-made
 * maps and strings for QML. User actions, changed services and changed messages update a small set
 * of members (choice, token, progress, result, error), and reconstruir() then derives every
 * displayed value from them and emits mudou. The test is a coroutine that can outlive the page, so
 * it holds a QPointer to the page and a cancellation token of its own. The token in token_ marks
 * the current test, and an outcome counts only while the two match. Finished tests go into the
 * diagnosis history, which feeds the sections under the result.
 */
#include "ui/nettest/estado_ecra_teste_fornecedor.h"

#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/nucleo_localizacoes.h"
#include "nettest/historico_diagnostico.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/mensagem_erro.h"
#include "ui/kit/modais.h"
#include "ui/nettest/grafico_debito.h"

#include <algorithm>

namespace zuna {

namespace {

// The progress chart's window, as long as the delivery probe's.
constexpr int janelaProgresso = 15;

QVariantMap valorMedido(const QString &rotulo, const QString &texto, const QString &unidade) {
    return {{QStringLiteral("rotulo"), rotulo}, {QStringLiteral("valor"), texto}, {QStringLiteral("unidade"), unidade}};
}

// The skeleton names only the parts wanted (short month, day, hour, minute); their order and the
// 12 or 24 hour clock follow the locale.
QString dataHora(const AppLocalizations &l, const QDateTime &quando) {
    return formatarDataEsqueleto(l.localeName(), quando, u"MMMdjm");
}

} // namespace

// The limits are tested from the top down and are inclusive: 80 is green, 79 amber, 60 still amber
// and 59 red.
QString corPontuacao(int pontuacao) {
    if (pontuacao >= 80) {
        return QStringLiteral("#5BD98A");
    }
    if (pontuacao >= 60) {
        return QStringLiteral("#F5B301");
    }
    return QStringLiteral("#FF3B5C");
}

QString textoEstrelas(int estrelas) {
    // Clamping keeps both repeat counts from going negative and the text at five characters: 3
    // gives ★★★☆☆, 7 gives five full stars, -1 five empty ones.
    const int n = std::clamp(estrelas, 0, 5);
    return QString(n, QChar(0x2605)) + QString(5 - n, QChar(0x2606));
}

QString textoFaseTeste(const AppLocalizations &l, FaseTesteFornecedor fase) {
    switch (fase) {
    case FaseTesteFornecedor::aPreparar: return l.aPreparar();
    case FaseTesteFornecedor::latencia: return l.aMedirALatenciaDoPainel();
    case FaseTesteFornecedor::entrega: return l.aMedirAEntregaDeVideo();
    // The last phase leaves the switch for the final return, so there is a text on every path;
    // with no default label, compilers can warn when a new phase is not handled.
    case FaseTesteFornecedor::paralelo: break;
    }
    return l.aVerSeOPainelDaMaisEmParalelo();
}

// Keys are compared exactly, so a key renamed where the rating is made no longer matches here and
// falls through to the criterion's own label.
QString rotuloCriterio(const AppLocalizations &l, const CriterioAvaliacao &criterio) {
    const QString &k = criterio.chave;
    if (k == QLatin1String("continuidade")) {
        return l.continuidadeTravamentos();
    }
    if (k == QLatin1String("margem")) {
        return l.margemDeEntrega();
    }
    if (k == QLatin1String("falhas")) {
        return l.cortesEFalhas();
    }
    if (k == QLatin1String("arranque")) {
        return l.arranqueDoVideo();
    }
    if (k == QLatin1String("latencia")) {
        return l.latenciaDaApi();
    }
    if (k == QLatin1String("multiligacao")) {
        return l.segundaLigacao();
    }
    return criterio.rotulo;
}

// A choice that is no longer among the candidates is ignored, not reported: with ids 1 and 2,
// choosing 2 gives 2, while choosing 9 gives 1. With no candidates, both id and name are empty.
FonteEfetiva fonteEfetiva(const QList<std::pair<QString, QString>> &candidatas, const std::optional<QString> &escolhida) {
    if (escolhida) {
        for (const auto &[id, nome] : candidatas) {
            if (id == *escolhida) {
                return {id, nome};
            }
        }
    }
    if (!candidatas.isEmpty()) {
        return {candidatas.first().first, candidatas.first().second};
    }
    return {};
}

bool SeccoesHistorico::mostrar() const {
    // A comparison needs two sources to mean something, so a lone entry there does not open the
    // history by itself.
    return !daFonte.isEmpty() || comparacao.size() >= 2;
}

SeccoesHistorico seccoesHistorico(const HistoricoDiagnostico &historico, const QString &nome) {
    SeccoesHistorico s;
    for (const EntradaDiagnostico &e : historico.entradas()) {
        // History entries are matched by source name, not id, so tests recorded under another name
        // are left out. The size check stops at the first three matches in the order entradas()
        // gives.
        if (s.daFonte.size() < 3 && !e.simulado && e.conta == nome) {
            s.daFonte.append(e);
        }
    }
    for (const EntradaDiagnostico &e : historico.ultimaPorConta()) {
        if (!e.simulado) {
            s.comparacao.append(e);
        }
    }
    return s;
}

EstadoEcraTesteFornecedor::EstadoEcraTesteFornecedor(QObject *parent) : ModeloComEscopo(parent) {
}

EstadoEcraTesteFornecedor::~EstadoEcraTesteFornecedor() {
    // A running coroutine shares this token, so it sees the cancellation even after the page's own
    // pointer to it is gone.
    if (token_) {
        token_->cancelar();
    }
}

ControladorCatalogo *EstadoEcraTesteFornecedor::catalogo() const { return catalogo_; }
Definicoes *EstadoEcraTesteFornecedor::definicoes() const { return definicoes_; }
HistoricoDiagnostico *EstadoEcraTesteFornecedor::historico() const { return historico_; }

void EstadoEcraTesteFornecedor::tomarServicos(const ServicosApp &s) {
    // The same slot serves all three services: any change in one of them rebuilds the whole view.
    const auto reacao = &EstadoEcraTesteFornecedor::reconstruir;
    bool mudou = trocarDependencia(this, catalogo_, s.catalogo, &ControladorCatalogo::mudou, reacao);
    // The |= form always makes the call on its right; a short-circuiting || would skip swapping
    // this service once the previous one had changed.
    mudou |= trocarDependencia(this, definicoes_, s.definicoes, &Definicoes::mudou, reacao);
    if (trocarDependencia(this, historico_, s.historicoDiagnostico, &HistoricoDiagnostico::mudou,
                          reacao)) {
        mudou = true;
        // Read from the store the first time any page asks; a no-op afterwards.
        if (historico_) {
            iniciarTarefa(historico_->carregar());
        }
    }
    if (mudou) {
        Q_EMIT dependenciasMudaram();
        reconstruir();
    }
}

// New messages mean new texts everywhere, including an error already on show, because errors are
// kept as functions of the localization.
void EstadoEcraTesteFornecedor::aoMudarMensagens() {
    Q_EMIT dependenciasMudaram();
    reconstruir();
}

bool EstadoEcraTesteFornecedor::ligado() const {
    return catalogo_ && catalogo_->ligado();
}

// With settings present the catalogue decides which sources are visible; without them every named
// source is offered, unfiltered. The order matters, as fonteEfetiva() falls back to the first.
QList<std::pair<QString, QString>> EstadoEcraTesteFornecedor::candidatas() const {
    if (!catalogo_) {
        return {};
    }
    if (definicoes_) {
        return catalogo_->fontesVisiveis(*definicoes_);
    }
    QList<std::pair<QString, QString>> todas;
    for (const QString &id : catalogo_->nomesFontes().ids()) {
        todas.append({id, catalogo_->nomesFontes().valor(id)});
    }
    return todas;
}

// The cases are tested in the same order as the button's label in reconstruir() (running,
// connected, neither). Keep the two in step, or the button will do something other than what it
// says.
void EstadoEcraTesteFornecedor::acionar() {
    if (token_) {
        cancelar();
    } else if (ligado()) {
        // The source is resolved again at the moment of the press, from the current candidates and
        // choice.
        const FonteEfetiva f = fonteEfetiva(candidatas(), escolhida_);
        iniciarTeste(f.id, f.nome);
    } else {
        mostrarExemplo();
    }
}

// The id is stored unchecked, since fonteEfetiva() passes over one that is not a candidate. A
// running test goes on with the source it was started on.
void EstadoEcraTesteFornecedor::escolherFonte(const QString &id) {
    // The result on show stays; the history follows the new source.
    escolhida_ = id;
    reconstruir();
}

void EstadoEcraTesteFornecedor::iniciarTeste(const QString &idFonte, const QString &nomeFonte) {
    iniciarTarefa(testarFornecedor(idFonte, nomeFonte));
}

// Hands over to a static coroutine with a guarded pointer, so that no raw `this` is kept across
// the wait. The strings are taken by value because the caller's may be gone by the time they are
// used.
QCoro::Task<> EstadoEcraTesteFornecedor::testarFornecedor(QString idFonte, QString nomeFonte) {
    return correr(QPointer<EstadoEcraTesteFornecedor>(this), std::move(idFonte), std::move(nomeFonte));
}

QCoro::Task<> EstadoEcraTesteFornecedor::correr(QPointer<EstadoEcraTesteFornecedor> eu, QString id, QString nome) {
    if (!eu || !eu->catalogo_) {
        co_return;
    }
    const std::optional<CredenciaisXtream> credenciais = eu->catalogo_->fontes().credenciaisXtream(id);
    // This exit comes before any state is reset, so a test already running and a result on show
    // both survive a request for a source that cannot be tested.
    if (!credenciais) {
        // Only a connected Xtream panel can be measured: an M3U list is told
        // so, any other source (not connected, unknown) that it cannot be tested.
        const QList<Fonte> fontes = eu->catalogo_->fontes().comoFontes();
        const bool m3u = std::any_of(fontes.cbegin(), fontes.cend(),
                                     [&id](const Fonte &f) { return f.id == id && f.m3uUrl.has_value(); });
        // The reason is kept as a function and not as text, so reconstruir() can word it again
        // after a language change.
        eu->erro_ = [m3u](const AppLocalizations &l) {
            return m3u ? l.oTesteAoFornecedorSoFuncionaCom() : l.estaFonteNaoPodeSerTestada();
        };
        eu->reconstruir();
        co_return;
    }
    // One test at a time: a test still running is cancelled before the new one starts.
    if (eu->token_) {
        eu->token_->cancelar();
    }
    // Each test gets a new token object. Its identity, compared in vigente, is what tells this
    // test from a later one on the same source.
    const auto token = std::make_shared<CancelamentoTeste>();
    eu->token_ = token;
    eu->erro_ = nullptr;
    eu->simulado_ = false;
    eu->resultado_.reset();
    // An empty progress value, as opposed to none, switches the page to the progress view before
    // the first report arrives.
    eu->progresso_ = ProgressoTesteFornecedor{};
    eu->reconstruir();

    // Whether this test still speaks for the page: the page is there, this is
    // its current test, and nobody cancelled it.
    auto vigente = [eu, token] { return eu && eu->token_ == token && !token->cancelado(); };

    const QStringList filmes = escolherFilmesTeste(*eu->catalogo_, id);
    std::function<void(const ProgressoTesteFornecedor &)> aoProgredir =
        [eu, vigente](const ProgressoTesteFornecedor &p) {
            // A report can arrive after cancellation or after a newer test has begun; it must not
            // overwrite what the page now shows.
            if (vigente()) {
                eu->progresso_ = p;
                eu->reconstruir();
            }
        };
    const ClienteTesteFornecedor cliente{credenciais->servidor, credenciais->utilizador, credenciais->password};
    // Copied before the wait, so a later definirOpcoes() affects the next test and not this one.
    const OpcoesTesteFornecedor opcoes = eu->opcoes_;
    std::optional<ResultadoTesteFornecedor> resultado;
    TextoErro erro;
    try {
        auto tarefa = executarTesteFornecedor(std::move(aoProgredir), token, cliente, filmes, opcoes);
        resultado = co_await std::move(tarefa);
    } catch (const FalhaTesteFornecedor &) {
        // Holding the exception itself lets the message be built later, in whatever language is
        // then current.
        const std::exception_ptr falha = std::current_exception();
        erro = [falha](const AppLocalizations &l) { return mensagemErro(l, falha); };
    } catch (...) {
        // Any other exception is reduced to its text now, and only the sentence around it is
        // localized later.
        const QString texto = textoFalha(std::current_exception());
        erro = [texto](const AppLocalizations &l) { return l.falhaInesperada(texto); };
    }
    if (!vigente()) {
        // Cancelled, replaced by a newer test or the page is gone: nothing of
        // this test is shown or kept, and the newer test's state is left alone.
        co_return;
    }
    if (resultado) {
        eu->resultado_ = resultado;
        if (eu->historico_) {
            // Only real tests reach this line; the example from mostrarExemplo() is not recorded.
            eu->historico_->adicionar({nome, resultado->quando, resultado->avaliacao.pontuacao, false});
        }
    } else {
        eu->erro_ = erro;
    }
    // Both are cleared before the rebuild: token_ would keep the button on cancel, and progresso_
    // would hide the result, since progress is shown first.
    eu->token_.reset();
    eu->progresso_.reset();
    eu->reconstruir();
}

// Does not wait for the coroutine, which may still be suspended; when it resumes, vigente fails
// and it leaves without touching the page. The old result was dropped when the test started, so a
// connected page returns to the note.
void EstadoEcraTesteFornecedor::cancelar() {
    if (token_) {
        token_->cancelar();
    }
    token_.reset();
    progresso_.reset();
    reconstruir();
}

void EstadoEcraTesteFornecedor::mostrarExemplo() {
    // The example must not replace a real result or a running test, so it is available only when
    // disconnected and idle.
    if (ligado() || token_) {
        return;
    }
    resultado_ = simularTesteFornecedor();
    // Must be set together with resultado_: the footer and the button label both rely on it to
    // tell an example from a measurement.
    simulado_ = true;
    erro_ = nullptr;
    reconstruir();
}

void EstadoEcraTesteFornecedor::limparHistorico() {
    iniciarTarefa(confirmarLimpeza(QPointer<EstadoEcraTesteFornecedor>(this)));
}

QCoro::Task<> EstadoEcraTesteFornecedor::confirmarLimpeza(QPointer<EstadoEcraTesteFornecedor> eu) {
    if (!eu || !eu->mensagens() || !eu->historico_) {
        co_return;
    }
    // This reference is used only before the wait, as the messages may be replaced while the
    // question is open.
    const AppLocalizations &l = eu->mensagens()->localizacoes();
    auto pergunta = confirmarEliminacao(l.apagarHistoricoPergunta(), l.osResultadosDeTodosOsTestesDeixam(),
                                        l.apagarHistorico());
    const bool sim = co_await std::move(pergunta);
    // The page or the history may have gone while the dialog was open, so both are checked again
    // after the answer.
    if (sim && eu && eu->historico_) {
        eu->historico_->limpar();
    }
}

QVariantMap EstadoEcraTesteFornecedor::vistaProgresso(const AppLocalizations &l,
                                                      const ProgressoTesteFornecedor &p) const {
    QString figura;
    // The headline figure is the most advanced measurement so far: the latest throughput sample,
    // else the latency, else an ellipsis while nothing has been measured.
    if (!p.amostras.isEmpty()) {
        figura = l.formatarNumero(p.amostras.last().mbps, 1) + QStringLiteral(" Mbps");
    } else if (p.latenciaMs) {
        figura = QString::number(*p.latenciaMs) + QLatin1Char(' ') + l.msDeLatencia();
    } else {
        figura = QStringLiteral("…");
    }
    return {
        {QStringLiteral("fase"), textoFaseTeste(l, p.fase)},
        {QStringLiteral("figura"), figura},
        {QStringLiteral("temAmostras"), !p.amostras.isEmpty()},
        {QStringLiteral("grafico"), dadosBlocoGrafico(l, p.amostras, std::nullopt, janelaProgresso)},
    };
}

QVariantMap EstadoEcraTesteFornecedor::vistaResultado(const AppLocalizations &l,
                                                      const ResultadoTesteFornecedor &r) const {
    const MedicoesTeste &m = r.medicoes;
    const AvaliacaoTeste &a = r.avaliacao;
    auto numero = [&l](double x) { return l.formatarNumero(x, 1); };

    QString prefixo;
    QString tipo;
    switch (a.bottleneck) {
    case Bottleneck::provider:
        // A limit on the provider's side is an error only when the delivery margin is short; with
        // margin to spare the same limit is reported as harmless.
        if (m.margemCurta()) {
            prefixo = l.tectoImpostoPeloProvedor();
            tipo = QStringLiteral("erro");
        } else {
            prefixo = l.tectoDoProvedorSemConsequencia();
            tipo = QStringLiteral("ok");
        }
        break;
    case Bottleneck::connection:
        prefixo = l.tectoNaSuaLigacao();
        tipo = QStringLiteral("aviso");
        break;
    case Bottleneck::none:
        prefixo = l.semTecto();
        tipo = QStringLiteral("ok");
        break;
    case Bottleneck::unknown:
        prefixo = l.tectoPorApurar();
        tipo = QStringLiteral("info");
        break;
    }

    const QString mbps = QStringLiteral("Mbps");
    const QString segundos = QStringLiteral("s");
    QVariantList valores = {
        valorMedido(l.travamentos(), QString::number(m.travamentos), l.previstos()),
        valorMedido(l.folgaDoBuffer(), numero(m.menorBuffer), segundos),
        valorMedido(l.estabilidade(), QString::number(m.bemAbastecido), QStringLiteral("%")),
        valorMedido(l.umaLigacao(), numero(m.media), mbps),
        valorMedido(l.velocidadeMinima(), numero(m.p5), mbps),
        valorMedido(l.velocidadeMaxima(), numero(m.pico), mbps),
        valorMedido(l.precisaDe(), numero(m.debitoVideo), mbps),
        valorMedido(l.emParalelo(), m.paralelo ? numero(*m.paralelo) : QStringLiteral("—"), mbps),
        valorMedido(l.arranqueDoVideo(), numero(m.arranqueVideo), segundos),
        valorMedido(l.cortes(), QString::number(m.cortes), QStringLiteral("≥2 s")),
        valorMedido(QStringLiteral("API"), l.formatarNumero(m.latenciaApi, 0), QStringLiteral("ms")),
    };
    // The connection limit is optional, so its row is added only when known, unlike the parallel
    // figure, which keeps its row and shows a dash.
    if (m.maxLigacoes) {
        valores.append(valorMedido(l.ligacoesDaConta(), QString::number(*m.maxLigacoes), QString()));
    }

    QVariantList criterios;
    for (const CriterioAvaliacao &c : a.criterios) {
        // The bar's share of the weight: 15 points of 20 give 0.75. A weight of zero gives an
        // empty bar instead of a division by zero, and the clamp keeps the bar within its track.
        const double fracao = c.peso > 0 ? std::clamp(c.pontos / c.peso, 0.0, 1.0) : 0.0;
        criterios.append(QVariantMap{
            {QStringLiteral("rotulo"), rotuloCriterio(l, c)},
            {QStringLiteral("fracao"), fracao},
            {QStringLiteral("texto"), numero(c.pontos) + QLatin1Char('/') + QString::number(c.peso)},
        });
    }

    QString rodape = l.mbEmS(dataHora(l, r.quando), numero(r.megabytes), r.duracaoTeste);
    // The finished footer is wrapped whole, so an example still shows its date, volume and
    // duration but is labelled as demonstration data.
    if (simulado_) {
        rodape = l.exemploDadosDeDemonstracao(rodape);
    }

    return {
        {QStringLiteral("pontuacao"), a.pontuacao},
        {QStringLiteral("cor"), corPontuacao(a.pontuacao)},
        {QStringLiteral("estrelas"), textoEstrelas(a.estrelas)},
        {QStringLiteral("veredicto"), textoVeredicto(l, a.pontuacao, m)},
        {QStringLiteral("grafico"), dadosBlocoGrafico(l, r.amostras, m.debitoVideo, r.duracaoTeste)},
        {QStringLiteral("conselho"),
         QVariantMap{{QStringLiteral("texto"), textoConselho(l, m)},
                     {QStringLiteral("prefixo"), prefixo},
                     {QStringLiteral("tipo"), tipo}}},
        {QStringLiteral("valores"), valores},
        {QStringLiteral("criterios"), criterios},
        {QStringLiteral("rodape"), rodape},
    };
}

// The one place where displayed values are derived, so every change of state must end with a call
// to it. Without messages there are no texts to build, and the previous values stay.
void EstadoEcraTesteFornecedor::reconstruir() {
    if (!mensagens()) {
        return;
    }
    const AppLocalizations &l = mensagens()->localizacoes();
    const bool estaLigado = ligado();
    const QList<std::pair<QString, QString>> fontes = candidatas();
    // Resolved first because the note and the history below both use the source's name.
    fonte_ = fonteEfetiva(fontes, escolhida_);

    // Controls only visibility: the options are filled below for any number of sources. One source
    // leaves nothing to choose, and five or more also hide the control.
    mostrarEscolhaFonte_ = estaLigado && fontes.size() >= 2 && fontes.size() <= 4;
    opcoesFonte_.clear();
    for (const auto &[id, nome] : fontes) {
        opcoesFonte_.append(QVariantMap{{QStringLiteral("valor"), id}, {QStringLiteral("rotulo"), nome}});
    }

    // Tested before the connection, so a running test can still be cancelled if the catalogue
    // disconnects meanwhile.
    if (token_) {
        botao_ = {{QStringLiteral("rotulo"), l.cancelar()},
                  {QStringLiteral("icone"), QStringLiteral("close")},
                  {QStringLiteral("secundario"), true}};
    } else if (estaLigado) {
        // An example left over from before connecting does not count as a test, so the label stays
        // on the first-time wording.
        botao_ = {{QStringLiteral("rotulo"), resultado_ && !simulado_ ? l.repetirTeste() : l.testar()},
                  {QStringLiteral("icone"), QStringLiteral("speed")},
                  {QStringLiteral("secundario"), false}};
    } else {
        botao_ = {{QStringLiteral("rotulo"), l.verExemplo()},
                  {QStringLiteral("icone"), QStringLiteral("science")},
                  {QStringLiteral("secundario"), false}};
    }

    erroTexto_ = erro_ ? erro_(l) : QString();

    // All three are emptied first, so that only the one belonging to the current view holds data
    // and nothing stale remains from the last.
    progressoVista_.clear();
    resultadoVista_.clear();
    notaFonte_.clear();
    // Order of precedence: live progress, then a result, then the note for a connected page with
    // no test yet. A disconnected page without a result shows nothing here.
    if (progresso_) {
        vista_ = QStringLiteral("progresso");
        progressoVista_ = vistaProgresso(l, *progresso_);
    } else if (resultado_) {
        vista_ = QStringLiteral("resultado");
        resultadoVista_ = vistaResultado(l, *resultado_);
    } else if (estaLigado) {
        vista_ = QStringLiteral("nota");
        notaFonte_ = l.aindaNaoHaNenhumTesteA(fonte_.nome.isEmpty() ? l.esteProvedor() : fonte_.nome);
    } else {
        vista_.clear();
    }

    historicoVista_.clear();
    if (historico_) {
        const SeccoesHistorico s = seccoesHistorico(*historico_, fonte_.nome);
        QVariantList testes;
        for (const EntradaDiagnostico &e : s.daFonte) {
            testes.append(QVariantMap{{QStringLiteral("pontuacao"), e.pontuacao},
                                      {QStringLiteral("cor"), corPontuacao(e.pontuacao)},
                                      {QStringLiteral("data"), dataHora(l, e.quando)}});
        }
        QVariantList comparacao;
        for (const EntradaDiagnostico &e : s.comparacao) {
            // Scores are out of 100 and bars take a fraction, so 85 becomes 0.85.
            comparacao.append(QVariantMap{{QStringLiteral("nome"), e.conta},
                                          {QStringLiteral("fracao"), std::clamp(e.pontuacao / 100.0, 0.0, 1.0)},
                                          {QStringLiteral("pontuacao"), e.pontuacao},
                                          {QStringLiteral("cor"), corPontuacao(e.pontuacao)}});
        }
        historicoVista_ = {
            {QStringLiteral("mostrar"), s.mostrar()},
            {QStringLiteral("mostrarTestes"), !s.daFonte.isEmpty()},
            {QStringLiteral("tituloFonte"), l.historicoFonte(fonte_.nome)},
            {QStringLiteral("testes"), testes},
            {QStringLiteral("mostrarComparacao"), s.comparacao.size() >= 2},
            {QStringLiteral("comparacao"), comparacao},
        };
    } else {
        // Without a history only this key exists, so a reader must look at it before using the
        // others.
        historicoVista_ = {{QStringLiteral("mostrar"), false}};
    }
    // Emitted once, after every value is in place, because all the properties share this signal
    // and bindings read them again as soon as it fires.
    Q_EMIT mudou();
}

} // namespace zuna
