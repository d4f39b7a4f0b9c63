// HLS master playlists: variants, renditions, address resolution and the
// malformed texts the reader must survive.
#include "player/leitor_hls_master.h"

#include <QTest>

using namespace zuna;

namespace {
// Feeds whole playlist texts to lerListaMestraHls and single tag lines to lerAtributosHls, then
// compares the parsed fields with fixed expectations. The playlist reader returns something
// testable as empty or filled: a text without a usable variant must give the empty result, while a
// damaged attribute costs only its own field. Relative addresses are resolved against this
// constant, whose port, path and query all matter to the expected URLs. Qt Test calls each slot
// with the _data suffix first, then runs its namesake once per row.
const QUrl base(QStringLiteral("http://cdn.exemplo.test:8080/live/index.m3u8?token=1"));
}

class TesteHlsMaster : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One text mixes the accepted irregularities: a byte order mark and blanks before the header,
    // CRLF and bare LF endings, blank lines, and padding around an address.
    void masterCompletaComRenditions() {
        const QString texto = QStringLiteral(
            "\xFEFF  \r\n#EXTM3U\r\n"
            "#EXT-X-VERSION:4\r\n"
            "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"Português\",LANGUAGE=\"por\",DEFAULT=YES,"
            "CHANNELS=\"2\",URI=\"audio/por.m3u8\"\r\n"
            "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English\",LANGUAGE=\"eng\",DEFAULT=yes,"
            "CHANNELS=\"6/JOC\",URI=\"/abs/eng.m3u8\"\r\n"
            "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"Embutido\",DEFAULT=NO\r\n"
            "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"PT\",LANGUAGE=\"pt\",URI=\"subs/"
            "pt.m3u8\"\r\n"
            "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"sem uri\"\r\n"
            "#EXT-X-MEDIA:TYPE=CLOSED-CAPTIONS,GROUP-ID=\"cc\",NAME=\"CC\",URI=\"cc.m3u8\"\r\n"
            "#EXT-X-MEDIA:TYPE=VIDEO,GROUP-ID=\"v\",NAME=\"ângulo\",URI=\"angulo.m3u8\"\r\n"
            "\r\n"
            "#EXT-X-STREAM-INF:BANDWIDTH=3000000,RESOLUTION=1920x1080,CODECS=\"avc1.640028,mp4a.40.2\","
            "AUDIO=\"aud\",SUBTITLES=\"subs\"\r\n"
            "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"tarde\",NAME=\"Tardio\",URI=\"tarde.m3u8\"\r\n"
            "\r\n"
            "   chunklist.m3u8   \r\n"
            "#EXT-X-STREAM-INF:BANDWIDTH=abc,RESOLUTION=1280X720\r\n"
            "/outra/pasta/720.m3u8\r\n"
            "#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=640x360\n"
            "https://outro.exemplo.test/360.m3u8\n"
            "#EXT-X-STREAM-INF:BANDWIDTH=100\n");
        const auto lista = lerListaMestraHls(texto, base);
        QVERIFY(lista);

        QCOMPARE(lista->variantes.size(), 3); // the last tag has no address line
        const VarianteHls &v0 = lista->variantes.at(0);
        // The padded line is trimmed, then replaces index.m3u8 under /live/; the query token=1 of
        // the base does not carry over.
        QCOMPARE(v0.endereco, QUrl(QStringLiteral("http://cdn.exemplo.test:8080/live/chunklist.m3u8")));
        QCOMPARE(v0.debito, 3000000);
        QCOMPARE(v0.altura, 1080);
        QCOMPARE(v0.grupoAudio, QStringLiteral("aud"));
        QCOMPARE(v0.grupoLegendas, QStringLiteral("subs"));
        const VarianteHls &v1 = lista->variantes.at(1);
        // An address starting with a slash replaces the whole path but keeps the scheme, host and
        // port 8080 of the base.
        QCOMPARE(v1.endereco, QUrl(QStringLiteral("http://cdn.exemplo.test:8080/outra/pasta/720.m3u8")));
        // BANDWIDTH=abc is not a number, so the rate falls back to 0 and the variant is still
        // listed.
        QCOMPARE(v1.debito, 0);
        QVERIFY(!v1.altura); // capital X is not a resolution
        QVERIFY(!v1.grupoAudio);
        QCOMPARE(lista->variantes.at(2).endereco,
                 QUrl(QStringLiteral("https://outro.exemplo.test/360.m3u8")));
        QCOMPARE(lista->variantes.at(2).altura, 360);

        // The rendition standing between a variant tag and its address is skipped.
        QCOMPARE(lista->audios.size(), 2);
        // Of four AUDIO tags two remain: "Embutido" has no URI, and "Tardio" stands where the
        // address was awaited. The order of the text is kept.
        const FaixaAlternativaHls &a0 = lista->audios.at(0);
        QCOMPARE(a0.grupo, QStringLiteral("aud"));
        QCOMPARE(a0.endereco, QUrl(QStringLiteral("http://cdn.exemplo.test:8080/live/audio/por.m3u8")));
        QCOMPARE(a0.nome, QStringLiteral("Português"));
        QCOMPARE(a0.lingua, QStringLiteral("por"));
        QCOMPARE(a0.canais, 2);
        QVERIFY(a0.predefinida);
        const FaixaAlternativaHls &a1 = lista->audios.at(1);
        QCOMPARE(a1.endereco, QUrl(QStringLiteral("http://cdn.exemplo.test:8080/abs/eng.m3u8")));
        // CHANNELS="6/JOC" counts only the part before the slash.
        QCOMPARE(a1.canais, 6);
        QVERIFY(!a1.predefinida); // DEFAULT must be upper case

        // The subtitle tag without a URI is left out, and the CLOSED-CAPTIONS and VIDEO tags land
        // in neither the audio nor the subtitle list.
        QCOMPARE(lista->legendas.size(), 1);
        QCOMPARE(lista->legendas.at(0).endereco,
                 QUrl(QStringLiteral("http://cdn.exemplo.test:8080/live/subs/pt.m3u8")));
        QVERIFY(!lista->legendas.at(0).canais);
        QVERIFY(!lista->legendas.at(0).predefinida);
    }

    void textosSemMestra_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("vazio") << QString();
        QTest::newRow("lixo") << QStringLiteral("\x01\x02<html>not a playlist</html>");
        // The header alone is not enough: a media playlist has segments but no variant tag, so it
        // is not taken for a master.
        QTest::newRow("media playlist")
            << QStringLiteral("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nseg0.ts\n#EXTINF:2.0,\nseg1."
                              "ts\n#EXT-X-ENDLIST\n");
        QTest::newRow("sem cabecalho") << QStringLiteral("#EXT-X-STREAM-INF:BANDWIDTH=1\nv.m3u8\n");
        // Only blanks and a byte order mark may precede the header; a visible character before it
        // rejects the whole text.
        QTest::newRow("texto antes do cabecalho")
            << QStringLiteral("x\n#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nv.m3u8\n");
        // Neither a blank line nor a comment such as "#c" counts as the address the tag is waiting
        // for, so no variant is formed.
        QTest::newRow("variante sem endereco")
            << QStringLiteral("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n\n#c\n");
        // A rendition alone does not make a master, and the tag name inside a "# " comment line
        // must not be mistaken for a variant tag.
        QTest::newRow("so media") << QStringLiteral("#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",URI=\"a."
                                                    "m3u8\"\n# #EXT-X-STREAM-INF comentado\n");
    }
    void textosSemMestra() {
        QFETCH(QString, texto);
        QVERIFY(!lerListaMestraHls(texto, base));
    }

    void atributos_data() {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("esperado"); // "<ausente>" when the name must be missing
        const QString ausente = QStringLiteral("<ausente>");
        // Several rows query this one line, so changing an attribute here can affect the
        // expectations of the others.
        const QString l = QStringLiteral("#EXT-X-STREAM-INF:CODECS=\"avc1.4d401f,mp4a.40.2\",BANDWIDTH=1,"
                                         "NAME=\"\",X-Y=\"a\",BANDWIDTH=7,lower=1,VIDEO=\"");
        // A comma inside quotes belongs to the value; splitting on every comma would cut CODECS
        // after avc1.4d401f.
        QTest::newRow("virgula entre aspas") << l << "CODECS"
                                             << "avc1.4d401f,mp4a.40.2";
        // BANDWIDTH appears as 1 and then as 7, and the later value overwrites the earlier.
        QTest::newRow("repetido fica o ultimo") << l << "BANDWIDTH"
                                                << "7";
        QTest::newRow("aspas vazias") << l << "NAME"
                                      << "";
        QTest::newRow("nome com hifen") << l << "X-Y"
                                        << "a";
        QTest::newRow("minusculas ignoradas") << l << "lower" << ausente;
        // The quote is never closed, so it is kept as a literal character instead of being
        // stripped as a delimiter.
        QTest::newRow("aspa sozinha fica") << l << "VIDEO"
                                           << "\"";
        QTest::newRow("sem dois pontos") << QStringLiteral("#EXT-X-STREAM-INF") << "BANDWIDTH" << ausente;
        // A name with nothing after the equals sign is present with an empty value, and the next
        // row checks that reading goes on to B.
        QTest::newRow("valor vazio") << QStringLiteral("#T:A=,B=2") << "A"
                                     << "";
        QTest::newRow("depois de valor vazio") << QStringLiteral("#T:A=,B=2") << "B"
                                               << "2";
    }
    void atributos() {
        QFETCH(QString, linha);
        QFETCH(QString, nome);
        QFETCH(QString, esperado);
        const auto mapa = lerAtributosHls(linha);
        // Presence is tested apart from the value because value() gives an empty string for a
        // missing name, which would look the same as NAME="".
        if (esperado == QStringLiteral("<ausente>")) {
            QVERIFY(!mapa.contains(nome));
        } else {
            QVERIFY(mapa.contains(nome));
            QCOMPARE(mapa.value(nome), esperado);
        }
    }

    void renditionComAtributosEstragados() {
        const QString texto =
            QStringLiteral("#EXTM3U\n"
                           "#EXT-X-MEDIA:TYPE=AUDIO,CHANNELS=\"x/2\",NAME=\"sem grupo\",URI=\"a.m3u8\n"
                           "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=g,CHANNELS=99999999999,URI=b.m3u8,LANGUAGE=\n"
                           "#EXT-X-STREAM-INF:RESOLUTION=x1080,BANDWIDTH=-5\n"
                           "v.m3u8\n");
        const auto lista = lerListaMestraHls(texto, base);
        QVERIFY(lista);
        QCOMPARE(lista->variantes.size(), 1);
        // A negative rate is treated like an unreadable one: -5 becomes 0.
        QCOMPARE(lista->variantes.at(0).debito, 0);
        // "x1080" has no width, so the height is not taken from it either.
        QVERIFY(!lista->variantes.at(0).altura);
        QCOMPARE(lista->audios.size(), 2);
        // An unterminated quote does not end the value: it runs to the next comma.
        QCOMPARE(lista->audios.at(0).grupo, QString());
        // The opening quote stays in the address, and QUrl writes it percent-encoded as %22.
        QCOMPARE(lista->audios.at(0).endereco,
                 QUrl(QStringLiteral("http://cdn.exemplo.test:8080/live/%22a.m3u8")));
        // The part before the slash in "x/2" is not a number, and the 2 after it is not used
        // instead.
        QVERIFY(!lista->audios.at(0).canais);
        QCOMPARE(lista->audios.at(1).grupo, QStringLiteral("g"));
        // 99999999999 does not fit a 32-bit integer, so the count is left empty rather than
        // wrapped.
        QVERIFY(!lista->audios.at(1).canais);
        QCOMPARE(lista->audios.at(1).lingua, QString());
    }
};

QTEST_GUILESS_MAIN(TesteHlsMaster)
#include "teste_hls_master.moc"
