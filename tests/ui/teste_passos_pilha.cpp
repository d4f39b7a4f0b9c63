// The router's steps for its view: what a change of the stack does to the
// navigator on screen (pop to, replace from, push) and which steps skip the
// transition.
#include "ui/navegacao/roteador.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using Passo = Roteador::PassoPilha;
using Tipo = Roteador::PassoPilha::Tipo;

// Test data columns and QFETCH carry values by meta type, so the list of steps is declared as one
// here, at global scope and ahead of its first use in addColumn.
Q_DECLARE_METATYPE(QList<zuna::Roteador::PassoPilha>)

namespace {

// The router reads the flag from this map, so each row's input and its expected page are built the
// same way.
QVariantMap pagina(const QString &ecra, bool semTransicao = false) {
    return {{QStringLiteral("ecra"), ecra}, {QStringLiteral("semTransicao"), semTransicao}};
}

} // namespace

class TestePassosPilha : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void passos_data() {
        // The first three numbers describe one change: the depth before it, whether the old top
        // page came without a transition, and how many pages from the bottom stay. The new pages
        // go above those.
        QTest::addColumn<int>("profundidade");
        QTest::addColumn<bool>("topoSemTransicao");
        QTest::addColumn<int>("manter");
        QTest::addColumn<QVariantList>("novas");
        QTest::addColumn<QList<Passo>>("esperados");

        const auto a = pagina(QStringLiteral("A"));
        const auto b = pagina(QStringLiteral("B"));
        const auto player = pagina(QStringLiteral("EcraPlayer"), true);

        // On an empty stack the push is immediate although the page's own flag is false.
        QTest::newRow("primeira página, sem transição") << 0 << false << 0 << QVariantList{a}
                                                       << QList<Passo>{{Tipo::empurrar, -1, a, true}};
        QTest::newRow("pilha inicial inteira") << 0 << false << 0 << QVariantList{a, b}
                                               << QList<Passo>{{Tipo::empurrar, -1, a, true},
                                                               {Tipo::empurrar, -1, b, true}};
        QTest::newRow("empurrar com transição") << 1 << false << 1 << QVariantList{b}
                                                << QList<Passo>{{Tipo::empurrar, -1, b, false}};
        QTest::newRow("empurrar o player, sem transição") << 1 << false << 1 << QVariantList{player}
                                                          << QList<Passo>{{Tipo::empurrar, -1, player, true}};
        // Keeping one page of two pops to index 0, the last page kept (1 - 1); a pop carries no
        // page.
        QTest::newRow("retirar uma") << 2 << false << 1 << QVariantList{}
                                     << QList<Passo>{{Tipo::retirarAte, 0, {}, false}};
        // The flag of the page being left decides here: the same pop as above, but immediate.
        QTest::newRow("sair do player como entrou") << 3 << true << 1 << QVariantList{}
                                                    << QList<Passo>{{Tipo::retirarAte, 0, {}, true}};
        // Page 0 stays, so the replacement starts at index 1.
        QTest::newRow("substituir o topo") << 2 << false << 1 << QVariantList{b}
                                           << QList<Passo>{{Tipo::substituir, 1, b, false}};
        // With nothing kept the index is -1, not 0. Only the replacement animates; b goes on top
        // at once, though its flag is false, so one change shows one transition.
        QTest::newRow("substituir tudo, depois empurrar") << 3 << false << 0 << QVariantList{a, b}
                                                          << QList<Passo>{{Tipo::substituir, -1, a, false},
                                                                          {Tipo::empurrar, -1, b, true}};
        QTest::newRow("nada muda") << 1 << false << 1 << QVariantList{} << QList<Passo>{};
    }

    void passos() {
        QFETCH(int, profundidade);
        QFETCH(bool, topoSemTransicao);
        QFETCH(int, manter);
        QFETCH(QVariantList, novas);
        QFETCH(QList<Passo>, esperados);
        const auto obtidos = Roteador::passosMudanca(profundidade, topoSemTransicao, manter, novas);
        // A failed QCOMPARE leaves the function, so the loop below never reads past the shorter
        // list.
        QCOMPARE(obtidos.size(), esperados.size());
        for (qsizetype i = 0; i < obtidos.size(); ++i) {
            QCOMPARE(obtidos.at(i).paraVariante(), esperados.at(i).paraVariante());
        }
    }

    // The signal carries the steps; the view's initial steps push the whole stack at once.
    void sinalLevaOsPassos() {
        Roteador r(QStringLiteral("/ligar"), ContextoRotas{QStringLiteral("/ligar")});
        QCOMPARE(r.passosIniciais().size(), 1);
        QCOMPARE(r.passosIniciais().first().toMap().value(QStringLiteral("imediato")).toBool(), true);
        // Attached after construction, the spy counts just the changes made below.
        QSignalSpy pilha(&r, &Roteador::pilhaMudou);
        r.empurrar(QStringLiteral("/perfis"));
        QCOMPARE(pilha.count(), 1);
        const auto passos = pilha.last().at(2).toList();
        QCOMPARE(passos.size(), 1);
        const auto passo = passos.first().toMap();
        QCOMPARE(passo.value(QStringLiteral("tipo")).toString(), QStringLiteral("empurrar"));
        QCOMPARE(passo.value(QStringLiteral("pagina")).toMap().value(QStringLiteral("ecra")).toString(),
                 QStringLiteral("EcraPerfis"));
        QVERIFY(r.retirar());
        // Had the pop sent no signal, the last entry would still be the push and this would fail.
        QCOMPARE(pilha.last().at(2).toList().first().toMap().value(QStringLiteral("tipo")).toString(),
                 QStringLiteral("retirarAte"));
    }
};

QTEST_GUILESS_MAIN(TestePassosPilha)
#include "teste_passos_pilha.moc"
