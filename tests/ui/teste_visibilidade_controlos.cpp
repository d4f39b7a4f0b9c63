// The player's controls, pointer and short feedback on their own, without a
// window or a player: what hides when, what a cover or the fixed options hold
// back, and when the engine hears of the subtitles' height.
#include "acoes_player_gravadas.h"
#include "ambiente_teste.h"
#include "core/definicoes.h"
#include "relogio_teste.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/player/prazos_ecra_player.h"
#include "ui/player/visibilidade_controlos.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using zuna::teste::AcoesPlayerGravadas;
using zuna::teste::AmbienteTeste;
using zuna::teste::RelogioTeste;

namespace {
// Test bench that joins the controls under test to a hand-driven clock, a deadline agenda and
// recorded player actions. Member order matters: `v` is built from `agenda` and `ecra`, and
// `definicoes` from the store in `ambiente`, so those must be declared first and are destroyed
// last.
struct Banca {
    RelogioTeste relogio;
    AgendaPrazos agenda;
    AmbienteTeste ambiente;
    Definicoes definicoes{&ambiente.armazem()};
    ServicosPlayer servicos;
    AcoesPlayerGravadas ecra;
    VisibilidadeControlos v{agenda, ecra};
    // An alias into the recorded actions, so a test can put a cover up or take it away at any
    // moment after `v` was built.
    bool &coberto = ecra.coberto;
    // When false, the style hook below records nothing and answers false, as if no engine took the
    // height.
    bool motor = true;
    QList<bool> avisos;
    QList<double> estilos;

    Banca() {
        agenda.definirRelogio(&relogio);
        // The base height the subtitle tests count from: a lift of 0.2 gives 0.1 + 0.2.
        definicoes.definirPosicaoLegenda(0.1);
        servicos.definicoes = &definicoes;
        VisibilidadeControlos::Ligacoes l;
        l.servicos = &servicos;
        l.visiveisMudaram = [this](bool visiveis) { avisos << visiveis; };
        // The answer matters as much as the record: a refused height must not count as delivered,
        // which the test without an engine relies on.
        l.aplicarEstiloLegendas = [this](double e) {
            if (motor) {
                estilos << e;
            }
            return motor;
        };
        v.definirLigacoes(std::move(l));
    }
    // The clock moves first, so the agenda checks its deadlines against the new time; no test here
    // waits in real time.
    void passar(qint64 ms) {
        relogio.avancarMs(ms);
        agenda.conferir();
    }
};
} // namespace

// Each test builds its own bench, so no deadline, notice or recorded height carries over from one
// to the next.
class TesteVisibilidadeControlos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void controlosEscondemAosSeisSegundosEDaoORepouso() {
        Banca b;
        QSignalSpy repouso(&b.v, &VisibilidadeControlos::focarRepouso);
        b.v.reiniciarTemporizador();
        b.passar(VisibilidadeControlos::ocultarControlosMs - 1);
        QVERIFY(b.v.controlosVisiveis());
        b.passar(1);
        QVERIFY(!b.v.controlosVisiveis());
        QCOMPARE(repouso.count(), 1);
        // One notice only: the controls start out visible, and restarting the count announces
        // nothing.
        QCOMPARE(b.avisos, QList<bool>{false});
        // Shown again, a new count starts from then.
        b.v.aoMoverRato();
        QVERIFY(b.v.controlosVisiveis());
        b.passar(VisibilidadeControlos::ocultarControlosMs - 1);
        QVERIFY(b.v.controlosVisiveis());
        QCOMPARE(b.avisos, (QList<bool>{false, true}));
    }

    // Only two rows hold the controls up: a cover, or options that are both fixed and open. Either
    // half of the second condition alone still lets them hide.
    void nadaEscondeSobUmaCoberturaNemComOpcoesFixas_data() {
        QTest::addColumn<bool>("coberto");
        QTest::addColumn<bool>("fixas");
        QTest::addColumn<bool>("abrirOpcoes");
        QTest::addColumn<bool>("escondem");
        QTest::newRow("nada por cima") << false << false << false << true;
        QTest::newRow("folha por cima") << true << false << false << false;
        QTest::newRow("opcoes de secretaria") << false << false << true << true;
        QTest::newRow("opcoes fixas abertas") << false << true << true << false;
        QTest::newRow("fixas mas fechadas") << false << true << false << true;
    }
    void nadaEscondeSobUmaCoberturaNemComOpcoesFixas() {
        QFETCH(bool, coberto);
        QFETCH(bool, fixas);
        QFETCH(bool, abrirOpcoes);
        QFETCH(bool, escondem);
        Banca b;
        b.coberto = coberto;
        // Phones and tablets keep the open options up.
        b.ecra.classe = fixas ? ClasseAparelho::telemovel : ClasseAparelho::desktop;
        if (abrirOpcoes) {
            b.v.abrirPainelOpcoes();
        }
        b.v.reiniciarTemporizador();
        b.passar(VisibilidadeControlos::ocultarControlosMs);
        QCOMPARE(b.v.controlosVisiveis(), !escondem);
    }

    // The cover comes after the count has started, so it has to be looked at when the deadline
    // falls, not only when the count begins.
    void umaCoberturaQueChegaDepoisSeguraOsControlos() {
        Banca b;
        b.v.reiniciarTemporizador();
        b.coberto = true;
        b.passar(VisibilidadeControlos::ocultarControlosMs);
        QVERIFY(b.v.controlosVisiveis());
        b.v.suspenderOcultacao();
        // With the cover gone, a further full period hides nothing, because the hiding was
        // suspended and no new count was started.
        b.coberto = false;
        b.passar(VisibilidadeControlos::ocultarControlosMs);
        QVERIFY(b.v.controlosVisiveis());
    }

    void ponteiroEscondeAosTresSegundosSalvoComOpcoesAbertas() {
        Banca b;
        b.v.aoMoverRato();
        b.passar(VisibilidadeControlos::cursorMs);
        QVERIFY(!b.v.cursorVisivel());
        // The second move brings the pointer back and starts its count again; the options opened
        // next keep it from hiding.
        b.v.aoMoverRato();
        b.v.abrirPainelOpcoes();
        b.passar(VisibilidadeControlos::cursorMs);
        QVERIFY(b.v.cursorVisivel());
    }

    // A tap does one thing at a time: with options open it closes them and leaves the controls up,
    // then it hides the controls, then it shows them again.
    void toqueFechaOpcoesEscondeOuMostra() {
        Banca b;
        QSignalSpy repouso(&b.v, &VisibilidadeControlos::focarRepouso);
        QSignalSpy foco(&b.v, &VisibilidadeControlos::restaurarFocoControlos);
        b.v.abrirPainelOpcoes();
        QCOMPARE(foco.count(), 1);
        b.v.aoTocar();
        QVERIFY(!b.v.painelOpcoesAberto());
        QVERIFY(b.v.controlosVisiveis());
        // Focus is asked for again on closing, making two requests: one for opening the options
        // and one for closing them.
        QCOMPARE(foco.count(), 2);
        b.v.aoTocar();
        QVERIFY(!b.v.controlosVisiveis());
        QCOMPARE(repouso.count(), 1);
        b.v.aoTocar();
        QVERIFY(b.v.controlosVisiveis());
        // Showing by tap also arms the hiding deadline, otherwise the controls would stay up for
        // good.
        QVERIFY(b.agenda.ativo(ocultar));
    }

    void textosCurtosTemOSeuPrazoELado() {
        Banca b;
        b.v.mostrarRotuloSalto(QStringLiteral("-10s"), false);
        QCOMPARE(b.v.textoRetorno(), QStringLiteral("-10s"));
        QVERIFY(!b.v.retornoDireita());
        b.passar(VisibilidadeControlos::rotuloSaltoMs);
        QCOMPARE(b.v.textoRetorno(), QString());
        // This call takes no side: it goes to the right even though the jump label before it was
        // on the left.
        b.v.mostrarRetorno(QStringLiteral("Sem som"));
        QVERIFY(b.v.retornoDireita());
        b.passar(VisibilidadeControlos::retornoMs - 1);
        QCOMPARE(b.v.textoRetorno(), QStringLiteral("Sem som"));
        b.passar(1);
        QCOMPARE(b.v.textoRetorno(), QString());
    }

    void legendasSobemComOsControlosEOMotorSoOuveMudancasReais() {
        Banca b;
        QSignalSpy posicao(&b.v, &VisibilidadeControlos::posicaoLegendasMudou);
        b.v.definirDeslocamento(0.2);
        QCOMPARE(b.v.posicaoLegendas(), 0.1 + 0.2);
        QCOMPARE(b.estilos.size(), 1);
        // Under half a percent: the view moves, the engine is left alone.
        b.v.definirDeslocamento(0.202);
        QCOMPARE(posicao.count(), 2);
        QCOMPARE(b.estilos.size(), 1);
        // Passing true sends the height even though it is only 0.002 from the last one sent.
        b.v.aplicarPosicaoLegendas(true);
        QCOMPARE(b.estilos.size(), 2);
        // Hidden controls lift nothing.
        b.v.definirControlosVisiveis(false);
        QCOMPARE(b.v.posicaoLegendas(), 0.1);
        // From 0.302 back to 0.1 is well over the threshold, so the engine hears of it without
        // forcing.
        QCOMPARE(b.estilos.constLast(), 0.1);
    }

    void semMotorAPosicaoSeguinteAindaChegaAoMotor() {
        Banca b;
        b.motor = false;
        b.v.definirDeslocamento(0.2);
        QVERIFY(b.estilos.isEmpty());
        b.motor = true;
        // Only 0.001 from the refused height, too small a step to be sent had the first been
        // taken; it arrives because nothing was delivered before.
        b.v.definirDeslocamento(0.201);
        QCOMPARE(b.estilos.size(), 1);
    }

    // After release, both the deadline already running and any later call must leave the state as
    // it was, with no notice sent.
    void libertadoNadaMuda() {
        Banca b;
        b.v.reiniciarTemporizador();
        b.v.libertar();
        b.passar(VisibilidadeControlos::ocultarControlosMs);
        b.v.aoTocar();
        b.v.abrirPainelOpcoes();
        b.v.mostrarRetorno(QStringLiteral("x"));
        // Holds against two causes: the count started before the release, and the tap, which would
        // otherwise hide visible controls.
        QVERIFY(b.v.controlosVisiveis());
        QVERIFY(!b.v.painelOpcoesAberto());
        QCOMPARE(b.v.textoRetorno(), QString());
        QVERIFY(b.avisos.isEmpty());
    }
};

// Runs on a core application without a GUI, which is enough as no window is opened.
QTEST_GUILESS_MAIN(TesteVisibilidadeControlos)
#include "teste_visibilidade_controlos.moc"
