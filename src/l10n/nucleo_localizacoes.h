// What every message object shares beneath its generated messages: the locale
// name and the ICU-backed pieces that plural, select and date messages use.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <utility>

namespace zuna {

// The forms a plural message may give ("two" is folded into "few").
enum class FormaPlural { zero, one, few, many, other };

// The CLDR plural category of `n` under the rules of `nomeLocale` ("pt",
// "pt_BR", "ru"…), as ICU names it: "zero", "one", "two", "few", "many", "other".
QString categoriaPlural(const QString &nomeLocale, qint64 n);

// The form a plural message takes for `n`: "zero" for 0 when the message gives
// one, "one" for 1, else the locale's category folded onto the five forms.
FormaPlural escolherFormaPlural(const QString &nomeLocale, qint64 n, bool temZero);

// `quando` in the pattern that the locale gives for an ICU date skeleton, in the
// time zone of `quando`. Empty for an invalid date.
QString formatarDataEsqueleto(const QString &nomeLocale, const QDateTime &quando, QStringView esqueleto);

// Whether ICU accepts `esqueleto` as a date skeleton for the locale.
bool esqueletoDataValido(const QString &nomeLocale, const QString &esqueleto);

// The process-wide Turkish-casing flag read by emMaiusculas: set for "tr" and "az".
void marcarMaiusculasTurcas(const QString &nomeLocale);
bool maiusculasTurcas();

class NucleoLocalizacoes {
public:
    explicit NucleoLocalizacoes(QString nomeLocale) : nomeLocale_(std::move(nomeLocale)) {}
    virtual ~NucleoLocalizacoes() = default;
    NucleoLocalizacoes(const NucleoLocalizacoes &) = delete;
    NucleoLocalizacoes &operator=(const NucleoLocalizacoes &) = delete;

    // "en", "pt", "pt_BR", "es_ES"…
    const QString &localeName() const { return nomeLocale_; }

    // `valor` in the locale's decimal pattern with exactly `casas` fraction digits
    // (halves away from zero); "pt" is written as in Portugal.
    QString formatarNumero(double valor, int casas = 1) const;

    // Upper case for display, with the dotted/dotless i of Turkish when the
    // process-wide flag is set.
    static QString emMaiusculas(const QString &texto);

protected:
    FormaPlural formaPlural(qint64 n, bool temZero) const {
        return escolherFormaPlural(nomeLocale_, n, temZero);
    }
    QString formatarData(const QDateTime &quando, QStringView esqueleto) const {
        return formatarDataEsqueleto(nomeLocale_, quando, esqueleto);
    }
    // Index of the case that `chave` selects: the key itself, else the part after
    // its last ".", else -1 (the "other" case).
    static int casoSelect(const QString &chave, std::initializer_list<QStringView> casos);

private:
    QString nomeLocale_;
};

} // namespace zuna
