/*
 * Builds the failures raised by panel and list downloads: reason, origin and number go to the base
 * class, while the account record, HTTP status and empty-body flag stay here.
 */
#include "sources/xtream/xtream_exception.h"

namespace zuna {

// An explicit motivo wins; without one, the credentials flag picks credenciaisRecusadas, else
// outro. The flag is passed on as given, so a reason set alone leaves it false.
XtreamException::XtreamException(QString mensagem, CamposXtreamException campos)
    : FalhaServico("XtreamException", std::move(mensagem),
                   {.motivo = campos.motivo.value_or(
                        campos.credenciaisRecusadas ? MotivoFalha::credenciaisRecusadas : MotivoFalha::outro),
                    .origem = campos.origem,
                    .contagem = campos.numero,
                    .credenciaisRecusadas = campos.credenciaisRecusadas}),
      infoConta_(std::move(campos.infoConta)), estadoHttp_(campos.estadoHttp),
      corpoVazio_(campos.corpoVazio) {
}

XtreamException XtreamException::semLigacao(bool subscricaoExpirada, bool credenciaisRecusadas) {
    // Tested first: with both flags true the failure says expired.
    if (subscricaoExpirada) {
        return XtreamException(QStringLiteral("subscrição expirada"),
                               {.motivo = MotivoFalha::subscricaoExpirada});
    }
    if (credenciaisRecusadas) {
        return XtreamException(QStringLiteral("credenciais recusadas pelo painel"),
                               {.credenciaisRecusadas = true, .motivo = MotivoFalha::credenciaisRecusadas});
    }
    return XtreamException(QStringLiteral("não foi possível ligar a nenhuma das listas"),
                           {.motivo = MotivoFalha::nenhumaLista});
}

} // namespace zuna
