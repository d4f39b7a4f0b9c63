// The touch gestures on their own, without a window or a player: a screen
// that only records what it was asked to do, on a hand-moved clock. The
// double-tap wait, what each gesture does per kind of playback, the drags'
// sums starting afresh, and a screen being left that no gesture reaches.
#include "acoes_player_gravadas.h"
#include "relogio_teste.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/player/gestos_player.h"

#include <QTest>

using namespace zuna;
using zuna::teste::AcoesPlayerGravadas;
using zuna::teste::RelogioTeste;

namespace {

using Tipo = TipoReproducao;

struct Banca {
    RelogioTeste relogio;
    AgendaPrazos agenda;
    AcoesPlayerGravadas acoes;
    GestosPlayer g{agenda, acoes, acoes};
    ReproducaoAtual reproducao;
    Tipo &tipo = reproducao.tipo;
    bool &libertado = reproducao.libertado;
    bool &guia = acoes.guia;
    qint64 &intervalo = acoes.intervalo;
    QStringList &feitos = acoes.feitos;

    explicit Banca(Tipo t = Tipo::filme) {
        tipo = t;
        agenda.definirRelogio(&relogio);
        g.definirLigacoes({.reproducao = &reproducao});
    }
    void passar(qint64 ms) {
        relogio.avancarMs(ms);
        agenda.conferir();
    }
    void arrastarHorizontal(double x, double dx, double velocidade = 0) {
        g.aoIniciarArrastoHorizontal(x, 1000);
        g.aoArrastarHorizontal(dx / 2);
        g.aoArrastarHorizontal(dx / 2);
        g.aoTerminarArrastoHorizontal(velocidade);
    }
    void arrastarVertical(double dy, double velocidade = 0) {
        g.aoIniciarArrastoVertical();
        g.aoArrastarVertical(dy / 2);
        g.aoArrastarVertical(dy / 2);
        g.aoTerminarArrastoVertical(velocidade);
    }
};

} // namespace

class TesteGestosPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A single tap on a film waits out the interval the screen gives; a second
    // tap within it is a double tap and the single one never comes. Live TV has
    // no double tap: its tap acts at once.
    void toqueSimplesEsperaPeloSegundo() {
        Banca b;
        b.g.aoToque(1, 500, 1000);
        b.passar(b.intervalo - 1);
        QVERIFY(b.feitos.isEmpty());
        b.passar(1);
        QCOMPARE(b.feitos, QStringList{QStringLiteral("toque")});

        b.feitos.clear();
        b.g.aoToque(1, 900, 1000);
        b.passar(b.intervalo / 2);
        b.g.aoToque(2, 900, 1000);
        b.passar(b.intervalo * 2);
        QCOMPARE(b.feitos, (QStringList{QStringLiteral("avancar 10"), QStringLiteral("manter"),
                                        QStringLiteral("rotulo +10s d")}));

        Banca canal(Tipo::canal);
        canal.g.aoToque(1, 500, 1000);
        QCOMPARE(canal.feitos, QStringList{QStringLiteral("toque")});
        canal.g.aoToque(2, 900, 1000);
        QCOMPARE(canal.feitos, (QStringList{QStringLiteral("toque"), QStringLiteral("toque")}));
    }

    void duploToquePorTerco_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("largura");
        QTest::addColumn<QStringList>("esperado");
        const QStringList atras{QStringLiteral("avancar -10"), QStringLiteral("manter"),
                                QStringLiteral("rotulo \u221210s e")};
        const QStringList frente{QStringLiteral("avancar 10"), QStringLiteral("manter"),
                                 QStringLiteral("rotulo +10s d")};
        QTest::newRow("terço esquerdo") << 100.0 << 900.0 << atras;
        QTest::newRow("terço direito") << 800.0 << 900.0 << frente;
        QTest::newRow("meio: um toque") << 450.0 << 900.0 << QStringList{QStringLiteral("toque")};
        QTest::newRow("sem largura") << 100.0 << 0.0 << QStringList{};
    }
    void duploToquePorTerco() {
        QFETCH(double, x);
        QFETCH(double, largura);
        QFETCH(QStringList, esperado);
        Banca b;
        b.g.aoDuploToque(x, largura);
        QCOMPARE(b.feitos, esperado);
        // The same double tap on live TV does nothing.
        Banca canal(Tipo::canal);
        canal.g.aoDuploToque(x, largura);
        QVERIFY(canal.feitos.isEmpty());
    }

    // The drags add up their movement; what each does depends on where it
    // started and on what plays.
    void arrastosAbremEZapam_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("guia");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<QStringList>("esperado");
        const int canal = static_cast<int>(Tipo::canal);
        const int filme = static_cast<int>(Tipo::filme);
        const int episodio = static_cast<int>(Tipo::episodio);
        QTest::newRow("canal: da esquerda, o seletor")
            << canal << true << 10.0 << 60.0 << 0.0 << QStringList{QStringLiteral("canais")};
        QTest::newRow("canal: da direita, o guia")
            << canal << true << 990.0 << -60.0 << 0.0 << QStringList{QStringLiteral("guia")};
        QTest::newRow("canal sem início de programa: nada da direita")
            << canal << false << 990.0 << -60.0 << 0.0 << QStringList{};
        QTest::newRow("canal: do meio, nada") << canal << true << 500.0 << 200.0 << 0.0 << QStringList{};
        QTest::newRow("canal: para cima, o seguinte")
            << canal << true << 500.0 << 0.0 << -100.0 << QStringList{QStringLiteral("saltar 1")};
        QTest::newRow("canal: para baixo, o anterior")
            << canal << true << 500.0 << 0.0 << 100.0 << QStringList{QStringLiteral("saltar -1")};
        QTest::newRow("episódio: da direita, os episódios")
            << episodio << true << 990.0 << -60.0 << 0.0 << QStringList{QStringLiteral("episodios")};
        QTest::newRow("episódio: da esquerda, nada")
            << episodio << true << 10.0 << 60.0 << 0.0 << QStringList{};
        QTest::newRow("filme: da direita, nada") << filme << true << 990.0 << -60.0 << 0.0 << QStringList{};
        QTest::newRow("filme: na vertical, nada") << filme << true << 500.0 << 0.0 << -100.0 << QStringList{};
    }
    void arrastosAbremEZapam() {
        QFETCH(int, tipo);
        QFETCH(bool, guia);
        QFETCH(double, x);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(QStringList, esperado);
        Banca b(static_cast<Tipo>(tipo));
        b.guia = guia;
        if (dy != 0) {
            b.arrastarVertical(dy);
        } else {
            b.arrastarHorizontal(x, dx);
        }
        QCOMPARE(b.feitos, esperado);
    }

    // Each drag sums its own movement: what a drag that did not act had moved
    // does not help the next one over the line.
    void cadaArrastoSomaDoZero() {
        Banca b(Tipo::canal);
        b.arrastarVertical(-50);
        b.arrastarVertical(-50);
        QVERIFY(b.feitos.isEmpty());
        QCOMPARE(b.g.somaVertical(), 0.0);
        b.arrastarHorizontal(10, 30);
        b.arrastarHorizontal(10, 30);
        QVERIFY(b.feitos.isEmpty());
        // A flick acts on its speed alone.
        b.arrastarVertical(-10, -1000);
        b.arrastarHorizontal(10, 5, 700);
        QCOMPARE(b.feitos, (QStringList{QStringLiteral("saltar 1"), QStringLiteral("canais")}));
    }

    // Once the screen is being left, no gesture acts, a single tap already
    // waiting included.
    void ecraDeixadoNaoRecebeGestos() {
        Banca b(Tipo::episodio);
        b.g.aoToque(1, 500, 1000);
        b.libertado = true;
        b.passar(b.intervalo);
        b.g.aoToque(2, 900, 1000);
        b.g.aoDuploToque(100, 900);
        b.arrastarHorizontal(990, -60);
        Banca canal(Tipo::canal);
        canal.libertado = true;
        canal.g.aoToque(1, 500, 1000);
        canal.arrastarVertical(-100);
        QVERIFY(b.feitos.isEmpty());
        QVERIFY(canal.feitos.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TesteGestosPlayer)
#include "teste_gestos_player.moc"
