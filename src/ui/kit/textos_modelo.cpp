/*
 * Turns a message key into text through the given messages object, falling back to the default
 * localisations when it is null or of another type.
 */
#include "ui/kit/textos_modelo.h"

#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"

namespace zuna {

const AppLocalizations &localizacoesDe(const QObject *mensagens) {
    if (const auto *m = qobject_cast<const MensagensQml *>(mensagens)) {
        return m->localizacoes();
    }
    return localizacoesPredefinidas();
}

QString textoDe(const QObject *mensagens, const QString &chave, const QVariantList &args) {
    return localizacoesDe(mensagens).texto(chave, args);
}

} // namespace zuna
