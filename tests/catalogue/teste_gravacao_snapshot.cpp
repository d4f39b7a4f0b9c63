// One save of the snapshot in its chain: it writes only while the owner says it
// still holds, both after waiting for the saves before it and after the copy on
// the worker; however it ends, the chain goes on and the title store has its
// list back, so later replacements change it in place again. The snapshot
// part gathers what such a save carries, under the generation it was asked in.
#include "catalogue/armazem_titulos.h"
#include "catalogue/cadeias_gravacao.h"
#include "catalogue/fontes_ligadas.h"
#include "catalogue/geracao_catalogo.h"
#include "catalogue/gravacao_snapshot.h"
#include "catalogue/gravador_snapshot.h"
#include "core/base_dados.h"

#include "aguardar.h"
#include "ambiente_teste.h"
#include "relogio_teste.h"

#include <QTest>
#include <atomic>

using namespace zuna;

namespace {

const QString conta = QStringLiteral("fonte-a");

TituloPtr filme(const QString &id, std::optional<qint64> tmdb = std::nullopt) {
    auto t = std::make_shared<Titulo>();
    t->id = id;
    t->title = id;
    t->tmdbId = tmdb;
    t->addedAt = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    // A match counts as reliable only with a synopsis too.
    if (tmdb) {
        t->synopsis = QStringLiteral("Sinopse");
    }
    return t;
}

} // namespace

class TesteGravacaoSnapshot : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::AmbienteTeste> ambiente_;

private Q_SLOTS:
    void init() { ambiente_ = std::make_unique<teste::AmbienteTeste>(); }
    void cleanup() {
        teste::aguardar(fecharBaseDados());
        ambiente_.reset();
    }

    void gravaSoEnquantoSegue_data() {
        QTest::addColumn<int>("deixaDeSeguir");
        QTest::addColumn<bool>("copiado");
        QTest::addColumn<bool>("gravado");
        QTest::newRow("sempre segue") << 0 << true << true;
        QTest::newRow("enquanto espera pela anterior") << 1 << false << false;
        QTest::newRow("durante a cópia") << 2 << true << false;
    }
    void gravaSoEnquantoSegue() {
        QFETCH(int, deixaDeSeguir);
        QFETCH(bool, copiado);
        QFETCH(bool, gravado);
        ArmazemTitulos armazem({}, {});
        armazem.instalarProprios(
            {filme(QStringLiteral("a"), 1), filme(QStringLiteral("b"), 2), filme(QStringLiteral("c"))}, {},
            {});
        CadeiasGravacao cadeias({});
        const auto anterior = std::make_shared<Conclusao>();
        cadeias.juntarSnapshot(anterior);

        auto segue = std::make_shared<std::atomic_bool>(true);
        auto copias = std::make_shared<std::atomic_int>(0);
        PedidoGravacaoSnapshot pedido;
        pedido.conta = conta;
        pedido.snapshot = std::make_shared<SnapshotCatalogo>();
        pedido.snapshot->savedAt = QDateTime::currentDateTimeUtc();
        pedido.titulos = armazem.titulos();
        pedido.canais = armazem.canais();
        pedido.segue = [segue] { return segue->load(); };
        pedido.antesDaCopia = [segue, copias, deixaDeSeguir] {
            ++*copias;
            if (deixaDeSeguir == 2) {
                *segue = false;
            }
        };
        auto gravacao = gravarSnapshotEmCadeia(&cadeias, armazem, std::move(pedido));
        // It joined the chain, behind the one asked for before it.
        QVERIFY(cadeias.ultimoSnapshot() != anterior);
        if (deixaDeSeguir == 1) {
            *segue = false;
        }
        anterior->concluir();
        teste::aguardar(std::move(gravacao));

        // However it ended, the next save may start.
        QTRY_VERIFY(cadeias.ultimoSnapshot()->feita());
        // A save that no longer holds once its turn comes does not even copy.
        QCOMPARE(copias->load(), copiado ? 1 : 0);
        const SnapshotPtr lido = teste::aguardar(lerSnapshot(conta, {}));
        QCOMPARE(bool(lido), gravado);
        if (lido) {
            QCOMPARE(lido->titulos.size(), std::size_t(3));
            QCOMPARE(lido->comMatchFiavel, qint64(2));
            QCOMPARE(lido->semMatch, qint64(1));
        }
        // The list was handed back: a replacement changes it in place.
        const auto *lista = armazem.titulos().get();
        QVERIFY(armazem.substituir(filme(QStringLiteral("a"), 7)));
        QCOMPARE(armazem.titulos().get(), lista);
    }

    // A save asked of the snapshot part carries the store's lists as they were
    // when it was asked for, the clock's moment, the language and the
    // fingerprints, and hands the chain its check: a save that no longer holds
    // writes nothing.
    // A save asked under a generation: written while it holds, nothing once a
    // newer one begins, whether before the ask or while the save waits.
    void gravadorLevaOPedido_data() {
        QTest::addColumn<bool>("comGeracao");
        QTest::addColumn<int>("novasAntes");
        QTest::addColumn<int>("novasDepois");
        QTest::addColumn<bool>("gravado");
        QTest::newRow("sem geração") << false << 0 << 1 << true;
        QTest::newRow("segue") << true << 0 << 0 << true;
        QTest::newRow("deixou de seguir") << true << 0 << 1 << false;
        QTest::newRow("já ultrapassada") << true << 1 << 0 << false;
    }
    void gravadorLevaOPedido() {
        QFETCH(bool, comGeracao);
        QFETCH(int, novasAntes);
        QFETCH(int, novasDepois);
        QFETCH(bool, gravado);
        ArmazemTitulos armazem({}, {});
        armazem.instalarProprios({filme(QStringLiteral("a"), 1), filme(QStringLiteral("b"))}, {}, {});
        const FontesLigadas fontes;
        CadeiasGravacao cadeias({});
        GeracaoCatalogo geracao;
        const int pedida = geracao.nova();
        const teste::RelogioTeste relogio;
        auto copias = std::make_shared<std::atomic_int>(0);
        const GravadorSnapshot gravador(armazem, fontes, cadeias, geracao, relogio, [copias] { ++*copias; });
        const ParFingerprint fingerprints{QStringLiteral("fp"),
                                          {{QStringLiteral("a"), QStringLiteral("fa")}}};
        for (int i = 0; i < novasAntes; ++i) {
            geracao.nova();
        }
        auto gravacao = gravador.gravar(conta, fingerprints, {}, false, QStringLiteral("en-US"),
                                        comGeracao ? std::optional<int>(pedida) : std::nullopt);
        // Superseded when asked: it does not join the chain, let alone wait in it.
        QCOMPARE(gravacao.isReady(), novasAntes > 0);
        for (int i = 0; i < novasDepois; ++i) {
            geracao.nova();
        }
        // A catalogue installed after the ask is not the one saved.
        armazem.instalarProprios({filme(QStringLiteral("c"))}, {}, {});
        teste::aguardar(std::move(gravacao));

        QCOMPARE(copias->load(), gravado ? 1 : 0);
        const SnapshotPtr lido = teste::aguardar(lerSnapshot(conta, {}));
        QCOMPARE(bool(lido), gravado);
        if (!lido) {
            return;
        }
        QCOMPARE(lido->titulos.size(), std::size_t(2));
        QCOMPARE(lido->titulos.front()->id, QStringLiteral("a"));
        QCOMPARE(lido->savedAt, relogio.agora());
        QCOMPARE(lido->idioma, QStringLiteral("en-US"));
        QVERIFY(!lido->completo);
        QCOMPARE(lido->fingerprint, QStringLiteral("fp"));
        QCOMPARE(lido->fingerprintsPorFonte, fingerprints.fingerprintsPorFonte);
    }
};

QTEST_GUILESS_MAIN(TesteGravacaoSnapshot)
#include "teste_gravacao_snapshot.moc"
