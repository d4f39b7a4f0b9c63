// The load state's own rules: the restore progress is published in steps of
// at least 2% (and always at the end), the start-up progress follows it and is
// held by a background check until that check ends, and a home layout's
// signature is written once until its write fails.
#include "catalogue/estado_carregamento.h"

#include <QTest>

using namespace zuna;

class TesteEstadoCarregamento : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restauroPublicadoEmPassos_data() {
        QTest::addColumn<bool>("comArranque");
        QTest::addColumn<QList<double>>("oferecidos");
        QTest::addColumn<QList<bool>>("publicados");
        QTest::addColumn<double>("restauro");
        QTest::addColumn<std::optional<double>>("arranque");

        QTest::newRow("passos pequenos ficam por publicar")
            << true << QList<double>{0.01, 0.05, 0.06, 0.08} << QList<bool>{false, true, false, true} << 0.08
            << std::optional<double>(0.08 * 0.7);
        QTest::newRow("o fim publica-se sempre")
            << true << QList<double>{0.99, 1.0} << QList<bool>{true, true} << 1.0 << std::optional<double>(0.7);
        QTest::newRow("sem progresso de arranque nenhum aparece")
            << false << QList<double>{0.5} << QList<bool>{true} << 0.5 << std::optional<double>();
    }
    void restauroPublicadoEmPassos() {
        QFETCH(bool, comArranque);
        QFETCH(QList<double>, oferecidos);
        QFETCH(QList<bool>, publicados);
        QFETCH(double, restauro);
        QFETCH(std::optional<double>, arranque);
        EstadoCarregamento e;
        if (comArranque) {
            e.instalarHomeRapida({});
        }
        QList<bool> obtidos;
        for (double v : std::as_const(oferecidos)) {
            obtidos << e.progredirRestauro(v);
        }
        QCOMPARE(obtidos, publicados);
        QCOMPARE(e.vista().progressoRestauro, std::optional<double>(restauro));
        QCOMPARE(e.vista().progressoArranque.has_value(), arranque.has_value());
        if (arranque) {
            QCOMPARE(*e.vista().progressoArranque, *arranque);
        }
    }

    void arranqueRetidoAteAVerificacaoAcabar() {
        EstadoCarregamento e;
        e.instalarHomeRapida({});
        QVERIFY(e.vista().homeRapidaVisivel);
        QVERIFY(e.vista().aRestaurar);
        const auto fim = std::make_shared<Conclusao>();
        e.reterProgresso(fim);
        QCOMPARE(e.vista().progressoArranque, std::optional<double>(0.95));
        QVERIFY(e.vista().verificacaoPosArranque == fim);
        // The load ends while the check still runs: the progress stays held.
        e.terminar();
        QVERIFY(!e.vista().aRestaurar);
        QVERIFY(!e.vista().homeRapidaVisivel);
        QCOMPARE(e.vista().progressoArranque, std::optional<double>(0.95));
        QVERIFY(e.libertarProgresso());
        QCOMPARE(e.vista().progressoArranque, std::optional<double>(1.0));
        QVERIFY(!e.vista().progressoRetido);

        // Without a start-up progress there is nothing to hold or release.
        EstadoCarregamento semArranque;
        semArranque.reterProgresso(std::make_shared<Conclusao>());
        QVERIFY(!semArranque.vista().progressoRetido);
        QVERIFY(!semArranque.libertarProgresso());
        semArranque.terminar();
        QVERIFY(!semArranque.vista().progressoArranque);
    }

    void assinaturaDoLayoutEscritaUmaVez() {
        EstadoCarregamento e;
        const QStringList a{QStringLiteral("p1"), QStringLiteral("t1")};
        const QStringList b{QStringLiteral("p1"), QStringLiteral("t2")};
        QVERIFY(e.marcarAssinaturaLayout(a));
        QVERIFY(!e.marcarAssinaturaLayout(a));
        // A failed write of an older layout does not free the newer one.
        e.esquecerAssinaturaLayout(b);
        QVERIFY(!e.marcarAssinaturaLayout(a));
        e.esquecerAssinaturaLayout(a);
        QVERIFY(e.marcarAssinaturaLayout(a));
    }
};

QTEST_GUILESS_MAIN(TesteEstadoCarregamento)
#include "teste_estado_carregamento.moc"
