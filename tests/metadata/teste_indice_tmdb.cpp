// The shared title index: reading rows and batches, the queuing rules, the
// pending file, uploads against the fake account service and the download of
// a list's batch (a gzip file made here).
#include "account/cliente_conta.h"
#include "metadata/indice_tmdb_partilhado.h"
#include "platform/diagnostico.h"

#include "aguardar.h"
#include "ambiente_teste.h"
#include "relogio_teste.h"
#include "servico_conta_falso.h"
#include "servidor_teste.h"
#include "utilitarios_teste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;
using Json = nlohmann::ordered_json;

namespace {

// Builds a shared row that cannot be changed afterwards. The arguments are not in the order of the
// row's fields: the day comes before the count, so that count and kind can default to 1 and film.
LinhaIndicePtr linha(const QString &chave, OrigemIndice origem, std::optional<qint64> id, qint64 dia,
                     qint64 contagem = 1, TipoIndice tipo = TipoIndice::filme) {
    return std::make_shared<const LinhaIndice>(LinhaIndice{tipo, chave, id, origem, contagem, dia});
}

// Takes the place of the manager's waiting function and finishes at once, so a test that goes
// through a pause spends no real time on it.
QCoro::Task<> semEspera(std::chrono::milliseconds) { co_return; }

} // namespace

// The tests share one fake clock but make their own managers, folders and services, so no queue or
// file passes from one test to the next.
class TesteIndiceTmdb : public QObject {
    Q_OBJECT

    RelogioTeste relogio_;
    // Today's day number from the same clock the managers get. Rows dated with it have the age a
    // test intends, whatever the real date is.
    qint64 hoje() const { return diaDoEpoch(relogio_.agoraMs()); }

    // Makes a new manager over the given folder. Two managers on the same folder stand for two
    // runs of the program that share only the files. Without a pause function the manager gets an
    // empty one.
    std::shared_ptr<IndiceTmdbPartilhado> gestor(const QString &pasta, IndiceTmdbPartilhado::EnviarLinhas enviar,
                                                 std::function<bool()> pausa = {}) {
        OpcoesIndiceTmdb o;
        o.pasta = pasta;
        // A plain pointer to the test object's clock, which outlives the managers because they are
        // local to the tests.
        o.relogio = &relogio_;
        o.esperar = semEspera;
        return std::make_shared<IndiceTmdbPartilhado>(std::move(enviar), std::move(pausa), o);
    }

private Q_SLOTS:
    // A row is a list: kind ("m" or "s"), key, id, origin, count and day. Origin 1 is a negation
    // and must have a null id; origins 2 and 3 need a positive one. The rejected rows each break a
    // single rule.
    void leituraDeLinhas_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valida");
        QTest::newRow("filme por pesquisa") << QByteArray(R"(["m","matrix 1999",603,2,1,20000])") << true;
        QTest::newRow("negacao de serie") << QByteArray(R"(["s","x",null,1,3,20000])") << true;
        // Elements after the sixth are ignored, while the last row of the table shows that fewer
        // than six are refused.
        QTest::newRow("elementos a mais") << QByteArray(R"(["m","x",5,3,1,20000,"extra"])") << true;
        QTest::newRow("negacao com id") << QByteArray(R"(["m","x",603,1,1,20000])") << false;
        QTest::newRow("pesquisa sem id") << QByteArray(R"(["m","x",null,2,1,20000])") << false;
        QTest::newRow("id zero") << QByteArray(R"(["m","x",0,2,1,20000])") << false;
        QTest::newRow("chave vazia") << QByteArray(R"(["m","",603,2,1,20000])") << false;
        QTest::newRow("tipo desconhecido") << QByteArray(R"(["f","x",603,2,1,20000])") << false;
        QTest::newRow("origem 4") << QByteArray(R"(["m","x",603,4,1,20000])") << false;
        // The day must be an integer; 2.5 is refused and not cut to 2.
        QTest::newRow("dia decimal") << QByteArray(R"(["m","x",603,2,1,2.5])") << false;
        QTest::newRow("cinco elementos") << QByteArray(R"(["m","x",603,2,1])") << false;
    }
    void leituraDeLinhas() {
        QFETCH(QByteArray, json);
        QFETCH(bool, valida);
        const auto l = LinhaIndice::daLista(Json::parse(json.toStdString()));
        QCOMPARE(l.has_value(), valida);
        if (l) {
            // Writing gives back the first six elements.
            Json esperado = Json::parse(json.toStdString());
            // With exactly six elements the range is empty and nothing is removed; only the row
            // with "extra" loses its seventh.
            esperado.erase(esperado.begin() + 6, esperado.end());
            QCOMPARE(QString::fromStdString(l->paraJson().dump()), QString::fromStdString(esperado.dump()));
        }
    }

    void vigorTextoENomes() {
        const qint64 d = 20000;
        // A negation holds for 59 days and ends on day 60. The two checks sit on either side of
        // that limit, so an off-by-one change fails one of them.
        QVERIFY(linha("a", OrigemIndice::negacao, std::nullopt, d - 59)->emVigor(d));
        QVERIFY(!linha("a", OrigemIndice::negacao, std::nullopt, d - 60)->emVigor(d));
        // A count of 0 ends a negation even on its own day. The next check shows that a found
        // title has neither limit: it still holds after 900 days with a count of 0.
        QVERIFY(!linha("a", OrigemIndice::negacao, std::nullopt, d, 0)->emVigor(d));
        QVERIFY(linha("a", OrigemIndice::pesquisa, 5, d - 900, 0)->emVigor(d));
        // The text follows the list order, not the order of the helper's arguments: id 603, origin
        // 3 for ficha, count 2, day 7.
        QCOMPARE(linha("k", OrigemIndice::ficha, 603, 7, 2, TipoIndice::serie)->texto(),
                 QStringLiteral("LinhaIndice([s, k, 603, 3, 2, 7])"));
        // The slash and the space of the list id become underscores, so the id cannot add a folder
        // to the path.
        QCOMPARE(nomeFicheiroPendentes(QStringLiteral("lista/1 b")),
                 QStringLiteral("indice_tmdb_envio_lista_1_b.json"));
        // Hyphens and underscores pass unchanged. The "é" becomes one underscore, which after the
        // one already there gives two.
        QCOMPARE(nomeFicheiroLote(QStringLiteral("L-1_é")), QStringLiteral("indice_tmdb_L-1__.json"));
        // The last millisecond of the third day. Days count from 0 and the division cuts, so the
        // result is 2; one millisecond later it would be 3.
        QCOMPARE(diaDoEpoch(86'400'000LL * 3 - 1), 2);
        // A panel id makes a row unnecessary; the id must fit the origin.
        QVERIFY(!criarLinhaIndice("k", OrigemIndice::pesquisa, 0, TipoIndice::filme, 5, 5));
        // The last argument is the panel's id and the one before it the id found. A negation
        // carrying an id gives no row, and neither does a search result without one.
        QVERIFY(!criarLinhaIndice("k", OrigemIndice::negacao, 0, TipoIndice::filme, 5, std::nullopt));
        QVERIFY(!criarLinhaIndice("k", OrigemIndice::pesquisa, 0, TipoIndice::filme, std::nullopt, std::nullopt));
        // Ten times 86,400,000 milliseconds is the start of day 10, and a new row starts with a
        // count of 1.
        const auto l = criarLinhaIndice("k", OrigemIndice::negacao, 86'400'000LL * 10, TipoIndice::serie,
                                        std::nullopt, std::nullopt);
        QVERIFY(l);
        QCOMPARE(l->dia, 10);
        QCOMPARE(l->contagem, 1);
    }

    // Reads a batch, merges it into another and writes one out, then tries the compressed form.
    void loteLeEJunta() {
        // Four entries leave two rows: both "a" films share the key "m|a", so only one is held,
        // and the malformed ["x"] is skipped without refusing the batch.
        const auto lote = LoteIndiceTmdb::deJson(Json::parse(
            R"({"v":1,"seq":7,"linhas":[["m","a",1,2,1,5],["m","a",2,3,1,5],["x"],["s","b",null,1,1,5]]})"));
        QVERIFY(lote);
        QCOMPARE(lote->linhas.tamanho(), 2);
        // Rows are looked up by kind letter, a bar and the key. Of the two rows for "m|a" it is
        // the second, with id 2, that is held.
        QCOMPARE(*lote->linhas.linha("m|a")->tmdbId, 2);
        // A batch with any fault in its frame is refused as a whole: here another format version,
        // then a seq given as text.
        QVERIFY(!LoteIndiceTmdb::deJson(Json::parse(R"({"v":2,"seq":7,"linhas":[]})")));
        QVERIFY(!LoteIndiceTmdb::deJson(Json::parse(R"({"v":1,"seq":"7","linhas":[]})")));
        LoteIndiceTmdb estado({linha("c", OrigemIndice::pesquisa, 9, 1)}, 10);
        juntarLoteIndice(estado, *lote);
        // Merging a batch of seq 7 into one of seq 10 must not move the number back. The rows add
        // up: one already there plus two new ones.
        QCOMPARE(estado.seq, 10);
        QCOMPARE(estado.linhas.tamanho(), 3);
        QCOMPARE(QString::fromStdString(LoteIndiceTmdb({linha("c", OrigemIndice::pesquisa, 9, 1)}, 3).paraJson().dump()),
                 QStringLiteral(R"({"v":1,"seq":3,"linhas":[["m","c",9,2,1,1]]})"));
        QVERIFY(LoteIndiceTmdb::deBytesComprimidos(gzip(R"({"v":1,"seq":1,"linhas":[]})")));
        // Bytes that cannot be unpacked give an empty result, which callers test for like a
        // refused batch.
        QVERIFY(!LoteIndiceTmdb::deBytesComprimidos("not gzip"));
        // Invalid UTF-8 inside a text is refused.
        QVERIFY(!LoteIndiceTmdb::deBytesComprimidos(gzip("{\"v\":1,\"seq\":1,\"linhas\":[[\"m\",\"\xff\",1,2,1,1]]}")));
    }

    // Follows one list's queue through a series of additions. The steps build on each other, so
    // their order matters.
    void regrasDaFila() {
        QTemporaryDir pasta;
        // The sender reports no accepted rows; the test looks only at what the queue holds.
        auto g = gestor(pasta.path(), [](QString, std::vector<LinhaIndicePtr>) -> QCoro::Task<qint64> { co_return 0; });
        const QString l = QStringLiteral("L1");
        // Downloaded: a fresh negation for "fresca", an old one for "velha", a counted-out one for "zero".
        g->definirLote(l, std::make_shared<LoteIndiceTmdb>(
                              std::vector<LinhaIndicePtr>{linha("fresca", OrigemIndice::negacao, std::nullopt, hoje() - 10),
                                                          linha("velha", OrigemIndice::negacao, std::nullopt, hoje() - 60),
                                                          linha("zero", OrigemIndice::negacao, std::nullopt, hoje(), 0)},
                              4));
        // The negation for "fresca" is 10 days old and still in force, so sending it again adds
        // nothing and it is not queued. Those for "velha" (60 days) and "zero" (count 0) no longer
        // hold, which leaves two rows.
        g->adicionarLinhas(l, {linha("fresca", OrigemIndice::negacao, std::nullopt, hoje()),
                               linha("velha", OrigemIndice::negacao, std::nullopt, hoje()),
                               linha("zero", OrigemIndice::negacao, std::nullopt, hoje())});
        QCOMPARE(g->pendentes(l)->tamanho(), 2);
        QVERIFY(!g->pendentes(l)->linha("m|fresca"));

        g->adicionarLinhas(l, {linha("w", OrigemIndice::pesquisa, 10, hoje())});
        // With equal origins the row already queued stays, so the id remains 10.
        g->adicionarLinhas(l, {linha("w", OrigemIndice::pesquisa, 11, hoje())});
        QCOMPARE(*g->pendentes(l)->linha("m|w")->tmdbId, 10);
        // A ficha row outranks a search row and replaces it. The search row that follows cannot
        // take the place back, so the id stays 12.
        g->adicionarLinhas(l, {linha("w", OrigemIndice::ficha, 12, hoje())});
        QCOMPARE(*g->pendentes(l)->linha("m|w")->tmdbId, 12);
        g->adicionarLinhas(l, {linha("w", OrigemIndice::pesquisa, 13, hoje())});
        QCOMPARE(*g->pendentes(l)->linha("m|w")->tmdbId, 12);
        // A replaced row keeps its place in the order.
        QCOMPARE(g->pendentes(l)->primeiras().back()->chave, QStringLiteral("w"));
        // The queue now runs "velha", "zero", "w": rows come out in the order in which their keys
        // first went in.
        QCOMPARE(g->pendentes(l)->primeiras().front()->chave, QStringLiteral("velha"));
    }

    // The queue is written to disk by itself once it reaches 500 rows; below that it stays in
    // memory unless gravarPendentes() is called.
    void ficheiroPendenteAos500() {
        QTemporaryDir pasta;
        auto g = gestor(pasta.path(), [](QString, std::vector<LinhaIndicePtr>) -> QCoro::Task<qint64> { co_return 0; });
        const QString caminho = QDir(pasta.path()).filePath(nomeFicheiroPendentes("L"));
        std::vector<LinhaIndicePtr> linhas;
        for (int i = 0; i < 499; ++i) {
            // The keys run from "0" to "498" while the ids start at 1, because a search row with
            // id 0 is not valid.
            linhas.push_back(linha(QString::number(i), OrigemIndice::pesquisa, i + 1, hoje()));
        }
        g->adicionarLinhas("L", linhas);
        QVERIFY(!QFile::exists(caminho));
        // The 500th row, under a key not used yet. A repeated key would leave the queue at 499 and
        // the file unwritten.
        g->adicionarLinhas("L", {linha("x", OrigemIndice::pesquisa, 9, hoje())});
        QVERIFY(QFile::exists(caminho));
        // No temporary file may stay behind next to the finished one.
        QVERIFY(!QFile::exists(caminho + ".tmp"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds the whole queue, not just the row that caused the write.
        QCOMPARE(lerLinhasPendentes(f.readAll()).size(), 500u);

        // A new manager reads the file; rows queued in memory first win.
        auto outro = gestor(pasta.path(), [](QString, std::vector<LinhaIndicePtr>) -> QCoro::Task<qint64> { co_return 0; });
        // The file has the same key with id 1 from a search. Queuing this row before loading gives
        // the two a conflict to settle.
        outro->adicionarLinhas("L", {linha("0", OrigemIndice::ficha, 777, hoje())});
        aguardar(outro->carregarPendentes("L"));
        // Still 500 and not 501, because "m|0" is in both the file and memory.
        QCOMPARE(outro->pendentes("L")->tamanho(), 500);
        QCOMPARE(*outro->pendentes("L")->linha("m|0")->tmdbId, 777);
    }

    // The service's count of accepted rows is an outside number: one that fits
    // no integer counts as none accepted.
    void aceitesForaDoAlcance_data() {
        // A fraction is cut, so 12.7 counts as 12. A number given as text is not converted and
        // counts as 0.
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<qint64>("aceites");
        QTest::newRow("inteiro") << QByteArray(R"({"aceites":12})") << qint64(12);
        QTest::newRow("fração") << QByteArray(R"({"aceites":12.7})") << qint64(12);
        QTest::newRow("1e300") << QByteArray(R"({"aceites":1e300})") << qint64(0);
        QTest::newRow("2^64-1") << QByteArray(R"({"aceites":18446744073709551615})") << qint64(0);
        QTest::newRow("texto") << QByteArray(R"({"aceites":"12"})") << qint64(0);
    }
    void aceitesForaDoAlcance() {
        QFETCH(QByteArray, resposta);
        QFETCH(qint64, aceites);
        ServicoContaFalso falso;
        falso.responderJson(QStringLiteral("account-indice-tmdb"), Json::parse(resposta.toStdString()));
        ClienteConta conta(OpcoesClienteConta{falso.endereco()});
        std::vector<LinhaIndicePtr> linhas{linha("0", OrigemIndice::pesquisa, 1, hoje())};
        // One row is sent and up to 12 come back as accepted: the result is the service's own
        // number and is not held to the number of rows sent.
        QCOMPARE(aguardar(enviarLinhasIndice(conta, QStringLiteral("zna-windows-1"), std::move(linhas),
                                             QStringLiteral("L"))),
                 aceites);
    }

    // A full upload: adding rows starts it, a pause delays it once, and the counters, queue, batch
    // and file are checked after it ends.
    void envioContraServicoFalso() {
        AmbienteTeste ambiente;
        ServicoContaFalso falso;
        falso.responderJson(QStringLiteral("account-indice-tmdb"), Json{{"aceites", 1990}});
        auto conta = std::make_shared<ClienteConta>(OpcoesClienteConta{falso.endereco()});
        QTemporaryDir pasta;
        // These two variables are captured by reference, so they are declared before the manager
        // and outlive it.
        bool pausa = true;
        int consultasPausa = 0;
        auto g = gestor(
            pasta.path(),
            [conta](QString lista, std::vector<LinhaIndicePtr> linhas) {
                return enviarLinhasIndice(*conta, QStringLiteral("zna-windows-1"), std::move(linhas), lista);
            },
            [&] {
                ++consultasPausa;
                // Gives the current value and sets the flag to false: the first question is
                // answered "paused" and the next ones "go on".
                return std::exchange(pausa, false);
            });
        // An empty batch with seq 42, so that the sent rows have a batch to join and a change of
        // its number would show.
        g->definirLote("L", std::make_shared<LoteIndiceTmdb>(std::vector<LinhaIndicePtr>{}, 42));
        std::vector<LinhaIndicePtr> linhas;
        // One row more than the 2000 that fit in a request, so something is left over.
        for (int i = 0; i < 2001; ++i) {
            linhas.push_back(linha(QString::number(i), OrigemIndice::pesquisa, i + 1, hoje()));
        }
        g->adicionarLinhas("L", linhas);
        // Nothing has called sincronizar() yet: adding the rows started the run.
        QVERIFY(g->sincronizacaoEmCurso());
        // A second call while the run goes on returns the same run.
        auto corrida = g->sincronizar(true);
        // The pointers are compared, so both calls must return the very same run. Asking with true
        // does not turn the running one into a forced run either, as the single request below
        // shows.
        QCOMPARE(corrida.get(), g->sincronizar(false).get());
        aguardar(Conclusao::aguardar(corrida));
        QVERIFY(!g->sincronizacaoEmCurso());
        QCOMPARE(consultasPausa, 2); // waited once while "a video played"
        const auto pedidos = falso.pedidos(QStringLiteral("account-indice-tmdb"));
        QCOMPARE(pedidos.size(), 1); // unforced: the one row left waits
        QCOMPARE(pedidos[0].metodo, QByteArray("POST"));
        QCOMPARE(pedidos[0].texto("lista_id"), QStringLiteral("L"));
        QCOMPARE(pedidos[0].texto("device_id"), QStringLiteral("zna-windows-1"));
        QCOMPARE(pedidos[0].corpo["linhas"].size(), 2000u);
        // Rows go out in queue order and in list form, so the first is key "0" with id 1 and
        // origin 2 for a search.
        QCOMPARE(QString::fromStdString(pedidos[0].corpo["linhas"][0].dump()),
                 QStringLiteral(R"(["m","0",1,2,1,%1])").arg(hoje()));
        // The two totals differ on purpose: 2000 rows were sent and the service reported 1990 of
        // them as accepted.
        QCOMPARE(g->totalAceites(), 1990);
        QCOMPARE(g->totalEnviadas(), 2000);
        QCOMPARE(g->pendentes("L")->tamanho(), 1);
        // Sent rows joined the downloaded batch without changing its seq.
        QCOMPARE(g->lote("L")->linhas.tamanho(), 2000);
        QCOMPARE(g->lote("L")->seq, 42);
        // One row still waits, so the pending file must exist. It goes away only with an empty
        // queue, as recusasParamALista() checks.
        QVERIFY(QFile::exists(QDir(pasta.path()).filePath(nomeFicheiroPendentes("L"))));
    }

    // A refusal has two separate effects: whether the queued rows survive and whether the list
    // stops. The daily limit keeps the rows and stops the list, a list without provider loses its
    // rows as well, and other errors change neither.
    void recusasParamALista_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("pendentesDepois");
        QTest::addColumn<bool>("parada");
        QTest::newRow("limite diario") << "limite_diario" << 3 << true;
        QTest::newRow("lista sem provider") << "lista_sem_provider" << 0 << true;
        QTest::newRow("outra falha") << "erro_interno" << 3 << false;
    }
    void recusasParamALista() {
        QFETCH(QString, codigo);
        QFETCH(int, pendentesDepois);
        QFETCH(bool, parada);
        AmbienteTeste ambiente;
        ServicoContaFalso falso;
        // All the rows of the table answer with status 429, so the different outcomes come from
        // the error code alone.
        falso.responderErro(QStringLiteral("account-indice-tmdb"), codigo, 429);
        auto conta = std::make_shared<ClienteConta>(OpcoesClienteConta{falso.endereco()});
        QTemporaryDir pasta;
        auto g = gestor(pasta.path(), [conta](QString lista, std::vector<LinhaIndicePtr> linhas) {
            return enviarLinhasIndice(*conta, QStringLiteral("zna-windows-7f3a"), std::move(linhas), lista);
        });
        g->adicionarLinhas("lista-8842", {linha("a", OrigemIndice::pesquisa, 1, hoje()), linha("b", OrigemIndice::pesquisa, 2, hoje()),
                                 linha("c", OrigemIndice::pesquisa, 3, hoje())});
        // Three rows are far from the 500 that cause a write, so the file is written by hand;
        // otherwise its removal could not be seen.
        aguardar(g->gravarPendentes("lista-8842"));
        const QString caminho = QDir(pasta.path()).filePath(nomeFicheiroPendentes("lista-8842"));
        QVERIFY(QFile::exists(caminho));
        // Forced, because an unforced run leaves a small remainder waiting and would send nothing
        // here.
        aguardar(Conclusao::aguardar(g->sincronizar(true)));
        QCOMPARE(g->pendentes("lista-8842")->tamanho(), pendentesDepois);
        QCOMPARE(g->listaParada("lista-8842"), parada);
        // The file follows the queue: it goes when the rows are dropped and stays while they wait.
        QCOMPARE(QFile::exists(caminho), pendentesDepois > 0);
        // A stopped list takes no new rows.
        g->adicionarLinhas("lista-8842", {linha("z", OrigemIndice::ficha, 9, hoje())});
        // The row must be absent exactly when the list is stopped. After the other failure the
        // list still takes it.
        QCOMPARE(g->pendentes("lista-8842")->linha("m|z") == nullptr, parada);
    }

    // A first download in two steps: the service names a compressed file with the batch up to seq
    // 50, then gives the changes made since.
    void descargaComFicheiroGzip() {
        AmbienteTeste ambiente;
        ServicoContaFalso falso;
        ServidorTeste ficheiros;
        const QByteArray corpo = gzip(R"({"v":1,"seq":50,"linhas":[["m","a",1,2,1,5],["s","b",null,1,1,5]]})");
        ficheiros.responder("/lote.json.gz", RespostaTeste::texto(corpo, "application/gzip"));
        // The replies are served in order: first the file's address, then the rows after it. The
        // second one changes "m|a" and adds "m|c".
        falso.responderSequencia(
            QStringLiteral("account-indice-tmdb"),
            {RespostaTeste::json(QByteArray::fromStdString(
                 Json{{"v", 1}, {"ficheiro", ficheiros.url("/lote.json.gz").toString().toStdString()}}.dump())),
             RespostaTeste::json(R"({"v":1,"seq":52,"linhas":[["m","a",7,3,1,6],["m","c",8,2,1,6]]})")});
        auto conta = std::make_shared<ClienteConta>(OpcoesClienteConta{falso.endereco()});
        QTemporaryDir pasta;
        OpcoesClienteIndiceTmdb o;
        o.pasta = pasta.path();
        // The test server speaks plain http, which is refused without this option.
        o.permitirHttpLocal = true;
        ClienteIndiceTmdb cliente(conta, QStringLiteral("d1"), o);
        const auto lote = aguardar(cliente.descarregarLote(QStringLiteral("lista 1")));
        QVERIFY(lote);
        QCOMPARE(lote->seq, 52);
        // The file brings "m|a" and "s|b" and the changes add "m|c". "m|a" is in both, so there
        // are three rows, and the later id 7 replaces 1.
        QCOMPARE(lote->linhas.tamanho(), 3);
        QCOMPARE(*lote->linhas.linha("m|a")->tmdbId, 7);
        const auto pedidos = falso.pedidos(QStringLiteral("account-indice-tmdb"));
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(pedidos[0].valorConsulta("lista_id"), QStringLiteral("lista 1"));
        // Nothing is stored yet, so the first request names no starting point. The second starts
        // from 50, the seq read out of the file.
        QVERIFY(!pedidos[0].consulta.hasQueryItem("desde"));
        QCOMPARE(pedidos[1].valorConsulta("desde"), QStringLiteral("50"));
        // Stored, and asked from its seq next time.
        const auto guardado = aguardar(lerLoteGuardado(pasta.path(), QStringLiteral("lista 1")));
        QVERIFY(guardado);
        QCOMPARE(guardado->seq, 52);
        QVERIFY(QFile::exists(QDir(pasta.path()).filePath("indice_tmdb_lista_1.json")));
    }

    // Goes through the replies that decide between the stored batch and a new one. Each step
    // starts from what the one before left on disk.
    void descargaEscolheOLote() {
        AmbienteTeste ambiente;
        ServicoContaFalso falso;
        auto conta = std::make_shared<ClienteConta>(OpcoesClienteConta{falso.endereco()});
        QTemporaryDir pasta;
        OpcoesClienteIndiceTmdb o;
        o.pasta = pasta.path();
        ClienteIndiceTmdb cliente(conta, QStringLiteral("d1"), o);
        const QString f = QStringLiteral("account-indice-tmdb");
        // Stores a batch of one row with seq 10, the starting point for the steps below.
        aguardar(gravarLoteIndice(pasta.path(), "L",
                                  std::make_shared<LoteIndiceTmdb>(
                                      std::vector<LinhaIndicePtr>{linha("a", OrigemIndice::pesquisa, 1, 5)}, 10)));
        const QString caminho = QDir(pasta.path()).filePath(nomeFicheiroLote("L"));
        // The stored file dated an hour back: a write now would show in its time.
        const QDateTime alteradoEm = QDateTime::currentDateTime().addSecs(-3600);
        {
            QFile ficheiro(caminho);
            QVERIFY(ficheiro.open(QIODevice::ReadWrite));
            // Setting the time needs an open file, and the block closes it again before the client
            // reads it.
            QVERIFY(ficheiro.setFileTime(alteradoEm, QFileDevice::FileModificationTime));
        }
        // Makes sure the file system kept the time exactly; otherwise the same comparison after
        // the download would prove nothing.
        QCOMPARE(QFileInfo(caminho).lastModified(), alteradoEm);

        // Same seq and no rows: the stored batch, nothing written.
        falso.responderJson(f, Json::parse(R"({"v":1,"seq":10,"linhas":[]})"));
        auto lote = aguardar(cliente.descarregarLote("L"));
        QVERIFY(lote);
        QCOMPARE(lote->linhas.tamanho(), 1);
        QCOMPARE(QFileInfo(caminho).lastModified(), alteradoEm);
        // The seq of the stored batch is sent as the starting point.
        QCOMPARE(falso.pedidos(f).back().valorConsulta("desde"), QStringLiteral("10"));

        // A lower seq replaces the stored batch.
        falso.responderJson(f, Json::parse(R"({"v":1,"seq":3,"linhas":[["m","b",2,2,1,5]]})"));
        lote = aguardar(cliente.descarregarLote("L"));
        QCOMPARE(lote->seq, 3);
        // One row and not two: the old "m|a" is gone, so the batch was replaced and not merged.
        QCOMPARE(lote->linhas.tamanho(), 1);
        QVERIFY(lote->linhas.linha("m|b"));

        // Without "v": no batch at all, even with one stored.
        falso.responderJson(f, Json::parse(R"({"seq":3})"));
        QVERIFY(!aguardar(cliente.descarregarLote("L")));

        // A file address that is not https is refused: the stored batch stands.
        falso.responderJson(f, Json{{"v", 1}, {"ficheiro", "http://example.invalid/x.gz"}});
        // The pattern must be set before the call that logs. Qt Test fails the test if the message
        // does not come, so this also checks that the refusal is logged.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("DiduZivo: índice TMDB da lista indisponível.*"));
        lote = aguardar(cliente.descarregarLote("L"));
        QVERIFY(lote);
        // Seq 3 is still on disk, so the reply without "v" did not remove the stored batch.
        QCOMPARE(lote->seq, 3);

        // A service failure is logged and gives the stored batch.
        falso.responderErro(f, QStringLiteral("erro"), 500);
        // Each ignoreMessage() covers one message only, so it is set again for this failure.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("DiduZivo: índice TMDB da lista indisponível.*"));
        lote = aguardar(cliente.descarregarLote("L"));
        QVERIFY(lote);
        QCOMPARE(lote->seq, 3);
    }
};

// No display is needed: the program runs on a QCoreApplication, which also gives the network calls
// their event loop.
QTEST_GUILESS_MAIN(TesteIndiceTmdb)
#include "teste_indice_tmdb.moc"
