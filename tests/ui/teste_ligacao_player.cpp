// The player screen's attachment to the shared player when there is no engine
// to take: a build that plays nothing, and an engine that failed to start (its
// cause shown without the stream's credentials).
#include "l10n/app_localizations.h"
#include "l10n/idioma.h"
#include "player/gestor_player.h"
#include "player/motor_player.h"
#include "ui/player/ligacao_player.h"

#include <QTest>

using namespace zuna;

class TesteLigacaoPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // `falha` is what the engine's creation throws.
    void semMotorNaoLiga_data() {
        const AppLocalizations &l = localizacoesPredefinidas();
        QTest::addColumn<bool>("ativo");
        QTest::addColumn<QString>("falha");
        QTest::addColumn<QString>("erro");
        QTest::newRow("build sem player") << false << "sem libmpv" << l.reproducaoNativaSoDisponivelNo();
        QTest::newRow("motor não arrancou")
            << true << "sem libmpv" << l.oMotorDeReproducaoNaoArrancou(QStringLiteral("sem libmpv"));
    }
    void semMotorNaoLiga() {
        QFETCH(bool, ativo);
        QFETCH(QString, falha);
        QFETCH(QString, erro);
        int criacoes = 0;
        GestorPlayer gestor(
            nullptr,
            [&]() -> ControladorPlayer * {
                ++criacoes;
                throw ErroMotor(falha.toStdString());
            },
            ativo);
        QStringList erros;
        int instantaneos = 0;
        LigacaoPlayer p;
        ServicosPlayer servicos;
        servicos.gestor = &gestor;
        LigacaoPlayer::Ligacoes l;
        l.servicos = &servicos;
        l.aoInstantaneo = [&instantaneos](const InstantaneoPlayer &) { ++instantaneos; };
        l.erro = [&erros](const ResumoPlayer::Erro &e) { erros << e(localizacoesPredefinidas()); };
        p.definirLigacoes(std::move(l));

        QVERIFY(!p.ligar());
        QCOMPARE(erros, QStringList{erro});
        QCOMPARE(criacoes, ativo ? 1 : 0);
        QVERIFY(!p.controlador());
        p.subscreverMetricas();
        QVERIFY(!p.subscreveMetricas());
        p.desligar();
        QCOMPARE(instantaneos, 0);
    }

    void causaSemCredenciais() {
        GestorPlayer gestor(
            nullptr,
            []() -> ControladorPlayer * {
                throw ErroMotor("falhou http://ana:segredo@x.test/live/ana/segredo/1.ts?password=segredo");
            },
            true);
        QStringList erros;
        LigacaoPlayer p;
        ServicosPlayer servicos;
        servicos.gestor = &gestor;
        p.definirLigacoes({.servicos = &servicos,
                           .erro = [&erros](const ResumoPlayer::Erro &e) {
                               erros << e(localizacoesPredefinidas());
                           }});
        QVERIFY(!p.ligar());
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros.first().contains(QStringLiteral("x.test")), qPrintable(erros.first()));
        QVERIFY2(!erros.first().contains(QStringLiteral("segredo")), qPrintable(erros.first()));
    }

    // Without a manager there is nothing to attach to and nothing to say.
    void semGestorEmSilencio() {
        QStringList erros;
        LigacaoPlayer p;
        p.definirLigacoes({.erro = [&erros](const ResumoPlayer::Erro &e) { erros << e(localizacoesPredefinidas()); }});
        QVERIFY(!p.ligar());
        QVERIFY(erros.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TesteLigacaoPlayer)
#include "teste_ligacao_player.moc"
