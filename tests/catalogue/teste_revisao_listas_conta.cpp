// The account lists' re-check on its own: a period runs the verifier with the
// device id it was last armed with, nothing runs while inactive or after it is
// stopped, and a verifier that fails leaves the next period armed.
#include "catalogue/revisao_listas_conta.h"

#include <QTest>
#include <stdexcept>

using namespace zuna;

namespace {

QCoro::Task<> registar(QStringList *vistos, QString id, bool falhar) {
    vistos->push_back(id);
    if (falhar) {
        throw std::runtime_error("conta indisponível");
    }
    co_return;
}

} // namespace

class TesteRevisaoListasConta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void periodoVerificaComOUltimoAparelho() {
        bool ativo = true;
        bool falhar = true;
        QStringList vistos;
        // Each period asks whether it is active first: the count shows a period ran.
        int periodos = 0;
        RevisaoListasConta r(std::chrono::milliseconds(20), [&ativo, &periodos] {
            ++periodos;
            return ativo;
        });
        r.definirVerificador([&](QString id) { return registar(&vistos, std::move(id), falhar); });
        QVERIFY(!r.armada());
        r.agendar(QStringLiteral("zna-windows-1"));
        r.agendar(QStringLiteral("zna-windows-2"));
        // A failed check: still armed, and the next period asks again.
        QTRY_VERIFY_WITH_TIMEOUT(vistos.size() >= 2, 5000);
        QVERIFY(r.armada());
        QCOMPARE(vistos.first(), QStringLiteral("zna-windows-2"));
        QVERIFY(!vistos.contains(QStringLiteral("zna-windows-1")));

        falhar = false;
        ativo = false;
        const qsizetype antes = vistos.size();
        const int periodosAntes = periodos;
        // Two periods come and go inactive: no check runs.
        QTRY_VERIFY_WITH_TIMEOUT(periodos >= periodosAntes + 2, 5000);
        QCOMPARE(vistos.size(), antes);

        ativo = true;
        QTRY_VERIFY_WITH_TIMEOUT(vistos.size() > antes, 5000);
        r.parar();
        QVERIFY(!r.armada());
        const qsizetype parado = vistos.size();
        const int periodosParado = periodos;
        // Stopped, nothing is armed to come; the next turn brings nothing either.
        QCoreApplication::processEvents();
        QCOMPARE(periodos, periodosParado);
        QCOMPARE(vistos.size(), parado);
    }

    void semVerificadorNadaCorre() {
        RevisaoListasConta r(std::chrono::milliseconds(20), {});
        auto tarefa = r.rever(QStringLiteral("zna-windows-1"));
        QVERIFY(tarefa.isReady());
    }
};

QTEST_GUILESS_MAIN(TesteRevisaoListasConta)
#include "teste_revisao_listas_conta.moc"
