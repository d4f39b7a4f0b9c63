/*
 * Ties each interface language to its stored code, locale, native label and message object. System
 * tags are reduced to subtags by canonizarLocale and resolved to one language by
 * resolverIdiomaDoSistema; localeDoIdioma turns that language back into a locale, for which
 * procurarLocalizacoes builds the messages. The kIdiomas table feeds the lookups in both
 * directions and the picker's options. Comparisons are exact and case-sensitive, so locales must
 * arrive in canonical form.
 */
#include "l10n/idioma.h"

#include "l10n/catalogo_mensagens.h"

#include <QLocale>
#include <QRegularExpression>
#include <unicode/locid.h>

namespace zuna {

namespace {

// One row of the table. The region stays empty where a language has a single variant, and codigo
// is the text kept in the preferences, so changing it would orphan stored choices.
struct DadosIdioma {
    Idioma idioma;
    const char16_t *lingua;
    const char16_t *regiao;
    const char16_t *rotulo;
    const char16_t *codigo;
};

const DadosIdioma kIdiomas[] = {
    {Idioma::en, u"en", u"", u"English", u"en"},
    {Idioma::es419, u"es", u"419", u"Español (Latinoamérica)", u"es419"},
    {Idioma::esES, u"es", u"ES", u"Español (España)", u"esES"},
    {Idioma::fr, u"fr", u"", u"Français", u"fr"},
    {Idioma::de, u"de", u"", u"Deutsch", u"de"},
    {Idioma::it, u"it", u"", u"Italiano", u"it"},
    {Idioma::tr, u"tr", u"", u"Türkçe", u"tr"},
    {Idioma::nl, u"nl", u"", u"Nederlands", u"nl"},
    {Idioma::pl, u"pl", u"", u"Polski", u"pl"},
    {Idioma::ru, u"ru", u"", u"Русский", u"ru"},
    {Idioma::ptBR, u"pt", u"BR", u"Português (Brasil)", u"ptBR"},
    {Idioma::ptPT, u"pt", u"PT", u"Português (Portugal)", u"ptPT"},
};

const DadosIdioma &dados(Idioma idioma) {
    // The enum value is the row number: esES is 2 and reads the third row. There is no range
    // check, so a new enumerator needs its row at the same position.
    return kIdiomas[static_cast<int>(idioma)];
}

// The ten languages with a message class, and the class's locale name.
const char16_t *const kLinguasComMensagens[] = {u"de", u"en", u"es", u"fr", u"it",
                                                u"nl", u"pl", u"pt", u"ru", u"tr"};

bool linguaComMensagens(const QString &lingua) {
    for (const char16_t *l : kLinguasComMensagens)
        if (lingua == QStringView(l))
            return true;
    return false;
}

} // namespace

const QList<Idioma> &todosIdiomas() {
    // Built from the table on the first call and kept for the process, so the returned reference
    // stays valid.
    static const QList<Idioma> todos = [] {
        QList<Idioma> l;
        for (const auto &d : kIdiomas)
            l.append(d.idioma);
        return l;
    }();
    return todos;
}

LocaleIdioma localeDoIdioma(Idioma idioma) {
    const auto &d = dados(idioma);
    return {QString::fromUtf16(d.lingua), QString::fromUtf16(d.regiao)};
}

QString rotuloNativo(Idioma idioma) {
    return QString::fromUtf16(dados(idioma).rotulo);
}

QString codigoIdioma(Idioma idioma) {
    return QString::fromUtf16(dados(idioma).codigo);
}

std::optional<Idioma> procurarIdiomaPorCodigo(const QString &codigo) {
    for (const auto &d : kIdiomas)
        if (codigo == QStringView(d.codigo))
            return d.idioma;
    return std::nullopt;
}

LocaleIdioma canonizarLocale(const QString &etiqueta) {
    QString t = etiqueta.trimmed();
    // Language tags separate subtags with hyphens, so "pt_BR.UTF-8" first becomes "pt-BR.UTF-8",
    // and the cut below leaves "pt-BR".
    t.replace(u'_', u'-');
    // A POSIX suffix ("pt_BR.UTF-8", "de_DE@euro") is not part of the tag.
    const qsizetype corte = t.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (corte >= 0)
        t.truncate(corte);
    UErrorCode estado = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(t.toStdString(), estado);
    // An empty language marks a tag that could not be read; locaisDoSistema drops such entries.
    if (U_FAILURE(estado))
        return {};
    estado = U_ZERO_ERROR;
    locale.canonicalize(estado);
    // Only language and country are kept: "zh-Hant-TW" gives "zh" and "TW", and the script is
    // lost.
    return {QString::fromLatin1(locale.getLanguage()), QString::fromLatin1(locale.getCountry())};
}

QList<LocaleIdioma> locaisDoSistema() {
    QList<LocaleIdioma> locais;
    for (const QString &etiqueta : QLocale::system().uiLanguages()) {
        const LocaleIdioma l = canonizarLocale(etiqueta);
        if (!l.lingua.isEmpty())
            locais.append(l);
    }
    return locais;
}

Idioma resolverIdiomaDoSistema(const QList<LocaleIdioma> &locais) {
    // Unsupported entries are passed over in order: for ja-JP, de-AT, en-US the first matches
    // nothing and the second returns de, so English is not reached.
    for (const LocaleIdioma &l : locais) {
        const QString &lingua = l.lingua;
        if (lingua == u"en")
            return Idioma::en;
        // Any region but ES, or none at all, means Latin American Spanish: es-MX and plain "es"
        // both give es419.
        if (lingua == u"es")
            return l.regiao == u"ES" ? Idioma::esES : Idioma::es419;
        // Portuguese leans the other way, to Portugal: pt-AO and plain "pt" give ptPT.
        if (lingua == u"pt")
            return l.regiao == u"BR" ? Idioma::ptBR : Idioma::ptPT;
        // The codes of these languages equal their language subtags, so the code lookup serves
        // here. The length test keeps out codes that include a region, such as "ptBR".
        if (auto idioma = procurarIdiomaPorCodigo(lingua); idioma && lingua.size() == 2)
            return *idioma; // fr, de, it, tr, nl, pl, ru
    }
    return Idioma::en;
}

bool filtrarChaveIdioma(const QString &chave) {
    return chave != chavePreferenciaIdioma;
}

QList<LocaleIdioma> locaisSuportados() {
    // Plain "es" and "pt" stand for Latin America and Portugal. Each must come before its regional
    // entry, because correspondenciaSuportada falls back to the first entry of a language.
    return {{QStringLiteral("de"), {}}, {QStringLiteral("en"), {}},
            {QStringLiteral("es"), {}}, {QStringLiteral("es"), QStringLiteral("ES")},
            {QStringLiteral("fr"), {}}, {QStringLiteral("it"), {}},
            {QStringLiteral("nl"), {}}, {QStringLiteral("pl"), {}},
            {QStringLiteral("pt"), {}}, {QStringLiteral("pt"), QStringLiteral("BR")},
            {QStringLiteral("ru"), {}}, {QStringLiteral("tr"), {}}};
}

std::optional<LocaleIdioma> correspondenciaSuportada(const LocaleIdioma &locale) {
    const auto suportados = locaisSuportados();
    for (const auto &s : suportados)
        if (s == locale)
            return s;
    // pt_PT has no exact entry, so this second pass settles on plain "pt" rather than pt_BR.
    for (const auto &s : suportados)
        if (s.lingua == locale.lingua)
            return s;
    return std::nullopt;
}

std::unique_ptr<AppLocalizations> procurarLocalizacoes(const LocaleIdioma &locale) {
    // Only es_ES and pt_BR keep their region; es_419 asks for "es", pt_PT for "pt" and de_AT for
    // "de".
    QString nome;
    if (locale.lingua == u"es" && locale.regiao == u"ES")
        nome = QStringLiteral("es_ES");
    else if (locale.lingua == u"pt" && locale.regiao == u"BR")
        nome = QStringLiteral("pt_BR");
    else if (linguaComMensagens(locale.lingua))
        nome = locale.lingua;
    else
        throw ErroLocaleNaoSuportado(
            QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\"")
                .arg(locale.regiao.isEmpty() ? locale.lingua : locale.lingua + u'_' + locale.regiao)
                .toStdString());
    // A locale whose texts are not written yet borrows its base locale's (es_ES
    // from es), else English, so the interface never shows an empty text.
    if (auto l = criarLocalizacoesGeradas(nome))
        return l;
    if (nome.contains(u'_'))
        if (auto l = criarLocalizacoesGeradas(nome.section(u'_', 0, 0)))
            return l;
    return criarLocalizacoesGeradas(QStringLiteral("en"));
}

std::unique_ptr<AppLocalizations> carregarLocalizacoes(const LocaleIdioma &locale) {
    return procurarLocalizacoes(locale);
}

const AppLocalizations &localizacoesPredefinidas() {
    // Created on the first call and kept for the process; it does not follow later language
    // changes.
    static const std::unique_ptr<AppLocalizations> predefinidas =
        carregarLocalizacoes({QStringLiteral("pt"), {}});
    return *predefinidas;
}

bool DelegadoLocalizacoes::suporta(const LocaleIdioma &locale) {
    // Looks at the language alone, and is true for exactly those languages that
    // procurarLocalizacoes accepts without throwing.
    return linguaComMensagens(locale.lingua);
}

std::unique_ptr<AppLocalizations> DelegadoLocalizacoes::carregar(const LocaleIdioma &locale) {
    return procurarLocalizacoes(locale);
}

QList<OpcaoIdioma> opcoesIdioma(const AppLocalizations &mensagens) {
    QList<OpcaoIdioma> opcoes;
    // Only this label is translated; the others are native names, so users can find their own
    // language whatever the interface shows. Each valor is a text that aplicarEscolha understands.
    opcoes.append({codigoSistema, mensagens.automaticoIdiomaDoAparelho(), QStringLiteral("telemovel")});
    for (Idioma i : todosIdiomas())
        opcoes.append({codigoIdioma(i), rotuloNativo(i), QStringLiteral("traducao")});
    return opcoes;
}

QString etiquetaTmdb(Idioma idioma) {
    // Each tag names a concrete region, so es419 is represented by Mexico. Without a default case,
    // a compiler that checks enum switches can report a language that has no tag.
    switch (idioma) {
    case Idioma::en: return QStringLiteral("en-US");
    case Idioma::es419: return QStringLiteral("es-MX");
    case Idioma::esES: return QStringLiteral("es-ES");
    case Idioma::fr: return QStringLiteral("fr-FR");
    case Idioma::de: return QStringLiteral("de-DE");
    case Idioma::it: return QStringLiteral("it-IT");
    case Idioma::tr: return QStringLiteral("tr-TR");
    case Idioma::nl: return QStringLiteral("nl-NL");
    case Idioma::pl: return QStringLiteral("pl-PL");
    case Idioma::ru: return QStringLiteral("ru-RU");
    case Idioma::ptBR: return QStringLiteral("pt-BR");
    case Idioma::ptPT: return QStringLiteral("pt-PT");
    }
    return QStringLiteral("en-US");
}

} // namespace zuna
