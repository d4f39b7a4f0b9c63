// The OpenSubtitles client against a provider on 127.0.0.1 that answers like
// its REST v1 API: search ranking and duplicates, the rate limit and its capped
// wait, the daily limit, the account token and its hosts, and what a download
// link may be.
#include "player/cliente_open_subtitles.h"
#include "utilitarios_teste.h"

#include "aguardar.h"
#include "open_subtitles_falso.h"

#include <QTest>

using namespace zuna;
using namespace zuna::teste;
using Json = nlohmann::ordered_json;

Q_DECLARE_METATYPE(zuna::teste::RespostaTeste)

namespace {

// This key and the token below are distinctive strings, so falha can search for them in any
// failure text.
const QString chave = QStringLiteral("CHAVEsecreta0123456789abcdefABCD");
const QString segredoToken = QStringLiteral("tok-muito-secreto");

// Holds the servers, the client and the state its callbacks touch. The callbacks keep this, so the
// object must stay where it was built. The client is declared last and so destroyed first, while
// the token, the counters and the servers still exist.
struct Ambiente {
    OpenSubtitlesFalso api;
    OpenSubtitlesFalso vip;
    // The waits the client asked for, in order. They are recorded instead of slept, so a test of a
    // 12 s wait takes no such time.
    QList<std::chrono::milliseconds> esperas;
    std::optional<TokenLegendas> token;
    int invalidacoes = 0;
    std::unique_ptr<ClienteOpenSubtitles> cliente;

    // The callback changes the options after the defaults are set and before the client takes
    // them, so a test names only what differs.
    explicit Ambiente(std::function<void(OpcoesOpenSubtitles &)> ajustar = {}) {
        OpcoesOpenSubtitles o;
        o.urlApi = api.endereco();
        o.urlVip = vip.endereco();
        o.chave = chave;
        o.agente = QStringLiteral("RedaZivuri v1.2.3");
        // A coroutine lambda reads its captures through the closure, so the function object held
        // in the options has to live until the task ends.
        o.obterToken = [this]() -> QCoro::Task<std::optional<TokenLegendas>> { co_return token; };
        // Dropping the token as well as counting makes the next obterToken answer that there is
        // none, as a real account store would after a refusal.
        o.invalidarToken = [this] {
            ++invalidacoes;
            token.reset();
        };
        o.dormir = [this](std::chrono::milliseconds ms) -> QCoro::Task<> {
            esperas.append(ms);
            co_return;
        };
        if (ajustar) {
            ajustar(o);
        }
        cliente = std::make_unique<ClienteOpenSubtitles>(std::move(o));
    }
};

// A result that descarregar accepts: the source must be this provider and the id must be a number
// written as text. With "42" the request body carries the number 42.
ResultadoLegenda resultado(const QString &id) {
    ResultadoLegenda r;
    r.fonte = QStringLiteral("opensubtitles");
    r.id = id;
    r.lingua = QStringLiteral("pt-pt");
    r.release = QStringLiteral("Filme.2024");
    return r;
}

// The two zeros are the season and episode, which a film does not have; they stay out of the
// search address.
PedidoLegenda pedidoFilme(QStringList linguas) {
    return {TipoConteudoLegenda::filme, 550, 0, 0, std::move(linguas)};
}

// Runs the task and returns its LegendasException; fails the test when it succeeds.
template<typename T>
LegendasException falha(QCoro::Task<T> tarefa) {
    try {
        aguardar(std::move(tarefa));
    } catch (const LegendasException &e) {
        // Checked on each expected failure, so every test that goes through here also guards the
        // messages against the key and the token.
        if (e.mensagem().contains(chave) || e.mensagem().contains(segredoToken)) {
            throw std::runtime_error("um segredo chegou ao texto da falha");
        }
        // Returned by value, because the caught object ends with the handler.
        return e;
    }
    throw std::runtime_error("a tarefa devia falhar");
}

} // namespace

class TesteOpenSubtitles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The query parameters come in alphabetical order and the language in lower case, so equal
    // searches have equal addresses. An episode is searched by its series' id with season and
    // number, a film by its own id alone.
    void enderecoDaPesquisa() {
        Ambiente a;
        PedidoLegenda episodio{TipoConteudoLegenda::episodio, 1399, 1, 2, {QStringLiteral("pt-pt")}};
        QCOMPARE(a.cliente->urlPesquisaLegendas(episodio, QStringLiteral("pt-pt")),
                 a.api.endereco() +
                     "/api/v1/subtitles?episode_number=2&languages=pt-pt&parent_tmdb_id=1399&season_number=1&type=episode");
        QCOMPARE(a.cliente->urlPesquisaLegendas(pedidoFilme({}), QStringLiteral("PT-BR")),
                 a.api.endereco() + "/api/v1/subtitles?languages=pt-br&tmdb_id=550&type=movie");
        QCOMPARE(episodio.textoDiagnostico(), QStringLiteral("série 1399 T1E2 [pt-pt]"));
    }

    void linguasNormalizadas_data() {
        QTest::addColumn<QString>("lingua");
        QTest::addColumn<QString>("esperada");
        // The rows fix four rules: a three-letter code or an English name maps to the short code,
        // plain Portuguese means pt-pt, English loses its region, and other languages keep theirs
        // with a hyphen in place of the underscore.
        QTest::newRow("pob") << "pob" << "pt-br";
        QTest::newRow("PT_BR") << "PT_BR" << "pt-br";
        QTest::newRow("Portuguese") << " Portuguese " << "pt-pt";
        QTest::newRow("pt") << "pt" << "pt-pt";
        QTest::newRow("en-GB") << "en-GB" << "en";
        QTest::newRow("fr") << "fr" << "fr";
        QTest::newRow("zh_TW") << "zh_TW" << "zh-tw";
    }

    void linguasNormalizadas() {
        QFETCH(QString, lingua);
        QFETCH(QString, esperada);
        QCOMPARE(normalizarLinguaLegenda(lingua), esperada);
    }

    // Covers which entries are dropped, how the rest are ordered, which copy of a repeated file
    // stays and that replies are kept for later searches.
    void pesquisaOrdenaETiraRepetidos() {
        Ambiente a;
        // This entry and the next three must all vanish from the results: one has no attributes,
        // one is split over two files, one holds foreign parts only and one gives its file id as
        // text.
        Json semAtributos{{"id", "1"}, {"type", "subtitle"}};
        Json doisFicheiros = OpenSubtitlesFalso::entrada({70, "pt-PT", "Dois CDs"});
        doisFicheiros["attributes"]["files"].push_back({{"file_id", 71}, {"file_name", "cd2.srt"}});
        Json soPartesEstrangeiras = OpenSubtitlesFalso::entrada({72, "pt-PT", "Partes"});
        soPartesEstrangeiras["attributes"]["foreign_parts_only"] = true;
        Json idTexto = OpenSubtitlesFalso::entrada({73, "pt-PT", "Id texto"});
        idTexto["attributes"]["files"][0]["file_id"] = "73";
        // With an empty release the file name is shown instead. It comes in the pt-pt reply but is
        // in French, which was not asked for, so it ends up last in spite of its 1000 downloads.
        Json semRelease = OpenSubtitlesFalso::entrada({9, "fr", "", 1000, false, false, false, "francês.srt"});
        a.api.definirResultados(QStringLiteral("pt-pt"),
                                {OpenSubtitlesFalso::entrada({1, "pt-PT", "Automática", 10, false, true}),
                                 OpenSubtitlesFalso::entrada({2, "pt-PT", "Humana", 5}), semAtributos, doisFicheiros,
                                 soPartesEstrangeiras, idTexto, semRelease});
        // File 1 is here again with 10000 downloads. The copy from the pt-pt reply stays, so
        // neither the count nor the name of this one may show.
        a.api.definirResultados(QStringLiteral("en"),
                                {OpenSubtitlesFalso::entrada({1, "en", "Repetida", 10000}),
                                 OpenSubtitlesFalso::entrada({3, "en", "Confiável", 1, true, false, true}),
                                 OpenSubtitlesFalso::entrada({4, "en", "Popular", 100})});
        // Nothing was set up for pt-br. It still costs one request, which makes three, and its
        // empty reply must be kept like the others.
        const auto pedido = pedidoFilme({QStringLiteral("pt-pt"), QStringLiteral("pt-br"), QStringLiteral("en")});
        const auto resultados = aguardar(a.cliente->procurar(pedido));
        QStringList vistos;
        for (const auto &r : resultados) {
            vistos.append(r.textoDiagnostico());
        }
        // The order of the requested languages comes first. Within pt-pt the human subtitle with 5
        // downloads beats the automatic one with 10; within English the trusted one with 1 beats
        // the popular one with 100.
        QCOMPARE(vistos, (QStringList{"opensubtitles:2 [pt-pt] Humana", "opensubtitles:1 [pt-pt] Automática",
                                      "opensubtitles:3 [en] Confiável", "opensubtitles:4 [en] Popular",
                                      QStringLiteral("opensubtitles:9 [fr] francês.srt")}));
        QVERIFY(resultados[2].deficienciaAuditiva);
        QCOMPARE(resultados[3].descargas, 100);

        const auto pedidos = a.api.pesquisas();
        QCOMPARE(pedidos.size(), 3);
        QCOMPARE(pedidos[0].cabecalho("Api-Key"), chave.toUtf8());
        QCOMPARE(pedidos[0].cabecalho("X-User-Agent"), QByteArray("RedaZivuri v1.2.3"));
        QCOMPARE(pedidos[0].cabecalho("User-Agent"), QByteArray("RedaZivuri v1.2.3"));
        QCOMPARE(pedidos[0].cabecalho("Accept"), QByteArray("application/json"));
        // Each language's reply is kept for the whole run, empty ones too.
        QCOMPARE(aguardar(a.cliente->procurar(pedido)), resultados);
        QCOMPARE(a.api.pesquisas().size(), 3);
        // Without languages there is nothing to ask: the list is empty and the count of requests
        // stays at three.
        QVERIFY(aguardar(a.cliente->procurar(pedidoFilme({}))).isEmpty());
        QCOMPARE(a.api.pesquisas().size(), 3);
    }

    void limitePorSegundo_data() {
        // One item for each 429 sent before the good reply; an empty item means that the header is
        // left out.
        QTest::addColumn<QList<QByteArray>>("reset");
        QTest::addColumn<QList<int>>("esperasMs");
        QTest::addColumn<bool>("sucesso");
        QTest::newRow("espera 3 s") << QList<QByteArray>{"3"} << QList<int>{3000} << true;
        // 1.1 s is the wait used when the header gives no usable number, zero included. It is not
        // a lower bound: a header of 1 waits 1000 ms in the last row.
        QTest::newRow("0 espera 1,1 s") << QList<QByteArray>{"0"} << QList<int>{1100} << true;
        QTest::newRow("sem cabeçalho") << QList<QByteArray>{QByteArray()} << QList<int>{1100} << true;
        QTest::newRow("não numérico") << QList<QByteArray>{"amanhã"} << QList<int>{1100} << true;
        QTest::newRow("10 s esperam-se") << QList<QByteArray>{"10"} << QList<int>{10000} << true;
        // A longer wait is cut to the request's own 12 s; the retry then decides.
        QTest::newRow("uma hora espera 12 s") << QList<QByteArray>{"3600"} << QList<int>{12000} << true;
        QTest::newRow("uma hora e outro 429") << QList<QByteArray>{"3600", "3600"} << QList<int>{12000} << false;
        // Only one retry is made, so the second 429 ends the search without another wait.
        QTest::newRow("segundo 429 falha") << QList<QByteArray>{"1", "1"} << QList<int>{1000} << false;
    }

    void limitePorSegundo() {
        QFETCH(QList<QByteArray>, reset);
        QFETCH(QList<int>, esperasMs);
        QFETCH(bool, sucesso);
        Ambiente a;
        QList<RespostaTeste> respostas;
        for (const auto &r : reset) {
            auto resposta = RespostaTeste::json(R"({"message":"Throttle limit reached"})", 429);
            if (!r.isEmpty()) {
                resposta.cabecalhos.append({"ratelimit-reset", r});
            }
            respostas.append(resposta);
        }
        // The good reply closes the queue. In the failing rows it is not reached, because the
        // second 429 comes first.
        respostas.append(RespostaTeste::json(R"({"data":[]})"));
        a.api.servidor().definirManipulador({});
        a.api.servidor().responderSequencia(QStringLiteral("/api/v1/subtitles"), respostas);
        const auto pedido = pedidoFilme({QStringLiteral("en")});
        if (sucesso) {
            QVERIFY(aguardar(a.cliente->procurar(pedido)).isEmpty());
        } else {
            const auto e = falha(a.cliente->procurar(pedido));
            QCOMPARE(e.motivo(), MotivoFalha::limitePedidos);
            QCOMPARE(e.mensagem(), QStringLiteral("limite de pedidos por segundo atingido"));
        }
        QList<int> esperas;
        for (const auto ms : a.esperas) {
            esperas.append(static_cast<int>(ms.count()));
        }
        QCOMPARE(esperas, esperasMs);
        // Each wait is followed by exactly one more request, so two 429 replies give one wait and
        // two requests.
        QCOMPARE(a.api.pesquisas().size(), esperasMs.size() + 1);
    }

    void falhasDaPesquisa_data() {
        QTest::addColumn<RespostaTeste>("resposta");
        QTest::addColumn<int>("motivo");
        // An empty text means that the message is not compared, as for the rows where the
        // connection itself fails.
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("401") << RespostaTeste::json("{}", 401) << int(MotivoFalha::chaveInvalida)
                             << "chave do OpenSubtitles recusada";
        QTest::newRow("503") << RespostaTeste::json("{}", 503) << int(MotivoFalha::recusaHttp)
                             << "OpenSubtitles respondeu 503";
        QTest::newRow("não JSON") << RespostaTeste::texto("<html>") << int(MotivoFalha::respostaInvalida)
                                  << "resposta do OpenSubtitles não é JSON";
        // Valid JSON, but a list: the client needs an object at the top and reports anything else
        // as no JSON.
        QTest::newRow("lista JSON") << RespostaTeste::json("[]") << int(MotivoFalha::respostaInvalida)
                                    << "resposta do OpenSubtitles não é JSON";
        RespostaTeste corte;
        corte.fecharSemResposta = true;
        QTest::newRow("ligação cortada") << corte << int(MotivoFalha::semRede) << QString();
        RespostaTeste mudo;
        mudo.nuncaResponder = true;
        QTest::newRow("sem resposta") << mudo << int(MotivoFalha::semResposta) << QString();
    }

    void falhasDaPesquisa() {
        QFETCH(RespostaTeste, resposta);
        QFETCH(int, motivo);
        QFETCH(QString, mensagem);
        // A short deadline, so that the row whose server stays silent ends in 400 ms.
        Ambiente a([](OpcoesOpenSubtitles &o) { o.prazo = std::chrono::milliseconds(400); });
        a.api.servidor().definirManipulador({});
        a.api.servidor().responder(QStringLiteral("/api/v1/subtitles"), resposta);
        const auto e = falha(a.cliente->procurar(pedidoFilme({QStringLiteral("en")})));
        QCOMPARE(int(e.motivo()), motivo);
        if (!mensagem.isEmpty()) {
            QCOMPARE(e.mensagem(), mensagem);
        }
        // None of these may look like the daily limit, which callers can tell apart through this
        // flag.
        QVERIFY(!e.limiteAtingido());
    }

    void descargaTiraBomEDevolveQuota() {
        Ambiente a;
        // The file starts with a UTF-8 byte order mark and has CRLF line ends. The mark must go,
        // since it would stick to the first cue number, and the line ends must stay as they are.
        const QString link = a.api.servirFicheiro(QStringLiteral("/ficheiros/1.srt"),
                                                  "\xEF\xBB\xBF" "1\r\n00:00:01,000 --> 00:00:02,000\r\nOlá\r\n");
        a.api.responderDescarga({OpenSubtitlesFalso::respostaDescarga(link, 5, QStringLiteral("2027-01-01T00:00:00.000Z"))});
        const auto d = aguardar(a.cliente->descarregar(resultado(QStringLiteral("42"))));
        QCOMPARE(d.texto, QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nOlá\r\n"));
        QCOMPARE(d.restantes, std::optional<qint64>(5));
        QCOMPARE(d.renovaEm, std::optional<QDateTime>(QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC)));
        const auto pedido = a.api.descargas().value(0);
        QCOMPARE(pedido.metodo, QByteArray("POST"));
        // The id kept as text in the result is sent as a JSON number.
        QCOMPARE(pedido.corpo, QByteArray(R"({"file_id":42})"));
        QCOMPARE(pedido.cabecalho("Content-Type"), QByteArray("application/json"));
        // The environment has no token here, so the request goes out with the key alone.
        QVERIFY(!pedido.temCabecalho("Authorization"));
        // The file link gets no key.
        const auto ficheiro = a.api.servidor().pedidosPara(QStringLiteral("/ficheiros/1.srt")).value(0);
        QVERIFY(!ficheiro.temCabecalho("Api-Key"));
    }

    void limiteDiario_data() {
        QTest::addColumn<RespostaTeste>("resposta");
        QTest::addColumn<bool>("limite");
        QTest::addColumn<bool>("comRenovacao");
        // A remaining count of 0 with a link is a success: it was the last download allowed. LINK
        // is replaced in the test, since the server's address is known only once it runs.
        QTest::newRow("200 com 0 e link descarrega o último")
            << OpenSubtitlesFalso::respostaDescarga(QStringLiteral("LINK"), 0) << false << false;
        // The status alone does not decide. A 200 with no link and nothing remaining is the same
        // limit as a 406.
        QTest::newRow("200 sem link com 0")
            << OpenSubtitlesFalso::respostaDescarga({}, 0, QStringLiteral("2027-01-01T00:00:00Z")) << true << true;
        QTest::newRow("406") << OpenSubtitlesFalso::respostaDescarga({}, 0, QStringLiteral("2027-01-01T00:00:00Z"), 406)
                             << true << true;
        // The limit is still recognised when the reply does not say when it renews; renovaEm is
        // then empty.
        QTest::newRow("406 sem hora") << RespostaTeste::json("{}", 406) << true << false;
    }

    void limiteDiario() {
        QFETCH(RespostaTeste, resposta);
        QFETCH(bool, limite);
        QFETCH(bool, comRenovacao);
        Ambiente a;
        const QString link = a.api.servirFicheiro(QStringLiteral("/f.srt"), "00:00:01,000 --> 00:00:02,000\nX\n");
        resposta.corpo.replace("LINK", link.toUtf8());
        a.api.responderDescarga({resposta});
        if (!limite) {
            // The file must arrive and the count must be 0, not missing: an empty optional would
            // mean that it is unknown.
            QCOMPARE(aguardar(a.cliente->descarregar(resultado("7"))).restantes, std::optional<qint64>(0));
            return;
        }
        const auto e = falha(a.cliente->descarregar(resultado("7")));
        QVERIFY(e.limiteAtingido());
        QCOMPARE(e.motivo(), MotivoFalha::limitePedidos);
        // Only the start is compared, because the text in the brackets varies with the reply.
        QVERIFY(e.mensagem().startsWith(QStringLiteral("limite de downloads de hoje atingido (")));
        QCOMPARE(e.renovaEm().has_value(), comRenovacao);
        QVERIFY(!e.comToken());
    }

    // The remaining count is an outside number: kept only when a 64-bit
    // integer holds it (a fraction cut toward zero); the file comes either way.
    void restantesDaDescarga_data() {
        QTest::addColumn<QByteArray>("restantes");
        QTest::addColumn<std::optional<qint64>>("lidos");
        QTest::newRow("5") << QByteArray("5") << std::optional<qint64>(5);
        QTest::newRow("5.9") << QByteArray("5.9") << std::optional<qint64>(5);
        // This fits an unsigned 64-bit integer but is above 2^63 - 1, the largest qint64, so it
        // must be dropped and not wrap round to -1.
        QTest::newRow("2^64 - 1") << QByteArray("18446744073709551615") << std::optional<qint64>();
        QTest::newRow("1e300") << QByteArray("1e300") << std::optional<qint64>();
        QTest::newRow("texto") << QByteArray("\"5\"") << std::optional<qint64>();
    }
    void restantesDaDescarga() {
        QFETCH(QByteArray, restantes);
        QFETCH(std::optional<qint64>, lidos);
        Ambiente a;
        const QString link = a.api.servirFicheiro(QStringLiteral("/r.srt"), "00:00:01,000 --> 00:00:02,000\nX\n");
        auto resposta = OpenSubtitlesFalso::respostaDescarga(link, 777);
        // Only the count's own text: the link holds the server's port, which may hold "777" too.
        QVERIFY(resposta.corpo.contains(R"("remaining":777)"));
        // The number is put in as raw JSON text, which allows values that no qint64 could carry,
        // such as 1e300 or a quoted 5.
        resposta.corpo.replace(R"("remaining":777)", R"("remaining":)" + restantes);
        a.api.responderDescarga({resposta});
        const auto d = aguardar(a.cliente->descarregar(resultado("16")));
        QCOMPARE(d.restantes, lidos);
        QVERIFY(!d.texto.isEmpty());
    }

    void tokenRecusadoRepeteSemToken_data() {
        QTest::addColumn<RespostaTeste>("recusa");
        QTest::newRow("401") << RespostaTeste::json("{}", 401);
        QTest::newRow("403") << RespostaTeste::json("{}", 403);
        // A 500 alone is not about the token; the words in its message make it a refusal like 401
        // and 403.
        QTest::newRow("500 invalid") << RespostaTeste::json(R"({"message":"Invalid Token"})", 500);
    }

    void tokenRecusadoRepeteSemToken() {
        QFETCH(RespostaTeste, recusa);
        Ambiente a;
        a.token = TokenLegendas{segredoToken, {}, QDateTime::currentDateTimeUtc().addDays(1)};
        // The first reply refuses the token and the second, to the repeated request, reports the
        // daily limit. The failure that comes out must be that of the second.
        a.api.responderDescarga({recusa, OpenSubtitlesFalso::respostaDescarga({}, 0, {}, 406)});
        const auto e = falha(a.cliente->descarregar(resultado("8")));
        QVERIFY(e.limiteAtingido());
        // The limit was met by the request without a token, so it must not be put down to the
        // account.
        QVERIFY(!e.comToken());
        QCOMPARE(a.invalidacoes, 1);
        const auto pedidos = a.api.descargas();
        QCOMPARE(pedidos.size(), 2);
        // The first request carried the token and the repeat must not, or it would be refused
        // again.
        QCOMPARE(pedidos[0].cabecalho("Authorization"), "Bearer " + segredoToken.toUtf8());
        QVERIFY(!pedidos[1].temCabecalho("Authorization"));
    }

    void tokenEscolheAnfitriao_data() {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<bool>("vip");
        QTest::newRow("vazio") << QString() << false;
        // A host that is not one of the two configured is ignored, and the download goes to the
        // usual API, still with the token.
        QTest::newRow("outro anfitrião") << QStringLiteral("api.outro.exemplo") << false;
        QTest::newRow("VIP") << QStringLiteral("VIP") << true;
    }

    void tokenEscolheAnfitriao() {
        QFETCH(QString, baseUrl);
        QFETCH(bool, vip);
        Ambiente a;
        if (baseUrl == QLatin1String("VIP")) {
            // The VIP server's host and port, without a scheme and with spaces around them. It
            // must still be matched to the configured address.
            baseUrl = QStringLiteral("  ") + QUrl(a.vip.endereco()).authority().toUpper() + QStringLiteral(" ");
        }
        a.token = TokenLegendas{segredoToken, baseUrl, QDateTime::currentDateTimeUtc().addDays(1)};
        auto &servidor = vip ? a.vip : a.api;
        servidor.responderDescarga({OpenSubtitlesFalso::respostaDescarga(
            servidor.servirFicheiro(QStringLiteral("/v.srt"), "00:00:01,000 --> 00:00:02,000\nV\n"))});
        aguardar(a.cliente->descarregar(resultado("9")));
        // Both counts are checked, so a request sent to the two servers would fail the test too.
        QCOMPARE(a.vip.descargas().size(), vip ? 1 : 0);
        QCOMPARE(a.api.descargas().size(), vip ? 0 : 1);
        QCOMPARE(servidor.descargas().value(0).cabecalho("Authorization"), "Bearer " + segredoToken.toUtf8());
    }

    void ligacaoRecusada_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("mensagem");
        // Plain http is accepted only for this machine, so a link to another host fails before
        // anything is fetched.
        QTest::newRow("http fora desta máquina") << QStringLiteral("http://legendas.exemplo.test/1.srt")
                                                 << "o /download trouxe um link que não é https";
        QTest::newRow("ficheiro local") << QStringLiteral("file:///etc/passwd")
                                        << "o /download trouxe um link que não é https";
        QTest::newRow("vazio") << QStringLiteral("") << "o /download não trouxe link";
        QTest::newRow("404") << QStringLiteral("LOCAL/nada.srt") << "o ficheiro da legenda respondeu 404";
        QTest::newRow("só espaços") << QStringLiteral("LOCAL/brancos.srt") << "ficheiro da legenda vazio";
        QTest::newRow("grande demais") << QStringLiteral("LOCAL/enorme.srt") << "ficheiro da legenda demasiado grande";
    }

    void ligacaoRecusada() {
        QFETCH(QString, link);
        QFETCH(QString, mensagem);
        // With a limit of 64 KiB the file of 200 KiB below is well over it and stays quick to
        // send.
        Ambiente a([](OpcoesOpenSubtitles &o) { o.limiteFicheiro = 64 * 1024; });
        // A byte order mark followed by blanks only: once both are taken off nothing is left, so
        // it counts as empty.
        a.api.servirFicheiro(QStringLiteral("/brancos.srt"), "\xEF\xBB\xBF  \r\n\t\n");
        a.api.servirFicheiro(QStringLiteral("/enorme.srt"), QByteArray(200 * 1024, 'x'));
        link.replace(QLatin1String("LOCAL"), a.api.endereco());
        auto resposta = OpenSubtitlesFalso::respostaDescarga(QStringLiteral("LINK"), 3);
        // The quotes are replaced together with the word, so an empty link becomes an empty JSON
        // string and the body stays valid.
        resposta.corpo.replace("\"LINK\"", link.isEmpty() ? QByteArray("\"\"") : "\"" + link.toUtf8() + "\"");
        a.api.responderDescarga({resposta});
        const auto e = falha(a.cliente->descarregar(resultado("10")));
        QCOMPARE(e.mensagem(), mensagem);
        // Three downloads remain in the reply, so a bad link or file must not be taken for the
        // daily limit.
        QVERIFY(!e.limiteAtingido());
    }

    // Both replies go through the depth-capped reader: one nested past the cap
    // (here before the keys that matter) is read as no JSON at all.
    void respostasAninhadasEmDemasia_data() {
        QTest::addColumn<bool>("descarga");
        QTest::addColumn<int>("niveis");
        QTest::addColumn<bool>("lida");
        QTest::newRow("pesquisa, 60 níveis") << false << 60 << true;
        QTest::newRow("pesquisa, 65 níveis") << false << 65 << false;
        QTest::newRow("pesquisa, 200 000 níveis") << false << 200'000 << false;
        QTest::newRow("descarga, 60 níveis") << true << 60 << true;
        QTest::newRow("descarga, 65 níveis") << true << 65 << false;
        QTest::newRow("descarga, 200 000 níveis") << true << 200'000 << false;
    }

    void respostasAninhadasEmDemasia() {
        QFETCH(bool, descarga);
        QFETCH(int, niveis);
        QFETCH(bool, lida);
        // Opens an object with the deep value as its first key. It takes the place of the reply's
        // own opening brace, so the result is still one valid object, with the useful keys after
        // the deep one.
        const QByteArray fundo = "{\"x\":" + teste::aninhado(niveis) + ",";
        Ambiente a;
        if (descarga) {
            const QString link = a.api.servirFicheiro(QStringLiteral("/f.srt"), "00:00:01,000 --> 00:00:02,000\nX\n");
            auto resposta = OpenSubtitlesFalso::respostaDescarga(link, 3);
            resposta.corpo.replace(0, 1, fundo);
            a.api.responderDescarga({resposta});
            if (lida) {
                QCOMPARE(aguardar(a.cliente->descarregar(resultado("13"))).restantes, std::optional<qint64>(3));
                return;
            }
            const auto e = falha(a.cliente->descarregar(resultado("13")));
            QCOMPARE(e.motivo(), MotivoFalha::respostaInvalida);
            // A download reply that cannot be read gives the same message as one without a link,
            // unlike a search, which says that it is not JSON.
            QCOMPARE(e.mensagem(), QStringLiteral("o /download não trouxe link"));
            // The link is there in the text after the deep value. No request for the file shows
            // that it was not picked out of a reply that failed to parse.
            QVERIFY(a.api.servidor().pedidosPara(QStringLiteral("/f.srt")).isEmpty());
            return;
        }
        const Json dados{{"data", Json::array({OpenSubtitlesFalso::entrada({5, "en", "Funda"})})}};
        a.api.servidor().definirManipulador({});
        a.api.servidor().responder(QStringLiteral("/api/v1/subtitles"),
                                   RespostaTeste::json(fundo + QByteArray::fromStdString(dados.dump()).mid(1)));
        if (lida) {
            QCOMPARE(aguardar(a.cliente->procurar(pedidoFilme({QStringLiteral("en")}))).size(), qsizetype(1));
            return;
        }
        const auto e = falha(a.cliente->procurar(pedidoFilme({QStringLiteral("en")})));
        QCOMPARE(e.motivo(), MotivoFalha::respostaInvalida);
        QCOMPARE(e.mensagem(), QStringLiteral("resposta do OpenSubtitles não é JSON"));
    }

    // The API's requests carry the key: a redirect to another origin is
    // refused before anything reaches it. The subtitle file's link carries
    // nothing and may go on to another host.
    void redirecoesComAChaveSoNaMesmaOrigem() {
        Ambiente a;
        // Another server has another port, which is enough to make it another origin although both
        // run on this machine.
        ServidorTeste outro;
        outro.responder(QStringLiteral("/roubo"), RespostaTeste::json(R"({"data":[]})"));
        outro.responder(QStringLiteral("/espelho.srt"),
                        RespostaTeste::texto("00:00:01,000 --> 00:00:02,000\nOlá\n", "application/x-subrip"));
        a.api.servidor().definirManipulador({});
        a.api.servidor().responder(QStringLiteral("/api/v1/subtitles"),
                                   RespostaTeste::redirecao(outro.url(QStringLiteral("/roubo"))));
        // The refused redirect comes out as a network failure, not as a refusal by the provider.
        QCOMPARE(falha(a.cliente->procurar(pedidoFilme({QStringLiteral("en")}))).motivo(), MotivoFalha::semRede);
        a.api.responderDescarga({RespostaTeste::redirecao(outro.url(QStringLiteral("/roubo")))});
        QCOMPARE(falha(a.cliente->descarregar(resultado("14"))).motivo(), MotivoFalha::semRede);
        // The check that matters: neither the search nor the download request went on to the other
        // server, so it did not see the key.
        QVERIFY(outro.pedidos().isEmpty());

        // The same kind of redirect, now on the subtitle file, must be followed to the other
        // server.
        a.api.servidor().responder(QStringLiteral("/f.srt"),
                                   RespostaTeste::redirecao(outro.url(QStringLiteral("/espelho.srt"))));
        a.api.responderDescarga(
            {OpenSubtitlesFalso::respostaDescarga(a.api.servidor().url(QStringLiteral("/f.srt")).toString(), 4)});
        const auto d = aguardar(a.cliente->descarregar(resultado("15")));
        QCOMPARE(d.texto, QStringLiteral("00:00:01,000 --> 00:00:02,000\nOlá\n"));
        const auto ficheiro = outro.pedidosPara(QStringLiteral("/espelho.srt"));
        QCOMPARE(ficheiro.size(), qsizetype(1));
        QVERIFY(!ficheiro[0].temCabecalho("Api-Key"));
        // Counts all paths, so the one request seen is the file's and nothing reached the other
        // address later.
        QCOMPARE(outro.pedidos().size(), qsizetype(1));
    }

    void ligacoesPermitidas() {
        QVERIFY(ligacaoLegendaPermitida(QUrl("https://dl.exemplo.test/x.srt")));
        QVERIFY(ligacaoLegendaPermitida(QUrl("http://127.0.0.1:8080/x.srt")));
        // Loopback counts in its IPv6 form too, while an address of a private network does not, as
        // the next line shows.
        QVERIFY(ligacaoLegendaPermitida(QUrl("http://[::1]:8080/x.srt")));
        QVERIFY(!ligacaoLegendaPermitida(QUrl("http://10.0.0.1/x.srt")));
        // The scheme is right but there is no host, so https alone is not enough.
        QVERIFY(!ligacaoLegendaPermitida(QUrl("https:///x.srt")));
    }

    void resultadoDeOutraFonteRecusado() {
        Ambiente a;
        auto r = resultado("11");
        r.fonte = QStringLiteral("outra");
        // A wrong source or an id that is not a number is the caller's mistake, so it comes as
        // std::invalid_argument and not as a LegendasException. Both must be found before any
        // request leaves, which the last line checks.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, aguardar(a.cliente->descarregar(r)));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, aguardar(a.cliente->descarregar(resultado("abc"))));
        QVERIFY(a.api.descargas().isEmpty());
    }

    void semRedeNaoMostraSegredos() {
        Ambiente a([](OpcoesOpenSubtitles &o) {
            // Nothing listens on this port, so the connection fails at once.
            o.urlApi = QStringLiteral("http://127.0.0.1:%1").arg(portaSemServidor());
        });
        // A token is set so that both secrets are in play when the request fails; falha then
        // searches the message for them.
        a.token = TokenLegendas{segredoToken, {}, QDateTime::currentDateTimeUtc().addDays(1)};
        const auto e = falha(a.cliente->descarregar(resultado("12")));
        QCOMPARE(e.motivo(), MotivoFalha::semRede);
        // What follows the prefix comes from the network layer and differs between systems, so
        // only the start is compared.
        QVERIFY(e.mensagem().startsWith(QStringLiteral("falha de rede: ")));
    }
};

// No window is needed: QCoreApplication gives the event loop that the servers and the coroutines
// run on.
QTEST_GUILESS_MAIN(TesteOpenSubtitles)
#include "teste_open_subtitles.moc"
