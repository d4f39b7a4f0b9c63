// The refinement's own state: a treated title leaves both the pending set and
// the priority, the end of a pass is told as its outcome asks, the outcome
// shown clears itself once (and a new pass clears it at once), and an
// interruption reports only a pass that ran.
#include "catalogue/estado_afinacao.h"

#include <QTest>

Q_DECLARE_METATYPE(zuna::FimDaAfinacao)

using namespace zuna;

class TesteEstadoAfinacao : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tratadosSaemDosPendentesEDaPrioridade() {
        EstadoAfinacao e(std::chrono::milliseconds(50), {});
        e.definirPorAfinar({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        e.priorizar(QStringLiteral("b"));
        e.priorizar(QStringLiteral("c"));
        QVERIFY(e.consumirPrioridadeMudou());
        e.retirar({QStringLiteral("b"), QStringLiteral("a")});
        QCOMPARE(e.porAfinar(), QSet<QString>{QStringLiteral("c")});
        QCOMPARE(e.prioritarios(), QStringList{QStringLiteral("c")});
        // A treated title is no longer put first.
        e.priorizar(QStringLiteral("b"));
        QCOMPARE(e.prioritarios(), QStringList{QStringLiteral("c")});
        QVERIFY(!e.consumirPrioridadeMudou());
        e.limparPendentes();
        QVERIFY(e.porAfinar().isEmpty());
        QVERIFY(e.prioritarios().isEmpty());
    }

    void fimAvisaConsoanteODesfecho_data() {
        QTest::addColumn<FimDaAfinacao>("fim");
        QTest::addColumn<int>("logo");
        QTest::addColumn<int>("seAtivo");
        QTest::newRow("afinada, calada durante um vídeo") << FimDaAfinacao::afinado << 0 << 1;
        QTest::newRow("interrompida, dita logo") << FimDaAfinacao::interrompida << 1 << 0;
    }

    void fimAvisaConsoanteODesfecho() {
        QFETCH(FimDaAfinacao, fim);
        QFETCH(int, logo);
        QFETCH(int, seAtivo);
        int avisosLogo = 0;
        int avisosSeAtivo = 0;
        EstadoAfinacao e(
            std::chrono::hours(1), [&avisosLogo] { ++avisosLogo; }, [&avisosSeAtivo] { ++avisosSeAtivo; });
        e.definirProgresso(true, 2, 2);
        e.terminar(fim);
        QCOMPARE(e.fim(), std::optional<FimDaAfinacao>(fim));
        QCOMPARE(avisosLogo, logo);
        QCOMPARE(avisosSeAtivo, seAtivo);
    }

    void desfechoApagaSeUmaVez() {
        int apagados = 0;
        int calados = 0;
        EstadoAfinacao e(
            std::chrono::milliseconds(30), [&apagados] { ++apagados; }, [&calados] { ++calados; });
        e.terminar(FimDaAfinacao::afinado);
        QCOMPARE(e.fim(), std::optional<FimDaAfinacao>(FimDaAfinacao::afinado));
        // Ended again before it cleared: shown for the full while from now, cleared once.
        e.terminar(FimDaAfinacao::afinado);
        QCOMPARE(calados, 2);
        QCOMPARE(apagados, 0);
        QTRY_COMPARE_WITH_TIMEOUT(apagados, 1, 2000);
        QVERIFY(!e.fim());
        // Nothing more is to come, and the next turn brings nothing either.
        QVERIFY(!e.apagamentoArmado());
        QCoreApplication::processEvents();
        QCOMPARE(apagados, 1);
    }

    void novaPassagemApagaODesfechoLogo() {
        int apagados = 0;
        EstadoAfinacao e(std::chrono::milliseconds(30), [&apagados] { ++apagados; });
        e.definirProgresso(true, 7, 9);
        e.terminar(FimDaAfinacao::afinado);
        e.iniciarProgresso(12);
        QVERIFY(!e.fim());
        QCOMPARE(e.feitos(), 0);
        QCOMPARE(e.total(), 12);
        QVERIFY(e.emCurso());
        // The old outcome's clearing is called off, not merely outrun.
        QVERIFY(!e.apagamentoArmado());
        QCoreApplication::processEvents();
        QCOMPARE(apagados, 0);
    }

    void interrupcaoSoDeUmaPassagemEmCurso() {
        EstadoAfinacao e(std::chrono::milliseconds(30), {});
        QVERIFY(!e.interromper());
        e.definirProgresso(true, 1, 4);
        QVERIFY(e.interromper());
        QVERIFY(!e.emCurso());
        QCOMPARE(e.feitos(), 1);
        QVERIFY(!e.interromper());
    }
};

QTEST_GUILESS_MAIN(TesteEstadoAfinacao)
#include "teste_estado_afinacao.moc"
