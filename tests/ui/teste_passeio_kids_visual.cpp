// A live shell under a real X display, on the demo catalogue, at 1280×720,
// switched from an adult profile to a kids profile by keyboard (through the
// profile picker), then walked through every tab, sub-tab and page that lists
// titles: no title above the limit anywhere, neither in a list model nor in a
// text drawn, and a title page opened by id for such a title shows the
// not-available page. Screenshots are kept as artefacts (tests/artefactos/).
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "palco_qml.h"
#include "passeio_ecras.h"
#include "raiz_teste.h"
#include "ui/navegacao/roteador.h"
#include "ui/navegacao/rotas.h"
#include "perfis_teste.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"

#include <QTest>

using namespace zuna;
using namespace zuna::teste;

class TestePasseioKidsVisual : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() { teste::falharComAvisosVisuais(); }

    void limiteDeIdadeEmTodoOLado() {
        teste::AmbienteTeste ambiente;
        construirTitulosDemo(false);
        teste::ArranqueTeste arranque(ambiente.armazem());
        QVERIFY(arranque.e.perfis->adicionar(teste::perfil(QStringLiteral("kids"), QStringLiteral("Miúdos"),
                                                           TipoPerfil::kids, QStringLiteral("pessoa_01"), 12)));
        const QString adulto = arranque.e.perfis->perfisOrdenados().front().id;
        arranque.e.perfis->escolher(adulto);
        auto *estado = teste::iniciarRaiz(arranque);
        Roteador *roteador = estado->roteador();
        ControladorCatalogo *catalogo = estado->catalogo();
        roteador->ir(QStringLiteral("/home"));

        // The demo's titles above a 12-year limit, by id and by name.
        const std::optional<Perfil> kids = arranque.e.perfis->perfilPorId(QStringLiteral("kids"));
        QVERIFY(kids);
        QSet<QString> idsAcima;
        QSet<QString> nomesAcima;
        TituloPtr filmeAcima;
        TituloPtr filmeDentro;
        for (const TituloPtr &t : *catalogo->titulosFundidos()) {
            if (!t->permitidoParaPerfil(kids)) {
                idsAcima.insert(t->id);
                nomesAcima.insert(t->title);
                if (!filmeAcima && t->tipo == TipoTitulo::filme) {
                    filmeAcima = t;
                }
            } else if (!filmeDentro && t->tipo == TipoTitulo::filme && !t->detalhes().atores.isEmpty()) {
                filmeDentro = t;
            }
        }
        QVERIFY(!idsAcima.isEmpty() && filmeAcima && filmeDentro);
        // Something of the profile's own for the personal rows and sections.
        arranque.e.progresso->registarENotificar(filmeDentro->id, std::chrono::minutes(90), 0.4);

        PalcoQml palco(QSize(1280, 720));
        QVERIFY(palco.carregarMain());
        QTRY_VERIFY_WITH_TIMEOUT(palco.item("inicioACarregar") && !palco.item("inicioACarregar")->isVisible(), 20000);
        QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("nav-0"));

        // The adult profile goes through the films and series tabs first: their
        // grids keep the lists they were built from.
        const auto separador = [&](int indice) {
            while (palco.rotuloFocado() != QStringLiteral("nav-%1").arg(indice)) {
                const int atual = palco.rotuloFocado().mid(4).toInt();
                if (!palco.moverFoco(atual < indice ? Qt::Key_Right : Qt::Key_Left)) {
                    return false;
                }
            }
            palco.clicar(Qt::Key_Return);
            return QTest::qWaitFor([&] { return roteador->localizacao() == localizacaoSeparador(indice); }, 20000);
        };
        QVERIFY(separador(2));
        QTRY_VERIFY(palco.item("grelhaVod") && palco.item("grelhaVod")->property("contagem").toInt() > 0);
        assentar(palco);
        {
            const QStringList vistos = idsNosModelos(palco).keys();
            QVERIFY2(QSet<QString>(vistos.cbegin(), vistos.cend()).intersects(idsAcima),
                     "the adult profile sees the whole catalogue");
        }
        QVERIFY(separador(3));
        assentar(palco);
        QVERIFY(separador(4));
        assentar(palco);
        QVERIFY(separador(0));
        assentar(palco);

        // The kids profile, by keyboard: the profile entry of the bar, then its tile.
        while (palco.rotuloFocado() != QStringLiteral("nav-8")) {
            QVERIFY(palco.moverFoco(Qt::Key_Right));
        }
        palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(roteador->localizacao(), QStringLiteral("/perfis"));
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("perfil-")));
        const int indiceKids = [&] {
            const QList<Perfil> perfis = arranque.e.perfis->perfisOrdenados();
            for (int i = 0; i < perfis.size(); ++i) {
                if (perfis.at(i).id == u"kids") {
                    return i;
                }
            }
            return -1;
        }();
        QVERIFY(indiceKids >= 0);
        while (palco.rotuloFocado() != QStringLiteral("perfil-%1").arg(indiceKids)) {
            const int atual = palco.rotuloFocado().mid(7).toInt();
            QVERIFY(palco.moverFoco(atual < indiceKids ? Qt::Key_Right : Qt::Key_Left));
        }
        palco.clicar(Qt::Key_Return);
        QTRY_COMPARE(arranque.e.perfis->perfilAtualId(), QStringLiteral("kids"));
        QTRY_COMPARE(roteador->localizacao(), QStringLiteral("/home"));

        const auto verificar = [&](const QString &onde) {
            assentar(palco);
            const QHash<QString, QString> ids = idsNosModelos(palco);
            QStringList fugas;
            for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
                if (idsAcima.contains(it.key())) {
                    fugas << it.key() + QStringLiteral(" (") + it.value().trimmed() + u')';
                }
            }
            for (const auto &[t, ondeTexto] : textosDaJanela(palco)) {
                // The live channels' programmes may bear a title's name; they are no catalogue title.
                if (nomesAcima.contains(t) && !ondeTexto.contains(QStringLiteral("canais-interceptor"))) {
                    fugas << t + QStringLiteral(" (") + ondeTexto + u')';
                }
            }
            if (!fugas.isEmpty()) {
                static_cast<void>(palco.guardar(QStringLiteral("passeio_kids_falha")));
            }
            return fugas.isEmpty() ? QString() : onde + QStringLiteral(": ") + fugas.join(u", ");
        };

        // Every tab, by keyboard.
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
        QTRY_VERIFY_WITH_TIMEOUT(palco.item("inicioACarregar") && !palco.item("inicioACarregar")->isVisible(), 20000);
        QCOMPARE(verificar(QStringLiteral("/home")), QString());
        QVERIFY(palco.guardar(QStringLiteral("passeio_kids_inicio")));
        for (int i : {1, 2, 3}) {
            QVERIFY(separador(i));
            QCOMPARE(verificar(localizacaoSeparador(i)), QString());
        }
        QVERIFY(palco.guardar(QStringLiteral("passeio_kids_series")));
        QVERIFY(separador(4));
        QCOMPARE(verificar(QStringLiteral("/my-zuna")), QString());
        // Each of the personal tab's sub-tabs: Down to the chips, Right along them.
        QVERIFY(palco.moverFoco(Qt::Key_Down));
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("aba-myzuna-")));
        for (int aba = 1; aba < 7; ++aba) {
            QVERIFY(palco.moverFoco(Qt::Key_Right));
            QTRY_COMPARE(palco.rotuloFocado(), QStringLiteral("aba-myzuna-%1").arg(aba));
            palco.clicar(Qt::Key_Return);
            QCOMPARE(verificar(QStringLiteral("/my-zuna, sub-tab %1").arg(aba)), QString());
        }
        // Up from the chips: the bar again.
        QVERIFY(palco.moverFoco(Qt::Key_Up));
        QTRY_VERIFY(palco.rotuloFocado().startsWith(QStringLiteral("nav-")));
        QVERIFY(separador(0));

        // Every page that lists titles, opened by its route as a card, a deep
        // link or a stored route opens it.
        const QString genero = filmeAcima->genres.value(0);
        QStringList paginas = paginasDeSeccoes(genero, {filmeDentro, filmeAcima});
        for (const QString &chave : filmeAcima->detalhes().atores + filmeDentro->detalhes().atores) {
            paginas << QStringLiteral("/pessoa/") + codificarComponente(chave);
        }
        for (const TituloPtr &t : *catalogo->titulosFundidos()) {
            if (t->detalhes().collection) {
                const QString c = QStringLiteral("/colecao/%1").arg(t->detalhes().collection->id);
                if (!paginas.contains(c)) {
                    paginas << c;
                }
            }
        }
        paginas << QStringLiteral("/titulo/") + filmeDentro->id;
        for (const QString &p : std::as_const(paginas)) {
            roteador->empurrar(p);
            QTRY_COMPARE(roteador->localizacao(), p);
            QCOMPARE(verificar(p), QString());
            QVERIFY(roteador->retirar());
        }
        // Search for the name of a title above the limit, and for its genre.
        for (const QString &q : {filmeAcima->title.split(u' ').first(), genero}) {
            const QString p = QStringLiteral("/pesquisa?q=") + codificarComponente(q);
            roteador->empurrar(p);
            QTRY_VERIFY_WITH_TIMEOUT(
                (palco.item("resultadosPesquisa") && palco.item("resultadosPesquisa")->isVisible()) ||
                    (palco.item("pesquisaVazia") && palco.item("pesquisaVazia")->isVisible() &&
                     palco.item("pesquisaVazia")->property("mensagem").toString().contains(q)),
                20000);
            QCOMPARE(verificar(p), QString());
            QVERIFY(roteador->retirar());
        }

        // A title above the limit opened by id: the not-available page, not the title.
        roteador->empurrar(QStringLiteral("/titulo/") + filmeAcima->id);
        QTRY_VERIFY(palco.item("tituloIndisponivel") && palco.item("tituloIndisponivel")->isVisible());
        QCOMPARE(verificar(QStringLiteral("/titulo/") + filmeAcima->id), QString());
        QVERIFY(palco.guardar(QStringLiteral("passeio_kids_titulo_acima")));
        QVERIFY(roteador->retirar());
        estado->libertar();
    }
};

QTEST_MAIN(TestePasseioKidsVisual)
#include "teste_passeio_kids_visual.moc"
