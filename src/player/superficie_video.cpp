#include "player/superficie_video.h"
#include "platform/diagnostico.h"

#include "player/motor_mpv.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <map>
#include <mutex>
#include <set>
#include <vector>
#include <mpv/render_gl.h>

namespace zuna {

namespace {

void *obterFuncaoGl(void *, const char *nome) {
    QOpenGLContext *contexto = QOpenGLContext::currentContext();
    return contexto ? reinterpret_cast<void *>(contexto->getProcAddress(QByteArray(nome))) : nullptr;
}

void aoAtualizarRender(void *dados) {
    // Any libmpv thread: the notice hops to the engine's own thread.
    static_cast<LigacaoRender *>(dados)->avisarFrameNovo();
}

} // namespace

class RenderizadorMpv;

// One per window, on its render thread: the render context of the engine its
// surfaces draw. It outlives the player screen, so the next screen's load goes
// to the engine at once instead of waiting for that screen's first frame to
// make a context (the engine refuses a load with none). It goes with the
// window's graphics, when its engine goes, or when a surface of the window
// draws another engine. Every call is on the render thread with the window's
// OpenGL context current, the one libmpv wants for all of a context's calls.
class ContextoRenderJanela {
public:
    ContextoRenderJanela() : alvoAvisos_(std::make_unique<QObject>()) {}
    ~ContextoRenderJanela() { libertar(); }
    ContextoRenderJanela(const ContextoRenderJanela &) = delete;
    ContextoRenderJanela &operator=(const ContextoRenderJanela &) = delete;

    // The window's, made on first use.
    static std::shared_ptr<ContextoRenderJanela> daJanela(QQuickWindow *janela) {
        const std::lock_guard<std::mutex> trinco(mutexRegisto());
        auto &registo = porJanela();
        auto it = registo.find(janela);
        if (it != registo.end()) {
            return it->second;
        }
        auto contexto = std::make_shared<ContextoRenderJanela>();
        registo.emplace(janela, contexto);
        // Direct: on the render thread, the OpenGL context still current.
        contexto->ligacoes_.push_back(QObject::connect(
            janela, &QQuickWindow::sceneGraphInvalidated, janela,
            [janela] {
                std::shared_ptr<ContextoRenderJanela> largado;
                {
                    const std::lock_guard<std::mutex> t(mutexRegisto());
                    auto &r = porJanela();
                    if (auto i = r.find(janela); i != r.end()) {
                        largado = std::move(i->second);
                        r.erase(i);
                    }
                }
                if (largado) {
                    largado->desligarJanela();
                    largado->libertar();
                }
            },
            Qt::DirectConnection));
        contexto->ligacoes_.push_back(QObject::connect(
            janela, &QQuickWindow::beforeSynchronizing, janela,
            [c = std::weak_ptr<ContextoRenderJanela>(contexto)] {
                if (auto vivo = c.lock(); vivo && vivo->ligacao_ && !vivo->ligacao_->motorVivo()) {
                    vivo->libertar();
                }
            },
            Qt::DirectConnection));
        contexto->janela_ = janela;
        return contexto;
    }

    // The context for `ligacao`'s engine, made (or remade for another engine)
    // as needed; none when libmpv refuses it.
    mpv_render_context *para(const std::shared_ptr<LigacaoRender> &ligacao) {
        if (ligacao != ligacao_) {
            libertar();
            criar(ligacao);
        }
        return contexto_;
    }

    void juntar(RenderizadorMpv *r) { renderizadores_.insert(r); }
    void largar(RenderizadorMpv *r) { renderizadores_.erase(r); }
    const std::shared_ptr<LigacaoRender> &ligacao() const { return ligacao_; }

private:
    static std::mutex &mutexRegisto() {
        static std::mutex m;
        return m;
    }
    static std::map<QQuickWindow *, std::shared_ptr<ContextoRenderJanela>> &porJanela() {
        static std::map<QQuickWindow *, std::shared_ptr<ContextoRenderJanela>> r;
        return r;
    }

    void desligarJanela() {
        for (const QMetaObject::Connection &l : ligacoes_) {
            QObject::disconnect(l);
        }
        ligacoes_.clear();
        janela_ = nullptr;
    }

    void criar(const std::shared_ptr<LigacaoRender> &ligacao);
    void libertar();
    void pedirFrames();

    QPointer<QQuickWindow> janela_;
    std::vector<QMetaObject::Connection> ligacoes_;
    std::unique_ptr<QObject> alvoAvisos_;
    std::set<RenderizadorMpv *> renderizadores_;
    std::shared_ptr<LigacaoRender> ligacao_;
    std::shared_ptr<mpv_handle> handle_;
    mpv_render_context *contexto_ = nullptr;
};

// Lives on the render thread, with the item's OpenGL context current in every
// call (creation, synchronize, render, destruction). It draws the engine's
// frames through its window's render context. libmpv's frame notices reach the
// window's context on that thread and ask for a repaint there: while the scene
// keeps that thread busy, a frame need not wait for the interface thread,
// which the scene's sync or a screen being built often holds.
class RenderizadorMpv : public QQuickFramebufferObject::Renderer {
public:
    ~RenderizadorMpv() override {
        if (contextoJanela_) {
            contextoJanela_->largar(this);
        }
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &tamanho) override {
        QOpenGLFramebufferObjectFormat formato;
        formato.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        return new QOpenGLFramebufferObject(tamanho, formato);
    }

    void synchronize(QQuickFramebufferObject *objeto) override {
        auto *item = static_cast<SuperficieVideo *>(objeto);
        dono_ = item;
        if (!contextoJanela_ && item->window()) {
            contextoJanela_ = ContextoRenderJanela::daJanela(item->window());
            contextoJanela_->juntar(this);
        }
        // The GUI thread waits during synchronize: reading the item is safe here.
        MotorMpv *motor = item->motor();
        ligacao_.reset();
        if (motor && motor->saida() == MotorMpv::Saida::render) {
            ligacao_ = motor->ligacaoRender();
        }
        if (contextoJanela_ && ligacao_) {
            // Made now, not at the first render: the engine hears of it sooner.
            contextoJanela_->para(ligacao_);
        }
    }

    void render() override {
        QOpenGLFramebufferObject *fbo = framebufferObject();
        mpv_render_context *contexto = contextoJanela_ && ligacao_ ? contextoJanela_->para(ligacao_) : nullptr;
        if (!contexto || !fbo) {
            return;
        }
        ligacao_->atender();
        // libmpv is answered on every notice, whatever this surface shows: its
        // decoder and video output wait on this thread for the update (and for
        // the frame it reports to be rendered), and a notice taken without them
        // leaves the engine stuck for good, its next loads included.
        const uint64_t estado = mpv_render_context_update(contexto);
        mpv_opengl_fbo alvo{static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
        int inverter = 0;
        mpv_render_param parametros[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &alvo},
            {MPV_RENDER_PARAM_FLIP_Y, &inverter},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(contexto, parametros);
        // Until its engine starts a file, a new surface draws black over it:
        // the kept context would otherwise show the last picture of a file
        // left before this surface came (the player screen before this one).
        desenhaMotor_ = desenhaMotor_ || ligacao_->ficheiroEmCurso();
        if (!desenhaMotor_) {
            // What libmpv left set (scissor, masks, its binding) goes before the clear.
            QQuickOpenGLUtils::resetOpenGLState();
            fbo->bind();
            if (QOpenGLContext *gl = QOpenGLContext::currentContext()) {
                gl->functions()->glClearColor(0.f, 0.f, 0.f, 1.f);
                gl->functions()->glClear(GL_COLOR_BUFFER_BIT);
            }
            QQuickOpenGLUtils::resetOpenGLState();
            return;
        }
        if (estado & MPV_RENDER_UPDATE_FRAME) {
            ligacao_->avisarFrameDesenhado(dono_);
        }
        QQuickOpenGLUtils::resetOpenGLState();
    }

    // Render thread: draw again for the window's notice of a new frame.
    void pedirFrame() { update(); }

    // The engine drawn, for the window's notices.
    const std::shared_ptr<LigacaoRender> &ligacao() const { return ligacao_; }

private:
    // The item drawn for, as a tag for its frame notices: never followed here.
    const void *dono_ = nullptr;
    // Once the engine has had a file in course while this surface existed, it
    // draws the engine's pictures (a zap on the same screen keeps the last one
    // until the next comes, as before).
    bool desenhaMotor_ = false;
    std::shared_ptr<ContextoRenderJanela> contextoJanela_;
    std::shared_ptr<LigacaoRender> ligacao_;
};

void ContextoRenderJanela::criar(const std::shared_ptr<LigacaoRender> &ligacao) {
    if (!ligacao || !ligacao->motorVivo()) {
        return;
    }
    handle_ = ligacao->handle();
    mpv_opengl_init_params gl{obterFuncaoGl, nullptr};
    const char *api = MPV_RENDER_API_TYPE_OPENGL;
    int avancado = 1;
    mpv_render_param parametros[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(api)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &avancado},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const int r = mpv_render_context_create(&contexto_, handle_.get(), parametros);
    if (r < 0) {
        qCInfo(zunaDiagnostico, "DiduZivo: o libmpv não criou o contexto de desenho: %s", mpv_error_string(r));
        contexto_ = nullptr;
        handle_.reset();
        return;
    }
    ligacao_ = ligacao;
    QObject *alvo = alvoAvisos_.get();
    ligacao->definirAvisoRender([this, alvo] {
        QMetaObject::invokeMethod(
            alvo,
            [this] {
                if (ligacao_ && ligacao_->tomarPedidoRender()) {
                    pedirFrames();
                }
            },
            Qt::QueuedConnection);
    });
    // The engine going asks the window for a frame, whose sync frees this
    // context and, with it, the engine's last handle.
    ligacao->definirAvisoFimMotor([janela = janela_] {
        if (janela) {
            QMetaObject::invokeMethod(janela, &QQuickWindow::update, Qt::QueuedConnection);
        }
    });
    mpv_render_context_set_update_callback(contexto_, aoAtualizarRender, ligacao.get());
    ligacao->definirContextoRender(true);
}

void ContextoRenderJanela::libertar() {
    if (ligacao_) {
        ligacao_->definirAvisoRender({});
        ligacao_->definirAvisoFimMotor({});
    }
    if (contexto_) {
        mpv_render_context_free(contexto_);
        contexto_ = nullptr;
        if (ligacao_) {
            ligacao_->definirContextoRender(false);
        }
    }
    // The handle goes only now: libmpv wants every render context freed first.
    ligacao_.reset();
    handle_.reset();
}

void ContextoRenderJanela::pedirFrames() {
    for (RenderizadorMpv *r : renderizadores_) {
        if (r->ligacao() == ligacao_) {
            r->pedirFrame();
        }
    }
}

SuperficieVideo::SuperficieVideo(QQuickItem *parent) : QQuickFramebufferObject(parent) {
}

QObject *SuperficieVideo::saida() const {
    return motor_.data();
}

void SuperficieVideo::definirSaida(QObject *saida) {
    auto *motor = qobject_cast<MotorMpv *>(saida);
    if (motor == motor_) {
        return;
    }
    if (motor_) {
        disconnect(motor_, nullptr, this, nullptr);
    }
    motor_ = motor;
    if (motor_) {
        connect(motor_, &MotorMpv::frameDisponivel, this, [this] {
            // The render thread may have drawn it already, on its own notice.
            const std::shared_ptr<LigacaoRender> ligacao = motor_ ? motor_->ligacaoRender() : nullptr;
            if (!ligacao || ligacao->porAtender()) {
                update();
            }
        });
        connect(motor_, &MotorMpv::frameDesenhado, this, [this](const void *superficie) {
            if (superficie == this) {
                marcarFrameDesenhado();
            }
        });
    }
    if (comImagem_) {
        comImagem_ = false;
        Q_EMIT comImagemMudou();
    }
    Q_EMIT saidaMudou();
    update();
}

QQuickFramebufferObject::Renderer *SuperficieVideo::createRenderer() const {
    return new RenderizadorMpv;
}

void SuperficieVideo::marcarFrameDesenhado() {
    if (!comImagem_) {
        comImagem_ = true;
        Q_EMIT comImagemMudou();
    }
    Q_EMIT frameDesenhado();
}

} // namespace zuna
