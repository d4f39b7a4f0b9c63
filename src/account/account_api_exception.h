// The one error of every account-service call: why it failed (a time-out, a
// network failure, an unreadable reply or a refusal by the service), the
// service's error code or a diagnostic text, and the service's reply for a
// refusal. Texts never carry the device id, a key or the request's address.
#pragma once

#include "net/motivo_falha.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

namespace zuna {

class AccountApiException : public std::exception {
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

    // For `servidor` the service's error code, else a Portuguese diagnostic.
    const QString &mensagem() const { return mensagem_; }
    // `servidor`, `semResposta`, `semRede` or `respostaInvalida`.
    MotivoFalha motivo() const { return motivo_; }
    OrigemFalha origem() const { return OrigemFalha::servidorZuna; }
    const std::optional<nlohmann::ordered_json> &corpo() const { return corpo_; }
    // The reply's status, when a reply came.
    std::optional<int> estadoHttp() const { return estadoHttp_; }
    // A refusal with this code (`servidor` only).
    bool eCodigo(const char *codigo) const;
    bool naoConfiguradoNesteBuild() const { return eCodigo(codigoNaoConfigurado) && !corpo_; }

    // "AccountApiException: " followed by the message.
    QString texto() const;
    const char *what() const noexcept override { return textoUtf8_.constData(); }

private:
    QString mensagem_;
    MotivoFalha motivo_;
    std::optional<nlohmann::ordered_json> corpo_;
    std::optional<int> estadoHttp_;
    QByteArray textoUtf8_;
};

} // namespace zuna
