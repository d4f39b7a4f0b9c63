// What a refinement run learnt about one title's TMDB identity, kept per
// account and title so the next run can skip the work: the TMDB id (none is a
// negation: no TMDB work for this signature), the details reply, and the
// failed attempts.
#pragma once

#include "metadata/cliente_tmdb.h"

#include <QString>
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

} // namespace zuna
