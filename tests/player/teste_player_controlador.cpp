// The controller's decisions against a stand-in engine: the state machine and
// its snapshots, engine set-up and buffer profiles, the open sequence, HLS
// master fetch and variant choice, tracks, subtitle style, and the holder.
#include "aguardar.h"
#include "assentar_tarefas.h"
#include "certificado_teste.h"
#include "core/ajustes_sessao_player.h"
#include "l10n/app_localizations.h"
#include "l10n/catalogo_mensagens.h"
#include "motor_falso.h"
#include "platform/servicos_nativos.h"
#include "player/motor_media.h"
#include "player/controlador_player.h"
#include "player/gestor_player.h"
#include "player/motor_media.h"
#include "relogio_teste.h"
#include "servidor_sem_fim.h"
#include "servidor_teste.h"
#include "utilitarios_teste.h"

#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>
#include <QThread>
#include <clocale>

using namespace zuna;
using namespace zuna::teste;
using namespace std::chrono_literals;

namespace {

// A video output service whose OpenGL answer is a plain public field, so
// saidaDeVideoVemDoAnfitriao can change the answer between two lookups of the same registered
// object without registering it again.
class SaidaVideoFalsa : public ServicoSaidaVideo {
    Q_OBJECT
public:
    bool gl = true;
    bool openGl() const override { return gl; }
};

// A controller wired to a fake engine. The controller owns the engine through the unique_ptr it is
// given, so motor is a borrowed pointer that is good for as long as controlador keeps that engine.
// Tests emit the engine's signals through it, set its property values and read back the log of
// requests in registo.
struct Banco {
    MotorFalso *motor;
    std::unique_ptr<ControladorPlayer> controlador;
    Banco() {
        auto m = std::make_unique<MotorFalso>();
        // The raw pointer has to be taken before the move in the next statement, because m is null
        // once the controller has taken the engine over.
        motor = m.get();
        controlador = std::make_unique<ControladorPlayer>(std::move(m));
    }
    // Unpacks the snapshot carried by the latest estados emission. The spy must already hold one:
    // constLast on an empty list is undefined, which is why waiting code tests isEmpty first when
    // nothing may have been published yet.
    InstantaneoPlayer ultimo(const QSignalSpy &spy) const {
        return spy.constLast().at(0).value<InstantaneoPlayer>();
    }
};

// Makes a variant whose address path is "/" plus nome, so escolhaDeVariante can tell from the path
// alone which one was picked. An empty altura stands for a variant of unknown height.
VarianteHls variante(std::optional<int> altura, qint64 debito, const QString &nome) {
    VarianteHls v;
    v.endereco = QUrl(QStringLiteral("http://x.test/") + nome);
    v.altura = altura;
    v.debito = debito;
    return v;
}

// A master playlist with two entries meant to be dropped: the audio at a file: address and the
// variant at a data: address. That leaves two audios, one subtitle and two variants, of which 1080
// has the higher bandwidth. The usable addresses are relative, so what they resolve to depends on
// where the playlist was finally served from. With the default argument the PT audio is the
// default rendition.
QByteArray mestra(const QByteArray &audioDefault = "YES") {
    return "#EXTM3U\n"
           "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"PT\",LANGUAGE=\"por\",DEFAULT=" +
           audioDefault +
           ",URI=\"a/pt.m3u8\"\n"
           "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"EN\",LANGUAGE=\"eng\",URI=\"a/en.m3u8\"\n"
           "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"Leg\",LANGUAGE=\"pt\",URI=\"s/pt.m3u8\"\n"
           "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"Local\",URI=\"file:///etc/passwd\"\n"
           "#EXT-X-STREAM-INF:BANDWIDTH=900000,RESOLUTION=1280x720,AUDIO=\"a\",SUBTITLES=\"s\"\n"
           "720/index.m3u8\n"
           "#EXT-X-STREAM-INF:BANDWIDTH=3000000,RESOLUTION=1920x1080,AUDIO=\"a\",SUBTITLES=\"s\"\n"
           "1080/index.m3u8\n"
           "#EXT-X-STREAM-INF:BANDWIDTH=1,RESOLUTION=320x180\n"
           "data:application/x-mpegurl;base64,AAAA\n";
}

// Builds an empty 302 reply. The destination goes into Location as given, so callers can pass a
// full address or a bare path such as "/mesma.m3u8", which stays on the same server.
RespostaTeste redirecionar(const QString &destino) {
    RespostaTeste r = RespostaTeste::estadoVazio(302);
    r.cabecalhos.append(qMakePair(QByteArray("Location"), destino.toUtf8()));
    return r;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table, and the
// slot of the same name without the suffix then runs once per row, reading its columns with QFETCH
// by name and type, so the types in addColumn and QFETCH have to agree.
class TestePlayerControlador : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The engine library is opened on the first input of the user, once, and
    // not by what the program does on its own (drawing, timers, windows).
    void motorAbertoAoPrimeiroGesto_data() {
        // Event types travel through the table as plain ints and are cast back to QEvent::Type
        // when the event is built.
        QTest::addColumn<QList<int>>("eventos");
        QTest::addColumn<int>("aberturas");
        // KeyRelease sits in this row on purpose: letting a key go does not count as a first
        // input, while the press in the next row does.
        QTest::newRow("nada do utilizador")
            << QList<int>{QEvent::Timer, QEvent::UpdateRequest, QEvent::Show, QEvent::Resize, QEvent::KeyRelease}
            << 0;
        QTest::newRow("uma tecla") << QList<int>{QEvent::Timer, QEvent::KeyPress} << 1;
        QTest::newRow("o rato") << QList<int>{QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::Wheel} << 1;
        // Three inputs in a row still give one opening, which shows that the watcher stops
        // reacting after the first.
        QTest::newRow("toque e teclas") << QList<int>{QEvent::TouchBegin, QEvent::KeyPress, QEvent::KeyPress} << 1;
    }

    void motorAbertoAoPrimeiroGesto() {
        QFETCH(QList<int>, eventos);
        QFETCH(int, aberturas);
        QObject dono;
        QObject alvo;
        int abertas = 0;
        // The watcher belongs to dono, so it goes away with it. It is held in a QPointer, which
        // turns null if the object is deleted, and its parent is read before any event has been
        // sent.
        QPointer<QObject> vigia = abrirMotorMediaAoPrimeiroGesto(&dono, [&abertas] { ++abertas; });
        QCOMPARE(vigia->parent(), &dono);
        for (const int tipo : eventos) {
            QEvent evento(static_cast<QEvent::Type>(tipo));
            // The events go to an object the watcher was not told about, so a count of 1 means it
            // sees input sent anywhere in the application. sendEvent delivers before it returns,
            // so the count can be compared right after the loop.
            QCoreApplication::sendEvent(&alvo, &evento);
        }
        QCOMPARE(abertas, aberturas);
    }

    // Walks one controller through its states by emitting the fake engine's signals. The steps
    // depend on each other, since each starts from the state the one before left. Comparing
    // spy.size() with a saved n tells apart "published again with the same state" from "nothing
    // published".
    void maquinaDeEstados() {
        // Counted before the controller exists, so that tasks started by its construction show up
        // as extra ones that assentarTarefas can wait out.
        const int tarefasAntes = tarefasEmCurso();
        Banco b;
        QSignalSpy spy(b.controlador.get(), &ControladorPlayer::estados);
        QCOMPARE(b.controlador->estado(), EstadoPlayer::parado);
        // Once what the start set going has ended and its queued work is delivered.
        assentarTarefas(tarefasAntes);
        QCOMPARE(spy.size(), 0); // a fresh controller publishes nothing

        // The value -1 means no snapshot has come yet. The lambda stores the length of the engine
        // log at the first snapshot and leaves it alone at later ones, so the comparison below
        // concerns the very first publication of the open.
        int registoNaPublicacao = -1;
        const int registoAntes = static_cast<int>(b.motor->registo.size());
        auto ligacao = connect(b.controlador.get(), &ControladorPlayer::estados, this, [&] {
            if (registoNaPublicacao < 0)
                registoNaPublicacao = static_cast<int>(b.motor->registo.size());
        });
        aguardar(b.controlador->abrir(QUrl(QStringLiteral("http://x.test/filme.mp4")), false));
        disconnect(ligacao);
        QCOMPARE(registoNaPublicacao, registoAntes); // published before any engine call
        auto i = spy.at(0).at(0).value<InstantaneoPlayer>();
        QCOMPARE(i.estado, EstadoPlayer::aCarregar);
        QCOMPARE(i.posicao, Duracao{0});
        QVERIFY(!i.aoVivo && !i.info && !i.erro);

        // The engine reports seconds as doubles and the snapshot holds durations: 10.0 becomes 10
        // s and 12.5 becomes 12500 ms, so the fraction must survive the conversion.
        Q_EMIT b.motor->duracaoMudou(60.0);
        Q_EMIT b.motor->bufferMudou(12.5);
        Q_EMIT b.motor->posicaoMudou(10.0);
        QCOMPARE(b.ultimo(spy).posicao, 10s);
        QCOMPARE(b.ultimo(spy).buffer, 12500ms);

        // An error empties the buffer figure but keeps the known length of 60 s. The snapshot's
        // error text wraps the engine's message and names the engine in brackets.
        Q_EMIT b.motor->erroOcorreu(QStringLiteral("loading failed"));
        i = b.ultimo(spy);
        QCOMPARE(i.estado, EstadoPlayer::erro);
        QCOMPARE(i.buffer, Duracao{0});
        QCOMPARE(i.duracao, 60s);
        QVERIFY(i.erro);
        QCOMPARE(i.erro->texto(), QStringLiteral("ErroReproducao(loading failed [libmpv])"));

        // An engine message quoting the stream's address keeps the host only: the path holds the account.
        Q_EMIT b.motor->erroOcorreu(
            QStringLiteral("Failed to open http://painel.test:8080/live/ana/s3gredo/7.ts."));
        QVERIFY(!b.ultimo(spy).erro->texto().contains(QStringLiteral("s3gredo")));
        QVERIFY(b.ultimo(spy).erro->texto().contains(QStringLiteral("http://painel.test:8080")));

        // A late position report neither leaves the error state nor repeats the error, so whoever
        // shows the message has to take it from the snapshot that announced it.
        Q_EMIT b.motor->posicaoMudou(11.0);
        QCOMPARE(b.ultimo(spy).estado, EstadoPlayer::erro);
        QVERIFY(!b.ultimo(spy).erro); // only the error snapshot carries it
        auto n = spy.size();
        Q_EMIT b.motor->aCarregarMudou(true);
        QCOMPARE(spy.size(), n); // buffering during an error changes nothing

        // A report that playback is running is what brings the controller out of the error state.
        // After it, buffering reports count again.
        Q_EMIT b.motor->aReproduzirMudou(true);
        QCOMPARE(b.ultimo(spy).estado, EstadoPlayer::aTocar);
        Q_EMIT b.motor->aCarregarMudou(true);
        QCOMPARE(b.ultimo(spy).estado, EstadoPlayer::aCarregar);
        n = spy.size();
        Q_EMIT b.motor->aCarregarMudou(false); // the engine is not playing: state stays, still published
        QCOMPARE(spy.size(), n + 1);
        QCOMPARE(b.ultimo(spy).estado, EstadoPlayer::aCarregar);
        // The same signal as three lines up now leads to aTocar. When buffering ends, the
        // controller goes by whether the engine is playing at that moment, not by the state it was
        // in before the buffering.
        b.motor->tocar = true;
        Q_EMIT b.motor->aCarregarMudou(false);
        QCOMPARE(b.ultimo(spy).estado, EstadoPlayer::aTocar);
        Q_EMIT b.motor->aReproduzirMudou(false);
        QCOMPARE(b.ultimo(spy).estado, EstadoPlayer::emPausa);

        n = spy.size();
        // The flag also arrives as false, when the engine merely takes back an earlier end, and
        // that must not publish anything.
        Q_EMIT b.motor->concluidoMudou(false);
        QCOMPARE(spy.size(), n);

        // An end well short of the length is a dropped stream, not a finished film.
        b.motor->valores.insert(QStringLiteral("time-pos"), QStringLiteral("30.0"));
        // Position 30 of 60 leaves half the film unplayed, so this end is reported as an error.
        b.motor->valores.insert(QStringLiteral("duration"), QStringLiteral("60.0"));
        Q_EMIT b.motor->concluidoMudou(true);
        QCOMPARE(b.ultimo(spy).estado, EstadoPlayer::erro);
        QVERIFY(b.ultimo(spy).erro);

        // Leaves the error state first, so that the next end is judged from a playing stream.
        Q_EMIT b.motor->aReproduzirMudou(true);
        // Position 59.2 of 60 is 0.8 s short and counts as finished. Together with the case above
        // this pins both sides of the tolerance: half a minute missing is a failure, under a
        // second is not.
        b.motor->valores.insert(QStringLiteral("time-pos"), QStringLiteral("59.2"));
        Q_EMIT b.motor->concluidoMudou(true);
        QCOMPARE(b.ultimo(spy).estado, EstadoPlayer::terminado);
        Q_EMIT b.motor->aReproduzirMudou(false);
        QCOMPARE(b.ultimo(spy).estado, EstadoPlayer::terminado); // kept, but published
        n = spy.size();
        // Once finished, a buffering report is ignored just as it is during an error, so the end
        // screen is not replaced by a loading one.
        Q_EMIT b.motor->aCarregarMudou(true);
        QCOMPARE(spy.size(), n);

        // After a stop the two accessors differ on purpose: estado() says parado at once, while
        // ultimoInstantaneo() still holds the last published snapshot, here the finished one.
        const auto antes = b.ultimo(spy);
        aguardar(b.controlador->parar());
        QCOMPARE(spy.size(), n); // stop publishes nothing itself
        QCOMPARE(b.controlador->estado(), EstadoPlayer::parado);
        QCOMPARE(b.controlador->ultimoInstantaneo().estado, antes.estado);
        QVERIFY(b.motor->registo.constLast() == QStringLiteral("cmd stop"));

        // A live stream has no end: its end of input is always a failure.
        aguardar(b.controlador->abrir(QUrl(QStringLiteral("http://x.test/canal.ts")), true));
        // The test has not touched time-pos and duration since the film, where 59.2 of 60.0
        // counted as finished. With the live flag the same end is an error.
        Q_EMIT b.motor->concluidoMudou(true);
        QCOMPARE(b.ultimo(spy).estado, EstadoPlayer::erro);
        QVERIFY(b.ultimo(spy).aoVivo);
    }

    // Follows a profile from the name to the properties written to the engine, first with nothing
    // open, then with a live stream open, then with one property refused.
    void configuracaoEPerfisDeBuffer() {
        Banco b;
        aguardar(b.controlador->definirPerfilBuffer(QStringLiteral("automatico")));
        // The time limit and user agent come from the engine's set-up and must be written ahead of
        // the profile's three values. With nothing open yet the film figures apply: 50.0, 3.0 and
        // 64MiB.
        QCOMPARE(
            b.motor->entradas(QStringLiteral("set ")).mid(0, 5),
            QStringList({QStringLiteral("set network-timeout=8"),
                         QStringLiteral("set user-agent=DiduZivo/1.0 (Windows)"),
                         QStringLiteral("set cache-secs=50.0"), QStringLiteral("set cache-pause-wait=3.0"),
                         QStringLiteral("set demuxer-max-bytes=64MiB")}));
        // Opening a live stream makes the next profile change use the live figures, so "rapido"
        // writes 4.8 and not the film's 30.0.
        aguardar(b.controlador->abrir(QUrl(QStringLiteral("http://x.test/live/1.ts")), true));
        b.motor->registo.clear();
        aguardar(b.controlador->definirPerfilBuffer(QStringLiteral("rapido")));
        QCOMPARE(b.motor->registo, QStringList({QStringLiteral("set cache-secs=4.8"),
                                                QStringLiteral("set cache-pause-wait=0.9"),
                                                QStringLiteral("set demuxer-max-bytes=10MiB")}));
        // A refused property is skipped; the others are still written.
        b.motor->recusadas.insert(QStringLiteral("cache-secs"));
        b.motor->registo.clear();
        aguardar(b.controlador->definirPerfilBuffer(QStringLiteral("estavel")));
        // The fake logs a refused write as well, so the count is still three. The last entry is
        // the one that matters: it shows that the refusal of cache-secs did not stop the sequence
        // before demuxer-max-bytes.
        QCOMPARE(b.motor->registo.size(), 3);
        QCOMPARE(b.motor->registo.at(2), QStringLiteral("set demuxer-max-bytes=32MiB"));
    }

    void valoresDeBuffer_data() {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<bool>("aoVivo");
        QTest::addColumn<QStringList>("esperado");
        // The rows hang together by ratio. "rapido" is 0.6 of the automatic figures and "estavel"
        // is twice them: live cache 8.0 becomes 4.8 or 16.0. Sizes are rounded to whole MiB: 0.6
        // of 16 is 9.6 and gives 10, 0.6 of 64 is 38.4 and gives 38.
        QTest::newRow("auto vivo") << "automatico" << true << QStringList{"8.0", "1.5", "16MiB"};
        QTest::newRow("auto vod") << "automatico" << false << QStringList{"50.0", "3.0", "64MiB"};
        QTest::newRow("rapido vivo") << "rapido" << true << QStringList{"4.8", "0.9", "10MiB"};
        QTest::newRow("rapido vod") << "rapido" << false << QStringList{"30.0", "1.8", "38MiB"};
        QTest::newRow("estavel vivo") << "estavel" << true << QStringList{"16.0", "3.0", "32MiB"};
        QTest::newRow("estavel vod") << "estavel" << false << QStringList{"100.0", "6.0", "128MiB"};
        // An unknown profile name is not an error; it gets the same values as "automatico".
        QTest::newRow("desconhecido") << "turbo" << false << QStringList{"50.0", "3.0", "64MiB"};
    }
    void valoresDeBuffer() {
        QFETCH(QString, perfil);
        QFETCH(bool, aoVivo);
        QFETCH(QStringList, esperado);
        const auto v = valoresBuffer(perfil, aoVivo);
        // The values are compared as text because that is the form in which they go to the engine,
        // with a dot as the decimal mark and one decimal.
        QCOMPARE(QStringList({v.cacheSegundos, v.esperaPausa, v.demuxerMaxBytes}), esperado);
    }

    // Covers addresses that go straight to the engine without a master fetch, and addresses that
    // are refused before it hears of them.
    void aberturaDireta() {
        Banco b;
        // The fake writes a start position as "@seconds" after the address, so the 90 s given here
        // must appear as @90 in the load entry.
        aguardar(b.controlador->abrir(QUrl(QStringLiteral("http://x.test/filme.mkv")), false, 0, 90s));
        QCOMPARE(b.motor->entradas(QStringLiteral("set stream-lavf-o")),
                 QStringList{QStringLiteral("set stream-lavf-o=") + QLatin1String(opcoesReligar)});
        // The list of external audio files is emptied even for a direct open, because an entry
        // left from an earlier HLS stream would otherwise be attached to this one.
        QCOMPARE(b.motor->entradas(QStringLiteral("cmd change-list")),
                 QStringList{QStringLiteral("cmd change-list|audio-files|clr|")});
        QCOMPARE(b.motor->registo.constLast(), QStringLiteral("load http://x.test/filme.mkv@90"));

        // A live open starts at the live edge whatever position is given.
        aguardar(b.controlador->abrir(QUrl(QStringLiteral("http://x.test/live/1.ts")), true, 0, 90s));
        QCOMPARE(b.motor->registo.constLast(), QStringLiteral("load http://x.test/live/1.ts"));

        // Local files and the engine's pseudo-protocols never reach it.
        for (const char *e : {"file:///etc/passwd", "data:video/mp4;base64,AAAA", "av://lavfi:testsrc",
                              "/tmp/x.mp4", "edl://a;b", "ytdl://x"}) {
            // Cleared for each address, so that an empty list of loads speaks for this address and
            // not for the ones before.
            b.motor->registo.clear();
            // A refusal is not thrown: awaiting the open returns normally and the refusal shows up
            // as the error state. "/tmp/x.mp4" has no scheme at all and is refused like the
            // others.
            aguardar(b.controlador->abrir(QUrl(QString::fromLatin1(e)), false));
            QCOMPARE(b.controlador->estado(), EstadoPlayer::erro);
            QVERIFY2(b.motor->entradas(QStringLiteral("load")).isEmpty(), e);
        }
    }

    void enderecosHls_data() {
        // The decision rests on the end of the path, without regard to case. A query does not
        // spoil a match (INDEX.M3U8?token=1) and does not make one either (play.php?f=a.m3u8).
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<bool>("hls");
        QTest::newRow("maiusculas e consulta") << "http://x.test/a/INDEX.M3U8?token=1" << true;
        QTest::newRow("m3u") << "http://x.test/lista.m3u" << true;
        QTest::newRow("so a consulta") << "http://x.test/play.php?f=a.m3u8" << false;
        QTest::newRow("ts") << "http://x.test/live/1.ts" << false;
    }
    void enderecosHls() {
        QFETCH(QString, endereco);
        QFETCH(bool, hls);
        QCOMPARE(eEnderecoHls(QUrl(endereco)), hls);
    }

    void escolhaDeVariante_data() {
        QTest::addColumn<QList<VarianteHls>>("variantes");
        QTest::addColumn<int>("limite");
        QTest::addColumn<QString>("esperada");
        // Two variants share the height 720 with different bitrates, so that a cap of 720 leaves a
        // tie for the bitrate to settle: 3,000,000 beats 2,000,000 and 720a is chosen.
        const QList<VarianteHls> quatro{variante(1080, 5'000'000, "1080"), variante(720, 3'000'000, "720a"),
                                        variante(720, 2'000'000, "720b"), variante(480, 1'000'000, "480")};
        // A limit of 0 means no cap, so the tallest variant wins.
        QTest::newRow("sem limite") << quatro << 0 << "1080";
        QTest::newRow("720 empate por debito") << quatro << 720 << "720a";
        QTest::newRow("1080") << quatro << 1080 << "1080";
        // When even the lowest variant is above the cap, the choice falls to the lowest, 480,
        // rather than to nothing, so there is still something to play.
        QTest::newRow("nenhuma cabe") << quatro << 360 << "480";
        // Without heights a cap has nothing to compare with, and the highest bitrate wins with or
        // without it. The winner "a" stands in the middle of the list, so neither the first nor
        // the last position can explain the result.
        const QList<VarianteHls> semAltura{variante(std::nullopt, 800'000, "b"),
                                           variante(std::nullopt, 2'000'000, "a"),
                                           variante(std::nullopt, 100, "c")};
        QTest::newRow("sem altura sem limite") << semAltura << 0 << "a";
        QTest::newRow("sem altura com limite") << semAltura << 720 << "a";
    }
    void escolhaDeVariante() {
        QFETCH(QList<VarianteHls>, variantes);
        QFETCH(int, limite);
        QFETCH(QString, esperada);
        QCOMPARE(escolherVariante(variantes, limite).endereco.path(), QLatin1Char('/') + esperada);
    }

    // One long session on a master playlist: open, track lists, choice of audio and subtitle,
    // change of height cap, subtitles off. The order matters, because the later switches are
    // expected to carry over the choices made earlier.
    void mestraHlsFaixasEEscolhas() {
        ServidorTeste servidor;
        // The address asked for and the one the playlist comes from lie in different folders. An
        // address resolved against the wrong one would start with /canal/ instead of /cdn/x/.
        servidor.responder(QStringLiteral("/canal/index.m3u8"), [] {
            RespostaTeste r = RespostaTeste::estadoVazio(302);
            r.cabecalhos.append(qMakePair(QByteArray("Location"), QByteArray("/cdn/x/master.m3u8")));
            return r;
        }());
        servidor.responder(QStringLiteral("/cdn/x/master.m3u8"),
                           RespostaTeste::texto(mestra(), "application/vnd.apple.mpegurl"));
        Banco b;
        // A negative cap is stored as 0, which means no cap.
        aguardar(b.controlador->definirAlturaMaxima(-5));
        QCOMPARE(b.controlador->alturaMaxima(), 0);
        const QUrl endereco = servidor.url(QStringLiteral("/canal/index.m3u8"));
        aguardar(b.controlador->abrir(endereco, false, 0, 30s));
        // The controller's own fetch has to present the same user agent that is set on the engine,
        // so that a server sees one client for the playlist and the media.
        QCOMPARE(servidor.pedidosPara(QStringLiteral("/cdn/x/master.m3u8")).at(0).cabecalho("User-Agent"),
                 QByteArray("DiduZivo/1.0 (Windows)"));
        QVERIFY(b.controlador->mestraHls());
        // Relative addresses resolve against the final address; outside schemes are dropped.
        QCOMPARE(b.controlador->mestraHls()->variantes.size(), 2);
        QCOMPARE(b.controlador->mestraHls()->audios.size(), 2);
        QCOMPARE(b.controlador->varianteAtual()->endereco,
                 servidor.url(QStringLiteral("/cdn/x/1080/index.m3u8")));
        // For a master the reconnect options are written as empty, unlike in aberturaDireta. The
        // write is still needed, as it takes away options left by an earlier direct open.
        QCOMPARE(b.motor->entradas(QStringLiteral("set stream-lavf-o")),
                 QStringList{QStringLiteral("set stream-lavf-o=")});
        // Clearing before appending is what keeps the list to this stream's audio. The PT
        // rendition is attached because the playlist marks it as the default, and both entries
        // have to come before the load they apply to.
        QCOMPARE(b.motor->entradas(QStringLiteral("cmd change-list")),
                 QStringList({QStringLiteral("cmd change-list|audio-files|clr|"),
                              QStringLiteral("cmd change-list|audio-files|append|") + servidor.base() +
                                  QStringLiteral("/cdn/x/a/pt.m3u8")}));
        QCOMPARE(b.motor->registo.constLast(),
                 QStringLiteral("load ") + servidor.base() + QStringLiteral("/cdn/x/1080/index.m3u8@30"));
        QCOMPARE(b.controlador->indiceAudioHls(), 0);

        // The engine's tracks give way to the renditions of the playing variant.
        int chamadas = 0;
        b.controlador->aoMudarFaixas([&] { ++chamadas; });
        // The engine reports one audio track without a title and with the language "und". The
        // playlist's renditions have names and real languages, so they are what the controller's
        // lists should show.
        FaixaMotor audio{QStringLiteral("audio"),
                         QStringLiteral("1"),
                         std::nullopt,
                         QStringLiteral("und"),
                         QStringLiteral("aac"),
                         2,
                         true};
        FaixaMotor video{
            QStringLiteral("video"), QStringLiteral("1"), {}, {}, QStringLiteral("h264"), {}, false, 1080};
        // The engine's automatic choice arrives as a track with the id "auto". It is not a picture
        // of its own and must not show up in faixasVideo, which is expected to hold just track 1.
        FaixaMotor autoV{QStringLiteral("video"), QStringLiteral("auto"), {}, {}, {}, {}, false, 1080};
        b.motor->registo.clear();
        Q_EMIT b.motor->faixasMudaram({audio, video, autoV});
        // The callback does not have to run inside the emission, so the test waits for it instead
        // of comparing at once.
        QTRY_COMPARE(chamadas, 1);
        rodarCiclo();
        QCOMPARE(b.motor->entradas(QStringLiteral("load")).size(), 0); // same variant: nothing reopens
        const auto audios = b.controlador->faixasAudio();
        QCOMPARE(audios.size(), 2);
        // Rendition ids have their own form, "hls-a:" or "hls-s:" plus the index in the playlist's
        // list. This keeps them apart from the engine's plain numbers and lets escolherAudio and
        // escolherLegenda find the entry again.
        QCOMPARE(audios.at(0).texto(), QStringLiteral("FaixaMedia(hls-a:0, PT, por)"));
        QVERIFY(audios.at(0).predefinida && !audios.at(0).codec);
        QCOMPARE(b.controlador->faixasLegenda().at(0).id, QStringLiteral("hls-s:0"));
        // The parentheses round FaixaVideo are needed: the preprocessor does not treat braces as
        // grouping, so the comma inside would split the macro's arguments.
        QCOMPARE(b.controlador->faixasVideo(), QList<FaixaVideo>{(FaixaVideo{QStringLiteral("1"), 1080})});
        const auto nomear = [](const QString &id) { return id; };
        QCOMPARE(rotuloFaixaAudioAtual(b.controlador.get(), QStringLiteral("Estéreo"), nomear),
                 QStringLiteral("PT · POR"));
        QVERIFY(!rotuloFaixaAudioAtual(nullptr, QStringLiteral("Estéreo"), nomear));

        // A rendition already loaded is selected by id; a new one is added.
        b.motor->valores.insert(QStringLiteral("track-list/count"), QStringLiteral("2"));
        b.motor->valores.insert(QStringLiteral("track-list/1/type"), QStringLiteral("audio"));
        b.motor->valores.insert(QStringLiteral("track-list/1/external-filename"),
                                servidor.base() + QStringLiteral("/cdn/x/a/en.m3u8"));
        b.motor->valores.insert(QStringLiteral("track-list/1/id"), QStringLiteral("7"));
        // Rendition 1 is the EN audio. Its address matches the external file name of entry 1, so
        // the engine is told to select id 7, not index 1, and the file is not added a second time.
        aguardar(b.controlador->escolherAudio(QStringLiteral("hls-a:1")));
        QCOMPARE(b.motor->registo.constLast(), QStringLiteral("set aid=7"));
        QCOMPARE(b.controlador->indiceAudioHls(), 1);
        aguardar(b.controlador->escolherLegenda(QStringLiteral("hls-s:0")));
        // No entry of the track list is this subtitle, so it is added with "select", which loads
        // and shows it in one command. Name and language go along as the new track's labels.
        QCOMPARE(b.motor->registo.constLast(), QStringLiteral("cmd sub-add|") + servidor.base() +
                                                   QStringLiteral("/cdn/x/s/pt.m3u8|select|Leg|pt"));
        QCOMPARE(b.controlador->indiceLegendaHls(), 0);
        // There is no rendition 9. An unknown id must leave the engine alone, which the unchanged
        // log length shows.
        const auto antes = b.motor->registo.size();
        aguardar(b.controlador->escolherAudio(QStringLiteral("hls-a:9")));
        QCOMPARE(b.motor->registo.size(), antes);

        // The cap moves to the 720 variant from the current position, keeping the audio choice.
        Q_EMIT b.motor->posicaoMudou(42.0);
        aguardar(b.controlador->definirAlturaMaxima(720));
        QCOMPARE(b.controlador->varianteAtual()->altura, 720);
        // The audio appended for the new load is EN, chosen above, and not the playlist's default
        // PT.
        QVERIFY(b.motor->entradas(QStringLiteral("cmd change-list"))
                    .constLast()
                    .endsWith(QStringLiteral("/cdn/x/a/en.m3u8")));
        QVERIFY(b.motor->entradas(QStringLiteral("load"))
                    .constLast()
                    .endsWith(QStringLiteral("/cdn/x/720/index.m3u8@42")));
        // The subtitle has to follow the load, since loading a new file drops the external tracks
        // added to the previous one.
        QVERIFY(
            b.motor->registo.constLast().startsWith(QStringLiteral("cmd sub-add|"))); // subtitle re-selected

        // Turning subtitles off forgets the rendition for the next switch.
        aguardar(b.controlador->escolherLegenda(std::nullopt));
        QCOMPARE(b.motor->registo.constLast(), QStringLiteral("set sid=no"));
        QVERIFY(!b.controlador->indiceLegendaHls());
        aguardar(b.controlador->definirAlturaMaxima(0));
        // The last request is the load itself. With the subtitle choice forgotten, no sub-add
        // comes after it as it did in the switch before.
        QVERIFY(b.motor->registo.constLast().startsWith(QStringLiteral("load ")));
        // The address was read as a master, so it must not be on the list of addresses that skip
        // the fetch.
        QVERIFY(!b.controlador->eNaoMestra(endereco));
    }

    void mestraNoLimiteDeTamanho_data() {
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("lida");
        QTest::newRow("2 MiB") << 0 << true;
        QTest::newRow("2 MiB + 1") << 1 << false;
    }
    void mestraNoLimiteDeTamanho() {
        QFETCH(int, extra);
        QFETCH(bool, lida);
        QByteArray corpo = mestra();
        // Pads with line feeds, which are blank lines to a playlist, so the content stays valid
        // and the size alone decides. With extra 0 the body has exactly tamanhoMaximoMestra bytes
        // and is accepted; one byte more and it is not.
        corpo += QByteArray(tamanhoMaximoMestra - corpo.size() + extra, '\n');
        QCOMPARE(corpo.size(), tamanhoMaximoMestra + extra);
        ServidorTeste servidor;
        servidor.responder(QStringLiteral("/m.m3u8"),
                           RespostaTeste::texto(corpo, "application/vnd.apple.mpegurl"));
        Banco b;
        const QUrl url = servidor.url(QStringLiteral("/m.m3u8"));
        aguardar(b.controlador->abrir(url, false));
        QCOMPARE(b.controlador->mestraHls().has_value(), lida);
        QCOMPARE(b.controlador->eNaoMestra(url), !lida);
        if (!lida) {
            // A playlist that was not accepted is no failure of the open: the engine gets the
            // original address and may make what it can of it.
            QCOMPARE(b.motor->registo.constLast(), QStringLiteral("load ") + url.toString());
            // Known not to be a master: the next open loads it without a fetch.
            aguardar(b.controlador->abrir(url, false));
            // One request in total over two opens shows that the second went by the remembered
            // answer.
            QCOMPARE(servidor.pedidosPara(QStringLiteral("/m.m3u8")).size(), 1);
        }
    }

    // Two opens overlap and the later one must win, however late the earlier one's playlist
    // arrives.
    void aberturaUltrapassadaDesiste() {
        ServidorTeste servidor;
        RespostaTeste lenta = RespostaTeste::texto(mestra(), "application/vnd.apple.mpegurl");
        // The delay keeps the first open waiting for its playlist while the second runs to its
        // end.
        lenta.atrasoMs = 300;
        servidor.responder(QStringLiteral("/lenta.m3u8"), lenta);
        Banco b;
        // Kept as a task and not awaited here, so that both are under way at once.
        auto primeira = b.controlador->abrir(servidor.url(QStringLiteral("/lenta.m3u8")), false);
        aguardar(b.controlador->abrir(QUrl(QStringLiteral("http://x.test/outro.mp4")), false));
        // The first open is awaited before the log is read. Without this the test could end before
        // the late playlist arrives and would prove nothing about it.
        aguardar(std::move(primeira));
        QCOMPARE(b.motor->entradas(QStringLiteral("load")),
                 QStringList{QStringLiteral("load http://x.test/outro.mp4")});
        // An open that gave up has learnt nothing about its address, so it must not mark it as a
        // non-master; a later open still has to fetch it.
        QVERIFY(!b.controlador->eNaoMestra(servidor.url(QStringLiteral("/lenta.m3u8"))));
        QVERIFY(!b.controlador->mestraHls());
    }

    // An open sends every request, the load included, without waiting for the
    // engine's replies in between (the engine keeps their order): each wait
    // would be a turn of an event loop that a busy screen holds up.
    void aberturaNaoEsperaPelasRespostas_data() {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<bool>("aoVivo");
        QTest::addColumn<QStringList>("esperado"); // "{base}" stands for the server's address
        // The server has no reply set up for /live/1.ts. None is needed, since a direct address is
        // passed to the fake engine without being fetched.
        QTest::newRow("direta, ao vivo")
            << "/live/1.ts" << true
            << QStringList{"set cache-secs=8.0", "set cache-pause-wait=1.5", "set demuxer-max-bytes=16MiB",
                           QStringLiteral("set stream-lavf-o=") + QLatin1String(opcoesReligar),
                           "cmd change-list|audio-files|clr|", "load {base}/live/1.ts"};
        QTest::newRow("mestra, com áudio à parte")
            << "/canal/master.m3u8" << false
            << QStringList{"set cache-secs=50.0",
                           "set cache-pause-wait=3.0",
                           "set demuxer-max-bytes=64MiB",
                           "set stream-lavf-o=",
                           "cmd change-list|audio-files|clr|",
                           "cmd change-list|audio-files|append|{base}/canal/a/pt.m3u8",
                           "load {base}/canal/1080/index.m3u8"};
    }
    void aberturaNaoEsperaPelasRespostas() {
        QFETCH(QString, caminho);
        QFETCH(bool, aoVivo);
        QFETCH(QStringList, esperado);
        ServidorTeste servidor;
        servidor.responder(QStringLiteral("/canal/master.m3u8"),
                           RespostaTeste::texto(mestra(), "application/vnd.apple.mpegurl"));
        esperado.replaceInStrings(QStringLiteral("{base}"), servidor.base());
        Banco b;
        aguardar(b.controlador->definirAlturaMaxima(0)); // the engine's own set-up is done
        // Drops the entries of the engine's set-up, so the whole log can be compared with the row.
        b.motor->registo.clear();
        // From here the engine takes requests but holds back its replies. If the open waited for
        // one of them, the log would stop short of the expected length and the wait below would
        // time out.
        b.motor->reterRespostas = true;
        auto abertura = b.controlador->abrir(servidor.url(caminho), aoVivo);
        QTRY_COMPARE(b.motor->registo.size(), esperado.size());
        QCOMPARE(b.motor->registo, esperado);
        // The requests go out without waiting, yet the open itself is not done until the replies
        // are in, so whoever awaits it still learns of a failure.
        QVERIFY(!abertura.isReady());
        b.motor->libertarRespostas();
        aguardar(std::move(abertura));
        // Compared again after the replies, to show that they do not trigger further requests.
        QCOMPARE(b.motor->registo, esperado);
        // Sending the load does not make the state aTocar. That takes a report from the engine,
        // and the fake has emitted none.
        QCOMPARE(b.controlador->estado(), EstadoPlayer::aCarregar);
    }

    void operacoesSimplesEEstiloDeLegendas() {
        Banco b;
        b.motor->registo.clear();
        // Out-of-range values are clamped, not refused. Volume 1.5 is cut to 1.0 and written on
        // the engine's scale as 100, speed 8 becomes 4.0 and 0.1 becomes 0.25. The 83500 ms seek
        // is written in seconds with three decimals.
        aguardar(b.controlador->definirVolume(1.5));
        aguardar(b.controlador->definirVelocidade(8));
        aguardar(b.controlador->definirVelocidade(0.1));
        aguardar(b.controlador->procurar(83500ms));
        QCOMPARE(b.motor->registo,
                 QStringList({QStringLiteral("set volume=100"), QStringLiteral("set speed=4.0"),
                              QStringLiteral("set speed=0.25"), QStringLiteral("cmd seek|83.500|absolute")}));
        // A refused pause reaches the caller as an exception, unlike a refused buffer property,
        // which is skipped.
        b.motor->recusadas.insert(QStringLiteral("pause"));
        QVERIFY_THROWS_EXCEPTION(ErroMotor, aguardar(b.controlador->pausar()));

        b.motor->registo.clear();
        // The position counts upwards from the bottom while sub-pos counts downwards, so 0.4 gives
        // 100 - 40 = 60. Colours are alpha first: the 99 of the background is 153 of 255, or 60 %
        // opaque. The box takes the place of the shadow, whose offset goes to 0.
        aguardar(b.controlador->aplicarEstiloLegendas(CorLegenda::amarela, FundoLegenda::semitransparente,
                                                      0.4, 1.0));
        QCOMPARE(b.motor->registo,
                 QStringList({"set sub-ass-override=scale", "set sub-scale=1.0", "set sub-pos=60",
                              "set sub-color=#FFFFE600", "set sub-border-style=background-box",
                              "set sub-back-color=#99000000", "set sub-border-color=#99000000",
                              "set sub-border-size=3", "set sub-shadow-offset=0"}));
        b.motor->registo.clear();
        // Position -1.0 is clamped to 0 and gives sub-pos 100; scale 9.0 is clamped to 4.0.
        // Without a background the back colour is fully transparent, and an opaque black outline
        // with a shadow keeps the text readable on a bright picture.
        aguardar(b.controlador->aplicarEstiloLegendas(CorLegenda::branca, FundoLegenda::nenhum, -1.0, 9.0));
        QCOMPARE(b.motor->registo,
                 QStringList({"set sub-ass-override=scale", "set sub-scale=4.0", "set sub-pos=100",
                              "set sub-color=#FFFFFFFF", "set sub-border-style=outline-and-shadow",
                              "set sub-back-color=#00000000", "set sub-border-color=#FF000000",
                              "set sub-border-size=3", "set sub-shadow-offset=1"}));
    }

    // Applies a whole set of preferences to a controller with nothing open. The style is written
    // first and the buffer profile last, as the two positions read from the log show.
    void definicoesDeReproducaoAplicadasPorOrdem() {
        Banco b;
        b.motor->registo.clear();
        DefinicoesReproducao d;
        d.perfilBuffer = PerfilBuffer::estavel;
        d.qualidade = QualidadePreferida::ate720;
        d.posicaoLegenda = 0.1;
        // The last argument raises the subtitles on top of the stored position: 0.1 + 0.15 = 0.25,
        // and 100 - 25 = 75.
        aguardar(aplicarDefinicoesReproducao(b.controlador.get(), d, 0.15));
        QCOMPARE(b.motor->registo.at(2), QStringLiteral("set sub-pos=75"));
        QCOMPARE(b.controlador->alturaMaxima(), 720);
        QCOMPARE(b.controlador->perfilBuffer(), QStringLiteral("estavel"));
        // With no stream open the film figures apply, so "estavel" writes twice 64MiB.
        QCOMPARE(b.motor->registo.constLast(), QStringLiteral("set demuxer-max-bytes=128MiB"));
    }

    void informacaoDeVideoDoMotor() {
        Banco b;
        QSignalSpy spy(b.controlador.get(), &ControladorPlayer::estados);
        b.motor->valores.insert(QStringLiteral("container-fps"), QStringLiteral("25"));
        // The count is taken before the emission, so the property reads that the signal starts are
        // recognised as extra tasks.
        const int antes = tarefasEmCurso();
        Q_EMIT b.motor->parametrosVideoMudaram();
        // Once the reads the change started have ended and their queued work is delivered.
        assentarTarefas(antes);
        QVERIFY(!b.controlador->info()); // a frame rate alone is no information
        // The coded height is 1088 and the display height 1080, and the label has to use the
        // latter. The transfer "pq" is what makes the summary say HDR.
        b.motor->parametros = ParametrosVideo{1920, 1088, 1920, 1080, QStringLiteral("pq")};
        b.motor->valores.insert(QStringLiteral("video-format"), QStringLiteral("hevc"));
        b.motor->valores.insert(QStringLiteral("audio-codec-name"), QStringLiteral("eac3"));
        // "n/a" is not a number, so the container's frame rate cannot be used and the engine's
        // estimate of 50.0 takes its place.
        b.motor->valores.insert(QStringLiteral("container-fps"), QStringLiteral("n/a"));
        b.motor->valores.insert(QStringLiteral("estimated-vf-fps"), QStringLiteral("50.0"));
        // The bitrate arrives with a fraction and is kept as a whole number, 18,000,000, which the
        // summary shows as 18 Mbps.
        b.motor->valores.insert(QStringLiteral("video-bitrate"), QStringLiteral("18000000.4"));
        Q_EMIT b.motor->parametrosVideoMudaram();
        // The values are read after the signal, so the snapshot comes later. isEmpty has to be
        // tested first, because ultimo needs at least one emission.
        QTRY_VERIFY(!spy.isEmpty() && b.ultimo(spy).info);
        const auto info = b.ultimo(spy).info;
        QVERIFY(info);
        QCOMPARE(info->altura, 1080);
        QCOMPARE(info->mimeAudio, QStringLiteral("audio/eac3"));
        QCOMPARE(info->debitoVideo, 18'000'000);
        QCOMPARE(info->texto(), QStringLiteral("InfoVideo(HDR · 1080p · H.265 · 50 fps · 18 Mbps)"));
    }

    void rotulos_data() {
        QTest::addColumn<InfoVideo>("info");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("esperado");
        // Builds an InfoVideo with default values and lets f set the field under test, so a row
        // depends on nothing else.
        auto com = [](auto f) {
            InfoVideo i;
            f(i);
            return i;
        };
        // Heights near a common step take its name: 1088 reads 1080p and 500 reads 480p. The 479
        // below is under the 480 step and is shown as it is. A height of 0 means unknown and gives
        // no label.
        QTest::newRow("1088") << com([](InfoVideo &i) { i.altura = 1088; }) << "resolucao"
                              << "1080p";
        QTest::newRow("2160") << com([](InfoVideo &i) { i.altura = 2160; }) << "resolucao"
                              << "4K";
        QTest::newRow("479") << com([](InfoVideo &i) { i.altura = 479; }) << "resolucao"
                             << "479p";
        QTest::newRow("500") << com([](InfoVideo &i) { i.altura = 500; }) << "resolucao"
                             << "480p";
        QTest::newRow("0") << com([](InfoVideo &i) { i.altura = 0; }) << "resolucao"
                           << "<nada>";
        // The unit is chosen before rounding. 999,999 is below a million, so it stays in kbps, and
        // 999.999 then rounds to 1000.
        QTest::newRow("999999") << com([](InfoVideo &i) { i.debitoVideo = 999'999; }) << "debito"
                                << "1000 kbps";
        // A small figure keeps one decimal, 1.24 giving 1,2, while the 12.4 of the next row is
        // rounded to 12.
        QTest::newRow("1240000") << com([](InfoVideo &i) { i.debitoVideo = 1'240'000; }) << "debito"
                                 << "1,2 Mbps";
        QTest::newRow("12400000") << com([](InfoVideo &i) { i.debitoVideo = 12'400'000; }) << "debito"
                                  << "12 Mbps";
        // Up to two decimals: 23.976 gives 23,98, while 25.0 shows none and 29.995 counts as a
        // whole 30.
        QTest::newRow("23.976") << com([](InfoVideo &i) { i.fps = 23.976; }) << "fps"
                                << "23,98 fps";
        QTest::newRow("25") << com([](InfoVideo &i) { i.fps = 25.0; }) << "fps"
                            << "25 fps";
        QTest::newRow("29.995") << com([](InfoVideo &i) { i.fps = 29.995; }) << "fps"
                                << "30 fps";
        QTest::newRow("MPEG-L2") << com([](InfoVideo &i) { i.mimeAudio = QStringLiteral("audio/MPEG-L2"); })
                                 << "audio"
                                 << "MP2";
        // An unknown codec falls back to the part after the slash in capitals; a text without a
        // slash, as in the next row, is shown unchanged.
        QTest::newRow("x-unknown") << com([](InfoVideo &i) {
            i.mimeVideo = QStringLiteral("video/x-unknown");
        }) << "video"
                                   << "X-UNKNOWN";
        QTest::newRow("sem barra") << com([](InfoVideo &i) { i.mimeVideo = QStringLiteral("estranho"); })
                                   << "video"
                                   << "estranho";
        // With nothing known the summary is an empty text, whereas the single labels give no
        // value. The "<nada>" in the comparison keeps these two apart.
        QTest::newRow("resumo vazio") << InfoVideo{} << "resumo"
                                      << "";
        QTest::newRow("resumo 4K") << com([](InfoVideo &i) {
            i.hdr = true;
            i.altura = 2160;
            i.mimeVideo = mimeDeCodecVideo(QStringLiteral("hevc"));
            i.fps = 50;
            i.debitoVideo = 18'000'000;
        }) << "resumo"
                                   << "HDR · 4K · H.265 · 50 fps · 18 Mbps";
    }
    void rotulos() {
        QFETCH(InfoVideo, info);
        QFETCH(QString, rotulo);
        QFETCH(QString, esperado);
        // The decimal mark is handed in by the caller, so the labels do not depend on the system's
        // locale.
        const QString virgula = QStringLiteral(",");
        std::optional<QString> obtido;
        if (rotulo == QStringLiteral("resolucao"))
            obtido = info.rotuloResolucao();
        else if (rotulo == QStringLiteral("debito"))
            obtido = info.rotuloDebito(virgula);
        else if (rotulo == QStringLiteral("fps"))
            obtido = info.rotuloFps(virgula);
        else if (rotulo == QStringLiteral("audio"))
            obtido = info.rotuloCodecAudio();
        else if (rotulo == QStringLiteral("video"))
            obtido = info.rotuloCodecVideo();
        else
            obtido = info.resumo();
        QCOMPARE(obtido.value_or(QStringLiteral("<nada>")), esperado);
    }

    void rotulosDeFaixa() {
        const auto formatador = [](const QString &id) { return QStringLiteral("Faixa %1").arg(id); };
        // Six channels are shown as 5.1 and the language code is put in capitals. The track below
        // has no title, no language and a single channel, which leaves no part to show, so the
        // formatter names it by its id.
        QCOMPARE(
            rotuloFaixa(FaixaMedia{QStringLiteral("1"), QStringLiteral("Main"), QStringLiteral("por"), 6},
                        QStringLiteral("Estéreo"), formatador),
            QStringLiteral("Main · POR · 5.1"));
        QCOMPARE(rotuloFaixa(FaixaMedia{QStringLiteral("3"), QString(), QString(), 1},
                             QStringLiteral("Estéreo"), formatador),
                 QStringLiteral("Faixa 3"));
        QCOMPARE(separadorDecimal(QStringLiteral("pt")), QStringLiteral(","));
        QCOMPARE(separadorDecimal(QStringLiteral("en")), QStringLiteral("."));
        // Missing and empty parts are left out without leaving a separator behind.
        QCOMPARE(juntarRotulos({std::nullopt, QString(), QStringLiteral("a")}, QStringLiteral("-")),
                 QStringLiteral("a"));
        // With no part left at all, the second argument itself comes back.
        QCOMPARE(juntarRotulos({std::nullopt}, QStringLiteral("-")), QStringLiteral("-"));
    }

    void saidaDeVideoVemDoAnfitriao() {
        inicializarMotorMedia();
        // The engine library needs the C numeric locale, because it reads and writes numbers such
        // as 4.8 with a dot. A comma here would break the values sent as text.
        QCOMPARE(QString::fromLatin1(std::localeconv()->decimal_point), QStringLiteral("."));
        ServicosNativos servicos;
        // Three ways of having no usable output lead to the same nula: no host at all, a service
        // registered as null, and further down a service that reports no OpenGL. Rendering is
        // picked when a service is there and answers yes.
        QCOMPARE(saidaVideoDoAnfitriao(nullptr), MotorMpv::Saida::nula);
        servicos.registar(QLatin1String(nomesServicos::saidaVideo), nullptr);
        QCOMPARE(saidaVideoDoAnfitriao(&servicos), MotorMpv::Saida::nula);
        SaidaVideoFalsa saida;
        servicos.registar(QLatin1String(nomesServicos::saidaVideo), &saida);
        QCOMPARE(saidaVideoDoAnfitriao(&servicos), MotorMpv::Saida::render);
        saida.gl = false;
        QCOMPARE(saidaVideoDoAnfitriao(&servicos), MotorMpv::Saida::nula);
    }

    // The engine's report of an end is the same for a finished file and a cut
    // one: what the engine says of its input decides, and the length only when
    // one is known.
    void fimDoStream_data() {
        QTest::addColumn<bool>("aoVivo");
        QTest::addColumn<QString>("duracao");
        QTest::addColumn<QString>("falha");
        QTest::addColumn<bool>("terminado");
        QTest::newRow("sem duração, fim limpo") << false << QString() << QString() << true;
        QTest::newRow("sem duração, entrada falhou")
            << false << QString() << QStringLiteral("http: Stream ends prematurely at 5, should be 9")
            << false;
        // The position equals the length here and it is still a failure: a reported input error
        // outweighs having reached the end. The row after differs just in having no error and
        // counts as finished.
        QTest::newRow("no fim da duração, entrada falhou")
            << false << QStringLiteral("100.0") << QStringLiteral("tcp: Connection refused") << false;
        QTest::newRow("no fim da duração") << false << QStringLiteral("100.0") << QString() << true;
        QTest::newRow("ao vivo sem falha") << true << QString() << QString() << false;
    }
    void fimDoStream() {
        QFETCH(bool, aoVivo);
        QFETCH(QString, duracao);
        QFETCH(QString, falha);
        QFETCH(bool, terminado);
        Banco b;
        QSignalSpy spy(b.controlador.get(), &ControladorPlayer::estados);
        aguardar(b.controlador->abrir(QUrl(QStringLiteral("http://x.test/filme.ts")), aoVivo));
        b.motor->valores.insert(QStringLiteral("time-pos"), QStringLiteral("100.0"));
        // An empty column leaves the property out of the fake's values instead of setting it to
        // empty text, which stands for an engine that knows no length.
        if (!duracao.isEmpty()) {
            b.motor->valores.insert(QStringLiteral("duration"), duracao);
        }
        if (!falha.isEmpty()) {
            b.motor->falha = falha;
        }
        Q_EMIT b.motor->concluidoMudou(true);
        // Deciding about the end takes questions to the engine, so the test waits for the state to
        // leave aCarregar instead of reading it at once.
        QVERIFY(esperarQue([&] { return b.controlador->estado() != EstadoPlayer::aCarregar; }, 20000));
        const InstantaneoPlayer i = b.ultimo(spy);
        QCOMPARE(i.estado, terminado ? EstadoPlayer::terminado : EstadoPlayer::erro);
        QCOMPARE(i.erro.has_value(), !terminado);
        if (!terminado) {
            QCOMPARE(i.erro->tipo, TipoErroReproducao::interrompida);
            // The error carries the engine's own words about its input. In the live row there are
            // none, and the message is expected to be empty.
            QCOMPARE(i.erro->mensagem, falha);
        }
    }

    // Whether the engine's length is the media's: a stream of unknown size that
    // cannot seek, or seeks only inside the cache, reports how far it has read.
    void duracaoEstimadaOuConhecida_data() {
        QTest::addColumn<QString>("tamanho");
        QTest::addColumn<QString>("procura");
        QTest::addColumn<QString>("parcial");
        QTest::addColumn<bool>("estimada");
        const QString sim = QStringLiteral("yes");
        const QString nao = QStringLiteral("no");
        // An estimate takes two things together: no size, and either no seeking or seeking inside
        // the cache alone. A known size or real seeking makes the length count as known, and so
        // does an engine that answers none of the questions.
        QTest::newRow("sem tamanho, não procura") << QString() << nao << nao << true;
        QTest::newRow("sem tamanho, só na cache") << QString() << sim << sim << true;
        QTest::newRow("com tamanho, não procura") << QStringLiteral("1048576") << nao << nao << false;
        QTest::newRow("sem tamanho, procura de verdade") << QString() << sim << nao << false;
        QTest::newRow("o motor não diz") << QString() << QString() << QString() << false;
    }
    void duracaoEstimadaOuConhecida() {
        QFETCH(QString, tamanho);
        QFETCH(QString, procura);
        QFETCH(QString, parcial);
        QFETCH(bool, estimada);
        Banco b;
        QSignalSpy spy(b.controlador.get(), &ControladorPlayer::estados);
        aguardar(b.controlador->abrir(QUrl(QStringLiteral("http://x.test/filme.ts")), false));
        // Until the stream says what it is, a length is only a guess.
        QVERIFY(b.ultimo(spy).duracaoEstimada);
        if (!tamanho.isEmpty()) {
            b.motor->valores.insert(QStringLiteral("file-size"), tamanho);
        }
        if (!procura.isEmpty()) {
            b.motor->valores.insert(QStringLiteral("seekable"), procura);
        }
        if (!parcial.isEmpty()) {
            b.motor->valores.insert(QStringLiteral("partially-seekable"), parcial);
        }
        const int antes = tarefasEmCurso();
        Q_EMIT b.motor->duracaoMudou(60.0);
        // The flag is true from the open on, so rows that expect true pass this wait immediately.
        // That is why it is compared again below, after the reads have ended.
        QVERIFY(esperarQue([&] { return b.ultimo(spy).duracaoEstimada == estimada; }, 20000));
        QCOMPARE(b.ultimo(spy).duracao, 60s);
        // It stays so once the reads the change started have ended.
        assentarTarefas(antes);
        QCOMPARE(b.ultimo(spy).duracaoEstimada, estimada);
        // A new stream starts over.
        aguardar(b.controlador->abrir(QUrl(QStringLiteral("http://x.test/outro.mp4")), false));
        QVERIFY(b.ultimo(spy).duracaoEstimada);
    }

    void esquemasDeRede_data() {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<bool>("aceite");
        // "HTTPS" in capitals is among the accepted ones: QUrl turns the scheme to lower case, so
        // the comparison does not depend on how a list spells it.
        for (const char *e :
             {"rtmp://cdn.test/live/canal", "rtmps://cdn.test/live/canal", "rtsp://cam.test:554/s",
              "rtsps://cam.test/s", "mms://radio.test/fm", "mmsh://radio.test/fm", "udp://@239.0.0.1:1234",
              "rtp://239.0.0.2:5004", "srt://cdn.test:9000", "HTTPS://cdn.test/a.ts"}) {
            QTest::newRow(e) << QString::fromLatin1(e) << true;
        }
        // These are refused although several of them name a host, such as ftp and tcp. Having a
        // host is not enough; the scheme itself has to be an accepted one.
        for (const char *e :
             {"lavf://http://x.test/a", "memory://abc", "fd://3", "smb://nas/f.mkv", "ftp://x.test/a.ts",
              "concat:a|b", "mf://x.test/*.jpg", "null://", "tcp://x.test:1"}) {
            QTest::newRow(e) << QString::fromLatin1(e) << false;
        }
    }
    void esquemasDeRede() {
        QFETCH(QString, endereco);
        QFETCH(bool, aceite);
        Banco b;
        QSignalSpy spy(b.controlador.get(), &ControladorPlayer::estados);
        aguardar(b.controlador->abrir(QUrl(endereco), true));
        QCOMPARE(b.motor->entradas(QStringLiteral("load")).size(), aceite ? 1 : 0);
        if (!aceite) {
            QCOMPARE(b.ultimo(spy).erro->tipo, TipoErroReproducao::enderecoRecusado);
            // The message holds the scheme alone, for example "smb", so the rest of the address
            // does not end up in an error text.
            QCOMPARE(b.ultimo(spy).erro->mensagem, QUrl(endereco).scheme());
        }
    }

    void separarCabecalhos_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QStringList>("cabecalhos");
        QTest::newRow("sem sufixo") << QStringLiteral("http://x.test/a.ts?token=1")
                                    << QStringLiteral("http://x.test/a.ts?token=1") << QStringList();
        // With bars between the entries, an "&" belongs to the value: the Referer keeps its
        // "?a=1&b=2" whole.
        QTest::newRow("barras")
            << QStringLiteral(
                   "http://x.test/live/a.ts|Referer=http://r.test/p?a=1&b=2|User-Agent=VLC/3.0 (Linux)")
            << QStringLiteral("http://x.test/live/a.ts")
            << QStringList{QStringLiteral("Referer: http://r.test/p?a=1&b=2"),
                           QStringLiteral("User-Agent: VLC/3.0 (Linux)")};
        // Here one suffix holds several entries joined by "&". Names and values are split first
        // and decoded afterwards: %2F becomes a slash and %20 a space, and an encoded "&" could
        // not be taken for a separator.
        QTest::newRow("e comercial, codificado")
            << QStringLiteral("http://x.test/"
                              "a.m3u8?t=9|User-Agent=Mozilla%2F5.0%20X&Referer=http%3A%2F%2Fr.test%2F&X-"
                              "Forwarded-For=1.2.3.4")
            << QStringLiteral("http://x.test/a.m3u8?t=9")
            << QStringList{QStringLiteral("User-Agent: Mozilla/5.0 X"),
                           QStringLiteral("Referer: http://r.test/"),
                           QStringLiteral("X-Forwarded-For: 1.2.3.4")};
        // "Má" is not a valid header name, and the Origin value decodes to a line break that would
        // start a header line of its own, so both entries are dropped whole. The cookie is cut at
        // its first "=", which leaves "s=1" as the value.
        QTest::newRow("nome inválido e quebra de linha")
            << QStringLiteral("http://x.test/a.ts|Má=1|Origin=http://o.test%0D%0AX: y|Cookie=s=1")
            << QStringLiteral("http://x.test/a.ts") << QStringList{QStringLiteral("Cookie: s=1")};
    }
    void separarCabecalhos() {
        QFETCH(QString, lista);
        QFETCH(QString, endereco);
        QFETCH(QStringList, cabecalhos);
        // The zuna:: prefix is needed, because inside the class the plain name finds this test
        // slot and not the function under test.
        const EnderecoStream r = zuna::separarCabecalhos(QUrl(lista));
        QCOMPARE(r.endereco, QUrl(endereco));
        QStringList obtidos;
        // Joined in the order they came, so the comparison covers the order of the headers too.
        for (const auto &[nome, valor] : r.cabecalhos) {
            obtidos.append(nome + QStringLiteral(": ") + valor);
        }
        QCOMPARE(obtidos, cabecalhos);
    }

    void cabecalhosDaListaSoNesteCarregamento() {
        ServidorTeste servidor;
        servidor.responder(QStringLiteral("/canal/master.m3u8"),
                           RespostaTeste::texto(mestra(), "application/vnd.apple.mpegurl"));
        Banco b;
        const QString sufixo = QStringLiteral("|Referer=http://r.test/|User-Agent=VLC/3.0|X-Token=abc123");
        aguardar(b.controlador->abrir(QUrl(QStringLiteral("http://x.test/live/a.ts") + sufixo), true));
        // The fake logs a load's headers in square brackets after the address. The suffix itself
        // must be gone from the address.
        QCOMPARE(b.motor->registo.constLast(),
                 QStringLiteral("load http://x.test/live/a.ts [Referer: http://r.test/|User-Agent: "
                                "VLC/3.0|X-Token: abc123]"));
        // The value of a custom header can be a credential, so the engine is also handed it as one
        // of its secrets.
        QVERIFY(b.motor->segredos.contains(QStringLiteral("abc123")));

        // The master fetch of that load sends them too; the variant's load carries them on.
        aguardar(b.controlador->abrir(
            QUrl(servidor.url(QStringLiteral("/canal/master.m3u8")).toString() + sufixo), false));
        const auto pedido = servidor.pedidosPara(QStringLiteral("/canal/master.m3u8")).at(0);
        // The list's user agent replaces the application's own on the playlist request, instead of
        // being sent next to it.
        QCOMPARE(pedido.cabecalho("User-Agent"), QByteArray("VLC/3.0"));
        QCOMPARE(pedido.cabecalho("Referer"), QByteArray("http://r.test/"));
        QCOMPARE(pedido.cabecalho("X-Token"), QByteArray("abc123"));
        QVERIFY(b.controlador->mestraHls());
        QVERIFY(b.motor->registo.constLast().endsWith(QStringLiteral(
            "/canal/1080/index.m3u8 [Referer: http://r.test/|User-Agent: VLC/3.0|X-Token: abc123]")));

        // The next open without a suffix sends none.
        aguardar(b.controlador->abrir(QUrl(QStringLiteral("http://x.test/b.ts")), true));
        // No brackets at all: headers belong to one load, and one list entry's must not be sent to
        // the next entry's server.
        QCOMPARE(b.motor->registo.constLast(), QStringLiteral("load http://x.test/b.ts"));
    }

    void errosLevamOTextoDoMotorEOTipo() {
        Banco b;
        QSignalSpy spy(b.controlador.get(), &ControladorPlayer::estados);
        // The path holds an account name and a password. The engine's message below names the
        // account on its own, outside any address, so removing addresses from the text would not
        // be enough: the parts of the opened path have to be replaced by "***" wherever they
        // stand.
        aguardar(b.controlador->abrir(
            QUrl(QStringLiteral("http://painel.test:8080/live/joao.silva/pa'ssWORD9/7.ts")), true));
        Q_EMIT b.motor->erroOcorreu(QStringLiteral("loading failed: HTTP error 403 joao.silva"));
        // Copied out of the snapshot, so that the message and type can be changed below to go
        // through the other texts.
        ErroReproducao erro = *b.ultimo(spy).erro;
        QCOMPARE(erro.tipo, TipoErroReproducao::motor);
        QCOMPARE(erro.mensagem, QStringLiteral("loading failed: HTTP error 403 ***"));
        QCOMPARE(textoTipoErroReproducao(erro.tipo), QStringLiteral("TipoErroReproducao.motor"));

        // The screens put it in the interface language when they show it.
        const auto pt = criarLocalizacoesGeradas(QStringLiteral("pt"));
        const auto en = criarLocalizacoesGeradas(QStringLiteral("en"));
        QCOMPARE(
            textoErroReproducao(erro, *pt),
            QStringLiteral("Não foi possível reproduzir este vídeo (loading failed: HTTP error 403 ***)."));
        QCOMPARE(textoErroReproducao(erro, *en),
                 QStringLiteral("Couldn't play this video (loading failed: HTTP error 403 ***)."));
        // Without a message there is nothing to put in brackets, and the general text is used
        // instead.
        erro.mensagem.clear();
        QCOMPARE(textoErroReproducao(erro, *en), en->naoFoiPossivelReproduzirTenteMaisTarde());
        erro.tipo = TipoErroReproducao::interrompida;
        QCOMPARE(textoErroReproducao(erro, *pt), QStringLiteral("A transmissão foi interrompida."));
        erro.tipo = TipoErroReproducao::enderecoRecusado;
        QCOMPARE(textoErroReproducao(erro, *en), en->estaFonteNaoAbreAquiExperimenteUma());

        aguardar(b.controlador->abrir(QUrl(QStringLiteral("file:///etc/passwd")), false));
        QCOMPARE(b.ultimo(spy).erro->tipo, TipoErroReproducao::enderecoRecusado);
        // For a refused address the text names the scheme and leaves out the local path.
        QCOMPARE(b.ultimo(spy).erro->texto(), QStringLiteral("ErroReproducao(file [libmpv])"));
    }

    // Redirects of the master fetch are followed wherever they lead on the web,
    // https to http included, up to five of them.
    void mestraSegueRedirecionamentos_data() {
        QTest::addColumn<bool>("https");
        QTest::addColumn<int>("saltos");
        QTest::addColumn<bool>("lida");
        QTest::newRow("https para http") << true << 1 << true;
        QTest::newRow("cinco saltos") << false << 5 << true;
        QTest::newRow("seis saltos") << false << 6 << false;
    }
    void mestraSegueRedirecionamentos() {
        QFETCH(bool, https);
        QFETCH(int, saltos);
        QFETCH(bool, lida);
        // The test's own certificate is added to the process-wide TLS defaults, as the
        // controller's fetch offers no way here to hand it one. The earlier defaults are kept for
        // putting back.
        const CertificadoTeste certificado = gerarCertificadoTeste();
        QSslConfiguration confianca = QSslConfiguration::defaultConfiguration();
        const QSslConfiguration original = confianca;
        confianca.addCaCertificate(certificado.certificado);
        QSslConfiguration::setDefaultConfiguration(confianca);
        ServidorTeste simples;
        ServidorTeste seguro(certificado.configuracaoServidor());
        simples.responder(QStringLiteral("/cdn/master.m3u8"),
                          RespostaTeste::texto(mestra(), "application/vnd.apple.mpegurl"));
        // The origin's redirect is the first hop; each /salto/k after it one more.
        const auto salto = [&](int k) {
            return k > saltos ? simples.url(QStringLiteral("/cdn/master.m3u8"))
                              : simples.url(QStringLiteral("/salto/%1").arg(k));
        };
        for (int k = 2; k <= saltos; ++k) {
            simples.responder(QStringLiteral("/salto/%1").arg(k), redirecionar(salto(k + 1).toString()));
        }
        // In the https row the first address alone lies on the TLS server. The rest is on the
        // plain one, so the single hop goes from https to http.
        ServidorTeste &origem = https ? seguro : simples;
        origem.responder(QStringLiteral("/canal.m3u8"), redirecionar(salto(2).toString()));
        Banco b;
        aguardar(b.controlador->abrir(origem.url(QStringLiteral("/canal.m3u8")), false));
        // Put back before the comparisons, because a failing QCOMPARE returns from the function
        // and would leave the changed defaults to the tests that follow.
        QSslConfiguration::setDefaultConfiguration(original);
        QCOMPARE(b.controlador->mestraHls().has_value(), lida);
        if (lida) {
            // Relative variant addresses resolve against where the redirects ended.
            QCOMPARE(b.controlador->varianteAtual()->endereco,
                     simples.url(QStringLiteral("/cdn/1080/index.m3u8")));
        }
    }

    // A hop within the list's origin keeps every header; once the redirects
    // leave it, the cookie and the authorization stay behind and the rest go on.
    void identidadeNaoSegueParaOutraOrigem() {
        ServidorTeste origem;
        ServidorTeste outra;
        outra.responder(QStringLiteral("/cdn/master.m3u8"),
                        RespostaTeste::texto(mestra(), "application/vnd.apple.mpegurl"));
        // The first hop is a bare path and stays on this server; the second leads to the other
        // one. The headers seen at both stops are compared below.
        origem.responder(QStringLiteral("/canal.m3u8"), redirecionar(QStringLiteral("/mesma.m3u8")));
        origem.responder(QStringLiteral("/mesma.m3u8"),
                         redirecionar(outra.url(QStringLiteral("/cdn/master.m3u8")).toString()));
        Banco b;
        const QString sufixo = QStringLiteral("|Cookie=s=1|Authorization=Bearer abc|X-Token=t");
        aguardar(b.controlador->abrir(
            QUrl(origem.url(QStringLiteral("/canal.m3u8")).toString() + sufixo), false));
        QVERIFY(b.controlador->mestraHls());
        const auto mesma = origem.pedidosPara(QStringLiteral("/mesma.m3u8")).at(0);
        QCOMPARE(mesma.cabecalho("Cookie"), QByteArray("s=1"));
        QCOMPARE(mesma.cabecalho("Authorization"), QByteArray("Bearer abc"));
        const auto fora = outra.pedidosPara(QStringLiteral("/cdn/master.m3u8")).at(0);
        QCOMPARE(fora.cabecalho("Cookie"), QByteArray());
        QCOMPARE(fora.cabecalho("Authorization"), QByteArray());
        // X-Token does go along: dropping the headers altogether at a new origin would break lists
        // whose media server asks for them.
        QCOMPARE(fora.cabecalho("X-Token"), QByteArray("t"));
    }

    // While this thread is busy the network stack holds at most the master's
    // limit: an endless body is not read into memory behind the player's back.
    void mestraComCorpoSemFim() {
        // The body is made of line feeds in blocks of 64 KiB, so it has no content that would let
        // the reader stop early on its own account.
        ServidorSemFim semFim("HTTP/1.1 200 OK\r\nContent-Type: application/vnd.apple.mpegurl",
                              QByteArray(64 * 1024, '\n'), 256LL * 1024 * 1024);
        const QUrl url = semFim.url(QStringLiteral("/sem-fim.m3u8"));
        Banco b;
        auto abertura = b.controlador->abrir(url, false);
        // The thread busy, not waiting: what the network stack takes meanwhile is the point.
        QThread::msleep(1500);
        // Taken before the server is stopped. The bound of 32 MB is well above the playlist limit,
        // which leaves room for the socket buffers on both ends, and far below what a local
        // connection carries in a second and a half.
        const qint64 mb = semFim.enviados() / (1024 * 1024);
        semFim.parar();
        // Once the server has stopped, the fetch can end and the open can finish.
        aguardar(std::move(abertura));
        QVERIFY2(mb < 32, qPrintable(QStringLiteral("%1 MB lidos pela rede durante a pausa").arg(mb)));
        // No master from it: the address itself is loaded.
        QVERIFY(!b.controlador->mestraHls());
        QVERIFY(b.controlador->eNaoMestra(url));
        QCOMPARE(b.motor->registo.constLast(), QStringLiteral("load ") + url.toString());
    }

    // What the engine still reports of a stopped file (it was already on its
    // way when the stop was asked) leaves the player stopped; the same report
    // after the next open counts again.
    void relatoDoMotorDepoisDaParagem_data() {
        QTest::addColumn<QString>("relato");
        QTest::addColumn<EstadoPlayer>("depoisDeAbrir");
        QTest::newRow("a tocar") << QStringLiteral("a tocar") << EstadoPlayer::aTocar;
        QTest::newRow("em pausa") << QStringLiteral("em pausa") << EstadoPlayer::emPausa;
        QTest::newRow("primeiro quadro") << QStringLiteral("primeiro quadro") << EstadoPlayer::aTocar;
        QTest::newRow("a carregar") << QStringLiteral("a carregar") << EstadoPlayer::aCarregar;
        // This row ends as terminado because the test sets position and duration both to 60.0
        // before it reports the end.
        QTest::newRow("fim") << QStringLiteral("fim") << EstadoPlayer::terminado;
        QTest::newRow("falha") << QStringLiteral("falha") << EstadoPlayer::erro;
    }

    void relatoDoMotorDepoisDaParagem() {
        QFETCH(QString, relato);
        QFETCH(EstadoPlayer, depoisDeAbrir);
        Banco b;
        const QUrl filme(QStringLiteral("http://x.test/filme.mp4"));
        aguardar(b.controlador->abrir(filme, false));
        // Needed by the "primeiro quadro" row, whose report is the end of buffering: it leads to
        // aTocar if the engine says it is playing.
        b.motor->tocar = true;
        b.motor->valores.insert(QStringLiteral("time-pos"), QStringLiteral("60.0"));
        b.motor->valores.insert(QStringLiteral("duration"), QStringLiteral("60.0"));
        Q_EMIT b.motor->aReproduzirMudou(true);
        QCOMPARE(b.controlador->estado(), EstadoPlayer::aTocar);
        // Emits the row's report and then waits until the tasks it started have ended. Without
        // that wait an answer arriving late could change the state after the comparison.
        auto relatar = [&] {
            const int antes = tarefasEmCurso();
            if (relato == u"a tocar") {
                Q_EMIT b.motor->aReproduzirMudou(true);
            } else if (relato == u"em pausa") {
                Q_EMIT b.motor->aReproduzirMudou(false);
            } else if (relato == u"primeiro quadro") {
                Q_EMIT b.motor->aCarregarMudou(false);
            } else if (relato == u"a carregar") {
                Q_EMIT b.motor->aCarregarMudou(true);
            } else if (relato == u"fim") {
                Q_EMIT b.motor->concluidoMudou(true);
            } else {
                Q_EMIT b.motor->erroOcorreu(QStringLiteral("loading failed"));
            }
            assentarTarefas(antes);
        };

        aguardar(b.controlador->parar());
        // Set up after the stop, so it records what the report causes and nothing from the
        // playback before.
        QSignalSpy spy(b.controlador.get(), &ControladorPlayer::estados);
        relatar();
        QCOMPARE(b.controlador->estado(), EstadoPlayer::parado);
        // Snapshots are allowed after the stop, but none may show a state other than parado. A
        // view that follows the signal would otherwise come back to life.
        for (const auto &emissao : std::as_const(spy)) {
            QCOMPARE(emissao.at(0).value<InstantaneoPlayer>().estado, EstadoPlayer::parado);
        }

        aguardar(b.controlador->abrir(filme, false));
        relatar();
        QCOMPARE(b.controlador->estado(), depoisDeAbrir);
    }

    // The counter goes up by one for the open and by one for the stop, so a load held back by the
    // engine cannot come through after either.
    void paragemEAberturaEsquecemOCarregamentoRetido() {
        Banco b;
        aguardar(b.controlador->abrir(QUrl(QStringLiteral("http://x.test/a.ts")), true));
        QCOMPARE(b.motor->esquecimentos, 1);
        aguardar(b.controlador->parar());
        QCOMPARE(b.motor->esquecimentos, 2);
    }

    void gestorCriaUmaVezEGuardaOEndereco() {
        RelogioTeste relogio;
        int criados = 0;
        // The factory fails on its first call (1 > 0 throws and leaves 0) and works from the
        // second on, so one manager goes through both a failure and a recovery.
        int falhas = 1;
        MotorFalso *motor = nullptr;
        AjustesSessaoPlayer ajustes;
        ajustes.definirVelocidade(1.5);
        GestorPlayer gestor(
            &ajustes,
            [&]() -> ControladorPlayer * {
                if (falhas-- > 0) {
                    throw ErroMotor("sem libmpv");
                }
                ++criados;
                auto m = std::make_unique<MotorFalso>();
                motor = m.get();
                return new ControladorPlayer(std::move(m));
            },
            true, &relogio);
        // A failed creation gives a null player and a readable text instead of an exception. It is
        // not final either: the next use tries the factory again.
        QVERIFY(!gestor.obterPlayer());
        QCOMPARE(gestor.textoErroCriacao(), QStringLiteral("sem libmpv"));
        aguardar(gestor.preabrirStream(QUrl(QStringLiteral("http://x.test/a.ts")), true));
        // Moves the clock between the two opens, so that the click time compared below can only be
        // the second one's.
        relogio.avancarMs(250);
        aguardar(gestor.preabrirStream(QUrl(QStringLiteral("http://x.test/b.ts")), true));
        // Two opens, one player: the second reuses what the first created. The text of the earlier
        // failure stays readable after the success.
        QCOMPARE(criados, 1);
        QCOMPARE(gestor.textoErroCriacao(), QStringLiteral("sem libmpv"));
        QCOMPARE(gestor.enderecoPreaberto(), QUrl(QStringLiteral("http://x.test/b.ts")));
        QCOMPARE(gestor.momentoClique(), relogio.agoraMicros());
        // The last two requests come after the load's own: each open ends by applying the
        // session's volume and speed, here the 1.5 set on ajustes.
        QCOMPARE(motor->registo.mid(motor->registo.size() - 2),
                 QStringList({QStringLiteral("set volume=100"), QStringLiteral("set speed=1.5")}));

        // A failing open is swallowed: the address is forgotten, the click time kept.
        motor->recusadas.insert(QStringLiteral("volume"));
        aguardar(gestor.preabrirStream(QUrl(QStringLiteral("http://x.test/c.ts")), true));
        QVERIFY(!gestor.enderecoPreaberto());
        QCOMPARE(gestor.momentoClique(), relogio.agoraMicros());

        aguardar(gestor.libertar());
        QVERIFY(!gestor.momentoClique());
        // Releasing stops the engine, and the log is read through the borrowed pointer, so this
        // line relies on the engine still being there after libertar.
        QCOMPARE(motor->registo.constLast(), QStringLiteral("cmd stop"));

        GestorPlayer inativo(
            nullptr, [] { return nullptr; }, false);
        QVERIFY(!inativo.obterPlayer());
    }

    void ecraFicaAcordadoEnquantoToca() {
        // Records each request as well as the latest state, so the test can spot repeated requests
        // and not just a wrong result. It is declared before the manager and therefore outlives
        // it.
        struct EcraFalso : ServicoEcraAcordado {
            QList<bool> pedidos;
            bool ligado = false;
            void manterAcordado(bool l) override {
                pedidos << l;
                ligado = l;
            }
            bool acordado() const override { return ligado; }
        } ecra;
        GestorPlayer gestor(
            nullptr, [] { return new ControladorPlayer(std::make_unique<MotorFalso>()); }, true);
        gestor.definirEcraAcordado(&ecra);
        ControladorPlayer *player = gestor.obterPlayer();
        QVERIFY(player);
        // Emits the controller's own signal, passing by its state machine. The manager is thus
        // tested on the published snapshots alone, without a stream.
        auto publicar = [player](EstadoPlayer estado) {
            InstantaneoPlayer i;
            i.estado = estado;
            Q_EMIT player->estados(i);
        };
        publicar(EstadoPlayer::aCarregar);
        publicar(EstadoPlayer::aTocar);
        // Two snapshots, one request: the screen is asked when the wish changes, not on each
        // snapshot.
        QCOMPARE(ecra.pedidos, QList<bool>({true}));
        publicar(EstadoPlayer::emPausa);
        publicar(EstadoPlayer::aTocar);
        publicar(EstadoPlayer::terminado);
        // Pausing lets the screen go, playing takes it again and the end lets it go, one request
        // each.
        QCOMPARE(ecra.pedidos, QList<bool>({true, false, true, false}));
        // Takes the screen once more, so that libertar has something to give back.
        publicar(EstadoPlayer::aTocar);
        aguardar(gestor.libertar());
        QVERIFY(!ecra.ligado);
        QVERIFY(!gestor.ecraAcordado());
    }
};

// Runs the tests on a QCoreApplication, which is enough for events, timers and the network and
// needs no display. The moc file has to be included below it because classes with Q_OBJECT are
// defined in this source file itself.
QTEST_GUILESS_MAIN(TestePlayerControlador)
#include "teste_player_controlador.moc"
