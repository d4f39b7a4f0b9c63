// The update screen in the program's root view under a real X display, opened
// first by the start-up check's offer, at 1280×720 and 1920×1080: every phase
// it shows, kept as screenshots (tests/artefactos/ in the build folder).
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "raiz_teste.h"
#include "palco_qml.h"
#include "servico_conta_falso.h"
#include "ui/atualizacao/estado_ecra_atualizacao.h"
#include "ui/navegacao/roteador.h"
#include "updates/verificador_atualizacoes.h"

#include <QTest>

using namespace zuna;
using zuna::teste::PalcoQml;
using zuna::teste::caixa;
using zuna::teste::pastaArtefactos;
using Json = nlohmann::ordered_json;

// Drives the update screen from the start-up offer to its postponement, once per window size. A
// fake account service answers the check before the root state starts, so the router already
// stands at /atualizar when the QML is loaded. The test then finds the screen's view model inside
// the scene and hands it updater events itself, so each phase appears on demand and can be
// captured. The closing click goes through the real button and must reach both the router and the
// verifier.
class TesteAtualizacaoVisual : public QObject {
    Q_OBJECT
    teste::ServicoContaFalso falso_;

private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() { teste::falharComAvisosVisuais(); }

    void fasesEmDoisTamanhos_data() { teste::linhasDeTamanhos(); }
    void fasesEmDoisTamanhos() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        OpcoesVerificadorAtualizacoes o;
        o.baseFuncoes = falso_.base();
        // The running build, 10502, is below both builds in the reply, 10503 and 10600, so the
        // offer carries the notes of two versions.
        o.numeroBuild = QStringLiteral("10502");
        auto *verificador = new VerificadorAtualizacoes(o, arranque.e.dono);
        arranque.e.atualizacoes = verificador;
        falso_.responderJson(QStringLiteral("app-update"),
                             Json{{"atualizar", true}, {"versao", "1.6.0"}, {"build", 10600},
                                  {"versoes", Json::array({Json{{"versao", "1.5.3"}, {"build", 10503},
                                                                {"notas", Json::array({"Guia mais rápido",
                                                                                       "Correções nas legendas"})}},
                                                           Json{{"versao", "1.6.0"}, {"build", 10600},
                                                                {"notas", Json::array({"Novo ecrã inicial"})}}})}});
        // Has to finish before iniciarRaiz(): the route is compared straight after that call
        // without polling, so the offer must be known by then.
        QVERIFY(teste::aguardar(verificador->verificar()));
        auto *estado = teste::iniciarRaiz(arranque);
        QCOMPARE(estado->roteador()->localizacao(), QStringLiteral("/atualizar"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("painelAtualizacao"));
        // The view model is a child of the screen's root item.
        EstadoEcraAtualizacao *ecra = nullptr;
        // Climbs the visual parents from the panel and looks only at the direct children of each
        // item. It ends at the first match, or above the topmost item with ecra still null, which
        // the check below catches.
        for (QQuickItem *i = palco.item("painelAtualizacao"); !ecra && i; i = i->parentItem()) {
            ecra = i->findChild<EstadoEcraAtualizacao *>(QStringLiteral("estadoAtualizacao"), Qt::FindDirectChildrenOnly);
        }
        QVERIFY(ecra);
        auto *primario = palco.item("botaoPrimarioAtualizacao");
        QTRY_VERIFY(primario->hasActiveFocus());
        // Down reaches the later button, Up comes back; neither leaves the panel.
        QTest::keyClick(&palco.janela(), Qt::Key_Down);
        QTRY_VERIFY(palco.item("botaoSecundarioAtualizacao")->hasActiveFocus());
        QTest::keyClick(&palco.janela(), Qt::Key_Up);
        QTRY_VERIFY(primario->hasActiveFocus());
        auto *disposicao = palco.item("disposicaoAtualizacao");
        // Both windows are wider than 940, so this holds only if the arrangement stops growing
        // with the window.
        QVERIFY(disposicao->width() <= 940);
        QCOMPARE(caixa(palco.item("painelAtualizacao")).width(), 300.0);

        // Each pair holds the phase now on screen and the event that leads to the next one. The
        // first pass saves "oferta" and then applies PermissaoNecessaria, which brings up
        // "permissao" for the second pass. The order therefore matters, and the last event comes
        // after the last capture.
        const QList<QPair<QString, EventoAtualizacao>> fases = {
            {QStringLiteral("oferta"), PermissaoNecessaria{true}},
            {QStringLiteral("permissao"), ProgressoTransferencia{0.4567, 50 * 1048576LL, 110 * 1048576LL}},
            {QStringLiteral("transferir"), InstalacaoEmCurso{}},
            {QStringLiteral("instalar"), LojaAberta{LojaApp::microsoft}},
            {QStringLiteral("loja"), FalhaAtualizador{MotivoFalhaInstalacao::semLigacao, {}}},
            {QStringLiteral("erro"), FalhaAtualizador{}},
        };
        // The size is part of the file name, as in atualizacao_oferta_1280x720.png, so the second
        // row does not overwrite the first one's captures.
        for (const auto &[nome, seguinte] : fases) {
            // The phases in progress run a spinner, which never stands still.
            QVERIFY(palco.capturar(250).save(QStringLiteral("%1/atualizacao_%2_%3x%4.png")
                                                 .arg(pastaArtefactos(), nome)
                                                 .arg(tamanho.width())
                                                 .arg(tamanho.height())));
            ecra->aplicar(seguinte);
        }
        // Passes when the percentage item is gone and also when it exists with an empty text; the
        // figure from the earlier progress event must not linger.
        QCOMPARE(palco.item("percentagemAtualizacao") ? palco.item("percentagemAtualizacao")->property("text").toString()
                                                      : QString(),
                 QString());

        // Leaving the optional offer by mouse postpones it and goes on to the welcome screen.
        auto *sair = palco.item("botaoSecundarioAtualizacao");
        // The click is sent to a point in the window and not to the item, so the button has to be
        // visible there first.
        QTRY_VERIFY(sair->isVisible());
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, {}, caixa(sair).center().toPoint());
        QTRY_COMPARE(estado->roteador()->localizacao(), QStringLiteral("/boas-vindas"));
        QVERIFY(verificador->adiada());
        estado->libertar();
    }
};

QTEST_MAIN(TesteAtualizacaoVisual)
#include "teste_atualizacao_visual.moc"
