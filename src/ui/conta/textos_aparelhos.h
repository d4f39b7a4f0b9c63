// How the devices and account pages write a device and a time: the device's
// name (or its class and model), the class's label and icon, how long ago it
// was seen, a countdown as minutes and seconds, and the notice a page shows
// at its top (a text built when shown, so it follows a change of language).
#pragma once

#include "account/modelos_conta.h"
#include "l10n/rotulos_aparelho.h"

#include <QDateTime>
#include <QtGlobal>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace zuna {

class AppLocalizations;

// A text built from the messages of the language on show.
using TextoLocalizado = std::function<QString(const AppLocalizations &)>;

// A page notice: its text and its note kind ("info", "aviso", "erro", "ok").
struct AvisoPagina {
    TextoLocalizado texto;
    QString tipo;
};

// The icon of a device class, on the same values.
Q_DECL_EXPORT QString iconeClasseAparelho(const std::optional<QString> &classe);
// The trimmed name; without one, the class's label and " · " with the trimmed model when there is one.
Q_DECL_EXPORT QString nomeDispositivo(const AppLocalizations &l, const Dispositivo &d);
// "m:ss": whole minutes held between 0 and 99, whole seconds modulo 60 in two digits.
Q_DECL_EXPORT QString minutosESegundos(std::chrono::milliseconds restante);

} // namespace zuna
