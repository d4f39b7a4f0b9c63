// Window state through fake displays and a fake window manager that behaves
// like one: default size, stored position checks, restored states, debounced
// saving, and the player's automatic full screen.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "core/gestor_janela.h"
#include "platform/servicos_nativos.h"
#include "relogio_teste.h"
#include "utilitarios_teste.h"

#include <QSignalSpy>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace zuna;
using zuna::teste::AmbienteTeste;
using Json = nlohmann::json;

namespace {

// Tests assign the screen list directly, so a monitor can be unplugged or shrunk between two
// calls.
class EcrasFalsos : public ServicoEcras {
public:
    QList<InfoEcra> lista;
    QList<InfoEcra> ecras() const override { return lista; }
    // QList::value gives a default-made InfoEcra when the list is empty, so the case without
    // screens runs without an out-of-range access.
    InfoEcra ecraPrincipal() const override { return lista.value(0); }
};

// Emits its events as a window manager does when its state changes.
class JanelaFalsa : public ServicoJanela {
public:
    QRect geometria{0, 0, 640, 480};
    // Centring uses this rectangle rather than the screen list. It matches the visible area that
    // init gives the screen, so the two fakes agree.
    QRect areaCentro{0, 0, 1920, 1040};
    QSize minimo;
    QString titulo;
    // Nothing in this class clears centrada again, so a test that must see a fresh answer starts
    // with a new window.
    bool maxi = false, mini = false, cheio = false, visivel = false, focada = false, centrada = false;
    // Counts real transitions, which lets a test tell staying in full screen from leaving and
    // coming back.
    int mudancasEcraInteiro = 0;

    QRect limites() const override { return geometria; }
    // Both comparisons are made before the new rectangle is stored, and the signals go out after
    // it, so a slot that calls limites() already reads the new bounds. Setting the same rectangle
    // again emits nothing.
    void definirLimites(const QRect &r) override {
        const bool moveu = r.topLeft() != geometria.topLeft();
        const bool mudouTamanho = r.size() != geometria.size();
        geometria = r;
        if (moveu) {
            // The local bool hides the signal of the same name, so the call needs this->.
            Q_EMIT this->moveu();
        }
        if (mudouTamanho) {
            Q_EMIT redimensionou();
        }
    }
    // Goes through definirLimites, so centring also reports a move when the corner changes. The
    // size stays as it was.
    void centrar() override {
        centrada = true;
        QRect r = geometria;
        r.moveCenter(areaCentro.center());
        definirLimites(r);
    }
    void definirTamanhoMinimo(const QSize &t) override { minimo = t; }
    void definirTitulo(const QString &t) override { titulo = t; }
    void mostrar() override { visivel = true; }
    void focar() override { focada = true; }
    // Signals on a real change alone, so a repeated call cannot start another round of handling in
    // the manager.
    void maximizar() override {
        if (!maxi) {
            maxi = true;
            Q_EMIT maximizou();
        }
    }
    void desmaximizar() override {
        if (maxi) {
            maxi = false;
            Q_EMIT desmaximizou();
        }
    }
    // Clears the minimised flag without a signal and leaves maxi alone.
    void restaurar() override { mini = false; }
    // A request for the current state returns early, so it is neither counted nor signalled. The
    // flag changes before the signal, so slots see the new state.
    void definirEcraInteiro(bool ligado) override {
        if (ligado == cheio) {
            return;
        }
        ++mudancasEcraInteiro;
        cheio = ligado;
        if (ligado) {
            Q_EMIT entrouEcraInteiro();
        } else {
            Q_EMIT saiuEcraInteiro();
        }
    }
    bool maximizada() const override { return maxi; }
    bool minimizada() const override { return mini; }
    bool emEcraInteiro() const override { return cheio; }
};

// Leaving out visivel passes a default QSize, which is invalid. That is how the tests describe a
// screen with no known visible area.
InfoEcra ecra(QSize tamanho, QPoint posVisivel = {}, QSize visivel = {}) {
    return InfoEcra{tamanho, posVisivel, visivel, 1.0};
}

// The first value is the save delay and the second the delay before the automatic exit, in
// milliseconds. They are short because one test waits for them in real time.
constexpr GestorJanela::Atrasos atrasosCurtos{60, 40};

} // namespace

class TesteGestorJanela : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteTeste> ambiente_;
    EcrasFalsos ecras_;
    std::unique_ptr<JanelaFalsa> janela_;
    // Declared last so that it is destroyed first: it is given plain pointers to the store, the
    // window and the screens held above.
    std::unique_ptr<GestorJanela> gestor_;

    // Builds a new manager over the same store, which is how a test imitates a restart. Any record
    // to be restored must be stored before this call. With a null clock the manager runs on its
    // own timer.
    GestorJanela &preparar(const Relogio *relogio = nullptr) {
        GestorJanela::Atrasos atrasos = atrasosCurtos;
        atrasos.relogio = relogio;
        gestor_ = std::make_unique<GestorJanela>(&ambiente_->armazem(), atrasos);
        // Must come before prepararJanela: a manager without a window stays unprepared, as the
        // last test checks.
        gestor_->ligarServicos(janela_.get(), &ecras_);
        gestor_->prepararJanela();
        return *gestor_;
    }
    // Returns a null Json when nothing is stored. Looking up a key in it then gives null, so a
    // comparison with a real value fails instead of crashing.
    Json registo() {
        const auto t = ambiente_->armazem().lerTexto(QString::fromLatin1(regrasJanela::chave));
        return t ? Json::parse(t->toStdString()) : Json();
    }
    // Writes under the manager's key without going through the manager, so a test can plant values
    // that the manager itself would not write.
    void guardar(const Json &j) {
        ambiente_->armazem().gravarTexto(QString::fromLatin1(regrasJanela::chave),
                                         QString::fromStdString(j.dump()));
    }

private Q_SLOTS:
    // Runs before each test and each data row, so no record or window flag carries over. The
    // screen loses 40 pixels of its height to the area that is not visible.
    void init() {
        ambiente_ = std::make_unique<AmbienteTeste>();
        janela_ = std::make_unique<JanelaFalsa>();
        ecras_.lista = {ecra({1920, 1080}, {0, 0}, {1920, 1040})};
    }
    // The manager goes first, while the window and the store it points to still exist.
    void cleanup() {
        gestor_.reset();
        janela_.reset();
        ambiente_.reset();
    }

    void tamanhoPredefinido_data() {
        QTest::addColumn<QList<InfoEcra>>("lista");
        QTest::addColumn<QSize>("esperado");
        // 85 percent of 1920 by 1040 would be 1632 by 884, so this row checks the upper limit of
        // 1280 by 720.
        QTest::newRow("1920x1040 visivel")
            << QList<InfoEcra>{ecra({1920, 1080}, {}, {1920, 1040})} << QSize(1280, 720);
        // Below the limit the size follows the screen: 85 percent of 1024 is 870.4, cut to 870,
        // and 85 percent of 600 is 510.
        QTest::newRow("1024x600") << QList<InfoEcra>{ecra({1024, 600}, {}, {1024, 600})} << QSize(870, 510);
        QTest::newRow("sem area visivel usa o tamanho")
            << QList<InfoEcra>{ecra({1024, 600})} << QSize(870, 510);
        // 85 percent would give 680 by 374, so the minimum of 800 by 450 applies, even though 450
        // is taller than the 440 visible.
        QTest::newRow("ecra pequeno") << QList<InfoEcra>{ecra({800, 480}, {}, {800, 440})} << QSize(800, 450);
        QTest::newRow("sem ecras") << QList<InfoEcra>{} << QSize(1280, 720);
    }
    void tamanhoPredefinido() {
        QFETCH(QList<InfoEcra>, lista);
        QFETCH(QSize, esperado);
        ecras_.lista = lista;
        QCOMPARE(calcularTamanhoJanela(&ecras_), esperado);
    }

    void primeiroArranqueCentraComTamanhoPredefinido() {
        // Set straight on the fields, so no signal is sent. With no stored record, the set-up has
        // to undo both states.
        janela_->maxi = true;
        janela_->mini = true;
        preparar();
        QCOMPARE(janela_->geometria.size(), QSize(1280, 720));
        QVERIFY(janela_->centrada);
        QCOMPARE(janela_->geometria.center(), janela_->areaCentro.center());
        QVERIFY(!janela_->maxi);
        QVERIFY(!janela_->mini);
        QCOMPARE(janela_->minimo, QSize(800, 450));
        QCOMPARE(janela_->titulo, QStringLiteral("Zuna"));
        QVERIFY(janela_->visivel && janela_->focada);
        QCOMPARE(gestor_->limites(), janela_->geometria);
        QVERIFY(gestor_->preparada());
    }

    // Rows that end up centred leave the expected rectangle empty, because the test then checks
    // the size and the centre instead.
    void posicaoGuardada_data() {
        QTest::addColumn<QRect>("guardado");
        QTest::addColumn<QRect>("esperado");
        QTest::addColumn<bool>("centrada");
        QTest::newRow("no ecra") << QRect(100, 50, 1000, 600) << QRect(100, 50, 1000, 600) << false;
        QTest::newRow("monitor desligado") << QRect(3000, 50, 1000, 600) << QRect() << true;
        // The window's corner is at 1770, 980 and the visible area ends at 1920, 1040, which
        // leaves 150 by 60. The width would do, as the next row passes with 120, so it is the
        // height of 60 that is too little.
        QTest::newRow("sobrepoe 150x60") << QRect(1770, 980, 1000, 600) << QRect() << true;
        QTest::newRow("sobrepoe 120x80")
            << QRect(1800, 960, 1000, 600) << QRect(1800, 960, 1000, 600) << false;
        // Too small: the default size replaces it, and the place is checked with that size.
        QTest::newRow("pequena demais") << QRect(10, 20, 640, 360) << QRect(10, 20, 1280, 720) << false;
    }
    void posicaoGuardada() {
        QFETCH(QRect, guardado);
        QFETCH(QRect, esperado);
        QFETCH(bool, centrada);
        // The record must exist before preparar, which reads it. The keys l and a hold the width
        // and the height.
        guardar({{"x", guardado.x()},
                 {"y", guardado.y()},
                 {"l", guardado.width()},
                 {"a", guardado.height()},
                 {"maximizada", false},
                 {"ecraInteiro", false}});
        preparar();
        QCOMPARE(janela_->centrada, centrada);
        if (centrada) {
            // A rejected position does not discard the stored size: the window is centred with the
            // size it had.
            QCOMPARE(janela_->geometria.size(), guardado.size());
            QCOMPARE(janela_->geometria.center(), janela_->areaCentro.center());
        } else {
            QCOMPARE(janela_->geometria, esperado);
        }
    }

    void validarPosicaoUsaAAreaVisivelDeCadaEcra() {
        // The second screen has no visible area, so its full size counts and it covers x from 1920
        // to 3200 and y from 0 to 1024.
        ecras_.lista = {ecra({1920, 1080}, {0, 0}, {1920, 1040}), ecra({1280, 1024}, {1920, 0}, {})};
        // The size argument decides the overlap, not the size inside the rectangle. With 1000 by
        // 600 the overlap is 700 by 124; the rectangle's own 100 by 100 would give a width of 100,
        // which the next call shows to be too little.
        QCOMPARE(validarPosicaoJanela(&ecras_, QRectF(2500, 900, 100, 100), QSize(1000, 600)),
                 QPoint(2500, 900));
        QCOMPARE(validarPosicaoJanela(&ecras_, QRectF(3100, 0, 100, 100), QSize(1000, 600)), std::nullopt);
        QCOMPARE(validarPosicaoJanela(&ecras_, std::nullopt, QSize(1000, 600)), std::nullopt);
    }

    void registoEstragadoEIgnorado() {
        ambiente_->armazem().gravarTexto(QString::fromLatin1(regrasJanela::chave), QStringLiteral("[1,2"));
        preparar();
        QVERIFY(janela_->centrada);
        QCOMPARE(janela_->geometria.size(), QSize(1280, 720));
        // This text parses, but the types are wrong. One bad coordinate drops the bounds as a
        // whole, and neither the text "sim" nor the number 1 counts as true.
        guardar({{"x", "10"}, {"y", 10}, {"l", 900}, {"a", 500}, {"maximizada", "sim"}, {"ecraInteiro", 1}});
        // Reads the store at the time of the call, so the same manager sees the new record without
        // another set-up.
        const auto estado = gestor_->lerEstado();
        QVERIFY(estado);
        QVERIFY(!estado->limites && !estado->maximizada && !estado->ecraInteiro);
        // Nested past the cap the record reads as damaged, even with every key usable.
        ambiente_->armazem().gravarTexto(QString::fromLatin1(regrasJanela::chave),
                                         QStringLiteral("{\"z\":") + teste::aninhadoTexto(200'000) +
                                             QStringLiteral(",\"x\":10,\"y\":10,\"l\":900,\"a\":500,"
                                                            "\"maximizada\":true}"));
        QVERIFY(!gestor_->lerEstado());
    }

    void muitosMovimentosUmaSoGravacao() {
        // A longer delay than the others so that a busy machine cannot split the burst.
        teste::RelogioTeste relogio;
        gestor_ = std::make_unique<GestorJanela>(
            &ambiente_->armazem(), AtrasosJanela{regrasJanela::atrasoGravarMs, 40, &relogio});
        gestor_->ligarServicos(janela_.get(), &ecras_);
        gestor_->prepararJanela();
        QSignalSpy gravou(&ambiente_->armazem(), &ArmazemPreferencias::chaveMudou);
        // Lets the save that the set-up scheduled happen first, so that it is not counted with the
        // burst below.
        relogio.avancarMs(regrasJanela::atrasoGravarMs);
        gestor_->conferirPrazos();
        QCOMPARE(gravou.size(), 1); // the set-up's own save
        gravou.clear();
        // Moves every 100 ms for longer than the delay: each one pushes the save back.
        for (int i = 0; i < 15; ++i) {
            // The corner differs on each pass, so each call emits a move. The last pass has i at
            // 14 and leaves the corner at 114, 114.
            janela_->definirLimites(QRect(100 + i, 100 + i, 1000, 600));
            relogio.avancarMs(100);
            gestor_->conferirPrazos();
            QCOMPARE(gravou.size(), 0);
        }
        // The delay counts from the last move.
        relogio.avancarMs(regrasJanela::atrasoGravarMs - 100 - 1);
        // The loop already moved the clock 100 ms past the last move, so this is 1 ms before the
        // save is due. One more millisecond reaches the delay exactly, and that is enough.
        gestor_->conferirPrazos();
        QCOMPARE(gravou.size(), 0);
        relogio.avancarMs(1);
        gestor_->conferirPrazos();
        QCOMPARE(gravou.size(), 1);
        // No second save comes later.
        relogio.avancarMs(10 * regrasJanela::atrasoGravarMs);
        gestor_->conferirPrazos();
        QCOMPARE(gravou.size(), 1);
        // Compares the whole object, so an extra or missing key fails too. The outer parentheses
        // keep the commas of the braces from splitting the macro's arguments.
        QVERIFY((registo()) == ((Json{{"x", 114.0},
                                      {"y", 114.0},
                                      {"l", 1000.0},
                                      {"a", 600.0},
                                      {"maximizada", false},
                                      {"ecraInteiro", false}})));
    }

    void ecraInteiroDoUtilizadorVoltaAoReabrir() {
        preparar();
        // The window sends its own signal when it enters full screen, and the manager must still
        // announce the change just once.
        QSignalSpy mudou(gestor_.get(), &GestorJanela::ecraInteiroMudou);
        gestor_->alternarEcraInteiro();
        QVERIFY(janela_->cheio);
        QVERIFY(gestor_->ecraInteiro());
        QCOMPARE(mudou.size(), 1);
        gestor_->guardarEstado();
        QVERIFY((registo()["ecraInteiro"]) == (true));
        QVERIFY((registo()["l"]) == (1280.0)); // the normal bounds, not the full-screen ones

        // The new window starts out of full screen, so the state seen after preparar can come from
        // the stored record alone.
        janela_ = std::make_unique<JanelaFalsa>();
        preparar();
        QVERIFY(janela_->cheio);
        QVERIFY(gestor_->ecraInteiro());
    }

    void ecraInteiroAutomaticoNaoEGuardado() {
        preparar();
        // The window is in full screen when the state is saved, yet false is stored, because the
        // player asked for it and not the user.
        gestor_->entrarEcraInteiroDoPlayer(true);
        QVERIFY(janela_->cheio);
        gestor_->guardarEstado();
        QVERIFY((registo()["ecraInteiro"]) == (false));
        janela_ = std::make_unique<JanelaFalsa>();
        preparar();
        QVERIFY(!janela_->cheio);
    }

    void maximizadaSobreviveAoEcraInteiro() {
        preparar();
        // Called on the window, as if the user had done it, so the manager learns of it through
        // the signal.
        janela_->maximizar();
        QVERIFY(gestor_->maximizada());
        gestor_->definirEcraInteiro(true);
        // Entering full screen takes the window out of the maximised state, which emits
        // desmaximizou. The manager must not take that for the user's choice, or leaving full
        // screen could not bring it back.
        QVERIFY(janela_->cheio && !janela_->maxi);
        QVERIFY(gestor_->maximizada());
        gestor_->guardarEstado();
        QVERIFY((registo()["maximizada"]) == (true));
        gestor_->definirEcraInteiro(false);
        QVERIFY(!janela_->cheio && janela_->maxi);
        gestor_->guardarEstado();
        QVERIFY((registo()["maximizada"]) == (true));
        QVERIFY((registo()["ecraInteiro"]) == (false));

        janela_ = std::make_unique<JanelaFalsa>();
        preparar();
        QVERIFY(janela_->maxi);
    }

    void saidaDoUtilizadorValeAtePassarOAtraso() {
        teste::RelogioTeste relogio;
        preparar(&relogio);
        gestor_->entrarEcraInteiroDoPlayer(true);
        QVERIFY(janela_->cheio);
        // Leaving by hand while the player holds full screen has to be remembered, so that the
        // next player screen does not undo it.
        gestor_->definirEcraInteiro(false); // the user's shortcut
        QVERIFY(!janela_->cheio);
        gestor_->agendarSaidaEcraInteiroDoPlayer();
        // A player screen that replaces it within the delay does not force it again.
        gestor_->entrarEcraInteiroDoPlayer(true);
        QVERIFY(!janela_->cheio);
        gestor_->agendarSaidaEcraInteiroDoPlayer();
        // Just before the delay the user's choice still holds; past it, it no longer does.
        relogio.avancarMs(atrasosCurtos.saidaAutomaticaMs - 1);
        gestor_->conferirPrazos();
        gestor_->entrarEcraInteiroDoPlayer(true);
        QVERIFY(!janela_->cheio);
        gestor_->agendarSaidaEcraInteiroDoPlayer();
        // With the exit scheduled again just above, the full 40 ms now pass with no new player
        // screen. That drops the user's choice, and the next request forces full screen again.
        relogio.avancarMs(atrasosCurtos.saidaAutomaticaMs);
        gestor_->conferirPrazos();
        gestor_->entrarEcraInteiroDoPlayer(true);
        QVERIFY(janela_->cheio);
        gestor_->agendarSaidaEcraInteiroDoPlayer();
        // This time full screen came from the player and the user did not step in, so the end of
        // the delay really leaves it.
        relogio.avancarMs(atrasosCurtos.saidaAutomaticaMs);
        gestor_->conferirPrazos();
        QVERIFY(!janela_->cheio);
        // A request without the setting changes nothing.
        gestor_->entrarEcraInteiroDoPlayer(false);
        QVERIFY(!janela_->cheio);
    }

    void outroPlayerDentroDoAtrasoMantemOEcraInteiro() {
        teste::RelogioTeste relogio;
        gestor_ = std::make_unique<GestorJanela>(
            &ambiente_->armazem(),
            AtrasosJanela{regrasJanela::atrasoGravarMs, regrasJanela::atrasoSaidaAutomaticaMs, &relogio});
        gestor_->ligarServicos(janela_.get(), &ecras_);
        gestor_->prepararJanela();
        gestor_->entrarEcraInteiroDoPlayer(true);
        // Taken after entering, so a brief exit and return would show as a higher count even if
        // the window ended in full screen.
        const int mudancas = janela_->mudancasEcraInteiro;
        gestor_->agendarSaidaEcraInteiroDoPlayer();
        // Another player comes within the delay; the exit is then not to happen once the delay is past.
        relogio.avancarMs(regrasJanela::atrasoSaidaAutomaticaMs - 1);
        gestor_->conferirPrazos();
        gestor_->entrarEcraInteiroDoPlayer(true);
        // Goes far past the first deadline, so an exit that was merely put off, and not cancelled,
        // would show here.
        relogio.avancarMs(10 * regrasJanela::atrasoSaidaAutomaticaMs);
        gestor_->conferirPrazos();
        QVERIFY(janela_->cheio);
        QCOMPARE(janela_->mudancasEcraInteiro, mudancas);
    }

    // Without a clock of its own the program's timer runs the save and the exit.
    void semRelogioOTemporizadorCorre() {
        preparar();
        // The spy can be attached after the set-up because the timer needs the event loop, which
        // first runs inside QTRY_COMPARE.
        QSignalSpy gravou(&ambiente_->armazem(), &ArmazemPreferencias::chaveMudou);
        QTRY_COMPARE(gravou.size(), 1); // the set-up's own save
        gestor_->entrarEcraInteiroDoPlayer(true);
        QVERIFY(janela_->cheio);
        gestor_->agendarSaidaEcraInteiroDoPlayer();
        QTRY_VERIFY(!janela_->cheio);
    }

    void semJanelaNadaAcontece() {
        // A manager of its own that skips ligarServicos. The calls must do nothing and leave its
        // state unset.
        GestorJanela gestor(&ambiente_->armazem(), atrasosCurtos);
        gestor.prepararJanela();
        QVERIFY(!gestor.preparada());
        gestor.entrarEcraInteiroDoPlayer(true);
        QVERIFY(!gestor.ecraInteiro());
    }
};

// Starts a QCoreApplication, which gives the timers an event loop without needing a display, since
// the windows and screens are fakes.
QTEST_GUILESS_MAIN(TesteGestorJanela)
#include "teste_gestor_janela.moc"
