// The playing channel's favourite on its own, with a real favourites list and
// no window: the toggle, the list changed elsewhere redrawing the screen, and
// a list let go no longer reaching it.
#include "ambiente_teste.h"
#include "profiles/lista_favoritos.h"
#include "relogio_teste.h"
#include "ui/player/favoritos_player.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using zuna::teste::AmbienteTeste;
using zuna::teste::RelogioTeste;

namespace {
CanalPtr canal(const QString &id) {
    auto c = std::make_shared<Canal>();
    c->id = id;
    c->name = id;
    return c;
}

struct Banca {
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    ListaFavoritos lista{ambiente.armazem(), relogio, QStringLiteral("canais_favoritos")};
    ListaFavoritos outra{ambiente.armazem(), relogio, QStringLiteral("outros_favoritos")};
    ReproducaoAtual reproducao;
    CanalPtr &atual = reproducao.canal;
    bool &libertado = reproducao.libertado;
    FavoritosPlayer f;

    Banca() {
        atual = canal(QStringLiteral("c1"));
        f.definirLigacoes({.reproducao = &reproducao});
    }
};
} // namespace

class TesteFavoritosPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void alternaOCanalQueToca() {
        Banca b;
        QVERIFY(b.f.definirLista(&b.lista));
        QVERIFY(!b.f.canalFavorito());
        QSignalSpy mudou(&b.f, &FavoritosPlayer::mudou);
        b.f.alternar();
        QVERIFY(b.lista.contem(QStringLiteral("c1")));
        QVERIFY(b.f.canalFavorito());
        QVERIFY(mudou.count() >= 1);
        b.f.alternar();
        QVERIFY(!b.lista.contem(QStringLiteral("c1")));
        QVERIFY(!b.f.canalFavorito());
        // Another channel plays: its own mark.
        b.lista.alternar(QStringLiteral("c2"));
        QVERIFY(!b.f.canalFavorito());
        b.atual = canal(QStringLiteral("c2"));
        QVERIFY(b.f.canalFavorito());
    }

    // Without a list, a channel or once the screen is left, the toggle does nothing.
    void semListaCanalOuEcra_data() {
        QTest::addColumn<bool>("comLista");
        QTest::addColumn<bool>("comCanal");
        QTest::addColumn<bool>("libertado");
        QTest::newRow("sem lista") << false << true << false;
        QTest::newRow("sem canal") << true << false << false;
        QTest::newRow("ecrã deixado") << true << true << true;
    }
    void semListaCanalOuEcra() {
        QFETCH(bool, comLista);
        QFETCH(bool, comCanal);
        QFETCH(bool, libertado);
        Banca b;
        if (comLista) {
            b.f.definirLista(&b.lista);
        }
        if (!comCanal) {
            b.atual = nullptr;
        }
        b.libertado = libertado;
        QSignalSpy mudou(&b.f, &FavoritosPlayer::mudou);
        b.f.alternar();
        QVERIFY(b.lista.ids().isEmpty());
        QVERIFY(!b.f.canalFavorito());
        QCOMPARE(mudou.count(), 0);
    }

    // The list changed from another screen redraws this one; after another
    // list is given, only that one does. The same list again changes nothing.
    void segueSoALista() {
        Banca b;
        QSignalSpy mudou(&b.f, &FavoritosPlayer::mudou);
        b.f.definirLista(&b.lista);
        b.lista.alternar(QStringLiteral("c9"));
        QCOMPARE(mudou.count(), 1);
        QVERIFY(!b.f.definirLista(&b.lista));
        QVERIFY(b.f.definirLista(&b.outra));
        b.lista.alternar(QStringLiteral("c8"));
        QCOMPARE(mudou.count(), 1);
        b.outra.alternar(QStringLiteral("c1"));
        QCOMPARE(mudou.count(), 2);
        QVERIFY(b.f.canalFavorito());
        QCOMPARE(b.f.lista(), &b.outra);
    }
};

QTEST_GUILESS_MAIN(TesteFavoritosPlayer)
#include "teste_favoritos_player.moc"
