/*
 * Turns a window's visibility changes into update checks. A report of leaving the foreground sets
 * a flag; the next foreground report clears it and starts the check as a coroutine, so a first
 * showing of the window starts nothing. An applicable offer then goes to the callback.
 */
#include "updates/verificacao_ao_voltar.h"

#include "core/primeiro_plano.h"
#include "core/tarefas.h"
#include "updates/verificador_atualizacoes.h"

#include <QWindow>

namespace zuna {

VerificacaoAoVoltar::VerificacaoAoVoltar(VerificadorAtualizacoes *verificador, std::function<void()> oferecer,
                                         QObject *parent)
    : QObject(parent), verificador_(verificador), oferecer_(std::move(oferecer)) {
}

void VerificacaoAoVoltar::seguirJanela(QWindow *janela) {
    if (!janela) {
        return;
    }
    connect(janela, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibilidade) {
        const auto primeiroPlano = primeiroPlanoDe(visibilidade);
        if (!primeiroPlano) {
            return;
        }
        if (!*primeiroPlano) {
            emSegundoPlano_ = true;
            return;
        }
        if (emSegundoPlano_) {
            emSegundoPlano_ = false;
            iniciarTarefa(verificar());
        }
    });
}

QCoro::Task<> VerificacaoAoVoltar::verificar() {
    QPointer<VerificadorAtualizacoes> verificador(verificador_);
    if (!verificador || !verificador->verificacaoDevida()) {
        co_return;
    }
    // The request can outlive either object, so both are guarded before the await and tested after
    // it, before a member is touched.
    QPointer<VerificacaoAoVoltar> vivo(this);
    co_await verificador->verificar();
    if (!vivo || !verificador || !verificador->ofertaAplicavel()) {
        co_return;
    }
    if (vivo->oferecer_) {
        vivo->oferecer_();
    }
}

} // namespace zuna
