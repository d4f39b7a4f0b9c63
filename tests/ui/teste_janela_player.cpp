// The player screen's hold on the window's full screen, on a real window
// owner over a stand-in window: followed only between the screen's start and
// its end, entered on playing only when the setting asks, left soon after the
// screen goes (and only by a screen that had started), and nothing at all
// without a window.
#include "ambiente_teste.h"
#include "core/gestor_janela.h"
#include "janela_falsa.h"
#include "relogio_teste.h"
#include "ui/player/janela_player.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace zuna;
using zuna::teste::EcrasFalsos;
using zuna::teste::JanelaFalsa;

namespace {

constexpr int saidaMs = 40;

struct Banca {
    teste::AmbienteTeste ambiente;
    teste::RelogioTeste relogio;
    EcrasFalsos ecras;
    JanelaFalsa servico;
    std::unique_ptr<GestorJanela> janela = fazerJanela(servico);
    JanelaPlayer p;

    Banca() { p.definirJanela(janela.get()); }

    std::unique_ptr<GestorJanela> fazerJanela(JanelaFalsa &s) {
        auto j = std::make_unique<GestorJanela>(&ambiente.armazem(), GestorJanela::Atrasos{60, saidaMs, &relogio});
        j->ligarServicos(&s, &ecras);
        j->prepararJanela();
        return j;
    }

    void passarSaida() {
        relogio.avancarMs(saidaMs + 1);
        janela->conferirPrazos();
    }
};

} // namespace

class TesteJanelaPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The window's changes reach the screen from its start to its end, never
    // before or after; the toggle and the leave act on the window itself.
    void segueAJanelaSoEnquantoOEcraVive() {
        Banca b;
        QSignalSpy mudou(&b.p, &JanelaPlayer::mudou);
        b.p.alternar();
        QVERIFY(b.p.ecraInteiro());
        QVERIFY(b.servico.cheio);
        QCOMPARE(mudou.size(), 0);
        b.p.seguir();
        b.p.seguir();
        b.p.sair();
        QVERIFY(!b.p.ecraInteiro());
        QCOMPARE(mudou.size(), 1);
        b.p.largar();
        b.janela->definirEcraInteiro(true);
        QCOMPARE(mudou.size(), 1);
    }

    // Playing asks for full screen only when the setting does; the screen
    // going leaves it a moment later, but only once and only when it had started.
    void entraAoReproduzirESaiDepoisDoEcra() {
        Banca b;
        b.p.entrarAoReproduzir(false);
        QVERIFY(!b.p.ecraInteiro());
        b.p.entrarAoReproduzir(true);
        QVERIFY(b.p.ecraInteiro());
        // Never started: its end leaves nothing.
        b.p.largar();
        b.passarSaida();
        QVERIFY(b.p.ecraInteiro());
        b.p.seguir();
        b.p.largar();
        QVERIFY(b.p.ecraInteiro());
        b.passarSaida();
        QVERIFY(!b.p.ecraInteiro());
    }

    // Another window given while followed is followed in its place.
    void outraJanelaTomaOLugarDaPrimeira() {
        Banca b;
        b.p.seguir();
        JanelaFalsa outroServico;
        std::unique_ptr<GestorJanela> outra = b.fazerJanela(outroServico);
        b.p.definirJanela(outra.get());
        QSignalSpy mudou(&b.p, &JanelaPlayer::mudou);
        b.janela->definirEcraInteiro(true);
        QCOMPARE(mudou.size(), 0);
        QVERIFY(!b.p.ecraInteiro());
        outra->definirEcraInteiro(true);
        QCOMPARE(mudou.size(), 1);
        QVERIFY(b.p.ecraInteiro());
    }

    // Without a window (or once it is gone) everything is nothing.
    void semJanelaNadaAcontece() {
        Banca b;
        b.p.seguir();
        b.janela.reset();
        QVERIFY(!b.p.ecraInteiro());
        b.p.alternar();
        b.p.sair();
        b.p.entrarAoReproduzir(true);
        b.p.largar();
        b.p.definirJanela(nullptr);
        b.p.seguir();
        QVERIFY(!b.p.ecraInteiro());
        QVERIFY(!b.servico.cheio);
    }
};

QTEST_GUILESS_MAIN(TesteJanelaPlayer)
#include "teste_janela_player.moc"
