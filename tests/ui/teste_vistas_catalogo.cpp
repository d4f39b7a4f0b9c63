// What the catalogue load views decide, driven through their view models over a
// real catalogue controller put in each load state: what bar the splash shows, how the start-up bar moves, what the
// refinement banner says (and hides while a video plays), when the demo chip shows.
#include "aguardar.h"
#include "escopo_teste.h"

#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "l10n/localizacoes_qml.h"
#include "ui/catalogo/vistas_carregamento_catalogo.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;

namespace {

void instalarUmTitulo(ControladorCatalogo &c) {
    c.aplicarCatalogo({c.titulosCatalogo()->front()}, {}, {});
}

} // namespace

class TesteVistasCatalogo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ecraDeCarregamentoSegueALeituraDoSnapshot() {
        ControladorCatalogo c;
        VistaCarregamentoCatalogo vista;
        teste::darEscopo(vista, {.catalogo = &c});
        // First load without caches: the bar runs without end.
        AcessoPartesCatalogo::carga(c).definirACarregar(true);
        c.notificar();
        QVERIFY(!vista.progresso().isValid());
        // Restoring: the bar follows the snapshot read, told without waking the catalogue's listeners.
        AcessoPartesCatalogo::carga(c).definirARestaurar(true);
        AcessoPartesCatalogo::carga(c).definirProgressoRestauro(0.42);
        QSignalSpy catalogoMudou(&c, &ControladorCatalogo::mudou);
        QSignalSpy vistaMudou(&vista, &ObservadorCatalogo::mudou);
        c.notificarProgresso();
        QCOMPARE(catalogoMudou.count(), 0);
        QCOMPARE(vistaMudou.count(), 1);
        QCOMPARE(vista.progresso().toDouble(), 0.42);
        AcessoPartesCatalogo::carga(c).definirARestaurar(false);
        c.notificar();
        QVERIFY(!vista.progresso().isValid());
    }

    void barraDeProgressoDoArranque() {
        EstadoBarraProgressoCatalogo barra;
        QVERIFY(!barra.desenhada());
        QStringList ordem;
        connect(&barra, &EstadoBarraProgressoCatalogo::duracaoMudou, this, [&] { ordem << "duracao"; });
        connect(&barra, &EstadoBarraProgressoCatalogo::fracaoMudou, this, [&] { ordem << "fracao"; });

        barra.definirValor(0.0);
        QVERIFY(barra.desenhada() && barra.visivel());
        QCOMPARE(barra.fracao(), 0.0);
        QCOMPARE(barra.duracaoMs(), 500);
        // The duration is told before the fraction, so the fill animates with it.
        QCOMPARE(ordem, (QStringList{"duracao", "fracao"}));

        barra.definirValor(0.7);
        QCOMPARE(barra.duracaoMs(), 500);
        barra.definirValor(0.95);
        QVERIFY(barra.lenta());
        QCOMPARE(barra.duracaoMs(), 30000);
        barra.definirValor(1.0);
        QVERIFY(!barra.visivel());
        QVERIFY(barra.desenhada());
        barra.definirValor(1.4);
        QCOMPARE(barra.fracao(), 1.0);
        barra.definirValor(QVariant());
        QVERIFY(!barra.desenhada());
        barra.definirRetencao(0.5);
        barra.definirValor(0.5);
        QVERIFY(barra.lenta());
    }

    void avisoDeAfinacao() {
        OpcoesControlador opcoes;
        opcoes.duracaoFimAfinacao = std::chrono::milliseconds(60);
        ControladorCatalogo c(opcoes);
        Localizacoes localizacoes(nullptr);
        VistaAvisoAfinacao aviso;
        teste::darEscopo(aviso, {.catalogo = &c, .localizacoes = &localizacoes});
        QVERIFY(!aviso.visivel());

        // Refining with nothing to refine yet: 0 of 0, 0%.
        AcessoPartesCatalogo::afinacao(c).definirProgresso(true, 0, 0);
        c.notificar();
        QVERIFY(aviso.visivel() && aviso.comPonto() && !aviso.soPonto());
        QCOMPARE(aviso.texto(), QStringLiteral("a afinar catálogo… 0/0 (0%)"));
        AcessoPartesCatalogo::afinacao(c).definirProgresso(true, 1, 3);
        c.notificar();
        QCOMPARE(aviso.texto(), QStringLiteral("a afinar catálogo… 1/3 (33%)"));

        // A video starts: only the dot; the pass ends while it plays: hidden,
        // and the outcome is gone by the time the video ends.
        c.pausarNotificacoes();
        QVERIFY(aviso.visivel() && aviso.soPonto());
        AcessoPartesCatalogo::afinacao(c).definirProgresso(false, 3, 3);
        AcessoPartesCatalogo::afinacao(c).terminar(FimDaAfinacao::afinado);
        c.notificar();
        QVERIFY(!aviso.visivel());
        // The outcome clears itself while paused: nothing is left to show once it resumes.
        QTRY_VERIFY(!AcessoPartesCatalogo::afinacao(c).fim());
        QVERIFY(!aviso.visivel());
        c.retomarNotificacoes();
        QVERIFY(!aviso.visivel());

        // Outcome shown while nothing plays, then cleared.
        AcessoPartesCatalogo::afinacao(c).terminar(FimDaAfinacao::afinado);
        c.notificar();
        QVERIFY(aviso.visivel() && !aviso.comPonto());
        QCOMPARE(aviso.texto(), QStringLiteral("✓ catálogo afinado"));
        QTRY_VERIFY(!aviso.visivel());
        AcessoPartesCatalogo::afinacao(c).definirProgresso(true, 1, 2);
        c.interromperCarregamento();
        QCOMPARE(aviso.texto(), QStringLiteral("afinação interrompida"));
    }

    void chipDoModoDeDemonstracao() {
        ControladorCatalogo c;
        VistaChipModoDemo chip;
        teste::darEscopo(chip, {.catalogo = &c});
        QVERIFY(chip.visivel());
        // A load runs: no chip until it ends with the demo still on screen.
        AcessoPartesCatalogo::carga(c).definirACarregar(true);
        c.notificar();
        QVERIFY(!chip.visivel());
        AcessoPartesCatalogo::carga(c).definirACarregar(false);
        c.notificar();
        QVERIFY(chip.visivel());
        QSignalSpy rota(&chip, &VistaChipModoDemo::abrirRota);
        chip.ativar();
        QCOMPARE(rota.takeFirst().at(0).toString(), QStringLiteral("/ligar"));
        instalarUmTitulo(c);
        c.notificar();
        QVERIFY(!chip.visivel());
        // The controller goes: the views show nothing.
        {
            auto *outro = new ControladorCatalogo;
            teste::darEscopo(chip, {.catalogo = outro});
            QVERIFY(chip.visivel());
            delete outro;
        }
        QVERIFY(!chip.visivel());
    }
};

QTEST_MAIN(TesteVistasCatalogo)
#include "teste_vistas_catalogo.moc"
