// A title completed from its panel record: a record without an `info` object
// completes nothing, and the fields the title already has stay its own.
#include "catalogue/pedidos_painel.h"

#include <QTest>

using namespace zuna;

// Each test hands tituloComFichaPainel a shared title and a parsed panel record, then inspects the
// optional it returns: without a value when nothing can be taken from the record, otherwise
// holding the completed title.
class TestePedidosPainel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows walk down the path to `info`: the root is an array, the key is absent, its value is
    // a string, its value is null. In the second row a plot sits under `movie_data`, which does
    // not count.
    void fichaSemInfoNaoCompleta_data() {
        QTest::addColumn<QByteArray>("ficha");
        QTest::newRow("nao objeto") << QByteArray("[1, 2]");
        QTest::newRow("sem info") << QByteArray(R"({"movie_data": {"plot": "x"}})");
        QTest::newRow("info nao objeto") << QByteArray(R"({"info": "x"})");
        QTest::newRow("info nula") << QByteArray(R"({"info": null})");
    }

    void fichaSemInfoNaoCompleta() {
        QFETCH(QByteArray, ficha);
        auto t = std::make_shared<Titulo>();
        t->id = QStringLiteral("xma:1");
        QVERIFY(!tituloComFichaPainel(t, JsonPainel::parse(ficha.toStdString())));
    }

    void camposDoTituloFicam() {
        auto t = std::make_shared<Titulo>();
        t->id = QStringLiteral("xma:1");
        t->poster = QStringLiteral("http://meu/p.jpg");
        t->genres = {QStringLiteral("Comédia")};
        t->rating = 7;
        // Poster, genres and rating differ between title and record, so a merge that let the
        // record win would show. The plot, duration and trailer exist only in the record.
        const JsonPainel ficha{{"info",
                                {{"plot", "  Enredo.  "},
                                 {"genre", "Drama"},
                                 {"rating", "9"},
                                 {"cover", "http://painel/c.jpg"},
                                 {"duration", "01:40:00"},
                                 {"youtube_trailer", "abc"},
                                 {"backdrop_path", JsonPainel::array()}}}};
        const std::optional<TituloPtr> novo = tituloComFichaPainel(t, ficha);
        // The optional is tested before the pointer inside it. QVERIFY leaves the function on
        // failure, so the double dereference below is not reached without a title.
        QVERIFY(novo && *novo);
        const Titulo &n = **novo;
        QCOMPARE(n.synopsis, QStringLiteral("Enredo."));
        QCOMPARE(n.poster, QStringLiteral("http://meu/p.jpg"));
        QCOMPARE(n.genres, QStringList{QStringLiteral("Comédia")});
        QCOMPARE(n.rating, 7.0);
        QCOMPARE(n.detalhes().duration, QStringLiteral("01:40:00"));
        QCOMPARE(n.detalhes().trailer, std::optional(QStringLiteral("abc")));
        // An empty `backdrop_path` array yields no backdrop.
        QVERIFY(n.backdrop.isEmpty());
        // The title asked about is left as it was.
        QVERIFY(t->synopsis.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestePedidosPainel)
#include "teste_pedidos_painel.moc"
