// The panel listing readers against replies shaped like real panels send
// them: ids as strings or numbers, nulls, missing keys, PHP's `[]`, Latin-1.
#include "net/cliente_http_contador.h"
#include "sources/xtream/leitores_painel.h"
#include "sources/xtream/xtream_exception.h"
#include "utilitarios_teste.h"

#include "net/json_externo.h"
#include "relogio_teste.h"

#include <QTest>
#include <QThreadPool>
#include <nlohmann/json.hpp>
#include <typeinfo>

using namespace zuna;

namespace {
// Fixtures are written with single quotes to keep them readable.
QByteArray q(const char *texto) {
    // Every apostrophe becomes a double quote, so a fixture passed through here cannot hold a
    // literal apostrophe in a text. Fixtures that need exact bytes are written with escaped double
    // quotes instead.
    return QByteArray(texto).replace('\'', '"');
}
// Parses with no charset and no listing conversion in between, so a test that calls a reader on
// the result exercises that reader's own rules for one entry. Text that is not JSON throws here,
// before the reader runs.
JsonPainel j(const QByteArray &texto) {
    return JsonPainel::parse(texto.toStdString());
}

// A films reply of several megabytes, in ASCII so it reads the same as UTF-8 and
// as Latin-1: ids as text and as numbers, shared categories and extensions, a
// name the fast reading leaves to the general reader, a TMDB address, elements
// that are no object. `mudar(i, registo)` may rewrite record i.
template <typename Mudar> QByteArray filmesGrandes(int quantos, Mudar mudar) {
    // Each ordinary record takes a little under 400 bytes, half of them the 200-byte description.
    // With the 15,000 records the tests ask for, that makes more than 5 MB, above the 4 MiB the
    // tests insist on. Shortening the description or lowering the count can drop the fixture below
    // that size.
    QByteArray s = "[";
    for (int i = 0; i < quantos; ++i) {
        QByteArray r =
            "{'num':" + QByteArray::number(i) + ",'name':'Obra " + QByteArray::number(i % 977) + " (" +
            QByteArray::number(1950 + i % 70) +
            ") 1080p','stream_id':" + (i % 2 ? "'" + QByteArray::number(i) + "'" : QByteArray::number(i)) +
            ",'stream_icon':'http://i/" + QByteArray::number(i) +
            ".jpg','rating':" + (i % 3 ? "'7.5'" : "null") + ",'category_id':" + QByteArray::number(i % 40) +
            ",'container_extension':'" + (i % 5 ? "mkv" : "mp4") + "','added':'" +
            QByteArray::number(1600000000 + i) + "','descricao':'" + QByteArray(200, 'x') + "'}";
        // Hits records 7, 1008, 2009 and so on. They carry no tmdb_id, so their id can come only
        // from the address, and their name is a number rather than a text.
        if (i % 1001 == 7) {
            r = "{'stream_id':" + QByteArray::number(i) +
                ",'name':1.5,'tmdb_url':'https://www.themoviedb.org/movie/" + QByteArray::number(i) + "'}";
        }
        // Runs after the special record above has been built, so a caller's replacement wins even
        // at those positions. The record is still in single quotes here, and what the caller
        // writes must be too, because the quotes are swapped once at the end.
        mudar(i, r);
        if (i > 0) {
            s += ',';
        }
        // Adds an extra text element before records 3, 1502, 3001 and so on. These elements raise
        // neither the number of films read nor the number left out: a valid fixture of n records
        // is expected to give exactly n and 0.
        if (i % 1499 == 3) {
            s += "'nao e um objeto',";
        }
        s += r;
    }
    s += ']';
    return s.replace('\'', '"');
}

// The films of a reply read with `charset`, or the failure's kind and text.
// A live listing of `n` good channels, entry `posicao` of which is `entrada`;
// each good one padded with `enchimento` bytes of description.
QByteArray canaisCom(int n, int posicao, const QByteArray &entrada, int enchimento) {
    // Entry i has stream_id i + 1, as a number when i is odd and as text when it is even. Entry
    // 499 therefore has id 500 and entry 501 has id 502, which is how the test finds the
    // neighbours of the inserted entry.
    QByteArray s = "[";
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            s += ',';
        }
        if (i == posicao) {
            // The entry goes in verbatim, so it must already be valid in its double quotes and
            // bring no comma of its own. It takes the place of the good entry at that index,
            // leaving the total at n.
            s += entrada;
            continue;
        }
        const QByteArray id = QByteArray::number(i + 1);
        s += "{\"num\":" + QByteArray::number(i) + ",\"name\":\"Canal " + id +
             "\",\"stream_type\":\"live\",\"stream_id\":" + (i % 2 ? id : "\"" + id + "\"") +
             ",\"stream_icon\":\"http://i/" + id + ".png\",\"epg_channel_id\":\"c" + id +
             ".pt\",\"added\":\"1600000000\",\"category_id\":\"3\",\"tv_archive\":0,\"descricao\":\"" +
             QByteArray(enchimento, 'x') + "\"}";
    }
    return s + "]";
}

// Returns an empty text on success and fills `filmes`; on failure `filmes` stays as the caller
// left it. The text joins the exception's dynamic type name and its message, so comparing two
// results compares both the kind of failure and its wording.
QString lerFilmes(const QByteArray &corpo, const QString &charset, QList<FilmeListagem> &filmes) {
    ListasFonte listas;
    try {
        // Position 2 is the films reply in the fixed order of the six listing replies; channels
        // are at 0 and series at 4. The source "f" is stamped on each record, so films read here
        // compare equal to those of a full conversion made with the same source.
        converterRespostaListagem(2, RespostaBrutaPainel{corpo, charset}, QStringLiteral("f"), listas);
    } catch (const std::exception &e) {
        return QString::fromLatin1(typeid(e).name()) + u' ' + QString::fromUtf8(e.what());
    }
    filmes = listas.filmes;
    return {};
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot whose name ends in
// _data fills the rows for the slot named without it. The order matters: the activity test needs a
// process in which nothing has been downloaded, so slots that could record activity must stay
// after it.
class TesteLeitoresPainel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs first: nothing in this program downloads before it.
    void atividadeDeDescarga() {
        QVERIFY(!ultimaAtividade().has_value());
        QCOMPARE(bytesDescarregados(), 0);
        // One millisecond of slack, so that a stamp rounded down to the millisecond still passes
        // the comparison below.
        const QDateTime antes = QDateTime::currentDateTime().addMSecs(-1);
        // Zero bytes still count as activity: the call sets the time of the last activity and
        // leaves the byte total alone.
        registarAtividade(0);
        QVERIFY(ultimaAtividade().has_value());
        QVERIFY(*ultimaAtividade() >= antes);
        QCOMPARE(bytesDescarregados(), 0);
        // The total accumulates over calls, 10 + 0 + 5 = 15, and the zero in the middle does not
        // reset it.
        registarAtividade(10);
        registarAtividade(0);
        registarAtividade(5);
        QCOMPARE(bytesDescarregados(), 15);

        teste::RelogioTeste relogio;
        definirRelogioAtividade(&relogio);
        registarAtividade(1);
        QCOMPARE(ultimaAtividade()->toMSecsSinceEpoch(), relogio.agoraMs());
        // Moves the clock on by four minutes. The zero-byte call that follows must take the new
        // time, which shows that the stamp comes from the injected clock and is renewed even when
        // no bytes arrive.
        relogio.avancarMs(240'000);
        registarAtividade(0);
        QCOMPARE(ultimaAtividade()->toMSecsSinceEpoch(), relogio.agoraMs());
        QCOMPARE(ultimaAtividade()->timeSpec(), Qt::LocalTime);
        // The clock was handed over by address and lives on this function's stack, so it has to be
        // withdrawn before the function returns. Later activity would otherwise be timed through a
        // dangling pointer.
        definirRelogioAtividade(nullptr);
    }

    void canalComTiposMisturados() {
        // The id arrives as text and the category as a number, the reverse of their types in the
        // record: "123" must become 123 and 7 must become "7".
        const auto c = lerCanalListagem(j(
            q("{'num':1,'name':'RTP 1 HD','stream_type':'live','stream_id':'123',"
              "            "
              "'stream_icon':'','epg_channel_id':'','added':'1600000000','category_id':7,'tv_archive':0}")));
        QCOMPARE(c.streamId, 123);
        QCOMPARE(c.nome, QStringLiteral("RTP 1 HD"));
        // Empty texts are treated by field: an empty icon reads as none, while an empty guide id
        // stays as a present but empty text. The next line fixes the second half of that
        // difference.
        QCOMPARE(c.icone, std::nullopt);
        QCOMPARE(c.epgId, std::optional<QString>(QString()));
        QCOMPARE(c.idCategoria, QStringLiteral("7"));
        // The reader does not know which source it is reading for, so this stays empty until
        // comFonte fills it in.
        QVERIFY(c.idFonte.isEmpty());

        // A missing name and a null category both turn into the text "null", whereas a null guide
        // id becomes no value. Code that displays or groups by these fields will meet that literal
        // word.
        const auto semNome =
            lerCanalListagem(j(q("{'stream_id':123,'category_id':null,'epg_channel_id':null}")));
        QCOMPARE(semNome.streamId, 123);
        QCOMPARE(semNome.nome, QStringLiteral("null"));
        QCOMPARE(semNome.idCategoria, QStringLiteral("null"));
        QCOMPARE(semNome.epgId, std::nullopt);
    }

    void idObrigatorioInvalido_data() {
        QTest::addColumn<QByteArray>("json");
        // A required id must be a whole number from end to end: "12a" is not cut to 12, and 12.5
        // is not rounded. Missing, null and empty ids fail in the same way instead of becoming 0.
        QTest::newRow("letras") << (q("{'stream_id':'12a'}"));
        QTest::newRow("em falta") << (q("{'name':'x'}"));
        QTest::newRow("null") << (q("{'stream_id':null}"));
        QTest::newRow("vazio") << (q("{'stream_id':''}"));
        QTest::newRow("decimal") << (q("{'stream_id':12.5}"));
    }
    void idObrigatorioInvalido() {
        QFETCH(QByteArray, json);
        // The reader of a single entry throws; the listing conversions turn such a failure into
        // one entry left out and counted, as the tests of bad values further down show.
        QVERIFY_THROWS_EXCEPTION(ErroFormatoNumero, lerCanalListagem(JsonPainel::parse(json.toStdString())));
    }

    // A text of another kind is repaired, not fatal: a number where an id or a
    // plot is meant reads as its text; anything else, and anything but a text
    // where an address is meant, reads as none.
    void textoDeOutroTipoRepara() {
        // The icon is an address, so the number 5 is dropped rather than turned into "5". The
        // guide id below is an identifier, so 101 is kept as "101".
        QCOMPARE(lerCanalListagem(j(q("{'stream_id':1,'stream_icon':5}"))).icone, std::nullopt);
        QCOMPARE(lerCanalListagem(j(q("{'stream_id':1,'epg_channel_id':101}"))).epgId,
                 std::optional<QString>(QStringLiteral("101")));
        QCOMPARE(lerCanalListagem(j(q("{'stream_id':1,'epg_channel_id':[1]}"))).epgId, std::nullopt);
        QCOMPARE(lerSerieListagem(j(q("{'series_id':1,'plot':false}"))).sinopse, std::nullopt);
        QCOMPARE(lerSerieListagem(j(q("{'series_id':1,'plot':12}"))).sinopse, std::optional<QString>(QStringLiteral("12")));
        QCOMPARE(lerSerieListagem(j(q("{'series_id':1,'cover':{}}"))).capa, std::nullopt);
    }

    void categoria() {
        QCOMPARE(lerCategoriaListagem(j(q("{'category_id':'3','category_name':'Desporto','parent_id':0}"))),
                 (CategoriaListagem{QStringLiteral("3"), QStringLiteral("Desporto")}));
        // A missing or null name gets the placeholder, but a name that is present and empty is
        // kept empty, as the last check shows.
        QCOMPARE(lerCategoriaListagem(j(q("{'category_id':3}"))).nome, QStringLiteral("Sem categoria"));
        QCOMPARE(lerCategoriaListagem(j(q("{'category_id':3,'category_name':null}"))).nome,
                 QStringLiteral("Sem categoria"));
        QCOMPARE(lerCategoriaListagem(j(q("{'category_id':3,'category_name':''}"))).nome, QString());
    }

    void filme() {
        // The tmdb_id key is there but empty, so reading must go on to tmdb, whose spaces are
        // trimmed to give 603. The rating comes from rating, 7.5, and not from rating_5based, 3.8.
        const auto f = lerFilmeListagem(j(q(
            "{'num':4,'name':'Matrix 1999','stream_type':'movie',"
            "            "
            "'stream_id':55,'stream_icon':'http://img/"
            "x.jpg','rating':'7.5','rating_5based':3.8,'added':'86400',"
            "            'category_id':'12','container_extension':'mkv','custom_sid':null,'direct_source':'',"
            "            'tmdb_id':'','tmdb':' 603 ','title':'  Matrix ','year':'1999'}")));
        QCOMPARE(f.streamId, 55);
        QCOMPARE(f.extensao, QStringLiteral("mkv"));
        QCOMPARE(f.icone, std::optional<QString>(QStringLiteral("http://img/x.jpg")));
        QCOMPARE(f.rating, std::optional<double>(7.5));
        QCOMPARE(f.tmdbId, std::optional<qint64>(603));
        QCOMPARE(f.titulo, std::optional<QString>(QStringLiteral("Matrix")));
        QCOMPARE(f.ano, std::optional<int>(1999));
        QVERIFY(f.adicionado.has_value());
        // 86400 seconds is exactly one day after the epoch, hence midnight on 2 January 1970 in
        // UTC. The record holds local time, so it is converted first and the check holds in any
        // time zone.
        QCOMPARE(f.adicionado->toUTC(), QDateTime(QDate(1970, 1, 2), QTime(0, 0), Qt::UTC));

        // Values that are present but unusable: a blank title, a negative date and a year with no
        // digits all read as none. An empty extension stays empty. With no tmdb_id or tmdb key,
        // the id comes from the address, and the name after the digits is ignored.
        const auto vazio = lerFilmeListagem(j(
            q("{'stream_id':'9','rating':'','container_extension':'',"
              "            'title':'   "
              "','added':'-5','year':'n/a','tmdb_url':'https://www.themoviedb.org/movie/27205-inception'}")));
        QCOMPARE(vazio.extensao, QString());
        QCOMPARE(vazio.rating, std::nullopt);
        QCOMPARE(vazio.titulo, std::nullopt);
        QCOMPARE(vazio.adicionado, std::nullopt);
        QCOMPARE(vazio.ano, std::nullopt);
        QCOMPARE(vazio.tmdbId, std::optional<qint64>(27205));

        const auto semExtensao = lerFilmeListagem(j(q("{'stream_id':9,'added':'letras','tmdb_id':0}")));
        // The default "mp4" applies only when the key is missing, in contrast to the empty
        // extension kept empty above. An id of 0 counts as no id.
        QCOMPARE(semExtensao.extensao, QStringLiteral("mp4"));
        QCOMPARE(semExtensao.adicionado, std::nullopt);
        QCOMPARE(semExtensao.tmdbId, std::nullopt);
    }

    // The TMDB id of a page address: only from TMDB's own site, each key in
    // turn, the second taking over when the first gives none.
    void tmdbIdDoEndereco_data() {
        QTest::addColumn<QByteArray>("campos");
        // Zero can stand for "none" because an address that really ends in 0 is also expected to
        // give none, as the row "zero" checks.
        QTest::addColumn<qint64>("id"); // 0: none
        QTest::newRow("filme") << q("'tmdb_url':'https://www.themoviedb.org/movie/603'") << qint64(603);
        QTest::newRow("série com nome") << q("'tmdb_url':'https://themoviedb.org/tv/1399-game'") << qint64(1399);
        QTest::newRow("sem esquema") << q("'tmdb_url':'www.themoviedb.org/movie/27205'") << qint64(27205);
        QTest::newRow("outro servidor") << q("'tmdb_url':'http://x/movie/5'") << qint64(0);
        // Here the site's name appears in the path, not in the host. With the next row, where the
        // host merely ends in the same letters, it rules out a plain text search for the domain
        // and a suffix match that ignores the dot.
        QTest::newRow("domínio no caminho") << q("'tmdb_url':'http://x.test/themoviedb.org/movie/5'") << qint64(0);
        QTest::newRow("domínio parecido") << q("'tmdb_url':'https://notthemoviedb.org/movie/5'") << qint64(0);
        QTest::newRow("a segunda chave assume")
            << q("'tmdb_url':'http://x/movie/5','tmdbUrl':'https://www.themoviedb.org/movie/603'") << qint64(603);
        QTest::newRow("a primeira ganha")
            << q("'tmdb_url':'https://www.themoviedb.org/tv/7','tmdbUrl':'https://www.themoviedb.org/movie/603'")
            << qint64(7);
        QTest::newRow("primeira nula") << q("'tmdb_url':null,'tmdbUrl':'https://www.themoviedb.org/movie/8'") << qint64(8);
        QTest::newRow("zero") << q("'tmdb_url':'https://www.themoviedb.org/movie/0'") << qint64(0);
        // The right site is not enough: the path must lead to a film or a series. A person's
        // number belongs to another set of ids and would point to an unrelated title.
        QTest::newRow("pessoa") << q("'tmdb_url':'https://www.themoviedb.org/person/31'") << qint64(0);
    }
    void tmdbIdDoEndereco() {
        QFETCH(QByteArray, campos);
        QFETCH(qint64, id);
        // The fields have already been through q, so plain braces are enough to make an object of
        // them.
        const JsonPainel objeto = j("{" + campos + "}");
        QCOMPARE(lerTmdbIdDeUrl(objeto), id ? std::optional<qint64>(id) : std::nullopt);
        // The listing reader takes it the same way.
        const auto f = lerFilmeListagem(j("{\"stream_id\":1," + campos + "}"));
        QCOMPARE(f.tmdbId, id ? std::optional<qint64>(id) : std::nullopt);
    }

    void anoDaSerie_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("ano"); // -1: none
        // The year is what stands before the first hyphen of a full date, "2019-05-01" giving
        // 2019. A bare year works as text or as a number, while "19" is too short to be one and is
        // not completed to 1919 or 2019.
        QTest::newRow("data completa") << (q("'2019-05-01'")) << 2019;
        QTest::newRow("so o ano") << (q("'2019'")) << 2019;
        QTest::newRow("numero") << QByteArray("2019") << 2019;
        QTest::newRow("curta") << (q("'19'")) << -1;
        QTest::newRow("letras") << (q("'abcd-01'")) << -1;
        QTest::newRow("null") << QByteArray("null") << -1;
    }
    void anoDaSerie() {
        QFETCH(QByteArray, data);
        QFETCH(int, ano);
        // The column holds the raw JSON value, with its own quotes when it is a text, so that the
        // same line can also insert a bare number or null.
        const auto s = lerSerieListagem(j(q("{'series_id':'1','releaseDate':") + data + "}"));
        QCOMPARE(s.ano, ano < 0 ? std::nullopt : std::optional<int>(ano));
    }

    void serie() {
        const auto s = lerSerieListagem(
            j(q("{'num':1,'name':'Casa de Papel','series_id':'77','cover':'',"
                "            'plot':'','cast':'','genre':'Drama, "
                "Action/drama|Comedy;','rating':'8','last_modified':'0',"
                "            "
                "'backdrop_path':['http://a/1.jpg','http://a/2.jpg'],'category_id':'5','tmdb':'71446'}")));
        QCOMPARE(s.seriesId, 77);
        QCOMPARE(s.capa, std::nullopt);
        QCOMPARE(s.sinopse, std::optional<QString>(QString()));
        // The genre text is cut at commas, slashes, bars and semicolons and each piece is trimmed.
        // "Drama, Action/drama|Comedy;" gives Drama, Action, drama, Comedy and an empty piece; the
        // second drama repeats the first apart from case and is dropped, as is the empty piece,
        // and the first spelling stays.
        QCOMPARE(s.generos,
                 (QStringList{QStringLiteral("Drama"), QStringLiteral("Action"), QStringLiteral("Comedy")}));
        // From a list of backdrops only the first address is kept.
        QCOMPARE(s.backdrop, std::optional<QString>(QStringLiteral("http://a/1.jpg")));
        QCOMPARE(s.ultimaModificacao, std::nullopt);
        QCOMPARE(s.rating, std::optional<double>(8));
        QCOMPARE(s.tmdbId, std::optional<qint64>(71446));

        // The shapes are not interchangeable: a backdrop given as a plain text reads as none
        // although it holds an address, and genres given as a list read as no genres.
        const auto t =
            lerSerieListagem(j(q("{'series_id':1,'backdrop_path':'http://a/1.jpg','genre':['x']}")));
        QCOMPARE(t.backdrop, std::nullopt);
        QVERIFY(t.generos.isEmpty());
        QCOMPARE(lerSerieListagem(j(q("{'series_id':1,'backdrop_path':[]}"))).backdrop, std::nullopt);
    }

    void contaDoPainel() {
        const auto info =
            InfoContaPainel::deJson(j(q("{'user_info':{'username':'u','auth':1,'status':'Active',"
                                        "            "
                                        "'exp_date':'1767225600','is_trial':'0','active_cons':'0','max_"
                                        "connections':'2'},'server_info':{}}")));
        QVERIFY(info.autorizada);
        QCOMPARE(info.estado, QStringLiteral("Active"));
        QCOMPARE(info.expiraEm->toSecsSinceEpoch(), 1767225600);
        QCOMPARE(info.maxLigacoes, std::optional<qint64>(2));
        QCOMPARE(info.ligacoesAtivas, std::optional<qint64>(0));
        QVERIFY(!info.teste);
        QVERIFY(!info.expirada());

        // With exp_date null, the status alone has to mark the account as expired, and it does so
        // in capitals. The authorisation and trial flags are accepted as the text "1" as well.
        const auto texto =
            InfoContaPainel::deJson(j(q("{'user_info':{'auth':'1','status':'EXPIRED','exp_date':null,"
                                        "            'is_trial':'1'}}")));
        QVERIFY(texto.autorizada);
        QVERIFY(texto.expirada());
        QVERIFY(texto.teste);
        QCOMPARE(texto.expiraEm, std::nullopt);

        // Only the number 1 and the text "1" have been seen to authorise; a JSON true does not.
        QVERIFY(!InfoContaPainel::deJson(j(q("{'user_info':{'auth':true}}"))).autorizada);
        // A missing user_info is tolerated: the account reads as unknown and not authorised, with
        // no exception. The checks below show that a user_info of the wrong kind does throw, so
        // callers must tell the two cases apart.
        const auto semInfo = InfoContaPainel::deJson(j(q("{'server_info':{}}")));
        QCOMPARE(semInfo.estado, QStringLiteral("desconhecido"));
        QVERIFY(!semInfo.autorizada);
        // A user_info of any other kind is no record, an empty list included.
        QVERIFY_THROWS_EXCEPTION(ErroTipoValor, InfoContaPainel::deJson(j(q("{'user_info':[]}"))));
        QVERIFY_THROWS_EXCEPTION(ErroTipoValor, InfoContaPainel::deJson(j(q("{'user_info':'x'}"))));
        // 9,000,000,000,000 seconds would be 9e15 milliseconds, which still fits in 64 bits, so it
        // is a limit on the date that is tested here and not an arithmetic overflow.
        QVERIFY_THROWS_EXCEPTION(std::range_error,
                                 InfoContaPainel::deJson(j(q("{'user_info':{'exp_date':'9000000000000'}}"))));
    }

    // Nesting is bounded before anything is built, in the fast reading and in
    // the general one alike: a row nested thousands of levels deep would
    // overflow the stack of whatever walks it.
    void listagemAninhadaEmDemasia_data() {
        QTest::addColumn<int>("niveis");
        QTest::addColumn<QString>("charset");
        QTest::addColumn<bool>("aceite");
        // The listing's array and its row are two of the levels.
        QTest::newRow("no limite") << profundidadeMaximaJson - 2 << "utf-8" << true;
        QTest::newRow("um acima") << profundidadeMaximaJson - 1 << "utf-8" << false;
        QTest::newRow("latin-1 no limite") << profundidadeMaximaJson - 2 << "iso-8859-1" << true;
        QTest::newRow("latin-1 um acima") << profundidadeMaximaJson - 1 << "iso-8859-1" << false;
        QTest::newRow("70 000 níveis") << 70'000 << "utf-8" << false;
        // The minus sign is a flag, not a depth: the test nests 70,000 levels and adds the open
        // text because the number is negative.
        QTest::newRow("70 000 níveis e texto aberto") << -70'000 << "utf-8" << false;
    }
    void listagemAninhadaEmDemasia() {
        QFETCH(int, niveis);
        QFETCH(QString, charset);
        QFETCH(bool, aceite);
        // A negative count leaves a string open at the end: the fast reader
        // refuses the text for that, and the general one reads it.
        const int n = std::abs(niveis);
        // The nest is put under name, a key the channel reader uses, so an accepted listing must
        // also turn it into text. Nested under an unread key, it would test the depth limit but
        // not that conversion.
        QByteArray corpo = "[{\"stream_id\":1,\"name\":" + teste::aninhado(n) + "}]";
        if (niveis < 0) {
            corpo += "\"";
        }
        // The position of a reply decides what it is read as; the first is the live channels. The
        // other five are empty lists, so a failure can come only from the nested one.
        const RespostasListagem respostas{RespostaBrutaPainel{corpo, charset},     RespostaBrutaPainel{"[]", {}},
                                          RespostaBrutaPainel{"[]", {}}, RespostaBrutaPainel{"[]", {}},
                                          RespostaBrutaPainel{"[]", {}}, RespostaBrutaPainel{"[]", {}}};
        if (aceite) {
            const ListasFonte listas = converterListasFonte(respostas, QStringLiteral("f"));
            QCOMPARE(listas.canais.size(), 1);
            QCOMPARE(listas.canais.first().nome, teste::aninhadoTexto(n));
        } else {
            // Too much nesting fails the whole conversion, unlike a bad value, which costs one
            // entry. The exception type is the one for the limit, so an ordinary parse error would
            // not pass, not even in the row with the open text.
            QVERIFY_THROWS_EXCEPTION(ErroJsonExterno, converterListasFonte(respostas, QStringLiteral("f")));
        }
    }

    // Turning a list or record into text never recurses once per level.
    void textoDeValorAninhado() {
        // Covers each kind of value, empty lists and records included, and an escaped letter that
        // must come out as the letter itself. The library's own dump serves as the reference, so
        // commas, spacing and key order must match it exactly.
        const JsonPainel misto = j(q("{'a':[1,2.5,'x',null,true,{}],'b':{'c':[],'d':'\\u00e9'}}"));
        QCOMPARE(painel::comoTexto(&misto), QString::fromStdString(misto.dump()));
        JsonPainel fundo = JsonPainel::array();
        for (int i = 0; i < 300'000; ++i) {
            JsonPainel acima = JsonPainel::array();
            // Moving keeps the cost of each turn constant. A copy would walk the whole nest built
            // so far at every turn, and would do so recursively, which at this depth could
            // overflow the stack of the test itself.
            acima.push_back(std::move(fundo));
            fundo = std::move(acima);
        }
        const QString texto = painel::comoTexto(&fundo);
        // The loop wraps the innermost empty list 300,000 times, making 300,001 lists, and each of
        // them contributes one opening and one closing bracket.
        QCOMPARE(texto.size(), 2 * 300'001);
        QVERIFY(texto.startsWith(u"[[[") && texto.endsWith(u"]]]"));
    }

    void fichaAceite_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("aceite");
        // Having the keys is not enough: an empty info and an empty movie_data hold nothing to
        // show. One key inside info is enough, and so is a list of seasons or a record of
        // episodes, even when the season in it has no episodes. An auth of "0" refuses the reply
        // whatever else it brings, and so does a list at the top level.
        QTest::newRow("info vazio e movie_data vazio") << (q("{'info':[],'movie_data':{}}")) << false;
        QTest::newRow("info com uma chave") << (q("{'info':{'name':'x'}}")) << true;
        QTest::newRow("auth 0 com info") << (q("{'user_info':{'auth':'0'},'info':{'name':'x'}}")) << false;
        QTest::newRow("so seasons") << (q("{'seasons':[{'season_number':1}]}")) << true;
        QTest::newRow("episodes por temporada") << (q("{'info':[],'episodes':{'1':[]}}")) << true;
        QTest::newRow("lista") << (q("[{'info':{'a':1}}]")) << false;
        QTest::newRow("nada") << (q("{}")) << false;
    }
    void fichaAceite() {
        QFETCH(QByteArray, json);
        QFETCH(bool, aceite);
        QCOMPARE(fichaPainelAceite(JsonPainel::parse(json.toStdString())), aceite);
    }

    void chavesEOrdens() {
        // The key is the prefix, the source, a colon and the id. With no source the colon goes
        // too, giving "xm12" and not "xm:12", and a negative id keeps its sign.
        QCOMPARE(comporChaveTitulo(QStringLiteral("xe"), QStringLiteral("a1"), 0), QStringLiteral("xea1:0"));
        QCOMPARE(comporChaveTitulo(QStringLiteral("xm"), QString(), 12), QStringLiteral("xm12"));
        QCOMPARE(comporChaveTitulo(QStringLiteral("xs"), QStringLiteral("f"), -7), QStringLiteral("xsf:-7"));
        // Every title keeps its id: none has room to spare.
        const QString id = comporChaveTitulo(QStringLiteral("xm"), QStringLiteral("f0"), 100000);
        QCOMPARE(id, QStringLiteral("xmf0:100000"));
        // Equal capacity and size mean the text was allocated at its exact length. Building it by
        // repeated appending may leave spare room and break this check, though the key itself
        // would look right.
        QCOMPARE(id.capacity(), id.size());
        // The last part, that a season does not come before itself, is what std::sort requires of
        // a comparison; a "less than or equal" would break that requirement.
        QVERIFY(compararTemporadas(1, 2) && !compararTemporadas(2, 1) && !compararTemporadas(2, 2));
        Episodio a;
        a.numero = 3;
        Episodio b;
        b.numero = 10;
        // 3 against 10 tells numeric order from text order, in which "10" would come first.
        QVERIFY(compararEpisodios(a, b) && !compararEpisodios(b, a));
    }

    void etiquetarComFonte() {
        // Two sources may use the same category number, so the source goes in front of it. The
        // category's own id and a film's reference to it must be tagged in the same form, "a1:7",
        // or films would no longer find their category. The film's stream id stays as the panel
        // gave it, with the source held beside it.
        const auto cat =
            CategoriaListagem{QStringLiteral("7"), QStringLiteral("Filmes")}.comFonte(QStringLiteral("a1"));
        QCOMPARE(cat.id, QStringLiteral("a1:7"));
        QCOMPARE(cat.nome, QStringLiteral("Filmes"));
        const auto f =
            lerFilmeListagem(j(q("{'stream_id':1,'category_id':'7'}"))).comFonte(QStringLiteral("a1"));
        QCOMPARE(f.idCategoria, QStringLiteral("a1:7"));
        QCOMPARE(f.idFonte, QStringLiteral("a1"));
        QCOMPARE(f.streamId, 1);
    }

    void listaBruta() {
        // Objects are read, other elements skipped, in order.
        const auto lista = descodificarListaJson<CategoriaListagem>(
            q("[1,{'category_id':'1','category_name':'A'},'x',null,[{'category_id':'9'}],{'category_id':2}]"),
            QStringLiteral("utf-8"), lerCategoriaListagem);
        // Of the six elements only the two records count. The list holding a record is skipped
        // whole, so the id "9" inside it never appears.
        QCOMPARE(lista.size(), 2);
        QCOMPARE(lista[1].id, QStringLiteral("2"));
        // A top level that is not a list gives nothing.
        QVERIFY(descodificarListaJson<CategoriaListagem>(q("{'category_id':'1'}"), std::nullopt,
                                                         lerCategoriaListagem)
                    .isEmpty());
        // Latin-1 names (charset unknown or none) arrive intact.
        const QByteArray latin1 = "[{\"category_id\":1,\"category_name\":\"Not\xed"
                                  "cias\"}]";
        QCOMPARE(descodificarListaJson<CategoriaListagem>(latin1, std::nullopt, lerCategoriaListagem)[0].nome,
                 QStringLiteral("Notícias"));
        QCOMPARE(descodificarListaJson<CategoriaListagem>(latin1, QStringLiteral("windows-1252"),
                                                          lerCategoriaListagem)[0]
                     .nome,
                 QStringLiteral("Notícias"));
        // The same bytes declared UTF-8 or ASCII keep the entry, the byte they
        // cannot be read as replaced.
        const QString substituido = QStringLiteral("Not") + QChar(0xFFFD) + QStringLiteral("cias");
        QCOMPARE(descodificarListaJson<CategoriaListagem>(latin1, QStringLiteral("UTF-8"), lerCategoriaListagem)[0].nome,
                 substituido);
        QCOMPARE(descodificarListaJson<CategoriaListagem>(latin1, QStringLiteral("us-ascii"), lerCategoriaListagem)[0]
                     .nome,
                 substituido);
        // csUTF8 is a registered alias of UTF-8. If it were not recognised, the bytes C3 AD would
        // read as two Latin-1 characters instead of one í. The entry also has no category_id and
        // is still kept.
        QCOMPARE(descodificarListaJson<CategoriaListagem>("[{\"category_name\":\"Not\xc3\xad"
                                                          "cias\"}]",
                                                          QStringLiteral("csUTF8"), lerCategoriaListagem)[0]
                     .nome,
                 QStringLiteral("Notícias"));
    }

    void leituraRapidaIgualAGeral() {
        // The six-list conversion copies only the keys its readers use; the
        // records must equal those read from whole entries.
        const QByteArray filmes =
            q("[{'num':1,'name':'Matrix','stream_id':'5','stream_icon':'http://i/1.jpg',"
              "'rating':7.25,'tmdb_url':'https://www.themoviedb.org/movie/603','title':' M ',"
              "'year':1999,'added':'1600000000','category_id':'2','container_extension':null,"
              "'name':'Matrix Reloaded','extra':{'a':[1,2]}}]");
        const QByteArray series =
            q("[{'series_id':7,'name':'Dark','cover':null,'plot':'P','category_id':3,"
              "'releaseDate':'2017-12-01','rating':'8.7','tmdb_id':'70523',"
              "'last_modified':'1600000000','genre':'Drama; Sci-Fi','backdrop_path':['b']}]");
        const QByteArray canais = q("[{'stream_id':1,'name':'A','stream_icon':'x','category_id':1,"
                                    "'epg_channel_id':'a.pt','tv_archive':1}]");
        // The order is fixed: channels at 0, films at 2 and series at 4, with the lists between
        // them left empty here. Swapping two replies would have entries read by the wrong reader.
        const RespostasListagem respostas{{canais, QStringLiteral("utf-8")},
                                          {"[]", std::nullopt},
                                          {filmes, QStringLiteral("utf-8")},
                                          {"[]", std::nullopt},
                                          {series, std::nullopt},
                                          {"[]", std::nullopt}};
        const ListasFonte listas = converterListasFonte(respostas, QStringLiteral("f"));
        const auto geralFilmes =
            descodificarListaJson<FilmeListagem>(filmes, QStringLiteral("utf-8"), lerFilmeListagem);
        QCOMPARE(listas.filmes.size(), 1);
        // The six-list conversion stamps the source on its records and the general reading does
        // not, so the expected record has to be tagged before the two can be equal.
        QCOMPARE(listas.filmes[0], geralFilmes[0].comFonte(QStringLiteral("f")));
        QCOMPARE(listas.filmes[0].nome, QStringLiteral("Matrix Reloaded")); // a repeated key: the last value
        QCOMPARE(listas.filmes[0].tmdbId, std::optional<qint64>(603));
        QCOMPARE(listas.series[0],
                 descodificarListaJson<SerieListagem>(series, std::nullopt, lerSerieListagem)[0].comFonte(
                     QStringLiteral("f")));
        QCOMPARE(listas.canais[0],
                 descodificarListaJson<CanalListagem>(canais, std::nullopt, lerCanalListagem)[0].comFonte(
                     QStringLiteral("f")));
        // Local dates show the local wall time of the instant.
        QCOMPARE(listas.filmes[0].adicionado->toSecsSinceEpoch(), 1600000000);
        QCOMPARE(listas.filmes[0].adicionado->time(),
                 QDateTime::fromSecsSinceEpoch(1600000000, Qt::LocalTime).time());

        // What the fast parser refuses (an integer beyond 64 bits, a byte-order
        // mark) is read by the general one alike.
        const auto grande = descodificarListaJson<FilmeListagem>(
            q("[{'stream_id':1,'rating':123456789012345678901234567890}]"), QStringLiteral("utf-8"),
            lerFilmeListagem);
        QVERIFY(grande[0].rating.has_value());
        QVERIFY(*grande[0].rating > 1e29);
        QCOMPARE(descodificarListaJson<CategoriaListagem>("\xef\xbb\xbf[{\"category_id\":1}]",
                                                          QStringLiteral("utf-8"), lerCategoriaListagem)
                     .size(),
                 1);
    }

    void leituraEmPartesComoCorridaACorrida_data() {
        QTest::addColumn<QByteArray>("corpo");
        // The failure the listing must end with; empty: none.
        QTest::addColumn<QByteArray>("falha");
        // Without a failure: the films kept, and those left out.
        QTest::addColumn<int>("lidos");
        QTest::addColumn<int>("ignorados");
        const int n = 15000;
        // Builds a rewriter that replaces the record at one position and leaves the others alone.
        // It holds on to the pointer it is given, which is sound for the string literals used
        // here.
        auto em = [](int posicao, const char *registo) {
            return [posicao, registo](int i, QByteArray &r) {
                if (i == posicao) {
                    r = registo;
                }
            };
        };
        // Applies both rewriters to each record in turn; should they aim at the same position, the
        // second one wins.
        auto duas = [](auto a, auto b) {
            return [a, b](int i, QByteArray &r) {
                a(i, r);
                b(i, r);
            };
        };
        QTest::newRow("válida") << filmesGrandes(n, [](int, QByteArray &) {}) << QByteArray() << n << 0;
        // One bad value costs its entry, wherever it falls.
        QTest::newRow("id que não é número numa parte adiantada")
            << filmesGrandes(n, em(n * 4 / 5, "{'stream_id':'abc','name':'X'}")) << QByteArray() << n - 1 << 1;
        // 1e400 is beyond what a double can hold, and the id is 2 to the power of 100, beyond 64
        // bits. They sit at records 3,750 and 11,250, so the counts of separate parts have to be
        // added up to reach 2.
        QTest::newRow("número fora de alcance e id de 100 bits")
            << filmesGrandes(n, duas(em(n / 4, "{'stream_id':4,'rating':1e400}"),
                                     em(n * 3 / 4, "{'stream_id':1267650600228229401496703205376}")))
            << QByteArray() << n - 2 << 2;
        // An icon of the wrong kind is repaired to none, so the entry stays and nothing is counted
        // as left out.
        QTest::newRow("valor de outro tipo")
            << filmesGrandes(n, em(n / 2, "{'stream_id':1,'stream_icon':[1]}")) << QByteArray() << n << 0;
        // Quotes, brackets and commas inside texts, after escaped quotes and
        // backslashes, are no cut between elements.
        QTest::newRow("textos com aspas, barras e chavetas")
            << filmesGrandes(n,
                             [](int i, QByteArray &r) {
                                 if (i % 13 == 0) {
                                     // Once the quotes are swapped, the name is "A \"},{\"[ \\".
                                     // The escaped quotes do not end the text, but the last quote
                                     // does, since the backslash before it is itself escaped. A
                                     // search for cuts that merely looks at the preceding
                                     // character would get one of the two wrong.
                                     r = "{'stream_id':" + QByteArray::number(i) +
                                         ",'name':'A \\'},{\\'[ \\\\','descricao':'\\\\','x':'],\\\\\\'}'}";
                                 }
                             })
            << QByteArray() << n << 0;
        // Every place where an element seems to end lies inside a text: no
        // part may start there.
        auto fimNoTexto = [](int, QByteArray &r) { r.replace("xxxxxxxx", "},{ }, {x},{"); };
        // Each description of 200 x's holds 25 groups of eight, and each group becomes a run of
        // false element ends. Wherever a part would like to start within a description, the
        // nearest "},{" is a trap.
        QTest::newRow("fins de elemento dentro de todos os textos")
            << filmesGrandes(n, fimNoTexto) << QByteArray() << n << 0;
        QTest::newRow("fins de elemento em textos e texto partido")
            << filmesGrandes(n, duas(fimNoTexto, em(n * 2 / 3, "{'stream_id':}"))) << QByteArray("parse_error")
            << 0 << 0;
        // The replacement works on the finished reply, so it widens the real separators between
        // records. A search for the exact bytes "},{" would find no place to cut.
        QTest::newRow("elementos separados por espaços e linhas")
            << filmesGrandes(n, [](int, QByteArray &) {}).replace("},{", "}\n ,\r\n\t{") << QByteArray() << n << 0;
        // Broken JSON is no bad value: the listing fails as before.
        QTest::newRow("valor de outro tipo antes de texto partido")
            << filmesGrandes(
                   n, duas(em(n / 2, "{'stream_id':1,'stream_icon':[1]}"), em(n * 9 / 10, "{'stream_id':}")))
            << QByteArray("parse_error") << 0 << 0;
        // The reverse of the row before, with the broken text at record 5,000 and the odd value at
        // 10,000. The result must not depend on which part finishes first or on which of the two
        // comes first.
        QTest::newRow("texto partido antes de valor de outro tipo")
            << filmesGrandes(
                   n, duas(em(n / 3, "{'stream_id':}"), em(n * 2 / 3, "{'stream_id':1,'stream_icon':[1]}")))
            << QByteArray("parse_error") << 0 << 0;
        QTest::newRow("texto depois do fim")
            << filmesGrandes(n, [](int, QByteArray &) {}) + "x" << QByteArray("parse_error") << 0 << 0;
    }
    void leituraEmPartesComoCorridaACorrida() {
        // A large UTF-8 reply is read in parts side by side; the same bytes as
        // Latin-1 are read one run after the other. Records, their order and
        // the failure that ends a listing must be the same.
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArray, falha);
        // Guards the fixture itself. Were it to shrink, both replies might be read whole, and the
        // comparison would pass without having tried the reading by parts.
        QVERIFY(corpo.size() > 4 * 1024 * 1024);
        QList<FilmeListagem> emPartes;
        QList<FilmeListagem> corridaACorrida;
        const QString erroEmPartes = lerFilmes(corpo, QStringLiteral("utf-8"), emPartes);
        const QString erroCorridas = lerFilmes(corpo, QStringLiteral("iso-8859-1"), corridaACorrida);
        // The library's parse errors name the place where reading stopped, so equal texts also
        // mean equal positions: a failure found inside a part must be reported as if the reply had
        // been read from its start.
        QCOMPARE(erroEmPartes, erroCorridas);
        QVERIFY2(erroEmPartes.contains(QString::fromLatin1(falha)), qPrintable(erroEmPartes));
        // Needed beside the check above, because any text contains the empty one: without it, an
        // unexpected failure would pass in a row that expects none.
        QCOMPARE(erroEmPartes.isEmpty(), falha.isEmpty());
        QCOMPARE(emPartes.size(), corridaACorrida.size());
        for (qsizetype i = 0; i < emPartes.size(); ++i) {
            QCOMPARE(emPartes[i], corridaACorrida[i]);
        }
        if (falha.isEmpty()) {
            QFETCH(int, lidos);
            QFETCH(int, ignorados);
            QCOMPARE(emPartes.size(), lidos);
            ListasFonte listas;
            // Converts once more because lerFilmes hands back the films alone, while the number of
            // entries left out is kept in the lists object.
            converterRespostaListagem(2, RespostaBrutaPainel{corpo, QStringLiteral("utf-8")}, QStringLiteral("f"),
                                      listas);
            QCOMPARE(listas.entradasIgnoradas, qsizetype(ignorados));
        }
    }

    // A listing's replies are let go once read, but only the bytes the
    // reading was handed alone: a caller that keeps its own copy of a large
    // reply finds it as it was, after every freeing the reading started is done.
    void respostaPartilhadaFicaIntacta() {
        const QByteArray filmes = filmesGrandes(15000, [](int, QByteArray &) {});
        QVERIFY(filmes.size() > 4 * 1024 * 1024);
        // This copy shares its bytes with `filmes`, as QByteArray does until one of them is
        // written to. The next line, built from pointer and size, makes a separate copy that
        // nothing done to the shared bytes can reach, so it serves as the reference.
        const QByteArray copiaDoChamador = filmes;
        const QByteArray original(filmes.constData(), filmes.size());
        RespostasListagem respostas;
        for (int i = 0; i < kRespostasListagem; ++i) {
            respostas.append(
                RespostaBrutaPainel{i == 2 ? filmes : QByteArray("[]"), QStringLiteral("utf-8")});
        }
        const ListasFonte listas = converterListasFonte(respostas, QStringLiteral("f"));
        // Freeing goes on in the global thread pool after the conversion returns. Comparing before
        // the pool is idle could miss damage that comes a moment later.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(copiaDoChamador, original);
        QList<FilmeListagem> lidos;
        // The expected films are read from the separate copy, so they stay right even if the
        // shared bytes had been altered.
        QCOMPARE(lerFilmes(original, QStringLiteral("utf-8"), lidos), QString());
        QCOMPARE(listas.filmes.size(), lidos.size());
        for (qsizetype i = 0; i < lidos.size(); ++i) {
            QCOMPARE(listas.filmes[i], lidos[i]);
        }
    }

    // One bad value in a listing of 1,000 entries costs that entry, not the
    // listing: a number beyond any range and an id beyond 64 bits leave their
    // entry out (and are counted), a numeric guide id and an invalid UTF-8
    // byte are repaired, and stray closing braces change nothing. The general
    // readers over parsed values and the fast readers over simdjson's give the
    // same records and the same count, for a small listing read whole and a
    // large one read in parts.
    void umValorMauCustaSoASuaEntrada_data() {
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<int>("lidas");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("epg");
        // 5,000 bytes of padding in each of 999 good entries make nearly 5 MB, above the 4 MiB
        // mark; with none the listing is far below it. The same bad entries thus go through both
        // sizes.
        for (const int enchimento : {0, 5000}) {
            // The word in the row's name is more than a label: the test looks for "grande" in it
            // to choose the padding, so the two must change together.
            const QByteArray tamanho = enchimento ? " (listagem grande)" : " (listagem pequena)";
            QTest::addRow("número 1e400%s", tamanho.constData())
                << QByteArray("{\"num\":500,\"name\":\"Canal 501\",\"stream_id\":501,\"tv_archive_duration\":1e400}")
                << 999 << QString() << QString();
            QTest::addRow("stream_id de 100 bits%s", tamanho.constData())
                << QByteArray("{\"num\":500,\"name\":\"Canal 501\",\"stream_id\":1267650600228229401496703205376}")
                << 999 << QString() << QString();
            QTest::addRow("epg_channel_id numérico%s", tamanho.constData())
                << QByteArray("{\"num\":500,\"name\":\"Canal 501\",\"stream_id\":501,\"epg_channel_id\":501}")
                << 1000 << QStringLiteral("Canal 501") << QStringLiteral("501");
            // The byte C3 announces a second byte that "(" cannot be, so C3 alone is replaced and
            // the bracket after it survives.
            QTest::addRow("byte UTF-8 inválido%s", tamanho.constData())
                << QByteArray("{\"num\":500,\"name\":\"Canal \xC3(501\",\"stream_id\":501,\"epg_channel_id\":\"c501.pt\"}")
                << 1000 << QStringLiteral("Canal \uFFFD(501") << QStringLiteral("c501.pt");
            // Closing braces inside a text and in nested values: the entries
            // after it still follow it, with nothing left between them.
            QTest::addRow("chavetas a mais%s", tamanho.constData())
                << QByteArray("{\"num\":500,\"name\":\"Canal }}} 501\",\"stream_id\":501,\"epg_channel_id\":\"c501.pt\","
                              "\"extra\":{\"a\":{},\"b\":[{},{\"c\":\"}\"}]}}")
                << 1000 << QStringLiteral("Canal }}} 501") << QStringLiteral("c501.pt");
        }
    }
    void umValorMauCustaSoASuaEntrada() {
        QFETCH(QByteArray, entrada);
        QFETCH(int, lidas);
        QFETCH(QString, nome);
        QFETCH(QString, epg);
        const int enchimento = QByteArray(QTest::currentDataTag()).contains("grande") ? 5000 : 0;
        const QByteArray corpo = canaisCom(1000, 500, entrada, enchimento);
        // Checks both sizes in one go: the padded listing must be above 4 MiB and the plain one
        // must not be.
        QCOMPARE(corpo.size() > 4 * 1024 * 1024, enchimento > 0);
        const QString fonte = QStringLiteral("f");

        ListasFonte rapida;
        converterRespostaListagem(0, RespostaBrutaPainel{corpo, QStringLiteral("utf-8")}, fonte, rapida);
        // Starts at a value no count can have, so a reading that never sets it fails the
        // comparison below, even in rows where nothing is left out.
        qsizetype ignoradas = -1;
        QList<CanalListagem> geral = descodificarListaJson<CanalListagem>(corpo, QStringLiteral("utf-8"),
                                                                         lerCanalListagem, &ignoradas);
        for (CanalListagem &c : geral) {
            c = c.comFonte(fonte);
        }
        QCOMPARE(rapida.canais.size(), qsizetype(lidas));
        QCOMPARE(rapida.entradasIgnoradas, qsizetype(1000 - lidas));
        QCOMPARE(ignoradas, qsizetype(1000 - lidas));
        QCOMPARE(geral, rapida.canais);
        // The entries around the bad one are there, in order.
        QCOMPARE(rapida.canais[499].streamId, 500);
        // Entry 501 has id 502. When the bad entry is left out, what follows moves up by one and
        // that id is found at index 500; when it is repaired, it stays at 501.
        QCOMPARE(rapida.canais[lidas == 1000 ? 501 : 500].streamId, 502);
        if (lidas == 1000) {
            QCOMPARE(rapida.canais[500].streamId, 501);
            QCOMPARE(rapida.canais[500].nome, nome);
            QCOMPARE(rapida.canais[500].epgId, std::optional<QString>(epg));
        }
    }

    void listaBrutaInvalida_data() {
        QTest::addColumn<QByteArray>("corpo");
        // An error page, a reply cut short and an empty body must each be seen as a failure, not
        // as a panel with no categories. In the cut reply the first entry is complete, yet it is
        // not salvaged.
        QTest::newRow("html") << QByteArray("<html><body>403 Forbidden</body></html>");
        QTest::newRow("truncado") << (q("[{'category_id':'1'},{'category_id':"));
        QTest::newRow("vazio") << QByteArray();
    }
    void listaBrutaInvalida() {
        QFETCH(QByteArray, corpo);
        QVERIFY_THROWS_EXCEPTION(
            nlohmann::json::parse_error,
            descodificarListaJson<CategoriaListagem>(corpo, QStringLiteral("utf-8"), lerCategoriaListagem));
    }

    void excecao() {
        // The reason is derived from the refused credentials when none is given, and the origin is
        // the panel by default. The third construction shows that a reason given explicitly wins
        // over the derived one.
        const XtreamException recusa(QStringLiteral("x"), {.credenciaisRecusadas = true});
        QCOMPARE(recusa.motivo(), MotivoFalha::credenciaisRecusadas);
        QCOMPARE(recusa.origem(), OrigemFalha::painel);
        QCOMPARE(XtreamException(QStringLiteral("x")).motivo(), MotivoFalha::outro);
        QCOMPARE(XtreamException(QStringLiteral("x"),
                                 {.credenciaisRecusadas = true, .motivo = MotivoFalha::semRede})
                     .motivo(),
                 MotivoFalha::semRede);
        const XtreamException e(QStringLiteral("painel respondeu 404"), {.estadoHttp = 404});
        // The text carries the type's name in front and what() returns the same in UTF-8, while
        // mensagem() gives the bare message, as the checks below show.
        QCOMPARE(e.texto(), QStringLiteral("XtreamException: painel respondeu 404"));
        QCOMPARE(QString::fromUtf8(e.what()), e.texto());

        // The first argument stands for an expired subscription and the second for refused
        // credentials. When both hold, expiry wins and the credentials are not reported as
        // refused, so code that looks at that flag does not take the password for the problem.
        const auto ambos = XtreamException::semLigacao(true, true);
        QCOMPARE(ambos.mensagem(), QStringLiteral("subscrição expirada"));
        QCOMPARE(ambos.motivo(), MotivoFalha::subscricaoExpirada);
        QVERIFY(!ambos.credenciaisRecusadas());
        const auto recusadas = XtreamException::semLigacao(false, true);
        QVERIFY(recusadas.credenciaisRecusadas());
        QCOMPARE(recusadas.mensagem(), QStringLiteral("credenciais recusadas pelo painel"));
        const auto nenhuma = XtreamException::semLigacao(false, false);
        QCOMPARE(nenhuma.motivo(), MotivoFalha::nenhumaLista);
        QCOMPARE(nenhuma.mensagem(), QStringLiteral("não foi possível ligar a nenhuma das listas"));
        QCOMPARE(textoMotivo(MotivoFalha::semResposta), QStringLiteral("MotivoFalha.semResposta"));
        QCOMPARE(textoOrigem(OrigemFalha::listaM3u), QStringLiteral("OrigemFalha.listaM3u"));
    }
};

// Starts the tests with a core application and no graphical interface. The class is declared in a
// source file, so the generated .moc has to be included after it for its slots to be found.
QTEST_GUILESS_MAIN(TesteLeitoresPainel)
#include "teste_leitores_painel.moc"
