// The running program's title page and trailer page under a real X display,
// on a catalogue loaded from a fake panel and refined by a fake TMDB (its
// pictures served from 127.0.0.1), at 1280×720 and 1920×1080: a home card
// opens the page, a film and a series (season box and episodes) are drawn with
// their full records (the episodes sheet opened from a card), the backdrop
// cross-fades as the page scrolls, the keyboard alone and the mouse alone move
// through them, and the screenshots are kept as artefacts.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/fontes_catalogo.h"
#include "fontes_falsas.h"
#include "imagens_teste.h"
#include "palco_qml.h"
#include "profiles/lista_favoritos.h"
#include "raiz_teste.h"
#include "tmdb_falso.h"
#include "ui/kit/estado_focavel.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/roteador.h"

#include <QAbstractAnimation>
#include <QBuffer>
#include <QDateTime>
#include <QHttpServer>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTest>

using namespace zuna;
using zuna::teste::PalcoQml;
using zuna::teste::ServidorImagens;

namespace {

// Backdrops and episode stills are wide, posters upright.
QSize tamanhoImagem(const QString &caminho) {
    const bool largo = caminho.contains(QLatin1String("fundo")) || caminho.contains(QLatin1String("/ep"));
    return largo ? QSize(640, 360) : QSize(200, 290);
}

// Three seasons of five episodes; the last two of the third were added two days ago.
QByteArray episodiosSerie(const QString &imagens) {
    const qint64 recente = QDateTime::currentSecsSinceEpoch() - 2 * 86400;
    QByteArray r = "{\"info\":{},\"episodes\":{";
    for (int t = 1; t <= 3; ++t) {
        r += (t > 1 ? ",\"" : "\"") + QByteArray::number(t) + "\":[";
        for (int n = 1; n <= 5; ++n) {
            const int id = 70000 + t * 100 + n;
            r += (n > 1 ? "," : "") + QByteArray("{\"id\":\"") + QByteArray::number(id) +
                 "\",\"episode_num\":" + QByteArray::number(n) + ",\"season\":" + QByteArray::number(t) +
                 ",\"title\":\"Episódio " + QByteArray::number(n) + " da temporada " + QByteArray::number(t) +
                 "\",\"container_extension\":\"mkv\",\"added\":\"" +
                 QByteArray::number(t == 3 && n >= 4 ? recente : 1'600'000'000) +
                 "\",\"info\":{\"plot\":\"Uma noite longa.\",\"movie_image\":\"" +
                 (imagens + QStringLiteral("/ep/%1x%2.png").arg(t).arg(n)).toUtf8() + "\"}}";
        }
        r += ']';
    }
    return r + "}}";
}

void guardar(PalcoQml &palco, const QString &nome) { QVERIFY(palco.guardar(nome, 500)); }

// The shown item named `nome` (pages left below keep theirs, hidden).
QQuickItem *visivel(PalcoQml &palco, const QString &nome) {
    return PalcoQml::itemVisual(palco.janela().contentItem(), nome,
                                [](const QQuickItem *i) { return i->isVisible(); });
}

// Stops the view's own scroll animations (a newer scroll replaces them, as here).
void pararAnimacoes(QQuickItem *vista) {
    for (QAbstractAnimation *a : vista->findChildren<QAbstractAnimation *>(Qt::FindDirectChildrenOnly)) {
        a->stop();
    }
}

// A scrollable view that neither moves under the pointer nor runs an
// animation of its own (the scroll that brings a focused item into view).
bool rolagemParada(QQuickItem *vista) {
    if (vista->property("moving").toBool()) {
        return false;
    }
    const auto animacoes = vista->findChildren<QAbstractAnimation *>(Qt::FindDirectChildrenOnly);
    return std::none_of(animacoes.cbegin(), animacoes.cend(),
                        [](const QAbstractAnimation *a) { return a->state() == QAbstractAnimation::Running; });
}

TituloPtr primeiro(ControladorCatalogo *catalogo, TipoTitulo tipo) {
    for (const TituloPtr &t : *catalogo->titulosCatalogo()) {
        if (t->tipo == tipo && t->tmdbId) {
            return t;
        }
    }
    return nullptr;
}

} // namespace

class TesteDetalheVisual : public QObject {
    Q_OBJECT

    ServidorImagens *imagens_ = nullptr;
    std::unique_ptr<teste::AmbienteComTmdb> ambiente_;

private Q_SLOTS:
    // One picture server for every row: the program reads TMDB's picture base
    // once, so a server of its own per row would leave the later rows' artwork
    // pointing at a server already gone.
    void initTestCase() {
        teste::prepararTesteVisual();
        imagens_ = new ServidorImagens(tamanhoImagem);
    }
    void cleanupTestCase() {
        delete imagens_;
        imagens_ = nullptr;
    }
    void init() {
        teste::falharComAvisosVisuais();
        ambiente_ = std::make_unique<teste::AmbienteComTmdb>(imagens_->base());
    }
    void cleanup() { ambiente_.reset(); }

    void paginas_data() { teste::linhasDeTamanhos(); }
    void paginas() {
        QFETCH(QSize, tamanho);
        teste::PainelFalso painel(QStringLiteral("A"),
                                  teste::ConteudoFalso{.canais = 2, .filmes = 12, .series = 4, .comuns = 0});
        painel.servirListas({{QStringLiteral("get_series_info"), episodiosSerie(imagens_->base())}});
        teste::ArranqueTeste arranque(ambiente_->armazem());
        auto *estado = teste::iniciarRaizComPainel(arranque, painel.base());
        ControladorCatalogo *catalogo = estado->catalogo();
        QVERIFY(catalogo->ligado());
        QTRY_VERIFY_WITH_TIMEOUT(primeiro(catalogo, TipoTitulo::filme) && primeiro(catalogo, TipoTitulo::serie),
                                 30000);
        Roteador *roteador = estado->roteador();
        roteador->ir(QStringLiteral("/home"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());

        // A card of the home opens its title page.
        QTRY_VERIFY_WITH_TIMEOUT(palco.item("inicioACarregar") && !palco.item("inicioACarregar")->isVisible(), 20000);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("nav-0"));
        for (int i = 0; i < 3 && !palco.rotuloFocado().startsWith(QStringLiteral("rail-item-")); ++i) {
            QVERIFY(palco.moverFoco(Qt::Key_Down));
        }
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("rail-item-")));
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(roteador->localizacao().startsWith(QStringLiteral("/titulo/")));
        QTRY_VERIFY(palco.item("acoesDetalhe") && palco.item("acoesDetalhe")->isVisible());
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("acao-0"));
        QVERIFY(roteador->retirar());

        // A film with its full record: the name once details are in, the facts, three
        // platforms, the cast with each director once.
        const TituloPtr filme = primeiro(catalogo, TipoTitulo::filme);
        roteador->empurrar(QStringLiteral("/titulo/") + filme->id);
        QTRY_VERIFY(palco.item("acoesDetalhe") && palco.item("acoesDetalhe")->isVisible());
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("acao-0"));
        QTRY_VERIFY_WITH_TIMEOUT(palco.item("nomeDetalhe") && palco.item("nomeDetalhe")->isVisible(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(palco.item("etiquetaIdade") && palco.item("etiquetaIdade")->isVisible(), 20000);
        QTRY_COMPARE(palco.item("etiquetaIdade")->property("texto").toString(), QStringLiteral("+12"));
        QTRY_COMPARE(palco.item("carrilElenco")->property("contagem").toInt(), 3);
        QTRY_COMPARE(palco.item("selosPlataformas")->property("count").toInt(), 3);
        // Keyboard: along the actions, down to the cast and back up.
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Right, "acao-1"}, {Qt::Key_Down, "rail-item-*"},
                                      {Qt::Key_Up, "acao-1"}}),
                 QString());
        guardar(palco, QStringLiteral("detalhe_filme"));
        // Mouse: the list button adds the film to the list, the close button leaves.
        QQuickItem *lista = palco.item("acao-lista");
        QVERIFY(palco.clicarEm(lista));
        QTRY_VERIFY(arranque.e.favoritos->contem(filme->id));
        QVERIFY(palco.clicarEm(palco.item("fecharDetalhe")));
        QTRY_COMPARE(roteador->localizacao(), QStringLiteral("/home"));

        // A series: the season box over the episodes of the season to watch.
        const TituloPtr serie = primeiro(catalogo, TipoTitulo::serie);
        roteador->empurrar(QStringLiteral("/titulo/") + serie->id);
        QTRY_VERIFY_WITH_TIMEOUT(palco.item("caixa-temporada") && palco.item("caixa-temporada")->isVisible(), 20000);
        QTRY_VERIFY(palco.item("carrilEpisodios") && palco.item("carrilEpisodios")->isVisible());
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("acao-0"));
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "detalhe-temporada"}, {Qt::Key_Down, "rail-item-0"},
                                      {Qt::Key_Right, "rail-item-1"}, {Qt::Key_Up, "detalhe-temporada"}}),
                 QString());
        guardar(palco, QStringLiteral("detalhe_serie"));
        // The season menu with the keyboard: the third season.
        palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(palco.focado() ? palco.focado()->objectName() : QString(), QStringLiteral("menu-ancorado-0"));
        palco.clicar(Qt::Key_Down);
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(palco.focado()->objectName(), QStringLiteral("menu-ancorado-2"));
        palco.clicar(Qt::Key_Return);
        // The rail starts again from the chosen season's first episode, which takes the focus.
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("rail-item-0"));
        QTRY_COMPARE(palco.item("carrilEpisodios")->property("contagem").toInt(), 5);
        QTRY_COMPARE(palco.item("textoCaixaTemporada")->property("text").toString().right(1), QStringLiteral("3"));
        guardar(palco, QStringLiteral("detalhe_serie_t3"));
        // A long press on an episode opens every episode by season, on that episode;
        // dismissed, the focus is back on the card.
        QVERIFY(palco.premirLongo(Qt::Key_Return));
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("sheet-item-0"));
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("sheet-item-1"));
        guardar(palco, QStringLiteral("detalhe_episodios"));
        palco.clicar(Qt::Key_Escape);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("rail-item-0"));
        QVERIFY(roteador->localizacao().startsWith(QStringLiteral("/titulo/")));

        // The backdrop while the page scrolls: sharp at the top, the sharp and the
        // blurred artwork each at half opacity at 490, only the blurred one from 560.
        QQuickItem *pagina = visivel(palco, QStringLiteral("paginaDetalhe"));
        QVERIFY(pagina);
        QVERIFY2(pagina->property("contentHeight").toReal() - pagina->height() >= 560,
                 qPrintable(QStringLiteral("%1 of %2").arg(pagina->property("contentHeight").toReal())
                                .arg(pagina->height())));
        QQuickItem *nitido = nullptr;
        QQuickItem *desfocado = nullptr;
        for (QQuickItem *i = pagina; i && !nitido; i = i->parentItem()) {
            nitido = PalcoQml::itemVisual(i, QStringLiteral("fundoNitido"));
            desfocado = PalcoQml::itemVisual(i, QStringLiteral("fundoDesfocado"));
        }
        QVERIFY(nitido && desfocado);
        // The scroll that brought the focused card back into view is over. The
        // backdrop's bindings follow the offset at once; a rebuild of the page
        // may still bring the focused card back into view later, so the
        // screenshot is kept only once it shows the offset it was taken at.
        QTRY_VERIFY(rolagemParada(pagina));
        const auto rolarPara = [&](qreal y) {
            pararAnimacoes(pagina);
            pagina->setProperty("contentY", y);
        };
        rolarPara(0);
        QVERIFY(nitido->isVisible() && !desfocado->isVisible());
        QCOMPARE(nitido->opacity(), 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(nitido->property("carregada").toBool(), 20000);
        rolarPara(490);
        QVERIFY(nitido->isVisible() && desfocado->isVisible());
        QCOMPARE(nitido->opacity(), 0.5);
        QCOMPARE(desfocado->opacity(), 0.5);
        // The blurred copy is the same artwork, the same decoded picture, under a
        // Gaussian blur of sigma 24 (not a tiny decode drawn large).
        QCOMPARE(desfocado->property("url").toString(), nitido->property("url").toString());
        QCOMPARE(desfocado->property("larguraCache").toInt(), nitido->property("larguraCache").toInt());
        QCOMPARE(desfocado->property("desfoque").toReal(), 24.0);
        QTRY_VERIFY_WITH_TIMEOUT(desfocado->property("carregada").toBool(), 20000);
        QImage aos490;
        QTRY_VERIFY([&] {
            rolarPara(490);
            palco.esperarFrame();
            aos490 = palco.janela().grabWindow();
            return pagina->property("contentY").toReal() == 490.0;
        }());
        QVERIFY(aos490.save(palco.caminhoCaptura(QStringLiteral("detalhe_serie_fundo_490"))));
        rolarPara(560);
        QVERIFY(!nitido->isVisible() && desfocado->isVisible());
        QCOMPARE(desfocado->opacity(), 1.0);
        QVERIFY(roteador->retirar());

        // The trailer page: the message and the close control; Left is consumed, the mouse closes it.
        roteador->empurrar(QStringLiteral("/trailer?url=https%3A%2F%2Fyoutu.be%2FtrailerFal1"));
        QTRY_VERIFY(palco.item("mensagemTrailer") && palco.item("mensagemTrailer")->isVisible());
        QTRY_COMPARE(palco.focado() ? palco.focado()->objectName() : QString(), QStringLiteral("trailer"));
        palco.clicar(Qt::Key_Left);
        QCOMPARE(palco.focado()->objectName(), QStringLiteral("trailer"));
        guardar(palco, QStringLiteral("trailer"));
        QVERIFY(palco.clicarEm(palco.item("fecharTrailer")));
        QTRY_COMPARE(roteador->localizacao(), QStringLiteral("/home"));
        estado->libertar();
    }
};

QTEST_MAIN(TesteDetalheVisual)
#include "teste_detalhe_visual.moc"
