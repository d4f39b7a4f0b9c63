/*
 * Runs coroutines that nobody awaits and offers a one-shot completion to wait on. A started task
 * is wrapped in vigiar, which counts it until its frame ends and sends an escaping exception to
 * the installed hook, or to the diagnostic log when there is none. Shutdown pumps events until
 * that count reaches zero. The count is per thread, while the hook is shared by the whole process.
 */
#include "core/tarefas.h"

#include "core/ciclo_eventos.h"
#include "platform/diagnostico.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QEventLoop>
#include <QTimer>
#include <stdexcept>

namespace zuna {

namespace {
GanchoErroAssincrono &ganchoAtual() {
    static GanchoErroAssincrono gancho;
    return gancho;
}

int &emCursoNaThread() {
    static thread_local int n = 0;
    return n;
}

// Counts one task for as long as its frame lives.
struct ContagemTarefa {
    ContagemTarefa() { ++emCursoNaThread(); }
    ~ContagemTarefa() { --emCursoNaThread(); }
    ContagemTarefa(const ContagemTarefa &) = delete;
    ContagemTarefa &operator=(const ContagemTarefa &) = delete;
};

QCoro::Task<> vigiar(QCoro::Task<> tarefa) {
    const ContagemTarefa contagem;
    try {
        co_await tarefa;
    } catch (...) {
        reportarErroAssincrono(std::current_exception());
    }
}
} // namespace

QCoro::Task<> proximaVolta() {
    QTimer temporizador;
    temporizador.setSingleShot(true);
    temporizador.start(0);
    co_await temporizador;
}

// Hands back the previous hook so a caller can restore it; an empty one brings back the log
// fallback.
GanchoErroAssincrono definirGanchoAssincrono(GanchoErroAssincrono gancho) {
    return std::exchange(ganchoAtual(), std::move(gancho));
}

QString textoErro(std::exception_ptr erro) {
    try {
        if (erro) {
            std::rethrow_exception(erro);
        }
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
    // Reached only for a null pointer, since a rethrow always returns from a handler.
    return QString();
}

void reportarErroAssincrono(std::exception_ptr erro) {
    const QString texto = textoErro(erro);
    if (auto &gancho = ganchoAtual()) {
        gancho(texto, QString());
    } else {
        qCInfo(zunaDiagnostico, "DiduZivo: erro assíncrono não tratado: %s", qPrintable(texto));
    }
}

void iniciarTarefa(QCoro::Task<> tarefa) {
    // The wrapper is eager and detaches safely: its frame lives until it ends.
    vigiar(std::move(tarefa));
}

int tarefasEmCurso() {
    return emCursoNaThread();
}

bool concluirTarefasEmCurso(int limiteMs) {
    return processarEventosAte([] { return emCursoNaThread() == 0; }, limiteMs);
}

std::shared_ptr<Conclusao> Conclusao::jaConcluida() {
    auto c = std::make_shared<Conclusao>();
    // Makes a later concluir return early, so terminou is not emitted.
    c->pedida_ = true;
    c->feita_ = true;
    return c;
}

void Conclusao::concluir() {
    if (pedida_) {
        return;
    }
    // Set at once, while feita_ waits for the queued call, so two calls in one turn emit terminou
    // once.
    pedida_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            feita_ = true;
            Q_EMIT terminou();
        },
        Qt::QueuedConnection);
}

QCoro::Task<> Conclusao::aguardar(std::shared_ptr<Conclusao> conclusao) {
    if (conclusao->feita_) {
        co_await proximaVolta();
        co_return;
    }
    // The by-value pointer in this frame keeps the object alive during the wait.
    co_await qCoro(conclusao.get(), &Conclusao::terminou);
}

} // namespace zuna
