// The selectable interface languages, how the system's locale list resolves to
// one of them, and which message object serves a locale.
#pragma once

#include "l10n/app_localizations.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zuna {

// In picker order; the stored code of each value is its name ("ptBR"), which
// never changes since `diduzivo.idioma` keeps it.
enum class Idioma { en, es419, esES, fr, de, it, tr, nl, pl, ru, ptBR, ptPT };

// Language and region subtags in canonical form ("pt", "BR"); region may be empty.
struct LocaleIdioma {
    QString lingua;
    QString regiao;

    bool operator==(const LocaleIdioma &) const = default;
    // "pt_BR", or the language alone.
    QString nome() const { return regiao.isEmpty() ? lingua : lingua + u'_' + regiao; }
};

inline const QString chavePreferenciaIdioma = QStringLiteral("diduzivo.idioma");
inline const QString codigoSistema = QStringLiteral("sistema");

const QList<Idioma> &todosIdiomas();
LocaleIdioma localeDoIdioma(Idioma idioma);
QString rotuloNativo(Idioma idioma);
QString codigoIdioma(Idioma idioma);
// The TMDB language tag of an interface language ("pt-BR", "es-MX"…).
QString etiquetaTmdb(Idioma idioma);

// The first language whose stored code is `codigo`; none for "sistema" and any unknown text.
std::optional<Idioma> procurarIdiomaPorCodigo(const QString &codigo);

// A BCP 47 or POSIX tag ("pt-BR", "iw_IL", "zh-Hant-TW") as canonical subtags
// through ICU (deprecated codes replaced: "iw" becomes "he").
LocaleIdioma canonizarLocale(const QString &etiqueta);

// The system's ordered locale list, most preferred first.
QList<LocaleIdioma> locaisDoSistema();

// The first supported language of the list wins; none supported gives `en`.
Idioma resolverIdiomaDoSistema(const QList<LocaleIdioma> &locais);

// True for every preference key but the language key (start-up counts the
// others to tell an existing installation from a new one).
bool filtrarChaveIdioma(const QString &chave);

// The locales declared to the toolkit as supported, in declaration order.
QList<LocaleIdioma> locaisSuportados();

// The supported locale the toolkit settles on for `locale`: same language and
// region, else the first supported locale of that language.
std::optional<LocaleIdioma> correspondenciaSuportada(const LocaleIdioma &locale);

class ErroLocaleNaoSuportado : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A new message object for `locale` (see the lookup rules in idioma.cpp); raises
// ErroLocaleNaoSuportado for a language outside the ten.
std::unique_ptr<AppLocalizations> procurarLocalizacoes(const LocaleIdioma &locale);
std::unique_ptr<AppLocalizations> carregarLocalizacoes(const LocaleIdioma &locale);

// The Portuguese (Portugal) object used where no localized context exists.
const AppLocalizations &localizacoesPredefinidas();

// The application's delegate for its own messages.
struct DelegadoLocalizacoes {
    static bool suporta(const LocaleIdioma &locale);
    static std::unique_ptr<AppLocalizations> carregar(const LocaleIdioma &locale);
};

// One option of the language picker: the stored value, its label and icon name.
struct OpcaoIdioma {
    QString valor;
    QString rotulo;
    QString icone;
};

// "sistema" first, then every language with its native label (13 options).
QList<OpcaoIdioma> opcoesIdioma(const AppLocalizations &mensagens);

} // namespace zuna
