/*
 * Feeds a technical information page with grid cells computed on demand: the getters keep no
 * results and read the followed catalogue, the metrics store, the localized texts and two stored
 * reads afresh. One signal, mudou, announces a change of any input, so a single emit refreshes all
 * the properties. The database figures and folder arrive through iniciar, and until then their
 * section and note stay empty. Without texts the value lists come back empty. Clearing the
 * catalogue runs as a static coroutine that holds weak pointers and rechecks them after its waits.
 */
#include "ui/sobre/estado_ecra_info_tecnica.h"

#include "catalogue/indice_no_catalogo.h"
#include "catalogue/metricas_sincronizacao.h"
#include "core/aparelho.h"
#include "core/armazenamento.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "platform/diagnostico.h"
#include "ui/kit/avisos_app.h"
#include "ui/kit/dependencias_modelo.h"
#include "ui/kit/modais.h"

#include <QLocale>
#include <QVariantMap>
#include <chrono>

namespace zuna {

namespace {

// The unit key is present even when there is no unit, so a delegate can read the same three keys
// from any cell.
QVariantMap celula(const QString &rotulo, const QString &valor, const QString &unidade = {}) {
    return {{QStringLiteral("rotulo"), rotulo}, {QStringLiteral("valor"), valor}, {QStringLiteral("unidade"), unidade}};
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a device class is added. The unknown class breaks out to the generic device label.
QString rotuloClasse(ClasseAparelho classe, const AppLocalizations &l) {
    switch (classe) {
    case ClasseAparelho::tv: return l.tv();
    case ClasseAparelho::telemovel: return l.telemovel();
    case ClasseAparelho::tablet: return l.tablet();
    case ClasseAparelho::desktop: return l.computador();
    case ClasseAparelho::desconhecido: break;
    }
    return l.aparelho();
}

// Widens the store's milliseconds to the unit the formatter is given here: 250 ms becomes 250000
// µs. No measurement stays no measurement rather than turning into zero.
std::optional<std::chrono::microseconds> micros(std::optional<std::chrono::milliseconds> ms) {
    if (!ms) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(*ms);
}

} // namespace

EstadoEcraInfoTecnica::EstadoEcraInfoTecnica(QObject *parent) : ModeloComEscopo(parent) {}

// Both services report through this object's own mudou, so a new catalogue state or a newly
// recorded playback makes QML read the getters again.
void EstadoEcraInfoTecnica::tomarServicos(const ServicosApp &s) {
    seguirDependencia(this, catalogo_, s.catalogo, &ControladorCatalogo::mudou);
    seguirDependencia(this, metricas_, s.metricas, &ArmazemMetricasPlayer::mudou);
}

void EstadoEcraInfoTecnica::aoMudarMensagens() {
    Q_EMIT mudou();
}

const AppLocalizations *EstadoEcraInfoTecnica::textos() const {
    return mensagens() ? &mensagens()->localizacoes() : nullptr;
}

void EstadoEcraInfoTecnica::iniciar() {
    // What the playback section shows, once per opening, for a diagnosis read from the log.
    if (metricas_) {
        // The screen may open before any texts are set; the log line then falls back to Portuguese
        // number formatting instead of being lost.
        const QLocale local(textos() ? textos()->localeName() : QStringLiteral("pt_PT"));
        qCInfo(zunaDiagnostico, "DiduZivo: informação técnica: %d reproduções, mediana VOD %s, canal %s",
               metricas_->contagem(),
               qPrintable(formatarDuracaoMetrica(local, micros(metricas_->medianaPrimeiroFrame(false)))),
               qPrintable(formatarDuracaoMetrica(local, micros(metricas_->medianaPrimeiroFrame(true)))));
    }
    iniciarTarefa(lerEstatisticas());
    iniciarTarefa(lerPasta());
}

QCoro::Task<> EstadoEcraInfoTecnica::lerEstatisticas() {
    // The object can be destroyed while the database is opened or read. After the waits only this
    // weak pointer is used, never `this`; a read that ends too late drops its figures.
    QPointer<EstadoEcraInfoTecnica> vivo(this);
    try {
        auto abertura = abrirBaseDados();
        auto bd = co_await std::move(abertura);
        auto leitura = lerEstatisticasBaseDados(bd);
        const auto figuras = co_await std::move(leitura);
        if (vivo) {
            vivo->definirEstatisticas(figuras);
        }
    } catch (...) {
        // A database that cannot be read only leaves the storage section out.
    }
}

// Nothing is awaited here, so the object cannot go away midway and needs no weak pointer, unlike
// in lerEstatisticas. An empty path leaves pasta_ unset, which keeps notaPasta empty.
QCoro::Task<> EstadoEcraInfoTecnica::lerPasta() {
    const QString pasta = pastaBaseDados();
    if (!pasta.isEmpty()) {
        definirPasta(pasta);
    }
    co_return;
}

void EstadoEcraInfoTecnica::definirEstatisticas(const QList<FiguraArmazenamento> &figuras) {
    estatisticas_ = figuras;
    Q_EMIT mudou();
}

void EstadoEcraInfoTecnica::definirPasta(const QString &pasta) {
    pasta_ = pasta;
    Q_EMIT mudou();
}

QVariantList EstadoEcraInfoTecnica::valoresMotor() const {
    const auto *l = textos();
    if (!l) {
        return {};
    }
    const bool ligado = catalogo_ && catalogo_->ligado();
    return {
        celula(l->motorDeVideo(), QStringLiteral("libmpv")),
        celula(l->catalogo(), ligado ? l->ligado() : l->naoLigado()),
        celula(l->metadados(), ligado ? QStringLiteral("TMDB") : QStringLiteral("—")),
        celula(l->aparelho(), rotuloClasse(factosAparelho().classe, *l)),
    };
}

QStringList EstadoEcraInfoTecnica::notasMotor() const {
    const auto *l = textos();
    return l ? QStringList{l->infoTecnicaNotaMedicoes(), l->infoTecnicaNotaCatalogo()} : QStringList{};
}

bool EstadoEcraInfoTecnica::temUltimaCarga() const {
    return catalogo_ && catalogo_->carga().relatorioCarga != nullptr;
}

QVariantList EstadoEcraInfoTecnica::valoresUltimaCarga() const {
    const auto *l = textos();
    if (!l || !temUltimaCarga()) {
        return {};
    }
    const MetricasSincronizacao &m = *catalogo_->carga().relatorioCarga;
    // A floating-point duration keeps the fraction: 2350 ms gives 2.35, where a cast to whole
    // seconds would give 2.
    const double segundos = std::chrono::duration<double>(m.tempoAteVisivel()).count();
    return {
        celula(l->titulos(), QString::number(m.titulosAposDedupe)),
        celula(l->idsDaCache(), QString::number(m.idsDaCache)),
        celula(l->idsDoPainel(), QString::number(m.idsDaListagem + m.idsDeFichasDoPainel)),
        celula(l->pesquisasTmdb(), QString::number(m.pesquisasPorNome)),
        celula(l->fichasRecusadas(), QString::number(m.recusadosFalhados)),
        celula(l->ateOCatalogoAparecer(), l->formatarNumero(segundos, 1), QStringLiteral("s")),
    };
}

// Also the guard of the getters that take registos().first(), which needs a non-empty list; keep
// this check ahead of any such access.
bool EstadoEcraInfoTecnica::temReproducao() const { return metricas_ && metricas_->contagem() > 0; }

// In the store's calls true selects live channels and false VOD. The openings cell puts both
// counts in one value, live first to match its unit label: 3 live and 5 VOD read "3 + 5". A
// software count of zero is shown as a word, not as 0.
QVariantList EstadoEcraInfoTecnica::valoresReproducao() const {
    const auto *l = textos();
    if (!l || !temReproducao()) {
        return {};
    }
    const QLocale local(l->localeName());
    const int software = metricas_->contarSoftware();
    return {
        celula(l->medianaCanal(), formatarDuracaoMetrica(local, micros(metricas_->medianaPrimeiroFrame(true)))),
        celula(l->medianaVod(), formatarDuracaoMetrica(local, micros(metricas_->medianaPrimeiroFrame(false)))),
        celula(l->trocaDeCanal(), formatarDuracaoMetrica(local, micros(metricas_->medianaTrocaCanal()))),
        celula(l->aberturasDoPlayer(),
               QStringLiteral("%1 + %2").arg(metricas_->contarSessoes(true)).arg(metricas_->contarSessoes(false)),
               l->canalVod()),
        celula(l->porSoftware(), software > 0 ? QString::number(software) : l->nenhuma()),
    };
}

QString EstadoEcraInfoTecnica::tituloUltimaReproducao() const {
    const auto *l = textos();
    if (!l || !temReproducao()) {
        return {};
    }
    return l->ultimaReproducao(metricas_->registos().first().aoVivo ? l->tvEmDireto() : QStringLiteral("VOD"));
}

QVariantList EstadoEcraInfoTecnica::valoresUltimaReproducao() const {
    const auto *l = textos();
    if (!l || !temReproducao()) {
        return {};
    }
    // The labels are matched by position, not by name, so this order has to follow the one
    // RotulosMetricas declares.
    const RotulosMetricas rotulos{l->antesDoMotor(), l->primeirosDados(),   l->bufferInicial(), l->ateArrancar(),
                                  l->ateAoPrimeiroFrame(), l->rebuffers(), l->erro()};
    QVariantList valores;
    const auto linhas = construirValoresSessao(rotulos, QLocale(l->localeName()), metricas_->registos().first());
    for (const auto &[rotulo, valor] : linhas) {
        valores.append(celula(rotulo, valor));
    }
    return valores;
}

QString EstadoEcraInfoTecnica::notaDecoder() const {
    const auto *l = textos();
    if (!l || !temReproducao()) {
        return {};
    }
    const RegistoMetricaPlayer registo = metricas_->registos().first();
    if (!registo.decoderVideo || registo.decoderVideo->isEmpty()) {
        return {};
    }
    // Three states: hardware, software, or not reported. The last gives an empty mode, so the note
    // still names the decoder without claiming how it ran.
    const QString modo = !registo.decoderPorHardware ? QString()
                         : *registo.decoderPorHardware ? l->hardware()
                                                       : l->software();
    return l->decoderDeVideo(*registo.decoderVideo, modo);
}

// Table names are mapped to localized labels, and a name not listed here is shown as it is. The
// unit depends on size: 12 megabytes read "12 MB", while a table with 0 megabytes and 42 rows
// shows 42 with the rows label, since "0 MB" would say nothing.
QVariantList EstadoEcraInfoTecnica::valoresArmazenamento() const {
    const auto *l = textos();
    if (!l || !temArmazenamento()) {
        return {};
    }
    QVariantList valores;
    for (const FiguraArmazenamento &f : *estatisticas_) {
        QString rotulo = f.nome;
        if (f.nome == QLatin1String("detalhes")) {
            rotulo = l->fichasEImagens();
        } else if (f.nome == QLatin1String("snapshots")) {
            rotulo = l->catalogo();
        } else if (f.nome == QLatin1String("resolucoes")) {
            rotulo = l->associacoes();
        } else if (f.nome == QLatin1String("trending")) {
            rotulo = l->emAlta();
        } else if (f.nome == QLatin1String("ficheiro")) {
            rotulo = l->ficheiro(f.detalhe.value_or(QString()));
        }
        valores.append(f.megabytes >= 1 ? celula(rotulo, QString::number(f.megabytes), QStringLiteral("MB"))
                                        : celula(rotulo, QString::number(f.linhas), l->linhas()));
    }
    return valores;
}

QString EstadoEcraInfoTecnica::notaPasta() const {
    const auto *l = textos();
    return l && pasta_ ? l->pastaBaseDeDadosDiduzivoSyncDbA(*pasta_) : QString();
}

bool EstadoEcraInfoTecnica::podeLimparCatalogo() const { return catalogo_ && catalogo_->ligado(); }

// Emits nothing itself: the refresh of the page relies on the store's own mudou, followed since
// tomarServicos.
void EstadoEcraInfoTecnica::limparMetricas() {
    if (metricas_) {
        metricas_->limpar();
    }
}

void EstadoEcraInfoTecnica::limparCatalogo() {
    if (aLimparCatalogo_ || !textos()) {
        return;
    }
    // What the clearing needs is taken now, before asking: the screen may be
    // gone when the answer comes, and the clearing still goes ahead then.
    iniciarTarefa(executarLimpeza(this, catalogo_, mensagens()));
}

// The pointers are taken by value so that they live in the coroutine's own frame, and being static
// it has no `this` to outlive. Each one may turn null during a wait, hence the checks repeated
// after them.
QCoro::Task<> EstadoEcraInfoTecnica::executarLimpeza(QPointer<EstadoEcraInfoTecnica> ecra,
                                                     QPointer<ControladorCatalogo> catalogo,
                                                     QPointer<MensagensQml> mensagens) {
    if (!mensagens) {
        co_return;
    }
    const AppLocalizations &l = mensagens->localizacoes();
    auto pergunta = confirmarEliminacao(l.limparDadosDoCatalogoPergunta(), l.limparDadosDoCatalogoMensagem(), l.limpar());
    const bool confirmado = co_await std::move(pergunta);
    if (!confirmado) {
        co_return;
    }
    if (ecra) {
        // Raised only after the yes, so a refused question leaves no busy state to undo. Each
        // later exit has to lower it again while the screen exists.
        ecra->aLimparCatalogo_ = true;
        Q_EMIT ecra->mudou();
    }
    bool limpo = false;
    // With the catalogue gone nothing is cleared, limpo stays false, and the notice is the one for
    // no connected list.
    if (catalogo) {
        auto limpeza = limparDadosTmdb(catalogo);
        limpo = co_await std::move(limpeza);
    }
    if (!mensagens) {
        if (ecra) {
            ecra->aLimparCatalogo_ = false;
            Q_EMIT ecra->mudou();
        }
        co_return;
    }
    // Fetched again instead of reusing l, which was taken before the waits. Without messages there
    // is no text to show, so the branch above only lowers the flag.
    const AppLocalizations &m = mensagens->localizacoes();
    const QString aviso = limpo ? m.dadosDoCatalogoLimpos() : m.semListaLigadaParaLimpar();
    if (ecra) {
        ecra->aLimparCatalogo_ = false;
        Q_EMIT ecra->mudou();
        Q_EMIT ecra->avisar(aviso);
    } else if (AvisosApp::processo().temLugar()) {
        // The screen's own notice went with it: the application's says it.
        AvisosApp::processo().mostrar(aviso);
    }
}

} // namespace zuna
