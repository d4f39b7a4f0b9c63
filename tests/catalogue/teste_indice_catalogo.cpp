// The shared title index in a catalogue load: batch rows settling pending
// groups (against the fake account service), rows queued after a slice, and
// clearing the device's TMDB data.
#include "account/cliente_conta.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/estado_ligacao.h"
#include "catalogue/indice_no_catalogo.h"
#include "catalogue/tmdb_guardado.h"
#include "core/base_dados.h"

#include "aguardar.h"
#include "ambiente_teste.h"
#include "cliente_fonte_teste.h"
#include "servico_conta_falso.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;
using Json = nlohmann::ordered_json;

namespace {

// Each source id becomes one entry, and each entry carries the same tmdbPainel, so a value there
// stands for a panel that already names the work. The year is fixed at 1999, which is why the
// settled resolution below has the signature "matrix::1999::". The group's third field stays
// empty.
GrupoPendenteIndice grupoFilme(const QString &id, const QString &chave, const QString &nome, QStringList fontes,
                               std::optional<qint64> tmdbPainel = std::nullopt) {
    GrupoFilmes g;
    g.chave = chave;
    g.titulo = nome;
    g.ano = 1999;
    for (const QString &f : fontes) {
        FilmeListagem e;
        e.idFonte = f;
        e.tmdbId = tmdbPainel;
        g.entradas.push_back(e);
    }
    return {id, g, std::nullopt};
}

// The day is a count of whole days, not a timestamp: the checks below multiply it by 86'400'000 to
// get the milliseconds of ultimaTentativa. An empty id makes the row a negation.
LinhaIndicePtr linha(const QString &chave, OrigemIndice origem, std::optional<qint64> id, qint64 dia) {
    return std::make_shared<const LinhaIndice>(LinhaIndice{TipoIndice::filme, chave, id, origem, 1, dia});
}

} // namespace

// Each test runs in an environment of its own, made by init and dropped by cleanup. Tests that
// need provider lists pass their controller through prepararFornecedor first.
class TesteIndiceCatalogo : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteTeste> ambiente_;

    // Gives the controller its storage, then the index folder, and only then the lists. The folder
    // is the environment's root, where aplicarNaCarga later looks for the batch of L1. The device
    // id passed here is the one the fake service must receive back as device_id.
    void prepararFornecedor(ControladorCatalogo &c, const QStringList &listas) {
        EstadoLigacao::de(c, &ambiente_->armazem());
        QList<FonteDaConta> contas;
        for (const QString &l : listas) {
            contas.push_back(FonteDaConta{.id = l, .doProvider = true});
        }
        // This source is not marked doProvider, so the index must neither ask for it nor keep rows
        // for it.
        contas.push_back(FonteDaConta{.id = "propria"});
        OpcoesIndiceTmdb o;
        o.pasta = ambiente_->raiz();
        AcessoPartesCatalogo::indiceTmdb(c).definirOpcoes(o);
        definirListasDoFornecedor(c, "zna-windows-9c1d", contas);
    }

private Q_SLOTS:
    void init() { ambiente_ = std::make_unique<AmbienteTeste>(); }
    void cleanup() {
        // The database is closed, and the closing awaited, while the environment still exists;
        // dropping ambiente_ first would take it from under an open database.
        aguardar(fecharBaseDados());
        ambiente_.reset();
    }

    // Covers the pure step from index rows to resolutions, with no service or controller.
    // Candidates share keys but differ in the lists they come from, so the same key can end in an
    // id, a negation or nothing.
    void linhasViramResolucoes() {
        const qint64 hoje = 20000;
        QHash<QString, std::shared_ptr<LoteIndiceTmdb>> lotes;
        lotes.insert("L1", std::make_shared<LoteIndiceTmdb>(
                               std::vector<LinhaIndicePtr>{linha("a", OrigemIndice::negacao, std::nullopt, hoje - 3),
                                                           linha("b", OrigemIndice::pesquisa, 77, hoje),
                                                           linha("c", OrigemIndice::negacao, std::nullopt, hoje - 90)},
                               1));
        lotes.insert("L2", std::make_shared<LoteIndiceTmdb>(
                               std::vector<LinhaIndicePtr>{linha("a", OrigemIndice::ficha, 603, hoje)}, 1));
        lotes.insert("L3", std::make_shared<LoteIndiceTmdb>(
                               std::vector<LinhaIndicePtr>{linha("b", OrigemIndice::negacao, std::nullopt, hoje - 1)}, 1));
        // The last field gives the lists to consult, in order. The first and last candidates both
        // have key "a", but only the first can see L2 and its id 603.
        const QList<CandidatoIndice> candidatos{{"xmL1:1", "a", TipoIndice::filme, "A", 1999, {"L1", "L2"}},
                                                {"xmL1:5", "b", TipoIndice::filme, " B ", 1999, {"L1", "L3"}},
                                                {"xmL1:2", "b", TipoIndice::filme, "B", 1999, {"L1"}},
                                                {"xmL1:3", "c", TipoIndice::filme, "C", std::nullopt, {"L1"}},
                                                {"xmL1:4", "a", TipoIndice::filme, "A", 1999, {"L1"}}};
        // The set holds ids that panels give to other works. Id 77, which L1 has for "b" from a
        // search, is therefore ignored: the candidate with L1 alone gets nothing, and the one that
        // also has L3 falls to that list's negation.
        const auto r = resolucoesDoIndicePartilhado(candidatos, lotes, {77}, hoje);
        // An id in a later list beats a negation in an earlier one.
        QCOMPARE(*r.value("xmL1:1").tmdbId, 603);
        QCOMPARE(r.value("xmL1:1").assinatura, QStringLiteral("a::1999::"));
        QVERIFY(!r.value("xmL1:1").ultimaTentativa);
        // A search's id that a panel gives to another work does not count; an old negation neither.
        QVERIFY(!r.contains("xmL1:2"));
        // ...and a later list's negation is used in its place (the name trimmed and lower-cased).
        QVERIFY(!r.value("xmL1:5").tmdbId);
        // The negation's day becomes the time of the last attempt: day 19999 times 86'400'000
        // gives 1'727'913'600'000 ms.
        QCOMPARE(*r.value("xmL1:5").ultimaTentativa, (hoje - 1) * 86'400'000LL);
        QCOMPARE(r.value("xmL1:5").assinatura, QStringLiteral("b::1999::"));
        // The row for "c" is 90 days old and gives no resolution, while the one for "a", 3 days
        // old, still counts for the candidate below.
        QVERIFY(!r.contains("xmL1:3"));
        QVERIFY(!r.value("xmL1:4").tmdbId);
        QCOMPARE(*r.value("xmL1:4").ultimaTentativa, (hoje - 3) * 86'400'000LL);
    }

    void aplicarNaCarga() {
        ServicoContaFalso falso;
        // One row gives "matrix" the id 603 and the other leaves "z" without an id. The seq 9 must
        // be found again in the batch the controller keeps.
        falso.responderJson("account-indice-tmdb",
                            Json::parse(R"({"v":1,"seq":9,"linhas":[["m","matrix",603,2,1,20000],["m","z",null,1,1,99999]]})"));
        ControladorCatalogo c;
        c.ligarDependencias(
            {.clienteConta = std::make_shared<ClienteConta>(OpcoesClienteConta{falso.endereco()})});
        // The same text is the key under which carregarResolucoes reads the saved resolutions back
        // at the end.
        c.definirChaveConta("L1+propria");
        prepararFornecedor(c, {"L1"});
        aguardar(proximaVolta());
        // Group xmL1:3 has the same key as the first but is left out here, so it must get no
        // resolution even though the index has a row for it.
        AcessoPartesCatalogo::afinacao(c).definirPorAfinar({"xmL1:1", "xmL1:2", "xmL1:4"});
        AplicacaoIndice a;
        a.geracao = c.geracao();
        a.idioma = "pt-PT";
        a.resolucoes = std::make_shared<QHash<QString, ResolucaoTmdb>>();
        // Already resolved to id 1. The index offers 603 for the same key, and the value must
        // still be 1 after the call.
        a.resolucoes->insert("xmL1:4", ResolucaoTmdb{"matrix::1999::", 1, {}, 0, {}}); // settled
        a.metricas = std::make_shared<MetricasSincronizacao>();
        a.pendentes = {grupoFilme("xmL1:1", "matrix", "Matrix", {"L1"}),
                       grupoFilme("xmL1:2", "z", "Z", {"L1"}),
                       grupoFilme("xmL1:3", "matrix", "Matrix", {"L1"}),          // no longer pending
                       grupoFilme("xmL1:4", "matrix", "Matrix", {"L1"}),
                       grupoFilme("xmpropria:5", "matrix", "Matrix", {"propria"}), // not a provider list
                       grupoFilme("xmL1:6", "matrix", "Matrix", {"L1"}, 603)};    // the panel gives an id
        // Of the six groups, the first gets 603 and the second a negation with an attempt time.
        // The fourth keeps what it had and the others add nothing, so the map ends with three
        // resolutions.
        aguardar(aplicarIndicePartilhado(&c, a));
        QCOMPARE(*a.resolucoes->value("xmL1:1").tmdbId, 603);
        QVERIFY(!a.resolucoes->value("xmL1:2").tmdbId);
        QVERIFY(a.resolucoes->value("xmL1:2").ultimaTentativa);
        QCOMPARE(*a.resolucoes->value("xmL1:4").tmdbId, 1);
        QCOMPARE(a.resolucoes->size(), 3);
        QCOMPARE(a.metricas->idsDoIndice, 1);
        QCOMPARE(a.metricas->negacoesDoIndice, 1);
        // Storage holds two resolutions while the map holds three: the one put in the map
        // beforehand is not written by this step.
        QCOMPARE(aguardar(carregarResolucoes("L1+propria")).size(), 2);
        const auto gets = falso.pedidos("account-indice-tmdb");
        QCOMPARE(gets.size(), 1);
        QCOMPARE(gets[0].valorConsulta("lista_id"), QStringLiteral("L1"));
        QCOMPARE(gets[0].valorConsulta("device_id"), QStringLiteral("zna-windows-9c1d"));
        QCOMPARE(c.indiceTmdbPartilhado()->lote("L1")->seq, 9);
        QVERIFY(QFile::exists(QDir(ambiente_->raiz()).filePath("indice_tmdb_L1.json")));
    }

    // Follows a finished slice into the queues of rows waiting to be sent, one queue for each
    // provider list.
    void linhasDaFatia() {
        ControladorCatalogo c;
        prepararFornecedor(c, {"L1", "L2"});
        // The first group lies in both provider lists and gives one row to each. The second has an
        // id from its panel and no resolution, so L1 ends with one row, not two.
        const QList<GrupoPendenteIndice> fatia{grupoFilme("xmL1:1", "a", "A", {"L1", "L2", "propria"}),
                                               grupoFilme("xmL1:2", "b", "B", {"L1"}, 55),
                                               grupoFilme("xmL1:3", "c", "C", {"L1"}),
                                               grupoFilme("xmpropria:4", "d", "D", {"propria"})};
        QHash<QString, ResolucaoTmdb> resolucoes{{"xmL1:1", ResolucaoTmdb{"s", 603, {}, 0, {}}},
                                                 {"xmL1:3", ResolucaoTmdb{"s", 9, {}, 0, {}}}};
        porNaFilaIndice(c, fatia,
                        {{"xmL1:1", OrigemIndice::pesquisa},
                         {"xmL1:2", OrigemIndice::ficha},
                         {"xmL1:3", OrigemIndice::negacao}, // an id with a negation: no row
                         {"xmpropria:4", OrigemIndice::negacao}},
                        resolucoes);
        const auto indice = c.indiceTmdbPartilhado();
        QCOMPARE(indice->pendentes("L1")->tamanho(), 1);
        QCOMPARE(indice->pendentes("L2")->tamanho(), 1);
        // Rows are looked up by type and group key, here "m|a". The id 603 comes from the
        // resolutions, not from the group.
        QCOMPARE(*indice->pendentes("L2")->linha("m|a")->tmdbId, 603);
        // A source outside the provider lists gets no queue at all, rather than an empty one.
        QVERIFY(!indice->pendentes("propria"));
    }

    void limparDados() {
        ControladorCatalogo c;
        OpcoesIndiceTmdb o;
        o.pasta = ambiente_->raiz();
        AcessoPartesCatalogo::indiceTmdb(c).definirOpcoes(o);
        const QString ficheiro = QDir(o.pasta).filePath("indice_tmdb_envio_L1.json");
        QFile f(ficheiro);
        // Opening for writing and closing at once leaves an empty file, which is enough because
        // only its existence is checked.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // With no source in the controller the clearing reports false and leaves the file in
        // place. Once a client for L1 is added, the same call removes both the file and the
        // resolutions saved under "L1".
        QVERIFY(!aguardar(limparDadosTmdb(&c)));
        QVERIFY(QFile::exists(ficheiro));
        AcessoPartesCatalogo::fontes(c).juntarCliente("L1", std::make_shared<ClienteEnderecos>("http://p"));
        aguardar(gravarResolucoesEDetalhes("L1", {{"xmL1:1", ResolucaoTmdb{"s", 1, {}, 0, {}}}}, "pt-PT"));
        QVERIFY(aguardar(limparDadosTmdb(&c)));
        QVERIFY(!QFile::exists(ficheiro));
        QVERIFY(aguardar(carregarResolucoes("L1")).isEmpty());
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TesteIndiceCatalogo)
#include "teste_indice_catalogo.moc"
