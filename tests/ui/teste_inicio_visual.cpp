// The running program's home screen under a real X display, on the demo
// catalogue (its pictures served from 127.0.0.1) and on a catalogue loaded
// from a fake panel, at 1280×720 and 1920×1080: the carousel and the rows are
// drawn, the keyboard alone moves between them, Back jumps to the top, the
// provider notices are a focus stop when there are some, rows never computed
// show the loading view, and the screenshots are kept as artefacts
// (tests/artefactos/ in the build folder).
#include "account/mensagens_fornecedor.h"
#include "account/servico_aparelho.h"
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "catalogue/fontes_catalogo.h"
#include "fontes_falsas.h"
#include "imagens_teste.h"
#include "palco_qml.h"
#include "profiles/lista_perfis.h"
#include "raiz_teste.h"
#include "servico_conta_falso.h"
#include "tempo_animacoes.h"
#include "ui/browse/estado_concha_principal.h"
#include "ui/kit/atalhos_teclado.h"
#include "ui/kit/estado_focavel.h"
#include "ui/kit/focavel_pagina.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/atalhos_roteador.h"
#include "ui/navegacao/roteador.h"

#include <QBuffer>
#include <QHttpServer>
#include <QImage>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTcpServer>
#include <QTest>
#include <algorithm>
#include <cmath>

using namespace zuna;
using zuna::teste::PalcoQml;
using zuna::teste::ServidorImagens;

namespace {

// Every picture the demo asks for: a gradient of a colour drawn from its path,
// A picture's size comes from its path's seed/<id>/<w>/<h> tail.
QSize tamanhoImagem(const QString &caminho) {
    const QStringList partes = caminho.split(u'/', Qt::SkipEmptyParts);
    int w = 400;
    int h = 580;
    if (partes.size() >= 4 && partes.at(partes.size() - 4) == u"seed") {
        w = std::clamp(partes.at(partes.size() - 2).toInt(), 16, 1600);
        h = std::clamp(partes.last().toInt(), 16, 1600);
    }
    return {w, h};
}

// Presses Down until the page has scrolled (a few rows down); false when it never does.
bool descerAteRolar(PalcoQml &palco, QQuickItem *pagina) {
    const auto rolou = [pagina] {
        return pagina->property("contentY").toReal() > pagina->property("originY").toReal() + 1;
    };
    for (int i = 0; i < 8 && !rolou(); ++i) {
        palco.clicar(Qt::Key_Down);
        static_cast<void>(QTest::qWaitFor(rolou, 1500));
    }
    return rolou();
}

// The share of the bar's pixels, outside its entries, that show its backdrop
// colour: scrolled content drawn through the bar makes it fall.
double parteDoFundoNaBarra(PalcoQml &palco, const QImage &imagem, const QColor &fundo) {
    QQuickItem *barra = palco.item("barraNavegacaoLarga");
    QList<QRectF> entradas;
    for (const char *nome : {"separador0", "separador1", "separador2", "separador3", "separador4",
                             "entradaPesquisa", "entradaOrdenar", "entradaDefinicoes", "entradaPerfil",
                             "marcaBarraLarga"}) {
        QQuickItem *i = palco.item(nome);
        if (i && i->isVisible()) {
            // Grown to 1.06 when focused, and a ring around it.
            entradas << teste::caixa(i).adjusted(-6, -6, 6, 6);
        }
    }
    const QRectF caixaBarra = teste::caixa(barra);
    const double razao = imagem.width() / palco.janela().width();
    int total = 0;
    int iguais = 0;
    for (int y = qRound(caixaBarra.top()) + 1; y < qRound(caixaBarra.bottom()) - 1; y += 2) {
        for (int x = qRound(caixaBarra.left()); x < qRound(caixaBarra.right()); x += 2) {
            const QPointF p(x, y);
            if (std::any_of(entradas.cbegin(), entradas.cend(), [&p](const QRectF &r) { return r.contains(p); })) {
                continue;
            }
            ++total;
            const QColor c = imagem.pixelColor(qRound(x * razao), qRound(y * razao));
            if (std::abs(c.red() - fundo.red()) <= 6 && std::abs(c.green() - fundo.green()) <= 6 &&
                std::abs(c.blue() - fundo.blue()) <= 6) {
                ++iguais;
            }
        }
    }
    return total > 0 ? double(iguais) / total : 0;
}

} // namespace

class TesteInicioVisual : public QObject {
    Q_OBJECT
    // One service for the whole run: the notices controller is the process's
    // and keeps the address it was made with.
    teste::ServicoContaFalso falso_;

private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() {
        teste::falharComAvisosVisuais();
        falso_.reporTudo();
        // No notices unless a test gives some.
        falso_.responderJson(QStringLiteral("account-messages"),
                             nlohmann::ordered_json{{"mensagens", nlohmann::ordered_json::array()}});
    }
    void cleanup() {
        AtalhosTeclado::definirAcoesPredefinidas({});
        // What one test fetched is not shown by the next.
        if (MensagensFornecedor *m = MensagensFornecedor::seExistir()) {
            m->esquecer();
        }
    }

    // Declared first: the process's notices controller is made here, on the fake service.
    void avisosSaoParagemDoFoco() {
        teste::AmbienteTeste ambiente(true);
        falso_.apontar(ambiente);
        using Json = nlohmann::ordered_json;
        falso_.responderJson(QStringLiteral("account-messages"),
                             Json{{"mensagens", Json::array({Json{{"id", "m1"},
                                                                  {"texto", "Manutenção no sábado."},
                                                                  {"criada_em", "2026-12-01T10:00:00Z"},
                                                                  {"ate", "2027-01-01T00:00:00Z"}}})}});
        falso_.responderJson(QStringLiteral("account-reseller-card"), Json{{"nome", "Nova TV Max"}});
        construirTitulosDemo(false);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        teste::aguardar(estado->aparelho()->preparar());
        estado->roteador()->ir(QStringLiteral("/home"));

        PalcoQml palco(QSize(1280, 720));
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("pilulaAvisos"));
        QTRY_VERIFY(palco.item("avisosProvider")->isVisible() && palco.item("avisosProvider")->width() > 0);
        QTRY_VERIFY(palco.item("carrosselDestaque") && palco.item("carrosselDestaque")->height() > 200);
        // The notices stand first, above the carousel: Up from the carousel
        // reaches them, Up from them the navigation bar.
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("nav-0"));
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "hero-acao-0"}, {Qt::Key_Up, "avisos-provider"},
                                      {Qt::Key_Down, "hero-acao-0"}, {Qt::Key_Up, "avisos-provider"},
                                      {Qt::Key_Up, "nav-*"}}),
                 QString());

        // The last notice closed from the remote: the carousel takes the focus,
        // and the notices are no longer a stop.
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "hero-acao-0"}, {Qt::Key_Up, "avisos-provider"}}),
                 QString());
        palco.clicar(Qt::Key_Return); // expands
        QTRY_VERIFY(palco.item("cartaoAviso"));
        palco.clicar(Qt::Key_Return); // closes the only notice
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("hero-acao-0"));
        QTRY_VERIFY(!palco.item("avisosProvider")->isVisible());
        palco.clicar(Qt::Key_Up);
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
        estado->libertar();
    }

    // Rows never computed (the fast home shown, its stored layout without rows):
    // the loading view in a box 0.7 of the window height.
    void carregamentoSemLinhas_data() { teste::linhasDeTamanhos(); }
    void carregamentoSemLinhas() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente;
        construirTitulosDemo(false);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        ControladorCatalogo *catalogo = estado->catalogo();
        QVERIFY(!arranque.e.perfis->perfisOrdenados().isEmpty());
        const QString perfil = arranque.e.perfis->perfisOrdenados().front().id;
        arranque.e.perfis->escolher(perfil);
        const QString destaque = catalogo->titulosCatalogo()->front()->id;
        AcessoPartesCatalogo::carga(*catalogo).definirHomeRapidaVisivel(true);
        catalogo->guardarLayoutHome(
            perfil, JsonCatalogo{{"destaques", JsonCatalogo::array({JsonCatalogo{{"id", destaque.toStdString()},
                                                                                 {"motivo", nullptr}}})},
                                 {"filas", JsonCatalogo::array()}});
        catalogo->notificar();
        estado->roteador()->ir(QStringLiteral("/home"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("carrosselDestaque") && palco.item("carrosselDestaque")->height() > 200);
        auto *caixaCarga = palco.item("inicioACarregar");
        QVERIFY(caixaCarga);
        QTRY_VERIFY(caixaCarga->isVisible() && caixaCarga->property("item").value<QObject *>());
        QCOMPARE(caixaCarga->height(), tamanho.height() * 0.7);
        QCOMPARE(caixaCarga->width(), static_cast<qreal>(tamanho.width()));
        // It stands right below the carousel, and no row is drawn.
        QVERIFY(teste::caixa(caixaCarga).top() >= teste::caixa(palco.item("carrosselDestaque")).bottom());
        QVERIFY(!palco.item("inicioVazio")->isVisible());
        QVERIFY(palco.guardar(QStringLiteral("inicio_a_carregar"), 0));
        estado->libertar();
    }

    // Scrolled down by two rows, the shell's bar has its own backdrop: the rows
    // (and the carousel's buttons) no longer show through between its entries.
    // Coming back to the tab after another one said the opposite, the same.
    void barraLegivelComAPaginaRolada_data() { teste::linhasDeTamanhos(); }
    void barraLegivelComAPaginaRolada() {
        QFETCH(QSize, tamanho);
        ServidorImagens imagens(tamanhoImagem);
        teste::AmbienteTeste ambiente;
        teste::prepararDemo(ambiente, imagens.base());
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        estado->roteador()->ir(QStringLiteral("/home"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("carrosselDestaque") && palco.item("carrosselDestaque")->height() > 200);
        QTRY_VERIFY_WITH_TIMEOUT(palco.item("inicioACarregar") && !palco.item("inicioACarregar")->isVisible(), 20000);
        QQuickItem *fundoBarra = palco.item("fundoBarraLarga");
        QVERIFY(fundoBarra);
        const QColor fundo = fundoBarra->property("color").value<QColor>();
        // At the top the bar is clear over the carousel, as it is meant to be.
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("nav-0"));
        QCOMPARE(fundoBarra->opacity(), 0.0);

        // Down by keyboard: the carousel, then two rows further, the third row.
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "hero-acao-0"}, {Qt::Key_Down, "rail-item-*"}}), QString());
        QVERIFY(palco.moverFoco(Qt::Key_Down));
        QVERIFY(palco.moverFoco(Qt::Key_Down));
        QQuickItem *pagina = palco.item("paginaInicio");
        QVERIFY(palco.esperarParado(palco.focado()));
        QTRY_VERIFY(pagina->property("contentY").toReal() > pagina->property("originY").toReal() + 300);
        QTRY_COMPARE(fundoBarra->opacity(), 1.0);
        const QImage rolada = palco.capturar(300);
        QVERIFY(rolada.save(palco.caminhoCaptura(QStringLiteral("inicio_rolado"))));
        const double parte = parteDoFundoNaBarra(palco, rolada, fundo);
        QVERIFY2(parte > 0.99, qPrintable(QString::number(parte)));

        // On another tab a list back at its top lets the bar go clear; back on
        // the home, still scrolled, the bar takes its backdrop again.
        estado->roteador()->ir(QStringLiteral("/canais"));
        QTRY_VERIFY(palco.item("listaGruposCanais") && palco.item("listaGruposCanais")->isVisible());
        QVERIFY(palco.item("conteudoConcha"));
        auto *concha = palco.item("conteudoConcha")->parentItem()->findChild<EstadoConchaPrincipal *>();
        QVERIFY(concha);
        concha->aoRolar(true, 0);
        QTRY_COMPARE(fundoBarra->opacity(), 0.0);
        estado->roteador()->ir(QStringLiteral("/home"));
        QTRY_VERIFY(pagina->isVisible());
        QVERIFY(pagina->property("contentY").toReal() > pagina->property("originY").toReal() + 300);
        QTRY_COMPARE(fundoBarra->opacity(), 1.0);
        estado->libertar();
    }

    // A change of title cross-fades over 450 ms: the backdrop and the
    // information block of the title going out fade out as those of the title
    // coming in fade in; then the layer gone out lets go of its title.
    void carrosselFundeEntreTitulos() {
        ServidorImagens imagens(tamanhoImagem);
        teste::AmbienteTeste ambiente;
        teste::prepararDemo(ambiente, imagens.base());
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        estado->roteador()->ir(QStringLiteral("/home"));
        PalcoQml palco(QSize(1280, 720));
        QVERIFY(palco.carregarMain());
        auto *carrossel = palco.item("carrosselDestaque");
        QTRY_VERIFY(carrossel && carrossel->property("contagem").toInt() >= 2);
        QTRY_VERIFY_WITH_TIMEOUT(palco.item("fundoDestaque")->property("carregada").toBool(), 20000);
        // The focus on the carousel's actions holds its automatic change back: only the
        // change asked for below happens.
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("nav-0"));
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "hero-acao-0"}}), QString());
        QQuickItem *fundoAntes = palco.item("fundoDestaque");
        const QString urlAntes = fundoAntes->property("url").toString();
        auto *transicao = carrossel->findChild<QObject *>(QStringLiteral("transicaoDestaque"));
        QVERIFY(transicao);
        for (QObject *a : transicao->findChildren<QObject *>()) {
            QCOMPARE(a->property("duration").toInt(), 450);
        }
        auto *estadoCarrossel = carrossel->property("estado").value<QObject *>();
        // The fade's time moves by hand from here: a loaded machine can neither
        // hold its ticks back past the half-way look nor run it to its end unseen.
        teste::TempoAnimacoes tempo;
        QVERIFY(QMetaObject::invokeMethod(estadoCarrossel, "seguinte"));
        // Both drawn: the title going out on the layer it was on, the new one on the other.
        QQuickItem *entra = palco.item("fundoDestaque");
        QQuickItem *sai = palco.item("fundoDestaqueSaida");
        QVERIFY(entra && sai && entra != fundoAntes && sai == fundoAntes);
        QCOMPARE(sai->property("url").toString(), urlAntes);
        QVERIFY(entra->property("url").toString() != urlAntes);
        QVERIFY(transicao->property("running").toBool());
        QVERIFY(sai->isVisible() && sai->opacity() > 0);
        QVERIFY(entra->opacity() < 1);
        QQuickItem *infoEntra = palco.item("infoDestaque");
        QQuickItem *infoSai = palco.item("infoDestaqueSaida");
        QVERIFY(infoEntra && infoSai && infoSai->isVisible() && infoEntra->opacity() < 1);
        // Half way, both partly drawn.
        tempo.avancarMs(225);
        QVERIFY2(entra->opacity() > 0.2 && entra->opacity() < 0.9, qPrintable(QString::number(entra->opacity())));
        QVERIFY(sai->opacity() > 0);
        QVERIFY(palco.guardar(QStringLiteral("inicio_carrossel_a_fundir"), 0));
        // Over: only the title shown, and the layer gone out holds none. The layers are
        // looked up again: on a loaded machine the featured row can still be refined
        // meanwhile, and a title it brings to this place fades in on the other layer.
        QTRY_VERIFY((tempo.avancarMs(100), !transicao->property("running").toBool()));
        entra = palco.item("fundoDestaque");
        sai = palco.item("fundoDestaqueSaida");
        infoSai = palco.item("infoDestaqueSaida");
        QVERIFY(entra && sai && infoSai);
        QCOMPARE(entra->opacity(), 1.0);
        QVERIFY(!sai->isVisible() && !infoSai->isVisible());
        QCOMPARE(sai->property("url").toString(), QString());
        estado->libertar();
    }

    void inicio_data() {
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<bool>("painel");
        // Whether the rows run past the window, so that Back is tried while the
        // page scrolls and from a row further down.
        QTest::addColumn<bool>("rola");
        QTest::newRow("1280x720 demo") << QSize(1280, 720) << false << true;
        QTest::newRow("1280x720 painel") << QSize(1280, 720) << true << true;
        QTest::newRow("1920x1080 demo") << QSize(1920, 1080) << false << true;
        QTest::newRow("1920x1080 painel") << QSize(1920, 1080) << true << false;
    }
    void inicio() {
        QFETCH(QSize, tamanho);
        QFETCH(bool, painel);
        QFETCH(bool, rola);
        ServidorImagens imagens(tamanhoImagem);
        teste::AmbienteTeste ambiente;
        teste::prepararDemo(ambiente, imagens.base());
        teste::PainelFalso fake(QStringLiteral("A"), teste::ConteudoFalso{.canais = 10, .filmes = 60, .series = 20});
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        ControladorCatalogo *catalogo = estado->catalogo();
        if (painel) {
            teste::carregarPainelTeste(catalogo, ambiente.armazem(), arranque.e.definicoes, fake.base());
            QVERIFY(catalogo->ligado());
        }
        estado->roteador()->ir(QStringLiteral("/home"));
        // Back through the router, as the program wires it.
        AcoesAtalhos acoes;
        ligarRoteador(acoes, estado->roteador());
        AtalhosTeclado::definirAcoesPredefinidas(acoes);

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        auto *carrossel = palco.item("carrosselDestaque");
        QTRY_VERIFY(carrossel && carrossel->isVisible() && carrossel->height() > 200);
        // Rows are computed once the views are ready.
        QTRY_VERIFY_WITH_TIMEOUT(palco.item("inicioACarregar") && !palco.item("inicioACarregar")->isVisible(), 20000);
        QVERIFY(palco.item("linha-pop-filmes") || palco.item("linha-recentes") || palco.item("linha-lancamentos"));
        // The bar holds the focus at start; Down enters the content at the carousel (the
        // action the home registered with the shell), Down again reaches the first row.
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("nav-0"));
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "hero-acao-0"}, {Qt::Key_Down, "rail-item-*"},
                                      {Qt::Key_Right, "rail-item-1"}, {Qt::Key_Up, "hero-acao-0"}}),
                 QString());
        // Up from the carousel goes to the navigation bar.
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Up, "nav-*"}, {Qt::Key_Down, "hero-acao-0"}}), QString());

        // Pictures in (demo): wait for the backdrop.
        if (!painel) {
            auto *fundo = palco.item("fundoDestaque");
            QTRY_VERIFY_WITH_TIMEOUT(fundo && fundo->property("carregada").toBool(), 20000);
        }
        // The first row's cards carry their names and, on the demo, their posters.
        QVERIFY(palco.guardar(painel ? QStringLiteral("inicio_painel") : QStringLiteral("inicio_demo"),
                              painel ? 600 : 2000));

        // Back, from a row further down, jumps the page to its top (the action the
        // home registered with the shell), even while the page still scrolls
        // towards that row, and hands the focus to the bar.
        auto *pagina = palco.item("paginaInicio");
        QCOMPARE(pagina->property("contentHeight").toReal() > pagina->height(), rola);
        if (rola) {
            // While the page still scrolls towards the last row.
            QQuickItem *ultima = nullptr;
            for (QQuickItem *i : palco.item("carrosselDestaque")->parentItem()->childItems()) {
                if (i->objectName().startsWith(u"linha-") && i->isVisible()) {
                    ultima = i;
                }
            }
            QVERIFY(ultima);
            rolarParaVista(ultima);
            QVERIFY(pagina->findChild<QPropertyAnimation *>(QStringLiteral("zunaAnimacao_contentY")));
            palco.clicar(Qt::Key_Escape);
            QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
            QTRY_VERIFY(!pagina->findChild<QPropertyAnimation *>(QStringLiteral("zunaAnimacao_contentY")));
            QCOMPARE(pagina->property("contentY").toReal(), pagina->property("originY").toReal());
            // From a row further down.
            palco.clicar(Qt::Key_Down);
            QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("hero-acao-0"));
            QVERIFY(descerAteRolar(palco, pagina));
        } else {
            // Everything fits (few rows on a tall window): Back from a row still goes to the bar.
            palco.clicar(Qt::Key_Down);
        }
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("rail-item-")));
        palco.clicar(Qt::Key_Escape);
        QTRY_COMPARE(pagina->property("contentY").toReal(), pagina->property("originY").toReal());
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
        QCOMPARE(estado->roteador()->localizacao(), QStringLiteral("/home"));
        estado->libertar();
    }
};

QTEST_MAIN(TesteInicioVisual)
#include "teste_inicio_visual.moc"
