// The phone and tablet layouts under a real X display. This build runs as the
// desktop class, so each screen is told to lay out compactly (the title page's
// `compacto`, the grouped picker's device class) and drawn at phone sizes,
// upright (390×844) and on its side (844×390), and at tablet size (800×1280):
// the title page with its big play button, round actions, all-episodes link
// and drag-down-to-close; the grouped picker as an upright bottom sheet with
// group tabs and a long press into the guide, and on its side opening onto the
// group column; the player's live side bar on a phone playing a channel from a
// loopback media server. Screenshots are kept as artefacts (tests/artefactos/).
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/fontes_catalogo.h"
#include "fontes_falsas.h"
#include "midia_teste.h"
#include "imagens_teste.h"
#include "palco_qml.h"
#include "profiles/lista_favoritos.h"
#include "raiz_teste.h"
#include "tmdb_falso.h"
#include "ui/browse/estado_ecra_detalhe_titulo.h"
#include "ui/kit/estado_focavel.h"
#include "ui/kit/folha_agrupada.h"
#include "ui/kit/modais.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/roteador.h"
#include "ui/player/estado_ecra_player.h"

#include <QBuffer>
#include <QDateTime>
#include <QHttpServer>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

using namespace zuna;
using zuna::teste::dentro;
using zuna::teste::PalcoQml;
using zuna::teste::ServidorImagens;

namespace {

bool mostrado(QQuickItem *item) { return item && item->isVisible() && item->opacity() > 0; }

QSize tamanhoImagem(const QString &) { return {320, 180}; }

// Two seasons of four episodes.
QByteArray episodiosSerie(const QString &imagens) {
    QByteArray r = "{\"info\":{},\"episodes\":{";
    for (int t = 1; t <= 2; ++t) {
        r += (t > 1 ? ",\"" : "\"") + QByteArray::number(t) + "\":[";
        for (int n = 1; n <= 4; ++n) {
            const int id = 80000 + t * 100 + n;
            r += (n > 1 ? "," : "") + QByteArray("{\"id\":\"") + QByteArray::number(id) +
                 "\",\"episode_num\":" + QByteArray::number(n) + ",\"season\":" + QByteArray::number(t) +
                 ",\"title\":\"Episódio " + QByteArray::number(n) +
                 "\",\"container_extension\":\"mkv\",\"added\":\"1600000000\",\"info\":{\"plot\":\"Uma noite "
                 "longa.\",\"movie_image\":\"" +
                 (imagens + QStringLiteral("/ep/%1x%2.png").arg(t).arg(n)).toUtf8() + "\"}}";
        }
        r += ']';
    }
    return r + "}}";
}

TituloPtr primeiraSerie(ControladorCatalogo *catalogo) {
    for (const TituloPtr &t : *catalogo->titulosCatalogo()) {
        if (t->tipo == TipoTitulo::serie && t->tmdbId) {
            return t;
        }
    }
    return nullptr;
}

void guardar(PalcoQml &palco, const QString &nome) {
    QVERIFY(palco.guardar(QStringLiteral("compacto_") + nome));
}

void tocar(PalcoQml &palco, QPointF ponto) {
    QTest::mouseClick(&palco.janela(), Qt::LeftButton, {}, ponto.toPoint());
}

// Scrolls the title page until `item` stands in the middle of the window.
void trazerAVista(PalcoQml &palco, QQuickItem *item) {
    QVERIFY(item);
    QQuickItem *pagina = palco.item("paginaDetalhe");
    const double altura = palco.janela().height();
    const QRectF c = teste::caixa(item);
    if (c.top() < 0 || c.bottom() > altura) {
        pagina->setProperty("contentY", pagina->property("contentY").toDouble() + c.center().y() - altura / 2);
        QVERIFY(palco.esperarParado(item));
    }
}

// A press held until the control under it has taken it as a long press.
void premirLongoEm(PalcoQml &palco, QPointF ponto) {
    const QPoint p = ponto.toPoint();
    QTest::mousePress(&palco.janela(), Qt::LeftButton, {}, p);
    // The press focuses the control it lands on.
    QPointer<EstadoFocavel> alvo = palco.focavelFocado();
    QVERIFY(alvo);
    QSignalSpy longo(alvo.data(), &EstadoFocavel::premidoLongo);
    QTRY_VERIFY(!longo.isEmpty());
    QTest::mouseRelease(&palco.janela(), Qt::LeftButton, {}, p);
}

// Phone upright and on its side, and a tablet upright.
void linhasDeEcras() {
    QTest::addColumn<QSize>("tamanho");
    QTest::addColumn<int>("classe");
    QTest::newRow("telemovel-390x844") << QSize(390, 844) << int(ClasseAparelho::telemovel);
    QTest::newRow("telemovel-844x390") << QSize(844, 390) << int(ClasseAparelho::telemovel);
    QTest::newRow("tablet-800x1280") << QSize(800, 1280) << int(ClasseAparelho::tablet);
}

ItemFolha canal(int n) {
    ItemFolha i;
    i.valor = QStringLiteral("c%1").arg(n);
    i.titulo = QStringLiteral("Canal %1").arg(n);
    i.numero = QString::number(n);
    i.agora = QStringLiteral("Programa %1").arg(n);
    i.aSeguir = QStringLiteral("A seguir %1").arg(n);
    return i;
}

// Recent channels, then two sources with their categories.
QList<GrupoFolha> gruposCanais() {
    QList<GrupoFolha> g;
    g << GrupoFolha{QStringLiteral("Recentes"), {canal(7), canal(2)}, false, false};
    g << GrupoFolha{QStringLiteral("Fonte A"), {}, true, false};
    g << GrupoFolha{QStringLiteral("Informação"), {canal(1), canal(2), canal(3)}, false, true};
    g << GrupoFolha{QStringLiteral("Desporto"), {canal(4), canal(5)}, false, true};
    g << GrupoFolha{QStringLiteral("Fonte B"), {}, true, false};
    g << GrupoFolha{QStringLiteral("Filmes"), {canal(6), canal(7), canal(8)}, false, true};
    return g;
}

} // namespace

class TesteCompactoVisual : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorImagens> imagens_;
    std::unique_ptr<teste::AmbienteComTmdb> ambiente_;
    QTemporaryDir pastaMidia_;
    std::unique_ptr<teste::ServidorTeste> midia_;

private Q_SLOTS:
    // One picture server for every row: the program reads TMDB's picture base
    // once, so a server of its own per row would leave the later rows' artwork
    // pointing at a server already gone.
    void initTestCase() {
        teste::prepararTesteVisual();
        imagens_ = std::make_unique<ServidorImagens>(tamanhoImagem);
        teste::gerarMidiaTeste(pastaMidia_.path());
        midia_ = std::make_unique<teste::ServidorTeste>();
        auto servico = std::make_shared<teste::ServicoMidia>();
        servico->pasta = pastaMidia_.path();
        teste::servirMidia(*midia_, servico);
    }
    void cleanupTestCase() { imagens_.reset(); }
    void init() {
        teste::falharComAvisosVisuais();
        ambiente_ = std::make_unique<teste::AmbienteComTmdb>(imagens_->base());
    }
    void cleanup() { ambiente_.reset(); }

    void paginaDeTitulo_data() { linhasDeEcras(); }
    void paginaDeTitulo() {
        QFETCH(QSize, tamanho);
        teste::PainelFalso painel(QStringLiteral("A"),
                                  teste::ConteudoFalso{.canais = 2, .filmes = 4, .series = 2, .comuns = 0});
        painel.servirListas({{QStringLiteral("get_series_info"), episodiosSerie(imagens_->base())}});
        teste::ArranqueTeste arranque(ambiente_->armazem());
        auto *estado = teste::iniciarRaizComPainel(arranque, painel.base());
        ControladorCatalogo *catalogo = estado->catalogo();
        QTRY_VERIFY_WITH_TIMEOUT(primeiraSerie(catalogo), 30000);
        Roteador *roteador = estado->roteador();
        roteador->ir(QStringLiteral("/home"));
        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());

        const TituloPtr serie = primeiraSerie(catalogo);
        roteador->empurrar(QStringLiteral("/titulo/") + serie->id);
        QTRY_VERIFY(palco.item("ecraDetalheTitulo"));
        QQuickItem *ecra = palco.item("ecraDetalheTitulo");
        // The desktop layout until told otherwise.
        QVERIFY(!ecra->property("compacto").toBool());
        QTRY_VERIFY(mostrado(palco.item("acoesDetalhe")));
        QVERIFY(!palco.item("faixaArrasto")->isVisible());
        QVERIFY(ecra->setProperty("compacto", true));
        auto *vm = ecra->findChild<EstadoEcraDetalheTitulo *>();
        QVERIFY(vm && vm->compacto());

        // The big play button over the round actions; the focus on play.
        QTRY_VERIFY(mostrado(palco.item("acoesCompactas")));
        QVERIFY(!palco.item("acoesDetalhe")->isVisible());
        QTRY_VERIFY2(dentro(palco.item("acaoCompacta-reproduzir"), palco.focado()),
                     qPrintable(palco.focado() ? palco.focado()->objectName() + u' ' +
                                                     QString::fromLatin1(palco.focado()->metaObject()->className()) + u' ' + palco.rotuloFocado()
                                               : QStringLiteral("ninguém")));
        QQuickItem *reproduzir = palco.item("acaoCompacta-reproduzir");
        const QRectF caixaAcoes = teste::caixa(palco.item("acoesCompactas"));
        QCOMPARE(reproduzir->width(), caixaAcoes.width());
        QCOMPARE(reproduzir->height(), 48.0);
        QVERIFY(!palco.item("rotuloReproduzirCompacto")->property("text").toString().isEmpty());
        // Seen, list, like, dislike: in that order, round, 44 across, under the play button.
        const QStringList ordem{QStringLiteral("visto"), QStringLiteral("lista"), QStringLiteral("gosto"),
                                QStringLiteral("naoGosto")};
        QRectF anterior;
        for (const QString &tipo : ordem) {
            QQuickItem *b = palco.item(qPrintable(QStringLiteral("acaoRedonda-") + tipo));
            QVERIFY2(b, qPrintable(tipo));
            const QRectF c = teste::caixa(b);
            QCOMPARE(b->width(), 44.0);
            QVERIFY(c.top() > teste::caixa(reproduzir).bottom());
            if (!anterior.isNull()) {
                QVERIFY(c.top() > anterior.top() || c.left() > anterior.right());
            }
            anterior = c;
        }
        // Keyboard: Down from play reaches the round buttons, Right moves along them, Up goes back.
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "acao-redonda-0"}, {Qt::Key_Right, "acao-redonda-1"}}),
                 QString());
        palco.clicar(Qt::Key_Up);
        QTRY_VERIFY(dentro(reproduzir, palco.focado()));
        // The season line ends in the all-episodes link; the drag strip shows its handle.
        QTRY_VERIFY_WITH_TIMEOUT(mostrado(palco.item("todosEpisodios")), 20000);
        QCOMPARE(palco.item("todosEpisodios")->property("text").toString(), QStringLiteral("Todos os episódios ›"));
        QVERIFY(palco.item("faixaArrasto")->isVisible());
        QTRY_VERIFY(mostrado(palco.item("carrilEpisodios")));
        guardar(palco, QStringLiteral("detalhe_serie"));

        // Touch alone: a round button, then the link to every episode.
        trazerAVista(palco, palco.item("acaoRedonda-lista"));
        QVERIFY(palco.clicarEm(palco.item("acaoRedonda-lista")));
        QTRY_VERIFY(arranque.e.favoritos->contem(serie->id));
        QTRY_VERIFY(palco.item("acaoRedonda-lista")->property("ativo").toBool());
        QQuickItem *pagina = palco.item("paginaDetalhe");
        trazerAVista(palco, palco.item("todosEpisodios"));
        QVERIFY(palco.clicarEm(palco.item("todosEpisodios")));
        QTRY_VERIFY(Modais::processo().aberto() &&
                    Modais::processo().aberto()->tipo() == PedidoModal::FolhaAgrupada);
        EstadoFolhaAgrupada *folha = Modais::processo().aberto()->folhaAgrupada();
        QVERIFY(folha->toque());
        QTRY_VERIFY(folha->itensProntos());
        QTRY_VERIFY(mostrado(palco.naJanela("sheet-item")));
        if (tamanho.height() > tamanho.width()) {
            // Upright: the bottom sheet with a tab per season.
            QTRY_VERIFY(palco.naJanela("pegaFolhaAoAlto"));
            QTRY_VERIFY(palco.naJanela("separador-1"));
        } else {
            // On its side: the side panel, opened onto the seasons.
            QTRY_VERIFY(folha->gruposAbertos() && folha->gruposProntos());
            QTRY_VERIFY(mostrado(palco.naJanela("sheet-grupo")));
        }
        guardar(palco, QStringLiteral("detalhe_episodios"));
        palco.clicar(Qt::Key_Escape);
        QTRY_VERIFY(!Modais::processo().aberto());

        // A slow, short drag on the strip springs back; a long one closes the page.
        pagina->setProperty("contentY", 0);
        palco.esperarFrame();
        auto arrastar = [&](int distancia, int passos, int intervalo) {
            QPoint p(tamanho.width() / 2, 20);
            QTest::mousePress(&palco.janela(), Qt::LeftButton, {}, p);
            for (int i = 1; i <= passos; ++i) {
                p.setY(20 + distancia * i / passos);
                QTest::mouseMove(&palco.janela(), p, intervalo);
            }
            return p;
        };
        QQuickItem *arrasto = palco.item("arrastoDetalhe");
        QPoint fim = arrastar(tamanho.height() / 10, 6, 40);
        QTRY_VERIFY(arrasto->property("deslocamento").toDouble() > 0);
        QTest::mouseRelease(&palco.janela(), Qt::LeftButton, {}, fim, 40);
        QTRY_COMPARE(arrasto->property("deslocamento").toDouble(), 0.0);
        QVERIFY(roteador->localizacao().startsWith(QStringLiteral("/titulo/")));
        fim = arrastar(tamanho.height() / 3, 10, 40);
        guardar(palco, QStringLiteral("detalhe_a_arrastar"));
        QTest::mouseRelease(&palco.janela(), Qt::LeftButton, {}, fim, 40);
        QTRY_COMPARE(roteador->localizacao(), QStringLiteral("/home"));
        estado->libertar();
    }

    void folhaAgrupada_data() { linhasDeEcras(); }
    void folhaAgrupada() {
        QFETCH(QSize, tamanho);
        QFETCH(int, classe);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *raiz = teste::iniciarRaiz(arranque);
        raiz->roteador()->ir(QStringLiteral("/home"));
        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        palco.esperarFrame();
        const bool aoAlto = tamanho.height() > tamanho.width();
        OpcoesFolhaAgrupada opcoes;
        opcoes.classe = static_cast<ClasseAparelho>(classe);
        opcoes.guiaDoItem = [](const QVariant &valor) {
            QList<ProgramaGuia> r;
            if (valor.toString() == QStringLiteral("c1")) {
                const qint64 agora = QDateTime::currentMSecsSinceEpoch();
                ProgramaGuia a;
                a.titulo = QStringLiteral("Jornal da Tarde");
                a.inicioMs = agora - 1'800'000;
                a.fimMs = agora + 1'800'000;
                ProgramaGuia b;
                b.titulo = QStringLiteral("Grande Entrevista");
                b.inicioMs = agora + 1'800'000;
                b.fimMs = agora + 5'400'000;
                r << a << b;
            }
            return r;
        };
        auto tarefa = mostrarFolhaAgrupada(gruposCanais(), QStringLiteral("c2"), QStringLiteral("8 canais"),
                                           QStringLiteral("Canais"), opcoes);
        QTRY_VERIFY(Modais::processo().aberto());
        EstadoFolhaAgrupada *folha = Modais::processo().aberto()->folhaAgrupada();
        QTRY_VERIFY(folha->itensProntos());
        // c2 is first found among the recent channels.
        QCOMPARE(folha->cabecalhoAtual(), QStringLiteral("Recentes"));
        QTRY_VERIFY(mostrado(palco.naJanela("sheet-item")));

        if (!aoAlto) {
            // On its side: the side panel, opened onto the group column; opening the
            // guide closes it, the guide's close button brings it back.
            QVERIFY(!palco.naJanela("pegaFolhaAoAlto"));
            QTRY_VERIFY(folha->gruposAbertos() && folha->gruposProntos());
            QTRY_VERIFY(dentro(palco.naJanela("sheet-grupo"), palco.focado()));
            guardar(palco, QStringLiteral("folha_grupos"));
            folha->selecionarGrupo(2);
            QTRY_VERIFY(dentro(palco.naJanela("sheet-item"), palco.focado()));
            QVERIFY(folha->gruposAbertos());
            QVERIFY(palco.esperarParado(palco.naJanela("sheet-item")));
            // A long press on the second channel opens its guide, as upright.
            const QRectF caixaItens = teste::caixa(palco.naJanela("sheet-item"));
            premirLongoEm(palco, QPointF(caixaItens.center().x(), caixaItens.top() + 14 + 56));
            QTRY_VERIFY(folha->guiaAberta());
            QVERIFY(!folha->gruposAbertos());
            QCOMPARE(folha->tituloItemAtual(), QStringLiteral("Canal 2"));
            QTRY_VERIFY(mostrado(palco.naJanela("colunaGuiaFolha")));
            guardar(palco, QStringLiteral("folha_guia"));
            QVERIFY(palco.clicarEm(palco.naJanela("fecharGuiaFolha")));
            QTRY_VERIFY(!folha->guiaAberta() && folha->gruposAbertos() && folha->gruposProntos());
            palco.clicar(Qt::Key_Escape);
            QTRY_VERIFY(!Modais::processo().aberto());
            QVERIFY(!teste::aguardar(std::move(tarefa)));
            raiz->libertar();
            return;
        }

        // Upright: a bottom sheet 72% of the screen high along the bottom edge.
        QQuickItem *fundo = palco.naJanela("fundoFolhaAoAlto");
        QVERIFY(fundo);
        // Once it has slid in.
        QTRY_VERIFY(qAbs(teste::caixa(fundo).bottom() - tamanho.height()) <= 1);
        const QRectF caixaFolha = teste::caixa(fundo);
        QVERIFY(qAbs(caixaFolha.height() - tamanho.height() * 0.72) <= 1);
        QVERIFY(qAbs(caixaFolha.bottom() - tamanho.height()) <= 1);
        QCOMPARE(caixaFolha.width(), double(tamanho.width()));
        QVERIFY(!palco.naJanela("sheet-grupo"));
        // A tab for each group that is not a source heading; the current one selected.
        QQuickItem *separadores = palco.naJanela("sheet-grupos");
        QTRY_COMPARE(separadores->property("contagem").toInt(), 4);
        QTRY_VERIFY(palco.naJanela("separador-0"));
        QVERIFY(palco.naJanela("separador-0")->property("selecionado").toBool());
        QTRY_VERIFY(dentro(palco.naJanela("sheet-item"), palco.focado()));
        guardar(palco, QStringLiteral("folha_ao_alto"));
        // Keyboard: Up from the first entry reaches the tabs, Down goes back to the list.
        palco.clicar(Qt::Key_Up);
        palco.clicar(Qt::Key_Up);
        QTRY_VERIFY(dentro(separadores, palco.focado()));
        palco.clicar(Qt::Key_Down);
        QTRY_VERIFY(dentro(palco.naJanela("sheet-item"), palco.focado()));
        // Tapping a tab switches the list to that group, from its first entry.
        QVERIFY(palco.clicarEm(palco.naJanela("separador-1")));
        QTRY_COMPARE(folha->cabecalhoAtual(), QStringLiteral("Informação"));
        QTRY_VERIFY(palco.naJanela("separador-1")->property("selecionado").toBool());
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("sheet-item-0"));
        // A long press on the first channel opens its guide in the list's place.
        QVERIFY(palco.esperarParado(palco.naJanela("sheet-item")));
        QQuickItem *itens = palco.naJanela("sheet-item");
        const QRectF caixaItens = teste::caixa(itens);
        premirLongoEm(palco, QPointF(caixaItens.center().x(), caixaItens.top() + 14));
        QTRY_VERIFY(folha->guiaAberta());
        QCOMPARE(folha->tituloItemAtual(), QStringLiteral("Canal 1"));
        QTRY_VERIFY(mostrado(palco.naJanela("colunaGuiaFolha")));
        QVERIFY(!itens->isVisible());
        QTRY_COMPARE(palco.naJanela("sheet-epg")->property("contagem").toInt(), 2);
        guardar(palco, QStringLiteral("folha_ao_alto_guia"));
        // Its close button brings the list back; a tap on the second channel chooses it.
        QVERIFY(palco.clicarEm(palco.naJanela("fecharGuiaFolha")));
        QTRY_VERIFY(!folha->guiaAberta());
        QTRY_VERIFY(mostrado(itens));
        QVERIFY(palco.esperarParado(itens));
        tocar(palco, QPointF(caixaItens.center().x(), caixaItens.top() + 14 + 56));
        const std::optional<QVariant> escolha = teste::aguardar(std::move(tarefa));
        QVERIFY2(escolha, "nada escolhido");
        QCOMPARE(escolha->toString(), QStringLiteral("c2"));
        raiz->libertar();
    }

    void barraLateralDoPlayer_data() {
        QTest::addColumn<QSize>("tamanho");
        QTest::newRow("telemovel-390x844") << QSize(390, 844);
        QTest::newRow("telemovel-844x390") << QSize(844, 390);
    }
    void barraLateralDoPlayer() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente(true);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *raiz = teste::iniciarRaiz(arranque);
        const QString vivo = midia_->url(QStringLiteral("/live/index.m3u8")).toString();
        const std::vector<CanalPtr> canais = teste::canaisTeste(3, vivo, [](Canal &c, int i) {
            if (i == 3) {
                c.cat = QStringLiteral("Desporto");
            }
            c.now = QStringLiteral("Programa %1").arg(i);
            // Only the first channel has a programme start: the guide button shows for it alone.
            if (i == 1) {
                c.inicioPrograma = QDateTime::currentDateTime().addSecs(-600);
                c.fimPrograma = QDateTime::currentDateTime().addSecs(1200);
            }
        });
        raiz->catalogo()->aplicarCatalogo({}, canais, {});
        teste::abrirSobreInicio(*raiz, QStringLiteral("/player/canal/c1"));
        PalcoQml palco(tamanho);
        auto *estado = palco.carregarMain<EstadoEcraPlayer>("ecraPlayer");
        QVERIFY(estado);
        // A desktop never shows it.
        QTRY_VERIFY_WITH_TIMEOUT(estado->instantaneo()->aTocar(), 20000);
        estado->partes().visibilidade().definirControlosVisiveis(true);
        QVERIFY(!estado->mostrarBarraLateral());
        estado->partes().definirClasseAparelho(ClasseAparelho::telemovel);
        estado->partes().visibilidade().definirControlosVisiveis(true);
        QTRY_VERIFY(estado->mostrarBarraLateral());
        QTRY_VERIFY(palco.item("lateral-canais"));
        QVERIFY(palco.item("lateral-guia"));
        QVERIFY(palco.item("lateral-opcoes"));
        // The top row at the top right, the zap column against the right edge, centred.
        const QRectF linha = teste::caixa(palco.item("linhaBarraLateral"));
        QCOMPARE(linha.top(), 10.0);
        QCOMPARE(linha.right(), tamanho.width() - 16.0);
        const QRectF zap = teste::caixa(palco.item("zapBarraLateral"));
        QVERIFY(qAbs(zap.center().y() - tamanho.height() / 2.0) <= 1);
        // Narrower than 600: round buttons; wider: pills with their labels.
        QCOMPARE(palco.item("lateral-canais")->width() == 48.0, tamanho.width() < 600);
        guardar(palco, QStringLiteral("barra_lateral"));

        // The star: the channel joins the favourites and the star turns amber.
        QVERIFY(palco.clicarEm(palco.item("lateral-favorito")));
        QTRY_VERIFY(raiz->canaisFavoritos()->contem(QStringLiteral("c1")));
        QTRY_COMPARE(palco.item("lateral-favorito")->property("icone").toString(), QStringLiteral("star"));
        // The up arrow zaps to the next channel, which has no guide button.
        estado->partes().visibilidade().definirControlosVisiveis(true);
        QVERIFY(palco.clicarEm(palco.item("lateral-subir")));
        QTRY_COMPARE(estado->reproducao().canal->id, QStringLiteral("c2"));
        estado->partes().visibilidade().definirControlosVisiveis(true);
        QTRY_VERIFY(palco.item("lateral-canais"));
        QTRY_VERIFY(!palco.item("lateral-guia"));
        // The channel list opens the picker, laid out for the phone.
        QVERIFY(palco.clicarEm(palco.item("lateral-canais")));
        QTRY_VERIFY(Modais::processo().aberto() &&
                    Modais::processo().aberto()->tipo() == PedidoModal::FolhaAgrupada);
        EstadoFolhaAgrupada *folha = Modais::processo().aberto()->folhaAgrupada();
        QVERIFY(folha->toque());
        QTRY_VERIFY(folha->itensProntos());
        if (tamanho.height() > tamanho.width()) {
            QTRY_VERIFY(palco.naJanela("pegaFolhaAoAlto"));
        } else {
            QTRY_VERIFY(folha->gruposAbertos() && folha->gruposProntos());
        }
        guardar(palco, QStringLiteral("barra_lateral_canais"));
        palco.clicar(Qt::Key_Escape);
        QTRY_VERIFY(!Modais::processo().aberto());
        // The options panel hides the bar.
        estado->partes().visibilidade().definirControlosVisiveis(true);
        QTRY_VERIFY(palco.item("lateral-opcoes"));
        QVERIFY(palco.clicarEm(palco.item("lateral-opcoes")));
        QTRY_VERIFY(estado->painelOpcoesAberto());
        QTRY_VERIFY(!palco.item("lateral-opcoes"));
        raiz->libertar();
    }
};

QTEST_MAIN(TesteCompactoVisual)
#include "teste_compacto_visual.moc"
