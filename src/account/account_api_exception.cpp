#include "account/account_api_exception.h"

namespace zuna {

AccountApiException::AccountApiException(QString mensagem, MotivoFalha motivo,
                                         std::optional<nlohmann::ordered_json> corpo,
                                         std::optional<int> estadoHttp)
    : mensagem_(std::move(mensagem)), motivo_(motivo), corpo_(std::move(corpo)), estadoHttp_(estadoHttp),
      textoUtf8_(texto().toUtf8()) {
}

AccountApiException AccountApiException::naoConfigurado() {
    return AccountApiException(QString::fromLatin1(codigoNaoConfigurado), MotivoFalha::servidor);
}

bool AccountApiException::eCodigo(const char *codigo) const {
    return motivo_ == MotivoFalha::servidor && mensagem_ == QLatin1String(codigo);
}

QString AccountApiException::texto() const {
    return QStringLiteral("AccountApiException: ") + mensagem_;
}

} // namespace zuna
