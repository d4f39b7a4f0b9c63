// The settings screens under a real X display, at 1280×720 and 1920×1080: a
// gallery of the settings form kit (rows, notes, value grids) and the two-pane
// settings shell. The screenshots are kept as artefacts (tests/artefactos/ in
// the build folder).
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "raiz_teste.h"
#include "l10n/localizacoes_qml.h"
#include "palco_qml.h"
#include "servico_conta_falso.h"
#include "ui/navegacao/roteador.h"
#include "updates/verificador_atualizacoes.h"

#include <QRegularExpression>
#include <QTest>

using namespace zuna;
using teste::caixa;
using teste::PalcoQml;
using Json = nlohmann::ordered_json;

namespace {

// How many items named `nome` under `de` in the visual tree are visible.
int contarVisiveis(const QQuickItem *de, const QString &nome) {
    int n = 0;
    for (QQuickItem *filho : de->childItems()) {
        n += filho->objectName() == nome && filho->isVisible();
        n += contarVisiveis(filho, nome);
    }
    return n;
}

// The mean colour inside `area`.
QColor corMedia(const QImage &imagem, const QRectF &area) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int x = qRound(area.left()) + 2; x < qRound(area.right()) - 2; ++x) {
        for (int y = qRound(area.top()) + 2; y < qRound(area.bottom()) - 2; ++y) {
            const QColor c = imagem.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    }
    return n ? QColor(qRound(r / n), qRound(g / n), qRound(b / n)) : QColor();
}

// The share of pixels inside `area` whose colour is close to `cor`.
double proporcaoCor(const QImage &imagem, const QRectF &area, const QColor &cor) {
    int perto = 0;
    int total = 0;
    for (int x = qRound(area.left()); x < qRound(area.right()); x += 2) {
        for (int y = qRound(area.top()); y < qRound(area.bottom()); y += 2) {
            const QColor c = imagem.pixelColor(x, y);
            perto += qAbs(c.red() - cor.red()) + qAbs(c.green() - cor.green()) + qAbs(c.blue() - cor.blue()) < 40;
            ++total;
        }
    }
    return total ? double(perto) / total : 0;
}

// Every component of the kit on one standalone settings page.
const char *galeria = R"qml(
import QtQuick
import Zuna
Item {
    id: r
    property bool ligado: true
    property int escolhido: 1
    PaginaDefinicoes {
        anchors.fill: parent
        titulo: "Galeria"
        subtitulo: "Os componentes das páginas de definições"
        largo: true
        CabecalhoSeccao { texto: "Notas"; primeiro: true }
        NotaDefinicoes { objectName: "notaInfo"; tipo: "info"; prefixo: "Dica"; texto: "O guia fica guardado no aparelho." }
        NotaDefinicoes { objectName: "notaAviso"; tipo: "aviso"; texto: "A ligação está instável." }
        NotaDefinicoes { objectName: "notaErro"; tipo: "erro"; prefixo: "Erro"; texto: "O teste falhou." }
        NotaDefinicoes { objectName: "notaOk"; tipo: "ok"; texto: "Tudo certo." }
        NotaDefinicoes { objectName: "notaSimples"; tipo: "erro"; simples: true; texto: "Uma nota simples não mostra o tipo." }
        CabecalhoSeccao { texto: "Linhas" }
        LinhaInterruptor { objectName: "interruptor"; titulo: "Atualizar ao abrir"; subtitulo: "Quando o intervalo já passou"; valor: r.ligado; aoMudar: (v) => r.ligado = v }
        LinhaEscolha { objectName: "escolha"; icone: "translate"; titulo: "Idioma"; valor: "Français" }
        LinhaEscolha { objectName: "escolhaDesativada"; icone: "tune"; titulo: "Qualidade"; valor: "Automática"; ativo: false }
        LinhaNavegacao { objectName: "navegacao"; icone: "live_tv"; titulo: "Guia (EPG)"; resumo: "Atualizado às 21:05"; valorInterruptor: r.ligado; rotuloInterruptor: "Guia" }
        LinhaAcao { objectName: "acao"; icone: "refresh"; titulo: "Atualizar agora"; ocupado: true }
        LinhaAcao { icone: "delete_outline"; titulo: "Limpar cache local"; destrutiva: true }
        ControloSegmentado { titulo: "Salto"; opcoes: [{valor: 0, rotulo: "10 s"}, {valor: 1, rotulo: "30 s"}, {valor: 2, rotulo: "60 s"}]; selecionado: r.escolhido; aoMudar: (v) => r.escolhido = v }
        CampoTexto { rotulo: "Nome do perfil"; texto: "Marta"; pista: "Até 20 letras" }
        LinhaBotoes { botoes: [{rotulo: "Testar agora", icone: "speed"}, {rotulo: "Histórico", estilo: Tema.secundario}] }
        LinhaInformacao { titulo: "Site" }
        CabecalhoSeccao { texto: "Valores" }
        GrelhaValores {
            objectName: "grelha"
            valores: [{rotulo: "Download", valor: "87", unidade: "Mbps"}, {rotulo: "Latência", valor: "14", unidade: "ms"},
                      {rotulo: "Jitter", valor: "3", unidade: "ms"}, {rotulo: "Perdas", valor: "0", unidade: "%"},
                      {rotulo: "Ligações", valor: "2/4", unidade: ""}]
        }
        GrelhaValores {
            objectName: "destaque"
            estilo: "destaque"
            colunas: 2
            valores: [{rotulo: "Mínima", valor: "41", unidade: "Mbps"}, {rotulo: "Máxima", valor: "112", unidade: "Mbps"},
                      {rotulo: "Mediana", valor: "88", unidade: ""}]
        }
    }
}
)qml";

// The update row between two other rows, as the about page shows it.
const char *galeriaAtualizacoes = R"qml(
import QtQuick
import Zuna
Item {
    PaginaDefinicoes {
        anchors.fill: parent
        titulo: "Galeria"
        subtitulo: "A linha das atualizações"
        CabecalhoSeccao { texto: "Aplicação"; primeiro: true }
        ItemVerificarAtualizacoes { objectName: "verificarAtualizacoes" }
        LinhaNavegacao { objectName: "seguinte"; icone: "info"; titulo: "Informação técnica"; resumo: "Base de dados e sessão" }
    }
}
)qml";

} // namespace

class TesteDefinicoesVisual : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() { teste::falharComAvisosVisuais(); }

    void galeriaDoKit_data() { teste::linhasDeTamanhos(); }
    void galeriaDoKit() {
        QFETCH(QSize, tamanho);
        PalcoQml palco(tamanho);
        QVERIFY(palco.carregar(galeria));
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("interruptorAlvo"));
        const QString nome = QStringLiteral("%1/definicoes_kit_%2x%3")
                                 .arg(teste::pastaArtefactos())
                                 .arg(tamanho.width())
                                 .arg(tamanho.height());

        // The value grid: five values on a wide screen make a row of four and a
        // row of one, all cells equally wide; one horizontal rule, vertical rules
        // only between the cells of each row.
        auto *grelha = palco.item("grelha");
        QQuickItem *c0 = PalcoQml::itemVisual(grelha, QStringLiteral("celulaValor0"));
        QQuickItem *c3 = PalcoQml::itemVisual(grelha, QStringLiteral("celulaValor3"));
        QQuickItem *c4 = PalcoQml::itemVisual(grelha, QStringLiteral("celulaValor4"));
        QVERIFY(c0 && c3 && c4);
        QVERIFY(!PalcoQml::itemVisual(grelha, QStringLiteral("celulaValor5")));
        QCOMPARE(c4->width(), c0->width());
        QCOMPARE(caixa(c4).left(), caixa(c0).left());
        QVERIFY(caixa(c4).top() > caixa(c3).bottom());
        QCOMPARE(contarVisiveis(grelha, QStringLiteral("reguaVertical")), 3);
        QCOMPARE(contarVisiveis(grelha, QStringLiteral("reguaHorizontal")), 1);
        // A value without a unit has no trailing space.
        QVERIFY(!PalcoQml::itemVisual(c4, QStringLiteral("unidadeCelula"))->isVisible());
        // Tabular figures: every digit of a value takes the same width.
        QQuickItem *figura = PalcoQml::itemVisual(c0, QStringLiteral("valorCelula"));
        const QString valor = figura->property("texto").toString();
        const double largura = figura->implicitWidth();
        QVERIFY(valor.contains(QRegularExpression(QStringLiteral("[0-9].*[0-9]"))));
        figura->setProperty("texto", QString(valor).replace(QRegularExpression(QStringLiteral("[0-9]")), QStringLiteral("1")));
        QCOMPARE(figura->implicitWidth(), largura);
        figura->setProperty("texto", QString(valor).replace(QRegularExpression(QStringLiteral("[0-9]")), QStringLiteral("8")));
        QCOMPARE(figura->implicitWidth(), largura);
        figura->setProperty("texto", valor);

        // Tiles in two columns: the second row has one tile as wide as the others.
        auto *destaque = palco.item("destaque");
        QQuickItem *t0 = PalcoQml::itemVisual(destaque, QStringLiteral("celulaDestaque0"));
        QQuickItem *t2 = PalcoQml::itemVisual(destaque, QStringLiteral("celulaDestaque2"));
        QVERIFY(t0 && t2);
        QCOMPARE(t2->width(), t0->width());
        QCOMPARE(t0->width(), (destaque->width() - 10) / 2);

        // The gallery holds a control that never stands still.
        QImage imagem = palco.capturar(300);
        // Notes tinted with their kind's colour; a plain note of kind "erro" has no box.
        const auto caixaNota = [&palco](const char *nota) {
            return caixa(PalcoQml::itemVisual(palco.item(nota), QStringLiteral("caixaNota")));
        };
        const QColor info = corMedia(imagem, caixaNota("notaInfo"));
        const QColor erro = corMedia(imagem, caixaNota("notaErro"));
        const QColor ok = corMedia(imagem, caixaNota("notaOk"));
        QVERIFY2(erro.red() > info.red() + 4 && info.blue() > erro.blue() + 4,
                 qPrintable(info.name() + QLatin1Char(' ') + erro.name()));
        QVERIFY(ok.green() > erro.green() + 4);
        QVERIFY(!PalcoQml::itemVisual(palco.item("notaSimples"), QStringLiteral("caixaNota"))->isVisible());
        QVERIFY(imagem.save(nome + QStringLiteral("_1.png")));

        // Scrolled to the end: the grids.
        for (int i = 0; i < 14; ++i) {
            palco.clicar(Qt::Key_Down);
        }
        QVERIFY(palco.capturar(400).save(nome + QStringLiteral("_2.png")));
    }

    // The update row: the version and the start-up check's time, a check by
    // keyboard that finds nothing, then a check by mouse that opens the offer.
    void linhaAtualizacoes_data() { teste::linhasDeTamanhos(); }
    void linhaAtualizacoes() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente;
        teste::ArranqueTeste arranque(ambiente.armazem());
        arranque.e.definicoes->definirBoasVindasVistas(true);
        teste::ServicoContaFalso conta;
        OpcoesVerificadorAtualizacoes o;
        o.baseFuncoes = conta.base();
        o.numeroBuild = QStringLiteral("10502");
        auto *verificador = new VerificadorAtualizacoes(o, arranque.e.dono);
        arranque.e.atualizacoes = verificador;
        // The start-up check failed: its time shows all the same.
        conta.responderJson(QStringLiteral("app-update"), Json::object(), 500);
        QVERIFY(!teste::aguardar(verificador->verificar()).has_value());
        auto *estado = teste::iniciarRaiz(arranque);
        Localizacoes::definirInstancia(new Localizacoes(arranque.e.idioma, arranque.e.dono));
        const QString inicio = estado->roteador()->localizacao();

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregar(galeriaAtualizacoes));
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("verificarAtualizacoesLinhaAlvo"));
        QObject *item = palco.item("verificarAtualizacoes");
        const auto subtitulo = [item] { return item->property("resumo").toString(); };
        QVERIFY2(subtitulo().contains(QStringLiteral(" · ")), qPrintable(subtitulo()));
        const QString nome = QStringLiteral("%1/definicoes_atualizacoes_%2x%3")
                                 .arg(teste::pastaArtefactos())
                                 .arg(tamanho.width())
                                 .arg(tamanho.height());
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        QVERIFY(palco.janela().grabWindow().save(nome + QStringLiteral("_inicio.png")));

        // Enter checks; the busy text shows while the reply is on its way.
        conta.responderJson(QStringLiteral("app-update"), Json{{"atualizar", false}}, 200, 400);
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(item->property("estado").value<QObject *>()->property("ocupado").toBool());
        const QString aVerificar = subtitulo();
        palco.esperarFrame();
        QVERIFY(palco.janela().grabWindow().save(nome + QStringLiteral("_a_verificar.png")));
        QTRY_VERIFY(!item->property("estado").value<QObject *>()->property("ocupado").toBool());
        QVERIFY(subtitulo() != aVerificar && !subtitulo().contains(QStringLiteral(" · ")));
        QCOMPARE(estado->roteador()->localizacao(), inicio);
        palco.esperarFrame();
        QVERIFY(palco.janela().grabWindow().save(nome + QStringLiteral("_atualizada.png")));
        // Down reaches the next row and Up comes back: the row is one stop of the page.
        palco.clicar(Qt::Key_Down);
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("seguinteLinhaAlvo"));
        palco.clicar(Qt::Key_Up);
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("verificarAtualizacoesLinhaAlvo"));

        // A click with an offer waiting opens the update screen.
        conta.responderJson(QStringLiteral("app-update"), Json{{"atualizar", true}, {"versao", "1.6.0"}, {"build", 10600}});
        QQuickItem *linha = palco.item("verificarAtualizacoesLinhaAlvo");
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, {}, teste::caixa(linha).center().toPoint());
        QTRY_COMPARE(estado->roteador()->localizacao(), QStringLiteral("/atualizar"));
        QCOMPARE(conta.contagem(QStringLiteral("app-update")), 3);
        Localizacoes::definirInstancia(nullptr);
        estado->libertar();
    }

    void conchaDupla_data() { teste::linhasDeTamanhos(); }
    void conchaDupla() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente;
        teste::ArranqueTeste arranque(ambiente.armazem());
        arranque.e.definicoes->definirBoasVindasVistas(true);
        auto *estado = teste::iniciarRaiz(arranque);
        Localizacoes::definirInstancia(new Localizacoes(arranque.e.idioma, arranque.e.dono));
        estado->roteador()->ir(QStringLiteral("/definicoes"));
        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("menu-fontes"));
        const QString nome = QStringLiteral("%1/definicoes_%2x%3")
                                 .arg(teste::pastaArtefactos())
                                 .arg(tamanho.width())
                                 .arg(tamanho.height());
        // The menu 320 wide at the page margin, the pane 28 to its right.
        QQuickItem *menu = palco.item("menuDefinicoes");
        QQuickItem *painel = palco.item("painelDefinicoes");
        QVERIFY(menu && painel);
        QCOMPARE(caixa(menu).left(), 32.0);
        QCOMPARE(caixa(menu).width(), 320.0);
        QCOMPARE(caixa(painel).left(), 32.0 + 320 + 28);
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        QImage imagem = palco.janela().grabWindow();
        // The focused entry: accent tint and a white ring.
        QVERIFY(proporcaoCor(imagem, caixa(palco.item("menu-fontes")), QColor(0xFF, 0xFF, 0xFF)) > 0.01);
        QVERIFY(imagem.save(nome + QStringLiteral("_fontes.png")));

        // Down to the profiles: the pane shows their page; Enter goes into it.
        for (int i = 0; i < 4; ++i) {
            palco.clicar(Qt::Key_Down);
        }
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("cartaoPerfil0"));
        // The page's own small header in the pane (pages left behind go with the next frames).
        QTRY_COMPARE(contarVisiveis(painel, QStringLiteral("tituloPainel")), 1);
        QQuickItem *titulo = PalcoQml::itemVisual(palco.item("grelhaPerfisDefinicoes")->parentItem()->parentItem()
                                                      ->parentItem()->parentItem()->parentItem()->parentItem(),
                                                  QStringLiteral("tituloPainel"));
        QVERIFY(titulo && titulo->isVisible());
        QVERIFY(caixa(titulo).left() >= caixa(painel).left());
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        QVERIFY(palco.janela().grabWindow().save(nome + QStringLiteral("_perfis.png")));

        // Back to the menu, down to the language page.
        palco.clicar(Qt::Key_Escape);
        for (int i = 0; i < 5; ++i) {
            palco.clicar(Qt::Key_Down);
        }
        QTRY_VERIFY(palco.item("linhaIdioma"));
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        QVERIFY(palco.janela().grabWindow().save(nome + QStringLiteral("_idioma.png")));
        Localizacoes::definirInstancia(nullptr);
    }
};

QTEST_MAIN(TesteDefinicoesVisual)
#include "teste_definicoes_visual.moc"
