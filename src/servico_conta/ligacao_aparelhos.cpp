/*
 * Judges whether a device may join an account by the code it shows and, for the portal, makes the
 * link. ligarPeloPortal first asks the limiter, then resolves the code to its device, classifies
 * that device against the account and checks for room, and after that spends the code and links.
 * exigirCodigoValido records wrong codes but does not ask the limiter itself, so a caller must
 * call exigirTentativaCodigo before it. Refusals travel as ErroFuncao with an HTTP status and a
 * code.
 */
#include "servico_conta/ligacao_aparelhos.h"

#include "servico_conta/base_dados_conta.h"
#include "servico_conta/contas_conta.h"
#include "servico_conta/limitador_tentativas.h"

namespace zuna::conta {

namespace {
constexpr const char *sqlTemListas = "SELECT 1 FROM listas WHERE conta_id = ? LIMIT 1";
} // namespace

QString nomeSituacao(SituacaoNovo s) {
    switch (s) {
    case SituacaoNovo::livre: return QStringLiteral("livre");
    case SituacaoNovo::jaLigado: return QStringLiteral("ja_ligado");
    case SituacaoNovo::moverDeContaVazia: return QStringLiteral("mover_de_conta_vazia");
    }
    return QStringLiteral("livre");
}

SituacaoNovo situacaoDoNovo(ContextoConta &c, const AparelhoConta &novo, const QString &conta) {
    if (!novo.contaId) {
        return SituacaoNovo::livre;
    }
    if (*novo.contaId == conta) {
        return SituacaoNovo::jaLigado;
    }
    // One row settles the question, so the statement is ended here, before the device count runs
    // or the refusal is thrown.
    Instrucao &listas = c.bd.instrucao(sqlTemListas).executar({*novo.contaId});
    const bool temListas = listas.proxima();
    listas.terminar();
    // The device itself is among those counted, so 1 means it is alone there. A count of 2, or a
    // single list, leads to the 409.
    if (!temListas && contarAparelhos(c, *novo.contaId) <= 1) {
        return SituacaoNovo::moverDeContaVazia;
    }
    throw ErroFuncao(409, QStringLiteral("device_already_linked_elsewhere"));
}

void exigirLugar(ContextoConta &c, const QString &conta) {
    const ContaRegisto registo = exigirRegistoConta(c, conta);
    // With a limit of 5, a count of 4 still lets one more in and a count of 5 is refused.
    if (contarAparelhos(c, conta) >= registo.limiteAparelhos) {
        throw ErroFuncao(409, QStringLiteral("device_limit_reached"), Json{{"device_limit", registo.limiteAparelhos}});
    }
}

void exigirTentativaCodigo(ContextoConta &c) {
    // Asking adds no failure; codigoErrado does that under the same "codigo" key, so the two keys
    // must stay equal.
    if (!c.tentativasCodigo.permitido(c.chaveOrigem("codigo"))) {
        throw ErroFuncao(429, QStringLiteral("rate_limited"));
    }
}

void codigoErrado(ContextoConta &c) {
    c.tentativasCodigo.registarFalha(c.chaveOrigem("codigo"));
    throw ErroFuncao(403, QStringLiteral("invalid_credentials"));
}

CodigoComAparelho exigirCodigoValido(ContextoConta &c, const QString &texto, const QString &conta) {
    const qint64 agora = c.agoraMs();
    // An unknown code, an expired one and one reserved by another account get the same answer, so
    // the caller cannot tell which it was.
    const auto codigo = procurarCodigo(c, texto);
    // Held for another owner's confirmation: not this owner's to take.
    if (!codigo || (!codigo->valido(agora) && !codigo->reservadoPara(conta, agora)) ||
        (codigo->reservaConta && *codigo->reservaConta != conta && codigo->reservaAte &&
         *codigo->reservaAte > agora)) {
        codigoErrado(c);
    }
    const auto aparelho = procurarAparelhoPorResumo(c, codigo->aparelho);
    if (!aparelho) {
        codigoErrado(c);
    }
    return {*codigo, *aparelho};
}

ResultadoLigacaoPortal ligarPeloPortal(ContextoConta &c, const QString &conta, const QString &texto) {
    exigirTentativaCodigo(c);
    const CodigoComAparelho novo = exigirCodigoValido(c, texto, conta);
    const SituacaoNovo situacao = situacaoDoNovo(c, novo.aparelho, conta);
    // Every refusal comes before the first write: a caller that shows the
    // refusal and goes on leaves the code as it was.
    if (situacao != SituacaoNovo::jaLigado) {
        // A device already in the account takes no new place, so a full account does not refuse
        // it.
        exigirLugar(c, conta);
    }
    // The code is spent even when the device was already linked, which is why this comes before
    // the early return.
    consumirCodigo(c, novo.codigo.codigo);
    if (situacao == SituacaoNovo::jaLigado) {
        return ResultadoLigacaoPortal::jaLigado;
    }
    ligarAparelho(c, novo.aparelho.idResumo, conta);
    return ResultadoLigacaoPortal::ligado;
}

} // namespace zuna::conta
