// What a refinement run learnt about one title's TMDB identity, kept per
// account and title so the next run can skip the work: the TMDB id (none is a
// negation: no TMDB work for this signature), the details reply, and the
// failed attempts.
#pragma once

#include "metadata/cliente_tmdb.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace zuna {

struct ResolucaoTmdb {
    // The group's name, year and listing TMDB id the resolution was made for.
    QString assinatura;
    std::optional<qint64> tmdbId;
    std::optional<JsonTmdb> det;
    int tentativas = 0;
    // Epoch milliseconds of the last failed attempt.
    std::optional<qint64> ultimaTentativa;

    // Nothing was learnt: no id of the group's own, none resolved, no attempt
    // made. The stored details are not looked at.
    bool estaVazia(std::optional<qint64> tmdbIdDoGrupo) const {
        return !tmdbIdDoGrupo && !tmdbId && tentativas == 0 && !ultimaTentativa;
    }
};

// The group's display name lower-cased and trimmed, "::", the year (or
// nothing), "::", the extra part (the listing's TMDB id, or nothing).
inline QString assinaturaResolucao(const QString &nome, std::optional<int> ano, const QString &extra = {}) {
    return nome.trimmed().toLower() + QStringLiteral("::") + (ano ? QString::number(*ano) : QString()) +
           QStringLiteral("::") + extra;
}

// Three failed attempts or more, the last less than 24 hours ago.
inline bool resolucaoEmPausa(int tentativas, std::optional<qint64> ultimaTentativa, qint64 agoraMs) {
    return tentativas >= 3 && ultimaTentativa && agoraMs - *ultimaTentativa < 86'400'000;
}

} // namespace zuna
