#include "sources/xtream/xtream_exception.h"

namespace zuna {

XtreamException::XtreamException(QString mensagem, CamposXtreamException campos)
    : mensagem_(std::move(mensagem)), credenciaisRecusadas_(campos.credenciaisRecusadas),
      infoConta_(std::move(campos.infoConta)), estadoHttp_(campos.estadoHttp), corpoVazio_(campos.corpoVazio),
      motivo_(campos.motivo.value_or(campos.credenciaisRecusadas ? MotivoFalha::credenciaisRecusadas
                                                                 : MotivoFalha::outro)),
      numero_(campos.numero), origem_(campos.origem), textoUtf8_(texto().toUtf8()) {}

XtreamException XtreamException::semLigacao(bool subscricaoExpirada, bool credenciaisRecusadas) {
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

QString XtreamException::texto() const {
    return QStringLiteral("XtreamException: ") + mensagem_;
}

} // namespace zuna
