// The sentences a user reads for a failure: of the account service (by the
// service's code, or by kind when no code came) and of any source or service
// by its reason and origin. Pure functions of their arguments and the language.
#pragma once

#include "net/motivo_falha.h"

#include <QString>
#include <optional>

namespace zuna {

class AppLocalizations;
class FalhaServico;

// A failure of the account service (`AccountApiException`): its reason, and for
// a refusal the service's code and the value its reply quotes.
QString descreverErroConta(const AppLocalizations &l, const FalhaServico &e);

// `contagem`: the HTTP status for `recusaHttp`, the seconds waited for
// `semResposta`, the megabytes for `listaGrande`. `detalhe`: the failure's own
// text, shown by the generic texts.
QString descreverFalha(const AppLocalizations &l, MotivoFalha motivo, OrigemFalha origem,
                       std::optional<qint64> contagem, const QString &detalhe);

} // namespace zuna
