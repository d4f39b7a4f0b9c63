#include "player/superficie_video.h"
#include "platform/diagnostico.h"

#include "player/motor_mpv.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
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

// Lives on the render thread, with the item's OpenGL context current in every
// call (creation, synchronize, render, destruction). libmpv's frame notices
// also reach it on that thread and ask for a repaint there: while the scene
// keeps that thread busy, a frame need not wait for the interface thread,
// which the scene's sync or a screen being built often holds.
class RenderizadorMpv : public QQuickFramebufferObject::Renderer {
public:
    // Made on the render thread, so the notices posted to it run there.
    RenderizadorMpv() : alvoAvisos_(std::make_unique<QObject>()) {}
    ~RenderizadorMpv() override { libertar(); }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &tamanho) override {
        QOpenGLFramebufferObjectFormat formato;
        formato.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        return new QOpenGLFramebufferObject(tamanho, formato);
    }

    void synchronize(QQuickFramebufferObject *objeto) override {
        auto *item = static_cast<SuperficieVideo *>(objeto);
        dono_ = item;
        // The GUI thread waits during synchronize: reading the item is safe here.
        MotorMpv *motor = item->motor();
        std::shared_ptr<LigacaoRender> ligacao;
        if (motor && motor->saida() == MotorMpv::Saida::render) {
            ligacao = motor->ligacaoRender();
        }
        if (ligacao != ligacao_) {
            libertar();
            if (ligacao) {
                criar(ligacao);
            }
        }
    }

    void render() override {
        QOpenGLFramebufferObject *fbo = framebufferObject();
        if (!contexto_ || !fbo) {
            return;
        }
        ligacao_->atender();
        const uint64_t estado = mpv_render_context_update(contexto_);
        mpv_opengl_fbo alvo{static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
        int inverter = 0;
        mpv_render_param parametros[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &alvo},
            {MPV_RENDER_PARAM_FLIP_Y, &inverter},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(contexto_, parametros);
        if ((estado & MPV_RENDER_UPDATE_FRAME) && ligacao_) {
            ligacao_->avisarFrameDesenhado(dono_);
        }
        QQuickOpenGLUtils::resetOpenGLState();
    }

private:
    void criar(const std::shared_ptr<LigacaoRender> &ligacao) {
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
            qCInfo(zunaDiagnostico, "DiduZivo: o libmpv não criou o contexto de desenho: %s",
                   mpv_error_string(r));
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
                        update();
                    }
                },
                Qt::QueuedConnection);
        });
        mpv_render_context_set_update_callback(contexto_, aoAtualizarRender, ligacao.get());
        ligacao->definirContextoRender(true);
    }

    void libertar() {
        if (ligacao_) {
            ligacao_->definirAvisoRender({});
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

    // The item drawn for, as a tag for its frame notices: never followed here.
    const void *dono_ = nullptr;
    std::unique_ptr<QObject> alvoAvisos_;
    std::shared_ptr<LigacaoRender> ligacao_;
    std::shared_ptr<mpv_handle> handle_;
    mpv_render_context *contexto_ = nullptr;
};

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
