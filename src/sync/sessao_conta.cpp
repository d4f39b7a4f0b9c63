/*
 * Works out which account the device is signed in to and runs the actions that leave it. The
 * start-up reading and the comparison with the reported account are free functions whose results
 * the caller acts on. SessaoConta wraps two actions given from outside and lets one run at a time,
 * sharing a single flag between them.
 */
#include "sync/sessao_conta.h"
#include "platform/diagnostico.h"

#include "account/servico_aparelho.h"
#include "sync/sincronizacao_nuvem.h"
#include "platform/armazem_preferencias.h"

#include <QPointer>

namespace zuna {

namespace {
const QString &chaveSessao() {
    return ServicoAparelho::chaveContaSessao;
}
} // namespace

// The presence of either key is enough; the contents are not read.
bool temFontesGuardadas(const ArmazemPreferencias &armazem) {
    return armazem.contem(QStringLiteral("diduzivo.xtream.listas")) ||
           armazem.contem(QStringLiteral("diduzivo.xtream.host"));
}

std::optional<QString> lerSessaoConta(ArmazemPreferencias &armazem, bool fontesGuardadas) {
    try {
        if (auto conta = armazem.lerTexto(chaveSessao())) {
            return conta;
        }
    } catch (const ErroTipoPreferencia &) {
        // Not an account id: read as no account, and rewritten below when sources say otherwise.
    }
    if (!fontesGuardadas) {
        return std::nullopt;
    }
    const QString desconhecida = QString::fromLatin1(contaDesconhecida);
    try {
        armazem.gravarTexto(chaveSessao(), desconhecida);
    } catch (const ErroGravacaoPreferencias &e) {
        // Kept in memory for this run; the next start decides again.
        qCInfo(zunaDiagnostico, "DiduZivo: falha a guardar a conta da sessão. Causa: %s", e.what());
    }
    return desconhecida;
}

// A missing side decides nothing. The "?" test comes before the comparison, as "?" would differ
// from a reported "A" and count as a move; with "B" stored, "A" does mean trocou.
DecisaoSessao decidirSessao(const std::optional<QString> &reportada, const std::optional<QString> &sessao) {
    if (!reportada || !sessao) {
        return DecisaoSessao::manter;
    }
    if (*sessao == QLatin1String(contaDesconhecida)) {
        return DecisaoSessao::adotar;
    }
    return *reportada == *sessao ? DecisaoSessao::manter : DecisaoSessao::trocou;
}

QCoro::Task<> concluirSessaoConta(ServicoAparelho &aparelho, SincronizacaoNuvem &sincronizacao) {
    // The sync object may be destroyed while the account is being stored, so it is checked before
    // the pass.
    QPointer<SincronizacaoNuvem> sinc(&sincronizacao);
    const QString conta = aparelho.contaReportada().value_or(QString::fromLatin1(contaDesconhecida));
    auto definicao = aparelho.definirContaSessao(conta);
    co_await definicao;
    if (!sinc) {
        co_return;
    }
    auto passagem = sinc->sincronizarComLimite();
    co_await passagem;
}

SessaoConta::SessaoConta(Acao terminar, Acao sair, QObject *parent)
    : QObject(parent), terminar_(std::move(terminar)), sair_(std::move(sair)) {
}

QCoro::Task<> SessaoConta::terminarSessao() {
    return correr(terminar_);
}

QCoro::Task<> SessaoConta::sairDaConta() {
    return correr(sair_);
}

QCoro::Task<> SessaoConta::correr(Acao &acao) {
    if (aSair_ || !acao) {
        co_return;
    }
    // Set before the first suspension, so a second call of either action returns at once.
    aSair_ = true;
    Q_EMIT mudou();
    QPointer<SessaoConta> vivo(this);
    std::exception_ptr falha;
    try {
        auto tarefa = acao();
        co_await tarefa;
    } catch (...) {
        // Held until the flag is cleared and announced, so a failed action can be tried again by
        // the caller that receives it.
        falha = std::current_exception();
    }
    if (vivo) {
        aSair_ = false;
        Q_EMIT mudou();
    }
    if (falha) {
        std::rethrow_exception(falha);
    }
}

} // namespace zuna
