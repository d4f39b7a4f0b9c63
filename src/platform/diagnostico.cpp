/*
 * Defines the diagnostics category, with messages enabled from info level upwards.
 */
#include "platform/diagnostico.h"

Q_LOGGING_CATEGORY(zunaDiagnostico, zuna::categoriaDiagnostico, QtInfoMsg)
