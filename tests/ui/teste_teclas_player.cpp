// The player's keys on their own, without a window or a player: a screen that
// records what it is asked and whose state each row sets. Back keys (leave on
// release, the options panel and full screen first), and what a key press does
// for each kind of playback and state of the controls.
#include "acoes_player_gravadas.h"
#include "ui/player/teclas_player.h"

#include <QKeyEvent>
#include <QTest>

using namespace zuna;
using zuna::teste::AcoesPlayerGravadas;

namespace {

// Bench for the keys. Most members are short names for fields inside reproducao and acoes, so
// setting one changes what the key handler reads at its next key. Those two objects must stay
// declared before the references and before the handler that is built on them.
struct Banca {
    ReproducaoAtual reproducao;
    TipoReproducao &tipo = reproducao.tipo;
    bool &libertado = reproducao.libertado;
    AcoesPlayerGravadas acoes;
    bool &coberto = acoes.coberto;
    bool &controlosVisiveis = acoes.controlosVisiveis_;
    bool &painel = acoes.painel;
    bool &proximo = acoes.proximo;
    bool &ecraInteiro = acoes.ecraInteiro_;
    bool &temSeguinte = acoes.contexto.temEpisodioSeguinte;
    QStringList &feitos = acoes.feitos;
    // The same recorder fills both roles the handler asks for, so feitos keeps a single list in
    // the order things were asked, whichever role they came through.
    TeclasPlayer t{acoes, acoes};

    explicit Banca(TipoReproducao tp = TipoReproducao::filme) {
        // The kind of playback is held in two places, the playback itself and the context of the
        // recorder. Both are set here so that they agree; a test that changed just one would
        // describe a screen that is half film and half channel.
        tipo = tp;
        acoes.contexto.tipo = tp;
        t.definirLigacoes({.reproducao = &reproducao});
    }

    // Hands the event straight to the handler, with no window or focus involved. There are no
    // modifiers and the text is empty, so a key is recognised by its code alone, digits included.
    bool premir(int tecla, bool repeticao = false) {
        const QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, QString(), repeticao);
        return t.aoTeclar(e);
    }
};

} // namespace

class TesteTeclasPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A back key leaves when it is let go, once; pressed while the options are
    // open it only closes them; Escape in full screen only leaves full screen;
    // repeats and other keys do nothing, and every event counts as handled.
    void retrocederSaiAoLargar_data() {
        // A row's steps are separated by spaces. P is a press, L a release and R an auto-repeated
        // press, followed by the key's name: "P:back L:back L:back" is one press and two releases,
        // and it leaves once, since the second release has no press of its own.
        QTest::addColumn<bool>("painel");
        QTest::addColumn<bool>("ecraInteiro");
        QTest::addColumn<QString>("passos");
        QTest::addColumn<QStringList>("feitos");
        QTest::newRow("premir e largar") << false << false << "P:back L:back L:back" << QStringList{"sair"};
        // The exit waits for the release, so a key held down, with its repeats, has asked for
        // nothing yet.
        QTest::newRow("só premir") << false << false << "P:back R:back" << QStringList{};
        // A release whose press went elsewhere, for instance to the page before this one, must not
        // leave the player.
        QTest::newRow("largar sem premir") << false << false << "L:back" << QStringList{};
        QTest::newRow("painel aberto") << true << false << "P:back L:back" << QStringList{"fecharPainel"};
        // The press that closes the panel uses up its own release. It takes a second full press
        // and release, with the panel gone, to leave.
        QTest::newRow("painel, depois sair")
            << true << false << "P:back L:back P:back L:back" << QStringList{"fecharPainel", "sair"};
        // The repeat comes first and is ignored, the real press asks for the window, and the
        // release after it must not leave the player as well.
        QTest::newRow("escape em ecrã inteiro")
            << false << true << "R:esc P:esc L:esc" << QStringList{"janela"};
        // Full screen matters to Escape but not to the back key, which leaves the player directly.
        QTest::newRow("voltar em ecrã inteiro") << false << true << "P:back L:back" << QStringList{"sair"};
        QTest::newRow("outra tecla") << false << false << "P:a L:a" << QStringList{};
    }
    void retrocederSaiAoLargar() {
        QFETCH(bool, painel);
        QFETCH(bool, ecraInteiro);
        QFETCH(QString, passos);
        QFETCH(QStringList, feitos);
        Banca b;
        b.painel = painel;
        b.ecraInteiro = ecraInteiro;
        const QHash<QString, int> teclas{{QStringLiteral("back"), Qt::Key_Back},
                                         {QStringLiteral("esc"), Qt::Key_Escape},
                                         {QStringLiteral("a"), Qt::Key_A}};
        for (const QString &passo : passos.split(QLatin1Char(' '))) {
            const QStringList p = passo.split(QLatin1Char(':'));
            // A repeat counts as a press with the repeat flag raised; only L makes a release.
            const bool premida = p[0] != QLatin1String("L");
            const bool repeticao = p[0] == QLatin1String("R");
            // The answer is checked at each step, because the key counts as handled even when
            // nothing is recorded. One bench serves the whole row, so a press is remembered until
            // its release.
            QVERIFY(b.t.aoTeclarRetroceder(teclas.value(p[1]), premida, repeticao));
        }
        QCOMPARE(b.feitos, feitos);
    }

    void retrocederNoEcraDeixado() {
        Banca b;
        QVERIFY(b.t.aoTeclarRetroceder(Qt::Key_Back, true, false));
        // The screen is left between the press and the release. The release would normally ask to
        // leave, and here that would be a second exit; it is still taken but records nothing.
        b.libertado = true;
        QVERIFY(b.t.aoTeclarRetroceder(Qt::Key_Back, false, false));
        QVERIFY(b.feitos.isEmpty());
    }

    // One key press: whether the screen took it, and what it asked for.
    void teclaPremida_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("visiveis");
        QTest::addColumn<bool>("painel");
        QTest::addColumn<bool>("proximo");
        QTest::addColumn<bool>("tratada");
        QTest::addColumn<QStringList>("feitos");
        // The kinds of playback and the keys travel through the table as int and are cast back in
        // the test.
        const int c = int(TipoReproducao::canal);
        const int f = int(TipoReproducao::filme);
        const int e = int(TipoReproducao::episodio);
        QTest::newRow("dígito no canal")
            << c << int(Qt::Key_5) << false << false << false << true << QStringList{"digitar 5"};
        // Digits pick a channel, so a film does not take them. The key still records
        // "temporizador", as it does in the other rows where it goes on unused with the controls
        // visible.
        QTest::newRow("dígito no filme")
            << f << int(Qt::Key_5) << true << false << false << false << QStringList{"temporizador"};
        // With the controls hidden, a key without an action first asks for them to be shown and is
        // still not taken.
        QTest::newRow("dígito no filme, escondidos") << f << int(Qt::Key_5) << false << false << false
                                                     << false << QStringList{"controlos", "temporizador"};
        QTest::newRow("atalho") << f << int(Qt::Key_Space) << true << false << false << true
                                << QStringList{"pausa", "temporizador"};
        // An open panel keeps shortcuts from acting: the same space key that pauses in the row
        // above is passed on.
        QTest::newRow("atalho, painel aberto")
            << f << int(Qt::Key_Space) << true << true << false << false << QStringList{"temporizador"};
        // With the next episode on offer, confirm starts it and nothing else is recorded, not even
        // "temporizador". An open panel takes precedence, as the next row shows.
        QTest::newRow("confirmar no próximo episódio")
            << e << int(Qt::Key_Return) << true << false << true << true << QStringList{"proximo"};
        QTest::newRow("confirmar no próximo, painel aberto")
            << e << int(Qt::Key_Return) << true << true << true << false << QStringList{"temporizador"};
        // Down on a channel depends on the controls: visible, it opens the panel; hidden, it zaps
        // one channel forward. Up zaps back even with the controls visible.
        QTest::newRow("baixo no canal abre o painel")
            << c << int(Qt::Key_Down) << true << false << false << true << QStringList{"abrirPainel"};
        QTest::newRow("cima no canal zapa") << c << int(Qt::Key_Up) << true << false << false << true
                                            << QStringList{"saltar -1", "temporizador"};
        QTest::newRow("baixo no canal, escondidos")
            << c << int(Qt::Key_Down) << false << false << false << true
            << QStringList{"saltar 1", "temporizador"};
        // With the controls visible an arrow is not taken, so it can go on to whatever has the
        // focus. Hidden, the same Left key seeks 10 seconds back and is taken.
        QTest::newRow("seta no filme com os controlos")
            << f << int(Qt::Key_Left) << true << false << false << false << QStringList{"temporizador"};
        QTest::newRow("seta no filme, escondidos") << f << int(Qt::Key_Left) << false << false << false
                                                   << true << QStringList{"avancar -10", "temporizador"};
        QTest::newRow("sem ação, escondidos") << c << int(Qt::Key_Right) << false << false << false << false
                                              << QStringList{"controlos", "temporizador"};
        // Back keys belong to aoTeclarRetroceder. Here they are refused without a trace, not even
        // showing the hidden controls, so one key press is not acted on twice.
        QTest::newRow("voltar não é daqui")
            << f << int(Qt::Key_Escape) << false << false << false << false << QStringList{};
    }
    void teclaPremida() {
        QFETCH(int, tipo);
        QFETCH(int, tecla);
        QFETCH(bool, visiveis);
        QFETCH(bool, painel);
        QFETCH(bool, proximo);
        QFETCH(bool, tratada);
        QFETCH(QStringList, feitos);
        Banca b(static_cast<TipoReproducao>(tipo));
        b.controlosVisiveis = visiveis;
        b.painel = painel;
        b.proximo = proximo;
        // The key must be pressed before feitos is compared, since pressing it is what fills the
        // list.
        QCOMPARE(b.premir(tecla), tratada);
        QCOMPARE(b.feitos, feitos);
    }

    // What each key action asks of the screen, and the ones the screen cannot
    // do now: no next episode, no skip on offer, not an episode of a known
    // series, no channel to zap to.
    void acaoDeCadaTecla_data() {
        QTest::addColumn<int>("acao");
        QTest::addColumn<int>("tipo");
        // One switch for several conditions: the test applies it to the next episode, the skip on
        // offer, the zapping and the known title together. The column feita is the answer expected
        // from executar.
        QTest::addColumn<bool>("podeFazer");
        QTest::addColumn<bool>("feita");
        QTest::addColumn<QStringList>("feitos");
        using A = AcaoTeclaPlayer;
        const int c = int(TipoReproducao::canal);
        const int f = int(TipoReproducao::filme);
        const int e = int(TipoReproducao::episodio);
        QTest::newRow("pausa") << int(A::alternarPausa) << f << true << true << QStringList{"pausa"};
        QTest::newRow("ecrã inteiro") << int(A::alternarEcraInteiro) << f << true << true << QStringList{"ecraInteiro"};
        QTest::newRow("mudo") << int(A::alternarMudo) << c << true << true << QStringList{"mudo"};
        QTest::newRow("aspeto") << int(A::alternarAspeto) << f << true << true << QStringList{"aspeto"};
        QTest::newRow("áudio e legendas")
            << int(A::menuAudioLegendas) << f << true << true << QStringList{"audioLegendas"};
        QTest::newRow("opções") << int(A::mostrarOpcoes) << c << true << true << QStringList{"opcoes"};
        QTest::newRow("sair") << int(A::sair) << f << true << true << QStringList{"sair"};
        QTest::newRow("canal seguinte") << int(A::canalSeguinte) << c << true << true << QStringList{"saltar 1"};
        QTest::newRow("canal antes") << int(A::canalAntes) << c << true << true << QStringList{"saltar -1"};
        // A refused zap is still recorded, because the screen is the one that knows there is no
        // channel to go to; its answer becomes the result. The other refusals below leave the list
        // empty.
        QTest::newRow("sem canal para onde ir")
            << int(A::canalSeguinte) << c << false << false << QStringList{"saltar 1"};
        QTest::newRow("canal anterior") << int(A::canalAnterior) << c << true << true << QStringList{"anterior"};
        QTest::newRow("guia") << int(A::mostrarGuia) << c << true << true << QStringList{"guia"};
        QTest::newRow("escolher canal") << int(A::escolherCanal) << c << true << true << QStringList{"canais"};
        QTest::newRow("recuar") << int(A::recuar) << f << true << true << QStringList{"avancar -10"};
        QTest::newRow("avançar") << int(A::avancar) << f << true << true << QStringList{"avancar 10"};
        QTest::newRow("próximo episódio") << int(A::proximoEpisodio) << e << true << true << QStringList{"proximo"};
        QTest::newRow("sem próximo episódio") << int(A::proximoEpisodio) << e << false << false << QStringList{};
        QTest::newRow("saltar o genérico") << int(A::saltarSegmento) << e << true << true << QStringList{"oferta"};
        QTest::newRow("nada para saltar") << int(A::saltarSegmento) << e << false << false << QStringList{};
        QTest::newRow("episódios") << int(A::escolherEpisodio) << e << true << true << QStringList{"episodios"};
        QTest::newRow("episódios sem a série") << int(A::escolherEpisodio) << e << false << false << QStringList{};
        // The title is known in this row, so the refusal comes from the kind of playback: choosing
        // an episode needs both an episode and its title.
        QTest::newRow("episódios de um filme") << int(A::escolherEpisodio) << f << true << false << QStringList{};
        // The empty action reports that nothing was done, which lets the caller treat the key as
        // unused.
        QTest::newRow("nenhuma") << int(A::nenhuma) << f << true << false << QStringList{};
    }
    void acaoDeCadaTecla() {
        QFETCH(int, acao);
        QFETCH(int, tipo);
        QFETCH(bool, podeFazer);
        QFETCH(bool, feita);
        QFETCH(QStringList, feitos);
        Banca b(static_cast<TipoReproducao>(tipo));
        b.acoes.seguinte = podeFazer;
        b.acoes.contexto.ofertaSalto = podeFazer;
        b.acoes.zapa = podeFazer;
        // Without this the title pointer stays null, which is how an episode of an unknown series
        // looks. An empty title is enough, as just its presence is being tested.
        if (podeFazer) {
            b.reproducao.titulo = std::make_shared<Titulo>();
        }
        QCOMPARE(b.t.executar(static_cast<AcaoTeclaPlayer>(acao)), feita);
        QCOMPARE(b.feitos, feitos);
    }

    // An action the screen cannot do lets the key go on as if it had none.
    void acaoRecusadaSegueAdiante() {
        Banca b(TipoReproducao::episodio);
        // The two flags disagree on purpose. The context says there is a next episode, so N gets
        // its action, but the recorder then refuses to do it. The key must come back as not taken,
        // with "temporizador" as the one thing recorded.
        b.temSeguinte = true;
        b.acoes.seguinte = false;
        QVERIFY(!b.premir(Qt::Key_N));
        QCOMPARE(b.feitos, (QStringList{"temporizador"}));
    }

    // Repeats, releases, a page or sheet over the player and a screen being
    // left: the key is not the player's and nothing happens.
    void teclasQueNaoSaoDoPlayer() {
        Banca b(TipoReproducao::canal);
        // Each case uses the digit 5 on a channel, a key known to be taken when pressed normally,
        // so a refusal can come only from the condition under test.
        QVERIFY(!b.premir(Qt::Key_5, true));
        const QKeyEvent largada(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier);
        QVERIFY(!b.t.aoTeclar(largada));
        b.coberto = true;
        QVERIFY(!b.premir(Qt::Key_5));
        b.coberto = false;
        b.libertado = true;
        QVERIFY(!b.premir(Qt::Key_5));
        // Not even "temporizador" was recorded: these keys are turned away before the part that
        // deals with the controls.
        QVERIFY(b.feitos.isEmpty());
        b.libertado = false;
        // With the flags lowered again the same bench takes the key, which shows that the refusals
        // above came from the flags and left nothing behind.
        QVERIFY(b.premir(Qt::Key_5));
        QCOMPARE(b.feitos, QStringList{"digitar 5"});
    }
};

QTEST_GUILESS_MAIN(TesteTeclasPlayer)
#include "teste_teclas_player.moc"
