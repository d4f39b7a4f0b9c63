// The holder's metrics stream on a stand-in engine and the test clock: one
// record per playback, sent when the next one begins, on a stop, an error or
// the end; the instants of the click, the opening, the engine's start of the
// file, its first data and its first frame; the stalls after it, dropped
// frames, the decoder and the colour; a reused player and a change of
// channel; nothing for a playback that never got its first data.
#include "aguardar.h"
#include "assentar_tarefas.h"
#include "motor_falso.h"
#include "player/controlador_player.h"
#include "player/gestor_player.h"
#include "player/medidor_metricas_player.h"
#include "relogio_teste.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using zuna::teste::MotorFalso;
using zuna::teste::RelogioTeste;

Q_DECLARE_METATYPE(zuna::RegistoMetricaPlayer)

namespace {

constexpr qint64 t0 = 1'700'000'000'000;

struct Banco {
    RelogioTeste relogio{t0 * 1000};
    MotorFalso *motor = nullptr;
    GestorPlayer gestor{nullptr,
                        fabricaMotorFalso(motor),
                        true, &relogio};
    std::unique_ptr<QSignalSpy> registos;

    Banco() {
        qRegisterMetaType<RegistoMetricaPlayer>();
        QVERIFY(!gestor.fluxoMetricas());
        QVERIFY(gestor.obterPlayer());
        QVERIFY(gestor.fluxoMetricas());
        registos = std::make_unique<QSignalSpy>(gestor.fluxoMetricas(), &MedidorMetricasPlayer::registo);
    }
    void abrir(const char *endereco, bool aoVivo) {
        teste::aguardar(gestor.abrirDesdePosicao(QUrl(QString::fromLatin1(endereco)), aoVivo, std::nullopt));
    }
    void passar(qint64 ms) { relogio.avancarMs(ms); }
    RegistoMetricaPlayer registo(int i) const { return registos->at(i).at(0).value<RegistoMetricaPlayer>(); }
    // The engine's start of a file up to its first frame, 100 ms between each.
    void arrancar() {
        passar(100);
        Q_EMIT motor->cargaIniciada();
        passar(100);
        Q_EMIT motor->dadosLidos();
        passar(100);
        Q_EMIT motor->primeiroQuadroPronto();
        motor->tocar = true;
        Q_EMIT motor->aCarregarMudou(false);
    }
};

} // namespace

class TesteMedidorMetricas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void umaReproducaoDoCliqueAoFim() {
        Banco b;
        b.motor->valores.insert(QStringLiteral("current-tracks/video/decoder-desc"), QStringLiteral("h264 (H.264)"));
        b.motor->valores.insert(QStringLiteral("hwdec-current"), QStringLiteral("no"));
        b.motor->valores.insert(QStringLiteral("video-params/colormatrix"), QStringLiteral("bt.709"));
        b.motor->valores.insert(QStringLiteral("video-params/gamma"), QStringLiteral("bt.1886"));
        b.abrir("http://x.test/filme.mp4", false);
        b.arrancar();
        const int antes = tarefasEmCurso();
        // Two stalls after the picture was there, the second while paused-for-cache repeats.
        for (int i = 0; i < 2; ++i) {
            Q_EMIT b.motor->aCarregarMudou(true);
            Q_EMIT b.motor->aCarregarMudou(true);
            Q_EMIT b.motor->aCarregarMudou(false);
        }
        Q_EMIT b.motor->quadrosPerdidosMudou(7);
        // No record yet, once what the stalls and the lost frames started has ended.
        teste::assentarTarefas(antes);
        QCOMPARE(b.registos->size(), 0);
        b.passar(5000);
        teste::aguardar(b.gestor.libertar());
        QCOMPARE(b.registos->size(), 1);
        const RegistoMetricaPlayer r = b.registo(0);
        QCOMPARE(r.cliqueEpochMs, std::optional(t0));
        QCOMPARE(r.abrirEpochMs, std::optional(t0));
        QCOMPARE(r.inicioCarregamentoMs, std::optional(t0 + 100));
        QCOMPARE(r.primeirosDadosMs, std::optional(t0 + 200));
        QCOMPARE(r.inicioBufferMs, std::optional(t0 + 200));
        QCOMPARE(r.fimBufferMs, std::optional(t0 + 300));
        QCOMPARE(r.primeiroFrameMs, std::optional(t0 + 300));
        QCOMPARE(r.rebuffers, 2);
        QCOMPARE(r.framesPerdidos, 7);
        QVERIFY(!r.aoVivo);
        QVERIFY(!r.reaproveitouPlayer);
        QVERIFY(!r.ehTrocaDeCanal);
        QCOMPARE(r.decoderVideo, std::optional(QStringLiteral("h264 (H.264)")));
        QCOMPARE(r.decoderPorHardware, std::optional(false));
        QCOMPARE(r.corEspaco, std::optional(QStringLiteral("bt.709")));
        QCOMPARE(r.corGama, std::optional(QStringLiteral("bt.1886")));
        QVERIFY(!r.erro);
        QCOMPARE(r.registadaEm.toMSecsSinceEpoch(), t0 + 5300);
        // Its time to first frame, as the technical page reads it.
        QCOMPARE(r.tempoAte(r.primeiroFrameMs), std::optional(std::chrono::milliseconds(300)));
    }

    // A zap opens the next channel on the same player before the last one
    // stopped: the first record is sent then, the second is a reused player's
    // change of channel; a failure sends its record with the error at once.
    void zapReaproveitaEErroFecha() {
        Banco b;
        b.motor->valores.insert(QStringLiteral("hwdec-current"), QStringLiteral("vaapi"));
        b.abrir("http://x.test/a.ts", true);
        b.arrancar();
        b.passar(1000);
        b.abrir("http://x.test/b.ts", true);
        QCOMPARE(b.registos->size(), 1);
        QVERIFY(b.registo(0).aoVivo);
        QVERIFY(!b.registo(0).ehTrocaDeCanal);
        QCOMPARE(b.registo(0).decoderPorHardware, std::optional(true));
        Q_EMIT b.motor->erroOcorreu(QStringLiteral("http 404"));
        QTRY_COMPARE(b.registos->size(), 2);
        const RegistoMetricaPlayer r = b.registo(1);
        QVERIFY(r.reaproveitouPlayer);
        QVERIFY(r.ehTrocaDeCanal);
        QCOMPARE(r.erro, std::optional(QStringLiteral("http 404")));
        QVERIFY(!r.primeiroFrameMs);
        // The failed playback is over: the stop that follows sends nothing more.
        teste::aguardar(b.gestor.libertar());
        QCOMPARE(b.registos->size(), 2);
        // After a stop a live opening is no change of channel.
        b.abrir("http://x.test/c.ts", true);
        b.arrancar();
        b.gestor.fluxoMetricas()->fecharSessao();
        QCOMPARE(b.registos->size(), 3);
        QVERIFY(!b.registo(2).ehTrocaDeCanal);
        QVERIFY(b.registo(2).reaproveitouPlayer);
    }

    // Left for another one before any data came: no record; the end of a
    // file sends its record.
    void semDadosNadaEOFimFecha() {
        Banco b;
        b.abrir("http://x.test/um.mp4", false);
        Q_EMIT b.motor->cargaIniciada();
        b.abrir("http://x.test/dois.mp4", false);
        QCOMPARE(b.registos->size(), 0);
        b.arrancar();
        QVERIFY(b.gestor.fluxoMetricas()->emCurso());
        Q_EMIT b.motor->concluidoMudou(true);
        QTRY_COMPARE(b.registos->size(), 1);
        QVERIFY(!b.gestor.fluxoMetricas()->emCurso());
        QVERIFY(b.registo(0).primeiroFrameMs);
        b.gestor.fluxoMetricas()->fecharSessao();
        QCOMPARE(b.registos->size(), 1);
    }
};

QTEST_MAIN(TesteMedidorMetricas)
#include "teste_medidor_metricas.moc"
