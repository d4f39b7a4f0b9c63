// The one error of every account-service call: why it failed (a time-out, a
// network failure, an unreadable reply or a refusal by the service), the
// service's error code or a diagnostic text, and the service's reply for a
// refusal. Texts never carry the device id, a key or the request's address.
#pragma once

#include "net/falha_servico.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace zuna {

class AccountApiException : public FalhaServico {
public:
    // The code a refusal carries when this build has no account service
    // configured: no request was made.
    static constexpr const char *codigoNaoConfigurado = "servico_nao_configurado";

    // `corpo`: the service's reply object, for `servidor` only.
    AccountApiException(QString mensagem, MotivoFalha motivo,
                        std::optional<nlohmann::ordered_json> corpo = std::nullopt,
                        std::optional<int> estadoHttp = std::nullopt);

    // No account-service address in the configuration (or an unusable one).
    static AccountApiException naoConfigurado();

    // The reason is `servidor`, `semResposta`, `semRede` or `respostaInvalida`.
    const std::optional<nlohmann::ordered_json> &corpo() const { return corpo_; }
    // The reply's status, when a reply came.
    std::optional<int> estadoHttp() const { return estadoHttp_; }
    // A refusal with this code (`servidor` only).
    bool eCodigo(const char *codigo) const;
    bool naoConfiguradoNesteBuild() const { return semConfiguracao(); }

private:
    std::optional<nlohmann::ordered_json> corpo_;
    std::optional<int> estadoHttp_;
};

} // namespace zuna
