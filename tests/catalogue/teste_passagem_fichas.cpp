// Stored TMDB data (trending, resolutions with details) and the background
// record pass against a fake panel and a fake TMDB, on a real database.
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "catalogue/passagem_fichas.h"
#include "catalogue/pessoas_tmdb.h"
#include "catalogue/tmdb_guardado.h"
#include "core/base_dados.h"
#include "metadata/cliente_tmdb.h"
#include "metadata/tendencias_tmdb.h"
#include "platform/diagnostico.h"
#include "sources/xtream/xtream_exception.h"

#include "aguardar.h"
#include "ambiente_teste.h"
#include "cliente_fonte_teste.h"
#include "relogio_teste.h"
#include "servidor_teste.h"

#include <QRegularExpression>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;
using Json = nlohmann::ordered_json;

namespace {

// The account key of the stored rows is the same string as the source id: filme() builds "xmf1:"
// ids from it and the panel client is joined under "f1". Change one and the pass no longer finds a
// title's panel or its rows.
const QString conta = QStringLiteral("f1");

// A panel whose film records are scripted by stream id; a missing id fails.
class PainelFichas : public ClienteEnderecos {
public:
    PainelFichas() : ClienteEnderecos(QStringLiteral("http://painel.teste")) {}
    QHash<qint64, JsonPainel> fichas;
    // Ids in the order asked. The id is added before the lookup, so a refused request counts as
    // well, which the twenty-failure test relies on.
    QList<qint64> pedidas;
    QCoro::Task<JsonPainel> fichaFilme(qint64 id) override {
        pedidas.push_back(id);
        if (!fichas.contains(id)) {
            // The body is a coroutine, so the exception reaches the caller when it awaits the
            // task, as a failed network answer would.
            throw std::runtime_error("recusado pelo painel");
        }
        co_return fichas.value(id);
    }
};

// Builds a catalogue film of source f1: stream 3 gives the id "xmf1:3", the id a deferred entry
// must carry to reach this title. The dedupe key is the lower-case name, so "B" is found under "b"
// in the shared index.
TituloPtr filme(qint64 stream, const QString &nome, std::optional<qint64> tmdb, const QString &sinopse = {}) {
    auto t = std::make_shared<Titulo>();
    t->id = QStringLiteral("xmf1:%1").arg(stream);
    t->title = nome;
    t->tmdbId = tmdb;
    t->synopsis = sinopse;
    t->chaveDedupe = nome.toLower();
    t->fontesUrl = {QStringLiteral("http://p/movie/u/s/%1.mp4").arg(stream)};
    return t;
}

// The base text stored with a deferred entry. Its "t" is the title a film goes back to when its
// guessed match is dropped, so tests give it a name that differs from the catalogue's ("A base"
// against "A").
QString base(const QString &nome) { return QString::fromStdString(Json{{"t", nome.toStdString()}, {"y", 2001}}.dump()); }

// A client whose base address ends in "/3/", so its requests arrive under the "/3/..." paths that
// the tests script on the server.
std::shared_ptr<ClienteTmdb> tmdbDe(const ServidorTeste &s) {
    OpcoesClienteTmdb o;
    o.configuracao = ConfiguracaoTmdb{QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0"), s.base() + "/3/"};
    return std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"), o);
}

// Finishes at once, so the pauses the pass asks for cost the tests no time.
QCoro::Task<> semEspera(std::chrono::milliseconds) { co_return; }

} // namespace

// Each test gets its own environment and database. The tests of the pass follow one path: put
// films in a controller, join a scripted panel under "f1", store the deferred entries, run
// passarFichasEmFundo with the controller's generation, then check what was asked of the panel,
// what the titles became and which entries are left. The entries must be stored before the pass
// starts, because it takes its work from the database.
class TestePassagemFichas : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteTeste> ambiente_;
    std::shared_ptr<BaseDados> bd_;

    // Must be called before the report is printed. Qt also fails a test whose expected message
    // never comes, so this checks that the pass did write its report.
    void ignorarRelatorio() { QTest::ignoreMessage(QtInfoMsg, QRegularExpression("── sincronização.*")); }

private Q_SLOTS:
    void init() {
        ambiente_ = std::make_unique<AmbienteTeste>();
        bd_ = aguardar(abrirBaseDados());
    }
    // Undoes init in reverse: the handle goes first, then the database is closed, and the
    // environment it ran in is removed last.
    void cleanup() {
        bd_.reset();
        aguardar(fecharBaseDados());
        ambiente_.reset();
    }

    // Stored trending lists last 20 hours. The test clock moves to 19 h, where the film row still
    // holds, and then to 21 h, where it has expired.
    void trendingExpiraAs20Horas() {
        RelogioTeste relogio;
        aguardar(gravarTrending(bd_, "movie", {603, 604}, relogio));
        aguardar(gravarTrending(bd_, "tv", {}, relogio)); // nothing written
        QCOMPARE(aguardar(lerTrending(bd_, "movie")), (QSet<qint64>{603, 604}));
        // An empty list leaves no row, and a kind without a row counts as expired, so the next
        // refresh asks again.
        QVERIFY(aguardar(trendingExpirou(bd_, "tv", relogio)));
        relogio.avancarMs(19 * 3'600'000LL);
        QVERIFY(!aguardar(trendingExpirou(bd_, "movie", relogio)));
        relogio.avancarMs(2 * 3'600'000LL);
        QVERIFY(aguardar(trendingExpirou(bd_, "movie", relogio)));
    }

    // Refreshing and loading treat a missing film list differently: a refresh that gets an empty
    // list leaves the controller's ids alone, while loading from the database replaces them with
    // what is stored, even when that is nothing.
    void atualizarEcarregarTendencias() {
        ServidorTeste tmdb;
        tmdb.responder("/3/trending/movie/week", RespostaTeste::json(R"({"results":[]})"));
        tmdb.responder("/3/trending/tv/week", RespostaTeste::json(R"({"results":[{"id":1399},{"id":66732}]})"));
        ControladorCatalogo c;
        // A value put there beforehand, so that keeping the old ids can be told apart from never
        // having had any.
        AcessoPartesCatalogo::afinacao(c).definirTendenciasFilmes({11});
        aguardar(atualizarTendencias(&c, tmdbDe(tmdb)));
        // An empty film list keeps the previous ids and writes no film row.
        QCOMPARE(c.afinacao().tendenciasFilmes(), QSet<qint64>{11});
        QCOMPARE(c.afinacao().tendenciasSeries(), (QSet<qint64>{1399, 66732}));
        QVERIFY(aguardar(lerTrending(bd_, "movie")).isEmpty());
        QCOMPARE(tmdb.pedidosPara("/3/trending/tv/week").size(), 1);
        // The stored lists: an empty film set clears the controller's film ids.
        ControladorCatalogo outro;
        AcessoPartesCatalogo::afinacao(outro).definirTendenciasFilmes({5});
        aguardar(carregarTendenciasGuardadas(&outro));
        QVERIFY(outro.afinacao().tendenciasFilmes().isEmpty());
        QCOMPARE(outro.afinacao().tendenciasSeries().size(), 2);
        // Fresh rows: no request at the next refresh... once the film row exists too.
        aguardar(gravarTrending(bd_, "movie", {1}));
        // Both kinds now have a fresh row, so the count of series requests stays at the one made
        // by the first refresh.
        aguardar(atualizarTendencias(&c, tmdbDe(tmdb)));
        QCOMPARE(tmdb.pedidosPara("/3/trending/tv/week").size(), 1);
    }

    // Resolutions and details are stored apart: the resolution belongs to the account and title,
    // the details to a TMDB id and language. The test writes both together and then joins them
    // again on reading.
    void resolucoesComDetalhes() {
        QHash<QString, ResolucaoTmdb> r;
        r.insert("xmf1:1", ResolucaoTmdb{"matrix::1999::", 603, Json{{"id", 603}, {"credits", Json::object()}}, 0, {}});
        r.insert("xsf1:2", ResolucaoTmdb{"got::::", 1399, Json{{"id", 1399}}, 0, {}});
        // A failed resolution: no id and no details, two attempts, the last at 1234. It must keep
        // those numbers, since they decide when the title is tried again.
        r.insert("xmf1:3", ResolucaoTmdb{"nada::::", std::nullopt, std::nullopt, 2, 1234});
        aguardar(gravarResolucoesEDetalhes(conta, r, "en-US"));
        const auto guardadas = aguardar(carregarResolucoes(conta));
        QCOMPARE(guardadas.size(), 3);
        QCOMPARE(guardadas.value("xmf1:3").tentativas, 2);
        // Details are stored under the language's key: another language finds none.
        auto com = aguardar(carregarResolucoesComDetalhes(guardadas, {"xmf1:1", "xsf1:2", "xmf1:3", "xmf1:9"}, "en-US"));
        QCOMPARE(com.size(), 3);
        QVERIFY(com.value("xmf1:1").det->contains("credits"));
        QVERIFY((*com.value("xsf1:2").det)["id"] == 1399);
        QVERIFY(!com.value("xmf1:3").det);
        QCOMPARE(*com.value("xmf1:3").ultimaTentativa, 1234);
        QVERIFY(!aguardar(carregarResolucoesComDetalhes(guardadas, {"xmf1:1"}, "pt-PT")).value("xmf1:1").det);
        // A details key is the kind, the TMDB id and the language. The "xs" title was stored under
        // "tv", which keeps it apart from a film with the same number.
        const auto detalhes = aguardar(lerDetalhes(bd_, {"tv#1399@en-US"}));
        QCOMPARE(detalhes.size(), 1);
        // A row of another format stamp is never read.
        aguardar(bd_->executar([](Ligacao &l) { l.executar("UPDATE detalhes SET meta_versao = 3"); }));
        QVERIFY(aguardar(lerDetalhes(bd_, {"tv#1399@en-US"})).isEmpty());
    }

    // The records are read in the order 1, 2, 3, 4, and that order matters: when A's record
    // arrives nobody has confirmed 500 yet, so A can only lose its match later, once B's record
    // claims the id.
    void passagemConfirmaCorrigeELarga() {
        // A and B both guessed 500 by name; B's record confirms it, A's carries no id.
        // C guessed 700, its record says 701 (a correction). D asks a plot.
        ServidorTeste tmdbFalso;
        tmdbFalso.responder("/3/movie/701", RespostaTeste::json(R"({"id":701,"title":"Certo","overview":"Bom."})"));
        auto painel = std::make_shared<PainelFichas>();
        painel->fichas.insert(1, Json{{"info", {{"plot", "Plot de A"}}}});
        // The id comes as text here and as a number in the next record. The pass must accept both
        // forms.
        painel->fichas.insert(2, Json{{"info", {{"tmdb_id", "500"}}}});
        painel->fichas.insert(3, Json{{"info", {{"tmdb_id", 701}}}});
        painel->fichas.insert(4, Json{{"info", {{"plot", "Plot de D"}}}});
        ControladorCatalogo c;
        // E has no deferred entry, so although it is in the catalogue and lacks a plot, it must
        // not be asked for.
        c.aplicarCatalogo({filme(1, "A", 500), filme(2, "B", 500), filme(3, "C", 700), filme(4, "D", std::nullopt),
                           filme(5, "E", std::nullopt)},
                          {}, {});
        AcessoPartesCatalogo::fontes(c).juntarCliente("f1", painel);
        EstadoLigacao::de(c, &ambiente_->armazem());
        // Marks f1 as a source of a provider's list. That is what gives the catalogue the shared
        // index whose line for B is checked at the end.
        definirListasDoFornecedor(c, "zna-windows-1", {FonteDaConta{.id = "f1", .doProvider = true}});
        OpcoesIndiceTmdb opcoesIndice;
        opcoesIndice.pasta = ambiente_->raiz();
        AcessoPartesCatalogo::indiceTmdb(c).definirOpcoes(opcoesIndice);
        // The stored guesses that match the titles above. The pass has to rewrite them too, or the
        // next load would bring back the 500 on A and the 700 on C.
        aguardar(gravarResolucoesEDetalhes(conta,
                                           {{"xmf1:1", ResolucaoTmdb{"a::2001::", 500, {}, 0, {}}},
                                            {"xmf1:2", ResolucaoTmdb{"b::2001::", 500, {}, 0, {}}},
                                            {"xmf1:3", ResolucaoTmdb{"c::2001::", 700, {}, 0, {}}}},
                                           "pt-PT"));
        // "confirmar" asks the record to confirm a guessed id, "sinopse" asks it for a plot.
        // xmf1:99 stands for a title that has since left the catalogue.
        aguardar(gravarFichasAdiadas(bd_, conta,
                                     {{"xmf1:1", "confirmar", base("A base")},
                                      {"xmf1:2", "confirmar", base("B base")},
                                      {"xmf1:3", "confirmar", base("C base")},
                                      {"xmf1:4", "sinopse", base("D")},
                                      {"xmf1:99", "sinopse", base("gone")}}));
        int gravacoes = 0;
        ContextoPassagemFichas ctx;
        ctx.esperar = semEspera;
        ctx.guardarSnapshot = [&gravacoes]() -> QCoro::Task<> {
            ++gravacoes;
            co_return;
        };
        ignorarRelatorio();
        aguardar(passarFichasEmFundo(&c, tmdbDe(tmdbFalso), conta, ctx, c.geracao()));

        // The title that left the catalogue was dropped without a request.
        QCOMPARE(painel->pedidas, (QList<qint64>{1, 2, 3, 4}));
        // A lost its match when B's record confirmed 500, and waits for a plot.
        QCOMPARE(c.tituloDoCatalogo("xmf1:1")->title, QStringLiteral("A base"));
        QVERIFY(!c.tituloDoCatalogo("xmf1:1")->tmdbId);
        QCOMPARE(*c.tituloDoCatalogo("xmf1:2")->tmdbId, 500);
        QCOMPARE(*c.tituloDoCatalogo("xmf1:3")->tmdbId, 701);
        QCOMPARE(c.tituloDoCatalogo("xmf1:3")->title, QStringLiteral("Certo"));
        QCOMPARE(c.tituloDoCatalogo("xmf1:4")->synopsis, QStringLiteral("Plot de D"));
        // A's entry was not removed but changed its reason from "confirmar" to "sinopse". The
        // entries of B, C and D are settled, and so is the one for the missing title.
        const auto restantes = aguardar(lerFichasAdiadas(bd_, conta, std::nullopt));
        QCOMPARE(restantes.size(), 1);
        QCOMPARE(restantes[0].id, QStringLiteral("xmf1:1"));
        QCOMPARE(restantes[0].motivo, QStringLiteral("sinopse"));
        const auto resolucoes = aguardar(carregarResolucoes(conta));
        QVERIFY(!resolucoes.value("xmf1:1").tmdbId);
        // Dropping the match also records an attempt time, so the title is remembered as tried and
        // not as untouched.
        QVERIFY(resolucoes.value("xmf1:1").ultimaTentativa);
        QCOMPARE(*resolucoes.value("xmf1:3").tmdbId, 701);
        // The stored sample counts four requests: A, B, C and D, without the missing title.
        QCOMPARE(aguardar(lerAmostrasFichas(bd_)).value(0).pedidas, 4);
        QCOMPARE(gravacoes, 1); // once at the end (120 s never passed)
        // B's confirmation went to the provider list's shared index.
        const auto indice = c.indiceTmdbPartilhado();
        QVERIFY(indice);
        // The index key is "m|" followed by the film's dedupe key, here "b".
        const auto linhaB = indice->pendentes("f1")->linha("m|b");
        QVERIFY(linhaB);
        // The line is marked as coming from a panel record, which sets it apart from a guess by
        // name.
        QCOMPARE(linhaB->origem, OrigemIndice::ficha);
        QCOMPARE(*linhaB->tmdbId, 500);
    }

    // The reverse order of the test above: the claim on 500 exists before A's record is read, so A
    // is settled in one step and leaves no entry behind.
    void confirmacaoJaReivindicadaLargaLogo() {
        // B's record claimed 500 first: A (no id in its record) loses its match at once, with its own plot.
        auto painel = std::make_shared<PainelFichas>();
        // The id sits at the top level here, without an "info" object, and still has to be found.
        painel->fichas.insert(1, Json{{"tmdb_id", 500}});
        painel->fichas.insert(2, Json{{"info", {{"plot", "Plot próprio"}}}});
        ControladorCatalogo c;
        c.aplicarCatalogo({filme(1, "B", 500), filme(2, "A", 500)}, {}, {});
        AcessoPartesCatalogo::fontes(c).juntarCliente("f1", painel);
        aguardar(gravarResolucoesEDetalhes(conta,
                                           {{"xmf1:1", ResolucaoTmdb{"b", 500, {}, 0, {}}},
                                            {"xmf1:2", ResolucaoTmdb{"a", 500, {}, 0, {}}}},
                                           "pt-PT"));
        aguardar(gravarFichasAdiadas(bd_, conta, {{"xmf1:1", "confirmar", base("B")}, {"xmf1:2", "confirmar", base("A")}}));
        ContextoPassagemFichas ctx;
        ctx.esperar = semEspera;
        ignorarRelatorio();
        aguardar(passarFichasEmFundo(&c, nullptr, conta, ctx, c.geracao()));
        QVERIFY(!c.tituloDoCatalogo("xmf1:2")->tmdbId);
        QCOMPARE(c.tituloDoCatalogo("xmf1:2")->synopsis, QStringLiteral("Plot próprio"));
        QVERIFY(aguardar(lerFichasAdiadas(bd_, conta, std::nullopt)).isEmpty());
    }

    // There are 21 entries, ids 10 to 30. With 20 failures the pass stops after the 20th request
    // and keeps all 21 entries. With 19, ids 29 and 30 answer, so all 21 are asked and 19 entries
    // remain.
    void vinteFalhasSeguidasParam_data() {
        QTest::addColumn<int>("falhas");
        QTest::addColumn<int>("pedidos");
        QTest::addColumn<int>("restantes");
        QTest::newRow("20 falhas") << 20 << 20 << 21;
        QTest::newRow("19 falhas e depois sucessos") << 19 << 21 << 19;
    }
    void vinteFalhasSeguidasParam() {
        QFETCH(int, falhas);
        QFETCH(int, pedidos);
        QFETCH(int, restantes);
        auto painel = std::make_shared<PainelFichas>();
        std::vector<TituloPtr> titulos;
        QList<EntradaFichaAdiada> entradas;
        for (int i = 10; i < 31; ++i) {
            titulos.push_back(filme(i, QString::number(i), std::nullopt));
            entradas.push_back({QStringLiteral("xmf1:%1").arg(i), "sinopse", base("x")});
            if (i - 10 >= falhas) {
                // An empty record is still an answer: it ends the run of failures and settles the
                // entry although it brings no plot.
                painel->fichas.insert(i, Json::object());
            }
        }
        ControladorCatalogo c;
        c.aplicarCatalogo(titulos, {}, {});
        AcessoPartesCatalogo::fontes(c).juntarCliente("f1", painel);
        aguardar(gravarFichasAdiadas(bd_, conta, entradas));
        ContextoPassagemFichas ctx;
        ctx.esperar = semEspera;
        ignorarRelatorio();
        aguardar(passarFichasEmFundo(&c, nullptr, conta, ctx, c.geracao()));
        QCOMPARE(painel->pedidas.size(), pedidos);
        QCOMPARE(aguardar(lerFichasAdiadas(bd_, conta, std::nullopt)).size(), restantes);
    }

    // While notifications are paused the pass must wait in steps of two seconds and ask nothing of
    // the panel. The third wait resumes them, which lets the single request go out.
    void esperaEnquantoUmVideoToca() {
        auto painel = std::make_shared<PainelFichas>();
        painel->fichas.insert(1, Json::object());
        ControladorCatalogo c;
        c.aplicarCatalogo({filme(1, "A", std::nullopt)}, {}, {});
        AcessoPartesCatalogo::fontes(c).juntarCliente("f1", painel);
        aguardar(gravarFichasAdiadas(bd_, conta, {{"xmf1:1", "sinopse", base("A")}}));
        c.pausarNotificacoes();
        QList<qint64> esperas;
        ContextoPassagemFichas ctx;
        int pedidasDuranteEspera = 0;
        ctx.esperar = [&](std::chrono::milliseconds ms) -> QCoro::Task<> {
            esperas.push_back(ms.count());
            // Adds up the requests seen at each wait, so one sent during the pause would leave the
            // sum above zero.
            pedidasDuranteEspera += static_cast<int>(painel->pedidas.size());
            if (esperas.size() == 3) {
                c.retomarNotificacoes();
            }
            co_return;
        };
        ignorarRelatorio();
        aguardar(passarFichasEmFundo(&c, nullptr, conta, ctx, c.geracao()));
        // The exact list also shows that no further wait was asked for after the pause ended.
        QCOMPARE(esperas, (QList<qint64>{2000, 2000, 2000}));
        QCOMPARE(pedidasDuranteEspera, 0);
        QCOMPARE(painel->pedidas.size(), 1);
    }

    // With no deferred entries the pass has to end quietly with a default context. No report is
    // announced here, and any warning fails the test.
    void semFichasNaoHaRelatorio() {
        ControladorCatalogo c;
        QTest::failOnWarning(QRegularExpression(".*"));
        aguardar(passarFichasEmFundo(&c, nullptr, conta, {}, c.geracao()));
    }

    void pessoasDoTmdb() {
        ServidorTeste tmdb;
        tmdb.responder("/3/search/person", RespostaTeste::json(
                                               R"({"results":[{"id":6384,"name":"Keanu Reeves","known_for_department":"Acting"}]})"));
        tmdb.responder("/3/person/6384/combined_credits",
                       RespostaTeste::json(R"({"cast":[{"id":1399,"media_type":"tv"},{"id":603,"media_type":"movie"}],"crew":[]})"));
        ControladorCatalogo c;
        // The catalogue holds a film with TMDB id 1399: a "tv" credit with that id is not it.
        c.aplicarCatalogo({filme(1, "Matrix", 603), filme(2, "Outro", 1399)}, {}, {});
        c.definirClienteTmdb(tmdbDe(tmdb));
        // Without its spaces the text is a single letter, too short to search for, so TMDB must
        // not be asked.
        QVERIFY(aguardar(pesquisarPessoasTmdb(&c, " k   ")).isEmpty());
        QCOMPARE(tmdb.pedidosPara("/3/search/person").size(), 0);
        const auto resultados = aguardar(pesquisarPessoasTmdb(&c, "keanu"));
        QCOMPARE(resultados.size(), 1);
        // The department "Acting" is turned into the role "Elenco", the name the rest of the
        // catalogue uses.
        const auto [chave, pessoa] = aguardar(adicionarPessoaTmdb(&c, "Acting", std::nullopt, "Keanu Reeves", 6384));
        QCOMPARE(pessoa.papel, QStringLiteral("Elenco"));
        QCOMPARE(c.pessoas().value(chave).nome, QStringLiteral("Keanu Reeves"));
        // Of the two credits only film 603 matches. Matching by number alone would also have added
        // xmf1:2.
        QCOMPARE(c.pedidosTmdb().filmografia(chave), QStringList{"xmf1:1"});
        QVERIFY(c.pedidosTmdb().filmografiaPedida(chave));
    }

    void novaCargaParaAPassagem() {
        auto painel = std::make_shared<PainelFichas>();
        painel->fichas.insert(1, Json{{"info", {{"plot", "P"}}}});
        painel->fichas.insert(2, Json{{"info", {{"plot", "P"}}}});
        ControladorCatalogo c;
        c.aplicarCatalogo({filme(1, "A", std::nullopt), filme(2, "B", std::nullopt)}, {}, {});
        AcessoPartesCatalogo::fontes(c).juntarCliente("f1", painel);
        aguardar(gravarFichasAdiadas(bd_, conta, {{"xmf1:1", "sinopse", base("A")}, {"xmf1:2", "sinopse", base("B")}}));
        int gravacoes = 0;
        ContextoPassagemFichas ctx;
        ctx.esperar = semEspera;
        ctx.guardarSnapshot = [&gravacoes]() -> QCoro::Task<> {
            ++gravacoes;
            co_return;
        };
        // Taken before the newer load starts, so the pass carries a generation that is out of date
        // by the time it is awaited.
        const int geracao = c.geracao();
        // The first record's answer comes after a newer load started.
        painel->fichas.insert(1, Json{{"info", {{"plot", "P"}}}});
        QObject::connect(&c, &ControladorCatalogo::mudou, &c, [] {});
        // The task starts running here and goes on when awaited below. Raising the generation in
        // between makes the pass find itself superseded at its next check.
        auto tarefa = passarFichasEmFundo(&c, nullptr, conta, ctx, geracao);
        c.novaGeracao();
        ignorarRelatorio();
        aguardar(std::move(tarefa));
        // At most the request already under way may have gone out; the second title must not be
        // asked for.
        QVERIFY(painel->pedidas.size() <= 1);
        // A superseded pass must not save a snapshot either, since the catalogue now belongs to
        // the newer load.
        QCOMPARE(gravacoes, 0);
    }
};

QTEST_GUILESS_MAIN(TestePassagemFichas)
#include "teste_passagem_fichas.moc"
