#include "account/mensagens_falha.h"

#include "account/account_api_exception.h"
#include "l10n/app_localizations.h"
#include "net/json_catalogo.h"

namespace zuna {

namespace {
// The service's refusal codes whose sentence takes no value.
struct LinhaCodigo {
    const char *codigo;
    QString (AppLocalizations::*texto)() const;
};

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

// The device limit of a "device_limit_reached" reply, as text held to what a
// screen can show; "?" without one.
QString limiteDoCorpo(const AccountApiException &e) {
    if (!e.corpo() || !e.corpo()->is_object()) {
        return QStringLiteral("?");
    }
    const auto it = e.corpo()->find("device_limit");
    if (it == e.corpo()->end() || it->is_null()) {
        return QStringLiteral("?");
    }
    if (it->is_string()) {
        return json::cortarParaEcra(QString::fromStdString(it->get<std::string>()), json::maximoTextoCurto);
    }
    if (it->is_number_integer()) {
        return QString::number(it->get<qint64>());
    }
    if (it->is_number()) {
        return QString::number(it->get<double>());
    }
    return QStringLiteral("?");
}
} // namespace

QString descreverErroConta(const AppLocalizations &l, const AccountApiException &e) {
    if (e.motivo() != MotivoFalha::servidor) {
        return descreverFalha(l, e.motivo(), OrigemFalha::servidorZuna, std::nullopt, e.mensagem());
    }
    if (e.naoConfiguradoNesteBuild()) {
        return l.servidorZunaNaoConfigurado();
    }
    const QString &codigo = e.mensagem();
    if (codigo == QLatin1String("device_limit_reached")) {
        return l.estaContaJaTemLimiteDeAparelhos(limiteDoCorpo(e));
    }
    for (const LinhaCodigo &linha : codigosConta) {
        if (codigo == QLatin1String(linha.codigo)) {
            return (l.*linha.texto)();
        }
    }
    return l.oServidorZunaNaoConseguiuFazerIsto(codigo);
}

QString descreverFalha(const AppLocalizations &l, MotivoFalha motivo, OrigemFalha origem,
                       std::optional<qint64> contagem, const QString &detalhe) {
    // The messages pick the origin's label by the value's name.
    const QString nome = nomeOrigem(origem);
    switch (motivo) {
    case MotivoFalha::semRede: return l.semLigacaoAInternet();
    case MotivoFalha::semResposta:
        return contagem ? l.origemNaoRespondeuEmSegundos(nome, *contagem) : l.origemNaoRespondeuATempo(nome);
    case MotivoFalha::respostaInvalida: return l.respostaInesperada(nome);
    case MotivoFalha::recusaHttp:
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
    }
    return l.falhaInesperada(detalhe);
}

} // namespace zuna
