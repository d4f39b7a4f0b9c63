// The playback controller over the real libmpv (no picture, no sound device)
// on media generated with ffmpeg and served from 127.0.0.1: states, position,
// variant choice under the quality cap, tracks, labels and the failure states.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "certificado_teste.h"
#include "core/tarefas.h"
#include "esperas_teste.h"
#include "midia_teste.h"
#include "player/controlador_player.h"
#include "player/motor_mpv.h"
#include "utilitarios_teste.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;
using namespace std::chrono_literals;

namespace {

struct Sessao {
    const int tarefasAntes = tarefasEmCurso();
    std::unique_ptr<ControladorPlayer> controlador;
    QStringList diario; // one line per published snapshot

    Sessao() {
        controlador = std::make_unique<ControladorPlayer>(
            std::make_unique<MotorMpv>(MotorMpv::Opcoes{MotorMpv::Saida::nula, true}));
        QObject::connect(controlador.get(), &ControladorPlayer::estados, controlador.get(),
                         [this](const InstantaneoPlayer &i) {
                             QString linha = textoEstadoPlayer(i.estado);
                             if (i.erro) {
                                 linha += QLatin1Char(' ') + i.erro->texto();
                             }
                             if (diario.isEmpty() || diario.constLast() != linha) {
                                 diario.append(linha);
                             }
                         });
    }
    ~Sessao() {
        // The engine drops the requests it has not answered when it goes, and
        // never resumes them: a stop first lets the controller's reads finish.
        try {
            aguardar(controlador->parar());
        } catch (const std::exception &) {
        }
        // The engine goes with the controller: every read it started ends first.
        if (!QTest::qWaitFor([this] { return tarefasEmCurso() <= tarefasAntes; }, esperaLonga)) {
            QTest::qFail("leituras do controlador ainda em curso no fim da sessão", __FILE__, __LINE__);
        }
        rodarCiclo();
    }
    InstantaneoPlayer ultimo() const { return controlador->ultimoInstantaneo(); }
    bool esperarEstado(EstadoPlayer e, int limiteMs = 15000) {
        const bool ok = esperarQue([&] { return controlador->estado() == e; }, limiteMs);
        if (!ok) {
            qWarning() << "estados:" << diario;
        }
        return ok;
    }
    // The engine decodes the variant of `altura` lines (a switch ends with its first frames).
    bool esperarVarianteDescodificada(int altura) {
        return esperarQue(
            [&] {
                const auto v = aguardar(controlador->varianteDescodificada());
                return v && v->altura == altura;
            },
            15000);
    }
};

// The program's diagnostic lines while a test runs, each also passed on.
QStringList linhasDiagnostico;
QtMessageHandler anterior = nullptr;
void capturarDiagnostico(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto) {
    if (qstrcmp(contexto.category, "zuna.diagnostico") == 0) {
        linhasDiagnostico.append(texto);
    }
    if (anterior) {
        anterior(tipo, contexto, texto);
    }
}

// Whether something listens on 127.0.0.1:`porta` (the kernel's socket table).
bool aEscutar(quint16 porta) {
    QFile tabela(QStringLiteral("/proc/net/tcp"));
    if (!tabela.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray local = "0100007F:" + QByteArray::number(porta, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &linha : tabela.readAll().split('\n')) {
        const QList<QByteArray> campos = linha.simplified().split(' ');
        if (campos.size() > 3 && campos.at(1) == local && campos.at(3) == "0A") {
            return true;
        }
    }
    return false;
}

// A port nothing listens on right now.
quint16 portaLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace

class TestePlayerMpv : public QObject {
    Q_OBJECT

    QTemporaryDir pasta_;
    std::unique_ptr<ServidorTeste> servidor_;
    std::shared_ptr<ServicoMidia> servico_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(pasta_.isValid());
        gerarMidiaTeste(pasta_.path());
    }

    void init() {
        servidor_ = std::make_unique<ServidorTeste>();
        servico_ = std::make_shared<ServicoMidia>();
        servico_->pasta = pasta_.path();
        servirMidia(*servidor_, servico_);
    }

    void cleanup() { servidor_.reset(); }

    void ficheiroMp4TocaProcuraETermina() {
        Sessao s;
        QSignalSpy publicados(s.controlador.get(), &ControladorPlayer::estados);
        auto abertura = s.controlador->abrir(servidor_->url(QStringLiteral("/filme.mp4")), false);
        // The loading snapshot goes out before any engine call.
        QVERIFY(publicados.size() >= 1);
        const auto primeiro = publicados.at(0).at(0).value<InstantaneoPlayer>();
        QCOMPARE(primeiro.estado, EstadoPlayer::aCarregar);
        QCOMPARE(primeiro.posicao, Duracao{0});
        QVERIFY(!primeiro.info);
        aguardar(std::move(abertura));

        QVERIFY(s.esperarEstado(EstadoPlayer::aTocar));
        QVERIFY(esperarQue([&] { return s.ultimo().posicao > 300ms; }, 20000));
        QVERIFY(esperarQue([&] { return s.ultimo().info.has_value(); }, 20000));
        QVERIFY(qAbs(s.ultimo().duracao.count() - 6'000'000) < 200'000);
        const InfoVideo info = *s.ultimo().info;
        QCOMPARE(info.altura, 240);
        QCOMPARE(info.largura, 320);
        QCOMPARE(info.rotuloCodecVideo(), QStringLiteral("H.264"));
        QCOMPARE(info.rotuloCodecAudio(), QStringLiteral("AAC"));
        QVERIFY2(info.resumo().startsWith(QStringLiteral("240p · H.264 · 25 fps")),
                 qPrintable(info.resumo()));

        QVERIFY(esperarQue([&] { return !s.controlador->faixasAudio().isEmpty(); }, 20000));
        QCOMPARE(s.controlador->faixasAudio().size(), 1);
        QCOMPARE(s.controlador->faixasAudio().at(0).codec, QStringLiteral("aac"));
        QCOMPARE(s.controlador->faixasAudio().at(0).canais, 1);
        QVERIFY(s.controlador->faixasLegenda().isEmpty());

        aguardar(s.controlador->pausar());
        QVERIFY(s.esperarEstado(EstadoPlayer::emPausa));
        aguardar(s.controlador->procurar(4500ms));
        QVERIFY(esperarQue([&] { return s.ultimo().posicao >= 4400ms; }, 20000));
        aguardar(s.controlador->reproduzir());
        QVERIFY(s.esperarEstado(EstadoPlayer::terminado));
        QVERIFY(!s.diario.join(QLatin1Char('\n')).contains(QStringLiteral("erro")));

        const auto pedidos = servidor_->pedidosPara(QStringLiteral("/filme.mp4"));
        QVERIFY(!pedidos.isEmpty());
        QCOMPARE(pedidos.at(0).cabecalho("User-Agent"), QByteArray("DiduZivo/1.0 (Windows)"));
    }

    void hlsEscolheVariantePeloLimiteETrocaAoMudar() {
        Sessao s;
        aguardar(s.controlador->definirAlturaMaxima(720));
        aguardar(s.controlador->abrir(servidor_->url(QStringLiteral("/hls/master.m3u8")), false));
        QVERIFY(s.controlador->varianteAtual());
        QCOMPARE(s.controlador->varianteAtual()->altura, 720);
        QCOMPARE(s.controlador->varianteAtual()->endereco, servidor_->url(QStringLiteral("/hls/v720.m3u8")));
        QVERIFY(s.esperarEstado(EstadoPlayer::aTocar));
        QCOMPARE(aguardar(s.controlador->varianteDescodificada())->altura, 720);
        const auto mestras = servidor_->pedidosPara(QStringLiteral("/hls/master.m3u8"));
        QCOMPARE(mestras.size(), 1);
        QCOMPARE(mestras.at(0).cabecalho("User-Agent"), QByteArray("DiduZivo/1.0 (Windows)"));

        // The default audio rendition plays beside the variant; the list shows the renditions.
        QVERIFY(!servidor_->pedidosPara(QStringLiteral("/hls/audio/por.m3u8")).isEmpty());
        QVERIFY(esperarQue([&] { return s.controlador->faixasAudio().size() == 2; }, 20000));
        const auto audios = s.controlador->faixasAudio();
        QCOMPARE(audios.at(0).id, QStringLiteral("hls-a:0"));
        QCOMPARE(audios.at(0).titulo, QStringLiteral("Português"));
        QVERIFY(audios.at(0).predefinida);
        QCOMPARE(audios.at(1).id, QStringLiteral("hls-a:1"));
        const auto nomeFaixa = [](const QString &id) { return QStringLiteral("Faixa ") + id; };
        QCOMPARE(rotuloFaixa(audios.at(0), QStringLiteral("Estéreo"), nomeFaixa),
                 QStringLiteral("Português · POR · Estéreo"));
        QCOMPARE(rotuloFaixa(audios.at(1), QStringLiteral("Estéreo"), nomeFaixa),
                 QStringLiteral("English · ENG · 5.1"));
        QCOMPARE(s.controlador->indiceAudioHls(), 0);

        aguardar(s.controlador->escolherAudio(QStringLiteral("hls-a:1")));
        QCOMPARE(s.controlador->indiceAudioHls(), 1);
        QVERIFY(esperarQue(
            [&] { return !servidor_->pedidosPara(QStringLiteral("/hls/audio/eng.m3u8")).isEmpty(); }, 20000));

        // Lifting the cap moves to the 1080 variant, keeping the chosen audio.
        aguardar(s.controlador->definirAlturaMaxima(0));
        QCOMPARE(s.controlador->varianteAtual()->altura, 1080);
        QVERIFY(s.esperarVarianteDescodificada(1080));
        QCOMPARE(s.controlador->indiceAudioHls(), 1);

        // A cap no variant fits takes the lowest; a track report with the same variant reloads nothing.
        const auto pedidos720 = servidor_->pedidosPara(QStringLiteral("/hls/v720.m3u8")).size();
        aguardar(s.controlador->definirAlturaMaxima(480));
        QCOMPARE(s.controlador->varianteAtual()->altura, 720);
        QVERIFY(s.esperarVarianteDescodificada(720));
        const auto depoisDaTroca = servidor_->pedidosPara(QStringLiteral("/hls/v720.m3u8")).size();
        QVERIFY(depoisDaTroca > pedidos720);
        // Nothing must be asked again. A reload is the controller's doing, in the
        // call or in a task of its own (each track report checks the cap again),
        // and it names the variant it opens before it asks the engine.
        linhasDiagnostico.clear();
        anterior = qInstallMessageHandler(capturarDiagnostico);
        aguardar(s.controlador->definirAlturaMaxima(720));
        const bool assente = QTest::qWaitFor([&s] { return tarefasEmCurso() <= s.tarefasAntes; }, esperaLonga);
        qInstallMessageHandler(anterior);
        QVERIFY(assente);
        QVERIFY2(!linhasDiagnostico.join(QLatin1Char('\n')).contains(QStringLiteral("variante HLS")),
                 qPrintable(linhasDiagnostico.join(QLatin1Char('\n'))));
        QCOMPARE(servidor_->pedidosPara(QStringLiteral("/hls/v720.m3u8")).size(), depoisDaTroca);
        qInfo() << "estados HLS:" << s.diario;
    }

    void streamQueTocaDaLugarAOutroQueEsperaPelaMestra() {
        // The next stream's master playlist takes a while to come: the one that
        // plays is closed meanwhile, and the next one then plays as any other,
        // with no end or failure of the old one reported on the way.
        Sessao s;
        aguardar(s.controlador->definirAlturaMaxima(720));
        aguardar(s.controlador->abrir(servidor_->url(QStringLiteral("/live/index.m3u8")), true));
        QVERIFY(s.esperarEstado(EstadoPlayer::aTocar));
        const QUrl devagar = servidor_->url(QStringLiteral("/hls/master.m3u8?devagar=1"));
        servico_->intercetar = [devagar](const PedidoRecebido &p) -> std::optional<RespostaTeste> {
            if (p.caminho() != QStringLiteral("/hls/master.m3u8") || p.url.hasQuery()) {
                return std::nullopt;
            }
            RespostaTeste r = RespostaTeste::redirecao(devagar);
            r.atrasoMs = 400;
            return r;
        };
        const qsizetype antes = s.diario.size();
        aguardar(s.controlador->abrir(servidor_->url(QStringLiteral("/hls/master.m3u8")), false));
        QVERIFY(s.controlador->varianteAtual());
        QCOMPARE(s.controlador->varianteAtual()->altura, 720);
        QVERIFY(s.esperarEstado(EstadoPlayer::aTocar));
        QCOMPARE(aguardar(s.controlador->varianteDescodificada())->altura, 720);
        // It goes on playing: nothing meant for the old stream lands on it.
        const Duracao jaTocado = s.ultimo().posicao;
        QVERIFY(esperarQue([&] { return s.ultimo().posicao > jaTocado + 500ms; }, 20000));
        const QString depois = s.diario.mid(antes).join(QLatin1Char('\n'));
        QVERIFY2(!depois.contains(QStringLiteral("erro")) && !depois.contains(QStringLiteral("terminado")),
                 qPrintable(depois));
    }

    // The load that waits for a slow master playlist goes out only while its
    // open is still the one asked for.
    void mestraLentaSoCarregaParaOPedidoAtual_data() {
        QTest::addColumn<QString>("depois");
        QTest::newRow("nada") << QStringLiteral("nada");
        QTest::newRow("parar") << QStringLiteral("parar");
        QTest::newRow("outro stream") << QStringLiteral("outro");
        QTest::newRow("outro limite de qualidade") << QStringLiteral("limite");
    }
    void mestraLentaSoCarregaParaOPedidoAtual() {
        QFETCH(QString, depois);
        Sessao s;
        aguardar(s.controlador->definirAlturaMaxima(720));
        ServidorTeste *servidor = servidor_.get();
        servico_->intercetar = [servidor](const PedidoRecebido &p) -> std::optional<RespostaTeste> {
            if (p.caminho() != QStringLiteral("/hls/master.m3u8")) {
                return std::nullopt;
            }
            RespostaTeste r = RespostaTeste::texto(mestraTeste(*servidor), "application/vnd.apple.mpegurl");
            r.atrasoMs = 400;
            return r;
        };
        auto abertura = s.controlador->abrir(servidor_->url(QStringLiteral("/hls/master.m3u8")), false);
        QVERIFY(esperarQue(
            [&] { return !servidor_->pedidosPara(QStringLiteral("/hls/master.m3u8")).isEmpty(); }, 5000));
        if (depois == QStringLiteral("parar")) {
            aguardar(s.controlador->parar());
        } else if (depois == QStringLiteral("outro")) {
            aguardar(s.controlador->abrir(servidor_->url(QStringLiteral("/filme.mp4")), false));
        } else if (depois == QStringLiteral("limite")) {
            aguardar(s.controlador->definirAlturaMaxima(1080));
        }
        aguardar(std::move(abertura));
        if (depois == QStringLiteral("limite")) {
            // The variant plays by the cap in force when the playlist came, not the one at the ask.
            QVERIFY(s.esperarEstado(EstadoPlayer::aTocar));
            QCOMPARE(s.controlador->varianteAtual()->altura, 1080);
            QVERIFY(s.esperarVarianteDescodificada(1080));
            return;
        }
        const bool esperado = depois == QStringLiteral("nada");
        const bool variantePedida =
            esperarQue([&] { return !servidor_->pedidosPara(QStringLiteral("/hls/v720.m3u8")).isEmpty(); },
                       esperado ? 15000 : 1500);
        QCOMPARE(variantePedida, esperado);
        if (depois == QStringLiteral("nada")) {
            QVERIFY(s.esperarEstado(EstadoPlayer::aTocar));
            QCOMPARE(s.controlador->varianteAtual()->altura, 720);
            QCOMPARE(s.controlador->indiceAudioHls(), std::optional<int>(0));
            QVERIFY(!servidor_->pedidosPara(QStringLiteral("/hls/audio/por.m3u8")).isEmpty());
        } else if (depois == QStringLiteral("parar")) {
            QCOMPARE(s.controlador->estado(), EstadoPlayer::parado);
            QVERIFY(!s.controlador->varianteAtual());
        } else {
            QVERIFY(s.esperarEstado(EstadoPlayer::aTocar));
            QVERIFY(!s.controlador->varianteAtual());
        }
    }

    void aoVivoTocaEFalhaQuandoOServidorPara() {
        Sessao s;
        aguardar(s.controlador->abrir(servidor_->url(QStringLiteral("/live/index.m3u8")), true, 0, 3s));
        // A media playlist is no master: marked, then opened directly.
        QVERIFY(s.controlador->eNaoMestra(servidor_->url(QStringLiteral("/live/index.m3u8"))));
        QVERIFY(!s.controlador->mestraHls());
        QVERIFY(s.esperarEstado(EstadoPlayer::aTocar));
        QVERIFY(s.ultimo().aoVivo);
        const Duracao antes = s.ultimo().posicao;
        QVERIFY(esperarQue([&] { return s.ultimo().posicao > antes + 500ms; }, 20000));
        QVERIFY(servidor_->pedidosPara(QStringLiteral("/live/index.m3u8")).size() >= 1);

        servico_->intercetar = [](const PedidoRecebido &) {
            RespostaTeste r;
            r.fecharSemResposta = true;
            return std::optional<RespostaTeste>(r);
        };
        QVERIFY(s.esperarEstado(EstadoPlayer::erro, 40000));
        QVERIFY(s.ultimo().erro);
        QCOMPARE(s.ultimo().erro->origem, QStringLiteral("libmpv"));
        QCOMPARE(s.ultimo().buffer, Duracao{0});
        QVERIFY(!s.diario.contains(QStringLiteral("EstadoPlayer.terminado")));
        qInfo() << "estados ao vivo:" << s.diario;
    }

    void servidorQueParaAMeioNaoContaComoFim() {
        auto pedidos = std::make_shared<int>(0);
        const QString ficheiro = pasta_.path() + QStringLiteral("/filme.mp4");
        servico_->intercetar = [pedidos, ficheiro](const PedidoRecebido &p) -> std::optional<RespostaTeste> {
            if (p.caminho() != QStringLiteral("/filme.mp4")) {
                return std::nullopt;
            }
            RespostaTeste r;
            if ((*pedidos)++ == 0) {
                QFile f(ficheiro);
                f.open(QIODevice::ReadOnly);
                r = RespostaTeste::texto(f.readAll(), "video/mp4");
                r.cortarCorpoApos = r.corpo.size() * 45 / 100;
            } else {
                r.fecharSemResposta = true;
            }
            return r;
        };
        Sessao s;
        aguardar(s.controlador->abrir(servidor_->url(QStringLiteral("/filme.mp4")), false));
        QVERIFY(s.esperarEstado(EstadoPlayer::erro, 40000));
        QVERIFY(s.ultimo().erro);
        QVERIFY(!s.diario.contains(QStringLiteral("EstadoPlayer.terminado")));
        qInfo() << "estados corte:" << s.diario;
    }

    // A load held back until the engine's picture exists belongs to the stream
    // that asked for it: a stop, or any newer open, drops it.
    void carregamentoRetidoSoParaOPedidoAtual_data() {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("carregado"); // what the engine fetches once it loads
        QTest::addColumn<QString>("depois");
        // An HLS master playlist is read before the load, which then waits for
        // the surface as any other.
        for (const auto &[endereco, carregado] :
             {std::pair{"/filme.mp4", "/filme.mp4"}, std::pair{"/hls/master.m3u8", "/hls/v1080.m3u8"}}) {
            const QString e = QString::fromLatin1(endereco);
            const QString c = QString::fromLatin1(carregado);
            QTest::addRow("%s nada", endereco) << e << c << QStringLiteral("nada");
            QTest::addRow("%s parar", endereco) << e << c << QStringLiteral("parar");
            QTest::addRow("%s abertura recusada", endereco) << e << c << QStringLiteral("recusada");
        }
    }
    void carregamentoRetidoSoParaOPedidoAtual() {
        QFETCH(QString, endereco);
        QFETCH(QString, carregado);
        QFETCH(QString, depois);
        auto motor = std::make_unique<MotorMpv>(MotorMpv::Opcoes{MotorMpv::Saida::render, true});
        const std::shared_ptr<LigacaoRender> ligacao = motor->ligacaoRender();
        ControladorPlayer controlador(std::move(motor));
        aguardar(controlador.abrir(servidor_->url(endereco), false));
        // Nothing is fetched before there is a surface: the load is held back, and
        // the engine's playlist, read after anything the open asked of it, is empty.
        QCOMPARE(aguardar(controlador.motor()->lerPropriedade(QStringLiteral("playlist-count"))),
                 std::optional<QString>(QStringLiteral("0")));
        QVERIFY(servidor_->pedidosPara(carregado).isEmpty()); // no surface yet
        if (depois == QStringLiteral("parar")) {
            aguardar(controlador.parar());
        } else if (depois == QStringLiteral("recusada")) {
            aguardar(controlador.abrir(QUrl(QStringLiteral("file:///tmp/outro.mp4")), false));
        }
        // The video surface comes up and makes its render context.
        ligacao->definirContextoRender(true);
        // Waiting for what must not happen takes less time than for what must.
        const bool esperado = depois == QStringLiteral("nada");
        const bool pedido =
            esperarQue([&] { return !servidor_->pedidosPara(carregado).isEmpty(); }, esperado ? 15000 : 1500);
        QCOMPARE(pedido, esperado);
        if (depois == QStringLiteral("parar")) {
            QCOMPARE(controlador.estado(), EstadoPlayer::parado);
        }
    }

    // An on-demand MPEG-TS sent in chunks carries no length: only the engine
    // can tell its real end from a dropped connection.
    void fimDeStreamDeTamanhoDesconhecido_data() {
        QTest::addColumn<bool>("cortado");
        QTest::newRow("até ao fim") << false;
        QTest::newRow("cortado a meio") << true;
    }
    void fimDeStreamDeTamanhoDesconhecido() {
        QFETCH(bool, cortado);
        QFile ficheiro(pasta_.path() + QStringLiteral("/filme.ts"));
        QVERIFY(ficheiro.open(QIODevice::ReadOnly));
        const QByteArray ts = ficheiro.readAll();
        auto pedidos = std::make_shared<int>(0);
        servico_->intercetar = [ts, cortado,
                                pedidos](const PedidoRecebido &p) -> std::optional<RespostaTeste> {
            if (p.caminho() != QStringLiteral("/vod/filme.ts")) {
                return std::nullopt;
            }
            RespostaTeste r;
            if ((*pedidos)++ > 0 && cortado) {
                r.fecharSemResposta = true; // the server is gone for the reconnects too
                return r;
            }
            r = RespostaTeste::texto(ts, "video/mp2t");
            r.emPedacos = true;
            if (cortado) {
                r.cortarCorpoApos = ts.size() * 45 / 100;
            }
            return r;
        };
        Sessao s;
        aguardar(s.controlador->abrir(servidor_->url(QStringLiteral("/vod/filme.ts")), false));
        QVERIFY(s.esperarEstado(cortado ? EstadoPlayer::erro : EstadoPlayer::terminado, 40000));
        if (cortado) {
            QCOMPARE(s.ultimo().erro->tipo, TipoErroReproducao::interrompida);
            QVERIFY(!s.ultimo().erro->mensagem.isEmpty()); // what the engine said of its input
            QVERIFY(!s.diario.contains(QStringLiteral("EstadoPlayer.terminado")));
        } else {
            QVERIFY2(!s.diario.join(QLatin1Char('\n')).contains(QStringLiteral("erro")),
                     qPrintable(s.diario.join(QLatin1Char('\n'))));
        }
        qInfo() << "estados:" << s.diario;
    }

    void cabecalhosDaListaChegamAoServidor() {
        Sessao s;
        const QUrl comSufixo(
            servidor_->url(QStringLiteral("/filme.mp4")).toString() +
            QStringLiteral("|Referer=http://portal.test/?a=1&b=2|User-Agent=Teste/2.0 (Zuna)"));
        aguardar(s.controlador->abrir(comSufixo, false));
        QVERIFY(s.esperarEstado(EstadoPlayer::aTocar));
        const auto pedidos = servidor_->pedidosPara(QStringLiteral("/filme.mp4"));
        QVERIFY(!pedidos.isEmpty());
        QCOMPARE(pedidos.at(0).cabecalho("User-Agent"), QByteArray("Teste/2.0 (Zuna)"));
        QCOMPARE(pedidos.at(0).cabecalho("Referer"), QByteArray("http://portal.test/?a=1&b=2"));

        // They belong to that load alone: the next one goes with the player's own agent.
        servidor_->limparPedidos();
        aguardar(s.controlador->abrir(servidor_->url(QStringLiteral("/filme.mp4")), false));
        QVERIFY(esperarQue([&] { return !servidor_->pedidosPara(QStringLiteral("/filme.mp4")).isEmpty(); },
                           20000));
        const auto seguinte = servidor_->pedidosPara(QStringLiteral("/filme.mp4")).at(0);
        QCOMPARE(seguinte.cabecalho("User-Agent"), QByteArray("DiduZivo/1.0 (Windows)"));
        QVERIFY(!seguinte.temCabecalho("Referer"));
    }

    void rtmpTocaDoServidorLocal() {
        // ffmpeg itself serves the film over RTMP, as a channel's origin would.
        const quint16 porta = portaLivre();
        const QString url = QStringLiteral("rtmp://127.0.0.1:%1/live/canal").arg(porta);
        QProcess origem;
        origem.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        origem.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                      QStringLiteral("-re"), QStringLiteral("-i"),
                      pasta_.path() + QStringLiteral("/filme.mp4"), QStringLiteral("-c"),
                      QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("flv"),
                      QStringLiteral("-listen"), QStringLiteral("1"), url});
        const auto parar = qScopeGuard([&origem] {
            origem.kill();
            origem.waitForFinished();
        });
        QVERIFY(origem.waitForStarted());
        // It serves one client only: watch for its socket instead of knocking on it.
        QVERIFY(esperarQue([porta] { return aEscutar(porta); }, 20000));
        Sessao s;
        aguardar(s.controlador->abrir(QUrl(url), true));
        QVERIFY(s.esperarEstado(EstadoPlayer::aTocar, 20000));
        QVERIFY(esperarQue([&] { return s.ultimo().info.has_value(); }, 20000));
        QCOMPARE(s.ultimo().info->altura, 240);
        aguardar(s.controlador->parar());
    }

    // Stream addresses carry the panel account: the engine checks the server's
    // certificate against the system's store, as the program's own requests do.
    void certificadoQueOSistemaNaoConheceERecusado() {
        const CertificadoTeste certificado = gerarCertificadoTeste();
        ServidorTeste seguro(certificado.configuracaoServidor());
        servirMidia(seguro, servico_);
        Sessao s;
        aguardar(s.controlador->abrir(seguro.url(QStringLiteral("/filme.mp4")), false));
        QVERIFY(s.esperarEstado(EstadoPlayer::erro));
        QVERIFY(seguro.pedidosPara(QStringLiteral("/filme.mp4")).isEmpty()); // no request went over it
        QVERIFY(!s.diario.contains(QStringLiteral("EstadoPlayer.aTocar")));

        // The same server once its certificate is trusted: the check was all that stood in the way.
        QTemporaryFile confianca;
        QVERIFY(confianca.open());
        confianca.write(certificado.pem);
        confianca.flush();
        aguardar(
            s.controlador->motor()->definirPropriedade(QStringLiteral("tls-ca-file"), confianca.fileName()));
        aguardar(s.controlador->abrir(seguro.url(QStringLiteral("/filme.mp4")), false));
        QVERIFY(s.esperarEstado(EstadoPlayer::aTocar));
    }

    void linhasDoMotorSemCredenciais() {
        // A panel that names the account in its refusal, as some do in their status line.
        QTcpServer painel;
        QVERIFY(painel.listen(QHostAddress::LocalHost, 0));
        connect(&painel, &QTcpServer::newConnection, &painel, [&painel] {
            QTcpSocket *s = painel.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [s] {
                s->readAll();
                s->write("HTTP/1.1 403 Conta joao.silva pa'ssWORD9 suspensa\r\nContent-Length: 0\r\n"
                         "Connection: close\r\n\r\n");
                s->disconnectFromHost();
            });
        });
        linhasDiagnostico.clear();
        anterior = qInstallMessageHandler(capturarDiagnostico);
        Sessao s;
        aguardar(
            s.controlador->abrir(QUrl(QStringLiteral("http://127.0.0.1:%1/live/joao.silva/pa'ssWORD9/7.ts")
                                          .arg(painel.serverPort())),
                                 true));
        const bool erro = s.esperarEstado(EstadoPlayer::erro);
        qInstallMessageHandler(anterior);
        QVERIFY(erro);
        const QString linhas = linhasDiagnostico.join(QLatin1Char('\n'));
        QVERIFY2(linhas.contains(QStringLiteral("403")), qPrintable(linhas)); // the engine did report it
        QVERIFY2(!linhas.contains(QStringLiteral("joao.silva")) &&
                     !linhas.contains(QStringLiteral("ssWORD9")),
                 qPrintable(linhas));
        QVERIFY(!s.ultimo().erro->mensagem.contains(QStringLiteral("ssWORD9")));
    }

    void enderecosQueFalham_data() {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<bool>("hls");
        QTest::newRow("mp4 404") << QStringLiteral("/nada.mp4") << false;
        QTest::newRow("hls 404") << QStringLiteral("/nada/index.m3u8") << true;
    }
    void enderecosQueFalham() {
        QFETCH(QString, caminho);
        QFETCH(bool, hls);
        Sessao s;
        const QUrl url = servidor_->url(caminho);
        aguardar(s.controlador->abrir(url, false));
        QVERIFY(s.esperarEstado(EstadoPlayer::erro));
        QCOMPARE(s.ultimo().erro->tipo, TipoErroReproducao::motor);
        QVERIFY(!s.ultimo().erro->mensagem.isEmpty());
        QCOMPARE(s.controlador->eNaoMestra(url), hls);
    }

    // A request the engine had not answered when it went: a stop got what it
    // asked for (nothing plays any more), anything else failed.
    void pedidoPorResponderQuandoOMotorVai_data() {
        QTest::addColumn<QStringList>("comando");
        QTest::addColumn<bool>("falha");
        QTest::newRow("parar") << QStringList{QStringLiteral("stop")} << false;
        QTest::newRow("outro comando") << QStringList{QStringLiteral("seek"), QStringLiteral("0")} << true;
    }
    void pedidoPorResponderQuandoOMotorVai() {
        QFETCH(QStringList, comando);
        QFETCH(bool, falha);
        auto motor = std::make_unique<MotorMpv>(MotorMpv::Opcoes{MotorMpv::Saida::nula, true});
        // The reply only comes on a later turn of the event loop: the engine goes first.
        QCoro::Task<> tarefa = motor->comando(comando);
        motor.reset();
        bool falhou = false;
        try {
            aguardar(std::move(tarefa));
        } catch (const ErroMotor &) {
            falhou = true;
        }
        QCOMPARE(falhou, falha);
    }

    void enderecosLocaisNuncaChegamAoMotor() {
        Sessao s;
        QFile local(pasta_.path() + QStringLiteral("/filme.mp4"));
        aguardar(s.controlador->abrir(QUrl::fromLocalFile(local.fileName()), false));
        QCOMPARE(s.controlador->estado(), EstadoPlayer::erro);
        QVERIFY(s.ultimo().erro->mensagem.contains(QStringLiteral("file")));
        // The error holds: nothing reached the engine, whose events would move it
        // on. Its playlist, read after anything the open asked of it, is empty.
        QCOMPARE(aguardar(s.controlador->motor()->lerPropriedade(QStringLiteral("playlist-count"))),
                 std::optional<QString>(QStringLiteral("0")));
        QCOMPARE(s.controlador->estado(), EstadoPlayer::erro);

        // A playlist from the network naming local segments plays nothing of them.
        const QByteArray lista =
            "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" +
            QUrl::fromLocalFile(pasta_.path() + QStringLiteral("/live/seg0.ts")).toEncoded() +
            "\n#EXT-X-ENDLIST\n";
        servico_->intercetar = [lista](const PedidoRecebido &p) -> std::optional<RespostaTeste> {
            if (p.caminho() == QStringLiteral("/local/index.m3u8")) {
                return RespostaTeste::texto(lista, "application/vnd.apple.mpegurl");
            }
            return std::nullopt;
        };
        aguardar(s.controlador->abrir(servidor_->url(QStringLiteral("/local/index.m3u8")), false));
        QVERIFY(s.esperarEstado(EstadoPlayer::erro));
        QVERIFY(!s.diario.contains(QStringLiteral("EstadoPlayer.aTocar")));
    }
};

QTEST_GUILESS_MAIN(TestePlayerMpv)
#include "teste_player_mpv.moc"
