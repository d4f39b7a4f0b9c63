// Message classes generated from the data files: plural, select and date
// messages, inheritance of the regional classes, and the checks on the data.
#include "l10n/catalogo_mensagens.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_en.h"
#include "l10n/localizacoes_pt.h"
#include "l10n/localizacoes_pt_br.h"
#include "l10n/rotulos_tempo.h"
#include "l10n/verificador_mensagens.h"

#include <QTest>
#include <QTimeZone>
#include <nlohmann/json.hpp>

using namespace zuna;

namespace {

// Builds the localization object through the public lookup rather than the generated factory, so
// the rows that use it also exercise the region fallback. The caller owns the result. A language
// the lookup rejects raises ErroLocaleNaoSuportado here, before any text is compared.
std::unique_ptr<AppLocalizations> objeto(const QString &nome) {
    // "pt_BR" and "es_ES" name a language and a region.
    const QStringList partes = nome.split(u'_');
    // value() gives an empty string when the index is past the end, so "en" becomes language "en"
    // with no region. Plain indexing with [1] would be out of bounds for such names.
    return procurarLocalizacoes({partes.value(0), partes.value(1)});
}

// The zone is fixed to UTC so the hours in the expected texts do not depend on the time zone of
// the machine that runs the tests.
QDateTime utc(int a, int m, int d, int h, int min) {
    return QDateTime(QDate(a, m, d), QTime(h, min), QTimeZone::utc());
}

} // namespace

// Qt Test runs the private slots in the order they are declared here, not in the order of their
// definitions below. A slot ending in _data is not a test by itself: it fills the table for the
// slot of the same name, which then runs once per row. The class holds no fields, so what can leak
// from one test to the next is process-wide state, such as the Turkish capitals flag set in
// formatarNumeroEMaiusculas.
class TesteLocalizacoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formasPlurais_data();
    void formasPlurais();
    void categoriasPlurais_data();
    void categoriasPlurais();
    void mensagensMistas();
    void mensagensSelect_data();
    void mensagensSelect();
    void mensagensData_data();
    void mensagensData();
    void textosDasTabelas_data();
    void textosDasTabelas();
    void portuguesDoBrasilHerda();
    void procuraDeClasses();
    void formatarNumeroEMaiusculas();
    void passosEmSegundos_data();
    void passosEmSegundos();
    void todasAsMensagensRespondemEmTodosOsLocais();
    void dadosDasMensagensSaoCoerentes();
    void verificadorApontaDadosErrados();
};

// Each row names a locale, a message key and seven texts. The position in the list is the link to
// the counts in formasPlurais, so a new count must be added at the same place in both, and in
// every row. The counts are chosen to separate the plural rules: 12 and 22 both end in 2, and 1
// and 21 both end in 1, yet Polish and Russian treat them differently.
void TesteLocalizacoes::formasPlurais_data() {
    // The values streamed into a row must follow the column order, and the names and types must
    // match the QFETCH calls of the test, because both are checked only at run time.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QStringList>("esperados"); // for 0, 1, 2, 5, 12, 21, 22
    // The zero form can drop the number altogether: 0 gives "No sources", not "0 sources".
    QTest::newRow("en fontes, com zero")
        << "en"
        << "numeroFontes" << QStringList{"No sources", "1 source",   "2 sources", "5 sources",
                                         "12 sources", "21 sources", "22 sources"};
    // With no zero form of its own, 0 falls to the English plural and keeps its digit.
    QTest::newRow("en canais, sem zero")
        << "en"
        << "numeroCanais" << QStringList{"0 channels",  "1 channel",   "2 channels", "5 channels",
                                         "12 channels", "21 channels", "22 channels"};
    // The zero form is a different sentence here, since nothing left means the last episode, so
    // the test must not assume that the forms share their wording.
    QTest::newRow("en episodios restantes")
        << "en"
        << "episodiosRestantes"
        << QStringList{"Last episode of the season", "1 episode left",   "2 episodes left", "5 episodes left",
                       "12 episodes left",           "21 episodes left", "22 episodes left"};
    // The count picks the form but is not printed. Only 1 gives the singular; 0 and 21 both read
    // "Actors".
    QTest::newRow("en atores, contagem oculta")
        << "en"
        << "atoresContagem"
        << QStringList{"Actors", "Actor", "Actors", "Actors", "Actors", "Actors", "Actors"};
    QTest::newRow("pt fontes") << "pt"
                               << "numeroFontes"
                               << QStringList{"Nenhuma fonte", "1 fonte",   "2 fontes", "5 fontes",
                                              "12 fontes",     "21 fontes", "22 fontes"};
    // 0 reads "0 minutos", in the plural, although the Portuguese rule alone would put 0 with 1.
    // See the "pt sem zero" row in categoriasPlurais_data.
    QTest::newRow("pt minutos") << "pt"
                                << "minutos"
                                << QStringList{"0 minutos",  "1 minuto",   "2 minutos", "5 minutos",
                                               "12 minutos", "21 minutos", "22 minutos"};
    QTest::newRow("pt dias") << "pt"
                             << "haDias" << QStringList{"há 0 dias",  "há 1 dia",   "há 2 dias", "há 5 dias",
                                                        "há 12 dias", "há 21 dias", "há 22 dias"};
    // The verb changes with the count as well as the noun, "Resta 1" against "Restam 2", so a form
    // has to hold the whole phrase and not just the noun.
    QTest::newRow("pt downloads") << "pt"
                                  << "downloadsRestantesHoje"
                                  << QStringList{"Sem downloads hoje",       "Resta 1 download hoje",
                                                 "Restam 2 downloads hoje",  "Restam 5 downloads hoje",
                                                 "Restam 12 downloads hoje", "Restam 21 downloads hoje",
                                                 "Restam 22 downloads hoje"};
    QTest::newRow("pt realizadores") << "pt"
                                     << "realizadoresContagem"
                                     << QStringList{"Realizadores", "Realizador",   "Realizadores",
                                                    "Realizadores", "Realizadores", "Realizadores",
                                                    "Realizadores"};
    // The regional class replaces the whole set of forms: compare "Realizadores" in the row above.
    // A regional override that changed only the singular would fail from the first count on.
    QTest::newRow("pt_BR realizadores, forma propria")
        << "pt_BR"
        << "realizadoresContagem" << QStringList{"Diretores", "Diretor",   "Diretores", "Diretores",
                                                 "Diretores", "Diretores", "Diretores"};
    QTest::newRow("pt_BR escondidas, forma propria")
        << "pt_BR"
        << "numeroEscondidas" << QStringList{"0 ocultas",  "1 oculta",   "2 ocultas", "5 ocultas",
                                             "12 ocultas", "21 ocultas", "22 ocultas"};
    // The expected words are the ones the parent language supplies, which shows that plural
    // messages reach the regional class by inheritance too.
    QTest::newRow("pt_BR temporadas, herdada")
        << "pt_BR"
        << "numeroTemporadas" << QStringList{"0 temporadas",  "1 temporada",   "2 temporadas", "5 temporadas",
                                             "12 temporadas", "21 temporadas", "22 temporadas"};
    QTest::newRow("es fontes, com zero")
        << "es"
        << "numeroFontes" << QStringList{"Ninguna fuente", "1 fuente",   "2 fuentes", "5 fuentes",
                                         "12 fuentes",     "21 fuentes", "22 fuentes"};
    // Lookup by key on a regional object must also reach the parent's plural forms, including the
    // zero sentence.
    QTest::newRow("es_ES episodios restantes, herdada")
        << "es_ES"
        << "episodiosRestantes"
        << QStringList{"Último episodio de la temporada", "Queda 1 episodio",   "Quedan 2 episodios",
                       "Quedan 5 episodios",              "Quedan 12 episodios", "Quedan 21 episodios",
                       "Quedan 22 episodios"};
    QTest::newRow("nl downloads, com zero")
        << "nl"
        << "downloadsRestantesHoje"
        << QStringList{"Vandaag geen downloads meer", "Vandaag nog 1 download",   "Vandaag nog 2 downloads",
                       "Vandaag nog 5 downloads",     "Vandaag nog 12 downloads", "Vandaag nog 21 downloads",
                       "Vandaag nog 22 downloads"};
    // German has no zero category: 0 takes the plural, and the dative ending shows it.
    QTest::newRow("de dias") << "de"
                             << "haDias"
                             << QStringList{"vor 0 Tagen",  "vor 1 Tag",    "vor 2 Tagen", "vor 5 Tagen",
                                            "vor 12 Tagen", "vor 21 Tagen", "vor 22 Tagen"};
    // French keeps the singular for 0 through its own zero form.
    QTest::newRow("fr episodios") << "fr"
                                  << "numeroEpisodios"
                                  << QStringList{"0 épisode",   "1 épisode",   "2 épisodes", "5 épisodes",
                                                 "12 épisodes", "21 épisodes", "22 épisodes"};
    // Verb and noun both agree with the count: "Manca 1 episodio", "Mancano 2 episodi".
    QTest::newRow("it episodios restantes") << "it"
                                            << "episodiosRestantes"
                                            << QStringList{"Ultimo episodio della stagione",
                                                           "Manca 1 episodio",
                                                           "Mancano 2 episodi",
                                                           "Mancano 5 episodi",
                                                           "Mancano 12 episodi",
                                                           "Mancano 21 episodi",
                                                           "Mancano 22 episodi"};
    // Polish uses three forms besides zero. 2 and 22 take "źródła", while 5, 12 and also 21 take
    // "źródeł": unlike Russian, a number ending in 1 is singular only when it is 1 itself.
    QTest::newRow("pl fontes") << "pl"
                               << "numeroFontes"
                               << QStringList{"Brak źródeł", "1 źródło",   "2 źródła", "5 źródeł",
                                              "12 źródeł",   "21 źródeł", "22 źródła"};
    // Three verb forms follow the three categories: "Został" for 1, "Zostały" for 2 and 22,
    // "Zostało" for 5, 12 and 21.
    QTest::newRow("pl episodios restantes")
        << "pl"
        << "episodiosRestantes"
        << QStringList{"Ostatni odcinek sezonu",   "Został 1 odcinek",        "Zostały 2 odcinki",
                       "Zostało 5 odcinków",       "Zostało 12 odcinków",     "Zostało 21 odcinków",
                       "Zostały 22 odcinki"};
    // Without a zero form, 0 shares the form of 5 and 12: "0 kanałów".
    QTest::newRow("pl canais, sem zero")
        << "pl"
        << "numeroCanais" << QStringList{"0 kanałów",  "1 kanał",     "2 kanały", "5 kanałów",
                                         "12 kanałów", "21 kanałów", "22 kanały"};
    // In Russian the last digit decides, except for the teens: 21 goes with 1 ("источник") and 22
    // with 2 ("источника"), but 12 goes with 5 ("источников").
    QTest::newRow("ru fontes") << "ru"
                               << "numeroFontes"
                               << QStringList{"Нет источников", "1 источник",  "2 источника", "5 источников",
                                              "12 источников",  "21 источник", "22 источника"};
    // The forms must come from the Russian data even where other languages write this message
    // without a plural. 0 takes the same form as 5, "секунд".
    QTest::newRow("ru segundos, plural so em ru")
        << "ru"
        << "segundos" << QStringList{"0 секунд",  "1 секунда",  "2 секунды", "5 секунд",
                                     "12 секунд", "21 секунда", "22 секунды"};
    // A Turkish noun stays singular after a number, so the texts for 1 and for 22 differ only in
    // the digits, and only 0 has its own wording.
    QTest::newRow("tr fontes") << "tr"
                               << "numeroFontes"
                               << QStringList{"Kaynak yok", "1 kaynak",   "2 kaynak", "5 kaynak",
                                              "12 kaynak",  "21 kaynak", "22 kaynak"};
}

// Reads the messages by key, so a row can name any plural message without a typed call. This also
// checks that the key lookup passes the count on. The first mismatch ends the row, since QCOMPARE
// returns from the function.
void TesteLocalizacoes::formasPlurais() {
    QFETCH(QString, locale);
    QFETCH(QString, chave);
    QFETCH(QStringList, esperados);
    const auto l = objeto(locale);
    // Same order as the texts in the rows. Each row must hold at least this many entries, because
    // esperados[i] is read without a length check.
    const QList<int> contagens = {0, 1, 2, 5, 12, 21, 22};
    for (int i = 0; i < contagens.size(); ++i)
        QCOMPARE(l->texto(chave, {contagens[i]}), esperados[i]);
}

// Tests the choice of category without any message text. When both this test and formasPlurais
// fail, the rule is wrong; when only formasPlurais fails, look at the message data or the code
// that builds the text.
void TesteLocalizacoes::categoriasPlurais_data() {
    QTest::addColumn<QString>("locale");
    // Tells the chooser whether the message supplies a zero form. It matters for the count 0 only:
    // with true the answer is zero, with false the language's own rule decides.
    QTest::addColumn<bool>("temZero");
    // The enum values are kept as plain ints so that the column has a standard type and a failed
    // comparison prints both numbers.
    QTest::addColumn<QList<int>>("esperadas"); // FormaPlural for 0, 1, 2, 5, 12, 21, 22
    using F = FormaPlural;
    // Lets the rows below name the categories instead of writing their numeric values, so they
    // stay right if the enumerators are renumbered.
    auto f = [](std::initializer_list<F> l) {
        QList<int> r;
        for (F x : l)
            r.append(static_cast<int>(x));
        return r;
    };
    // 21 is many here and one in the Russian row below. This is the one count of the seven where
    // the two languages part.
    QTest::newRow("pl") << "pl" << true << f({F::zero, F::one, F::few, F::many, F::many, F::many, F::few});
    QTest::newRow("ru") << "ru" << true << f({F::zero, F::one, F::few, F::many, F::many, F::one, F::few});
    // The same language as the row above, with the zero form taken away: only the first entry
    // changes, from zero to many.
    QTest::newRow("ru sem zero") << "ru" << false
                                 << f({F::many, F::one, F::few, F::many, F::many, F::one, F::few});
    // Portuguese counts 0 as "one" when a message gives no zero form.
    QTest::newRow("pt sem zero") << "pt" << false
                                 << f({F::one, F::one, F::other, F::other, F::other, F::other, F::other});
    // French agrees with Portuguese that 0 is singular, while English, in the next row, sends 0 to
    // other.
    QTest::newRow("fr sem zero") << "fr" << false
                                 << f({F::one, F::one, F::other, F::other, F::other, F::other, F::other});
    QTest::newRow("en sem zero") << "en" << false
                                 << f({F::other, F::one, F::other, F::other, F::other, F::other, F::other});
    // Turkish still distinguishes one from other, even though its nouns look the same in both.
    QTest::newRow("tr") << "tr" << true
                        << f({F::zero, F::one, F::other, F::other, F::other, F::other, F::other});
}

void TesteLocalizacoes::categoriasPlurais() {
    QFETCH(QString, locale);
    QFETCH(bool, temZero);
    QFETCH(QList<int>, esperadas);
    const QList<int> contagens = {0, 1, 2, 5, 12, 21, 22};
    for (int i = 0; i < contagens.size(); ++i)
        QCOMPARE(static_cast<int>(escolherFormaPlural(locale, contagens[i], temZero)), esperadas[i]);
}

// Calls the typed methods of the concrete classes instead of going through keys. These messages
// combine a plural with another argument: a date, a second count or a piece of text.
void TesteLocalizacoes::mensagensMistas() {
    // Day 7 and month 3 differ, so a swapped order shows at once: English must give 3/7/2026 and
    // Portuguese 07/03/2026.
    const QDateTime dia = utc(2026, 3, 7, 14, 5);
    LocalizacoesEn en;
    LocalizacoesPt pt;
    QCOMPARE(en.subscricaoExpiraEmDias(1, dia), QStringLiteral("Subscription expires in 1 day (3/7/2026)"));
    QCOMPARE(en.subscricaoExpiraEmDias(12, dia),
             QStringLiteral("Subscription expires in 12 days (3/7/2026)"));
    // Without a zero form Portuguese would count 0 as "one" and print the singular "dia". The
    // plural expected here therefore depends on a zero form in the data.
    QCOMPARE(pt.subscricaoExpiraEmDias(0, dia), QStringLiteral("Subscrição expira em 0 dias (07/03/2026)"));
    // Each count selects its own form: 1 gives "channel" and 21 gives "categories" in the same
    // sentence. A single category shared by both counts would get one of them wrong. The next
    // check turns it round, with the plural first.
    QCOMPARE(en.canaisCategorias(1, 21), QStringLiteral("1 channel · 21 categories"));
    QCOMPARE(pt.canaisCategorias(0, 1), QStringLiteral("0 canais · 1 categoria"));
    QCOMPARE(en.fontesAtivasCatalogo(2, 1),
             QStringLiteral("2 sources · 1 active · the catalog merges the active ones"));
    // The text argument is inserted unchanged, and only the number after it takes part in the
    // plural choice.
    QCOMPARE(en.cortesAbsorvidosPeloBuffer(QStringLiteral("Good"), 1),
             QStringLiteral("Good — 1 dropout absorbed by the buffer"));
    QCOMPARE(pt.novidadesDosSeusAtores(3), QStringLiteral("3 novidades dos seus atores"));
    QCOMPARE(en.titulosEsteMes(1), QStringLiteral("1 title this month"));
    // Negative counts keep their sign, as plain digits.
    QCOMPARE(en.numeroCanais(-3), QStringLiteral("-3 channels"));
    // Counts inside messages get no thousands separator. Grouping belongs to formatarNumero, which
    // is tested separately.
    QCOMPARE(en.numeroCanais(123456), QStringLiteral("123456 channels"));
}

// Each row gives the origin that selects the wording; the error number stays at 404 in the test,
// so only the subject of the sentence varies.
void TesteLocalizacoes::mensagensSelect_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("en painel") << "en"
                               << "painel"
                               << "The panel responded with error 404.";
    QTest::newRow("en lista") << "en"
                              << "listaM3u"
                              << "The M3U list responded with error 404.";
    // The cases cover the start of the sentence with its article, because some names take none:
    // "TMDB responded" but "The panel responded".
    QTest::newRow("en tmdb") << "en"
                             << "tmdb"
                             << "TMDB responded with error 404.";
    QTest::newRow("en guia") << "en"
                             << "guia"
                             << "The guide server responded with error 404.";
    QTest::newRow("en teste") << "en"
                              << "servidorTeste"
                              << "The test server responded with error 404.";
    // An origin with no case of its own takes the "other" text. It must still be a full sentence
    // and must not show the raw key.
    QTest::newRow("en conta, fora da tabela") << "en"
                                              << "servidorZuna"
                                              << "The Zuna server responded with error 404.";
    // The origin may also arrive as a qualified enumerator name, and it must select the same case
    // as the bare "tmdb". If the prefix were not handled, the text would fall to the one for the
    // Zuna server.
    QTest::newRow("en enumeracao") << "en"
                                   << "OrigemFalha.tmdb"
                                   << "TMDB responded with error 404.";
    QTest::newRow("pt painel") << "pt"
                               << "painel"
                               << "O painel respondeu com o erro 404.";
    // Portuguese puts an article before TMDB where English has none, which is why the article
    // belongs to each case and not to the surrounding sentence.
    QTest::newRow("pt tmdb") << "pt"
                             << "tmdb"
                             << "O TMDB respondeu com o erro 404.";
    QTest::newRow("pt vazio") << "pt"
                              << ""
                              << "O servidor Zuna respondeu com o erro 404.";
    QTest::newRow("pt_BR guia") << "pt_BR"
                                << "guia"
                                << "O servidor do guia respondeu com o erro 404.";
    QTest::newRow("es painel") << "es"
                               << "painel"
                               << "El panel respondió con el error 404.";
    QTest::newRow("es_ES conta, fora da tabela") << "es_ES"
                                                 << "servidorZuna"
                                                 << "El servidor de Zuna ha respondido con el error 404.";
}

// Checks two routes to the same message, the typed method and the lookup by key. They must agree,
// so a wrong argument order or conversion in the key route shows even when the typed method is
// right.
void TesteLocalizacoes::mensagensSelect() {
    QFETCH(QString, locale);
    QFETCH(QString, origem);
    QFETCH(QString, esperado);
    const auto l = objeto(locale);
    QCOMPARE(l->origemRespondeuComErro(origem, 404), esperado);
    QCOMPARE(l->texto(QStringLiteral("origemRespondeuComErro"), {origem, 404}), esperado);
}

// The row names give the date skeleton under test. One fixed moment serves most rows, so the
// differences in the expected texts come from the locale and the skeleton.
void TesteLocalizacoes::mensagensData_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("esperado");
    // An afternoon hour is needed to tell the clocks apart: 14:05 must become 2:05 PM where the
    // locale uses twelve hours. The single-digit day, month and minute show where each pattern
    // pads with zeros.
    const QDateTime d = utc(2026, 3, 7, 14, 5);
    const QVariantList so = {d};
    QTest::newRow("en yMd") << "en"
                            << "subscricaoActivaAte" << so << "Subscription active until 3/7/2026";
    QTest::newRow("pt yMd") << "pt"
                            << "subscricaoActivaAte" << so << "Subscrição activa até 07/03/2026";
    // The date pattern is the same as in Portuguese, but the sentence is the Brazilian one,
    // "ativa" instead of "activa".
    QTest::newRow("pt_BR yMd") << "pt_BR"
                               << "subscricaoActivaAte" << so << "Subscrição ativa até 07/03/2026";
    QTest::newRow("en yMMMMd") << "en"
                               << "terminouA" << so << "Ended on March 7, 2026.";
    QTest::newRow("pt yMMMMd") << "pt"
                               << "terminouA" << so << "Terminou a 7 de março de 2026.";
    QTest::newRow("pt_BR yMMMMd") << "pt_BR"
                                  << "terminouA" << so << "Terminou a 7 de março de 2026.";
    // Hm asks for the 24-hour clock whatever the locale prefers, so English also shows 14:05 here.
    // The jm rows leave the choice to the locale.
    QTest::newRow("en Hm") << "en"
                           << "verificadoAs" << so << "checked at 14:05";
    QTest::newRow("pt Hm") << "pt"
                           << "verificadoAs" << so << "verificado às 14:05";
    // The character before PM is a narrow no-break space, U+202F, as in the locale data for
    // English. An ordinary space looks the same on screen but fails the comparison.
    QTest::newRow("en jm") << "en"
                           << "sincronizadoAs" << so << QString::fromUtf16(u"synced at 2:05\u202FPM");
    QTest::newRow("pt jm") << "pt"
                           << "sincronizadoAs" << so << "sincronizado às 14:05";
    QTest::newRow("en Md") << "en"
                           << "sincronizadoA" << so << "synced on 3/7";
    QTest::newRow("pt Md") << "pt"
                           << "sincronizadoA" << so << "sincronizado a 07/03";
    // The message takes two dates, one for the day and one for the time. Both arguments are the
    // same moment here, so the row checks the formats and not the order of the arguments.
    QTest::newRow("en Md Hm") << "en"
                              << "dataHoraCurta" << QVariantList{d, d} << "3/7 14:05";
    QTest::newRow("pt yMd, Hm") << "pt"
                                << "dataHoraCompleta" << QVariantList{d, d} << "07/03/2026, 14:05";
    QTest::newRow("en MMMd jm") << "en"
                                << "medidoEmAs" << QVariantList{d, d}
                                << QString::fromUtf16(u"Measured on Mar 7 at 2:05\u202FPM");
    // The full stop in "mar." belongs to the Portuguese abbreviated month and does not end the
    // sentence.
    QTest::newRow("pt MMMd jm") << "pt"
                                << "medidoEmAs" << QVariantList{d, d} << "Medido em 7 de mar. às 14:05";
    QTest::newRow("pt_BR MMMd jm") << "pt_BR"
                                   << "medidoEmAs" << QVariantList{d, d} << "Medido em 7 de mar. às 14:05";
    QTest::newRow("es yMMMMd") << "es"
                               << "terminouA" << so << "Terminó el 7 de marzo de 2026.";
    // This locale does not pad the day and month, so 7/3/2026 is expected where the Portuguese
    // rows have 07/03/2026.
    QTest::newRow("es_ES yMd") << "es_ES"
                               << "subscricaoActivaAte" << so << "Suscripción activa hasta el 7/3/2026";
    QTest::newRow("nl yMMMMd") << "nl"
                               << "terminouA" << so << "Beëindigd op 7 maart 2026.";
    // The zone of the date given is the zone shown.
    QTest::newRow("fuso da data") << "pt"
                                  << "verificadoAs"
                                  << QVariantList{QDateTime(QDate(2026, 3, 7), QTime(9, 30), QTimeZone(3600))}
                                  << "verificado às 09:30";
}

// The row with a one-hour offset depends on the date being formatted in its own zone: 09:30 must
// stay 09:30, where a conversion to UTC would print 08:30.
void TesteLocalizacoes::mensagensData() {
    QFETCH(QString, locale);
    QFETCH(QString, chave);
    QFETCH(QVariantList, args);
    QFETCH(QString, esperado);
    QCOMPARE(objeto(locale)->texto(chave, args), esperado);
}

void TesteLocalizacoes::textosDasTabelas_data() {
    // One text of every table, as the tables write it.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("esperado");
    // The spaces on both sides are part of the message, since it is placed between two words.
    // Trimming the text while loading the data would break it.
    QTest::newRow("comum, espacos") << "pt"
                                    << "conjuncaoE" << QVariantList{} << " e ";
    QTest::newRow("comum") << "pt_BR"
                           << "semLigacaoAInternetATentarDeNovo" << QVariantList{}
                           << "Sem conexão com a internet — tentando de novo…";
    // The trailing space is expected: the text ends ready for something to be placed after it.
    QTest::newRow("boas-vindas") << "pt_BR"
                                 << "jaTemAZunaNoutroAparelho" << QVariantList{}
                                 << "Já tem a Zuna em outro aparelho? ";
    // The quotation marks around the name come from the message and not from the argument, so
    // callers pass the bare name.
    QTest::newRow("catalogo, aspas") << "en"
                                     << "naoDevolveuNenhumConteudoVerifique" << QVariantList{"Lista A"}
                                     << "\"Lista A\" returned no content. Check the list in the portal.";
    // The asterisks come back unchanged. The message layer does not interpret the emphasis marks;
    // it leaves them to whoever displays the text.
    QTest::newRow("catalogo, enfase")
        << "pt"
        << "oSeuServicoEstaParado" << QVariantList{} << "O seu *serviço* está parado";
    // The line break must reach the caller as a real newline and not as a backslash followed by n.
    QTest::newRow("navegacao, quebra")
        << "pt_BR"
        << "nenhumaSeccaoParaMostrarLigue" << QVariantList{}
        << "Nenhuma seção para mostrar.\nLigue seções em Configurações → Seções da Home.";
    // The second sign is the true minus U+2212, not a hyphen. It is written as an escape because
    // the two are hard to tell apart in an editor.
    QTest::newRow("player, menos") << "en"
                                   << "mostraALegendaMaisTardeMaisCedo" << QVariantList{}
                                   << "+ shows the subtitle later, \u2212 shows it earlier";
    QTest::newRow("recomendacoes") << "pt_BR"
                                   << "apareceAquiAssimQueTerminarUmFilme" << QVariantList{}
                                   << "Aparece aqui assim que você terminar um filme ou episódio, ou marcar "
                                      "\"Assistido\" manualmente na ficha.";
    // Apostrophes must come through as ordinary characters. In ICU message syntax they can start
    // quoted text, which would swallow them and leave the name placeholder unfilled.
    QTest::newRow("perfis") << "en"
                            << "jaEstaNestaConta" << QVariantList{"TV da sala"}
                            << "'TV da sala' is already in this account.";
    // One argument fills two places: "/home/z" appears alone and again in front of the database
    // file name.
    QTest::newRow("definicoes, barra") << "pt"
                                       << "pastaBaseDeDadosDiduzivoSyncDbA" << QVariantList{"/home/z"}
                                       << "Pasta: /home/z\nBase de dados: /home/z/diduzivo_sync.db\nA "
                                          "identidade do aparelho (identidade.bin) está "
                                          "cifrada e fica na mesma pasta.";
    QTest::newRow("definicoes, espaco inicial") << "en"
                                                << "hardware" << QVariantList{} << " · hardware";
    QTest::newRow("atualizacoes") << "pt_BR"
                                  << "passosPermitirInstalacao" << QVariantList{}
                                  << "1. Toque em Abrir configurações\n2. Ative \"Permitir desta origem\" "
                                     "para a Zuna\n3. Volte — a atualização "
                                     "continua";
    // Three arguments of mixed types are filled in by position. "12.5" is passed as text already
    // formatted, so the message does not apply the decimal sign of the locale to it.
    QTest::newRow("testes de rede") << "en"
                                    << "mbEmS" << QVariantList{"Filme", "12.5", 4}
                                    << "Filme   ·   12.5 MB in 4 s";
    QTest::newRow("erros") << "en"
                           << "naoFoiPossivelLigarASuaLista" << QVariantList{}
                           << "Couldn't connect to your list\nCheck the details with your provider.";
    // This row and the next use one key in the two Portuguese variants, so a regional text that
    // was lost or that leaked into the parent makes one of them fail.
    QTest::newRow("avatares") << "pt_BR"
                              << "gatoLaranjaAsRiscas" << QVariantList{} << "Gato laranja listrada";
    QTest::newRow("avatares pt") << "pt"
                                 << "gatoLaranjaAsRiscas" << QVariantList{} << "Gato laranja às riscas";
    // Spain overrides the general Spanish word in the next row, while "voltar" further down has no
    // override and comes from the parent.
    QTest::newRow("definicoes es") << "es"
                                   << "definicoes" << QVariantList{} << "Configuración";
    QTest::newRow("definicoes es_ES") << "es_ES"
                                      << "definicoes" << QVariantList{} << "Ajustes";
    QTest::newRow("comum es_ES, herdada") << "es_ES"
                                          << "voltar" << QVariantList{} << "Volver";
    // The curly quotes are those of the Dutch text. Each language brings its own marks around the
    // same argument.
    QTest::newRow("perfis nl, aspas") << "nl"
                                      << "removido" << QVariantList{"Tv"} << "“Tv” verwijderd.";
}

void TesteLocalizacoes::textosDasTabelas() {
    QFETCH(QString, locale);
    QFETCH(QString, chave);
    QFETCH(QVariantList, args);
    QFETCH(QString, esperado);
    QCOMPARE(objeto(locale)->texto(chave, args), esperado);
}

// Compares the parent and the regional class directly, without the lookup, so a failure here
// concerns the inheritance and not the choice of class.
void TesteLocalizacoes::portuguesDoBrasilHerda() {
    LocalizacoesPt pt;
    LocalizacoesPtBr br;
    QCOMPARE(br.localeName(), QStringLiteral("pt_BR"));
    QCOMPARE(pt.localeName(), QStringLiteral("pt"));
    // Not overridden: the Portuguese text.
    QCOMPARE(br.acoes(), pt.acoes());
    // Fixes the actual words of an inherited message. The comparison above would also hold if both
    // classes returned the same wrong text.
    QCOMPARE(br.demonstracao(), QStringLiteral("Demonstração"));
    // Overridden.
    QCOMPARE(pt.guardar(), QStringLiteral("Guardar"));
    QCOMPARE(br.guardar(), QStringLiteral("Salvar"));
    // Reading the parent's text guards against the Brazilian spelling ending up in the Portuguese
    // data. The Brazilian side of this message is checked in mensagensData.
    QCOMPARE(pt.subscricaoActivaAte(utc(2026, 1, 2, 0, 0)),
             QStringLiteral("Subscrição activa até 02/01/2026"));
    // Through the base interface too.
    const AppLocalizations &comoBase = br;
    // The application works with AppLocalizations references, so the override must be reached by
    // virtual dispatch and not only on the concrete type.
    QCOMPARE(comoBase.guardar(), QStringLiteral("Salvar"));
}

// Covers how a requested locale becomes a class: an exact language and region first, then the
// language alone, and an exception when the language is not supported.
void TesteLocalizacoes::procuraDeClasses() {
    // No class exists for this region, so it resolves to the plain language, and localeName
    // reports the class found and not the region asked for.
    QCOMPARE(procurarLocalizacoes({"pt", "PT"})->localeName(), QStringLiteral("pt"));
    QCOMPARE(procurarLocalizacoes({"pt", "AO"})->localeName(), QStringLiteral("pt"));
    QCOMPARE(procurarLocalizacoes({"pt", "BR"})->localeName(), QStringLiteral("pt_BR"));
    QCOMPARE(procurarLocalizacoes({"en", "GB"})->localeName(), QStringLiteral("en"));
    // The default texts are Portuguese and come as a reference, available without a lookup.
    QCOMPARE(localizacoesPredefinidas().localeName(), QStringLiteral("pt"));
    QCOMPARE(localizacoesPredefinidas().acoes(), QStringLiteral("Ações"));
    // Each call gives a new object.
    QVERIFY(procurarLocalizacoes({"en", {}}).get() != procurarLocalizacoes({"en", {}}).get());
    // Support is decided by the language. A region without texts of its own, such as AT or MX, is
    // still accepted.
    QVERIFY(DelegadoLocalizacoes::suporta({"de", "AT"}));
    QVERIFY(DelegadoLocalizacoes::suporta({"es", "MX"}));
    QVERIFY(!DelegadoLocalizacoes::suporta({"zh", "CN"}));
    try {
        // The result is dropped on purpose, as the call has to throw. Reaching the next line means
        // the locale was accepted, and the test fails there.
        procurarLocalizacoes({"zh", "CN"});
        QFAIL("an unsupported locale must raise");
    } catch (const ErroLocaleNaoSuportado &e) {
        // The whole message is compared, so the wording and the underscore between language and
        // region are part of the contract.
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"zh_CN\""));
    }
    // A supported language without its data file yet borrows a written one.
    const QStringList comDados = locaisComMensagens();
    // The expected name is worked out from the locales that have data, so this loop holds both
    // before and after a language file is added: with data the object reports its own name,
    // without it "en".
    for (const char *l : {"de", "es", "fr", "it", "nl", "pl", "ru", "tr"}) {
        const auto obj = procurarLocalizacoes({QString::fromLatin1(l), {}});
        if (comDados.contains(QString::fromLatin1(l)))
            QCOMPARE(obj->localeName(), QString::fromLatin1(l));
        else
            QCOMPARE(obj->localeName(), QStringLiteral("en"));
    }
    // Three steps are accepted in this order: the regional texts, then general Spanish, then
    // English. Which one applies depends again on the data present.
    const auto esES = procurarLocalizacoes({"es", "ES"});
    if (comDados.contains(QStringLiteral("es_ES")))
        QCOMPARE(esES->localeName(), QStringLiteral("es_ES"));
    else if (comDados.contains(QStringLiteral("es")))
        QCOMPARE(esES->localeName(), QStringLiteral("es"));
    else
        QCOMPARE(esES->localeName(), QStringLiteral("en"));
}

// Covers decimal signs, rounding and grouping first, then the upper-case conversion, which depends
// on a process-wide setting.
void TesteLocalizacoes::formatarNumeroEMaiusculas() {
    LocalizacoesEn en;
    LocalizacoesPt pt;
    LocalizacoesPtBr br;
    // With no second argument one decimal is kept: 12.345 becomes 12.3.
    QCOMPARE(en.formatarNumero(12.345), QStringLiteral("12.3"));
    QCOMPARE(pt.formatarNumero(12.345), QStringLiteral("12,3"));
    QCOMPARE(en.formatarNumero(12.345, 0), QStringLiteral("12"));
    // 0.25 is exact in binary, so this is a true tie at one decimal. It must round away from zero
    // to 0.3; rounding half to even would give 0.2. The negative value on the next line mirrors
    // it.
    QCOMPARE(en.formatarNumero(0.25, 1), QStringLiteral("0.3"));
    QCOMPARE(en.formatarNumero(-0.25, 1), QStringLiteral("-0.3"));
    // Portugal and Brazil group thousands differently.
    QCOMPARE(pt.formatarNumero(12345.6), QString::fromUtf16(u"12\u00A0345,6"));
    // Brazil uses a dot between the thousands, while the line above expects a no-break space,
    // U+00A0, for Portugal. The decimal comma is the same in both.
    QCOMPARE(br.formatarNumero(12345.6), QStringLiteral("12.345,6"));

    // Switches a setting that the static emMaiusculas reads, since it has no object to ask for the
    // language. The same input is therefore converted twice below, once in each state.
    marcarMaiusculasTurcas(QStringLiteral("tr"));
    QVERIFY(maiusculasTurcas());
    // In Turkish the dotted and the dotless i are separate letters: "i" must become "İ" and "ı"
    // must become "I".
    QCOMPARE(AppLocalizations::emMaiusculas(QStringLiteral("istanbul ılık")),
             QString::fromUtf16(u"\u0130STANBUL ILIK"));
    // Marking another language turns the Turkish rule off again. The switch back is needed because
    // the setting outlives this test.
    marcarMaiusculasTurcas(QStringLiteral("pt"));
    QVERIFY(!maiusculasTurcas());
    // Under the ordinary rule both letters become a plain "I", so the difference visible above
    // disappears.
    QCOMPARE(AppLocalizations::emMaiusculas(QStringLiteral("istanbul ılık")),
             QStringLiteral("ISTANBUL ILIK"));
    QCOMPARE(AppLocalizations::emMaiusculas(QStringLiteral("ações")), QStringLiteral("AÇÕES"));
}

// Goes through the catalog instead of a fixed list, so a new message or a new locale is covered
// without a change to the loops.
void TesteLocalizacoes::todasAsMensagensRespondemEmTodosOsLocais() {
    // Every message of every locale builds a non-empty text from ordinary arguments,
    // and no placeholder survives into the result.
    const QDateTime d = utc(2026, 3, 7, 14, 5);
    // Pins the size of the catalog, so a message lost or added by accident is noticed. Adding or
    // removing one on purpose means changing this number too.
    QCOMPARE(catalogoMensagens().size(), size_t(1035));
    for (const QString &nome : locaisComMensagens()) {
        // Uses the generated factory directly, because the lookup could replace a locale by a
        // fallback. The name check below confirms that the right class was built.
        const auto l = criarLocalizacoesGeradas(nome);
        QVERIFY(l);
        QCOMPARE(l->localeName(), nome);
        for (const DescricaoMensagem &m : catalogoMensagens()) {
            QVariantList args;
            // Builds the arguments in the order the catalog declares them, with a value to match
            // each type: "x" for text, 7 for an integer and the date for the remaining type. texto
            // takes its arguments by position, so this order matters.
            for (const auto &p : m.parametros)
                args.append(p.tipo == TipoParametro::texto     ? QVariant(QStringLiteral("x"))
                            : p.tipo == TipoParametro::inteiro ? QVariant(7)
                                                               : QVariant(d));
            const QString t = l->texto(m.chave, args);
            // The failure message names the locale and the key, since the loops give no row name
            // to find the culprit by.
            QVERIFY2(!t.isEmpty(), qPrintable(nome + u' ' + m.chave));
            // Looks for letters between braces, such as {count}, which is what remains when a
            // placeholder was not replaced.
            QVERIFY2(!t.contains(QRegularExpression(QStringLiteral("\\{[A-Za-z]+\\}"))),
                     qPrintable(nome + u' ' + m.chave + u' ' + t));
        }
    }
    // An unknown key gives the key itself back, neither an exception nor an empty text.
    QCOMPARE(LocalizacoesEn().texto(QStringLiteral("naoExiste")), QStringLiteral("naoExiste"));
}

// Runs the checker on the real data folder. Its path is a macro that must expand to a string
// literal, as QStringLiteral works at compile time. An empty list means no findings; otherwise all
// of them are printed at once, one per line.
void TesteLocalizacoes::dadosDasMensagensSaoCoerentes() {
    const QStringList problemas = verificarPastaMensagens(QStringLiteral(ZUNA_DIR_MENSAGENS));
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(u'\n')));
}

// Feeds the checker small data with known mistakes, built in memory, so the test does not depend
// on the real files. It shows that the empty result expected in dadosDasMensagensSaoCoerentes
// means something.
void TesteLocalizacoes::verificadorApontaDadosErrados() {
    // Four messages, one for each kind of check: a plural, a select, a date with a malformed
    // skeleton and a plain text placeholder.
    const auto catalogo = nlohmann::json::parse(R"({"mensagens": [
        {"chave": "fontes", "area": "t", "parametros": [{"nome": "count", "tipo": "inteiro"}]},
        {"chave": "origem", "area": "t", "parametros": [{"nome": "origin", "tipo": "texto"}]},
        {"chave": "quando", "area": "t", "parametros": [{"nome": "date", "tipo": "data", "esqueleto": "yMd!"}]},
        {"chave": "ola", "area": "t", "parametros": [{"nome": "name", "tipo": "texto"}]}
    ]})");
    std::map<QString, nlohmann::json> locais;
    // Mistakes placed here: the plural has no "many", the select has no "other", and the greeting
    // writes {nome} where the catalog declares name. The date message is correct on this side.
    locais[QStringLiteral("ru")] = nlohmann::json::parse(R"({"locale": "ru", "mensagens": {
        "fontes": {"plural": {"count": {"one": "{count} источник", "few": "{count} источника", "other": "{count} источника"}}},
        "origem": {"texto": "{origin}", "select": {"origin": {"painel": "Панель"}}},
        "quando": "{date}",
        "ola": "Привет, {nome}"
    }})");
    // Here the plural has no "zero" and the greeting is left out, while the select is complete and
    // serves as the counterexample.
    locais[QStringLiteral("pt")] = nlohmann::json::parse(R"({"locale": "pt", "mensagens": {
        "fontes": {"plural": {"count": {"one": "1 fonte", "other": "{count} fontes"}}},
        "origem": {"texto": "{origin}", "select": {"origin": {"other": "O servidor"}}},
        "quando": "{date}"
    }})");
    const QStringList p = verificarMensagens(catalogo, locais);
    // Searches by substring, so the order of the findings, and further findings from the same
    // data, do not disturb the checks.
    auto tem = [&](const QString &trecho) {
        for (const QString &x : p)
            if (x.contains(trecho))
                return true;
        return false;
    };
    // Russian needs "many" for counts such as 5 and 12, so having "other" does not make up for its
    // absence.
    QVERIFY2(tem(QStringLiteral("ru: fontes: plural {count} lacks the \"many\" form")),
             qPrintable(p.join(u'\n')));
    QVERIFY(tem(QStringLiteral("ru: origem: select {origin}: The 'other' case must be specified")));
    // One misspelt name yields two findings: the text uses a placeholder the catalog does not
    // know, and the declared parameter is left without a use.
    QVERIFY(tem(QStringLiteral("ru: ola: unknown placeholder {nome}")));
    QVERIFY(tem(QStringLiteral("ru: ola: parameter {name} is never used")));
    // Portuguese counts 0 as "one" when there is no zero form, so this data would announce "1
    // fonte" for no sources at all. That is why the form is required.
    QVERIFY(tem(QStringLiteral("pt: fontes: plural {count} lacks the \"zero\" form")));
    QVERIFY(tem(QStringLiteral("pt: ola: missing")));
    // The skeleton belongs to the catalog and not to a translation, so the finding carries the
    // catalog prefix and no locale.
    QVERIFY(tem(QStringLiteral("catalogo: quando: ICU rejects the date skeleton \"yMd!\"")));
    // The correct select must not be reported. Without this check, a checker that complained about
    // everything would pass.
    QVERIFY(!tem(QStringLiteral("pt: origem")));
}

// The rows sit around the change of unit at one minute. The expected English and Portuguese labels
// are the same, but they have separate columns so that one can change without the other.
void TesteLocalizacoes::passosEmSegundos_data() {
    QTest::addColumn<int>("segundos");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("pt");
    QTest::newRow("5") << 5 << QStringLiteral("5 s") << QStringLiteral("5 s");
    QTest::newRow("30") << 30 << QStringLiteral("30 s") << QStringLiteral("30 s");
    // The last value still shown in seconds; 60, in the next row, is the first in minutes.
    QTest::newRow("59 fica em segundos") << 59 << QStringLiteral("59 s") << QStringLiteral("59 s");
    QTest::newRow("60") << 60 << QStringLiteral("1 min") << QStringLiteral("1 min");
    // The remainder is dropped: 90 / 60 gives 1 in whole numbers, so the label is "1 min", neither
    // rounded up nor split into minutes and seconds.
    QTest::newRow("90 arredonda para baixo") << 90 << QStringLiteral("1 min") << QStringLiteral("1 min");
    QTest::newRow("120") << 120 << QStringLiteral("2 min") << QStringLiteral("2 min");
    QTest::newRow("600") << 600 << QStringLiteral("10 min") << QStringLiteral("10 min");
}

// Passes a different localization object for each language to the same labelling function, so the
// units must come from the messages and not from the function.
void TesteLocalizacoes::passosEmSegundos() {
    QFETCH(int, segundos);
    QFETCH(QString, en);
    QFETCH(QString, pt);
    QCOMPARE(rotularPassoSegundos(LocalizacoesEn(), segundos), en);
    QCOMPARE(rotularPassoSegundos(LocalizacoesPt(), segundos), pt);
    // Russian and Turkish have their own short units.
    QCOMPARE(rotularPassoSegundos(*criarLocalizacoesGeradas(QStringLiteral("tr")), segundos),
             segundos > 59 ? QStringLiteral("%1 dk").arg(segundos / 60) : QStringLiteral("%1 sn").arg(segundos));
}

// Creates a main with a core application only, so the tests run without a display. The moc include
// after it is required because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TesteLocalizacoes)
#include "teste_localizacoes.moc"
