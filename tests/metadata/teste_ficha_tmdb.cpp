// Details replies read into records: every field of a film and a series from
// TMDB-shaped fixtures, then the reader's rules as tables of small replies.
#include "tmdb_falso.h"
#include "utilitarios_teste.h"

#include "metadata/ficha_tmdb.h"

#include <QTest>

using namespace zuna;

namespace {

// Builds the picture address a test expects. The path brings its own leading slash and the size
// has none, so "w500" and "/a.jpg" end in "/t/p/w500/a.jpg".
QString img(const char *tamanho, const char *caminho) {
    return QString::fromLatin1(teste::kImagensTeste) + "/t/p/" + tamanho + caminho;
}

// Turns single quotes into double ones before parsing, so the small replies below need no escapes.
// Because each single quote is replaced, a reply written this way cannot hold an apostrophe in its
// texts.
JsonTmdb json(const char *texto) {
    return JsonTmdb::parse(QByteArray(texto).replace('\'', '"').toStdString());
}

// Builds an expected credit. The key comes from chavePessoa itself, so comparing against this
// helper does not prove the key rule; that rests on the literal keys checked in filme() and
// chavePessoa_data(). Without a picture the image is a null QString, which compares equal to an
// empty one.
CreditoTmdb credito(const char *nome, const char *papel, const QString &imagem = {}) {
    return {chavePessoa(QString::fromUtf8(nome)),
            InfoPessoa{QString::fromUtf8(nome), QString::fromUtf8(papel), imagem}};
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row, so the two names must change together.
class TesteFichaTmdb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests, so the addresses the reader builds start with the base
    // img() uses. The value ends in a slash and img() adds "/t/p/" itself, so the comparisons also
    // require that the slash is not doubled.
    void initTestCase() { qputenv("ZUNA_TMDB_IMAGENS_URL", teste::kImagensTeste + "/"); }

    // Checks one film reply field by field. The literals below belong to the fixture: a change in
    // that JSON file needs the matching change here.
    void filme() {
        const FichaTmdb f =
            lerFichaTmdb(TmdbKind::movie, teste::jsonFixtureTmdb(QStringLiteral("filme_603.json")));
        QCOMPARE(f.id, 603);
        QCOMPARE(f.titulo, QStringLiteral("Matrix"));
        QCOMPARE(f.tituloOriginal, QStringLiteral("The Matrix"));
        QCOMPARE(f.ano, 1999);
        // The date stays text exactly as "1999-03-30", while the year beside it is a number.
        QCOMPARE(f.data, QStringLiteral("1999-03-30"));
        QVERIFY(f.sinopse.startsWith(QLatin1String("Neo, um pirata")));
        // Each kind of picture has its own size: w500 for posters and logos, w1280 for backdrops,
        // w185 for people and w92 for streaming platforms. The size is part of the address, so
        // changing one in the reader breaks these checks.
        QCOMPARE(f.poster, img("w500", "/f89U3ADr1oiB1s9GkdPOEpXUk5H.jpg"));
        QCOMPARE(f.backdrop, img("w1280", "/ncEsesgOJDNrTUED89hYbA117wo.jpg"));
        QCOMPARE(f.logo, img("w500", "/7cBtzvSA1ylSO0uPfoIhPrdsyUI.png")); // the Portuguese logo
        QCOMPARE(f.avaliacao, 8.2);
        QCOMPARE(f.popularidade, 92.617);
        QCOMPARE(f.generos, (QStringList{"Ação", "Ficção científica"}));
        // Stands for 136 minutes: two full hours are 120, which leaves 16.
        QCOMPARE(f.duracao, QStringLiteral("2h 16m"));

        // Ten of the eleven cast members; an empty character is "Elenco"; a
        // null or empty picture path gives no picture.
        QCOMPARE(f.elenco.size(), 10);
        QCOMPARE(f.elenco[0], credito("Keanu Reeves", "Thomas A. Anderson / Neo",
                                      img("w185", "/4D0PpNI0kmP58hgrwGC3wCjxhnm.jpg")));
        // Written out as a literal because credito() gets its key from the same function the
        // reader's result is checked against.
        QCOMPARE(f.elenco[0].chave, QStringLiteral("keanu-reeves"));
        QCOMPARE(f.elenco[4], credito("Gloria Foster", "Oracle"));
        QCOMPARE(f.elenco[6], credito("Marcus Chong", "Tank"));
        QCOMPARE(f.elenco[7].pessoa.papel, QStringLiteral("Elenco"));
        QCOMPARE(f.elenco[9].pessoa.nome, QStringLiteral("Belinda McClory"));
        // Directors by job; Lana Wachowski's screenplay credit is not one.
        QCOMPARE(f.realizadores, (QList<CreditoTmdb>{credito("Lana Wachowski", "Realizador",
                                                             img("w185", "/ywv4qEGUKPe8JpNnnFmW5Os0QDp.jpg")),
                                                     credito("Lilly Wachowski", "Realizador")}));
        // The cast comes first and the directors after it. Nobody is in both lists here, so the
        // plain sum of 10 and 2 holds; atorERealizador() covers a person who is in both.
        QCOMPARE(f.pessoas, f.elenco + f.realizadores);
        QCOMPARE(f.chavesRealizadores(), (QStringList{"lana-wachowski", "lilly-wachowski"}));

        QCOMPARE(f.pais, QStringLiteral("AU"));
        // The second platform stays in the list although it has no logo address; a missing picture
        // does not drop the entry.
        QCOMPARE(f.plataformas,
                 (QList<PlataformaStreaming>{{"Netflix", img("w92", "/pbpMk2JmcoNnQwx5JGpXngfoWtp.jpg")},
                                             {"Netflix basic with Ads", std::nullopt}}));
        // A collection is its id together with its name, compared as one value.
        QCOMPARE(f.colecao, (ColecaoTitulo{2344, "Matrix - Coleção"}));
        QCOMPARE(f.classificacao, QStringLiteral("M/16")); // PT's first non-empty certification
        QCOMPARE(f.trailer, QStringLiteral("https://www.youtube.com/watch?v=m8e-FF8MsqU"));
        // Related titles are reduced to their ids, in a 64-bit type and in list order.
        QCOMPARE(f.recomendados, (QList<qint64>{604, 605}));
        QCOMPARE(f.semelhantes, (QList<qint64>{624860}));
    }

    // The same reader with the other kind: a series counts its length in seasons instead of
    // minutes, and its rating is picked by a different rule from a film's.
    void serie() {
        const FichaTmdb f =
            lerFichaTmdb(TmdbKind::tv, teste::jsonFixtureTmdb(QStringLiteral("serie_70523.json")));
        QCOMPARE(f.id, 70523);
        QCOMPARE(f.titulo, QStringLiteral("Dark"));
        QCOMPARE(f.tituloOriginal, std::nullopt); // equal to the title
        QCOMPARE(f.ano, 2017);
        QCOMPARE(f.data, QStringLiteral("2017-12-01"));
        QCOMPARE(f.poster, img("w500", "/apbrbWs8M9lyOpJYU5WXrpFbk1Z.jpg"));
        QCOMPARE(f.logo, img("w500", "/darkLogoFr.png")); // neither pt nor en: the first
        QCOMPARE(f.generos.size(), 3);
        QCOMPARE(f.duracao, QStringLiteral("3 temporadas"));
        QCOMPARE(f.elenco, (QList<CreditoTmdb>{credito("Louis Hofmann", "Jonas Kahnwald",
                                                       img("w185", "/lOw2DJaHaSTR2PKXYXvCU1Z1IS6.jpg")),
                                               credito("Lisa Vicari", "Martha Nielsen",
                                                       img("w185", "/vHDi6sUuwLXYy6BbGJtVRaTJaRC.jpg"))}));
        // With no directors the list of people is the cast alone, which the next check relies on.
        QVERIFY(f.realizadores.isEmpty());
        QCOMPARE(f.pessoas, f.elenco);
        QCOMPARE(f.pais, QStringLiteral("DE"));
        // PT is chosen; its empty flat-rate list is the answer, not its ad tier.
        QVERIFY(f.plataformas.isEmpty());
        QCOMPARE(f.colecao, std::nullopt);
        // PT lists no rating, so it does not count: BR comes next.
        QCOMPARE(f.classificacao, QStringLiteral("16"));
        QCOMPARE(f.trailer, QStringLiteral("https://www.youtube.com/watch?v=rrwycJ08PSA"));
        QCOMPARE(f.recomendados, (QList<qint64>{66732}));
        QVERIFY(f.semelhantes.isEmpty());
    }

    // Only the id is required. Every other part may be missing, null or empty without an error.
    void partesAusentes() {
        const FichaTmdb f = lerFichaTmdb(TmdbKind::movie, json("{'id': 5}"));
        // The whole record is compared with a default one, so a new field that the reader fills in
        // even when the reply lacks it makes this test fail.
        FichaTmdb vazia;
        vazia.id = 5;
        QCOMPARE(f, vazia);
        // A null object and an empty list count as absent parts. The series is checked by field,
        // since its "0 temporadas" already sets it apart from a default record.
        const FichaTmdb s =
            lerFichaTmdb(TmdbKind::tv, json("{'id': 5, 'credits': null, 'images': {'logos': []}}"));
        QCOMPARE(s.duracao, QStringLiteral("0 temporadas"));
        QCOMPARE(s.logo, std::nullopt);
    }

    // The id must be a JSON integer: 5.0 is refused although it equals 5, and so is the text '5'.
    // The last two rows have a good id of their own but a related title without one, and that
    // refuses the whole reply.
    void semId_data() {
        QTest::addColumn<QByteArray>("resposta");
        QTest::newRow("sem id") << QByteArray("{'title': 'X'}");
        QTest::newRow("id real") << QByteArray("{'id': 5.0}");
        QTest::newRow("id texto") << QByteArray("{'id': '5'}");
        // The first recommendation is complete and only the second lacks its id: one bad entry is
        // enough, and it is not skipped.
        QTest::newRow("recomendação sem id")
            << QByteArray("{'id': 5, 'recommendations': {'results': [{'id': 1}, {}]}}");
        QTest::newRow("semelhante sem id")
            << QByteArray("{'id': 5, 'similar': {'results': [{'title': 'Y'}]}}");
    }
    // Each row must end in ErroRespostaTmdb. The other parts of these replies are acceptable, so
    // the id alone decides.
    void semId() {
        QFETCH(QByteArray, resposta);
        teste::falhaDe<ErroRespostaTmdb>([&] { lerFichaTmdb(TmdbKind::movie, json(resposta.constData())); });
    }

    void nomesEDatas() {
        // A date holding nothing but a year still gives the year, and the text is kept as it came.
        // An original title equal to the title is left out, so a value there means the two differ.
        const FichaTmdb f = lerFichaTmdb(
            TmdbKind::movie,
            json("{'id': 1, 'title': 'Dune', 'original_title': 'Dune', 'release_date': '2024'}"));
        QCOMPARE(f.tituloOriginal, std::nullopt);
        QCOMPARE(f.ano, 2024);
        QCOMPARE(f.data, QStringLiteral("2024"));
        // Empty texts and null become missing values, not empty ones: there is no original title,
        // no date and no year.
        const FichaTmdb g =
            lerFichaTmdb(TmdbKind::movie, json("{'id': 1, 'title': 1917, 'original_title': '', "
                                               "'release_date': '', 'overview': null}"));
        QCOMPARE(g.titulo, QStringLiteral("1917")); // a number read as text
        QCOMPARE(g.tituloOriginal, std::nullopt);
        QCOMPARE(g.data, std::nullopt);
        QCOMPARE(g.ano, std::nullopt);
        // The original title differs from the title, so it is kept. An empty country list gives no
        // country.
        const FichaTmdb s = lerFichaTmdb(
            TmdbKind::tv, json("{'id': 1, 'name': 'A Casa de Papel', "
                               "'original_name': 'La casa de papel', 'first_air_date': '2017-05-02', "
                               "'origin_country': []}"));
        QCOMPARE(s.tituloOriginal, QStringLiteral("La casa de papel"));
        QCOMPARE(s.ano, 2017);
        QCOMPARE(s.pais, std::nullopt);
    }

    // The kind travels through the table as an int and is cast back in duracao(). An empty
    // expected text means that no duration is shown.
    void duracao_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("duracao");
        QTest::newRow("sem runtime") << int(TmdbKind::movie) << QByteArray("{'id': 1}") << "";
        // Zero minutes is treated like a missing runtime and does not become "0h 00m".
        QTest::newRow("0 minutos") << int(TmdbKind::movie) << QByteArray("{'id': 1, 'runtime': 0}") << "";
        // Minutes take two digits and hours do not: 120 minutes are 2 hours and 0 minutes, written
        // "2h 00m". Below one hour the "0h" stays, as in the row for 45.
        QTest::newRow("120") << int(TmdbKind::movie) << QByteArray("{'id': 1, 'runtime': 120}") << "2h 00m";
        QTest::newRow("95") << int(TmdbKind::movie) << QByteArray("{'id': 1, 'runtime': 95}") << "1h 35m";
        QTest::newRow("45") << int(TmdbKind::movie) << QByteArray("{'id': 1, 'runtime': 45}") << "0h 45m";
        // Only one season takes the singular; 0 and 2 both take the plural.
        QTest::newRow("1 temporada") << int(TmdbKind::tv) << QByteArray("{'id': 1, 'number_of_seasons': 1}")
                                     << "1 temporada";
        QTest::newRow("2 temporadas")
            << int(TmdbKind::tv) << QByteArray("{'id': 1, 'number_of_seasons': 2}") << "2 temporadas";
        // Unlike a film without a runtime, a series without a season count still gets a text.
        QTest::newRow("sem temporadas") << int(TmdbKind::tv) << QByteArray("{'id': 1}") << "0 temporadas";
        // Numbers that fit no integer count as absent; fractions are cut.
        QTest::newRow("runtime 1e300") << int(TmdbKind::movie) << QByteArray("{'id': 1, 'runtime': 1e300}") << "";
        // 95.9 is cut to 95, which is 60 + 35. Rounding would give 96 and "1h 36m".
        QTest::newRow("runtime 95.9") << int(TmdbKind::movie) << QByteArray("{'id': 1, 'runtime': 95.9}")
                                      << "1h 35m";
        QTest::newRow("temporadas 1e300")
            << int(TmdbKind::tv) << QByteArray("{'id': 1, 'number_of_seasons': 1e300}") << "0 temporadas";
        // The number is 2^64 - 1, the largest unsigned 64-bit value. It is an integer in the JSON
        // but does not fit a signed 64-bit type, where a plain conversion would wrap to -1.
        QTest::newRow("temporadas 2^64") << int(TmdbKind::tv)
                                         << QByteArray("{'id': 1, 'number_of_seasons': 18446744073709551615}")
                                         << "0 temporadas";
    }
    void duracao() {
        QFETCH(int, tipo);
        QFETCH(QByteArray, resposta);
        QFETCH(QString, duracao);
        QCOMPARE(lerFichaTmdb(TmdbKind(tipo), json(resposta.constData())).duracao, duracao);
    }

    // Films take the rating from release_dates and series from content_ratings, and the two treat
    // a country without a rating differently, so the rows are split by kind.
    void classificacao_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("classificacao");
        // For a film, Portugal counts as soon as it is listed. Its certifications are all empty,
        // so the answer is empty and the "PG-13" of the US entry does not stand in.
        QTest::newRow("PT sem certificação")
            << int(TmdbKind::movie)
            << QByteArray(
                   "{'id': 1, 'release_dates': {'results': ["
                   "{'iso_3166_1': 'US', 'release_dates': [{'certification': 'PG-13'}]},"
                   "{'iso_3166_1': 'PT', 'release_dates': [{'certification': ''}, {'certification': ''}]}]}}")
            << "";
        QTest::newRow("só FR") << int(TmdbKind::movie)
                               << QByteArray("{'id': 1, 'release_dates': {'results': [{'iso_3166_1': 'FR', "
                                             "'release_dates': [{'certification': '12'}]}]}}")
                               << "12";
        // The same country listed twice: the later entry replaces the earlier one, so M/14 is read
        // and not M/12.
        QTest::newRow("o último PT conta")
            << int(TmdbKind::movie)
            << QByteArray("{'id': 1, 'release_dates': {'results': ["
                          "{'iso_3166_1': 'PT', 'release_dates': [{'certification': 'M/12'}]},"
                          "{'iso_3166_1': 'PT', 'release_dates': [{'certification': 'M/14'}]}]}}")
            << "M/14";
        // For a series, a country without a rating does not count. PT is passed over and BR gives
        // 14, where the film rule would have stopped at PT with an empty text.
        QTest::newRow("série BR e PT sem")
            << int(TmdbKind::tv)
            << QByteArray("{'id': 1, 'content_ratings': {'results': [{'iso_3166_1': 'BR', 'rating': '14'}, "
                          "{'iso_3166_1': 'PT'}]}}")
            << "14";
        QTest::newRow("série só ES")
            << int(TmdbKind::tv)
            << QByteArray("{'id': 1, 'content_ratings': {'results': [{'iso_3166_1': 'ES', 'rating': '16'}]}}")
            << "16";
        // BR comes first but its rating is null. The answer stays empty: neither the 12 of DE nor
        // the 10 of FR is taken in its place.
        QTest::newRow("série primeiro BR sem")
            << int(TmdbKind::tv)
            << QByteArray("{'id': 1, 'content_ratings': {'results': [{'iso_3166_1': 'BR', 'rating': null},"
                          "{'iso_3166_1': 'DE', 'rating': '12'}, {'iso_3166_1': 'FR', 'rating': '10'}]}}")
            << "";
        QTest::newRow("sem países") << int(TmdbKind::tv)
                                    << QByteArray("{'id': 1, 'content_ratings': {'results': []}}") << "";
    }
    void classificacao() {
        QFETCH(int, tipo);
        QFETCH(QByteArray, resposta);
        QFETCH(QString, classificacao);
        QCOMPARE(lerFichaTmdb(TmdbKind(tipo), json(resposta.constData())).classificacao, classificacao);
    }

    // Each row holds only the map from country to offers; plataformas() wraps it into a full
    // reply. The rows fix two choices: which country answers, and which of its lists is read.
    void plataformas_data() {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QStringList>("nomes");
        // A flat-rate list that is present but empty is still the answer. The ad tier is read only
        // when the flat-rate list is missing altogether, as in the next row.
        QTest::newRow("flatrate vazio")
            << QByteArray("{'PT': {'flatrate': [], 'ads': [{'provider_name': 'A'}]}}") << QStringList{};
        QTest::newRow("só ads")
            << QByteArray("{'PT': {'ads': [{'provider_name': 'A'}], 'rent': [{'provider_name': 'R'}]}}")
            << QStringList{"A"};
        // Rentals are never used, not even when a country offers nothing else.
        QTest::newRow("só aluguer") << QByteArray("{'PT': {'rent': [{'provider_name': 'R'}]}}")
                                    << QStringList{};
        // US wins although GB is written first, so a fixed preference comes before the order of
        // the reply.
        QTest::newRow("US antes de GB") << QByteArray("{'GB': {'flatrate': [{'provider_name': 'G'}]}, 'US': "
                                                      "{'flatrate': [{'provider_name': 'U'}]}}")
                                        << QStringList{"U"};
        // Neither country is a preferred one, so the first in the reply is taken. This needs a
        // JSON type that keeps the written order: sorted keys would put FR before JP.
        QTest::newRow("primeiro país") << QByteArray("{'JP': {'flatrate': [{'provider_name': 'J'}]}, 'FR': "
                                                     "{'flatrate': [{'provider_name': 'F'}]}}")
                                       << QStringList{"J"};
        QTest::newRow("nenhum") << QByteArray("{}") << QStringList{};
    }
    void plataformas() {
        QFETCH(QByteArray, resposta);
        QFETCH(QStringList, nomes);
        JsonTmdb r = json("{'id': 1}");
        // The key holds a slash, so it is set by name on a parsed reply. The braces around a text
        // and a value make an object with the one member "results".
        r["watch/providers"] = JsonTmdb{{"results", json(resposta.constData())}};
        QStringList lidos;
        for (const PlataformaStreaming &p : lerFichaTmdb(TmdbKind::movie, r).plataformas) {
            lidos << p.nome;
            // The table gives no logo paths, so each platform must come back without a logo
            // instead of with an address that ends at the size.
            QCOMPARE(p.logo, std::nullopt);
        }
        QCOMPARE(lidos, nomes);
    }

    // Both choices go by language. For logos Portuguese comes first, then English, then whichever
    // is listed first; for trailers the Portuguese one is taken even when an English one stands
    // before it.
    void logoETrailer_data() {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("trailer");
        QTest::newRow("en e fr") << QByteArray(
                                        "{'id': 1, 'images': {'logos': [{'iso_639_1': 'fr', 'file_path': "
                                        "'/fr.png'}, {'iso_639_1': 'en', 'file_path': '/en.png'}]}}")
                                 << img("w500", "/en.png") << "";
        QTest::newRow("fr e de") << QByteArray(
                                        "{'id': 1, 'images': {'logos': [{'iso_639_1': 'fr', 'file_path': "
                                        "'/fr.png'}, {'iso_639_1': 'de', 'file_path': '/de.png'}]}}")
                                 << img("w500", "/fr.png") << "";
        QTest::newRow("trailer pt depois de en")
            << QByteArray("{'id': 1, 'videos': {'results': ["
                          "{'site': 'YouTube', 'type': 'Trailer', 'iso_639_1': 'en', 'key': 'en1'},"
                          "{'site': 'YouTube', 'type': 'Trailer', 'iso_639_1': 'pt', 'key': 'pt1'}]}}")
            << ""
            << "https://www.youtube.com/watch?v=pt1";
        // A teaser does not stand in for a trailer, even in Portuguese and with nothing else
        // listed.
        QTest::newRow("só teaser") << QByteArray("{'id': 1, 'videos': {'results': [{'site': 'YouTube', "
                                                 "'type': 'Teaser', 'iso_639_1': 'pt', 'key': 't'}]}}")
                                   << ""
                                   << "";
        // The video key is percent-encoded: "&" becomes %26 and the space %20. Left as it is, the
        // "&" would end the v parameter after "a". The entry has no language and is still used.
        QTest::newRow("chave estranha") << QByteArray("{'id': 1, 'videos': {'results': [{'site': 'YouTube', "
                                                      "'type': 'Trailer', 'key': 'a&b c'}]}}")
                                        << ""
                                        << "https://www.youtube.com/watch?v=a%26b%20c";
    }
    void logoETrailer() {
        QFETCH(QByteArray, resposta);
        QFETCH(QString, logo);
        QFETCH(QString, trailer);
        const FichaTmdb f = lerFichaTmdb(TmdbKind::movie, json(resposta.constData()));
        // value_or turns a missing value into an empty text to match the table, so these checks do
        // not tell a missing logo or trailer from an empty one.
        QCOMPARE(f.logo.value_or(QString()), logo);
        QCOMPARE(f.trailer.value_or(QString()), trailer);
    }

    // Someone who acts and directs is one person, with the acting role; the
    // directors' list keeps them.
    void atorERealizador() {
        const FichaTmdb f = lerFichaTmdb(
            TmdbKind::movie,
            json("{'id': 1, 'credits': {'cast': [{'name': 'Clint Eastwood', 'character': 'William Munny'}, "
                 "'lixo'],"
                 "'crew': [{'name': 'Clint Eastwood', 'job': 'Director'}, {'name': 'A', 'job': 'Director'},"
                 "{'name': 'B', 'job': 'Director'}, {'name': 'C', 'job': 'Director'}]}}"));
        // The cast entry 'lixo' is a text and not an object; it is skipped without refusing the
        // reply.
        QCOMPARE(f.elenco.size(), 1);
        QCOMPARE(f.realizadores.size(), 3); // at most three
        // One actor plus the directors Clint Eastwood, A and B would make four, but Clint Eastwood
        // counts once. C was already cut from the directors and does not come back here.
        QCOMPARE(f.pessoas.size(), 3);
        QCOMPARE(f.pessoas[0], credito("Clint Eastwood", "William Munny"));
        QCOMPARE(f.chavesPessoas(), (QStringList{"clint-eastwood", "a", "b"}));
    }

    // A key is lower case, keeps digits and accented Latin letters, and turns each run of other
    // characters into one hyphen, with none left at either end.
    void chavePessoa_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("chave");
        QTest::newRow("acentos") << "Zoë Saldaña"
                                 << "zoë-saldaña";
        // The spaces at the ends vanish and the double space in the middle gives a single hyphen.
        QTest::newRow("espaços") << "  Jean-Luc  Picard "
                                 << "jean-luc-picard";
        QTest::newRow("apóstrofo") << "O'Brien"
                                   << "o-brien";
        QTest::newRow("maiúsculas acentuadas") << "ÉDITH PIAF"
                                               << "édith-piaf";
        QTest::newRow("pontos") << "Robert Downey Jr."
                                << "robert-downey-jr";
        QTest::newRow("números") << "50 Cent"
                                 << "50-cent";
        // "ł" and "ż" lie outside the range of kept letters, so each is replaced by a hyphen and
        // not by a plain "l" or "z".
        QTest::newRow("fora do intervalo") << "Małgorzata Kożuchowska"
                                           << "ma-gorzata-ko-uchowska";
        // No character is kept, so the key is empty. Code that uses keys must expect that result.
        QTest::newRow("só outra escrita") << "李安"
                                          << "";
    }
    void chavePessoa() {
        QFETCH(QString, nome);
        QFETCH(QString, chave);
        // The namespace is needed: inside the class the plain name means this test slot, which
        // hides the function under test.
        QCOMPARE(zuna::chavePessoa(nome), chave);
    }

    // A cast entry without a name is kept, with the text "null" as its key and an empty name. A
    // missing name therefore differs from one with no usable letters, whose key is empty.
    void pessoaSemNome() {
        const FichaTmdb f =
            lerFichaTmdb(TmdbKind::movie, json("{'id': 1, 'credits': {'cast': [{'character': 'X'}]}}"));
        QCOMPARE(f.elenco[0].chave, QStringLiteral("null"));
        QCOMPARE(f.elenco[0].pessoa.nome, QString());
        QCOMPARE(zuna::chavePessoa(std::nullopt), QStringLiteral("null"));
    }

    void imagensEFormas() {
        // A missing path and an empty one both give no address, so callers never get a bare folder
        // address. Without a size argument w500 is used.
        QCOMPARE(enderecoImagemTmdb(std::nullopt), std::nullopt);
        QCOMPARE(enderecoImagemTmdb(QString()), std::nullopt);
        QCOMPARE(enderecoImagemTmdb(QStringLiteral("/a.jpg")), img("w500", "/a.jpg"));
        QCOMPARE(enderecoImagemTmdb(QStringLiteral("/a.jpg"), QStringLiteral("w92")), img("w92", "/a.jpg"));
        QCOMPARE(escolherPaisTmdb({}, {}), std::nullopt);
        // GB stands before BR in both lists and BR is still chosen, so being listed first does not
        // decide.
        QCOMPARE(escolherPaisTmdb({"FR", "GB", "BR"}, {"GB", "BR"}), QStringLiteral("BR"));

        // The dumps are compared as text, so the order of the keys matters too. A platform without
        // a logo leaves the key out, while a person with an empty picture keeps "img" as an empty
        // text.
        QCOMPARE(PlataformaStreaming({"Netflix", std::nullopt}).paraJson().dump(),
                 std::string(R"({"nome":"Netflix"})"));
        QCOMPARE(PlataformaStreaming({"Max", QString("/m.jpg")}).paraJson().dump(),
                 std::string(R"({"nome":"Max","logo":"/m.jpg"})"));
        QCOMPARE(InfoPessoa({"Ana", "Elenco", ""}).paraJson().dump(),
                 std::string(R"({"name":"Ana","role":"Elenco","img":""})"));
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TesteFichaTmdb)
#include "teste_ficha_tmdb.moc"
