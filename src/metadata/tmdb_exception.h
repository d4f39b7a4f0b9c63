// The one error of TMDB requests: a Portuguese diagnostic plus what the
// user-message mapping needs (reason, number; the origin is always TMDB). A
// reply that arrived but cannot be read is not this error: it is an
// `ErroRespostaTmdb`, which callers treat as any other failure.
#pragma once

#include "net/falha_servico.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace zuna {

class TmdbException : public FalhaServico {
public:
    TmdbException(QString mensagem, MotivoFalha motivo, std::optional<int> numero = std::nullopt,
                  bool naoConfigurado = false);

    // No reply within the deadline (`semResposta`, the deadline's seconds).
    static TmdbException semResposta(int segundos);
    // The request could not be sent or its connection failed (`semRede`).
    static TmdbException semRede(const QString &causa);
    // A status other than 200: 401, 429 or any other (`recusaHttp` with the status).
    static TmdbException doEstado(int estado);
    // No API key or no usable address in the configuration: nothing is sent.
    static TmdbException porConfigurar(const QString &falta);

    // The deadline in seconds for `semResposta`, the status for `recusaHttp`.
    std::optional<int> numero() const { return numero_; }
    // The client has no key or address: every request fails the same way, so
    // a caller working through many titles can stop asking.
    bool naoConfigurado() const { return semConfiguracao(); }

private:
    std::optional<int> numero_;
};

// A status-200 reply that is not a JSON object in its charset, a body beyond
// the size cap, or a record without what it cannot do without (an `id`).
class ErroRespostaTmdb : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace zuna
