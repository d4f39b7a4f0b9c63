// The running program's personal tab under a real X display on the demo
// catalogue (its pictures served from 127.0.0.1), at 1280×720 and 1920×1080,
// with the profile's stores filled and empty: the feed, every sub-tab and
// both side panels are drawn and kept as screenshots (tests/artefactos/ in
// the build folder); the keyboard alone walks the tab and the panels give
// the focus back; a pointer click picks a sub-tab.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "palco_qml.h"
#include "profiles/lista_espera.h"
#include "profiles/sinais_gosto.h"
#include "ui/kit/estado_focavel.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/roteador.h"

#include <QBuffer>
#include <QHttpServer>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTest>

using namespace zuna;
using zuna::teste::PalcoQml;

namespace {

QString rotuloFocado(PalcoQml &palco) {
    for (QQuickItem *i = palco.focado(); i; i = i->parentItem()) {
        if (auto *f = qobject_cast<EstadoFocavel *>(i)) {
            return f->noEmUso() ? f->noEmUso()->rotulo() : QString();
        }
    }
    return {};
}

QByteArray imagemDe(const QString &caminho) {
    QImage img(300, 440, QImage::Format_RGB32);
    const uint semente = qHash(caminho);
    QLinearGradient g(0, 0, 300, 440);
    g.setColorAt(0, QColor::fromHsv(int(semente % 360), 160, 200));
    g.setColorAt(1, QColor::fromHsv(int((semente / 7) % 360), 200, 60));
    QPainter p(&img);
    p.fillRect(img.rect(), g);
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

struct ServidorImagens {
    QHttpServer servidor;
    QTcpServer *tcp = new QTcpServer(&servidor);
    ServidorImagens() {
        servidor.route("/<arg>", [](const QUrl &url) {
            return QHttpServerResponse("image/png", imagemDe(url.path()));
        });
        tcp->listen(QHostAddress::LocalHost, 0);
        servidor.bind(tcp);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(tcp->serverPort()); }
};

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

void guardar(PalcoQml &palco, const QString &nome, QSize tamanho) {
    QTest::qWait(400);
    palco.esperarFrame();
    const QImage imagem = palco.janela().grabWindow();
    QVERIFY(imagem.save(QStringLiteral("%1/myzuna_%2_%3x%4.png")
                            .arg(teste::pastaArtefactos(), nome)
                            .arg(tamanho.width())
                            .arg(tamanho.height())));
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
        ServidorImagens imagens;
        teste::AmbienteTeste ambiente;
        ambiente.definirVariavel("ZUNA_DEMO_IMAGENS_URL", (imagens.base() + QStringLiteral("/img")).toUtf8());
        ambiente.definirVariavel("ZUNA_DEMO_MEDIA_URL", imagens.base().toUtf8());
        construirTitulosDemo(false);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        if (cheio) {
            preencher(*estado, arranque);
        }
        estado->roteador()->ir(QStringLiteral("/my-zuna"));
        const QString prefixo = cheio ? QStringLiteral("cheio") : QStringLiteral("vazio");

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregar("import QtQuick\nimport Zuna\nMain {}"));
        QTRY_VERIFY(palco.item("abasMyZuna") && palco.item("abasMyZuna")->isVisible());
        QTRY_VERIFY(palco.item("feedMyZuna"));
        QCOMPARE(palco.item("feedVazio")->isVisible(), !cheio);

        // From the shell's bar, Down reaches the sub-tab chips.
        QTRY_VERIFY(rotuloFocado(palco).startsWith(QStringLiteral("nav-")));
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("aba-myzuna-0"));
        if (cheio) {
            palco.clicar(Qt::Key_Down);
            QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("rail-item-0"));
            palco.clicar(Qt::Key_Up);
            QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("aba-myzuna-0"));
        }
        guardar(palco, prefixo + QStringLiteral("_feed"), tamanho);

        const QStringList nomes{"feed", "vistos", "atores", "realizadores", "generos", "gostos", "espera"};
        for (int i = 1; i < 7; ++i) {
            palco.clicar(Qt::Key_Right);
            QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("aba-myzuna-%1").arg(i));
            palco.clicar(Qt::Key_Return);
            QTRY_VERIFY(palco.item("seccoesMyZuna"));
            QCOMPARE(rotuloFocado(palco), QStringLiteral("aba-myzuna-%1").arg(i));
            guardar(palco, prefixo + u'_' + nomes.at(i), tamanho);
        }
        // Down enters the watch-later grid at its add card; Up comes back.
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("lista-espera-0"));
        palco.clicar(Qt::Key_Up);
        QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("aba-myzuna-6"));

        if (cheio) {
            // The watch-later panel opens from the add card and gives the focus back.
            palco.clicar(Qt::Key_Down);
            QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("lista-espera-0"));
            palco.clicar(Qt::Key_Return);
            QTRY_VERIFY(PalcoQml::itemVisual(palco.janela().contentItem(), QStringLiteral("dialogoListaEspera")));
            guardar(palco, QStringLiteral("painel_espera"), tamanho);
            palco.clicar(Qt::Key_Escape);
            QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("lista-espera-0"));
            palco.clicar(Qt::Key_Up);
            QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("aba-myzuna-6"));

            // A pointer click on the actors chip picks that sub-tab.
            QQuickItem *chip = palco.item("aba-2");
            QVERIFY(chip);
            QTest::mouseClick(&palco.janela(), Qt::LeftButton, {},
                              chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
            QTRY_VERIFY(palco.item("grelhaMyZuna") &&
                        palco.item("grelhaMyZuna")->property("prefixo").toString().startsWith(u"pessoas"));
            palco.clicar(Qt::Key_Down);
            QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("pessoas-0"));
            palco.clicar(Qt::Key_Return);
            QTRY_VERIFY(PalcoQml::itemVisual(palco.janela().contentItem(), QStringLiteral("dialogoSeguirPessoa")));
            guardar(palco, QStringLiteral("painel_seguir"), tamanho);
            palco.clicar(Qt::Key_Escape);
            QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("pessoas-0"));
            // Up goes back to the chips, at the one that last held the focus.
            palco.clicar(Qt::Key_Up);
            QTRY_COMPARE(rotuloFocado(palco), QStringLiteral("aba-myzuna-6"));
        }
        // Up from the chips goes to the shell's bar.
        palco.clicar(Qt::Key_Up);
        QTRY_VERIFY(rotuloFocado(palco).startsWith(QStringLiteral("nav-")));
        estado->libertar();
    }
};

QTEST_MAIN(TesteMyZunaVisual)
#include "teste_my_zuna_visual.moc"
