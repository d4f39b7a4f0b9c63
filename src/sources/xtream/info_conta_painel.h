// A panel's account record (`user_info`): whether the panel accepts the
// account, its status, expiry and connection limits.
#pragma once

#include "sources/xtream/json_painel.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace zuna {

struct InfoContaPainel {
    bool autorizada = false;
    QString estado = QStringLiteral("desconhecido");
    std::optional<QDateTime> expiraEm;
    std::optional<qint64> maxLigacoes;
    std::optional<qint64> ligacoesAtivas;
    bool teste = false;

    // True when the status, lower-cased, is "expired".
    bool expirada() const;

    // Reads `user_info` of a whole reply object. Throws `ErroTipoValor` when
    // `user_info` is neither an object nor null, and `std::range_error` when
    // `exp_date` lies outside the representable dates.
    static InfoContaPainel deJson(const JsonPainel &resposta);

    bool operator==(const InfoContaPainel &) const = default;
};

} // namespace zuna
