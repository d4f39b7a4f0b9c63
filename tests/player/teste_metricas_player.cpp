// The playback metrics store: the 60 newest records, medians of the time to
// first frame, the per-playback breakdown and its duration texts.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "player/services/armazem_metricas_player.h"
#include "relogio_teste.h"
#include "utilitarios_teste.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;
using namespace std::chrono_literals;

namespace {
// Exercises a bounded, persisted list of playback records: what it keeps, how it goes to and from
// the preference store, the medians drawn from it and the text shown for one record. The records
// built here have their click at 1000 ms, so the first argument is itself the time to first frame.
// Each store test adds records or plants stored text, lets the asynchronous load or save end
// through aguardar, then compares. Tests that add records finish by awaiting guardar, while the
// store and its environment still exist.
RegistoMetricaPlayer registo(qint64 primeiroFrameMs, bool aoVivo = true, bool troca = false,
                             std::optional<QString> erro = std::nullopt) {
    RegistoMetricaPlayer r;
    r.cliqueEpochMs = 1000;
    r.primeiroFrameMs = 1000 + primeiroFrameMs;
    r.aoVivo = aoVivo;
    r.ehTrocaDeCanal = troca;
    r.erro = std::move(erro);
    r.registadaEm = QDateTime::fromMSecsSinceEpoch(1'767'225'600'000);
    return r;
}
} // namespace

class TesteMetricasPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void guardaOs60MaisRecentes() {
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        ArmazemMetricasPlayer metricas(ambiente.armazem(), relogio);
        aguardar(metricas.carregar());
        // Connected after the first load, so the 61 signals counted below come from the additions
        // alone, one for each, including the one that pushes a record out.
        QSignalSpy avisos(&metricas, &ArmazemMetricasPlayer::mudou);
        for (int i = 0; i < 61; ++i) {
            metricas.adicionar(registo(i));
        }
        QCOMPARE(avisos.count(), 61);
        QCOMPARE(metricas.contagem(), ArmazemMetricasPlayer::limite);
        // Values 0 to 60 were added, giving first frames 1000 to 1060. The newest stands first,
        // and the 61st addition dropped 1000, leaving 1001 as the last.
        QCOMPARE(metricas.registos().first().primeiroFrameMs, 1060);
        QCOMPARE(metricas.registos().last().primeiroFrameMs, 1001); // the oldest went
        aguardar(metricas.guardar());

        // A second store over the reopened preferences shows what was really written, not what the
        // first one still holds in memory.
        auto reaberto = ambiente.reabrirArmazem();
        ArmazemMetricasPlayer depois(*reaberto, relogio);
        aguardar(depois.carregar());
        QVERIFY(depois.carregado());
        QCOMPARE(depois.contagem(), 60);
        QCOMPARE(depois.registos().first().primeiroFrameMs, 1060);
        const auto json = depois.registos().first().paraJson();
        // An unset optional is written as null instead of being left out, so the key can be read
        // with the const operator[], which needs it to exist.
        QCOMPARE(json.size(), size_t(18));
        QVERIFY(json["decoderPorHardware"].is_null());

        // Clearing is saved as an empty array; the key stays in the preferences.
        depois.limpar();
        QCOMPARE(depois.contagem(), 0);
        aguardar(depois.guardar());
        QCOMPARE(reaberto->lerTexto(ArmazemMetricasPlayer::chave), QStringLiteral("[]"));
    }

    void leituraTolerante() {
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        auto &prefs = ambiente.armazem();
        // The first record has a fractional instant and lacks most keys; the second has a date
        // that cannot be parsed. Both must still be read, since a gap or a bad date costs the
        // field and not the record.
        prefs.gravarTexto(ArmazemMetricasPlayer::chave,
                          QStringLiteral(R"([{"cliqueEpochMs":10.7,"primeiroFrameMs":510,"aoVivo":true},
                                            {"abrirEpochMs":100,"decoderPorHardware":false,"registadaEm":"lixo"}])"));
        ArmazemMetricasPlayer metricas(prefs, relogio);
        aguardar(metricas.carregar());
        const auto r = metricas.registos();
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].cliqueEpochMs, 10);
        QCOMPARE(r[0].rebuffers, 0);
        QVERIFY(!r[0].decoderPorHardware);
        QCOMPARE(r[1].registadaEm, relogio.agora()); // unreadable date: the time of loading
        QCOMPARE(metricas.contarSessoes(true), 1);
        // Only the explicit false of the second record counts as software decoding. The first
        // one's decoder is unknown, and unknown must not be counted as false.
        QCOMPARE(metricas.contarSoftware(), 1);
    }

    // A value of the wrong type, a number no instant can hold, or a text nested
    // past the depth cap fails the read; the store stays as it was.
    void guardadoIlegivelNaoEntra_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("lidos");
        // The deep value sits under a key the record does not use, between two good ones, so its
        // depth alone decides whether the text is read. The outer array and object add two levels:
        // 60 makes 62, which passes, and 65 makes 67, which fails.
        const auto comFundo = [](int niveis) {
            return QStringLiteral(R"([{"rebuffers":1},{"x":)") + teste::aninhadoTexto(niveis) +
                   QStringLiteral(R"(,"rebuffers":2}])");
        };
        QTest::newRow("tipo errado") << QStringLiteral(R"([{"aoVivo":"sim"}])") << 0;
        // The first record is good, yet 0 are expected: one bad number rejects the whole list.
        QTest::newRow("1e300") << QStringLiteral(R"([{"rebuffers":1},{"cliqueEpochMs":1e300}])") << 0;
        QTest::newRow("60 níveis") << comFundo(60) << 2;
        QTest::newRow("65 níveis") << comFundo(65) << 0;
        QTest::newRow("200 000 níveis") << comFundo(200'000) << 0;
    }
    void guardadoIlegivelNaoEntra() {
        QFETCH(QString, texto);
        QFETCH(int, lidos);
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        ambiente.armazem().gravarTexto(ArmazemMetricasPlayer::chave, texto);
        ArmazemMetricasPlayer metricas(ambiente.armazem(), relogio);
        QSignalSpy avisos(&metricas, &ArmazemMetricasPlayer::mudou);
        aguardar(metricas.carregar());
        QVERIFY(metricas.carregado());
        QCOMPARE(metricas.contagem(), lidos);
        // A successful load signals once for the whole list, not once per record. A failed one
        // still counts as loaded but signals nothing.
        QCOMPARE(avisos.count(), lidos > 0 ? 1 : 0);
    }

    void mediana_data() {
        QTest::addColumn<QList<qint64>>("tempos"); // newest first; negative: with an error
        QTest::addColumn<qint64>("mediana");       // -1: none
        QTest::newRow("ímpar") << QList<qint64>{300, 100, 200} << qint64(200);
        // The mean of 100 and 201 is 150.5, rounded up to 151.
        QTest::newRow("par arredonda") << QList<qint64>{100, 201} << qint64(151);
        QTest::newRow("erros não contam") << QList<qint64>{-50, 400, -10} << qint64(400);
        QTest::newRow("só erros") << QList<qint64>{-50, -60} << qint64(-1);
        QList<qint64> muitos(10, 100);
        muitos.append(QList<qint64>(15, 9000)); // only 10 of these are among the 20 newest
        // The 20 newest are ten of 100 and ten of 9000, so the two middle ones give (100 + 9000) /
        // 2 = 4550. All 25 together would give 9000.
        QTest::newRow("só os 20 mais recentes") << muitos << qint64(4550);
    }
    void mediana() {
        QFETCH(QList<qint64>, tempos);
        QFETCH(qint64, mediana);
        AmbienteTeste ambiente;
        ArmazemMetricasPlayer metricas(ambiente.armazem());
        // The column is newest first while adicionar puts each record in front, so the list is
        // walked backwards.
        for (auto it = tempos.crbegin(); it != tempos.crend(); ++it) {
            metricas.adicionar(*it < 0 ? registo(-*it, true, false, QStringLiteral("falhou")) : registo(*it));
        }
        // These two last records are the newest but must not use up places among the 20. If they
        // did, the last row would keep ten of 100 and eight of 9000, and its median would be 100.
        RegistoMetricaPlayer semFrame = registo(0);
        semFrame.primeiroFrameMs.reset();
        metricas.adicionar(semFrame);
        metricas.adicionar(registo(1, false)); // on demand: another median
        const auto obtida = metricas.medianaPrimeiroFrame(true);
        QCOMPARE(obtida, mediana < 0 ? std::nullopt : std::optional(std::chrono::milliseconds(mediana)));
        aguardar(metricas.guardar());
    }

    void medianaDaTrocaDeCanal() {
        AmbienteTeste ambiente;
        ArmazemMetricasPlayer metricas(ambiente.armazem());
        metricas.adicionar(registo(900));
        metricas.adicionar(registo(300, true, true));
        metricas.adicionar(registo(100, true, true));
        // The two channel changes give (300 + 100) / 2 = 200. The second argument set to false
        // leaves only the 900; without it both kinds count, and the middle of 100, 300 and 900 is
        // 300.
        QCOMPARE(metricas.medianaTrocaCanal(), 200ms);
        QCOMPARE(metricas.medianaPrimeiroFrame(true, false), 900ms);
        QCOMPARE(metricas.medianaPrimeiroFrame(true), 300ms);
        aguardar(metricas.guardar());
    }

    void formatoDasDuracoes_data() {
        QTest::addColumn<QString>("local");
        QTest::addColumn<qint64>("micros"); // -1: none
        QTest::addColumn<QString>("texto");
        QTest::newRow("nada") << "pt_PT" << qint64(-1) << QStringLiteral("—");
        // Milliseconds are cut, not rounded, so a time just under a second does not read as 1000
        // ms.
        QTest::newRow("999 ms") << "pt_PT" << qint64(999'999) << QStringLiteral("999 ms");
        QTest::newRow("pt") << "pt_PT" << qint64(1'234'000) << QStringLiteral("1,23 s");
        QTest::newRow("en") << "en_US" << qint64(1'234'000) << QStringLiteral("1.23 s");
        // 1234.567 s rounds to two decimals, and the locale's thousands separator must stay out.
        QTest::newRow("sem grupos") << "en_US" << qint64(1'234'567'000) << QStringLiteral("1234.57 s");
    }
    void formatoDasDuracoes() {
        QFETCH(QString, local);
        QFETCH(qint64, micros);
        QFETCH(QString, texto);
        const auto d = micros < 0 ? std::nullopt : std::optional(std::chrono::microseconds(micros));
        QCOMPARE(formatarDuracaoMetrica(QLocale(local), d), texto);
    }

    void linhasDaSessao() {
        const RotulosMetricas rotulos{QStringLiteral("abrir"),  QStringLiteral("dados"),
                                      QStringLiteral("buffer"), QStringLiteral("fimBuffer"),
                                      QStringLiteral("frame"),  QStringLiteral("rebuffers"),
                                      QStringLiteral("erro")};
        const QLocale pt(QStringLiteral("pt_PT"));
        RegistoMetricaPlayer r;
        r.abrirEpochMs = 5000; // no click: everything counts from the open instant
        r.inicioCarregamentoMs = 5100;
        r.primeirosDadosMs = 5350;
        r.fimBufferMs = 6500;
        r.primeiroFrameMs = 6600;
        r.rebuffers = 2;
        using Linhas = QList<QPair<QString, QString>>;
        // The data row counts from the start of loading, 5350 - 5100 = 250 ms, while the end of
        // buffering and the first frame count from the opening: 6500 - 5000 and 6600 - 5000. The
        // start of buffering was not set and shows a dash.
        QCOMPARE(construirValoresSessao(rotulos, pt, r),
                 (Linhas{{QStringLiteral("abrir"), QStringLiteral("0 ms")},
                         {QStringLiteral("dados"), QStringLiteral("250 ms")},
                         {QStringLiteral("buffer"), QStringLiteral("—")},
                         {QStringLiteral("fimBuffer"), QStringLiteral("1,50 s")},
                         {QStringLiteral("frame"), QStringLiteral("1,60 s")},
                         {QStringLiteral("rebuffers"), QStringLiteral("2")}}));

        // With neither click nor opening there is no instant to count from, so even the known end
        // of buffering becomes a dash. The error makes the list five rows long and stands last,
        // although the record still has a first frame and stalls.
        r.abrirEpochMs.reset();
        r.erro = QStringLiteral("sem sinal");
        const auto linhas = construirValoresSessao(rotulos, pt, r);
        QCOMPARE(linhas.size(), 5);
        QCOMPARE(linhas[0].second, QStringLiteral("—"));
        QCOMPARE(linhas[3].second, QStringLiteral("—"));
        QCOMPARE(linhas[4], (QPair<QString, QString>{QStringLiteral("erro"), QStringLiteral("sem sinal")}));
    }
};

QTEST_GUILESS_MAIN(TesteMetricasPlayer)
#include "teste_metricas_player.moc"
