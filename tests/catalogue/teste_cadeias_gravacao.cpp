// The save chains: each new save waits on the one asked for before it, the
// listing and snapshot chains are apart, a listing is known as stored by its
// identity (not by its source) only while it is held, and a listing the
// catalogue is built from is held only until it is stored.
#include "aguardar.h"
#include "catalogue/cadeias_gravacao.h"

#include <QTest>

using namespace zuna;

namespace {

QCoro::Task<bool> guardarMenos(ListagemFontePtr listagem, QString recusada) {
    co_return listagem->idFonte() != recusada;
}

} // namespace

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

    void listagemGuardadaDeixaDeSerRetida() {
        QStringList gravadas;
        CadeiasGravacao c([&gravadas](ListagemFontePtr l) {
            gravadas.push_back(l->idFonte());
            return guardarMenos(std::move(l), QStringLiteral("c"));
        });
        const auto a = std::make_shared<const ListagemFonte>(QStringLiteral("a"));
        const auto b = std::make_shared<const ListagemFonte>(QStringLiteral("b"));
        const auto falha = std::make_shared<const ListagemFonte>(QStringLiteral("c"));
        // Only the fresh ones are saved; a refused save keeps its listing held.
        c.definirListagens({a, nullptr, b, falha}, {QStringLiteral("a"), QStringLiteral("c")}, true);
        QCOMPARE(c.idsListagens(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        teste::aguardar(c.aguardarListagens());
        QCOMPARE(gravadas, (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        QCOMPARE(c.listagensEmMemoria(), (QList<ListagemFontePtr>{b, falha}));
        QVERIFY(teste::aguardar(c.listagemDaFonte(QStringLiteral("b"))) == b);

        // Built again from the same listings, without saving: the stored one is not held again.
        c.definirListagens({a, b}, {QStringLiteral("a"), QStringLiteral("b")}, false);
        QCOMPARE(c.listagensEmMemoria(), QList<ListagemFontePtr>{b});
        QCOMPARE(gravadas.size(), qsizetype(2));
    }
};

QTEST_GUILESS_MAIN(TesteCadeiasGravacao)
#include "teste_cadeias_gravacao.moc"
