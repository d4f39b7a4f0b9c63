// The skip-segments client and its process-wide cache against the fake account
// service: what a request carries, how each reply is read, which answers are
// kept (a 204 yes, a 500 no), the 100 most recent kept, one request shared by
// callers of the same episode, and the 3 s limit.
#include "account/cliente_conta.h"
#include "account/segmentos_salto.h"
#include "aguardar.h"
#include "conta_teste.h"
#include "servico_conta_falso.h"

#include <QElapsedTimer>
#include <QTest>

using namespace zuna;
using zuna::teste::RespostaTeste;
using zuna::teste::ServicoContaFalso;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

const QString kFuncao = QStringLiteral("intro-segments");

// Builds a new account client from the fake's options and wraps it in a segments client, which the
// cache then owns. The tests declare the fake before the cache, so it is destroyed after the cache
// that sends to it.
std::unique_ptr<ClienteSegmentosSalto> clientePara(const ServicoContaFalso &falso) {
    return std::make_unique<ClienteSegmentosSalto>(std::make_shared<ClienteConta>(teste::opcoesPara(falso)));
}

// Puts the episode first because that is what the tests vary; the cache itself takes duration,
// episode, season and title in that order. With the defaults, episode 4 is stored under the key
// 1399|1|4.
RespostaSegmentosSalto obter(CacheSegmentosSalto &cache, int episodio, int temporada = 1, int tmdb = 1399,
                             std::optional<microseconds> duracao = std::nullopt) {
    return teste::aguardar(cache.obter(duracao, episodio, temporada, tmdb));
}

} // namespace

// QTest::addColumn and QFETCH need these types known to Qt's meta-type system. The macro has to
// stand outside any namespace and before the first test that uses the types.
Q_DECLARE_METATYPE(std::optional<zuna::SegmentoSalto>)
Q_DECLARE_METATYPE(std::optional<std::chrono::milliseconds>)

class TesteSegmentosSalto : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The whole query string is compared, so each row fixes the order of the parameters as well as
    // their values. comDuracao tells a missing duration from a duration of 0, and both leave
    // duration_ms out.
    void pedidoLevaConsultaPorOrdem_data() {
        QTest::addColumn<qint64>("duracaoUs");
        QTest::addColumn<bool>("comDuracao");
        QTest::addColumn<QString>("consulta");
        QTest::newRow("sem duração") << qint64(0) << false << QStringLiteral("tmdb_id=1399&season=2&episode=7");
        QTest::newRow("duração 0") << qint64(0) << true << QStringLiteral("tmdb_id=1399&season=2&episode=7");
        // 1,234,567 µs is 1,234.567 ms. The fraction is cut off rather than rounded, so
        // duration_ms is 1234 and not 1235.
        QTest::newRow("resto largado") << qint64(1234567) << true
                                       << QStringLiteral("tmdb_id=1399&season=2&episode=7&duration_ms=1234");
    }
    void pedidoLevaConsultaPorOrdem() {
        QFETCH(qint64, duracaoUs);
        QFETCH(bool, comDuracao);
        QFETCH(QString, consulta);
        ServicoContaFalso falso;
        falso.responder(kFuncao, RespostaTeste::estadoVazio(204));
        ClienteSegmentosSalto cliente(std::make_shared<ClienteConta>(teste::opcoesPara(falso)));
        const auto duracao = comDuracao ? std::optional(microseconds(duracaoUs)) : std::nullopt;
        // The arguments run episode 7, season 2, title 1399, the reverse of their order in the
        // query. Swapping two of these plain integers would still compile, and the query
        // comparison below is what catches it.
        const auto r = teste::aguardar(cliente.pedir(duracao, 7, 2, 1399));
        QVERIFY(r.definitiva);
        const auto pedidos = falso.pedidos(kFuncao);
        QCOMPARE(pedidos.size(), qsizetype(1));
        QCOMPARE(pedidos[0].metodo, QByteArray("GET"));
        QCOMPARE(pedidos[0].consulta.toString(), consulta);
    }

    // A public function: the request carries none of the account client's
    // headers (no key, even when the client has one).
    void pedidoSemCabecalhosDaConta() {
        ServicoContaFalso falso;
        falso.responder(kFuncao, RespostaTeste::estadoVazio(204));
        OpcoesClienteConta o = teste::opcoesPara(falso);
        // With a key configured, its absence from the request means something; with an empty key
        // the check below would pass whatever the client sent.
        o.chavePublica = QStringLiteral("chave-publica");
        ClienteSegmentosSalto cliente(std::make_shared<ClienteConta>(o));
        QVERIFY(teste::aguardar(cliente.pedir(std::nullopt, 1, 1, 1399)).definitiva);
        const auto pedidos = falso.pedidos(kFuncao);
        QCOMPARE(pedidos.size(), qsizetype(1));
        for (const auto &[nome, valor] : pedidos[0].cabecalhos) {
            // HTTP header names ignore case, hence the case-insensitive comparison. The check on
            // the value also catches the key travelling under some other header name.
            QVERIFY2(nome.compare("apikey", Qt::CaseInsensitive) != 0 && nome.compare("Accept", Qt::CaseInsensitive) != 0 &&
                         !valor.contains("chave-publica"),
                     nome.constData());
        }
    }

    void corpoLido_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<std::optional<SegmentoSalto>>("intro");
        QTest::addColumn<std::optional<SegmentoSalto>>("resumo");
        QTest::addColumn<std::optional<milliseconds>>("creditos");
        QTest::addColumn<bool>("definitiva");
        using S = SegmentoSalto;
        const std::optional<S> nada;
        const std::optional<milliseconds> semCreditos;
        // The intro sits at the top level of the object, the recap under resumo, and the credits
        // have a start only. Fractions of a millisecond are rounded to the nearest, so 45000.6
        // becomes 45001.
        QTest::newRow("tudo") << QByteArray(R"({"inicio_ms":60000,"fim_ms":90000,"resumo":{"inicio_ms":0,
            "fim_ms":45000.6},"creditos":{"inicio_ms":2500000}})")
                              << std::optional(S{milliseconds(60000), milliseconds(90000)})
                              << std::optional(S{milliseconds(0), milliseconds(45001)})
                              << std::optional(milliseconds(2500000)) << true;
        // Each segment is judged by its own length: the intro lasts 3,000 ms and is dropped, while
        // the recap of 20,000 ms stays. Dropping one leaves the answer definitive.
        QTest::newRow("intro de 3 s largada, resumo fica")
            << QByteArray(R"({"inicio_ms":10000,"fim_ms":13000,"resumo":{"inicio_ms":1000,"fim_ms":21000}})") << nada
            << std::optional(S{milliseconds(1000), milliseconds(21000)}) << semCreditos << true;
        // Both length limits are inclusive: exactly 5,000 ms and exactly 240,000 ms are kept. The
        // next row goes one millisecond past each limit and loses both segments.
        QTest::newRow("5 s e 240 s contam")
            << QByteArray(R"({"inicio_ms":0,"fim_ms":5000,"resumo":{"inicio_ms":0,"fim_ms":240000}})")
            << std::optional(S{milliseconds(0), milliseconds(5000)})
            << std::optional(S{milliseconds(0), milliseconds(240000)}) << semCreditos << true;
        QTest::newRow("4,999 s e 240,001 s não")
            << QByteArray(R"({"inicio_ms":0,"fim_ms":4999,"resumo":{"inicio_ms":0,"fim_ms":240001}})") << nada << nada
            << semCreditos << true;
        // Credits starting at 0 are read as no credits. The body is still a proper object, so the
        // result is empty but definitive, unlike the failures further down.
        QTest::newRow("só créditos a 0: vazia definitiva")
            << QByteArray(R"({"creditos":{"inicio_ms":0}})") << nada << nada << semCreditos << true;
        // Numbers written as text are not converted, and a list in place of the recap object is
        // read as no recap. The intro falls with its start, even though its end is a valid number.
        QTest::newRow("valores em texto não contam")
            << QByteArray(R"({"inicio_ms":"60000","fim_ms":90000,"resumo":[1,2],"creditos":{"inicio_ms":"9"}})")
            << nada << nada << semCreditos << true;
        // Valid JSON is not enough, since the top level has to be an object. A list gives the same
        // non-definitive result as a body that does not parse at all.
        QTest::newRow("lista em vez de objeto") << QByteArray("[1,2]") << nada << nada << semCreditos << false;
        // A JSON null is no object either: a failure, not "nothing to skip".
        QTest::newRow("null") << QByteArray("null") << nada << nada << semCreditos << false;
        QTest::newRow("não é JSON") << QByteArray("<html>") << nada << nada << semCreditos << false;
    }
    void corpoLido() {
        QFETCH(QByteArray, corpo);
        QFETCH(std::optional<SegmentoSalto>, intro);
        QFETCH(std::optional<SegmentoSalto>, resumo);
        QFETCH(std::optional<milliseconds>, creditos);
        QFETCH(bool, definitiva);
        ServicoContaFalso falso;
        falso.responder(kFuncao, RespostaTeste::json(corpo));
        ClienteSegmentosSalto cliente(std::make_shared<ClienteConta>(teste::opcoesPara(falso)));
        // The duration of 2,700,000,000 µs is 45 minutes, which puts the credits start of the
        // first row, 2,500,000 ms, inside the episode.
        const auto r = teste::aguardar(cliente.pedir(microseconds(2700000000), 3, 1, 42));
        QCOMPARE(r.definitiva, definitiva);
        QVERIFY(r.intro == intro);
        QVERIFY(r.resumo == resumo);
        QVERIFY(r.inicioCreditos == creditos);
    }

    // Only a 200 is read and only a 204 counts as "nothing to skip": another
    // status below 400 with a readable body is a failure, kept out of the
    // cache, so the next request asks again. So is a 304, which arrives with
    // no body at all: an empty answer is no 204.
    void soDuzentosEDuzentosEQuatroContam_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("definitiva");
        QTest::addColumn<bool>("comIntro");
        QTest::newRow("200") << 200 << true << true;
        QTest::newRow("201 com corpo") << 201 << false << false;
        QTest::newRow("202 com corpo") << 202 << false << false;
        QTest::newRow("203 com corpo") << 203 << false << false;
        QTest::newRow("206 com corpo") << 206 << false << false;
        QTest::newRow("300 com corpo") << 300 << false << false;
        QTest::newRow("304 sem corpo") << 304 << false << false;
        QTest::newRow("404 com corpo") << 404 << false << false;
    }
    void soDuzentosEDuzentosEQuatroContam() {
        QFETCH(int, estado);
        QFETCH(bool, definitiva);
        QFETCH(bool, comIntro);
        ServicoContaFalso falso;
        // Each row is set up with the same readable intro, so the status alone decides whether it
        // is used.
        falso.responder(kFuncao, RespostaTeste::json(R"({"inicio_ms":60000,"fim_ms":90000})", estado));
        CacheSegmentosSalto cache(clientePara(falso));
        const RespostaSegmentosSalto r = obter(cache, 4);
        QCOMPARE(r.definitiva, definitiva);
        QCOMPARE(r.intro.has_value(), comIntro);
        QCOMPARE(falso.contagem(kFuncao), 1);
        obter(cache, 4);
        // The first call has finished before the second starts, so sharing a running request
        // cannot explain the count. A definitive answer comes from the cache and leaves it at 1; a
        // failed one is asked again and makes it 2.
        QCOMPARE(falso.contagem(kFuncao), definitiva ? 1 : 2);
    }

    void respostaDe204GuardadaDe500Nao() {
        ServicoContaFalso falso;
        // One handler serves both cases and picks by the episode in the query: episode 1 gets the
        // 204, every other episode the 500.
        falso.manipular(kFuncao, [](const teste::PedidoConta &p) {
            return p.valorConsulta(QStringLiteral("episode")) == QLatin1String("1")
                       ? RespostaTeste::estadoVazio(204)
                       : RespostaTeste::json(R"({"error":"falhou"})", 500);
        });
        CacheSegmentosSalto cache(clientePara(falso));
        QVERIFY(obter(cache, 1) == RespostaSegmentosSalto::vaziaDefinitiva());
        QVERIFY(obter(cache, 1) == RespostaSegmentosSalto::vaziaDefinitiva());
        QCOMPARE(falso.contagem(kFuncao), 1);
        QVERIFY(obter(cache, 2) == RespostaSegmentosSalto::vaziaFalhada());
        QVERIFY(obter(cache, 2) == RespostaSegmentosSalto::vaziaFalhada());
        // One request for episode 1, whose second call was served from the cache, plus two for
        // episode 2, whose failures were not kept.
        QCOMPARE(falso.contagem(kFuncao), 3);
        QVERIFY(cache.contem(CacheSegmentosSalto::chave(1, 1, 1399)));
        QVERIFY(!cache.contem(CacheSegmentosSalto::chave(2, 1, 1399)));
        // The key reads title, season, episode, the reverse of the argument order, so episode 2 of
        // season 1 gives 1399|1|2.
        QCOMPARE(CacheSegmentosSalto::chave(2, 1, 1399), QStringLiteral("1399|1|2"));
    }

    void guardaOsCemMaisRecentes() {
        ServicoContaFalso falso;
        falso.responder(kFuncao, RespostaTeste::json(R"({"inicio_ms":60000,"fim_ms":90000})"));
        CacheSegmentosSalto cache(clientePara(falso));
        // Fills the cache exactly to its limit with 100 requests; nothing has been pushed out yet.
        for (int e = 1; e <= 100; ++e) {
            obter(cache, e);
        }
        // Episode 2 is asked again: it becomes the most recent, episode 1 the oldest.
        QVERIFY(obter(cache, 2).intro.has_value());
        QCOMPARE(falso.contagem(kFuncao), 100);
        // The 101st entry pushes out episode 1, so the size stays at 100. Episode 2 is still
        // answered without a request, while episode 1 below needs a new one.
        obter(cache, 101);
        QCOMPARE(cache.tamanho(), 100);
        QCOMPARE(falso.contagem(kFuncao), 101);
        obter(cache, 2);
        QCOMPARE(falso.contagem(kFuncao), 101);
        obter(cache, 1);
        QCOMPARE(falso.contagem(kFuncao), 102);
        // Asking episode 1 again pushed out episode 3, now the least recently used.
        QVERIFY(!cache.contem(CacheSegmentosSalto::chave(3, 1, 1399)));
        // Episode 4 still being there shows that one insertion removes one entry. Had the order
        // been that of first insertion, episode 2 would have gone and episode 3 stayed.
        QVERIFY(cache.contem(CacheSegmentosSalto::chave(4, 1, 1399)));
    }

    void pedidosDoMesmoEpisodioPartilhamUm() {
        ServicoContaFalso falso;
        RespostaTeste lenta = RespostaTeste::json(R"({"inicio_ms":60000,"fim_ms":90000})");
        // The delay keeps the first request open while the second call is made. Both calls have to
        // start before either is awaited, or the second would simply find the stored answer.
        lenta.atrasoMs = 300;
        falso.responder(kFuncao, lenta);
        CacheSegmentosSalto cache(clientePara(falso));
        auto a = cache.obter(std::nullopt, 5, 1, 7);
        auto b = cache.obter(std::nullopt, 5, 1, 7);
        const auto ra = teste::aguardar(std::move(a));
        const auto rb = teste::aguardar(std::move(b));
        QCOMPARE(falso.contagem(kFuncao), 1);
        QVERIFY(ra.intro.has_value());
        QVERIFY(ra == rb);
    }

    void respostaLentaFalhaAosTresSegundos() {
        ServicoContaFalso falso;
        RespostaTeste lenta = RespostaTeste::json(R"({"inicio_ms":60000,"fim_ms":90000})");
        // The reply would come after 4.5 s, well past the 3 s limit. The bound of 4,400 ms below
        // leaves a slow machine 1.4 s of slack and still proves that the wait ended before the
        // reply.
        lenta.atrasoMs = 4500;
        falso.responder(kFuncao, lenta);
        CacheSegmentosSalto cache(clientePara(falso));
        QElapsedTimer t;
        t.start();
        QVERIFY(obter(cache, 1) == RespostaSegmentosSalto::vaziaFalhada());
        QVERIFY(t.elapsed() < 4400);
        QVERIFY(!cache.contem(CacheSegmentosSalto::chave(1, 1, 1399)));
    }

    void semServicoFalhaSemPedir() {
        OpcoesClienteConta o;
        // Both fields are set explicitly so that the defaults of the options play no part. Without
        // an address the cache still returns a failed answer instead of throwing.
        o.endereco = QString();
        o.chavePublica = QString();
        CacheSegmentosSalto cache(std::make_unique<ClienteSegmentosSalto>(std::make_shared<ClienteConta>(o)));
        QVERIFY(obter(cache, 1) == RespostaSegmentosSalto::vaziaFalhada());
    }

    void segmentoAtivoDezSegundosAntes_data() {
        QTest::addColumn<qint64>("posicaoMs");
        QTest::addColumn<bool>("ativo");
        // For a segment from 60,000 to 90,000 ms the active span opens 10,000 ms early, at 50,000.
        // The opening is inclusive and the end exclusive, so 50,000 counts and 90,000 does not.
        QTest::newRow("49,999 s") << qint64(49999) << false;
        QTest::newRow("50 s") << qint64(50000) << true;
        QTest::newRow("89,999 s") << qint64(89999) << true;
        QTest::newRow("90 s") << qint64(90000) << false;
    }
    void segmentoAtivoDezSegundosAntes() {
        QFETCH(qint64, posicaoMs);
        QFETCH(bool, ativo);
        const SegmentoSalto s{milliseconds(60000), milliseconds(90000)};
        QCOMPARE(s.ativoEm(milliseconds(posicaoMs)), ativo);
    }
};

// Runs the slots under a QCoreApplication, without a GUI. The moc file has to be included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TesteSegmentosSalto)
#include "teste_segmentos_salto.moc"
