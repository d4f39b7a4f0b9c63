// The save chains: each new save waits on the one asked for before it, the
// listing and snapshot chains are apart, and a listing is known as stored by
// its identity (not by its source) only while it is held.
#include "catalogue/cadeias_gravacao.h"

#include <QTest>

using namespace zuna;

class TesteCadeiasGravacao : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cadaGravacaoEsperaAAnterior() {
        CadeiasGravacao c({});
        const auto inicio = c.ultimaListagem();
        QVERIFY(inicio && inicio->feita());
        const auto primeira = std::make_shared<Conclusao>();
        const auto segunda = std::make_shared<Conclusao>();
        QVERIFY(c.juntarListagem(primeira) == inicio);
        QVERIFY(c.juntarListagem(segunda) == primeira);
        QVERIFY(c.ultimaListagem() == segunda);
        // The snapshots keep their own chain.
        const auto snapshot = std::make_shared<Conclusao>();
        QVERIFY(c.ultimoSnapshot()->feita());
        QVERIFY(c.juntarSnapshot(snapshot)->feita());
        QVERIFY(c.ultimoSnapshot() == snapshot);
        QVERIFY(c.ultimaListagem() == segunda);
    }

    void guardadaPelaIdentidadeEnquantoExiste() {
        CadeiasGravacao c({});
        auto a = std::make_shared<const ListagemFonte>(QStringLiteral("a"));
        const auto outraA = std::make_shared<const ListagemFonte>(QStringLiteral("a"));
        QVERIFY(!c.estaGuardada(a));
        c.marcarGuardada(a);
        c.marcarGuardada(a);
        QVERIFY(c.estaGuardada(a));
        // A fresh listing of the same source has not been stored.
        QVERIFY(!c.estaGuardada(outraA));
        a.reset();
        c.marcarGuardada(outraA);
        QVERIFY(c.estaGuardada(outraA));
        const auto nova = std::make_shared<const ListagemFonte>(QStringLiteral("b"));
        QVERIFY(!c.estaGuardada(nova));
    }
};

QTEST_GUILESS_MAIN(TesteCadeiasGravacao)
#include "teste_cadeias_gravacao.moc"
