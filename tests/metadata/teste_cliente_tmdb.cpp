// The TMDB client against a fake TMDB on 127.0.0.1: the requests it sends,
// the overview fallback, the search-like readers, the reply cache, every
// failure mapped to its reason, and the API key kept out of every text.
#include "aguardar.h"
#include "tmdb_falso.h"
#include "utilitarios_teste.h"

#include "metadata/ficha_tmdb.h"
#include "net/cliente_http_contador.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

using namespace zuna;
using namespace std::chrono_literals;
using zuna::teste::RespostaTeste;
using zuna::teste::ServidorTeste;

namespace {

// Gives the percent-decoded value, so tests compare plain text. A missing parameter also comes
// back as an empty string, which is why the tests for absence use hasQueryItem instead.
QString valor(const teste::PedidoRecebido &p, const QString &chave) {
    return p.consulta().queryItemValue(chave, QUrl::FullyDecoded);
}

// The task is taken by rvalue and moved into aguardar inside the lambda, so it is consumed once.
// The exception comes back by value, ready for its reason and text to be checked after the task is
// gone.
TmdbException falhaTmdb(QCoro::Task<JsonTmdb> &&tarefa) {
    return teste::falhaDe<TmdbException>([&] { teste::aguardar(std::move(tarefa)); });
}

// A details reply of film 77 whose overview depends on the language asked;
// "429" answers that status instead.
QHash<QString, QString> g_sinopses;
// Sent as original_language in film 77's reply. It decides whether the client has a further
// language to ask after English, as the rows of sinopseEmFalta show.
QString g_linguaOriginal;

// Serves the first request and its fallbacks alike, telling them apart by the language parameter.
// A language with no entry in g_sinopses gets a blank overview, because QHash::value returns an
// empty string, and another path is declined with nullopt.
std::optional<RespostaTeste> detalhesPorLingua(const teste::PedidoRecebido &p) {
    if (p.caminho() != QLatin1String("/3/movie/77")) {
        return std::nullopt;
    }
    const QString sinopse = g_sinopses.value(valor(p, QStringLiteral("language")));
    if (sinopse == QLatin1String("429")) {
        return RespostaTeste::estadoVazio(429);
    }
    // The JSON library holds its strings as UTF-8, which toStdString produces, so the Japanese
    // overviews survive the trip through dump.
    JsonTmdb r{{"id", 77},
               {"original_language", g_linguaOriginal.toStdString()},
               {"overview", sinopse.toStdString()}};
    return RespostaTeste::json(QByteArray::fromStdString(r.dump()));
}

} // namespace

// Each test scripts the fake server, runs client coroutines to their end with aguardar, then
// checks two sides: the value or exception the caller got and the requests the server recorded.
// init gives every test, and every data row, a fresh server and cleared globals, so request counts
// start from zero. Tests of caching keep one client in a local variable, because the number of
// requests that client sends is what they measure.
class TesteClienteTmdb : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorTeste> servidor;

    // Works only after init has created the server it points the client at. The default of 12
    // seconds matches the client's own, which semRespostaNoPrazo checks; that test builds its
    // clients directly because it needs a much shorter one.
    std::shared_ptr<ClienteTmdb> cliente(const QString &idioma = QStringLiteral("pt-PT"),
                                         std::chrono::milliseconds prazo = 12s) {
        return teste::clienteDe(*servidor, idioma, prazo);
    }
    // One entry per recorded request to the path, so comparing the list checks the number of
    // requests as well as which languages were asked and in what order. A request without the
    // parameter would show up as an empty string.
    QStringList linguasPedidas(const QString &caminho) const {
        QStringList linguas;
        for (const auto &p : servidor->pedidosPara(caminho)) {
            linguas << valor(p, QStringLiteral("language"));
        }
        return linguas;
    }

private Q_SLOTS:
    // Runs once, before the first test builds a client. pesquisaDePessoas later expects photo
    // addresses that start with this same value.
    void initTestCase() { qputenv("ZUNA_TMDB_IMAGENS_URL", teste::kImagensTeste); }
    void init() {
        servidor = std::make_unique<ServidorTeste>();
        g_sinopses.clear();
        g_linguaOriginal.clear();
    }

    void pedidoDeDetalhes_data() {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("anexos");
        QTest::addColumn<QString>("incluidas");
        // The part before the hyphen becomes the base language, followed by en and null. pt-PT and
        // pt-BR therefore both give pt,en,null.
        QTest::newRow("filme pt-PT")
            << "pt-PT" << int(TmdbKind::movie) << "/3/movie/603"
            << "credits,watch/providers,release_dates,videos,recommendations,similar,images"
            << "pt,en,null";
        QTest::newRow("filme pt-BR")
            << "pt-BR" << int(TmdbKind::movie) << "/3/movie/603"
            << "credits,watch/providers,release_dates,videos,recommendations,similar,images"
            << "pt,en,null";
        // A series asks for content_ratings where a film asks for release_dates. With English as
        // the base language, en is listed once, giving en,null and not en,en,null.
        QTest::newRow("série en-US")
            << "en-US" << int(TmdbKind::tv) << "/3/tv/603"
            << "credits,watch/providers,content_ratings,videos,recommendations,similar,images"
            << "en,null";
        // A tag without a hyphen is its own base language, so fr gives fr,en,null.
        QTest::newRow("sem traço")
            << "fr" << int(TmdbKind::movie) << "/3/movie/603"
            << "credits,watch/providers,release_dates,videos,recommendations,similar,images"
            << "fr,en,null";
    }
    void pedidoDeDetalhes() {
        QFETCH(QString, idioma);
        QFETCH(int, tipo);
        QFETCH(QString, caminho);
        QFETCH(QString, anexos);
        QFETCH(QString, incluidas);
        const QByteArray corpo = teste::fixtureTmdb(QStringLiteral("filme_603.json"));
        // The film's body is served on the series path too. That works here because the client
        // hands back the parsed JSON as it came, and the test compares it whole without reading
        // film fields.
        servidor->responder(caminho, RespostaTeste::texto(corpo, "application/json;charset=utf-8"));
        auto c = cliente(idioma);
        const JsonTmdb r = teste::aguardar(c->obterDetalhes(TmdbKind(tipo), 603));
        QVERIFY(r == JsonTmdb::parse(corpo.toStdString()));

        const auto pedidos = servidor->pedidosPara(caminho);
        // A single request also shows that this reply set off no overview fallback, which would
        // have asked the same path again in another language.
        QCOMPARE(pedidos.size(), 1);
        const QList<QPair<QString, QString>> itens = pedidos[0].consulta().queryItems(QUrl::FullyDecoded);
        QStringList chaves;
        for (const auto &i : itens) {
            chaves << i.first;
        }
        // queryItems keeps the order of the address, so this one comparison pins the order of the
        // parameters and rules out extra or repeated ones.
        QCOMPARE(chaves, (QStringList{"api_key", "language", "append_to_response", "include_video_language",
                                      "include_image_language"}));
        QCOMPARE(valor(pedidos[0], "api_key"), teste::kChaveTeste);
        QCOMPARE(valor(pedidos[0], "language"), idioma);
        QCOMPARE(valor(pedidos[0], "append_to_response"), anexos);
        QCOMPARE(valor(pedidos[0], "include_video_language"), incluidas);
        QCOMPARE(valor(pedidos[0], "include_image_language"), incluidas);

        // Details never come from the cache.
        teste::aguardar(c->obterDetalhes(TmdbKind(tipo), 603));
        QCOMPARE(servidor->pedidosPara(caminho).size(), 2);
    }

    void sinopseEmFalta_data() {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QStringList>("sinopses"); // language=overview pairs
        QTest::addColumn<QStringList>("pedidas");
        QTest::addColumn<QString>("sinopse");
        // All three steps of the fallback: pt-PT is empty, en-US holds just a space and a tab and
        // counts as blank too, so the film's original language is asked and its text is used.
        QTest::newRow("japonês por pt-PT") << "pt-PT"
                                           << "ja" << QStringList{"pt-PT=", "en-US= \t", "ja=東京の物語"}
                                           << QStringList{"pt-PT", "en-US", "ja"} << "東京の物語";
        // The English text is trimmed before it is used, and it ends the search: ja has an
        // overview ready on the server but is not requested.
        QTest::newRow("inglês responde") << "pt-PT"
                                         << "ja" << QStringList{"pt-PT=  ", "en-US=  A story.  ", "ja=x"}
                                         << QStringList{"pt-PT", "en-US"} << "A story.";
        // English is already the client's language, so the fallback goes straight from en-US to ja
        // without asking for English twice.
        QTest::newRow("japonês por en-US")
            << "en-US"
            << "ja" << QStringList{"en-US=", "ja=東京"} << QStringList{"en-US", "ja"} << "東京";
        // The original language equals the client's base language, which has just answered blank,
        // so it is not asked again. After en-US the search ends with no text found.
        QTest::newRow("original pt") << "pt-PT"
                                     << "pt" << QStringList{"pt-PT=", "en-US="}
                                     << QStringList{"pt-PT", "en-US"} << "";
        // A refusal during the fallback stops it without failing the call: the details already
        // fetched are returned, and ja is not tried although it has a text.
        QTest::newRow("429 acaba") << "pt-PT"
                                   << "ja" << QStringList{"pt-PT=", "en-US=429", "ja=東京"}
                                   << QStringList{"pt-PT", "en-US"} << "";
        // The first reply has an overview, so no second request is sent.
        QTest::newRow("já tem") << "pt-PT"
                                << "ja" << QStringList{"pt-PT=Uma história."} << QStringList{"pt-PT"}
                                << "Uma história.";
    }
    void sinopseEmFalta() {
        QFETCH(QString, idioma);
        QFETCH(QString, original);
        QFETCH(QStringList, sinopses);
        QFETCH(QStringList, pedidas);
        QFETCH(QString, sinopse);
        g_linguaOriginal = original;
        for (const QString &par : sinopses) {
            // Splits at the first equals sign only: section 0 to 0 is the language and section 1
            // onwards is the rest. "en-US= \t" becomes the key en-US with a space and a tab as its
            // value, and an overview could contain an equals sign itself.
            g_sinopses.insert(par.section(QLatin1Char('='), 0, 0), par.section(QLatin1Char('='), 1));
        }
        servidor->definirManipulador(detalhesPorLingua);
        const JsonTmdb r = teste::aguardar(cliente(idioma)->obterDetalhes(TmdbKind::movie, 77));
        QCOMPARE(linguasPedidas(QStringLiteral("/3/movie/77")), pedidas);
        // An empty expected text marks the rows where no language supplied an overview.
        if (!sinopse.isEmpty()) {
            QCOMPARE(QString::fromStdString(r["overview"].get<std::string>()), sinopse);
        } else {
            // The reply itself comes back, its blank overview untouched.
            QVERIFY(r["overview"] == JsonTmdb(g_sinopses.value(idioma).toStdString()));
        }
        // The fallback asks only for the overview: no appended parts.
        const auto pedidos = servidor->pedidosPara(QStringLiteral("/3/movie/77"));
        // Starts at 1 because request 0 is the details request itself, which does carry
        // append_to_response.
        for (qsizetype i = 1; i < pedidos.size(); ++i) {
            QVERIFY(!pedidos[i].consulta().hasQueryItem(QStringLiteral("append_to_response")));
            QCOMPARE(valor(pedidos[i], "api_key"), teste::kChaveTeste);
        }
    }

    // A series without an overview in Portuguese gets the English one and
    // keeps everything else of its Portuguese reply.
    void sinopseDeSerie() {
        // Chooses by language and ignores the path, so the path is checked afterwards through
        // linguasPedidas.
        servidor->definirManipulador([](const teste::PedidoRecebido &p) -> std::optional<RespostaTeste> {
            const bool ingles = valor(p, QStringLiteral("language")) == QLatin1String("en-US");
            return RespostaTeste::json(teste::fixtureTmdb(ingles ? QStringLiteral("serie_70523_en.json")
                                                                 : QStringLiteral("serie_70523.json")));
        });
        const JsonTmdb r = teste::aguardar(cliente()->obterDetalhes(TmdbKind::tv, 70523));
        QCOMPARE(linguasPedidas(QStringLiteral("/3/tv/70523")), (QStringList{"pt-PT", "en-US"}));
        // Reading the merged JSON with lerFichaTmdb shows that replacing the overview leaves a
        // reply the normal reader still accepts.
        const FichaTmdb f = lerFichaTmdb(TmdbKind::tv, r);
        QVERIFY(f.sinopse.startsWith(QLatin1String("A missing child")));
        QCOMPARE(f.elenco.size(), 2);
        QCOMPARE(f.duracao, QStringLiteral("3 temporadas"));
    }

    // A fallback failure other than TMDB's own is passed on.
    void sinopseComRespostaIlegivel() {
        // The Portuguese reply is valid with an empty overview, which starts the fallback, and the
        // English reply is not JSON. Unlike the 429 in sinopseEmFalta, which is a TmdbException
        // and is absorbed, this raises ErroRespostaTmdb and the whole call fails.
        servidor->definirManipulador([](const teste::PedidoRecebido &p) -> std::optional<RespostaTeste> {
            if (valor(p, QStringLiteral("language")) == QLatin1String("en-US")) {
                return RespostaTeste::json("<html>erro</html>");
            }
            return RespostaTeste::json(R"({"id": 1, "overview": ""})");
        });
        auto c = cliente();
        teste::falhaDe<ErroRespostaTmdb>([&] { teste::aguardar(c->obterDetalhes(TmdbKind::movie, 1)); });
    }

    void falhas_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("motivo");
        QTest::addColumn<int>("numero"); // -1: none
        // 401 and 429 have reasons of their own and carry no number. The other statuses in the
        // table share recusaHttp and carry the status, so 404 gives numero 404 and the text "TMDB
        // respondeu 404".
        QTest::newRow("401") << 401 << "chave TMDB inválida" << int(MotivoFalha::chaveInvalida) << -1;
        QTest::newRow("429") << 429 << "limite de pedidos atingido" << int(MotivoFalha::limitePedidos) << -1;
        QTest::newRow("404") << 404 << "TMDB respondeu 404" << int(MotivoFalha::recusaHttp) << 404;
        QTest::newRow("500") << 500 << "TMDB respondeu 500" << int(MotivoFalha::recusaHttp) << 500;
        QTest::newRow("503") << 503 << "TMDB respondeu 503" << int(MotivoFalha::recusaHttp) << 503;
        // A 204 is a success in HTTP terms but has no body to read, so the client treats it as a
        // refusal like 404 or 500.
        QTest::newRow("204") << 204 << "TMDB respondeu 204" << int(MotivoFalha::recusaHttp) << 204;
    }
    void falhas() {
        QFETCH(int, estado);
        QFETCH(QString, mensagem);
        QFETCH(int, motivo);
        QFETCH(int, numero);
        // TMDB's error body; a 204 has none.
        servidor->responder(
            QStringLiteral("/3/search/movie"),
            estado == 204
                ? RespostaTeste::estadoVazio(204)
                : RespostaTeste::json(R"({"status_code": 7, "status_message": "Invalid API key"})", estado));
        auto c = cliente();
        const TmdbException e = falhaTmdb(c->pedir(QStringLiteral("/search/movie"), {{"query", "x"}}));
        QCOMPARE(e.mensagem(), mensagem);
        // texto puts the exception's class name in front of mensagem. The two are compared
        // separately because they are different texts.
        QCOMPARE(e.texto(), QStringLiteral("TmdbException: ") + mensagem);
        QCOMPARE(int(e.motivo()), motivo);
        // numero is optional; value_or turns an absent number into the -1 used in the table, which
        // no HTTP status can equal.
        QCOMPARE(e.numero().value_or(-1), numero);
        QCOMPARE(e.origem(), OrigemFalha::tmdb);
        // Separates a failure reported by the server from a client that lacks its settings, the
        // case covered by semConfiguracao.
        QVERIFY(!e.naoConfigurado());
        // Nothing is cached for a failed request.
        teste::falhaDe<TmdbException>([&] {
            teste::aguardar(c->pedir(QStringLiteral("/search/movie"), {{"query", "x"}}));
        });
        QCOMPARE(servidor->pedidosPara(QStringLiteral("/3/search/movie")).size(), 2);
    }

    void semRespostaNoPrazo() {
        // Built without options, so this reads the client's own default and not the one passed by
        // the cliente helper.
        QCOMPARE(ClienteTmdb(QStringLiteral("pt-PT")).prazo(), 12s);
        // The first of two ways to hang: the request is received and nothing at all comes back.
        RespostaTeste mudo;
        mudo.nuncaResponder = true;
        servidor->responder(QStringLiteral("/3/trending/tv/week"), mudo);
        // A server that sends its headers and then one byte every 100 ms is
        // never idle: only a deadline on the whole exchange ends it.
        QTcpServer gotejante;
        QVERIFY(gotejante.listen(QHostAddress::LocalHost));
        QTimer gota;
        QList<QTcpSocket *> ligacoes;
        // The dripping server, the timer and the client share this thread. They make progress
        // together because aguardar keeps the event loop running while it waits.
        connect(&gotejante, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *s = gotejante.nextPendingConnection();
            ligacoes << s;
            // The header promises 100000 bytes and the timer adds about ten a second, so the body
            // stays unfinished far beyond the deadline, and the lone opening brace keeps it from
            // being complete JSON.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n{");
        });
        connect(&gota, &QTimer::timeout, this, [&] {
            // as_const stops the loop from detaching the Qt list, which would copy it if it were
            // shared.
            for (QTcpSocket *s : std::as_const(ligacoes)) {
                s->write(" ");
            }
        });
        // The 100 ms interval has to stay below the 300 ms deadline. Otherwise the connection
        // would be idle long enough for an inactivity timeout to pass this test as well.
        gota.start(100);

        // The first pass uses the silent server and the second the dripping one; both must end
        // with the same reason, number and message.
        for (const bool pingos : {false, true}) {
            OpcoesClienteTmdb opcoes;
            opcoes.configuracao =
                pingos ? ConfiguracaoTmdb{teste::kChaveTeste,
                                          QStringLiteral("http://127.0.0.1:%1/3").arg(gotejante.serverPort())}
                       : teste::configuracaoDe(*servidor);
            opcoes.prazo = 300ms;
            ClienteTmdb c(QStringLiteral("pt-PT"), opcoes);
            QElapsedTimer relogio;
            relogio.start();
            const TmdbException e =
                teste::falhaDe<TmdbException>([&] { teste::aguardar(c.tendencias(TmdbKind::tv), 20000); });
            // The bound is far above the 300 ms deadline to allow for a slow machine, yet well
            // under both the 12 second default and the 20 second limit given to aguardar, so it
            // shows that the client's own deadline ended the wait.
            QVERIFY(relogio.elapsed() < 3000);
            QCOMPARE(e.motivo(), MotivoFalha::semResposta);
            // The number is the deadline in whole seconds. 300 ms is reported as 1, not 0, and the
            // message says 1s to match.
            QCOMPARE(e.numero(), std::optional<int>(1));
            QCOMPARE(e.mensagem(), QStringLiteral("o TMDB não respondeu em 1s"));
        }
        // One connection for the dripping pass means the client did not try again after its
        // deadline.
        QCOMPARE(ligacoes.size(), 1);
    }

    void falhaDeRede() {
        RespostaTeste cortada;
        // The connection is accepted and then dropped, so there is no HTTP status to report and
        // the reason is semRede, not recusaHttp.
        cortada.fecharSemResposta = true;
        servidor->responder(QStringLiteral("/3/search/person"), cortada);
        auto c = cliente();
        const TmdbException e = teste::falhaDe<TmdbException>(
            [&] { teste::aguardar(c->pesquisarPessoas(QStringLiteral("Keanu"))); });
        QCOMPARE(e.motivo(), MotivoFalha::semRede);
        QVERIFY(e.mensagem().startsWith(QLatin1String("falha de rede: ")));
        QVERIFY(!e.texto().contains(teste::kChaveTeste));
        // The path stays out of the text as well as the key, since the key travels in the same
        // address.
        QVERIFY(!e.texto().contains(QLatin1String("search")));

        // Nobody listening: Qt's error text names the full address; it must not reach the message.
        QTcpServer livre;
        QVERIFY(livre.listen(QHostAddress::LocalHost));
        // The port must be read before close, because a server that is not listening reports 0.
        // Once closed, the port has no listener and the connection is refused.
        const quint16 porta = livre.serverPort();
        livre.close();
        OpcoesClienteTmdb opcoes;
        opcoes.configuracao =
            ConfiguracaoTmdb{teste::kChaveTeste, QStringLiteral("http://127.0.0.1:%1/3").arg(porta)};
        ClienteTmdb fechado(QStringLiteral("pt-PT"), opcoes);
        const TmdbException recusa =
            teste::falhaDe<TmdbException>([&] { teste::aguardar(fechado.tendencias(TmdbKind::movie)); });
        QCOMPARE(recusa.motivo(), MotivoFalha::semRede);
        QVERIFY2(!recusa.texto().contains(teste::kChaveTeste), qPrintable(recusa.texto()));
        QVERIFY2(!recusa.texto().contains(QLatin1String("api_key")), qPrintable(recusa.texto()));
        // what() is a separate way to the text, used by code that catches std::exception, so it is
        // checked on its own.
        QVERIFY2(!QString::fromUtf8(recusa.what()).contains(teste::kChaveTeste), recusa.what());
    }

    // Every request carries the key: a redirect to another origin is refused
    // before anything reaches it; one on TMDB's own origin is followed.
    void redirecoesSoNaMesmaOrigem() {
        // A second server on the same machine differs from the first by its port, which is enough
        // to make it another origin.
        ServidorTeste outro;
        // The target has a valid reply waiting. If the redirect were followed, the request would
        // succeed and be recorded, so both the missing exception and the entry in outro.pedidos()
        // would give it away.
        outro.responder(QStringLiteral("/roubo"), RespostaTeste::json(R"({"results":[]})"));
        servidor->responder(QStringLiteral("/3/search/movie"),
                            RespostaTeste::redirecao(outro.url(QStringLiteral("/roubo"))));
        servidor->responder(QStringLiteral("/3/movie/5"),
                            RespostaTeste::redirecao(servidor->url(QStringLiteral("/3/movie/6"))));
        servidor->responder(QStringLiteral("/3/movie/6"), RespostaTeste::json(R"({"id":6})"));
        auto c = cliente();

        const TmdbException fora = falhaTmdb(c->pedir(QStringLiteral("/search/movie"), {{"query", "x"}}));
        // A refused redirect is reported as semRede, without the number a refused status would
        // carry.
        QCOMPARE(fora.motivo(), MotivoFalha::semRede);
        QVERIFY(!fora.texto().contains(teste::kChaveTeste));
        QVERIFY(outro.pedidos().isEmpty());

        const JsonTmdb dentro = teste::aguardar(c->pedir(QStringLiteral("/movie/5")));
        // The id 6 comes from the redirect's target, and a reply without an id would give the
        // default 0, so this shows that the second address was read.
        QCOMPARE(dentro.value("id", 0), 6);
        QCOMPARE(servidor->pedidosPara(QStringLiteral("/3/movie/6")).size(), 1);
    }

    void respostaIlegivel_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QByteArray>("tipo");
        QTest::newRow("html") << QByteArray("<html>502</html>") << QByteArray("text/html");
        // Valid JSON, but a list; the client accepts an object at the top level.
        QTest::newRow("lista") << QByteArray("[1, 2]") << QByteArray("application/json");
        // The byte C3 opens a two-byte UTF-8 sequence and 28 cannot continue it, so the text is
        // not valid UTF-8 although the JSON around it is well formed.
        QTest::newRow("utf-8 inválido")
            << QByteArray("{\"title\": \"\xC3\x28\"}") << QByteArray("application/json");
        // Two hundred opening brackets with no closing one: deeply nested input must end in the
        // ordinary exception like the other rows.
        QTest::newRow("aninhado") << QByteArray(200, '[') << QByteArray("application/json");
    }
    void respostaIlegivel() {
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArray, tipo);
        servidor->responder(QStringLiteral("/3/movie/1"), RespostaTeste::texto(corpo, tipo));
        auto c = cliente();
        // A body that cannot be used raises ErroRespostaTmdb, a different type from the
        // TmdbException of HTTP and network failures, so callers can tell them apart.
        teste::falhaDe<ErroRespostaTmdb>([&] { teste::aguardar(c->pedir(QStringLiteral("/movie/1"))); });
    }

    // A Latin-1 body is read as what it names.
    void respostaLatin1() {
        // The byte E9 is é in ISO-8859-1 but is not valid UTF-8 before an l, so the body has to be
        // converted by its declared charset before it is parsed. The hex escape ends at the l; a
        // following letter from a to f would become part of it.
        servidor->responder(
            QStringLiteral("/3/movie/1"),
            RespostaTeste::texto("{\"title\": \"Am\xE9lie\"}", "application/json; charset=ISO-8859-1"));
        const JsonTmdb r = teste::aguardar(cliente()->pedir(QStringLiteral("/movie/1")));
        QCOMPARE(QString::fromStdString(r["title"].get<std::string>()), QStringLiteral("Amélie"));
    }

    void linguaExtraSubstituiNoLugar() {
        servidor->responder(QStringLiteral("/3/movie/1"), RespostaTeste::json("{}"));
        // The extra language takes the place of the client's pt-PT instead of being added as a
        // second language parameter. It keeps its position after api_key, and page, which is new,
        // goes to the end.
        teste::aguardar(
            cliente()->pedir(QStringLiteral("/movie/1"), {{"language", "ja"}, {"page", "2"}}, false));
        const auto itens = servidor->pedidos().front().consulta().queryItems(QUrl::FullyDecoded);
        QCOMPARE(itens, (QList<QPair<QString, QString>>{
                            {"api_key", teste::kChaveTeste}, {"language", "ja"}, {"page", "2"}}));
    }

    void pesquisaDeTitulos() {
        servidor->responder(QStringLiteral("/3/search/movie"),
                            RespostaTeste::json(teste::fixtureTmdb(QStringLiteral("pesquisa_filme.json"))));
        auto c = cliente();
        // Compared before and after the search, so the check does not depend on the counter
        // starting at zero.
        const qint64 bytesFontes = bytesDescarregados();
        const auto r =
            teste::aguardar(c->pesquisarTitulos(TmdbKind::movie, QStringLiteral("Fast & Furious + 7"), 1999));
        // TMDB traffic is not source-download activity (the load watchdog reads that).
        QCOMPARE(bytesDescarregados(), bytesFontes);
        const auto p = servidor->pedidosPara(QStringLiteral("/3/search/movie")).front();
        // An unescaped ampersand would end the value at "Fast ", so getting the whole title back
        // shows that the client encodes it.
        QCOMPARE(valor(p, "query"), QStringLiteral("Fast & Furious + 7"));
        QCOMPARE(valor(p, "include_adult"), QStringLiteral("false"));
        // A film search sends the year as year and a series search as first_air_date_year;
        // pesquisaDeSeries checks the other half.
        QCOMPARE(valor(p, "year"), QStringLiteral("1999"));
        QVERIFY(!p.consulta().hasQueryItem(QStringLiteral("first_air_date_year")));

        QCOMPARE(r.size(), 5);
        // The poster stays the bare path from the reply, unlike a person's photo, which
        // pesquisaDePessoas expects as a full address.
        QCOMPARE(r[0], (ResultadoPesquisaTmdb{603, "Matrix", QString("The Matrix"), 1999,
                                              QString("/f89U3ADr1oiB1s9GkdPOEpXUk5H.jpg")}));
        QCOMPARE(r[1].ano, std::optional<int>(2003));
        QCOMPARE(r[1].poster, std::nullopt);
        QCOMPARE(r[2].ano, std::nullopt); // empty date
        // A date too short to hold a four-digit year gives no year, not the year 199.
        QCOMPARE(r[3].ano, std::nullopt); // "199"
        QCOMPARE(r[4], (ResultadoPesquisaTmdb{1178556, "Matrix Generation", std::nullopt, std::nullopt,
                                              std::nullopt}));
    }

    void pesquisaDeSeries() {
        servidor->responder(QStringLiteral("/3/search/tv"),
                            RespostaTeste::json(teste::fixtureTmdb(QStringLiteral("pesquisa_serie.json"))));
        auto c = cliente();
        const auto r = teste::aguardar(c->pesquisarTitulos(TmdbKind::tv, QStringLiteral("Dark"), 1999));
        // Without a year the address differs from the first call's, so the cache cannot answer it
        // and a second request is recorded, this time with no year parameter.
        teste::aguardar(c->pesquisarTitulos(TmdbKind::tv, QStringLiteral("Dark")));
        const auto pedidos = servidor->pedidosPara(QStringLiteral("/3/search/tv"));
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(valor(pedidos[0], "first_air_date_year"), QStringLiteral("1999"));
        QVERIFY(!pedidos[0].consulta().hasQueryItem(QStringLiteral("year")));
        QVERIFY(!pedidos[1].consulta().hasQueryItem(QStringLiteral("first_air_date_year")));
        QCOMPARE(r[0], (ResultadoPesquisaTmdb{70523, "Dark", QString("Dark"), 2017,
                                              QString("/apbrbWs8M9lyOpJYU5WXrpFbk1Z.jpg")}));
        QCOMPARE(r[1].titulo, QStringLiteral("Dark Winds"));
    }

    void resultadoSemId() {
        servidor->responder(
            QStringLiteral("/3/search/movie"),
            RespostaTeste::json(R"({"results": [{"id": 1, "title": "A"}, {"id": 2.0, "title": "B"}]})"));
        auto c = cliente();
        // One entry with an id of 2.0, a floating-point number and not an integer, fails the whole
        // search; the good first result is not returned alone.
        teste::falhaDe<ErroRespostaTmdb>(
            [&] { teste::aguardar(c->pesquisarTitulos(TmdbKind::movie, QStringLiteral("A"))); });
        // A reply with no results list is read as an empty search, not as an error.
        QCOMPARE(lerResultadosPesquisa(TmdbKind::movie, JsonTmdb::parse(R"({"page": 1})")).size(), 0);
    }

    // Searches, people, credits and trending come from the cache the second
    // time; a language copy has a cache of its own.
    void cacheDeRespostas() {
        servidor->responder(QStringLiteral("/3/search/movie"),
                            RespostaTeste::json(teste::fixtureTmdb(QStringLiteral("pesquisa_filme.json"))));
        servidor->responder(QStringLiteral("/3/search/person"),
                            RespostaTeste::json(teste::fixtureTmdb(QStringLiteral("pesquisa_pessoa.json"))));
        servidor->responder(QStringLiteral("/3/person/6384/combined_credits"),
                            RespostaTeste::json(teste::fixtureTmdb(QStringLiteral("creditos_6384.json"))));
        servidor->responder(
            QStringLiteral("/3/trending/movie/week"),
            RespostaTeste::json(teste::fixtureTmdb(QStringLiteral("tendencias_filmes.json"))));
        auto c = cliente();
        for (int vez = 0; vez < 2; ++vez) {
            QCOMPARE(
                teste::aguardar(c->pesquisarTitulos(TmdbKind::movie, QStringLiteral("Matrix"), 1999)).size(),
                5);
            QCOMPARE(teste::aguardar(c->pesquisarPessoas(QStringLiteral("Keanu"))).size(), 3);
            QCOMPARE(teste::aguardar(c->creditosCombinados(6384)).size(), 4);
            QCOMPARE(teste::aguardar(c->tendencias(TmdbKind::movie)).size(), 2);
        }
        // The first pass sends four requests, one for each kind of call, and the second sends
        // none. The sizes checked in both passes show that a cached reply gives the same number of
        // results.
        QCOMPARE(servidor->pedidos().size(), 4);

        // Another query is another address.
        teste::aguardar(c->pesquisarTitulos(TmdbKind::movie, QStringLiteral("Matrix"), 2003));
        QCOMPARE(servidor->pedidosPara(QStringLiteral("/3/search/movie")).size(), 2);
        // The copy starts empty and shares nothing with its source.
        auto copia = c->comIdioma(QStringLiteral("pt-BR"));
        QCOMPARE(copia->idioma(), QStringLiteral("pt-BR"));
        teste::aguardar(copia->pesquisarTitulos(TmdbKind::movie, QStringLiteral("Matrix"), 1999));
        const auto pedidos = servidor->pedidosPara(QStringLiteral("/3/search/movie"));
        // The copy asks for the same title and year that c already has cached, so a shared cache
        // would have left the count at 2.
        QCOMPARE(pedidos.size(), 3);
        QCOMPARE(valor(pedidos.back(), "language"), QStringLiteral("pt-BR"));
        // The copy keeps the configuration of its source, key included, while its language
        // changes.
        QCOMPARE(valor(pedidos.back(), "api_key"), teste::kChaveTeste);
    }

    void pesquisaDePessoas() {
        servidor->responder(QStringLiteral("/3/search/person"),
                            RespostaTeste::json(teste::fixtureTmdb(QStringLiteral("pesquisa_pessoa.json"))));
        const auto r = teste::aguardar(cliente()->pesquisarPessoas(QStringLiteral("Keanu Reeves")));
        const auto p = servidor->pedidos().front();
        QCOMPARE(valor(p, "query"), QStringLiteral("Keanu Reeves"));
        QCOMPARE(valor(p, "include_adult"), QStringLiteral("false"));
        // The photo address is the images address set in initTestCase, then the w185 size, then
        // the path from the reply. A person without a photo gets nullopt, while a missing
        // department is an empty string.
        QCOMPARE(r, (QList<ResultadoPessoaTmdb>{{6384, "Keanu Reeves",
                                                 QString::fromLatin1(teste::kImagensTeste) +
                                                     "/t/p/w185/4D0PpNI0kmP58hgrwGC3wCjxhnm.jpg",
                                                 "Acting"},
                                                {9340, "Lana Wachowski", std::nullopt, "Directing"},
                                                {4493006, "1999", std::nullopt, ""}}));
    }

    void creditosCombinados() {
        servidor->responder(QStringLiteral("/3/person/6384/combined_credits"),
                            RespostaTeste::json(teste::fixtureTmdb(QStringLiteral("creditos_6384.json"))));
        const auto r = teste::aguardar(cliente()->creditosCombinados(6384));
        // John Wick as actor and as producer: once, at its cast position.
        QCOMPARE(r, (QList<EntradaFilmografia>{{TmdbKind::movie, 603},
                                               {TmdbKind::tv, 1429},
                                               {TmdbKind::movie, 245891},
                                               {TmdbKind::movie, 71446}}));
    }

    void tendencias() {
        servidor->responder(
            QStringLiteral("/3/trending/movie/week"),
            RespostaTeste::json(teste::fixtureTmdb(QStringLiteral("tendencias_filmes.json"))));
        servidor->responder(QStringLiteral("/3/trending/tv/week"),
                            RespostaTeste::json(R"({"page": 1, "results": []})"));
        auto c = cliente();
        // The result is a set of ids, so the ranking within the reply is neither kept nor
        // compared.
        QCOMPARE(teste::aguardar(c->tendencias(TmdbKind::movie)), (QSet<qint64>{1011985, 693134}));
        QCOMPARE(teste::aguardar(c->tendencias(TmdbKind::tv)), QSet<qint64>{});
    }

    // Without a key or a usable address nothing is sent and every request
    // says why, naming the setting and never a value.
    void semConfiguracao_data() {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("diz");
        // LOCAL stands in for the server's address, which is not known yet: QtTest runs this data
        // function before init creates the server for each row. With a usable address in place,
        // the empty key is the one cause left.
        QTest::newRow("sem chave") << ""
                                   << "LOCAL"
                                   << "ZUNA_TMDB_API_KEY";
        QTest::newRow("sem endereço") << teste::kChaveTeste << ""
                                      << "ZUNA_TMDB_URL";
        // Plain http is accepted for the local server in the other tests but refused for a remote
        // host, since the key travels in the address.
        QTest::newRow("http remoto") << teste::kChaveTeste << "http://api.exemplo.invalid/3"
                                     << "https";
        QTest::newRow("não é endereço") << teste::kChaveTeste << "api exemplo"
                                        << "ZUNA_TMDB_URL";
    }
    void semConfiguracao() {
        QFETCH(QString, chave);
        QFETCH(QString, base);
        QFETCH(QString, diz);
        OpcoesClienteTmdb opcoes;
        opcoes.configuracao =
            ConfiguracaoTmdb{chave, base == QLatin1String("LOCAL") ? servidor->base() + "/3" : base};
        auto c = std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"), opcoes);
        QVERIFY(!c->configurado());
        QVERIFY(c->problemaConfiguracao().contains(diz));
        // Covers both ways into the client, the plain request and the details call, which must
        // report the missing setting alike.
        for (int i = 0; i < 2; ++i) {
            const TmdbException e = falhaTmdb(i == 0 ? c->pedir(QStringLiteral("/movie/1"))
                                                     : c->obterDetalhes(TmdbKind::movie, 1));
            QVERIFY(e.naoConfigurado());
            // The reason is the general one, so callers have to ask naoConfigurado() to recognise
            // this case.
            QCOMPARE(e.motivo(), MotivoFalha::outro);
            QVERIFY(e.mensagem().contains(diz));
            QVERIFY(!e.texto().contains(teste::kChaveTeste));
        }
        // A language copy takes over the unusable configuration and must fail in the same way.
        teste::falhaDe<TmdbException>(
            [&] { teste::aguardar(c->comIdioma("en-US")->tendencias(TmdbKind::tv)); });
        // Checked last so that it covers the two calls of the loop and the one made through the
        // copy.
        QCOMPARE(servidor->pedidos().size(), 0);
    }

    // The build's configuration, overridden by the environment; https or loopback only.
    void configuracaoDoAmbiente() {
        // The spaces around the key and the slash ending the address must both be removed. Request
        // paths begin with a slash themselves, so keeping it would give "/3//movie/5".
        qputenv("ZUNA_TMDB_API_KEY", " abc ");
        qputenv("ZUNA_TMDB_URL", "https://api.exemplo.invalid/3/");
        const ConfiguracaoTmdb c = ConfiguracaoTmdb::daConfiguracao();
        QCOMPARE(c.chave, QStringLiteral("abc"));
        QCOMPARE(c.base, QStringLiteral("https://api.exemplo.invalid/3"));
        // An empty problem text means the configuration is usable.
        QCOMPARE(c.problema(), QString());
        // This client gets no options and reads the settings itself, so it has to be built while
        // both variables are still set.
        QVERIFY(ClienteTmdb(QStringLiteral("pt-PT")).configurado());
        // Environment variables belong to the whole process, so they are removed before later
        // tests run.
        qunsetenv("ZUNA_TMDB_API_KEY");
        qunsetenv("ZUNA_TMDB_URL");
    }

    void linguas_data() {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("incluidas");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QStringList>("alternativas");
        // The alternatives are en-US and then the original language, leaving out those that share
        // the client's base language. For pt-PT and ja both remain.
        QTest::newRow("pt-PT ja") << "pt-PT"
                                  << "pt"
                                  << "pt,en,null"
                                  << "ja" << QStringList{"en-US", "ja"};
        QTest::newRow("pt-PT pt") << "pt-PT"
                                  << "pt"
                                  << "pt,en,null"
                                  << "pt" << QStringList{"en-US"};
        QTest::newRow("en-US ja") << "en-US"
                                  << "en"
                                  << "en,null"
                                  << "ja" << QStringList{"ja"};
        // en-GB has the base en, which rules out en-US, and the original en is ruled out in the
        // same way, so there is nothing left to ask.
        QTest::newRow("en-GB en") << "en-GB"
                                  << "en"
                                  << "en,null"
                                  << "en" << QStringList{};
        // With no original language known, en-US is the one alternative.
        QTest::newRow("de-DE sem") << "de-DE"
                                   << "de"
                                   << "de,en,null"
                                   << "" << QStringList{"en-US"};
    }
    void linguas() {
        QFETCH(QString, idioma);
        QFETCH(QString, base);
        QFETCH(QString, incluidas);
        QFETCH(QString, original);
        QFETCH(QStringList, alternativas);
        auto c = cliente(idioma);
        QCOMPARE(c->linguaBase(), base);
        QCOMPARE(c->linguasIncluidas(), incluidas);
        JsonTmdb r = JsonTmdb::object();
        // An empty column leaves the field out of the object altogether, so the last row tests a
        // missing key and not an empty value.
        if (!original.isEmpty()) {
            r["original_language"] = original.toStdString();
        }
        QCOMPARE(c->linguasAlternativas(r), alternativas);
        QCOMPARE(textoTmdbKind(TmdbKind::tv), QStringLiteral("TmdbKind.tv"));
    }
};

// Sockets and timers need an event loop but no window system, so the application without a GUI is
// enough.
QTEST_GUILESS_MAIN(TesteClienteTmdb)
#include "teste_cliente_tmdb.moc"
