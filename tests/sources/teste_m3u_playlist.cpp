// M3U playlists as they come in the wild: reading, classification, stable ids
// and the conversion into listing records.
#include "utilitarios_teste.h"
#include "net/gzip_limitado.h"
#include "sources/m3u/lista_m3u.h"
#include "sources/m3u/playlist_m3u.h"
#include "sources/xtream/xtream_exception.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <zlib.h>

using namespace zuna;

using zuna::teste::esperarQue;
using zuna::teste::falhaDe;
using zuna::teste::gzip;

namespace {

// A playlist in the shape providers serve: header with a guide address, live
// channels with tvg attributes, VLC options, #EXTGRP, films and episodes.
const char *playlistReal = "\xEF\xBB\xBF#EXTM3U url-tvg=\"http://epg.exemplo/guide.xml.gz\" tvg-shift=0\r\n"
                           "#EXTINF:-1 tvg-id=\"news.uk\" tvg-name=\"News HD\" tvg-logo=\"http://img/news.png\" "
                           "group-title=\"Canais\",News\r\n"
                           "#EXTVLCOPT:http-user-agent=Mozilla/5.0\r\n"
                           "#EXTVLCOPT:http-referrer=http://exemplo/\r\n"
                           "http://srv.exemplo:8080/live/user/pass/101.ts\r\n"
                           "#EXTINF:-1 tvg-id=\"\" group-title=\"Desporto;Futebol\",Sport TV 1 FHD\r\n"
                           "#EXTGRP:Desporto\r\n"
                           "http://cdn.exemplo/hls/sport1/index.m3u8?token=abc|Referer=http://exemplo/\r\n"
                           "#EXTINF:0,Sem Grupo\r\n"
                           "http://srv.exemplo:8080/user/pass/102\r\n"
                           "\r\n"
                           "#EXTINF:-1 tvg-logo=\"http://img/m.jpg\" group-title=\"Filmes | Ação\",O Filme (2019) "
                           "1080p\r\n"
                           "http://srv.exemplo:8080/movie/user/pass/2001.mkv\r\n"
                           "#EXTINF:-1 group-title=\"Séries\" tvg-logo=\"  \",Dark S01E02\r\n"
                           "http://srv.exemplo:8080/series/user/pass/3002.mp4\r\n"
                           "#EXTINF:-1 group-title=\"Séries\" tvg-logo=\"http://img/dark.jpg\",Dark S01E01\r\n"
                           "http://srv.exemplo:8080/series/user/pass/3001.mp4\r\n"
                           "#EXTINF:-1 group-title=\"Séries\",Dark S01E01\r\n"
                           "http://srv.exemplo:8080/series/user/pass/3099.mp4\r\n"
                           "#EXTINF:-1 group-title=\"Séries\",dark   S02E01\r\n"
                           "http://srv.exemplo:8080/series/user/pass/3003.mkv\r\n"
                           "#EXTINF:-1 group-title=\"Séries Antigas\",Dark S01E01\r\n"
                           "http://outro.exemplo/series/u/p/4001.mp4\r\n"
                           "http://orfao.exemplo/sem/extinf.ts\r\n";

} // namespace

// Two layers are tested here without a network. lerPlaylistM3u turns decoded text into classified
// entries and keeps repeats; converterListaM3u takes raw bytes, decodes them, drops repeats and
// builds the records and id tables. A wrong count in the second may therefore start in the first.
class TesteM3uPlaylist : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leEntradasEAtributosReais() {
        // The reader takes text, so the bytes are decoded first; the fixture begins with a UTF-8
        // byte order mark that must not hide the #EXTM3U header.
        const PlaylistM3u p = lerPlaylistM3u(descodificarTextoLista(playlistReal));
        QCOMPARE(p.urlGuia, QStringLiteral("http://epg.exemplo/guide.xml.gz"));
        // News, Sport TV and the entry without a group. The last address in the fixture has no
        // #EXTINF before it and yields nothing.
        QCOMPARE(p.aoVivo.size(), 3);
        const ParsedItem &news = p.aoVivo[0];
        QCOMPARE(news.titulo, QStringLiteral("News HD")); // tvg-name wins as the title
        QCOMPARE(news.entrada.nome, QStringLiteral("News"));
        QCOMPARE(news.entrada.tvgId, QStringLiteral("news.uk"));
        QCOMPARE(news.entrada.tvgLogo, QStringLiteral("http://img/news.png"));
        // #EXTVLCOPT lines between #EXTINF and the address do not lose the entry.
        QCOMPARE(news.entrada.url, QStringLiteral("http://srv.exemplo:8080/live/user/pass/101.ts"));
        // The attribute is kept whole, semicolon included, and the #EXTGRP line that follows with
        // "Desporto" does not replace it.
        QCOMPARE(p.aoVivo[1].entrada.groupTitle, QStringLiteral("Desporto;Futebol"));
        // An attribute present but empty gives an empty text, while a missing one, like the group
        // two checks below, gives no value. The converter later turns the empty guide id into no
        // value too.
        QCOMPARE(p.aoVivo[1].entrada.tvgId, QString());
        QCOMPARE(p.aoVivo[1].entrada.url,
                 QStringLiteral("http://cdn.exemplo/hls/sport1/index.m3u8?token=abc|Referer=http://exemplo/"));
        QCOMPARE(p.aoVivo[2].entrada.groupTitle, std::nullopt);
        // One film and five episodes. The repeated "Dark S01E01" is still counted, because
        // dropping repeats is the converter's work.
        QCOMPARE(p.aPedido.size(), 6);
        QCOMPARE(p.aPedido[0].tipo, M3UKind::movie);
        // The title loses the year and the quality mark, and the year moves to a field of its own.
        // The full name stays in the entry.
        QCOMPARE(p.aPedido[0].titulo, QStringLiteral("O Filme"));
        QCOMPARE(p.aPedido[0].ano, 2019);
        // The on-demand items keep file order at this stage, so S01E02 comes right after the film
        // and before S01E01.
        QCOMPARE(p.aPedido[1].paraTexto(), QStringLiteral("ParsedItem(kind: M3UKind.episode, title: \"Dark\", S1E2)"));
        QCOMPARE(news.entrada.paraTexto(), QStringLiteral("M3UEntry(name: News, group: Canais)"));
    }

    void finsDeLinhaEBom_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray corpo = "#EXTM3U\n#EXTINF:-1 group-title=\"A\",Um\nhttp://h/1.ts\n#EXTINF:-1,Dois\nhttp://h/2.ts\n";
        QByteArray crlf = corpo;
        crlf.replace("\n", "\r\n");
        QByteArray cr = corpo;
        cr.replace("\n", "\r");
        QTest::newRow("LF") << corpo;
        QTest::newRow("CRLF") << crlf;
        QTest::newRow("CR") << cr;
        QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF") + corpo;
        // Blank lines and spaces in front of the header are skipped; the header need not be the
        // first bytes.
        QTest::newRow("linhas em branco e espaços") << QByteArray("\n\n   ") + corpo;
        // converterListaM3u receives bytes without a file name or content type, so it must
        // recognise gzip from the data itself.
        QTest::newRow("gzip") << gzip(crlf);
    }
    void finsDeLinhaEBom() {
        QFETCH(QByteArray, bytes);
        const ListaM3u lista = converterListaM3u(bytes);
        QCOMPARE(lista.canais.size(), 2);
        QCOMPARE(lista.canais[0].nome, QStringLiteral("Um"));
        QCOMPARE(lista.canais[1].nome, QStringLiteral("Dois"));
        // The second entry has no group-title and lands in the converter's own category for such
        // entries.
        QCOMPARE(lista.canais[1].idCategoria, QStringLiteral("Sem categoria"));
    }

    void textoQueNaoEhPlaylist_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("vazio") << QString();
        QTest::newRow("só espaços") << QStringLiteral("  \r\n \n");
        // Well-formed entries are not enough: without the #EXTM3U header the text is refused.
        QTest::newRow("sem cabeçalho") << QStringLiteral("#EXTINF:-1,Um\nhttp://h/1.ts\n");
        QTest::newRow("html") << QStringLiteral("<html><body>403</body></html>");
    }
    void textoQueNaoEhPlaylist() {
        QFETCH(QString, texto);
        // The same input goes through both layers. The reader throws its own format error, and the
        // converter must replace it with an XtreamException that carries a reason and an origin,
        // the type the client's callers handle.
        try {
            lerPlaylistM3u(texto);
            QFAIL("devia falhar");
        } catch (const M3UFormatException &e) {
            QCOMPARE(e.paraTexto(), QStringLiteral("M3UFormatException: Ficheiro não começa com #EXTM3U — não "
                                                   "parece ser uma playlist M3U válida."));
        }
        try {
            converterListaM3u(texto.toUtf8());
            QFAIL("devia falhar");
        } catch (const XtreamException &e) {
            QCOMPARE(e.texto(), QStringLiteral("XtreamException: o link não devolveu uma lista M3U (falta #EXTM3U)"));
            QCOMPARE(e.motivo(), MotivoFalha::naoEhM3u);
            QCOMPARE(e.origem(), OrigemFalha::listaM3u);
        }
    }

    void latin1EUtf8Danificado() {
        // A list saved in Latin-1: accents must survive, not turn into U+FFFD.
        const QByteArray latin1 = "#EXTM3U\n#EXTINF:-1 group-title=\"Notícias\",Canal Ação\nhttp://h/1.ts\n";
        // Despite its name the constant holds the UTF-8 of the source file; toLatin1() is what
        // makes the one-byte accents under test.
        const ListaM3u l = converterListaM3u(QString::fromUtf8(latin1).toLatin1());
        QCOMPARE(l.canais[0].nome, QStringLiteral("Canal Ação"));
        QCOMPARE(l.categoriasCanais[0].nome, QStringLiteral("Notícias"));
        // A UTF-8 list with one stray byte keeps its UTF-8 and marks the bad byte.
        QByteArray misto = "#EXTM3U\n#EXTINF:-1,Ação \xFF\nhttp://h/1.ts\n";
        // The byte 0xFF cannot occur in UTF-8. Reading the whole text as Latin-1 because of it
        // would spoil the accents of "Ação", so only that byte is replaced.
        const ListaM3u m = converterListaM3u(misto);
        QCOMPARE(m.canais[0].nome, QStringLiteral("Ação \uFFFD"));
    }

    // Three cases in one text: commas inside a quoted value and in the name, an #EXTINF without a
    // colon, and a broken #EXTINF between a good one and its address.
    void nomeEAtributos() {
        const PlaylistM3u p = lerPlaylistM3u(QStringLiteral(
            "#EXTM3U\n"
            "#EXTINF:-1 tvg-name=\"A, B\" TVG-ID=\"x\" tvg-id=\"y\",Olá, mundo, fim\nhttp://h/1.ts\n"
            "#EXTINF sem dois pontos\nhttp://h/2.ts\n"
            "#EXTINF:-1 tvg-id=\"z\",Z\n#EXTINF:quebrado\nhttp://h/3.ts\n"));
        // The #EXTINF without a colon starts no entry, so the address 2.ts after it is dropped,
        // leaving the first entry and "Z".
        QCOMPARE(p.aoVivo.size(), 2);
        QCOMPARE(p.aoVivo[0].entrada.nome, QStringLiteral("fim")); // text after the last comma
        QCOMPARE(p.aoVivo[0].entrada.tvgId, QStringLiteral("y"));  // keys lower-cased, later wins
        // A broken #EXTINF leaves the pending entry pending.
        QCOMPARE(p.aoVivo[1].entrada.nome, QStringLiteral("Z"));
        QCOMPARE(p.aoVivo[1].entrada.url, QStringLiteral("http://h/3.ts"));
    }

    // The four kept keys in any letter case, and only as whole keys: a key
    // that ends like one, or one run into the value before it, is another.
    void chavesDosAtributos_data() {
        QTest::addColumn<QString>("atributos");
        QTest::addColumn<QString>("esperado"); // id|name|logo|group, "-" for none
        QTest::newRow("minusculas") << "tvg-id=\"i\" tvg-name=\"n\" tvg-logo=\"l\" group-title=\"g\""
                                    << "i|n|l|g";
        QTest::newRow("maiusculas") << "TVG-ID=\"i\" TVG-NAME=\"n\" TVG-LOGO=\"l\" GROUP-TITLE=\"g\""
                                    << "i|n|l|g";
        QTest::newRow("mistas") << "Tvg-Id=\"i\" tvG-nAme=\"n\" tVg-LoGo=\"l\" Group-Title=\"g\""
                                << "i|n|l|g";
        // A prefix makes a different key, even when the rest matches to the letter, so nothing is
        // picked up.
        QTest::newRow("so o fim") << "xtvg-id=\"i\" atvg-name=\"n\" _tvg-logo=\"l\" my-group-title=\"g\""
                                  << "-|-|-|-";
        QTest::newRow("outras letras") << "tvg-ie=\"i\" tvg-nime=\"n\" tvg_logo=\"l\" group-titlf=\"g\""
                                       << "-|-|-|-";
        // The closing quote is enough to end a value: with no space after it, tvg-logo and
        // group-title are still read as keys of their own.
        QTest::newRow("colado ao valor") << "tvg-id=\"i\"tvg-logo=\"l\"group-title=\"g\""
                                         << "i|-|l|g";
        // A value without a key is passed over and does not disturb the attribute after it.
        QTest::newRow("sem chave") << "=\"x\" tvg-id=\"i\""
                                   << "i|-|-|-";
        // A letter outside ASCII also belongs to the key it touches, so the first two are unknown
        // keys and tvg-name alone is kept.
        QTest::newRow("nao ascii antes") << "\u00e9tvg-id=\"i\" \u017ftvg-logo=\"l\" tvg-name=\"n\""
                                         << "-|n|-|-";
    }
    void chavesDosAtributos() {
        QFETCH(QString, atributos);
        QFETCH(QString, esperado);
        const PlaylistM3u p = lerPlaylistM3u(QStringLiteral("#EXTM3U\n#EXTINF:-1 ") + atributos +
                                             QStringLiteral(",Nome\nhttp://h/1.ts\n"));
        QCOMPARE(p.aoVivo.size(), 1);
        const M3UEntry &e = p.aoVivo[0].entrada;
        // A dash stands for no value, which keeps a missing attribute distinct from an empty one
        // in the joined text compared below.
        const auto valor = [](const std::optional<QString> &v) { return v.value_or(QStringLiteral("-")); };
        QCOMPARE(valor(e.tvgId) + u'|' + valor(e.tvgName) + u'|' + valor(e.tvgLogo) + u'|' +
                     valor(e.groupTitle),
                 esperado);
    }

    // Each row gives group, name and address, then the kind, the cleaned title, and the season and
    // episode, where -1 means none. Together the rows fix which hint wins when the group, the name
    // and the address disagree.
    void classificacao_data() {
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("temporada");
        QTest::addColumn<int>("episodio");
        const int L = int(M3UKind::live), F = int(M3UKind::movie), E = int(M3UKind::episode);
        // The file extension outweighs the group: .MKV makes it a film inside "Canais", in
        // capitals and with a query behind it.
        QTest::newRow("mkv em Canais") << "Canais" << "Coisa" << "http://h/x/filme.MKV?token=1" << F << "Coisa" << -1 << -1;
        // An .m3u8 address can be a channel or a film. The group name alone does not make it a
        // film; the next row shows that a year in the name does.
        QTest::newRow("m3u8 em Filmes sem ano") << "Filmes" << "Canal Filmes" << "http://h/a.m3u8" << L << "Canal Filmes" << -1 << -1;
        QTest::newRow("m3u8 em Filmes com ano") << "Filmes" << "Clássico 1984" << "http://h/a.m3u8?x=1" << F << "Clássico" << -1 << -1;
        QTest::newRow("Dark em Series") << "Series" << "Dark S01E02" << "http://h/s/1.mp4" << E << "Dark" << 1 << 2;
        // "24x7" has the form of season and episode but means round the clock, so it must not be
        // split off the title.
        QTest::newRow("24x7 não é episódio") << "" << "Simpsons 24x7" << "http://h/l/9.ts" << L << "Simpsons 24x7" << -1 << -1;
        QTest::newRow("1x03") << "" << "Friends - 1x03" << "http://h/l/9.ts" << E << "Friends" << 1 << 3;
        // Once the episode mark is removed no series title is left, so the item is not an episode;
        // it stays a film and keeps the mark as its title.
        QTest::newRow("só S01E01") << "VOD" << "S01E01" << "http://h/a/1.mp4" << F << "S01E01" << -1 << -1;
        // The word LIVE outweighs the year, and the title stays untouched. Compare "ano solto"
        // below, where a year alone turns a .ts address into a film.
        QTest::newRow("live ganha a ano") << "" << "Jogo 2024 LIVE" << "http://h/l/1.ts" << L << "Jogo 2024 LIVE" << -1 << -1;
        QTest::newRow("FHD") << "" << "Sport 1 FHD" << "http://h/l/1" << L << "Sport 1 FHD" << -1 << -1;
        // The part after the bar holds player options. It must be set aside before the extension
        // is read, or .mp4 would not be found at the end.
        QTest::newRow("referer numa película") << "Canais" << "Um Filme" << "http://h/f/1.mp4|Referer=http://r/" << F << "Um Filme" << -1 << -1;
        QTest::newRow("SÉRIES maiúsculas") << "SÉRIES" << "Lost 2004" << "http://h/s.m3u8" << F << "Lost" << -1 << -1;
        // Names in other scripts: word boundaries follow the letters of every script.
        QTest::newRow("cirílico episódio") << "Сериалы" << "Тьма S01E02" << "http://h/s/1.ts" << E << "Тьма" << 1 << 2;
        QTest::newRow("cirílico live") << "Россия" << "Первый канал HD" << "http://h/l/1.ts" << L << "Первый канал HD" << -1 << -1;
        // "HD" attached to Cyrillic letters is part of the word. A boundary test that knew only
        // ASCII letters would see a word start there.
        QTest::newRow("cirílico colado") << "" << "СериалHD" << "http://h/l/1.ts" << L << "СериалHD" << -1 << -1;
        QTest::newRow("grego 1x03") << "" << "Σειρά 1x03" << "http://h/l/1.ts" << E << "Σειρά" << 1 << 3;
        // The same rule for episodes: with no space before it, "1x03" belongs to the Greek word
        // and the entry stays a channel.
        QTest::newRow("grego colado") << "" << "Σειρά1x03" << "http://h/l/1.ts" << L << "Σειρά1x03" << -1 << -1;
        QTest::newRow("árabe") << "مسلسلات" << "مسلسل S02E05" << "http://h/s/1.mp4" << E << "مسلسل" << 2 << 5;
        // The no-break spaces around the dash count as spaces, so the title ends up as "Série"
        // without a trailing separator.
        QTest::newRow("espaço duro") << "" << "Série\u00A0-\u00A0S01E04" << "http://h/s/1.mp4" << E << "Série" << 1 << 4;
        // A year counts only as a word of its own.
        QTest::newRow("ano colado") << "Canais" << "Tele2000 [Not 24/7]" << "http://h/live/u/p/1.ts" << L
                                    << "Tele2000 [Not 24/7]" << -1 << -1;
        QTest::newRow("ano colado em Filmes") << "Filmes" << "Canal2000" << "http://h/a.m3u8" << L << "Canal2000" << -1 << -1;
        // With no group and a plain .ts address, the separate year is enough to make a film, and
        // it is taken out of the title.
        QTest::newRow("ano solto") << "" << "Tele 2000" << "http://h/l/1.ts" << F << "Tele" << -1 << -1;
        // Panels' own exports: a space or a dot between season and episode.
        QTest::newRow("S03 E12") << "Séries" << "Title S03 E12" << "http://h/series/u/p/9.mkv" << E << "Title" << 3 << 12;
        QTest::newRow("S03.E12") << "" << "Title.S03.E12" << "http://h/s/9.mp4" << E << "Title" << 3 << 12;
        // A series address marks an episode, HD in the name or not.
        QTest::newRow("endereço de série") << "Drama" << "Show HD S01 E02" << "http://h/series/u/p/9.ts" << E << "Show"
                                           << 1 << 2;
        // The /series/ path is not enough by itself: without a season and episode in the name the
        // item stays live and keeps its whole name.
        QTest::newRow("endereço de série sem episódio") << "Drama" << "Show HD" << "http://h/series/u/p/9.ts" << L
                                                        << "Show HD" << -1 << -1;
    }
    void classificacao() {
        QFETCH(QString, grupo);
        QFETCH(QString, nome);
        QFETCH(QString, url);
        QFETCH(int, tipo);
        QFETCH(QString, titulo);
        QFETCH(int, temporada);
        QFETCH(int, episodio);
        QString texto = QStringLiteral("#EXTM3U\n#EXTINF:-1");
        // An empty group leaves the attribute out altogether, so these rows test an entry without
        // a group rather than one with a blank group.
        if (!grupo.isEmpty()) {
            texto += QStringLiteral(" group-title=\"") + grupo + u'"';
        }
        texto += u',' + nome + u'\n' + url + u'\n';
        const PlaylistM3u p = lerPlaylistM3u(texto);
        // The reader puts an item into one list or the other by kind; joining them lets the test
        // check the kind itself and also that exactly one item came out.
        const QList<ParsedItem> todos = p.aoVivo + p.aPedido;
        QCOMPARE(todos.size(), 1);
        QCOMPARE(int(todos[0].tipo), tipo);
        QCOMPARE(todos[0].titulo, titulo);
        QCOMPARE(todos[0].temporada.value_or(-1), temporada);
        QCOMPARE(todos[0].episodio.value_or(-1), episodio);
    }

    void chavesEIds() {
        // The key of a panel address is its type and stream number. Host, user, password and
        // extension are left out, so the same stream keeps its key when the provider changes
        // server or the account changes.
        QCOMPARE(chaveStream(QStringLiteral(" http://a.tv/live/u/p/5.ts ")), QStringLiteral("live:5"));
        // A path without a type segment counts as live, so this address and the one above share
        // the key "live:5".
        QCOMPARE(chaveStream(QStringLiteral("http://b.tv:81/u2/p2/5.m3u8")), QStringLiteral("live:5"));
        QCOMPARE(chaveStream(QStringLiteral("http://b.tv/movie/u/p/77.mkv")), QStringLiteral("movie:77"));
        // With a query the address is no longer a plain panel address, and the whole text becomes
        // the key. Player options after a bar, as in the next line, are dropped instead.
        QCOMPARE(chaveStream(QStringLiteral("http://b.tv/u/p/5.ts?token=1")), QStringLiteral("http://b.tv/u/p/5.ts?token=1"));
        QCOMPARE(chaveStream(QStringLiteral("http://b.tv/live/u/p/5.ts|Referer=http://x/")), QStringLiteral("live:5"));
        // FNV-1a over no bytes gives its starting value, and masking keeps the low 52 bits. An id
        // is therefore never negative when held in a qint64.
        QCOMPARE(fnv1a52(QByteArray()), qint64(0xcbf29ce484222325ULL & ((1ULL << 52) - 1)));
        QCOMPARE(fnv1a52("a"), qint64(0xaf63dc4c8601ec8cULL & ((1ULL << 52) - 1)));
        QCOMPARE(idDeChave(QStringLiteral("live:5")), fnv1a52("live:5"));
        QCOMPARE(extensaoDoLink(QStringLiteral("http://h/a/b.MKV?x=1")), QStringLiteral("mkv"));
        QCOMPARE(extensaoDoLink(QStringLiteral("http://h/a/b")), std::nullopt);
        QCOMPARE(extensaoDoLink(QStringLiteral("http://h/a/b.avi|User-Agent=VLC")), QStringLiteral("avi"));

        // Registering a key gives its id the first time and no value after that; this is how a
        // repeat is told from a new entry.
        TabelaIds tabela;
        const auto a = tabela.registar(QStringLiteral("live:5"));
        QVERIFY(a);
        QCOMPARE(tabela.registar(QStringLiteral("live:5")), std::nullopt);
        QVERIFY(*tabela.registar(QStringLiteral("live:6")) != *a);
    }

    void conversaoCompleta() {
        // The added entry has another host, user and extension, but its path ends in 101, so its
        // key is "live:101", the same as that of News.
        const ListaM3u l = converterListaM3u(QByteArray(playlistReal) + "#EXTINF:-1,Dup\nhttp://outro.host/x/y/101.m3u8\n");
        QCOMPARE(l.urlGuia, QStringLiteral("http://epg.exemplo/guide.xml.gz"));
        // Live: the duplicate (same panel stream 101 on another host) is dropped.
        QCOMPARE(l.canais.size(), 3);
        QCOMPARE(l.canais[0].streamId, idDeChave(QStringLiteral("live:101")));
        QCOMPARE(l.canais[0].epgId, QStringLiteral("news.uk"));
        QCOMPARE(l.canais[0].icone, QStringLiteral("http://img/news.png"));
        // The fixture has tvg-id="" here. The record holds no value, so an empty id cannot be
        // looked up in a guide.
        QCOMPARE(l.canais[1].epgId, std::nullopt);
        QCOMPARE(l.urlPorCanal.value(l.canais[0].streamId), QStringLiteral("http://srv.exemplo:8080/live/user/pass/101.ts"));
        QList<QString> cats;
        for (const auto &c : l.categoriasCanais) {
            cats.append(c.id);
        }
        QCOMPARE(cats, (QList<QString>{"Canais", "Desporto;Futebol", "Sem categoria"}));

        QCOMPARE(l.filmes.size(), 1);
        // The record shows the name as written, with year and quality; the shortened title "O
        // Filme" is used by the reader's classification.
        QCOMPARE(l.filmes[0].nome, QStringLiteral("O Filme (2019) 1080p"));
        QCOMPARE(l.filmes[0].extensao, QStringLiteral("mkv"));
        QCOMPARE(l.filmes[0].idCategoria, QStringLiteral("Filmes | Ação"));
        QCOMPARE(l.entradasFilmes.value(l.filmes[0].streamId).capa, QStringLiteral("http://img/m.jpg"));

        // Series: one per group title + title; episodes sorted, S01E01 once.
        QCOMPARE(l.series.size(), 2);
        // The lookup goes by the id in the listing record, the way a caller gets from a series in
        // the list to its episodes.
        const SerieM3u &dark = l.gruposSeries.value(l.series[0].seriesId);
        QCOMPARE(dark.nome, QStringLiteral("Dark"));
        // In sorted order S01E01 comes first and has this cover. The cover of S01E02, two spaces,
        // counts as none.
        QCOMPARE(dark.capa, QStringLiteral("http://img/dark.jpg"));
        // Four entries in "Séries" name Dark. The second S01E01 is a repeat, and "dark   S02E01"
        // joins the same series in spite of its case and extra spaces, which leaves three.
        QCOMPARE(dark.episodios.size(), 3);
        // Address 3001 came before 3099, so it is the one kept for S01E01.
        QCOMPARE(dark.episodios[0].url, QStringLiteral("http://srv.exemplo:8080/series/user/pass/3001.mp4"));
        QCOMPARE(dark.episodios[2].temporada, 2);
        QCOMPARE(l.series[0].idCategoria, QStringLiteral("Séries"));
        QCOMPARE(l.series[1].idCategoria, QStringLiteral("Séries Antigas"));
        QCOMPARE(l.urlPorEpisodio.value(dark.episodios[0].id), dark.episodios[0].url);
        QCOMPARE(l.series[0].seriesId, idDeChave(QStringLiteral("serie:Séries\ndark")));
    }

    // A series' id is its key's, the group title, the title and any year
    // on lines of their own, whatever the characters.
    void idDaSerieEAChave_data() {
        // Stored ids depend on the exact key text: changing its layout, its letter case or its
        // separators would give every series a new id.
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QString>("chave");
        QTest::newRow("ascii") << QByteArray("#EXTINF:-1 group-title=\"TV\",Dark S01E01")
                               << QStringLiteral("serie:TV\ndark");
        QTest::newRow("ascii com ano") << QByteArray("#EXTINF:-1 group-title=\"TV\",Doctor Who (2005) S01E01")
                                       << QStringLiteral("serie:TV\ndoctor who\n2005");
        // Without a group the line for it stays empty. The display name "Sem categoria" does not
        // enter the key.
        QTest::newRow("sem grupo") << QByteArray("#EXTINF:-1,Lost (2004) S01E01")
                                   << QStringLiteral("serie:\nlost\n2004");
        // The group keeps its case and accents while the title is lower-cased.
        QTest::newRow("grupo nao ascii com ano")
            << QByteArray("#EXTINF:-1 group-title=\"Séries\",Doctor Who (1963) S01E01")
            << QStringLiteral("serie:Séries\ndoctor who\n1963");
        // Lower-casing covers letters outside ASCII as well: "Кухня" becomes "кухня".
        QTest::newRow("titulo nao ascii")
            << QByteArray("#EXTINF:-1 group-title=\"TV\",Кухня S01E01") << QStringLiteral("serie:TV\nкухня");
    }
    void idDaSerieEAChave() {
        QFETCH(QByteArray, entrada);
        QFETCH(QString, chave);
        const ListaM3u l = converterListaM3u("#EXTM3U\n" + entrada + "\nhttp://h/series/u/p/1.mp4\n");
        QCOMPARE(l.series.size(), 1);
        QCOMPARE(l.series[0].seriesId, idDeChave(chave));
    }

    // A repeated season and episode keeps the first item, whether its group is
    // still small or already large when the repeat comes (and whichever side
    // of that point the first item fell).
    void episodioRepetidoFicaOPrimeiro_data() {
        // antes is how many episodes the series holds when the repeat arrives, and repetido is the
        // number repeated. Row names place the change from small to large group around the eighth
        // episode, so the rows fall on both sides of it. For 8 and 1 the input is episodes 1 to 8,
        // then 1 again, then 9, then 1 once more: nine must remain.
        QTest::addColumn<int>("antes");
        QTest::addColumn<int>("repetido");
        QTest::newRow("grupo pequeno") << 3 << 2;
        QTest::newRow("repete o ultimo antes de crescer") << 7 << 7;
        QTest::newRow("repete depois de crescer") << 8 << 1;
        QTest::newRow("repete o que o fez crescer") << 8 << 8;
        QTest::newRow("grupo grande") << 40 << 33;
    }
    void episodioRepetidoFicaOPrimeiro() {
        QFETCH(int, antes);
        QFETCH(int, repetido);
        QByteArray t = "#EXTM3U\n";
        // The version letter goes into both the name and the address, so a kept episode shows
        // which copy it came from. The address differs between copies, hence a repeat can be
        // recognised by season and number alone.
        const auto episodio = [&](int n, const QByteArray &versao) {
            const QByteArray num = QByteArray::number(n).rightJustified(2, '0');
            t += "#EXTINF:-1 group-title=\"TV\",Dark S01E" + num + " " + versao + "\nhttp://h/series/u/p/" +
                 versao + num + ".mp4\n";
        };
        for (int n = 1; n <= antes; ++n) {
            episodio(n, "a");
        }
        episodio(repetido, "b");
        episodio(antes + 1, "a");
        // The second repeat comes after one more episode was added, so a check that stops working
        // when the group grows would let it through here.
        episodio(repetido, "c");
        const ListaM3u l = converterListaM3u(t);
        QCOMPARE(l.series.size(), 1);
        const SerieM3u &s = *l.gruposSeries.procurar(l.series[0].seriesId);
        QCOMPARE(s.episodios.size(), antes + 1);
        for (int n = 1; n <= antes + 1; ++n) {
            QCOMPARE(s.episodios[n - 1].episodio, n);
            // An address ending in "/a" plus the number belongs to the first copy; "b" or "c"
            // would mean a repeat had replaced it.
            QVERIFY2(
                s.episodios[n - 1].url.endsWith("/a" + QString::number(n).rightJustified(2, u'0') + ".mp4"),
                qPrintable(s.episodios[n - 1].url));
        }
    }

    // Within a group still small, an episode is a repeat only when both its
    // season and its number match: the same number in another season, or
    // numbers whose digits would run together, are kept.
    void episodiosDoGrupoPequeno_data() {
        QTest::addColumn<QByteArray>("primeiro");
        QTest::addColumn<QByteArray>("segundo");
        QTest::addColumn<int>("guardados");
        QTest::newRow("mesmo episodio") << QByteArray("S01E02") << QByteArray("S01E02") << 1;
        QTest::newRow("outra temporada") << QByteArray("S01E02") << QByteArray("S02E02") << 2;
        // Season 1 episode 10 and season 10 episode 1 differ just in which number is which, so the
        // pair must be compared in order.
        QTest::newRow("algarismos trocados") << QByteArray("S01E10") << QByteArray("S10E01") << 2;
        // Packing the pair as season times 100 plus episode would give 200 for both: 100 + 100 and
        // 200 + 0. They are different episodes and both must stay.
        QTest::newRow("episodio de tres algarismos") << QByteArray("S01E100") << QByteArray("S02E00") << 2;
        // The comparison uses the parsed numbers, not the text, so "S03E07" and "3x07" are the
        // same episode.
        QTest::newRow("outra forma do mesmo") << QByteArray("S03E07") << QByteArray("3x07") << 1;
    }
    void episodiosDoGrupoPequeno() {
        QFETCH(QByteArray, primeiro);
        QFETCH(QByteArray, segundo);
        QFETCH(int, guardados);
        const QByteArray t = "#EXTM3U\n#EXTINF:-1 group-title=\"TV\",Dark " + primeiro +
                             "\nhttp://h/series/u/p/1.mp4\n#EXTINF:-1 group-title=\"TV\",Dark " + segundo +
                             "\nhttp://h/series/u/p/2.mp4\n";
        const ListaM3u l = converterListaM3u(t);
        QCOMPARE(l.series.size(), 1);
        const SerieM3u &s = *l.gruposSeries.procurar(l.series[0].seriesId);
        QCOMPARE(s.episodios.size(), guardados);
        QVERIFY(s.episodios[0].url.endsWith(u"/1.mp4"));
    }

    // The id tables: ids that share their low half, runs of consecutive ids,
    // growth past the reserved room; a copy keeps what it held when the
    // original goes on growing.
    void tabelaIds() {
        TabelaIdsM3u<QString> t;
        QVERIFY(!t.procurar(1));
        QVector<qint64> ids;
        for (qint64 k = 0; k < 300; ++k) {
            // Three kinds of id per round: multiples of 2^32 plus 7, which share their low 32
            // bits; the run 1000 to 1299; and large values 977 apart. The addition binds tighter
            // than the stream operator, so 1000 + k is appended as one id. The total is 900.
            ids << (k << 32 | 7) << 1000 + k << (qint64(1) << 51) + k * 977;
        }
        // Room for 10 against 900 insertions forces the table to grow several times, and entries
        // must survive the move.
        t.reserve(10);
        TabelaIdsM3u<QString> copia;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            bool novo = false;
            // lugar returns a reference to the entry's value, creating the entry if needed, and
            // reports through novo whether it did.
            t.lugar(ids[i], novo) = QString::number(ids[i]);
            QVERIFY(novo);
            // The copy is taken after the insertion at index 100, so it holds 101 entries; the
            // checks at the end look for ids[100] and the absence of ids[101].
            if (i == 100) {
                copia = t;
            }
        }
        QCOMPARE(t.size(), ids.size());
        for (qint64 id : std::as_const(ids)) {
            QVERIFY(t.contains(id));
            QCOMPARE(t.value(id), QString::number(id));
            // Set to the opposite of what is expected, so the check below fails if lugar leaves it
            // unwritten. The second pass must also leave the size and the values unchanged.
            bool novo = true;
            QCOMPARE(t.lugar(id, novo), QString::number(id));
            QVERIFY(!novo);
        }
        QCOMPARE(t.size(), ids.size());
        // Near misses: the right low half with an unused high half, a used high half with the
        // wrong low half, and the numbers just outside the run, 999 and 1300.
        for (qint64 ausente :
             {qint64(8), qint64(5) << 32 | 8, qint64(400) << 32 | 7, qint64(999), qint64(1300)}) {
            QVERIFY(!t.procurar(ausente));
        }
        qsizetype i = 0;
        for (const auto &e : t) {
            // Iteration follows the order of insertion, whatever the ids are and however often the
            // table grew.
            QCOMPARE(e.id, ids[i++]);
        }
        QCOMPARE(copia.size(), 101);
        QVERIFY(copia.contains(ids[100]));
        QVERIFY(!copia.contains(ids[101]));
    }

    // Episodes of two series that share a name but not a year stay apart.
    // Plain addresses are split by hand, eight characters at a time; any
    // other goes through the URI parser. Whichever way, the key is the one the
    // parsed path gives, whatever the character and wherever it falls.
    void chaveIgualAoAnalisadorDeEnderecos() {
        // The reference rule: an optional type, two segments for user and password, a number, and
        // an optional extension of ASCII letters and digits. Anything else in the path means the
        // address is not a panel stream.
        const QRegularExpression painel(
            QStringLiteral("^/(?:(live|movie|series)/)?[^/]+/[^/]+/(\\d+)(?:\\.[A-Za-z0-9]+)?$"));
        // Works out the key the slow way, through QUrl and the pattern, for comparison with
        // chaveStream. A missing type becomes "live"; an invalid address, one with a query or one
        // whose path does not match is its own key, trimmed.
        auto esperada = [&](const QString &url) {
            const QString aparado = url.trimmed();
            const QUrl u(aparado);
            if (u.isValid() && u.query().isEmpty()) {
                const auto m = painel.match(u.path());
                if (m.hasMatch()) {
                    return (m.captured(1).isEmpty() ? QStringLiteral("live") : m.captured(1)) + u':' +
                           m.captured(2);
                }
            }
            return aparado;
        };
        // Short addresses, and long ones on either side of the longest whose
        // "/" are all found in the first pass.
        const QStringList bases = {
            QStringLiteral("http://h.tv/live/usr/pass/12345.ts"),
            QStringLiteral("http://h.tv:8080/movie/usr/pass/12345.mkv"),
            QStringLiteral("http://h.tv/series/a-long-user-name/pass-word-0123/12345678.mkv"),
            QStringLiteral("http://h.tv/a-long-user-name-here-abcd/pass-word-0123/1234567.ts")};
        // Besides URI punctuation, the set has control characters, no-break space and wide
        // characters. 0x0122 and 0xFF7B end in the bytes of the double quote and the opening
        // brace, so code that looks at just half of a character would mistake them.
        const QList<char16_t> caracteres = {u'%', u'#', u'\\', u'[', u'@', u'"', u'<', u'>', u'{', u'}', u'^', u'`',
                                            u'!', u'~', u'$', u'\'', u'(', u'*', u'+', u',', u';', u'=', u':', 0x7F,
                                            0x1F, 0xE9, 0x4E2D, 0xFF01, u' ', u']', u'?', u'/', u'.', 0x00A0,
                                            0x0100, 0x0122, 0x8000, 0xFF7B, u'-', u'_', u'9'};
        for (const QString &base : bases) {
            for (char16_t c : caracteres) {
                // From the host on: the host and port decide whether the
                // address has a path at all.
                for (qsizetype onde = 7; onde <= base.size(); ++onde) {
                    const QString url = QString(base).insert(onde, QChar(c));
                    QCOMPARE(chaveStream(url), esperada(url));
                    QCOMPARE(idDeStream(url), idDeChave(esperada(url)));
                    // Id and extension read together are the ones read apart.
                    TextosPartilhadosM3u partilhados;
                    // The table is new for each address, so an extension remembered from an
                    // earlier one cannot hide a mistake.
                    const IdEExtensao junto = idEExtensao(url, partilhados);
                    QCOMPARE(junto.id, idDeStream(url));
                    QCOMPARE(junto.extensao, extensaoDoLink(url));
                }
            }
        }
    }

    // An address whose host or port the URI parser refuses has no path: its
    // key is the whole address, however plain its characters, and it is not
    // the panel stream a valid address with the same path is.
    void chaveComHostEPorta_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("chave");
        // The address doubles as the row name, which makes a failing row readable in the report.
        const auto caso = [](const char *url, const char *chave) {
            QTest::newRow(url) << QString::fromLatin1(url) << QString::fromLatin1(chave);
        };
        caso("http://h.tv:8080/live/u/p/5.ts", "live:5");
        caso("http://h.tv:!8080/live/u/p/5.ts", "http://h.tv:!8080/live/u/p/5.ts");
        caso("http://h.tv:65535/live/u/p/5.ts", "live:5");
        // 65535 is the largest port; one more makes the address invalid, so it becomes its own
        // key.
        caso("http://h.tv:65536/live/u/p/5.ts", "http://h.tv:65536/live/u/p/5.ts");
        caso("http://h.tv:00080/live/u/p/5.ts", "live:5");
        caso("http://h.tv:+80/live/u/p/5.ts", "http://h.tv:+80/live/u/p/5.ts");
        // A colon with no digits after it is an accepted, empty port, while two colons or a second
        // port in the rows below are not.
        caso("http://h.tv:/live/u/p/5.ts", "live:5");
        caso("http://h.tv::80/live/u/p/5.ts", "http://h.tv::80/live/u/p/5.ts");
        caso("http://h.tv:80:81/live/u/p/5.ts", "http://h.tv:80:81/live/u/p/5.ts");
        // An empty host with a port is still accepted, so the path counts and the key is the panel
        // one.
        caso("http://:80/live/u/p/5.ts", "live:5");
        caso("http://h!x.tv/live/u/p/5.ts", "http://h!x.tv/live/u/p/5.ts");
        caso("http://h$x.tv/live/u/p/5.ts", "http://h$x.tv/live/u/p/5.ts");
        caso("http://h..tv/live/u/p/5.ts", "http://h..tv/live/u/p/5.ts");
        caso("http://.h.tv/live/u/p/5.ts", "http://.h.tv/live/u/p/5.ts");
        caso("http://-h.tv/live/u/p/5.ts", "http://-h.tv/live/u/p/5.ts");
        caso("http://h-.tv/live/u/p/5.ts", "http://h-.tv/live/u/p/5.ts");
        caso("http://h.tv./live/u/p/5.ts", "live:5");
        caso("http://a-b.c_d.TV/live/u/p/5.ts", "live:5");
        caso("http://1.2.3.4:80/movie/u/p/7.mkv", "movie:7");
        caso("http://xn--abc.tv/live/u/p/5.ts", "live:5");
        // The options after the bar do not rescue a bad port, and the key keeps them, being the
        // entire address.
        caso("http://h.tv:99999/live/u/p/5.ts|Referer=http://x/", "http://h.tv:99999/live/u/p/5.ts|Referer=http://x/");
        // A host label may have at most 63 characters. The row with 64 keeps its address as key,
        // and the row with 63 gives "live:5".
        const QByteArray longo = "http://" + QByteArray(64, 'a') + ".tv/live/u/p/5.ts";
        QTest::newRow("rótulo de 64") << QString::fromLatin1(longo) << QString::fromLatin1(longo);
        const QByteArray limite = "http://" + QByteArray(63, 'a') + ".tv/live/u/p/5.ts";
        QTest::newRow("rótulo de 63") << QString::fromLatin1(limite) << QStringLiteral("live:5");
    }
    void chaveComHostEPorta() {
        QFETCH(QString, url);
        QFETCH(QString, chave);
        QCOMPARE(chaveStream(url), chave);
        QCOMPARE(idDeStream(url), idDeChave(chave));
        TextosPartilhadosM3u partilhados;
        const IdEExtensao junto = idEExtensao(url, partilhados);
        QCOMPARE(junto.id, idDeChave(chave));
        QCOMPARE(junto.extensao, extensaoDoLink(url));
        // In a list, beside the valid address of the same path, it is a
        // channel or a film of its own; read in pieces or whole, the same.
        const QString valido = QStringLiteral("http://h.tv:8080") + QUrl(url.section(u'|', 0, 0)).path();
        QByteArray lista = "#EXTM3U\n";
        // The padding channels use stream numbers 1000 to 3999, which clash with neither 5 nor 7,
        // and make the text long enough to be split by the 4096 setting below.
        for (int i = 0; i < 3000; ++i) {
            lista += "#EXTINF:-1,Canal " + QByteArray::number(i) + "\nhttp://o.tv/live/u/p/" +
                     QByteArray::number(1000 + i) + ".ts\n";
        }
        lista += "#EXTINF:-1,A\n" + valido.toUtf8() + "\n#EXTINF:-1,B\n" + url.toUtf8() + "\n";
        // When both addresses have the same key the second is dropped as a repeat, giving 3001
        // items; otherwise both stay, giving 3002.
        const bool mesma = chave == chaveStream(valido);
        for (const qsizetype pedaco : {qsizetype(0), qsizetype(4096)}) {
            const ListaM3u l = converterListaM3u(lista, limiteListaM3u, limiteEntradasM3u, pedaco);
            // Channels and films are added together because one row is a /movie/ address, which
            // lands among the films.
            QCOMPARE(l.canais.size() + l.filmes.size(), 3000 + (mesma ? 1 : 2));
        }
    }

    // Equal texts come back as one shared copy however many distinct ones the
    // table grew to hold; past its limit they are still right, only unshared.
    void textosPartilhadosMuitos() {
        TextosPartilhadosM3u partilhados;
        // The number makes each text distinct and the tail of zero to six letters varies the
        // length, so neighbouring texts are not all the same size.
        const auto valor = [](int i) { return QStringLiteral("Grupo %1 | ").arg(i) + QString(i % 7, u'x'); };
        QList<QString> primeiros;
        for (int i = 0; i < 70'000; ++i) {
            // The list keeps the first copies alive. Without that, the pointer comparison below
            // could match by memory being reused.
            primeiros.append(partilhados.texto(valor(i)));
            QCOMPARE(primeiros.last(), valor(i));
        }
        for (int i = 0; i < 70'000; i += 7) {
            const QString outra = partilhados.texto(valor(i));
            QCOMPARE(outra, valor(i));
            // Equal pointers mean the text was shared. With steps of 7, number 65,534 is the last
            // one that must be shared and 65,541 the first that must not, though its content is
            // still right.
            QCOMPARE(outra.constData() == primeiros[i].constData(), i < 65'536);
        }
        QVERIFY(partilhados.texto(QStringView()).isEmpty());
        QCOMPARE(partilhados.texto(u"Grupo 3 | xxx"), primeiros[3]);
    }

    // The texts a list keeps share large blocks: each must still behave as a
    // text of its own, changed alone, ended by a zero, and alive after the
    // list that made it is gone.
    void textosGuardadosIndependentes() {
        // Declared outside the block so that these two texts outlive the list they were taken
        // from.
        QString nome;
        QString url;
        {
            ListaM3u l = converterListaM3u(playlistReal);
            QCOMPARE(l.canais.size(), 3);
            nome = l.canais[0].nome;
            url = l.urlPorCanal.value(l.canais[0].streamId);
            const QString outro = l.canais[1].nome;
            const QString urlOutro = l.urlPorCanal.value(l.canais[1].streamId);

            QString mudado = l.canais[0].nome;
            // Growing the copy and then changing its first letter must not write into the block it
            // came from: the neighbouring name, the other address and the original are checked
            // right after.
            mudado.append(QStringLiteral(" — mais texto do que cabia"));
            mudado[0] = u'X';
            QCOMPARE(l.canais[1].nome, outro);
            QCOMPARE(l.urlPorCanal.value(l.canais[1].streamId), urlOutro);
            QCOMPARE(l.canais[0].nome, nome);
            QVERIFY(mudado.startsWith(u'X'));

            // Looked up by pointer so that the stored text itself is examined. Qt code that takes
            // utf16() expects a zero after the last character, even when another text follows in
            // the same block.
            const QString &guardado = *l.urlPorCanal.procurar(l.canais[0].streamId);
            QCOMPARE(guardado.utf16()[guardado.size()], u'\0');
        }
        // The list, its blocks' other texts and its tables are gone.
        const ListaM3u outra = converterListaM3u(QByteArray(playlistReal).replace("user", "outro"));
        // Checked after a second conversion has run, which may have reused memory given back by
        // the first list.
        QCOMPARE(nome, QStringLiteral("News"));
        QCOMPARE(url, QStringLiteral("http://srv.exemplo:8080/live/user/pass/101.ts"));
        // Appending shows the survivor can still grow like an ordinary text.
        nome += QStringLiteral(" (só)");
        QCOMPARE(nome, QStringLiteral("News (só)"));
        QCOMPARE(outra.canais[0].nome, QStringLiteral("News"));
    }

    // Records and tables share their texts, and the texts' references are
    // taken many at a time while the list is built: once the list is gone,
    // a text kept by one holder is that holder's alone, none left over.
    void textosSemReferenciasAMais_data() {
        QTest::addColumn<qsizetype>("pedaco");
        QTest::newRow("inteira") << qsizetype(0);
        QTest::newRow("em pedaços") << qsizetype(4096);
    }
    void textosSemReferenciasAMais() {
        QFETCH(qsizetype, pedaco);
        QByteArray texto = "#EXTM3U\n";
        // Each round adds a channel, a film and an episode. Four rounds in a row share a series,
        // as i / 4 gives its name and i % 4 + 1 its episode, so 1500 rounds make 375 series.
        for (int i = 0; i < 1500; ++i) {
            const QByteArray n = QByteArray::number(i);
            texto += "#EXTINF:-1 tvg-logo=\"http://img/c" + n + ".png\" group-title=\"Notícias " +
                     QByteArray::number(i % 5) + "\",Canal " + n + "\nhttp://h.tv/live/u/p/" + n + ".ts\n";
            texto += "#EXTINF:-1 tvg-logo=\"http://img/f" + n + ".jpg\" group-title=\"Filmes\",Filme " + n +
                     " (2001)\nhttp://h.tv/movie/u/p/" + n + ".mkv\n";
            texto += "#EXTINF:-1 tvg-logo=\"http://img/s" + n + ".jpg\" group-title=\"Séries\",Série " +
                     QByteArray::number(i / 4) + " S01E0" + QByteArray::number(i % 4 + 1) +
                     "\nhttp://h.tv/series/u/p/" + n + ".mp4\n";
        }
        QString categoriaCanal, categoriaFilme, categoriaSerie, nomeFilme, capaFilme, enderecoEpisodio, capaSerie;
        {
            // A piece size of 0 reads the list whole, and 4096 splits it; the same outcome is
            // expected from both ways.
            const ListaM3u l = converterListaM3u(texto, limiteListaM3u, limiteEntradasM3u, pedaco);
            QCOMPARE(l.canais.size(), 1500);
            QCOMPARE(l.filmes.size(), 1500);
            QCOMPARE(l.series.size(), 375);
            // These seven copies cover texts used by many records, such as the film category
            // shared by 1500 films, and texts used by one or two holders.
            categoriaCanal = l.canais[700].idCategoria;
            categoriaFilme = l.filmes[700].idCategoria;
            categoriaSerie = l.series[100].idCategoria;
            nomeFilme = l.filmes[900].nome;
            capaFilme = *l.filmes[1100].icone;
            const SerieM3u &serie = l.gruposSeries.value(l.series[200].seriesId);
            enderecoEpisodio = l.urlPorEpisodio.value(serie.episodios[2].id);
            capaSerie = *l.series[300].capa;
            // The name sits both in the listing record and in the film table; the two must agree
            // before the list is released.
            QCOMPARE(nomeFilme, l.entradasFilmes.value(l.filmes[900].streamId).nome);
            QCOMPARE(enderecoEpisodio, serie.episodios[2].url);
        }
        QCOMPARE(categoriaCanal, QStringLiteral("Notícias 0"));
        QCOMPARE(categoriaFilme, QStringLiteral("Filmes"));
        QCOMPARE(categoriaSerie, QStringLiteral("Séries"));
        QCOMPARE(nomeFilme, QStringLiteral("Filme 900 (2001)"));
        QCOMPARE(capaFilme, QStringLiteral("http://img/f1100.jpg"));
        // Series 200 is made of rounds 800 to 803, so its third episode has number 802. In the
        // same way series 300 starts at round 1200, where the cover below comes from.
        QCOMPARE(enderecoEpisodio, QStringLiteral("http://h.tv/series/u/p/802.mp4"));
        QCOMPARE(capaSerie, QStringLiteral("http://img/s1200.jpg"));
        for (const QString *t : {&categoriaCanal, &categoriaFilme, &categoriaSerie, &nomeFilme, &capaFilme,
                                 &enderecoEpisodio, &capaSerie}) {
            // isDetached() is true when a text has a single owner. One reference too many would
            // make it false and leak the text; one too few would free it while still in use.
            QVERIFY2(t->isDetached(), qPrintable(*t));
        }
    }

    // A series whose every episode plays at an address an earlier one took
    // is dropped at the end, with the texts its episodes kept: the rest of
    // the list's texts stay whole, before the list goes and after.
    void episodiosLargadosNoFim_data() {
        QTest::addColumn<qsizetype>("pedaco");
        QTest::newRow("inteira") << qsizetype(0);
        QTest::newRow("em pedaços") << qsizetype(4096);
    }
    void episodiosLargadosNoFim() {
        QFETCH(qsizetype, pedaco);
        QByteArray texto = "#EXTM3U\n";
        // Both series use addresses 1 to 400, so every episode of Beta repeats an address that
        // Alfa took. The cover paths and names do differ, so Beta brings texts of its own that
        // have to be released.
        for (const char *serie : {"Alfa", "Beta"}) {
            for (int e = 1; e <= 400; ++e) {
                const QByteArray n = QByteArray::number(e);
                texto += "#EXTINF:-1 tvg-logo=\"http://img/" + QByteArray(serie) + "/" + n + "/" + QByteArray(60, 'c') +
                         ".jpg\" group-title=\"Séries\"," + serie + " S01E" + n + " " + QByteArray(80, 'x') +
                         "\nhttp://h.tv/series/u/p/" + n + ".mp4\n";
            }
        }
        QString endereco, nome;
        {
            const ListaM3u l = converterListaM3u(texto, limiteListaM3u, limiteEntradasM3u, pedaco);
            QCOMPARE(l.series.size(), 1);
            QCOMPARE(l.series[0].nome, QStringLiteral("Alfa"));
            const SerieM3u &alfa = l.gruposSeries.value(l.series[0].seriesId);
            QCOMPARE(alfa.episodios.size(), 400);
            // The address table holds Alfa's 400 entries and nothing left behind by Beta.
            QCOMPARE(l.urlPorEpisodio.size(), 400);
            endereco = l.urlPorEpisodio.value(alfa.episodios[399].id);
            // Index 200 is episode 201 and, above, index 399 is episode 400. Both are read again
            // after the list has gone, to show that releasing Beta's texts did not harm Alfa's.
            nome = alfa.episodios[200].nome;
        }
        QCOMPARE(endereco, QStringLiteral("http://h.tv/series/u/p/400.mp4"));
        QCOMPARE(nome, QStringLiteral("Alfa S01E201 ") + QString(80, u'x'));
        QVERIFY(endereco.isDetached());
        QVERIFY(nome.isDetached());
    }

    void seriesComOMesmoNomeEAnosDiferentes_data() {
        QTest::addColumn<qsizetype>("pedaco");
        QTest::newRow("inteira") << qsizetype(0);
        QTest::newRow("em pedaços") << qsizetype(4096);
    }
    // The year is part of the series key, so the 1963 and 2005 series get separate ids although
    // group and title match. Merged by title alone, the two S01E01 would count as a repeat and one
    // would be lost.
    void seriesComOMesmoNomeEAnosDiferentes() {
        QFETCH(qsizetype, pedaco);
        QByteArray texto = "#EXTM3U\n"
                           "#EXTINF:-1 group-title=\"Séries\",Doctor Who (1963) S01E01\nhttp://h/series/u/p/1.mp4\n"
                           "#EXTINF:-1 group-title=\"Séries\",Doctor Who (2005) S01E01\nhttp://h/series/u/p/2.mp4\n"
                           "#EXTINF:-1 group-title=\"Séries\",Doctor Who (2005) S01E02\nhttp://h/series/u/p/3.mp4\n";
        // Enough after them for a list read in pieces, the series in one.
        for (int i = 0; i < 400; ++i) {
            texto += "#EXTINF:-1 group-title=\"Canais\",Canal " + QByteArray::number(i) + "\nhttp://h/live/u/p/" +
                     QByteArray::number(100 + i) + ".ts\n";
        }
        const ListaM3u l = converterListaM3u(texto, limiteListaM3u, limiteEntradasM3u, pedaco);
        QCOMPARE(l.canais.size(), 400);
        QCOMPARE(l.series.size(), 2);
        // The shown name includes the year, otherwise the two records would look the same in a
        // listing.
        QCOMPARE(l.series[0].nome, QStringLiteral("Doctor Who (1963)"));
        QCOMPARE(l.series[1].nome, QStringLiteral("Doctor Who (2005)"));
        QCOMPARE(l.gruposSeries.value(l.series[0].seriesId).episodios.size(), 1);
        QCOMPARE(l.gruposSeries.value(l.series[1].seriesId).episodios.size(), 2);
    }

    // A series' cover is the first cover, trimmed, of its episodes in their
    // order that is not blank; each episode keeps its own as it came. The
    // episode sorting first is read last, and a cover with spaces at either
    // end, blank, empty or absent is passed over the same way, read whole or
    // in pieces.
    void capaDaSerie_data() {
        // capa1 belongs to episode 1 and capa2 to episode 2. A null QByteArray leaves the
        // attribute out, while an empty one writes tvg-logo="", and the rows cover the two
        // separately.
        QTest::addColumn<qsizetype>("pedaco");
        QTest::addColumn<QByteArray>("capa1"); // null: no attribute
        QTest::addColumn<QByteArray>("capa2");
        QTest::addColumn<QString>("esperada"); // null: none
        for (const qsizetype pedaco : {qsizetype(0), qsizetype(4096)}) {
            const QByteArray modo = pedaco == 0 ? " inteira" : " em pedaços";
            // Adds the reading mode to the name, so the eight cases appear under distinct names
            // for the whole and the split reading.
            const auto linha = [&](const char *nome) -> QTestData & {
                return QTest::newRow((QByteArray(nome) + modo).constData());
            };
            linha("limpa") << pedaco << QByteArray("http://i/1.jpg") << QByteArray("http://i/2.jpg")
                           << QStringLiteral("http://i/1.jpg");
            linha("espaço à frente") << pedaco << QByteArray(" http://i/1.jpg") << QByteArray("http://i/2.jpg")
                                     << QStringLiteral("http://i/1.jpg");
            linha("espaços atrás") << pedaco << QByteArray("http://i/1.jpg  ") << QByteArray("http://i/2.jpg")
                                   << QStringLiteral("http://i/1.jpg");
            linha("tabulação à frente") << pedaco << QByteArray("\thttp://i/1.jpg") << QByteArray("http://i/2.jpg")
                                        << QStringLiteral("http://i/1.jpg");
            // The blank cover of episode 1 is passed over, and the one taken from episode 2 is
            // trimmed in turn.
            linha("só espaços") << pedaco << QByteArray("   ") << QByteArray(" http://i/2.jpg")
                                << QStringLiteral("http://i/2.jpg");
            linha("vazia") << pedaco << QByteArray("") << QByteArray("http://i/2.jpg")
                           << QStringLiteral("http://i/2.jpg");
            linha("sem capa") << pedaco << QByteArray() << QByteArray("http://i/2.jpg")
                              << QStringLiteral("http://i/2.jpg");
            // Episode 1 has no cover and that of episode 2 is blank, so the series must have no
            // value at all, not an empty text.
            linha("nenhuma") << pedaco << QByteArray() << QByteArray("  ") << QString();
        }
    }
    void capaDaSerie() {
        QFETCH(qsizetype, pedaco);
        QFETCH(QByteArray, capa1);
        QFETCH(QByteArray, capa2);
        QFETCH(QString, esperada);
        const auto episodio = [](int n, const QByteArray &capa) {
            // isNull() rather than isEmpty(): the empty cover must still be written as an
            // attribute.
            const QByteArray logo = capa.isNull() ? QByteArray() : " tvg-logo=\"" + capa + "\"";
            return "#EXTINF:-1" + logo + " group-title=\"Séries\",Dark S01E0" + QByteArray::number(n) +
                   "\nhttp://h/series/u/p/" + QByteArray::number(n) + ".mp4\n";
        };
        // Episode 2 is written first, so taking the cover in file order would pick capa2 and fail
        // the rows where both covers are usable.
        QByteArray texto = "#EXTM3U\n" + episodio(2, capa2) + episodio(1, capa1);
        // Enough after them for a list read in pieces.
        for (int i = 0; i < 400; ++i) {
            texto += "#EXTINF:-1 group-title=\"Canais\",Canal " + QByteArray::number(i) + "\nhttp://h/live/u/p/" +
                     QByteArray::number(100 + i) + ".ts\n";
        }
        const ListaM3u l = converterListaM3u(texto, limiteListaM3u, limiteEntradasM3u, pedaco);
        QCOMPARE(l.series.size(), 1);
        // The null QString from the row stands for no cover, so presence is compared first and the
        // text only when there is one.
        QCOMPARE(l.series[0].capa.has_value(), !esperada.isNull());
        if (!esperada.isNull()) {
            QCOMPARE(*l.series[0].capa, esperada);
        }
        const SerieM3u &s = l.gruposSeries.value(l.series[0].seriesId);
        QCOMPARE(s.capa, l.series[0].capa);
        QCOMPARE(s.episodios.size(), 2);
        QCOMPARE(s.episodios[0].episodio, 1);
        // Trimming and skipping apply to the series. The episode keeps its cover as written, even
        // if that is blank or empty.
        QCOMPARE(s.episodios[0].capa.has_value(), !capa1.isNull());
        if (!capa1.isNull()) {
            QCOMPARE(*s.episodios[0].capa, QString::fromUtf8(capa1));
        }
    }

    // What a list keeps is bounded by its distinct entries: duplicates go as
    // they come and count for nothing; past the entry limit the list is too large.
    void limiteDeEntradas() {
        QByteArray repetida = "#EXTM3U\n";
        for (int i = 0; i < 1000; ++i) {
            repetida += "#EXTINF:-1,Canal\nhttp://h/live/u/p/1.ts\n";
        }
        // A thousand copies of one entry pass under a limit of 10, since one distinct entry is
        // kept. The input is also compressed here, so the limit applies after inflating.
        QCOMPARE(converterListaM3u(gzip(repetida), limiteListaM3u, 10).canais.size(), 1);
        QByteArray distintas = "#EXTM3U\n";
        for (int i = 0; i < 11; ++i) {
            // Eleven distinct episodes of a single series: what counts is entries, not series. A
            // limit of 11 accepts them and a limit of 10 refuses them.
            distintas += "#EXTINF:-1 group-title=\"Séries\",Show S01E" + QByteArray::number(i + 1) +
                         "\nhttp://h/series/u/p/" + QByteArray::number(i) + ".mp4\n";
        }
        QCOMPARE(converterListaM3u(distintas, limiteListaM3u, 11).series.size(), 1);
        try {
            converterListaM3u(distintas, limiteListaM3u, 10);
            QFAIL("devia falhar");
        } catch (const XtreamException &e) {
            QCOMPARE(e.motivo(), MotivoFalha::listaGrande);
            QCOMPARE(e.mensagem(), QStringLiteral("a lista M3U é grande demais (mais de 10 entradas)"));
            QCOMPARE(e.origem(), OrigemFalha::listaM3u);
        }
    }

    // Read in chunks, a line or a CRLF cut between two chunks reads the same.
    void leituraEmPedacos() {
        const QString texto = QString::fromUtf8(playlistReal);
        const PlaylistM3u inteira = lerPlaylistM3u(texto);
        // One character at a time cuts each CRLF and each line; the larger steps cut at shifting
        // places and pass several lines in one piece.
        for (qsizetype passo : {1, 2, 5, 64}) {
            QStringList nomes;
            // This reader hands over items as they are completed and keeps no lists, so the
            // callback is the place to collect them.
            LeitorPlaylistM3u leitor([&](ParsedItem &&item) { nomes.append(item.entrada.nome + u'|' + item.entrada.url); });
            for (qsizetype i = 0; i < texto.size(); i += passo) {
                // mid() stops at the end of the text, so the last piece may be shorter than the
                // step.
                leitor.alimentar(QStringView(texto).mid(i, passo));
            }
            // Marks the end of the input after the last piece; the results are compared after it.
            leitor.concluir();
            QStringList esperados;
            for (const ParsedItem &item : inteira.aoVivo + inteira.aPedido) {
                esperados.append(item.entrada.nome + u'|' + item.entrada.url);
            }
            // The callback delivers in file order, whereas the whole reading lists live items
            // before on-demand ones, so both sides are sorted before the comparison.
            std::sort(nomes.begin(), nomes.end());
            std::sort(esperados.begin(), esperados.end());
            QCOMPARE(nomes, esperados);
            QCOMPARE(leitor.urlGuia(), inteira.urlGuia);
        }
    }

    void ids_estaveis_entre_descargas() {
        const ListaM3u a = converterListaM3u(playlistReal);
        // The same list with entries reordered and one added keeps every id.
        const ListaM3u b = converterListaM3u(QByteArray("#EXTM3U\n#EXTINF:-1,Novo\nhttp://h/novo.ts\n") +
                                             QByteArray(playlistReal).mid(QByteArray(playlistReal).indexOf("\r\n") + 2));
        // The added channel moves News from index 0 to 1 while its id stays the same: ids come
        // from the entry's key, not from its position.
        QCOMPARE(b.canais[1].streamId, a.canais[0].streamId);
        QCOMPARE(b.series[0].seriesId, a.series[0].seriesId);
    }

    void enderecosLongosComToken() {
        // The token occurs twice, in the path and in the query, which makes an address of over
        // 8000 characters. It must come back whole, without being cut to a fixed size.
        const QString token = QString(4000, u'x');
        const QString url = QStringLiteral("https://cdn.exemplo/play/") + token + QStringLiteral("/index.m3u8?sig=") + token;
        const ListaM3u l = converterListaM3u((QStringLiteral("#EXTM3U\n#EXTINF:-1 tvg-id=\"a\",Canal\n") + url + u'\n').toUtf8());
        QCOMPARE(l.canais.size(), 1);
        QCOMPARE(l.urlPorCanal.value(l.canais[0].streamId), url);
    }

    void gzipComLimite() {
        QByteArray enorme(4 * 1024 * 1024, 'a');
        const QByteArray comprimido = gzip(enorme);
        // Confirms that 4 MiB shrink to under 64 KiB, so the size of the compressed input says
        // nothing useful about the output.
        QVERIFY(comprimido.size() < 64 * 1024);
        // The limit is on the inflated size: 4 MiB do not fit into 1 MiB. The next line gives
        // exactly the size needed, which is allowed.
        QVERIFY_THROWS_EXCEPTION(ErroGzipLimite, inflarGzip(comprimido, 1024 * 1024));
        QCOMPARE(inflarGzip(comprimido, enorme.size()).size(), enorme.size());
        // Half of a stream is an error, not a shorter result, even though the part already
        // inflated would be within the limit.
        QVERIFY_THROWS_EXCEPTION(ErroGzip, inflarGzip(comprimido.left(comprimido.size() / 2), enorme.size()));
        // Two members one after the other inflate as one stream.
        QCOMPARE(inflarGzip(gzip("ab") + gzip("cd"), 100), QByteArray("abcd"));

        // A gzip bomb as a list: the list's size limit also bounds the inflated text.
        QByteArray bomba = gzip(QByteArray("#EXTM3U\n") + QByteArray(limiteListaM3u, ' '));
        try {
            converterListaM3u(bomba);
            QFAIL("devia falhar");
        } catch (const XtreamException &e) {
            QCOMPARE(e.motivo(), MotivoFalha::listaGrande);
            // The number is the list limit in whole megabytes, the same figure the message shows.
            QCOMPARE(e.numero(), 150);
            QCOMPARE(e.mensagem(), QStringLiteral("a lista M3U é grande demais (mais de 150 MB)"));
        }
    }
};

// These tests open no connection and no window, so a core application is sufficient.
QTEST_GUILESS_MAIN(TesteM3uPlaylist)
#include "teste_m3u_playlist.moc"
