// Release names, dedupe keys, quality labels and channel names as real panels
// list them.
#include "catalogue/canais_ao_vivo.h"
#include "catalogue/etiquetas_qualidade.h"
#include "sources/nome_lancamento.h"

#include <QTest>

using namespace zuna;

// Runs table-driven Qt tests over the parsing of release titles, quality labels and channel names,
// and over the rankings built on it. A slot ending in _data fills a table, and Qt Test then calls
// the slot of the same base name once per row, where QFETCH reads the cells by column name. Titles
// are cleaned into name and year, which form the dedupe key; labels become flags and a score;
// channel names yield a name, quality and server that set a weight. The slots share no state. The
// optional types are registered as metatypes because table columns are typed through that system.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TesteNomesCatalogo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void limparNome_data();
    void limparNome();
    void chaveDedupeLeNomeEAno();
    void etiquetas_data();
    void etiquetas();
    void ordemPorQualidadePoeMelhorPrimeiro();
    void analisarNomeCanal_data();
    void analisarNomeCanal();
    void chaveCanal_data();
    void chaveCanal();
};

// Cells are streamed in the order of the addColumn calls, and their types must match the columns
// exactly.
void TesteNomesCatalogo::limparNome_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("limpo");
    QTest::addColumn<std::optional<int>>("ano");
    QTest::addColumn<QString>("chave");
    // A typed empty optional for rows without a year; std::nullopt has a type of its own and would
    // not match the column.
    const std::optional<int> sem;
    // This row and the next two differ in punctuation, tags and casing yet share the key
    // matrix::1999. The key is lower case, while the cleaned name keeps its casing, as MATRIX
    // shows.
    QTest::newRow("cena") << "Matrix.1999.1080p.WEB-DL.x264"
                          << "Matrix" << std::optional(1999) << "matrix::1999";
    QTest::newRow("parenteses e 4K") << "Matrix (1999) [4K] Dublado"
                                     << "Matrix" << std::optional(1999) << "matrix::1999";
    QTest::newRow("maiusculas") << "MATRIX.1999.720p.HDTV"
                                << "MATRIX" << std::optional(1999) << "matrix::1999";
    // A title that is nothing but a year serves as both name and year, so the name never ends up
    // empty here.
    QTest::newRow("so um ano") << "1917"
                               << "1917" << std::optional(1917) << "1917::1917";
    // With two candidates the bracketed one is the year, and the leading 1917 stays as the name.
    QTest::newRow("ano entre parenteses primeiro") << "1917 (2019)"
                                                   << "1917" << std::optional(2019) << "1917::2019";
    QTest::newRow("numero no nome e ano")
        << "Blade Runner 2049 (2017)"
        << "Blade Runner 2049" << std::optional(2017) << "blade runner 2049::2017";
    // Without a release year the trailing 2049 is taken as one, so this key differs from that of
    // the row above, blade runner 2049::2017.
    QTest::newRow("numero no nome sem ano") << "Blade Runner 2049"
                                            << "Blade Runner" << std::optional(2049) << "blade runner::2049";
    QTest::newRow("dublado entre parenteses")
        << "O Auto da Compadecida (2000) [Dublado]"
        << "O Auto da Compadecida" << std::optional(2000) << "o auto da compadecida::2000";
    // Removing the label would leave no name, so the text itself is kept. The key still ends in
    // the separator when there is no year.
    QTest::newRow("so etiqueta") << "1080p"
                                 << "1080p" << sem << "1080p::";
    // Even when the labels are kept as the name, dots still turn into spaces.
    QTest::newRow("so etiquetas") << "HD.1080p"
                                  << "HD 1080p" << sem << "hd 1080p::";
    QTest::newRow("sem ano") << "La Casa de Papel"
                             << "La Casa de Papel" << sem << "la casa de papel::";
    // The square brackets go but Multi-Sub stays in the name, unlike Dublado in the rows above.
    // The hyphen inside the title survives too.
    QTest::newRow("multi-sub") << "Vingadores - Ultimato [Multi-Sub] 2019 FHD"
                               << "Vingadores - Ultimato Multi-Sub" << std::optional(2019)
                               << "vingadores - ultimato multi-sub::2019";
    // Dashes left at the ends once the label and year are gone are trimmed away.
    QTest::newRow("tracos nas pontas") << "- Duna - 4K (2021) -"
                                       << "Duna" << std::optional(2021) << "duna::2021";
    // The 2 belongs to the title: only the four-digit 2000 is read as the year.
    QTest::newRow("cirilico") << "Брат 2 (2000) 1080p"
                              << "Брат 2" << std::optional(2000) << "брат 2::2000";
    QTest::newRow("grego") << "Ο Θίασος.1975.DVDRip"
                           << "Ο Θίασος" << std::optional(1975) << "ο θίασος::1975";
    QTest::newRow("espaco inseparavel") << QString::fromUtf8("Amélie\u00A0(2001)\u00A0HDRip") << "Amélie"
                                        << std::optional(2001) << "amélie::2001";
    // Accented letters are letters: "Tsé" is no telesync tag.
    QTest::newRow("acento junto a etiqueta") << "Tsé Tsé (1998)"
                                             << "Tsé Tsé" << std::optional(1998) << "tsé tsé::1998";
    QTest::newRow("acentos nao dobram") << "Ação 2010"
                                        << "Ação" << std::optional(2010) << "ação::2010";
}

void TesteNomesCatalogo::limparNome() {
    QFETCH(QString, nome);
    QFETCH(QString, limpo);
    QFETCH(std::optional<int>, ano);
    QFETCH(QString, chave);
    const NomeLimpo r = limparNomeLancamento(nome);
    QCOMPARE(r.nome, limpo);
    QCOMPARE(r.ano, ano);
    // The key is built from the parsed result, not from the raw title, so this covers the two
    // functions working in sequence.
    QCOMPARE(chaveListagem(r.nome, r.ano), chave);
}

void TesteNomesCatalogo::chaveDedupeLeNomeEAno() {
    QCOMPARE(nomeDaChaveDedupe(QStringLiteral("matrix::1999")), QStringLiteral("matrix"));
    QCOMPARE(anoDaChaveDedupe(QStringLiteral("matrix::1999")), std::optional(1999));
    QCOMPARE(anoDaChaveDedupe(QStringLiteral("la casa de papel::")), std::optional<int>());
    // With more than one separator the name stops at the first, while the year comes from the last
    // part: a::b::2001 gives a and 2001.
    QCOMPARE(nomeDaChaveDedupe(QStringLiteral("a::b::2001")), QStringLiteral("a"));
    QCOMPARE(anoDaChaveDedupe(QStringLiteral("a::b::2001")), std::optional(2001));
    // A last part that is not a number yields no year instead of a zero.
    QCOMPARE(anoDaChaveDedupe(QStringLiteral("a::b")), std::optional<int>());
    // Listing keys do not fold accents, so these stay two different titles. Channel keys do fold
    // them, as the chaveCanal rows show.
    QVERIFY(chaveListagem(QStringLiteral("Ação"), 2010) != chaveListagem(QStringLiteral("Acao"), 2010));
}

void TesteNomesCatalogo::etiquetas_data() {
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<std::optional<int>>("resolucao");
    QTest::addColumn<QString>("marcas"); // c=cam r=remux i=imax d=dublado l=legendado n=nacional
    QTest::addColumn<std::optional<QString>>("lancamento");
    QTest::addColumn<int>("pontos");
    const std::optional<int> semRes;
    const std::optional<QString> semLanc;
    // The score is the resolution plus 10 for a remux: 2160 + 10 = 2170. The BluRay source adds
    // nothing.
    QTest::newRow("uhd remux") << "Matrix.1999.2160p.UHD.BluRay.REMUX" << std::optional(2160) << "r"
                               << std::optional<QString>("BLURAY") << 2170;
    // A cam recording costs 5000 points, more than any resolution in these tables can win back:
    // 2160 - 5000 = -2840.
    QTest::newRow("4k cam") << "Matrix 4K CAM" << std::optional(2160) << "c" << semLanc << 2160 - 5000;
    QTest::newRow("fhd dublado") << "Matrix FHD Dublado" << std::optional(1080) << "d" << semLanc << 1080;
    QTest::newRow("web-dl legendado") << "Filme.720p.WEB-DL.Legendado" << std::optional(720) << "l"
                                      << std::optional<QString>("WEB-DL") << 720;
    QTest::newRow("dvdrip nacional") << "Filme 480p DVDRip NACIONAL" << std::optional(480) << "n"
                                     << std::optional<QString>("DVDRIP") << 480;
    // PT-BR sets the nacional flag, and WEBDL is reported as spelled, not rewritten to WEB-DL.
    // With no resolution the score is 0.
    QTest::newRow("pt-br imax webdl")
        << "Filme IMAX WEBDL PT-BR" << semRes << "in" << std::optional<QString>("WEBDL") << 0;
    // HDTS counts as a cam, and the HD inside it gives no resolution, so only the penalty remains.
    QTest::newRow("hdts") << "Filme (2024) HDTS" << semRes << "c" << semLanc << -5000;
    // Multi-Sub does not count as legendado.
    QTest::newRow("multi-sub sem etiquetas") << "Filme [Multi-Sub]" << semRes << "" << semLanc << 0;
    QTest::newRow("lingua |EN|") << "|EN| Oppenheimer 4K" << std::optional(2160) << "" << semLanc << 2160;
    QTest::newRow("cirilico junto") << "Фильм HD 1080p" << std::optional(1080) << "" << semLanc << 1080;
}

void TesteNomesCatalogo::etiquetas() {
    QFETCH(QString, rotulo);
    QFETCH(std::optional<int>, resolucao);
    QFETCH(QString, marcas);
    QFETCH(std::optional<QString>, lancamento);
    QFETCH(int, pontos);
    const EtiquetasQualidade e = lerEtiquetasQualidade(rotulo);
    QCOMPARE(e.resolucao, resolucao);
    // Each flag is compared with the presence of its letter, so a flag set without its letter in
    // the row fails as well.
    QCOMPARE(e.cam, marcas.contains(QLatin1Char('c')));
    QCOMPARE(e.remux, marcas.contains(QLatin1Char('r')));
    QCOMPARE(e.imax, marcas.contains(QLatin1Char('i')));
    QCOMPARE(e.dublado, marcas.contains(QLatin1Char('d')));
    QCOMPARE(e.legendado, marcas.contains(QLatin1Char('l')));
    QCOMPARE(e.nacional, marcas.contains(QLatin1Char('n')));
    QCOMPARE(e.lancamento, lancamento);
    QCOMPARE(pontuacaoQualidade(e), pontos);
}

void TesteNomesCatalogo::ordemPorQualidadePoeMelhorPrimeiro() {
    const QStringList rotulos = {QStringLiteral("Filme 4K CAM"),   QStringLiteral("Filme 720p"),
                                 QStringLiteral("Filme 2160p"),    QStringLiteral("Filme 2160p REMUX"),
                                 QStringLiteral("Filme"),          QStringLiteral("Filme 480p"),
                                 QStringLiteral("Filme.720p.x264")};
    // The scores by index are -2840, 720, 2160, 2170, 0, 480 and 720. The 4K cam therefore lands
    // last, even behind the unlabelled title, and the tied 1 and 6 keep their input order. The
    // outer parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(ordemPorQualidade(rotulos), (QList<qsizetype>{3, 2, 1, 6, 5, 4, 0}));
    QCOMPARE(ordemPorQualidade({}), QList<qsizetype>{});
    // A cam is ranked low but not dropped, so a lone one is still returned.
    QCOMPARE(ordemPorQualidade({QStringLiteral("Filme CAM")}), QList<qsizetype>{0});
}

void TesteNomesCatalogo::analisarNomeCanal_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("limpo");
    QTest::addColumn<std::optional<QString>>("qualidade");
    QTest::addColumn<std::optional<int>>("servidor");
    QTest::addColumn<double>("peso");
    const std::optional<QString> semQ;
    const std::optional<int> semS;
    // Builds the optional around a QString; std::optional on a bare literal would hold a const
    // char pointer and not match the column.
    auto q = [](const char *s) { return std::optional<QString>(QString::fromUtf8(s)); };
    // Each server number takes a tenth off the label's weight: HD is 55, so server 2 gives 55 -
    // 0.2 = 54.8.
    QTest::newRow("hd 2") << "ESPN HD 2"
                          << "ESPN" << q("HD") << std::optional(2) << 54.8;
    // A superscript digit is read as a server number just like a plain one.
    QTest::newRow("sobrescrito") << "ESPN HD²"
                                 << "ESPN" << q("HD") << std::optional(2) << 54.8;
    // The deduction stops at 0.9, so server 12 gives 54.1 and not 53.8. That keeps it smaller than
    // the gaps between label weights.
    QTest::newRow("servidor 12") << "ESPN HD (12)"
                                 << "ESPN" << q("HD") << std::optional(12) << 54.1;
    QTest::newRow("servidor 0") << "ESPN HD #0"
                                << "ESPN" << q("HD") << std::optional(0) << 55.0;
    // FHD weighs 50, less than the 55 of plain HD, so this order does not follow resolution.
    QTest::newRow("fhd") << "ESPN FHD"
                         << "ESPN" << q("FHD") << semS << 50.0;
    QTest::newRow("full hd") << "ESPN Full HD"
                             << "ESPN" << q("FULL HD") << semS << 50.0;
    // The 1 stands before the label and stays in the name; it is not taken as a server.
    QTest::newRow("4k") << "Sport TV 1 4K"
                        << "Sport TV 1" << q("4K") << semS << 60.0;
    QTest::newRow("hevc") << "RTP1 HEVC"
                          << "RTP1" << q("HEVC") << semS << 45.0;
    // X265 is recognised and stripped but has no weight of its own, so it gets the same 20 as a
    // name without a label.
    QTest::newRow("x265 fora da tabela") << "RTP1 x265"
                                         << "RTP1" << q("X265") << semS << 20.0;
    QTest::newRow("h264") << "RTP1 H264"
                          << "RTP1" << q("H264") << semS << 35.0;
    QTest::newRow("sd") << "RTP1 SD"
                        << "RTP1" << q("SD") << semS << 10.0;
    QTest::newRow("sem etiqueta") << "ESPN"
                                  << "ESPN" << semQ << semS << 20.0;
    // Labels are only taken from the end of the name; a leading HD stays and sets no quality.
    QTest::newRow("etiqueta antes de palavras") << "HD ESPN"
                                                << "HD ESPN" << semQ << semS << 20.0;
    QTest::newRow("servidor entre parenteses") << "Globo SP FHD (3)"
                                               << "Globo SP" << q("FHD") << std::optional(3) << 49.7;
    QTest::newRow("barra") << "SporTV | HD"
                           << "SporTV" << q("HD") << semS << 55.0;
    // A name made only of a label keeps its text and still reports the quality.
    QTest::newRow("so etiqueta") << "HD"
                                 << "HD" << q("HD") << semS << 55.0;
    QTest::newRow("prefixo de lingua") << "|EN| CNN HD"
                                       << "EN CNN" << q("HD") << semS << 55.0;
    QTest::newRow("pais e dois pontos") << "UK: BBC One FHD"
                                        << "UK: BBC One" << q("FHD") << semS << 50.0;
    QTest::newRow("cirilico") << "Первый канал HD"
                              << "Первый канал" << q("HD") << semS << 55.0;
    QTest::newRow("arabe") << "الجزيرة HD"
                           << "الجزيرة" << q("HD") << semS << 55.0;
    // A trailing word after a dash is cut off and reported as the quality in upper case, with the
    // default weight of 20.
    QTest::newRow("traco final") << "CNN - backup"
                                 << "CNN" << q("BACKUP") << semS << 20.0;
}

void TesteNomesCatalogo::analisarNomeCanal() {
    QFETCH(QString, nome);
    QFETCH(QString, limpo);
    QFETCH(std::optional<QString>, qualidade);
    QFETCH(std::optional<int>, servidor);
    QFETCH(double, peso);
    // The zuna:: prefix is required: inside the class the bare name finds the test slot, which
    // takes no arguments.
    const NomeCanalAnalisado a = zuna::analisarNomeCanal(nome);
    QCOMPARE(a.nomeLimpo, limpo);
    QCOMPARE(a.qualidade, qualidade);
    QCOMPARE(a.servidor, servidor);
    // Weights such as 54.8 have no exact binary form, so they are compared within a tolerance, and
    // the actual value is printed on failure.
    QVERIFY2(qAbs(pesoVariante(a) - peso) < 1e-9, qPrintable(QString::number(pesoVariante(a))));
}

void TesteNomesCatalogo::chaveCanal_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("chave");
    QTest::newRow("latino") << "ESPN Brasil"
                            << "Desporto"
                            << "espn brasil|desporto";
    // Accents are folded in the name, and the category follows after a bar, both in lower case.
    QTest::newRow("acentos dobrados") << "TVI Ficção"
                                      << "Nacionais"
                                      << "tvi ficcao|nacionais";
    QTest::newRow("simbolos") << "Canal+ Séries"
                              << "Filmes"
                              << "canal series|filmes";
    // The ó folds to o, but Ł and ź are not in the folding list and drop out, leaving od.
    QTest::newRow("letra latina fora da lista") << "Łódź TV"
                                                << "PL"
                                                << "od tv|pl";
    // Runs of punctuation and spaces collapse into one space, and the ends are trimmed.
    QTest::newRow("pontuacao e espacos") << "  A&E --  (Leste) "
                                         << "EUA"
                                         << "a e leste|eua";
    QTest::newRow("cirilico") << "Первый канал"
                              << "Россия"
                              << "первый канал|россия";
    QTest::newRow("cirilico com numero") << "Россия 1"
                                         << "Россия"
                                         << "россия 1|россия";
    QTest::newRow("arabe") << "الجزيرة"
                           << "عربي"
                           << "الجزيرة|عربي";
    QTest::newRow("grego") << "ΕΡΤ1"
                           << "GR"
                           << "ερτ1|gr";
    // The bar inside the name disappears, so the one before the category is the only one left in
    // the key.
    QTest::newRow("misto") << "Fox | Фокс"
                           << "Mix"
                           << "fox фокс|mix";
}

void TesteNomesCatalogo::chaveCanal() {
    QFETCH(QString, nome);
    QFETCH(QString, categoria);
    QFETCH(QString, chave);
    QCOMPARE(zuna::chaveCanal(nome, categoria), chave);
}

// Supplies main with a core application only, so the tests need no display.
QTEST_GUILESS_MAIN(TesteNomesCatalogo)
#include "teste_nomes_catalogo.moc"
