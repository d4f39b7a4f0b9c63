// The player screen's state without a window: attaching to the shared player
// (a pre-opened channel is not opened twice), the failures it shows, the back
// keys, full screen, the controls' 6 s hiding on the test clock, the screen's
// key handler, the channel number, and the reconnection loop with its notices.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "assentar_tarefas.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "core/gestor_janela.h"
#include "core/tarefas.h"
#include "escopo_teste.h"
#include "janela_falsa.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "motor_falso.h"
#include "net/cliente_http_contador.h"
#include "platform/servicos_nativos.h"
#include "player/controlador_player.h"
#include "player/gestor_player.h"
#include "player/medidor_metricas_player.h"
#include "player/services/armazem_metricas_player.h"
#include "profiles/historico_canais.h"
#include "profiles/lista_favoritos.h"
#include "raiz_teste.h"
#include "relogio_teste.h"
#include "servidor_teste.h"
#include "sources/guide/janela_guia.h"
#include "sources/guide/xmltv.h"
#include "ui/kit/atalhos_teclado.h"
#include "ui/kit/avisos_app.h"
#include "ui/kit/modais.h"
#include "ui/navegacao/roteador.h"
#include "ui/player/estado_ecra_player.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace std::chrono_literals;
using zuna::teste::AmbienteTeste;
using zuna::teste::EcrasFalsos;
using zuna::teste::JanelaFalsa;
using zuna::teste::MotorFalso;
using zuna::teste::RelogioTeste;

namespace {

CanalPtr canal(const QString &id, const QString &categoria = QStringLiteral("Notícias")) {
    auto c = std::make_shared<Canal>();
    c->id = id;
    c->name = QStringLiteral("Canal ") + id;
    c->cat = categoria;
    c->url = QStringLiteral("http://127.0.0.1:9/live/") + id + QStringLiteral(".ts");
    return c;
}

InstantaneoPlayer instantaneo(EstadoPlayer estado, Duracao posicao = Duracao(0)) {
    InstantaneoPlayer i;
    i.estado = estado;
    i.posicao = posicao;
    i.duracao = 3600s;
    return i;
}

// The screen over a real controller on a stand-in engine, a catalogue with
// channels, a router and a window manager, all on one test clock.
struct Banco {
    // What other tests left running is not this screen's to wait for.
    const int tarefasBase = tarefasEmCurso();
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    MotorFalso *motor = nullptr;
    std::unique_ptr<GestorPlayer> gestor;
    ControladorCatalogo catalogo;
    Roteador roteador{QStringLiteral("/home"), {}};
    EcrasFalsos ecras;
    JanelaFalsa servicoJanela;
    std::unique_ptr<GestorJanela> janela;
    std::unique_ptr<EstadoEcraPlayer> estado;
    int sondas = 0;
    std::optional<bool> respostaSonda = true;
    QStringList mensagens;

    explicit Banco(int canais = 3) {
        gestor = std::make_unique<GestorPlayer>(
            nullptr,
            fabricaMotorFalso(motor),
            true, &relogio);
        std::vector<CanalPtr> lista;
        for (int i = 1; i <= canais; ++i) {
            lista.push_back(canal(QStringLiteral("c%1").arg(i)));
        }
        catalogo.aplicarCatalogo({}, lista, {});
        janela = std::make_unique<GestorJanela>(&ambiente.armazem(), GestorJanela::Atrasos{60, 40});
        janela->ligarServicos(&servicoJanela, &ecras);
        janela->prepararJanela();
    }

    EstadoEcraPlayer &abrir(const QString &tipo, const QString &id, const QString &rota) {
        roteador.empurrar(rota);
        estado = std::make_unique<EstadoEcraPlayer>();
        estado->partes().definirRelogio(&relogio);
        estado->partes().definirJanela(janela.get());
        estado->partes().supervisor().definirSonda([this]() -> QCoro::Task<bool> {
            ++sondas;
            if (!respostaSonda) {
                throw std::runtime_error("sonda falhou");
            }
            co_return *respostaSonda;
        });
        estado->partes().saida().definirMensageiro([this](const QString &t, int) { mensagens << t; });
        estado->definirTipoReproducao(tipo);
        estado->definirIdConteudo(id);
        teste::darEscopo(*estado,
                         {.catalogo = &catalogo, .roteador = &roteador, .gestorPlayer = gestor.get()});
        const int antes = tarefasEmCurso();
        estado->componentComplete();
        assentar(antes);
        return *estado;
    }
    // What the screen starts (the channel or the title, the probe, the
    // stream's supervision) runs as tasks: it has settled once those have
    // ended and no request is in flight, and one more turn delivers what they
    // queued.
    void assentar() { assentar(tarefasBase); }
    void assentar(int antes) { teste::assentarTarefas(antes); }
    EstadoEcraPlayer &abrirFilme() {
        return abrir(QStringLiteral("filme"), QStringLiteral("f1"), QStringLiteral("/player/titulo/f1"));
    }
    EstadoEcraPlayer &abrirCanal(const QString &id = QStringLiteral("c1")) {
        return abrir(QStringLiteral("canal"), id, QStringLiteral("/player/canal/") + id);
    }
    QStringList cargas() const { return motor ? motor->entradas(QStringLiteral("load ")) : QStringList(); }

    // Moves the clock by `ms` in one-second ticks, as the real timer would.
    void passar(qint64 ms) {
        for (qint64 feito = 0; feito < ms;) {
            const qint64 passo = std::min<qint64>(1000, ms - feito);
            relogio.avancarMs(passo);
            feito += passo;
            const int antes = tarefasEmCurso();
            estado->partes().agenda().conferir();
            assentar(antes);
        }
    }
    bool tecla(int t, Qt::KeyboardModifiers m = Qt::NoModifier, bool repeticao = false) {
        QKeyEvent e(QEvent::KeyPress, t, m, QString(), repeticao);
        return estado->partes().aoTeclar(&e);
    }
};

// Answers every modal the screen opens, a turn of the event loop later (as the layer would).
struct RespostaModais {
    QMetaObject::Connection ligacao;
    QList<QPointer<PedidoModal>> pedidos;
    explicit RespostaModais(std::function<void(PedidoModal *)> responder) {
        ligacao = QObject::connect(&Modais::processo(), &Modais::pedido, [this, responder](PedidoModal *p) {
            pedidos.append(p);
            QTimer::singleShot(0, p, [p, responder] { responder(p); });
        });
    }
    ~RespostaModais() { QObject::disconnect(ligacao); }
};

// "YYYYMMDDhhmmss +0000" of a UTC moment, as XMLTV writes it.
QByteArray horaXmltv(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
           " +0000";
}

// The guide of `xml` fetched from a loopback server, read and applied as the catalogue does.
void carregarGuia(ControladorCatalogo &catalogo, const QByteArray &xml, qint64 agoraMs) {
    teste::ServidorTeste servidor;
    servidor.responder(QStringLiteral("/guia.xml"), teste::RespostaTeste::texto(xml, "application/xml"));
    QNetworkAccessManager rede;
    std::unique_ptr<QNetworkReply> resposta(rede.get(QNetworkRequest(servidor.url(QStringLiteral("/guia.xml")))));
    QTRY_VERIFY(resposta->isFinished());
    QCOMPARE(resposta->error(), QNetworkReply::NoError);
    const MapaGuia guia = lerXmltv(QString::fromUtf8(resposta->readAll()), agoraMs, 48, 100);
    AcessoPartesCatalogo::guia(catalogo).aplicarGuiaLida(janelaGuia(guia, agoraMs));
}

} // namespace

class TesteEcraPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void canalPreabertoNaoAbreSegundaVezEFicaComOMomentoDoClique() {
        Banco b;
        const CanalPtr c = b.catalogo.canalPorId(QStringLiteral("c2"));
        teste::aguardar(b.gestor->preabrirStream(QUrl(c->url), true));
        const qint64 clique = *b.gestor->momentoClique();
        QCOMPARE(b.cargas().size(), 1);
        b.relogio.avancarMs(700);
        auto &e = b.abrirCanal(QStringLiteral("c2"));
        QTRY_VERIFY(e.reproducao().canal);
        QVERIFY(e.partes().abertura().aberto());
        QCOMPARE(e.partes().abertura().momentoClique(), clique);
        // The opening has ended: a second load it asked for would be logged.
        b.assentar();
        QCOMPARE(b.cargas().size(), 1);
        QCOMPARE(e.reproducao().canal->name, QStringLiteral("Canal c2"));
    }

    void semPreaberturaAbreOCanalDaRota() {
        Banco b;
        auto &e = b.abrirCanal(QStringLiteral("c3"));
        QTRY_COMPARE(b.cargas().size(), 1);
        QVERIFY(b.cargas().first().contains(QStringLiteral("/live/c3.ts")));
        QVERIFY(e.partes().abertura().aberto());
        QVERIFY(e.textoErro().isEmpty());
    }

    void filmeSemEnderecoValidoMostraOTextoENadaAbre() {
        Banco b;
        auto t = std::make_shared<Titulo>();
        t->id = QStringLiteral("f1");
        t->title = QStringLiteral("Filme");
        t->fontesUrl = {QStringLiteral("não é um endereço")};
        b.catalogo.aplicarCatalogo({t}, {}, {});
        auto &e = b.abrir(QStringLiteral("filme"), QStringLiteral("f1"), QStringLiteral("/player/titulo/f1"));
        QTRY_VERIFY(!e.textoErro().isEmpty());
        QCOMPARE(e.textoErro(), QStringLiteral("Sem fonte para reproduzir."));
        QVERIFY(b.cargas().isEmpty());
        QCOMPARE(e.resumoReproducao().titulo, QStringLiteral("Filme"));
    }

    void playerDesligadoOuQueNaoArrancaDizPorque() {
        Banco b;
        b.gestor = std::make_unique<GestorPlayer>(nullptr, [] { return static_cast<ControladorPlayer *>(nullptr); },
                                                  true, &b.relogio);
        auto &e = b.abrirCanal();
        QVERIFY2(e.textoErro().startsWith(QStringLiteral("O motor de reprodução não arrancou")),
                 qPrintable(e.textoErro()));
        QVERIFY(!e.controlador());
        // The screen's own error stays even when the player later reports one.
        InstantaneoPlayer comErro = instantaneo(EstadoPlayer::erro);
        comErro.erro = ErroReproducao{QStringLiteral("HTTP error 404"), TipoErroReproducao::motor, QString()};
        e.partes().aoInstantaneo(comErro);
        QVERIFY(e.textoErro().startsWith(QStringLiteral("O motor de reprodução não arrancou")));

        Banco inativo;
        inativo.gestor = std::make_unique<GestorPlayer>(nullptr, nullptr, false, &inativo.relogio);
        QVERIFY(!inativo.abrirCanal().textoErro().isEmpty());
    }

    void erroDoPlayerMostraOTextoDoSeuTipoSemCredenciais() {
        Banco b;
        auto &e = b.abrirCanal();
        InstantaneoPlayer i = instantaneo(EstadoPlayer::erro);
        i.erro = ErroReproducao{QStringLiteral("HTTP error 404 Not Found"), TipoErroReproducao::motor, QString()};
        e.partes().aoInstantaneo(i);
        QCOMPARE(e.textoErro(), QStringLiteral("Não foi possível reproduzir este vídeo (HTTP error 404 Not Found)."));
        i.erro->tipo = TipoErroReproducao::interrompida;
        e.partes().aoInstantaneo(i);
        QCOMPARE(e.textoErro(), QStringLiteral("A transmissão foi interrompida."));
    }

    // Only the engine refusing the stream becomes the could-not-play text; any
    // other failure is no playback one and goes on, to the asynchronous-error hook.
    void soARecusaDoMotorViraOTextoDeNaoReproduzir_data() {
        QTest::addColumn<bool>("doMotor");
        QTest::newRow("o motor recusa") << true;
        QTest::newRow("outra falha") << false;
    }
    void soARecusaDoMotorViraOTextoDeNaoReproduzir() {
        QFETCH(bool, doMotor);
        Banco b;
        QStringList assincronos;
        const GanchoErroAssincrono anterior =
            definirGanchoAssincrono([&assincronos](const QString &erro, const QString &) { assincronos << erro; });
        const auto repor = qScopeGuard([anterior] { definirGanchoAssincrono(anterior); });
        QVERIFY(b.gestor->obterPlayer());
        b.motor->aoCarregar = [doMotor] {
            if (doMotor) {
                throw ErroMotor("recusado pelo motor");
            }
            throw std::logic_error("estado impossível");
        };
        auto &e = b.abrirCanal();
        QTRY_COMPARE(b.cargas().size(), 1);
        if (doMotor) {
            QTRY_COMPARE(e.textoErro(),
                         localizacoesPredefinidas().naoFoiPossivelReproduzirEsteVideo(QStringLiteral("recusado pelo motor")));
            QVERIFY(assincronos.isEmpty());
        } else {
            QTRY_COMPARE(assincronos.size(), 1);
            QVERIFY2(assincronos[0].contains(QStringLiteral("estado impossível")), qPrintable(assincronos[0]));
            QCOMPARE(e.textoErro(), QString());
        }
        // A reopen follows the same rule.
        assincronos.clear();
        iniciarTarefa(e.partes().reabrirStream());
        QTRY_COMPARE(b.cargas().size(), 2);
        if (!doMotor) {
            QTRY_COMPARE(assincronos.size(), 1);
            QCOMPARE(e.textoErro(), QString());
        } else {
            // The engine's refusal must not also be reported as an unexpected failure:
            // the reopening has ended, so such a report would be in.
            b.assentar();
            QVERIFY(assincronos.isEmpty());
        }
    }

    // The screen takes the holder's metrics stream into the metrics store from
    // attachment to disposal: each playback's record, the last one included
    // when the screen is left; after that, nothing more reaches the store.
    void metricasDasReproducoesVaoParaOArmazem() {
        Banco b;
        ArmazemMetricasPlayer armazem(b.ambiente.armazem(), b.relogio);
        QVERIFY(b.gestor->obterPlayer());
        b.roteador.empurrar(QStringLiteral("/player/canal/c1"));
        b.estado = std::make_unique<EstadoEcraPlayer>();
        EstadoEcraPlayer &e = *b.estado;
        e.partes().definirRelogio(&b.relogio);
        e.partes().definirJanela(b.janela.get());
        e.partes().supervisor().definirSonda([]() -> QCoro::Task<bool> { co_return true; });
        e.definirTipoReproducao(QStringLiteral("canal"));
        e.definirIdConteudo(QStringLiteral("c1"));
        teste::darEscopo(e, {.catalogo = &b.catalogo,
                             .roteador = &b.roteador,
                             .metricas = &armazem,
                             .gestorPlayer = b.gestor.get()});
        e.componentComplete();
        QTRY_COMPARE(b.cargas().size(), 1);
        QVERIFY(e.partes().ligacao().subscreveMetricas());
        const auto arrancar = [&b] {
            b.relogio.avancarMs(150);
            Q_EMIT b.motor->dadosLidos();
            b.relogio.avancarMs(250);
            Q_EMIT b.motor->primeiroQuadroPronto();
            b.assentar();
        };
        arrancar();
        QVERIFY(e.partes().saltarCanal(1));
        QTRY_COMPARE(b.cargas().size(), 2);
        QTRY_COMPARE(armazem.contagem(), 1);
        arrancar();
        e.libertar();
        QVERIFY(!e.partes().ligacao().subscreveMetricas());
        QCOMPARE(armazem.contagem(), 2);
        const RegistoMetricaPlayer ultimo = armazem.registos().first();
        QVERIFY(ultimo.aoVivo);
        QVERIFY(ultimo.ehTrocaDeCanal);
        QCOMPARE(ultimo.tempoAte(ultimo.primeiroFrameMs), std::optional(std::chrono::milliseconds(400)));
        QVERIFY(armazem.medianaTrocaCanal());
        // The screen is gone: another playback of the holder's is no business of the store.
        teste::aguardar(b.gestor->abrirDesdePosicao(QUrl(QStringLiteral("http://127.0.0.1:9/x.ts")), true, std::nullopt));
        arrancar();
        b.gestor->fluxoMetricas()->fecharSessao();
        QCOMPARE(armazem.contagem(), 2);
    }

    // The 5 s progress tick runs for every kind (for a channel it saves nothing).
    void tiqueDoProgressoCorreTambemNumCanal() {
        Banco b;
        auto &e = b.abrirCanal();
        QVERIFY(e.partes().agenda().ativo(progressoPrazo));
        e.libertar();
        QVERIFY(!e.partes().agenda().ativo(progressoPrazo));
    }

    void recuarComPainelAbertoFechaOPainelEDepoisSai() {
        Banco b;
        b.roteador.ir(QStringLiteral("/home"));
        auto &e = b.abrirCanal();
        QCOMPARE(b.roteador.localizacao(), QStringLiteral("/player/canal/c1"));
        e.abrirPainelOpcoes();
        QVERIFY(e.painelOpcoesAberto());
        QVERIFY(e.aoTeclarRetroceder(Qt::Key_Escape, true, false));
        QVERIFY(!e.painelOpcoesAberto());
        QVERIFY(e.aoTeclarRetroceder(Qt::Key_Escape, false, false));
        QCOMPARE(b.roteador.localizacao(), QStringLiteral("/player/canal/c1"));
        // A key that is no back key does nothing, but counts as handled.
        QVERIFY(e.aoTeclarRetroceder(Qt::Key_A, true, false));
        // A full press and release leaves, once.
        QVERIFY(e.aoTeclarRetroceder(Qt::Key_Back, true, false));
        QCOMPARE(b.roteador.localizacao(), QStringLiteral("/player/canal/c1"));
        QVERIFY(e.aoTeclarRetroceder(Qt::Key_Back, false, false));
        QVERIFY(e.partes().saida().aSair());
        QCOMPARE(b.roteador.localizacao(), QStringLiteral("/home"));
    }

    void primeiraRotaSaiParaHome() {
        Banco b;
        b.roteador.ir(QStringLiteral("/player/canal/c1"));
        QVERIFY(!b.roteador.podeRetirar());
        auto &e = b.abrirCanal();
        b.roteador.ir(QStringLiteral("/player/canal/c1"));
        e.sair();
        QCOMPARE(b.roteador.localizacao(), QStringLiteral("/home"));
    }

    void escapeEmEcraInteiroSaiDoEcraInteiroENaoDoPlayer() {
        Banco b;
        auto &e = b.abrirCanal();
        // The first frame asks for the automatic full screen.
        e.aoPrimeiroFrame();
        QVERIFY(b.janela->ecraInteiro());
        QVERIFY(e.aoTeclarRetroceder(Qt::Key_Escape, true, false));
        QVERIFY(!b.janela->ecraInteiro());
        QVERIFY(e.aoTeclarRetroceder(Qt::Key_Escape, false, false));
        QVERIFY(!e.partes().saida().aSair());
        // F toggles it through the key handler.
        QVERIFY(b.tecla(Qt::Key_F));
        QVERIFY(b.janela->ecraInteiro());
    }

    void controlosEscondemSeAos6sESoSeNadaOsReinicia() {
        Banco b;
        auto &e = b.abrirCanal();
        QSignalSpy repouso(&e, &EstadoEcraPlayer::focarRepouso);
        QVERIFY(e.controlosVisiveis());
        b.passar(5900);
        QVERIFY(e.controlosVisiveis());
        // A key the screen takes restarts the count.
        QVERIFY(b.tecla(Qt::Key_M));
        b.passar(5900);
        QVERIFY(e.controlosVisiveis());
        b.passar(100);
        QVERIFY(!e.controlosVisiveis());
        QCOMPARE(repouso.count(), 1);
        // Hidden, an unhandled key brings them back and goes on unhandled.
        QSignalSpy foco(&e, &EstadoEcraPlayer::restaurarFocoControlos);
        QVERIFY(!b.tecla(Qt::Key_X));
        QVERIFY(e.controlosVisiveis());
        QCOMPARE(foco.count(), 1);
        // Another route on top: the timer does not run and keys are not taken.
        b.roteador.empurrar(QStringLiteral("/definicoes"));
        QVERIFY(e.partes().outraRotaPorCima());
        e.reiniciarTemporizadorControlos();
        b.passar(7000);
        QVERIFY(e.controlosVisiveis());
        QVERIFY(!b.tecla(Qt::Key_M));
    }

    void teclasDoCanalEDoFilme() {
        Banco b;
        auto &e = b.abrirCanal();
        QTRY_VERIFY(b.motor);
        // Media Play Pause does nothing for a channel; Space pauses it.
        b.motor->registo.clear();
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::aTocar));
        QVERIFY(!b.tecla(Qt::Key_MediaTogglePlayPause));
        QVERIFY(b.tecla(Qt::Key_Space));
        QTRY_VERIFY2(b.motor->registo.join(QLatin1Char('\n')).contains(QStringLiteral("pause")),
                     qPrintable(b.motor->registo.join(QLatin1Char('\n'))));
        // Escape is left to the back handling.
        QVERIFY(!b.tecla(Qt::Key_Escape));
        // M mutes and says so for 900 ms.
        QVERIFY(b.tecla(Qt::Key_M));
        QVERIFY(e.mudo());
        QCOMPARE(e.textoRetorno(), QStringLiteral("Sem som"));
        QVERIFY(e.retornoDireita());
        b.passar(900);
        QVERIFY(e.textoRetorno().isEmpty());
        // Key repeats and releases are not the screen's.
        QVERIFY(!b.tecla(Qt::Key_M, Qt::NoModifier, true));
        QVERIFY(e.mudo());
        // Arrow Down with the controls up opens the options panel; the menu key too.
        QVERIFY(b.tecla(Qt::Key_Down));
        QVERIFY(e.painelOpcoesAberto());
        e.fecharPainelOpcoes();
        e.partes().visibilidade().definirControlosVisiveis(false);
        QVERIFY(b.tecla(Qt::Key_Menu));
        QVERIFY(e.controlosVisiveis());
        QVERIFY(e.painelOpcoesAberto());
    }

    void zappingDaVoltaNasPontas() {
        Banco b(3);
        auto &e = b.abrirCanal(QStringLiteral("c3"));
        QTRY_COMPARE(b.cargas().size(), 1);
        e.partes().visibilidade().definirControlosVisiveis(false);
        QVERIFY(b.tecla(Qt::Key_Down)); // hidden: Arrow Down zaps +1, past the last to the first
        QTRY_COMPARE(e.reproducao().canal->id, QStringLiteral("c1"));
        QTRY_COMPARE(b.cargas().size(), 2);
        QVERIFY(e.controlosVisiveis());
        QVERIFY(b.tecla(Qt::Key_PageDown));
        QTRY_COMPARE(e.reproducao().canal->id, QStringLiteral("c3"));
    }

    void numeroDoCanal() {
        Banco b(20);
        auto &e = b.abrirCanal();
        QVERIFY(b.tecla(Qt::Key_1));
        QVERIFY(b.tecla(Qt::Key_2, Qt::KeypadModifier));
        QCOMPARE(e.digitosCanal(), QStringLiteral("12"));
        b.passar(1200);
        QCOMPARE(e.reproducao().canal->id, QStringLiteral("c1"));
        b.passar(100);
        QVERIFY(e.digitosCanal().isEmpty());
        QTRY_COMPARE(e.reproducao().canal->id, QStringLiteral("c12"));
        // Four digits confirm at once; a number past the list clears them without switching.
        for (int t : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}) {
            QVERIFY(b.tecla(t));
        }
        QVERIFY(e.digitosCanal().isEmpty());
        // No switch may follow: what the keys started has ended, so one would be made.
        b.assentar();
        QCOMPARE(e.reproducao().canal->id, QStringLiteral("c12"));
    }

    void digitosNumFilmeSoMostramOsControlos() {
        Banco b;
        auto t = std::make_shared<Titulo>();
        t->id = QStringLiteral("f1");
        t->fontesUrl = {QStringLiteral("http://127.0.0.1:9/movie/f1.mp4")};
        b.catalogo.aplicarCatalogo({t}, {}, {});
        auto &e = b.abrir(QStringLiteral("filme"), QStringLiteral("f1"), QStringLiteral("/player/titulo/f1"));
        QVERIFY(!b.tecla(Qt::Key_5));
        e.partes().visibilidade().definirControlosVisiveis(false);
        QVERIFY(!b.tecla(Qt::Key_5));
        QVERIFY(e.controlosVisiveis());
        QVERIFY(e.digitosCanal().isEmpty());
        // Media Play Pause toggles a film.
        QVERIFY(b.tecla(Qt::Key_MediaTogglePlayPause));
    }

    // A channel that keeps loading: the notice after 8 s, then the reopen
    // attempts on the schedule (never faster, even with an error at once),
    // and the giving up at about a minute, which leaves the player.
    void cicloDeReligacaoSegueOCalendarioEDesiste() {
        Banco b;
        b.roteador.ir(QStringLiteral("/home"));
        auto &e = b.abrirCanal();
        QTRY_COMPARE(b.cargas().size(), 1);
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::aTocar, 5s));
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::aCarregar));
        b.passar(7000);
        QCOMPARE(e.partes().supervisor().avisoRede(), std::nullopt);
        QVERIFY(e.mostrarSpinner());
        b.passar(1000);
        QCOMPARE(e.partes().supervisor().avisoRede(), std::optional(AvisoRede::aReligar));
        QVERIFY(e.partes().supervisor().religando());
        QVERIFY(!e.mostrarSpinner());
        QCOMPARE(e.textoAvisoRedeQml(), QStringLiteral("A religar…"));
        QList<qint64> tentativas;
        const qint64 inicio = b.relogio.agoraMs();
        for (int s = 0; s < 70 && !e.partes().saida().aSair(); ++s) {
            const int antes = b.cargas().size();
            b.passar(1000);
            // Each reopen fails at once.
            e.partes().aoInstantaneo(instantaneo(EstadoPlayer::erro));
            if (b.cargas().size() > antes) {
                tentativas << (b.relogio.agoraMs() - inicio) / 1000;
            }
        }
        QCOMPARE(tentativas, (QList<qint64>{2, 6, 14, 26, 42}));
        QVERIFY(e.partes().saida().aSair());
        QCOMPARE(b.roteador.localizacao(), QStringLiteral("/home"));
        QCOMPARE(b.mensagens, QStringList{QStringLiteral("Não foi possível ligar a este canal. Tente mais tarde.")});
        // Probes came at most every 4 s.
        QVERIFY2(b.sondas <= 70 / 4 + 2, qPrintable(QString::number(b.sondas)));
    }

    void religacaoTerminaQuandoVoltaATocar() {
        Banco b;
        auto &e = b.abrirCanal();
        QTRY_COMPARE(b.cargas().size(), 1);
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::erro));
        b.passar(1000);
        QVERIFY(e.partes().supervisor().religando());
        b.passar(2000);
        QCOMPARE(b.cargas().size(), 2);
        // Paused keeps the loop going; only playing ends it and clears the notice.
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::emPausa));
        b.passar(1000);
        QVERIFY(e.partes().supervisor().religando());
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::aTocar, 1s));
        QVERIFY(!e.partes().supervisor().religando());
        QCOMPARE(e.partes().supervisor().avisoRede(), std::nullopt);
        QCOMPARE(e.partes().supervisor().tentativa(), 0);
    }

    void semInternetAvisaSemReabrirEReabreQuandoVolta() {
        Banco b;
        auto &e = b.abrirCanal();
        QTRY_COMPARE(b.cargas().size(), 1);
        b.respostaSonda = false;
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::erro));
        b.passar(1000);
        QCOMPARE(e.partes().supervisor().avisoRede(), std::optional(AvisoRede::semInternet));
        QVERIFY(!e.partes().supervisor().religando());
        b.passar(10000);
        QCOMPARE(b.cargas().size(), 1);
        QCOMPARE(e.textoAvisoRedeQml(), QStringLiteral("Sem Internet"));
        // The network returns: the notice goes and the stream reopens at once.
        b.respostaSonda = true;
        b.passar(4000);
        QCOMPARE(e.partes().supervisor().avisoRede(), std::nullopt);
        QTRY_COMPARE(b.cargas().size(), 2);
        // A failing probe keeps what was known.
        b.respostaSonda.reset();
        b.passar(8000);
        QVERIFY(b.sondas > 0);
    }

    void sairLiberta() {
        Banco b;
        const int antes = AtalhosTeclado::numeroManipuladores();
        auto &e = b.abrirCanal();
        QCOMPARE(AtalhosTeclado::numeroManipuladores(), antes + 1);
        QTRY_VERIFY(b.gestor->enderecoPreaberto());
        QCOMPARE(b.catalogo.pausasNotificacao(), 1);
        const EstadoPlayer antesDeSair = e.reproducao().atual.estado;
        e.libertar();
        QCOMPARE(b.catalogo.pausasNotificacao(), 0);
        QCOMPARE(AtalhosTeclado::numeroManipuladores(), antes);
        QTRY_VERIFY(!b.gestor->enderecoPreaberto());
        QTRY_VERIFY(b.motor->registo.join(QLatin1Char('\n')).contains(QStringLiteral("stop")));
        // Nothing after disposal changes the screen.
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::erro));
        QCOMPARE(e.reproducao().atual.estado, antesDeSair);
        QVERIFY(antesDeSair != EstadoPlayer::erro);
        b.estado.reset();
        QCOMPARE(AtalhosTeclado::numeroManipuladores(), antes);
    }

    void ponteiroEscondeSe3sDepoisDoUltimoMovimento() {
        Banco b;
        auto &e = b.abrirCanal();
        QVERIFY(e.cursorVisivel());
        e.aoMoverRato();
        b.passar(2900);
        // Still again for 3 s: the pointer hides (the controls keep their own 6 s).
        e.aoMoverRato();
        b.passar(2900);
        QVERIFY(e.cursorVisivel());
        b.passar(100);
        QVERIFY(!e.cursorVisivel());
        QVERIFY(e.controlosVisiveis());
        // Hidden controls and pointer: a movement brings both back.
        b.passar(3000);
        QVERIFY(!e.controlosVisiveis());
        e.aoMoverRato();
        QVERIFY(e.cursorVisivel());
        QVERIFY(e.controlosVisiveis());
        // With the options panel open the pointer stays.
        e.abrirPainelOpcoes();
        e.aoMoverRato();
        b.passar(5000);
        QVERIFY(e.cursorVisivel());
        e.fecharPainelOpcoes();
        // And while a sheet covers the player.
        b.roteador.empurrar(QStringLiteral("/definicoes"));
        e.aoMoverRato();
        b.passar(5000);
        QVERIFY(e.cursorVisivel());
    }

    void cliqueAlternaPausaEDuploCliqueOEcraInteiro() {
        Banco b;
        auto &e = b.abrirCanal();
        QTRY_COMPARE(b.cargas().size(), 1);
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::aTocar, 5s));
        auto pausas = [&b] { return b.motor->entradas(QStringLiteral("set pause=yes")).size(); };
        const int antes = pausas();
        b.passar(7000);
        QVERIFY(!e.controlosVisiveis());
        // A click pauses at once and shows the controls.
        e.aoClicarVideo();
        QTRY_COMPARE(pausas(), antes + 1);
        QVERIFY(e.controlosVisiveis());
        // A double click is its first click (which plays again) and the full-screen toggle.
        QVERIFY(!b.janela->ecraInteiro());
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::emPausa, 5s));
        const int tocares = b.motor->entradas(QStringLiteral("set pause=no")).size();
        e.aoClicarVideo();
        e.aoDuploCliqueVideo();
        QVERIFY(b.janela->ecraInteiro());
        QTRY_COMPARE(b.motor->entradas(QStringLiteral("set pause=no")).size(), tocares + 1);
        QCOMPARE(pausas(), antes + 1);
        e.aoDuploCliqueVideo();
        QVERIFY(!b.janela->ecraInteiro());
    }

    void desistenciaVaiParaOLugarDeAvisosDaAplicacao() {
        Banco b;
        auto &e = b.abrirFilme();
        e.partes().saida().definirMensageiro(nullptr);
        AvisosApp &avisos = AvisosApp::processo();
        avisos.esconder();
        // Without a place for the message, nothing shows.
        e.partes().desistirReligar();
        QVERIFY(e.partes().saida().aSair());
        QVERIFY(!avisos.visivel());
        // With the layer of the window there, the film's wording shows for 4 s.
        b.estado.reset();
        auto &f = b.abrirFilme();
        f.partes().saida().definirMensageiro(nullptr);
        avisos.registarCamada();
        f.partes().desistirReligar();
        avisos.removerCamada();
        QVERIFY(avisos.visivel());
        QCOMPARE(avisos.texto(), QStringLiteral("Não foi possível reproduzir este vídeo. Tente mais tarde."));
        QTRY_VERIFY_WITH_TIMEOUT(!avisos.visivel(), 20000);
    }

    void canalAnteriorAlternaEntreOsDoisUltimos() {
        Banco b(5);
        HistoricoCanais historico(b.ambiente.armazem(), b.relogio);
        auto &e = b.abrirCanal(QStringLiteral("c2"));
        teste::acrescentarAoEscopo(e, [&](ServicosApp &s) { s.historicoCanais = &historico; });
        // One entry: nothing to go back to.
        historico.registar(QStringLiteral("c2"));
        QVERIFY(b.tecla(Qt::Key_MediaLast));
        // Nothing to go back to: what the key started has ended, so a switch would be made.
        b.assentar();
        QCOMPARE(e.reproducao().canal->id, QStringLiteral("c2"));
        // A zap records the new channel first; Media Last goes back and forth.
        QVERIFY(e.partes().saltarCanal(1));
        QTRY_COMPARE(e.reproducao().canal->id, QStringLiteral("c3"));
        QTRY_COMPARE(historico.ids().value(0), QStringLiteral("c3"));
        QCOMPARE(historico.ids().value(1), QStringLiteral("c2"));
        QVERIFY(b.tecla(Qt::Key_MediaLast));
        QTRY_COMPARE(e.reproducao().canal->id, QStringLiteral("c2"));
        QTRY_COMPARE(historico.ids().value(0), QStringLiteral("c2"));
        QVERIFY(b.tecla(Qt::Key_MediaLast));
        QTRY_COMPARE(e.reproducao().canal->id, QStringLiteral("c3"));
        // A history id whose channel is gone does nothing.
        historico.registar(QStringLiteral("desaparecido"));
        historico.registar(QStringLiteral("c3"));
        QVERIFY(b.tecla(Qt::Key_MediaLast));
        // What the key started has ended, so a switch would be made.
        b.assentar();
        QCOMPARE(e.reproducao().canal->id, QStringLiteral("c3"));
    }

    // A zap asks the engine for the next channel before it brings up the
    // controls: building them holds the interface, and the stream need not wait.
    void zappingPedeOCanalAntesDosControlos() {
        Banco b(3);
        auto &e = b.abrirCanal(QStringLiteral("c1"));
        QTRY_COMPARE(b.cargas().size(), 1);
        e.partes().visibilidade().definirControlosVisiveis(false);
        qsizetype cargasAoMostrar = -1;
        const auto ligacao = connect(&e, &EstadoEcraPlayer::mudou, this, [&] {
            if (e.controlosVisiveis() && cargasAoMostrar < 0) {
                cargasAoMostrar = b.cargas().size();
            }
        });
        QVERIFY(e.partes().saltarCanal(1));
        QTRY_COMPARE(e.reproducao().canal->id, QStringLiteral("c2"));
        QTRY_VERIFY(e.controlosVisiveis());
        disconnect(ligacao);
        QCOMPARE(cargasAoMostrar, 2);
        QVERIFY(b.cargas().constLast().endsWith(QStringLiteral("/live/c2.ts")));
    }

    void zappingDeUmCanalEscondidoNadaFaz() {
        Banco b(3);
        auto &e = b.abrirCanal(QStringLiteral("c2"));
        QTRY_COMPARE(b.cargas().size(), 1);
        // The playing channel leaves the list: no place to step from.
        std::vector<CanalPtr> outros{canal(QStringLiteral("c1")), canal(QStringLiteral("c3"))};
        b.catalogo.aplicarCatalogo({}, outros, {});
        QVERIFY(e.partes().saltarCanal(1));
        // The step has ended, so a switch or a load it asked for would be made.
        b.assentar();
        QCOMPARE(e.reproducao().canal->id, QStringLiteral("c2"));
        QCOMPARE(b.cargas().size(), 1);
    }

    void numeroQueNaoCorrespondeANadaSoLimpaOsDigitos_data() {
        QTest::addColumn<QList<int>>("teclas");
        QTest::addColumn<QString>("canal");
        QTest::newRow("0") << QList<int>{Qt::Key_0} << QStringLiteral("c1");
        QTest::newRow("acima da lista") << QList<int>{Qt::Key_9, Qt::Key_9} << QStringLiteral("c1");
        QTest::newRow("7: o sétimo da lista, não da ordem de zapping") << QList<int>{Qt::Key_7}
                                                                        << QStringLiteral("c7");
    }
    void numeroQueNaoCorrespondeANadaSoLimpaOsDigitos() {
        QFETCH(QList<int>, teclas);
        QFETCH(QString, canal);
        Banco b(0);
        // Categories alternate, so the zapping order differs from the list's.
        std::vector<CanalPtr> lista;
        for (int i = 1; i <= 8; ++i) {
            lista.push_back(::canal(QStringLiteral("c%1").arg(i), i % 2 ? QStringLiteral("A") : QStringLiteral("B")));
        }
        b.catalogo.aplicarCatalogo({}, lista, {});
        auto &e = b.abrirCanal(QStringLiteral("c1"));
        for (int t : teclas) {
            QVERIFY(b.tecla(t));
        }
        b.passar(1300);
        QVERIFY(e.digitosCanal().isEmpty());
        QTRY_COMPARE(e.reproducao().canal->id, canal);
    }

    void variantesAteAoFimEDepoisOCicloDeReligacao() {
        Banco b(0);
        const auto c = teste::canalComVariantes(
            QStringLiteral("c1"), {QStringLiteral("http://127.0.0.1:9/a.m3u8"), QStringLiteral("http://127.0.0.1:9/b.m3u8"),
                                   QStringLiteral("http://127.0.0.1:9/c.m3u8")});
        b.catalogo.aplicarCatalogo({}, {c}, {});
        b.roteador.ir(QStringLiteral("/home"));
        auto &e = b.abrirCanal(QStringLiteral("c1"));
        QTRY_COMPARE(b.cargas().size(), 1);
        auto ultimaCarga = [&b] { return b.cargas().constLast(); };
        QVERIFY(ultimaCarga().contains(QStringLiteral("/a.m3u8")));
        // A fails → B; B fails → C.
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::erro));
        QTRY_COMPARE(b.cargas().size(), 2);
        QVERIFY(ultimaCarga().contains(QStringLiteral("/b.m3u8")));
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::aCarregar));
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::erro));
        QTRY_COMPARE(b.cargas().size(), 3);
        QVERIFY(ultimaCarga().contains(QStringLiteral("/c.m3u8")));
        QCOMPARE(e.partes().supervisor().variantesTentadas().size(), 2);
        // C fails: no variant left; the reconnection loop retries C on its
        // schedule and then gives up.
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::aCarregar));
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::erro));
        QTRY_COMPARE(e.partes().supervisor().variantesTentadas().size(), 3);
        QCOMPARE(b.cargas().size(), 3);
        for (int s = 0; s < 70 && !e.partes().saida().aSair(); ++s) {
            b.passar(1000);
            e.partes().aoInstantaneo(instantaneo(EstadoPlayer::erro));
        }
        QVERIFY(e.partes().saida().aSair());
        const QStringList cargas = b.cargas();
        QCOMPARE(cargas.size(), 3 + 5);
        for (qsizetype i = 3; i < cargas.size(); ++i) {
            QVERIFY2(cargas[i].contains(QStringLiteral("/c.m3u8")), qPrintable(cargas[i]));
        }
    }

    void umaSoVarianteNaoTemAlternativa() {
        Banco b(0);
        const auto c = teste::canalComVariantes(QStringLiteral("c1"), {QStringLiteral("http://127.0.0.1:9/a.m3u8")});
        b.catalogo.aplicarCatalogo({}, {c}, {});
        auto &e = b.abrirCanal(QStringLiteral("c1"));
        QTRY_COMPARE(b.cargas().size(), 1);
        e.partes().aoInstantaneo(instantaneo(EstadoPlayer::erro));
        // No variant to fall back to: what the error started has ended, so a load would be logged.
        b.assentar();
        QCOMPARE(b.cargas().size(), 1);
        QVERIFY(e.partes().supervisor().variantesTentadas().isEmpty());
    }

    // On live TV a swipe in from the left edge opens the channel picker, one
    // from the right edge the guide sheet, only when the channel has a
    // programme start.
    void arrastoDaBordaNoCanal() {
        Banco b(0);
        auto comGuia = std::make_shared<Canal>(*canal(QStringLiteral("xa:1")));
        comGuia->inicioPrograma = QDateTime::currentDateTime().addSecs(-600);
        comGuia->fimPrograma = QDateTime::currentDateTime().addSecs(1200);
        b.catalogo.aplicarCatalogo({}, std::vector<CanalPtr>{comGuia, canal(QStringLiteral("xa:2"))}, {});
        // What each request was, read before it is dismissed (it goes then).
        QStringList abertos;
        RespostaModais modais([&abertos](PedidoModal *p) {
            abertos << (p->tipo() == PedidoModal::FolhaAgrupada ? p->folhaAgrupada()->titulo() : QStringLiteral("outra"));
            p->dispensar();
        });
        auto arrastar = [](EstadoEcraPlayer &e, double inicio, double soma) {
            e.partes().gestos().aoIniciarArrastoHorizontal(inicio, 1280);
            e.partes().gestos().aoArrastarHorizontal(soma);
            e.partes().gestos().aoTerminarArrastoHorizontal(0);
        };
        auto &e = b.abrirCanal(QStringLiteral("xa:1"));
        arrastar(e, 64, 48);
        QTRY_COMPARE(abertos, QStringList{QStringLiteral("Canais")});
        arrastar(e, 65, 300); // not from the edge
        arrastar(e, 1216, -48);
        QTRY_COMPARE(abertos, (QStringList{QStringLiteral("Canais"), QStringLiteral("outra")}));

        auto &semGuia = b.abrirCanal(QStringLiteral("xa:2"));
        const int antes = tarefasEmCurso();
        arrastar(semGuia, 1270, -300);
        // Nothing opens, once what the swipe started is over.
        teste::assentarTarefas(antes);
        QCOMPARE(abertos.size(), 2);
    }

    void gruposDoSeletorDeCanais() {
        Banco b(0);
        Definicoes definicoes(&b.ambiente.armazem());
        HistoricoCanais historico(b.ambiente.armazem(), b.relogio);
        ListaFavoritos favoritos(b.ambiente.armazem(), b.relogio, QStringLiteral("canais_favoritos"));
        std::vector<CanalPtr> lista{canal(QStringLiteral("xa:1"), QStringLiteral("Notícias")),
                                    canal(QStringLiteral("xa:2"), QStringLiteral("Desporto")),
                                    canal(QStringLiteral("xa:3"), QStringLiteral("Notícias"))};
        b.catalogo.aplicarCatalogo({}, lista, {});
        auto &e = b.abrirCanal(QStringLiteral("xa:1"));
        teste::acrescentarAoEscopo(e, [&](ServicosApp &s) {
            s.definicoes = &definicoes;
            s.canaisFavoritos = &favoritos;
            s.historicoCanais = &historico;
        });
        historico.registar(QStringLiteral("xa:2"));
        historico.registar(QStringLiteral("xa:1"));
        favoritos.alternar(QStringLiteral("xa:3"));
        favoritos.alternar(QStringLiteral("xa:1"));
        auto titulos = [](const QList<GrupoFolha> &g) {
            QStringList t;
            for (const auto &x : g) {
                t << x.titulo + (x.cabecalho ? QStringLiteral("^") : QString()) + (x.subgrupo ? QStringLiteral(">") : QString());
            }
            return t;
        };
        // One source: recent, favourites, then categories; the playing channel
        // is in neither of the first two.
        QList<GrupoFolha> g = e.partes().folhas().gruposCanais();
        QCOMPARE(titulos(g), (QStringList{"Recentes", "Favoritos", "Notícias", "Desporto"}));
        QCOMPARE(g[0].itens.size(), 1);
        QCOMPARE(g[0].itens[0].valor.toString(), QStringLiteral("xa:2"));
        QCOMPARE(g[0].itens[0].numero, QStringLiteral("2"));
        QCOMPARE(g[1].itens[0].valor.toString(), QStringLiteral("xa:3"));
        QVERIFY(g[1].itens[0].favorito);
        // A category's entries are made when it is shown, numbered by the visible list.
        QVERIFY(g[2].itens.isEmpty());
        QCOMPARE(g[2].contagem(), 2);
        QVERIFY(g[2].contem(QStringLiteral("xa:1")));
        QVERIFY(g[2].contem(QStringLiteral("xa:3")));
        QVERIFY(!g[2].contem(QStringLiteral("xa:2")));
        const QList<ItemFolha> noticias = g[2].todosItens();
        QCOMPARE(noticias[1].numero, QStringLiteral("3"));
        QVERIFY(noticias[0].emReproducao);
        QVERIFY(noticias[1].favorito);
        QCOMPARE(g[3].todosItens()[0].numero, QStringLiteral("2"));
        // Two sources: each source's heading, then its categories nested; a
        // source without channels has no heading.
        std::vector<CanalPtr> duas = lista;
        duas.push_back(canal(QStringLiteral("xb:9"), QStringLiteral("Filmes")));
        b.catalogo.aplicarCatalogo({}, duas, {});
        AcessoPartesCatalogo::fontes(b.catalogo).nomear(QStringLiteral("a"), QStringLiteral("Painel A"));
        AcessoPartesCatalogo::fontes(b.catalogo).nomear(QStringLiteral("b"), QStringLiteral("Painel B"));
        AcessoPartesCatalogo::fontes(b.catalogo).nomear(QStringLiteral("c"), QStringLiteral("Painel C"));
        g = e.partes().folhas().gruposCanais();
        QCOMPARE(titulos(g), (QStringList{"Recentes", "Favoritos", "Painel A^", "Notícias>", "Desporto>",
                                           "Painel B^", "Filmes>"}));
        QCOMPARE(g[6].todosItens().value(0).numero, QStringLiteral("4"));
        QVERIFY(g[3].contem(QStringLiteral("xa:1")));
        QCOMPARE(e.resumoReproducao().linhaFonte(), QStringLiteral("Painel A • Notícias"));
        // A hidden source's channels leave the recent and favourite groups.
        definicoes.definirFonteVisivel(QStringLiteral("a"), false);
        favoritos.alternar(QStringLiteral("xb:9"));
        g = e.partes().folhas().gruposCanais();
        QCOMPARE(g.first().titulo, QStringLiteral("Favoritos"));
        QCOMPARE(g.first().itens.size(), 1);
        QCOMPARE(g.first().itens[0].valor.toString(), QStringLiteral("xb:9"));
    }

    // The live channel's summary: name, number in the visible list, logo,
    // category, now and next ("—" counts as none), the latest snapshot's video
    // information, and the source of the variant that plays, only while two
    // sources are visible. An unknown channel is named by the unnamed text.
    void resumoDoCanalNomeiaAFonteDaVariante() {
        Banco b(0);
        Definicoes definicoes(&b.ambiente.armazem());
        const auto c = teste::canalComVariantes(QStringLiteral("xa:2"), {QStringLiteral("http://127.0.0.1:9/a.ts"),
                                                                          QStringLiteral("http://127.0.0.1:9/b.ts")});
        // The second variant is the other source's.
        c->variantes[1].id = QStringLiteral("xb:5");
        c->cat = QStringLiteral("Desporto");
        c->logo = QStringLiteral("http://127.0.0.1:9/logo.png");
        c->now = QStringLiteral("Jornal da Tarde");
        c->next = QStringLiteral("—");
        b.catalogo.aplicarCatalogo({}, std::vector<CanalPtr>{canal(QStringLiteral("xa:1")), c, canal(QStringLiteral("xb:9"))},
                                   {});
        AcessoPartesCatalogo::fontes(b.catalogo).nomear(QStringLiteral("a"), QStringLiteral("Painel A"));
        auto &e = b.abrirCanal(QStringLiteral("xa:2"));
        teste::acrescentarAoEscopo(e, [&](ServicosApp &s) { s.definicoes = &definicoes; });
        QTRY_COMPARE(b.cargas().size(), 1);

        ResumoReproducao r = e.resumoReproducao();
        QCOMPARE(r.tipo, TipoReproducao::canal);
        QCOMPARE(r.titulo, QStringLiteral("Canal xa:2"));
        QCOMPARE(r.numeroCanal, std::optional(2));
        QCOMPARE(r.logo, QStringLiteral("http://127.0.0.1:9/logo.png"));
        QCOMPARE(r.categoria, QStringLiteral("Desporto"));
        QCOMPARE(r.agora, QStringLiteral("Jornal da Tarde"));
        QVERIFY(r.depois.isEmpty());
        QVERIFY(!r.duracao);
        QVERIFY(r.rotuloEpisodio.isEmpty());
        QVERIFY(!r.infoVideo);
        // One visible source: no source name.
        QVERIFY(r.nomeFonte.isEmpty());

        AcessoPartesCatalogo::fontes(b.catalogo).nomear(QStringLiteral("b"), QStringLiteral("Painel B"));
        QCOMPARE(e.resumoReproducao().nomeFonte, QStringLiteral("Painel A"));
        // The first variant fails: the second, of the other source, plays.
        InstantaneoPlayer falha = instantaneo(EstadoPlayer::erro);
        e.partes().aoInstantaneo(falha);
        QTRY_COMPARE(b.cargas().size(), 2);
        QCOMPARE(e.partes().varianteEscolhida(), std::optional(QStringLiteral("http://127.0.0.1:9/b.ts")));
        InstantaneoPlayer comInfo = instantaneo(EstadoPlayer::aTocar);
        comInfo.info = InfoVideo{1920, 1080, 25.0, QStringLiteral("video/h264"), std::nullopt, std::nullopt, false};
        e.partes().aoInstantaneo(comInfo);
        r = e.resumoReproducao();
        QCOMPARE(r.nomeFonte, QStringLiteral("Painel B"));
        QCOMPARE(r.infoVideo, comInfo.info);
        // The other source hidden: one visible source again.
        definicoes.definirFonteVisivel(QStringLiteral("a"), false);
        QVERIFY(e.resumoReproducao().nomeFonte.isEmpty());
        e.libertar();

        auto &desconhecido = b.abrirCanal(QStringLiteral("xz:404"));
        QVERIFY(!desconhecido.reproducao().canal);
        r = desconhecido.resumoReproducao();
        QCOMPARE(r.titulo, QStringLiteral("Canal sem nome"));
        QVERIFY(!r.numeroCanal);
        QVERIFY(r.nomeFonte.isEmpty());
    }

    // The categories are kept between openings of the picker: every change of
    // the list, of a visible source's name or of what is hidden shows at the next one.
    void seletorDeCanaisSegueACadaMudancaDaLista() {
        Banco b(0);
        Definicoes definicoes(&b.ambiente.armazem());
        b.catalogo.aplicarCatalogo({}, {canal(QStringLiteral("xa:1")), canal(QStringLiteral("xa:2"), QStringLiteral("Desporto"))},
                                   {});
        auto &e = b.abrirCanal(QStringLiteral("xa:1"));
        teste::acrescentarAoEscopo(e, [&](ServicosApp &s) { s.definicoes = &definicoes; });
        // What the sheet opened with: its groups' titles and sizes.
        QStringList vistos;
        RespostaModais resposta([&vistos](PedidoModal *p) {
            vistos.clear();
            for (const GrupoFolha &g : p->folhaAgrupada()->grupos()) {
                vistos << g.titulo + QLatin1Char('/') + QString::number(g.contagem());
            }
            p->dispensar();
        });
        auto abrir = [&] {
            teste::aguardar(e.partes().folhas().escolherCanal());
            return vistos;
        };
        QCOMPARE(abrir(), (QStringList{"Notícias/1", "Desporto/1"}));
        // Opened again on the same list: the same.
        QCOMPARE(abrir(), (QStringList{"Notícias/1", "Desporto/1"}));

        // A new catalogue: a channel changed category, another came.
        b.catalogo.aplicarCatalogo({}, {canal(QStringLiteral("xa:1")), canal(QStringLiteral("xa:2"), QStringLiteral("Filmes")),
                                        canal(QStringLiteral("xa:3"))},
                                   {});
        QCOMPARE(abrir(), (QStringList{"Notícias/2", "Filmes/1"}));
        QList<GrupoFolha> g = e.partes().folhas().gruposCanais();
        QVERIFY(g[0].contem(QStringLiteral("xa:3")));
        QVERIFY(!g[0].contem(QStringLiteral("xa:2")));
        QCOMPARE(g[0].todosItens().value(1).numero, QStringLiteral("3"));

        // A category hidden in the settings leaves; the numbers follow the visible list.
        definicoes.esconderCategorias(Definicoes::TipoCategoria::canal, QStringLiteral("a"), {QStringLiteral("Filmes")});
        QCOMPARE(abrir(), (QStringList{"Notícias/2"}));
        QCOMPARE(e.partes().folhas().gruposCanais()[0].todosItens().value(1).numero, QStringLiteral("2"));

        // Two sources: a source renamed, with the list itself unchanged, renames its heading.
        b.catalogo.aplicarCatalogo({}, {canal(QStringLiteral("xa:1")), canal(QStringLiteral("xb:1"), QStringLiteral("Filmes"))},
                                   {});
        AcessoPartesCatalogo::fontes(b.catalogo).nomear(QStringLiteral("a"), QStringLiteral("Painel A"));
        AcessoPartesCatalogo::fontes(b.catalogo).nomear(QStringLiteral("b"), QStringLiteral("Painel B"));
        QCOMPARE(abrir(), (QStringList{"Painel A/0", "Notícias/1", "Painel B/0", "Filmes/1"}));
        AcessoPartesCatalogo::fontes(b.catalogo).nomear(QStringLiteral("b"), QStringLiteral("Painel Novo"));
        QCOMPARE(abrir(), (QStringList{"Painel A/0", "Notícias/1", "Painel Novo/0", "Filmes/1"}));
        // A source hidden: one source left, no headings.
        definicoes.definirFonteVisivel(QStringLiteral("b"), false);
        QCOMPARE(abrir(), (QStringList{"Notícias/1"}));
    }

    void folhaDoGuiaComUmGuiaXmltv() {
        Banco b(0);
        // The catalogue reads now and next on the system clock.
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        const qint64 h = 3'600'000;
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n"
                               "<channel id=\"n24.pt\"><display-name>N24</display-name></channel>\n"
                               "<programme start=\"" + horaXmltv(agora - h) + "\" stop=\"" + horaXmltv(agora + h / 2) +
                               "\" channel=\"n24.pt\"><title>Jornal &amp; Tempo</title></programme>\n"
                               "<programme start=\"" + horaXmltv(agora + h / 2) + "\" stop=\"" + horaXmltv(agora + 2 * h) +
                               "\" channel=\"n24.pt\"><title>Grande Reportagem</title></programme>\n"
                               "<programme start=\"" + horaXmltv(agora + 2 * h) +
                               "\" channel=\"n24.pt\"><title>Noite Dentro</title></programme>\n"
                               "</tv>\n";
        auto comGuia = std::make_shared<Canal>(*canal(QStringLiteral("c1")));
        comGuia->epgId = QStringLiteral("n24.pt");
        auto semGuia = std::make_shared<Canal>(*canal(QStringLiteral("c2")));
        semGuia->now = QStringLiteral("Desenhos");
        semGuia->next = QStringLiteral("—");
        semGuia->inicioPrograma = QDateTime::fromMSecsSinceEpoch(agora - h);
        semGuia->fimPrograma = QDateTime::fromMSecsSinceEpoch(agora + h);
        b.catalogo.aplicarCatalogo({}, {comGuia, semGuia}, {});
        // The second channel has no guide entry: it keeps the now and next its panel gave.
        carregarGuia(b.catalogo, xml, agora);
        auto &e = b.abrirCanal(QStringLiteral("c1"));
        // The guide heads the channel's now and next, and the sheet lists its programmes.
        QTRY_COMPARE(e.partes().resumo().programaAtual(), QStringLiteral("Jornal & Tempo"));
        const QDateTime momento = QDateTime::fromMSecsSinceEpoch(agora);
        QList<OpcaoEscolha> opcoes = e.partes().folhas().opcoesGuiaCanal(momento);
        QCOMPARE(opcoes.size(), 3);
        QCOMPARE(opcoes[0].rotulo, QStringLiteral("Jornal & Tempo"));
        QCOMPARE(opcoes[0].icone, QStringLiteral("play_circle"));
        QCOMPARE(opcoes[0].detalhe, formatarIntervaloHoras(QDateTime::fromMSecsSinceEpoch(agora - h),
                                                           QDateTime::fromMSecsSinceEpoch(agora + h / 2)));
        QCOMPARE(opcoes[0].valor.toString(), QStringLiteral("Jornal & Tempo@") +
                                                 QDateTime::fromMSecsSinceEpoch(agora - h, Qt::UTC).toString(Qt::ISODate));
        QCOMPARE(opcoes[1].icone, QStringLiteral("schedule"));
        // No stop: the start alone; once started it counts as airing.
        QCOMPARE(opcoes[2].detalhe, formatarHoraMinuto(QDateTime::fromMSecsSinceEpoch(agora + 2 * h)));
        QCOMPARE(e.partes().folhas().opcoesGuiaCanal(momento.addSecs(3 * 3600))[2].icone,
                 QStringLiteral("play_circle"));

        // Opened: the guide text, the channel's name, nothing selected; choosing only closes it.
        int escolhidas = 0;
        RespostaModais resposta([&escolhidas](PedidoModal *p) {
            ++escolhidas;
            p->escolher(1);
        });
        e.partes().visibilidade().definirControlosVisiveis(false);
        const int cargas = b.cargas().size();
        auto tarefa = e.partes().folhas().mostrarGuiaCanal();
        teste::aguardar(std::move(tarefa));
        QCOMPARE(escolhidas, 1);
        QCOMPARE(resposta.pedidos.size(), 1);
        QVERIFY(e.controlosVisiveis());
        QCOMPARE(b.cargas().size(), cargas);
        QCOMPARE(e.reproducao().canal->id, QStringLiteral("c1"));

        // A channel without a guide entry: its own now, and no next when that is "—".
        auto &f = b.abrirCanal(QStringLiteral("c2"));
        opcoes = f.partes().folhas().opcoesGuiaCanal(momento);
        QCOMPARE(opcoes.size(), 1);
        QCOMPARE(opcoes[0].valor.toString(), QStringLiteral("agora"));
        QCOMPARE(opcoes[0].rotulo, QStringLiteral("Desenhos"));
        QCOMPARE(opcoes[0].detalhe, formatarIntervaloHoras(semGuia->inicioPrograma, semGuia->fimPrograma));
        QVERIFY(opcoes[0].cabecalhoGrupo && !opcoes[0].cabecalhoGrupo->isEmpty());
    }

    void seletorDeCanaisTrocaERegistaNoHistorico() {
        Banco b(0);
        Definicoes definicoes(&b.ambiente.armazem());
        HistoricoCanais historico(b.ambiente.armazem(), b.relogio);
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        auto desporto = std::make_shared<Canal>(*canal(QStringLiteral("c2"), QStringLiteral("Desporto")));
        desporto->epgId = QStringLiteral("d.pt");
        std::vector<CanalPtr> lista{canal(QStringLiteral("c1")), desporto, canal(QStringLiteral("c3"))};
        b.catalogo.aplicarCatalogo({}, lista, {});
        carregarGuia(b.catalogo,
                     "<tv><programme start=\"" + horaXmltv(agora - 600'000) + "\" stop=\"" + horaXmltv(agora + 600'000) +
                         "\" channel=\"d.pt\"><title>Golo!</title></programme></tv>",
                     agora);
        auto &e = b.abrirCanal(QStringLiteral("c1"));
        teste::acrescentarAoEscopo(e, [&](ServicosApp &s) {
            s.definicoes = &definicoes;
            s.historicoCanais = &historico;
        });
        historico.registar(QStringLiteral("c1"));
        QTRY_COMPARE(b.cargas().size(), 1);
        // The sheet opens on the playing channel with the channels' title and
        // count, and its guide lookup gives each channel's programmes.
        QPointer<EstadoFolhaAgrupada> folha;
        RespostaModais resposta([&](PedidoModal *p) {
            folha = p->folhaAgrupada();
            QVERIFY(folha);
            QCOMPARE(folha->cabecalhoAtual(), QStringLiteral("Notícias"));
            QCOMPARE(folha->itemAtual(), 0);
            QVERIFY(folha->itensQml()[0].toMap()[QStringLiteral("emReproducao")].toBool());
            folha->selecionarGrupo(1);
            folha->definirItemAtual(0);
            folha->abrirGuia();
            QCOMPARE(folha->programasQml().size(), 1);
            QCOMPARE(folha->programasQml()[0].toMap()[QStringLiteral("titulo")].toString(), QStringLiteral("Golo!"));
            folha->escolher(0);
        });
        teste::aguardar(e.partes().folhas().escolherCanal());
        QCOMPARE(resposta.pedidos.size(), 1);
        QCOMPARE(e.reproducao().canal->id, QStringLiteral("c2"));
        QTRY_COMPARE(b.cargas().size(), 2);
        QVERIFY(b.cargas().constLast().contains(QStringLiteral("/live/c2.ts")));
        // The channel played heads the history.
        QTRY_COMPARE(historico.ids().value(0), QStringLiteral("c2"));
        QCOMPARE(historico.ids().value(1), QStringLiteral("c1"));
        // Choosing the playing channel opens it again; dismissing changes nothing.
        QObject::disconnect(resposta.ligacao);
        RespostaModais mesma([](PedidoModal *p) { p->folhaAgrupada()->escolher(p->folhaAgrupada()->itemAtual()); });
        teste::aguardar(e.partes().folhas().escolherCanal());
        QCOMPARE(e.reproducao().canal->id, QStringLiteral("c2"));
        QTRY_COMPARE(b.cargas().size(), 3);
        QObject::disconnect(mesma.ligacao);
        RespostaModais nada([](PedidoModal *p) { p->dispensar(); });
        teste::aguardar(e.partes().folhas().escolherCanal());
        // Dismissed: the picker has ended, so a load it asked for would be logged.
        b.assentar();
        QCOMPARE(b.cargas().size(), 3);
        QCOMPARE(e.reproducao().canal->id, QStringLiteral("c2"));
    }

    void textosDeTempoEVelocidade_data() {
        QTest::addColumn<double>("segundos");
        QTest::addColumn<QString>("texto");
        QTest::newRow("307") << 307.0 << QStringLiteral("05:07");
        QTest::newRow("3907") << 3907.0 << QStringLiteral("1:05:07");
        QTest::newRow("36000") << 36000.0 << QStringLiteral("10:00:00");
        QTest::newRow("0") << 0.0 << QStringLiteral("00:00");
        QTest::newRow("59.9") << 59.9 << QStringLiteral("00:59");
    }
    void textosDeTempoEVelocidade() {
        QFETCH(double, segundos);
        QFETCH(QString, texto);
        QCOMPARE(InstantaneoQml::textoTempo(segundos), texto);
        QCOMPARE(InstantaneoQml::textoVelocidade(1.0), QString());
        QCOMPARE(InstantaneoQml::textoVelocidade(1.5), QStringLiteral("1.5x"));
        QCOMPARE(InstantaneoQml::textoVelocidade(2.0), QStringLiteral("2.0x"));
        QCOMPARE(InstantaneoQml::textoVelocidade(0.75), QStringLiteral("0.75x"));
    }

    void barraSegueOInstantaneoECanalEAoVivo() {
        Banco b;
        auto &e = b.abrirCanal();
        QSignalSpy mudou(&e, &EstadoEcraPlayer::mudou);
        InstantaneoPlayer i = instantaneo(EstadoPlayer::aTocar, 900s);
        i.buffer = 1800s;
        e.partes().aoInstantaneo(i);
        const int depoisDoEstado = mudou.count();
        i.posicao = 901s;
        e.partes().aoInstantaneo(i);
        // A position alone does not redraw the screen, only the feed.
        QCOMPARE(mudou.count(), depoisDoEstado);
        QCOMPARE(e.instantaneo()->fracaoTocada(), 901.0 / 3600.0);
        QCOMPARE(e.instantaneo()->fracaoBuffer(), 0.5);
        QVERIFY(e.instantaneo()->aoVivo());
        QCOMPARE(e.instantaneo()->textoPosicao(), QStringLiteral("15:01"));
    }
};

QTEST_MAIN(TesteEcraPlayer)
#include "teste_ecra_player.moc"
