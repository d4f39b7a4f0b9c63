// The settings pages of the sources, one source and its categories, playback,
// the guide and the home sections, driven through their view models without a
// window: real fake panels and a fake account service on 127.0.0.1, the
// settings in a test store, the option sheets and confirmations answered as
// the modal layer would.
#include "aguardar.h"
#include "assentar_tarefas.h"
#include "ambiente_teste.h"
#include "fontes_falsas.h"
#include "opcoes_rapidas.h"
#include "relogio_teste.h"
#include "servico_conta_falso.h"

#include "account/cliente_conta.h"
#include "account/identidade_aparelho.h"
#include "account/servico_aparelho.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "metadata/cliente_tmdb.h"
#include "net/cliente_http_contador.h"
#include "ui/kit/modais.h"
#include "ui/settings/estado_ecra_fonte.h"
#include "ui/settings/estado_ecra_fontes.h"
#include "ui/settings/estado_ecra_guia.h"
#include "ui/settings/estado_ecra_reproducao.h"
#include "ui/settings/estado_ecra_seccoes_home.h"
#include "ui/settings/fontes_definicoes.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace zuna;
using namespace zuna::teste;

namespace {

using Tipo = Definicoes::TipoCategoria;

// The messages are replaced with the "en" set straight after construction, so the labels the tests
// compare are English whatever the machine's own language is. The object is a child of `dono`,
// which deletes it.
Localizacoes *ingles(QObject *dono) {
    auto *localizacoes = new Localizacoes(nullptr, dono);
    localizacoes->substituir(carregarLocalizacoes({QStringLiteral("en"), QString()}));
    return localizacoes;
}

// Tests that load these panels compare counts with one another or ask for more than zero, so the
// figures may change within limits: paginaDasFontes needs at least one channel, film and series
// from source a, and desligarEnviaOPedidoDaConta needs panel b to bring some title that goes away
// with it.
ConteudoFalso pequeno() { return ConteudoFalso{.canais = 6, .filmes = 8, .series = 4, .comuns = 2}; }

// Answers every modal the code under test opens: `responder` gets the request
// once it is open (a turn of the event loop later, as the layer would).
struct RespostaModais {
    // Kept so that the destructor can cut the connection, which has no context object to end it by
    // itself.
    QMetaObject::Connection ligacao;
    // Weak pointers, since a request may be deleted once it is answered. A deleted one leaves a
    // null entry, so the size of the list still tells how many modals were opened.
    QList<QPointer<PedidoModal>> pedidos;
    // Must be built before the call that opens a modal, and must stay in scope until that call has
    // been awaited. It listens on the process-wide Modais object, so two of them alive together
    // would both answer the same request.
    explicit RespostaModais(std::function<void(PedidoModal *)> responder) {
        ligacao = QObject::connect(&Modais::processo(), &Modais::pedido, [this, responder](PedidoModal *p) {
            pedidos.append(p);
            // The request is the timer's context, so the answer is dropped if the request is
            // deleted before the event loop turns. `responder` is copied into the timer's lambda,
            // which therefore needs nothing from this object when it runs.
            QTimer::singleShot(0, p, [p, responder] { responder(p); });
        });
    }
    // Without this, a modal opened after the scope ends would run a lambda whose `this` no longer
    // exists, and an earlier test's answer would reach a later one.
    ~RespostaModais() { QObject::disconnect(ligacao); }
};

// A catalogue of panels a and b (c ready, not connected), the device known to
// a fake account service, the settings in the test's store.
struct Cena {
    AmbienteTeste ambiente;
    ServicoContaFalso conta;
    PainelFalso a{QStringLiteral("A"), pequeno()};
    PainelFalso b{QStringLiteral("B"), pequeno()};
    PainelFalso c{QStringLiteral("C"), pequeno()};
    // Owner of the objects the raw pointers below refer to, and of the pages made by pagina().
    // Members are destroyed in reverse order of declaration, so those objects go before the
    // panels, the account service and the store declared above.
    QObject dono;
    RelogioTeste relogio;
    Definicoes *definicoes = nullptr;
    ControladorCatalogo *catalogo = nullptr;
    ServicoAparelho *aparelho = nullptr;
    Localizacoes *localizacoes = nullptr;

    // The order matters: the fake account is tied to the environment before the account client is
    // made, and the settings are fully loaded for profile p1 before a page can read them. No
    // source is loaded here, so a page made now starts out not connected until carregar() runs.
    Cena() {
        conta.apontar(ambiente);
        definicoes = new Definicoes(&ambiente.armazem(), &dono);
        aguardar(definicoes->carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
        catalogo = new ControladorCatalogo({}, &dono);
        catalogo->definirClienteTmdb(std::make_shared<ClienteTmdb>(QStringLiteral("en-US")));
        // The device service is built but not prepared. Tests that reach the account await
        // preparar() first, after which idAparelho() holds the id that the requests carry.
        aparelho = new ServicoAparelho(std::nullopt, std::make_unique<ClienteConta>(),
                                       std::make_unique<IdentidadeAparelho>(), {}, &dono);
        aparelho->definirArmazem(&ambiente.armazem());
        localizacoes = ingles(&dono);
    }
    // The body of the destructor runs before any member is destroyed, so pending settings writes
    // finish while the settings object and the store still exist.
    ~Cena() { aguardar(definicoes->aguardarGravacoes()); }

    // The id picks the panel and is also the id of the source: "a" and "b" have their own panels,
    // and any other id falls through to panel c. The choice is bound by reference, so the source
    // talks to the scene's running panel and not to a copy.
    Fonte fonte(const char *id) {
        PainelFalso &p = QByteArray(id) == "a" ? a : QByteArray(id) == "b" ? b : c;
        return fontePainel(QString::fromLatin1(id), p);
    }
    // Used both by the scene's own load and, through pagina(), by the loads a page starts, so the
    // two write to the same test store and share the same replacement for the connection's wait
    // function.
    OpcoesCargaCatalogo opcoes() {
        OpcoesCargaCatalogo o;
        o.armazem = &ambiente.armazem();
        o.ligacao.esperar = semEspera;
        return o;
    }
    // Waits for three things in turn: the load itself, the writes of the listings, and the tuning
    // that goes on in the catalogue after the load. Tests take title counts right after this call
    // and compare them later, so work still running here could shift the figures between the two
    // readings.
    void carregar(const QList<Fonte> &fontes) {
        aguardar(carregarCatalogo(catalogo, fontesComClientes(fontes, opcoesRapidas()), definicoes, opcoes()), 20000);
        aguardar(catalogo->aguardarGravacoesListagens());
        QTRY_VERIFY_WITH_TIMEOUT(!catalogo->afinacaoEmCurso(), 20000);
    }
    // A page's view model over this scene.
    template <typename E> E *pagina() {
        // The page belongs to `dono` and its scope belongs to the page. Services not named in the
        // initialiser stay unset, among them the sources repository, which
        // sincronizarComFontesNovasLigaAsDaConta adds itself. The test clock makes ages exact,
        // such as "5 min ago".
        auto *e = new E(&dono);
        e->definirEscopo(
            new EscopoApp({.catalogo = catalogo, .definicoes = definicoes, .aparelho = aparelho, .localizacoes = localizacoes},
                          e));
        e->definirRelogio(&relogio);
        e->definirOpcoesCarga(opcoes());
        return e;
    }
    const AppLocalizations &m() const { return localizacoes->mensagens()->localizacoes(); }
};

// A catalogue installed by hand: titles and channels of sources a and b.
void instalarCategorias(ControladorCatalogo &catalogo) {
    const auto titulo = [](const QString &id, TipoTitulo tipo, std::optional<QString> categoria) {
        auto t = std::make_shared<Titulo>();
        t->id = id;
        t->tipo = tipo;
        t->title = id;
        t->category = std::move(categoria);
        return TituloPtr(t);
    };
    const auto canal = [](const QString &id, const QString &cat) {
        auto c = std::make_shared<Canal>();
        c->id = id;
        c->name = id;
        c->cat = cat;
        return CanalPtr(c);
    };
    // Repeats and gaps are deliberate inputs: Drama and Notícias occur twice in source a but must
    // be listed once, and film xma:4 has no category, so it counts among the 4 films yet adds no
    // category row.
    catalogo.aplicarCatalogo(
        {titulo(QStringLiteral("xma:1"), TipoTitulo::filme, QStringLiteral("Drama")),
         titulo(QStringLiteral("xma:2"), TipoTitulo::filme, QStringLiteral("Ação")),
         titulo(QStringLiteral("xma:3"), TipoTitulo::filme, QStringLiteral("Drama")),
         titulo(QStringLiteral("xma:4"), TipoTitulo::filme, std::nullopt),
         titulo(QStringLiteral("xsa:5"), TipoTitulo::serie, QStringLiteral("Policial")),
         titulo(QStringLiteral("xsa:6"), TipoTitulo::serie, QStringLiteral("Comédia")),
         titulo(QStringLiteral("xsb:7"), TipoTitulo::serie, QStringLiteral("Anime"))},
        {canal(QStringLiteral("xa:1"), QStringLiteral("Notícias")), canal(QStringLiteral("xa:2"), QStringLiteral("Desporto")),
         canal(QStringLiteral("xa:3"), QStringLiteral("Notícias")), canal(QStringLiteral("xb:4"), QStringLiteral("Infantil"))},
        {});
    // The names are needed as well as the items: a page asked for a source that the name map does
    // not hold reports that it does not exist and falls back to a generic title.
    AcessoPartesCatalogo::fontes(catalogo).nomear(QStringLiteral("a"), QStringLiteral("Painel A"));
    AcessoPartesCatalogo::fontes(catalogo).nomear(QStringLiteral("b"), QStringLiteral("Painel B"));
}

} // namespace

// The class has no fields and each test builds its own store, so the tests can run alone or in any
// order. What they do share is the process-wide Modais object, which is why each RespostaModais
// has to end with its test. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestePaginasDefinicoes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- texts ---------------------------------------------------------------------------

    void haQuantoTempo_data() {
        // The rows sit at the edges where the unit changes, and the values are cut down, not
        // rounded: 23 h 59 min stays "23 h ago", and 50 h is two full days and 2 h over, so "2 d
        // ago".
        QTest::addColumn<qint64>("segundosAtras");
        QTest::addColumn<QString>("texto");
        QTest::newRow("59 s") << qint64(59) << QStringLiteral("just now");
        QTest::newRow("1 min") << qint64(60) << QStringLiteral("1 min ago");
        QTest::newRow("59 min") << qint64(59 * 60) << QStringLiteral("59 min ago");
        QTest::newRow("23 h 59 min") << qint64(23 * 3600 + 59 * 60) << QStringLiteral("23 h ago");
        QTest::newRow("24 h") << qint64(24 * 3600) << QStringLiteral("1 d ago");
        QTest::newRow("50 h") << qint64(50 * 3600) << QStringLiteral("2 d ago");
    }
    void haQuantoTempo() {
        QFETCH(qint64, segundosAtras);
        QFETCH(QString, texto);
        const auto m = carregarLocalizacoes({QStringLiteral("en"), QString()});
        // A fixed present is passed in, so the result does not depend on the real clock or on how
        // long the test takes.
        const QDateTime agora = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
        QCOMPARE(descreverHaQuantoTempo(*m, agora.addSecs(-segundosAtras), agora), texto);
    }

    void rotulosDosIntervalos_data() {
        // Zero hours means no automatic refresh. A day and a week have wording of their own, while
        // other multiples of 24 are given in days: 48 / 24 = 2 and 144 / 24 = 6.
        QTest::addColumn<int>("horas");
        QTest::addColumn<QString>("texto");
        QTest::newRow("0") << 0 << QStringLiteral("Never");
        QTest::newRow("6") << 6 << QStringLiteral("Every 6 h");
        QTest::newRow("12") << 12 << QStringLiteral("Every 12 h");
        QTest::newRow("24") << 24 << QStringLiteral("Once a day");
        QTest::newRow("48") << 48 << QStringLiteral("Every 2 days");
        QTest::newRow("144") << 144 << QStringLiteral("Every 6 days");
        QTest::newRow("168") << 168 << QStringLiteral("Once a week");
    }
    void rotulosDosIntervalos() {
        QFETCH(int, horas);
        QFETCH(QString, texto);
        const auto m = carregarLocalizacoes({QStringLiteral("en"), QString()});
        QCOMPARE(rotularIntervaloGuia(*m, horas), texto);
        // Ties the label to the picker: each row's interval must also be one that the picker
        // offers, so a label for an hour count missing from that list fails here.
        QVERIFY(intervalosGuiaHoras().contains(horas));
    }

    void rotulosDaReproducao() {
        const auto m = carregarLocalizacoes({QStringLiteral("en"), QString()});
        QStringList seek;
        // The list holds pairs of stored value and label in the order the sheet shows them. The
        // reproducao test picks by index, so reordering the list changes what its picks mean:
        // index 4 is "1 min", stored as 60 s.
        for (const auto &[v, r] : rotulosPassoSeek(*m)) {
            seek << r;
        }
        QCOMPARE(seek, (QStringList{"5 s", "10 s", "15 s", "30 s", "1 min"}));
        // rotuloDe searches by the stored value, not by position: 120 seconds gives "2 min".
        QCOMPARE(rotuloDe(rotulosPassoBarra(*m), 120), QStringLiteral("2 min"));
        QCOMPARE(rotulosPassoBarra(*m).size(), 6);
        // The first entry of each language list stands for having no preference. Picking index 0
        // stores no value at all rather than the text "off" or "original", as the reproducao test
        // checks.
        QCOMPARE(rotulosIdiomaLegenda(*m).first().first.toString(), QStringLiteral("off"));
        QCOMPARE(rotulosIdiomaAudio(*m).first().first.toString(), QStringLiteral("original"));
        // Eleven entries are "original" followed by the ten languages.
        QCOMPARE(rotulosIdiomaAudio(*m).size(), 11);
        // A code outside the ten shows as itself.
        QCOMPARE(rotuloDe(rotulosIdiomaLegenda(*m), QStringLiteral("ja")), QStringLiteral("ja"));
        QStringList intervalos;
        for (const auto &[v, r] : rotulosIntervaloAtualizacao(*m)) {
            intervalos << r;
        }
        // Index 0 is manual refresh and index 2 is every 3 days. paginaDeUmaFonte picks index 3 of
        // the same choices and expects 7 days.
        QCOMPARE(intervalos.size(), 5);
        QCOMPARE(intervalos[0], m->soManualmente());
        QCOMPARE(intervalos[2], m->aCadaDias(3));
    }

    void dataDoGuia() {
        const auto m = carregarLocalizacoes({QStringLiteral("en"), QString()});
        // The times straddle midnight so that the calendar day decides, not the time elapsed.
        // 23:59 is just 31 minutes before 00:30 and still gets the full date, while 00:10 on the
        // same day is labelled as today.
        const QDateTime agora(QDate(2026, 3, 8), QTime(0, 30), Qt::LocalTime);
        const QDateTime ontem(QDate(2026, 3, 7), QTime(23, 59), Qt::LocalTime);
        const QDateTime hoje(QDate(2026, 3, 8), QTime(0, 10), Qt::LocalTime);
        QCOMPARE(rotularDataGuia(*m, hoje, agora), m->hojeAs(hoje));
        QCOMPARE(rotularDataGuia(*m, ontem, agora), m->dataHoraCompleta(ontem, ontem));
    }

    // ---- the sources page ------------------------------------------------------------------

    void paginaDasFontes() {
        // The page is made before anything is loaded and is never rebuilt, so the later checks
        // also prove that it follows changes in the catalogue and the settings by itself.
        Cena c;
        auto *pagina = c.pagina<EstadoEcraFontes>();
        // Checks the model's consistency each time rows are added, removed or changed, and reports
        // a breach as a failure of this test.
        QAbstractItemModelTester tester(pagina->linhas(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Not connected: no rows, the not-connected subtitle.
        QVERIFY(!pagina->ligado());
        QCOMPARE(pagina->linhas()->contagem(), 0);
        QCOMPARE(pagina->subtitulo(), c.m().semLista());

        c.carregar({c.fonte("a"), c.fonte("b")});
        QVERIFY(pagina->ligado());
        QCOMPARE(pagina->linhas()->contagem(), 2);
        QCOMPARE(pagina->subtitulo(), c.m().fontesAtivasCatalogo(2, 2));
        const QVariantMap a = pagina->linhas()->linha(0);
        QCOMPARE(a.value("nome").toString(), QStringLiteral("Painel a"));
        QCOMPARE(a.value("rota").toString(), QStringLiteral("/definicoes/fontes/a"));
        // The expected figures are read from the catalogue instead of being written as numbers.
        // Requiring all three to be above zero keeps the summary check from passing on an empty
        // source.
        const ContagemFonte contagem = contagensPorFonte(*c.catalogo).value(QStringLiteral("a"));
        QVERIFY(contagem.canais > 0 && contagem.filmes > 0 && contagem.series > 0);
        QCOMPARE(a.value("resumo").toString(),
                 QStringLiteral("Xtream panel · ") +
                     c.m().filmesSeriesCanais(QString::number(contagem.filmes), QString::number(contagem.series),
                                              QString::number(contagem.canais)));
        // Refreshed 5 minutes ago by the test's clock.
        c.definicoes->marcarAtualizacaoFonte(QStringLiteral("a"), c.relogio.agora().addSecs(-300));
        c.definicoes->definirFonteVisivel(QStringLiteral("b"), false);
        QCOMPARE(pagina->linhas()->linha(0).value("resumo").toString().section(QStringLiteral(" · "), -1),
                 QStringLiteral("5 min ago"));
        // A source that is off keeps its row, but "Disabled" takes the place of its counts. The
        // subtitle then goes from 2 of 2 sources on to 1 of 2.
        QCOMPARE(pagina->linhas()->linha(1).value("resumo").toString(), QStringLiteral("Xtream panel · Disabled"));
        QCOMPARE(pagina->linhas()->linha(1).value("ligada").toBool(), false);
        QCOMPARE(pagina->subtitulo(), c.m().fontesAtivasCatalogo(2, 1));
        // While a source is read again its row says so.
        c.catalogo->marcarFonteACarregar(QStringLiteral("a"), true);
        QCOMPARE(pagina->linhas()->linha(0).value("resumo").toString(), c.m().aAtualizar());
    }

    void desligarEnviaOPedidoDaConta() {
        Cena c;
        c.carregar({c.fonte("a"), c.fonte("b")});
        // Needed before any switch: the request carries the device id, and the check below
        // dereferences idAparelho(), which must hold a value by then.
        aguardar(c.aparelho->preparar());
        auto *pagina = c.pagina<EstadoEcraFontes>();
        QSignalSpy avisos(pagina, &EstadoPaginaDefinicoes::aviso);
        // The count with both sources on. It must fall when b is switched off and come back to
        // exactly this figure when b is switched on again, so a title lost or doubled on the way
        // would show.
        const int obrasAntes = int(c.catalogo->titulosCatalogo()->size());

        // Awaits the whole chain: the PATCH to the account, the stored visibility and the rebuilt
        // catalogue. The checks that follow can therefore read all three without polling.
        aguardar(alternarFonte(pagina->contexto(), QStringLiteral("b")), 20000);
        const QList<PedidoConta> pedidos = c.conta.pedidos(QStringLiteral("account-lists"));
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].metodo, QByteArray("PATCH"));
        QCOMPARE(pedidos[0].texto("device_id"), *c.aparelho->idAparelho());
        QCOMPARE(pedidos[0].texto("id"), QStringLiteral("b"));
        // The type is tested first because get<bool>() throws on a value that is not a boolean; &&
        // stops before it in that case.
        QVERIFY(pedidos[0].corpo.at("ligar").is_boolean() && !pedidos[0].corpo.at("ligar").get<bool>());
        QVERIFY(!c.definicoes->fonteVisivel(QStringLiteral("b")));
        QVERIFY(int(c.catalogo->titulosCatalogo()->size()) < obrasAntes);
        QCOMPARE(pagina->subtitulo(), c.m().fontesAtivasCatalogo(2, 1));
        QVERIFY(avisos.isEmpty());

        // The last source that is on: refused without a request.
        aguardar(alternarFonte(pagina->contexto(), QStringLiteral("a")));
        // Still 1: the rule that one source must stay on is checked on the device before the
        // account is asked, so the refusal costs no request and shows up as a notice.
        QCOMPARE(c.conta.contagem(QStringLiteral("account-lists")), 1);
        QVERIFY(c.definicoes->fonteVisivel(QStringLiteral("a")));
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos[0][0].toString(), c.m().temDeFicarPeloMenosUmaFonteAtiva());

        // Back on: the account first, then the source comes back with its titles.
        aguardar(alternarFonte(pagina->contexto(), QStringLiteral("b")), 20000);
        QCOMPARE(c.conta.contagem(QStringLiteral("account-lists")), 2);
        // The fake service keeps its requests in order, so index 1 is the second PATCH, the one
        // that switches b on.
        QVERIFY(c.conta.pedidos(QStringLiteral("account-lists"))[1].corpo.at("ligar").get<bool>());
        QVERIFY(c.definicoes->fonteVisivel(QStringLiteral("b")));
        // Switching on reads the source again, so it gains a refresh time, and the loading mark
        // set meanwhile must be cleared, or its row would go on saying that it is updating.
        QVERIFY(c.definicoes->ultimaAtualizacaoDaFonte(QStringLiteral("b")).has_value());
        QVERIFY(!c.catalogo->fonteACarregar(QStringLiteral("b")));
        QCOMPARE(int(c.catalogo->titulosCatalogo()->size()), obrasAntes);
    }

    void doisDesligarAoMesmoTempoDeixamUmaFonte() {
        Cena c;
        c.carregar({c.fonte("a"), c.fonte("b")});
        aguardar(c.aparelho->preparar());
        // The account takes its time: both switch-offs are asked before either is answered.
        c.conta.atrasar(QStringLiteral("account-lists"), 300);
        auto *pagina = c.pagina<EstadoEcraFontes>();
        QSignalSpy avisos(pagina, &EstadoPaginaDefinicoes::aviso);
        // Taken before the two switch-offs, so that the tasks they start count as above this
        // figure when assentarTarefas is given it to wait on.
        const int antes = tarefasEmCurso();
        // Neither call is awaited, so the second starts while the first still waits for its reply.
        // Both sources are still on in the settings at that moment, so the rule that one must stay
        // on has to take the pending switch-off into account. The first asked, a, goes ahead and b
        // is refused.
        pagina->alternar(QStringLiteral("a"));
        pagina->alternar(QStringLiteral("b"));
        QTRY_VERIFY_WITH_TIMEOUT(!c.definicoes->fonteVisivel(QStringLiteral("a")), 20000);
        // The account's slow reply lands; a second request, were one to go, would
        // be sent by a task the switch-offs started, and received once it ended.
        teste::assentarTarefas(antes);
        QCOMPARE(c.conta.contagem(QStringLiteral("account-lists")), 1);
        QVERIFY(c.definicoes->fonteVisivel(QStringLiteral("b")));
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos[0][0].toString(), c.m().temDeFicarPeloMenosUmaFonteAtiva());
    }

    void contaRecusaNadaMuda() {
        Cena c;
        c.carregar({c.fonte("a"), c.fonte("b")});
        aguardar(c.aparelho->preparar());
        c.conta.responderErro(QStringLiteral("account-lists"), QStringLiteral("lista_nao_encontrada"), 404);
        auto *pagina = c.pagina<EstadoEcraFontes>();
        QSignalSpy avisos(pagina, &EstadoPaginaDefinicoes::aviso);
        aguardar(alternarFonte(pagina->contexto(), QStringLiteral("b")));
        // One request did go out, unlike the refusal of the last source that is on. Since the
        // account said no, the stored visibility stays as it was: the local change waits for a
        // successful reply.
        QCOMPARE(c.conta.contagem(QStringLiteral("account-lists")), 1);
        QVERIFY(c.definicoes->fonteVisivel(QStringLiteral("b")));
        QCOMPARE(avisos.size(), 1);
        // The fixed start of the notice is compared and not the rest, which comes from the error.
        QVERIFY(avisos[0][0].toString().startsWith(QStringLiteral("Couldn't change the source: ")));
    }

    void sincronizarComAsMesmasFontesCarimbaSoAsLigadas() {
        Cena c;
        c.carregar({c.fonte("a"), c.fonte("b")});
        aguardar(c.aparelho->preparar());
        // Builds one entry of the account's reply. The server is the address of the panel already
        // loaded, so the account describes the same two sources and the sync finds nothing to add
        // or remove.
        const auto lista = [&c](const char *id, PainelFalso &p, bool ligada) {
            return nlohmann::ordered_json{{"id", id},
                                          {"nome", QStringLiteral("Painel %1").arg(QLatin1String(id)).toStdString()},
                                          {"xtream_servidor", p.base().toStdString()},
                                          {"xtream_utilizador", "u"},
                                          {"xtream_password", "p"},
                                          {"ligada", ligada}};
        };
        c.conta.responderJson(QStringLiteral("account-xtream-credentials"),
                              {{"listas", {lista("a", c.a, true), lista("b", c.b, false)}}});
        // Matches the ligada value of false that the account sends for b, so the two sides agree
        // from the start.
        c.definicoes->definirFonteVisivel(QStringLiteral("b"), false);
        auto *pagina = c.pagina<EstadoEcraFontes>();
        QSignalSpy mudou(pagina, &EstadoPaginaDefinicoes::mudou);
        // The task is held rather than awaited at once, so the busy state can be seen while it
        // runs. aSincronizar() must already be true when the call returns; the task is then moved
        // into aguardar, which gives back whether the sync succeeded.
        auto tarefa = pagina->sincronizarAgora();
        QVERIFY(pagina->aSincronizar());
        QCOMPARE(pagina->rotuloSincronizar(), c.m().aAtualizar());
        QVERIFY(aguardar(std::move(tarefa), 30000));
        QVERIFY(!pagina->aSincronizar());
        QCOMPARE(c.conta.contagem(QStringLiteral("account-xtream-credentials")), 1);
        // Exact equality is possible because the stamp is taken from the test clock. Source b is
        // off, so it is left without a refresh time.
        QCOMPARE(c.definicoes->ultimaAtualizacaoDaFonte(QStringLiteral("a")), c.relogio.agora());
        QVERIFY(!c.definicoes->ultimaAtualizacaoDaFonte(QStringLiteral("b")).has_value());
    }

    void sincronizarComFontesNovasLigaAsDaConta() {
        Cena c;
        c.carregar({c.fonte("a")});
        aguardar(c.aparelho->preparar());
        // The account answers with a, which is loaded, and c, which is new and switched off. The
        // entry for a has no ligada key, and a is still stamped below as a source that is on.
        c.conta.responderJson(QStringLiteral("account-xtream-credentials"),
                              {{"listas",
                                {{{"id", "a"}, {"nome", "Painel a"}, {"xtream_servidor", c.a.base().toStdString()},
                                  {"xtream_utilizador", "u"}, {"xtream_password", "p"}},
                                 {{"id", "c"}, {"nome", "Painel c"}, {"xtream_servidor", c.c.base().toStdString()},
                                  {"xtream_utilizador", "u"}, {"xtream_password", "p"}, {"ligada", false}}}}});
        RepositorioFontes repositorio(c.ambiente.armazem(), nullptr);
        auto *pagina = c.pagina<EstadoEcraFontes>();
        // Copies the services the page already has and adds the repository, so the new scope
        // refers to the same catalogue, settings and device. It has to be in place before
        // sincronizarAgora() is called.
        ServicosApp comFontes = pagina->escopo()->servicos();
        comFontes.fontes = &repositorio;
        pagina->definirEscopo(new EscopoApp(comFontes, pagina));
        QVERIFY(aguardar(pagina->sincronizarAgora(), 30000));
        QCOMPARE(c.catalogo->nomesFontes().ids(), (QStringList{"a", "c"}));
        // The account's ligada value of false is carried into the settings for the new source. Its
        // row is listed all the same, which is why the page counts 2.
        QVERIFY(!c.definicoes->fonteVisivel(QStringLiteral("c")));
        QCOMPARE(pagina->linhas()->contagem(), 2);
        // Only the source that was on before stamps a refresh time.
        QVERIFY(c.definicoes->ultimaAtualizacaoDaFonte(QStringLiteral("a")).has_value());
        QVERIFY(!c.definicoes->ultimaAtualizacaoDaFonte(QStringLiteral("c")).has_value());
    }

    void fonteAtivadaVaziaAvisa() {
        Cena c;
        // A list that brings nothing at all.
        c.b.definirConteudo(ConteudoFalso{.canais = 0, .filmes = 0, .series = 0, .comuns = 0});
        c.carregar({c.fonte("a"), c.fonte("b")});
        c.definicoes->definirFonteVisivel(QStringLiteral("b"), false);
        auto *pagina = c.pagina<EstadoEcraFontes>();
        QSignalSpy avisos(pagina, &EstadoPaginaDefinicoes::aviso);
        // Sets the stored visibility directly, with no request to the account. ativarFonteComAviso
        // is then the step under test: it brings the source in and gives a notice if nothing came
        // with it.
        c.definicoes->definirFonteVisivel(QStringLiteral("b"), true);
        aguardar(ativarFonteComAviso(pagina->contexto(), QStringLiteral("b")), 20000);
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos[0][0].toString(), c.m().naoDevolveuNenhumConteudoVerifique(QStringLiteral("Painel b")));
    }

    // ---- one source and its categories -------------------------------------------------------

    void paginaDeUmaFonte() {
        Cena c;
        // The hand-made catalogue gives exact figures, and since no source was ever read, the
        // subtitle says that it has not been updated yet.
        instalarCategorias(*c.catalogo);
        auto *pagina = c.pagina<EstadoEcraFonteCategorias>();
        pagina->definirIdFonte(QStringLiteral("a"));
        QVERIFY(pagina->existe());
        QCOMPARE(pagina->titulo(), QStringLiteral("Painel A"));
        QCOMPARE(pagina->subtitulo(), c.m().primeiroPontoSegundo(c.m().painelXtream(), c.m().aindaNaoAtualizadaNestaApp()));
        const QVariantList valores = pagina->valores();
        QCOMPARE(valores.size(), 3);
        // The figures come in the order films, series, channels: 4, 2 and 3. The film without a
        // category is among the 4.
        QCOMPARE(valores[0].toMap().value("valor").toString(), QStringLiteral("4"));
        QCOMPARE(valores[1].toMap().value("valor").toString(), QStringLiteral("2"));
        QCOMPARE(valores[2].toMap().value("valor").toString(), QStringLiteral("3"));
        // Never set: every 3 days, refresh at start on.
        QCOMPARE(pagina->rotuloIntervalo(), c.m().aCadaDias(3));
        QVERIFY(pagina->atualizarAoIniciar());
        pagina->alternarAoIniciar();
        QVERIFY(!pagina->atualizarAoIniciar());
        QCOMPARE(pagina->subtituloAoIniciar(), c.m().soComAtualizarAgora());
        // The switch belongs to one source: turning it off for a leaves b at its default, which is
        // on.
        QVERIFY(c.definicoes->atualizarFonteAoIniciar(QStringLiteral("b")));
        QCOMPARE(c.definicoes->atualizarAoIniciarPorFonte().value(QStringLiteral("a")), false);
        // The interval picker: the pick is stored for this source.
        RespostaModais resposta([](PedidoModal *p) { p->escolher(3); });
        aguardar(pagina->escolher());
        QCOMPARE(c.definicoes->intervaloDaFonte(QStringLiteral("a")), IntervaloAtualizacao::dias7);
        QCOMPARE(pagina->rotuloIntervalo(), c.m().aCadaDias(7));
        QCOMPARE(resposta.pedidos.size(), 1);

        // Three hidden channel categories and one film category; another source's do not count.
        for (const char *cat : {"Notícias", "Desporto", "Outra"}) {
            c.definicoes->alternarCategoria(Tipo::canal, QStringLiteral("a"), QString::fromUtf8(cat));
        }
        c.definicoes->alternarCategoria(Tipo::filme, QStringLiteral("a"), QStringLiteral("Drama"));
        c.definicoes->alternarCategoria(Tipo::serie, QStringLiteral("b"), QStringLiteral("Anime"));
        QCOMPARE(pagina->resumoCategorias(), c.m().numeroEscondidas(4));
        QCOMPARE(pagina->rotaCategorias(), QStringLiteral("/definicoes/fontes/a/categorias"));

        // A source the name map does not hold.
        pagina->definirIdFonte(QStringLiteral("zz"));
        QVERIFY(!pagina->existe());
        QCOMPARE(pagina->titulo(), c.m().fonteDeDados());
    }

    void visibilidadeDasCategorias() {
        Cena c;
        instalarCategorias(*c.catalogo);
        // The names come sorted and without repeats: source a has Notícias on two channels and
        // gets one entry for it.
        QCOMPARE(categoriasDaFonte(*c.catalogo, QStringLiteral("a"), Tipo::canal), (QStringList{"Desporto", "Notícias"}));
        QCOMPARE(categoriasDaFonte(*c.catalogo, QStringLiteral("a"), Tipo::serie), (QStringList{"Comédia", "Policial"}));
        QCOMPARE(categoriasDaFonte(*c.catalogo, QStringLiteral("a"), Tipo::filme), (QStringList{"Ação", "Drama"}));
        QVERIFY(categoriasDaFonte(*c.catalogo, QStringLiteral("b"), Tipo::filme).isEmpty());

        auto *pagina = c.pagina<EstadoEcraVisibilidadeCategorias>();
        QAbstractItemModelTester tester(pagina->categorias(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        pagina->definirIdFonte(QStringLiteral("a"));
        pagina->definirTipoCategoria(QStringLiteral("filme"));
        // The route's kind is taken once.
        pagina->definirTipoCategoria(QStringLiteral("serie"));
        // The second definirTipoCategoria is ignored, so setting the route's kind again cannot
        // undo a choice made on the page. escolherTipo, used further down, is the call that does
        // change it.
        QCOMPARE(pagina->tipoAtual(), QStringLiteral("filme"));
        QCOMPARE(pagina->subtitulo(), QStringLiteral("Painel A"));
        QCOMPARE(pagina->categorias()->contagem(), 2);
        // The key joins the kind and the category, so a category with the same name under films
        // and series has two different keys.
        QCOMPARE(pagina->categorias()->linha(0).value("chave").toString(), QStringLiteral("filme|Ação"));
        QCOMPARE(pagina->notaVisiveis(), c.m().deVisiveis(2, 2));

        // Hide all, then show all: other sources' hidden films stay, each stamps the change.
        c.definicoes->alternarCategoria(Tipo::filme, QStringLiteral("b"), QStringLiteral("Terror"));
        const QStringList antes = c.definicoes->categoriasEscondidas(Tipo::filme);
        const QDateTime marca = c.definicoes->categoriasAtualizadoEm();
        // The stamp is the system's time in ms: the next one is later once that time has moved.
        QTRY_VERIFY(QDateTime::currentDateTime() > marca);
        pagina->esconderTodas();
        QCOMPARE(c.definicoes->categoriasEscondidas(Tipo::filme).size(), 3);
        QCOMPARE(pagina->notaVisiveis(), c.m().deVisiveis(0, 2));
        QVERIFY(!pagina->categorias()->linha(0).value("visivel").toBool());
        const QDateTime depoisEsconder = c.definicoes->categoriasAtualizadoEm();
        QVERIFY(depoisEsconder > marca);
        // As above: the next stamp later than this one.
        QTRY_VERIFY(QDateTime::currentDateTime() > depoisEsconder);
        pagina->mostrarTodas();
        QCOMPARE(c.definicoes->categoriasEscondidas(Tipo::filme), antes);
        QVERIFY(c.definicoes->categoriasAtualizadoEm() > depoisEsconder);
        pagina->alternar(QStringLiteral("Drama"));
        QVERIFY(!c.definicoes->categoriaVisivel(Tipo::filme, QStringLiteral("a"), QStringLiteral("Drama")));

        // Series: the rows of another kind are never reused; a series of source b is not listed.
        pagina->escolherTipo(QStringLiteral("serie"));
        QCOMPARE(pagina->categorias()->contagem(), 2);
        QCOMPARE(pagina->categorias()->linha(0).value("chave").toString(), QStringLiteral("serie|Comédia"));
        // Pointing the same page at b must drop the rows of a: b has one channel category,
        // Infantil, so one row is left.
        pagina->definirIdFonte(QStringLiteral("b"));
        pagina->escolherTipo(QStringLiteral("canal"));
        QCOMPARE(pagina->categorias()->contagem(), 1);
        pagina->definirIdFonte(QStringLiteral("zz"));
        QVERIFY(!pagina->temCategorias());
        QCOMPARE(pagina->subtitulo(), c.m().fonteRotulo());
    }

    // ---- playback --------------------------------------------------------------------------

    void reproducao() {
        AmbienteTeste ambiente;
        QObject dono;
        auto *definicoes = new Definicoes(&ambiente.armazem(), &dono);
        aguardar(definicoes->carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
        // Declared after `dono`, so the page is destroyed before the settings and the scope that
        // `dono` owns.
        EstadoEcraReproducao pagina;
        pagina.definirEscopo(new EscopoApp({.definicoes = definicoes, .localizacoes = ingles(&dono)}, &dono));
        // The device class is set by hand so that the seek-bar step shows whatever machine runs
        // the test; the end of the test switches it to phone and tablet.
        pagina.definirClasseAparelho(ClasseAparelho::desktop);
        const AppLocalizations &m = pagina.mensagens()->localizacoes();
        QCOMPARE(pagina.rotuloLegenda(), m.desligadas());
        QCOMPARE(pagina.rotuloAudio(), m.original());
        QCOMPARE(pagina.rotuloPassoSeek(), QStringLiteral("10 s"));
        QCOMPARE(pagina.rotuloPassoBarra(), QStringLiteral("30 s"));
        QVERIFY(pagina.playerInterno());
        QVERIFY(pagina.mostrarPassoBarra());
        // No watch-next publisher that said yes: no switch.
        QVERIFY(!pagina.mostrarWatchNext());

        // Each picker: the sheet opens on the stored value and its pick is stored.
        int pick = 0;
        QList<int> iniciais;
        // `pick` is captured by reference, so each assignment below sets the answer for the next
        // sheet and must come before its escolher(). The starting index is recorded before
        // answering, while the request is still open.
        RespostaModais resposta([&pick, &iniciais](PedidoModal *p) {
            iniciais << p->indiceInicial();
            p->escolher(pick);
        });
        pick = 1; // pt
        aguardar(pagina.escolher(EstadoEcraReproducao::Seletor::idiomaLegenda));
        QCOMPARE(definicoes->idiomaLegendaPredefinido(), std::optional<QString>(QStringLiteral("pt")));
        QCOMPARE(pagina.rotuloLegenda(), m.portugues());
        pick = 0; // off
        aguardar(pagina.escolher(EstadoEcraReproducao::Seletor::idiomaLegenda));
        // "Off" clears the stored value. The sheet for this pick opened at index 1, because pt had
        // been stored by the pick before it.
        QCOMPARE(definicoes->idiomaLegendaPredefinido(), std::nullopt);
        pick = 0; // original
        aguardar(pagina.escolher(EstadoEcraReproducao::Seletor::idiomaAudio));
        QCOMPARE(definicoes->idiomaAudioPredefinido(), std::nullopt);
        pick = 2;
        aguardar(pagina.escolher(EstadoEcraReproducao::Seletor::qualidade));
        QCOMPARE(definicoes->qualidadePreferida(), QualidadePreferida::ate720);
        QCOMPARE(pagina.rotuloQualidade(), m.ate720p());
        pick = 2;
        aguardar(pagina.escolher(EstadoEcraReproducao::Seletor::perfilBuffer));
        QCOMPARE(definicoes->perfilBuffer(), PerfilBuffer::estavel);
        pick = 4;
        aguardar(pagina.escolher(EstadoEcraReproducao::Seletor::passoSeek));
        // Index 4 is the last of the five steps 5, 10, 15, 30 and 60 s. The seek bar has a list of
        // its own, where the same index means 300 s.
        QCOMPARE(definicoes->passoSeekSegundos(), 60);
        QCOMPARE(pagina.rotuloPassoSeek(), QStringLiteral("1 min"));
        pick = 4;
        aguardar(pagina.escolher(EstadoEcraReproducao::Seletor::passoBarra));
        QCOMPARE(definicoes->passoBarraSegundos(), 300);
        QCOMPARE(resposta.pedidos.size(), 7);
        // Each sheet opened on the stored value: off, pt, original, automatic, automatic, 10 s, 30 s.
        QCOMPARE(iniciais, (QList<int>{0, 1, 0, 0, 0, 1, 1}));

        pagina.definirEcraInteiro(false);
        QVERIFY(!definicoes->ecraInteiroAoReproduzir());
        QCOMPARE(pagina.subtituloEcraInteiro(), m.desligadoOVideoAbreNaJanelaF11Ou());

        // Phones and tablets have no seek-bar step.
        pagina.definirClasseAparelho(ClasseAparelho::telemovel);
        QVERIFY(!pagina.mostrarPassoBarra());
        pagina.definirClasseAparelho(ClasseAparelho::tablet);
        QVERIFY(!pagina.mostrarPassoBarra());
        // There is no Cena here to wait in its destructor, so the test waits for the settings
        // writes itself before the store goes away.
        aguardar(definicoes->aguardarGravacoes());
    }

    void reproducaoComPlayerExterno() {
        AmbienteTeste ambiente;
        // Written before the settings are loaded, since carregar() is what reads it. The player
        // mode goes under the global key, not under the key of profile p1.
        ambiente.armazem().gravarTexto(QString::fromLatin1(Definicoes::chaveGlobal),
                                        QStringLiteral(R"({"modoPlayer":"externo","idiomaLegendaPredefinido":"ja"})"));
        QObject dono;
        auto *definicoes = new Definicoes(&ambiente.armazem(), &dono);
        aguardar(definicoes->carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
        EstadoEcraReproducao pagina;
        pagina.definirEscopo(new EscopoApp({.definicoes = definicoes, .localizacoes = ingles(&dono)}, &dono));
        QVERIFY(!pagina.playerInterno());
    }

    // ---- guide -----------------------------------------------------------------------------

    void paginaDoGuia() {
        Cena c;
        // Made before the source is loaded, so the change of ligado() from false to true is seen
        // on the same page.
        auto *pagina = c.pagina<EstadoEcraDefinicoesGuia>();
        QVERIFY(!pagina->ligado());
        c.carregar({c.fonte("a")});
        QVERIFY(pagina->ligado());
        // Before the first guide both figures are dashes.
        const QVariantList valores = pagina->valores();
        QCOMPARE(valores.size(), 2);
        QCOMPARE(valores[0].toMap().value("valor").toString(), QStringLiteral("—"));
        QCOMPARE(valores[1].toMap().value("valor").toString(), QStringLiteral("—"));
        QCOMPARE(pagina->rotuloIntervalo(), QStringLiteral("Once a day"));
        QCOMPARE(pagina->detalheAtualizar(), c.m().descarregaJaSemEsperarPelo());

        // A new interval: stored, and the timer is armed again no sooner than 30 s.
        RespostaModais resposta([](PedidoModal *p) { p->escolher(0); });
        aguardar(pagina->escolher());
        QCOMPARE(c.definicoes->epgIntervaloHoras(), 6);
        // The pick must reach both places: the settings, which keep it, and the catalogue's guide,
        // which arms the timer from it.
        QCOMPARE(c.catalogo->guia().intervaloHoras(), 6);
        QCOMPARE(c.catalogo->guia().atrasoTemporizador(), std::optional(std::chrono::milliseconds(30'000)));
        QCOMPARE(pagina->rotuloIntervalo(), QStringLiteral("Every 6 h"));
        // Never: no timer, and the download action says so.
        pagina->aplicarIntervalo(0);
        // No timer at all, which is different from a delay of zero: that would download at once.
        QCOMPARE(c.catalogo->guia().atrasoTemporizador(), std::nullopt);
        QCOMPARE(pagina->rotuloIntervalo(), QStringLiteral("Never"));
        QCOMPARE(pagina->detalheAtualizar(), c.m().oGuiaSoSeAtualizaPorAqui());

        // The fake panel offers no guide: the download fails with the no-guide text,
        // shown as a notice and kept as the page's error note.
        QSignalSpy avisos(pagina, &EstadoPaginaDefinicoes::aviso);
        // A failed download gives back false instead of throwing. The same text goes to the notice
        // and to the page's note, so the two are compared with each other and not with a fixed
        // message.
        QVERIFY(!aguardar(pagina->atualizar(), 20000));
        QCOMPARE(avisos.size(), 1);
        QVERIFY(!avisos[0][0].toString().isEmpty());
        QCOMPARE(pagina->notaErro(), avisos[0][0].toString());
    }

    // ---- home sections ---------------------------------------------------------------------

    void seccoesHome() {
        AmbienteTeste ambiente;
        QObject dono;
        auto *definicoes = new Definicoes(&ambiente.armazem(), &dono);
        aguardar(definicoes->carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
        EstadoEcraSeccoesHome pagina;
        QAbstractItemModelTester tester(pagina.linhas(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        pagina.definirEscopo(new EscopoApp({.definicoes = definicoes, .localizacoes = ingles(&dono)}, &dono));
        const AppLocalizations &m = pagina.mensagens()->localizacoes();
        // Reads the rows afresh on each call, headings included. Row 0 is the heading of the shown
        // sections, so the first shown section is at index 1, and "#escondidas" is the key of the
        // heading over the hidden ones.
        const auto chaves = [&pagina] {
            QStringList l;
            for (const QVariantMap &linha : pagina.linhas()->linhas()) {
                l << linha.value("chave").toString();
            }
            return l;
        };
        // Heading, 11 shown sections, heading, 2 hidden sections: 15 rows, with the second heading
        // at index 12.
        QCOMPARE(pagina.linhas()->contagem(), 1 + 11 + 1 + 2);
        QCOMPARE(pagina.linhas()->linha(0).value("titulo").toString(), m.noInicio(11));
        QCOMPARE(pagina.linhas()->linha(1).value("titulo").toString(), m.continuarAVer());
        QCOMPARE(pagina.linhas()->linha(12).value("titulo").toString(), m.escondidas(2));

        // Space is no activation key of the settings kit: it neither starts
        // moving mode nor is swallowed on a hidden row.
        QCOMPARE(pagina.tecla(QStringLiteral("continuar"), Qt::Key_Space, true, false),
                 int(EstadoEcraSeccoesHome::Passar));
        QVERIFY(pagina.seccaoAMover().isEmpty());
        QCOMPARE(pagina.tecla(QStringLiteral("filmes"), Qt::Key_Space, true, false), int(EstadoEcraSeccoesHome::Passar));

        // Moving mode: OK on a shown row, then Up at the top does nothing and does not notify.
        QSignalSpy notificou(definicoes, &Definicoes::mudou);
        QCOMPARE(pagina.tecla(QStringLiteral("continuar"), Qt::Key_Return, true, false),
                 int(EstadoEcraSeccoesHome::Consumida));
        QCOMPARE(pagina.seccaoAMover(), QStringLiteral("continuar"));
        // The row cannot go higher, but the answer is still to scroll it into view. The order is
        // left untouched, so the settings give no signal.
        QCOMPARE(pagina.tecla(QStringLiteral("continuar"), Qt::Key_Up, true, false),
                 int(EstadoEcraSeccoesHome::RolarParaVista));
        QCOMPARE(notificou.size(), 0);
        QCOMPARE(pagina.tecla(QStringLiteral("continuar"), Qt::Key_Down, true, true),
                 int(EstadoEcraSeccoesHome::RolarParaVista));
        // The move is stored at once, not when moving mode ends. The model shows the same order
        // one place further down because of the heading, hence mid(0, 2) here and mid(1, 2) on the
        // rows.
        QCOMPARE(definicoes->seccoesHomeAtivas().mid(0, 2), (QStringList{"favoritos", "continuar"}));
        QCOMPARE(chaves().mid(1, 2), (QStringList{"favoritos", "continuar"}));
        // Left and Right are swallowed; other keys pass on.
        QCOMPARE(pagina.tecla(QStringLiteral("continuar"), Qt::Key_Right, true, false),
                 int(EstadoEcraSeccoesHome::Consumida));
        QCOMPARE(pagina.tecla(QStringLiteral("continuar"), Qt::Key_A, true, false), int(EstadoEcraSeccoesHome::Passar));
        QCOMPARE(pagina.tecla(QStringLiteral("continuar"), Qt::Key_Space, true, false),
                 int(EstadoEcraSeccoesHome::Passar));
        QCOMPARE(pagina.seccaoAMover(), QStringLiteral("continuar"));
        // Back ends the move and keeps the page; the next Back leaves.
        QVERIFY(pagina.reterSaida());
        QVERIFY(pagina.seccaoAMover().isEmpty());
        QVERIFY(!pagina.reterSaida());
        // Escape ends it too, and so does leaving the body.
        pagina.tecla(QStringLiteral("favoritos"), Qt::Key_Enter, true, false);
        QCOMPARE(pagina.tecla(QStringLiteral("favoritos"), Qt::Key_Escape, true, false),
                 int(EstadoEcraSeccoesHome::Consumida));
        QVERIFY(pagina.seccaoAMover().isEmpty());
        pagina.tecla(QStringLiteral("favoritos"), Qt::Key_Select, true, false);
        pagina.focoSaiu(QStringLiteral("favoritos"));
        QVERIFY(pagina.seccaoAMover().isEmpty());
        // Down on the last shown row does nothing.
        notificou.clear();
        pagina.tecla(QStringLiteral("classicos"), Qt::Key_Return, true, false);
        pagina.tecla(QStringLiteral("classicos"), Qt::Key_Down, true, false);
        QCOMPARE(notificou.size(), 0);
        // Ends moving mode before the next keys: while it is on, Right is swallowed instead of
        // going to the switch.
        pagina.focoSaiu(QStringLiteral("classicos"));

        // Right goes to the switch, Left back; OK on a hidden row's body does nothing.
        QCOMPARE(pagina.tecla(QStringLiteral("filmes"), Qt::Key_Right, true, false),
                 int(EstadoEcraSeccoesHome::FocarInterruptor));
        QCOMPARE(pagina.tecla(QStringLiteral("filmes"), Qt::Key_Left, false, false),
                 int(EstadoEcraSeccoesHome::FocarCorpo));
        QCOMPARE(pagina.tecla(QStringLiteral("filmes"), Qt::Key_Return, true, false),
                 int(EstadoEcraSeccoesHome::Consumida));
        QVERIFY(pagina.seccaoAMover().isEmpty());
        // On the switch itself the key passes on, so the switch can act on it; on the body of a
        // hidden row it is swallowed, since that row cannot be moved.
        QCOMPARE(pagina.tecla(QStringLiteral("filmes"), Qt::Key_Return, false, false),
                 int(EstadoEcraSeccoesHome::Passar));

        // Hiding moves the row under the hidden heading; showing it again puts it last.
        pagina.alternar(QStringLiteral("favoritos"));
        // With one section hidden, 10 are left under the first heading, so the second heading
        // moves up from index 12 to 11. Showing favoritos again puts it at index 11, the last
        // shown place, and not where it stood before.
        QCOMPARE(chaves().indexOf(QStringLiteral("#escondidas")), 11);
        QVERIFY(chaves().indexOf(QStringLiteral("favoritos")) > 11);
        pagina.alternar(QStringLiteral("favoritos"));
        QCOMPARE(definicoes->seccoesHomeAtivas().last(), QStringLiteral("favoritos"));
        QCOMPARE(chaves().at(11), QStringLiteral("favoritos"));

        // Restore: cancelled changes nothing; confirmed gives the default.
        const QStringList antes = definicoes->seccoesHomeAtivas();
        {
            // The braces end this answerer before the next one is built. With both alive, the
            // second request would be dismissed as well as confirmed.
            RespostaModais resposta([](PedidoModal *p) { p->dispensar(); });
            aguardar(pagina.repor());
        }
        QCOMPARE(definicoes->seccoesHomeAtivas(), antes);
        {
            RespostaModais resposta([](PedidoModal *p) { p->confirmar(); });
            aguardar(pagina.repor());
        }
        QCOMPARE(definicoes->seccoesHomeAtivas(), seccoesHomePredefinidas());
        aguardar(definicoes->aguardarGravacoes());
    }

    void seccaoDesconhecidaContaMasNaoTemLinha() {
        AmbienteTeste ambiente;
        // Stored before the load: one known section and one unknown are on, and the known list
        // names all 13 sections of the page. The active list then comes back as stored, with none
        // of the other known sections added to it.
        ambiente.armazem().gravarTexto(Definicoes::chavePreferencias(QStringLiteral("p1")),
                                        QStringLiteral(R"({"seccoesHomeAtivas":["continuar","antiga"],)"
                                                       R"("seccoesHomeConhecidas":["continuar","favoritos","recomendado",)"
                                                       R"("em-alta","recentes","lancamentos","sagas","pop-filmes",)"
                                                       R"("pop-series","ver-outra-vez","classicos","filmes","series"]})"));
        QObject dono;
        auto *definicoes = new Definicoes(&ambiente.armazem(), &dono);
        aguardar(definicoes->carregar(QStringLiteral("p1"), {QStringLiteral("p1")}));
        EstadoEcraSeccoesHome pagina;
        pagina.definirEscopo(new EscopoApp({.definicoes = definicoes, .localizacoes = ingles(&dono)}, &dono));
        QCOMPARE(definicoes->seccoesHomeAtivas(), (QStringList{"continuar", "antiga"}));
        // The heading counts 2 because it takes the stored list as it is. "antiga" gets no row, so
        // the hidden heading follows straight after "continuar", at index 2.
        QCOMPARE(pagina.linhas()->linha(0).value("titulo").toString(), pagina.mensagens()->localizacoes().noInicio(2));
        QCOMPARE(pagina.linhas()->linha(1).value("chave").toString(), QStringLiteral("continuar"));
        QCOMPARE(pagina.linhas()->linha(2).value("chave").toString(), QStringLiteral("#escondidas"));
    }
};

// Supplies main() with the application object and event loop that the timers and awaited tasks
// need. The .moc include must follow the class, because a Q_OBJECT class defined in a .cpp file
// gets its meta-object code from there.
QTEST_MAIN(TestePaginasDefinicoes)
#include "teste_paginas_definicoes.moc"
