// The local database file: creation at version 8, upgrades from the older
// versions with their rows kept, a file that is not a database, reopening, the
// sign-out clean-ups and the storage figures.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "core/armazenamento.h"
#include "core/base_dados.h"
#include "core/tabelas_cache.h"

#include <QFile>
#include <QDir>
#include <QTest>
#include <sqlite3.h>

using namespace zuna;
using zuna::teste::aguardar;
using zuna::teste::AmbienteTeste;

namespace {

QString caminhoBd(const AmbienteTeste &ambiente) {
    return ambiente.raiz() + QStringLiteral("/diduzivo_sync.db");
}

// Builds a file as an older version left it, with the raw C API.
void criarFicheiroAntigo(const QString &caminho, int versao, const QStringList &sql) {
    sqlite3 *bd = nullptr;
    QCOMPARE(sqlite3_open(caminho.toUtf8().constData(), &bd), SQLITE_OK);
    for (const auto &s : sql) {
        char *erro = nullptr;
        const int codigo = sqlite3_exec(bd, s.toUtf8().constData(), nullptr, nullptr, &erro);
        QVERIFY2(codigo == SQLITE_OK, erro);
    }
    const QByteArray versaoSql = "PRAGMA user_version = " + QByteArray::number(versao);
    sqlite3_exec(bd, versaoSql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(bd);
}

QStringList tabelas(std::shared_ptr<BaseDados> bd) {
    return aguardar(bd->executar([](Ligacao &l) {
        QStringList nomes;
        Instrucao ler(l.bruta(),
                      QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (ler.avancar()) {
            nomes.append(ler.texto(0));
        }
        return nomes;
    }));
}

qint64 contar(std::shared_ptr<BaseDados> bd, const QString &tabela) {
    return aguardar(bd->executar([tabela](Ligacao &l) {
        return l.lerInteiro(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).value_or(-1);
    }));
}

qint64 versao(std::shared_ptr<BaseDados> bd) {
    return aguardar(bd->executar(
        [](Ligacao &l) { return l.lerInteiro(QStringLiteral("PRAGMA user_version")).value_or(-1); }));
}

const QStringList oitoTabelas{"amostras_fichas", "detalhes",   "fichas_adiadas", "legendas",
                              "listagens",       "resolucoes", "snapshots",      "trending"};

const QString resolucoesV4 = QStringLiteral("CREATE TABLE resolucoes (conta TEXT NOT NULL, id TEXT NOT NULL, "
                                            "assinatura TEXT NOT NULL, tmdb_id INTEGER, "
                                            "PRIMARY KEY (conta, id))");

} // namespace

class TesteBaseDados : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteTeste> ambiente_;

private Q_SLOTS:
    void init() {
        ambiente_ = std::make_unique<AmbienteTeste>();
        definirPastaBaseDados(ambiente_->raiz());
    }
    void cleanup() {
        aguardar(fecharBaseDados());
        definirPastaBaseDados(QString());
        ambiente_.reset();
    }

    void baseNovaTemOitoTabelasEVersao8() {
        auto bd = aguardar(abrirBaseDados());
        QCOMPARE(bd->caminho(), caminhoBd(*ambiente_));
        QCOMPARE(versao(bd), 8);
        QCOMPARE(tabelas(bd), oitoTabelas);
        // Attempts default to 0 for rows written without them.
        aguardar(bd->executar([](Ligacao &l) {
            l.executar(
                QStringLiteral("INSERT INTO resolucoes (conta, id, assinatura) VALUES ('a', 'x', 's')"));
        }));
        const auto linhas = aguardar(lerResolucoes(bd, QStringLiteral("a")));
        QCOMPARE(linhas.value(QStringLiteral("x")), (LinhaResolucao{QStringLiteral("s"), 0, {}, {}}));
        // The fast home's table appears at its first use only.
        QVERIFY(aguardar(lerHomeRapida(bd, QStringLiteral("a"))).isEmpty());
        QVERIFY(tabelas(bd).contains(QStringLiteral("home_rapida_partes")));
    }

    void abreUmaVezEReabreDepoisDeFechada() {
        auto t1 = abrirBaseDados();
        auto t2 = abrirBaseDados();
        auto a = aguardar(std::move(t1));
        auto b = aguardar(std::move(t2));
        QCOMPARE(a.get(), b.get());
        aguardar(a->fechar());
        QVERIFY(!a->utilizavel());
        QVERIFY_THROWS_EXCEPTION(ErroBaseDados, aguardar(a->executar([](Ligacao &) {})));
        auto c = aguardar(abrirBaseDados());
        QVERIFY(c.get() != a.get());
        QCOMPARE(versao(c), 8);
        // A folder that does not exist yet is made.
        aguardar(fecharBaseDados());
        definirPastaBaseDados(ambiente_->raiz() + QStringLiteral("/nova/pasta"));
        auto d = aguardar(abrirBaseDados());
        QCOMPARE(d->caminho(), ambiente_->raiz() + QStringLiteral("/nova/pasta/diduzivo_sync.db"));
        QCOMPARE(versao(d), 8);
    }

    // The database and its folder are the user's alone, a file left readable by
    // an older version included.
    void ficheiroEPastaSoDoUtilizador() {
        const QString pasta = ambiente_->raiz() + QStringLiteral("/privada");
        QDir().mkpath(pasta);
        QFile antigo(pasta + QStringLiteral("/diduzivo_sync.db-wal"));
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        antigo.close();
        QVERIFY(antigo.setPermissions(antigo.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup));
        aguardar(fecharBaseDados());
        definirPastaBaseDados(pasta);
        auto bd = aguardar(abrirBaseDados());
        aguardar(bd->executar([](Ligacao &l) { l.executar(QStringLiteral("CREATE TABLE t (x)")); }));
        const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QStringList ficheiros = QDir(pasta).entryList(QDir::Files);
        QVERIFY(ficheiros.contains(QStringLiteral("diduzivo_sync.db")));
        for (const QString &f : ficheiros) {
            QVERIFY2(!(QFile::permissions(pasta + u'/' + f) & outros), qPrintable(f));
        }
        QCOMPARE(QFile::permissions(pasta) & outros, QFileDevice::Permissions());
    }

    void atualizaVersoesAntigas_data() {
        QTest::addColumn<int>("versaoAntiga");
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QStringList>("esperadas");
        QTest::addColumn<qint64>("snapshotsMantidos");

        const QString snapshotsAntigos = QStringLiteral(
            "CREATE TABLE snapshots (conta TEXT NOT NULL, parte INTEGER NOT NULL, fingerprint TEXT NOT NULL, "
            "meta_versao INTEGER NOT NULL, saved_at INTEGER NOT NULL, json TEXT NOT NULL, PRIMARY KEY "
            "(conta, parte))");
        const QString umSnapshot = QStringLiteral("INSERT INTO snapshots VALUES ('a', 0, 'f', 9, 1, '{}')");
        const QStringList comuns{
            resolucoesV4,
            QStringLiteral("INSERT INTO resolucoes VALUES ('a', 't1', 's1', 42)"),
            QStringLiteral("CREATE TABLE titulos (id TEXT)"),
            QStringLiteral("CREATE TABLE detalhes (chave TEXT PRIMARY KEY, json TEXT NOT NULL, "
                           "meta_versao INTEGER NOT NULL, obtido_em INTEGER NOT NULL)"),
            QStringLiteral("INSERT INTO detalhes VALUES ('k', '{}', 4, 1)"),
            snapshotsAntigos,
            umSnapshot};
        // Below 2 the old snapshots go; below 4 the titles table goes.
        QTest::newRow("v1") << 1 << comuns << oitoTabelas << qint64(0);
        QTest::newRow("v3") << 3 << comuns << oitoTabelas << qint64(1);
        QStringList v4 = comuns;
        v4.removeAt(2); // no titles table from version 4 on
        QTest::newRow("v4") << 4 << v4 << oitoTabelas << qint64(1);
    }
    void atualizaVersoesAntigas() {
        QFETCH(int, versaoAntiga);
        QFETCH(QStringList, sql);
        QFETCH(QStringList, esperadas);
        QFETCH(qint64, snapshotsMantidos);
        criarFicheiroAntigo(caminhoBd(*ambiente_), versaoAntiga, sql);
        auto bd = aguardar(abrirBaseDados());
        QCOMPARE(versao(bd), 8);
        QCOMPARE(tabelas(bd), esperadas);
        QCOMPARE(contar(bd, QStringLiteral("snapshots")), snapshotsMantidos);
        QCOMPARE(contar(bd, QStringLiteral("detalhes")), 1);
        // The old resolution gained the attempt columns: 0 attempts, no last attempt.
        const auto linhas = aguardar(lerResolucoes(bd, QStringLiteral("a")));
        QCOMPARE(linhas.value(QStringLiteral("t1")), (LinhaResolucao{QStringLiteral("s1"), 0, 42, {}}));
        aguardar(gravarResolucoes(bd, QStringLiteral("a"),
                                  {{QStringLiteral("t2"), LinhaResolucao{QStringLiteral("s2"), 3, {}, 99}}}));
        QCOMPARE(aguardar(lerResolucoes(bd, QStringLiteral("a"))).value(QStringLiteral("t2")).ultimaTentativa,
                 99);
    }

    void versoes5a7SoGanhamTabelasEmFalta_data() {
        QTest::addColumn<int>("versaoAntiga");
        QTest::newRow("v5") << 5;
        QTest::newRow("v6") << 6;
        QTest::newRow("v7") << 7;
    }
    void versoes5a7SoGanhamTabelasEmFalta() {
        QFETCH(int, versaoAntiga);
        criarFicheiroAntigo(
            caminhoBd(*ambiente_), versaoAntiga,
            {QStringLiteral(
                 "CREATE TABLE legendas (chave TEXT PRIMARY KEY, texto TEXT NOT NULL, usado_em INTEGER "
                 "NOT NULL)"),
             QStringLiteral("INSERT INTO legendas VALUES ('l', 'texto', 5)"),
             QStringLiteral(
                 "CREATE TABLE resolucoes (conta TEXT NOT NULL, id TEXT NOT NULL, assinatura TEXT NOT "
                 "NULL, tmdb_id INTEGER, tentativas INTEGER NOT NULL DEFAULT 0, ultima_tentativa INTEGER, "
                 "PRIMARY KEY (conta, id))"),
             QStringLiteral("INSERT INTO resolucoes VALUES ('a', 't', 's', 7, 2, 1000)")});
        auto bd = aguardar(abrirBaseDados());
        QCOMPARE(versao(bd), 8);
        QCOMPARE(tabelas(bd), oitoTabelas);
        QCOMPARE(aguardar(CacheLegendas().ler(QStringLiteral("l"))), QStringLiteral("texto"));
        QCOMPARE(aguardar(lerResolucoes(bd, QStringLiteral("a"))).value(QStringLiteral("t")),
                 (LinhaResolucao{QStringLiteral("s"), 2, 7, 1000}));
    }

    void versaoFuturaNaoMudaTabelas() {
        criarFicheiroAntigo(caminhoBd(*ambiente_), 9, {QStringLiteral("CREATE TABLE outra (x INTEGER)")});
        auto bd = aguardar(abrirBaseDados());
        QCOMPARE(versao(bd), 8);
        QCOMPARE(tabelas(bd), QStringList{QStringLiteral("outra")});
    }

    void homeRapidaAntigaSaiNoPrimeiroUso() {
        criarFicheiroAntigo(caminhoBd(*ambiente_), 7,
                            {QStringLiteral("CREATE TABLE home_rapida (json TEXT)")});
        auto bd = aguardar(abrirBaseDados());
        QVERIFY(tabelas(bd).contains(QStringLiteral("home_rapida")));
        aguardar(lerHomeRapida(bd, QStringLiteral("a")));
        QVERIFY(!tabelas(bd).contains(QStringLiteral("home_rapida")));
    }

    void ficheiroQueNaoEBaseDadosFalhaSemEstragar() {
        const QByteArray lixo = QByteArray("isto não é uma base de dados").repeated(200);
        {
            QFile f(caminhoBd(*ambiente_));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(lixo);
        }
        QVERIFY_THROWS_EXCEPTION(ErroBaseDados, aguardar(abrirBaseDados()));
        // Callers that never raise report nothing found and carry on.
        QCOMPARE(aguardar(CacheLegendas().ler(QStringLiteral("x"))), std::nullopt);
        QCOMPARE(aguardar(CacheLegendas().existe(QStringLiteral("x"))), false);
        aguardar(CacheLegendas().guardar(QStringLiteral("x"), QStringLiteral("y")));
        aguardar(gravarHomeRapida(QStringLiteral("a"), {ObjetoJson{{"id", 1}}}));
        aguardar(apagarCatalogoGuardado());
        {
            QFile f(caminhoBd(*ambiente_));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), lixo);
        }
        // Once the file is gone a later call opens a fresh database.
        QVERIFY(QFile::remove(caminhoBd(*ambiente_)));
        QCOMPARE(versao(aguardar(abrirBaseDados())), 8);
    }

    void saidaDaContaApagaSoOCatalogo() {
        auto bd = aguardar(abrirBaseDados());
        aguardar(bd->executar([](Ligacao &l) {
            garantirTabelaHomeRapida(l);
            for (const char *sql : {
                     "INSERT INTO detalhes VALUES ('k', '{}', 4, 1)",
                     "INSERT INTO resolucoes VALUES ('a', 't', 's', 1, 0, NULL)",
                     "INSERT INTO snapshots VALUES ('a', 0, 'f', 9, 1, '{}')",
                     "INSERT INTO snapshots VALUES ('b', 0, 'f', 9, 1, '{}')",
                     "INSERT INTO trending VALUES ('movie', '[1]', 1)",
                     "INSERT INTO legendas VALUES ('l', 't', 1)",
                     "INSERT INTO listagens VALUES ('f', 0, 1, 1, '{}')",
                     "INSERT INTO fichas_adiadas VALUES ('a', 'i', 'm', NULL)",
                     "INSERT INTO amostras_fichas VALUES ('f', 'movie', 1, 1, 1)",
                     "INSERT INTO home_rapida_partes VALUES ('a', 0, 9, '[]')",
                     "INSERT INTO home_rapida_partes VALUES ('b', 0, 9, '[]')",
                 }) {
                l.executar(QString::fromLatin1(sql));
            }
        }));
        aguardar(apagarSnapshotDaConta(QStringLiteral("a")));
        QCOMPARE(contar(bd, QStringLiteral("snapshots")), 1);
        QCOMPARE(contar(bd, QStringLiteral("home_rapida_partes")), 1);
        aguardar(limparResolucoes());
        QCOMPARE(contar(bd, QStringLiteral("resolucoes")), 0);
        QCOMPARE(contar(bd, QStringLiteral("fichas_adiadas")), 0);
        QCOMPARE(contar(bd, QStringLiteral("listagens")), 1);

        aguardar(apagarCatalogoGuardado());
        for (const auto *t : {"snapshots", "home_rapida_partes", "resolucoes", "listagens", "fichas_adiadas",
                              "amostras_fichas"}) {
            QCOMPARE(contar(bd, QString::fromLatin1(t)), 0);
        }
        for (const auto *t : {"detalhes", "trending", "legendas"}) {
            QCOMPARE(contar(bd, QString::fromLatin1(t)), 1);
        }
    }

    void figurasDeArmazenamento() {
        auto bd = aguardar(abrirBaseDados());
        auto figuras = aguardar(lerEstatisticasBaseDados(bd));
        QCOMPARE(figuras.size(), 5);
        const QStringList nomes{"detalhes", "snapshots", "resolucoes", "trending", "ficheiro"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(figuras[i], (FiguraArmazenamento{0, 0, std::nullopt, nomes[i]}));
        }
        QCOMPARE(figuras[4].nome, QStringLiteral("ficheiro"));
        QVERIFY(figuras[4].linhas > 0);
        QCOMPARE(figuras[4].detalhe, QStringLiteral("delete"));

        // Sizes count characters of JSON text, in whole megabytes.
        aguardar(bd->executar([](Ligacao &l) {
            l.executar(QStringLiteral("INSERT INTO detalhes VALUES ('k', ?, 4, 1)"),
                       {QString(3 * 1'048'576 + 10, u'x')});
        }));
        figuras = aguardar(lerEstatisticasBaseDados(bd));
        QCOMPARE(figuras[0], (FiguraArmazenamento{1, 3, std::nullopt, QStringLiteral("detalhes")}));
        QCOMPARE(figuras[4].megabytes,
                 figuras[4].linhas * aguardar(bd->executar([](Ligacao &l) {
                     return l.lerInteiro(QStringLiteral("PRAGMA page_size")).value_or(0);
                 })) /
                     1'048'576);
    }
};

QTEST_GUILESS_MAIN(TesteBaseDados)
#include "teste_base_dados.moc"
