// The catalogue load with what it stored before: the listings and the snapshot
// written by a first load, a second start that shows the catalogue before a
// slow panel answers, the fast home before the snapshot, and the snapshots a
// start must not use (another password, another language).
#include "aguardar.h"
#include "ambiente_teste.h"
#include "utilitarios_teste.h"
#include "fontes_falsas.h"
#include "opcoes_rapidas.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/home_rapida.h"
#include "core/armazenamento.h"
#include "core/base_dados.h"
#include "core/tabelas_cache.h"
#include "metadata/cliente_tmdb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

// The tests look for this text in the stored files and in the titles' addresses, so it has to be
// one that would not turn up there by chance.
const QString senha = QStringLiteral("Senha-Secreta-9");

// The options keep a plain pointer to the environment's store, so the environment must outlive a
// load started with them.
OpcoesCargaCatalogo opcoesCarga(AmbienteTeste &ambiente) {
    OpcoesCargaCatalogo o;
    o.armazem = &ambiente.armazem();
    o.ligacao.esperar = semEspera;
    return o;
}

// The source id "a" is also what the tests query by, as in fonte = 'a' and conta = 'a', so
// changing it here means changing those queries. Each call asks for a new set of clients, which
// lets a second start carry another password for the same source.
QList<FonteComCliente> fontesDe(PainelFalso &painel, const QString &password = senha) {
    return fontesComClientes({Fonte{QStringLiteral("a"), QStringLiteral("Painel"), painel.base(), QStringLiteral("ana"),
                                    password, std::nullopt, false}},
                             opcoesRapidas());
}

// A query that yields no value counts as -1, which fails both the "> 0" checks and the exact
// counts, so a missing result cannot pass for an empty table.
qint64 contar(const QString &sql) {
    auto bd = aguardar(abrirBaseDados());
    return aguardar(bd->executar([sql](Ligacao &l) { return l.lerInteiro(sql).value_or(-1); }));
}

// The first start: the catalogue from the panel, its listing and snapshot stored.
std::vector<TituloPtr> primeiraCarga(AmbienteTeste &ambiente, PainelFalso &painel) {
    // The controller is local, so it is gone when this returns and the next start has only the
    // stored data to work from.
    ControladorCatalogo catalogo;
    aguardar(carregarCatalogo(&catalogo, fontesDe(painel), nullptr, opcoesCarga(ambiente)), 20000);
    // This waits for the listings only. The snapshot is not covered by it, which is why its rows
    // are polled for separately below.
    aguardar(catalogo.aguardarGravacoesListagens());
    // The snapshot is saved after the load, without holding it up.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(contar(QStringLiteral("SELECT COUNT(*) FROM snapshots WHERE conta = 'a'")) > 1, 20000); }();
    // The list is copied out, and its shared pointers keep the titles alive after the controller
    // is destroyed. The wait above sits in a lambda because QTRY_VERIFY_WITH_TIMEOUT leaves with a
    // bare return on failure, which a function with a result does not allow; a failure there
    // therefore ends the lambda and this line still runs.
    return *catalogo.titulosCatalogo();
}

// Records the controller's state at every change signal, so a test can check stages that are
// already over when the load returns. The connection keeps this object's address: it must not be
// moved, nor destroyed while the controller can still emit.
struct Observador {
    explicit Observador(ControladorCatalogo &c) {
        QObject::connect(&c, &ControladorCatalogo::mudou, &c, [this, &c] {
            // The state is read inside the signal, since a later read would give a later stage.
            // Missing progress becomes -1, which keeps "no progress yet" apart from a real 0.0.
            vistos.push_back({c.homeRapidaVisivel(), c.aRestaurar(), c.aCarregar(),
                              static_cast<int>(c.titulosCatalogo()->size()),
                              c.carga().progressoArranque.value_or(-1), c.nomeFaseAtual()});
        });
    }
    struct Visto {
        bool homeRapida;
        bool aRestaurar;
        bool aCarregar;
        int titulos;
        double progresso;
        QString fase;
    };
    // In the order the signals came, which the search for the first fast home relies on.
    QList<Visto> vistos;
};

} // namespace

// Each test runs in two stages: a first controller fills the stores and goes away, then a new one
// loads over the same environment and database folder. What the second one shows without the panel
// can only come from storage.
class TesteCargaCache : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteTeste> ambiente_;

private Q_SLOTS:
    // The database folder is set before anything opens the database, and lies under the
    // environment's own root, so each test starts with nothing stored.
    void init() {
        ambiente_ = std::make_unique<AmbienteTeste>();
        definirPastaBaseDados(ambiente_->raiz() + QStringLiteral("/bd"));
    }
    // The order matters: the database is closed while its folder is still the configured one, and
    // the environment goes last because that folder lies under its root.
    void cleanup() {
        aguardar(fecharBaseDados());
        definirPastaBaseDados(QString());
        ambiente_.reset();
    }

    void segundoArranqueMostraOCatalogoAntesDoPainel() {
        PainelFalso painel(QStringLiteral("A"));
        const int titulos = static_cast<int>(primeiraCarga(*ambiente_, painel).size());
        // Without this, an empty first load would let the comparison of sizes further down pass as
        // 0 against 0.
        QVERIFY(titulos > 0);
        // The replies' sums, then the four kinds of list.
        QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM listagens WHERE fonte = 'a'")), 5);

        // Nothing stored holds the panel's password.
        aguardar(fecharBaseDados());
        QVERIFY(!conteudoDosFicheiros(pastaBaseDados()).contains(senha.toUtf8()));
        QFile preferencias(ambiente_->ficheiroPreferencias());
        QVERIFY(preferencias.open(QIODevice::ReadOnly));
        const QByteArray textoPreferencias = preferencias.readAll();
        // Finding this key first proves that the file holds what the load wrote; an empty file
        // would satisfy the password check below by itself.
        QVERIFY(textoPreferencias.contains("conta_ultima:a"));
        QVERIFY(!textoPreferencias.contains(senha.toUtf8()));

        // The next start: the panel takes 10 s to answer anything.
        painel.atrasar(10'000);
        // The first load's requests are dropped, so the check at the end can only be met by a
        // request from this start.
        painel.servidor().limparPedidos();
        ControladorCatalogo catalogo;
        Observador observador(catalogo);
        int visiveis = 0;
        OpcoesCargaCatalogo o = opcoesCarga(*ambiente_);
        o.aoFicarVisivel = [&visiveis] { ++visiveis; };
        QElapsedTimer relogio;
        relogio.start();
        // The limit of 9 s is below the panel's delay of 10 s, so a load that waited for even one
        // reply would fail here.
        aguardar(carregarCatalogo(&catalogo, fontesDe(painel), nullptr, o), 9000);
        QVERIFY2(relogio.elapsed() < 9000, qPrintable(QString::number(relogio.elapsed())));
        QCOMPARE(static_cast<int>(catalogo.titulosCatalogo()->size()), titulos);
        QVERIFY(catalogo.ligado());
        QVERIFY(!catalogo.aCarregar() && !catalogo.aRestaurar());
        // With no fast home stored, the catalogue becomes visible once, from the snapshot; the
        // test with a fast home expects two calls.
        QCOMPARE(visiveis, 1);
        // The titles play with the password the source has now.
        QVERIFY(catalogo.titulosCatalogo()->front()->fontesUrl.front().contains(QStringLiteral("/ana/") + senha + u'/'));
        // No phase of a build from the sources was shown.
        for (const auto &v : observador.vistos) {
            QVERIFY(v.fase != QLatin1String("aCarregarCanais"));
        }
        // The sources are being checked in the background, and have not answered.
        QVERIFY(catalogo.carga().verificacaoPosArranque);
        QVERIFY(!catalogo.carga().verificacaoPosArranque->feita());
        // Polled, because the background check may send its first request only after the load has
        // returned.
        QTRY_VERIFY(!painel.servidor().pedidos().isEmpty());
    }

    void fichasGuardadasDosTitulosEmUsoAoArrancar() {
        PainelFalso painel(QStringLiteral("A"));
        std::vector<TituloPtr> titulos = primeiraCarga(*ambiente_, painel);
        // An earlier run matched the first film, and its full record is stored.
        AlteracaoTitulo comId;
        comId.tmdbId = 603;
        // The title is replaced by a changed copy, and its id is taken from that copy because the
        // load below looks the title up by it.
        titulos.front() = titulos.front()->copiarCom(comId);
        const QString id = titulos.front()->id;
        {
            ControladorCatalogo anterior;
            // This controller never runs a load, so its source clients are joined by hand before
            // the catalogue is applied and saved under "a", the account the next start reads.
            for (const FonteComCliente &f : fontesDe(painel)) {
                AcessoPartesCatalogo::fontes(anterior).juntarCliente(f.id, f.cliente);
            }
            anterior.aplicarCatalogo(titulos, {}, {});
            aguardar(anterior.gravarSnapshotAtual(QStringLiteral("a"), {}));
        }
        // The pieces must agree: the film carries tmdbId 603, the record is stored under
        // "movie#603", and its one cast name is expected on the title as the lower-case,
        // hyphenated key "keanu-reeves".
        const auto registo = nlohmann::ordered_json::parse(
            R"({"id":603,"title":"Matrix","credits":{"cast":[{"name":"Keanu Reeves","character":"Neo"}],"crew":[]}})");
        aguardar(gravarDetalhes(aguardar(abrirBaseDados()), {{QStringLiteral("movie#603"), registo}}));

        painel.atrasar(10'000);
        ControladorCatalogo catalogo;
        // Names the title in use at start, which is what leads the load to apply its stored record
        // before it ends.
        catalogo.ligarDependencias({.idsEmUso = [id] { return QStringList{id}; }});
        aguardar(carregarCatalogo(&catalogo, fontesDe(painel), nullptr, opcoesCarga(*ambiente_)), 9000);
        // Applied before the load ended, while the panel had not answered.
        QCOMPARE(catalogo.tituloDoCatalogo(id)->detalhes().cast, QStringList{"keanu-reeves"});
        QVERIFY(catalogo.pessoas().contains(QStringLiteral("keanu-reeves")));
        QVERIFY(catalogo.pedidosTmdb().fichasPedidas().contains(id));
    }

    void homeRapidaAntesDoSnapshot() {
        PainelFalso painel(QStringLiteral("A"));
        const std::vector<TituloPtr> todos = primeiraCarga(*ambiente_, painel);
        // The home screen stored three titles as the fast home of the key.
        const CredenciaisFontes credenciais({CredenciaisFonte{QStringLiteral("a"), QStringLiteral("ana"), senha}});
        // The three titles are stored with the same user and password the next start will use.
        // Indexing up to 2 needs a first load of at least three titles, and the size check below
        // needs more than three.
        aguardar(guardarHomeRapida(QStringLiteral("a"), {todos[0], todos[1], todos[2]}, credenciais));
        // The layout is stored under both the account "a" and "p1"; the load is expected to give
        // it back keyed by "p1" alone.
        ambiente_->armazem().gravarTexto(chaveLayoutHome(QStringLiteral("a"), QStringLiteral("p1")),
                                         QStringLiteral(R"({"destaques":[],"filas":[]})"));
        painel.silenciar();
        ControladorCatalogo catalogo;
        Observador observador(catalogo);
        int visiveis = 0;
        OpcoesCargaCatalogo o = opcoesCarga(*ambiente_);
        o.aoFicarVisivel = [&visiveis] { ++visiveis; };
        aguardar(carregarCatalogo(&catalogo, fontesDe(painel), nullptr, o), 9000);

        // First the fast home, restoring, progress at 0; then the snapshot's header; then the snapshot.
        QVERIFY(observador.vistos.size() >= 3);
        const auto primeiro = std::find_if(observador.vistos.cbegin(), observador.vistos.cend(),
                                           [](const auto &v) { return v.homeRapida; });
        QVERIFY(primeiro != observador.vistos.cend());
        QCOMPARE(primeiro->titulos, 3);
        QVERIFY(primeiro->aRestaurar && !primeiro->aCarregar);
        QCOMPARE(primeiro->progresso, 0.0);
        // One call more than in a start without a fast home.
        QCOMPARE(visiveis, 2);
        QVERIFY(catalogo.titulosCatalogo()->size() > 3);
        QVERIFY(!catalogo.homeRapidaVisivel());
        QCOMPARE(catalogo.carga().layoutsHome.keys(), QStringList{QStringLiteral("p1")});
        QVERIFY(catalogo.carga().ultimaInfoConta.has_value());
        // The fallback of 0 makes a missing value fail the comparison, just as -1 does for the
        // start progress below.
        QCOMPARE(catalogo.carga().progressoRestauro.value_or(0), 1.0);
        // Held at 0.95 while the silent panel is checked.
        QCOMPARE(catalogo.carga().progressoArranque.value_or(-1), 0.95);
        QVERIFY(catalogo.carga().progressoRetido);
    }

    void senhaMudadaDeixaOSnapshot() {
        PainelFalso painel(QStringLiteral("A"));
        primeiraCarga(*ambiente_, painel);
        ControladorCatalogo catalogo;
        Observador observador(catalogo);
        // Qt Test fails the test if this message is not logged, so the line proves that the
        // snapshot was refused for its credentials. The text must match the logged one exactly, so
        // the two change together.
        QTest::ignoreMessage(QtInfoMsg, "DiduZivo: cache do catálogo ignorada: foi guardada com credenciais de outra conta");
        aguardar(carregarCatalogo(&catalogo, fontesDe(painel, QStringLiteral("nova")), nullptr,
                                  opcoesCarga(*ambiente_)),
                 20000);
        // Built from the panel again, with the new password in every address.
        QVERIFY(std::any_of(observador.vistos.cbegin(), observador.vistos.cend(),
                            [](const auto &v) { return v.fase == QLatin1String("aCarregarCanais"); }));
        // The user is still "ana"; only the password part of the address differs from the first
        // load.
        QVERIFY(catalogo.titulosCatalogo()->front()->fontesUrl.front().contains(QStringLiteral("/ana/nova/")));
    }

    void outroIdiomaVerificaSempre_data() {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<bool>("verificar");
        QTest::addColumn<bool>("pedeListagens");
        // The three rows separate the two reasons to ask for listings. With the same language and
        // no check asked for, none are requested; another language brings the request even with
        // verificar false; and verificar true brings it even with the same language.
        QTest::newRow("mesmo idioma, sem verificar") << "pt-PT" << false << false;
        QTest::newRow("outro idioma, sem verificar") << "en-US" << false << true;
        QTest::newRow("mesmo idioma, a verificar") << "pt-PT" << true << true;
    }
    void outroIdiomaVerificaSempre() {
        QFETCH(QString, idioma);
        QFETCH(bool, verificar);
        QFETCH(bool, pedeListagens);
        PainelFalso painel(QStringLiteral("A"));
        primeiraCarga(*ambiente_, painel);
        painel.servidor().limparPedidos();
        ControladorCatalogo catalogo;
        OpcoesCargaCatalogo o = opcoesCarga(*ambiente_);
        // The first load was given no such client, and the rows expect its snapshot to count as
        // "pt-PT".
        o.clienteTmdb = std::make_shared<ClienteTmdb>(idioma);
        o.verificar = verificar;
        aguardar(carregarCatalogo(&catalogo, fontesDe(painel), nullptr, o), 9000);
        QVERIFY(catalogo.ligado() && !catalogo.aCarregar());
        // The listings may be asked for by the check that outlives the load, so the requests are
        // read only after it has ended.
        aguardar(Conclusao::aguardar(catalogo.carga().verificacaoPosArranque), 20000);
        bool listagens = false;
        for (const PedidoRecebido &p : painel.servidor().pedidos()) {
            listagens = listagens || p.consulta().queryItemValue(QStringLiteral("action")) == QLatin1String("get_vod_streams");
        }
        QCOMPARE(listagens, pedeListagens);
        QVERIFY(catalogo.clienteTmdb());
        QCOMPARE(catalogo.clienteTmdb()->idioma(), idioma);
    }

    // A source that does not answer at the next start is served from the
    // listing the first start stored: its works stay in the catalogue.
    void listagemGuardadaServeAFonteQueFalhou() {
        PainelFalso a(QStringLiteral("A"));
        PainelFalso b(QStringLiteral("B"));
        const QList<FonteComCliente> fontes =
            fontesComClientes({fontePainel(QStringLiteral("a"), a), fontePainel(QStringLiteral("b"), b)}, opcoesRapidas());
        // A title counts as coming from the second panel if "b" is among its origin sources or
        // among the sources of its series.
        const auto daFonteB = [](const TituloPtr &t) {
            return t->fontesOrigem.contains(QStringLiteral("b")) || t->seriesFontes().contains(QStringLiteral("b"));
        };
        // Kept outside the block, since the first controller is destroyed at its end and the size
        // is compared after the second load.
        std::size_t titulos = 0;
        {
            ControladorCatalogo catalogo;
            aguardar(carregarCatalogo(&catalogo, fontes, nullptr, opcoesCarga(*ambiente_)), 20000);
            aguardar(catalogo.aguardarGravacoesListagens());
            titulos = catalogo.titulosCatalogo()->size();
            QVERIFY(std::any_of(catalogo.titulosCatalogo()->cbegin(), catalogo.titulosCatalogo()->cend(), daFonteB));
        }
        QVERIFY(contar(QStringLiteral("SELECT COUNT(*) FROM listagens WHERE fonte = 'b'")) > 0);

        b.silenciar();
        ControladorCatalogo catalogo;
        OpcoesCargaCatalogo o = opcoesCarga(*ambiente_);
        // The snapshot already holds the titles of both sources and would hide the result.
        // Skipping it forces a build from the sources, where the silent panel's titles can only
        // come from its stored listing.
        o.ignorarCache = true;
        aguardar(carregarCatalogo(&catalogo, fontes, nullptr, o), 20000);
        QCOMPARE(catalogo.titulosCatalogo()->size(), titulos);
        QVERIFY(std::any_of(catalogo.titulosCatalogo()->cbegin(), catalogo.titulosCatalogo()->cend(), daFonteB));
    }

    void ignorarCacheVaiAsFontes() {
        PainelFalso painel(QStringLiteral("A"));
        primeiraCarga(*ambiente_, painel);
        ControladorCatalogo catalogo;
        Observador observador(catalogo);
        OpcoesCargaCatalogo o = opcoesCarga(*ambiente_);
        o.ignorarCache = true;
        aguardar(carregarCatalogo(&catalogo, fontesDe(painel), nullptr, o), 20000);
        // The loop below passes on an empty list, so at least one recorded state is required
        // first.
        QVERIFY(!observador.vistos.isEmpty());
        // Loading until the base layer is in; nothing stood in for it.
        for (const auto &v : observador.vistos) {
            QVERIFY(!v.aRestaurar && !v.homeRapida);
        }
        QVERIFY(std::any_of(observador.vistos.cbegin(), observador.vistos.cend(),
                            [](const auto &v) { return v.fase == QLatin1String("aCarregarFilmesESeries") && v.aCarregar; }));
    }
};

QTEST_GUILESS_MAIN(TesteCargaCache)
#include "teste_carga_cache.moc"
