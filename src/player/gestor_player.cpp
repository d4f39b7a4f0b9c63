/*
 * Opens streams through one controller made on first need, and holds the display awake while it
 * plays or loads. Both preabrirStream and trocarFonte go through abrirDesdePosicao, which notes
 * the address and the click time, awaits the opening and then applies volume and speed. The
 * controller's state signal drives the display hold. The coroutines keep QPointers, since the
 * manager or the controller can be destroyed while one of them is suspended.
 */
#include "player/gestor_player.h"

#include "core/ajustes_sessao_player.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "player/medidor_metricas_player.h"
#include "platform/servicos_nativos.h"

namespace zuna {

GestorPlayer::GestorPlayer(AjustesSessaoPlayer *ajustes, Fabrica fabrica, bool ativo, const Relogio *relogio,
                           QObject *parent)
    : QObject(parent), ajustes_(ajustes), fabrica_(std::move(fabrica)), ativo_(ativo),
      relogio_(relogio ? relogio : &Relogio::sistema()) {
}

ControladorPlayer *GestorPlayer::obterPlayer() {
    if (!ativo_) {
        return nullptr;
    }
    if (player_) {
        return player_;
    }
    try {
        ControladorPlayer *criado = fabrica_ ? fabrica_() : nullptr;
        if (!criado) {
            // Caught just below, so a missing factory, a null result and a factory that throws all
            // end the same way: the exception is kept in erroCriacao_ and the caller gets null.
            throw std::runtime_error("a fábrica não criou o leitor");
        }
        criado->setParent(this);
        player_ = criado;
        connect(criado, &ControladorPlayer::estados, this, &GestorPlayer::aoEstado);
        // A child of the controller, so it dies with it and medidor_ turns null; it runs on the
        // same clock that stamps momentoClique_.
        medidor_ = new MedidorMetricasPlayer(criado, *relogio_, criado);
        return criado;
    } catch (...) {
        erroCriacao_ = std::current_exception();
        return nullptr;
    }
}

void GestorPlayer::definirEcraAcordado(ServicoEcraAcordado *servico) {
    // The old service lets go before the new one takes over the hold.
    if (ecraAcordado_ && acordado_) {
        ecraAcordado_->manterAcordado(false);
    }
    ecraAcordado_ = servico;
    if (ecraAcordado_ && acordado_) {
        ecraAcordado_->manterAcordado(true);
    }
}

void GestorPlayer::aoEstado(const InstantaneoPlayer &instantaneo) {
    // A pause, an error or the end gives the display back; playing (or loading) takes it.
    manterAcordado(instantaneo.estado == EstadoPlayer::aTocar || instantaneo.estado == EstadoPlayer::aCarregar);
}

void GestorPlayer::manterAcordado(bool ligado) {
    if (ligado == acordado_) {
        return;
    }
    // Recorded even with no service set, so that definirEcraAcordado can hand the hold to one that
    // arrives later.
    acordado_ = ligado;
    if (ecraAcordado_) {
        ecraAcordado_->manterAcordado(ligado);
    }
}

MedidorMetricasPlayer *GestorPlayer::fluxoMetricas() const { return medidor_; }

QString GestorPlayer::textoErroCriacao() const {
    return erroCriacao_ ? textoErro(erroCriacao_) : QString();
}

QCoro::Task<> GestorPlayer::preabrirStream(QUrl endereco, bool aoVivo) {
    QPointer<GestorPlayer> self(this);
    try {
        auto abertura = abrirDesdePosicao(std::move(endereco), aoVivo, std::nullopt);
        co_await std::move(abertura);
    } catch (...) {
        // A failed open ahead leaves nothing marked as opened: the screen opens the stream itself.
        if (self) {
            enderecoPreaberto_.reset();
        }
    }
}

QCoro::Task<> GestorPlayer::abrirDesdePosicao(QUrl endereco, bool aoVivo, std::optional<Duracao> inicio) {
    QPointer<GestorPlayer> self(this);
    ControladorPlayer *player = obterPlayer();
    if (!player) {
        co_return;
    }
    QPointer<ControladorPlayer> vivo(player);
    enderecoPreaberto_ = endereco;
    momentoClique_ = relogio_->agoraMicros();
    auto abertura = player->abrir(endereco, aoVivo, *momentoClique_, inicio);
    co_await std::move(abertura);
    // Either may have gone during the opening; the settings go on only if both remain.
    if (self && vivo) {
        co_await aplicarAjustesSessao(player);
    }
}

QCoro::Task<> GestorPlayer::trocarFonte(QUrl endereco, bool aoVivo) {
    auto abertura = abrirDesdePosicao(endereco, aoVivo, std::nullopt);
    co_await std::move(abertura);
}

QCoro::Task<> GestorPlayer::aplicarAjustesSessao(ControladorPlayer *player) {
    QPointer<ControladorPlayer> vivo(player);
    co_await player->definirVolume(1.0);
    if (vivo) {
        const double velocidade = ajustes_ ? ajustes_->velocidade() : 1.0;
        co_await player->definirVelocidade(velocidade);
    }
}

// Stops playback but keeps the controller for the next opening; the display is given back first,
// without waiting for the stop.
QCoro::Task<> GestorPlayer::libertar() {
    manterAcordado(false);
    enderecoPreaberto_.reset();
    momentoClique_.reset();
    if (player_) {
        co_await player_->parar();
    }
}

} // namespace zuna
