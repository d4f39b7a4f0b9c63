#include "account/account_api_exception.h"

#include "net/json_catalogo.h"

namespace zuna {

namespace {
// The device limit of a "device_limit_reached" reply, as text held to what a
// screen can show; "?" without one.
QString limiteDoCorpo(const std::optional<nlohmann::ordered_json> &corpo) {
    if (!corpo || !corpo->is_object()) {
        return QStringLiteral("?");
    }
    const auto it = corpo->find("device_limit");
    if (it == corpo->end() || it->is_null()) {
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

DadosFalha dadosConta(const QString &mensagem, MotivoFalha motivo,
                      const std::optional<nlohmann::ordered_json> &corpo) {
    // A refusal that came from the service itself carries its reply: only the
    // one made up here, before any request, means this build has no service.
    const bool semServico = motivo == MotivoFalha::servidor && !corpo &&
                            mensagem == QLatin1String(AccountApiException::codigoNaoConfigurado);
    return {.motivo = motivo,
            .origem = OrigemFalha::servidorZuna,
            .semConfiguracao = semServico,
            .valor = limiteDoCorpo(corpo)};
}
} // namespace

AccountApiException::AccountApiException(QString mensagem, MotivoFalha motivo,
                                         std::optional<nlohmann::ordered_json> corpo,
                                         std::optional<int> estadoHttp)
    : FalhaServico("AccountApiException", mensagem, dadosConta(mensagem, motivo, corpo)),
      corpo_(std::move(corpo)), estadoHttp_(estadoHttp) {
}

AccountApiException AccountApiException::naoConfigurado() {
    return AccountApiException(QString::fromLatin1(codigoNaoConfigurado), MotivoFalha::servidor);
}

bool AccountApiException::eCodigo(const char *codigo) const {
    return motivo() == MotivoFalha::servidor && mensagem() == QLatin1String(codigo);
}

} // namespace zuna
