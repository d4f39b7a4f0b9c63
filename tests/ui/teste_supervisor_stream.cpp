// The stream supervision on its own, without a window or a player: a stream
// fed by hand, a probe that answers what the test says and a reopen that is
// only recorded. When the notice shows, how reconnection steps and gives up,
// where an on-demand stream reopens, and the channel's variants after failures.
#include "relogio_teste.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/player/supervisor_stream.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace std::chrono_literals;
using zuna::teste::RelogioTeste;

namespace {
// One recorded call of the reabrir link. An empty inicio means that no start position was asked
// for, which is what a channel going back to live gives.
struct Reabertura {
    bool manter = false;
    std::optional<Duracao> inicio;
};

// Finishes without suspending, so the probe's answer is ready within the tick that asked for it.
// The value is taken by copy and lives in the coroutine's own frame.
QCoro::Task<bool> responder(bool valor) { co_return valor; }
QCoro::Task<> nada() { co_return; }

// Bench shared by the tests. The member order matters: the agenda must exist before the supervisor
// built on it and outlive it, and the two references need reproducao to be there first. The
// lambdas below capture this, so a bench must stay where it was built and not be copied or moved.
struct Banca {
    RelogioTeste relogio;
    AgendaPrazos agenda;
    SupervisorStream s{agenda};
    // What plays: a film unless a test makes it a channel.
    ReproducaoAtual reproducao;
    InstantaneoPlayer &atual = reproducao.atual;
    CanalPtr &canalAtual = reproducao.canal;
    bool rede = true;
    int sondas = 0;
    int desistencias = 0;
    QList<Reabertura> reaberturas;

    Banca() {
        // The hand-driven clock goes in before anything is scheduled, so deadlines move only when
        // a test advances it and no test waits in real time.
        agenda.definirRelogio(&relogio);
        reproducao.tipo = TipoReproducao::filme;
        SupervisorStream::Ligacoes l;
        l.reproducao = &reproducao;
        // Records the request and leaves the player state alone: a stream that was loading is
        // still loading after a reopen, which lets a test run through the whole series of
        // attempts.
        l.reabrir = [this](bool manter, std::optional<Duracao> inicio) {
            reaberturas.append({manter, inicio});
            return nada();
        };
        // Calls back into the supervisor from inside its own callback, so giving up has to cope
        // with the reconnection being stopped at that moment.
        l.desistir = [this] {
            ++desistencias;
            s.pararReligar();
        };
        s.definirLigacoes(std::move(l));
        // Reads rede at the time of the probe, so a test can cut or restore the network between
        // two ticks.
        s.definirSonda([this] {
            ++sondas;
            return responder(rede);
        });
    }
    // Changes the shared playback first and reports it afterwards, because the supervisor also
    // holds a pointer to that same object. The clock stands still here; time passes only in tique.
    void ver(EstadoPlayer estado, Duracao posicao = Duracao(0)) {
        atual.estado = estado;
        atual.posicao = posicao;
        s.supervisionarCarga(atual);
    }
    // One supervision tick `ms` after the previous one.
    void tique(qint64 ms = 1000) {
        // The clock moves before the check, so the tick sees the full gap. waitFor then runs the
        // coroutine to its end, the probe and any reopen included, and the counters can be read
        // straight after.
        relogio.avancarMs(ms);
        QCoro::waitFor(s.supervisionar());
    }
};

// Each variant has its URL as its id, so the tests can compare the chosen id with a URL. The first
// URL is also the channel's own address; an empty list gives an empty address and no variants.
CanalPtr canalComVariantes(const QStringList &urls) {
    auto c = std::make_shared<Canal>();
    c->id = QStringLiteral("c1");
    c->url = urls.value(0);
    for (const QString &u : urls) {
        VarianteCanal v;
        v.id = u;
        v.url = u;
        c->variantes.append(v);
    }
    return c;
}
} // namespace

class TesteSupervisorStream : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cargaCurtaNaoSondaNemAvisa() {
        Banca b;
        b.ver(EstadoPlayer::aCarregar);
        // Seven ticks of 1000 ms make 7 s of loading, one short of the 8 s at which the next test
        // gets its first probe.
        for (int i = 0; i < 7; ++i) {
            b.tique();
        }
        QCOMPARE(b.sondas, 0);
        QVERIFY(!b.s.avisoRede());
        QVERIFY(!b.s.religando());
    }

    void cargaLongaComRedeReligaEmPassosCrescentesAteDesistir() {
        Banca b;
        QSignalSpy mudou(&b.s, &SupervisorStream::mudou);
        b.ver(EstadoPlayer::aCarregar);
        b.tique(8000);
        QCOMPARE(b.sondas, 1);
        QCOMPARE(b.s.avisoRede(), std::optional<AvisoRede>(AvisoRede::aReligar));
        QVERIFY(b.s.religando());
        QCOMPARE(mudou.count(), 1);
        // Each attempt waits its own time from the one before; the last wait gives up.
        QList<qint64> quando;
        // Taken after the 8 s tick that started the reconnection, so the times collected below
        // count from that start and not from the beginning of the load.
        const qint64 inicio = b.relogio.agoraMs();
        // The loop stops at the first giving up; 80 ticks is a guard against running on for good.
        // The attempts at 2, 6, 14, 26 and 42 s mean waits of 2, 4, 8, 12 and 16 s.
        for (int i = 0; i < 80 && b.desistencias == 0; ++i) {
            const qsizetype antes = b.reaberturas.size();
            b.tique();
            if (b.reaberturas.size() > antes) {
                quando << (b.relogio.agoraMs() - inicio) / 1000;
            }
        }
        QCOMPARE(quando, (QList<qint64>{2, 6, 14, 26, 42}));
        // Automatic attempts pass manter as true, unlike the reopen after the network comes back
        // in the next test.
        for (const Reabertura &r : b.reaberturas) {
            QVERIFY(r.manter);
        }
        QCOMPARE(b.desistencias, 1);
        QCOMPARE(b.s.tentativa(), 0);
        QVERIFY(!b.s.religando());
    }

    void semRedeAvisaEQuandoVoltaReabreLogo() {
        Banca b;
        b.rede = false;
        b.ver(EstadoPlayer::erro);
        // An error is probed on the very next tick, after 1 s, without the 8 s allowed to a load.
        b.tique();
        QCOMPARE(b.s.avisoRede(), std::optional<AvisoRede>(AvisoRede::semInternet));
        QCOMPARE(b.s.ligado(), std::optional<bool>(false));
        QVERIFY(!b.s.religando());
        // Probes are spaced: a tick before the gap asks nothing.
        b.rede = true;
        b.tique(1000);
        QCOMPARE(b.sondas, 1);
        // Now 4 s have passed since the first probe. The second one finds the network and reopens
        // in the same tick, without the 2 s wait of a first attempt.
        b.tique(3000);
        QCOMPARE(b.sondas, 2);
        QCOMPARE(b.reaberturas.size(), 1);
        QVERIFY(!b.reaberturas[0].manter);
        QVERIFY(!b.s.avisoRede());
    }

    void boaReproducaoTerminaAReligacaoEGuardaAPosicao_data() {
        QTest::addColumn<bool>("canal");
        QTest::addColumn<qint64>("inicioEsperadoMs");
        QTest::newRow("filme retoma onde tocava bem") << false << qint64(42'000);
        // Here -1 stands for a reopen with no start position.
        QTest::newRow("canal volta ao direto") << true << qint64(-1);
    }
    void boaReproducaoTerminaAReligacaoEGuardaAPosicao() {
        QFETCH(bool, canal);
        QFETCH(qint64, inicioEsperadoMs);
        Banca b;
        b.reproducao.tipo = canal ? TipoReproducao::canal : TipoReproducao::filme;
        b.ver(EstadoPlayer::aTocar, 42s);
        // The load reports position 0, which must not replace the 42 s noted while playing: the
        // film row expects 42 000 ms back.
        b.ver(EstadoPlayer::aCarregar, 0s);
        b.tique(8000);
        QVERIFY(b.s.religando());
        b.tique(2000);
        QCOMPARE(b.reaberturas.size(), 1);
        const std::optional<Duracao> inicio = b.reaberturas[0].inicio;
        QCOMPARE(inicio ? std::chrono::duration_cast<std::chrono::milliseconds>(*inicio).count() : -1,
                 inicioEsperadoMs);
        // Reporting good playback is enough to end the reconnection and clear the notice; no tick
        // is needed. The good position moves on to 43 s.
        b.ver(EstadoPlayer::aTocar, 43s);
        QVERIFY(!b.s.religando());
        QVERIFY(!b.s.avisoRede());
        QCOMPARE(b.s.posicaoBoa(), std::optional<Duracao>(43s));
    }

    void falhasPassamPelasVariantesDoCanalUmaVezCada() {
        Banca b;
        b.reproducao.tipo = TipoReproducao::canal;
        b.canalAtual = canalComVariantes({QStringLiteral("http://a"), QStringLiteral("http://b"),
                                          QStringLiteral("http://c")});
        // The address in use counts as tried, so the first failure goes from a to b. That is why
        // three variants end up tried after just two reopens.
        QCoro::waitFor(b.s.tentarOutraVariante());
        QCOMPARE(b.s.varianteEscolhida(), std::optional<QString>(QStringLiteral("http://b")));
        QCoro::waitFor(b.s.tentarOutraVariante());
        QCOMPARE(b.s.varianteEscolhida(), std::optional<QString>(QStringLiteral("http://c")));
        // All tried: the last one stays and nothing reopens.
        QCoro::waitFor(b.s.tentarOutraVariante());
        QCOMPARE(b.s.varianteEscolhida(), std::optional<QString>(QStringLiteral("http://c")));
        QCOMPARE(b.reaberturas.size(), 2);
        QCOMPARE(b.s.variantesTentadas().size(), 3);
        // A choice of the user starts over.
        b.s.escolherVariante(QStringLiteral("http://a"));
        QVERIFY(b.s.variantesTentadas().isEmpty());
        // With a chosen by hand and the list emptied, the next failure again skips a as the
        // current one and takes b, although b had failed before.
        QCoro::waitFor(b.s.tentarOutraVariante());
        QCOMPARE(b.s.varianteEscolhida(), std::optional<QString>(QStringLiteral("http://b")));
    }

    void semVariantesOuForaDeUmCanalNadaMuda() {
        Banca b;
        // Two variants are on offer here but the playback is still a film. Further down it is a
        // channel whose single variant is already the one in use.
        b.canalAtual = canalComVariantes({QStringLiteral("http://a"), QStringLiteral("http://b")});
        QCoro::waitFor(b.s.tentarOutraVariante());
        b.reproducao.tipo = TipoReproducao::canal;
        b.canalAtual = canalComVariantes({QStringLiteral("http://a")});
        QCoro::waitFor(b.s.tentarOutraVariante());
        QVERIFY(!b.s.varianteEscolhida());
        QVERIFY(b.reaberturas.isEmpty());
    }

    void libertadoNaoSupervisiona() {
        Banca b;
        b.ver(EstadoPlayer::aCarregar);
        b.s.libertar();
        // Nine seconds would be past the 8 s limit for a load, so the missing probe comes from
        // libertar and not from too short a wait.
        b.tique(9000);
        QCOMPARE(b.sondas, 0);
        QVERIFY(!b.s.avisoRede());
    }
};

QTEST_GUILESS_MAIN(TesteSupervisorStream)
#include "teste_supervisor_stream.moc"
