// The program's own diagnostic lines ("DiduZivo: …"): load phases, cache and
// background failures that the work gets past. They reach standard error but
// never the error log, which keeps the engine's real failures:
//     qCInfo(zunaDiagnostico, "DiduZivo: falha a LER %s", …);
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(zunaDiagnostico)

namespace zuna {
inline constexpr char categoriaDiagnostico[] = "zuna.diagnostico";
} // namespace zuna
