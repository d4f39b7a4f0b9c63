// The M3U list client against a real HTTP server on 127.0.0.1: retries,
// conditional requests, the plain-client switch, size caps, the shared load
// and the panel-shaped records.
#include "utilitarios_teste.h"
#include "aguardar.h"
#include "servidor_sem_fim.h"
#include "servidor_teste.h"
#include "sources/m3u/cliente_m3u.h"
#include "net/cliente_http_contador.h"
#include "sources/xtream/xtream_exception.h"

#include <QTest>
#include <nlohmann/json.hpp>
#include <zlib.h>

using namespace zuna;
using teste::RespostaTeste;
using teste::ServidorTeste;
using teste::aguardar;

using zuna::teste::esperarQue;
using zuna::teste::falhaDe;
using zuna::teste::gzip;

namespace {

// One live channel, one film and one series of three episodes, the counts the tests below rely on.
// S01E02 and S02E01 stand before S01E01, so a test can tell sorted episodes from file order. The
// address ending in 21 has no extension, and the header names two guide addresses separated by a
// comma.
const QByteArray lista = "#EXTM3U url-tvg=\"http://epg.a/guia.xml.gz, http://epg.b/outro.xml\"\n"
                         "#EXTINF:-1 tvg-id=\"um.pt\" group-title=\"Canais\",Um\nhttp://h/live/u/p/1.ts\n"
                         "#EXTINF:-1 tvg-logo=\"http://img/f.jpg\" group-title=\"Filmes\",Filme (2020)\nhttp://h/movie/u/p/7.mkv\n"
                         "#EXTINF:-1 group-title=\"Séries\" tvg-logo=\"http://img/s.jpg\",Dark S01E02\nhttp://h/series/u/p/12.mp4\n"
                         "#EXTINF:-1 group-title=\"Séries\",Dark S02E01\nhttp://h/series/u/p/21\n"
                         "#EXTINF:-1 group-title=\"Séries\",Dark S01E01\nhttp://h/series/u/p/11.mkv\n";

// Stands in for the client's pause between attempts: it notes the requested delay in milliseconds
// and returns at once, so retry tests can check the pauses without sitting through them.
struct Esperas {
    QList<qint64> feitas;
    // The coroutine reaches co_return without suspending, so it uses its captured pointer right
    // away. The returned function still points at this object, which must therefore outlive the
    // clients holding it; as a member of the test class it does.
    EsperaAssincrona funcao() {
        return [this](std::chrono::milliseconds d) -> QCoro::Task<> {
            feitas.append(d.count());
            co_return;
        };
    }
};

} // namespace

// QTest runs the private slots as tests, with init and cleanup around each one and the _data slots
// supplying rows. One object serves them all, so whatever a test leaves in a member would reach
// the next unless init or cleanup resets it.
class TesteM3uCliente : public QObject {
    Q_OBJECT

    ServidorTeste *servidor = nullptr;
    // Shared by the clients that one test builds through opcoes(), so the recorded pauses add up
    // across them: three clients that each retry twice leave six entries.
    Esperas esperas;

    // Returns a fresh copy with the pause replaced and the other options at their defaults; tests
    // then change prazo or limite on their own copy without touching another test.
    OpcoesClienteM3u opcoes() {
        OpcoesClienteM3u o;
        o.esperar = esperas.funcao();
        return o;
    }
    // The test server's answers are registered by path, such as "/503", while the real request
    // also carries this query. The user name and password in it are what credenciaisDoLink must
    // find and what error messages must leave out.
    QString url(const QString &caminho = QStringLiteral("/get.php")) {
        return servidor->url(caminho).toString() + QStringLiteral("?username=joao&password=segredo123&type=m3u");
    }

private Q_SLOTS:
    // A new server per test starts with no registered answers and an empty request log, which the
    // exact request counts below depend on.
    void init() {
        servidor = new ServidorTeste(this);
        esperas.feitas.clear();
    }
    void cleanup() {
        // Deleting here closes the port after each test. The parent given in init would otherwise
        // keep one server per test alive until the test object itself goes.
        delete servidor;
        servidor = nullptr;
    }

    // The ftp row is a well-formed URL with a scheme the client does not take; the row of spaces
    // is there because the client trims its link, which leaves nothing.
    void enderecoInvalido_data() {
        QTest::addColumn<QString>("endereco");
        QTest::newRow("ftp") << "ftp://h/lista.m3u";
        QTest::newRow("sem esquema") << "lista.m3u";
        QTest::newRow("texto") << "isto não é um link";
        QTest::newRow("vazio") << "   ";
    }
    void enderecoInvalido() {
        QFETCH(QString, endereco);
        // Built outside falhaDe: a bad link does not make the constructor throw, the failure comes
        // from the first load.
        ClienteM3u c(endereco, opcoes());
        const auto e = falhaDe<XtreamException>([&] { aguardar(c.lista()); });
        QCOMPARE(e.mensagem(), QStringLiteral("link M3U inválido"));
        QCOMPARE(e.motivo(), MotivoFalha::linkInvalido);
        QCOMPARE(e.origem(), OrigemFalha::listaM3u);
    }

    void repeteComEsperas() {
        servidor->responderSequencia("/get.php", {RespostaTeste::estadoVazio(503), RespostaTeste::estadoVazio(503),
                                                  RespostaTeste::texto(lista, "audio/x-mpegurl")});
        ClienteM3u c(url(), opcoes());
        // The byte counter is a free function that outlives a single client, so the test measures
        // a difference. The two 503 answers have empty bodies, hence the difference must be
        // exactly the size of the list.
        const qint64 antes = bytesDescarregados();
        const ListaM3u l = aguardar(c.lista());
        QCOMPARE(l.canais.size(), 1);
        // Two failed attempts give two pauses, the second twice the first, and the third attempt
        // succeeds without another.
        QCOMPARE(esperas.feitas, (QList<qint64>{400, 800}));
        QCOMPARE(bytesDescarregados() - antes, lista.size());
        QVERIFY(ultimaAtividade().has_value());
    }

    void falhasHttp() {
        servidor->responder("/503", RespostaTeste::estadoVazio(503));
        // The temporary client lives until the end of this full expression, after aguardar has
        // returned. A task kept beyond it would outlive its client.
        auto e = falhaDe<XtreamException>([&] { aguardar(ClienteM3u(url("/503"), opcoes()).lista()); });
        QCOMPARE(e.mensagem(), QStringLiteral("a lista M3U respondeu 503"));
        // A 503 that persists through the retries is reported by message and number, with
        // estadoHttp left empty; the 404 below is final at once and fills both.
        QCOMPARE(e.estadoHttp(), std::nullopt);
        QCOMPARE(e.numero(), 503);
        QCOMPARE(servidor->pedidosPara("/503").size(), 3);

        servidor->responder("/404", RespostaTeste::texto("não", "text/plain", 404));
        e = falhaDe<XtreamException>([&] { aguardar(ClienteM3u(url("/404"), opcoes()).lista()); });
        QCOMPARE(e.estadoHttp(), 404);
        QCOMPARE(e.numero(), 404);
        QVERIFY(!e.corpoVazio());
        QCOMPARE(servidor->pedidosPara("/404").size(), 1);

        // This client has no earlier list for a 304 to confirm, so here the status is a failure.
        // In pedidoCondicional the same status is a success.
        servidor->responder("/304", RespostaTeste::estadoVazio(304));
        e = falhaDe<XtreamException>([&] { aguardar(ClienteM3u(url("/304"), opcoes()).lista()); });
        QCOMPARE(e.mensagem(), QStringLiteral("a lista M3U respondeu 304"));
        QCOMPARE(e.estadoHttp(), 304);
        QVERIFY(e.corpoVazio());

        // The status is 200, so the transfer itself succeeds; the refusal comes from the text,
        // which lacks the #EXTM3U header.
        servidor->responder("/html", RespostaTeste::texto("<html>login</html>", "text/html"));
        e = falhaDe<XtreamException>([&] { aguardar(ClienteM3u(url("/html"), opcoes()).lista()); });
        QCOMPARE(e.motivo(), MotivoFalha::naoEhM3u);
    }

    void redeETempo() {
        RespostaTeste cai;
        cai.fecharSemResposta = true;
        servidor->responder("/cai", cai);
        auto e = falhaDe<XtreamException>([&] { aguardar(ClienteM3u(url("/cai"), opcoes()).lista()); });
        QCOMPARE(e.motivo(), MotivoFalha::semRede);
        QVERIFY(e.mensagem().startsWith(QStringLiteral("falha de rede: ")));
        // The requested address contains both values, so a network error text that quotes the
        // address must be stripped of them before it reaches the message.
        QVERIFY2(!e.mensagem().contains("segredo123") && !e.mensagem().contains("joao"), qPrintable(e.mensagem()));
        QVERIFY(servidor->pedidosPara("/cai").size() >= 3); // the network stack may resend once itself

        // A body cut short is a failed transfer, never a shorter list.
        RespostaTeste cortada = RespostaTeste::texto(lista, "audio/x-mpegurl");
        // Forty bytes reach past #EXTM3U and end inside the guide address, so the fragment would
        // still pass as a playlist with no entries. The expected reason is semRede, which proves
        // the short transfer was noticed before the text was read.
        cortada.cortarCorpoApos = 40;
        servidor->responder("/cortada", cortada);
        e = falhaDe<XtreamException>([&] { aguardar(ClienteM3u(url("/cortada"), opcoes()).lista()); });
        QCOMPARE(e.motivo(), MotivoFalha::semRede);

        RespostaTeste mudo;
        mudo.nuncaResponder = true;
        servidor->responder("/mudo", mudo);
        OpcoesClienteM3u o = opcoes();
        // The message gives whole seconds, so a limit of 150 ms reads as "0s" below.
        o.prazo = std::chrono::milliseconds(150);
        e = falhaDe<XtreamException>([&] { aguardar(ClienteM3u(url("/mudo"), o).lista()); });
        QCOMPARE(e.motivo(), MotivoFalha::semResposta);
        QCOMPARE(e.mensagem(), QStringLiteral("a lista M3U não respondeu em 0s"));
        // Two pauses for each of /cai, /cortada and /mudo: a dropped connection, a cut body and a
        // timeout are all retried twice.
        QCOMPARE(esperas.feitas.size(), 6);
    }

    // A redirect to a server that cannot be reached is a network failure, retried as one.
    void redirecionamentoParaServidorInalcancavel() {
        servidor->responder("/r", RespostaTeste::redirecao(QUrl(
                                      QStringLiteral("http://127.0.0.1:%1/lista.m3u").arg(teste::portaSemServidor()))));
        const auto e = falhaDe<XtreamException>([&] { aguardar(ClienteM3u(url("/r"), opcoes()).lista()); });
        QCOMPARE(e.motivo(), MotivoFalha::semRede);
        QVERIFY2(e.mensagem().startsWith(QStringLiteral("falha de rede: ")), qPrintable(e.mensagem()));
        // The server did answer with a redirect, but its status is not reported as the outcome;
        // the failure belongs to the target. Each retry starts again from /r, which is why that
        // path is asked at least three times.
        QCOMPARE(e.estadoHttp(), std::nullopt);
        QVERIFY(servidor->pedidosPara("/r").size() >= 3); // the network stack may resend once itself
        QCOMPARE(esperas.feitas, (QList<qint64>{400, 800}));
    }

    // While this thread is busy the network stack holds at most its read
    // buffer, so the size cap bounds memory: a fast endless body is not read
    // into memory behind the client's back.
    void leitorOcupadoNaoAcumula() {
        QByteArray pedaco = "#EXTM3U\n";
        // Whole entries are repeated until the piece holds at least 64 KiB, so the endless body is
        // well-formed playlist text and is not refused for its content.
        while (pedaco.size() < 64 * 1024) {
            pedaco += "#EXTINF:-1,Canal\nhttp://h/live/u/p/1.ts\n";
        }
        teste::ServidorSemFim semFim("HTTP/1.1 200 OK\r\nContent-Type: audio/x-mpegurl", pedaco, 256LL * 1024 * 1024);
        ClienteM3u cliente(semFim.url("/lista.m3u").toString(), opcoes());
        // The task is kept, not awaited: the download is under way while the next line blocks this
        // thread, and so its event loop, for 1.5 seconds.
        auto tarefa = cliente.descarregar();
        const qint64 duranteMb = semFim.mbEnviadosDuranteSono(1500);
        // Checked on its own because a negative result would also satisfy the "less than 32" test
        // at the end.
        QVERIFY(duranteMb >= 0);
        try {
            // Awaited before the client and the server leave scope, so the download does not
            // outlast them. How it ends is not under test, hence the swallowed exception.
            aguardar(std::move(tarefa));
        } catch (const std::exception &) {
            // The cut connection ends the download either way.
        }
        QVERIFY2(duranteMb < 32, qPrintable(QStringLiteral("%1 MB lidos pela rede durante a pausa").arg(duranteMb)));
    }

    void pedidoCondicional() {
        int versao = 1;
        // The handler reads versao by reference, so raising it later changes what the server
        // holds. It answers 304 only when the client's ETag matches the current one.
        servidor->definirManipulador([&](const teste::PedidoRecebido &p) -> std::optional<RespostaTeste> {
            const QByteArray etag = "\"v" + QByteArray::number(versao) + "\"";
            if (p.cabecalho("If-None-Match") == etag) {
                return RespostaTeste::estadoVazio(304);
            }
            RespostaTeste r = RespostaTeste::texto(versao == 1 ? lista : lista + "#EXTINF:-1,Novo\nhttp://h/novo.ts\n",
                                                   "audio/x-mpegurl");
            r.cabecalhos.append(qMakePair(QByteArray("ETag"), etag));
            // The date is the same for both versions, so the ETag alone tells them apart.
            r.cabecalhos.append(qMakePair(QByteArray("Last-Modified"), QByteArray("Wed, 16 Dec 2026 10:00:00 GMT")));
            return r;
        });
        ClienteM3u c(url(), opcoes());
        const InfoContaPainel conta = aguardar(c.obterConta());
        QVERIFY(conta.autorizada);
        QCOMPARE(conta.estado, QStringLiteral("Active"));
        QCOMPARE(conta.expiraEm, std::nullopt);
        QVERIFY(!servidor->pedidos().first().temCabecalho("If-None-Match"));

        // Unchanged: 304 keeps the list (and every id) without a new conversion.
        aguardar(c.obterConta());
        const auto segundo = servidor->pedidos().last();
        QCOMPARE(segundo.cabecalho("If-None-Match"), QByteArray("\"v1\""));
        QCOMPARE(segundo.cabecalho("If-Modified-Since"), QByteArray("Wed, 16 Dec 2026 10:00:00 GMT"));
        QCOMPARE(aguardar(c.canais()).size(), 1);

        // The client still sends "v1", which no longer matches "v2", so the server returns the
        // longer list and the channel count goes from one to two.
        versao = 2;
        aguardar(c.obterConta());
        QCOMPARE(aguardar(c.canais()).size(), 2);
        QCOMPARE(servidor->pedidos().size(), 3); // the listings come from the account check's load
    }

    void trocaParaClienteSimples() {
        servidor->definirManipulador([](const teste::PedidoRecebido &p) -> std::optional<RespostaTeste> {
            // An absent header and a blank one both count as the plain client here.
            if (p.cabecalho("User-Agent").trimmed().isEmpty()) {
                return RespostaTeste::texto(lista, "audio/x-mpegurl");
            }
            return RespostaTeste::estadoVazio(403);
        });
        ClienteM3u c(url(), opcoes());
        QCOMPARE(aguardar(c.lista()).canais.size(), 1);
        QVERIFY(c.usaClienteSimples());
        // One refused request and one from the plain client: the 403 causes the switch instead of
        // a round of retries.
        QCOMPARE(servidor->pedidos().size(), 2);
        aguardar(c.obterConta());
        QCOMPARE(servidor->pedidos().size(), 3); // only the plain client from now on
        QVERIFY(servidor->pedidos().last().cabecalho("User-Agent").trimmed().isEmpty());

        // A 403 that the plain client cannot get past stays a 403.
        servidor->definirManipulador([](const teste::PedidoRecebido &) { return RespostaTeste::estadoVazio(403); });
        const auto e = falhaDe<XtreamException>([&] { aguardar(ClienteM3u(url(), opcoes()).lista()); });
        QCOMPARE(e.estadoHttp(), 403);
    }

    void limiteDeTamanho() {
        constexpr qint64 limite = 1'048'576;
        OpcoesClienteM3u o = opcoes();
        o.limite = limite;
        QByteArray exato = "#EXTM3U\n#EXTINF:-1,Um\nhttp://h/1.ts\n";
        // The text is 36 bytes, so 1,048,540 spaces bring it to exactly the limit, which must
        // still be accepted. The one extra space further down makes 1,048,577, which must not.
        exato += QByteArray(limite - exato.size(), ' ');
        servidor->responder("/exato", RespostaTeste::texto(exato, "audio/x-mpegurl"));
        QCOMPARE(aguardar(ClienteM3u(url("/exato"), o).lista()).canais.size(), 1);

        RespostaTeste anunciado = RespostaTeste::texto(exato + ' ', "audio/x-mpegurl");
        servidor->responder("/anunciado", anunciado);
        auto e = falhaDe<XtreamException>([&] { aguardar(ClienteM3u(url("/anunciado"), o).lista()); });
        // With a declared length the message can name the size, "1 MB". Without one, the client
        // knows just that the limit was passed, and the text becomes "mais de 1 MB".
        QCOMPARE(e.mensagem(), QStringLiteral("a lista M3U é grande demais (1 MB)"));
        QCOMPARE(e.numero(), 1);
        QCOMPARE(e.motivo(), MotivoFalha::listaGrande);
        QCOMPARE(servidor->pedidosPara("/anunciado").size(), 1);

        RespostaTeste semTamanho = anunciado;
        // Without a declared length the excess shows up while the body is being read, not from the
        // headers.
        semTamanho.semTamanho = true;
        servidor->responder("/corrido", semTamanho);
        e = falhaDe<XtreamException>([&] { aguardar(ClienteM3u(url("/corrido"), o).lista()); });
        QCOMPARE(e.mensagem(), QStringLiteral("a lista M3U é grande demais (mais de 1 MB)"));

        // A gzip bomb: tiny on the wire, the same limit on what it inflates to.
        servidor->responder("/bomba", RespostaTeste::texto(gzip("#EXTM3U\n" + QByteArray(64 * limite, ' ')),
                                                           "application/octet-stream"));
        e = falhaDe<XtreamException>([&] { aguardar(ClienteM3u(url("/bomba"), o).lista()); });
        QCOMPARE(e.mensagem(), QStringLiteral("a lista M3U é grande demais (mais de 1 MB)"));
        // The same with the transport's own compression.
        RespostaTeste bombaTransporte = RespostaTeste::texto(gzip(QByteArray(64 * limite, ' ')), "audio/x-mpegurl");
        bombaTransporte.cabecalhos.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        servidor->responder("/bomba2", bombaTransporte);
        e = falhaDe<XtreamException>([&] { aguardar(ClienteM3u(url("/bomba2"), o).lista()); });
        // This body has no #EXTM3U either. Getting listaGrande rather than naoEhM3u shows that the
        // size is judged before the content.
        QCOMPARE(e.motivo(), MotivoFalha::listaGrande);

        servidor->responder("/gz", RespostaTeste::texto(gzip(lista), "application/gzip"));
        QCOMPARE(aguardar(ClienteM3u(url("/gz"), o).lista()).series.size(), 1);
    }

    // A list sent as a gzip stream without end is inflated as it arrives and
    // cut the moment it passes the size limit: no retry, nothing more read.
    void bombaGzipSemFimCortadaNoLimite() {
        // The text is 8 + 1,048,576 bytes, already over the limit set below. The server would go
        // on for up to 1 TiB, so the test can end in time only if the client cuts the transfer.
        const auto bomba = teste::gzipSemFim("#EXTM3U\n" + QByteArray(1 << 20, ' '));
        teste::ServidorSemFim semFim("HTTP/1.1 200 OK\r\nContent-Type: audio/x-mpegurl\r\nContent-Encoding: gzip",
                                     bomba.bloco, 1LL << 40, bomba.cabecalho);
        OpcoesClienteM3u o = opcoes();
        o.limite = 1'048'576;
        const auto e = falhaDe<XtreamException>([&] { aguardar(ClienteM3u(semFim.url("/l.m3u").toString(), o).lista()); });
        QCOMPARE(e.mensagem(), QStringLiteral("a lista M3U é grande demais (mais de 1 MB)"));
        QCOMPARE(e.motivo(), MotivoFalha::listaGrande);
        QVERIFY(esperas.feitas.isEmpty());
        // The connection may close a little after the exception arrives, so the test polls for up
        // to ten seconds.
        QVERIFY(esperarQue([&] { return semFim.fechadaPeloCliente(); }, 10'000));
    }

    void cargaPartilhada() {
        RespostaTeste lenta = RespostaTeste::texto(lista, "audio/x-mpegurl");
        // The delay keeps the download unfinished while the second caller arrives, so both calls
        // below really meet the same load.
        lenta.atrasoMs = 100;
        servidor->responderSequencia("/get.php", {RespostaTeste::estadoVazio(404), lenta});
        ClienteM3u c(url(), opcoes());
        QVERIFY_THROWS_EXCEPTION(XtreamException, aguardar(c.canais()));
        // The failed load is dropped; two callers now share one new download.
        auto a = c.canais();
        auto b = c.filmes();
        QCOMPARE(aguardar(std::move(a)).size(), 1);
        QCOMPARE(aguardar(std::move(b)).size(), 1);
        QCOMPARE(aguardar(c.categoriasSeries()).size(), 1);
        // One request for the failed load and one for the shared one; the series categories come
        // from the list already read.
        QCOMPARE(servidor->pedidos().size(), 2);
    }

    void enderecosERegistos() {
        servidor->responder("/get.php", RespostaTeste::texto(lista, "audio/x-mpegurl"));
        ClienteM3u c(QStringLiteral("  ") + url() + QStringLiteral(" "), opcoes());
        QCOMPARE(c.identidade(), QStringLiteral("m3u|") + url());
        QCOMPARE(c.credenciaisDoLink(), std::make_pair(QStringLiteral("joao"), QStringLiteral("segredo123")));
        QCOMPARE(ClienteM3u("http://h/lista.m3u").credenciaisDoLink(), std::nullopt);
        // Film addresses for worker threads answer from the list as it was when
        // they were taken: before the list is read they fail as the client does.
        const EnderecoFilme antesDaLista = c.enderecosFilmes();
        const EnderecoCanal canaisAntesDaLista = c.enderecosCanais();
        // The direct call and the two address functions taken before the first load must fail
        // alike. The message names the host alone, without the port, path or query.
        for (const auto &pedir : std::initializer_list<std::function<QString()>>{
                 [&] { return c.urlFilme(1, "mkv"); }, [&] { return antesDaLista(1, "mkv"); },
                 [&] { return canaisAntesDaLista(1); }}) {
            try {
                pedir();
                QFAIL("devia falhar");
            } catch (const ErroEstadoListaM3u &e) {
                QCOMPARE(e.mensagem(), QStringLiteral("lista M3U ainda não lida (127.0.0.1)"));
            }
        }
        QCOMPARE(ClienteM3u("isto não").rotulo(), QStringLiteral("Lista M3U"));
        // Of the two addresses in the header the first one is taken. This call also reads the
        // list, which is what lets the next line dereference listaAtual().
        QCOMPARE(aguardar(c.urlGuia()), QUrl("http://epg.a/guia.xml.gz"));
        const ListaM3u l = *c.listaAtual();
        QCOMPARE(c.urlCanal(l.canais[0].streamId), QStringLiteral("http://h/live/u/p/1.ts"));
        // The extension argument has no effect: the address is the one stored in the list, ending
        // in .mkv.
        QCOMPARE(c.urlFilme(l.filmes[0].streamId, "ignorada"), QStringLiteral("http://h/movie/u/p/7.mkv"));
        QCOMPARE(c.enderecosFilmes()(l.filmes[0].streamId, "ignorada"), QStringLiteral("http://h/movie/u/p/7.mkv"));
        QVERIFY_THROWS_EXCEPTION(ErroEstadoListaM3u, c.enderecosFilmes()(12345, "mkv"));
        // The list has been read by now, yet the function taken earlier still fails: it answers
        // from its own snapshot, not from the client's current state.
        QVERIFY_THROWS_EXCEPTION(ErroEstadoListaM3u, antesDaLista(l.filmes[0].streamId, "mkv"));
        QVERIFY_THROWS_EXCEPTION(ErroEstadoListaM3u, c.urlCanal(12345));
        QCOMPARE(c.enderecosCanais()(l.canais[0].streamId), QStringLiteral("http://h/live/u/p/1.ts"));
        QVERIFY_THROWS_EXCEPTION(ErroEstadoListaM3u, c.enderecosCanais()(12345));
        QVERIFY_THROWS_EXCEPTION(ErroEstadoListaM3u, canaisAntesDaLista(l.canais[0].streamId));

        const JsonPainel filme = aguardar(c.fichaFilme(l.filmes[0].streamId));
        QVERIFY(filme["info"]["name"] == "Filme (2020)");
        QVERIFY(filme["info"]["movie_image"] == "http://img/f.jpg");
        QVERIFY(filme["movie_data"]["stream_id"] == l.filmes[0].streamId);
        auto e = falhaDe<XtreamException>([&] { aguardar(c.fichaFilme(99)); });
        QCOMPARE(e.mensagem(), QStringLiteral("o filme 99 já não está na lista M3U"));
        QCOMPARE(e.motivo(), MotivoFalha::foraDaLista);

        const JsonPainel serie = aguardar(c.fichaSerie(l.series[0].seriesId));
        QVERIFY(serie["info"]["name"] == "Dark");
        QVERIFY(serie["info"]["cover"] == "http://img/s.jpg");
        QVERIFY(serie["episodes"].size() == 2u);
        // Episodes are grouped under the season number written as text, as panels do: two in "1"
        // and one in "2".
        QVERIFY(serie["episodes"]["1"].size() == 2u);
        QVERIFY(serie["episodes"]["2"].size() == 1u);
        const JsonPainel &primeiro = serie["episodes"]["1"][0];
        QVERIFY(primeiro["episode_num"] == 1);
        QVERIFY(primeiro["title"] == "Dark S01E01");
        QVERIFY(primeiro["container_extension"] == "mkv");
        // An episode without a cover gets an empty object, not null or an array, so readers can
        // look into it the same way.
        QVERIFY(primeiro["info"].is_object() && primeiro["info"].empty());
        // The S02E01 address ends in /21 with no extension, so mp4 is filled in.
        QVERIFY(serie["episodes"]["2"][0]["container_extension"] == "mp4");
        QVERIFY(serie["episodes"]["1"][1]["info"]["movie_image"] == "http://img/s.jpg");
        // The record carries the id as text; as a number it is the key that urlEpisodio expects.
        const qint64 idEp = std::stoll(primeiro["id"].get<std::string>());
        QCOMPARE(c.urlEpisodio(idEp, "x"), QStringLiteral("http://h/series/u/p/11.mkv"));
        e = falhaDe<XtreamException>([&] { aguardar(c.fichaSerie(5)); });
        QCOMPARE(e.mensagem(), QStringLiteral("a série 5 já não está na lista M3U"));
    }

    void enderecoDoGuia_data() {
        QTest::addColumn<QByteArray>("cabecalho");
        QTest::addColumn<QUrl>("esperado");
        QTest::newRow("x-tvg-url") << QByteArray("#EXTM3U x-tvg-url=\"https://e/g.xml\"") << QUrl("https://e/g.xml");
        // A relative guide address is treated like a missing one, since only an absolute address
        // is of use to the caller.
        QTest::newRow("relativo") << QByteArray("#EXTM3U url-tvg=\"guia.xml\"") << QUrl();
        QTest::newRow("vazio") << QByteArray("#EXTM3U url-tvg=\"\"") << QUrl();
        QTest::newRow("ausente") << QByteArray("#EXTM3U") << QUrl();
    }
    void enderecoDoGuia() {
        QFETCH(QByteArray, cabecalho);
        QFETCH(QUrl, esperado);
        servidor->responder("/get.php", RespostaTeste::texto(cabecalho + "\n#EXTINF:-1,A\nhttp://h/1.ts\n"));
        ClienteM3u c(url(), opcoes());
        // value_or makes an absent guide compare equal to the empty QUrl in the rows, so these
        // rows do not tell the two apart.
        QCOMPARE(aguardar(c.urlGuia()).value_or(QUrl()), esperado);
    }
};

// A core application without a GUI is enough: the server and the client need an event loop, not a
// display.
QTEST_GUILESS_MAIN(TesteM3uCliente)
#include "teste_m3u_cliente.moc"
