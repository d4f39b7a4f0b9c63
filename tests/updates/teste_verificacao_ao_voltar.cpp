// The update check on return to the foreground: it asks only when a check is
// due, hands on an applicable offer once per check, and runs when the window
// comes back from minimised (not when it is first shown).
#include "aguardar.h"
#include "ambiente_teste.h"
#include "assentar_tarefas.h"
#include "relogio_teste.h"
#include "servico_conta_falso.h"
#include "updates/verificacao_ao_voltar.h"
#include "updates/verificador_atualizacoes.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

using namespace zuna;
using namespace zuna::teste;

class TesteVerificacaoAoVoltar : public QObject {
    Q_OBJECT

    AmbienteTeste ambiente;
    ServicoContaFalso servico;
    RelogioTeste relogio;

    std::unique_ptr<VerificadorAtualizacoes> novoVerificador() {
        OpcoesVerificadorAtualizacoes o;
        o.baseFuncoes = servico.base();
        o.numeroBuild = QStringLiteral("10502");
        o.relogio = &relogio;
        return std::make_unique<VerificadorAtualizacoes>(o);
    }

private Q_SLOTS:
    void init() {
        servico.reporTudo();
        servico.limparPedidos();
    }

    void ofereceSoQuandoDevidaEAplicavel_data() {
        QTest::addColumn<bool>("haOferta");
        QTest::addColumn<int>("ofertas");
        QTest::newRow("oferta") << true << 1;
        QTest::newRow("sem oferta") << false << 0;
    }
    void ofereceSoQuandoDevidaEAplicavel() {
        QFETCH(bool, haOferta);
        QFETCH(int, ofertas);
        servico.responderJson(QStringLiteral("app-update"),
                              {{"atualizar", haOferta}, {"versao", "1.6.0"}, {"build", 10600}});
        auto verificador = novoVerificador();
        int oferecidas = 0;
        VerificacaoAoVoltar aoVoltar(verificador.get(), [&oferecidas] { ++oferecidas; });

        aguardar(aoVoltar.verificar());
        QCOMPARE(servico.contagem(QStringLiteral("app-update")), 1);
        QCOMPARE(oferecidas, ofertas);

        // Just checked: not due again, no request and nothing handed on.
        aguardar(aoVoltar.verificar());
        QCOMPARE(servico.contagem(QStringLiteral("app-update")), 1);
        QCOMPARE(oferecidas, ofertas);

        relogio.avancarMs(12 * 3600 * 1000LL);
        aguardar(aoVoltar.verificar());
        QCOMPARE(servico.contagem(QStringLiteral("app-update")), 2);
        QCOMPARE(oferecidas, 2 * ofertas);
    }

    void semVerificadorNadaAcontece() {
        int oferecidas = 0;
        VerificacaoAoVoltar aoVoltar(nullptr, [&oferecidas] { ++oferecidas; });
        aguardar(aoVoltar.verificar());
        QCOMPARE(oferecidas, 0);
        QCOMPARE(servico.contagem(QStringLiteral("app-update")), 0);
    }

    void voltarDeMinimizadaVerifica() {
        servico.responderJson(QStringLiteral("app-update"),
                              {{"atualizar", true}, {"versao", "1.6.0"}, {"build", 10600}});
        auto verificador = novoVerificador();
        int oferecidas = 0;
        VerificacaoAoVoltar aoVoltar(verificador.get(), [&oferecidas] { ++oferecidas; });
        QWindow janela;
        janela.resize(320, 200);
        aoVoltar.seguirJanela(&janela);
        const int antes = tarefasEmCurso();
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela, 20000));
        // Nothing must be asked on the first showing: once the window system has
        // answered it, whatever it started has ended.
        QGuiApplication::sync();
        assentarTarefas(antes);
        QCOMPARE(servico.contagem(QStringLiteral("app-update")), 0);

        janela.showMinimized();
        // The window system's answer to the minimising is in before the window comes back.
        QGuiApplication::sync();
        janela.showNormal();
        QTRY_COMPARE(oferecidas, 1);
        QCOMPARE(servico.contagem(QStringLiteral("app-update")), 1);
    }
};

QTEST_MAIN(TesteVerificacaoAoVoltar)
#include "teste_verificacao_ao_voltar.moc"
