/*
 * Composes the texts of the update-check row and runs a check on demand. verificarAgora marks the
 * row busy and starts executarVerificacao, which awaits the checker, stores the outcome and opens
 * the update screen if an offer came back. subtitulo reads the same two flags, so each change to
 * them is followed by mudou.
 */
#include "ui/atualizacao/estado_item_verificar_atualizacoes.h"

#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "ui/kit/dependencias_modelo.h"
#include "updates/atualizador.h"

namespace zuna {

EstadoItemVerificarAtualizacoes::EstadoItemVerificarAtualizacoes(QObject *parent) : ModeloComEscopo(parent) {
}

void EstadoItemVerificarAtualizacoes::tomarServicos(const ServicosApp &s) {
    seguirDependencia(this, verificador_, s.atualizacoes, &VerificadorAtualizacoes::mudou);
    definirDependencia(this, roteador_, s.roteador);
}

void EstadoItemVerificarAtualizacoes::aoMudarMensagens() {
    Q_EMIT mudou();
}

void EstadoItemVerificarAtualizacoes::aoMostrar() {
    textoVersao_ = lerTextoVersao();
    Q_EMIT mudou();
}

QString EstadoItemVerificarAtualizacoes::titulo() const {
    return mensagens() ? mensagens()->localizacoes().procurarAtualizacoes() : QString();
}

// A running check hides the last result, and a no-update result hides the version and time until
// the next verificarAgora. The separator appears only when both parts exist.
QString EstadoItemVerificarAtualizacoes::subtitulo() const {
    if (!mensagens()) {
        return {};
    }
    const AppLocalizations &l = mensagens()->localizacoes();
    if (ocupado_) {
        return l.aProcurarAtualizacoes();
    }
    if (semAtualizacao_) {
        return l.aZunaEstaAtualizada();
    }
    QStringList partes;
    if (!textoVersao_.isEmpty()) {
        partes << l.versao(textoVersao_);
    }
    if (verificador_ && verificador_->ultimaVerificacao()) {
        partes << l.verificadoAs(*verificador_->ultimaVerificacao());
    }
    return partes.join(QStringLiteral(" · "));
}

void EstadoItemVerificarAtualizacoes::verificarAgora() {
    if (ocupado_ || !verificador_) {
        return;
    }
    // Set before the task starts, so a second press returns above and a check that ends at once
    // can still clear the flag.
    ocupado_ = true;
    semAtualizacao_ = false;
    Q_EMIT mudou();
    iniciarTarefa(executarVerificacao());
}

QCoro::Task<> EstadoItemVerificarAtualizacoes::executarVerificacao() {
    // The row may be destroyed during the co_await, so this pointer is tested before any member is
    // touched again.
    QPointer<EstadoItemVerificarAtualizacoes> vivo(this);
    QPointer<VerificadorAtualizacoes> verificador(verificador_);
    auto verificacao = verificador->verificar(VerificadorAtualizacoes::prazoManual);
    const auto manifesto = co_await std::move(verificacao);
    if (!vivo) {
        co_return;
    }
    ocupado_ = false;
    // A failed check returns the offer known before, so a failure without one
    // reads as "no update" too: the row never makes up a failure of its own.
    semAtualizacao_ = !manifesto;
    Q_EMIT mudou();
    if (manifesto && roteador_) {
        roteador_->empurrar(QStringLiteral("/atualizar"));
    }
}

} // namespace zuna
