/*
 * Loads, stamps and saves one profile's data, leaving its format to the derived class through
 * `lerDados`, `paraJsonTexto` and `esvaziar`. A local change goes through `registarAlteracao`, a
 * cloud copy through `aplicarRemoto`, and both end in `guardar`. Loads wait on the same queue that
 * saves enter, so a read follows the writes queued before it.
 */
#include "profiles/armazem_por_perfil.h"
#include "platform/diagnostico.h"

#include "core/chaves_preferencias.h"
#include "core/relogio.h"
#include "core/tarefas.h"
#include "platform/armazem_preferencias.h"

#include <QPointer>

namespace zuna {

ArmazemPorPerfil::ArmazemPorPerfil(ArmazemPreferencias &armazem, Configuracao configuracao,
                                   const Relogio &relogio, QObject *parent)
    : QObject(parent), armazem_(armazem), configuracao_(std::move(configuracao)), relogio_(relogio) {
}

QString ArmazemPorPerfil::chaveDados() const {
    return chavePorPerfil(perfil_.value_or(QLatin1String(perfilPredefinido)), configuracao_.nome);
}

QString ArmazemPorPerfil::chaveAtualizacao() const {
    return chaveAtualizadoEm(chaveDados());
}

QCoro::Task<> ArmazemPorPerfil::carregarPerfil(QString perfil) {
    if (perfil_ == perfil) {
        co_return;
    }
    // Set before the wait: this is how a load still waiting finds out that a newer one has
    // replaced it, and `chaveDados` points to the new profile from here on.
    perfil_ = perfil;
    perfilCarregado_.reset();
    atualizadoEm_.reset();
    esvaziar();

    // The store can be destroyed during the wait, so no member may be touched after it until this
    // pointer is checked.
    QPointer<ArmazemPorPerfil> guarda(this);
    try {
        co_await fila_.aguardar();
        if (!guarda) {
            co_return;
        }
        if (perfil_ != perfil) {
            co_return; // a newer load has started: its result is the one shown
        }
        const auto texto =
            lerPreferenciaDoPerfil(armazem_, perfil, configuracao_.nome, configuracao_.chaveAntiga);
        if (texto) {
            lerDados(*texto);
        }
        if (configuracao_.companheira != Companheira::nenhuma) {
            atualizadoEm_ = armazem_.lerInteiro(chaveAtualizacao());
            // Stamps only when data exists. With the clock at 1000, unstamped data gets 1000
            // written beside it and the next load reads 1000 back; an empty profile stays without
            // a time.
            if (!atualizadoEm_ && texto && configuracao_.companheira == Companheira::carimbarSeAusente) {
                const qint64 agora = relogio_.agoraMs();
                armazem_.gravarInteiro(chaveAtualizacao(), agora);
                atualizadoEm_ = agora;
            }
        }
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: falha a carregar %s do perfil %s. Causa: %s",
               qPrintable(configuracao_.nome), qPrintable(perfil), e.what());
    }
    if (!guarda) {
        co_return;
    }
    // Also reached after a failed read: the profile then counts as loaded and listeners are still
    // notified.
    if (perfil_ == perfil) {
        perfilCarregado_ = perfil;
    }
    Q_EMIT mudou();
}

QCoro::Task<> ArmazemPorPerfil::guardar() {
    const QString chave = chaveDados();
    const QString chaveCompanheira = chaveAtualizacao();
    const QString texto = paraJsonTexto();
    const bool comCompanheira = configuracao_.companheira != Companheira::nenhuma;
    // Keeps the time already set, so a cloud copy is saved with its own time and not with the
    // moment of saving.
    const qint64 tempo = atualizadoEm_.value_or(relogio_.agoraMs());
    QPointer<ArmazemPreferencias> armazem(&armazem_);
    // The task holds copies and a guarded pointer, never `this`, so it doesn't depend on the
    // store's later state.
    return fila_.enfileirar(
        [armazem, chave, chaveCompanheira, texto, comCompanheira, tempo]() -> QCoro::Task<> {
            if (!armazem) {
                co_return;
            }
            armazem->gravarTexto(chave, texto);
            if (comCompanheira) {
                armazem->gravarInteiro(chaveCompanheira, tempo);
            }
            co_return;
        });
}

QCoro::Task<> ArmazemPorPerfil::aplicarRemoto(QString texto, qint64 tempoMs) {
    try {
        lerDados(texto);
    } catch (const std::exception &e) {
        qCInfo(zunaDiagnostico, "DiduZivo: cópia remota de %s ignorada. Causa: %s",
               qPrintable(configuracao_.nome), e.what());
        co_return;
    }
    // Runs before the notification, so listeners see the data after the derived class has adjusted
    // it.
    aposCopiaRemota();
    atualizadoEm_ = tempoMs;
    Q_EMIT mudou();
    co_await guardar();
}

void ArmazemPorPerfil::carimbar() {
    if (configuracao_.companheira != Companheira::nenhuma) {
        atualizadoEm_ = relogio_.agoraMs();
    }
}

void ArmazemPorPerfil::guardarSemEsperar() {
    iniciarTarefa(guardar());
}

void ArmazemPorPerfil::registarAlteracao() {
    carimbar();
    Q_EMIT mudou();
    guardarSemEsperar();
}

} // namespace zuna
