// The catalogue controller: demo start, disconnect and interruption, the
// generation rule at every wait of a load, notifications around playback,
// source questions, refinement priority, the listing save chain, the account
// list re-check and the time slicer.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/textos_fase_catalogo.h"
#include "core/definicoes.h"
#include "core/fila_gravacoes.h"
#include "l10n/app_localizations.h"
#include "l10n/catalogo_mensagens.h"
#include "sources/m3u/cliente_m3u.h"
#include "sources/xtream/cliente_xtream.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace zuna;
using namespace std::chrono_literals;

namespace {

// The id doubles as the title. Every call makes a new object, so a title made here with an
// existing id is a replacement and never the same pointer.
TituloPtr filme(const QString &id, std::optional<qint64> tmdb = std::nullopt) {
    auto t = std::make_shared<Titulo>();
    t->id = id;
    t->title = id;
    t->tmdbId = tmdb;
    return t;
}

CanalPtr canal(const QString &id, std::optional<QString> epg = std::nullopt) {
    auto c = std::make_shared<Canal>();
    c->id = id;
    c->name = id;
    c->epgId = std::move(epg);
    return c;
}

// A load as the controller's loads are written: it takes a generation, and
// after every wait stops without touching anything when a newer one exists.
QCoro::Task<> cargaModelo(QPointer<ControladorCatalogo> c, QList<std::shared_ptr<Conclusao>> esperas,
                          QString marca) {
    // The generation is taken before the first wait. Since the task starts running when it is
    // called, merely starting a second load makes the first one outdated at once.
    const int g = c->novaGeracao();
    AcessoPartesCatalogo::carga(*c).definirACarregar(true);
    AcessoPartesCatalogo::carga(*c).definirFase(FaseCatalogo::aLigar);
    c->notificar();
    auto espera1 = Conclusao::aguardar(esperas[0]);
    co_await espera1;
    // The check goes through the QPointer and comes before any use of the controller, so the load
    // also stops when the controller has been destroyed during the wait.
    if (!ControladorCatalogo::segueGeracao(c, g)) {
        co_return;
    }
    AcessoPartesCatalogo::carga(*c).definirFase(FaseCatalogo::aCarregarCanais);
    // The key is the mark of this load, so a test can tell which of two loads wrote last.
    c->definirChaveConta(marca);
    c->notificar();
    auto espera2 = Conclusao::aguardar(esperas[1]);
    co_await espera2;
    if (!ControladorCatalogo::segueGeracao(c, g)) {
        co_return;
    }
    AcessoPartesCatalogo::carga(*c).definirFase(FaseCatalogo::aCarregarFilmesESeries);
    // Applying the catalogue does not notify, so the call after it is what tells the screens.
    c->aplicarCatalogo({filme(marca + QStringLiteral("-titulo"))}, {canal(marca + QStringLiteral("-canal"))},
                       {});
    c->notificar();
    auto espera3 = Conclusao::aguardar(esperas[2]);
    co_await espera3;
    // The last wait needs the check as much as the others: without it an overtaken load would
    // clear the loading flag and the phase that the newer load had set.
    if (!ControladorCatalogo::segueGeracao(c, g)) {
        co_return;
    }
    AcessoPartesCatalogo::carga(*c).definirACarregar(false);
    AcessoPartesCatalogo::carga(*c).definirFase({});
    c->notificar();
}

// One completion for each wait in cargaModelo, which reads the indices 0 to 2. The shared pointers
// let the test release a wait while the coroutine is suspended on it.
QList<std::shared_ptr<Conclusao>> tresEsperas() {
    return {std::make_shared<Conclusao>(), std::make_shared<Conclusao>(), std::make_shared<Conclusao>()};
}

} // namespace

// Each slot has its own controller, reaches its inner parts through AcessoPartesCatalogo and
// counts mudou with a spy. Notifications sent directly are compared at once; those that come
// through the event loop are awaited with QTRY macros, or given a turn with rodarCiclo where none
// may come.
class TesteControladorCatalogo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controladorNovoServeODemo() {
        ControladorCatalogo c;
        QAbstractItemModelTester testeTitulos(c.modeloTitulos(),
                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester testeCanais(c.modeloCanais(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The demo fills lists and models, yet the controller does not count as connected: ligado
        // depends on an applied catalogue and not on there being titles.
        QVERIFY(!c.ligado());
        QCOMPARE(c.titulosCatalogo()->size(), std::size_t(10));
        QCOMPARE(c.listaCanais()->size(), std::size_t(8));
        QCOMPARE(c.modeloTitulos()->rowCount(), 10);
        QCOMPARE(c.modeloCanais()->rowCount(), 8);
        // The model keeps the order of the list: row 2 is the third title.
        QCOMPARE(c.modeloTitulos()->data(c.modeloTitulos()->index(2), ModeloTitulos::IdRole).toString(),
                 QStringLiteral("t3"));
        QCOMPARE(c.tituloPorId(QStringLiteral("t7"))->title, QStringLiteral("Duna: Parte Dois"));
        QCOMPARE(c.canalPorId(QStringLiteral("c4"))->name, QStringLiteral("Zap Filmes"));
        QCOMPARE(c.pessoasPorChave().size(), 6);
        // The demo does not count as a change of catalogue, so the revision starts at 0.
        QCOMPARE(c.revisao(), 0);
        QCOMPARE(c.tituloPorId(QStringLiteral("t3"))->title, QStringLiteral("Sinais do Norte"));
        QCOMPARE(c.tituloPorId(QStringLiteral("t3"))->tipo, TipoTitulo::serie);
        QVERIFY(!c.tituloPorId(QStringLiteral("nenhum")));
        QCOMPARE(c.property("ligado").toBool(), false);
        QCOMPARE(c.property("fase").toString(), QString());
    }

    // QML reads an absent progress as undefined, so a bar tells "not started"
    // from 0; an absent name reads as the empty text.
    void valoresQmlDistinguemAusenciaDeZero() {
        ControladorCatalogo c;
        for (const char *nome : {"progressoArranque", "progressoRestauro"}) {
            // An invalid QVariant is what QML receives as undefined; the property's name is the
            // message, so a failure shows which of the two it was.
            QVERIFY2(!c.property(nome).isValid(), nome);
        }
        QCOMPARE(c.property("fimDaAfinacao").toString(), QString());
        AcessoPartesCatalogo::carga(c).definirProgressoArranque(0.0);
        AcessoPartesCatalogo::carga(c).definirProgressoRestauro(0.5);
        AcessoPartesCatalogo::carga(c).definirFase(FaseCatalogo::aAfinar);
        AcessoPartesCatalogo::afinacao(c).terminar(FimDaAfinacao::afinado);
        QCOMPARE(c.property("progressoArranque"), QVariant(0.0));
        QCOMPARE(c.property("progressoRestauro"), QVariant(0.5));
        QCOMPARE(c.property("fase").toString(), nomeFase(FaseCatalogo::aAfinar));
        // Guards the comparison above: if the phase had no name, both sides would be empty and it
        // would prove nothing.
        QVERIFY(!nomeFase(FaseCatalogo::aAfinar).isEmpty());
        QCOMPARE(c.property("fimDaAfinacao").toString(), QStringLiteral("afinado"));
    }

    void aplicarEDesligarComDemo() {
        ControladorCatalogo c;
        QSignalSpy avisos(&c, &ControladorCatalogo::mudou);
        PessoasPorChave pessoas;
        pessoas.insert(QStringLiteral("ana"),
                       InfoPessoa{QStringLiteral("Ana"), QStringLiteral("Elenco"), {}});
        c.aplicarCatalogo({filme(QStringLiteral("xm1:5"), 10)}, {canal(QStringLiteral("c1:1"))}, pessoas);
        QCOMPARE(avisos.count(), 0); // callers notify after their own bookkeeping
        QVERIFY(c.ligado());
        QCOMPARE(c.revisao(), 1);
        // The people are replaced together with the titles: one entry remains, not the six of the
        // demo plus one.
        QCOMPARE(c.pessoasPorChave().size(), 1);
        QVERIFY(c.tituloPorId(QStringLiteral("t1")) == nullptr);
        // Both flags are set by hand so that the checks after desligar show them being cleared,
        // not simply never set.
        AcessoPartesCatalogo::carga(c).marcarSemListas();
        AcessoPartesCatalogo::carga(c).definirAcessoRecusado(true);
        const int g = c.geracao();
        // With true the demo comes back, as the ten titles and six people below show.
        c.desligar(true);
        // A new generation begins, so a load that is still waiting stops at its next check and
        // cannot fill the catalogue again.
        QCOMPARE(c.geracao(), g + 1);
        QVERIFY(!c.ligado());
        QVERIFY(!c.semListasUtilizaveis());
        QVERIFY(!c.acessoRecusado());
        // Going back to the demo counts as a change as well: the revision went from 0 to 1 when
        // the catalogue was applied and is now 2.
        QCOMPARE(c.revisao(), 2);
        QCOMPARE(c.titulosCatalogo()->size(), std::size_t(10));
        QCOMPARE(c.pessoasPorChave().size(), 6);
        // The whole disconnection, with flags, lists and people, is announced once.
        QCOMPARE(avisos.count(), 1);
    }

    // Replacing a title changes the list in place and moves its one TMDB
    // index entry; the model is told its rows changed.
    void substituirTituloNoLugar() {
        ControladorCatalogo c;
        QAbstractItemModelTester testeTitulos(c.modeloTitulos(),
                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The third title has no TMDB id and the fourth has 30, for the later steps where an id is
        // gained, shared and given up.
        c.aplicarCatalogo({filme(QStringLiteral("a"), 10), filme(QStringLiteral("b"), 11), filme(QStringLiteral("c")),
                           filme(QStringLiteral("d"), 30)},
                          {}, {});
        // Brings the model up to date before the spies are created, so they count only what the
        // replacements cause.
        c.notificar();
        // Only the address is kept, for comparing later; it takes no share in the list.
        const auto *lista = c.titulosCatalogo().get();
        QSignalSpy linhas(c.modeloTitulos(), &QAbstractItemModel::dataChanged);
        QSignalSpy reposto(c.modeloTitulos(), &QAbstractItemModel::modelReset);

        c.substituirTitulo(filme(QStringLiteral("b"), 20));
        c.substituirTitulo(filme(QStringLiteral("c"), 40));
        QCOMPARE(c.titulosCatalogo().get(), lista);
        QCOMPARE((*c.titulosCatalogo())[1]->tmdbId, std::optional<qint64>(20));
        // The old id no longer leads anywhere. A leftover entry would find a title that does not
        // carry that id.
        QVERIFY(!c.armazem().porTmdbId(11));
        QCOMPARE(c.armazem().porTmdbId(20)->id, QStringLiteral("b"));
        QCOMPARE(c.armazem().porTmdbId(40)->id, QStringLiteral("c"));
        QCOMPARE(c.tituloPorId(QStringLiteral("b"))->tmdbId, std::optional<qint64>(20));
        c.notificar();
        QCOMPARE(reposto.count(), 0);
        // Rows 1 and 2 were replaced, but the model reports them together in one dataChanged, and
        // only when the controller notifies.
        QCOMPARE(linhas.count(), 1);
        QCOMPARE(c.modeloTitulos()->data(c.modeloTitulos()->index(2), ModeloTitulos::IdRole).toString(),
                 QStringLiteral("c"));

        // Sharing an id with another title, then leaving it: the other keeps it.
        c.substituirTitulo(filme(QStringLiteral("c"), 30));
        // Two titles now carry id 30, and the index gives the one written last.
        QCOMPARE(c.armazem().porTmdbId(30)->id, QStringLiteral("c"));
        // The id the title had before is removed from the index when the new one is entered.
        QVERIFY(!c.armazem().porTmdbId(40));
        c.substituirTitulo(filme(QStringLiteral("c")));
        // When the title gives up the shared id, the index falls back to the other one that still
        // carries it instead of losing the entry.
        QCOMPARE(c.armazem().porTmdbId(30)->id, QStringLiteral("d"));

        // A list installed from outside is copied once, never changed under its holder.
        c.aplicarCatalogoPartilhado(std::make_shared<const std::vector<TituloPtr>>(
                                        std::vector<TituloPtr>{filme(QStringLiteral("x"), 1)}),
                                    nullptr, {});
        // From here the list has a second holder, as when a screen keeps the list it was given.
        const ListaTitulos alheia = c.titulosCatalogo();
        c.substituirTitulo(filme(QStringLiteral("x"), 2));
        // The holder still reads the old title while the catalogue already has the new one, so the
        // replacement went into a copy.
        QCOMPARE((*alheia)[0]->tmdbId, std::optional<qint64>(1));
        QCOMPARE(c.armazem().porTmdbId(2)->id, QStringLiteral("x"));
        QVERIFY(!c.armazem().porTmdbId(1));
    }

    void interromperSemAfinacaoNaoNotifica() {
        ControladorCatalogo c;
        QSignalSpy avisos(&c, &ControladorCatalogo::mudou);
        AcessoPartesCatalogo::carga(c).definirARestaurar(true);
        c.interromperCarregamento();
        // The interruption alone moves the generation from 0 to 1, which is enough to stop any
        // load in progress.
        QCOMPARE(c.geracao(), 1);
        QVERIFY(!c.aRestaurar());
        QVERIFY(!c.afinacao().fim());
        // The flag was cleared, but without a refinement under way nothing is announced here.
        QCOMPARE(avisos.count(), 0);
    }

    void interromperDuranteAfinacaoMostraInterrompida() {
        OpcoesControlador o;
        // Shortens the time the end of the refinement stays on show, so the test does not have to
        // wait for the normal duration.
        o.duracaoFimAfinacao = 60ms;
        ControladorCatalogo c(o);
        QSignalSpy avisos(&c, &ControladorCatalogo::mudou);
        AcessoPartesCatalogo::afinacao(c).definirProgresso(true, 3, 10);
        AcessoPartesCatalogo::carga(c).definirFase(FaseCatalogo::aAfinar);
        c.interromperCarregamento();
        QVERIFY(!c.afinacaoEmCurso());
        QVERIFY(!c.fase());
        QCOMPARE(c.afinacao().fim(), std::optional(FimDaAfinacao::interrompida));
        QCOMPARE(c.fimDaAfinacaoQml(), QStringLiteral("interrompida"));
        // The first notification comes within the call itself, with the interrupted state already
        // readable.
        QCOMPARE(avisos.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!c.afinacao().fim(), 20000);
        // The second one comes when the end state is taken down after its 60 ms. Without it the
        // screens would keep the outdated message.
        QCOMPARE(avisos.count(), 2);
    }

    void textoDaFase() {
        const auto textos = criarLocalizacoesGeradas(QStringLiteral("pt"));
        QVERIFY(textos);
        ControladorCatalogo c;
        // With no phase there is no text at all, rather than an empty one.
        QVERIFY(!textoFaseCatalogo(c.carga(), c.afinacao(), *textos));
        AcessoPartesCatalogo::carga(c).definirFase(FaseCatalogo::aLigar);
        QCOMPARE(*textoFaseCatalogo(c.carga(), c.afinacao(), *textos), QStringLiteral("A ligar…"));
        AcessoPartesCatalogo::carga(c).definirFase(FaseCatalogo::aAfinar);
        // A total of 0 must give 0% and not a division by zero.
        AcessoPartesCatalogo::afinacao(c).definirProgresso(true, 0, 0);
        QCOMPARE(*textoFaseCatalogo(c.carga(), c.afinacao(), *textos),
                 QStringLiteral("a afinar catálogo… 0/0 (0%)"));
        // Two thirds is 66.67%, shown as 67: the percentage is rounded and not cut off.
        AcessoPartesCatalogo::afinacao(c).definirProgresso(true, 2, 3);
        QCOMPARE(*textoFaseCatalogo(c.carga(), c.afinacao(), *textos),
                 QStringLiteral("a afinar catálogo… 2/3 (67%)"));
    }

    // A newer load, or an interruption, at any wait of an older load: the older
    // one stops without changing anything the newer one set.
    void geracaoNovaParaACargaAntiga_data() {
        QTest::addColumn<int>("ponto");
        QTest::addColumn<bool>("interromper");
        // Three waits, each overtaken once by a new load and once by an interruption, give six
        // rows.
        for (int p = 0; p < 3; ++p) {
            QTest::addRow("carga nova na espera %d", p) << p << false;
            QTest::addRow("interrupção na espera %d", p) << p << true;
        }
    }
    void geracaoNovaParaACargaAntiga() {
        QFETCH(int, ponto);
        QFETCH(bool, interromper);
        ControladorCatalogo c;
        QPointer<ControladorCatalogo> vivo(&c);
        const auto antigas = tresEsperas();
        // The later counts are compared with this starting number, so tasks that were already
        // running do not disturb them.
        const int tarefasAntes = tarefasEmCurso();
        iniciarTarefa(cargaModelo(vivo, antigas, QStringLiteral("antiga")));
        // Releases only the waits before the chosen one. With ponto 2, waits 0 and 1 are concluded
        // and the load stops at the last.
        for (int i = 0; i < ponto; ++i) {
            antigas[i]->concluir();
        }
        // The older load has reached the wait it is to be overtaken at.
        const FaseCatalogo naEspera[] = {FaseCatalogo::aLigar, FaseCatalogo::aCarregarCanais,
                                         FaseCatalogo::aCarregarFilmesESeries};
        // The model load sets a phase just before each wait, so the phase shows where it is
        // suspended.
        QTRY_COMPARE(c.fase(), std::optional(naEspera[ponto]));

        // These waits stay closed for now. The new load stands still at its first one, so the
        // state recorded next cannot change by its doing.
        const auto novas = tresEsperas();
        if (interromper) {
            c.interromperCarregamento();
        } else {
            iniciarTarefa(cargaModelo(vivo, novas, QStringLiteral("nova")));
        }
        const auto fase = c.fase();
        const auto chave = c.carga().chaveConta;
        const ListaTitulos titulos = c.titulosCatalogo();
        const int revisao = c.revisao();
        QSignalSpy avisos(&c, &ControladorCatalogo::mudou);
        // Opens all the waits of the old load, so that it could run to its end if it failed to
        // notice the newer generation.
        for (const auto &e : antigas) {
            e->concluir();
        }
        // The older load has run to its end: whatever it would still change is changed.
        QTRY_COMPARE(tarefasEmCurso(), tarefasAntes + (interromper ? 0 : 1));
        // One more turn of the loop delivers anything the old load might have queued before it
        // ended.
        teste::rodarCiclo();
        QCOMPARE(avisos.count(), 0);
        QCOMPARE(c.fase(), fase);
        QCOMPARE(c.carga().chaveConta, chave);
        // The same list object, not merely equal contents: nothing was applied again.
        QVERIFY(c.titulosCatalogo() == titulos);
        QCOMPARE(c.revisao(), revisao);
        // The new load must be unharmed too. With its waits opened it finishes and leaves its own
        // key and title.
        if (!interromper) {
            for (const auto &e : novas) {
                e->concluir();
            }
            QTRY_COMPARE(tarefasEmCurso(), tarefasAntes);
            QCOMPARE(c.carga().chaveConta, std::optional(QStringLiteral("nova")));
            QCOMPARE(c.titulosCatalogo()->front()->id, QStringLiteral("nova-titulo"));
            QVERIFY(!c.aCarregar());
        }
    }

    // The check handed to work that holds no pointer to the catalogue (a save
    // waiting in its chain): it reads as superseded once a newer generation
    // begins, and once the catalogue is gone.
    void verificadorDaGeracao() {
        // Held by pointer so that the test can destroy it while the two check functions live on.
        auto geracao = std::make_unique<GeracaoCatalogo>();
        const std::function<bool()> antiga = geracao->verificador(geracao->nova());
        // Taking this second generation is what makes the first check outdated.
        const std::function<bool()> atual = geracao->verificador(geracao->nova());
        QVERIFY(!antiga());
        QVERIFY(atual());
        geracao.reset();
        // The function must answer after its generation object is gone, so it cannot rely on that
        // object still existing.
        QVERIFY(!atual());
    }

    // The notification of a pause or a resume is a queued call: one turn of
    // the event loop delivers it, and after that turn nothing more may come.
    void pausaEmDoisNiveis() {
        ControladorCatalogo c;
        QSignalSpy avisos(&c, &ControladorCatalogo::mudou);
        c.pausarNotificacoes();
        c.pausarNotificacoes();
        QCOMPARE(avisos.count(), 0); // after the current event
        // Two pauses in the same event give a single notification.
        QTRY_COMPARE(avisos.count(), 1);
        // During a pause this call is dropped and not saved up: the count is still 1 afterwards.
        c.notificarSeAtivo();
        // This lifts one of two pauses. Notifications stay paused until as many resumes as pauses
        // have come.
        c.retomarNotificacoes();
        teste::rodarCiclo();
        QCOMPARE(avisos.count(), 1);
        c.retomarNotificacoes();
        QTRY_COMPARE(avisos.count(), 2);
        QCOMPARE(c.pausasNotificacao(), 0);
        // A resume too many has no effect. If the count went below zero, the next pause would only
        // bring it back to zero and would not pause anything.
        c.retomarNotificacoes();
        teste::rodarCiclo();
        QCOMPARE(c.pausasNotificacao(), 0);
        QCOMPARE(avisos.count(), 2);
        c.notificarSeAtivo();
        QCOMPARE(avisos.count(), 3);
    }

    void pausaRetomadaNoMesmoEventoEngoleOAviso() {
        ControladorCatalogo c;
        QSignalSpy avisos(&c, &ControladorCatalogo::mudou);
        c.pausarNotificacoes();
        QTRY_COMPARE(avisos.count(), 1);
        // Resume and pause follow without a turn of the loop between them, so the queued
        // notification of the resume finds the controller paused again. The count goes from 1 to
        // 2, not to 3.
        c.retomarNotificacoes();
        c.pausarNotificacoes();
        QTRY_COMPARE(avisos.count(), 2);
        // The resume's notification is swallowed; only the new pause is heard.
        teste::rodarCiclo();
        QCOMPARE(avisos.count(), 2);
    }

    void retomarAplicaGuiaRetido() {
        ControladorCatalogo c;
        c.aplicarCatalogo(
            {}, {canal(QStringLiteral("c1:1"), QStringLiteral("epg.um")), canal(QStringLiteral("c1:2"))}, {});
        c.pausarNotificacoes();
        // Clears the queued notification before the spy below exists, so the spy sees only what
        // the resume causes.
        teste::rodarCiclo(); // the pause's own notification
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        JanelaGuia janela;
        GuiaCanal g;
        // Times are in milliseconds. The programme began 30 minutes ago and ends in 30, so half of
        // it has passed and the progress must be 50.
        g.atual = ProgramaGuia{QStringLiteral("Noticiário"), agora - 30 * 60'000, agora + 30 * 60'000};
        g.seguinte = ProgramaGuia{QStringLiteral("Desporto"), agora + 30 * 60'000, agora + 90 * 60'000};
        g.programas = {*g.atual, *g.seguinte};
        janela.insert(QStringLiteral("epg.um"), g);
        AcessoPartesCatalogo::guia(c).aplicarGuia(janela);
        // During a pause the guide is kept aside and the channels stay untouched, as the dash on
        // the next line shows.
        QVERIFY(c.guia().guiaPendente());
        QCOMPARE(c.canalPorId(QStringLiteral("c1:1"))->now, QStringLiteral("—"));
        QSignalSpy avisos(&c, &ControladorCatalogo::mudou);
        c.retomarNotificacoes();
        QTRY_VERIFY(!c.guia().guiaPendente());
        QCOMPARE(c.canalPorId(QStringLiteral("c1:1"))->now, QStringLiteral("Noticiário"));
        QCOMPARE(c.canalPorId(QStringLiteral("c1:1"))->next, QStringLiteral("Desporto"));
        QCOMPARE(c.canalPorId(QStringLiteral("c1:1"))->progress, 50);
        // The second channel has no guide id, so it finds no entry and keeps the dash.
        QCOMPARE(c.canalPorId(QStringLiteral("c1:2"))->now, QStringLiteral("—"));
        // Applying the held guide and resuming are announced together, once.
        QCOMPARE(avisos.count(), 1);
    }

    void guiaSemEntradaGuardaOAgoraDoPainel() {
        // The guide writes over the channels it has entries for; a channel
        // without a guide id, or with one the guide does not hold, keeps the
        // now and next its panel gave.
        ControladorCatalogo c;
        // A CanalPtr is copied into a new object that can still be changed, so the shared channel
        // itself is not touched.
        auto comPainel = [](const QString &id, std::optional<QString> epg) {
            auto x = std::make_shared<Canal>(*canal(id));
            x->epgId = std::move(epg);
            x->now = QStringLiteral("Desenhos");
            x->next = QStringLiteral("Noticiário da tarde");
            x->progress = 20;
            return x;
        };
        c.aplicarCatalogo({},
                          {comPainel(QStringLiteral("c1:1"), QStringLiteral("epg.um")),
                           comPainel(QStringLiteral("c1:2"), std::nullopt),
                           comPainel(QStringLiteral("c1:3"), QStringLiteral("epg.outro"))},
                          {});
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        JanelaGuia janela;
        GuiaCanal g;
        // No following programme is set. The entry still rules the whole channel: its next becomes
        // a dash and does not keep the text from the panel.
        g.atual = ProgramaGuia{QStringLiteral("Jornal"), agora - 30 * 60'000, agora + 30 * 60'000};
        g.programas = {*g.atual};
        janela.insert(QStringLiteral("epg.um"), g);
        AcessoPartesCatalogo::guia(c).aplicarGuiaLida(janela);
        QCOMPARE(c.canalPorId(QStringLiteral("c1:1"))->now, QStringLiteral("Jornal"));
        QCOMPARE(c.canalPorId(QStringLiteral("c1:1"))->next, QStringLiteral("—"));
        // The two channels fail to match for different reasons, one without a guide id and one
        // with an id the guide does not hold; both keep all three values.
        for (const QString &id : {QStringLiteral("c1:2"), QStringLiteral("c1:3")}) {
            const CanalPtr x = c.canalPorId(id);
            QCOMPARE(x->now, QStringLiteral("Desenhos"));
            QCOMPARE(x->next, QStringLiteral("Noticiário da tarde"));
            QCOMPARE(x->progress, 20);
        }
    }

    void perguntasSobreFontes() {
        ControladorCatalogo c;
        AcessoPartesCatalogo::fontes(c).juntarCliente(
            QStringLiteral("a"),
            std::make_shared<ClienteXtream>(QStringLiteral("http://painel.test:8080"), QStringLiteral("eu"),
                                            QStringLiteral("segredo")));
        AcessoPartesCatalogo::fontes(c).juntarCliente(
            QStringLiteral("b"), std::make_shared<ClienteM3u>(QStringLiteral("http://lista.test/l.m3u")));
        const auto x = c.fontes().credenciaisXtream(QStringLiteral("a"));
        QVERIFY(x);
        QCOMPARE(x->servidor, QStringLiteral("http://painel.test:8080"));
        QCOMPARE(x->utilizador, QStringLiteral("eu"));
        // An M3U source has no Xtream credentials, and an unknown id has none either; both give an
        // empty result instead of failing.
        QVERIFY(!c.fontes().credenciaisXtream(QStringLiteral("b")));
        QVERIFY(!c.fontes().credenciaisXtream(QStringLiteral("nenhuma")));
        QVERIFY(c.fonteEhM3u(QStringLiteral("b")));
        QVERIFY(!c.fonteEhM3u(QStringLiteral("a")));

        QSignalSpy avisos(&c, &ControladorCatalogo::mudou);
        c.marcarFonteACarregar(QStringLiteral("a"), true);
        // Repeating the same state does not notify. Of the four calls here only the two that
        // change something count.
        c.marcarFonteACarregar(QStringLiteral("a"), true);
        QVERIFY(c.fonteACarregar(QStringLiteral("a")));
        c.marcarFonteACarregar(QStringLiteral("a"), false);
        c.marcarFonteACarregar(QStringLiteral("a"), false);
        QCOMPARE(avisos.count(), 2);

        teste::AmbienteTeste ambiente;
        Definicoes definicoes(&ambiente.armazem());
        definicoes.definirFonteVisivel(QStringLiteral("a"), false);
        QCOMPARE(c.fontes().visiveis(definicoes), QStringList{QStringLiteral("b")});
        // A forced id is added to the visible ones in the order of the sources, without touching
        // the setting.
        QCOMPARE(c.fontes().visiveis(definicoes, QStringLiteral("a")),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(FilaGravacoes::concluirPendentes(teste::esperaLonga)); // the settings' save ends before the store goes
    }

    void prioridadeDaAfinacao() {
        ControladorCatalogo c;
        // Only a title that is still waiting to be refined can be given priority; an id outside
        // the pending set is ignored and raises no change.
        c.priorizarAfinacao(QStringLiteral("fora"));
        QVERIFY(c.idsPrioritariosAfinacao().isEmpty());
        QVERIFY(!AcessoPartesCatalogo::afinacao(c).consumirPrioridadeMudou());
        QSet<QString> pendentes;
        // Makes 601 pending ids, from 0 to 600, one more than the 600 the priority set can hold.
        for (int i = 0; i <= 600; ++i) {
            pendentes.insert(QString::number(i));
        }
        AcessoPartesCatalogo::afinacao(c).definirPorAfinar(pendentes);
        for (int i = 0; i < 600; ++i) {
            c.priorizarAfinacao(QString::number(i));
            if (i == 1) {
                // Reading the change mark also clears it, so the next check shows only what the
                // following call does.
                QVERIFY(AcessoPartesCatalogo::afinacao(c).consumirPrioridadeMudou());
                c.priorizarAfinacao(QStringLiteral("0"));
                QVERIFY(!AcessoPartesCatalogo::afinacao(c).consumirPrioridadeMudou());
                // As long as the set is not full, asking again for an id it holds neither moves it
                // nor raises the mark.
                QCOMPARE(c.idsPrioritariosAfinacao(),
                         (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
            }
        }
        // The set is now full, with 0 as its oldest. Adding 0 again first removes the oldest,
        // which is 0 itself, and then puts it at the end, so the size stays 600.
        c.priorizarAfinacao(QStringLiteral("0"));
        QCOMPARE(c.idsPrioritariosAfinacao().size(), 600);
        // A full set loses its oldest first, even for an id it holds.
        QCOMPARE(c.idsPrioritariosAfinacao().first(), QStringLiteral("1"));
        QCOMPARE(c.idsPrioritariosAfinacao().last(), QStringLiteral("0"));
        QVERIFY(AcessoPartesCatalogo::afinacao(c).consumirPrioridadeMudou());
        c.priorizarAfinacao(QStringLiteral("600"));
        QVERIFY(AcessoPartesCatalogo::afinacao(c).consumirPrioridadeMudou());
        QCOMPARE(c.idsPrioritariosAfinacao().size(), 600);
        // Adding 600 pushed out 1, the oldest after the previous step, so 2 is now first.
        QCOMPARE(c.idsPrioritariosAfinacao().first(), QStringLiteral("2"));
        QCOMPARE(c.idsPrioritariosAfinacao().last(), QStringLiteral("600"));
    }

    void cadeiaDeGravacoesSegueAposFalha() {
        ControladorCatalogo c;
        QStringList gravadas;
        AcessoPartesCatalogo::gravacoes(c).definirGravador(
            [&gravadas](ListagemFontePtr l) -> QCoro::Task<bool> {
                // The saver gives up the current turn first, so the saves really run one after
                // another as coroutines and not inside the call that queues them.
                co_await proximaVolta();
                if (l->idFonte() == QLatin1String("falha")) {
                    // The exception ends this one save. The chain has to go on to b, which stands
                    // after it.
                    throw std::runtime_error("disco cheio");
                }
                gravadas << l->idFonte();
                co_return true;
            });
        auto a = std::make_shared<const ListagemFonte>(QStringLiteral("a"));
        auto falha = std::make_shared<const ListagemFonte>(QStringLiteral("falha"));
        auto b = std::make_shared<const ListagemFonte>(QStringLiteral("b"));
        auto velha = std::make_shared<const ListagemFonte>(QStringLiteral("velha"));
        // All four listings are held, but only the three named ids are to be saved; velha is left
        // out of that list.
        AcessoPartesCatalogo::gravacoes(c).definirListagens(
            {a, falha, velha, b}, {QStringLiteral("a"), QStringLiteral("falha"), QStringLiteral("b")}, true);
        QCOMPARE(c.gravacoes().listagensEmMemoria().size(), 4);
        // The wait ends normally although one save threw: a failed save is not passed on to
        // whoever waits for the chain.
        teste::aguardar(c.aguardarGravacoesListagens());
        QCOMPARE(gravadas, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // What the cache now has is let go; the listing whose save failed, and
        // the one never saved, stay held.
        QCOMPARE(c.gravacoes().idsListagens().size(), 4);
        // Listings are released from memory once saved, while all four ids remain known.
        QCOMPARE(c.gravacoes().listagensEmMemoria(), (QList<ListagemFontePtr>{falha, velha}));
        AcessoPartesCatalogo::gravacoes(c).definirListagens({velha}, {QStringLiteral("velha")}, false);
        teste::aguardar(c.aguardarGravacoesListagens());
        // With false as the last argument the listing is only held and not saved, although its id
        // is named; the number of saves stays at two.
        QCOMPARE(gravadas.size(), 2);
    }

    void revisaoPeriodicaDasListas() {
        OpcoesControlador o;
        // A period this short lets several reviews pass within the test.
        o.periodoRevisaoListas = 20ms;
        ControladorCatalogo c(o);
        QStringList pedidos;
        c.ligarDependencias({.verificadorListas = [&pedidos](QString id) -> QCoro::Task<> {
            pedidos << id;
            co_return;
        }});
        // The timer may be armed before there is a catalogue. Its periods then pass without
        // calling the verifier.
        c.agendarRevisaoListas(QStringLiteral("aparelho"));
        // Two periods pass with no catalogue, and no review may run.
        QTRY_VERIFY_WITH_TIMEOUT(c.revisaoListas().periodos() >= 2, 20000);
        QVERIFY(pedidos.isEmpty()); // nothing real installed
        // An empty catalogue still counts as applied and is enough for the reviews to begin.
        c.aplicarCatalogo({}, {}, {});
        // Asking for two shows that the review repeats and is not a single shot.
        QTRY_VERIFY_WITH_TIMEOUT(pedidos.size() >= 2, 20000);
        QCOMPARE(pedidos.first(), QStringLiteral("aparelho"));
        c.desligar();
        // Disconnecting stops the timer, so no review is left to run for a catalogue that has been
        // dropped.
        QVERIFY(!c.revisaoListas().armada());
    }

    void passagemDeFichasUmaDeCadaVez() {
        ControladorCatalogo c;
        int corridas = 0;
        // Holds the first pass open until the test concludes it, so the second request surely
        // arrives while one is running.
        auto soltar = std::make_shared<Conclusao>();
        auto passagem = [&corridas, soltar]() -> QCoro::Task<> {
            ++corridas;
            auto espera4 = Conclusao::aguardar(soltar);
            co_await espera4;
        };
        const auto primeira = AcessoPartesCatalogo::passagemFichas(c).iniciar(passagem);
        const auto segunda = AcessoPartesCatalogo::passagemFichas(c).iniciar(passagem);
        // The second caller gets the completion of the pass already under way, so both wait for
        // the same end and the work is done once.
        QVERIFY(primeira == segunda);
        QCOMPARE(corridas, 1);
        soltar->concluir();
        QTRY_VERIFY(primeira->feita());
        QVERIFY(!c.passagemFichas().emCurso());
        // After the end a new request starts a pass of its own. The completion in soltar is
        // already marked, so nothing holds this one back.
        AcessoPartesCatalogo::passagemFichas(c).iniciar(passagem);
        QCOMPARE(corridas, 2);
    }

    void fatiasCurtasNaoCedem() {
        int passos = 0;
        bool cedeu = false;
        QTimer volta; // dies with the test, so it never fires later
        volta.setSingleShot(true);
        QObject::connect(&volta, &QTimer::timeout, [&cedeu] { cedeu = true; });
        // With an interval of 0 the timer fires on the first turn of the event loop, so it reveals
        // whether the slicer gave the loop a turn.
        volta.start(0);
        // The step returns true while there is more to do. The thousandth call returns false and
        // ends the pass.
        auto tarefa = executarEmFatias([&passos] { return ++passos < 1000; });
        // The task is finished on return: such short work fits in one slice and never suspends.
        QVERIFY(tarefa.isReady());
        QCOMPARE(passos, 1000);
        QVERIFY(!cedeu);
    }

    // A probe event posted on every turn: the most steps between two probes is
    // the longest hold of the loop. Each step "costs" its time on a stopwatch of
    // the test's own, whatever the machine's load; the loop is handed back before
    // the step that would cross 7 ms, leaving the rest of the 8 ms to the loop's
    // own turn (seven steps of 1 ms at most, two of 3 ms).
    void fatiasLongasDevolvemOCiclo_data() {
        QTest::addColumn<int>("custoMs");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("passosPorFatia");
        QTest::newRow("passos de 1 ms") << 1 << 200 << 7;
        QTest::newRow("passos de 3 ms") << 3 << 30 << 2;
    }

    void fatiasLongasDevolvemOCiclo() {
        QFETCH(int, custoMs);
        QFETCH(int, total);
        QFETCH(int, passosPorFatia);
        int feitos = 0;
        qint64 agoraNs = 0;
        auto passo = [&]() {
            ++feitos;
            // The cost is added to the test's own clock, in nanoseconds, so slices are cut at the
            // same step on a fast machine and on a slow one.
            agoraNs += custoMs * 1'000'000LL;
            return feitos < total;
        };
        int ultimo = 0;
        int maiorFatia = 0;
        int sondas = 0;
        QTimer sonda;
        sonda.setInterval(0);
        QObject::connect(&sonda, &QTimer::timeout, [&] {
            // The steps done since the previous probe are those that ran without the loop getting
            // a turn.
            maiorFatia = std::max(maiorFatia, feitos - ultimo);
            ultimo = feitos;
            ++sondas;
        });
        sonda.start();
        // The third argument replaces the real clock. Step, clock and counters are captured by
        // reference, which is valid because the task is awaited before they go out of scope.
        auto tarefa = executarEmFatias(passo, kOrcamentoFatia, [&] { return agoraNs; });
        teste::aguardar(std::move(tarefa), 60'000);
        sonda.stop();
        QCOMPARE(feitos, total);
        // The least number of turns follows from the slice size: 200 / 7 - 1 = 27 for steps of 1
        // ms, and 30 / 2 - 1 = 14 for steps of 3 ms. This fails if the slicer held the loop too
        // long.
        QVERIFY2(sondas >= total / passosPorFatia - 1, qPrintable(QStringLiteral("só %1 voltas").arg(sondas)));
        QVERIFY2(maiorFatia <= passosPorFatia, qPrintable(QStringLiteral("fatia de %1 passos").arg(maiorFatia)));
    }

    // A pass that ends in a spent slice (two steps, 6 ms) hands the loop back once
    // more, so what the caller does next starts a slice of its own.
    void fatiaGastaCedeNoFim() {
        int feitos = 0;
        qint64 agoraNs = 0;
        auto tarefa = executarEmFatias(
            [&] {
                // After two steps the clock stands at 6 ms; a third of the same length would end
                // at 9 ms, past the 7 ms limit.
                agoraNs += 3'000'000;
                return ++feitos < 2;
            },
            kOrcamentoFatia, [&] { return agoraNs; });
        QCOMPARE(feitos, 2);
        // All steps are done, yet the task is still suspended: it waits for the one extra turn
        // before it reports its end.
        QVERIFY(!tarefa.isReady());
        teste::aguardar(std::move(tarefa));
    }
};

QTEST_GUILESS_MAIN(TesteControladorCatalogo)
#include "teste_controlador_catalogo.moc"
