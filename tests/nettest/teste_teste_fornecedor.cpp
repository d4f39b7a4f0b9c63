// The provider test against a fake panel on 127.0.0.1: the API latency, films
// that answer 404, that stay silent or that stream, the film's duration from
// `get_vod_info`, the byte cap, the parallel probes within the account's
// connection limit, and a cancellation that leaves no probe open.
#include "aguardar.h"
#include "fontes_falsas.h"
#include "servidor_sem_fim.h"
#include "servidor_teste.h"
#include "utilitarios_teste.h"

#include "nettest/teste_fornecedor.h"
#include "net/cliente_http_contador.h"

#include <QSet>
#include <QTest>
#include <cmath>

using namespace zuna;
using teste::PainelFalso;
using teste::RespostaTeste;
using teste::aguardar;

namespace {

// Short limits that keep each run near a second. A 600 ms delivery window sampled every 50 ms
// leaves room for about twelve samples, well above the more than three that the full run expects.
OpcoesTesteFornecedor opcoesRapidas() {
    OpcoesTesteFornecedor o;
    o.janelaEntrega = std::chrono::milliseconds(600);
    o.janelaParalelo = std::chrono::milliseconds(300);
    o.primeiroByte = std::chrono::milliseconds(300);
    o.intervaloAmostras = std::chrono::milliseconds(50);
    o.prazoPedido = std::chrono::milliseconds(2000);
    return o;
}

// The slash added to the base checks that the client joins addresses without doubling it: the
// tests still find its requests under exactly /player_api.php.
ClienteTesteFornecedor clienteDe(const PainelFalso &painel) {
    return {painel.base() + QStringLiteral("/"), QStringLiteral("u"), QStringLiteral("p")};
}

// 4 MiB at about 3 MB/s: it outlasts every window of these tests.
RespostaTeste streamLongo() {
    return PainelFalso::streamQueToca(4 << 20);
}

// Counts requests by path, so API calls are left out while films answered with 404 or a redirect
// are included.
int pedidosDeFilme(PainelFalso &painel) {
    int n = 0;
    for (const auto &p : painel.servidor().pedidos()) {
        n += p.caminho().startsWith(QLatin1String("/movie/")) ? 1 : 0;
    }
    return n;
}

} // namespace

// The slots drive either the whole test, executarTesteFornecedor, or one of its steps: the latency
// measure, the duration lookup or a single delivery probe. The steps report failure in their
// result, as an error text, a failure count or an empty optional, while the whole test throws
// FalhaTesteFornecedor with a motive. A CancelamentoTeste is passed to each run and tracks its
// open clients, so clientesAbertos() back at 0 shows that nothing was left running.
class TesteTesteFornecedor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Film 5001 is not served and answers 404, so the run has to move on to 5002 for its
    // measurements.
    void filme404EDepoisUmQueToca() {
        PainelFalso painel(QStringLiteral("A"));
        painel.servirFilme(5002, [] {
            RespostaTeste r = streamLongo();
            // The film's real size, declared: 2.7 GB over 5400 s is 4.0 Mbps.
            r.semTamanho = true;
            r.cabecalhos.append(qMakePair(QByteArray("Content-Length"), QByteArray("2700000000")));
            return r;
        }());
        // The zero in info has to be passed over in favour of movie_data, because a duration of 0
        // could not be turned into a bitrate.
        painel.servirInfoFilme(5002, R"({"info":{"duration_secs":"0"},"movie_data":{"duration_secs":"5400"}})");
        auto token = std::make_shared<CancelamentoTeste>();
        QList<ProgressoTesteFornecedor> eventos;
        const ResultadoTesteFornecedor r = aguardar(executarTesteFornecedor(
            [&eventos](const ProgressoTesteFornecedor &p) { eventos.append(p); }, token, clienteDe(painel),
            {painel.urlFilme(5001), painel.urlFilme(5002)}, opcoesRapidas()));

        QCOMPARE(token->clientesAbertos(), 0);
        QVERIFY(!token->cancelado());
        // The 404 film is one failure; the second one is measured at its own bitrate.
        QCOMPARE(r.medicoes.falhas, 1 + r.medicoes.cortes);
        QCOMPARE(r.medicoes.debitoVideo, 4.0);
        // This test sets no limit, so 2 is what the fake panel declares by default. It also
        // decides the number of parallel probes below.
        QCOMPARE(r.medicoes.maxLigacoes, std::optional<int>(2));
        // The API latency is the median of the five times the latency phase reported.
        QList<double> tempos;
        for (const auto &e : eventos) {
            // The phase also sends an opening event that carries no time; counting it would make
            // six.
            if (e.fase == FaseTesteFornecedor::latencia && e.latenciaMs) {
                tempos.append(static_cast<double>(*e.latenciaMs));
            }
        }
        QCOMPARE(tempos.size(), 5);
        QCOMPARE(r.medicoes.latenciaApi, std::round(*calcularMediana(tempos)));
        QVERIFY(!r.amostras.isEmpty());
        QVERIFY(r.medicoes.media > 0);
        QVERIFY(r.megabytes > 0);
        QCOMPARE(r.duracaoTeste, 1);
        QCOMPARE(r.avaliacao.criterios.size(), 6);
        // Parallel probes on films 0 and 1 (the account allows two): only the second delivers.
        QCOMPARE(r.medicoes.ligacoes, 1);
        // One request for the 404 film, one delivery probe on the second film, then two parallel
        // probes: 1 + 1 + 2 = 4.
        QCOMPARE(pedidosDeFilme(painel), 4);

        // Phases in order: latency events with their times, delivery with growing samples, parallel.
        QVERIFY(eventos.size() > 3);
        QCOMPARE(int(eventos.first().fase), int(FaseTesteFornecedor::latencia));
        QVERIFY(!eventos.first().latenciaMs);
        QVERIFY(eventos[1].latenciaMs.has_value());
        QCOMPARE(int(eventos.last().fase), int(FaseTesteFornecedor::paralelo));
        // The parallel phase still carries the delivery samples and adds none of its own to them.
        QCOMPARE(eventos.last().amostras, r.amostras);
        int entregas = 0;
        for (const auto &e : eventos) {
            if (e.fase == FaseTesteFornecedor::entrega) {
                // Each delivery event brings the whole list so far, so the nth event must hold
                // exactly n samples. The 404 film contributes no such event.
                QCOMPARE(e.amostras.size(), ++entregas);
            }
        }
        QVERIFY(entregas > 3);

        // Covers the API calls and the film requests alike.
        for (const auto &p : painel.servidor().pedidos()) {
            QCOMPARE(p.cabecalho("User-Agent"), QByteArray("VLC/3.0.20 LibVLC/3.0.20"));
        }
    }

    // Panels block lines beyond the account's limit: the parallel phase opens
    // no more probes than `max_connections` allows.
    void sondasParalelasDentroDoLimite_data() {
        // Raw JSON for the account's limit, so quoted and bare numbers can both be tried; no value
        // means the panel sends none.
        QTest::addColumn<std::optional<QByteArray>>("maximo");
        // The expected count is the declared limit, but no more than 3: a limit of 2 gives 2 and a
        // limit of 5 gives 3. An absent or unreadable limit also gives 3.
        QTest::addColumn<int>("sondas");
        QTest::newRow("1") << std::optional<QByteArray>("\"1\"") << 1;
        QTest::newRow("2") << std::optional<QByteArray>("2") << 2;
        QTest::newRow("ausente") << std::optional<QByteArray>() << 3;
        QTest::newRow("5") << std::optional<QByteArray>("\"5\"") << 3;
        QTest::newRow("ilegível") << std::optional<QByteArray>("\"muitas\"") << 3;
        // The account reply is read through the depth-capped reader: with a
        // value nested past the cap beside it, the limit is not known.
        const auto aoLado = [](int niveis) {
            // The bytes are pasted in as the limit's value, so this text finishes that value as
            // "1" and then opens a sibling key x holding the nested arrays.
            return std::optional<QByteArray>("\"1\",\"x\":" + teste::aninhado(niveis));
        };
        QTest::newRow("1 com 60 níveis ao lado") << aoLado(60) << 1;
        // The "1" is still there, but the reply is refused as a whole, so the run falls back to 3
        // probes.
        QTest::newRow("1 com 65 níveis ao lado") << aoLado(65) << 3;
        QTest::newRow("1 com 200 000 níveis ao lado") << aoLado(200'000) << 3;
    }
    void sondasParalelasDentroDoLimite() {
        QFETCH(std::optional<QByteArray>, maximo);
        QFETCH(int, sondas);
        PainelFalso painel(QStringLiteral("A"));
        painel.definirMaxLigacoes(maximo);
        painel.servirFilme(7, streamLongo());
        auto token = std::make_shared<CancelamentoTeste>();
        const ResultadoTesteFornecedor r = aguardar(
            executarTesteFornecedor({}, token, clienteDe(painel), {painel.urlFilme(7)}, opcoesRapidas()));
        // One film: the delivery probe, then every parallel probe on it.
        QCOMPARE(pedidosDeFilme(painel), 1 + sondas);
        // All the probes read the same playable film, so each one opened also counts as a
        // connection that delivered.
        QCOMPARE(r.medicoes.ligacoes, sondas);
        QCOMPARE(token->clientesAbertos(), 0);
    }

    // Panels hand their streams to other servers, and between http and https:
    // a probe follows, as a player does, with nothing in a header but its
    // User-Agent. Other schemes are not followed.
    void filmeNoutroServidor_data() {
        // True redirects to a second local server over http; false redirects to the same path
        // under ftp, which must end in an error.
        QTest::addColumn<bool>("http");
        QTest::newRow("outro servidor") << true;
        QTest::newRow("ftp") << false;
    }
    void filmeNoutroServidor() {
        QFETCH(bool, http);
        PainelFalso painel(QStringLiteral("A"));
        teste::ServidorTeste distribuidor;
        distribuidor.responder(QStringLiteral("/v/5001.ts"), streamLongo());
        painel.servirFilme(5001, RespostaTeste::redirecao(http ? distribuidor.url(QStringLiteral("/v/5001.ts"))
                                                               : QUrl(QStringLiteral("ftp://127.0.0.1/v/5001.ts"))));
        {
            CancelamentoTeste t;
            const SondaEntrega s = aguardar(sondarEntrega(painel.urlFilme(5001), std::chrono::milliseconds(300), t, {},
                                                          opcoesRapidas()));
            // One check serves both rows: the http row must have no error and the ftp row must
            // have one. The error text is printed if they disagree.
            QVERIFY2(http == !s.erro.has_value(), qPrintable(s.erro.value_or(QString())));
            QCOMPARE(s.bytes > 0, http);
        }
        auto token = std::make_shared<CancelamentoTeste>();
        if (!http) {
            // The only film cannot be reached, so the whole test throws where the lone probe above
            // merely returned an error.
            QVERIFY_THROWS_EXCEPTION(FalhaTesteFornecedor, aguardar(executarTesteFornecedor(
                                                               {}, token, clienteDe(painel), {painel.urlFilme(5001)},
                                                               opcoesRapidas())));
            QCOMPARE(token->clientesAbertos(), 0);
            return;
        }
        const ResultadoTesteFornecedor r = aguardar(
            executarTesteFornecedor({}, token, clienteDe(painel), {painel.urlFilme(5001)}, opcoesRapidas()));
        QVERIFY(!r.amostras.isEmpty());
        QVERIFY(r.medicoes.media > 0);
        QVERIFY(r.megabytes > 0);
        // Cuts are counted among the failures, so equality means that no probe failed outright.
        QCOMPARE(r.medicoes.falhas, r.medicoes.cortes);
        QCOMPARE(r.avaliacao.criterios.size(), 6);
        QVERIFY(r.avaliacao.pontuacao > 0);
        // The lone probe above, then the test's delivery probe and its two
        // parallel ones, all reached the second server.
        QCOMPARE(distribuidor.pedidos().size(), 4);
        // The panel's default limit of 2 applies, and both parallel probes use the single film.
        QCOMPARE(r.medicoes.ligacoes, 2);
        // A list of permitted names, not of forbidden ones: a Referer, a cookie or any other added
        // header fails the test without having to be foreseen.
        const QSet<QByteArray> permitidos{"host", "user-agent", "connection", "accept-encoding", "accept-language"};
        for (const auto &p : distribuidor.pedidos()) {
            for (const auto &[nome, valor] : p.cabecalhos) {
                QVERIFY2(permitidos.contains(nome.toLower()), nome.constData());
                // Film paths have the form /movie/u/p/1.ts, so this text in a header value would
                // mean that the panel's user and password had reached the other server.
                QVERIFY(!valor.contains("u/p"));
            }
            QCOMPARE(p.cabecalho("User-Agent"), QByteArray("VLC/3.0.20 LibVLC/3.0.20"));
        }
    }

    // A film that arrives whole before the first sample (small, served at
    // once) is delivered: one closing sample from its bytes and its time.
    void filmeServidoDeUmaVez() {
        PainelFalso painel(QStringLiteral("A"));
        painel.servirFilme(5001, RespostaTeste::texto(QByteArray(512 * 1024, 'v'), "video/mp2t"));
        OpcoesTesteFornecedor o = opcoesRapidas();
        // Longer than the quick 50 ms, so that half a mebibyte over loopback can finish before the
        // first periodic sample is due.
        o.intervaloAmostras = std::chrono::milliseconds(250);
        CancelamentoTeste token;
        const SondaEntrega s = aguardar(sondarEntrega(painel.urlFilme(5001), o.janelaEntrega, token, {}, o));
        QVERIFY2(!s.erro, qPrintable(s.erro.value_or(QString())));
        QCOMPARE(s.bytes, 512 * 1024);
        // Tells a film that ended by itself from one stopped by the window or the byte cap.
        QVERIFY(s.inteira);
        QVERIFY(!s.amostras.isEmpty());
        // The closing sample divides by a very short time and must still give a usable rate.
        QVERIFY(s.amostras.last().mbps > 0);
        QVERIFY(s.mbps() > 0);

        auto partilhado = std::make_shared<CancelamentoTeste>();
        const ResultadoTesteFornecedor r =
            aguardar(executarTesteFornecedor({}, partilhado, clienteDe(painel), {painel.urlFilme(5001)}, o));
        QVERIFY(!r.amostras.isEmpty());
        // 512 KiB is 524288 bytes, and 524288 / 1048576 = 0.5. The two parallel probes fetch the
        // same film again, so counting them as well would give 1.5.
        QCOMPARE(r.megabytes, 0.5);
        QVERIFY(r.medicoes.media > 0);
        QCOMPARE(r.medicoes.ligacoes, 2);
        QVERIFY(r.medicoes.paralelo.value_or(0) > 0);
        QCOMPARE(r.avaliacao.criterios.size(), 6);
        QVERIFY(r.avaliacao.pontuacao > 0);
    }

    void filmeMudo() {
        PainelFalso painel(QStringLiteral("A"));
        // The first byte is awaited for at most 300 ms, half of the 600 ms window given to the
        // probe below.
        painel.servirFilme(9, PainelFalso::streamMudo());
        CancelamentoTeste token;
        const SondaEntrega s =
            aguardar(sondarEntrega(painel.urlFilme(9), std::chrono::milliseconds(600), token, {}, opcoesRapidas()));
        QCOMPARE(s.erro, std::optional<QString>(QString::fromUtf8("a fonte não enviou vídeo")));
        QVERIFY(!s.primeiroByte);
        // Without a first byte there is no delivery to time, so the duration stays at zero.
        QCOMPARE(s.duracao.count(), 0);
        QVERIFY(s.amostras.isEmpty());
        QCOMPARE(token.clientesAbertos(), 0);

        auto partilhado = std::make_shared<CancelamentoTeste>();
        try {
            // Film 9 stays silent and film 10 is not served at all. Both kinds of failure are
            // tried before the run gives up with semVideo.
            aguardar(executarTesteFornecedor({}, partilhado, clienteDe(painel), {painel.urlFilme(9), painel.urlFilme(10)},
                                             opcoesRapidas()));
            QFAIL("sem vídeo devia falhar");
        } catch (const FalhaTesteFornecedor &e) {
            QCOMPARE(int(e.motivo()), int(MotivoTesteFornecedor::semVideo));
            QCOMPARE(e.mensagem(), QString::fromUtf8("Nenhum dos filmes testados devolveu vídeo."));
        }
    }

    // A refused film comes back as an error text in the result, not as an exception, and the body
    // of the 404 reply does not count as video bytes.
    void stream404() {
        PainelFalso painel(QStringLiteral("A"));
        CancelamentoTeste token;
        const SondaEntrega s = aguardar(sondarEntrega(painel.urlFilme(1), std::chrono::milliseconds(600), token, {},
                                                      opcoesRapidas()));
        QCOMPARE(s.erro, std::optional<QString>(QStringLiteral("o painel respondeu 404")));
        QCOMPARE(s.bytes, 0);
    }

    void paraAos400MiB() {
        // The server offers 1 TiB in pieces of 256 KiB, so the stream cannot run out before the
        // cap is reached.
        teste::ServidorSemFim semFim("HTTP/1.1 200 OK\r\nContent-Type: video/mp2t", QByteArray(256 * 1024, 'v'),
                                     1LL << 40);
        CancelamentoTeste token;
        OpcoesTesteFornecedor o = opcoesRapidas();
        o.intervaloAmostras = std::chrono::milliseconds(250);
        // The window is a full minute, so a fast local stream reaches the byte cap first. The wait
        // is raised to 60 000 ms to match.
        const SondaEntrega s = aguardar(sondarEntrega(semFim.url(QStringLiteral("/movie/u/p/1.ts")).toString(),
                                                      std::chrono::seconds(60), token, {}, o),
                                        60'000);
        // Stopped before the checks, because a failed check leaves the slot at once.
        semFim.parar();
        QVERIFY2(!s.erro, qPrintable(s.erro.value_or(QString())));
        // 400 × 1024 × 1024 = 419430400. Reaching the cap is a normal end, so no error is set.
        QVERIFY(s.bytes >= 419'430'400);
        // Bytes already received when the cap is noticed still count, so an overshoot of less than
        // 8 MiB is accepted.
        QVERIFY(s.bytes < 419'430'400 + (8 << 20));
        QVERIFY(s.primeiroByte.has_value());
        // Shows that the cap, not the time window, ended the probe.
        QVERIFY(s.duracao < std::chrono::seconds(60));
        QVERIFY(s.mbps() > 0);
    }

    // Film 7 would play, but a panel that answers no API call ends the run before any film is
    // requested.
    void painelQueRecusaTudo() {
        PainelFalso painel(QStringLiteral("A"));
        painel.recusarCredenciais();
        painel.servirFilme(7, streamLongo());
        auto token = std::make_shared<CancelamentoTeste>();
        try {
            aguardar(executarTesteFornecedor({}, token, clienteDe(painel), {painel.urlFilme(7)}, opcoesRapidas()));
            QFAIL("um painel mudo devia falhar");
        } catch (const FalhaTesteFornecedor &e) {
            QCOMPARE(int(e.motivo()), int(MotivoTesteFornecedor::painelMudo));
        }
        // The latency phase makes all five attempts even though the first ones are refused.
        QCOMPARE(painel.servidor().pedidosPara(QStringLiteral("/player_api.php")).size(), 5);
        QCOMPARE(pedidosDeFilme(painel), 0);
    }

    void painelQueRespondeUmaVez() {
        teste::ServidorTeste servidor;
        // The first call gets a good reply and the remaining four get 500. One success is enough
        // for a result.
        servidor.responderSequencia(QStringLiteral("/player_api.php"),
                                    {RespostaTeste::json(R"({"user_info":{"max_connections":4}})"),
                                     RespostaTeste::estadoVazio(500)});
        CancelamentoTeste token;
        QList<qint64> medidos;
        const LatenciaPainel l = aguardar(medirLatenciaPainel({servidor.base(), QStringLiteral("u"), QStringLiteral("p")},
                                                              token, [&medidos](qint64 ms) { medidos.append(ms); },
                                                              opcoesRapidas()));
        QCOMPARE(l.falhas, 4);
        QCOMPARE(l.tempos.size(), 1);
        // The callback hears of successful calls only: one time for five attempts.
        QCOMPARE(medidos, l.tempos);
        // With a single time, the median is that time.
        QCOMPARE(l.mediana, std::optional<double>(double(l.tempos.first())));
        // The limit comes from the one good reply and is not lost when the later calls fail.
        QCOMPARE(l.maxLigacoes, std::optional<int>(4));
        QCOMPARE(token.clientesAbertos(), 0);
        // The credentials travel in the query, encoded.
        const auto pedido = servidor.pedidosPara(QStringLiteral("/player_api.php")).first();
        QCOMPARE(pedido.consulta().queryItemValue(QStringLiteral("username")), QStringLiteral("u"));
    }

    void duracaoDoFilme_data() {
        QTest::addColumn<QByteArray>("corpo");
        // An empty optional means that no duration is known; the lookup does not throw for it.
        QTest::addColumn<std::optional<double>>("duracao");
        QTest::newRow("info 0, movie_data 5400")
            << QByteArray(R"({"info":{"duration_secs":"0"},"movie_data":{"duration_secs":"5400"}})")
            << std::optional<double>(5400);
        QTest::newRow("número em info") << QByteArray(R"({"info":{"duration_secs":7200}})")
                                        << std::optional<double>(7200);
        // Here info is a list, so it is passed over and the duration is taken from the outer
        // object. Fractions in text are accepted.
        QTest::newRow("no próprio objeto") << QByteArray(R"({"info":[],"duration_secs":"3600.5"})")
                                           << std::optional<double>(3600.5);
        // A number found where an object is expected is not taken as the duration.
        QTest::newRow("info em texto") << QByteArray(R"({"info":"5400"})") << std::optional<double>();
        // The whole text has to be a number; the leading 1 is not read on its own.
        QTest::newRow("ilegível") << QByteArray(R"({"info":{"duration_secs":"1h30"}})") << std::optional<double>();
        QTest::newRow("negativa") << QByteArray(R"({"info":{"duration_secs":"-5"}})") << std::optional<double>();
        QTest::newRow("não JSON") << QByteArray("<html>") << std::optional<double>();
        QTest::newRow("lista") << QByteArray("[]") << std::optional<double>();
        // A value nested past the cap, before the duration: the reply is not read.
        const auto comFundo = [](int niveis) {
            return "{\"x\":" + teste::aninhado(niveis) + R"(,"info":{"duration_secs":"5400"}})";
        };
        QTest::newRow("60 níveis antes") << comFundo(60) << std::optional<double>(5400);
        // The duration after the nested value is valid, yet the whole reply is refused, so none is
        // returned.
        QTest::newRow("65 níveis antes") << comFundo(65) << std::optional<double>();
        QTest::newRow("200 000 níveis antes") << comFundo(200'000) << std::optional<double>();
    }
    void duracaoDoFilme() {
        QFETCH(QByteArray, corpo);
        QFETCH(std::optional<double>, duracao);
        PainelFalso painel(QStringLiteral("A"));
        painel.servirInfoFilme(42, corpo);
        CancelamentoTeste token;
        QCOMPARE(aguardar(lerDuracaoFilme(clienteDe(painel), QStringLiteral("42"), token, opcoesRapidas())), duracao);
        // The lookup's first API call must already be the film query, with no account request
        // ahead of it.
        const auto pedido = painel.servidor().pedidosPara(QStringLiteral("/player_api.php")).first();
        QCOMPARE(pedido.consulta().queryItemValue(QStringLiteral("action")), QStringLiteral("get_vod_info"));
        QCOMPARE(pedido.consulta().queryItemValue(QStringLiteral("vod_id")), QStringLiteral("42"));
        QCOMPARE(token.clientesAbertos(), 0);
    }

    // An unreachable panel gives the same empty result as a reply without a duration, so a caller
    // needs no separate handling for it.
    void duracaoDeUmPainelEmBaixo() {
        PainelFalso painel(QStringLiteral("A"));
        painel.definirEmBaixo(true);
        CancelamentoTeste token;
        QCOMPARE(aguardar(lerDuracaoFilme(clienteDe(painel), QStringLiteral("42"), token, opcoesRapidas())),
                 std::optional<double>());
    }

    // An empty film list is refused before any traffic: even the latency phase does not run, so
    // the panel sees no request.
    void semFilmes() {
        PainelFalso painel(QStringLiteral("A"));
        try {
            aguardar(executarTesteFornecedor({}, std::make_shared<CancelamentoTeste>(), clienteDe(painel), {},
                                             opcoesRapidas()));
            QFAIL("sem filmes devia falhar");
        } catch (const FalhaTesteFornecedor &e) {
            QCOMPARE(int(e.motivo()), int(MotivoTesteFornecedor::semFilmes));
        }
        QVERIFY(painel.servidor().pedidos().isEmpty());
    }

    void cancelarDuranteAEntrega() {
        PainelFalso painel(QStringLiteral("A"));
        painel.servirFilme(7, streamLongo());
        auto token = std::make_shared<CancelamentoTeste>();
        // Stays at -1 if the delivery phase is never reached, which the check for 1 below would
        // reveal.
        int abertosAoCancelar = -1;
        int depoisDoCancelamento = 0;
        OpcoesTesteFornecedor o = opcoesRapidas();
        // Far longer than the 5000 ms wait, so only the cancellation can end the run in time.
        o.janelaEntrega = std::chrono::seconds(30);
        try {
            aguardar(executarTesteFornecedor(
                [&](const ProgressoTesteFornecedor &p) {
                    // Counted before the token is cancelled below, so the event that triggers the
                    // cancellation is not included; only later ones would be.
                    depoisDoCancelamento += token->cancelado() ? 1 : 0;
                    // Acts on the first delivery event only, so that a later one could not
                    // overwrite the recorded count.
                    if (p.fase == FaseTesteFornecedor::entrega && !token->cancelado()) {
                        abertosAoCancelar = token->clientesAbertos();
                        token->cancelar();
                    }
                },
                token, clienteDe(painel), {painel.urlFilme(7), painel.urlFilme(7)}, o),
                     5000);
            QFAIL("o cancelamento devia terminar o teste");
        } catch (const FalhaTesteFornecedor &e) {
            QCOMPARE(int(e.motivo()), int(MotivoTesteFornecedor::cancelado));
            QCOMPARE(e.mensagem(), QStringLiteral("cancelado"));
        }
        // During delivery the single film probe is open, and the clients of the latency phase have
        // already been closed.
        QCOMPARE(abertosAoCancelar, 1);
        QCOMPARE(token->clientesAbertos(), 0);
        // Once cancelled the test reports no further progress.
        QCOMPARE(depoisDoCancelamento, 0);
        // No second film and no parallel probe after the cancel.
        QCOMPARE(pedidosDeFilme(painel), 1);
        // A client made after the cancel is closed from the start.
        auto tarde = token->novoClienteSonda();
        QVERIFY(tarde->fechado());
    }

    // A probe run by itself reports the cancellation as an error text, while the whole test throws
    // with the motive cancelado.
    void sondaCanceladaDizCancelado() {
        PainelFalso painel(QStringLiteral("A"));
        painel.servirFilme(7, streamLongo());
        CancelamentoTeste token;
        // The sample callback cancels the token from within the probe, so the token has to outlive
        // the task.
        auto tarefa = sondarEntrega(painel.urlFilme(7), std::chrono::seconds(30), token,
                                    [&token](const AmostraDebito &) { token.cancelar(); }, opcoesRapidas());
        const SondaEntrega s = aguardar(std::move(tarefa), 5000);
        QCOMPARE(s.erro, std::optional<QString>(QStringLiteral("cancelado")));
        // The sample that set off the cancellation is kept and none follows it.
        QCOMPARE(s.amostras.size(), 1);
        QCOMPARE(token.clientesAbertos(), 0);
    }
};

// Gives the tests a QCoreApplication, whose event loop drives the local servers and clients,
// without needing a display.
QTEST_GUILESS_MAIN(TesteTesteFornecedor)
#include "teste_teste_fornecedor.moc"
