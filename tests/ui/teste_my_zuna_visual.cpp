// The running program's personal tab under a real X display on the demo
// catalogue (its pictures served from 127.0.0.1), at 1280×720 and 1920×1080,
// with the profile's stores filled and empty: the feed, every sub-tab and
// both side panels are drawn and kept as screenshots (tests/artefactos/ in
// the build folder); the keyboard alone walks the tab and the panels give
// the focus back; a pointer click picks a sub-tab; a removal in a sub-tab
// goes ahead while another tab of the shell is shown.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "l10n/localizacoes_qml.h"
#include "imagens_teste.h"
#include "palco_qml.h"
#include "profiles/lista_espera.h"
#include "profiles/sinais_gosto.h"
#include "raiz_teste.h"
#include "ui/kit/colecao_focavel.h"
#include "ui/kit/estado_focavel.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/roteador.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QHttpServer>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTest>

using namespace zuna;
using zuna::teste::PalcoQml;
using zuna::teste::ServidorImagens;

namespace {

// The nearest enclosing item whose name starts with `prefixo` ("" for none).
QString linhaDe(QQuickItem *item, const QString &prefixo) {
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->objectName().startsWith(prefixo)) {
            return i->objectName();
        }
    }
    return {};
}

QSize tamanhoImagem(const QString &) { return {300, 440}; }

// Progress, favourites, a liked genre, a followed person, likes and the
// watch-later list, from the demo catalogue's own titles and people.
void preencher(EstadoAppRaiz &estado, teste::ArranqueTeste &arranque) {
    const ListaTitulos titulos = estado.catalogo()->titulosVisiveis(*arranque.e.definicoes);
    QVERIFY(titulos && titulos->size() > 12);
    const auto id = [&](size_t i) { return (*titulos)[i]->id; };
    arranque.e.progresso->registarENotificar(id(0), std::chrono::hours(2), 0.4);
    arranque.e.progresso->registarENotificar(id(1), std::chrono::hours(2), 0.2);
    arranque.e.progresso->marcarVisto(id(2));
    arranque.e.progresso->marcarVisto(id(3));
    arranque.e.favoritos->alternar(id(4));
    arranque.e.favoritos->alternar(id(5));
    SinaisGosto *sinais = estado.sinais();
    sinais->alternarGosto(id(6));
    sinais->alternarNaoGosto(id(7));
    if (!(*titulos)[8]->genres.isEmpty()) {
        sinais->alternarGenero((*titulos)[8]->genres.first());
    }
    const PessoasPorChave &pessoas = estado.catalogo()->pessoasPorChave();
    QVERIFY(!pessoas.isEmpty());
    sinais->alternarSeguir(pessoas.firstKey(), pessoas.first(), pessoas.first().papel == u"Realizador");
    ItemListaEspera fora;
    fora.tmdbId = 999'999'001;
    fora.titulo = QStringLiteral("Um título que ainda não chegou");
    fora.adicionadoEm = QDateTime::currentDateTime();
    estado.listaEspera()->adicionar(fora);
    if (const auto t = (*titulos)[9]; t->tmdbId) {
        ItemListaEspera dentro;
        dentro.tmdbId = *t->tmdbId;
        dentro.tipo = t->tipo == TipoTitulo::serie ? TipoEspera::serie : TipoEspera::filme;
        dentro.titulo = t->title;
        dentro.adicionadoEm = QDateTime::currentDateTime().addDays(-2);
        estado.listaEspera()->adicionar(dentro);
    }
}

void guardar(PalcoQml &palco, const QString &nome) {
    QVERIFY(palco.guardar(QStringLiteral("myzuna_") + nome));
}

} // namespace

class TesteMyZunaVisual : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() { teste::falharComAvisosVisuais(); }

    void myZuna_data() {
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<bool>("cheio");
        for (const QSize t : {QSize(1280, 720), QSize(1920, 1080)}) {
            const QString n = QStringLiteral("%1x%2").arg(t.width()).arg(t.height());
            QTest::newRow(qPrintable(n + QStringLiteral(" cheio"))) << t << true;
            QTest::newRow(qPrintable(n + QStringLiteral(" vazio"))) << t << false;
        }
    }
    void myZuna() {
        QFETCH(QSize, tamanho);
        QFETCH(bool, cheio);
        ServidorImagens imagens(tamanhoImagem);
        teste::AmbienteTeste ambiente;
        teste::prepararDemo(ambiente, imagens.base());
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        if (cheio) {
            preencher(*estado, arranque);
        }
        estado->roteador()->ir(QStringLiteral("/my-zuna"));
        const QString prefixo = cheio ? QStringLiteral("cheio") : QStringLiteral("vazio");
        // The screens' texts and the test's come from the same messages.
        auto *localizacoes = new Localizacoes(arranque.e.idioma, arranque.e.dono);
        Localizacoes::definirInstancia(localizacoes);
        const auto repor = qScopeGuard([] { Localizacoes::definirInstancia(nullptr); });
        const MensagensQml &textos = *localizacoes->mensagens();

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("abasMyZuna") && palco.item("abasMyZuna")->isVisible());
        QTRY_VERIFY(palco.item("feedMyZuna"));
        QCOMPARE(palco.item("feedVazio")->isVisible(), !cheio);

        // From the shell's bar, Down reaches the sub-tab chips.
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("aba-myzuna-0"));
        if (cheio) {
            QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "rail-item-0"}, {Qt::Key_Up, "aba-myzuna-0"}}),
                     QString());
        }
        guardar(palco, prefixo + QStringLiteral("_feed"));

        const QStringList nomes{"feed", "vistos", "atores", "realizadores", "generos", "gostos", "espera"};
        for (int i = 1; i < 7; ++i) {
            palco.clicar(Qt::Key_Right);
            QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("aba-myzuna-%1").arg(i));
            palco.clicar(Qt::Key_Return);
            QTRY_VERIFY(palco.item("seccoesMyZuna"));
            QCOMPARE(palco.rotuloFocado(), QStringLiteral("aba-myzuna-%1").arg(i));
            guardar(palco, prefixo + u'_' + nomes.at(i));
        }
        // The watch-later cards mark a title that is in the catalogue with their own badge.
        QVERIFY(palco.item("textoSeloNoCatalogo"));
        QCOMPARE(palco.item("textoSeloNoCatalogo")->property("text").toString(),
                 textos.texto(QStringLiteral("disponivelNoCatalogo")));
        // Down enters the watch-later grid at its add card; Up comes back.
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "lista-espera-0"}, {Qt::Key_Up, "aba-myzuna-6"}}),
                 QString());

        if (cheio) {
            // The watch-later panel opens from the add card and gives the focus back.
            palco.clicar(Qt::Key_Down);
            QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("lista-espera-0"));
            palco.clicar(Qt::Key_Return);
            QTRY_VERIFY(palco.naJanela("dialogoListaEspera"));
            guardar(palco, QStringLiteral("painel_espera"));
            QCOMPARE(palco.percorrerFoco({{Qt::Key_Escape, "lista-espera-0"}, {Qt::Key_Up, "aba-myzuna-6"}}),
                     QString());

            // A pointer click on the actors chip picks that sub-tab.
            QQuickItem *chip = palco.item("aba-2");
            QVERIFY(chip);
            QTest::mouseClick(&palco.janela(), Qt::LeftButton, {},
                              chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
            QTRY_VERIFY(palco.item("grelhaMyZuna") &&
                        palco.item("grelhaMyZuna")->property("prefixo").toString().startsWith(u"pessoas"));
            palco.clicar(Qt::Key_Down);
            QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("pessoas-0"));
            palco.clicar(Qt::Key_Return);
            QTRY_VERIFY(palco.naJanela("dialogoSeguirPessoa"));
            guardar(palco, QStringLiteral("painel_seguir"));
            // With an empty field the panel shows its own hint for actors.
            QQuickItem *pista = palco.naJanela("vazioSeguir");
            QVERIFY(pista);
            QCOMPARE(pista->property("text").toString(),
                     textos.texto(QStringLiteral("escrevaUmNomeParaProcurarAtores")));
            palco.clicar(Qt::Key_Escape);
            QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("pessoas-0"));
            // Up goes back to the chips, at the one tapped last.
            palco.clicar(Qt::Key_Up);
            QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("aba-myzuna-2"));
        }
        // Up from the chips goes to the shell's bar.
        palco.clicar(Qt::Key_Up);
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
        estado->libertar();
    }

    // The keyboard alone in the genre rows while they change: a row that stays
    // keeps the focus on its card when a row is added above it, and the focus
    // of a row that goes moves to the row now in its place; then a chip tapped
    // by the mouse holds the keyboard focus and the chip row remembers it.
    void focoNasLinhasDeGenero() {
        const QSize tamanho(1280, 720);
        ServidorImagens imagens(tamanhoImagem);
        teste::AmbienteTeste ambiente;
        teste::prepararDemo(ambiente, imagens.base());
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        // Three genres of different sizes: their rows are ordered largest first.
        const ListaTitulos titulos = estado->catalogo()->titulosVisiveis(*arranque.e.definicoes);
        QVERIFY(titulos);
        QMap<QString, int> porGenero;
        for (const TituloPtr &t : *titulos) {
            for (const QString &g : t->genres) {
                ++porGenero[g];
            }
        }
        QList<QPair<int, QString>> tamanhos;
        for (auto it = porGenero.cbegin(); it != porGenero.cend(); ++it) {
            if (it.value() >= 3 && std::none_of(tamanhos.cbegin(), tamanhos.cend(),
                                                [&](const auto &p) { return p.first == it.value(); })) {
                tamanhos.push_back({it.value(), it.key()});
            }
        }
        std::sort(tamanhos.begin(), tamanhos.end(), std::greater<>());
        QVERIFY2(tamanhos.size() >= 3, "the demo catalogue has three genres of different sizes");
        const QString maior = tamanhos[0].second, meio = tamanhos[1].second, menor = tamanhos[2].second;
        SinaisGosto *sinais = estado->sinais();
        sinais->alternarGenero(meio);
        sinais->alternarGenero(menor);
        estado->roteador()->ir(QStringLiteral("/my-zuna"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("abasMyZuna") && palco.item("abasMyZuna")->isVisible());
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("aba-myzuna-0"));
        // Down to the second genre row, two cards along.
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(linhaDe(palco.focado(), QStringLiteral("linha-")), QStringLiteral("linha-genero-") + meio);
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(linhaDe(palco.focado(), QStringLiteral("linha-")), QStringLiteral("linha-genero-") + menor);
        palco.clicar(Qt::Key_Right);
        palco.clicar(Qt::Key_Right);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("rail-item-2"));
        QPointer<QQuickItem> cartao = palco.focado();

        // A larger genre's row comes first: the focused row stays, with its card.
        sinais->alternarGenero(maior);
        QTRY_VERIFY(palco.item(qPrintable(QStringLiteral("linha-genero-") + maior)));
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        QVERIFY(cartao);
        QCOMPARE(palco.focado(), cartao.data());
        QCOMPARE(linhaDe(palco.focado(), QStringLiteral("linha-")), QStringLiteral("linha-genero-") + menor);
        guardar(palco, QStringLiteral("foco_linha_genero"));

        // The focused row goes away: the row now in its place takes the focus.
        sinais->alternarGenero(menor);
        QTRY_VERIFY(!palco.item(qPrintable(QStringLiteral("linha-genero-") + menor)));
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("rail-item-")));
        // The recommendations (or, without them, the discovery row) now stand
        // where the row was; with neither, the genre row above.
        const QString agora = linhaDe(palco.focado(), QStringLiteral("linha-"));
        QVERIFY2(agora == u"linha-recomendados" || agora == u"linha-descoberta" || agora == QStringLiteral("linha-genero-") + meio,
                 qPrintable(agora));
        // The keys go on from there: Up is the genre row above.
        if (agora != QStringLiteral("linha-genero-") + meio) {
            palco.clicar(Qt::Key_Up);
            QTRY_COMPARE(linhaDe(palco.focado(), QStringLiteral("linha-")), QStringLiteral("linha-genero-") + meio);
        }
        palco.clicar(Qt::Key_Up);
        QTRY_COMPARE(linhaDe(palco.focado(), QStringLiteral("linha-")), QStringLiteral("linha-genero-") + maior);
        palco.clicar(Qt::Key_Up);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("aba-myzuna-0"));

        // A tap on a chip: it holds the keyboard focus, the keys go on from it,
        // and coming back up from the content lands on the chip last chosen.
        QQuickItem *chip = palco.item("aba-4");
        QVERIFY(chip);
        QTest::mouseClick(&palco.janela(), Qt::LeftButton, {},
                          chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("aba-myzuna-4"));
        QTRY_VERIFY(palco.item("grelhaMyZuna"));
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "generos-0"}, {Qt::Key_Up, "aba-myzuna-4"},
                                      {Qt::Key_Left, "aba-myzuna-3"}}),
                 QString());
        // A genre chip tapped holds the focus too, and keeps it as it changes.
        palco.clicar(Qt::Key_Right);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("aba-myzuna-4"));
        QQuickItem *genero = nullptr;
        QTRY_VERIFY((genero = palco.item("grelhaMyZuna")) && genero->isVisible());
        NoFoco *no = qobject_cast<ColecaoFocavel *>(genero)->no(1);
        QTRY_VERIFY(no->item());
        QQuickItem *chipGenero = no->item();
        QVERIFY(palco.clicarEm(chipGenero)); // the row of genres laid out: the click is this chip's
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("generos-1"));
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Right, "generos-2"}, {Qt::Key_Up, "aba-myzuna-4"},
                                      {Qt::Key_Down, "generos-2"}}),
                 QString());
        estado->libertar();
    }

    // A followed actor's chip activated in the actors sub-tab, then another tab
    // of the shell shown: the removal still goes ahead once its 4 s are over,
    // and back on the personal tab the chip is gone.
    void remocaoSegueNoutroSeparadorDaConcha() {
        const QSize tamanho(1280, 720);
        ServidorImagens imagens(tamanhoImagem);
        teste::AmbienteTeste ambiente;
        teste::prepararDemo(ambiente, imagens.base());
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        const PessoasPorChave &pessoas = estado->catalogo()->pessoasPorChave();
        QVERIFY(!pessoas.isEmpty());
        const QString chave = pessoas.firstKey();
        SinaisGosto *sinais = estado->sinais();
        sinais->alternarSeguir(chave, pessoas.first(), false);
        estado->roteador()->ir(QStringLiteral("/my-zuna"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY(palco.item("abasMyZuna") && palco.item("abasMyZuna")->isVisible());
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "aba-myzuna-0"}, {Qt::Key_Right, "aba-myzuna-1"},
                                      {Qt::Key_Right, "aba-myzuna-2"}}),
                 QString());
        palco.clicar(Qt::Key_Return);
        // The add chip and the followed actor.
        QTRY_VERIFY(palco.item("grelhaMyZuna") &&
                    palco.item("grelhaMyZuna")->property("prefixo").toString() == u"pessoas");
        QTRY_COMPARE(palco.item("grelhaMyZuna")->property("contagem").toInt(), 2);
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Down, "pessoas-0"}, {Qt::Key_Right, "pessoas-1"}}), QString());
        QElapsedTimer desdeOToque;
        desdeOToque.start();
        palco.clicar(Qt::Key_Return);
        QVERIFY(sinais->seguePessoa(chave));
        guardar(palco, QStringLiteral("remocao_pendente"));

        // Another tab of the shell: the removal is not cancelled.
        estado->roteador()->ir(QStringLiteral("/home"));
        QTRY_VERIFY(!palco.item("abasMyZuna")->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!sinais->seguePessoa(chave), 15000);
        QVERIFY2(desdeOToque.elapsed() >= 3900, qPrintable(QString::number(desdeOToque.elapsed())));

        // Back on the personal tab, the same sub-tab holds only the add chip.
        estado->roteador()->ir(QStringLiteral("/my-zuna"));
        QTRY_VERIFY(palco.item("abasMyZuna")->isVisible());
        QTRY_COMPARE(palco.item("grelhaMyZuna")->property("contagem").toInt(), 1);
        estado->libertar();
    }
};

QTEST_MAIN(TesteMyZunaVisual)
#include "teste_my_zuna_visual.moc"
