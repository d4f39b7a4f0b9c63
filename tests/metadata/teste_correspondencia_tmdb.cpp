// Matching panel names to TMDB works: cleaning, the strict normal form, the
// scores and the candidate choice as tables (the documented examples and real
// release names), then the multilingual search against a fake TMDB.
#include "aguardar.h"
#include "tmdb_falso.h"
#include "utilitarios_teste.h"

#include "sources/nome_lancamento.h"
#include "metadata/pesquisa_tmdb_multilingue.h"

#include <QTest>
#include <QUrlQuery>

using namespace zuna;
using zuna::teste::RespostaTeste;
using zuna::teste::ServidorTeste;

// The data tables below carry these types through QVariant in addColumn and QFETCH. The macro has
// to stand at global scope, so it comes before the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(QList<zuna::ResultadoPesquisaTmdb>)

namespace {

// An empty year with the exact column type. QTest checks the type of each streamed value against
// its column, so a bare std::nullopt would not fit an optional<int> column.
const std::optional<int> semAno;

// Builds a result by position. The year comes before the original title in the arguments but after
// it in the struct, so most rows can leave the original out. The last field stays empty.
ResultadoPesquisaTmdb resultado(qint64 id, const QString &titulo, std::optional<int> ano,
                                std::optional<QString> original = std::nullopt) {
    return {id, titulo, std::move(original), ano, std::nullopt};
}

// Builds the body of a search reply with the movie keys. The original title is not written, so
// results served this way can match only by their local title.
QByteArray resultadosJson(const QList<ResultadoPesquisaTmdb> &lista) {
    JsonTmdb r = JsonTmdb::array();
    for (const auto &e : lista) {
        JsonTmdb j{{"id", e.id}, {"title", e.titulo.toStdString()}};
        // A result without a year leaves the key out altogether, which gives the client an undated
        // result. A year such as 2015 goes out as 2015-01-01.
        if (e.ano) {
            j["release_date"] = QStringLiteral("%1-01-01").arg(*e.ano).toStdString();
        }
        r.push_back(j);
    }
    return QByteArray::fromStdString(JsonTmdb{{"page", 1}, {"results", r}}.dump());
}

} // namespace

// Runs the name matching in two layers: the pure functions against tables, then the whole search
// against a local server. QTest calls each private slot by itself and feeds it the rows of the
// slot with the same name plus _data. The server and the two helpers stay outside the slots
// section so that they are not run as tests.
class TesteCorrespondenciaTmdb : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorTeste> servidor;

    // Search replies per language; a language without one gets no results.
    void responderPorLingua(QHash<QString, QByteArray> respostas) {
        // The handler runs later, when requests arrive, so it keeps its own copy of the replies.
        // It looks only at the language parameter, not at the path or the name searched.
        servidor->definirManipulador(
            [respostas](const teste::PedidoRecebido &p) -> std::optional<RespostaTeste> {
                const QString lingua = p.consulta().queryItemValue(QStringLiteral("language"));
                // The fallback is a valid reply with an empty list, not an error: an error would
                // end the search instead of letting it go on to the next language.
                return RespostaTeste::json(respostas.value(lingua, R"({"page": 1, "results": []})"));
            });
    }
    // Lists the language of each request in the order the server got them. An answer taken from a
    // client's cache sends nothing and so does not show up here.
    QStringList linguasPedidas() const {
        QStringList l;
        for (const auto &p : servidor->pedidos()) {
            l << p.consulta().queryItemValue(QStringLiteral("language"));
        }
        return l;
    }

private Q_SLOTS:
    // QTest calls this before each test function and before each row of a table, so replies and
    // recorded requests never carry over.
    void init() { servidor = std::make_unique<ServidorTeste>(); }

    // The rules in this table: square-bracket tags go from both ends, a year counts only in
    // parentheses at the end of what is left, and the name never becomes empty.
    void separarAno_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<std::optional<int>>("dado");
        QTest::addColumn<std::optional<int>>("ano");
        QTest::addColumn<QString>("limpo");
        QTest::newRow("etiqueta e ano")
            << "O Padrinho (1972) [PT-PT]" << semAno << std::optional(1972) << "O Padrinho";
        QTest::newRow("nome é um ano") << "1917 (2019)" << semAno << std::optional(2019) << "1917";
        // A number outside the accepted range is not a year, so it also stays in the name. The
        // last two rows fix the upper bound: 2100 is taken, 2101 is not.
        QTest::newRow("ano fora do intervalo") << "Ran (1850)" << semAno << semAno << "Ran (1850)";
        // The year passed in wins over the one in the name, but "(2021)" is still cut off; left
        // in, it would spoil the comparison with the title.
        QTest::newRow("ano dado ganha")
            << "Dune (2021)" << std::optional(1984) << std::optional(1984) << "Dune";
        // Removing the tag would leave nothing to search for, so the name is kept whole. The next
        // row shows that it is still trimmed and that the given year passes through.
        QTest::newRow("só etiqueta") << "[4K]" << semAno << semAno << "[4K]";
        QTest::newRow("só etiqueta com ano")
            << " [4K] " << std::optional(2020) << std::optional(2020) << "[4K]";
        QTest::newRow("só ano") << "(2019)" << semAno << semAno << "(2019)";
        QTest::newRow("espaços") << "  Matrix   Reloaded  (2003)  " << semAno << std::optional(2003)
                                 << "Matrix Reloaded";
        QTest::newRow("etiqueta colada")
            << "Amélie (2001)[MULTI]" << semAno << std::optional(2001) << "Amélie";
        // The untagged "4K" after the year means that the year is not at the end, so nothing is
        // removed.
        QTest::newRow("ano no meio") << "Avatar (2009) 4K" << semAno << semAno << "Avatar (2009) 4K";
        // Only the number in parentheses is read as the year; 2049 belongs to the title.
        QTest::newRow("número no nome")
            << "Blade Runner 2049 (2017)" << semAno << std::optional(2017) << "Blade Runner 2049";
        QTest::newRow("lançamento brasileiro")
            << "[BR] Tropa de Elite 2 - O Inimigo Agora É Outro (2010) [1080p] [Dublado]" << semAno
            << std::optional(2010) << "Tropa de Elite 2 - O Inimigo Agora É Outro";
        QTest::newRow("2100") << "Futuro (2100)" << semAno << std::optional(2100) << "Futuro";
        QTest::newRow("2101") << "Futuro (2101)" << semAno << semAno << "Futuro (2101)";
    }
    void separarAno() {
        QFETCH(QString, nome);
        QFETCH(std::optional<int>, dado);
        QFETCH(std::optional<int>, ano);
        QFETCH(QString, limpo);
        // The pair holds the year first and the cleaned name second.
        const auto r = separarAnoDoTitulo(nome, dado);
        QCOMPARE(r.first, ano);
        QCOMPARE(r.second, limpo);
    }

    // The normal form is lower case with common accents folded. Any other character acts as a
    // separator, runs of separators become one space, and the ends are trimmed.
    void normalizar_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("normal");
        QTest::newRow("acento") << "Amélie"
                                << "amelie";
        QTest::newRow("apóstrofo") << "Le Fabuleux Destin d'Amélie Poulain"
                                   << "le fabuleux destin d amelie poulain";
        QTest::newRow("pontuação") << "Spider-Man: No Way Home"
                                   << "spider man no way home";
        QTest::newRow("cedilha e til") << "  Ação & Reação!  "
                                       << "acao reacao";
        // A name with nothing to keep becomes the empty string. The "!!!" rows of the score table
        // rest on this.
        QTest::newRow("só pontuação") << "!!!"
                                      << "";
        // Letters that are not folded count as separators, even inside a word: "Straße" splits
        // into "stra e", and "Œuvre" and "Åsa" lose their first letter.
        QTest::newRow("fora da tabela") << "Œuvre Straße Åsa"
                                        << "uvre stra e sa";
        QTest::newRow("eñe") << "El Niño"
                             << "el nino";
        QTest::newRow("tab") << "Pokémon:\tO Filme 2000"
                             << "pokemon o filme 2000";
    }
    void normalizar() {
        QFETCH(QString, texto);
        QFETCH(QString, normal);
        QCOMPARE(normalizarParaComparar(texto), normal);
    }

    // The rows fit a simple sum: 0.85 for equal normal forms or 0.55 when one contains the other,
    // plus 0.15 when both years are known and at most one apart. So equal with years gives 1.0 and
    // contained with years gives 0.7. Anything else scores 0.3, and a missing candidate -1.
    void pontuar_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<std::optional<int>>("anoConsulta");
        QTest::addColumn<std::optional<int>>("anoResultado");
        QTest::addColumn<std::optional<QString>>("candidato");
        QTest::addColumn<double>("pontuacao");
        using O = std::optional<QString>;
        QTest::newRow("igual e anos")
            << "Amélie" << std::optional(2001) << std::optional(2001) << O("Amélie") << 1.0;
        QTest::newRow("igual, um ano de diferença")
            << "Amélie" << std::optional(2001) << std::optional(2002) << O("amelie") << 1.0;
        QTest::newRow("contém, sem ano")
            << "Amélie" << semAno << std::optional(2001) << O("Le Fabuleux Destin d'Amélie Poulain") << 0.55;
        QTest::newRow("contém com anos") << "Tropa de Elite 2" << std::optional(2010) << std::optional(2010)
                                         << O("Tropa de Elite 2: O Inimigo Agora É Outro") << 0.7;
        QTest::newRow("resultado sem data") << "Dune" << std::optional(2021) << semAno << O("Dune") << 0.85;
        QTest::newRow("sem ano pedido")
            << "La Casa de Papel" << semAno << std::optional(2017) << O("La casa de papel") << 0.85;
        // Matching years add nothing when the names have nothing in common.
        QTest::newRow("outra obra") << "Dune" << std::optional(2021) << std::optional(2021) << O("Arrival")
                                    << 0.3;
        // Years 37 apart outweigh the identical name and bring the score down to that of a
        // different work.
        QTest::newRow("anos longe") << "Dune" << std::optional(2021) << std::optional(1984) << O("Dune")
                                    << 0.3;
        // An empty or absent candidate gets -1, below the 0.3 of a wrong one, so a result without
        // an original title cannot gain from it.
        QTest::newRow("candidato vazio") << "Dune" << semAno << semAno << O("") << -1.0;
        QTest::newRow("sem candidato") << "Dune" << semAno << semAno << O() << -1.0;
        // Both sides normalise to the empty string and count as equal. The -1 is therefore for a
        // candidate that is empty as given, not for one that becomes empty.
        QTest::newRow("ambos vazios") << "!!!" << semAno << semAno << O("???") << 0.85;
        QTest::newRow("ambos vazios, anos")
            << "!!!" << std::optional(2000) << std::optional(2000) << O("???") << 1.0;
        // The empty string is contained in every string, yet an empty query must not count as
        // contained in "Dune": that would give 0.55 instead of 0.3.
        QTest::newRow("consulta vazia") << "!!!" << semAno << semAno << O("Dune") << 0.3;
    }
    void pontuar() {
        QFETCH(QString, consulta);
        QFETCH(std::optional<int>, anoConsulta);
        QFETCH(std::optional<int>, anoResultado);
        QFETCH(std::optional<QString>, candidato);
        QFETCH(double, pontuacao);
        // The result supplies only its year here. Its title is left empty because the name to
        // score is passed separately, which lets the same function score local and original
        // titles. QCOMPARE compares doubles with a tolerance, so sums such as 0.55 + 0.15 are
        // fine.
        QCOMPARE(pontuarNome(consulta, anoConsulta, resultado(1, QString(), anoResultado), candidato),
                 pontuacao);
    }

    // Covers the choice among several results: the year filter, the better of the two titles, the
    // order on ties and the lowest score that counts.
    void escolher() {
        // A result more than a year away is skipped, even with the very name.
        QCOMPARE(escolherMelhorCandidato("Dune", 2021, {resultado(841, "Dune", 1984)}), std::nullopt);
        // The 1984 film is dropped by its year, not just outscored, so the 2021 one wins although
        // it comes second.
        auto c = escolherMelhorCandidato("Dune", 2021,
                                         {resultado(841, "Dune", 1984), resultado(438631, "Dune", 2021)});
        QCOMPARE(c->resultado.id, 438631);
        QCOMPARE(c->pontuacao, 1.0);
        // The original title can score where the local one does not.
        c = escolherMelhorCandidato("Amelie", semAno,
                                    {resultado(194, "O Fabuloso Destino", 2001, QString("Amélie"))});
        // "O Fabuloso Destino" alone would give 0.3. "Amélie" normalises to "amelie", equal to the
        // query, and without a query year that is 0.85.
        QCOMPARE(c->pontuacao, 0.85);
        // Ties keep the earlier result; a better later one wins.
        c = escolherMelhorCandidato("Heat", semAno, {resultado(1, "Heat", 1995), resultado(2, "Heat", 1986)});
        QCOMPARE(c->resultado.id, 1);
        // "Heat Wave" contains the query and shares the year, so it scores 0.7; the exact "Heat"
        // after it reaches 1.0 and replaces it.
        c = escolherMelhorCandidato("Heat", 1995,
                                    {resultado(3, "Heat Wave", 1995), resultado(1, "Heat", 1995)});
        QCOMPARE(c->resultado.id, 1);
        // Nothing above 0.3.
        QCOMPARE(escolherMelhorCandidato("Heat", semAno, {resultado(9, "Casablanca", 1942)}), std::nullopt);
        QCOMPARE(escolherMelhorCandidato("Heat", semAno, {}), std::nullopt);
    }

    // Names as panels list them, cleaned as the catalogue cleans them, against
    // what TMDB answers for them.
    void nomesReais_data() {
        QTest::addColumn<QString>("lancamento");
        QTest::addColumn<QList<ResultadoPesquisaTmdb>>("resultados");
        QTest::addColumn<qint64>("escolhido"); // 0: none
        QTest::addColumn<double>("pontuacao");
        // The second result is four years off and is skipped, though its title also contains
        // "matrix".
        QTest::newRow("pontos e qualidade")
            << "Matrix.1999.1080p.WEB-DL.x264"
            << QList<ResultadoPesquisaTmdb>{resultado(603, "Matrix", 1999, QString("The Matrix")),
                                            resultado(604, "Matrix Reloaded", 2003)}
            << qint64(603) << 1.0;
        QTest::newRow("etiquetas e dublado")
            << "Matrix (1999) [4K] Dublado" << QList<ResultadoPesquisaTmdb>{resultado(603, "Matrix", 1999)}
            << qint64(603) << 1.0;
        // Neither "velocidade furiosa 7" nor "furious 7" contains the other, so the pair scores
        // 0.3 and nothing is chosen, despite the equal year.
        QTest::newRow("título português de obra inglesa")
            << "Velocidade Furiosa 7 (2015) [PT-PT]"
            << QList<ResultadoPesquisaTmdb>{resultado(168259, "Furious 7", 2015, QString("Furious 7"))}
            << qint64(0) << 0.0;
        // A score of 1.0 needs both an exact name and a year, so the bare 2001 must have been
        // taken out of the name and read as the year.
        QTest::newRow("subtítulo a mais")
            << "Harry Potter e a Pedra Filosofal 2001"
            << QList<ResultadoPesquisaTmdb>{resultado(671, "Harry Potter e a Pedra Filosofal", 2001,
                                                      QString("Harry Potter and the Philosopher's Stone"))}
            << qint64(671) << 1.0;
        // HDR stays in the cleaned name: the remake is still found by containment.
        QTest::newRow("remake com etiqueta")
            << "O Rei Leão (2019) 4K HDR"
            << QList<ResultadoPesquisaTmdb>{resultado(8587, "O Rei Leão", 1994),
                                            resultado(420818, "O Rei Leão", 2019)}
            << qint64(420818) << 0.7;
        // Dots and missing accents vanish in the normal form: both sides become "o rei leao". The
        // 1994 film has the same title and is ruled out by its year alone.
        QTest::newRow("remake sem acentos")
            << "O.Rei.Leao.2019.2160p.WEB-DL"
            << QList<ResultadoPesquisaTmdb>{resultado(8587, "O Rei Leão", 1994),
                                            resultado(420818, "O Rei Leão", 2019)}
            << qint64(420818) << 1.0;
        QTest::newRow("nome contido") << "Tropa de Elite 2 (2010) 1080p"
                                      << QList<ResultadoPesquisaTmdb>{resultado(
                                             47931, "Tropa de Elite 2: O Inimigo Agora É Outro", 2010)}
                                      << qint64(47931) << 0.7;
    }
    void nomesReais() {
        QFETCH(QString, lancamento);
        QFETCH(QList<ResultadoPesquisaTmdb>, resultados);
        QFETCH(qint64, escolhido);
        QFETCH(double, pontuacao);
        // Two cleaning steps in a fixed order: the release cleaner gives a name and perhaps a
        // year, and that year goes into the second step as the given one, where it wins over a
        // year still in the name.
        const NomeLimpo n = limparNomeLancamento(lancamento);
        const auto limpo = separarAnoDoTitulo(n.nome, n.ano);
        const auto c = escolherMelhorCandidato(limpo.second, limpo.first, resultados);
        // An id of 0 stands for no choice, matching the convention of the column.
        QCOMPARE(c ? c->resultado.id : 0, escolhido);
        // Rows that expect no match carry a score of 0.0 that is never compared.
        if (c) {
            QCOMPARE(c->pontuacao, pontuacao);
        }
    }

    // The two Portuguese variants stand in for each other, English variants have no alternative,
    // and the other languages listed fall back to en-US.
    void idiomasAlternativos_data() {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QStringList>("alternativos");
        QTest::newRow("pt-PT") << "pt-PT" << QStringList{"pt-BR"};
        QTest::newRow("pt-BR") << "pt-BR" << QStringList{"pt-PT"};
        QTest::newRow("en-US") << "en-US" << QStringList{};
        QTest::newRow("en-GB") << "en-GB" << QStringList{};
        QTest::newRow("es-MX") << "es-MX" << QStringList{"en-US"};
        QTest::newRow("ru-RU") << "ru-RU" << QStringList{"en-US"};
    }
    void idiomasAlternativos() {
        QFETCH(QString, idioma);
        QFETCH(QStringList, alternativos);
        // The zuna:: prefix is required: inside the class the plain name finds this slot, which
        // hides the free function.
        QCOMPARE(zuna::idiomasAlternativos(idioma), alternativos);
        PesquisaTmdbMultilingue p(teste::clienteDe(*servidor, idioma));
        // The base order puts the client's own language first and the alternatives after it.
        QCOMPARE(p.idiomas(), QStringList{idioma} + alternativos);
    }

    // Hits are counted per source and language. Until a source has 20 hits over all its languages,
    // the base order holds; from then on the language with more hits comes first.
    void ordenarIdiomas() {
        PesquisaTmdbMultilingue p(teste::clienteDe(*servidor, QStringLiteral("pt-PT")));
        for (int i = 0; i < 15; ++i) {
            p.contarAcerto(QStringLiteral("fonteA"), QStringLiteral("pt-BR"));
        }
        for (int i = 0; i < 4; ++i) {
            p.contarAcerto(QStringLiteral("fonteA"), QStringLiteral("pt-PT"));
        }
        QCOMPARE(p.ordenarIdiomas(QStringLiteral("fonteA")), (QStringList{"pt-PT", "pt-BR"})); // 19 hits
        // The twentieth hit goes to pt-PT, yet the order turns to pt-BR: the total opens the
        // reordering, and the counts, 15 against 5, decide it.
        p.contarAcerto(QStringLiteral("fonteA"), QStringLiteral("pt-PT"));
        QCOMPARE(p.ordenarIdiomas(QStringLiteral("fonteA")), (QStringList{"pt-BR", "pt-PT"})); // 20 hits
        QCOMPARE(p.ordenarIdiomas(QStringLiteral("fonteB")), (QStringList{"pt-PT", "pt-BR"}));
        // Equal counts keep the base order.
        for (int i = 0; i < 10; ++i) {
            // The source reaches the 20 hits with 10 for each language, so the reordering applies
            // and meets a tie.
            p.contarAcerto(QStringLiteral("fonteC"), QStringLiteral("pt-BR"));
            p.contarAcerto(QStringLiteral("fonteC"), QStringLiteral("pt-PT"));
        }
        QCOMPARE(p.ordenarIdiomas(QStringLiteral("fonteC")), (QStringList{"pt-PT", "pt-BR"}));

        // One client per language, the main one for its own.
        auto brasil = criarClienteNoIdioma(p, QStringLiteral("pt-BR"));
        QCOMPARE(brasil->idioma(), QStringLiteral("pt-BR"));
        // Asking again returns the same client object, so what it has cached is kept between
        // searches.
        QCOMPARE(criarClienteNoIdioma(p, QStringLiteral("pt-BR")), brasil);
        QCOMPARE(criarClienteNoIdioma(p, QStringLiteral("pt-PT")), p.clientePrincipal());
    }

    // Follows one search from the raw panel name to a match in the second language. The pt-PT
    // title scores 0.3 against the query and is refused; the pt-BR title is equal and has the same
    // year, for 1.0.
    void procurarNoSegundoIdioma() {
        // The Brazilian title is what the list uses.
        responderPorLingua({{"pt-PT", resultadosJson({resultado(168259, "Velocidade Furiosa 7", 2015)})},
                            {"pt-BR", resultadosJson({resultado(168259, "Velozes e Furiosos 7", 2015)})}});
        auto p =
            std::make_shared<PesquisaTmdbMultilingue>(teste::clienteDe(*servidor, QStringLiteral("pt-PT")));
        // The caller's own counters, filled next to those inside the search object; both are
        // checked below.
        auto contadores = std::make_shared<ContadoresIdiomaTmdb>();
        const auto c = teste::aguardar(
            procurarTituloTmdb(p, TmdbKind::movie, QStringLiteral("Velozes e Furiosos 7 (2015) [Dublado]"),
                               std::nullopt, QStringLiteral("fonteA"), contadores));
        QVERIFY(c);
        QCOMPARE(c->resultado.titulo, QStringLiteral("Velozes e Furiosos 7"));
        QCOMPARE(c->pontuacao, 1.0);
        QCOMPARE(linguasPedidas(), (QStringList{"pt-PT", "pt-BR"}));
        // The name was cleaned before it was sent.
        const QUrlQuery q = servidor->pedidos().front().consulta();
        QCOMPARE(q.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded),
                 QStringLiteral("Velozes e Furiosos 7"));
        // No year was passed in, so 2015 can only come from the parentheses in the name.
        QCOMPARE(q.queryItemValue(QStringLiteral("year")), QStringLiteral("2015"));
        QCOMPARE(p->pesquisasNoutroIdioma(), 1);
        QCOMPARE(p->acertosNoutroIdioma(), 1);
        QCOMPARE(contadores->pesquisasNoutroIdioma, 1);
        QCOMPARE(contadores->acertosNoutroIdioma, 1);
        // Only the language that matched gets a hit; pt-PT, which was asked in vain, has no entry.
        QCOMPARE(p->acertosDaLista(QStringLiteral("fonteA")), (QHash<QString, int>{{"pt-BR", 1}}));

        // A match in the first language ends the search there.
        servidor->limparPedidos();
        // This name has not been searched before, so the request does reach the server, and with
        // one hit so far the base order still puts pt-PT first.
        const auto d = teste::aguardar(p->procurar(TmdbKind::movie, QStringLiteral("Velocidade Furiosa 7"),
                                                   2015, QStringLiteral("fonteA")));
        QCOMPARE(d->resultado.titulo, QStringLiteral("Velocidade Furiosa 7"));
        QCOMPARE(linguasPedidas(), QStringList{"pt-PT"});
        // Still 1: a match in the main language adds to the source's hits but not to those in
        // another language.
        QCOMPARE(p->acertosNoutroIdioma(), 1);
        QCOMPARE(p->acertosDaLista(QStringLiteral("fonteA")).value(QStringLiteral("pt-PT")), 1);
    }

    // Both languages answer, but neither gives an acceptable match, so the search ends empty
    // without an error.
    void procurarSemResultado() {
        // Only the first five results count; a weak candidate is not accepted.
        QList<ResultadoPesquisaTmdb> seis;
        for (int i = 1; i <= 5; ++i) {
            seis << resultado(i, QStringLiteral("Outra %1").arg(i), 2000);
        }
        // An exact title in sixth place: it would score 0.85 and win if the list were not cut at
        // five.
        seis << resultado(6, "Heat", 1995);
        responderPorLingua({{"en-US", resultadosJson(seis)},
                            {"es-MX", resultadosJson({resultado(7, "Heat Wave", std::nullopt)})}});
        auto p =
            std::make_shared<PesquisaTmdbMultilingue>(teste::clienteDe(*servidor, QStringLiteral("es-MX")));
        int pesquisas = 0;
        int acertos = 0;
        // "Heat Wave" scores 0.55, which escolherMelhorCandidato would let through, so the search
        // sets a higher bar of its own. The callbacks capture locals by reference, which holds
        // because the wait ends before they go out of scope.
        const auto c = teste::aguardar(p->procurar(
            TmdbKind::movie, QStringLiteral("Heat"), std::nullopt, QStringLiteral("l"), [&] { ++pesquisas; },
            [&] { ++acertos; }));
        QCOMPARE(c, std::nullopt); // 0.55 in es-MX, nothing among the first five in en-US
        QCOMPARE(linguasPedidas(), (QStringList{"es-MX", "en-US"}));
        // Going on to en-US counts as one search in another language, even though it finds
        // nothing.
        QCOMPARE(pesquisas, 1);
        QCOMPARE(acertos, 0);
        QVERIFY(p->acertosDaLista(QStringLiteral("l")).isEmpty());
    }

    // With an English catalogue there is no alternative to try, so an empty reply ends the search
    // after one request.
    void catalogoInglesSoEmIngles() {
        responderPorLingua({});
        auto p =
            std::make_shared<PesquisaTmdbMultilingue>(teste::clienteDe(*servidor, QStringLiteral("en-US")));
        QCOMPARE(teste::aguardar(
                     p->procurar(TmdbKind::tv, QStringLiteral("Dark"), std::nullopt, QStringLiteral("l"))),
                 std::nullopt);
        QCOMPARE(linguasPedidas(), QStringList{"en-US"});
        QCOMPARE(p->pesquisasNoutroIdioma(), 0);
    }

    // A server error must reach the caller as an exception; returned as an empty result, it would
    // look like a work that TMDB does not have.
    void falhaPassaAoChamador() {
        servidor->definirRespostaOmissao(RespostaTeste::estadoVazio(503));
        auto p =
            std::make_shared<PesquisaTmdbMultilingue>(teste::clienteDe(*servidor, QStringLiteral("pt-PT")));
        const TmdbException e = teste::falhaDe<TmdbException>([&] {
            teste::aguardar(
                p->procurar(TmdbKind::movie, QStringLiteral("Heat"), std::nullopt, QStringLiteral("l")));
        });
        QCOMPARE(e.numero(), std::optional<int>(503));
        // One request in all: the failure is neither retried nor followed by a try in pt-BR.
        QCOMPARE(servidor->pedidos().size(), 1);
    }

    // The languages are reordered by hits as they come in.
    void ordemSegueOsAcertos() {
        responderPorLingua({{"pt-BR", resultadosJson({resultado(1, "Heat", std::nullopt)})}});
        auto p =
            std::make_shared<PesquisaTmdbMultilingue>(teste::clienteDe(*servidor, QStringLiteral("pt-PT")));
        // In each round pt-PT finds nothing and pt-BR matches with 0.85, which the search accepts
        // without a year. The twentieth round still starts with pt-PT, since only 19 hits stand
        // before it.
        for (int i = 0; i < 20; ++i) {
            QVERIFY(teste::aguardar(
                p->procurar(TmdbKind::movie, QStringLiteral("Heat"), std::nullopt, QStringLiteral("l"))));
        }
        servidor->limparPedidos();
        teste::aguardar(
            p->procurar(TmdbKind::movie, QStringLiteral("Heat"), std::nullopt, QStringLiteral("l")));
        // pt-BR is asked first now (and answers from its cache: nothing sent).
        QCOMPARE(servidor->pedidos().size(), 0);
        // The two counters prove the new order. The last search matched at once in pt-BR, so it
        // adds a hit outside the main language, 21, but no further search beyond the first
        // language asked, which stays at 20.
        QCOMPARE(p->pesquisasNoutroIdioma(), 20);
        QCOMPARE(p->acertosNoutroIdioma(), 21);
    }
};

// The guiless main creates a QCoreApplication, enough for the event loop that the network calls
// need, without a display. The moc include after it is needed because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TesteCorrespondenciaTmdb)
#include "teste_correspondencia_tmdb.moc"
