/*
 * Picks the translated sentence for a failure. An account failure is sorted by reason first:
 * anything but a refusal goes to the general `descreverFalha`, while a refusal is looked up by the
 * service's code and falls back to a generic sentence that quotes the code. The general function
 * is a single switch over the reasons. No text is kept here, so the language is that of the
 * `AppLocalizations` given in each call.
 */
#include "account/mensagens_falha.h"

#include "l10n/app_localizations.h"
#include "net/falha_servico.h"

namespace zuna {

namespace {
// The service's refusal codes whose sentence takes no value.
struct LinhaCodigo {
    const char *codigo;
    QString (AppLocalizations::*texto)() const;
};

// Holds member pointers rather than texts, because the text depends on the object passed at call
// time. Several codes may share a sentence, as the last three do. The search is linear and the
// first match wins.
constexpr LinhaCodigo codigosConta[] = {
    {"invalid_credentials", &AppLocalizations::codigoErradoOuJaMudouConfirmeOQue},
    {"tv_desligada", &AppLocalizations::oAparelhoNovoNaoEstaAMostrarEste},
    {"rate_limited", &AppLocalizations::demasiadasTentativasTenteDeNovo},
    {"device_already_linked_elsewhere", &AppLocalizations::esseAparelhoEstaLigadoAOutraConta},
    {"same_device", &AppLocalizations::esseEOCodigoDesteAparelhoEscrevaO},
    {"preview_required", &AppLocalizations::oTempoAcabouEscrevaOCodigoQue},
    {"cannot_remove_last_device", &AppLocalizations::eOUnicoAparelhoDestaContaEAConta},
    {"sessao_expirada", &AppLocalizations::aSessaoExpirouVolteAAbriLaNoPortal},
    {"device_unknown", &AppLocalizations::esteAparelhoNaoEConhecidoPelo},
    {"account_not_found", &AppLocalizations::esteAparelhoNaoEConhecidoPelo},
    {"conta_nao_encontrada", &AppLocalizations::esteAparelhoNaoEConhecidoPelo},
};
} // namespace

QString descreverErroConta(const AppLocalizations &l, const FalhaServico &e) {
    // The message is read as a code only for `servidor`; for other reasons it is passed on as the
    // detail. No count is given, so a time-out gets the sentence without seconds.
    if (e.motivo() != MotivoFalha::servidor) {
        return descreverFalha(l, e.motivo(), OrigemFalha::servidorZuna, std::nullopt, e.mensagem());
    }
    // Tested before the codes, so it decides whatever the message holds.
    if (e.semConfiguracao()) {
        return l.servidorZunaNaoConfigurado();
    }
    const QString &codigo = e.mensagem();
    // Kept out of the table because its sentence takes a value, which the table's pointer type
    // does not allow.
    if (codigo == QLatin1String("device_limit_reached")) {
        return l.estaContaJaTemLimiteDeAparelhos(e.valor());
    }
    for (const LinhaCodigo &linha : codigosConta) {
        if (codigo == QLatin1String(linha.codigo)) {
            return (l.*linha.texto)();
        }
    }
    // A code with no row, including an empty one, ends here.
    return l.oServidorZunaNaoConseguiuFazerIsto(codigo);
}

QString descreverFalha(const AppLocalizations &l, MotivoFalha motivo, OrigemFalha origem,
                       std::optional<qint64> contagem, const QString &detalhe) {
    // The messages pick the origin's label by the value's name.
    const QString nome = nomeOrigem(origem);
    switch (motivo) {
    case MotivoFalha::semRede: return l.semLigacaoAInternet();
    case MotivoFalha::semResposta:
        // With a count of 15 the sentence names the seconds; without one it only says that no
        // answer came in time.
        return contagem ? l.origemNaoRespondeuEmSegundos(nome, *contagem) : l.origemNaoRespondeuATempo(nome);
    case MotivoFalha::respostaInvalida: return l.respostaInesperada(nome);
    case MotivoFalha::recusaHttp:
        // A status such as 503 is quoted with the origin's name; without a status only the detail
        // is left to show.
        return contagem ? l.origemRespondeuComErro(nome, *contagem) : l.falhaInesperada(detalhe);
    case MotivoFalha::credenciaisRecusadas: return l.naoFoiPossivelLigarASuaLista();
    case MotivoFalha::listaGrande: return l.aListaM3uEGrandeDemaisMb(contagem.value_or(0));
    case MotivoFalha::servidor: return l.oServidorZunaNaoConseguiuFazerIsto(detalhe);
    case MotivoFalha::outro: return l.falhaInesperada(detalhe);
    case MotivoFalha::chaveInvalida: return l.aChaveDoTmdbFoiRecusada();
    case MotivoFalha::fichaRecusada: return l.oPainelNaoDeuAFichaDesteTitulo();
    case MotivoFalha::foraDaLista: return l.esteTituloJaNaoEstaNaLista();
    case MotivoFalha::guiaVazio: return l.oPainelNaoDevolveuUmGuiaCom();
    case MotivoFalha::limitePedidos: return l.demasiadosPedidosAoTmdbTenteDaquiA();
    case MotivoFalha::linkInvalido: return l.oLinkDaListaM3uNaoEValido();
    case MotivoFalha::naoEhM3u: return l.oLinkNaoDevolveuUmaListaM3u();
    case MotivoFalha::nenhumaLista: return l.naoFoiPossivelLigarANenhumaDas();
    case MotivoFalha::subscricaoExpirada: return l.aSubscricaoDaListaExpirou();
    case MotivoFalha::semFilmes: return l.estaFonteNaoTemFilmesParaTestar();
    case MotivoFalha::semVideo: return l.nenhumDosFilmesTestadosDevolveu();
    case MotivoFalha::cancelado: return l.testeCancelado();
    }
    // Reached only by a value that matches no case above. The switch has no default, so a compiler
    // that checks enum switches can point out a reason added without a sentence.
    return l.falhaInesperada(detalhe);
}

} // namespace zuna
