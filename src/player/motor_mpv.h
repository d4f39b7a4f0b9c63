// The libmpv engine behind the playback controller. mpv's core runs on its own
// threads; every call from here is asynchronous (the user-interface thread
// never waits on mpv's lock), and mpv's event queue is drained from the
// wake-up callback into Qt signals on the thread that owns this object.
#pragma once

#include "player/motor_player.h"

#include <QHash>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

struct mpv_handle;
struct mpv_event;
struct mpv_render_context;

namespace zuna {

class EsperaMpv;
class MotorMpv;

// What the video surface's render thread holds of an engine: the handle (kept
// alive until the render context made from it is freed, even past the engine)
// and a guarded way back to the engine object, which may go first.
class LigacaoRender {
public:
    std::shared_ptr<mpv_handle> handle() const { return handle_; }
    // Any thread: a render context now exists / no longer exists.
    void definirContextoRender(bool existe);
    // Any thread (libmpv's render update callback): a new frame can be drawn.
    // It goes both to the render thread's notice, when one is set, and to the
    // engine's `frameDisponivel`: a render thread busy with the scene (a
    // spinner, a screen coming in) takes it after its current frame, without
    // waiting for the interface thread; an idle one sleeps until the
    // interface thread wakes it.
    void avisarFrameNovo();
    // Render thread: the function that asks that thread for a new frame, or
    // none once the render context is going. The function is called under this
    // object's lock, from libmpv's threads, at most once until it is answered.
    void definirAvisoRender(std::function<void()> aviso);
    // Render thread: whether a notice still waits for its frame (true at most
    // once per notice); `atender` when a frame starts, so notices already
    // covered by it ask for nothing more.
    bool tomarPedidoRender() { return pedidoRender_.exchange(false); }
    void atender() {
        pedidoRender_ = false;
        atendidos_ = avisos_.load();
    }
    // Any thread: a notice came after the last frame started.
    bool porAtender() const { return atendidos_.load() < avisos_.load(); }
    // Render thread: the surface tagged `superficie` has drawn an engine frame
    // (the tag is only compared, never followed, off the interface thread).
    void avisarFrameDesenhado(const void *superficie);
    // Render thread: whether the engine still exists. A render context kept
    // past the player screen is freed once its engine is gone.
    bool motorVivo() {
        const std::lock_guard<std::mutex> trinco(mutex_);
        return motor_ != nullptr;
    }
    // Render thread: called (from the engine's thread, once) when the engine
    // goes, so a render context kept for it is freed without waiting for a
    // screen to draw; none set: nothing is called.
    void definirAvisoFimMotor(std::function<void()> aviso);
    // Any thread: a render context exists now.
    bool comContexto() const { return contextoExiste_.load(); }
    // Any thread: the engine has a file started and not left (stopped or
    // replaced). A surface made after its engine left a file must not show
    // that file's last picture, which a kept render context still holds.
    bool ficheiroEmCurso() const { return ficheiroEmCurso_.load(); }

private:
    friend class MotorMpv;
    std::shared_ptr<mpv_handle> handle_;
    std::mutex mutex_;
    MotorMpv *motor_ = nullptr;
    std::function<void()> avisoRender_;
    std::function<void()> avisoFimMotor_;
    std::atomic<bool> contextoExiste_{false};
    std::atomic<bool> ficheiroEmCurso_{false};
    std::atomic<bool> pedidoRender_{false};
    std::atomic<quint64> avisos_{0};
    std::atomic<quint64> atendidos_{0};
};

class MotorMpv : public MotorPlayer {
    Q_OBJECT
public:
    enum class Saida {
        nula,   // decode without drawing (tests, benchmarks)
        render, // drawn by the video surface through libmpv's render API
    };
    struct Opcoes {
        Saida saida = Saida::render;
        bool audioNulo = false; // headless runs have no sound device
    };

    // Throws ErroMotor when libmpv cannot be created or initialised.
    explicit MotorMpv(Opcoes opcoes, QObject *parent = nullptr);
    ~MotorMpv() override;

    QCoro::Task<> definirPropriedade(const QString &nome, const QString &valor) override;
    QCoro::Task<std::optional<QString>> lerPropriedade(const QString &nome) override;
    QCoro::Task<> comando(const QStringList &argumentos) override;
    QCoro::Task<> carregar(const QString &endereco, std::optional<double> inicioSegundos,
                           const CabecalhosPedido &cabecalhos) override;
    void esquecerCarregamento() override;
    EnvioCarga envioDireto() override;
    void largarAntesDeCarregar() override;
    void definirSegredos(const QStringList &segredos) override { segredos_ = segredos; }
    std::optional<QString> falhaEntrada() const override { return falhaEntrada_; }
    bool aTocar() const override;
    ParametrosVideo parametrosVideo() const override { return parametros_; }

    Saida saida() const { return opcoes_.saida; }
    std::shared_ptr<LigacaoRender> ligacaoRender() const { return ligacao_; }

Q_SIGNALS:
    void frameDisponivel();
    // The surface tagged `superficie` drew a frame of this engine.
    void frameDesenhado(const void *superficie);
    void contextoRenderMudou(bool existe);
    // The engine left a file (its end, a failure, a stop or a replacing load),
    // after every report of that end.
    void ficheiroTerminou();

private:
    friend class LigacaoRender;
    void drenar();
    void tratarEvento(const mpv_event &evento);
    void concluirEspera(quint64 id, int erro, std::optional<QString> valor);
    std::shared_ptr<EsperaMpv> novaEspera(quint64 &id);
    QCoro::Task<> aguardarEspera(std::shared_ptr<EsperaMpv> espera);
    void aplicarContextoRender(bool existe);
    void registarLinha(const char *prefixo, const char *nivel, const char *texto);
    // A stop or a replacing load is being sent: what the engine still
    // reports of the current file is of a file left behind.
    void deixarFicheiro();
    void marcarFicheiroEmCurso(bool emCurso);

    // What a load sent from another thread needs, and the mark that says
    // whether it is still the current open's.
    struct PortaCarga {
        std::mutex mutex;
        quint64 marca = 0;
        std::shared_ptr<mpv_handle> handle;
    };
    void invalidarEnvios();

    Opcoes opcoes_;
    std::shared_ptr<mpv_handle> handle_;
    std::shared_ptr<PortaCarga> porta_ = std::make_shared<PortaCarga>();
    std::shared_ptr<LigacaoRender> ligacao_;
    std::atomic<bool> drenoPedido_{false};
    quint64 proximoId_ = 100;
    QHash<quint64, std::shared_ptr<EsperaMpv>> esperas_;

    bool contextoRender_ = false;
    std::optional<QStringList> carregamentoPendente_;

    QStringList segredos_;
    // The current file's last failure lines: any layer, and its input alone.
    std::optional<QString> ultimaFalha_;
    std::optional<QString> falhaEntrada_;

    bool ficheiroPronto_ = false;
    // A file was started and has not ended yet (loading or playing).
    bool ficheiroAberto_ = false;
    bool pausa_ = false;
    bool pausaCache_ = false;
    // The playlist entry of the file started last, and the one a stop or a
    // replacing load left: reports of the latter until its end are stale.
    std::optional<qint64> entradaAtual_;
    std::optional<qint64> entradaDeixada_;
    ParametrosVideo parametros_;
};

} // namespace zuna
