// The player's menus on their own, without a window, a player or a sheet
// layer: a screen that records what it is asked, sheets answered from a list.
// What each entry of the options menu shows for the state, which entries are
// the screen's to carry out, and what each picker changes (or leaves alone
// when dismissed, answered with the current value, or answered too late).
#include "acoes_player_gravadas.h"
#include "ambiente_teste.h"
#include "core/ajustes_sessao_player.h"
#include "core/definicoes.h"
#include "core/tarefas.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "player/info_video.h"
#include "ui/player/menus_player.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace std::chrono_literals;
using zuna::teste::AcoesPlayerGravadas;
using zuna::teste::AmbienteTeste;

namespace {

// Expected labels come from the default messages instead of being written out, so rewording a
// message does not break a row. Banca wires only settings and session adjustments into the
// services, no messages of its own.
const AppLocalizations &m() {
    return localizacoesPredefinidas();
}

// One sheet as the menus asked for it. The options are kept by value only, in the order offered,
// so the tests find a choice by its value and not by its label.
struct FolhaVista {
    QString titulo;
    QString subtitulo;
    QVariantList valores;
    QVariant selecionado;
};

// The bench the tests run on. The references are short names into reproducao and acoes, so writing
// b.atual or b.favorito changes what the menus read on their next call. Those two must stay
// declared above their references, and a Banca must stay where it was built, because the sheet
// callback holds its address.
struct Banca {
    AmbienteTeste ambiente;
    // Holds the address of the store in ambiente, so ambiente must stay declared first: members
    // are built in order and destroyed in reverse.
    Definicoes definicoes{&ambiente.armazem()};
    AjustesSessaoPlayer ajustes;
    ServicosPlayer servicos;
    ReproducaoAtual reproducao;
    TipoReproducao &tipo = reproducao.tipo;
    AcoesPlayerGravadas acoes;
    ClasseAparelho &classe = acoes.classe;
    CanalPtr &canal = reproducao.canal;
    TituloPtr &titulo = reproducao.titulo;
    InstantaneoPlayer &atual = reproducao.atual;
    std::optional<InfoVideo> &info = acoes.info_;
    bool &libertado = reproducao.libertado;
    bool &ecraInteiro = acoes.ecraInteiro_;
    bool &favorito = acoes.favorito;
    std::optional<int> &indiceFonte = reproducao.indiceFonte;
    std::optional<QString> &variante = acoes.variante;
    QStringList &feitos = acoes.feitos;
    // Sheets in the order they were asked for, including those that end up dismissed.
    QList<FolhaVista> folhas;
    // Each sheet takes the next answer; none left: dismissed.
    QList<std::optional<QVariant>> respostas;
    // The one recorder fills both constructor parameters. Declared after everything it reads, so
    // it is destroyed before them.
    MenusPlayer menus{acoes, acoes};

    explicit Banca(TipoReproducao t = TipoReproducao::filme) {
        // Writes through the reference into reproducao.tipo, which is what the menus see.
        tipo = t;
        auto titulo = std::make_shared<Titulo>();
        titulo->id = QStringLiteral("t1");
        titulo->title = QStringLiteral("Filme");
        // Two sources, the second without a label: with index 1 playing, the menu is expected to
        // fall back to the numbered text, fonte(2).
        titulo->fontesUrl = {QStringLiteral("http://a/1.mp4"), QStringLiteral("http://b/1.mp4")};
        titulo->fontesRotulos = {QStringLiteral("Principal"), QString()};
        // The local variable hides the member of the same name, so the member needs this->. The
        // channel below is handled the same way.
        this->titulo = titulo;
        auto canal = std::make_shared<Canal>();
        canal->id = QStringLiteral("c1");
        canal->name = QStringLiteral("Um");
        canal->url = QStringLiteral("http://a/um.m3u8");
        VarianteCanal hd;
        // The first variant shares the channel's own URL, so with nothing picked by hand it counts
        // as the one playing. The second has a different URL and is the one to switch to.
        hd.url = canal->url;
        hd.qualidade = QStringLiteral("HD");
        VarianteCanal sd;
        sd.url = QStringLiteral("http://b/um.m3u8");
        sd.qualidade = QStringLiteral("SD");
        sd.servidor = 2;
        canal->variantes = {hd, sd};
        this->canal = canal;
        atual.estado = EstadoPlayer::aTocar;
        // The position that the reopening tests look for: 42 s here is the 42 in "reabrir parar
        // 42".
        atual.posicao = 42s;

        MenusPlayer::Ligacoes l;
        // The services and the playback are handed over as pointers to members, so changes a test
        // makes later are seen without wiring the menus again.
        servicos.definicoes = &definicoes;
        servicos.ajustes = &ajustes;
        l.servicos = &servicos;
        l.reproducao = &reproducao;
        // A coroutine that never awaits: it runs to its end when called and its answer is ready at
        // once. That is why the tests can check results on the line after iniciarTarefa, with no
        // event loop. The arguments are taken by value, so the coroutine owns them.
        l.mostrarFolha = [this](QList<OpcaoEscolha> opcoes, QString titulo,
                                OpcoesFolha folha) -> QCoro::Task<std::optional<QVariant>> {
            // The values start empty and are filled from the options below; the other fields are
            // copied straight from the request.
            FolhaVista vista{titulo, folha.subtitulo, {}, folha.selecionado};
            for (const OpcaoEscolha &o : opcoes) {
                vista.valores << o.valor;
            }
            folhas << vista;
            // An answer is used up when taken, so a flow with two sheets needs two answers in
            // order. An empty optional put in the list dismisses that sheet too.
            co_return respostas.isEmpty() ? std::nullopt : respostas.takeFirst();
        };
        menus.definirLigacoes(std::move(l));
    }

    // Builds the menu anew on each call, so it reflects the state at that moment, and returns the
    // first entry with this label. Without a match the result is a default entry with an empty
    // label, which the tests read as "not in the menu".
    MenusPlayer::Entrada entrada(const QString &rotulo) const {
        for (const MenusPlayer::Entrada &e : menus.entradasMenuOpcoes()) {
            if (e.rotulo == rotulo) {
                return e;
            }
        }
        return {};
    }
    // Titles alone, for tests that care which sheets opened and in what order but not what they
    // offered.
    QStringList titulosFolhas() const {
        QStringList r;
        for (const FolhaVista &f : folhas) {
            r << f.titulo;
        }
        return r;
    }
};

} // namespace

// Each test builds its own Banca, so settings, answers and recorded actions do not carry over from
// one row to the next. The usual course is to set the state, queue the answers, run one menu task,
// then compare the sheets seen, the actions recorded and the stored values.
class TesteMenusPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each entry's label, icon and detail follow the screen's state.
    void entradasSeguemOEstado_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("parado");
        QTest::addColumn<bool>("ecraInteiro");
        QTest::addColumn<bool>("favorito");
        QTest::addColumn<double>("velocidade");
        QTest::addColumn<bool>("comInfo");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("icone");
        QTest::addColumn<QString>("detalhe");
        const int f = int(TipoReproducao::filme);
        const int c = int(TipoReproducao::canal);
        // The label names what activating the entry would do, not the present state: while playing
        // it reads "pause", and in the next row, paused, it reads "play".
        QTest::newRow("a tocar") << f << false << false << false << 1.0 << false << m().pausa() << "pause"
                                 << "";
        QTest::newRow("parado") << f << true << false << false << 1.0 << false << m().reproduzirPlayer()
                                << "play_arrow"
                                << "";
        QTest::newRow("janela") << f << false << false << false << 1.0 << false << m().ecraInteiro()
                                << "fullscreen"
                                << "";
        QTest::newRow("ecrã inteiro")
            << f << false << true << false << 1.0 << false << m().sairDoEcraInteiro() << "fullscreen_exit"
            << "";
        // Speed 1.0 is shown as a word; other speeds as a factor, as 1.5 gives "1.5x" in the next
        // row.
        QTest::newRow("velocidade normal")
            << f << false << false << false << 1.0 << false << m().velocidade() << "speed" << m().normal();
        QTest::newRow("velocidade 1.5")
            << f << false << false << false << 1.5 << false << m().velocidade() << "speed"
            << "1.5x";
        // The index counts from zero and the label from one: the test sets index 1, shown as
        // source 2.
        QTest::newRow("segunda fonte")
            << f << false << false << false << 1.0 << false << m().fonteRotulo() << "dns" << m().fonte(2);
        QTest::newRow("passo do salto") << f << false << false << false << 1.0 << false
                                        << m().definicoesDoPlayer() << "tune" << m().saltoS(30);
        QTest::newRow("favorito") << c << false << false << true << 1.0 << false << m().favorito() << "star"
                                  << m().nosFavoritos();
        QTest::newRow("não favorito") << c << false << false << false << 1.0 << false << m().favorito()
                                      << "star_border" << m().adicionarAosFavoritos();
        QTest::newRow("qualidade sem info") << c << false << false << false << 1.0 << false << m().qualidade()
                                            << "settings" << m().automatica();
        // The info set by the test is 1920 by 1080, and the height makes the "1080p" inside the
        // automatic label.
        QTest::newRow("qualidade com info") << c << false << false << false << 1.0 << true << m().qualidade()
                                            << "settings" << m().autoValor(QStringLiteral("1080p"));
        // Without video info the entry stays in the menu and shows a dash. With info, the MIME
        // type "video/avc" is shown as "H.264" in the next row.
        QTest::newRow("informação sem info") << c << false << false << false << 1.0 << false
                                             << m().informacoes() << "info" << QStringLiteral("—");
        QTest::newRow("informação com codec") << c << false << false << false << 1.0 << true
                                              << m().informacoes() << "info" << QStringLiteral("H.264");
        QTest::newRow("aspeto") << c << false << false << false << 1.0 << false << m().ecra()
                                << "aspect_ratio" << QStringLiteral("16:9");
    }
    void entradasSeguemOEstado() {
        QFETCH(int, tipo);
        QFETCH(bool, parado);
        QFETCH(bool, ecraInteiro);
        QFETCH(bool, favorito);
        QFETCH(double, velocidade);
        QFETCH(bool, comInfo);
        QFETCH(QString, rotulo);
        QFETCH(QString, icone);
        QFETCH(QString, detalhe);
        Banca b(static_cast<TipoReproducao>(tipo));
        // The source index and the seek step are set for every row, though only the rows about the
        // source and the step look at them.
        b.indiceFonte = 1;
        b.definicoes.definirPassoSeek(30);
        if (parado) {
            b.atual.estado = EstadoPlayer::emPausa;
        }
        b.ecraInteiro = ecraInteiro;
        b.favorito = favorito;
        b.menus.tomarVelocidade(velocidade);
        if (comInfo) {
            InfoVideo i;
            i.largura = 1920;
            i.altura = 1080;
            i.mimeVideo = QStringLiteral("video/avc");
            b.info = i;
        }
        const MenusPlayer::Entrada e = b.entrada(rotulo);
        // If the entry is missing from the menu, entrada returns an empty label, so this
        // comparison fails first and names the label that was expected.
        QCOMPARE(e.rotulo, rotulo);
        QCOMPARE(e.icone, icone);
        // An entry without a detail and one with an empty detail are treated alike here.
        QCOMPARE(e.detalhe.value_or(QString()), detalhe);
    }

    // Activating each entry, in menu order: the screen's own entries go to
    // the screen by kind, the pickers open their sheet, reload reopens from
    // where it plays and the rotation lock flips and keeps the controls up.
    void cadaEntradaFazOSeu_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QStringList>("feitos");
        QTest::addColumn<QStringList>("folhas");
        // Takes the list by value, so the prefix is added to a copy. "tela " marks an entry that
        // the menus pass on to the screen by kind.
        const auto tela = [](QStringList nomes) {
            for (QString &n : nomes) {
                n.prepend(QStringLiteral("tela "));
            }
            return nomes;
        };
        // Two separate lists: what reached the recorder and which sheets opened. The order within
        // each is checked, the order between them is not. An episode has next, skip intro and
        // episode list entries, but no source sheet, even though the title has two sources.
        QTest::newRow("episódio") << int(TipoReproducao::episodio)
                                  << tela({"alternarPausa", "proximoEpisodio", "ecraInteiro", "recomecar",
                                           "saltarIntro", "episodios", "audioLegendas", "aspeto",
                                           "informacao"})
                                  << QStringList{m().qualidade(), m().velocidade(), m().definicoesDoPlayer()};
        QTest::newRow("filme") << int(TipoReproducao::filme)
                               << tela({"alternarPausa", "ecraInteiro", "recomecar", "audioLegendas",
                                        "aspeto", "informacao"})
                               << QStringList{m().qualidade(), m().velocidade(), m().fonteRotulo(),
                                              m().definicoesDoPlayer()};
        // A channel has no pause, speed or source entry. Its reload is recorded first and
        // directly, without the "tela " prefix, because the menus carry it out themselves.
        QTest::newRow("canal") << int(TipoReproducao::canal)
                               << QStringList{QStringLiteral("reabrir parar inicio")} +
                                      tela({"favorito", "audioLegendas", "aspeto", "informacao"})
                               << QStringList{m().qualidade(), m().definicoesDoPlayer()};
    }
    void cadaEntradaFazOSeu() {
        QFETCH(int, tipo);
        QFETCH(QStringList, feitos);
        QFETCH(QStringList, folhas);
        Banca b(static_cast<TipoReproducao>(tipo));
        // Counted once, before activating. No answers are queued, so each sheet is dismissed and
        // no picker changes the state while the loop runs.
        const int n = static_cast<int>(b.menus.entradasMenuOpcoes().size());
        QVERIFY(n > 0);
        for (int i = 0; i < n; ++i) {
            b.menus.ativarEntrada(i);
        }
        b.menus.ativarEntrada(n); // past the end: nothing
        b.menus.ativarEntrada(-1);
        // The whole list is compared, so an out-of-range index that did something recorded would
        // show up here as an extra item.
        QCOMPARE(b.feitos, feitos);
        QCOMPARE(b.titulosFolhas(), folhas);
    }

    void bloqueioDaRotacaoAlterna() {
        Banca b(TipoReproducao::filme);
        // Changed after the menus were built: they read the device class when the entries are
        // made, and on a phone the rotation entry is there.
        b.classe = ClasseAparelho::telemovel;
        const QString bloquear = m().bloquearRotacao();
        QVERIFY(!b.entrada(bloquear).rotulo.isEmpty());
        QSignalSpy mudou(&b.menus, &MenusPlayer::mudou);
        b.entrada(bloquear).acao();
        QVERIFY(b.menus.bloqueioRotacao());
        QCOMPARE(mudou.count(), 1);
        // "temporizador" is how the recorder notes the call that keeps the controls up.
        QCOMPARE(b.feitos, QStringList{QStringLiteral("temporizador")});
        // The entry changes its label with the state, so the old label is no longer found and the
        // unlock label takes its place.
        QVERIFY(b.entrada(bloquear).rotulo.isEmpty());
        b.entrada(m().desbloquearRotacao()).acao();
        QVERIFY(!b.menus.bloqueioRotacao());
    }

    // Entries handed in replace the menu, for the QML and for activation, until cleared.
    void entradasDadasGanham() {
        Banca b;
        int ativada = 0;
        MenusPlayer::Entrada unica;
        unica.rotulo = QStringLiteral("Só esta");
        unica.icone = QStringLiteral("star");
        unica.detalhe = QStringLiteral("d");
        unica.pilula = true;
        unica.acao = [&ativada] { ++ativada; };
        QSignalSpy mudou(&b.menus, &MenusPlayer::mudou);
        // Replacing the entries is announced once, so QML reads the list again.
        b.menus.definirEntradas({unica});
        QCOMPARE(mudou.count(), 1);
        const QVariantList qml = b.menus.entradasQml();
        QCOMPARE(qml.size(), 1);
        const QVariantMap mapa = qml.first().toMap();
        QCOMPARE(mapa.value(QStringLiteral("rotulo")).toString(), unica.rotulo);
        QCOMPARE(mapa.value(QStringLiteral("detalhe")).toString(), QStringLiteral("d"));
        QCOMPARE(mapa.value(QStringLiteral("pilula")).toBool(), true);
        // This field was not set on the entry above, so false is its default reaching QML.
        QCOMPARE(mapa.value(QStringLiteral("primeiroNivel")).toBool(), false);
        // In the film's own menu index 0 is the pause entry. An empty feitos below shows that the
        // activation went to the entry handed in and not to that one.
        b.menus.ativarEntrada(0);
        QCOMPARE(ativada, 1);
        QVERIFY(b.feitos.isEmpty());
        // An empty list means "back to the built menu", so it cannot be used to show a menu with
        // no entries.
        b.menus.definirEntradas({});
        QCOMPARE(b.menus.entradasQml().size(), b.menus.entradasMenuOpcoes().size());
        // More than one entry rules out that the single one handed in is still there, which equal
        // sizes alone would not.
        QVERIFY(b.menus.entradasQml().size() > 1);
    }

    // The speed sheet opens on the speed now; a choice is the screen's speed
    // and the session's; dismissed or answered once the screen is left, nothing.
    void velocidadeEscolhida_data() {
        // The optional tells a dismissal, which is empty, from a chosen value.
        QTest::addColumn<std::optional<QVariant>>("resposta");
        QTest::addColumn<bool>("libertadoAntes");
        QTest::addColumn<double>("esperada");
        QTest::newRow("escolhida") << std::optional<QVariant>(1.5) << false << 1.5;
        QTest::newRow("dispensada") << std::optional<QVariant>() << false << 1.25;
        QTest::newRow("ecrã deixado") << std::optional<QVariant>(1.5) << true << 1.25;
    }
    void velocidadeEscolhida() {
        QFETCH(std::optional<QVariant>, resposta);
        QFETCH(bool, libertadoAntes);
        QFETCH(double, esperada);
        Banca b;
        // The menus' speed and the session's start equal at 1.25, so a row that changes nothing
        // must leave both there.
        b.menus.tomarVelocidade(1.25);
        b.ajustes.definirVelocidade(1.25);
        b.respostas << resposta;
        // Set before the task starts, but the sheet is still expected to open: the menus look at
        // this flag after the answer arrives, which is how an answer that comes too late is
        // dropped.
        b.libertado = libertadoAntes;
        QSignalSpy mudou(&b.menus, &MenusPlayer::mudou);
        iniciarTarefa(b.menus.escolherVelocidade());
        QCOMPARE(b.folhas.size(), 1);
        QCOMPARE(b.folhas.first().selecionado.toDouble(), 1.25);
        QVERIFY(b.folhas.first().valores.contains(QVariant(1.0)));
        QCOMPARE(b.menus.velocidade(), esperada);
        QCOMPARE(b.ajustes.velocidade(), esperada);
        // The signal is expected only on a real change: 1.5 gives one, a speed left at 1.25 gives
        // none.
        QCOMPARE(mudou.count(), esperada == 1.25 ? 0 : 1);
    }

    // A film with two sources: another one reopens from where it plays, the
    // same one or a dismissal change nothing; one source or an episode only
    // shows the single source.
    void fonteDoTitulo_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("fontes");
        QTest::addColumn<std::optional<QVariant>>("resposta");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<QStringList>("feitos");
        // The sheet's values are source indices, not URLs.
        const QVariantList duas{0, 1};
        const QVariantList uma{0};
        const int f = int(TipoReproducao::filme);
        // The order matters: the source is set first and then playback reopens, so that the
        // reopening uses the new source.
        QTest::newRow("outra fonte") << f << 2 << std::optional<QVariant>(1) << duas
                                     << QStringList{QStringLiteral("fonte 1"),
                                                    QStringLiteral("reabrir parar 42")};
        // The test sets no source index, so the first source counts as the one playing and
        // answering 0 is no change.
        QTest::newRow("a mesma") << f << 2 << std::optional<QVariant>(0) << duas << QStringList{};
        QTest::newRow("dispensada") << f << 2 << std::optional<QVariant>() << duas << QStringList{};
        // The answer 1 is not among the values offered, and with a single source it must be
        // ignored.
        QTest::newRow("uma só") << f << 1 << std::optional<QVariant>(1) << uma << QStringList{};
        QTest::newRow("episódio") << int(TipoReproducao::episodio) << 2 << std::optional<QVariant>(1) << uma
                                  << QStringList{};
    }
    void fonteDoTitulo() {
        QFETCH(int, tipo);
        QFETCH(int, fontes);
        QFETCH(std::optional<QVariant>, resposta);
        QFETCH(QVariantList, valores);
        QFETCH(QStringList, feitos);
        Banca b(static_cast<TipoReproducao>(tipo));
        // Works on a copy of the title and swaps the pointer. Only the URLs are cut to the wanted
        // number; the labels stay at two, so the URLs decide how many sources there are.
        auto t = std::make_shared<Titulo>(*b.titulo);
        t->fontesUrl = t->fontesUrl.mid(0, fontes);
        b.titulo = t;
        b.respostas << resposta;
        iniciarTarefa(b.menus.escolherFonteTitulo());
        QCOMPARE(b.folhas.size(), 1);
        QCOMPARE(b.folhas.first().valores, valores);
        // A subtitle is expected exactly when there is nothing to choose: with values 0 and 1 it
        // is empty, with 0 alone it is filled.
        QCOMPARE(b.folhas.first().subtitulo.isEmpty(), valores.size() > 1);
        QCOMPARE(b.feitos, feitos);
    }

    // A live channel's variants: another one is chosen by hand and plays
    // from the live edge; the one playing (the hand-picked one, else the
    // channel's own) changes nothing; one variant only shows "automatic".
    void qualidadeDoCanal_data() {
        QTest::addColumn<std::optional<QString>>("escolhida");
        QTest::addColumn<int>("variantes");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QString>("selecionado");
        QTest::addColumn<QStringList>("feitos");
        const QString a = QStringLiteral("http://a/um.m3u8");
        const QString bb = QStringLiteral("http://b/um.m3u8");
        // The variant is set before the reopening. The position is recorded as 0 here and as
        // "inicio" for a reload, so the two ways of reopening stay distinct.
        QTest::newRow("outra") << std::optional<QString>() << 2 << bb << a
                               << QStringList{QStringLiteral("variante ") + bb,
                                              QStringLiteral("reabrir parar 0")};
        QTest::newRow("a que toca") << std::optional<QString>() << 2 << a << a << QStringList{};
        // The hand-picked URL wins over the channel's own as the selected value, so choosing it
        // again does nothing.
        QTest::newRow("a escolhida") << std::optional<QString>(bb) << 2 << bb << bb << QStringList{};
        // Going back to the channel's own URL is recorded as a choice by hand like any other; the
        // earlier pick is replaced, not cleared.
        QTest::newRow("voltar à do canal")
            << std::optional<QString>(bb) << 2 << a << bb
            << QStringList{QStringLiteral("variante ") + a, QStringLiteral("reabrir parar 0")};
        // The selected value is the word "auto" and not a URL, and the answer, a variant no longer
        // in the list, is ignored.
        QTest::newRow("uma só") << std::optional<QString>() << 1 << bb << QStringLiteral("auto")
                                << QStringList{};
    }
    void qualidadeDoCanal() {
        QFETCH(std::optional<QString>, escolhida);
        QFETCH(int, variantes);
        QFETCH(QString, resposta);
        QFETCH(QString, selecionado);
        QFETCH(QStringList, feitos);
        Banca b(TipoReproducao::canal);
        auto c = std::make_shared<Canal>(*b.canal);
        c->variantes = c->variantes.mid(0, variantes);
        b.canal = c;
        b.variante = escolhida;
        b.respostas << std::optional<QVariant>(resposta);
        iniciarTarefa(b.menus.escolherQualidadeCanal());
        QCOMPARE(b.folhas.size(), 1);
        QCOMPARE(b.folhas.first().titulo, m().qualidade());
        QCOMPARE(b.folhas.first().selecionado.toString(), selecionado);
        QCOMPARE(b.feitos, feitos);
    }

    void recarregarReabreOndeToca_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("feito");
        // The bench is at 42 s for a channel as well, yet the channel's reload must not carry that
        // position over.
        QTest::newRow("canal: do vivo")
            << int(TipoReproducao::canal) << QStringLiteral("reabrir parar inicio");
        QTest::newRow("filme: da posição")
            << int(TipoReproducao::filme) << QStringLiteral("reabrir parar 42");
        QTest::newRow("episódio: da posição")
            << int(TipoReproducao::episodio) << QStringLiteral("reabrir parar 42");
    }
    void recarregarReabreOndeToca() {
        QFETCH(int, tipo);
        QFETCH(QString, feito);
        Banca b(static_cast<TipoReproducao>(tipo));
        iniciarTarefa(b.menus.recarregarStream());
        QCOMPARE(b.feitos, QStringList{feito});
    }

    // The settings menu, then the setting's own sheet: the value chosen is
    // stored; a subtitle setting restyles the engine at once. Live TV has no
    // seek steps; a dismissed second sheet or a screen left stores nothing.
    void definicoesEscolhidas_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("opcao");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("libertar");
        // Compared as text, so one column serves whole numbers, fractions and enum values alike:
        // 0.16 becomes "0.16", an enum its number.
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<bool>("restiliza");
        const int f = int(TipoReproducao::filme);
        QTest::newRow("salto") << f << "seek" << QVariant(30) << false << "30" << false;
        QTest::newRow("salto da barra") << f << "seekBarra" << QVariant(60) << false << "60" << false;
        QTest::newRow("buffer") << f << "buffer" << QVariant(int(Definicoes::PerfilBuffer::estavel)) << false
                                << QString::number(int(Definicoes::PerfilBuffer::estavel)) << false;
        QTest::newRow("qualidade") << f << "qualidade"
                                   << QVariant(int(Definicoes::QualidadePreferida::ate720)) << false
                                   << QString::number(int(Definicoes::QualidadePreferida::ate720)) << false;
        QTest::newRow("tamanho") << f << "tamanhoLegenda" << QVariant(1.5) << false << "1.5" << true;
        QTest::newRow("posição") << f << "posicaoLegenda" << QVariant(0.16) << false << "0.16" << true;
        QTest::newRow("cor") << f << "corLegenda" << QVariant(int(Definicoes::CorLegenda::amarela)) << false
                             << QString::number(int(Definicoes::CorLegenda::amarela)) << true;
        QTest::newRow("fundo") << f << "fundoLegenda" << QVariant(int(Definicoes::FundoLegenda::preto))
                               << false << QString::number(int(Definicoes::FundoLegenda::preto)) << true;
        QTest::newRow("canal: cor") << int(TipoReproducao::canal) << "corLegenda"
                                    << QVariant(int(Definicoes::CorLegenda::amarela)) << false
                                    << QString::number(int(Definicoes::CorLegenda::amarela)) << true;
        // The answer is 30 but the step must still read 10, the value a new Banca starts with.
        QTest::newRow("ecrã deixado") << f << "seek" << QVariant(30) << true << "10" << false;
    }
    void definicoesEscolhidas() {
        QFETCH(int, tipo);
        QFETCH(QString, opcao);
        QFETCH(QVariant, valor);
        QFETCH(bool, libertar);
        QFETCH(QString, esperado);
        QFETCH(bool, restiliza);
        Banca b(static_cast<TipoReproducao>(tipo));
        // The first answer picks the setting in the menu, the second the value in that setting's
        // sheet.
        b.respostas << std::optional<QVariant>(opcao) << std::optional<QVariant>(valor);
        if (libertar) {
            // Left while the first sheet was up.
            b.respostas.clear();
            b.respostas << std::optional<QVariant>(opcao);
            b.libertado = true;
        }
        iniciarTarefa(b.menus.abrirMenuDefinicoes());
        QVERIFY(!b.folhas.isEmpty());
        const QVariantList menu = b.folhas.first().valores;
        // The seek step must be offered for a film and must be absent for a channel.
        QCOMPARE(menu.contains(QVariant(QStringLiteral("seek"))), tipo != int(TipoReproducao::canal));
        QVERIFY(menu.contains(QVariant(QStringLiteral("corLegenda"))));
        const Definicoes &d = b.definicoes;
        // Read once the task has finished, and read in full, so each row only has to look up its
        // own option by the key the menu uses.
        const QHash<QString, QString> lido{
            {QStringLiteral("seek"), QString::number(d.passoSeekSegundos())},
            {QStringLiteral("seekBarra"), QString::number(d.passoBarraSegundos())},
            {QStringLiteral("buffer"), QString::number(int(d.perfilBuffer()))},
            {QStringLiteral("qualidade"), QString::number(int(d.qualidadePreferida()))},
            {QStringLiteral("tamanhoLegenda"), QString::number(d.tamanhoLegenda())},
            {QStringLiteral("posicaoLegenda"), QString::number(d.posicaoLegenda())},
            {QStringLiteral("corLegenda"), QString::number(int(d.corLegenda()))},
            {QStringLiteral("fundoLegenda"), QString::number(int(d.fundoLegenda()))},
        };
        QCOMPARE(lido.value(opcao), esperado);
        QCOMPARE(b.feitos.contains(QStringLiteral("legendas")), restiliza);
        if (!libertar) {
            QCOMPARE(b.folhas.size(), 2);
            // The value must also be one the second sheet offers, so a new row needs a value from
            // that sheet's list.
            QVERIFY(b.folhas[1].valores.contains(valor));
        }
    }

    void definicoesDispensadasNaoMudamNada() {
        Banca b;
        // Only the first sheet has an answer. The second opens, finds the list empty and is
        // dismissed, which is why two titles are expected below but no change.
        b.respostas << std::optional<QVariant>(QStringLiteral("tamanhoLegenda"));
        QSignalSpy mudou(&b.menus, &MenusPlayer::mudou);
        iniciarTarefa(b.menus.abrirMenuDefinicoes());
        QCOMPARE(b.titulosFolhas(), (QStringList{m().definicoesDoPlayer(), m().tamanhoDaLegenda()}));
        QCOMPARE(b.definicoes.tamanhoLegenda(), 1.0);
        QVERIFY(b.feitos.isEmpty());
        QCOMPARE(mudou.count(), 0);
    }
};

// A core application is enough, since no window is made. The moc file is included after the class
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TesteMenusPlayer)
#include "teste_menus_player.moc"
