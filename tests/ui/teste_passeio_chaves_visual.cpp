// Every screen of the route table under a real X display, in English, on the
// demo catalogue, at 1280×720: no message key (a camelCase word of the message
// catalogue) in any text of the item tree. Screenshots are kept as artefacts
// (tests/artefactos/).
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
#include "aguardar.h"
#include "l10n/catalogo_mensagens.h"
#include "l10n/controlador_idioma.h"
#include "l10n/localizacoes_qml.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "ui/settings/seccoes_definicoes.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

// Walks the whole program in one test function: it seeds the demo catalogue with a played film and
// a followed person, gathers the message keys that would stand out in a text, then sends the
// router to one screen after another. On each screen the window's texts are split into words and
// looked up in that key set. Findings pile up in one list that is asserted only after the last
// screen, so a single run names every screen affected. Language, message instance and seeded data
// must be in place before the window loads and the walk begins.
class TestePasseioChavesVisual : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { teste::prepararTesteVisual(); }
    void init() { teste::falharComAvisosVisuais(); }

    void nenhumaChaveNoEcra() {
        teste::AmbienteTeste ambiente;
        construirTitulosDemo(false);
        teste::ArranqueTeste arranque(ambiente.armazem());
        teste::aguardar(arranque.e.idioma->definirIdioma(Idioma::en));
        // The screens' messages follow the language controller, as the program's entry wires them.
        Localizacoes::definirInstancia(new Localizacoes(arranque.e.idioma, arranque.e.dono));
        // Clears the global instance on every way out, including the early return of a failed
        // QVERIFY. Locals are destroyed in reverse order, so this runs after the window has gone
        // and before the startup object whose language controller the instance uses.
        const auto semInstancia = qScopeGuard([] { Localizacoes::definirInstancia(nullptr); });
        auto *estado = teste::iniciarRaiz(arranque);
        Roteador *roteador = estado->roteador();
        ControladorCatalogo *catalogo = estado->catalogo();
        // The personal tab's summary and news rows: a title played this month, a person followed.
        TituloPtr filme;
        for (const TituloPtr &t : *catalogo->titulosFundidos()) {
            // Both conditions are needed further down, where the first actor and the collection's
            // id are read without another check.
            if (t->tipo == TipoTitulo::filme && !t->detalhes().atores.isEmpty() && t->detalhes().collection) {
                filme = t;
                break;
            }
        }
        QVERIFY(filme);
        const TituloPtr serie = [&] {
            for (const TituloPtr &t : *catalogo->titulosFundidos()) {
                if (t->tipo == TipoTitulo::serie) {
                    return t;
                }
            }
            return TituloPtr();
        }();
        QVERIFY(serie);
        arranque.e.progresso->registarENotificar(filme->id, std::chrono::minutes(90), 0.4);
        const QString ator = filme->detalhes().atores.first();
        estado->sinais()->alternarSeguir(ator, catalogo->pessoasPorChave().value(ator));

        // The keys a screen could show by mistake: the catalogue's camelCase ones.
        static const QRegularExpression camelo(QStringLiteral("^[a-z]+[A-Z][A-Za-z0-9]*$"));
        QSet<QString> chaves;
        for (const DescricaoMensagem &m : catalogoMensagens()) {
            // Only keys with a capital after a lowercase start count: "fooBar" is kept, "foo" is
            // not, since it could not be told from an ordinary word on the screen.
            if (camelo.match(m.chave).hasMatch()) {
                chaves.insert(m.chave);
            }
        }
        // With an empty or tiny key set every screen would pass without having been tested.
        QVERIFY(chaves.size() > 100);
        static const QRegularExpression palavras(QStringLiteral("[A-Za-z][A-Za-z0-9]*"));

        // Set before the window loads, so the first screen built is the welcome one.
        roteador->ir(QStringLiteral("/boas-vindas"));
        PalcoQml palco(QSize(1280, 720));
        QVERIFY(palco.carregarMain());
        QStringList comChaves;
        const auto verificar = [&](const QString &onde, const QString &captura) {
            assentar(palco, 600);
            QStringList achadas;
            for (const auto &[t, ondeTexto] : textosDaJanela(palco)) {
                // Whole words are compared, so a key is also found inside a longer text: "fooBar:
                // 3" yields "fooBar", while "fooBars" is a different word and does not match.
                auto it = palavras.globalMatch(t);
                while (it.hasNext()) {
                    const QString p = it.next().captured(0);
                    if (chaves.contains(p)) {
                        achadas << p + QStringLiteral(" (") + ondeTexto + u')';
                    }
                }
            }
            // Saved whether or not keys were found, so the artefacts cover the clean screens too.
            QVERIFY(palco.guardar(QStringLiteral("passeio_en_") + captura, 0));
            if (!achadas.isEmpty()) {
                comChaves << onde + QStringLiteral(": ") + achadas.join(u", ");
            }
        };
        // Turns a route into a file name: the leading slash goes and each run of other characters
        // becomes one underscore, so "/pesquisa?q=qxzqxz" gives "pesquisa_q_qxzqxz" and "/" gives
        // "raiz".
        const auto nome = [](const QString &local) {
            QString n = local.mid(1);
            n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
            return n.isEmpty() ? QStringLiteral("raiz") : n;
        };

        // The screens a route replaces the stack with.
        for (const char *l : {"/boas-vindas", "/ligar", "/bloqueio", "/atualizar", "/perfis"}) {
            const QString local = QString::fromLatin1(l);
            roteador->ir(local);
            QTRY_COMPARE(roteador->localizacao(), local);
            verificar(local, nome(local));
        }
        // The five tabs, and the personal tab's sub-tabs.
        for (int i = 0; i < numeroSeparadores; ++i) {
            const QString local = localizacaoSeparador(i);
            roteador->ir(local);
            QTRY_COMPARE(roteador->localizacao(), local);
            verificar(local, nome(local));
        }
        // Nothing navigates between the tab loop and here, so the chips are clicked on the tab
        // that loop ended on.
        QTRY_VERIFY(palco.item("abasMyZuna"));
        for (int aba = 1; aba < 7; ++aba) {
            QQuickItem *chip = palco.item(qPrintable(QStringLiteral("aba-%1").arg(aba)));
            QVERIFY(palco.clicarEm(chip));
            // Sub-tabs are reached by click and not by a route, so their label and file name are
            // built by hand.
            verificar(QStringLiteral("/my-zuna, sub-tab %1").arg(aba), QStringLiteral("my_zuna_%1").arg(aba));
        }
        roteador->ir(QStringLiteral("/home"));
        // The pages pushed over the shell.
        QStringList paginas = paginasDeSeccoes(filme->genres.value(0), {filme});
        // Unknown ids and a search for nonsense are included on purpose: the texts for missing or
        // empty results need checking as well.
        paginas << QStringLiteral("/seccao/nao-existe") << QStringLiteral("/titulo/") + filme->id
                << QStringLiteral("/titulo/") + serie->id << QStringLiteral("/titulo/nao-existe")
                << QStringLiteral("/pessoa/") + codificarComponente(filme->detalhes().atores.first())
                << QStringLiteral("/pessoa/ninguem")
                << QStringLiteral("/colecao/%1").arg(filme->detalhes().collection->id)
                << QStringLiteral("/colecao/abc") << QStringLiteral("/pesquisa")
                << QStringLiteral("/pesquisa?q=") + codificarComponente(filme->title.split(u' ').first())
                << QStringLiteral("/pesquisa?q=qxzqxz") << QStringLiteral("/trailer")
                << QStringLiteral("/perfis/novo")
                << QStringLiteral("/perfis/editar/") + arranque.e.perfis->perfisOrdenados().front().id
                << QStringLiteral("/definicoes");
        // Taken from the menu's own table, so an entry added there is walked without touching this
        // test.
        for (const EntradaMenuDefinicoes &e : entradasMenuDefinicoes()) {
            paginas << QStringLiteral("/definicoes/") + e.id;
        }
        paginas << QStringLiteral("/definicoes/sobre/tecnico") << QStringLiteral("/definicoes/sobre/privacidade");
        for (const QString &p : std::as_const(paginas)) {
            roteador->empurrar(p);
            // The location must equal the pushed text exactly, query and percent-encoding
            // included; a redirect fails here.
            QTRY_COMPARE(roteador->localizacao(), p);
            verificar(p, nome(p));
            // Each page is popped before the next is pushed, so all of them open directly above
            // the home screen.
            QVERIFY(roteador->retirar());
        }
        QVERIFY2(comChaves.isEmpty(), qPrintable(comChaves.join(QStringLiteral("\n"))));
        estado->libertar();
    }
};

QTEST_MAIN(TestePasseioChavesVisual)
#include "teste_passeio_chaves_visual.moc"
