// The whole road of a newcomer, in real programs: the account service
// (zuna-conta), the player (corvel under Xvfb) on its linking screen, and the
// portal in headless Chromium driven through its DevTools protocol
// (tests/portal/navegador.mjs with puppeteer-core). The pairing code is read
// back from the QR code the player shows; in the browser the owner account is
// created, signed out of and into, a stand-in panel added and the code typed.
// The player then reaches the profile picker by itself and plays a channel of
// that panel. Screenshots of each portal page and of the player are kept in
// build/tests/artefactos/.
#include "ambiente_teste.h"
#include "fontes_falsas.h"
#include "janela_teste.h"
#include "midia_teste.h"
#include "programa_teste.h"
#include "servico_conta_real.h"
#include "utilitarios_teste.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace zuna::teste;

namespace {

const QString corvel = QStringLiteral(ZUNA_CAMINHO_CORVEL);
const QString pastaPortal = QStringLiteral(ZUNA_PASTA_TESTE_PORTAL);

QString artefactos() {
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/artefactos");
    QDir().mkpath(pasta);
    return pasta;
}

bool disse(QProcess &processo, QByteArray &saida, const char *texto) {
    saida += processo.readAll();
    return saida.contains(texto);
}

// Presses `teclas` on the player, one after another, until it says `texto`
// (at most `limiteMs`); true when it did.
bool ate(QProcess &processo, QByteArray &saida, const char *texto, const QStringList &teclas, int limiteMs) {
    QElapsedTimer relogio;
    relogio.start();
    while (!disse(processo, saida, texto) && relogio.elapsed() < limiteMs) {
        for (const QString &tecla : teclas) {
            premirNaJanelaZuna(tecla);
            if (esperarQue([&] { return disse(processo, saida, texto); }, 1200)) {
                return true;
            }
        }
    }
    return disse(processo, saida, texto);
}

QString chromium() {
    const QByteArray configurado = qgetenv("ZUNA_CHROMIUM");
    return configurado.isEmpty() ? QStringLiteral("/usr/bin/chromium") : QString::fromLocal8Bit(configurado);
}

} // namespace

class TestePortalNavegador : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void novoUtilizadorLigaOPlayerQueTocaUmCanal() {
        QVERIFY2(QFileInfo::exists(pastaPortal + QStringLiteral("/node_modules/puppeteer-core")),
                 "puppeteer-core em falta: npm ci em tests/portal (scripts/testar fá-lo)");
        QVERIFY2(QFileInfo::exists(chromium()), "chromium em falta (scripts/instalar-dependencias)");

        AmbienteTeste ambiente(true);
        ServicoContaReal conta;
        conta.apontar(ambiente);
        // A stand-in panel whose live channels lead to a sliding live stream of the media server.
        QTemporaryDir pastaMidia;
        gerarMidiaTeste(pastaMidia.path());
        ServidorTeste midia;
        auto servico = std::make_shared<ServicoMidia>();
        servico->pasta = pastaMidia.path();
        servirMidia(midia, servico);
        ConteudoFalso conteudo;
        conteudo.canais = 3;
        conteudo.filmes = 3;
        conteudo.series = 2;
        conteudo.comuns = 0;
        PainelFalso painel(QStringLiteral("A"), conteudo);
        painel.servirStreams([&midia](const PedidoRecebido &p) -> std::optional<RespostaTeste> {
            const QString caminho = p.caminho();
            if (!caminho.startsWith(QStringLiteral("/live/u/p/"))) {
                return std::nullopt;
            }
            const QString ficheiro = caminho.mid(QStringLiteral("/live/u/p/").size());
            if (ficheiro.startsWith(QStringLiteral("seg"))) {
                return RespostaTeste::redirecao(midia.url(QStringLiteral("/live/") + ficheiro));
            }
            return RespostaTeste::redirecao(midia.url(QStringLiteral("/live/index.m3u8")));
        });
        // A newcomer who has seen the welcome: no list on the device, no account.
        guardarFontesDoPrograma(ambiente, {});

        QProcess player;
        player.setProcessChannelMode(QProcess::MergedChannels);
        player.start(corvel, {});
        QVERIFY(player.waitForStarted());
        QByteArray saida;
        QTRY_VERIFY_WITH_TIMEOUT(disse(player, saida, "DiduZivo: rota /ligar"), 60000);

        // The code as a phone's camera would take it: from the QR code on screen.
        QString ligacao;
        QTRY_VERIFY_WITH_TIMEOUT(
            (ligacao = lerCodigoQr(capturarEcra())).contains(QStringLiteral("/account/login?code=")), 60000);
        capturarEcra().save(artefactos() + QStringLiteral("/portal_player_ligar.png"));
        QVERIFY2(ligacao.startsWith(conta.endereco() + QStringLiteral("/account/login?code=")), qPrintable(ligacao));
        const QString codigo = ligacao.section(QStringLiteral("code="), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(codigo).hasMatch(), qPrintable(codigo));

        QProcess navegador;
        navegador.setProcessChannelMode(QProcess::MergedChannels);
        navegador.setWorkingDirectory(pastaPortal);
        navegador.start(QStringLiteral("node"),
                        {pastaPortal + QStringLiteral("/navegador.mjs"), QStringLiteral("--portal"), conta.endereco(),
                         QStringLiteral("--codigo"), codigo, QStringLiteral("--painel"), painel.base(),
                         QStringLiteral("--artefactos"), artefactos(), QStringLiteral("--chromium"), chromium()});
        QVERIFY2(navegador.waitForStarted(), "node em falta");
        // The panel and the media server answer from this thread meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(navegador.state() == QProcess::NotRunning, 180000);
        const QByteArray doNavegador = navegador.readAll();
        QVERIFY2(navegador.exitStatus() == QProcess::NormalExit && navegador.exitCode() == 0, doNavegador.constData());
        QVERIFY(doNavegador.contains("portal: feito"));

        // The linking screen moves on by itself to the profile picker.
        QTRY_VERIFY_WITH_TIMEOUT(disse(player, saida, "DiduZivo: rota /perfis"), 90000);
        QVERIFY2(saida.contains("catálogo carregado") || saida.contains("catálogo instalado"), saida.constData());
        capturarEcra().save(artefactos() + QStringLiteral("/portal_player_perfis.png"));
        // The panel was asked with what the owner typed in the browser.
        QVERIFY(!painel.servidor().pedidosPara(QStringLiteral("/player_api.php")).isEmpty());
        QCOMPARE(painel.servidor().pedidosPara(QStringLiteral("/player_api.php")).first().consulta().queryItemValue(
                     QStringLiteral("username")),
                 QStringLiteral("u"));

        // Through the profile picker to the shell, then a channel of the panel.
        QVERIFY2(ate(player, saida, "DiduZivo: rota /home", {QStringLiteral("Return")}, 60000), saida.right(3000).constData());
        // Up to the tab bar, right to the Channels tab and into it.
        QVERIFY(premirNaJanelaZuna(QStringLiteral("Up")));
        QVERIFY2(ate(player, saida, "DiduZivo: rota /canais", {QStringLiteral("Right"), QStringLiteral("Return")}, 60000),
                 saida.right(3000).constData());
        // Only for the kept screenshot: the list drawn, which the program does not
        // announce, shows as the screen holding still.
        capturarEcraQuieto().save(artefactos() + QStringLiteral("/portal_player_canais.png"));
        // Down into the channels, and one of them.
        ate(player, saida, "DiduZivo: rota /player/canal/", {QStringLiteral("Down"), QStringLiteral("Return")}, 60000);
        QVERIFY2(saida.contains("DiduZivo: rota /player/canal/"), saida.right(4000).constData());
        std::optional<GeometriaJanela> g;
        QTRY_VERIFY_WITH_TIMEOUT((g = geometriaJanelaZuna()).has_value() && g->visivel, 20000);
        QImage ecra;
        QTRY_VERIFY_WITH_TIMEOUT(pontosComImagem(ecra = capturarEcra(), *g) > 20, 60000);
        ecra.save(artefactos() + QStringLiteral("/portal_player_canal.png"));
        // The stream came through the panel's live path.
        QVERIFY(!midia.pedidosPara(QStringLiteral("/live/index.m3u8")).isEmpty());

        player.terminate();
        QVERIFY(player.waitForFinished(15000));
        QCOMPARE(conta.terminar(), 0);
    }
};

QTEST_GUILESS_MAIN(TestePortalNavegador)
#include "teste_portal_navegador.moc"
