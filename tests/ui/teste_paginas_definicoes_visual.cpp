// The settings pages of the sources, one source, its categories, the guide,
// the home sections and playback, drawn by the running program under a real X
// display at 1280×720 and 1920×1080 with a catalogue of two fake panels, and
// driven by keyboard alone and by mouse alone. The screenshots are kept as
// artefacts (tests/artefactos/ in the build folder).
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "raiz_teste.h"
#include "fontes_falsas.h"
#include "opcoes_rapidas.h"
#include "palco_qml.h"
#include "servico_conta_falso.h"

#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "core/definicoes.h"
#include "l10n/localizacoes_qml.h"
#include "metadata/cliente_tmdb.h"
#include "ui/navegacao/roteador.h"

#include <QTest>

using namespace zuna;
using teste::caixa;
using teste::PalcoQml;

namespace {

QString nome(const QQuickItem *item) { return item ? item->objectName() : QString(); }

teste::ConteudoFalso pequeno() { return teste::ConteudoFalso{.canais = 6, .filmes = 8, .series = 4, .comuns = 2}; }

} // namespace

class TestePaginasDefinicoesVisual : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() { teste::falharComAvisosVisuais(); }

    void paginas_data() { teste::linhasDeTamanhos(); }
    void paginas() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente;
        teste::ServicoContaFalso conta;
        conta.apontar(ambiente);
        teste::PainelFalso a(QStringLiteral("A"), pequeno());
        teste::PainelFalso b(QStringLiteral("B"), pequeno());
        teste::ArranqueTeste arranque(ambiente.armazem());
        arranque.e.definicoes->definirBoasVindasVistas(true);
        auto *estado = teste::iniciarRaiz(arranque);
        Localizacoes::definirInstancia(new Localizacoes(arranque.e.idioma, arranque.e.dono));

        // A catalogue of two panels, as a load from the linking screen leaves it.
        ControladorCatalogo *catalogo = estado->catalogo();
        catalogo->definirClienteTmdb(std::make_shared<ClienteTmdb>(QStringLiteral("pt-BR")));
        OpcoesCargaCatalogo opcoes;
        opcoes.armazem = &ambiente.armazem();
        opcoes.ligacao.esperar = teste::semEspera;
        Fonte fa = teste::fontePainel(QStringLiteral("a"), a);
        Fonte fb = teste::fontePainel(QStringLiteral("b"), b);
        teste::aguardar(carregarCatalogo(catalogo, fontesComClientes({fa, fb}, teste::opcoesRapidas()),
                                         arranque.e.definicoes, opcoes),
                        20000);
        QTRY_VERIFY_WITH_TIMEOUT(!catalogo->afinacaoEmCurso(), 20000);
        QVERIFY(catalogo->ligado());

        estado->roteador()->ir(QStringLiteral("/definicoes"));
        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(nome(palco.focado()) == QLatin1String("menu-fontes"));
        const QString base = QStringLiteral("%1/definicoes_paginas_%2x%3")
                                 .arg(teste::pastaArtefactos())
                                 .arg(tamanho.width())
                                 .arg(tamanho.height());
        const auto guardar = [&palco, &base](const QString &sufixo) {
            QVERIFY(palco.esperarQuieto());
            palco.esperarFrame();
            QVERIFY(palco.janela().grabWindow().save(base + u'_' + sufixo + QStringLiteral(".png")));
        };

        // Keyboard: the sources page in the pane, Enter goes to its first row, Right to its switch.
        QTRY_VERIFY(palco.item("linhaFonte1"));
        guardar(QStringLiteral("fontes"));
        palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaFonte0LinhaAlvo"));
        palco.clicar(Qt::Key_Right);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("linhaFonte0Interruptor"));
        palco.clicar(Qt::Key_Left);
        palco.clicar(Qt::Key_Escape);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("menu-fontes"));

        // Down the menu: the guide, the home sections, playback.
        palco.clicar(Qt::Key_Down);
        QTRY_VERIFY(palco.item("linhaIntervaloGuia"));
        guardar(QStringLiteral("guia"));
        palco.clicar(Qt::Key_Down);
        QTRY_VERIFY(palco.item("corpoSeccao_continuar"));
        guardar(QStringLiteral("seccoes"));
        // Into the editor: OK on the first section moves it down with Down, Esc drops it.
        palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("corpoSeccao_continuar"));
        palco.clicar(Qt::Key_Return);
        palco.clicar(Qt::Key_Down);
        QCOMPARE(arranque.e.definicoes->seccoesHomeAtivas().mid(0, 2), (QStringList{"favoritos", "continuar"}));
        const auto dica = [&palco] {
            return PalcoQml::itemVisual(palco.item("corpoSeccao_continuar"), QStringLiteral("dicaMover"));
        };
        QTRY_VERIFY(dica() && dica()->isVisible());
        QCOMPARE(nome(palco.focado()), QStringLiteral("corpoSeccao_continuar"));
        guardar(QStringLiteral("seccoes_a_mover"));
        palco.clicar(Qt::Key_Escape);
        QTRY_VERIFY(!dica()->isVisible());
        QCOMPARE(nome(palco.focado()), QStringLiteral("corpoSeccao_continuar"));
        // Right to its switch, OK hides the section.
        palco.clicar(Qt::Key_Right);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("interruptorSeccao_continuar"));
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(!arranque.e.definicoes->seccoesHomeAtivas().contains(QStringLiteral("continuar")));
        palco.clicar(Qt::Key_Escape);
        QTRY_COMPARE(nome(palco.focado()), QStringLiteral("menu-seccoes-home"));
        palco.clicar(Qt::Key_Down);
        QTRY_VERIFY(palco.item("linhaPassoBarra"));
        // This build has no watch-next shelf: no switch.
        QVERIFY(!palco.item("linhaWatchNext")->isVisible());
        guardar(QStringLiteral("reproducao"));

        // Mouse: back to the sources, a click on a source opens its page, then its categories.
        QVERIFY(palco.clicarEm(palco.item("menu-fontes")));
        QTRY_VERIFY(palco.item("linhaFonte1Linha"));
        QVERIFY(palco.clicarEm(palco.item("linhaFonte1Linha")));
        QTRY_VERIFY(palco.item("contagensFonte") && palco.item("contagensFonte")->isVisible());
        guardar(QStringLiteral("fonte"));
        QVERIFY(palco.clicarEm(palco.item("linhaCategoriasLinha")));
        QTRY_VERIFY(palco.item("linhaCategoria0"));
        guardar(QStringLiteral("categorias"));
        // The kind by mouse: the films of that source.
        QQuickItem *tipos = palco.item("tipoCategorias");
        QVERIFY(tipos);
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, Qt::NoModifier,
                          caixa(tipos).topRight().toPoint() + QPoint(-40, int(caixa(tipos).height() / 2)));
        QTRY_VERIFY(palco.item("linhaCategoria0"));
        Localizacoes::definirInstancia(nullptr);
    }
};

QTEST_MAIN(TestePaginasDefinicoesVisual)
#include "teste_paginas_definicoes_visual.moc"
