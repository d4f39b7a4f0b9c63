/*
 * Gives message objects their locale-dependent pieces on top of ICU: plural forms, dates, numbers,
 * upper case and select cases. Text crosses between Qt and ICU through paraIcu and deIcu, which
 * copy it. Plural rules are cached for the process behind a mutex, while date generators are built
 * on each call. Where ICU reports an error, callers get a plain fallback instead of an exception.
 */
#include "l10n/nucleo_localizacoes.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace zuna {

namespace {

// Shared by the whole process because emMaiusculas is static and has no locale of its own; atomic,
// so threads may read it while another sets it.
std::atomic<bool> g_maiusculasTurcas{false};

icu::Locale localeIcu(const QString &nome) {
    return icu::Locale(nome.toUtf8().constData());
}

icu::UnicodeString paraIcu(QStringView texto) {
    // Both libraries hold UTF-16, so the units are copied as they are, and the length counts units
    // rather than characters.
    return icu::UnicodeString(reinterpret_cast<const UChar *>(texto.utf16()),
                              static_cast<int32_t>(texto.size()));
}

QString deIcu(const icu::UnicodeString &texto) {
    return QString(reinterpret_cast<const QChar *>(texto.getBuffer()), texto.length());
}

// Plural rules are immutable once built; one per locale name is kept for the process.
const icu::PluralRules *regrasPlural(const QString &nome) {
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<icu::PluralRules>> cache;
    // Held across lookup, construction and insertion, so two threads cannot build the rules of one
    // locale twice or disturb the table.
    QMutexLocker trinco(&mutex);
    auto it = cache.constFind(nome);
    if (it != cache.cend())
        return it->get();
    UErrorCode estado = U_ZERO_ERROR;
    std::shared_ptr<icu::PluralRules> regras(icu::PluralRules::forLocale(localeIcu(nome), estado));
    // A failure is cached as null too, so the locale is not tried again and categoriaPlural
    // answers "other" for it.
    if (U_FAILURE(estado))
        regras.reset();
    cache.insert(nome, regras);
    // The raw pointer stays valid after unlocking: entries are never removed, and the rules live
    // outside the table's own storage.
    return regras.get();
}

bool letrasDeEsqueleto(const QString &esqueleto) {
    static const QString validas = QStringLiteral("GyYuUrQqMLlwWdDFgEecabBhHkKjJCmsSAzZOvVXx");
    if (esqueleto.isEmpty())
        return false;
    for (QChar c : esqueleto)
        if (!validas.contains(c))
            return false;
    return true;
}

} // namespace

QString categoriaPlural(const QString &nomeLocale, qint64 n) {
    const icu::PluralRules *regras = regrasPlural(nomeLocale);
    if (!regras)
        return QStringLiteral("other");
    return deIcu(regras->select(static_cast<double>(n)));
}

FormaPlural escolherFormaPlural(const QString &nomeLocale, qint64 n, bool temZero) {
    // Zero and one are settled before the locale's rules. French puts 0 in "one", yet a message
    // with its own zero form must show that.
    if (n == 0 && temZero)
        return FormaPlural::zero;
    if (n == 1)
        return FormaPlural::one;
    // Other counts follow the locale: in Russian 21 gives one, 22 gives few and 25 gives many.
    const QString c = categoriaPlural(nomeLocale, n);
    if (c == QLatin1String("one"))
        return FormaPlural::one;
    // The locale may ask for "zero" where the message has no such form; "other" then stands in.
    if (c == QLatin1String("zero"))
        return temZero ? FormaPlural::zero : FormaPlural::other;
    if (c == QLatin1String("two") || c == QLatin1String("few"))
        return FormaPlural::few;
    if (c == QLatin1String("many"))
        return FormaPlural::many;
    return FormaPlural::other;
}

QString formatarDataEsqueleto(const QString &nomeLocale, const QDateTime &quando, QStringView esqueleto) {
    if (!quando.isValid())
        return {};
    const icu::Locale locale = localeIcu(nomeLocale);
    UErrorCode estado = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> gerador(
        icu::DateTimePatternGenerator::createInstance(locale, estado));
    if (U_FAILURE(estado))
        return {};
    // The skeleton only names the wanted fields; the locale decides their order and separators.
    const icu::UnicodeString padrao = gerador->getBestPattern(paraIcu(esqueleto), estado);
    if (U_FAILURE(estado))
        return {};
    // The formatter then gets a fixed zone with the offset of quando, so the result does not
    // depend on the machine's zone. ICU counts offsets in milliseconds: one hour is 3600 s from Qt
    // and 3600000 here. The formatter takes ownership of the zone.
    icu::SimpleDateFormat formato(padrao, locale, estado);
    if (U_FAILURE(estado))
        return {};
    // The offset of that instant is all the skeletons need: none of them shows a zone name.
    formato.adoptTimeZone(
        new icu::SimpleTimeZone(quando.offsetFromUtc() * 1000, icu::UnicodeString(u"zuna")));
    icu::UnicodeString saida;
    formato.format(static_cast<UDate>(quando.toMSecsSinceEpoch()), saida);
    return deIcu(saida);
}

bool esqueletoDataValido(const QString &nomeLocale, const QString &esqueleto) {
    // Checked first, which spares building a pattern generator for text that cannot pass.
    if (!letrasDeEsqueleto(esqueleto))
        return false;
    UErrorCode estado = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> gerador(
        icu::DateTimePatternGenerator::createInstance(localeIcu(nomeLocale), estado));
    if (U_FAILURE(estado))
        return false;
    const icu::UnicodeString padrao = gerador->getBestPattern(paraIcu(esqueleto), estado);
    return U_SUCCESS(estado) && !padrao.isEmpty();
}

void marcarMaiusculasTurcas(const QString &nomeLocale) {
    // Any other name clears the flag, so moving from Turkish to another language restores ordinary
    // casing.
    g_maiusculasTurcas = nomeLocale == QLatin1String("tr") || nomeLocale == QLatin1String("az");
}

bool maiusculasTurcas() {
    return g_maiusculasTurcas;
}

QString NucleoLocalizacoes::formatarNumero(double valor, int casas) const {
    // ICU's plain "pt" carries Brazilian conventions, hence the explicit region.
    const QString nome = nomeLocale_ == QLatin1String("pt") ? QStringLiteral("pt_PT") : nomeLocale_;
    UErrorCode estado = U_ZERO_ERROR;
    // Half-up is set because ICU rounds halves to even by default: 0.25 with one digit gives 0.3
    // here, not 0.2. A negative casas counts as 0.
    const auto formatado = icu::number::NumberFormatter::withLocale(localeIcu(nome))
                               .precision(icu::number::Precision::fixedFraction(std::max(0, casas)))
                               .roundingMode(UNUM_ROUND_HALFUP)
                               .formatDouble(valor, estado);
    const icu::UnicodeString texto = formatado.toString(estado);
    // One check covers both calls, since the status carries over from formatting to conversion.
    // The fallback always uses a decimal point.
    if (U_FAILURE(estado))
        return QString::number(valor, 'f', std::max(0, casas));
    return deIcu(texto);
}

QString NucleoLocalizacoes::emMaiusculas(const QString &texto) {
    if (!maiusculasTurcas())
        return texto.toUpper();
    QString t = texto;
    // Replaced before toUpper, which would turn "i" into a dotless "I": "izmir" must become
    // "İZMİR".
    t.replace(QChar(u'i'), QChar(0x0130));
    t.replace(QChar(0x0131), QChar(u'I'));
    return t.toUpper();
}

int NucleoLocalizacoes::casoSelect(const QString &chave, std::initializer_list<QStringView> casos) {
    auto procurar = [&](QStringView k) {
        int i = 0;
        for (QStringView c : casos) {
            if (c == k)
                return i;
            ++i;
        }
        return -1;
    };
    // The whole key goes first, so a case that itself contains a dot can match. With cases "serie"
    // and "filme", "tipo.filme" fails here and gives 1 through its last part.
    int i = procurar(chave);
    if (i >= 0)
        return i;
    const qsizetype ponto = chave.lastIndexOf(u'.');
    if (ponto >= 0)
        return procurar(QStringView(chave).mid(ponto + 1));
    return -1;
}

} // namespace zuna
