/*
 * Turns the record of what plays into a stream address and has the player manager open it, then
 * puts the playback settings on the controller. The record is shared with the screen through
 * l_.reproducao: methods here fill it in and enderecoAtual() reads it back, so a switch must
 * update it before reopening. definirLigacoes() has to come first, as the services and the record
 * are used without a null check, and aoLigar() before arrancar(), which relies on the flag it
 * sets. Coroutines that use the object after a suspension hold a QPointer and check it on
 * resuming.
 */
#include "ui/player/abertura_player.h"

#include "catalogue/controlador_catalogo.h"
#include "core/credenciais.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "player/controlador_player.h"
#include "player/gestor_player.h"
#include "player/motor_player.h"
#include "profiles/historico_canais.h"
#include "profiles/progresso_visualizacao.h"
#include "ui/kit/agenda_prazos.h"

#include <QPointer>

namespace zuna {

// These accessors read the services again at each call and may give null, so callers check the
// result.
ControladorCatalogo *AberturaPlayer::catalogo() const { return l_.servicos->catalogo; }
GestorPlayer *AberturaPlayer::gestor() const { return l_.servicos->gestor; }
ControladorPlayer *AberturaPlayer::controlador() const { return l_.servicos->controlador; }
Definicoes *AberturaPlayer::definicoes() const { return l_.servicos->definicoes; }

AberturaPlayer::AberturaPlayer(AgendaPrazos &agenda, QObject *parent) : QObject(parent), agenda_(agenda) {}

qint64 AberturaPlayer::agoraMicros() const { return agenda_.relogio().agoraMicros(); }

// The screen receives a function of the texts, not a finished string, so the message is worded in
// whatever language it supplies. Only the output of limparCredenciais is captured, not the raw
// cause.
void AberturaPlayer::falhouMotor(const QString &causa) {
    if (!l_.erro) {
        return;
    }
    const QString limpa = limparCredenciais(causa);
    l_.erro([limpa](const AppLocalizations &l) { return l.naoFoiPossivelReproduzirEsteVideo(limpa); });
}

void AberturaPlayer::aoLigar() {
    GestorPlayer *g = gestor();
    if (g && g->enderecoPreaberto()) {
        aberto_ = true;
        // The click happened on the earlier screen, so its time is preferred; now is the fallback
        // when the manager has none.
        momentoClique_ = g->momentoClique().value_or(agoraMicros());
    } else {
        momentoClique_ = agoraMicros();
    }
}

// The record must be loaded before anything opens, because the address comes from it. Each wait
// can outlast the screen, hence the checks after both.
QCoro::Task<> AberturaPlayer::arrancar() {
    QPointer<AberturaPlayer> eu(this);
    co_await carregarConteudo();
    if (!eu || libertado()) {
        co_return;
    }
    if (l_.carregarSegmentosSalto) {
        // Started without being awaited, so the stream does not wait for the skip segments.
        iniciarTarefa(l_.carregarSegmentosSalto());
    }
    Q_EMIT mudou();
    // The manager is asked again because the load above may have taken a while: the flag from
    // aoLigar() counts only while it still has a pre-opened address.
    if (!(aberto_ && gestor() && gestor()->enderecoPreaberto())) {
        co_await abrirConteudo();
        if (!eu || libertado()) {
            co_return;
        }
    }
    if (controlador()) {
        co_await aplicarDefinicoesReproducao();
    }
}

// Fills the record for the kind that plays. Without a catalogue it leaves the record as it was.
QCoro::Task<> AberturaPlayer::carregarConteudo() {
    QPointer<AberturaPlayer> eu(this);
    ControladorCatalogo *catalogo = this->catalogo();
    if (!catalogo) {
        co_return;
    }
    switch (l_.reproducao->tipo) {
    case TipoReproducao::episodio: {
        l_.reproducao->titulo = catalogo->tituloPorId(l_.reproducao->idConteudo);
        if (!l_.reproducao->titulo) {
            break;
        }
        auto carga = temporadasDaFonte();
        TemporadasSerie temporadas = co_await std::move(carga);
        if (!eu) {
            co_return;
        }
        l_.reproducao->temporadas = std::move(temporadas);
        // Cleared before the search, so an id that is not among the loaded seasons leaves no
        // episode. enderecoAtual() then gives none, and abrirConteudo() reports that there is no
        // source.
        l_.reproducao->episodio.reset();
        const std::optional<QString> &procurado = l_.reproducao->idEpisodio;
        for (const Episodio &e : l_.reproducao->temporadas.todosEpisodios()) {
            if (procurado && e.chave == *procurado) {
                l_.reproducao->episodio = e;
                break;
            }
        }
        break;
    }
    case TipoReproducao::filme: l_.reproducao->titulo = catalogo->tituloPorId(l_.reproducao->idConteudo); break;
    case TipoReproducao::canal:
        l_.reproducao->canal = catalogo->canalPorId(l_.reproducao->idConteudo);
        registarCanalVisto();
        break;
    }
}

// Gives empty seasons when there is no catalogue or title. The source saved for this series is
// passed along, or none without settings.
QCoro::Task<TemporadasSerie> AberturaPlayer::temporadasDaFonte() {
    const TituloPtr titulo = l_.reproducao->titulo;
    if (!catalogo() || !titulo) {
        co_return TemporadasSerie{};
    }
    QPointer<ControladorCatalogo> catalogo = this->catalogo();
    const std::optional<QString> fonte =
        definicoes() ? definicoes()->fonteDaSerie(titulo->id) : std::optional<QString>();
    auto carga = catalogo->carregarTemporadas(titulo, l_.servicos->progresso.data(), fonte);
    co_return co_await std::move(carga);
}

void AberturaPlayer::registarCanalVisto() {
    if (!l_.reproducao->canal || !l_.servicos->historico) {
        return;
    }
    QPointer<AberturaPlayer> eu(this);
    const QString id = l_.reproducao->canal->id;
    // Queued, so the history is written on a later turn of the event loop and not in the middle of
    // a channel switch. The id is copied: after quick zaps from A to B to C, each call still
    // records its own channel. The screen may be released in between, so that is checked when the
    // call runs.
    QMetaObject::invokeMethod(
        this,
        [eu, id] {
            if (!eu || eu->libertado()) {
                return;
            }
            if (HistoricoCanais *historico = eu->l_.servicos->historico) {
                historico->registar(id);
            }
        },
        Qt::QueuedConnection);
}

// Gives the address to open, or none when the record is incomplete or the text is unusable. For a
// channel, a chosen variant wins over the channel's own address.
std::optional<QUrl> AberturaPlayer::enderecoAtual() const {
    QString texto;
    switch (l_.reproducao->tipo) {
    case TipoReproducao::episodio:
        if (l_.reproducao->episodio) {
            texto = l_.reproducao->episodio->url;
        }
        break;
    case TipoReproducao::filme:
        if (l_.reproducao->titulo) {
            texto = l_.reproducao->titulo->urlFonte(l_.reproducao->fonte());
        }
        break;
    case TipoReproducao::canal:
        if (l_.reproducao->canal) {
            const std::optional<QString> variante = l_.varianteEscolhida ? l_.varianteEscolhida() : std::nullopt;
            texto = variante.value_or(l_.reproducao->canal->url);
        }
        break;
    }
    if (texto.trimmed().isEmpty()) {
        return std::nullopt;
    }
    // Strict mode rejects malformed text instead of repairing it. The scheme is checked separately
    // because a relative path such as "/video.mp4" is a valid QUrl without one.
    const QUrl url(texto.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

QCoro::Task<> AberturaPlayer::abrirConteudo() {
    QPointer<AberturaPlayer> eu(this);
    const std::optional<QUrl> endereco = enderecoAtual();
    if (!endereco) {
        if (l_.erro) {
            l_.erro([](const AppLocalizations &l) { return l.semFonteParaReproduzir(); });
        }
        co_return;
    }
    // Set before the manager is looked at, so aberto() says that an opening was attempted, not
    // that it succeeded.
    aberto_ = true;
    momentoClique_ = agoraMicros();
    GestorPlayer *g = gestor();
    if (!g) {
        co_return;
    }
    // The engine refusing the stream is the screen's to show; any other
    // failure is not a playback one and goes on to the caller.
    try {
        auto abrir = g->abrirDesdePosicao(*endereco, eCanal(), std::nullopt);
        co_await std::move(abrir);
    } catch (const ErroMotor &e) {
        if (eu && !eu->libertado()) {
            eu->falhouMotor(QString::fromUtf8(e.what()));
        }
    }
}

// Called plainly, it stops a running reconnection, announces a start from the beginning and uses
// trocarFonte(). With manterReligacao true and a position of 90 seconds, the reconnection goes on,
// aoAbrirStream gets false and abrirDesdePosicao() is used. When the controller, manager or
// address is missing it returns before any of these effects.
QCoro::Task<> AberturaPlayer::reabrirStream(bool manterReligacao, std::optional<Duracao> posicaoInicial) {
    QPointer<AberturaPlayer> eu(this);
    const std::optional<QUrl> endereco = enderecoAtual();
    GestorPlayer *g = gestor();
    if (!controlador() || !g || !endereco) {
        co_return;
    }
    if (!manterReligacao && l_.pararReligacao) {
        l_.pararReligacao();
    }
    momentoClique_ = agoraMicros();
    if (l_.aoAbrirStream) {
        l_.aoAbrirStream(!posicaoInicial);
    }
    try {
        // Each task in its own statement: GCC 12 mishandles arguments built
        // inside a co_await expression.
        if (posicaoInicial) {
            auto abrir = g->abrirDesdePosicao(*endereco, eCanal(), posicaoInicial);
            co_await std::move(abrir);
        } else {
            auto trocar = g->trocarFonte(*endereco, eCanal());
            co_await std::move(trocar);
        }
        // Inside the try, so an ErroMotor from applying the settings is shown in the same way as
        // one from opening.
        if (eu && !eu->libertado()) {
            co_await eu->aplicarDefinicoesReproducao();
        }
    } catch (const ErroMotor &e) {
        if (eu && !eu->libertado()) {
            eu->falhouMotor(QString::fromUtf8(e.what()));
        }
    }
}

QCoro::Task<> AberturaPlayer::aplicarDefinicoesReproducao() {
    Definicoes *definicoes = this->definicoes();
    ControladorPlayer *controlador = this->controlador();
    if (!definicoes || !controlador) {
        co_return;
    }
    DefinicoesReproducao d;
    d.perfilBuffer = definicoes->perfilBuffer();
    d.qualidade = definicoes->qualidadePreferida();
    d.corLegenda = definicoes->corLegenda();
    d.fundoLegenda = definicoes->fundoLegenda();
    d.posicaoLegenda = definicoes->posicaoLegenda();
    d.tamanhoLegenda = definicoes->tamanhoLegenda();
    // The subtitle height has two parts: a saved position of 5 with the controls taking 12 reports
    // 17 to the screen, while the player function below gets the settings and the 12 separately.
    const double controlos = l_.elevacaoControlos ? l_.elevacaoControlos() : 0.0;
    if (l_.posicaoAplicada) {
        l_.posicaoAplicada(d.posicaoLegenda + controlos);
    }
    auto aplicar = zuna::aplicarDefinicoesReproducao(controlador, d, controlos);
    co_await std::move(aplicar);
}

QCoro::Task<> AberturaPlayer::mudarCanal(CanalPtr canal) {
    if (!canal || (l_.reproducao->canal && canal->id == l_.reproducao->canal->id) || libertado()) {
        co_return;
    }
    // Record and variant change before the reopen, which reads the address as soon as it is
    // called. A variant left over from the last channel would win over the new channel's address.
    l_.reproducao->canal = canal;
    if (l_.escolherVariante) {
        l_.escolherVariante(std::nullopt);
    }
    // The new channel's open goes out first: bringing up the controls holds
    // the interface for a moment the stream need not wait for.
    auto reabrir = reabrirStream();
    Q_EMIT mudou();
    if (l_.mostrarControlos) {
        l_.mostrarControlos();
    }
    registarCanalVisto();
    // The task has been running since it was created; this waits for the rest of it.
    co_await std::move(reabrir);
}

// Has no check for the same channel, unlike mudarCanal(), so picking the playing one restarts it
// on its own address.
QCoro::Task<> AberturaPlayer::abrirCanalEscolhido(CanalPtr canal) {
    l_.reproducao->canal = std::move(canal);
    if (l_.escolherVariante) {
        l_.escolherVariante(std::nullopt);
    }
    Q_EMIT mudou();
    registarCanalVisto();
    co_await reabrirStream();
}

QCoro::Task<> AberturaPlayer::tocarEpisodio(Episodio episodio) {
    if (libertado()) {
        co_return;
    }
    QPointer<AberturaPlayer> eu(this);
    // The record names the new episode before the callbacks run and before reabrirStream() takes
    // its address from it.
    l_.reproducao->episodio = episodio;
    if (l_.novoEpisodio) {
        l_.novoEpisodio();
    }
    Q_EMIT mudou();
    if (l_.carregarSegmentosSalto) {
        iniciarTarefa(l_.carregarSegmentosSalto());
    }
    co_await reabrirStream();
    // Another episode may have been chosen while this one opened. If the second is picked and then
    // the third, the call for the second finds the third's key in the record and stops, leaving
    // the rest to the later call.
    if (!eu || eu->libertado() || !eu->l_.reproducao->episodio || eu->l_.reproducao->episodio->chave != episodio.chave) {
        co_return;
    }
    if (eu->l_.episodioAberto) {
        eu->l_.episodioAberto();
    }
    // The engine holds the last picture of a finished file paused, and a new
    // file keeps that pause: the episode the viewer goes on to plays.
    if (ControladorPlayer *controlador = eu->controlador()) {
        QPointer<ControladorPlayer> c = controlador;
        co_await c->reproduzir();
    }
}

} // namespace zuna
