// Films, episodes and a channel on the real engine, with media the test
// generates and serves from 127.0.0.1: a long film resumes where it was left,
// saves its progress on the screen's 5 s tick and is seen at 90 %; an episode
// that plays to the real end of its file is marked seen and the next one starts
// in the same screen; a film whose server cuts it before 90 % ends in an error
// and is never marked seen; a channel whose three variants all answer 404 goes
// A → B → C, and the reconnection loop then retries C on its schedule until it
// gives up. The screen's waits run on the test clock.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "assentar_tarefas.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "escopo_teste.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "midia_teste.h"
#include "player/controlador_player.h"
#include "player/gestor_player.h"
#include "player/motor_media.h"
#include "profiles/progresso_visualizacao.h"
#include "raiz_teste.h"
#include "relogio_teste.h"
#include "ui/navegacao/roteador.h"
#include "ui/player/estado_ecra_player.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zuna;

class TestePlayerSobPedidoMpv : public QObject {
    Q_OBJECT
    QTemporaryDir pasta_;
    std::unique_ptr<teste::ServidorTeste> midia_;
    std::shared_ptr<teste::ServicoMidia> servico_;
    bool cortar_ = false;
    int pedidosCortados_ = 0;
    // Long enough for a stored position at or past the store's 120 s floor
    // that still lies before 90 %.
    static constexpr int duracaoLonga = 140;

    struct Banco {
        teste::AmbienteTeste ambiente;
        teste::RelogioTeste relogio;
        GestorPlayer gestor{nullptr, [] { return criarControladorPlayer(nullptr, nullptr); }, true};
        ControladorCatalogo catalogo;
        Roteador roteador{QStringLiteral("/home"), {}};
        ProgressoVisualizacao progresso{ambiente.armazem(), relogio};
        std::unique_ptr<EstadoEcraPlayer> estado;
        QStringList mensagens;

        EstadoEcraPlayer &abrir(const QString &tipo, const QString &id, const QString &episodio = {}) {
            roteador.empurrar((tipo == QLatin1String("canal") ? QStringLiteral("/player/canal/")
                                                              : QStringLiteral("/player/titulo/")) +
                              id);
            estado = std::make_unique<EstadoEcraPlayer>();
            estado->partes().definirRelogio(&relogio);
            estado->partes().supervisor().definirSonda([]() -> QCoro::Task<bool> { co_return true; });
            estado->partes().saida().definirMensageiro([this](const QString &t, int) { mensagens << t; });
            estado->definirTipoReproducao(tipo);
            estado->definirIdConteudo(id);
            if (!episodio.isEmpty()) {
                estado->definirIdEpisodio(episodio);
            }
            teste::darEscopo(*estado, {.catalogo = &catalogo,
                                       .roteador = &roteador,
                                       .progresso = &progresso,
                                       .gestorPlayer = &gestor});
            estado->componentComplete();
            return *estado;
        }
        // One second of the test clock, as the screen's timers see it, and what it set going.
        void segundo() {
            relogio.avancarMs(1000);
            const int antes = tarefasEmCurso();
            estado->partes().agenda().conferir();
            teste::assentarTarefas(antes);
        }
    };

    // A series of the demo's generated episodes, whose addresses point at the media server.
    static TituloPtr serie(std::optional<qint64> tmdb = std::nullopt) {
        auto t = std::make_shared<Titulo>();
        t->id = QStringLiteral("s1");
        t->tipo = TipoTitulo::serie;
        t->title = QStringLiteral("Série de Teste");
        t->tmdbId = tmdb;
        return t;
    }

private Q_SLOTS:
    void initTestCase() {
        teste::gerarMidiaTeste(pasta_.path());
        QVERIFY(QDir(pasta_.path()).mkpath(QStringLiteral("demo/1/v")));
        QVERIFY(QFile::copy(pasta_.path() + QStringLiteral("/filme.mp4"),
                            pasta_.path() + QStringLiteral("/demo/1/v/demo.mp4")));
        midia_ = std::make_unique<teste::ServidorTeste>();
        servico_ = std::make_shared<teste::ServicoMidia>();
        servico_->pasta = pasta_.path();
        servico_->intercetar = [this](const teste::PedidoRecebido &p) -> std::optional<teste::RespostaTeste> {
            if (!cortar_ || p.caminho() != QStringLiteral("/filme.ts")) {
                return std::nullopt;
            }
            teste::RespostaTeste r;
            if (pedidosCortados_++ > 0) {
                r.fecharSemResposta = true; // gone for the reconnects too
                return r;
            }
            QFile f(pasta_.path() + QStringLiteral("/filme.ts"));
            if (!f.open(QIODevice::ReadOnly)) {
                return teste::RespostaTeste::estadoVazio(404);
            }
            r = teste::RespostaTeste::texto(f.readAll(), "video/mp2t");
            r.emPedacos = true;
            r.cortarCorpoApos = r.corpo.size() * 45 / 100;
            return r;
        };
        teste::gerarFilmeLongo(pasta_.path() + QStringLiteral("/longo.mp4"), duracaoLonga);
        teste::servirMidia(*midia_, servico_);
        // The demo's episodes all point at the media server's demo file.
        qputenv("ZUNA_DEMO_MEDIA_URL", midia_->url(QStringLiteral("/")).toString().chopped(1).toUtf8());
        construirTitulosDemo(false);
    }

    // Left at 121 s of 140 (86 %): the film resumes there, the quiet save runs on
    // the 5 s tick and not before, the film is seen once it plays past 90 %,
    // and leaving stores where it stopped.
    void filmeLongoRetomaGuardaACadaCincoSegundosEEVistoAos90() {
        Banco b;
        const auto t = teste::filmeTeste(midia_->url(QStringLiteral("/longo.mp4")).toString(), QStringLiteral("fl"),
                                         QStringLiteral("Longo"));
        b.catalogo.aplicarCatalogo({t}, {}, {});
        const double guardada = 121.0 / duracaoLonga;
        b.progresso.registarPosicao(t->id, std::chrono::seconds(121), guardada);
        QCOMPARE(b.progresso.fracaoVista(t->id), guardada);
        auto &e = b.abrir(QStringLiteral("filme"), t->id);
        const auto segundos = [&e] { return std::chrono::duration<double>(e.reproducao().atual.posicao).count(); };
        const auto duracao = [&e] { return std::chrono::duration<double>(e.reproducao().atual.duracao).count(); };
        // Resumed near 121 s (the engine lands on a key frame), not from the start.
        QTRY_VERIFY_WITH_TIMEOUT(e.reproducao().atual.estado == EstadoPlayer::aTocar && segundos() >= 119, 20000);
        QVERIFY2(segundos() < 125, qPrintable(QString::number(segundos())));
        QVERIFY(!b.progresso.foiVisto(t->id));

        // Once it plays past the stored place, nothing is saved before the 5 s
        // tick (the stored fraction stays); the tick saves where it is.
        QTRY_VERIFY_WITH_TIMEOUT(segundos() >= 122.5, 20000);
        for (int s = 0; s < 4; ++s) {
            b.segundo();
        }
        QCOMPARE(b.progresso.fracaoVista(t->id), guardada);
        const double antesDoTique = segundos();
        b.segundo();
        const double f = b.progresso.fracaoVista(t->id);
        QVERIFY2(f >= antesDoTique / duracao() && f <= segundos() / duracao(),
                 qPrintable(QStringLiteral("%1 %2").arg(f).arg(antesDoTique)));
        QVERIFY(f > guardada && f < 0.9);
        QVERIFY(!b.progresso.foiVisto(t->id));

        // Played on to 90 %: seen, from a position the engine really reached.
        QTRY_VERIFY_WITH_TIMEOUT(b.progresso.foiVisto(t->id), 20000);
        QVERIFY(e.partes().sessao().vistoMarcado());
        QVERIFY(segundos() >= 0.9 * duracao());
        QVERIFY(e.reproducao().atual.estado != EstadoPlayer::terminado);
        e.libertar();
        QVERIFY(b.progresso.fracaoVista(t->id) >= 0.9);
    }

    // Three variants on the media server that all answer 404: A fails → B, B
    // fails → C, C fails → no variant is tried again, and the reconnection loop
    // reopens C on its schedule (2, 4, 8, 12 and 16 s apart) and then gives up:
    // the screen leaves with the channel's message.
    void variantesTodasA404DepoisOCicloDeReligacao() {
        Banco b;
        auto endereco = [this](const char *nome) {
            return midia_->url(QStringLiteral("/sem/%1.ts").arg(QLatin1String(nome))).toString();
        };
        const auto c = teste::canalComVariantes(QStringLiteral("c1"), {endereco("a"), endereco("b"), endereco("c")});
        b.catalogo.aplicarCatalogo({}, {c}, {});
        const int profundidade = b.roteador.profundidade();
        auto &e = b.abrir(QStringLiteral("canal"), c->id);
        auto pedidos = [this](const char *nome) {
            return midia_->pedidosPara(QStringLiteral("/sem/%1.ts").arg(QLatin1String(nome))).size();
        };
        QTRY_VERIFY_WITH_TIMEOUT(e.partes().supervisor().variantesTentadas().size() == 3 &&
                                     e.reproducao().atual.estado == EstadoPlayer::erro,
                                 30000);
        QCOMPARE(e.partes().varianteEscolhida(), std::optional(endereco("c")));
        QVERIFY(pedidos("a") >= 1 && pedidos("b") >= 1 && pedidos("c") >= 1);
        const auto deA = pedidos("a");
        const auto deB = pedidos("b");

        // Each attempt waits for the engine to fail C again before the clock moves on.
        int tentativas = 0;
        for (int s = 0; s < 75 && !e.partes().saida().aSair(); ++s) {
            const auto antes = pedidos("c");
            const int tentativa = e.partes().supervisor().tentativa();
            b.segundo();
            if (!e.partes().saida().aSair() && e.partes().supervisor().tentativa() != tentativa) {
                ++tentativas;
                QCOMPARE(e.partes().supervisor().tentativa(), tentativa + 1);
                QTRY_VERIFY_WITH_TIMEOUT(pedidos("c") > antes && e.reproducao().atual.estado == EstadoPlayer::erro,
                                         20000);
                QVERIFY(e.partes().supervisor().religando());
                QCOMPARE(e.partes().varianteEscolhida(), std::optional(endereco("c")));
            }
        }
        QVERIFY(e.partes().saida().aSair());
        QCOMPARE(tentativas, 5);
        QCOMPARE(e.partes().supervisor().variantesTentadas().size(), 3);
        QCOMPARE(pedidos("a"), deA);
        QCOMPARE(pedidos("b"), deB);
        QCOMPARE(b.mensagens, QStringList{localizacoesPredefinidas().naoFoiPossivelLigarAEsteCanalTente()});
        QCOMPARE(b.roteador.profundidade(), profundidade);
        e.libertar();
    }

    void episodioAteAoFimDoFicheiroPassaAoSeguinte() {
        Banco b;
        b.catalogo.aplicarCatalogo({serie()}, {}, {});
        b.catalogo.desligar(false);
        auto &e = b.abrir(QStringLiteral("episodio"), QStringLiteral("s1"), QStringLiteral("s1-s1e1"));
        QTRY_VERIFY(e.reproducao().episodio);
        QVERIFY(e.reproducao().episodio->url.startsWith(midia_->url(QStringLiteral("/")).toString()));
        QTRY_VERIFY_WITH_TIMEOUT(e.reproducao().atual.estado == EstadoPlayer::aTocar, 20000);
        // The file is 6 s long: it ends by itself, is seen, and the next episode opens.
        QTRY_COMPARE_WITH_TIMEOUT(e.reproducao().episodio->chave, QStringLiteral("s1-s1e2"), 30000);
        QVERIFY(b.progresso.foiVisto(QStringLiteral("s1-s1e1")));
        QTRY_VERIFY_WITH_TIMEOUT(
            !e.partes().sessao().mascarar() && e.reproducao().atual.estado == EstadoPlayer::aTocar, 20000);
        QVERIFY(!b.progresso.foiVisto(QStringLiteral("s1-s1e2")));
        e.libertar();
    }

    void filmeCortadoAntesDos90PorCentoNuncaEVisto() {
        cortar_ = true;
        Banco b;
        auto t = std::make_shared<Titulo>();
        t->id = QStringLiteral("fc");
        t->title = QStringLiteral("Cortado");
        t->fontesUrl = {midia_->url(QStringLiteral("/filme.ts")).toString()};
        b.catalogo.aplicarCatalogo({t}, {}, {});
        auto &e = b.abrir(QStringLiteral("filme"), QStringLiteral("fc"));
        QTRY_VERIFY_WITH_TIMEOUT(e.reproducao().atual.estado == EstadoPlayer::aTocar, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(e.reproducao().atual.estado == EstadoPlayer::erro, 40000);
        QVERIFY(!e.partes().sessao().vistoMarcado());
        QVERIFY(!b.progresso.foiVisto(QStringLiteral("fc")));
        // The route stays: a failure is not an end.
        QCOMPARE(b.roteador.profundidade(), 2);
        e.libertar();
        cortar_ = false;
    }
};

QTEST_GUILESS_MAIN(TestePlayerSobPedidoMpv)
#include "teste_player_sob_pedido_mpv.moc"
