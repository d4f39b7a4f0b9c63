// Channel changes on their own, without a window or a player: a list made by
// hand and a screen that only records which channel it was asked to play.
// Typed numbers (pause, four digits, out of range), steps along the zapping
// order with wrapping, a playing channel outside the list, and the previous channel.
#include "relogio_teste.h"
#include "ui/kit/agenda_prazos.h"
#include "ui/player/prazos_ecra_player.h"
#include "ui/player/zapping_canais.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using zuna::teste::RelogioTeste;

namespace {
// Drives ZappingCanais through its connections alone, with a clock moved by hand. Banca supplies
// the list, the playing channel and the history, and its mudar records each request and makes that
// channel the current one, so a run of steps starts from where the last one ended. Typed digits
// wait on a deadline in the agenda, which passar() lets expire.
CanalPtr canal(const QString &id, const QString &cat) {
    auto c = std::make_shared<Canal>();
    c->id = id;
    c->name = id;
    c->cat = cat;
    return c;
}

// Finishes without suspending, so a change is complete as soon as mudar returns.
QCoro::Task<> nada() { co_return; }

// Member order matters: z is built on agenda, and atual refers into reproducao. The connections
// capture this, so a Banca must stay where it was built.
struct Banca {
    RelogioTeste relogio;
    AgendaPrazos agenda;
    ZappingCanais z{agenda};
    std::vector<CanalPtr> canais;
    ReproducaoAtual reproducao;
    // Another name for reproducao.canal: assigning to it changes what the zapping reads through
    // its reproducao pointer.
    CanalPtr &atual = reproducao.canal;
    QStringList historico;
    QStringList pedidos;

    explicit Banca(int n = 12) {
        agenda.definirRelogio(&relogio);
        // Two categories interleaved in the list: the zapping order groups them.
        for (int i = 1; i <= n; ++i) {
            // Odd numbers get A and even ones B. The id carries the list position, which is what a
            // typed number means: c5 is number 5, though third in zapping order.
            canais.push_back(canal(QStringLiteral("c%1").arg(i), i % 2 ? QStringLiteral("A") : QStringLiteral("B")));
        }
        ZappingCanais::Ligacoes l;
        // Hands out a copy, so later edits to canais do not reach a list already given.
        l.lista = [this] { return std::make_shared<const std::vector<CanalPtr>>(canais); };
        l.reproducao = &reproducao;
        l.historico = [this] { return historico; };
        l.canalPorId = [this](const QString &id) -> CanalPtr {
            for (const CanalPtr &c : canais) {
                if (c->id == id) {
                    return c;
                }
            }
            return nullptr;
        };
        // The id is noted before the move, which leaves c null.
        l.mudar = [this](CanalPtr c) {
            pedidos << c->id;
            atual = std::move(c);
            return nada();
        };
        z.definirLigacoes(std::move(l));
    }
    // Moving the clock fires nothing by itself; conferir() runs the deadlines that are due.
    void passar(qint64 ms) {
        relogio.avancarMs(ms);
        agenda.conferir();
    }
};
} // namespace

class TesteZappingCanais : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numeroDigitadoEntraAposAPausa() {
        Banca b;
        QSignalSpy mudou(&b.z, &ZappingCanais::mudou);
        b.z.digitar(1);
        b.passar(ZappingCanais::digitosMs - 1);
        b.z.digitar(2);
        QCOMPARE(b.z.digitos(), QStringLiteral("12"));
        // The pause counts again from the second digit.
        b.passar(ZappingCanais::digitosMs - 1);
        QVERIFY(b.pedidos.isEmpty());
        b.passar(1);
        QCOMPARE(b.pedidos, QStringList{QStringLiteral("c12")});
        QCOMPARE(b.z.digitos(), QString());
        // One signal for each digit and one for the clearing.
        QCOMPARE(mudou.count(), 3);
    }

    void numerosForaDaListaLimpamSemMudar_data() {
        QTest::addColumn<QList<int>>("digitos");
        QTest::addColumn<QStringList>("pedidos");
        QTest::newRow("zero") << QList<int>{0} << QStringList{};
        QTest::newRow("depois do fim") << QList<int>{1, 3} << QStringList{};
        // 0007 reads as 7, and the fourth digit settles it without the pause.
        QTest::newRow("quatro digitos entram logo") << QList<int>{0, 0, 0, 7} << QStringList{QStringLiteral("c7")};
        QTest::newRow("quatro digitos demasiado") << QList<int>{9, 9, 9, 9} << QStringList{};
    }
    void numerosForaDaListaLimpamSemMudar() {
        QFETCH(QList<int>, digitos);
        QFETCH(QStringList, pedidos);
        Banca b;
        for (const int d : digitos) {
            b.z.digitar(d);
        }
        // Four digits must have been settled by the last press, so the clock is left alone for
        // them.
        if (digitos.size() < 4) {
            b.passar(ZappingCanais::digitosMs);
        }
        QCOMPARE(b.pedidos, pedidos);
        QCOMPARE(b.z.digitos(), QString());
        // A deadline left pending could still act after the digits were cleared.
        QVERIFY(!b.agenda.ativo(digitosPrazo));
    }

    void passosSeguemACategoriaEDaoAVolta() {
        Banca b(4); // c1 A, c2 B, c3 A, c4 B: the order is c1 c3 c2 c4
        b.atual = b.canais[0];
        b.z.saltar(1);
        b.z.saltar(1);
        b.z.saltar(1);
        b.z.saltar(1);
        QCOMPARE(b.pedidos, (QStringList{QStringLiteral("c3"), QStringLiteral("c2"), QStringLiteral("c4"),
                                         QStringLiteral("c1")}));
        // Back from c1, the first in the order, wraps to the last.
        b.z.saltar(-1);
        QCOMPARE(b.pedidos.constLast(), QStringLiteral("c4"));
    }

    void canalForaDaListaNaoTemDeOndeSaltar() {
        Banca b;
        // Its category exists, but it is not in canais, so it has no position to step from.
        b.atual = canal(QStringLiteral("escondido"), QStringLiteral("A"));
        b.z.saltar(1);
        b.atual.reset();
        b.z.saltar(1);
        QVERIFY(b.pedidos.isEmpty());
        QCOMPARE(b.z.numeroDe(QStringLiteral("escondido")), std::nullopt);
        QCOMPARE(b.z.numeroDe(QStringLiteral("c5")), std::optional<int>(5));
    }

    // The first history entry is the current channel and the second the one to return to. One
    // entry alone, or a second whose id canalPorId does not find, asks for nothing.
    void canalAnteriorEOSegundoDoHistorico() {
        Banca b;
        b.historico = {QStringLiteral("c4")};
        // waitFor() runs the coroutine to its end before the check.
        QCoro::waitFor(b.z.canalAnterior());
        QVERIFY(b.pedidos.isEmpty());
        b.historico = {QStringLiteral("c4"), QStringLiteral("desaparecido")};
        QCoro::waitFor(b.z.canalAnterior());
        QVERIFY(b.pedidos.isEmpty());
        // c9 is taken although c1 comes after it.
        b.historico = {QStringLiteral("c4"), QStringLiteral("c9"), QStringLiteral("c1")};
        QCoro::waitFor(b.z.canalAnterior());
        QCOMPARE(b.pedidos, QStringList{QStringLiteral("c9")});
    }
};

QTEST_GUILESS_MAIN(TesteZappingCanais)
#include "teste_zapping_canais.moc"
