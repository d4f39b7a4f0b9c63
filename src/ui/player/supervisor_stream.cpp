/*
 * Turns player snapshots and a regular tick into a network notice and a series of reconnection
 * attempts. supervisionarCarga() only keeps the clock of a load or error; supervisionar() reads
 * that clock, has the network probed and decides, with the probe's answer shared through ligado_.
 * The stream itself is reopened by the screen's callback. Coroutines that use members after a wait
 * first check that the object still exists.
 */
#include "ui/player/supervisor_stream.h"

#include "core/tarefas.h"
#include "platform/diagnostico.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/kit/imagens_rede.h"
#include "ui/player/canais_player.h"

#include <QPointer>

namespace zuna {

SupervisorStream::SupervisorStream(const AgendaPrazos &agenda, QObject *parent) : QObject(parent), agenda_(agenda) {}

qint64 SupervisorStream::agoraMs() const { return agenda_.relogio().agoraMs(); }

void SupervisorStream::supervisionarCarga(const InstantaneoPlayer &instantaneo) {
    if (instantaneo.estado != EstadoPlayer::aCarregar && instantaneo.estado != EstadoPlayer::erro) {
        aCarregarDesde_.reset();
        ligado_.reset();
        // Only real playback ends a reconnection. A pause stops the clock but leaves the attempts
        // and their notice in place.
        if (instantaneo.estado == EstadoPlayer::aTocar) {
            if (instantaneo.posicao > Duracao(0)) {
                ultimaPosicaoBoa_ = instantaneo.posicao;
            }
            pararReligar();
        }
        if (avisoRede_ && !religando_) {
            definirAvisoRede(std::nullopt);
        }
        return;
    }
    // The first moment is kept, so loading, then an error, then loading again count as one
    // stretch.
    if (!aCarregarDesde_) {
        aCarregarDesde_ = agoraMs();
    }
}

QCoro::Task<> SupervisorStream::supervisionar() {
    QPointer<SupervisorStream> eu(this);
    if (libertado_ || (!aCarregarDesde_ && !religando_) || !ligacoes_.reproducao) {
        co_return;
    }
    const auto decorrido = std::chrono::milliseconds(aCarregarDesde_ ? agoraMs() - *aCarregarDesde_ : 0);
    // An error or a running reconnection is probed straight away; a plain load only once it has
    // lasted limiteCargaAviso.
    if (religando_ || ligacoes_.reproducao->atual.estado == EstadoPlayer::erro || decorrido >= limiteCargaAviso) {
        co_await sondarRede();
        if (!eu || eu->libertado_) {
            co_return;
        }
    }
    std::optional<AvisoRede> aviso = calcularAvisoRede(ligacoes_.reproducao->atual.estado, decorrido, ligado_);
    // With the network known to be down the attempts stop instead of being used up, and
    // sondarRede() reopens the stream when it returns. An unset ligado_ does not equal false, so
    // not knowing does not stop them.
    if (religando_ && ligado_ == false) {
        pararReligar();
    } else if (!religando_) {
        // This tick only starts the count; the first attempt is left to a later tick, when the
        // schedule allows it.
        if (aviso == AvisoRede::aReligar) {
            religando_ = true;
            tentativa_ = 0;
            inicioTentativa_ = agoraMs();
        }
    } else {
        const auto desdeTentativa = std::chrono::milliseconds(agoraMs() - inicioTentativa_.value_or(agoraMs()));
        switch (decidirPassoReligar(desdeTentativa, tentativa_)) {
        case PassoReligar::desistir:
            if (ligacoes_.desistir) {
                ligacoes_.desistir();
            } else {
                pararReligar();
            }
            co_return;
        case PassoReligar::tentar:
            // Raised before the attempt starts, so the first one is logged as 1. The attempt is
            // not awaited, and the tick goes on to update the notice.
            ++tentativa_;
            inicioTentativa_ = agoraMs();
            iniciarTarefa(tentarReligar(true));
            break;
        case PassoReligar::esperar: break;
        }
    }
    if (religando_) {
        aviso = AvisoRede::aReligar;
    }
    if (aviso != avisoRede_) {
        definirAvisoRede(aviso);
    }
}

QCoro::Task<> SupervisorStream::sondarRede() {
    QPointer<SupervisorStream> eu(this);
    const qint64 agora = agoraMs();
    // The gap is counted from the start of the last probe, not from its answer.
    if (sondaEmCurso_ || (ultimaSonda_ && agora - *ultimaSonda_ < espacoSondas.count())) {
        co_return;
    }
    sondaEmCurso_ = true;
    ultimaSonda_ = agora;
    const std::optional<bool> anterior = ligado_;
    std::optional<bool> resultado = anterior;
    try {
        if (sonda_) {
            resultado = co_await sonda_();
        } else {
            resultado = co_await verificarAlcanceServidor();
        }
    } catch (...) {
        resultado = anterior; // a failing probe tells nothing new
    }
    if (!eu) {
        co_return;
    }
    sondaEmCurso_ = false;
    ligado_ = resultado;
    // Only a change from down to up reopens the stream; a first answer of true is merely stored.
    // The clock restarts and the answer is cleared, so the reopened stream gets the full time to
    // load before it is judged.
    if (anterior == false && resultado == true && !libertado_) {
        aCarregarDesde_ = agoraMs();
        ligado_.reset();
        definirAvisoRede(std::nullopt);
        co_await tentarReligar(false);
    }
}

// A channel reopens with no position. Otherwise the last good position comes first, then the
// snapshot's if above zero: with 754 s good and the snapshot at 0, it reopens at 754 s.
QCoro::Task<> SupervisorStream::tentarReligar(bool comoTentativa) {
    std::optional<Duracao> inicio;
    if (!eCanal()) {
        if (ultimaPosicaoBoa_) {
            inicio = ultimaPosicaoBoa_;
        } else if (ligacoes_.reproducao && ligacoes_.reproducao->atual.posicao > Duracao(0)) {
            inicio = ligacoes_.reproducao->atual.posicao;
        }
    }
    qCInfo(zunaDiagnostico, "DiduZivo: player: a religar (tentativa %d)", tentativa_);
    if (ligacoes_.reabrir) {
        auto reabrir = ligacoes_.reabrir(comoTentativa, inicio);
        co_await std::move(reabrir);
    }
}

void SupervisorStream::pararReligar() {
    religando_ = false;
    tentativa_ = 0;
    inicioTentativa_.reset();
}

QCoro::Task<> SupervisorStream::tentarOutraVariante() {
    const CanalPtr canal = ligacoes_.reproducao ? ligacoes_.reproducao->canal : nullptr;
    if (!eCanal() || !canal || canal->variantes.size() < 2 || libertado_) {
        co_return;
    }
    // The variant that just failed is recorded before the search, or the search could return it
    // again. With A, B and C, and A playing as the channel's own address, the first failure leaves
    // B and C to choose from, the next leaves one, and the third leaves none.
    variantesTentadas_.insert(varianteEscolhida_.value_or(canal->url));
    const std::optional<VarianteCanal> seguinte = primeiraVarianteNaoTentada(canal->variantes, variantesTentadas_);
    if (!seguinte) {
        co_return; // every variant failed: the reconnection loop goes on with the last one
    }
    qCInfo(zunaDiagnostico, "DiduZivo: player: outra variante do canal (%d tentadas)",
           static_cast<int>(variantesTentadas_.size()));
    varianteEscolhida_ = seguinte->url;
    Q_EMIT mudou();
    if (ligacoes_.reabrir) {
        auto reabrir = ligacoes_.reabrir(false, std::nullopt);
        co_await std::move(reabrir);
    }
}

void SupervisorStream::escolherVariante(std::optional<QString> url) {
    varianteEscolhida_ = std::move(url);
    variantesTentadas_.clear();
}

void SupervisorStream::definirAvisoRede(std::optional<AvisoRede> aviso) {
    // The tick and the probe both set the notice, so equal values stop here and mudou() is sent
    // only for a real change.
    if (aviso == avisoRede_) {
        return;
    }
    avisoRede_ = aviso;
    if (aviso) {
        qCInfo(zunaDiagnostico, "DiduZivo: player: aviso %s", qPrintable(textoAvisoRede(*aviso)));
    } else {
        qCInfo(zunaDiagnostico, "DiduZivo: player: aviso retirado");
    }
    Q_EMIT mudou();
}

} // namespace zuna
