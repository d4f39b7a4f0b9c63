// Catalogue records: JSON forms, copies, identifiers and derived keys.
#include "catalogue/canal.h"
#include "net/escritor_json.h"
#include "metadata/enumeracoes.h"
#include "sources/fonte.h"
#include "sources/m3u/cliente_m3u.h"
#include "sources/xtream/cliente_xtream.h"
#include "catalogue/identificadores.h"
#include "catalogue/json_rapido.h"
#include "catalogue/titulo.h"
#include "profiles/lista_favoritos.h"
#include "ambiente_teste.h"
#include "platform/armazem_preferencias.h"

#include <QSignalSpy>

#include <QTest>
#include <cmath>

using namespace zuna;
using namespace std::chrono_literals;

// The data tables below carry these types from QTest::addColumn to QFETCH inside a QVariant, so
// each has to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(zuna::Titulo)
Q_DECLARE_METATYPE(std::optional<std::chrono::minutes>)

namespace {
// Builds a new title on each call, so a test may change its result freely. The values are fixed on
// purpose: chavesDerivadas spells out several of them in an expected text, and
// urlFonteLimitaOIndice counts on exactly two addresses. The series fields stay unset.
Titulo tituloCompleto() {
    Titulo t;
    t.id = QStringLiteral("xma1:42");
    t.tipo = TipoTitulo::filme;
    t.title = QStringLiteral("Matrix");
    t.year = 1999;
    t.genres = {QStringLiteral("Ação"), QStringLiteral("Ficção científica")};
    t.rating = 8.7;
    t.popularity = 12.5;
    // Details live in a block that copies of a title may share, so they are written through
    // alterarDetalhes, which first gives this title a block of its own, and read through detalhes.
    t.alterarDetalhes().duration = QStringLiteral("2h 16m");
    t.alterarDetalhes().cert = QStringLiteral("M16");
    t.synopsis = QStringLiteral("Um pirata informático…");
    t.poster = QStringLiteral("https://img/p.jpg");
    t.backdrop = QStringLiteral("https://img/b.jpg");
    t.alterarDetalhes().logo = QStringLiteral("https://img/l.png");
    t.alterarDetalhes().originalTitle = QStringLiteral("The Matrix");
    t.alterarDetalhes().cast = {QStringLiteral("keanu-reeves"), QStringLiteral("lana-wachowski")};
    t.alterarDetalhes().realizadores = {QStringLiteral("lana-wachowski")};
    t.alterarDetalhes().atores = {QStringLiteral("keanu-reeves")};
    t.sources = 2;
    // UTC and a non-zero millisecond part are both needed by tituloIdaEVolta, which expects the
    // text to end in "30.400Z".
    t.addedAt = QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 400), Qt::UTC);
    t.tmdbId = 603;
    t.alterarDetalhes().releaseDate = QStringLiteral("1999-03-31");
    t.alterarDetalhes().collection = ColecaoTitulo{2344, QStringLiteral("Matrix — Coleção")};
    t.alterarDetalhes().trailer = QStringLiteral("https://video/abc");
    t.alterarDetalhes().country = QStringLiteral("US");
    // One platform has a logo and the other has none, so the round trip covers both forms of the
    // entry.
    t.alterarDetalhes().providers = {
        PlataformaStreaming{QStringLiteral("Netflix"), QStringLiteral("https://img/n.png")},
        PlataformaStreaming{QStringLiteral("Max"), std::nullopt}};
    t.category = QStringLiteral("Filmes | Ação");
    // The three lists have one entry per source, two here, in step with sources = 2. A test that
    // changes the number of labels resizes the other two lists as well.
    t.fontesUrl = {QStringLiteral("http://a/movie/u/p/42.mkv"), QStringLiteral("http://b/movie/u/p/7.mp4")};
    t.fontesRotulos = {QStringLiteral("Matrix 4K"), QStringLiteral("Matrix 720p")};
    t.fontesOrigem = {QStringLiteral("a1"), QStringLiteral("b2")};
    t.alterarDetalhes().recomendadosTmdbIds = {604, 605};
    t.alterarDetalhes().semelhantesTmdbIds = {1};
    // aplicarDetalhesSoNaMesmaObra compares this key with "matrix::2003" to tell two works apart,
    // so changing it here can change what that test proves.
    t.chaveDedupe = QStringLiteral("matrix::1999");
    return t;
}
} // namespace

// Qt Test runs the private slots one by one. A slot named with _data runs before its namesake and
// fills a table, and the namesake then runs once per row. A new test must be declared in this
// section or it is not run.
class TesteRegistosCatalogo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tituloIdaEVolta();
    void tituloEscreveAs35ChavesPorOrdem();
    void tituloComChavesOpcionaisEmFalta();
    void opcionaisAusentesNaoSaoVazios_data();
    void opcionaisAusentesNaoSaoVazios();
    void tituloRecusaFormaInvalida_data();
    void tituloRecusaFormaInvalida();
    void rotulosIguaisLidosPartilhados_data();
    void rotulosIguaisLidosPartilhados();
    void copiarComEComFontesDe();
    void detalhesPartilhadosSoMudamNaCopia();
    void aplicarDetalhesSoNaMesmaObra();
    void urlFonteLimitaOIndice();
    void duracaoFilme_data();
    void duracaoFilme();
    void canalIdaEVoltaEHorasInvalidas();
    void variantesIguaisLidasPartilhadas();
    void idsDeVariantesLidosEmPartes_data();
    void idsDeVariantesLidosEmPartes();
    void escritaDiretaIgualAoDump_data();
    void escritaDiretaIgualAoDump();
    void fontesEFontesDaConta();
    void identificadores_data();
    void identificadores();
    void chavesDerivadas();
    void chaveTituloAntigaGanhaAFonte_data();
    void chaveTituloAntigaGanhaAFonte();
    void favoritosGuardadosMigram_data();
    void favoritosGuardadosMigram();
    void enumeracoes();
};

// The round trip goes through dump and parse instead of handing over the JSON value directly, so
// it also covers what happens to numbers, accents and dates once they are text.
void TesteRegistosCatalogo::tituloIdaEVolta() {
    const Titulo t = tituloCompleto();
    const JsonCatalogo j = t.paraJson();
    QCOMPARE(Titulo::deJson(JsonCatalogo::parse(j.dump())), t);
    QCOMPARE(QString::fromStdString(j["addedAt"].get<std::string>()),
             QStringLiteral("2024-03-01T10:20:30.400Z"));
    QCOMPARE(j["tipo"].get<std::string>(), std::string("filme"));
    // A platform without a logo leaves the key out altogether, unlike the title's own optional
    // fields, which are written as null.
    QVERIFY(!j["providers"][1].contains("logo"));

    // A local time is written without the final Z, and that is how the reader knows to take it as
    // local. QDateTime compares instants, so reading the text as UTC would shift the value by the
    // machine's offset.
    Titulo local = t;
    local.addedAt = QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30), Qt::LocalTime);
    const JsonCatalogo jl = local.paraJson();
    QVERIFY(!QString::fromStdString(jl["addedAt"].get<std::string>()).endsWith(QLatin1Char('Z')));
    QCOMPARE(Titulo::deJson(jl).addedAt, local.addedAt);
}

// Uses a title with only an id and a date, which shows that the keys are written even when their
// fields hold nothing. The order is part of the check: items() walks the keys as stored, so a JSON
// type that sorted them would fail here.
void TesteRegistosCatalogo::tituloEscreveAs35ChavesPorOrdem() {
    Titulo vazio;
    vazio.id = QStringLiteral("t1");
    vazio.addedAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    const JsonCatalogo j = vazio.paraJson();
    QStringList chaves;
    for (const auto &[k, v] : j.items()) {
        chaves << QString::fromStdString(k);
    }
    QCOMPARE(chaves.join(QLatin1Char(',')),
             QStringLiteral(
                 "id,tipo,title,year,genres,rating,popularity,duration,cert,synopsis,poster,backdrop,logo,"
                 "originalTitle,cast,sources,addedAt,tmdbId,releaseDate,collection,trailer,country,"
                 "providers,category,fontesUrl,fontesRotulos,fontesOrigem,seriesFontes,seriesIds,"
                 "seriesRotulos,recomendadosTmdbIds,semelhantesTmdbIds,realizadores,atores,chaveDedupe"));
    // An unset optional is written as null and keeps its key, which is what lets the key list stay
    // the same for each title.
    QVERIFY(j["logo"].is_null());
    QVERIFY(j["chaveDedupe"].is_null());
}

// Reads a text that lacks popularity, tmdbId, category, the source lists and more. Missing
// optional keys fall back to empty or zero, the whole number 8 is accepted as a real rating, and
// the date has no Z.
void TesteRegistosCatalogo::tituloComChavesOpcionaisEmFalta() {
    const JsonCatalogo j = JsonCatalogo::parse(
        R"({"id":"xs1:9","tipo":"serie","title":"Dark","year":2017,"genres":["Drama"],"rating":8,"duration":"3 temporadas","cert":"","synopsis":"","poster":"","backdrop":"","cast":[],"sources":1,"addedAt":"2023-05-06T07:08:09.000","providers":["Netflix",{"logo":"x.png"}]})");
    const Titulo t = Titulo::deJson(j);
    QCOMPARE(t.tipo, TipoTitulo::serie);
    QCOMPARE(t.popularity, 0.0);
    QCOMPARE(t.rating, 8.0);
    QVERIFY(t.detalhes().realizadores.isEmpty() && t.detalhes().atores.isEmpty() && t.fontesUrl.isEmpty() &&
            t.seriesIds().isEmpty());
    // The list mixes both accepted shapes. A bare "Netflix" becomes a name without a logo, and an
    // object with only a logo keeps it and gets an empty name, so neither entry is dropped.
    QCOMPARE(t.detalhes().providers.size(), 2);
    QCOMPARE(t.detalhes().providers[0], (PlataformaStreaming{QStringLiteral("Netflix"), std::nullopt}));
    QCOMPARE(t.detalhes().providers[1], (PlataformaStreaming{QString(), QStringLiteral("x.png")}));
    QVERIFY(!t.tmdbId && !t.chaveDedupe && !t.detalhes().collection);
}

// The expected column holds the JSON forms of tmdbId, category and chaveDedupe, in that order,
// joined by a bar. An absent text shows as null and a present but empty one as a pair of quotes.
void TesteRegistosCatalogo::opcionaisAusentesNaoSaoVazios_data() {
    QTest::addColumn<Titulo>("titulo");
    QTest::addColumn<QByteArray>("esperado");
    // Each row starts from a title with an id and a valid date and changes only the optional
    // fields. The date is required, because a title without a readable addedAt is refused when
    // read back.
    const auto com = [](auto mudar) {
        Titulo t;
        t.id = QStringLiteral("t1");
        t.addedAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
        mudar(t);
        return t;
    };
    QTest::newRow("ausentes") << com([](Titulo &) {}) << QByteArray(R"(null|null|null)");
    // Assigning a null QString still makes the optional present. It is written as an empty text,
    // the same as the row below, which assigns an empty text that is not null.
    QTest::newRow("textos nulos presentes") << com([](Titulo &t) {
        t.category = QString();
        t.chaveDedupe = std::optional<QString>(QString());
    }) << QByteArray(R"(null|""|"")");
    QTest::newRow("textos vazios") << com([](Titulo &t) {
        t.category = QStringLiteral("");
        t.chaveDedupe = QStringLiteral("");
    }) << QByteArray(R"(null|""|"")");
    // Zero is an ordinary id here and must come out as 0, not null. A check for truth on the
    // number instead of on its presence would lose it.
    QTest::newRow("id zero") << com([](Titulo &t) { t.tmdbId = 0; }) << QByteArray(R"(0|null|null)");
    QTest::newRow("id negativo") << com([](Titulo &t) { t.tmdbId = std::optional<qint64>(-7); })
                                 << QByteArray(R"(-7|null|null)");
    QTest::newRow("com valores") << com([](Titulo &t) {
        t.tmdbId = 603;
        t.category = QStringLiteral("Ação");
        t.chaveDedupe = QStringLiteral("matrix|1999");
    }) << QByteArray(R"(603|"Ação"|"matrix|1999")");
}

// A title without a TMDB id, category or grouping key is not one whose id is 0 or
// whose texts are empty: the stored forms and the readers keep them apart.
void TesteRegistosCatalogo::opcionaisAusentesNaoSaoVazios() {
    QFETCH(Titulo, titulo);
    QFETCH(QByteArray, esperado);
    const JsonCatalogo j = titulo.paraJson();
    const QByteArray visto =
        QByteArray::fromStdString(j["tmdbId"].dump() + '|' + j["category"].dump() + '|' + j["chaveDedupe"].dump());
    QCOMPARE(visto, esperado);
    std::string texto;
    // The writer appends to the string it was given, so texto holds the finished JSON once
    // escreverJson returns. It must match the dump of the JSON value, and both readers below are
    // then fed this one text.
    EscritorJson escritor(texto);
    titulo.escreverJson(escritor);
    QCOMPARE(QString::fromStdString(texto), QString::fromStdString(j.dump()));

    const Titulo lido = Titulo::deJson(JsonCatalogo::parse(texto));
    // simdjson keeps the parsed document inside the parser, and the values only point into it. The
    // parser has to stay alive, and must not parse anything else, until deJsonRapido has finished
    // reading.
    simdjson::dom::parser leitor;
    const Titulo lidoRapido = Titulo::deJsonRapido(ValorRapido(leitor.parse(texto).value()));
    for (const Titulo &t : {lido, lidoRapido}) {
        QCOMPARE(t, titulo);
        // Presence is compared on its own as well, so the test does not lean only on the title's
        // equality operator, which the second half of this test puts to the proof.
        QCOMPARE(t.tmdbId.has_value(), titulo.tmdbId.has_value());
        QCOMPARE(t.category.has_value(), titulo.category.has_value());
        QCOMPARE(t.chaveDedupe.has_value(), titulo.chaveDedupe.has_value());
        // Here -1 stands for an absent id. No row uses -1 as a real id, so absent cannot be
        // mistaken for one of the values in the table.
        QCOMPARE(t.tmdbId.value_or(-1), titulo.tmdbId.value_or(-1));
    }

    // Each field alone told apart: absent against present-empty (or 0) in both directions.
    Titulo outro = titulo;
    outro.tmdbId = titulo.tmdbId ? IdOpcional() : IdOpcional(0);
    QVERIFY(!(outro == titulo));
    // Starting again from the original keeps the difference to a single field. In the "ausentes"
    // row an absent category becomes present and empty, and in the "textos vazios" row a present,
    // empty one becomes absent.
    outro = titulo;
    outro.category = titulo.category ? TextoOpcional() : TextoOpcional(QString());
    QVERIFY(!(outro == titulo));
    outro = titulo;
    outro.chaveDedupe = titulo.chaveDedupe ? TextoOpcional() : TextoOpcional(QString());
    QVERIFY(!(outro == titulo));
    // Converting to std::optional must keep presence: a present but empty category may not turn
    // into an absent one on the way.
    QCOMPARE(std::optional<QString>(titulo.category).has_value(), titulo.category.has_value());
}

// Each row spoils one key of an otherwise valid title, so a refusal can only come from that key.
// The value is JSON text, which is why the year row has inner quotes: it stands for the text
// "1999", not the number.
void TesteRegistosCatalogo::tituloRecusaFormaInvalida_data() {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QByteArray>("valor"); // empty: key removed
    QTest::newRow("sem addedAt") << "addedAt" << QByteArray();
    QTest::newRow("addedAt ilegivel") << "addedAt" << QByteArray(R"("ontem")");
    QTest::newRow("tipo desconhecido") << "tipo" << QByteArray(R"("documentario")");
    QTest::newRow("sem title") << "title" << QByteArray();
    QTest::newRow("year em texto") << "year" << QByteArray(R"("1999")");
    QTest::newRow("genres com numero") << "genres" << QByteArray("[1]");
    // Null is refused for the rating, although it is the normal stored form of an absent id,
    // category or grouping key.
    QTest::newRow("rating nulo") << "rating" << QByteArray("null");
    QTest::newRow("collection sem name") << "collection" << QByteArray(R"({"id":1})");
}

void TesteRegistosCatalogo::tituloRecusaFormaInvalida() {
    QFETCH(QString, chave);
    QFETCH(QByteArray, valor);
    JsonCatalogo j = tituloCompleto().paraJson();
    // An empty byte array is not valid JSON, so it is free to serve as the mark for removing the
    // key. Any other value is parsed and put in the key's place.
    if (valor.isEmpty()) {
        j.erase(chave.toStdString());
    } else {
        j[chave.toStdString()] = JsonCatalogo::parse(valor.toStdString());
    }
    // Only ErroFormatoCatalogo, or a type derived from it, passes. An exception of the JSON
    // library that escaped the reader would fail the test.
    QVERIFY_THROWS_EXCEPTION(ErroFormatoCatalogo, Titulo::deJson(j));
}

void TesteRegistosCatalogo::rotulosIguaisLidosPartilhados_data() {
    QTest::addColumn<QStringList>("rotulos");
    // For each label, the first one it must share its text with.
    QTest::addColumn<QList<int>>("partilhaCom");
    QTest::newRow("um") << QStringList{"Heat"} << QList<int>{0};
    QTest::newRow("três iguais") << QStringList{"Heat 4K", "Heat 4K", "Heat 4K"} << QList<int>{0, 0, 0};
    // Matching is by exact text: "heat 4k" differs from "Heat 4K" only in case and still keeps a
    // text of its own.
    QTest::newRow("diferentes") << QStringList{"Heat 4K", "Heat HD", "heat 4k"} << QList<int>{0, 1, 2};
    // Position 2 repeats the "A" of position 0 and position 4 the "B" of position 1. The empty
    // label at position 5 belongs with the one at position 3, so empty texts follow the same rule.
    QTest::newRow("iguais entre outros")
        << QStringList{"A", "B", "A", "", "B", ""} << QList<int>{0, 1, 0, 3, 1, 3};
    // Past the first few, a label is only matched against those few.
    QStringList longa;
    QList<int> partilhas;
    // Twelve different labels fill positions 0 to 11, each being its own first. The thirteenth, at
    // position 12, repeats "copia 2" from early in the list and so must share with position 2.
    for (int i = 0; i < 12; ++i) {
        longa << QStringLiteral("copia %1").arg(i);
        partilhas << i;
    }
    longa << QStringLiteral("copia 2");
    partilhas << 2;
    QTest::newRow("lista longa") << longa << partilhas;
}

// A stored title whose copies carry the same name reads them back as one text,
// in both readers and for films and series alike; the values are as written.
void TesteRegistosCatalogo::rotulosIguaisLidosPartilhados() {
    QFETCH(QStringList, rotulos);
    QFETCH(QList<int>, partilhaCom);
    Titulo titulo = tituloCompleto();
    titulo.fontesRotulos = rotulos;
    // The origin and address lists are stretched to the length of the labels, so the title keeps
    // one entry per source in each list. Their contents do not matter to this test.
    titulo.fontesOrigem = QStringList(rotulos.size(), QStringLiteral("a1"));
    titulo.fontesUrl = QStringList(rotulos.size(), QStringLiteral("http://h/movie/u/p/1.mp4"));
    SeriesTitulo series;
    // The series side gets the same labels as the film side, so a single partilhaCom column gives
    // the expected sharing for both lists.
    series.rotulos = rotulos;
    titulo.definirSeries(series);
    std::string texto;
    EscritorJson escritor(texto);
    titulo.escreverJson(escritor);

    const Titulo lido = Titulo::deJson(JsonCatalogo::parse(texto));
    simdjson::dom::parser leitor;
    const Titulo lidoRapido = Titulo::deJsonRapido(ValorRapido(leitor.parse(texto).value()));
    for (const Titulo &t : {lido, lidoRapido}) {
        QCOMPARE(t, titulo);
        // These loops copy titles and lists, but copying a QString only adds a reference to its
        // text, so the addresses compared below are still those the reader produced.
        for (const QStringList &lista : {t.fontesRotulos, t.seriesRotulos()}) {
            QCOMPARE(lista, rotulos);
            for (qsizetype i = 0; i < lista.size(); ++i) {
                for (qsizetype k = 0; k < i; ++k) {
                    // Two strings share their text when constData gives the same address. That
                    // must hold exactly when both labels point to the same first position: in "A",
                    // "B", "A", positions 0 and 2 share, while 0 and 1 do not.
                    const bool partilhados = lista[i].constData() == lista[k].constData();
                    QVERIFY2(partilhados == (partilhaCom[i] == partilhaCom[k]),
                             qPrintable(QStringLiteral("%1 e %2").arg(i).arg(k)));
                }
            }
        }
    }
}

// copiarCom changes only the fields named in its argument and carries over the rest. comFontesDe
// keeps what identifies the work, such as id, title and tmdbId, and takes from the other title
// what depends on its sources. Both return a new title and leave the original as it was.
void TesteRegistosCatalogo::copiarComEComFontesDe() {
    const auto original = std::make_shared<const Titulo>(tituloCompleto());
    const TituloPtr copia = original->copiarCom({.synopsis = QStringLiteral("Nova sinopse")});
    QVERIFY(copia != original);
    QCOMPARE(copia->synopsis, QStringLiteral("Nova sinopse"));
    Titulo esperado = *original;
    esperado.synopsis = QStringLiteral("Nova sinopse");
    QCOMPARE(*copia, esperado);

    Titulo outro;
    outro.id = QStringLiteral("xmb2:7");
    outro.title = QStringLiteral("Outro nome");
    outro.sources = 1;
    outro.addedAt = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    outro.fontesUrl = {QStringLiteral("u")};
    outro.fontesRotulos = {QStringLiteral("r")};
    outro.fontesOrigem = {QStringLiteral("b2")};
    outro.category = QStringLiteral("Cat");
    // The other title differs in each field checked below, so the comparisons show which side a
    // value came from. For example, sources goes from 2 to 1.
    const TituloPtr junto = original->comFontesDe(outro);
    QCOMPARE(junto->id, original->id);
    QCOMPARE(junto->title, original->title);
    QCOMPARE(junto->tmdbId, original->tmdbId);
    QCOMPARE(junto->fontesUrl, outro.fontesUrl);
    QCOMPARE(junto->sources, 1);
    QCOMPARE(junto->addedAt, outro.addedAt);
    QCOMPARE(junto->category, outro.category);
    // The grouping key comes from the other title too, even when it has none: "matrix::1999" is
    // dropped, not kept as a fallback.
    QCOMPARE(junto->chaveDedupe, std::optional<QString>());
}

// Copies of a title share its details: a change to one copy must not reach a
// title another thread may be reading, and sharing must not change equality.
void TesteRegistosCatalogo::detalhesPartilhadosSoMudamNaCopia() {
    const auto original = std::make_shared<const Titulo>(tituloCompleto());
    // A separate copy of the values, taken before any change, to compare with the original after
    // each step.
    const DetalhesTitulo antes = original->detalhes();

    Titulo copia = *original;
    QVERIFY(copia.partilhaDetalhesCom(*original));
    // The first call separates the copy's details from the original's. The second must go on with
    // that same block, or the added cast member would be lost when the duration is set.
    copia.alterarDetalhes().cast.push_back(QStringLiteral("carrie-anne-moss"));
    copia.alterarDetalhes().duration = QStringLiteral("1h");
    QCOMPARE(original->detalhes(), antes);
    QCOMPARE(copia.detalhes().duration, QStringLiteral("1h"));
    QCOMPARE(copia.detalhes().cast.size(), antes.cast.size() + 1);
    QVERIFY(copia != *original);

    // Equal details held apart compare equal to shared ones, empty ones to none.
    Titulo igual = *original;
    // Asking for write access is enough to end the sharing, even if nothing is written. Code that
    // only reads should therefore use detalhes, or it pays for a needless copy.
    igual.alterarDetalhes();
    QVERIFY(!igual.partilhaDetalhesCom(*original));
    QCOMPARE(igual, *original);
    Titulo semDetalhes;
    Titulo detalhesVazios;
    // Write access creates a block, but its contents equal the defaults, so it must compare equal
    // to a title that has none. Setting country to a null text then makes that optional present,
    // which does count as a difference.
    detalhesVazios.alterarDetalhes().cast = {};
    QCOMPARE(detalhesVazios, semDetalhes);
    detalhesVazios.alterarDetalhes().country = QString();
    QVERIFY(detalhesVazios != semDetalhes);

    // Changes that leave the details alone keep sharing them; the others copy.
    const TituloPtr novaSinopse = original->copiarCom({.synopsis = QStringLiteral("Outra")});
    QVERIFY(novaSinopse->partilhaDetalhesCom(*original));
    QVERIFY(original->comFontesDe(Titulo())->partilhaDetalhesCom(*original));
    // Cast belongs to the shared details, so this copy needs its own block. Only the cast is
    // replaced: the separate list of actors stays as it was.
    const TituloPtr novoElenco = original->copiarCom({.cast = QStringList{QStringLiteral("x")}});
    QVERIFY(!novoElenco->partilhaDetalhesCom(*original));
    QCOMPARE(novoElenco->detalhes().cast, QStringList{QStringLiteral("x")});
    QCOMPARE(novoElenco->detalhes().atores, antes.atores);
    QCOMPARE(original->detalhes(), antes);

    // A stored title without details reads back equal to one whose details were cleared.
    Titulo limpo = tituloCompleto();
    limpo.definirDetalhes({});
    QCOMPARE(limpo.detalhes(), DetalhesTitulo());
    QCOMPARE(Titulo::deJson(limpo.paraJson()), limpo);
}

// The result is an optional title pointer, empty when the two titles are not the same work. Given
// the same title twice, the function returns that very pointer.
void TesteRegistosCatalogo::aplicarDetalhesSoNaMesmaObra() {
    const auto atual = std::make_shared<const Titulo>(tituloCompleto());
    QCOMPARE(*aplicarDetalhesSeMesmaObra(atual, atual), atual);

    Titulo novo = *atual;
    novo.synopsis = QStringLiteral("Detalhes novos");
    // The new title has no addresses. The result must still have the two of the current one,
    // because the descriptive fields come from the new title and the sources from the current one.
    novo.fontesUrl = {};
    const auto atualizado = std::make_shared<const Titulo>(novo);
    const auto r = aplicarDetalhesSeMesmaObra(atual, atualizado);
    QVERIFY(r);
    QCOMPARE((*r)->synopsis, QStringLiteral("Detalhes novos"));
    QCOMPARE((*r)->fontesUrl, atual->fontesUrl);

    Titulo outraObra = novo;
    outraObra.chaveDedupe = QStringLiteral("matrix::2003");
    QVERIFY(!aplicarDetalhesSeMesmaObra(atual, std::make_shared<const Titulo>(outraObra)));
    // The grouping key still matches here, so the refusal comes from the type alone: a film and a
    // series are never the same work.
    Titulo serie = novo;
    serie.tipo = TipoTitulo::serie;
    QVERIFY(!aplicarDetalhesSeMesmaObra(atual, std::make_shared<const Titulo>(serie)));

    // With no key on either side, two absent keys count as equal. The type is the same, and the
    // different title "B" does not prevent the match.
    Titulo semChaveA = *atual;
    semChaveA.chaveDedupe.reset();
    Titulo semChaveB = semChaveA;
    semChaveB.title = QStringLiteral("B");
    QVERIFY(aplicarDetalhesSeMesmaObra(std::make_shared<const Titulo>(semChaveA),
                                       std::make_shared<const Titulo>(semChaveB)));
}

// An index outside the list is brought to its nearest end: with two addresses, 5 gives the one at
// 1 and -3 the one at 0. Without an argument the first is used. A title with no addresses gets a
// demo address built from its id.
void TesteRegistosCatalogo::urlFonteLimitaOIndice() {
    const Titulo t = tituloCompleto();
    QCOMPARE(t.urlFonte(5), t.fontesUrl[1]);
    QCOMPARE(t.urlFonte(-3), t.fontesUrl[0]);
    QCOMPARE(t.urlFonte(), t.fontesUrl[0]);
    Titulo semFontes;
    semFontes.id = QStringLiteral("f3");
    QCOMPARE(semFontes.urlFonte(),
             QStringLiteral("http://%1/movie/demo/demo/f3.mp4").arg(QLatin1String(kHostDemo)));
}

void TesteRegistosCatalogo::duracaoFilme_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<std::optional<std::chrono::minutes>>("duracao");
    // Hours and minutes are added up: 2 × 60 + 46 = 166.
    QTest::newRow("horas e minutos") << "2h 46m" << std::optional(166min);
    QTest::newRow("minutos") << "118 min" << std::optional(118min);
    // The 30 has no unit after it and is ignored, leaving 60 minutes rather than 90.
    QTest::newRow("so a hora conta") << "1h30" << std::optional(60min);
    // A clock form has no unit to go by, so the result is absent, not zero. The empty text below
    // gives the same.
    QTest::newRow("relogio") << "01:45:00" << std::optional<std::chrono::minutes>();
    QTest::newRow("vazio") << "" << std::optional<std::chrono::minutes>();
}

void TesteRegistosCatalogo::duracaoFilme() {
    QFETCH(QString, texto);
    QFETCH(std::optional<std::chrono::minutes>, duracao);
    Titulo t;
    t.alterarDetalhes().duration = texto;
    QCOMPARE(t.duracaoFilme(), duracao);
    // The text stays the same and only the type changes: for a series the duration is absent even
    // when the text could be read as minutes.
    t.tipo = TipoTitulo::serie;
    QCOMPARE(t.duracaoFilme(), std::optional<std::chrono::minutes>());
}

// A stored channel's variants read back share the texts of their equal names
// and quality labels, the labels across channels too; the values are as written.
void TesteRegistosCatalogo::variantesIguaisLidasPartilhadas() {
    // "ESPN HD" appears at positions 0, 2 and 5 and "ESPN" at 1 and 3, each with the same quality
    // each time. The lower-case pair at the end must stay apart from the upper-case one.
    const QStringList nomes{"ESPN HD", "ESPN", "ESPN HD", "ESPN", "ESPN FHD", "ESPN HD", "espn hd"};
    const QList<std::optional<QString>> qualidades{QStringLiteral("HD"), std::nullopt, QStringLiteral("HD"),
                                                   std::nullopt, QStringLiteral("FHD"), QStringLiteral("HD"),
                                                   QStringLiteral("hd")};
    Canal c;
    c.id = QStringLiteral("xa1:1");
    c.name = QStringLiteral("ESPN");
    c.url = QStringLiteral("http://a/live/u/p/1.ts");
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        c.variantes.push_back(VarianteCanal{QStringLiteral("xa1:%1").arg(i + 1), nomes[i],
                                            QStringLiteral("http://a/live/u/p/%1.ts").arg(i + 1), qualidades[i],
                                            std::nullopt, double(i)});
    }
    const std::string texto = c.paraJson().dump();
    const Canal lido = Canal::deJson(JsonCatalogo::parse(texto));
    // A second reading of the same text gives a channel unrelated to the first, which is what
    // shows that quality labels are shared beyond a single channel.
    const Canal outro = Canal::deJson(JsonCatalogo::parse(texto));
    QCOMPARE(lido, c);
    QCOMPARE(outro, c);
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const VarianteCanal &v = lido.variantes[i];
        for (qsizetype k = 0; k < i; ++k) {
            const VarianteCanal &w = lido.variantes[k];
            // Checks both directions at once: equal names must have one address, and different
            // names must have different ones.
            QCOMPARE(v.nome.constData() == w.nome.constData(), v.nome == w.nome);
            if (v.qualidade && w.qualidade) {
                QCOMPARE(v.qualidade->constData() == w.qualidade->constData(), *v.qualidade == *w.qualidade);
            }
        }
        if (v.qualidade) {
            QCOMPARE(v.qualidade->constData(), outro.variantes[i].qualidade->constData());
        }
    }
}

void TesteRegistosCatalogo::canalIdaEVoltaEHorasInvalidas() {
    Canal c;
    c.id = QStringLiteral("xa1:5");
    c.name = QStringLiteral("ESPN");
    c.cat = QStringLiteral("Desporto");
    c.url = QStringLiteral("http://a/live/u/p/5.ts");
    c.epgId = QStringLiteral("espn.us");
    // The first variant has both optional fields set and the second has neither, so the checks
    // below can see how absent ones are written.
    c.variantes = {VarianteCanal{QStringLiteral("xa1:5"), QStringLiteral("ESPN HD²"), c.url,
                                 QStringLiteral("HD"), 2, 54.8},
                   VarianteCanal{QStringLiteral("xa1:6"), QStringLiteral("ESPN"), QStringLiteral("u2"),
                                 std::nullopt, std::nullopt, 20}};
    c.inicioPrograma = QDateTime(QDate(2024, 1, 1), QTime(20, 0), Qt::UTC);
    const JsonCatalogo j = c.paraJson();
    QCOMPARE(Canal::deJson(j), c);
    QCOMPARE(j["now"].get<std::string>(), std::string("—"));
    QVERIFY(j["fimPrograma"].is_null());
    // All six keys are written for a variant, with null for an absent quality or server. This
    // differs from a title's platform, which leaves an absent logo out.
    QCOMPARE(j["variantes"][1].size(), std::size_t(6));
    QVERIFY(j["variantes"][1]["servidor"].is_null());

    // Programme times that are empty or unreadable become absent and the channel is still read,
    // whereas an unreadable addedAt makes a title be refused. A missing variant list is read as an
    // empty one.
    JsonCatalogo estranho = j;
    estranho["inicioPrograma"] = "";
    estranho["fimPrograma"] = "amanhã";
    estranho.erase("variantes");
    const Canal lido = Canal::deJson(estranho);
    QVERIFY(!lido.inicioPrograma && !lido.fimPrograma && lido.variantes.isEmpty());

    // The variants themselves are strict: one entry that is a bare text, or that lacks its weight,
    // makes the whole channel be refused.
    JsonCatalogo varianteMa = j;
    varianteMa["variantes"] = JsonCatalogo::array({"ESPN"});
    QVERIFY_THROWS_EXCEPTION(ErroFormatoCatalogo, Canal::deJson(varianteMa));
    JsonCatalogo semPeso = j;
    semPeso["variantes"][0].erase("peso");
    QVERIFY_THROWS_EXCEPTION(ErroFormatoCatalogo, Canal::deJson(semPeso));
}

void TesteRegistosCatalogo::idsDeVariantesLidosEmPartes_data() {
    // A stored variant id is kept in parts only when its number reads back as
    // the very same text.
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("emPartes");
    QTest::newRow("de painel") << QStringLiteral("xa1:5") << true;
    QTest::newRow("número zero") << QStringLiteral("xa1:0") << true;
    // The number is what follows the last colon, 123, so the earlier colons belong to the source.
    QTest::newRow("fonte com dois pontos") << QStringLiteral("xm3u:a:b:123") << true;
    QTest::newRow("fonte vazia") << QStringLiteral("x:9") << true;
    // "05" would be read as 5 and written back as "xa1:5", a different id, so it is kept as text.
    QTest::newRow("zero à frente") << QStringLiteral("xa1:05") << false;
    QTest::newRow("sinal") << QStringLiteral("xa1:-5") << false;
    QTest::newRow("letras") << QStringLiteral("xa1:5b") << false;
    QTest::newRow("sem número") << QStringLiteral("xa1:") << false;
    // The number is above 9223372036854775807, the largest signed 64-bit value, so it cannot be
    // held as one and the id stays text.
    QTest::newRow("número enorme") << QStringLiteral("xa1:9999999999999999999") << false;
    QTest::newRow("sem x") << QStringLiteral("a1:5") << false;
    QTest::newRow("sem fonte") << QStringLiteral("x5") << false;
    QTest::newRow("vazio") << QString() << false;
}

void TesteRegistosCatalogo::idsDeVariantesLidosEmPartes() {
    QFETCH(QString, id);
    QFETCH(bool, emPartes);
    Canal c;
    c.id = id;
    // The address is given as a mould with the number left out. The 5 goes in before the
    // extension, giving ".../p/5.ts", as the check on the written JSON shows.
    c.url = EnderecoFonte::comMolde(QStringLiteral("http://a/live/u/p/.ts"), 5);
    c.variantes = {VarianteCanal{id, QStringLiteral("ESPN"), c.url, std::nullopt, std::nullopt, 20},
                   VarianteCanal{id + QStringLiteral("1"), QStringLiteral("ESPN"), QStringLiteral("u2"),
                                 std::nullopt, std::nullopt, 10}};
    const JsonCatalogo j = c.paraJson();
    QCOMPARE(QString::fromStdString(j["url"].get<std::string>()), QStringLiteral("http://a/live/u/p/5.ts"));
    const Canal lido = Canal::deJson(j);
    QCOMPARE(lido.variantes[0].id.texto(), id);
    QCOMPARE(lido.variantes[0].id.emPartes(), emPartes);
    // Equality is tried from both sides, since the id that was read may be held in parts while the
    // other is built from text.
    QVERIFY(lido.variantes[0].id == IdVariante(id));
    QVERIFY(IdVariante(id) == lido.variantes[0].id);
    // The next variant shares the prefix and still reads as its own id.
    QCOMPARE(lido.variantes[1].id.texto(), id + QStringLiteral("1"));
    QVERIFY(!(lido.variantes[1].id == lido.variantes[0].id));
    QVERIFY(lido == c);
    // How an id is held must not show in what is stored. The channel that was read has to give
    // back the same JSON value, and the direct writer the same text.
    QVERIFY(lido.paraJson() == j);
    std::string direto;
    EscritorJson escritor(direto);
    lido.escreverJson(escritor);
    QCOMPARE(QString::fromStdString(direto), QString::fromStdString(j.dump()));
}

void TesteRegistosCatalogo::escritaDiretaIgualAoDump_data() {
    QTest::addColumn<Titulo>("titulo");
    QTest::newRow("completo") << tituloCompleto();
    QTest::newRow("vazio") << Titulo();
    Titulo estranho = tituloCompleto();
    // Mixes characters with short escapes, other control characters, text of several UTF-8 lengths
    // and two lone surrogates. The x between the surrogates matters: side by side, 0xD800 and
    // 0xDC00 would form one valid character.
    QString controlos = QStringLiteral("a\"b\\c/\b\f\n\r\t") + QChar(1) + QChar(0x1f) + QChar(0x7f) +
                        QStringLiteral("é€😀") + QChar(0xD800) + u'x' + QChar(0xDC00);
    estranho.title = controlos;
    estranho.genres = {controlos, QString()};
    estranho.alterarDetalhes().collection = ColecaoTitulo{-1, controlos};
    // The sum is not exactly 0.3 and needs 17 significant digits, 0.30000000000000004, to be
    // written without loss. Negative zero checks that both writers treat the sign alike.
    estranho.rating = 0.1 + 0.2;
    estranho.popularity = -0.0;
    QTest::newRow("textos estranhos") << estranho;
    // Covers exponents at both ends, down to 5e-324, the smallest positive double. NaN has no JSON
    // number form, so both writers must settle on the same replacement. These titles are only
    // written, not read back.
    for (const double x : {1e20, 1e-7, 123456789012345678.0, std::nan(""), 1e300, 5e-324}) {
        Titulo t = tituloCompleto();
        t.rating = x;
        t.popularity = -x;
        QTest::addRow("real %g", x) << t;
    }
    // Covers local time, UTC and a fixed offset of 3600 seconds, a year that needs a leading zero,
    // a year beyond four digits and an invalid date. Qt gives an empty text for the last two.
    const QList<QDateTime> datas{
        QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::LocalTime),
        QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(2024, 3, 1), QTime(1, 2, 3, 4), Qt::OffsetFromUTC, 3600),
        QDateTime(QDate(999, 1, 1), QTime(1, 0), Qt::UTC),
        QDateTime(QDate(12000, 1, 1), QTime(1, 0), Qt::LocalTime),
        QDateTime(),
    };
    for (const QDateTime &d : datas) {
        Titulo t = tituloCompleto();
        t.addedAt = d;
        QTest::addRow("data %s", qPrintable(d.toString(Qt::ISODateWithMs))) << t;
    }
}

// The stored texts are written straight from the records: they must be, byte for
// byte, what the JSON value's compact dump gives, or every stored part would
// compare as changed against one an older save wrote.
void TesteRegistosCatalogo::escritaDiretaIgualAoDump() {
    QFETCH(Titulo, titulo);
    // The date formatter is first compared with Qt's own on its own, so a wrong date shows up here
    // and not as a difference somewhere in the long text below.
    QCOMPARE(json::dataIso(titulo.addedAt), titulo.addedAt.toString(Qt::ISODateWithMs));
    std::string texto;
    EscritorJson escritor(texto);
    titulo.escreverJson(escritor);
    QCOMPARE(QString::fromStdString(texto), QString::fromStdString(titulo.paraJson().dump()));

    // The row's awkward values are reused in a channel: the title as id, name of a variant and
    // logo, and the rating as a weight. value(0) gives an empty name when the title has no genres,
    // where a plain index would be out of range.
    Canal c;
    c.id = titulo.title;
    c.name = titulo.genres.value(0);
    c.url = QStringLiteral("http://a/live/u/p/5.ts");
    c.logo = titulo.title;
    c.variantes = {VarianteCanal{QStringLiteral("v"), titulo.title, c.url, std::nullopt, 3, titulo.rating},
                   VarianteCanal{QStringLiteral("w"), QString(), QString(), QStringLiteral("HD"), std::nullopt, 1}};
    // An invalid date is left out instead of being stored as a present start time.
    if (titulo.addedAt.isValid()) {
        c.inicioPrograma = titulo.addedAt;
    }
    std::string canal;
    EscritorJson escritorCanal(canal);
    c.escreverJson(escritorCanal);
    QCOMPARE(QString::fromStdString(canal), QString::fromStdString(c.paraJson().dump()));
}

// Follows a source from its stored form, through the account's form, to the client made for it.
// Fonte requires a user name and password, and a missing name is read as "Fonte".
void TesteRegistosCatalogo::fontesEFontesDaConta() {
    const Fonte f{QStringLiteral("a1"), QStringLiteral("Casa"),    QStringLiteral("http://painel:8080"),
                  QStringLiteral("eu"), QStringLiteral("segredo"), std::nullopt};
    const JsonCatalogo jf = f.paraJson();
    QVERIFY(!jf.contains("m3u_url"));
    QCOMPARE(Fonte::deJson(jf), f);
    const Fonte semNome = Fonte::deJson(JsonCatalogo::parse(
        R"({"id":"b","host":"h","username":"u","password":"p","m3u_url":"http://lista.m3u"})"));
    QCOMPARE(semNome.nome, QStringLiteral("Fonte"));
    QCOMPARE(semNome.m3uUrl, std::optional<QString>(QStringLiteral("http://lista.m3u")));
    QVERIFY_THROWS_EXCEPTION(ErroFormatoCatalogo,
                             Fonte::deJson(JsonCatalogo::parse(R"({"id":"b","host":"h"})")));

    // The type decides which fields count: the playlist address is present in the text but
    // dropped, because this is a panel source. In the M3U text below, ligada is missing and read
    // as true, while here a missing do_provider is read as false.
    const FonteDaConta xtream = FonteDaConta::deJson(JsonCatalogo::parse(
        R"({"id":"c1","tipo":"xtream","m3u_url":"http://x.m3u","xtream_servidor":"http://s","ligada":false})"));
    QVERIFY(!xtream.m3uUrl);
    QVERIFY(!xtream.ligada);
    QVERIFY(!xtream.doProvider);
    QCOMPARE(xtream.nome, QStringLiteral("Fonte"));
    const FonteDaConta m3u = FonteDaConta::deJson(JsonCatalogo::parse(
        R"({"id":"c2","nome":"Lista","tipo":"m3u","m3u_url":"http://x.m3u","do_provider":true})"));
    QCOMPARE(m3u.m3uUrl, std::optional<QString>(QStringLiteral("http://x.m3u")));
    QVERIFY(m3u.ligada && m3u.doProvider);
    QVERIFY(m3u.servidor.isEmpty() && m3u.utilizador.isEmpty());

    // The first source is switched off and is converted all the same, so a caller that wants only
    // active sources has to filter them itself. The order is kept.
    const QList<Fonte> convertidas = converterFontesDaConta({xtream, m3u});
    QCOMPARE(convertidas.size(), 2);
    QCOMPARE(convertidas[0].host, QStringLiteral("http://s"));
    QCOMPARE(convertidas[1].m3uUrl, m3u.m3uUrl);
    QCOMPARE(convertidas[1].nome, QStringLiteral("Lista"));

    // A playlist address, even an empty one, makes an M3U client; otherwise a panel client.
    QVERIFY(dynamic_cast<ClienteM3u *>(criarClienteFonte(QString(), QStringLiteral("http://p"), QStringLiteral("u"),
                                                         QStringLiteral("s"))
                                           .get()));
    // No playlist address at all, as opposed to an empty one, selects the panel client. Its
    // channel addresses hold the user name, the password and the channel number, in that order.
    auto painel = criarClienteFonte(std::nullopt, QStringLiteral("http://painel.exemplo:8080"), QStringLiteral("ana"),
                                    QStringLiteral("s3gredo"));
    QVERIFY(dynamic_cast<ClienteXtream *>(painel.get()));
    QVERIFY(painel->urlCanal(42).contains(QStringLiteral("/live/ana/s3gredo/42")));
}

void TesteRegistosCatalogo::identificadores_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("fonte");
    QTest::addColumn<std::optional<qint64>>("painel");
    // After the x comes a letter for the kind, then the source, a colon and the number: "xm12:345"
    // gives source "12" and number 345. Without a colon there is no source and the digits are all
    // number, so "xm345" gives an empty source and 345.
    QTest::newRow("filme") << "xm12:345"
                           << "12" << std::optional<qint64>(345);
    QTest::newRow("episodio") << "xe7:1"
                              << "7" << std::optional<qint64>(1);
    QTest::newRow("serie") << "xs12:345"
                           << "12" << std::optional<qint64>(345);
    QTest::newRow("forma antiga com fonte") << "x12:345"
                                            << "12" << std::optional<qint64>(345);
    QTest::newRow("sem fonte") << "xm345"
                               << "" << std::optional<qint64>(345);
    QTest::newRow("serie sem fonte") << "xs345"
                                     << "" << std::optional<qint64>(345);
    QTest::newRow("antiga sem fonte") << "x345"
                                      << "" << std::optional<qint64>(345);
    QTest::newRow("demo") << "t1"
                          << "" << std::optional<qint64>();
    // Only the first letter after the x is taken as the kind, so the source is "abc" and not
    // "mabc".
    QTest::newRow("fonte com letras") << "xmabc:9"
                                      << "abc" << std::optional<qint64>(9);
}

void TesteRegistosCatalogo::identificadores() {
    QFETCH(QString, id);
    QFETCH(QString, fonte);
    QFETCH(std::optional<qint64>, painel);
    QCOMPARE(fonteDoId(id), fonte);
    QCOMPARE(idPainelDoId(id), painel);
}

void TesteRegistosCatalogo::chavesDerivadas() {
    QCOMPARE(chaveFonteSerie(QStringLiteral("a1"), 77), QStringLiteral("a1#77"));
    // The order is by character code, which puts capitals first: "B3" comes before "a1".
    QCOMPARE(juntarOrdenadoComMais({QStringLiteral("b2"), QStringLiteral("a1"), QStringLiteral("B3")}),
             QStringLiteral("B3+a1+b2"));
    QCOMPARE(juntarOrdenadoComMais({}), QString());
    // European Portuguese is the language that adds no suffix. Any change to this would make keys
    // already stored under "tv#1399" stop matching. Brazilian Portuguese counts as a different
    // language and gets "@pt-BR".
    QCOMPARE(chaveDetalhesTmdb(QStringLiteral("tv"), 1399, QStringLiteral("pt-PT")),
             QStringLiteral("tv#1399"));
    QCOMPARE(chaveDetalhesTmdb(QStringLiteral("tv"), 1399, QStringLiteral("en")),
             QStringLiteral("tv#1399@en"));
    QCOMPARE(chaveDetalhesTmdb(QStringLiteral("movie"), 603, QStringLiteral("pt-BR")),
             QStringLiteral("movie#603@pt-BR"));
    // The compact form has seven short keys and leaves out ids, sources and dates. The whole text
    // is compared, so the order of the keys matters too.
    const JsonCatalogo base = baseCompactaTitulo(tituloCompleto());
    QCOMPARE(QString::fromStdString(base.dump()),
             QStringLiteral(
                 "{\"t\":\"Matrix\",\"y\":1999,\"p\":\"https://img/p.jpg\",\"s\":\"Um pirata informático…\","
                 "\"b\":\"https://img/b.jpg\",\"g\":[\"Ação\",\"Ficção científica\"],\"r\":8.7}"));
}

// An old key has a prefix and a number but no source. The new form puts the given source and a
// colon between them: "xm123" with source L7 becomes "xmL7:123".
void TesteRegistosCatalogo::chaveTituloAntigaGanhaAFonte_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("esperado"); // "" = no migrated form
    QTest::newRow("filme") << "xm123" << "xmL7:123";
    QTest::newRow("serie") << "xs45" << "xsL7:45";
    QTest::newRow("canal") << "x9" << "xL7:9";
    // The digits are read as a number and written again, so the leading zeros are lost and "007"
    // ends as 7.
    QTest::newRow("zeros à esquerda") << "xm007" << "xmL7:7";
    QTest::newRow("já na forma nova") << "xmL7:123" << "";
    QTest::newRow("outro prefixo") << "abc" << "";
    QTest::newRow("vazio") << "" << "";
    QTest::newRow("episódio antigo fica") << "xe77" << "";
    QTest::newRow("só o prefixo") << "xm" << "";
    // Only plain digits may follow the prefix. A sign here, or a space in the next row, leaves the
    // key without a new form.
    QTest::newRow("sinal") << "x-5" << "";
    QTest::newRow("espaço") << "xm 12" << "";
}

void TesteRegistosCatalogo::chaveTituloAntigaGanhaAFonte() {
    QFETCH(QString, id);
    QFETCH(QString, esperado);
    const std::optional<QString> nova = migrarChaveTitulo(id, QStringLiteral("L7"));
    QCOMPARE(nova.value_or(QString()), esperado);
    // The line above reads an absent result as an empty text, so presence is checked separately to
    // tell "no new form" from an empty key.
    QCOMPARE(nova.has_value(), !esperado.isEmpty());
}

// A favourites list of a profile that is not loaded, in the preference store.
void TesteRegistosCatalogo::favoritosGuardadosMigram_data() {
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("esperado"); // "" = left as it was, not written
    // Only the entries with an old form change. The others, among them the old episode key, keep
    // their text and their place in the list.
    QTest::newRow("antigas") << R"(["xm12","abc","x9","xe77"])" << R"(["xmL7:12","abc","xL7:9","xe77"])";
    QTest::newRow("só novas") << R"(["xmL7:12","abc"])" << "";
    QTest::newRow("não é JSON") << R"(["xm12")" << "";
    QTest::newRow("não é lista") << R"({"a":"xm12"})" << "";
    // One item that is not text leaves the whole list untouched, even the "xm12" that could have
    // been converted.
    QTest::newRow("item que não é texto") << R"(["xm12",5])" << "";
}

void TesteRegistosCatalogo::favoritosGuardadosMigram() {
    QFETCH(QString, guardado);
    QFETCH(QString, esperado);
    teste::AmbienteTeste ambiente;
    ArmazemPreferencias &prefs = ambiente.armazem();
    // The profile id in the middle of this key must agree with the "p2" passed to the migration
    // below, or it would look at another list.
    const QString chave = QStringLiteral("diduzivo.p2.favoritos");
    prefs.gravarTexto(chave, guardado);
    // The spy is set up after the first write, so it counts only what the migration does. A list
    // with nothing to change must cause no write at all, not a write of the same text.
    QSignalSpy escritas(&prefs, &ArmazemPreferencias::chaveMudou);
    // The conversion is passed in as a function, so the entries follow the same rules that
    // chaveTituloAntigaGanhaAFonte checks for single keys.
    migrarChavesFavoritos(prefs, QStringLiteral("p2"), ListaFavoritos::nomeTitulos,
                          ListaFavoritos::chaveAntigaTitulos, QStringLiteral("L7"), &migrarChaveTitulo);
    QCOMPARE(prefs.lerTexto(chave).value_or(QString()), esperado.isEmpty() ? guardado : esperado);
    QCOMPARE(escritas.count(), esperado.isEmpty() ? 0 : 1);
}

// textoValor gives the type and the value joined by a dot, nomeValor the value alone, and
// valorDeNome goes from the name back to the value. A name that matches none, such as "Afinado"
// with a capital, gives an empty result, not a default.
void TesteRegistosCatalogo::enumeracoes() {
    QCOMPARE(textoValor(TipoTitulo::serie), QStringLiteral("TipoTitulo.serie"));
    QCOMPARE(nomeValor(TipoIndice::serie), QStringLiteral("serie"));
    QCOMPARE(valorDeNome<TipoCategoria>(QStringLiteral("canal")), std::optional(TipoCategoria::canal));
    QCOMPARE(valorDeNome<OrigemIndice>(QStringLiteral("ficha")), std::optional(OrigemIndice::ficha));
    QCOMPARE(valorDeNome<FimDaAfinacao>(QStringLiteral("Afinado")), std::optional<FimDaAfinacao>());
    QCOMPARE(textoValor(OrdemFicha::nunca), QStringLiteral("OrdemFicha.nunca"));
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The .moc file
// is included below because a class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TesteRegistosCatalogo)
#include "teste_registos_catalogo.moc"
