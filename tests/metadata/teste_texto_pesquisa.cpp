// The search-text normalisation and the all-words match, as tables of the
// documented examples and names met in real catalogues.
#include "metadata/texto_pesquisa.h"

#include <QTest>

using namespace zuna;

// Checks that names and queries are reduced to one comparable form, and that a name matches only
// when it holds every word of the query. Each _data slot fills a table that Qt Test feeds row by
// row to the slot of the same name, where QFETCH finds each column by its name and type. The
// second table builds on the first: names pass through normalizarTexto before matching, while
// queries go in raw, because separarPalavras normalises them itself.
class TesteTextoPesquisa : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalizar_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("normal");
        QTest::newRow("espaços") << "  Ação  e   Aventura "
                                 << "acao e aventura";
        QTest::newRow("maiúsculas") << "ÉLITE"
                                    << "elite";
        // œ is a letter of its own with no accent to strip, so only its case changes, and a search
        // for "oeuvre" does not find it.
        QTest::newRow("œ fica") << "Œuvre"
                                << "œuvre";
        QTest::newRow("ß fica") << "Straße"
                                << "straße";
        QTest::newRow("æ ø ficam") << "Æther Ørsted"
                                   << "æther ørsted";
        QTest::newRow("pontuação fica") << "Spider-Man: No Way Home"
                                        << "spider-man: no way home";
        QTest::newRow("ý ÿ å ñ") << "Ýÿ Åsa Niño"
                                 << "yy asa nino";
        // Tab, newline and no-break space each count as a separator and come out as one plain
        // space.
        QTest::newRow("tab, linha, nbsp") << "A\tCasa\nde\u00A0Papel"
                                          << "a casa de papel";
        QTest::newRow("só espaços") << " \t \n "
                                    << "";
        QTest::newRow("canal") << "PT | SIC Notícias HD"
                               << "pt | sic noticias hd";
        QTest::newRow("cirílico") << "Брат"
                                  << "брат";
        // 𝔸 takes two UTF-16 units; the pair must survive whole while the accents on either side
        // of it are removed.
        QTest::newRow("fora do plano básico") << "Fé 𝔸 Ü"
                                              << "fe 𝔸 u";
    }
    void normalizar() {
        QFETCH(QString, texto);
        QFETCH(QString, normal);
        QCOMPARE(normalizarTexto(texto), normal);
    }

    void palavras_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QStringList>("palavras");
        QTest::addColumn<bool>("contem");
        QTest::newRow("duas palavras") << "Spider-Man: No Way Home"
                                       << "spider man" << QStringList{"spider", "man"} << true;
        QTest::newRow("palavra colada") << "Spider-Man: No Way Home"
                                        << "spiderman" << QStringList{"spiderman"} << false;
        QTest::newRow("dentro da palavra") << "Mariana"
                                           << "ana" << QStringList{"ana"} << true;
        QTest::newRow("ordem trocada") << "Tropa de Elite"
                                       << "ELITE tropa" << QStringList{"elite", "tropa"} << true;
        // Each word is looked for on its own: "an" and "na" share the n of "ana", so a match uses
        // up no letters.
        QTest::newRow("sobrepostas") << "Ana"
                                     << "an na" << QStringList{"an", "na"} << true;
        QTest::newRow("acento na consulta") << "Joao Cancelo"
                                            << "joão" << QStringList{"joao"} << true;
        QTest::newRow("falta uma") << "Joao Cancelo"
                                   << "joao felix" << QStringList{"joao", "felix"} << false;
        // With no words at all, "every word is present" would hold trivially; the expected false
        // pins that a blank query matches nothing.
        QTest::newRow("consulta vazia") << "Mariana"
                                        << "   " << QStringList{} << false;
        QTest::newRow("ambos vazios") << ""
                                      << "" << QStringList{} << false;
    }
    void palavras() {
        QFETCH(QString, nome);
        QFETCH(QString, consulta);
        QFETCH(QStringList, palavras);
        QFETCH(bool, contem);
        QCOMPARE(separarPalavras(consulta), palavras);
        QCOMPARE(contemTodasAsPalavras(normalizarTexto(nome), separarPalavras(consulta)), contem);
    }
};

QTEST_GUILESS_MAIN(TesteTextoPesquisa)
#include "teste_texto_pesquisa.moc"
