// The profile screens in the program's root view under a real X display, at
// 1280×720 and 1920×1080: the picker with four profiles (its grid's box, the
// first tile focused, the pictures drawn), the editor of a kids profile with
// its avatar dialog, and the profiles settings page. The screenshots are kept
// as artefacts (tests/artefactos/ in the build folder).
#include "profiles/lista_perfis.h"
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "raiz_teste.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "palco_qml.h"
#include "perfis_teste.h"
#include "ui/kit/modais.h"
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
// The profile list of these tests, under the root state, and the program's root view.
struct EcrasPerfis {
    teste::AmbienteTeste ambiente;
    teste::ArranqueTeste arranque{ambiente.armazem()};
    ListaPerfis &lista = *arranque.e.perfis;
    EstadoAppRaiz *estado = nullptr;
    Roteador *r = nullptr;
    PalcoQml palco;

    explicit EcrasPerfis(QSize tamanho = {1280, 720}) : palco(tamanho) {
        lista.atualizar(perfil("p1", "Marta", TipoPerfil::adulto, QStringLiteral("pessoa_03")));
        lista.adicionar(perfil("p2", "Tiago", TipoPerfil::adulto, QStringLiteral("pessoa_06")));
        lista.escolher(QStringLiteral("p1"));
        estado = teste::iniciarRaiz(arranque);
        r = estado->roteador();
        estado->catalogo()->aplicarCatalogo({}, {}, {});
        r->ir(QStringLiteral("/perfis"));
    }
    ~EcrasPerfis() { estado->libertar(); }

    bool carregar() { return palco.carregarMain(); }
    QQuickItem *item(const char *nome) {
        return palco.naJanela(nome);
    }
    QString focado() const { return palco.focado() ? palco.focado()->objectName() : QString(); }
    // Down until `nome` holds the focus (at most `n` presses).
    bool descerAte(const QString &nome, int n = 8) {
        for (int i = 0; i < n && focado() != nome; ++i) {
            if (!palco.moverFoco(Qt::Key_Down)) {
                return false;
            }
        }
        return focado() == nome;
    }
    // Null if the screen never stands still, which the checks on it then show.
    QImage captura() {
        if (!palco.esperarQuieto()) {
            return {};
        }
        palco.esperarFrame();
        return palco.janela().grabWindow();
    }
};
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
        auto *estado = teste::iniciarRaiz(arranque);
        Roteador *r = estado->roteador();
        // A trial panel account that expires in five days, one of two connections in use: the status card speaks.
        InfoContaPainel conta;
        conta.autorizada = true;
        conta.estado = QStringLiteral("Active");
        conta.expiraEm = QDateTime::currentDateTime().addDays(5);
        conta.teste = true;
        conta.maxLigacoes = 2;
        conta.ligacoesAtivas = 1;
        AcessoPartesCatalogo::carga(*estado->catalogo()).definirInfoConta(conta);
        estado->catalogo()->aplicarCatalogo({}, {}, {});
        r->ir(QStringLiteral("/perfis"));

        PalcoQml palco(tamanho);
        QVERIFY(palco.carregarMain());
        const QString nome =
            QStringLiteral("%1/perfis_%2x%3").arg(pastaArtefactos()).arg(tamanho.width()).arg(tamanho.height());

        // The picker: five cells in four columns, the grid's box centred; the first tile takes the focus.
        auto *grelha = palco.item("grelhaPerfis");
        QVERIFY(grelha);
        QCOMPARE(grelha->width(), 4 * 168.0 + 3 * 56);
        QCOMPARE(grelha->height(), 2 * 190.0 + 56);
        QVERIFY(qAbs(caixa(grelha).center().x() - tamanho.width() / 2.0) < 1);
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("mosaico0"));
        QVERIFY(palco.esperarQuieto());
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
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        QVERIFY(palco.janela().grabWindow().save(nome + QStringLiteral("_editor.png")));

        // Enter on the avatar opens the dialog on the creatures' tab, its current cell focused.
        palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(palco.focado() && palco.focado()->objectName() == QLatin1String("celulaAvatar1"));
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        const QImage dialogo = palco.janela().grabWindow();
        // The current tab is filled in its dark cyan; the others are not. The dialog lives in the window's overlay.
        const auto separador = [&palco](const char *nome) {
            return caixa(palco.naJanela(nome));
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
        QVERIFY(palco.esperarQuieto());
        palco.esperarFrame();
        QVERIFY(palco.janela().grabWindow().save(nome + QStringLiteral("_definicoes.png")));
        estado->libertar();
    }

    // The editor by keys alone: the focus comes back to the avatar after a
    // choice and after Escape in its dialog, Tab reaches the name field, and
    // "Create profile" with no name puts the focus in the field in error.
    void editorPorTeclas() {
        EcrasPerfis e;
        e.r->empurrar(QStringLiteral("/perfis/novo"));
        QVERIFY(e.carregar());
        QTRY_COMPARE(e.focado(), QStringLiteral("avatarEditavel"));
        // Choose an avatar with Enter: back on the avatar, and the arrows go on working.
        e.palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(e.focado().startsWith(QLatin1String("celulaAvatar")));
        e.palco.clicar(Qt::Key_Right);
        e.palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(e.focado(), QStringLiteral("avatarEditavel"));
        // Escape closes the dialog without a choice; the focus returns all the same.
        e.palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(e.focado().startsWith(QLatin1String("celulaAvatar")));
        e.palco.clicar(Qt::Key_Escape);
        QTRY_COMPARE(e.focado(), QStringLiteral("avatarEditavel"));
        QCOMPARE(e.r->localizacao(), QStringLiteral("/perfis/novo"));
        // Tab goes from the avatar to the name field.
        e.palco.clicar(Qt::Key_Tab);
        QCOMPARE(e.focado(), QStringLiteral("campoNomeEntrada"));
        // Down to "Create profile" with the name empty: refused, the field in error takes the focus.
        QVERIFY(e.descerAte(QStringLiteral("botaoDefinicoes0")));
        e.palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(e.item("campoNomeErro") && e.item("campoNomeErro")->isVisible());
        QTRY_COMPARE(e.focado(), QStringLiteral("campoNomeEntrada"));
        for (const char letra : "Rui") {
            if (letra) {
                QTest::keyClick(&e.palco.janela(), letra);
            }
        }
        QVERIFY(e.descerAte(QStringLiteral("botaoDefinicoes0")));
        e.palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(e.r->localizacao(), QStringLiteral("/perfis"));
        QCOMPARE(e.lista.contagem(), 3);
    }

    // Deleting from the editor asks through the kit's confirmation dialog:
    // cancel focused on this desktop, the confirm button red; Escape keeps the
    // profile and gives the focus back, confirm deletes it.
    void eliminarPeloDialogoDoKit() {
        EcrasPerfis e;
        e.r->empurrar(QStringLiteral("/perfis/editar/p2"));
        QVERIFY(e.carregar());
        QTRY_COMPARE(e.focado(), QStringLiteral("avatarEditavel"));
        QVERIFY(e.descerAte(QStringLiteral("linhaEliminarAlvo"), 10));
        e.palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(Modais::processo().aberto() &&
                    Modais::processo().aberto()->tipo() == PedidoModal::Confirmacao);
        QTRY_COMPARE(e.focado(), QStringLiteral("confirmacao-cancelar"));
        auto *confirmar = e.item("confirmacao-confirmar");
        QVERIFY(confirmar && confirmar->property("primario").toBool());
        const QImage imagem = e.captura();
        QVERIFY(imagem.save(QStringLiteral("%1/perfis_eliminar_1280x720.png").arg(pastaArtefactos())));
        QVERIFY(proporcaoCor(imagem, caixa(confirmar).adjusted(4, 4, -4, -4), QColor(0xFF, 0x3B, 0x5C)) > 0.5);
        e.palco.clicar(Qt::Key_Escape);
        QTRY_VERIFY(!Modais::processo().aberto());
        QTRY_COMPARE(e.focado(), QStringLiteral("linhaEliminarAlvo"));
        QVERIFY(e.lista.perfilPorId(QStringLiteral("p2")));
        e.palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(e.focado(), QStringLiteral("confirmacao-cancelar"));
        e.palco.clicar(Qt::Key_Right);
        QCOMPARE(e.focado(), QStringLiteral("confirmacao-confirmar"));
        e.palco.clicar(Qt::Key_Return);
        QTRY_VERIFY(!e.lista.perfilPorId(QStringLiteral("p2")));
        QTRY_COMPARE(e.r->localizacao(), QStringLiteral("/perfis"));
    }

    // The status card arriving under the picker moves nothing above it.
    void seletorNaoSaltaQuandoChegaOCartao() {
        EcrasPerfis e;
        QVERIFY(e.carregar());
        auto *grelha = e.item("grelhaPerfis");
        auto *cartao = e.item("cartaoEstadoPainel");
        QVERIFY(grelha && cartao);
        QTRY_VERIFY(e.focado() == QLatin1String("mosaico0"));
        QVERIFY(!cartao->isVisible());
        const QRectF antes = caixa(grelha);
        InfoContaPainel conta;
        conta.autorizada = true;
        conta.estado = QStringLiteral("Active");
        conta.expiraEm = QDateTime::currentDateTime().addDays(5);
        conta.maxLigacoes = 2;
        conta.ligacoesAtivas = 1;
        AcessoPartesCatalogo::carga(*e.estado->catalogo()).definirInfoConta(conta);
        e.estado->catalogo()->notificar();
        QTRY_VERIFY(cartao->isVisible());
        e.palco.esperarFrame();
        QCOMPARE(caixa(grelha), antes);
        QVERIFY(caixa(cartao).top() >= antes.bottom());
    }

    // A profile without a picture shows its initial in a full weight, not a hairline.
    void letraDoAvatarLegivel() {
        PalcoQml palco({300, 300});
        QVERIFY(palco.carregar("import QtQuick\nimport Zuna\nItem {\n"
                               "  AvatarPerfil { objectName: \"avatar\"; x: 80; y: 80; diametro: 140\n"
                               "    perfil: ({id: \"p5\", nome: \"Rui\", tipo: \"adulto\", avatar: \"🎬\"}) }\n}"));
        auto *avatar = palco.item("avatar");
        QVERIFY(avatar);
        QCOMPARE(avatar->property("tipo").toString(), QStringLiteral("letra"));
        palco.esperarFrame();
        const QImage imagem = palco.janela().grabWindow();
        QVERIFY(imagem.save(pastaArtefactos() + QStringLiteral("/perfis_letra.png")));
        // The middle of the disc, where the initial stands: a good share of it in the letter's colour.
        const QRectF meio = caixa(avatar).adjusted(40, 30, -40, -30);
        const double tinta = proporcaoCor(imagem, meio, QColor(0x04, 0x20, 0x2B));
        QVERIFY2(tinta > 0.06, qPrintable(QString::number(tinta)));
    }

    // The focused tile's ring and the editor's focused avatar are drawn whole:
    // the row of pixels just inside their top edge carries the white ring.
    void anelDeFocoInteiro_data() {
        teste::linhasDeTamanhos();
    }
    void anelDeFocoInteiro() {
        QFETCH(QSize, tamanho);
        EcrasPerfis e(tamanho);
        QVERIFY(e.carregar());
        const QString nome =
            QStringLiteral("%1/perfis_foco_%2x%3").arg(pastaArtefactos()).arg(tamanho.width()).arg(tamanho.height());
        QTRY_COMPARE(e.focado(), QStringLiteral("mosaico0"));
        QImage imagem = e.captura();
        QVERIFY(imagem.save(nome + QStringLiteral("_seletor.png")));
        // The rows around the ring's top edge, 12 px wide at its centre: one of
        // them must be mostly the ring's white (a cut ring leaves them background).
        const auto topoBranco = [](const QImage &img, const QRectF &anel) {
            double melhor = 0;
            const int x0 = qRound(anel.center().x()) - 6;
            for (int y = qRound(anel.top()) - 1; y <= qRound(anel.top()) + 3; ++y) {
                int brancos = 0;
                for (int x = x0; x < x0 + 12; ++x) {
                    brancos += img.pixelColor(x, y).lightness() > 200;
                }
                melhor = std::max(melhor, brancos / 12.0);
            }
            return melhor;
        };
        auto *anel = e.item("mosaico0")->findChild<QQuickItem *>(QStringLiteral("anelFoco"));
        QVERIFY(anel && anel->opacity() > 0.99);
        QVERIFY2(topoBranco(imagem, caixa(anel)) > 0.5, "o anel do mosaico focado está cortado em cima");

        e.r->empurrar(QStringLiteral("/perfis/editar/p1"));
        QTRY_COMPARE(e.focado(), QStringLiteral("avatarEditavel"));
        imagem = e.captura();
        QVERIFY(imagem.save(nome + QStringLiteral("_editor.png")));
        auto *area = e.item("avatarEditavel");
        auto *anelEditor = area->findChild<QQuickItem *>(QStringLiteral("anelFoco"));
        QVERIFY(anelEditor && anelEditor->opacity() > 0.99);
        QVERIFY2(topoBranco(imagem, caixa(anelEditor)) > 0.5, "o anel do avatar do editor está cortado em cima");
    }
};

QTEST_MAIN(TestePerfisVisual)
#include "teste_perfis_visual.moc"
