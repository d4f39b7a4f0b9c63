// The cache tables at their limits: part sizes and counts, format stamps,
// transactions that keep the old rows, the subtitle cache's 60 rows, the
// 900-key detail lookups, and the paged readers.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "core/armazenamento.h"
#include "core/tabelas_cache.h"
#include "relogio_teste.h"
#include "utilitarios_teste.h"

#include <QTest>
#include <limits>
#include <sqlite3.h>
#include <stdexcept>

using namespace zuna;
using zuna::teste::aguardar;
using zuna::teste::AmbienteTeste;
using zuna::teste::RelogioTeste;

namespace {

// The size must be at least 8: a smaller one turns negative and becomes a huge size_t. A request
// for 10 gives two x's, {"t":"xx"}.
ObjetoJson itemDeTamanho(qsizetype caracteres) {
    // {"t":"xxx"} is 8 characters around the text.
    return ObjetoJson{{"t", std::string(static_cast<size_t>(caracteres - 8), 'x')}};
}

// Runs the query on the database's connection and waits for it. A query that yields no value gives
// -1, which no COUNT can be mistaken for.
qint64 contar(std::shared_ptr<BaseDados> bd, const QString &sql, const QVariantList &valores = {}) {
    return aguardar(
        bd->executar([sql, valores](Ligacao &l) { return l.lerInteiro(sql, valores).value_or(-1); }));
}

// Writes rows behind the back of the cache functions, to make states they would not store
// themselves: old stamps, gaps, broken JSON.
void executar(std::shared_ptr<BaseDados> bd, const QString &sql, const QVariantList &valores = {}) {
    aguardar(bd->executar([sql, valores](Ligacao &l) { l.executar(sql, valores); }));
}

// Callback for sqlite3_trace_v2: with SQLITE_TRACE_STMT the last argument is the text of the
// statement about to run, and contexto is the pointer given at registration, here the caller's
// counter. The 32 characters compared are the whole prefix, so the rest of the statement may vary.
int contarConsultasDetalhes(unsigned, void *contexto, void *, void *texto) {
    if (qstrncmp(static_cast<const char *>(texto), "SELECT chave, json FROM detalhes", 32) == 0) {
        ++*static_cast<int *>(contexto);
    }
    return 0;
}

} // namespace

// The slots share no data: init() and cleanup() run around each one, and around each row of a
// data-driven one, with a fresh environment and database.
class TesteTabelasCache : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteTeste> ambiente_;
    std::shared_ptr<BaseDados> bd_;

private Q_SLOTS:
    void init() {
        ambiente_ = std::make_unique<AmbienteTeste>();
        definirPastaBaseDados(ambiente_->raiz());
        bd_ = aguardar(abrirBaseDados());
    }
    // Undoes init() backwards: the slot's own handle goes before the database is closed, and the
    // environment, which holds the folder, goes last. Qt calls this after a failed slot as well.
    void cleanup() {
        bd_.reset();
        aguardar(fecharBaseDados());
        definirPastaBaseDados(QString());
        ambiente_.reset();
    }

    void homeRapidaCortaEmPartes_data() {
        QTest::addColumn<QList<qsizetype>>("tamanhos");
        QTest::addColumn<QList<int>>("itensPorParte");
        QTest::newRow("200k+100k") << QList<qsizetype>{200'000, 100'000} << QList<int>{1, 1};
        // Exactly at the limit: "[" + 131,070 + 131,071 + 2 = 262,144 still fits.
        QTest::newRow("no limite") << QList<qsizetype>{131'070, 131'071} << QList<int>{2};
        // One character more makes 262,145, and the second item opens a new part.
        QTest::newRow("um acima") << QList<qsizetype>{131'070, 131'072} << QList<int>{1, 1};
        // An item over the limit is kept, alone in its part. The two small ones would fit together
        // but are not joined across it, so the items keep their order.
        QTest::newRow("item gigante sozinho") << QList<qsizetype>{10, 300'000, 10} << QList<int>{1, 1, 1};
        // At most 24 parts come out; the 25th item is dropped, not squeezed into the last part.
        QTest::newRow("25 gigantes dao 24") << QList<qsizetype>(25, 262'145) << QList<int>(24, 1);
        QTest::newRow("vazio") << QList<qsizetype>{} << QList<int>{};
    }
    void homeRapidaCortaEmPartes() {
        QFETCH(QList<qsizetype>, tamanhos);
        QFETCH(QList<int>, itensPorParte);
        std::vector<ObjetoJson> itens;
        for (auto t : tamanhos) {
            itens.push_back(itemDeTamanho(t));
        }
        const QStringList partes = partirHomeRapida(itens);
        QCOMPARE(partes.size(), itensPorParte.size());
        for (int i = 0; i < partes.size(); ++i) {
            const auto lista = nlohmann::json::parse(partes[i].toStdString());
            QCOMPARE(static_cast<int>(lista.size()), itensPorParte[i]);
            // A part with one item may pass the limit, as a giant item is not split; with two or
            // more it must not.
            if (itensPorParte[i] > 1) {
                QVERIFY(partes[i].size() <= limitesCache::caracteresPorParte);
            }
        }
    }

    void homeRapidaGravaLeESubstitui() {
        const auto conta = QStringLiteral("f1+f2");
        aguardar(gravarHomeRapida(conta, {itemDeTamanho(200'000), itemDeTamanho(100'000)}));
        auto partes = aguardar(lerHomeRapida(bd_, conta));
        QCOMPARE(partes.size(), 2);
        QCOMPARE(partes[1].size(), 100'002);
        // An empty list keeps the old parts.
        aguardar(gravarHomeRapida(conta, {}));
        QCOMPARE(aguardar(lerHomeRapida(bd_, conta)).size(), 2);
        // The new list fits in one part, and the old part 1 has to go with it: left behind, it
        // would be read as the second part of this list.
        aguardar(gravarHomeRapida(conta, {ObjetoJson{{"id", 1}}}));
        QCOMPARE(aguardar(lerHomeRapida(bd_, conta)), QStringList{QStringLiteral("[{\"id\":1}]")});
        // A gap ends the read; rows of another stamp do not count.
        executar(bd_, QStringLiteral("INSERT INTO home_rapida_partes VALUES (?, 1, 9, '[2]')"), {conta});
        // Parts 0, 1 and 3 are now stored. The read stops at the missing 2, so part 3 stays out. 9
        // is the stamp the reader accepts.
        executar(bd_, QStringLiteral("INSERT INTO home_rapida_partes VALUES (?, 3, 9, '[4]')"), {conta});
        QCOMPARE(aguardar(lerHomeRapida(bd_, conta)).size(), 2);
        // With part 0 under another stamp the read ends before it starts, although part 1 still
        // carries 9.
        executar(bd_, QStringLiteral("UPDATE home_rapida_partes SET meta_versao = 8 WHERE parte = 0"));
        QVERIFY(aguardar(lerHomeRapida(bd_, conta)).isEmpty());
    }

    void snapshotSubstituiTodasAsPartes() {
        const auto conta = QStringLiteral("a");
        aguardar(bd_->transacao([conta](Ligacao &l) {
            gravarPartesSnapshot(l, conta, QStringLiteral("f1"), {"p0", "p1", "p2", "p3", "p4"}, 10);
        }));
        // The second set is shorter: p3 and p4 must go too, or readers would get two parts of the
        // old set after the new ones.
        aguardar(bd_->transacao([conta](Ligacao &l) {
            gravarPartesSnapshot(l, conta, QStringLiteral("f2"), {"n0", "n1", "n2"}, 20);
        }));
        QCOMPARE(aguardar(contarPartesSnapshot(bd_, conta)), 3);
        QCOMPARE(aguardar(lerParteSnapshot(bd_, conta, 2)), QStringLiteral("n2"));
        QCOMPARE(aguardar(lerParteSnapshot(bd_, conta, 3)), std::nullopt);
        QCOMPARE(contar(bd_, QStringLiteral(
                                 "SELECT COUNT(*) FROM snapshots WHERE fingerprint = 'f2' AND saved_at = "
                                 "20")),
                 3);
        // A row of an older format is neither read nor counted.
        executar(bd_, QStringLiteral("UPDATE snapshots SET meta_versao = 8 WHERE parte = 1"));
        QCOMPARE(aguardar(lerParteSnapshot(bd_, conta, 1)), std::nullopt);
        // The count goes by accepted rows, not by the highest part number: 0 and 2 are left, which
        // makes 2.
        QCOMPARE(aguardar(contarPartesSnapshot(bd_, conta)), 2);
    }

    void listagemFalhadaMantemAsPartesAntigas() {
        const auto fonte = QStringLiteral("f");
        aguardar(bd_->transacao([fonte](Ligacao &l) { gravarPartesListagem(l, fonte, {"a0", "a1"}, 1); }));
        // b0 is written before the throw. The exception undoes the whole transaction and then
        // reaches the awaiting caller, so both old parts are back, a1 included, which a one-part
        // set would have removed.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, aguardar(bd_->transacao([fonte](Ligacao &l) {
                                     gravarPartesListagem(l, fonte, {"b0"}, 2);
                                     throw std::runtime_error("a escrita parou a meio");
                                 })));
        QCOMPARE(aguardar(lerParteListagem(bd_, fonte, 0)), QStringLiteral("a0"));
        QCOMPARE(aguardar(lerParteListagem(bd_, fonte, 1)), QStringLiteral("a1"));
        executar(bd_, QStringLiteral("UPDATE listagens SET versao = 2 WHERE parte = 1"));
        QCOMPARE(aguardar(lerParteListagem(bd_, fonte, 1)), std::nullopt);
    }

    void lotesSoSubstituemAoConcluir_data() {
        QTest::addColumn<bool>("snapshot");
        QTest::newRow("snapshot") << true;
        QTest::newRow("listagem") << false;
    }
    void lotesSoSubstituemAoConcluir() {
        QFETCH(bool, snapshot);
        const auto chave = QStringLiteral("a");
        const auto tabela = snapshot ? GravacaoPartes::Tabela::snapshots : GravacaoPartes::Tabela::listagens;
        const QString nomeTabela = snapshot ? QStringLiteral("snapshots") : QStringLiteral("listagens");
        const QString colunaTempo = snapshot ? QStringLiteral("saved_at") : QStringLiteral("guardado_em");
        // One store, batch by batch; `ate` batches are stored, and the set is
        // concluded only when all of them are.
        auto gravar = [&](const QList<QList<QByteArray>> &lotes, qint64 quando, qsizetype ate = -1) {
            // Shared, because each transaction's lambda copies the pointer and all batches must go
            // through the same object: it carries the state of the set from one transaction to the
            // next.
            auto g = std::make_shared<GravacaoPartes>(tabela, chave, QStringLiteral("f"), quando);
            int primeira = 0;
            const qsizetype n = ate < 0 ? lotes.size() : ate;
            for (qsizetype i = 0; i < n; ++i) {
                const QList<QByteArray> lote = lotes.at(i);
                // Without `ate`, the last batch and concluir() share a transaction. With `ate`,
                // concluir() is not called at all, even if that many batches are the whole list.
                const bool ultimo = ate < 0 && i + 1 == lotes.size();
                // A transaction per batch: those already done stay committed when the store stops,
                // and that is the case the readers must cope with.
                aguardar(bd_->transacao([=](Ligacao &l) {
                    g->lote(l, lote, primeira);
                    if (ultimo) {
                        g->concluir(l, primeira + int(lote.size()));
                    }
                }));
                primeira += int(lote.size());
            }
            return g;
        };
        auto ler = [&](int parte) {
            return aguardar(snapshot ? lerParteSnapshot(bd_, chave, parte) : lerParteListagem(bd_, chave, parte));
        };
        // Counts all rows of the table, whatever their key or stamp, so that remains of a stopped
        // store would show. Table and column names go into the text because SQL cannot bind them;
        // the part number is bound.
        auto linhas = [&] { return contar(bd_, QStringLiteral("SELECT COUNT(*) FROM ") + nomeTabela); };
        auto tempoDa = [&](int parte) {
            return contar(bd_, QStringLiteral("SELECT %1 FROM %2 WHERE parte = ?").arg(colunaTempo, nomeTabela),
                          {parte});
        };

        // A first store that stops half-way leaves nothing a reader would take for a set.
        gravar({{"m0", "m1"}, {"m2"}}, 1, 1);
        // m0 and m1 were committed, yet without concluir() they are not a set a reader can see.
        QCOMPARE(ler(0), std::nullopt);

        auto g = gravar({{"v0", "v1"}, {"v2"}}, 5);
        QCOMPARE(g->escritas(), 3);
        QCOMPARE(ler(0), QStringLiteral("v0"));
        QCOMPARE(ler(2), QStringLiteral("v2"));

        // A store that stopped after some batches: the stored set is untouched.
        gravar({{"x0", "x1"}, {"x2", "x3"}}, 6, 1);
        QCOMPARE(ler(0), QStringLiteral("v0"));
        QCOMPARE(ler(1), QStringLiteral("v1"));
        QCOMPARE(ler(3), std::nullopt);

        // The same set again: nothing is written, the rows keep their time.
        g = gravar({{"v0", "v1"}, {"v2"}}, 7);
        QVERIFY(g->nadaMudou());
        QCOMPARE(g->escritas(), 0);
        QCOMPARE(tempoDa(1), 5);
        QCOMPARE(linhas(), 3);

        // One part changed: only it is written, and every row takes the new time.
        g = gravar({{"v0", "NOVO"}, {"v2"}}, 8);
        // escritas() counts parts whose content was written, not rows whose time was moved: 1
        // here, though all three rows get 8.
        QCOMPARE(g->escritas(), 1);
        QCOMPARE(ler(0), QStringLiteral("v0"));
        QCOMPARE(ler(1), QStringLiteral("NOVO"));
        QCOMPARE(ler(2), QStringLiteral("v2"));
        QCOMPARE(tempoDa(0), 8);
        QCOMPARE(tempoDa(2), 8);

        // The next store starts afresh: nothing of the stopped one comes in
        // with it, and a shorter set leaves no part behind.
        gravar({{"n0", "é😀"}, {}}, 9);
        // The last batch is empty, so concluir() gets 2 + 0 = 2 parts and the old part 2 goes.
        QCOMPARE(ler(0), QStringLiteral("n0"));
        QCOMPARE(ler(1), QStringLiteral("é😀"));
        QCOMPARE(ler(2), std::nullopt);
        QCOMPARE(linhas(), 2);
        // Stored as text, as the writers of whole sets store it.
        QCOMPARE(contar(bd_, QStringLiteral("SELECT COUNT(*) FROM ") + nomeTabela + " WHERE typeof(json) = 'text'"), 2);
    }

    void parte0EquivalenteNaoReescreve() {
        const auto chave = QStringLiteral("a");
        // Part 0 first goes in as a placeholder; concluir() then brings the real one, with a
        // function that says whether it matches the stored one in what matters. That function
        // takes the first byte, so the headers here must not be empty.
        auto gravar = [&](const QByteArray &cabecalho, const QByteArray &resto, qint64 quando) {
            auto g = std::make_shared<GravacaoPartes>(GravacaoPartes::Tabela::snapshots, chave, QStringLiteral("f"),
                                                      quando);
            aguardar(bd_->transacao([=](Ligacao &l) {
                g->lote(l, {"provisorio", resto}, 0);
                // Only the first character says what matters.
                g->concluir(l, 2, cabecalho, [](QByteArrayView a, QByteArrayView b) { return a.first(1) == b.first(1); });
            }));
            return g;
        };
        gravar("A1", "r", 5);
        // A2 and A1 share their first letter and part 1 is the same, so nothing is written and the
        // older A1 stays.
        QVERIFY(gravar("A2", "r", 6)->nadaMudou());
        QCOMPARE(aguardar(lerParteSnapshot(bd_, chave, 0)), QStringLiteral("A1"));
        // With another part changed, the new part 0 goes in too.
        QVERIFY(!gravar("A3", "s", 7)->nadaMudou());
        QCOMPARE(aguardar(lerParteSnapshot(bd_, chave, 0)), QStringLiteral("A3"));
        QVERIFY(!gravar("B3", "s", 8)->nadaMudou());
        QCOMPARE(aguardar(lerParteSnapshot(bd_, chave, 0)), QStringLiteral("B3"));
    }

    void conjuntoApagadoDuranteAGravacaoFalha() {
        const auto chave = QStringLiteral("a");
        auto g0 = std::make_shared<GravacaoPartes>(GravacaoPartes::Tabela::listagens, chave, QString(), 1);
        aguardar(bd_->transacao([=](Ligacao &l) {
            g0->lote(l, {"a0", "a1", "a2"}, 0);
            g0->concluir(l, 3);
        }));
        auto g = std::make_shared<GravacaoPartes>(GravacaoPartes::Tabela::listagens, chave, QString(), 2);
        aguardar(bd_->transacao([=](Ligacao &l) { g->lote(l, {"a0", "b1"}, 0); }));
        // A sign-out empties the tables between two batches.
        executar(bd_, QStringLiteral("DELETE FROM listagens"));
        // a2 matches a row that is gone by now. The store cannot be completed from the rows left,
        // so it throws and the transaction leaves nothing under the key.
        QVERIFY_THROWS_EXCEPTION(ErroBaseDados, aguardar(bd_->transacao([=](Ligacao &l) {
                                     g->lote(l, {"a2"}, 2);
                                     g->concluir(l, 3);
                                 })));
        // No set with a gap: part 0 and the changed part alone would read as a shorter listing.
        QCOMPARE(aguardar(lerParteListagem(bd_, chave, 0)), std::nullopt);
        QCOMPARE(contar(bd_, QStringLiteral("SELECT COUNT(*) FROM listagens WHERE fonte = 'a'")), 0);
    }

    void legendasNoLimiteDeTamanho() {
        CacheLegendas cache;
        // The limit is inclusive. A longer text is turned away without an error: guardar() ends
        // normally and the entry is simply missing.
        aguardar(cache.guardar(QStringLiteral("cabe"), QString(limitesCache::caracteresPorLegenda, u'a')));
        aguardar(
            cache.guardar(QStringLiteral("grande"), QString(limitesCache::caracteresPorLegenda + 1, u'a')));
        QVERIFY(aguardar(cache.existe(QStringLiteral("cabe"))));
        QVERIFY(!aguardar(cache.existe(QStringLiteral("grande"))));
        QCOMPARE(aguardar(cache.ler(QStringLiteral("cabe")))->size(), limitesCache::caracteresPorLegenda);
        QCOMPARE(aguardar(cache.ler(QStringLiteral("nenhuma"))), std::nullopt);
    }

    void sexagesimaPrimeiraLegendaTiraAMenosUsada() {
        RelogioTeste relogio;
        CacheLegendas cache(relogio);
        for (int i = 0; i < 60; ++i) {
            // Each entry gets its own millisecond, so the order of use has no ties: l0 at 1, l1 at
            // 2, up to l59 at 60.
            relogio.avancarMs(1);
            aguardar(cache.guardar(QStringLiteral("l%1").arg(i), QStringLiteral("texto %1").arg(i)));
        }
        // Reading l0 makes it the newest: l1 is now the least recently used.
        relogio.avancarMs(1);
        QCOMPARE(aguardar(cache.ler(QStringLiteral("l0"))), QStringLiteral("texto 0"));
        relogio.avancarMs(1);
        // At 62 ms the 61st entry pushes one out. By insertion order it would be l0, but that was
        // read at 61 ms, so l1 goes.
        aguardar(cache.guardar(QStringLiteral("l60"), QStringLiteral("texto 60")));
        QCOMPARE(contar(bd_, QStringLiteral("SELECT COUNT(*) FROM legendas")), 60);
        QVERIFY(aguardar(cache.existe(QStringLiteral("l0"))));
        QVERIFY(!aguardar(cache.existe(QStringLiteral("l1"))));
        QVERIFY(aguardar(cache.existe(QStringLiteral("l60"))));
    }

    void detalhesEmBlocosDe900() {
        QHash<QString, ObjetoJson> detalhes;
        QStringList chaves;
        for (int i = 0; i < 2000; ++i) {
            const auto chave = QStringLiteral("movie:%1").arg(i);
            chaves.append(chave);
            if (i % 2 == 0) {
                detalhes.insert(chave, ObjetoJson{{"id", i}, {"titulo", "t"}});
            }
        }
        RelogioTeste relogio;
        aguardar(gravarDetalhes(bd_, detalhes, relogio));
        QCOMPARE(contar(bd_,
                        QStringLiteral("SELECT COUNT(DISTINCT obtido_em) FROM detalhes WHERE obtido_em = ?"),
                        {relogio.agoraMs()}),
                 1);
        // Rows that do not decode, or of another stamp, are skipped.
        executar(bd_, QStringLiteral("UPDATE detalhes SET json = '{quebrado' WHERE chave = 'movie:0'"));
        executar(bd_, QStringLiteral("UPDATE detalhes SET meta_versao = 3 WHERE chave = 'movie:2'"));

        int consultas = 0;
        aguardar(bd_->executar([&consultas](Ligacao &l) {
            sqlite3_trace_v2(l.bruta(), SQLITE_TRACE_STMT, contarConsultasDetalhes, &consultas);
        }));
        const auto lidos = aguardar(lerDetalhes(bd_, chaves));
        // Removed as soon as the lookup is done, since SQLite holds a pointer to the local
        // counter.
        aguardar(bd_->executar([](Ligacao &l) { sqlite3_trace_v2(l.bruta(), 0, nullptr, nullptr); }));
        // 2000 keys in blocks of 900 take 900 + 900 + 200, three statements.
        QCOMPARE(consultas, 3);
        // 1000 rows stored, less the broken movie:0 and the restamped movie:2.
        QCOMPARE(lidos.size(), 998);
        QVERIFY(lidos.value(QStringLiteral("movie:1998")) == (ObjetoJson{{"id", 1998}, {"titulo", "t"}}));
        QVERIFY(!lidos.contains(QStringLiteral("movie:0")));
        QVERIFY(!lidos.contains(QStringLiteral("movie:1")));

        consultas = 0;
        QVERIFY(aguardar(lerDetalhes(bd_, {})).isEmpty());
    }

    // A stored record nested past the depth cap (the database file may have
    // been altered) reads as none, as one that does not decode.
    void detalheAninhadoEmDemasia_data() {
        QTest::addColumn<int>("niveis");
        QTest::addColumn<bool>("lido");
        QTest::newRow("60 níveis") << 60 << true;
        QTest::newRow("65 níveis") << 65 << false;
        // Deep enough that code which recursed once per level could run out of stack, in parsing
        // or in freeing the value.
        QTest::newRow("200 000 níveis") << 200'000 << false;
    }
    void detalheAninhadoEmDemasia() {
        QFETCH(int, niveis);
        QFETCH(bool, lido);
        RelogioTeste relogio;
        // The row is first stored the normal way and then only its JSON is replaced, so the depth
        // is the one thing that can make the reader refuse it.
        aguardar(gravarDetalhes(bd_, {{QStringLiteral("movie:7"), ObjetoJson{{"id", 7}}}}, relogio));
        executar(bd_, QStringLiteral("UPDATE detalhes SET json = ? WHERE chave = 'movie:7'"),
                 {QStringLiteral(R"({"x":)") + teste::aninhadoTexto(niveis) + QStringLiteral(R"(,"id":7})")});
        const auto lidos = aguardar(lerDetalhes(bd_, {QStringLiteral("movie:7")}));
        QCOMPARE(lidos.contains(QStringLiteral("movie:7")), lido);
        if (lido) {
            QCOMPARE(lidos.value(QStringLiteral("movie:7")).value("id", 0), 7);
        }
    }

    void resolucoesDaContaGanham() {
        auto linha = [](qint64 tentativas, std::optional<qint64> ultima, const char *assinatura) {
            return LinhaResolucao{QString::fromLatin1(assinatura), tentativas, 1, ultima};
        };
        aguardar(gravarResolucoes(bd_, QStringLiteral("B"),
                                  {{"so-b", linha(3, 10, "b")},
                                   {"a-e-b", linha(0, 10, "b")},
                                   {"b-c-zero", linha(2, 50, "b")},
                                   {"b-c-tarde", linha(2, 50, "b")},
                                   {"b-c-igual", linha(2, 50, "b")}}));
        // C's rows against B's: with 0 attempts it wins in spite of an older time, 10 against 50;
        // otherwise the later time wins, 60 against 50; at 50 each, B's row stays.
        aguardar(gravarResolucoes(bd_, QStringLiteral("C"),
                                  {{"b-c-zero", linha(0, 10, "c")},
                                   {"b-c-tarde", linha(1, 60, "c")},
                                   {"b-c-igual", linha(1, 50, "c")}}));
        // A's own row is worse on both counts, 5 attempts against 0 and time 1 against 10, and
        // still wins because A is the account being read.
        aguardar(gravarResolucoes(bd_, QStringLiteral("A"), {{"a-e-b", linha(5, 1, "a")}}));
        const auto r = aguardar(lerResolucoes(bd_, QStringLiteral("A")));
        QCOMPARE(r.value("so-b").assinatura, QStringLiteral("b"));
        QCOMPARE(r.value("a-e-b").assinatura, QStringLiteral("a"));
        QCOMPARE(r.value("b-c-zero").assinatura, QStringLiteral("c"));
        QCOMPARE(r.value("b-c-tarde").assinatura, QStringLiteral("c"));
        QCOMPARE(r.value("b-c-igual").assinatura, QStringLiteral("b"));
    }

    void resolucoesLidasPorPaginas() {
        // 3,100 rows: two full pages and one short one, all of them read once.
        QHash<QString, LinhaResolucao> muitas;
        for (int i = 0; i < 3100; ++i) {
            // The attempts run 0, 1, 2 and the times differ, and the whole map is compared, so a
            // row lost at a page border or with mixed-up fields would show.
            muitas.insert(QStringLiteral("t%1").arg(i), LinhaResolucao{QStringLiteral("s"), i % 3, i, i});
        }
        aguardar(gravarResolucoes(bd_, QStringLiteral("A"), muitas));
        QCOMPARE(aguardar(lerResolucoes(bd_, QStringLiteral("A"))), muitas);
    }

    void fichasAdiadasPorPaginasDe200() {
        QList<EntradaFichaAdiada> entradas;
        for (int i = 0; i < 450; ++i) {
            // Padded to four digits, so that the order of the texts is the order of the numbers:
            // unpadded, id10 would come before id9 and the checks on the first and last entry
            // would not hold.
            entradas.append({QStringLiteral("id%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("semId"),
                             QStringLiteral("base%1").arg(i)});
        }
        aguardar(gravarFichasAdiadas(bd_, QStringLiteral("A"), entradas));
        aguardar(
            gravarFichasAdiadas(bd_, QStringLiteral("B"), {{QStringLiteral("id0000"), "x", std::nullopt}}));
        QCOMPARE(aguardar(contarFichasAdiadas(bd_, QStringLiteral("A"))), 450);

        QList<EntradaFichaAdiada> lidas;
        std::optional<QString> ultimo;
        QList<qsizetype> tamanhos;
        // Each page starts after the last id of the one before. A page under 200 rows ends the
        // loop; the test comes before constLast(), which is not allowed on an empty page. A total
        // that divides by 200 would take one empty page more.
        for (;;) {
            const auto pagina = aguardar(lerFichasAdiadas(bd_, QStringLiteral("A"), ultimo));
            tamanhos.append(pagina.size());
            lidas.append(pagina);
            if (pagina.size() < limitesCache::linhasPorPaginaFichas) {
                break;
            }
            ultimo = pagina.constLast().id;
        }
        QCOMPARE(tamanhos, (QList<qsizetype>{200, 200, 50}));
        QCOMPARE(lidas.size(), 450);
        // Pages come without the base, although "base0" was stored for this id; it is fetched one
        // at a time with lerBaseFichaAdiada().
        QCOMPARE(lidas[0],
                 (EntradaFichaAdiada{QStringLiteral("id0000"), QStringLiteral("semId"), std::nullopt}));
        QCOMPARE(lidas[449].id, QStringLiteral("id0449"));
        QCOMPARE(aguardar(lerBaseFichaAdiada(bd_, QStringLiteral("A"), QStringLiteral("id0007"))),
                 QStringLiteral("base7"));
        QCOMPARE(aguardar(lerBaseFichaAdiada(bd_, QStringLiteral("B"), QStringLiteral("id0000"))),
                 std::nullopt);

        aguardar(apagarFichasAdiadas(bd_, QStringLiteral("A"),
                                     {QStringLiteral("id0000"), QStringLiteral("id0001")}));
        QCOMPARE(aguardar(contarFichasAdiadas(bd_, QStringLiteral("A"))), 448);
        QCOMPARE(aguardar(contarFichasAdiadas(bd_, QStringLiteral("B"))), 1);
    }

    void trendingExpiraEm20Horas() {
        RelogioTeste relogio;
        QVERIFY(aguardar(trendingExpirou(bd_, QStringLiteral("movie"), relogio)));
        QVERIFY(aguardar(lerTrending(bd_, QStringLiteral("movie"))).isEmpty());
        // An hour on either side of the limit: 19 hours old is still good, 21 hours old is
        // expired.
        executar(bd_, QStringLiteral("INSERT INTO trending VALUES ('movie', '[1, 2.7, 3]', ?)"),
                 {relogio.agoraMs() - 19 * 3'600'000LL});
        executar(bd_, QStringLiteral("INSERT INTO trending VALUES ('tv', '[1', ?)"),
                 {relogio.agoraMs() - 21 * 3'600'000LL});
        QVERIFY(!aguardar(trendingExpirou(bd_, QStringLiteral("movie"), relogio)));
        QVERIFY(aguardar(trendingExpirou(bd_, QStringLiteral("tv"), relogio)));
        QCOMPARE(aguardar(lerTrending(bd_, QStringLiteral("movie"))), (QSet<qint64>{1, 2, 3}));
        QVERIFY(aguardar(lerTrending(bd_, QStringLiteral("tv"))).isEmpty());
    }

    // The stored ids are outside numbers: one that no 64-bit integer holds
    // makes the whole list unreadable, as a list that does not decode.
    void trendingIlegivelNaoConta_data() {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QList<qint64>>("lidos");
        // Cut towards zero: -3.9 gives -3, where rounding down would give -4.
        QTest::newRow("frações cortadas") << QStringLiteral("[1, 2.7, -3.9]") << QList<qint64>{1, 2, -3};
        QTest::newRow("1e300") << QStringLiteral("[1, 1e300]") << QList<qint64>{};
        QTest::newRow("-1e300") << QStringLiteral("[-1e300, 2]") << QList<qint64>{};
        QTest::newRow("2^63") << QStringLiteral("[9223372036854775808]") << QList<qint64>{};
        QTest::newRow("2^63 - 1") << QStringLiteral("[9223372036854775807]")
                                  << QList<qint64>{std::numeric_limits<qint64>::max()};
        // A number written as text is not converted, and it spoils the list, the 1 before it
        // included.
        QTest::newRow("texto") << QStringLiteral(R"([1, "2"])") << QList<qint64>{};
    }
    void trendingIlegivelNaoConta() {
        QFETCH(QString, ids);
        QFETCH(QList<qint64>, lidos);
        RelogioTeste relogio;
        executar(bd_, QStringLiteral("INSERT INTO trending VALUES ('movie', ?, ?)"), {ids, relogio.agoraMs()});
        QCOMPARE(aguardar(lerTrending(bd_, QStringLiteral("movie"))), QSet<qint64>(lidos.begin(), lidos.end()));
    }

    void amostrasSubstituemPorFonteETipo() {
        aguardar(gravarAmostrasFichas(bd_, {{"f", "movie", 10, 4, 100}, {"f", "tv", 3, 1, 100}}));
        // Same source and type as the first row above, so it replaces that row whole; the tv row
        // keeps its time of 100.
        aguardar(gravarAmostrasFichas(bd_, {{"f", "movie", 20, 8, 200}}));
        auto linhas = aguardar(lerAmostrasFichas(bd_));
        std::sort(linhas.begin(), linhas.end(), [](const auto &a, const auto &b) { return a.tipo < b.tipo; });
        QCOMPARE(linhas, (QList<LinhaAmostraFichas>{{"f", "movie", 20, 8, 200}, {"f", "tv", 3, 1, 100}}));
    }

    void valoresMaliciososSaoSoValores() {
        // Pasted into the SQL, the quote would end the literal and the rest would run as a
        // statement. Bound as a value it is an ordinary key, which the read below must find
        // unchanged.
        const auto conta = QStringLiteral("x'); DROP TABLE snapshots; --");
        aguardar(bd_->transacao([conta](Ligacao &l) {
            gravarPartesSnapshot(l, conta, QStringLiteral("f"), {QStringLiteral("p")}, 1);
        }));
        QCOMPARE(aguardar(lerParteSnapshot(bd_, conta, 0)), QStringLiteral("p"));
        QCOMPARE(aguardar(lerDetalhes(bd_, {QStringLiteral("' OR 1=1 --")})).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TesteTabelasCache)
#include "teste_tabelas_cache.moc"
