// Two walks through the running program under a real X display, on the demo
// catalogue, at 1280×720:
// - a live shell that switches from an adult profile to a kids profile (by
//   keyboard, through the profile picker) and then walks every tab, sub-tab
//   and page that lists titles: no title above the limit anywhere, neither in
//   a list model nor in a text drawn, and a title page opened by id for such a
//   title shows the not-available page;
// - every screen of the route table in English: no message key (a camelCase
//   word of the message catalogue) in any text of the item tree.
// Screenshots are kept as artefacts (tests/artefactos/ in the build folder).
#include "ambiente_teste.h"
#include "app/estado_app_raiz.h"
#include "arranque_teste.h"
#include "aguardar.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/demo_catalogo.h"
#include "catalogue/seccoes_home.h"
#include "l10n/catalogo_mensagens.h"
#include "l10n/controlador_idioma.h"
#include "l10n/localizacoes_qml.h"
#include "palco_qml.h"
#include "perfis_teste.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "raiz_teste.h"
#include "ui/navegacao/roteador.h"
#include "ui/navegacao/rotas.h"
#include "ui/settings/seccoes_definicoes.h"

#include <QAbstractItemModel>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

using namespace zuna;
using zuna::teste::PalcoQml;

namespace {

// Every item of the window's visual tree (pages left below included), and
// every object they hold: view models and the list models they feed.
QList<QObject *> objetosDaJanela(PalcoQml &palco) {
    QList<QObject *> r;
    QList<QQuickItem *> itens{palco.janela().contentItem()};
    QSet<QObject *> vistos;
    while (!itens.isEmpty()) {
        QQuickItem *i = itens.takeLast();
        if (vistos.contains(i)) {
            continue;
        }
        vistos.insert(i);
        r << i;
        for (QObject *o : i->findChildren<QObject *>()) {
            if (!vistos.contains(o) && !qobject_cast<QQuickItem *>(o)) {
                vistos.insert(o);
                r << o;
            }
        }
        itens << i->childItems();
    }
    return r;
}

// The title ids every list model in the window holds, each with where it was
// found (the model and the objects above it).
QHash<QString, QString> idsNosModelos(PalcoQml &palco) {
    QHash<QString, QString> r;
    for (QObject *o : objetosDaJanela(palco)) {
        auto *m = qobject_cast<QAbstractItemModel *>(o);
        if (!m) {
            continue;
        }
        const QHash<int, QByteArray> papeis = m->roleNames();
        for (auto it = papeis.cbegin(); it != papeis.cend(); ++it) {
            if (it.value() != "idTitulo") {
                continue;
            }
            QString origem;
            for (QObject *x = m; x; x = x->parent()) {
                origem += QString::fromLatin1(x->metaObject()->className()) +
                          (x->objectName().isEmpty() ? QString() : u'#' + x->objectName()) + u' ';
            }
            for (int linha = 0; linha < m->rowCount(); ++linha) {
                r.insert(m->data(m->index(linha, 0), it.key()).toString(), origem);
            }
        }
    }
    return r;
}

// Every text the window's items draw or offer (`text`, `placeholderText`),
// each with where it stands (the item and the items above it, named ones only).
QList<std::pair<QString, QString>> textosDaJanela(PalcoQml &palco) {
    QList<std::pair<QString, QString>> r;
    for (QObject *o : objetosDaJanela(palco)) {
        auto *item = qobject_cast<QQuickItem *>(o);
        if (!item) {
            continue;
        }
        for (const char *nome : {"text", "placeholderText"}) {
            const int i = o->metaObject()->indexOfProperty(nome);
            if (i < 0 || o->metaObject()->property(i).metaType().id() != QMetaType::QString) {
                continue;
            }
            const QString t = o->metaObject()->property(i).read(o).toString();
            if (t.isEmpty()) {
                continue;
            }
            QString onde;
            for (QQuickItem *x = item; x; x = x->parentItem()) {
                if (!x->objectName().isEmpty()) {
                    onde += x->objectName() + u' ';
                }
            }
            r.push_back({t, onde.trimmed()});
        }
    }
    return r;
}

// The section pages: every home section, the genre pages of `genero` and the
// personal tab's own, and the related rows of each title of `titulos`.
QStringList paginasDeSeccoes(const QString &genero, const QList<TituloPtr> &titulos) {
    QStringList r;
    for (const SeccaoHome &s : registoSeccoesHome()) {
        r << QStringLiteral("/seccao/") + s.id;
    }
    r << QStringLiteral("/seccao/genero:") + codificarComponente(genero)
      << QStringLiteral("/seccao/myzuna-genero:") + codificarComponente(genero)
      << QStringLiteral("/seccao/myzuna-recom") << QStringLiteral("/seccao/myzuna-descoberta");
    for (const TituloPtr &t : titulos) {
        r << QStringLiteral("/seccao/recom:") + t->id << QStringLiteral("/seccao/similar:") + t->id;
    }
    return r;
}

// Lets a page settle: the route's screen built, its texts and lists in.
void assentar(PalcoQml &palco, int esperaMs = 400) {
    for (int i = 0; i < 3; ++i) {
        palco.esperarFrame();
    }
    QTest::qWait(esperaMs);
    palco.esperarFrame();
}

} // namespace

class TestePasseiosVisual : public QObject {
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

    void nenhumaChaveNoEcra() {
        teste::AmbienteTeste ambiente;
        construirTitulosDemo(false);
        teste::ArranqueTeste arranque(ambiente.armazem());
        teste::aguardar(arranque.e.idioma->definirIdioma(Idioma::en));
        // The screens' messages follow the language controller, as the program's entry wires them.
        Localizacoes::definirInstancia(new Localizacoes(arranque.e.idioma, arranque.e.dono));
        const auto semInstancia = qScopeGuard([] { Localizacoes::definirInstancia(nullptr); });
        auto *estado = teste::iniciarRaiz(arranque);
        Roteador *roteador = estado->roteador();
        ControladorCatalogo *catalogo = estado->catalogo();
        // The personal tab's summary and news rows: a title played this month, a person followed.
        TituloPtr filme;
        for (const TituloPtr &t : *catalogo->titulosFundidos()) {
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
            if (camelo.match(m.chave).hasMatch()) {
                chaves.insert(m.chave);
            }
        }
        QVERIFY(chaves.size() > 100);
        static const QRegularExpression palavras(QStringLiteral("[A-Za-z][A-Za-z0-9]*"));

        roteador->ir(QStringLiteral("/boas-vindas"));
        PalcoQml palco(QSize(1280, 720));
        QVERIFY(palco.carregarMain());
        QStringList comChaves;
        const auto verificar = [&](const QString &onde, const QString &captura) {
            assentar(palco, 600);
            QStringList achadas;
            for (const auto &[t, ondeTexto] : textosDaJanela(palco)) {
                auto it = palavras.globalMatch(t);
                while (it.hasNext()) {
                    const QString p = it.next().captured(0);
                    if (chaves.contains(p)) {
                        achadas << p + QStringLiteral(" (") + ondeTexto + u')';
                    }
                }
            }
            QVERIFY(palco.guardar(QStringLiteral("passeio_en_") + captura, 0));
            if (!achadas.isEmpty()) {
                comChaves << onde + QStringLiteral(": ") + achadas.join(u", ");
            }
        };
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
        QTRY_VERIFY(palco.item("abasMyZuna"));
        for (int aba = 1; aba < 7; ++aba) {
            QQuickItem *chip = palco.item(qPrintable(QStringLiteral("aba-%1").arg(aba)));
            QVERIFY(palco.clicarEm(chip));
            verificar(QStringLiteral("/my-zuna, sub-tab %1").arg(aba), QStringLiteral("my_zuna_%1").arg(aba));
        }
        roteador->ir(QStringLiteral("/home"));
        // The pages pushed over the shell.
        QStringList paginas = paginasDeSeccoes(filme->genres.value(0), {filme});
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
        for (const EntradaMenuDefinicoes &e : entradasMenuDefinicoes()) {
            paginas << QStringLiteral("/definicoes/") + e.id;
        }
        paginas << QStringLiteral("/definicoes/sobre/tecnico") << QStringLiteral("/definicoes/sobre/privacidade");
        for (const QString &p : std::as_const(paginas)) {
            roteador->empurrar(p);
            QTRY_COMPARE(roteador->localizacao(), p);
            verificar(p, nome(p));
            QVERIFY(roteador->retirar());
        }
        QVERIFY2(comChaves.isEmpty(), qPrintable(comChaves.join(QStringLiteral("\n"))));
        estado->libertar();
    }
};

QTEST_MAIN(TestePasseiosVisual)
#include "teste_passeios_visual.moc"
