// The profile screens in the program's root view under a real X display, at
// 1280×720 and 1920×1080: the picker with four profiles (its grid's box, the
// first tile focused, the pictures drawn), the editor of a kids profile with
// its avatar dialog, and the profiles settings page. The screenshots are kept
// as artefacts (tests/artefactos/ in the build folder).
#include "profiles/lista_perfis.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "palco_qml.h"
#include "perfis_teste.h"
#include "ui/navegacao/roteador.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

using namespace zuna;
using zuna::teste::perfil;
using zuna::teste::PalcoQml;

namespace {
using teste::pastaArtefactos;
using teste::caixa;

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
} // namespace

class TestePerfisVisual : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() {
        teste::falharComAvisosVisuais();
    }

    void ecrasEmDoisTamanhos_data() {
        teste::linhasDeTamanhos();
    }
    void ecrasEmDoisTamanhos() {
        QFETCH(QSize, tamanho);
        teste::AmbienteTeste ambiente;
        teste::ArranqueTeste arranque(ambiente.armazem());
        ListaPerfis &lista = *arranque.e.perfis;
        lista.atualizar(perfil("p1", "Marta", TipoPerfil::adulto, QStringLiteral("pessoa_03")));
        lista.adicionar(perfil("p2", "Tiago", TipoPerfil::adulto, QStringLiteral("pessoa_06")));
        lista.adicionar(perfil("p3", "Leonor", TipoPerfil::kids, QStringLiteral("criatura_02"), 12));
        lista.adicionar(perfil("p4", "Visita", TipoPerfil::convidado, QStringLiteral("p04")));
        lista.escolher(QStringLiteral("p1"));
        auto *estado = new EstadoAppRaiz(arranque.e, arranque.e.dono);
        estado->iniciar();
        Roteador *r = estado->roteador();
        // A trial panel account that expires in five days, one of two connections in use: the status card speaks.
        InfoContaPainel conta;
        conta.autorizada = true;
        conta.estado = QStringLiteral("Active");
        conta.expiraEm = QDateTime::currentDateTime().addDays(5);
        conta.teste = true;
        conta.maxLigacoes = 2;
        conta.ligacoesAtivas = 1;
        estado->catalogo()->carga().ultimaInfoConta = conta;
        estado->catalogo()->aplicarCatalogo({}, {}, {});
        r->ir(QStringLiteral("/perfis"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregar("import QtQuick\nimport Zuna\nMain {}"));
        const QString nome =
            QStringLiteral("%1/perfis_%2x%3").arg(pastaArtefactos()).arg(tamanho.width()).arg(tamanho.height());

        // The picker: five cells in four columns, the grid's box centred; the first tile takes the focus.
        auto *grelha = palco.item("grelhaPerfis");
        QVERIFY(grelha);
        QCOMPARE(grelha->width(), 4 * 168.0 + 3 * 56);
        QCOMPARE(grelha->height(), 2 * 190.0 + 56);
        QVERIFY(qAbs(caixa(grelha).center().x() - tamanho.width() / 2.0) < 1);
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("mosaico0"));
        QTest::qWait(250);
        palco.esperarFrame();
        QImage imagem = palco.janela().grabWindow();
        // The 3D pictures sit on their lavender disc; the guest's illustration on its indigo gradient.
        const auto foto = [&palco](const char *mosaico) {
            return caixa(palco.item(mosaico)->findChild<QQuickItem *>(QStringLiteral("avatarMosaico")));
        };
        QVERIFY(proporcaoCor(imagem, foto("mosaico1"), QColor(0xDC, 0xCF, 0xF6)) > 0.15);
        QVERIFY(proporcaoCor(imagem, foto("mosaico3"), QColor(0xDC, 0xCF, 0xF6)) < 0.01);
        QVERIFY(proporcaoCor(imagem, foto("mosaico3").adjusted(0, 0, 0, -foto("mosaico3").height() / 2),
                             QColor(0x3C, 0x42, 0x8B)) > 0.1);

        // The status card along the bottom, under the grid: its warning (expiry in five days) in amber.
        auto *cartao = palco.item("cartaoEstadoPainel");
        QVERIFY(cartao && cartao->isVisible() && cartao->height() >= 56);
        QVERIFY(caixa(cartao).top() >= caixa(grelha).bottom());
        QVERIFY(caixa(cartao).bottom() <= tamanho.height());
        QVERIFY(proporcaoCor(imagem, caixa(cartao), QColor(0xF5, 0xB3, 0x01)) > 0);

        QVERIFY(imagem.save(nome + QStringLiteral("_seletor.png")));

        // Right to the kids profile, then Enter: it becomes current and /home opens.
        palco.clicar(Qt::Key_Right);
        palco.clicar(Qt::Key_Right);
        QTRY_COMPARE(palco.focado()->objectName(), QStringLiteral("mosaico2"));
        palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(r->localizacao(), QStringLiteral("/home"));
        QCOMPARE(lista.perfilAtualId(), QStringLiteral("p3"));

        // The editor of that kids profile, with its age and unrated rows.
        r->ir(QStringLiteral("/perfis"));
        r->empurrar(QStringLiteral("/perfis/editar/p3"));
        QTRY_VERIFY(palco.item("controloIdade") && palco.item("controloIdade")->isVisible());
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("avatarEditavel"));
        QTest::qWait(300);
        palco.esperarFrame();
        QVERIFY(palco.janela().grabWindow().save(nome + QStringLiteral("_editor.png")));

        // Enter on the avatar opens the dialog on the creatures' tab, its current cell focused.
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("celulaAvatar1"));
        QTest::qWait(300);
        palco.esperarFrame();
        const QImage dialogo = palco.janela().grabWindow();
        // The current tab is filled in its dark cyan; the others are not. The dialog lives in the window's overlay.
        const auto separador = [&palco](const char *nome) {
            return caixa(PalcoQml::itemVisual(palco.janela().contentItem(), QString::fromLatin1(nome)));
        };
        QVERIFY(proporcaoCor(dialogo, separador("separador-criaturas"), QColor(0x0C, 0x3A, 0x47)) > 0.3);
        QVERIFY(proporcaoCor(dialogo, separador("separador-criancas"), QColor(0x0C, 0x3A, 0x47)) < 0.05);
        QVERIFY(dialogo.save(nome + QStringLiteral("_dialogo.png")));
        // Up reaches the tabs; Left to the children's tab; Enter shows its avatars; Down to its first cell; Enter chooses it.
        palco.clicar(Qt::Key_Up);
        QTRY_COMPARE(palco.focado()->objectName(), QStringLiteral("separador-criaturas"));
        palco.clicar(Qt::Key_Left);
        QTRY_COMPARE(palco.focado()->objectName(), QStringLiteral("separador-criancas"));
        palco.clicar(Qt::Key_Return);
        palco.clicar(Qt::Key_Down);
        QTRY_COMPARE(palco.focado()->objectName(), QStringLiteral("celulaAvatar0"));
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(palco.focado() && !palco.focado()->objectName().startsWith(QLatin1String("celulaAvatar")));
        QPointer<QObject> janelaDialogo = palco.item<QObject>("dialogoAvatar");
        QVERIFY(janelaDialogo);
        // Saved with the editor's primary button: the new avatar reaches the list.
        auto *guardar = palco.item("botaoDefinicoes0");
        QVERIFY(guardar);
        guardar->forceActiveFocus();
        palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(r->localizacao(), QStringLiteral("/perfis"));
        QCOMPARE(lista.perfilPorId(QStringLiteral("p3"))->avatar, QStringLiteral("crianca_01"));

        // The profiles page of the settings.
        r->ir(QStringLiteral("/definicoes/perfis"));
        QTRY_VERIFY(palco.item("grelhaPerfisDefinicoes"));
        QTRY_VERIFY(palco.item("cartaoPerfil4"));
        // The editor, its dialog with it, is gone once the transitions end.
        QTRY_VERIFY(!janelaDialogo);
        QTest::qWait(300);
        palco.esperarFrame();
        QVERIFY(palco.janela().grabWindow().save(nome + QStringLiteral("_definicoes.png")));
        estado->libertar();
    }
};

QTEST_MAIN(TestePerfisVisual)
#include "teste_perfis_visual.moc"
