// The half of the player's controls that phones and tablets get, through
// their view models on a stand-in engine, with the device class set on the
// screen as a phone or a tablet would have it: which parts show for each class
// (the second-level sheet in place of the overlay, the centre transport, the
// options pill, the chevron pills of desktop and TV, the buttons' size), the
// bottom panel's share told to the screen only on changes of 0.005, the seek
// bar's tap, drag and 900 ms hold, the centre transport's icons and labels,
// the sheet's grid and drag-to-close, and the hide timer kept off while the
// sheet is up.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "assentar_tarefas.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "escopo_teste.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "motor_falso.h"
#include "net/cliente_http_contador.h"
#include "player/controlador_player.h"
#include "player/gestor_player.h"
#include "relogio_teste.h"
#include "ui/navegacao/roteador.h"
#include "ui/player/barra_seek_arrastavel.h"
#include "ui/player/disposicao_controlos_player.h"
#include "ui/player/estado_ecra_player.h"
#include "ui/player/estado_folha_secundaria_player.h"
#include "ui/player/transporte_central.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace std::chrono_literals;
using zuna::teste::AmbienteTeste;
using zuna::teste::MotorFalso;
using zuna::teste::RelogioTeste;

Q_DECLARE_METATYPE(zuna::ClasseAparelho)

namespace {

// A film and a channel of the demo catalogue.
const QString kFilme = QStringLiteral("t1");

struct Banco {
    // What other tests left running is not this screen's to wait for.
    const int tarefasBase = tarefasEmCurso();
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    MotorFalso *motor = nullptr;
    std::unique_ptr<GestorPlayer> gestor;
    ControladorCatalogo catalogo;
    Roteador roteador{QStringLiteral("/home"), {}};
    Definicoes definicoes{&ambiente.armazem()};
    std::unique_ptr<EstadoEcraPlayer> estado;

    Banco() {
        gestor = std::make_unique<GestorPlayer>(
            nullptr,
            fabricaMotorFalso(motor),
            true, &relogio);
        catalogo.reporDemo();
    }

    EstadoEcraPlayer &abrir(const QString &tipo, const QString &id, ClasseAparelho classe) {
        roteador.empurrar(QStringLiteral("/player/x/") + id);
        estado = std::make_unique<EstadoEcraPlayer>();
        estado->partes().definirRelogio(&relogio);
        estado->partes().supervisor().definirSonda([]() -> QCoro::Task<bool> { co_return true; });
        estado->partes().definirClasseAparelho(classe);
        estado->definirTipoReproducao(tipo);
        estado->definirIdConteudo(id);
        teste::darEscopo(*estado, {.catalogo = &catalogo,
                                   .roteador = &roteador,
                                   .definicoes = &definicoes,
                                   .gestorPlayer = gestor.get()});
        const int antes = tarefasEmCurso();
        estado->componentComplete();
        assentar(antes);
        return *estado;
    }
    // What the screen starts (the content, the probe, the stream's
    // supervision) runs as tasks: it has settled once those have ended
    // and no request is in flight, and one more turn delivers what they queued.
    void assentar() { assentar(tarefasBase); }
    void assentar(int antes) { teste::assentarTarefas(antes); }
    // A snapshot of the engine, positions in seconds.
    void instantaneo(EstadoPlayer e, double posicao, double duracao = 3600) {
        InstantaneoPlayer i;
        i.estado = e;
        i.posicao = std::chrono::duration_cast<Duracao>(std::chrono::duration<double>(posicao));
        i.duracao = std::chrono::duration_cast<Duracao>(std::chrono::duration<double>(duracao));
        estado->partes().aoInstantaneo(i);
    }
    void passar(qint64 ms, AgendaPrazos *outra = nullptr) {
        for (qint64 feito = 0; feito < ms;) {
            const qint64 passo = std::min<qint64>(100, ms - feito);
            relogio.avancarMs(passo);
            feito += passo;
            const int antes = tarefasEmCurso();
            estado->partes().agenda().conferir();
            if (outra) {
                outra->conferir();
            }
            assentar(antes);
        }
    }
    QStringList procuras() const { return motor ? motor->entradas(QStringLiteral("cmd seek")) : QStringList(); }
};

bool temPilulaOpcoes(const QVariantList &entradas) {
    for (const QVariant &e : entradas) {
        if (e.toMap().value(QStringLiteral("indice")).toInt() == DisposicaoControlosPlayer::indicePilulaOpcoes) {
            return true;
        }
    }
    return false;
}

} // namespace

class TesteControlosToque : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What the controls show for a film or a channel on each device class,
    // with the options closed and open.
    void partesPorClasse_data() {
        QTest::addColumn<ClasseAparelho>("classe");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("aberto");
        QTest::addColumn<bool>("folha");
        QTest::addColumn<bool>("transporte");
        QTest::addColumn<bool>("pilulaMais");
        QTest::addColumn<bool>("pilulaMenos");
        QTest::addColumn<bool>("pilulaOpcoes");
        QTest::addColumn<int>("botao");
        const QString filme = QStringLiteral("filme");
        const QString canal = QStringLiteral("canal");
        using C = ClasseAparelho;
        QTest::newRow("telemóvel, filme") << C::telemovel << filme << false << false << true << false << false << true << 48;
        QTest::newRow("telemóvel, filme, opções") << C::telemovel << filme << true << true << false << false << false << true << 48;
        QTest::newRow("tablet, filme") << C::tablet << filme << false << false << true << false << false << true << 48;
        QTest::newRow("tablet, canal") << C::tablet << canal << false << false << false << false << false << false << 48;
        QTest::newRow("tablet, canal, opções") << C::tablet << canal << true << true << false << false << false << false << 48;
        QTest::newRow("desktop, filme") << C::desktop << filme << false << false << false << true << false << false << 42;
        QTest::newRow("desktop, filme, opções") << C::desktop << filme << true << false << false << false << true << false << 42;
        QTest::newRow("tv, canal") << C::tv << canal << false << false << false << true << false << false << 42;
    }
    void partesPorClasse() {
        QFETCH(ClasseAparelho, classe);
        QFETCH(QString, tipo);
        QFETCH(bool, aberto);
        QFETCH(bool, folha);
        QFETCH(bool, transporte);
        QFETCH(bool, pilulaMais);
        QFETCH(bool, pilulaMenos);
        QFETCH(bool, pilulaOpcoes);
        QFETCH(int, botao);
        Banco b;
        auto &e = b.abrir(tipo, tipo == QLatin1String("canal") ? QStringLiteral("c1") : kFilme, classe);
        QTRY_VERIFY(e.controlador());
        if (aberto) {
            e.abrirPainelOpcoes();
        }
        DisposicaoControlosPlayer d;
        QSignalSpy mudou(&d, &DisposicaoControlosPlayer::mudou);
        d.definirEstado(&e);
        QCOMPARE(d.mostrarFolha(), folha);
        QCOMPARE(d.mostrarTransporteCentral(), transporte);
        QCOMPARE(d.mostrarPilulaMais(), pilulaMais);
        QCOMPARE(d.mostrarPilulaMenos(), pilulaMenos);
        QCOMPARE(temPilulaOpcoes(d.primeiroNivel()), pilulaOpcoes);
        QCOMPARE(d.toque(), classe == ClasseAparelho::telemovel || classe == ClasseAparelho::tablet);
        QCOMPARE(d.tamanhoBotao(), botao);
        d.definirEstreito(true);
        QCOMPARE(d.tamanhoBotao(), botao == 48 ? 48 : 36);
        QVERIFY(!d.segundoNivel().isEmpty());
        for (const QVariant &v : d.segundoNivel()) {
            QVERIFY(!v.toMap().value(QStringLiteral("primeiroNivel")).toBool());
        }
        // The options pill opens the panel; a change of the screen redraws the parts.
        if (pilulaOpcoes && !aberto) {
            d.ativar(DisposicaoControlosPlayer::indicePilulaOpcoes);
            QVERIFY(e.painelOpcoesAberto());
            QVERIFY(!mudou.isEmpty());
            QVERIFY(d.mostrarFolha());
            QVERIFY(!d.mostrarTransporteCentral());
        }
    }

    // The bottom panel's share reaches the screen (and moves the subtitles)
    // only when it moved by 0.005 or more; while the sheet stands for the
    // overlay it is 0.
    void fracaoDoPainelSoEmMudancasDe0005() {
        Banco b;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme, ClasseAparelho::telemovel);
        QTRY_VERIFY(e.controlador());
        DisposicaoControlosPlayer d;
        d.definirEstado(&e);
        d.medirPainel(100, 1000);
        QCOMPARE(d.fracaoReportada(), std::optional(0.1));
        QCOMPARE(e.posicaoLegendas(), 0.1);
        d.medirPainel(104, 1000);
        QCOMPARE(d.fracaoReportada(), std::optional(0.1));
        QCOMPARE(e.posicaoLegendas(), 0.1);
        d.medirPainel(105, 1000);
        QCOMPARE(d.fracaoReportada(), std::optional(0.105));
        QCOMPARE(e.posicaoLegendas(), 0.105);
        d.medirPainel(0, 0);
        QCOMPARE(d.fracaoReportada(), std::optional(0.105));
        e.abrirPainelOpcoes();
        d.medirPainel(300, 1000);
        QCOMPARE(d.fracaoReportada(), std::optional(0.0));
        QCOMPARE(e.posicaoLegendas(), 0.0);
    }

    // A tap seeks to its fraction of the bar at once; a drag follows the
    // finger and seeks when it ends; the fraction is held 900 ms, whatever the
    // player reports meanwhile, then the thumb follows the player again.
    void barraToqueArrastoERetencao() {
        Banco b;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme, ClasseAparelho::telemovel);
        QTRY_VERIFY(b.motor);
        b.instantaneo(EstadoPlayer::aTocar, 60);
        BarraSeekArrastavel barra;
        barra.definirRelogio(&b.relogio);
        barra.definirEstado(&e);
        QSignalSpy mudou(&barra, &BarraSeekArrastavel::mudou);
        QCOMPARE(barra.fracaoMostrada(), 60.0 / 3600);
        QCOMPARE(barra.textoPosicao(), QStringLiteral("01:00"));

        barra.tocar(40, 100);
        QTRY_COMPARE(b.procuras(), QStringList{QStringLiteral("cmd seek|1440.000|absolute")});
        QVERIFY(barra.comFracao());
        b.instantaneo(EstadoPlayer::aTocar, 61);
        QCOMPARE(barra.fracaoMostrada(), 0.4);
        QCOMPARE(barra.textoPosicao(), QStringLiteral("24:00"));
        b.passar(899, &barra.agenda());
        QCOMPARE(barra.fracaoMostrada(), 0.4);
        b.passar(1, &barra.agenda());
        QVERIFY(!barra.comFracao());
        QCOMPARE(barra.fracaoMostrada(), 61.0 / 3600);

        // A drag: nothing is sought while it moves, outside the bar it holds at the ends.
        barra.arrastar(10, 200);
        barra.arrastar(250, 200);
        QCOMPARE(barra.fracaoMostrada(), 1.0);
        barra.arrastar(80, 200);
        QCOMPARE(barra.textoPosicao(), QStringLiteral("24:00"));
        // No seek before the finger lifts: what the drag started has ended, so one would be logged.
        b.assentar();
        QCOMPARE(b.procuras().size(), 1);
        barra.terminarArrasto();
        QTRY_COMPARE(b.procuras().constLast(), QStringLiteral("cmd seek|1440.000|absolute"));
        QCOMPARE(b.procuras().size(), 2);
        // A new tap during the hold takes over and holds again from then on.
        b.passar(500, &barra.agenda());
        barra.tocar(0, 0);
        QCOMPARE(barra.fracaoMostrada(), 0.0);
        b.passar(800, &barra.agenda());
        QVERIFY(barra.comFracao());
        b.passar(100, &barra.agenda());
        QVERIFY(!barra.comFracao());

        // A duration not known yet: a tap moves nothing and is still let go after 900 ms.
        b.instantaneo(EstadoPlayer::aCarregar, 0, 0);
        const int antes = static_cast<int>(b.procuras().size());
        barra.tocar(50, 100);
        // What the tap started has ended, so a seek would be logged.
        b.assentar();
        QCOMPARE(b.procuras().size(), antes);
        b.passar(900, &barra.agenda());
        QVERIFY(!barra.comFracao());
        QVERIFY(!mudou.isEmpty());
    }

    void transporteCentralPorPasso_data() {
        QTest::addColumn<int>("passo");
        QTest::addColumn<QString>("recuar");
        QTest::addColumn<QString>("avancar");
        QTest::newRow("5") << 5 << "replay_5" << "forward_5";
        QTest::newRow("10") << 10 << "replay_10" << "forward_10";
        QTest::newRow("15") << 15 << "fast_rewind" << "fast_forward";
        QTest::newRow("30") << 30 << "replay_30" << "forward_30";
        QTest::newRow("60") << 60 << "fast_rewind" << "fast_forward";
    }
    // The seek buttons by the step (marked icons for 5, 10 and 30), their
    // labels with the seconds, and play or pause following the snapshot.
    void transporteCentralPorPasso() {
        QFETCH(int, passo);
        QFETCH(QString, recuar);
        QFETCH(QString, avancar);
        Banco b;
        b.definicoes.definirPassoSeek(passo);
        auto &e = b.abrir(QStringLiteral("filme"), kFilme, ClasseAparelho::tablet);
        QTRY_VERIFY(b.motor);
        b.instantaneo(EstadoPlayer::aTocar, 600);
        TransporteCentral t;
        t.definirEstado(&e);
        QCOMPARE(t.iconeRecuar(), recuar);
        QCOMPARE(t.iconeAvancar(), avancar);
        const AppLocalizations &pt = localizacoesPredefinidas();
        QCOMPARE(t.rotuloRecuar(), pt.recuarSegundos(passo));
        QCOMPARE(t.rotuloAvancar(), pt.avancarSegundos(passo));
        QCOMPARE(t.iconePrincipal(), QStringLiteral("pause"));
        QCOMPARE(t.rotuloPrincipal(), pt.pausa());
        t.avancar();
        QTRY_COMPARE(b.procuras().constLast(), QStringLiteral("cmd seek|%1.000|absolute").arg(600 + passo));
        t.recuar();
        QTRY_COMPARE(b.procuras().constLast(), QStringLiteral("cmd seek|%1.000|absolute").arg(600 - passo));
        t.alternarPausa();
        QTRY_VERIFY(b.motor->registo.contains(QStringLiteral("set pause=yes")));
        QSignalSpy mudou(&t, &TransporteCentral::mudou);
        for (EstadoPlayer s : {EstadoPlayer::emPausa, EstadoPlayer::aCarregar, EstadoPlayer::erro,
                               EstadoPlayer::parado, EstadoPlayer::terminado}) {
            b.instantaneo(s, 600);
            QCOMPARE(t.iconePrincipal(), QStringLiteral("play_arrow"));
            QCOMPARE(t.rotuloPrincipal(), pt.reproduzirPlayer());
        }
        QVERIFY(!mudou.isEmpty());
    }

    void grelhaDaFolha_data() {
        QTest::addColumn<double>("largura");
        QTest::addColumn<int>("colunas");
        QTest::addColumn<double>("cartao");
        QTest::newRow("340") << 340.0 << 2 << 165.0;
        QTest::newRow("600") << 600.0 << 4 << 142.5;
        QTest::newRow("1000: 7 pela conta, 5 no máximo") << 1000.0 << 5 << 192.0;
        QTest::newRow("100: 2 no mínimo") << 100.0 << 2 << 45.0;
    }
    void grelhaDaFolha() {
        QFETCH(double, largura);
        QFETCH(int, colunas);
        QFETCH(double, cartao);
        QCOMPARE(colunasFolhaSecundaria(largura), colunas);
        QCOMPARE(larguraCartaoNivel2(largura), cartao);
    }

    // The sheet follows a downward drag, never above its place nor past the
    // screen; let go at 60 it is back at once, past 80 or flung faster than
    // 700 px/s downward it closes.
    void arrastoDaFolha_data() {
        QTest::addColumn<QList<double>>("movimentos");
        QTest::addColumn<double>("velocidade");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<double>("maximo");
        QTest::newRow("60 devagar volta") << QList<double>{30, 30} << 100.0 << false << 60.0;
        QTest::newRow("81 fecha") << QList<double>{40, 41} << 0.0 << true << 81.0;
        QTest::newRow("80 não") << QList<double>{80} << 0.0 << false << 80.0;
        QTest::newRow("atirada a 701 fecha") << QList<double>{12} << 701.0 << true << 12.0;
        QTest::newRow("atirada para cima não") << QList<double>{12} << -2000.0 << false << 12.0;
        QTest::newRow("acima do lugar fica no lugar") << QList<double>{-50, 20} << 0.0 << false << 20.0;
        QTest::newRow("além do ecrã fica no fundo") << QList<double>{2000} << 0.0 << true << 844.0;
    }
    void arrastoDaFolha() {
        QFETCH(QList<double>, movimentos);
        QFETCH(double, velocidade);
        QFETCH(bool, fecha);
        QFETCH(double, maximo);
        EstadoFolhaSecundariaPlayer folha;
        folha.definirAlturaEcra(844);
        QSignalSpy fechar(&folha, &EstadoFolhaSecundariaPlayer::fechar);
        double visto = 0;
        for (double dy : movimentos) {
            folha.arrastar(dy);
            QVERIFY(folha.deslocamento() >= 0 && folha.deslocamento() <= 844);
            visto = std::max(visto, folha.deslocamento());
        }
        QCOMPARE(visto, maximo);
        QCOMPARE(folha.largar(velocidade), fecha);
        QCOMPARE(fechar.size(), fecha ? 1 : 0);
        if (!fecha) {
            QCOMPARE(folha.deslocamento(), 0.0);
        }
    }

    // On phones and tablets the open options stay up (no 6 s hiding) until
    // closed; on desktop the timer runs with them open too.
    void opcoesAbertasNoToqueNaoSeEscondem_data() {
        QTest::addColumn<ClasseAparelho>("classe");
        QTest::addColumn<bool>("escondem");
        QTest::newRow("telemóvel") << ClasseAparelho::telemovel << false;
        QTest::newRow("tablet") << ClasseAparelho::tablet << false;
        QTest::newRow("desktop") << ClasseAparelho::desktop << true;
    }
    void opcoesAbertasNoToqueNaoSeEscondem() {
        QFETCH(ClasseAparelho, classe);
        QFETCH(bool, escondem);
        Banco b;
        auto &e = b.abrir(QStringLiteral("filme"), kFilme, classe);
        QTRY_VERIFY(e.controlador());
        e.abrirPainelOpcoes();
        b.passar(10000);
        QCOMPARE(e.controlosVisiveis(), !escondem);
        if (!escondem) {
            // Closed, the 6 s count again.
            e.fecharPainelOpcoes();
            b.passar(5900);
            QVERIFY(e.controlosVisiveis());
            b.passar(100);
            QVERIFY(!e.controlosVisiveis());
        }
    }
};

QTEST_MAIN(TesteControlosToque)
#include "teste_controlos_toque.moc"
