// Texts that reach a log or a screen keep no account: addresses lose their
// path and query whatever characters those hold, and the secrets a stream
// address carries are known wherever they show up.
#include "core/credenciais.h"

#include <QTest>
#include <QUrl>

using namespace zuna;

class TesteCredenciais : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void enderecosPerdemOCaminhoInteiro_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("limpo");
        QTest::newRow("apóstrofo") << QStringLiteral(
                                          "abrir http://cdn.test/live/joao.silva/pa'ssWORD9/1.ts agora")
                                   << QStringLiteral("abrir http://cdn.test agora");
        QTest::newRow("entre plicas")
            << QStringLiteral("Opening 'https://cdn.test:8443/movie/u/p\"<x>/9.mkv' for reading")
            << QStringLiteral("Opening 'https://cdn.test:8443 for reading");
        QTest::newRow("utilizador e consulta")
            << QStringLiteral("GET http://u:s3gr3do@painel.test/get.php?username=u&password=s3(gr)3do")
            << QStringLiteral("GET http://painel.test");
        QTest::newRow("fim da frase") << QStringLiteral("Failed to open rtmp://cdn.test/live/k3y.")
                                      << QStringLiteral("Failed to open rtmp://cdn.test");
    }
    void enderecosPerdemOCaminhoInteiro() {
        QFETCH(QString, texto);
        QFETCH(QString, limpo);
        QCOMPARE(limparCredenciais(texto), limpo);
    }

    void segredosDoEnderecoDeUmStream() {
        const QUrl url(QStringLiteral(
            "http://ana:chave%20x@cdn.test/live/joao.silva/pa'ssWORD9/123.ts?token=abc123&t=1"));
        const QStringList segredos = segredosDoEndereco(url);
        QCOMPARE(segredos,
                 (QStringList{QStringLiteral("ana"), QStringLiteral("chave x"), QStringLiteral("joao.silva"),
                              QStringLiteral("pa'ssWORD9"), QStringLiteral("abc123")}));
        // A server's own words about the account lose it, outside any address too.
        QCOMPARE(limparCredenciais(QStringLiteral("HTTP error 403 Conta joao.silva pa'ssWORD9 suspensa"),
                                   segredos),
                 QStringLiteral("HTTP error 403 Conta *** *** suspensa"));
        QVERIFY(segredosDoEndereco(QUrl(QStringLiteral("http://cdn.test/hls/1/index.m3u8"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TesteCredenciais)
#include "teste_credenciais.moc"
