// The running program's person page and a section page (a genre), under a real
// X display on the demo catalogue, at 1280×720 and 1920×1080: each is drawn and
// kept as a screenshot, and each works with the keyboard alone (the focus is
// never lost) and with the mouse alone.
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "palco_qml.h"
#include "profiles/sinais_gosto.h"
#include "raiz_teste.h"
#include "ui/kit/estado_focavel.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/roteador.h"

#include <QImage>
#include <QTest>
#include <QUrl>

using namespace zuna;
using zuna::teste::PalcoQml;

namespace {

// The focusable item whose node is labelled `rotulo`, under `de`.
EstadoFocavel *focavel(QQuickItem *de, const QString &rotulo) {
    if (!de) {
        return nullptr;
    }
    for (QQuickItem *filho : de->childItems()) {
        if (auto *f = qobject_cast<EstadoFocavel *>(filho); f && f->noEmUso() && f->noEmUso()->rotulo() == rotulo) {
            return f;
        }
        if (EstadoFocavel *achado = focavel(filho, rotulo)) {
            return achado;
        }
    }
    return nullptr;
}

// The demo person with the most titles, and their key.
QString pessoaComTitulos(ControladorCatalogo &catalogo) {
    QString melhor;
    int mais = 0;
    const PessoasPorChave &pessoas = catalogo.pessoasPorChave();
    for (auto it = pessoas.cbegin(); it != pessoas.cend(); ++it) {
        int n = 0;
        for (const TituloPtr &t : *catalogo.titulosFundidos()) {
            n += t->detalhes().cast.contains(it.key()) ? 1 : 0;
        }
        if (n > mais) {
            mais = n;
            melhor = it.key();
        }
    }
    return melhor;
}

} // namespace

class TestePaginasTitulosVisual : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() { teste::falharComAvisosVisuais(); }

    void paginas_data() { teste::linhasDeTamanhos(); }
    void paginas() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente;
        construirTitulosDemo(false);
        teste::ArranqueTeste arranque(ambiente.armazem());
        auto *estado = teste::iniciarRaiz(arranque);
        Roteador *roteador = estado->roteador();
        ControladorCatalogo *catalogo = estado->catalogo();
        roteador->ir(QStringLiteral("/home"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());

        // --- The person page, keyboard alone: the grid's first cell, Up to the
        // follow toggle, Enter follows, Down back to the grid.
        const QString chave = pessoaComTitulos(*catalogo);
        QVERIFY(!chave.isEmpty());
        SinaisGosto *sinais = estado->sinais();
        QVERIFY(!sinais->seguePessoa(chave));
        roteador->empurrar(QStringLiteral("/pessoa/") + chave);
        QTRY_VERIFY(palco.item("nomePessoa") && palco.item("nomePessoa")->isVisible());
        QCOMPARE(palco.item("nomePessoa")->property("text").toString(),
                 catalogo->pessoasPorChave().value(chave).nome);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("cartaz-0"));
        palco.clicar(Qt::Key_Up);
        QTRY_VERIFY(palco.focoEm(QStringLiteral("pessoa-seguir")));
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(sinais->seguePessoa(chave));
        QVERIFY(palco.focoEm(QStringLiteral("pessoa-seguir")));
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("cartaz-0"));
        QVERIFY(palco.guardar(QStringLiteral("pessoa")));

        // Mouse alone: the toggle unfollows; a poster opens its title in the
        // page's place, so Back returns to the screen beneath.
        QVERIFY(palco.clicarEm(palco.item("pessoa-seguir")));
        QTRY_VERIFY(!sinais->seguePessoa(chave));
        EstadoFocavel *cartaz = focavel(palco.item("grelhaTitulos"), QStringLiteral("cartaz-0"));
        QVERIFY(cartaz);
        QVERIFY(palco.clicarEm(cartaz));
        QTRY_VERIFY(roteador->localizacao().startsWith(QStringLiteral("/titulo/")));
        QVERIFY(roteador->retirar());
        QTRY_COMPARE(roteador->localizacao(), QStringLiteral("/home"));

        // --- A genre page (percent-encoded, as the title page opens it).
        QString genero;
        for (const TituloPtr &t : *catalogo->titulosFundidos()) {
            if (!t->genres.isEmpty()) {
                genero = t->genres.first();
                break;
            }
        }
        QVERIFY(!genero.isEmpty());
        roteador->empurrar(QStringLiteral("/seccao/genero:") + QString::fromLatin1(QUrl::toPercentEncoding(genero)) +
                           QStringLiteral("?indice=3"));
        QTRY_VERIFY(palco.item("grelhaTitulos") && palco.item("grelhaTitulos")->isVisible());
        QTRY_VERIFY(palco.item("grelhaTitulos")->property("contagem").toInt() > 1);
        // A genre page starts at its first cell whatever the index; Right and back.
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("cartaz-0"));
        QCOMPARE(palco.percorrerFoco({{Qt::Key_Right, "cartaz-1"}, {Qt::Key_Left, "cartaz-0"}}), QString());
        QVERIFY(palco.guardar(QStringLiteral("seccao")));
        // Enter opens the focused title above the section page; Back returns to it.
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(roteador->localizacao().startsWith(QStringLiteral("/titulo/")));
        QVERIFY(roteador->retirar());
        QTRY_VERIFY(roteador->localizacao().startsWith(QStringLiteral("/seccao/")));

        // Mouse alone: a poster opens its title (once the title page has gone).
        QTRY_VERIFY(palco.item("grelhaTitulos") && palco.item("grelhaTitulos")->isVisible());
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("cartaz-0"));
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        cartaz = focavel(palco.item("grelhaTitulos"), QStringLiteral("cartaz-1"));
        QVERIFY(cartaz && cartaz->isVisible());
        QVERIFY(palco.clicarEm(cartaz));
        QTRY_VERIFY(roteador->localizacao().startsWith(QStringLiteral("/titulo/")));
        QVERIFY(roteador->retirar());
        QVERIFY(roteador->retirar());
        QTRY_COMPARE(roteador->localizacao(), QStringLiteral("/home"));
        estado->libertar();
    }
};

QTEST_MAIN(TestePaginasTitulosVisual)
#include "teste_paginas_titulos_visual.moc"
