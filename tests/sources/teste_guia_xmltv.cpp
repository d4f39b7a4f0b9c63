// XMLTV guides: times, titles and entities, the reading window and caps, the
// streamed reading of broken documents, the 24-hour window, now and next, and
// the cache file.
#include "ambiente_teste.h"
#include "sources/guide/cache_guia.h"
#include "sources/guide/janela_guia.h"
#include "sources/guide/xmltv.h"
#include "utilitarios_teste.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace zuna;

namespace {

// The literals passed here end in "Z", so they are read as UTC whatever the machine's time zone.
qint64 ms(const char *iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch();
}

// Builds one programme element. An empty `fim` leaves the stop attribute out altogether, while an
// empty `inicio` or `canal` gives an attribute with no value. Nothing is escaped, so tests can
// pass entities, stray "&" or broken tags straight into the document.
QString prog(const QString &canal, const QString &inicio, const QString &fim, const QString &titulo) {
    QString t = QStringLiteral("<programme start=\"") + inicio + u'"';
    if (!fim.isEmpty()) {
        t += QStringLiteral(" stop=\"") + fim + u'"';
    }
    return t + QStringLiteral(" channel=\"") + canal + QStringLiteral("\">\n  <title lang=\"pt\">") + titulo +
           QStringLiteral("</title>\n  <desc>…</desc>\n</programme>\n");
}

} // namespace

class TesteGuiaXmltv : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An expected -1 stands for a text that gives no date; datas() maps the empty optional to it.
    void datas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("esperado");
        // The offset is subtracted to reach UTC: 12:00 at +0100 is 11:00Z.
        QTest::newRow("com desvio +0100") << "20240301120000 +0100" << ms("2024-03-01T11:00:00Z");
        QTest::newRow("sem segundos nem desvio") << "202403011200" << ms("2024-03-01T12:00:00Z");
        // No space is needed before the offset, and a negative one is added back: 12:00 + 3:30 =
        // 15:30Z.
        QTest::newRow("desvio negativo colado") << "20240301120000-0330" << ms("2024-03-01T15:30:00Z");
        // Fields past their range roll over and are not refused: month 13 of 2024 becomes January
        // 2025.
        QTest::newRow("mês 13") << "20241301000000" << ms("2025-01-01T00:00:00Z");
        // Hour 24 of 31 January rolls over to midnight on 1 February.
        QTest::newRow("dia 32 e hora 24") << "20240131240000 +0000" << ms("2024-02-01T00:00:00Z");
        QTest::newRow("lixo depois") << "20240301120000 +0100 (CET)" << ms("2024-03-01T11:00:00Z");
        // An offset with fewer than four digits is ignored and the time is taken as UTC, so 12:00
        // stays 12:00Z.
        QTest::newRow("desvio incompleto") << "20240301120000 +01" << ms("2024-03-01T12:00:00Z");
        // Ten digits stop at the hour. The minutes are required, as the twelve-digit row above
        // shows, while the seconds are not.
        QTest::newRow("curto") << "2024030112" << qint64(-1);
        QTest::newRow("letras") << "hoje" << qint64(-1);
    }
    void datas() {
        QFETCH(QString, texto);
        QFETCH(qint64, esperado);
        QCOMPARE(lerDataXmltv(texto).value_or(-1), esperado);
        QCOMPARE(lerDataXmltv(std::nullopt), std::nullopt);
    }

    void textoDeTitulo_data() {
        QTest::addColumn<QString>("bruto");
        QTest::addColumn<QString>("esperado");
        // Taking off the CDATA wrapper does not end the work: the entity inside it is decoded as
        // well.
        QTest::newRow("cdata com amp") << "<![CDATA[Tom &amp; Jerry]]>" << "Tom & Jerry";
        QTest::newRow("apóstrofos") << "It&#039;s &#39;x&apos;" << "It's 'x'";
        // "&amp;" has to be decoded after the other entities and its result not read again.
        // Decoded first, "&amp;lt;" would become "&lt;" and then "<", and the title would turn
        // into a tag.
        QTest::newRow("amp por último") << "&amp;lt;b&amp;gt;" << "&lt;b&gt;";
        QTest::newRow("só amp") << "Tom &amp;&amp; Jerry &amp;" << "Tom && Jerry &";
        QTest::newRow("amp antes de referência") << "&amp;#39;&amp;amp;&amp;apos;" << "&#39;&amp;&apos;";
        QTest::newRow("amp e referência") << "Tom &amp; Jerry&#39;s" << "Tom & Jerry's";
        // An entity without its semicolon is plain text, so the second "&amp" is left as written.
        QTest::newRow("amp sem ponto e vírgula") << "Tom &amp;&amp Jerry" << "Tom &&amp Jerry";
        QTest::newRow("amp e etiqueta") << "<b>Tom &amp; Jerry</b>" << "Tom & Jerry";
        // Tags go, runs of blanks and line breaks shrink to one space, and both ends are trimmed.
        QTest::newRow("etiquetas e espaços") << "  <b>Jornal</b>\n\t da  Noite " << "Jornal da Noite";
        // Only XML's own named entities are decoded; names defined by HTML stay as text.
        QTest::newRow("entidade html fica") << "Caf&eacute; &nbsp;" << "Caf&eacute; &nbsp;";
        QTest::newRow("referência numérica") << "Caf&#233; &#x41;" << "Café A";
    }
    void textoDeTitulo() {
        QFETCH(QString, bruto);
        QFETCH(QString, esperado);
        QCOMPARE(textoXmltv(bruto), esperado);
        QCOMPARE(textoXmltv(std::nullopt), QString());
    }

    // With now at 12:00 on 1 March and a 48-hour window, the limit is 12:00 on 3 March. The
    // document puts programmes on, just inside and just outside both edges, then adds duplicates
    // and programmes that lack a field.
    void janelaDeLeituraEDuplicados() {
        const qint64 agora = ms("2024-03-01T12:00:00Z");
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
                                     "<tv generator-info-name=\"x\">\n<channel id=\"a\"><display-name>A</display-name></channel>\n");
        xml += prog("a", "20240301100000 +0000", "20240301115959 +0000", "Acabou");     // ended before now
        xml += prog("a", "20240301110000 +0000", "20240301120000 +0000", "Acaba agora"); // stops exactly now
        xml += prog("a", "20240301130000 +0000", "20240301140000 +0000", "Depois");
        xml += prog("a", "20240301120000 +0000", "20240301130000 +0000", "Agora");
        xml += prog("a", "20240301120000 +0000", "20240301130000 +0000", "Agora");       // duplicate
        // Same start as "Agora" but another title, so it is not a duplicate: start and title both
        // have to match.
        xml += prog("a", "20240301120000 +0000", "20240301130000 +0000", "Outro título");
        xml += prog("a", "20240303120000 +0000", "", "No limite");                        // starts at the limit
        xml += prog("a", "20240303120100 +0000", "", "Depois do limite");
        xml += prog("b", "20240201000000 +0000", "", "Sem fim antigo");                   // no stop: kept
        xml += prog("", "20240301120000 +0000", "", "Sem canal");
        xml += prog("c", "", "", "Sem início");
        // A title of blanks is empty once trimmed, so the programme is dropped like the one
        // without a start, and "c" never enters the channel list.
        xml += prog("c", "20240301120000 +0000", "", "  ");
        // Element names match in any case, but the channel id keeps its own: it is listed as "D".
        xml += QStringLiteral("<PROGRAMME start=\"20240301120000\" channel=\"D\"><TITLE>Maiúsculas</TITLE></PROGRAMME>\n");
        // Attribute names, unlike element names, must be in lower case. "CHANNEL" is not
        // recognised, so "e" is absent from the result.
        xml += QStringLiteral("<programme start=\"20240301120000\" CHANNEL=\"e\"><title>Atributo</title></programme>\n");
        xml += QStringLiteral("<programme start=\"20240301120000\" channel=\"f\"><title>Um</title><title lang=\"en\">One</title></programme>\n");
        xml += QStringLiteral("</tv>\n");
        const MapaGuia m = lerXmltv(xml, agora, 48, 100);
        // Channels come in the order they first appear in the document, and only those that kept a
        // programme are listed.
        QCOMPARE(m.canais, (QStringList{"a", "b", "D", "f"}));
        QStringList titulos;
        for (const auto &p : m.programas.value("a")) {
            titulos.append(p.titulo);
        }
        // Sorted by start; stable for equal starts.
        QCOMPARE(titulos, (QStringList{"Acaba agora", "Agora", "Outro título", "Depois", "No limite"}));
        QCOMPARE(m.programas.value("b").first().fimMs, std::nullopt);
        QCOMPARE(m.programas.value("D").first().titulo, QStringLiteral("Maiúsculas"));
        QCOMPARE(m.programas.value("f").first().titulo, QStringLiteral("Um"));

        // The cap keeps the first programmes in document order.
        const MapaGuia c = lerXmltv(xml, agora, 48, 2);
        QCOMPARE(c.programas.value("a").size(), 2);
        QCOMPARE(c.programas.value("a")[0].titulo, QStringLiteral("Acaba agora"));
        QCOMPARE(c.programas.value("a")[1].titulo, QStringLiteral("Depois"));
    }

    // Programmes as (hour of start, title) on channel "a", the hour on
    // 2024-03-01; duplicates are told apart however the starts come.
    void duplicadosEmQualquerOrdem_data() {
        QTest::addColumn<QStringList>("programas");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("em ordem, cópia seguida") << QStringList{"13 X", "13 X", "14 Y"} << QStringList{"X", "Y"};
        QTest::newRow("cópia depois de voltar atrás")
            << QStringList{"13 X", "15 Z", "14 Y", "13 X", "15 Z", "12 W"} << QStringList{"W", "X", "Y", "Z"};
        // The 14:00 "X" is a different programme, while the third entry repeats the first although
        // another start came between them.
        QTest::newRow("mesmo título, outra hora") << QStringList{"13 X", "14 X", "13 X"} << QStringList{"X", "X"};
        // Ten titles share one start, then come copies of the first, the last and one in the
        // middle, and of "T1" after a later start. Comparing a programme only with its immediate
        // predecessor would miss them.
        QTest::newRow("muitos no mesmo início e a cópia do primeiro")
            << QStringList{"13 T0", "13 T1", "13 T2", "13 T3", "13 T4", "13 T5", "13 T6", "13 T7", "13 T8", "13 T9",
                           "13 T0", "13 T9", "13 T5", "14 Y", "13 T1"}
            << QStringList{"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "Y"};
        // Duplicates are judged within a channel: "b 13 X" does not make "13 X" on "a" a copy, nor
        // the other way round.
        QTest::newRow("outro canal entre as cópias")
            << QStringList{"13 X", "b 13 X", "14 Y", "b 12 V", "13 X", "b 13 X", "14 Y"} << QStringList{"X", "Y"};
    }
    void duplicadosEmQualquerOrdem() {
        QFETCH(QStringList, programas);
        QFETCH(QStringList, esperado);
        const qint64 agora = ms("2024-03-01T12:00:00Z");
        QString xml = QStringLiteral("<tv>\n");
        for (const QString &p : programas) {
            QStringList partes = p.split(u' ');
            // An entry of three words begins with its channel. Taking that word off leaves the
            // hour in partes[0] and the title in partes[1] in both forms.
            const QString canal = partes.size() == 3 ? partes.takeFirst() : QStringLiteral("a");
            xml += prog(canal, QStringLiteral("20240301") + partes[0] + QStringLiteral("0000 +0000"), "", partes[1]);
        }
        xml += QStringLiteral("</tv>\n");
        QStringList titulos;
        for (const auto &p : lerXmltv(xml, agora, 48, 100).programas.value("a")) {
            titulos.append(p.titulo);
        }
        QCOMPARE(titulos, esperado);
    }

    // Reading in pieces must give the same map as reading whole. Pieces of one character put a cut
    // inside tags, attributes and the multi-digit times.
    void documentoPartidoEmPedacos() {
        const qint64 agora = ms("2024-03-01T12:00:00Z");
        QString xml = QStringLiteral("<tv>");
        for (int i = 0; i < 50; ++i) {
            // The minute is padded to two digits, so i = 7 gives 202403011207. Unpadded, it would
            // be one digit short of the shortest date accepted.
            xml += prog(QStringLiteral("c%1").arg(i % 7), QStringLiteral("2024030112%1 +0000").arg(i % 60, 2, 10, QChar(u'0')), "",
                        QStringLiteral("Programa ") + QString::number(i));
        }
        xml += QStringLiteral("</tv>");
        const MapaGuia inteiro = lerXmltv(xml, agora, 48, 100);
        QCOMPARE(inteiro.canais.size(), 7);
        for (int passo : {1, 3, 10, 97}) {
            LeitorXmltv leitor(agora, 48, 100);
            for (qsizetype i = 0; i < xml.size(); i += passo) {
                leitor.alimentar(QStringView(xml).mid(i, passo));
            }
            QVERIFY(leitor.temProgramas());
            QCOMPARE(leitor.concluir(), inteiro);
        }
    }

    void documentosEstragados() {
        const qint64 agora = ms("2024-03-01T12:00:00Z");
        QString xml = QStringLiteral("<tv>");
        xml += prog("a", "20240301120000", "", "Tom & Jerry");           // bare ampersand
        xml += prog("a", "20240301130000", "", "Caf&eacute;&nbsp;Noir"); // HTML entities stay text
        // The misspelt closing tag leaves the title unclosed inside its programme. That programme
        // is dropped, and the next one is read normally.
        xml += QStringLiteral("<programme start=\"20240301140000\" channel=\"a\"><title>Partido</titel></programme>\n");
        // The control character is removed from the title and the numeric reference after it is
        // still decoded.
        xml += prog("a", "20240301150000", "", QStringLiteral("Controlo\x01 e &#233;"));
        // Ends in itself and has no title. The reader must not take the next programme's closing
        // tag for this one's, or that programme would be lost with it.
        xml += QStringLiteral("<programme start=\"20240301160000\" channel=\"a\"/>\n");
        xml += prog("a", "20240301170000", "", "Depois do auto-fechado");
        xml += QStringLiteral("<programme start=\"20240301180000\" channel=\"a\"><title>Nunca fecha");
        // 2,097,152 blanks inside a title that never closes. The reader gives this programme up
        // but must still find the one that starts after the blanks.
        xml += QString(2 << 20, u' ');
        xml += prog("a", "20240301190000", "", "Depois do enorme");
        // Still open when the input ends, so concluir() drops it instead of returning half a
        // title.
        xml += QStringLiteral("<programme start=\"20240301200000\" channel=\"a\"><title>Cortado");
        LeitorXmltv leitor(agora, 48, 100);
        for (qsizetype i = 0; i < xml.size(); i += 65536) {
            leitor.alimentar(QStringView(xml).mid(i, 65536));
        }
        const MapaGuia m = leitor.concluir();
        QStringList titulos;
        for (const auto &p : m.programas.value("a")) {
            titulos.append(p.titulo);
        }
        QCOMPARE(titulos, (QStringList{"Tom & Jerry", "Caf&eacute;&nbsp;Noir", "Controlo e é", "Depois do auto-fechado",
                                       "Depois do enorme"}));
    }

    // Values full of "&", "<" or CDATA openings with nothing to close them are
    // read whole, and the entities around them as they should be. (One "&"
    // after another once sent a search for ";" to the value's end each time: a
    // 1 MB channel took 28 s. The time of such values is measured by the guide
    // benchmark.)
    void valoresHostisLidos() {
        const qint64 agora = ms("2024-03-01T12:00:00Z");
        // None of these "&" begins an entity, so the channel id has to come back unchanged, all
        // 700,000 characters of it.
        const QString canal(700'000, u'&');
        // The 10,000 CDATA openings have no end between them. The check below looks for "fim" at
        // the very end, which shows that the text after them is not lost.
        const QString titulo = QString(100'000, u'&') + QString(100'000, u'<') +
                               QStringLiteral("<![CDATA[").repeated(10'000) + QStringLiteral("fim");
        QString xml = QStringLiteral("<tv>");
        xml += prog(canal, "20240301120000", "", titulo);
        // Mixes entities that decode with text that must stay. 0x110000 is one past Unicode's last
        // code point, 0x10FFFF, so that reference is left as written.
        xml += prog("b", "20240301120000", "", "Tom &amp;&amp Jerry &#x41;&#65;&#x110000;");
        xml += QStringLiteral("</tv>");
        LeitorXmltv leitor(agora, 24, 10);
        // The document has about 990,000 characters, fewer than 1 << 20, so this loop hands it
        // over in one piece.
        for (qsizetype i = 0; i < xml.size(); i += 1 << 20) {
            leitor.alimentar(QStringView(xml).mid(i, 1 << 20));
        }
        const MapaGuia m = leitor.concluir();
        QCOMPARE(m.canais, (QStringList{canal, QStringLiteral("b")}));
        // value(0) gives an empty programme when the list is empty, so a lost programme fails the
        // check instead of reading out of range.
        QVERIFY(m.programas.value(canal).value(0).titulo.endsWith(QStringLiteral("fim")));
        QCOMPARE(m.programas.value(QStringLiteral("b")).value(0).titulo,
                 QStringLiteral("Tom &&amp Jerry AA&#x110000;"));
    }

    // The reader's check is called while one long element is read, whatever
    // part of it is long, and a check that throws ends the reading there.
    // `minimo` is how often it must be called: where a value is worked
    // through piece by piece, once for every `passoVerificacao` characters of
    // it, more than the few calls the reader makes between its passes over
    // the whole text; a value of "&" or of lone "<" only goes through those
    // passes, each linear, so for it those calls are what counts.
    void verificacaoDentroDeUmElemento_data() {
        QTest::addColumn<QString>("canal");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("minimo");
        // 1000 characters short of the longest element the reader accepts, which leaves room for
        // the markup prog() adds. The test checks that the whole still fits.
        const qsizetype quase = LeitorXmltv::tamanhoMaximoElemento - 1000;
        // One call for each full step along the value, less one so that the bound does not depend
        // on where the steps fall at the ends.
        const int porPartes = int(quase / LeitorXmltv::passoVerificacao) - 1;
        QTest::newRow("canal de &") << QString(quase, u'&') << QStringLiteral("T") << porPartes;
        QTest::newRow("título de &") << QStringLiteral("c") << QString(quase, u'&') << 3;
        QTest::newRow("título de <") << QStringLiteral("c") << QString(quase, u'<') << 3;
        QTest::newRow("título de etiquetas")
            << QStringLiteral("c") << QStringLiteral("<b>x").repeated(quase / 4) << porPartes;
        // The repeated text is 13 characters long, so dividing by 13 keeps the title near `quase`,
        // as 4 and 3 do for the other repeated texts.
        QTest::newRow("título de CDATA")
            << QStringLiteral("c") << QStringLiteral("<![CDATA[x]]>").repeated(quase / 13) << porPartes;
        // Many "</" that do not close the title, and no ">" for a tag.
        QTest::newRow("título de </")
            << QStringLiteral("c") << QStringLiteral("x</").repeated(quase / 3) << porPartes;
    }
    void verificacaoDentroDeUmElemento() {
        QFETCH(QString, canal);
        QFETCH(QString, titulo);
        QFETCH(int, minimo);
        const QString elemento = prog(canal, "20240301120000", "", titulo);
        QVERIFY(elemento.size() < LeitorXmltv::tamanhoMaximoElemento);
        const qint64 agora = ms("2024-03-01T12:00:00Z");

        // The whole element in one piece: only the reader's own looks count.
        int vezes = 0;
        LeitorXmltv contado(agora, 24, 10);
        contado.definirVerificacao([&vezes] { ++vezes; });
        contado.alimentar(elemento);
        // Shows that the counted reading went through to the end: one channel came out, so the
        // element was accepted and not skipped.
        QCOMPARE(contado.concluir().tamanho(), 1);
        QVERIFY2(vezes >= minimo, qPrintable(QString::number(vezes)));

        struct Parar {};
        int antes = 0;
        LeitorXmltv parado(agora, 24, 10);
        // Throws on exactly the call numbered `minimo`. A reader that swallowed the exception and
        // carried on would call again and push `antes` past it.
        parado.definirVerificacao([&antes, minimo] {
            if (++antes == minimo) {
                throw Parar{};
            }
        });
        // The exception has to come out of alimentar() itself, with its own type. Parar is local
        // to this test, so no other error can pass for it.
        QVERIFY_THROWS_EXCEPTION(Parar, parado.alimentar(elemento));
        QCOMPARE(antes, minimo);
    }

    // Real guides are rarely well-formed XML; a programme counts when its
    // channel, start and title can be read, whatever else its body holds.
    void programasDesarrumados_data() {
        // An empty expected title means that channel "c" must end up with no programme.
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("titulo");
        const QString abre = QStringLiteral("<programme start=\"20240301120000 +0000\" channel=\"c\">");
        const QString fecha = QStringLiteral("</programme>");
        QTest::newRow("html na descrição")
            << abre + "<title>Notícias</title><desc>Linha1<br>Linha2</desc>" + fecha << "Notícias";
        QTest::newRow("etiqueta aberta no título") << abre + "<title>Big <b>Show</title>" + fecha << "Big Show";
        QTest::newRow("atributo sem aspas") << abre + "<title>T</title><icon src=http://x/a.png />" + fecha << "T";
        QTest::newRow("fecho noutra caixa") << abre + "<title>Ok</TITLE>" + fecha << "Ok";
        // A "<" followed by a space opens no tag, so it stays in the title instead of eating the
        // text after it.
        QTest::newRow("menor solto") << abre + "<title>X < Y</title>" + fecha << "X < Y";
        QTest::newRow("prefixo não declarado") << abre + "<title>T</title><ns:extra>x</ns:extra>" + fecha << "T";
        QTest::newRow("etiquetas trocadas")
            << abre + "<credits><actor>A</credits></actor><title>T</title>" + fecha << "T";
        QTest::newRow("atributo sem valor") << abre + "<title lang>T</title>" + fecha << "T";
        QTest::newRow("atributo repetido") << abre + "<title lang=\"a\" lang=\"b\">T</title>" + fecha << "T";
        // A title that closes itself has no text and does not count as the first one; the reader
        // goes on to the next title in the same programme.
        QTest::newRow("título vazio auto-fechado")
            << abre + "<title/><title lang=\"en\">Second</title>" + fecha << "Second";
        QTest::newRow("fecho com espaço") << abre + "<title>T</title></programme >" << "T";
        QTest::newRow("fecho com mudança de linha") << abre + "<title>T</title></PROGRAMME\n\t>" << "T";
        QTest::newRow("canal entre plicas")
            << "<programme start='20240301120000' channel='c'><title>T</title>" + fecha << "T";
        // The id is decoded to "c&d", so a lookup of "c" finds nothing, which is why the title is
        // empty here. The test checks the decoded id separately.
        QTest::newRow("canal com entidade")
            << "<programme start=\"20240301120000\" channel=\"c&amp;d\"><title>T</title>" + fecha << "";
        QTest::newRow("fecho de título trocado") << abre + "<title>Partido</titel>" + fecha << "";
        QTest::newRow("programa vazio") << "<programme start=\"20240301120000\" channel=\"c\"/>" << "";
        // Blanks may stand between the name and ">", as in the two rows with a spaced closing tag,
        // but other text may not. This programme therefore never closes and is dropped.
        QTest::newRow("fecho inválido") << abre + "<title>T</title></programme x>" << "";
    }
    void programasDesarrumados() {
        QFETCH(QString, programa);
        QFETCH(QString, titulo);
        const QString xml = QStringLiteral("<?xml version=\"1.0\"?><tv>") + programa + QStringLiteral("</tv>");
        const MapaGuia m = lerXmltv(xml, ms("2024-03-01T12:00:00Z"), 48, 10);
        if (titulo.isEmpty()) {
            QCOMPARE(m.programas.value("c").size(), 0);
        } else {
            QCOMPARE(m.canais, QStringList{"c"});
            QCOMPARE(m.programas.value("c").first().titulo, titulo);
        }
        // Wrapped in a QByteArray so that the tag's text is compared; two plain C strings would
        // compare as pointers.
        if (QByteArray(QTest::currentDataTag()) == "canal com entidade") {
            QCOMPARE(m.canais, QStringList{"c&d"});
        }
    }

    // Where the download's chunks fall never changes what is read, broken
    // programmes included: one that never closes runs to the next closing tag,
    // as its pattern reads it; one longer than any sane programme is skipped
    // and reading resumes inside it.
    void mesmoResultadoQualquerCorte() {
        const qint64 agora = ms("2024-03-01T12:00:00Z");
        QString xml = QStringLiteral("<tv>");
        xml += prog("a", "20240301120000", "", "Antes");
        // Has no closing tag of its own, so it runs to the one after "Engolido". The first title
        // inside wins, and "Engolido" disappears into this programme.
        xml += QStringLiteral("<programme start=\"20240301130000\" channel=\"a\"><title>Sem fecho</title>\n");
        xml += prog("a", "20240301140000", "", "Engolido");
        xml += QStringLiteral("<programme start=\"20240301150000\" channel=\"a\"><title>Enorme</title><desc>");
        // Takes the element over the reader's limit. It is given up, and the search for programmes
        // resumes inside it, which is how "Dentro do enorme" is found.
        xml += QString(LeitorXmltv::tamanhoMaximoElemento + 1000, u'x');
        xml += QStringLiteral("</desc>\n");
        xml += prog("a", "20240301160000", "", "Dentro do enorme");
        // The closing tags left over from the skipped element match nothing and must be passed
        // over without harm to the programme that follows them.
        xml += QStringLiteral("</desc></programme><programme start=\"20240301170000\" channel=\"b\"><title>Fim");
        xml += QStringLiteral("</title></programme   >\n<programme start=\"20240301180000\" channel=\"b\"><title>Cortado");
        const MapaGuia inteiro = lerXmltv(xml, agora, 48, 100);
        QStringList titulos;
        for (const QString &canal : inteiro.canais) {
            for (const auto &p : inteiro.programas.value(canal)) {
                titulos.append(canal + u':' + p.titulo);
            }
        }
        QCOMPARE(titulos, (QStringList{"a:Antes", "a:Sem fecho", "a:Dentro do enorme", "b:Fim"}));
        for (qsizetype passo : {1, 7, 4096, 65536, 1 << 20}) {
            LeitorXmltv leitor(agora, 48, 100);
            for (qsizetype i = 0; i < xml.size(); i += passo) {
                leitor.alimentar(QStringView(xml).mid(i, passo));
            }
            // Compared with == so that the failure message can name the step that broke.
            QVERIFY2(leitor.concluir() == inteiro, qPrintable(QString::number(passo)));
        }
    }

    // With now known only at the end (within a margin after the start), the
    // result is what a reading with that now would give: the window's edges,
    // the cap and duplicates all follow the final now.
    void agoraConhecidoNoFim_data() {
        QTest::addColumn<qint64>("depoisMs");
        // The values sit on and beside the edges in the document: 29, 30 and 31 surround a stop at
        // 12:30, and 60 uses up the whole margin given to the reader.
        for (qint64 m : {0, 1, 29, 30, 31, 59, 60}) {
            QTest::newRow(qPrintable(QStringLiteral("+%1 min").arg(m))) << m * 60'000;
        }
    }
    void agoraConhecidoNoFim() {
        QFETCH(qint64, depoisMs);
        const qint64 agora = ms("2024-03-01T12:00:00Z");
        QString xml = QStringLiteral("<tv>");
        xml += prog("a", "20240301110000", "20240301121500", "Acaba às 12:15");
        // Whether this is a duplicate depends on the final now. At 12:00 the programme before it
        // is still on and this one is its copy; at 12:29 that one has ended at 12:15, so this one
        // has to be kept.
        xml += prog("a", "20240301110000", "20240301123000", "Acaba às 12:15"); // same start and title
        xml += prog("a", "20240301123000", "20240301130000", "Meio");
        xml += prog("a", "20240301113000", "20240301124500", "Acaba às 12:45");
        // Starts 20 minutes past the limit counted from 12:00. With the final now at 12:29 the
        // limit has moved to 12:29 two days later, and the programme comes inside.
        xml += prog("a", "20240303122000", "", "Perto do limite");
        xml += prog("a", "20240303120000", "", "No limite inicial");
        xml += prog("a", "20240301140000", "20240301150000", "Depois");
        // The only programme on "b". Once now passes 12:05 the whole channel has to vanish from
        // the result, not stay as an empty entry.
        xml += prog("b", "20240301100000", "20240301120500", "Só b");
        xml += prog("c", "20240301130000", "20240301140000", "Certo em c");
        xml += QStringLiteral("</tv>");
        // Under the small caps, a programme that turns out to have ended must give its place to a
        // later one. A reader that settled the cap while reading would keep too few.
        for (int cap : {2, 3, 100}) {
            LeitorXmltv leitor(agora, 48, cap, 60 * 60'000);
            leitor.alimentar(xml);
            QCOMPARE(leitor.concluir(agora + depoisMs), lerXmltv(xml, agora + depoisMs, 48, cap));
        }
    }

    // A guide naming more channels than the cap keeps the channels it met
    // first, drops the programmes of the others, and says so in one line; a
    // channel past its own cap keeps its first programmes.
    void limiteDeCanaisEPorCanal() {
        const qint64 agora = ms("2024-03-01T12:00:00Z");
        const qsizetype alem = 25;
        const qsizetype n = LeitorXmltv::limiteCanais + alem;
        QString xml = QStringLiteral("<tv>");
        // Reserves roughly one element's length per channel, so the string does not have to be
        // moved again and again as it grows.
        xml.reserve(n * 110);
        for (qsizetype i = 0; i < n; ++i) {
            xml += QStringLiteral("<programme start=\"20240301120000\" stop=\"20240301130000\" channel=\"c") +
                   QString::number(i) + QStringLiteral("\"><title>T</title></programme>\n");
        }
        // Twelve more for c0: with its first, three past its cap of ten.
        for (int k = 1; k <= 12; ++k) {
            // Goes from 13:00 to midnight, one programme an hour. Going through QDateTime lets the
            // last one roll into the next day.
            const QString inicio = QDateTime::fromMSecsSinceEpoch(agora + k * 3'600'000, Qt::UTC)
                                       .toString(QStringLiteral("yyyyMMddHHmmss"));
            xml += QStringLiteral("<programme start=\"") + inicio +
                   QStringLiteral("\" channel=\"c0\"><title>Mais</title></programme>\n");
        }
        xml += QStringLiteral("</tv>");
        LeitorXmltv leitor(agora, 48, 10);
        for (qsizetype de = 0; de < xml.size(); de += 1 << 20) {
            leitor.alimentar(QStringView(xml).mid(de, 1 << 20));
        }
        // Registered before concluir(), which ends the reading. "%1" stands twice in the pattern
        // and a single arg() call fills both places; "%2" then takes the 25 channels past the
        // limit, with one programme each.
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression(QStringLiteral("^DiduZivo: o guia passou dos limites: %1 canais guardados "
                                                               "\\(limite %1\\), %2 programas de canais a mais e 3 além "
                                                               "de 10 por canal largados\\.$")
                                                    .arg(LeitorXmltv::limiteCanais)
                                                    .arg(alem)));
        const MapaGuia guia = leitor.concluir();
        QCOMPARE(guia.tamanho(), LeitorXmltv::limiteCanais);
        QCOMPARE(guia.canais.first(), QStringLiteral("c0"));
        QCOMPARE(guia.canais.last(), QStringLiteral("c%1").arg(LeitorXmltv::limiteCanais - 1));
        // Ids count from 0, so the one numbered limiteCanais is the first channel past the limit.
        QVERIFY(!guia.programas.contains(QStringLiteral("c%1").arg(LeitorXmltv::limiteCanais)));
        QCOMPARE(guia.programas.value(QStringLiteral("c0")).size(), 10);
        // c0 keeps its 12:00 programme and the nine after it, so the last starts at 12 + 9 =
        // 21:00.
        QCOMPARE(guia.programas.value(QStringLiteral("c0")).last().inicioMs, ms("2024-03-01T21:00:00Z"));
    }

    // Programmes whose fate waits for the final now are held to a bound too: a
    // channel of endless programmes that all end within the margin costs no
    // more than its cap and that bound.
    void incertosLimitados() {
        const qint64 agora = ms("2024-03-01T12:00:00Z");
        QString xml = QStringLiteral("<tv>");
        // With a margin of 10 minutes the final now can reach 12:10, and these programmes stop at
        // 12:05. None can be settled while reading, and the distinct titles keep them from being
        // dropped as duplicates.
        for (int i = 0; i < 5000; ++i) {
            // Each ends within the 10 minutes now may still move by.
            xml += prog("a", "20240301110000", "20240301120500", QStringLiteral("P%1").arg(i));
        }
        xml += QStringLiteral("</tv>");
        LeitorXmltv leitor(agora, 48, 10, 10 * 60'000);
        leitor.alimentar(xml);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^DiduZivo: o guia passou dos limites: 1 canais "
                                                                          "guardados .*, 0 programas de canais a mais e "
                                                                          "4926 além de 10 por canal largados")));
        // The final now is still 12:00, so the programmes held back are all running. The cap then
        // takes them in document order, from P0 to P9.
        const MapaGuia guia = leitor.concluir(agora);
        QCOMPARE(guia.programas.value(QStringLiteral("a")).size(), 10);
        QCOMPARE(guia.programas.value(QStringLiteral("a")).first().titulo, QStringLiteral("P0"));
    }

    // The opening "<programme" arrives in three pieces. temProgramas() must stay false until the
    // name is complete, then turn true even though this programme has no channel, start or title
    // and would not be kept.
    void semProgramas() {
        LeitorXmltv leitor(0, 48, 10);
        leitor.alimentar(u"<tv><channel id=\"a\"/><progr");
        leitor.alimentar(u"amm");
        QVERIFY(!leitor.temProgramas());
        leitor.alimentar(u"e/></tv>");
        QVERIFY(leitor.temProgramas());
    }

    void janelaAgoraESeguinte() {
        const qint64 dez = ms("2024-03-01T10:00:00Z");
        MapaGuia g;
        g.canais = {"a", "velho", "semfim"};
        // Three programmes in a row, an hour each from 09:00. Where one stops the next starts,
        // which tests that a stop belongs to the following programme.
        g.programas["a"] = {{"Manhã", dez - 3'600'000, dez}, {"Dez", dez, dez + 3'600'000}, {"Onze", dez + 3'600'000, dez + 7'200'000}};
        g.programas["velho"] = {{"Ontem", dez - 86'400'000, dez - 82'800'000}};
        g.programas["semfim"] = {{"Maratona", dez - 60'000, std::nullopt}, {"Seguinte", dez + 60'000, dez + 7'200'000}};
        // One-minute programmes, the first from 10:03:20. At 10:15 eleven have ended; the other 89
        // and the two above make 91 candidates for the channel's cap.
        for (int i = 0; i < 100; ++i) {
            g.programas["semfim"].append({QStringLiteral("P%1").arg(i), dez + 200'000 + i * 60'000, dez + 260'000 + i * 60'000});
        }
        const JanelaGuia j = janelaGuia(g, dez + 15 * 60'000);
        QVERIFY(!j.contains("velho"));
        QCOMPARE(j.value("a").programas.size(), 2); // Manhã ended before now
        QCOMPARE(j.value("semfim").programas.size(), programasPorCanalJanela);

        // 15 minutes into a programme of 60: 25%.
        const GuiaDoCanal as1015 = guiaDoCanal(QStringLiteral("a"), j, dez + 15 * 60'000);
        QCOMPARE(as1015.agora, QStringLiteral("Dez"));
        QCOMPARE(as1015.seguinte, QStringLiteral("Onze"));
        QCOMPARE(as1015.progresso, 25);
        QCOMPARE(as1015.inicioPrograma, QDateTime::fromMSecsSinceEpoch(dez, Qt::UTC));
        // 12:01, a minute after "Onze" stopped. With nothing running and nothing to come, the
        // result equals a default GuiaDoCanal, dashes included.
        const GuiaDoCanal as1201 = guiaDoCanal(QStringLiteral("a"), j, dez + 121 * 60'000);
        QCOMPARE(as1201, GuiaDoCanal());
        QCOMPARE(as1201.agora, QStringLiteral("—"));
        // Before anything starts: no current programme, the first one is next.
        const GuiaDoCanal cedo = guiaDoCanal(QStringLiteral("a"), j, dez - 1);
        QCOMPARE(cedo.agora, QStringLiteral("—"));
        QCOMPARE(cedo.seguinte, QStringLiteral("Dez"));
        // A programme without a stop stays current; the one after it in the list is next.
        const GuiaDoCanal maratona = guiaDoCanal(QStringLiteral("semfim"), j, dez + 30 * 60'000);
        QCOMPARE(maratona.agora, QStringLiteral("Maratona"));
        QCOMPARE(maratona.seguinte, QStringLiteral("Seguinte"));
        // Without a stop there is no length to measure against, so progress stays at 0.
        QCOMPARE(maratona.progresso, 0);
        QCOMPARE(maratona.fimPrograma, std::nullopt);
        QCOMPARE(guiaDoCanal(std::nullopt, j, dez), GuiaDoCanal());
        QCOMPARE(guiaDoCanal(QStringLiteral("A"), j, dez), GuiaDoCanal()); // ids compare exactly
        QCOMPARE(programasDoCanal(QStringLiteral("a"), j).size(), 2);
        QCOMPARE(programasDoCanal(QStringLiteral("a"), std::nullopt).size(), 0);
    }

    void programasSobrepostosEDeDuracaoZero() {
        const qint64 dez = ms("2024-03-01T10:00:00Z");
        QString xml = QStringLiteral("<tv>");
        // Its stop equals now, so both the reading and the window keep it, but no instant lies
        // between its start and its stop.
        xml += prog("z", "20240301100000", "20240301100000", "Instantâneo");   // zero length, at 10:00
        xml += prog("z", "20240301095000", "20240301103000", "Longo");         // overlaps the next one
        xml += prog("z", "20240301101500", "20240301110000", "Sobreposto");
        xml += prog("z", "20240301110000", "20240301110000", "Zero às onze");
        xml += QStringLiteral("</tv>");
        const MapaGuia m = lerXmltv(xml, dez, 48, 100);
        QCOMPARE(m.programas.value("z").size(), 4); // a stop exactly at now is kept
        const JanelaGuia j = janelaGuia(m, dez);
        // The zero-length programme is never current; the first running one in start order is.
        GuiaDoCanal g = guiaDoCanal(QStringLiteral("z"), j, dez);
        // Sorted by start, the list is "Longo" 09:50, "Instantâneo" 10:00, "Sobreposto" 10:15 and
        // "Zero às onze" 11:00. "Longo" has run 10 of its 40 minutes, hence the 25%.
        QCOMPARE(g.agora, QStringLiteral("Longo"));
        QCOMPARE(g.seguinte, QStringLiteral("Instantâneo")); // next is the one after it in the list
        QCOMPARE(g.progresso, 25);
        g = guiaDoCanal(QStringLiteral("z"), j, dez + 20 * 60'000);
        QCOMPARE(g.agora, QStringLiteral("Longo")); // still running: overlaps keep list order
        // 10:45: "Longo" ended at 10:30, so the overlapping programme finally becomes current.
        g = guiaDoCanal(QStringLiteral("z"), j, dez + 45 * 60'000);
        QCOMPARE(g.agora, QStringLiteral("Sobreposto"));
        QCOMPARE(g.seguinte, QStringLiteral("Zero às onze"));
        // At 11:00 "Sobreposto" stops exactly now. That keeps it in the window but not current,
        // and the zero-length programme cannot take its place.
        g = guiaDoCanal(QStringLiteral("z"), janelaGuia(m, dez + 3'600'000), dez + 3'600'000);
        QCOMPARE(g.agora, QStringLiteral("—"));
        QCOMPARE(g.progresso, 0);
    }

    void ficheiroDeCache() {
        teste::AmbienteTeste ambiente;
        const QString pasta = ambiente.raiz();
        // The id holds characters that cannot go into a file name. Each becomes one "_", so "://"
        // gives three in a row.
        const QString caminho = caminhoFicheiroGuia(pasta, QStringLiteral("m3u:http://x/y"));
        QCOMPARE(QFileInfo(caminho).fileName(), QStringLiteral("epg_m3u_http___x_y.json"));
        const qint64 agora = ms("2024-03-01T12:00:00Z");
        MapaGuia g;
        // The ids are out of alphabetical order, so a round trip that sorted them would fail the
        // comparison. The quotes and the line break test the JSON escaping.
        g.canais = {"z.canal", "a \"aspas\"\n"};
        g.programas["z.canal"] = {{"Já \\ agora", agora - 1000, agora + 1000}, {"Sem fim", agora + 5000, std::nullopt}};
        g.programas["a \"aspas\"\n"] = {{"x", agora, agora + 10}};
        QVERIFY(escreverCacheGuia(caminho, jsonCacheGuia(g, agora - 7'200'000)));
        QVERIFY(!QFile::exists(caminho + ".tmp"));
        // A round trip in memory, with no window applied, so the map must come back whole.
        // lerCacheGuia() below instead cuts the file down to the window at `agora`.
        const auto lido = lerJsonCacheGuia(jsonCacheGuia(g, 5));
        QVERIFY(lido);
        QCOMPARE(lido->first, 5);
        QCOMPARE(lido->second, g); // channel order and every field survive
        const auto cache = lerCacheGuia(caminho, agora);
        QVERIFY(cache);
        QCOMPARE(cache->obtidoEmMs, agora - 7'200'000);
        QCOMPARE(cache->janela.value("z.canal").atual->titulo, QStringLiteral("Já \\ agora"));

        QCOMPARE(lerCacheGuia(pasta + "/nao_existe.json", agora), std::nullopt);
        // Covers a wrong version, missing or mistyped fields, a programme with too few values,
        // cut-off text and a top level that is not an object. One bad programme is enough for the
        // whole file to be refused.
        for (const QByteArray &mau :
             {QByteArray("{\"v\":2,\"obtidoEm\":1,\"canais\":{}}"), QByteArray("{\"v\":1,\"canais\":{}}"),
              QByteArray("{\"v\":1,\"obtidoEm\":1,\"canais\":{\"a\":[[1,null]]}}"),
              QByteArray("{\"v\":1,\"obtidoEm\":1,\"canais\":{\"a\":[[\"1\",null,\"t\"]]}}"),
              QByteArray("{\"v\":1,\"obtidoEm\":1,\"canais\":[]}"), QByteArray("{\"v\":1,\"obtid"),
              QByteArray("[]"),
              // Numbers that fit no instant, and nesting past the cap.
              QByteArray("{\"v\":1,\"obtidoEm\":1e300,\"canais\":{}}"),
              QByteArray("{\"v\":1,\"obtidoEm\":1,\"canais\":{\"a\":[[-1e300,null,\"t\"]]}}"),
              QByteArray("{\"v\":1,\"obtidoEm\":1,\"canais\":{\"a\":[[1,1e19,\"t\"]]}}"),
              QByteArray("{\"v\":1,\"obtidoEm\":18446744073709551615,\"canais\":{}}"),
              "{\"v\":1,\"obtidoEm\":1,\"canais\":{\"a\":" + teste::aninhado(100) + "}}"}) {
            // Opening for writing truncates the file, so a case leaves nothing behind for the
            // next. It is closed before the read so that the buffered bytes have reached the disk.
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(mau);
            f.close();
            QVERIFY2(!lerCacheGuia(caminho, agora), mau.constData());
        }
        // A failed write leaves the older file alone.
        QVERIFY(escreverCacheGuia(caminho, jsonCacheGuia(g, 1)));
        // The folder does not exist and is not created; the write reports false.
        QVERIFY(!escreverCacheGuia(pasta + "/nao/existe/epg_x.json", "{}"));
        QVERIFY(lerCacheGuia(caminho, agora));
    }
};

QTEST_GUILESS_MAIN(TesteGuiaXmltv)
#include "teste_guia_xmltv.moc"
