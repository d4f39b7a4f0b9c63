// The network test pages in the program's root view under a real X display,
// at 1280×720 and 1920×1080: the speed test page idle, running, failed and
// done (run from the keyboard), the provider test page idle, running with its
// live chart, done with the chart against the film's bitrate, and failed (run
// with the mouse), and the example shown without a list. The screenshots are
// kept as artefacts (tests/artefactos/ in the build folder).
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "raiz_teste.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/ligacao_fontes.h"
#include "fontes_falsas.h"
#include "l10n/controlador_idioma.h"
#include "l10n/idioma.h"
#include "l10n/app_localizations.h"
#include "l10n/localizacoes_qml.h"
#include "nettest/teste_rede.h"
#include "palco_qml.h"
#include "servidor_teste.h"
#include "ui/nettest/estado_ecra_teste_fornecedor.h"
#include "ui/nettest/estado_ecra_teste_rede.h"
#include "ui/navegacao/roteador.h"

#include <QTest>

using namespace zuna;
using teste::caixa;
using teste::PainelFalso;
using teste::PalcoQml;
using teste::PedidoRecebido;
using teste::RespostaTeste;

namespace {

// The program without its window: a test environment, the start-up objects on its store and the
// root state. The environment is declared first because the start-up uses its store, and so it is
// also destroyed last. Each test row builds a new one, so no settings or history pass from one
// size to the next.
struct Programa {
    teste::AmbienteTeste ambiente;
    teste::ArranqueTeste arranque{ambiente.armazem()};
    EstadoAppRaiz *estado = nullptr;

    Programa() {
        // The welcome is marked as seen and the language fixed before the root state starts, so
        // the pages open in English whatever the machine's language is.
        arranque.e.definicoes->definirBoasVindasVistas(true);
        teste::aguardar(arranque.e.idioma->definirIdioma(Idioma::en));
        estado = teste::iniciarRaiz(arranque);
        Localizacoes::definirInstancia(new Localizacoes(arranque.e.idioma, arranque.e.dono));
    }
    // Clears the global pointer while the start-up objects are still alive, since a destructor's
    // body runs before its members go. Otherwise the next row could find the translations of a
    // program that is gone.
    ~Programa() { Localizacoes::definirInstancia(nullptr); }
    // Loads the catalogue from the fake panel as a single source and waits for the end, up to 20
    // s. A test that skips this call has no list at all, which is what the example page needs.
    void ligar(const PainelFalso &painel) {
        OpcoesCargaCatalogo opcoes;
        opcoes.armazem = &ambiente.armazem();
        opcoes.clienteTmdb = estado->catalogo()->clienteTmdb();
        teste::aguardar(carregarCatalogo(estado->catalogo(),
                                         fontesComClientes({Fonte{QStringLiteral("a"), QStringLiteral("Painel A"),
                                                                  painel.base(), QStringLiteral("u"),
                                                                  QStringLiteral("p"), std::nullopt, false}}),
                                         arranque.e.definicoes, std::move(opcoes)),
                        20000);
    }
};

// Gives names such as teste_rede_1280x720_inativo.png inside the artefacts folder. The size is
// part of the name so that the rows of one test do not overwrite each other's pictures.
QString nomeArtefacto(const char *ecra, QSize tamanho, const char *estado) {
    return QStringLiteral("%1/%2_%3x%4_%5.png")
        .arg(teste::pastaArtefactos(), QLatin1String(ecra))
        .arg(tamanho.width())
        .arg(tamanho.height())
        .arg(QLatin1String(estado));
}

// Some of these screens run a spinner, which never stands still.
void guardar(PalcoQml &palco, const QString &nome) {
    // A failed check here returns from this helper and marks the test as failed, but the calling
    // test goes on with its next line.
    QVERIFY(palco.capturar(250).save(nome));
}

// The view model's object: QML objects that are not items hang off their page.
template <typename T> T *procurarEstado(QQuickItem *raiz, const QString &nome) {
    if (!raiz) {
        return nullptr;
    }
    if (auto *e = raiz->findChild<T *>(nome, Qt::FindDirectChildrenOnly)) {
        return e;
    }
    for (QQuickItem *filho : raiz->childItems()) {
        if (auto *e = procurarEstado<T>(filho, nome)) {
            return e;
        }
    }
    return nullptr;
}

// Pixels close to the chart's colours inside `area`.
int contarCor(const QImage &img, const QRectF &area, bool (*teste)(QColor)) {
    int n = 0;
    for (int x = qRound(area.left()); x < qRound(area.right()); ++x) {
        for (int y = qRound(area.top()); y < qRound(area.bottom()); ++y) {
            n += teste(img.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return n;
}

// The two tests cannot both accept a pixel, as one wants red under 90 and the other over 170.
// White passes neither: it has too much red for the first and too much green for the second, so
// light text over the chart is not counted.
bool ciano(QColor c) { return c.green() > 170 && c.blue() > 190 && c.red() < 90; }
bool magenta(QColor c) { return c.red() > 170 && c.blue() > 140 && c.green() < 130; }

} // namespace

class TesteTesteRedeVisual : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    // Runs again before each row of each test, while initTestCase runs once for the whole program.
    void init() { teste::falharComAvisosVisuais(); }

    void paginaDaVelocidade_data() { teste::linhasDeTamanhos(); }
    void paginaDaVelocidade() {
        QFETCH(QSize, tamanho);
        Programa p;
        teste::ServidorTeste endpoint;
        bool silencio = false;
        // One server plays both parts, and silencio is read at each request, so a test can switch
        // it between runs. When it answers, the body has as many bytes as the "bytes" parameter
        // asks for; a request without that parameter gets an empty body.
        endpoint.definirManipulador([&silencio](const PedidoRecebido &pedido) -> std::optional<RespostaTeste> {
            if (silencio) {
                RespostaTeste r;
                r.nuncaResponder = true;
                return r;
            }
            const qint64 bytes = pedido.consulta().queryItemValue(QStringLiteral("bytes")).toLongLong();
            return RespostaTeste::texto(QByteArray(bytes, 'x'), "application/octet-stream");
        });
        p.ambiente.definirVariavel("ZUNA_TESTE_VELOCIDADE_URL", endpoint.base().toUtf8());
        OpcoesTesteRede opcoes;
        // 1 << 20 is 1 048 576 bytes, a download small enough to finish quickly against a local
        // server.
        opcoes.bytesDescarga = 1 << 20;
        // This time-out decides how long the silent run lasts: long enough to see the page running
        // and photograph it, short enough for the failure to come soon after.
        opcoes.prazoPing = std::chrono::milliseconds(1500);
        p.estado->testeRede()->definirOpcoes(opcoes);
        p.estado->roteador()->ir(QStringLiteral("/definicoes/rede"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("valoresRede"));
        auto *botao = palco.item("botoesRede");
        QVERIFY(botao);
        // Opened by its route the page takes the focus on its button.
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("botaoDefinicoes0"));
        auto *e = procurarEstado<EstadoEcraTesteRede>(palco.janela().contentItem(), QStringLiteral("estadoTesteRede"));
        QVERIFY(e);
        // The dash is what a value shows before there is a result; the end of the test checks that
        // it has been replaced.
        QCOMPARE(e->valores().first().toMap().value(QStringLiteral("valor")).toString(), QStringLiteral("—"));
        guardar(palco, nomeArtefacto("teste_rede", tamanho, "inativo"));

        // Running: a silent endpoint keeps it in the latency phase until the time-out.
        silencio = true;
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(e->aCorrer());
        QTRY_VERIFY(palco.item("notaRede0"));
        guardar(palco, nomeArtefacto("teste_rede", tamanho, "a_correr"));
        QTRY_VERIFY_WITH_TIMEOUT(!e->aCorrer(), 20000);
        // The run must end with an error in the state and also with its note visible on the page:
        // the first alone would not show that the page is bound to it.
        QVERIFY(!e->erro().isEmpty());
        QVERIFY(palco.item("notaErroRede")->isVisible());
        guardar(palco, nomeArtefacto("teste_rede", tamanho, "falhou"));

        // Done, started again from the keyboard: the focus never left the button.
        silencio = false;
        QVERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("botaoDefinicoes0"));
        palco.clicar(Qt::Key_Return);
        // The end of the run is not enough, because a failed run stops too; the result must be
        // there as well.
        QTRY_VERIFY_WITH_TIMEOUT(!e->aCorrer() && p.estado->testeRede()->temResultado(), 15000);
        QVERIFY(!palco.item("notaErroRede")->isVisible());
        QVERIFY(e->valores().first().toMap().value(QStringLiteral("valor")).toString() != QStringLiteral("—"));
        guardar(palco, nomeArtefacto("teste_rede", tamanho, "feito"));
    }

    // No endpoint in the build: the page's own note in the user's language, no
    // button; the focus still has somewhere to be (the menu, or the page).
    void paginaDaVelocidadeSemEndereco_data() { teste::linhasDeTamanhos(); }
    void paginaDaVelocidadeSemEndereco() {
        QFETCH(QSize, tamanho);
        Programa p;
        p.ambiente.definirVariavel("ZUNA_TESTE_VELOCIDADE_URL", QByteArray());
        p.estado->roteador()->ir(QStringLiteral("/definicoes/rede"));
        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("notaRede0") && palco.item("notaRede0")->isVisible());
        auto *e = procurarEstado<EstadoEcraTesteRede>(palco.janela().contentItem(), QStringLiteral("estadoTesteRede"));
        QVERIFY(e);
        QVERIFY(!e->configurado());
        // The expected text is loaded separately for English, the language Programa sets, so the
        // check follows the translation file and does not repeat the sentence here.
        QCOMPARE(palco.item("notaRede0")->property("texto").toString(),
                 carregarLocalizacoes({QStringLiteral("en"), QString()})->oTesteDeVelocidadeNaoEstaConfigurado());
        QVERIFY(!palco.item("botoesRede")->isVisible());
        // Having no address is a state of its own and not a failed test, so the error note stays
        // hidden.
        QVERIFY(!palco.item("notaErroRede")->isVisible());
        QTRY_VERIFY(palco.focado());
        guardar(palco, nomeArtefacto("teste_rede", tamanho, "sem_endereco"));
    }

    void paginaDoFornecedor_data() { teste::linhasDeTamanhos(); }
    void paginaDoFornecedor() {
        QFETCH(QSize, tamanho);
        Programa p;
        // Two channels, one film and no series: a small catalogue that loads fast and still gives
        // the test both kinds of stream.
        PainelFalso painel(QStringLiteral("A"),
                           teste::ConteudoFalso{.canais = 2, .filmes = 1, .series = 0, .comuns = 0, .etiqueta = QStringLiteral("A")});
        painel.servirFilme(5000, PainelFalso::streamQueToca(32 << 20, 16 * 1024, 15));
        // The film's length goes as a string, 5400 seconds or 90 minutes, under the same id as the
        // stream above. Both are registered before the catalogue is loaded.
        painel.servirInfoFilme(5000, R"({"info":{"duration_secs":"5400"}})");
        p.ligar(painel);
        QVERIFY(p.estado->catalogo()->ligado());
        p.estado->roteador()->ir(QStringLiteral("/definicoes/fornecedor"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("botoesFornecedor"));
        auto *e = procurarEstado<EstadoEcraTesteFornecedor>(palco.janela().contentItem(),
                                                             QStringLiteral("estadoTesteFornecedor"));
        QVERIFY(e);
        OpcoesTesteFornecedor o;
        // These options belong to the page's own object, so they can be set only once the page
        // exists and must be in place before the button is pressed. Three seconds of delivery
        // leave time to catch the chart while it grows.
        o.janelaEntrega = std::chrono::milliseconds(3000);
        o.janelaParalelo = std::chrono::milliseconds(500);
        e->definirOpcoes(o);
        QTRY_VERIFY(palco.item("notaFonte") && palco.item("notaFonte")->isVisible());
        guardar(palco, nomeArtefacto("teste_fornecedor", tamanho, "inativo"));

        // With the mouse: the test runs, its chart grows.
        auto *botao = PalcoQml::itemVisual(palco.item("botoesFornecedor"), QStringLiteral("botaoDefinicoes0"));
        QVERIFY(botao);
        QVERIFY(palco.clicarEm(botao));
        QTRY_VERIFY(e->aCorrer());
        // The item is tested for null before its visibility: the chart may not exist yet on the
        // first tries.
        QTRY_VERIFY_WITH_TIMEOUT(e->progresso().value(QStringLiteral("temAmostras")).toBool() &&
                                     palco.item("graficoProgresso") && palco.item("graficoProgresso")->isVisible(),
                                 20000);
        auto *grafico = PalcoQml::itemVisual(palco.item("graficoProgresso"), QStringLiteral("graficoDebito"));
        QVERIFY(grafico);
        // The chart draws its samples as they come: wait for its line on screen.
        QImage imagem;
        // Each try grabs the window again and leaves the picture in imagem. The check for the
        // dashed line and the saved file below therefore use a frame in which the line was already
        // drawn.
        QTRY_VERIFY(contarCor(imagem = palco.janela().grabWindow(), caixa(grafico), ciano) > 20);
        // No bitrate while it runs: no dashed line.
        QCOMPARE(contarCor(imagem, caixa(grafico), magenta), 0);
        QVERIFY(imagem.save(nomeArtefacto("teste_fornecedor", tamanho, "a_correr")));

        QTRY_VERIFY_WITH_TIMEOUT(!e->aCorrer(), 15000);
        QCOMPARE(e->vista(), QStringLiteral("resultado"));
        QTRY_VERIFY(palco.item("vistaResultado")->isVisible());
        guardar(palco, nomeArtefacto("teste_fornecedor", tamanho, "feito"));
        // A new picture and a new chart item: the result view has its own chart, and the pointer
        // used so far belongs to the one shown during the run.
        imagem = palco.janela().grabWindow();
        grafico = PalcoQml::itemVisual(palco.item("graficoResultado"), QStringLiteral("graficoDebito"));
        QVERIFY(grafico);
        // The film's bitrate drawn as the dashed line, when the chart is on screen.
        const QRectF area = caixa(grafico).intersected(QRectF(QPointF(0, 0), QSizeF(tamanho)));
        if (area.height() > 10) {
            QVERIFY(contarCor(imagem, area, magenta) > 10);
        }
        // Down the page by keyboard to the history's clear row.
        for (int i = 0; i < 4 && !(palco.focado() && palco.focado()->objectName().contains(QLatin1String("def-acao")));
             ++i) {
            palco.clicar(Qt::Key_Down);
        }
        guardar(palco, nomeArtefacto("teste_fornecedor", tamanho, "feito_historico"));

        // Back up to the button by keyboard and run again from there: the panel now refuses every request.
        for (int i = 0; i < 8 && !(palco.focado() && palco.focado()->objectName() == QLatin1String("botaoDefinicoes0"));
             ++i) {
            palco.clicar(Qt::Key_Up);
        }
        // The Return key below goes to whatever has the focus, so its place is confirmed first;
        // otherwise the second run might not start and the failure would be reported far from its
        // cause.
        QVERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("botaoDefinicoes0"));
        QVERIFY(palco.esperarQuieto());
        // Set after the page has settled and before the run begins, so the second run meets the
        // refusal from its first request, while the first run had the panel working.
        painel.recusarCredenciais();
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(e->aCorrer());
        // Waits for the end and the error together. If the time runs out, the message prints the
        // current view and the error text, which tells a run that hung from one that ended well.
        QTRY_VERIFY2_WITH_TIMEOUT(!e->aCorrer() && !e->erro().isEmpty(), qPrintable(e->vista() + QLatin1Char(' ') + e->erro()),
                                  15000);
        QTRY_VERIFY(palco.item("notaErroFornecedor")->isVisible());
        guardar(palco, nomeArtefacto("teste_fornecedor", tamanho, "falhou"));
    }

    void exemploSemLista_data() { teste::linhasDeTamanhos(); }
    void exemploSemLista() {
        QFETCH(QSize, tamanho);
        Programa p;
        // There is no call to ligar here, so the catalogue has no source and the page offers its
        // example instead.
        p.estado->roteador()->ir(QStringLiteral("/definicoes/fornecedor"));
        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("notaSemLista") && palco.item("notaSemLista")->isVisible());
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("botaoDefinicoes0"));
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(palco.item("vistaResultado") && palco.item("vistaResultado")->isVisible());
        // The example has a fixed score, so its exact value can be compared, unlike a measured
        // one. The comparison is retried because the text may reach 95 after the view is already
        // visible.
        QTRY_COMPARE(palco.item("pontuacaoResultado")->property("text").toString(), QStringLiteral("95"));
        guardar(palco, nomeArtefacto("teste_fornecedor", tamanho, "exemplo"));
        QImage imagem = palco.janela().grabWindow();
        auto *grafico = PalcoQml::itemVisual(palco.item("graficoResultado"), QStringLiteral("graficoDebito"));
        const QRectF area = caixa(grafico).intersected(QRectF(QPointF(0, 0), QSizeF(tamanho)));
        if (area.height() > 10) {
            // Both lines are expected together here: the example comes with its samples and its
            // bitrate already complete, whereas a live run starts without the dashed one.
            QVERIFY(contarCor(imagem, area, ciano) > 20);
            QVERIFY(contarCor(imagem, area, magenta) > 10);
        }
    }
};

// Unlike the two key and stream tests, this one opens real windows and grabs their pixels, so it
// needs the full graphical application and a display.
QTEST_MAIN(TesteTesteRedeVisual)
#include "teste_teste_rede_visual.moc"
