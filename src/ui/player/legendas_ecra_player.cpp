/*
 * Manages the player screen's audio and subtitle choices: engine tracks through
 * `ControladorPlayer`, and online subtitles timed by `RelogioLegendas`. The two subtitle kinds
 * exclude each other: attaching an online document turns the engine's subtitles off, and picking
 * an engine entry drops the document. Snapshots drive the clock, and the first playing one starts
 * the restoring of a remembered online subtitle. The menu leads on to the delay sheet and to the
 * search, whose result is then fetched and attached. Waits can outlast the screen, so the
 * coroutines check a `QPointer` and `libertado_` before they touch members again.
 */
#include "ui/player/legendas_ecra_player.h"

#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/nucleo_localizacoes.h"
#include "player/cliente_open_subtitles.h"
#include "player/controlador_player.h"
#include "player/info_video.h"
#include "player/servico_legendas.h"
#include "profiles/memoria_faixas_serie.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/kit/modais.h"
#include "ui/player/regras_legendas.h"

#include <QPointer>
#include <QVariantMap>

namespace zuna {

namespace {

// A menu value: an audio or subtitle choice and its id (none: automatic audio
// or subtitles off; "procurar", "externa", "atraso": the online entries).
QVariant valorMenu(bool legenda, const std::optional<QString> &id) {
    // Both fields are needed: automatic audio and subtitles off have no id, so only `legenda`
    // tells them apart.
    return QVariantMap{{QStringLiteral("legenda"), legenda}, {QStringLiteral("id"), id ? QVariant(*id) : QVariant()}};
}

// A missing id has to come back as `nullopt`, because `toString` would turn it into an empty
// string that passes for a track id.
std::optional<QString> idDoValor(const QVariantMap &valor) {
    const QVariant id = valor.value(QStringLiteral("id"));
    if (!id.isValid() || id.isNull()) {
        return std::nullopt;
    }
    return id.toString();
}

// The region of a locale name ("pt_BR" → "BR"), none without one.
std::optional<QString> regiaoDe(const QString &localeName) {
    // "pt-BR" and "pt_BR" both split into "pt" and "BR"; a plain "pt" has one part and so no
    // region.
    const auto partes = QString(localeName).replace(QLatin1Char('-'), QLatin1Char('_')).split(QLatin1Char('_'));
    if (partes.size() < 2 || partes[1].isEmpty()) {
        return std::nullopt;
    }
    return partes[1];
}

const QString idProcurar = QStringLiteral("procurar");
const QString idExterna = QStringLiteral("externa");
const QString idAtraso = QStringLiteral("atraso");

} // namespace

// The controller, the settings and the track memory may each be null, so callers test them before
// use.
ControladorPlayer *LegendasEcraPlayer::controlador() const { return c_.servicos->controlador; }
Definicoes *LegendasEcraPlayer::definicoes() const { return c_.servicos->definicoes; }
MemoriaFaixasSerie *LegendasEcraPlayer::faixasSerie() const { return c_.servicos->faixasSerie; }

// `servicos`, `reproducao` and `velocidade` are dereferenced without a test, so the context must
// carry all three and they must outlive this object. `aplicarPosicao` and `servicoLegendas` may be
// empty functions. The clock is a child and is deleted with this object.
LegendasEcraPlayer::LegendasEcraPlayer(AgendaPrazos &agenda, Contexto contexto, QObject *parent)
    : QObject(parent), agenda_(agenda), c_(std::move(contexto)), relogio_(new RelogioLegendas(this)) {}

// Empties the clock at once; coroutines still waiting find the flag set when they resume and stop
// there.
void LegendasEcraPlayer::libertar() {
    libertado_ = true;
    relogio_->limpar();
}

void LegendasEcraPlayer::aoInstantaneo(const InstantaneoPlayer &instantaneo) {
    if (relogio_->temDocumento()) {
        relogio_->reportar(instantaneo.estado == EstadoPlayer::aTocar, instantaneo.posicao, *c_.velocidade);
    }
    // The flag makes the restore run at the first playing snapshot only. Resuming after a pause
    // does not repeat it; `aoAbrirStream` with `doInicio` allows it again.
    if (instantaneo.estado == EstadoPlayer::aTocar && !primeiroATocar_) {
        primeiroATocar_ = true;
        iniciarTarefa(restaurarLegendaOnline());
    }
}

void LegendasEcraPlayer::aoAbrirStream(bool doInicio) {
    // An opened stream brings its own track list, so the remembered choices have to be applied
    // anew. Only a start from the beginning drops the online subtitle; otherwise the attached
    // document and its delay stay.
    faixasAplicadas_ = false;
    if (doInicio) {
        primeiroATocar_ = false;
        largarLegendaExterna();
    }
}

const QList<Duracao> &LegendasEcraPlayer::atrasosLegenda() {
    return atrasosLegendaOferecidos();
}

QString LegendasEcraPlayer::textoAtraso(Duracao atraso) const {
    const AppLocalizations &m = *textos();
    if (atraso == Duracao(0)) {
        return m.semAtraso();
    }
    // The separator follows the locale, with a point standing in when the locale gives none.
    const QString separador = separadorDecimal(m.localeName());
    return m.segundosAbreviado(numeroAtraso(atraso, separador.isEmpty() ? QLatin1Char('.') : separador.at(0)));
}

// Only an episode belongs to a series, and `titulo` is then that series. Films and channels give
// none, so their track languages are not remembered.
std::optional<QString> LegendasEcraPlayer::idSerieAtual() const {
    if (c_.reproducao->tipo == TipoReproducao::episodio && c_.reproducao->titulo) {
        return c_.reproducao->titulo->id;
    }
    return std::nullopt;
}

// The key under which an online subtitle is remembered, and by which waiting coroutines notice
// that other content has started. An episode uses its record's key, or `idEpisodio` when there is
// no record. A channel has no key, so nothing is remembered or restored for it.
std::optional<QString> LegendasEcraPlayer::idConteudoAtual() const {
    switch (c_.reproducao->tipo) {
    case TipoReproducao::episodio:
        if (c_.reproducao->episodio) {
            return c_.reproducao->episodio->chave;
        }
        return c_.reproducao->idEpisodio;
    case TipoReproducao::filme:
        if (c_.reproducao->titulo) {
            return c_.reproducao->titulo->id;
        }
        return std::nullopt;
    case TipoReproducao::canal: return std::nullopt;
    }
    return std::nullopt;
}

void LegendasEcraPlayer::mostrarAvisoLegenda(std::optional<QString> texto, bool persistente) {
    // The old deadline goes first in every case, otherwise it would remove the new text too early.
    // Showing the same text again emits nothing but starts its time afresh.
    agenda_.cancelar(prazoAvisoLegenda);
    if (libertado_) {
        return;
    }
    if (texto && texto->isEmpty()) {
        texto.reset();
    }
    if (textoAviso_ != texto) {
        textoAviso_ = texto;
        Q_EMIT mudou();
    }
    // A persistent text stays until another call replaces or clears it, which suits a search or a
    // download of unknown length.
    if (!texto || persistente) {
        return;
    }
    // Text with a line break, such as the limit notice with its second line about the account,
    // gets the longer time.
    const qint64 ms = texto->contains(QLatin1Char('\n')) ? avisoLegendaLongoMs : avisoLegendaMs;
    QPointer<LegendasEcraPlayer> eu(this);
    agenda_.marcar(prazoAvisoLegenda, ms, [eu] {
        if (eu && !eu->libertado_ && eu->textoAviso_) {
            eu->textoAviso_.reset();
            Q_EMIT eu->mudou();
        }
    });
}

QString LegendasEcraPlayer::textoErroLegendas(const LegendasException &erro) const {
    const AppLocalizations &m = *textos();
    // The limit is looked at before the reason. With a renewal time the text gives it as a local
    // time of day, and a viewer without a token gets a second line. Without that time the general
    // message has to do.
    if (erro.limiteAtingido()) {
        if (!erro.renovaEm()) {
            return m.naoFoiPossivelObterLegendasOnline();
        }
        QString texto = m.osDownloadsDeLegendasDeHoje(formatarDataEsqueleto(m.localeName(), erro.renovaEm()->toLocalTime(), u"jm"));
        if (!erro.comToken()) {
            texto += QLatin1Char('\n') + m.ligueASuaContaOpensubtitlesNo();
        }
        return texto;
    }
    switch (erro.motivo()) {
    case MotivoFalha::semRede: return m.semLigacaoAInternet();
    case MotivoFalha::semResposta: return m.oServicoDeLegendasNaoRespondeu();
    default: return m.naoFoiPossivelObterLegendasOnline();
    }
}

// Swaps the engine's subtitle for an online document. The delay is loaded together with the
// document, and the clock is given the current state and position straight away, so the subtitle
// need not wait for the next snapshot.
void LegendasEcraPlayer::anexarLegendaExterna(DocumentoLegendas documento, const QString &rotulo) {
    Duracao atraso{0};
    // The delay is stored by title, which for an episode is the series, so a newly attached
    // subtitle starts with the delay chosen earlier. Without a title or a memory it is zero.
    if (c_.reproducao->titulo && faixasSerie()) {
        atraso = faixasSerie()->atrasoLegenda(c_.reproducao->titulo->id);
    }
    relogio_->carregar(std::move(documento), atraso, rotulo);
    if (c_.aplicarPosicao) {
        c_.aplicarPosicao();
    }
    relogio_->reportar(c_.reproducao->atual.estado == EstadoPlayer::aTocar, c_.reproducao->atual.posicao, *c_.velocidade);
    // The engine's own subtitle is turned off, or two would be drawn over each other.
    if (controlador()) {
        iniciarTarefa(controlador()->escolherLegenda(std::nullopt));
    }
    Q_EMIT mudou();
}

void LegendasEcraPlayer::largarLegendaExterna() {
    if (relogio_->temDocumento()) {
        relogio_->limpar();
        Q_EMIT mudou();
    }
}

void LegendasEcraPlayer::ressincronizarLegenda(Duracao posicao) {
    if (relogio_->temDocumento()) {
        // The new position is reported as not playing; the next snapshot in `aoInstantaneo` gives
        // the clock the real state again.
        relogio_->reportar(false, posicao, *c_.velocidade);
    }
}

// Stores the language rather than the track id, so that `aplicarFaixasLembradas` can find a
// matching track in another episode, whose ids may differ.
void LegendasEcraPlayer::lembrarFaixaSerie(std::optional<QString> id, bool legenda) {
    const auto serie = idSerieAtual();
    if (!serie || !faixasSerie() || !controlador()) {
        return;
    }
    // Subtitles off is a choice of its own and needs a stored mark: with nothing stored, the
    // default language from the settings would apply again.
    if (legenda && !id) {
        faixasSerie()->definirLegenda(*serie, QStringLiteral("off"));
        return;
    }
    // Automatic audio has no id and therefore no language to store, so the series' entry stays as
    // it is.
    if (!id) {
        return;
    }
    const QList<FaixaMedia> faixas = legenda ? controlador()->faixasLegenda() : controlador()->faixasAudio();
    for (const auto &f : faixas) {
        if (f.id == *id) {
            // A track without a language could not be found again by `faixaNaLingua`, so nothing
            // is stored for it.
            if (f.lingua && !f.lingua->isEmpty()) {
                if (legenda) {
                    faixasSerie()->definirLegenda(*serie, *f.lingua);
                } else {
                    faixasSerie()->definirAudio(*serie, *f.lingua);
                }
            }
            return;
        }
    }
}

void LegendasEcraPlayer::aplicarFaixasLembradas() {
    ControladorPlayer *const controlador = this->controlador();
    if (faixasAplicadas_ || !controlador) {
        return;
    }
    const QList<FaixaMedia> audios = controlador->faixasAudio();
    const QList<FaixaMedia> legendas = controlador->faixasLegenda();
    // With both lists empty there is nothing to choose from yet. Returning before the flag is set
    // lets a later call try again; once tracks are there, the choices are applied once per opened
    // stream.
    if (audios.isEmpty() && legendas.isEmpty()) {
        return;
    }
    faixasAplicadas_ = true;
    const std::optional<QString> serie = idSerieAtual();
    MemoriaFaixasSerie *const memoria = faixasSerie();
    Definicoes *const definicoes = this->definicoes();
    // The series' own choice wins over the setting, and a film goes by the setting alone. When no
    // track matches the language, the engine's choice is left alone.
    std::optional<QString> audio = serie && memoria ? memoria->audioDe(*serie) : std::nullopt;
    if (!audio && definicoes) {
        audio = definicoes->idiomaAudioPredefinido();
    }
    // The engine's tags are the files' own (ISO 639-2 in Matroska: "por",
    // "ger"), so a language is matched through its aliases.
    if (audio) {
        if (const auto faixa = faixaNaLingua(audios, *audio)) {
            iniciarTarefa(controlador->escolherAudio(faixa->id));
        }
    }
    std::optional<QString> legenda = serie && memoria ? memoria->legendaDe(*serie) : std::nullopt;
    if (!legenda && definicoes) {
        legenda = definicoes->idiomaLegendaPredefinido();
    }
    // An online subtitle is drawn by the screen with the engine's own off: a
    // remembered engine track would put a second subtitle under it.
    if (!legenda || relogio_->temDocumento()) {
        return;
    }
    // "off" is the mark written by `lembrarFaixaSerie`, not a language, so it is handled before
    // the language match.
    if (*legenda == QLatin1String("off")) {
        iniciarTarefa(controlador->escolherLegenda(std::nullopt));
    } else if (const auto faixa = faixaNaLingua(legendas, *legenda)) {
        iniciarTarefa(controlador->escolherLegenda(faixa->id));
    }
}

QCoro::Task<> LegendasEcraPlayer::escolherAtrasoLegenda() {
    QPointer<LegendasEcraPlayer> eu(this);
    const AppLocalizations &m = *textos();
    QList<OpcaoEscolha> opcoes;
    for (const auto atraso : atrasosLegenda()) {
        OpcaoEscolha o;
        // The options and `selecionado` carry the delay in the same form, its count as a `qint64`,
        // so the current one can be matched; the choice is read back with `toLongLong`.
        o.valor = QVariant::fromValue<qint64>(atraso.count());
        o.rotulo = textoAtraso(atraso);
        o.icone = QStringLiteral("timer");
        opcoes.append(o);
    }
    OpcoesFolha folha;
    folha.subtitulo = m.mostraALegendaMaisTardeMaisCedo();
    folha.selecionado = QVariant::fromValue<qint64>(relogio_->atraso().count());
    auto pedido = mostrarFolhaOpcoes(std::move(opcoes), m.atrasoDaLegenda(), folha);
    const std::optional<QVariant> escolha = co_await std::move(pedido);
    // The subtitle may have been dropped while the sheet was open. The delay is then neither set
    // nor remembered.
    if (!escolha || !eu || eu->libertado_ || !eu->relogio_->temDocumento()) {
        co_return;
    }
    const Duracao atraso(escolha->toLongLong());
    eu->relogio_->definirAtraso(atraso);
    // Films and episodes remember it per title (the series for an episode); a channel never.
    if (!eu->eCanal() && eu->c_.reproducao->titulo && eu->faixasSerie()) {
        eu->faixasSerie()->definirAtrasoLegenda(eu->c_.reproducao->titulo->id, atraso);
    }
    Q_EMIT eu->mudou();
}

QString LegendasEcraPlayer::linguaLegendaPretendida() const {
    if (definicoes()) {
        if (const auto lingua = definicoes()->idiomaLegendaPredefinido(); lingua && !lingua->isEmpty()) {
            return *lingua;
        }
    }
    // Without a language in the settings, the language part of the app's locale serves: "pt-BR"
    // becomes "pt_BR" and then "pt".
    const QString nome = textos()->localeName();
    return QString(nome).replace(QLatin1Char('-'), QLatin1Char('_')).section(QLatin1Char('_'), 0, 0);
}

std::optional<PedidoLegenda> LegendasEcraPlayer::pedidoLegenda() const {
    // The search goes by the title's `tmdbId`, so a channel or a title without one gives no
    // request. The menu asks for the service on the same conditions, which keeps the search entry
    // out of it.
    if (eCanal() || !c_.reproducao->titulo || !c_.reproducao->titulo->tmdbId) {
        return std::nullopt;
    }
    PedidoLegenda pedido;
    pedido.tmdbId = *c_.reproducao->titulo->tmdbId;
    pedido.linguas = linguasLegendaOnline(linguaLegendaPretendida(), regiaoDe(textos()->localeName()));
    if (c_.reproducao->tipo == TipoReproducao::episodio && c_.reproducao->episodio) {
        pedido.tipo = TipoConteudoLegenda::episodio;
        pedido.temporada = c_.reproducao->episodio->temporada;
        pedido.numeroEpisodio = c_.reproducao->episodio->numero;
    } else {
        pedido.tipo = TipoConteudoLegenda::filme;
    }
    return pedido;
}

bool LegendasEcraPlayer::semLegendaNaLingua() const {
    // An attached online subtitle counts as having one, and without a controller there are no
    // tracks to judge by; both give false.
    return controlador() && !relogio_->temDocumento() &&
           !faixaNaLingua(controlador()->faixasLegenda(), linguaLegendaPretendida());
}

std::optional<QString> LegendasEcraPlayer::detalheResultadoLegenda(const ResultadoLegenda &resultado,
                                                                 bool guardada) const {
    const AppLocalizations &m = *textos();
    QStringList partes;
    if (resultado.deficienciaAuditiva) {
        partes.append(m.paraSurdos());
    }
    if (guardada) {
        partes.append(m.guardadaNesteAparelho());
    }
    if (partes.isEmpty()) {
        return std::nullopt;
    }
    return partes.join(QStringLiteral(" · "));
}

QCoro::Task<> LegendasEcraPlayer::abrirMenuAudioLegendas() {
    QPointer<LegendasEcraPlayer> eu(this);
    const QList<FaixaMedia> audios = controlador() ? controlador()->faixasAudio() : QList<FaixaMedia>();
    const QList<FaixaMedia> legendas = controlador() ? controlador()->faixasLegenda() : QList<FaixaMedia>();
    const bool externa = relogio_->temDocumento();
    ServicoLegendas *servico = nullptr;
    // The service is asked for only where a search is possible. The wait may outlast the screen,
    // so the check comes before members are used again.
    if (!eCanal() && c_.reproducao->titulo && c_.reproducao->titulo->tmdbId) {
        auto obter = obterServicoLegendas();
        servico = co_await std::move(obter);
        if (!eu || eu->libertado_) {
            co_return;
        }
    }
    const AppLocalizations &m = *textos();
    const auto textoFaixa = [&m](const QString &id) { return m.faixa(id); };
    QList<OpcaoEscolha> opcoes;
    const auto adicionar = [&opcoes](QVariant valor, QString rotulo, std::optional<QString> detalhe, QString icone,
                                     QString grupo) {
        OpcaoEscolha o;
        o.valor = std::move(valor);
        o.rotulo = std::move(rotulo);
        o.detalhe = std::move(detalhe);
        o.icone = std::move(icone);
        o.cabecalhoGrupo = std::move(grupo);
        opcoes.append(std::move(o));
    };
    adicionar(valorMenu(false, std::nullopt), m.automatico(), std::nullopt, QStringLiteral("auto_awesome"), m.audio());
    for (const auto &f : audios) {
        adicionar(valorMenu(false, f.id), rotuloFaixa(f, m.estereo(), textoFaixa), f.codec,
                  QStringLiteral("audiotrack"), m.audio());
    }
    adicionar(valorMenu(true, std::nullopt), m.desligadas(), std::nullopt, QStringLiteral("block"), m.legendas());
    if (servico) {
        std::optional<QString> detalhe;
        // One detail is shown, in order of weight: the service is off, no subtitle exists in the
        // wanted language, or the downloads left when a quota is known. The entry stays in the
        // menu with the service off, and picking it then shows a notice.
        if (!servico->ativo()) {
            detalhe = m.servicoDeLegendasDesligado();
        } else if (semLegendaNaLingua()) {
            detalhe = m.nenhumaNaSuaLingua();
        } else if (const auto quota = servico->quotaAtual()) {
            detalhe = m.downloadsRestantesHoje(quota->restantes);
        }
        adicionar(valorMenu(true, idProcurar), m.procurarOnline(), detalhe, QStringLiteral("search"), m.legendas());
    }
    // The delay belongs to the clock of the online subtitle, not to the engine's tracks, so its
    // entry appears only together with an attached document.
    if (externa) {
        adicionar(valorMenu(true, idExterna), m.legendaOnline(), relogio_->rotulo(),
                  QStringLiteral("closed_caption"), m.legendas());
        adicionar(valorMenu(true, idAtraso), m.atrasoDaLegenda(), textoAtraso(relogio_->atraso()),
                  QStringLiteral("timer"), m.legendas());
    }
    for (const auto &f : legendas) {
        adicionar(valorMenu(true, f.id), rotuloFaixa(f, m.estereo(), textoFaixa), f.codec,
                  QStringLiteral("subtitles"), m.legendas());
    }
    auto pedido = mostrarFolhaOpcoes(std::move(opcoes), m.audioELegendas());
    const std::optional<QVariant> escolha = co_await std::move(pedido);
    if (!escolha || !eu || eu->libertado_) {
        co_return;
    }
    const QVariantMap valor = escolha->toMap();
    const bool legenda = valor.value(QStringLiteral("legenda")).toBool();
    const std::optional<QString> id = idDoValor(valor);
    // This entry stands for the subtitle already attached, so picking it changes nothing. The
    // three fixed ids must be dealt with before the code below, which hands the id to the engine
    // as a track.
    if (legenda && id == idExterna) {
        co_return;
    }
    if (legenda && id == idAtraso) {
        co_await eu->escolherAtrasoLegenda();
        co_return;
    }
    if (legenda && id == idProcurar) {
        if (servico && !servico->ativo()) {
            eu->mostrarAvisoLegenda(textos()->servicoDeLegendasDesligado());
            co_return;
        }
        co_await eu->procurarLegendasOnline(servico);
        co_return;
    }
    QPointer<ControladorPlayer> controlador = eu->controlador();
    if (legenda) {
        // An engine subtitle entry, off included, takes the place of the online one. The online
        // choice is also forgotten for this content, or `restaurarLegendaOnline` could attach it
        // again at the next start.
        if (eu->relogio_->temDocumento()) {
            if (const auto chave = eu->idConteudoAtual(); chave && eu->faixasSerie()) {
                eu->faixasSerie()->esquecerLegendaOnline(*chave);
            }
            eu->largarLegendaExterna();
        }
        if (controlador) {
            auto escolher = controlador->escolherLegenda(id);
            co_await std::move(escolher);
        }
    } else if (controlador) {
        auto escolher = controlador->escolherAudio(id);
        co_await std::move(escolher);
    }
    // The choice is remembered after the engine's change has been awaited, and only if the screen
    // is still there.
    if (eu && !eu->libertado_) {
        eu->lembrarFaixaSerie(id, legenda);
    }
}

QCoro::Task<ServicoLegendas *> LegendasEcraPlayer::obterServicoLegendas() const {
    // A source set here takes precedence over the one in the context.
    if (fonteServicoLegendas_) {
        return fonteServicoLegendas_();
    }
    // Wraps the plain pointer in a task, so callers await both sources alike. The pointer is
    // passed as an argument, which the coroutine keeps in its own frame; a capture would last only
    // as long as the lambda object.
    return [](ServicoLegendas *servico) -> QCoro::Task<ServicoLegendas *> { co_return servico; }(
        c_.servicoLegendas ? c_.servicoLegendas() : nullptr);
}

QCoro::Task<> LegendasEcraPlayer::procurarLegendasOnline(ServicoLegendas *servico) {
    QPointer<LegendasEcraPlayer> eu(this);
    const std::optional<PedidoLegenda> pedido = pedidoLegenda();
    if (!pedido || !servico) {
        co_return;
    }
    // Persistent because the search takes an unknown time. An error from the service or an empty
    // result replaces the text, and otherwise it is cleared before the sheet opens.
    mostrarAvisoLegenda(textos()->aProcurarLegendas(), true);
    QList<ResultadoLegenda> resultados;
    QSet<QString> guardadas;
    try {
        auto procura = servico->procurar(*pedido);
        resultados = co_await std::move(procura);
        // Asking the cache about the whole list lets the sheet mark the subtitles already kept on
        // the device; those are later applied without the download notice.
        auto cache = servico->emCache(resultados);
        guardadas = co_await std::move(cache);
    } catch (const LegendasException &e) {
        if (eu && !eu->libertado_) {
            eu->mostrarAvisoLegenda(eu->textoErroLegendas(e));
        }
        co_return;
    }
    if (!eu || eu->libertado_) {
        co_return;
    }
    const AppLocalizations &m = *textos();
    if (resultados.isEmpty()) {
        mostrarAvisoLegenda(m.naoHaLegendasOnlineParaIsto());
        co_return;
    }
    mostrarAvisoLegenda(std::nullopt);
    QList<OpcaoEscolha> opcoes;
    // At most 40 results are offered. Each value is an index into `resultados`, so the list must
    // keep its order until the choice is read: value 2 means the third result.
    for (qsizetype i = 0; i < resultados.size() && i < 40; ++i) {
        const auto &r = resultados[i];
        OpcaoEscolha o;
        o.valor = QVariant::fromValue<qsizetype>(i);
        o.rotulo = r.release;
        o.detalhe = detalheResultadoLegenda(r, guardadas.contains(chaveResultadoLegenda(r)));
        o.icone = QStringLiteral("subtitles");
        o.cabecalhoGrupo = r.lingua.toUpper();
        opcoes.append(o);
    }
    OpcoesFolha folha;
    if (const auto quota = servico->quotaAtual()) {
        folha.subtitulo = m.downloadsRestantesHoje(quota->restantes);
    }
    auto sheet = mostrarFolhaOpcoes(std::move(opcoes), m.legendasOnline(), folha);
    const std::optional<QVariant> escolha = co_await std::move(sheet);
    if (!escolha || !eu || eu->libertado_) {
        co_return;
    }
    const auto indice = escolha->toLongLong();
    // An index outside the list ends the search here instead of reading past its bounds.
    if (indice < 0 || indice >= resultados.size()) {
        co_return;
    }
    const ResultadoLegenda escolhido = resultados[indice];
    // Named steps: GCC 12 mishandles temporaries inside a co_await expression.
    const bool guardada = guardadas.contains(chaveResultadoLegenda(escolhido));
    auto aplicar = eu->aplicarLegendaOnline(servico, escolhido, guardada);
    co_await std::move(aplicar);
}

QCoro::Task<> LegendasEcraPlayer::aplicarLegendaOnline(ServicoLegendas *servico, ResultadoLegenda resultado,
                                                     bool guardada) {
    QPointer<LegendasEcraPlayer> eu(this);
    // The key is taken before the wait and compared after it: if the next episode started
    // meanwhile, the document is neither attached nor remembered.
    const std::optional<QString> chave = idConteudoAtual();
    if (!guardada) {
        mostrarAvisoLegenda(textos()->aDescarregarALegenda(), true);
    }
    try {
        auto obter = servico->obter(resultado);
        DocumentoLegendas documento = co_await std::move(obter);
        if (!eu || eu->libertado_ || eu->idConteudoAtual() != chave) {
            co_return;
        }
        eu->mostrarAvisoLegenda(std::nullopt);
        eu->anexarLegendaExterna(std::move(documento), resultado.release);
        // Remembered only after the document was obtained and attached, so a failed download or an
        // unreadable file leaves the earlier memory as it was. These four fields are the ones
        // `restaurarLegendaOnline` rebuilds the result from.
        if (chave && eu->faixasSerie()) {
            eu->faixasSerie()->definirLegendaOnline(
                *chave, {resultado.fonte, resultado.id, resultado.lingua, resultado.release});
        }
    } catch (const FormatoLegendaException &) {
        if (eu && !eu->libertado_) {
            eu->mostrarAvisoLegenda(eu->textos()->naoFoiPossivelLerEsseFicheiroDe());
        }
    } catch (const LegendasException &e) {
        if (eu && !eu->libertado_) {
            eu->mostrarAvisoLegenda(eu->textoErroLegendas(e));
        }
    }
}

QCoro::Task<> LegendasEcraPlayer::restaurarLegendaOnline() {
    QPointer<LegendasEcraPlayer> eu(this);
    try {
        const std::optional<QString> chave = idConteudoAtual();
        if (!chave || !faixasSerie()) {
            co_return;
        }
        const std::optional<LegendaOnlineEscolhida> lembrada = faixasSerie()->legendaOnlineDe(*chave);
        if (!lembrada) {
            co_return;
        }
        auto obterServico = obterServicoLegendas();
        ServicoLegendas *servico = co_await std::move(obterServico);
        // Asks again after each wait for whatever may have changed. `eu` has to come first because
        // the other tests read through it. A document attached in the meantime, for example from
        // the viewer's own search, wins over the remembered one.
        const auto aindaAqui = [&] {
            return eu && !eu->libertado_ && !eu->relogio_->temDocumento() && eu->idConteudoAtual() == chave;
        };
        if (!servico || !aindaAqui()) {
            co_return;
        }
        // Only the four remembered fields are filled in and the others keep their defaults, so the
        // cache key and `obter` have just these to go by.
        ResultadoLegenda resultado;
        resultado.fonte = lembrada->fonte;
        resultado.id = lembrada->id;
        resultado.lingua = lembrada->lingua;
        resultado.release = lembrada->release;
        // Only from the cache: a remembered subtitle is never downloaded again here.
        // Each step named: GCC 12 mishandles temporaries in a condition that awaits.
        const QList<ResultadoLegenda> procurados{resultado};
        auto guardadas = servico->emCache(procurados);
        const QSet<QString> emCache = co_await std::move(guardadas);
        const QString chaveCache = chaveResultadoLegenda(resultado);
        if (!emCache.contains(chaveCache) || !aindaAqui()) {
            co_return;
        }
        auto obter = servico->obter(resultado);
        DocumentoLegendas documento = co_await std::move(obter);
        if (!aindaAqui()) {
            co_return;
        }
        // Attached without being stored again, since it came from the memory. Its delay is looked
        // up by title, as for a subtitle picked in the search.
        eu->anexarLegendaExterna(std::move(documento), lembrada->release);
    } catch (...) {
        // Restoring is best effort: any failure leaves the screen as it was.
    }
}

} // namespace zuna
