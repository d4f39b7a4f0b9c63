// The speed test against a download endpoint on 127.0.0.1: its timings read on
// a clock the server moves, refusals, time-outs, one test at a time, and the
// last result kept in the preference store.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "relogio_teste.h"
#include "servidor_teste.h"
#include "utilitarios_teste.h"

#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "nettest/teste_fornecedor.h"
#include "nettest/teste_rede.h"
#include "ui/kit/mensagem_erro.h"
#include "net/cliente_http_contador.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using teste::AmbienteTeste;
using teste::PedidoRecebido;
using teste::RelogioTeste;
using teste::RespostaTeste;
using teste::ServidorTeste;
using teste::aguardar;

namespace {

// The endpoint: a body of the asked size. Each request moves the test clock by
// the next of `pings` (empty requests) or `descargas` (the others), so the
// test reads exact times.
class ServidorDescarga {
public:
    // The handler captures `this` and reads the queues at each request, so a test may fill them
    // after construction, but the object has to stay where it was built.
    explicit ServidorDescarga(AmbienteTeste &ambiente) {
        ambiente.definirVariavel("ZUNA_TESTE_VELOCIDADE_URL", servidor.base().toUtf8());
        servidor.definirManipulador([this](const PedidoRecebido &p) -> std::optional<RespostaTeste> {
            if (p.caminho() != QLatin1String("/__down")) {
                return RespostaTeste::estadoVazio(404);
            }
            // `toLongLong` gives 0 for a missing or unreadable number, so such a request is
            // counted as a ping.
            const qint64 bytes = p.consulta().queryItemValue(QStringLiteral("bytes")).toLongLong();
            QList<qint64> &fila = bytes == 0 ? pings : descargas;
            // With its queue empty a request leaves the clock alone, which is how the refusal rows
            // run without preparing any timings.
            if (!fila.isEmpty()) {
                // The clock moves before the reply goes out, so the whole step falls between a
                // request and its answer: a queued 30 is read as 30 ms.
                relogio.avancarMs(fila.takeFirst());
            }
            // A prepared reply is not used up: it stays set for the pings that follow.
            if (bytes == 0 && respostaPing) {
                return *respostaPing;
            }
            if (bytes > 0 && respostaDescarga) {
                return *respostaDescarga;
            }
            return RespostaTeste::texto(QByteArray(bytes, 'x'), "application/octet-stream");
        });
    }

    ServidorTeste servidor;
    RelogioTeste relogio;
    QList<qint64> pings;
    QList<qint64> descargas;
    std::optional<RespostaTeste> respostaPing;
    std::optional<RespostaTeste> respostaDescarga;
};

// The options keep only the address of the clock, so `relogio` must outlive the run that uses
// them.
OpcoesTesteRede opcoes(const Relogio &relogio) {
    OpcoesTesteRede o;
    // 125,000 bytes are 1,000,000 bits, so the speed in Mbps is 1000 divided by the milliseconds
    // taken.
    o.bytesDescarga = 125'000; // 1 Mbit
    o.prazoPing = std::chrono::milliseconds(400);
    o.prazoDescarga = std::chrono::milliseconds(400);
    o.relogio = &relogio;
    return o;
}

} // namespace

class TesteTesteRede : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each expected figure can be worked out by hand. The middle ping is 32, although the mean is
    // 43.6, so the 90 does not drag it up. The distances from 32 are 2, 1, 0, 3 and 58, on average
    // 12.8, which rounds to the 13 expected as jitter. The middle of 5, 10, 10, 10 and 20 Mbps is
    // 10, where a mean would give 11.
    void medeComoOExemplo() {
        AmbienteTeste ambiente;
        ServidorDescarga s(ambiente);
        s.pings = {30, 31, 32, 35, 90};
        // 1 Mbit in 100, 50, 100, 200 and 100 ms: 10, 20, 10, 5 and 10 Mbps.
        s.descargas = {100, 50, 100, 200, 100};
        QList<std::tuple<FaseTesteRede, int, int>> passos;
        const ResultadoTesteRede r = aguardar(medirVelocidade(
            [&passos](FaseTesteRede f, int passo, int total) { passos.append({f, passo, total}); },
            opcoes(s.relogio)));
        QCOMPARE(r.pingMs, std::optional<int>(32));
        QCOMPARE(r.jitterMs, std::optional<int>(13));
        QCOMPARE(r.mbps, 10.0);
        QCOMPARE(r.qualidade, QStringLiteral("1080p"));
        QCOMPARE(int(r.nota), int(NotaRede::da1080Justo));
        // One call for the latency phase, with step and total both 0, then one for each of the
        // five downloads.
        QCOMPARE(passos.size(), 6);
        QCOMPARE(passos[0], std::make_tuple(FaseTesteRede::latencia, 0, 0));
        for (int i = 1; i <= 5; ++i) {
            QCOMPARE(passos[i], std::make_tuple(FaseTesteRede::debito, i, 5));
        }
        // Ten requests, each with its own random `r`.
        const auto pedidos = s.servidor.pedidosPara(QStringLiteral("/__down"));
        QCOMPARE(pedidos.size(), 10);
        // A set drops repeats, so it reaches ten entries only when no two requests carry the same
        // `r`.
        QSet<QString> aleatorios;
        for (const PedidoRecebido &p : pedidos) {
            const QString r = p.consulta().queryItemValue(QStringLiteral("r"));
            bool ok = false;
            const double v = r.toDouble(&ok);
            // `ok` rejects a missing or non-numeric value, and a NaN would fail both comparisons.
            QVERIFY(ok && v >= 0 && v < 1);
            aleatorios.insert(r);
        }
        QCOMPARE(aleatorios.size(), 10);
        QCOMPARE(pedidos.first().consulta().queryItemValue(QStringLiteral("bytes")), QStringLiteral("0"));
        QCOMPARE(pedidos.last().consulta().queryItemValue(QStringLiteral("bytes")), QStringLiteral("125000"));
    }

    // `noPing` picks the phase that fails, and `silencio` whether the server refuses or stays
    // mute. A refusal reads the same in both phases and carries its status; a silence has no
    // status, and its message tells the phases apart.
    void recusaETempoEsgotado_data() {
        QTest::addColumn<bool>("noPing");
        QTest::addColumn<bool>("silencio");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("motivo");
        QTest::addColumn<std::optional<int>>("estado");
        QTest::newRow("descarga 503") << false << false << QStringLiteral("o servidor de teste recusou (503)")
                                      << int(MotivoFalha::recusaHttp) << std::optional<int>(503);
        QTest::newRow("ping 503") << true << false << QStringLiteral("o servidor de teste recusou (503)")
                                  << int(MotivoFalha::recusaHttp) << std::optional<int>(503);
        QTest::newRow("ping mudo") << true << true << QStringLiteral("sem resposta do servidor de teste")
                                   << int(MotivoFalha::semResposta) << std::optional<int>();
        QTest::newRow("descarga muda") << false << true
                                       << QString::fromUtf8("o pedido de débito não respondeu a tempo")
                                       << int(MotivoFalha::semResposta) << std::optional<int>();
    }
    void recusaETempoEsgotado() {
        QFETCH(bool, noPing);
        QFETCH(bool, silencio);
        QFETCH(QString, mensagem);
        QFETCH(int, motivo);
        QFETCH(std::optional<int>, estado);
        AmbienteTeste ambiente;
        ServidorDescarga s(ambiente);
        RespostaTeste falha = RespostaTeste::estadoVazio(503);
        // With `silencio` true no reply is sent, so the 503 is never seen and the 400 ms limits
        // from `opcoes` have to end the wait.
        falha.nuncaResponder = silencio;
        (noPing ? s.respostaPing : s.respostaDescarga) = falha;

        // Through the controller: the failure is kept and the earlier result stays.
        const QString anterior = QString::fromStdString(
            classificarVelocidade(2, 20, 40, QDateTime(QDate(2026, 1, 1), QTime(9, 0))).paraJson().dump());
        // Written before the controller loads, so `carregar` finds a 40 Mbps result that a failing
        // run could wrongly replace.
        ambiente.armazem().gravarTexto(QStringLiteral("diduzivo.rede"), anterior);
        TesteRede teste(&ambiente.armazem());
        teste.definirOpcoes(opcoes(s.relogio));
        teste.carregar();
        QVERIFY(teste.temResultado());
        // Unlike with `medirVelocidade`, the failure does not come out of `aguardar` here:
        // `executar` keeps it for `erro()`.
        aguardar(teste.executar());
        QVERIFY(!teste.aCorrer());
        QVERIFY(!teste.fase());
        // Checked before the rethrow, since `std::rethrow_exception` on a null pointer is
        // undefined behaviour.
        QVERIFY(teste.erro());
        try {
            // This line cannot return, so the checks in the handler are not skipped in silence; an
            // exception of another type leaves the slot and fails the test.
            std::rethrow_exception(teste.erro());
        } catch (const TesteRedeException &e) {
            QCOMPARE(e.mensagem(), mensagem);
            QCOMPARE(int(e.motivo()), motivo);
            QCOMPARE(e.estadoHttp(), estado);
            QCOMPARE(e.texto(), QStringLiteral("TesteRedeException: ") + mensagem);
        }
        QCOMPARE(teste.resultado()->mbps, 40.0);
        QCOMPARE(*ambiente.armazem().lerTexto(QStringLiteral("diduzivo.rede")), anterior);
    }

    // Two kinds of failure are kept apart: a port with nobody listening comes through as the HTTP
    // client's own `FalhaHttp`, while a missing address is the test's `TesteRedeException`.
    void falhaDeRedePassaComoEstava() {
        AmbienteTeste ambiente;
        ambiente.definirVariavel("ZUNA_TESTE_VELOCIDADE_URL",
                                 QByteArray("http://127.0.0.1:") + QByteArray::number(teste::portaSemServidor()));
        QVERIFY_THROWS_EXCEPTION(FalhaHttp, aguardar(medirVelocidade({})));
        ambiente.definirVariavel("ZUNA_TESTE_VELOCIDADE_URL", QByteArray());
        QVERIFY_THROWS_EXCEPTION(TesteRedeException, aguardar(medirVelocidade({})));
    }

    // Without an endpoint the build has nothing to measure against: the
    // controller says it is not configured, and running does nothing at all
    // (no request, no error, no result), rather than failing.
    void semEnderecoNaoCorreNemFalha() {
        AmbienteTeste ambiente;
        ambiente.definirVariavel("ZUNA_TESTE_VELOCIDADE_URL", QByteArray("  "));
        TesteRede teste(&ambiente.armazem());
        QVERIFY(!TesteRede::configurado());
        QSignalSpy mudou(&teste, &TesteRede::mudou);
        aguardar(teste.executar());
        QVERIFY(!teste.aCorrer());
        QVERIFY(!teste.erro());
        QVERIFY(!teste.resultado());
        QCOMPARE(mudou.count(), 0);
        QVERIFY(!ambiente.armazem().lerTexto(QStringLiteral("diduzivo.rede")));
        // `configurado` is static and reads the variable at each call, so the change counts
        // without a new controller. Nothing is sent to this port.
        ambiente.definirVariavel("ZUNA_TESTE_VELOCIDADE_URL", QByteArray("http://127.0.0.1:9"));
        QVERIFY(TesteRede::configurado());
    }

    void umTesteDeCadaVezEGuardaOResultado() {
        AmbienteTeste ambiente;
        ServidorDescarga s(ambiente);
        s.pings = {10, 10, 10, 10, 10};
        s.descargas = {10, 10, 10, 10, 10}; // 100 Mbps
        TesteRede teste(&ambiente.armazem());
        teste.definirOpcoes(opcoes(s.relogio));
        QSignalSpy mudou(&teste, &TesteRede::mudou);
        // The run has begun by the time the call returns, before any waiting, so the next line can
        // see it. The unfinished task is held here and later moved into `aguardar`.
        auto primeira = teste.executar();
        QVERIFY(teste.aCorrer());
        aguardar(teste.executar()); // returns at once: one already runs
        QVERIFY(teste.aCorrer());
        aguardar(std::move(primeira));
        QVERIFY(!teste.aCorrer());
        QVERIFY(!teste.erro());
        // Five pings and five downloads make one run; a second one would have brought the count to
        // 20.
        QCOMPARE(s.servidor.pedidosPara(QStringLiteral("/__down")).size(), 10);
        QCOMPARE(teste.resultado()->mbps, 100.0);
        QCOMPARE(teste.resultado()->qualidade, QStringLiteral("4K"));
        // Start, the latency phase, five downloads, the end.
        QCOMPARE(mudou.size(), 8);

        // A restart reads it back; a second read does nothing.
        const auto reaberto = ambiente.reabrirArmazem();
        // Built on a store opened anew from the file, so the values below have been through the
        // disk.
        TesteRede outro(reaberto.get());
        outro.carregar();
        QVERIFY(outro.carregado());
        QCOMPARE(outro.resultado()->mbps, 100.0);
        QCOMPARE(outro.resultado()->pingMs, std::optional<int>(10));
        // `{}` holds no speed, so a `carregar` that read the store again could not still give 100
        // Mbps.
        reaberto->gravarTexto(QStringLiteral("diduzivo.rede"), QStringLiteral("{}"));
        outro.carregar();
        QCOMPARE(outro.resultado()->mbps, 100.0);
    }

    // The stored result is read when whole; anything it cannot be read from
    // leaves no result and no change signalled.
    void valorGuardadoAoCarregar_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<double>>("mbps");
        QTest::newRow("não JSON") << QStringLiteral("{mbps") << std::optional<double>();
        QTest::newRow("lista") << QStringLiteral("[1,2]") << std::optional<double>();
        // Types are strict: a speed given as the text "9" is refused, not converted.
        QTest::newRow("mbps texto") << QStringLiteral(R"({"mbps":"9","quando":"2026-01-01T00:00:00"})")
                                    << std::optional<double>();
        QTest::newRow("quando ilegível")
            << QStringLiteral(R"({"mbps":9,"quando":"ontem"})") << std::optional<double>();
        // Integers past an int are refused, not wrapped around (4294967416 would read as 120).
        QTest::newRow("ping que não cabe")
            << QStringLiteral(R"({"mbps":9,"pingMs":4294967416,"quando":"2026-01-01T00:00:00"})")
            << std::optional<double>();
        // -4294967296 is minus 2 to the power 32; cut down to 32 bits it would become a plausible
        // 0.
        QTest::newRow("variação que não cabe")
            << QStringLiteral(R"({"mbps":9,"jitterMs":-4294967296,"quando":"2026-01-01T00:00:00"})")
            << std::optional<double>();
        // 12.0 has a whole value but is written as a JSON real, and a ping has to be an integer or
        // null.
        QTest::newRow("ping real") << QStringLiteral(R"({"mbps":9,"pingMs":12.0,"quando":"2026-01-01T00:00:00"})")
                                   << std::optional<double>();
        QTest::newRow("ping e variação nulos")
            << QStringLiteral(R"({"mbps":9,"pingMs":null,"jitterMs":7,"quando":"2026-01-01T00:00:00"})")
            << std::optional<double>(9);
        // A value nested before the good keys: read within the depth cap, so
        // the rows past it fail for their depth alone.
        const auto comFundo = [](int niveis) {
            return QStringLiteral(R"({"x":)") + teste::aninhadoTexto(niveis) +
                   QStringLiteral(R"(,"mbps":9,"quando":"2026-01-01T00:00:00"})");
        };
        QTest::newRow("sem fundo") << QStringLiteral(R"({"mbps":9,"quando":"2026-01-01T00:00:00"})")
                                   << std::optional<double>(9);
        // 60 levels inside the outer object pass and 65 do not, so the cap lies between the two.
        QTest::newRow("60 níveis") << comFundo(60) << std::optional<double>(9);
        QTest::newRow("65 níveis") << comFundo(65) << std::optional<double>();
        // Without a cap, a parser that calls itself for each level could exhaust the stack here
        // and bring down the whole test program.
        QTest::newRow("200 000 níveis") << comFundo(200'000) << std::optional<double>();
    }
    void valorGuardadoAoCarregar() {
        QFETCH(QString, texto);
        QFETCH(std::optional<double>, mbps);
        AmbienteTeste ambiente;
        ambiente.armazem().gravarTexto(QStringLiteral("diduzivo.rede"), texto);
        TesteRede teste(&ambiente.armazem());
        QSignalSpy mudou(&teste, &TesteRede::mudou);
        teste.carregar();
        // True for refused texts too: it says that the store was read, not that a result was
        // found.
        QVERIFY(teste.carregado());
        QCOMPARE(teste.temResultado(), mbps.has_value());
        QCOMPARE(mudou.size(), mbps ? 1 : 0);
        if (mbps) {
            QCOMPARE(teste.resultado()->mbps, *mbps);
        }
    }

    // What the user reads of each test's failures.
    void mensagemParaOUtilizador() {
        const auto en = carregarLocalizacoes({QStringLiteral("en"), {}});
        // `auto` keeps the concrete exception type. `std::make_exception_ptr` stores the static
        // type of its argument, so a base-class parameter would slice the failure and lose its
        // reason.
        const auto texto = [&en](auto falha) { return mensagemErro(*en, std::make_exception_ptr(falha)); };
        // The exception's own text is Portuguese, so finding "test server" shows that the message
        // is composed in the chosen language and not copied from the exception.
        const QString recusa = texto(TesteRedeException(QStringLiteral("o servidor de teste recusou (503)"),
                                                        MotivoFalha::recusaHttp, 503));
        QVERIFY2(recusa.contains(QStringLiteral("503")) && recusa.contains(QStringLiteral("test server")),
                 qPrintable(recusa));
        QVERIFY(texto(TesteRedeException(QStringLiteral("sem resposta do servidor de teste"), MotivoFalha::semResposta))
                    .contains(QStringLiteral("test server")));
        QCOMPARE(texto(FalhaTesteFornecedor::de(MotivoTesteFornecedor::semFilmes)), en->estaFonteNaoTemFilmesParaTestar());
        QCOMPARE(texto(FalhaTesteFornecedor::de(MotivoTesteFornecedor::painelMudo)),
                 en->oPainelNaoRespondeuANenhumPedido());
        QCOMPARE(texto(FalhaTesteFornecedor::de(MotivoTesteFornecedor::semVideo)), en->nenhumDosFilmesTestadosDevolveu());
        // The reason `outro` has no fixed sentence: the exception's text is placed, untranslated,
        // inside the general one.
        QCOMPARE(texto(FalhaTesteFornecedor(QStringLiteral("o painel respondeu 500"), MotivoTesteFornecedor::outro)),
                 en->oTesteFalhou(QStringLiteral("o painel respondeu 500")));
        QCOMPARE(textoFalha(std::make_exception_ptr(TesteRedeException(QStringLiteral("x"), MotivoFalha::outro))),
                 QStringLiteral("TesteRedeException: x"));
    }
};

QTEST_GUILESS_MAIN(TesteTesteRede)
#include "teste_teste_rede.moc"
