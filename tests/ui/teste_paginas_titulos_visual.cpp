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
#include "ui/kit/estado_focavel.h"
#include "ui/kit/no_foco.h"
#include "ui/navegacao/roteador.h"

#include <QImage>
#include <QTest>
#include <QUrl>

using namespace zuna;
using zuna::teste::PalcoQml;

namespace {

// The focus is on (or inside) the item named `nome`.
bool focoEm(PalcoQml &palco, const QString &nome) {
    for (QQuickItem *i = palco.focado(); i; i = i->parentItem()) {
        if (i->objectName() == nome) {
            return true;
        }
    }
    return false;
}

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

void clicarEm(PalcoQml &palco, QQuickItem *item) {
    QVERIFY(item);
    QVERIFY(palco.esperarParado(item));
    QTest::mouseClick(&palco.janela(), Qt::LeftButton, Qt::NoModifier, teste::caixa(item).center().toPoint());
}

void guardar(PalcoQml &palco, const QString &nome, QSize tamanho) {
    QTest::qWait(400);
    palco.esperarFrame();
    const QImage imagem = palco.janela().grabWindow();
    QVERIFY(imagem.save(QStringLiteral("%1/%2_%3x%4.png")
                            .arg(teste::pastaArtefactos(), nome)
                            .arg(tamanho.width())
                            .arg(tamanho.height())));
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
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        Roteador *roteador = estado->roteador();
        ControladorCatalogo *catalogo = estado->catalogo();
        roteador->ir(QStringLiteral("/home"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregar("import QtQuick\nimport Zuna\nMain {}"));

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
        QTRY_VERIFY(focoEm(palco, QStringLiteral("pessoa-seguir")));
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(sinais->seguePessoa(chave));
        QVERIFY(focoEm(palco, QStringLiteral("pessoa-seguir")));
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("cartaz-0"));
        guardar(palco, QStringLiteral("pessoa"), tamanho);

        // Mouse alone: the toggle unfollows; a poster opens its title in the
        // page's place, so Back returns to the screen beneath.
        clicarEm(palco, palco.item("pessoa-seguir"));
        QTRY_VERIFY(!sinais->seguePessoa(chave));
        EstadoFocavel *cartaz = focavel(palco.item("grelhaTitulos"), QStringLiteral("cartaz-0"));
        QVERIFY(cartaz);
        clicarEm(palco, cartaz);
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
        palco.clicar(Qt::Key_Right);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("cartaz-1"));
        palco.clicar(Qt::Key_Left);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("cartaz-0"));
        guardar(palco, QStringLiteral("seccao"), tamanho);
        // Enter opens the focused title above the section page; Back returns to it.
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(roteador->localizacao().startsWith(QStringLiteral("/titulo/")));
        QVERIFY(roteador->retirar());
        QTRY_VERIFY(roteador->localizacao().startsWith(QStringLiteral("/seccao/")));

        // Mouse alone: a poster opens its title (once the title page has gone).
        QTRY_VERIFY(palco.item("grelhaTitulos") && palco.item("grelhaTitulos")->isVisible());
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("cartaz-0"));
        QTest::qWait(600);
        palco.esperarFrame();
        cartaz = focavel(palco.item("grelhaTitulos"), QStringLiteral("cartaz-1"));
        QVERIFY(cartaz && cartaz->isVisible());
        clicarEm(palco, cartaz);
        QTRY_VERIFY(roteador->localizacao().startsWith(QStringLiteral("/titulo/")));
        QVERIFY(roteador->retirar());
        QVERIFY(roteador->retirar());
        QTRY_COMPARE(roteador->localizacao(), QStringLiteral("/home"));
        estado->libertar();
    }
};

QTEST_MAIN(TestePaginasTitulosVisual)
#include "teste_paginas_titulos_visual.moc"
