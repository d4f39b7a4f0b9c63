/*
 * Builds one timing record per playback from signals of the controller and its engine. aoAbrir
 * starts a session, the handlers fill in its times, and fecharSessao takes it out and emits it on
 * the next opening, a stop, an error or the end. Handlers do nothing while no session is open. The
 * decoder details are read asynchronously after the first frame, and a session number keeps late
 * answers out of a newer record.
 */
#include "player/medidor_metricas_player.h"

#include "core/relogio.h"
#include "core/tarefas.h"
#include "player/controlador_player.h"
#include "player/propriedades_mpv.h"

namespace zuna {

namespace {
QString nomeMpv(const char *nome) { return QString::fromLatin1(nome); }
} // namespace

MedidorMetricasPlayer::MedidorMetricasPlayer(ControladorPlayer *controlador, const Relogio &relogio,
                                             QObject *parent)
    : QObject(parent), controlador_(controlador), relogio_(relogio) {
    connect(controlador, &ControladorPlayer::aberturaIniciada, this, &MedidorMetricasPlayer::aoAbrir);
    // Only the first request of a session is timed; a later one leaves the value as it is.
    connect(controlador, &ControladorPlayer::carregamentoPedido, this, [this] {
        if (sessao_ && !sessao_->registo.abrirEpochMs) {
            sessao_->registo.abrirEpochMs = agoraMs();
        }
    });
    connect(controlador, &ControladorPlayer::paragem, this, &MedidorMetricasPlayer::aoParar);
    connect(controlador, &ControladorPlayer::estados, this, &MedidorMetricasPlayer::aoEstado);
    // The connections below are made once, to the engine the controller has at this moment.
    MotorPlayer *motor = controlador->motor();
    connect(motor, &MotorPlayer::cargaIniciada, this, [this] {
        if (sessao_ && !sessao_->registo.inicioCarregamentoMs) {
            sessao_->registo.inicioCarregamentoMs = agoraMs();
        }
    });
    // From its first data the engine fills its cache until it can start.
    connect(motor, &MotorPlayer::dadosLidos, this, [this] {
        if (sessao_ && !sessao_->registo.primeirosDadosMs) {
            sessao_->registo.primeirosDadosMs = agoraMs();
            sessao_->registo.inicioBufferMs = sessao_->registo.primeirosDadosMs;
        }
    });
    connect(motor, &MotorPlayer::primeiroQuadroPronto, this, &MedidorMetricasPlayer::aoPrimeiroQuadro);
    connect(motor, &MotorPlayer::quadrosPerdidosMudou, this, [this](qint64 quadros) {
        if (sessao_) {
            // The newest value replaces the one before rather than adding to it, and a negative
            // one counts as zero.
            sessao_->registo.framesPerdidos = std::max<qint64>(0, quadros);
        }
    });
}

qint64 MedidorMetricasPlayer::agoraMs() const { return relogio_.agoraMs(); }

void MedidorMetricasPlayer::aoAbrir(qint64 momentoCliqueMicros, bool aoVivo) {
    // A live opening while the last live one still runs is a change of channel.
    const bool troca = aoVivo && sessao_ && anteriorAoVivo_;
    // Must come after troca is worked out, because it empties sessao_. Live channel B opened while
    // live channel A still runs is a change; after an error or the end there is no session left,
    // so it is not.
    fecharSessao();
    Sessao s;
    // Microseconds become whole milliseconds, 5,432,100 giving 5,432; zero or less means there was
    // no click to time.
    s.registo.cliqueEpochMs = momentoCliqueMicros > 0 ? std::optional<qint64>(momentoCliqueMicros / 1000) : std::nullopt;
    s.registo.aoVivo = aoVivo;
    // Read before the counter goes up, so the first playback says false and later ones true.
    s.registo.reaproveitouPlayer = sessoes_ > 0;
    s.registo.ehTrocaDeCanal = troca;
    sessao_ = std::move(s);
    ++sessoes_;
    ++numeroSessao_;
    anteriorAoVivo_ = aoVivo;
}

void MedidorMetricasPlayer::aoPrimeiroQuadro() {
    // A session counts its first frame once; repeated signals neither move the times nor start the
    // reads again.
    if (!sessao_ || sessao_->primeiroQuadro) {
        return;
    }
    sessao_->primeiroQuadro = true;
    const qint64 agora = agoraMs();
    sessao_->registo.primeiroFrameMs = agora;
    sessao_->registo.fimBufferMs = agora;
    iniciarTarefa(lerDescodificador(numeroSessao_));
}

// Reads four properties one after another. This object, the controller or the session may go
// during each wait, so the controller is held in a local QPointer and the pointers are tested
// again after every one before they are used.
QCoro::Task<> MedidorMetricasPlayer::lerDescodificador(quint64 sessao) {
    QPointer<MedidorMetricasPlayer> eu(this);
    QPointer<ControladorPlayer> c = controlador_;
    if (!c) {
        co_return;
    }
    auto lerDescricao = c->lerPropriedade(nomeMpv(mpv::descricaoDescodificador));
    const std::optional<QString> descricao = co_await std::move(lerDescricao);
    if (!eu || !c) {
        co_return;
    }
    auto lerHw = c->lerPropriedade(nomeMpv(mpv::descodificacaoHardware));
    const std::optional<QString> hw = co_await std::move(lerHw);
    if (!eu || !c) {
        co_return;
    }
    auto lerMatriz = c->lerPropriedade(nomeMpv(mpv::matrizCor));
    const std::optional<QString> matriz = co_await std::move(lerMatriz);
    if (!eu || !c) {
        co_return;
    }
    auto lerGama = c->lerPropriedade(nomeMpv(mpv::gamaCor));
    const std::optional<QString> gama = co_await std::move(lerGama);
    // If playback 4 asked and playback 5 is now running, the numbers differ and the answers are
    // dropped.
    if (!eu || !eu->sessao_ || eu->numeroSessao_ != sessao) {
        co_return;
    }
    // The fields are written together after the last read, so a session closed before then is sent
    // without them.
    RegistoMetricaPlayer &r = eu->sessao_->registo;
    r.decoderVideo = descricao;
    // "no" is the engine's own software decoding; a name is the hardware's.
    if (hw) {
        r.decoderPorHardware = *hw != QLatin1String("no");
    }
    r.corEspaco = matriz;
    r.corGama = gama;
}

void MedidorMetricasPlayer::aoEstado(const InstantaneoPlayer &instantaneo) {
    if (!sessao_) {
        return;
    }
    const bool aCarregar = instantaneo.estado == EstadoPlayer::aCarregar;
    // A wait for data once the picture was there is a stall.
    if (aCarregar && !sessao_->aCarregar && sessao_->primeiroQuadro) {
        ++sessao_->registo.rebuffers;
    }
    // Updated after the comparison, so loading reported twice in a row counts as one stall, and
    // another needs a different state in between.
    sessao_->aCarregar = aCarregar;
    if (instantaneo.estado == EstadoPlayer::erro) {
        // The message is preferred, then the text of the error type, then a fixed word. Some text
        // is set in each case, since fecharSessao uses it to send a failure that never got any
        // data.
        if (instantaneo.erro) {
            sessao_->registo.erro = instantaneo.erro->mensagem.isEmpty()
                                        ? textoTipoErroReproducao(instantaneo.erro->tipo)
                                        : instantaneo.erro->mensagem;
        } else {
            sessao_->registo.erro = QStringLiteral("erro");
        }
        fecharSessao();
    } else if (instantaneo.estado == EstadoPlayer::terminado) {
        fecharSessao();
    }
}

void MedidorMetricasPlayer::aoParar() {
    fecharSessao();
    // Without this, the live flag of the stopped playback would outlast it.
    anteriorAoVivo_ = false;
}

void MedidorMetricasPlayer::fecharSessao() {
    if (!sessao_) {
        return;
    }
    // Taken out before the signal, so a receiver that calls back in finds no session and the
    // record cannot be sent twice.
    Sessao s = std::move(*sessao_);
    sessao_.reset();
    if (!s.registo.primeirosDadosMs && !s.registo.primeiroFrameMs && !s.registo.erro) {
        return;
    }
    s.registo.registadaEm = relogio_.agora();
    Q_EMIT registo(s.registo);
}

} // namespace zuna
