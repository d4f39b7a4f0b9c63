// The about section under a real X display, at 1280×720 and 1920×1080: the
// about page in the settings shell (its first row the update check), the
// technical information screen reached by keyboard and the privacy text reached
// by mouse. The screenshots are kept (tests/artefactos/ in the build folder).
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "raiz_teste.h"
#include "l10n/localizacoes_qml.h"
#include "palco_qml.h"
#include "player/services/armazem_metricas_player.h"
#include "servico_conta_falso.h"
#include "ui/kit/atalhos_teclado.h"
#include "ui/navegacao/atalhos_roteador.h"
#include "ui/navegacao/roteador.h"
#include "updates/verificador_atualizacoes.h"

#include <QTest>

using namespace zuna;
using teste::caixa;
using teste::PalcoQml;
using Json = nlohmann::ordered_json;

class TesteSobreVisual : public QObject {
    Q_OBJECT

    static QString nome(const QQuickItem *item) { return item ? item->objectName() : QString(); }

private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() { teste::falharComAvisosVisuais(); }

    void paginasDoSobre_data() { teste::linhasDeTamanhos(); }
    void paginasDoSobre() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente;
        teste::ArranqueTeste arranque(ambiente.armazem());
        arranque.e.definicoes->definirBoasVindasVistas(true);
        // Measurements of earlier playbacks, the newest one failed.
        ambiente.armazem().gravarTexto(ArmazemMetricasPlayer::chave, QStringLiteral(R"([
            {"cliqueEpochMs": 1000, "abrirEpochMs": 1040, "inicioCarregamentoMs": 1050, "primeirosDadosMs": 1300,
             "inicioBufferMs": 1300, "fimBufferMs": 1900, "erro": "HTTP 403", "aoVivo": true,
             "decoderVideo": "h264", "decoderPorHardware": true},
            {"cliqueEpochMs": 0, "primeiroFrameMs": 900, "aoVivo": true},
            {"cliqueEpochMs": 0, "primeiroFrameMs": 1300, "aoVivo": false}
        ])"));
        teste::aguardar(arranque.e.metricas->carregar());
        teste::ServicoContaFalso conta;
        OpcoesVerificadorAtualizacoes o;
        o.baseFuncoes = conta.base();
        o.numeroBuild = QStringLiteral("10502");
        auto *verificador = new VerificadorAtualizacoes(o, arranque.e.dono);
        arranque.e.atualizacoes = verificador;
        conta.responderJson(QStringLiteral("app-update"), Json{{"atualizar", false}});
        teste::aguardar(verificador->verificar());
        auto *estado = teste::iniciarRaiz(arranque);
        Localizacoes::definirInstancia(new Localizacoes(arranque.e.idioma, arranque.e.dono));
        // Back and the other global keys reach the router, as the program wires them.
        AcoesAtalhos acoes;
        ligarRoteador(acoes, estado->roteador());
        AtalhosTeclado::definirAcoesPredefinidas(acoes);
        estado->roteador()->ir(QStringLiteral("/definicoes/sobre"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        // The page opened with the route takes the focus: its first row, the update check.
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaAtualizacoesLinhaAlvo"));
        const QString prefixo = QStringLiteral("%1/sobre_%2x%3")
                                    .arg(teste::pastaArtefactos())
                                    .arg(tamanho.width())
                                    .arg(tamanho.height());
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        QVERIFY(palco.janela().grabWindow().save(prefixo + QStringLiteral("_pagina.png")));

        // The site row takes no focus: Down stops at the privacy row.
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaInfoTecnicaLinhaAlvo"));
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaPrivacidadeLinhaAlvo"));
        palco.clicar(Qt::Key_Down);
        // A key moves the focus as it is handled; a frame lays out what it changed.
        palco.esperarFrame();
        QCOMPARE(nome(palco.focado()), QStringLiteral("linhaPrivacidadeLinhaAlvo"));
        palco.clicar(Qt::Key_Up);

        // Enter opens the technical information, its first stop the measurements' clear action.
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaInfoTecnicaLinhaAlvo"));
        palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(estado->roteador()->localizacao(), QStringLiteral("/definicoes/sobre/tecnico"));
        QTRY_VERIFY(palco.item("grelhaArmazenamento") && palco.item("grelhaArmazenamento")->isVisible());
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("limparMetricasAlvo"));
        QVERIFY(palco.item("grelhaReproducao")->isVisible());
        QVERIFY(palco.item("notaDecoder")->isVisible());
        QVERIFY(!palco.item("limparCatalogo")->isVisible());
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        QVERIFY(palco.janela().grabWindow().save(prefixo + QStringLiteral("_tecnico.png")));
        // Enter clears the measurements: their section goes at once.
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(!palco.item("grelhaReproducao")->isVisible());
        QCOMPARE(arranque.e.metricas->contagem(), 0);
        // The focus stays on the page, whose arrows now scroll it.
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("contentorDefinicoes"));
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        QVERIFY(palco.janela().grabWindow().save(prefixo + QStringLiteral("_tecnico_limpo.png")));

        // Back to the about page, the focus where it was; the privacy row by mouse.
        palco.clicar(Qt::Key_Escape);
        QTRY_COMPARE(estado->roteador()->localizacao(), QStringLiteral("/definicoes/sobre"));
        QTRY_VERIFY(palco.item("linhaPrivacidadeLinhaAlvo") && palco.item("linhaPrivacidadeLinhaAlvo")->isVisible());
        // The technical page left behind is gone and the row has stopped moving: the click is the row's.
        QTRY_VERIFY(!palco.item("grelhaArmazenamento") || !palco.item("grelhaArmazenamento")->isVisible());
        QVERIFY(palco.esperarParado(palco.item("linhaPrivacidadeLinhaAlvo")));
        QQuickItem *privacidade = palco.item("linhaPrivacidadeLinhaAlvo");
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, {}, caixa(privacidade).center().toPoint());
        QTRY_COMPARE(estado->roteador()->localizacao(), QStringLiteral("/definicoes/sobre/privacidade"));
        QTRY_VERIFY(palco.item("rodapePrivacidade"));
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        QVERIFY(palco.janela().grabWindow().save(prefixo + QStringLiteral("_privacidade.png")));
        // Nothing to focus on the page: Down scrolls the text.
        QQuickItem *rolagem = nullptr;
        for (QQuickItem *i = palco.item("blocoPrivacidade0"); i && !rolagem; i = i->parentItem()) {
            if (i->objectName() == QLatin1String("rolagemPagina")) {
                rolagem = i;
            }
        }
        QVERIFY(rolagem);
        if (rolagem->property("contentHeight").toDouble() > rolagem->height()) {
            palco.clicar(Qt::Key_Down);
            QTRY_VERIFY(rolagem->property("contentY").toDouble() > 0);
            QVERIFY(palco.esperarQuieto());
            palco.esperarFrame();
            QVERIFY(palco.janela().grabWindow().save(prefixo + QStringLiteral("_privacidade_2.png")));
        }
        palco.clicar(Qt::Key_Escape);
        QTRY_COMPARE(estado->roteador()->localizacao(), QStringLiteral("/definicoes/sobre"));
        AtalhosTeclado::definirAcoesPredefinidas({});
        Localizacoes::definirInstancia(nullptr);
        estado->libertar();
    }
};

QTEST_MAIN(TesteSobreVisual)
#include "teste_sobre_visual.moc"
