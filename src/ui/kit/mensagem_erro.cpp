/*
 * Turns a caught failure into the sentence shown to the user. `mensagemErro` unwraps the exception
 * and passes service failures to `mensagemFalha`, which picks the wording by refused credentials
 * first, then by origin and, for some origins, by reason.
 */
#include "ui/kit/mensagem_erro.h"

#include "account/mensagens_falha.h"
#include "core/credenciais.h"
#include "l10n/app_localizations.h"
#include "net/falha_servico.h"

namespace zuna {



QString mensagemFalha(const AppLocalizations &l, const FalhaServico &f) {
    // Tested before the origin, so refused credentials read the same wherever they came from.
    if (f.credenciaisRecusadas()) {
        return l.naoFoiPossivelLigarASuaLista();
    }
    switch (f.origem()) {
    case OrigemFalha::servidorZuna: return descreverErroConta(l, f);
    case OrigemFalha::testeFornecedor:
        switch (f.motivo()) {
        case MotivoFalha::semResposta: return l.oPainelNaoRespondeuANenhumPedido();
        case MotivoFalha::semFilmes:
        case MotivoFalha::semVideo:
        case MotivoFalha::cancelado:
            return descreverFalha(l, f.motivo(), f.origem(), std::nullopt, QString());
        default: return l.oTesteFalhou(limparCredenciais(f.mensagem()));
        }
    // The subtitle screens word their own failures; anywhere else one reads as unexpected.
    case OrigemFalha::legendas: return l.falhaInesperada(limparCredenciais(f.texto()));
    // These origins share the general description after the switch.
    case OrigemFalha::guia:
    case OrigemFalha::listaM3u:
    case OrigemFalha::painel:
    case OrigemFalha::servidorTeste:
    case OrigemFalha::tmdb: break;
    }
    return descreverFalha(l, f.motivo(), f.origem(), f.contagem(), limparCredenciais(f.mensagem()));
}

QString mensagemErro(const AppLocalizations &l, std::exception_ptr falha) {
    try {
        // Rethrowing a null `exception_ptr` is undefined, so a null one skips to the generic
        // sentence at the end.
        if (falha) {
            std::rethrow_exception(falha);
        }
    } catch (const FalhaServico &f) {
        return mensagemFalha(l, f);
    } catch (...) {
    }
    return l.falhaInesperada(textoFalha(falha));
}

} // namespace zuna
