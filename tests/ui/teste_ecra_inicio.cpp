// The home screen's decisions driven through its view models over the real
// catalogue controller and the real per-profile stores: which title list it
// computes from (quiet period, visibility, freeze during a load), its rows and
// featured titles, the stored layout and the fast home, the cards' marks and
// menu, and the carousel's automatic change over pictures served locally.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "arranque_teste.h"
#include "assentar_tarefas.h"
#include "fontes_falsas.h"
#include "relogio_teste.h"
#include "perfis_teste.h"
#include "titulos_teste.h"

#include "profiles/historico_sorteio.h"
#include "profiles/lista_espera.h"
#include "profiles/lista_favoritos.h"
#include "profiles/lista_perfis.h"
#include "profiles/progresso_visualizacao.h"
#include "profiles/sinais_gosto.h"
#include "catalogue/acesso_partes_catalogo.h"
#include "catalogue/carga_catalogo.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/fontes_catalogo.h"
#include "catalogue/home_rapida.h"
#include "core/definicoes.h"
#include "ui/browse/escolha_lista_titulos.h"
#include "ui/browse/estado_cartao_titulo.h"
#include "ui/browse/estado_carrossel_destaque.h"
#include "ui/browse/estado_ecra_inicio.h"
#include "ui/browse/modelos_home.h"
#include "ui/kit/imagens_rede.h"
#include "ui/navegacao/escopo_app.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QHttpServer>
#include <QImage>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace zuna;
using namespace zuna::teste;

namespace {

const QDateTime kAgora = QDateTime::fromMSecsSinceEpoch(1'767'225'600'000); // 2026-01-01

std::vector<TituloPtr> catalogoPequeno() {
    std::vector<TituloPtr> v;
    for (int i = 0; i < 12; ++i) {
        v.push_back(criarTitulo({.id = QStringLiteral("t%1").arg(i),
                                 .tipo = i % 3 == 0 ? TipoTitulo::serie : TipoTitulo::filme,
                                 .rating = 5.0 + i * 0.4,
                                 .popularity = 100.0 - i,
                                 .addedAt = kAgora.addDays(-i * 5),
                                 .releaseDate = QStringLiteral("2025-12-%1").arg(10 + i)}));
    }
    return v;
}

// The page and the stores it reads, over one temporary preference file.
struct Pagina {
    AmbienteTeste ambiente;
    RelogioTeste relogio{kAgora.toMSecsSinceEpoch() * 1000};
    ControladorCatalogo catalogo;
    Definicoes definicoes{&ambiente.armazem()};
    ProgressoVisualizacao progresso{ambiente.armazem(), relogio};
    ListaFavoritos favoritos{ambiente.armazem(), relogio};
    SinaisGosto sinais{ambiente.armazem(), relogio};
    ListaEspera espera{ambiente.armazem(), relogio};
    ListaPerfis perfis{ambiente.armazem(), QStringLiteral("Principal"), relogio};
    EstadoEcraInicio estado;
    EscopoApp escopo;

    explicit Pagina(std::vector<TituloPtr> titulos = catalogoPequeno(),
                    std::function<std::optional<Perfil>()> perfilAtual = {}) {
        montar([&](Pagina &p) {
            if (perfilAtual) {
                p.catalogo.ligarDependencias({.perfilAtual = std::move(perfilAtual)});
            }
            p.catalogo.definirChaveConta(QStringLiteral("f1"));
            p.catalogo.aplicarCatalogo(std::move(titulos), {}, {});
        });
    }
    // The catalogue and the stores made ready by `carregar` before the page sees them.
    explicit Pagina(const std::function<void(Pagina &)> &carregar) { montar(carregar); }

    void montar(const std::function<void(Pagina &)> &carregar) {
        aguardar(perfis.carregar());
        perfis.escolher(QStringLiteral("p1"));
        estado.definirRelogio(&relogio);
        estado.definirArmazem(&ambiente.armazem());
        carregar(*this);
        estado.definirVisivel(true);
        escopo.completar(servicos());
        estado.definirEscopo(&escopo);
    }

    ServicosApp servicos() {
        return {.catalogo = &catalogo,
                .perfis = &perfis,
                .progresso = &progresso,
                .definicoes = &definicoes,
                .favoritos = &favoritos,
                .sinais = &sinais,
                .listaEspera = &espera};
    }

    // Waits for the rank orders and the recomposition they bring.
    void esperarLinhas() { QTRY_VERIFY(estado.linhasCalculadas()); }
    QStringList seccoes() const { return estado.linhasModelo()->seccoes(); }
};

// A PNG of the given size, served as every picture.
QByteArray png() {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

} // namespace

class TesteEcraInicio : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void escolhaDaListaComSilencioVisibilidadeECongelamento() {
        RelogioTeste relogio;
        EscolhaListaTitulos escolha(&relogio);
        const ListaTitulos a = lista({criarTitulo({.id = "a"})});
        const ListaTitulos a2 = lista(*a); // same titles, another object: a refinement
        const ListaTitulos b = lista({criarTitulo({.id = "b"})});
        EntradaEscolhaLista e{a, {1, 0}, true, false, false};
        QCOMPARE(escolha.escolher(e), a);

        // A refinement (same revisions) inside the 30 s quiet period is held back.
        e.visiveis = a2;
        relogio.avancarMs(29'999);
        QCOMPARE(escolha.escolher(e), a);
        relogio.avancarMs(1);
        QCOMPARE(escolha.escolher(e), a2);

        // While the page is hidden it is held back however long it waits.
        e.visivel = false;
        e.visiveis = a;
        relogio.avancarMs(60'000);
        QCOMPARE(escolha.escolher(e), a2);
        // Becoming visible again: the 1.5 s timer, still the old list.
        e.visivel = true;
        QCOMPARE(escolha.escolher(e), a2);
        // A new catalogue revision is taken at once, quiet period or not.
        e.visiveis = b;
        e.revisoes = {2, 0};
        QCOMPARE(escolha.escolher(e), b);
        e.visiveis = a;
        e.revisoes = {2, 1}; // a source hidden
        QCOMPARE(escolha.escolher(e), a);
    }

    void escolhaCongelaOPrimeiroCatalogoRealDeUmaCarga() {
        RelogioTeste relogio;
        EscolhaListaTitulos escolha(&relogio);
        const ListaTitulos rapida = lista({criarTitulo({.id = "r"})});
        const ListaTitulos real = lista({criarTitulo({.id = "x"})});
        const ListaTitulos refinado = lista({criarTitulo({.id = "y"})});
        EntradaEscolhaLista e{rapida, {1, 0}, true, true, true};
        QCOMPARE(escolha.escolher(e), rapida);
        e = {real, {2, 0}, true, true, false};
        QCOMPARE(escolha.escolher(e), real);
        QVERIFY(escolha.congelada());
        // Even a new revision waits while the load runs and the page is shown.
        e = {refinado, {3, 0}, true, true, false};
        relogio.avancarMs(60'000);
        QCOMPARE(escolha.escolher(e), real);
        // The load ended: the next list is taken.
        e.carregando = false;
        QCOMPARE(escolha.escolher(e), refinado);
        QVERIFY(!escolha.congelada());
    }

    void temporizadoresDaEscolhaNoRelogio() {
        // Two copies of one work: the catalogue merges them, so a refinement of a
        // title gives a new merged list at the same revision.
        std::vector<TituloPtr> v = catalogoPequeno();
        for (const char *id : {"copia1", "copia2"}) {
            auto t = std::make_shared<Titulo>(*criarTitulo({.id = id, .rating = 7, .tmdbId = 900}));
            t->title = QStringLiteral("A Mesma Obra");
            v.push_back(t);
        }
        Pagina p(v);
        p.esperarLinhas();
        const ListaTitulos inicial = p.estado.listaEscolhida();
        auto passar = [&p](qint64 ms) {
            p.relogio.avancarMs(ms);
            p.estado.agenda().conferir();
        };
        // A refinement that only replaces a title object: the same revisions, another list.
        auto refinar = [&p](const QString &id) {
            p.catalogo.substituirTitulo(std::make_shared<Titulo>(*p.catalogo.tituloPorId(id)));
            p.catalogo.notificar();
            return p.catalogo.titulosVisiveis(p.definicoes);
        };
        // Inside the 30 s quiet period it waits; the period's end takes it by itself.
        const ListaTitulos refinada = refinar(QStringLiteral("t3"));
        QVERIFY(refinada != inicial);
        QCOMPARE(p.estado.listaEscolhida(), inicial);
        passar(29'999);
        QCOMPARE(p.estado.listaEscolhida(), inicial);
        passar(1);
        QCOMPARE(p.estado.listaEscolhida(), refinada);

        // Hidden, a refinement waits however long; shown again, it is taken when
        // the 1.5 s visibility timer ends.
        p.estado.definirVisivel(false);
        const ListaTitulos escondida = refinar(QStringLiteral("t4"));
        passar(60'000);
        QCOMPARE(p.estado.listaEscolhida(), refinada);
        p.estado.definirVisivel(true);
        QCOMPARE(p.estado.listaEscolhida(), refinada);
        passar(1'499);
        QCOMPARE(p.estado.listaEscolhida(), refinada);
        passar(1);
        QCOMPARE(p.estado.listaEscolhida(), escondida);
        QTRY_COMPARE(p.estado.listaDasLinhas(), escondida);
    }

    void linhasPredefinidasEDestaques() {
        Pagina p;
        QAbstractItemModelTester t1(p.estado.linhas(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t2(p.estado.destaques(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(p.estado.mostrarCarregamento());
        p.esperarLinhas();
        QVERIFY(!p.estado.mostrarCarregamento());
        // Without progress, favourites or trends: the rows the catalogue alone gives.
        QCOMPARE(p.seccoes(), (QStringList{"recentes", "lancamentos", "pop-filmes", "pop-series"}));
        QCOMPARE(p.estado.destaquesMostrados().size(), size_t(8));
        // Recent releases are featured first, by rating.
        QCOMPARE(p.estado.destaquesMostrados()[0].titulo->id, QStringLiteral("t11"));

        p.favoritos.alternar(QStringLiteral("t2"));
        p.progresso.registarENotificar(QStringLiteral("t4"), std::chrono::minutes(90), 0.5);
        QTRY_COMPARE(p.seccoes().mid(0, 2), (QStringList{"continuar", "favoritos"}));
        auto *continuar = p.estado.linhasModelo()->modeloDe(QStringLiteral("continuar"));
        QCOMPARE(continuar->idEm(0), QStringLiteral("t4"));
        QAbstractItemModelTester t3(continuar, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // An unregistered section id gives no row and no error; the order is the profile's.
        p.definicoes.moverSeccaoHome(QStringLiteral("favoritos"), -1);
        QTRY_COMPARE(p.seccoes().mid(0, 2), (QStringList{"favoritos", "continuar"}));
    }

    void linhasNaoSaoRecalculadasSemMudanca() {
        Pagina p;
        p.esperarLinhas();
        const int antes = p.estado.calculosLinhas();
        p.estado.recompor();
        p.estado.recompor();
        QCOMPARE(p.estado.calculosLinhas(), antes);
        p.favoritos.alternar(QStringLiteral("t1"));
        QTRY_COMPARE(p.estado.calculosLinhas(), antes + 1);
        QTRY_VERIFY(p.seccoes().contains(QStringLiteral("favoritos")));
    }

    void modeloDaLinhaMudaLinhaALinha_data() {
        // One title per letter; an upper-case letter is the same title as a new
        // object (a refinement), which is told by dataChanged alone.
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("depois");
        QTest::newRow("nada muda") << "abc" << "abc";
        QTest::newRow("objetos novos") << "abc" << "aBc";
        QTest::newRow("um entra à frente") << "abc" << "xabc";
        QTest::newRow("um sai do meio") << "abcd" << "abd";
        QTest::newRow("ordem inversa") << "abcd" << "dcba";
        QTest::newRow("tudo misturado") << "abcde" << "exacyB";
        QTest::newRow("esvaziada") << "abc" << "";
        QTest::newRow("cheia de novo") << "" << "abc";
        QTest::newRow("repetidos") << "aab" << "abA";
    }
    void modeloDaLinhaMudaLinhaALinha() {
        QFETCH(QString, antes);
        QFETCH(QString, depois);
        QHash<QChar, TituloPtr> objetos;
        const auto lista = [&objetos](const QString &letras) {
            std::vector<TituloPtr> v;
            for (const QChar c : letras) {
                const QChar id = c.toLower();
                if (c.isUpper() || !objetos.contains(id)) {
                    objetos.insert(id, criarTitulo({.id = QString(id)}));
                }
                v.push_back(objetos.value(id));
            }
            return v;
        };
        ModeloTitulosLinha m;
        m.definirLinhaALinha(true);
        QAbstractItemModelTester t(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.definir(lista(antes));
        // Where each title stands, as a view holding its card sees it.
        QList<std::pair<QPersistentModelIndex, TituloPtr>> cartoes;
        for (int i = 0; i < m.contagem(); ++i) {
            cartoes.append({QPersistentModelIndex(m.index(i)), m.titulos()[static_cast<size_t>(i)]});
        }
        QSignalSpy reposicoes(&m, &QAbstractItemModel::modelReset);
        QSignalSpy alterados(&m, &QAbstractItemModel::dataChanged);
        QSignalSpy mudancas(&m, &ModeloTitulosLinha::listaMudou);
        const std::vector<TituloPtr> nova = lista(depois);
        m.definir(nova);
        QCOMPARE(reposicoes.count(), 0);
        QCOMPARE(ids(m.titulos()), ids(nova));
        QVERIFY(m.titulos() == nova);
        QCOMPARE(alterados.count(), static_cast<int>(std::count_if(depois.cbegin(), depois.cend(),
                                                                   [](QChar c) { return c.isUpper(); })));
        QCOMPARE(mudancas.count(), antes == depois ? 0 : 1);
        // A card whose title stayed follows it to its new place.
        for (const auto &[indice, titulo] : cartoes) {
            if (indice.isValid()) {
                QCOMPARE(m.idEm(indice.row()), titulo->id);
            } else {
                QVERIFY2(!depois.contains(titulo->id, Qt::CaseInsensitive) || antes.count(titulo->id) > 1,
                         qPrintable(titulo->id));
            }
        }
    }

    void linhasMudamSemReporCartoes() {
        Pagina p;
        p.esperarLinhas();
        ModeloLinhasHome *linhas = p.estado.linhasModelo();
        QAbstractItemModelTester t(linhas, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy linhasRepostas(linhas, &QAbstractItemModel::modelReset);
        QSignalSpy linhasInseridas(linhas, &QAbstractItemModel::rowsInserted);
        QSignalSpy destaquesRepostos(p.estado.destaques(), &QAbstractItemModel::modelReset);
        const QStringList antes = p.seccoes();
        QHash<QString, ModeloTitulosLinha *> modelos;
        std::vector<std::unique_ptr<QSignalSpy>> reposicoes;
        for (const QString &s : antes) {
            modelos.insert(s, linhas->modeloDe(s));
            reposicoes.push_back(std::make_unique<QSignalSpy>(linhas->modeloDe(s), &QAbstractItemModel::modelReset));
        }
        // A favourite adds the "favoritos" section: one row goes in, the rows
        // that stayed keep their model objects (and so their cards).
        p.favoritos.alternar(QStringLiteral("t2"));
        QTRY_VERIFY(p.seccoes().contains(QStringLiteral("favoritos")));
        QCOMPARE(linhasRepostas.count(), 0);
        QCOMPARE(linhasInseridas.count(), 1);
        for (const QString &s : antes) {
            QCOMPARE(linhas->modeloDe(s), modelos.value(s));
        }
        ModeloTitulosLinha *favoritos = linhas->modeloDe(QStringLiteral("favoritos"));
        QCOMPARE(ids(favoritos->titulos()), QStringList{QStringLiteral("t2")});

        // Another favourite changes that row's titles only: the card of the first
        // one stays, the new one goes in before it.
        const QPersistentModelIndex cartao(favoritos->index(0));
        QSignalSpy favoritosRepostos(favoritos, &QAbstractItemModel::modelReset);
        QSignalSpy favoritosInseridos(favoritos, &QAbstractItemModel::rowsInserted);
        const int inseridasAntes = linhasInseridas.count();
        p.favoritos.alternar(QStringLiteral("t5"));
        QTRY_COMPARE(ids(favoritos->titulos()), (QStringList{QStringLiteral("t5"), QStringLiteral("t2")}));
        QCOMPARE(linhas->modeloDe(QStringLiteral("favoritos")), favoritos);
        QCOMPARE(favoritosRepostos.count(), 0);
        QCOMPARE(favoritosInseridos.count(), 1);
        QVERIFY(cartao.isValid());
        QCOMPARE(cartao.row(), 1);
        QCOMPARE(favoritos->idEm(cartao.row()), QStringLiteral("t2"));
        QCOMPARE(linhasInseridas.count(), inseridasAntes);
        QCOMPARE(linhasRepostas.count(), 0);
        for (const auto &espia : reposicoes) {
            QCOMPARE(espia->count(), 0);
        }
        QCOMPARE(destaquesRepostos.count(), 0);
    }

    void layoutGravadoELidoNaHomeRapida() {
        Pagina p;
        p.esperarLinhas();
        const QString chave = chaveLayoutHome(QStringLiteral("f1"), p.perfis.perfilAtualId());
        // Written with the real catalogue.
        QTRY_VERIFY(p.ambiente.armazem().lerTexto(chave).has_value());
        const auto layouts = lerLayoutsHome(QStringLiteral("f1"), &p.ambiente.armazem());
        QVERIFY(layouts.contains(p.perfis.perfilAtualId()));
        const JsonCatalogo layout = layouts.value(p.perfis.perfilAtualId());
        QCOMPARE(idsDoLayout(layout).size(),
                 static_cast<qsizetype>(8 + [&] {
                     int n = 0;
                     for (const LinhaHome &l : p.estado.linhasMostradas()) {
                         n += static_cast<int>(l.titulos.size());
                     }
                     return n;
                 }()));
        // The fast home was written too, with the layout's titles.
        auto ler = [&] {
            return aguardar(carregarHomeRapida(QStringLiteral("f1"), p.catalogo.fontes().credenciais()));
        };
        QTRY_VERIFY(ler().has_value());
        // The layout's titles first, in layout order.
        QCOMPARE(ler()->front()->id, idsDoLayout(layout).front());

        // Not written while only the fast home is in.
        Pagina q;
        AcessoPartesCatalogo::carga(q.catalogo).definirHomeRapidaVisivel(true);
        q.catalogo.guardarLayoutHome(q.perfis.perfilAtualId(), JsonCatalogo::parse(
            R"({"destaques":[{"id":"t3","motivo":"listaEspera"}],"filas":[{"secao":"sagas","ids":["t5","t6"]}]})"));
        q.catalogo.notificar();
        QCOMPARE(q.seccoes(), (QStringList{"sagas"}));
        QCOMPARE(q.estado.destaquesMostrados().size(), size_t(1));
        QCOMPARE(q.estado.destaquesMostrados()[0].motivo, std::optional(MotivoDestaque::listaEspera));
        QVERIFY(!q.ambiente.armazem().lerTexto(chaveLayoutHome(QStringLiteral("f1"), q.perfis.perfilAtualId())));
    }

    // The stored layout of the fast home names any title of the catalogue: a
    // kids profile gets only those within its limit, in the carousel and in
    // the rows (a row left with none is not shown).
    void homeRapidaDentroDoLimiteDeIdade() {
        std::vector<TituloPtr> v{criarTitulo({.id = "livre", .cert = QStringLiteral("L")}),
                                 criarTitulo({.id = "adulto", .cert = QStringLiteral("R")}),
                                 criarTitulo({.id = "livre2", .cert = QStringLiteral("PG")})};
        std::optional<Perfil> perfil = Perfil{.id = "k", .nome = "Kids", .tipo = TipoPerfil::kids, .idadeMax = 12};
        Pagina p(v, [&perfil] { return perfil; });
        AcessoPartesCatalogo::carga(p.catalogo).definirHomeRapidaVisivel(true);
        p.catalogo.guardarLayoutHome(
            p.perfis.perfilAtualId(),
            JsonCatalogo::parse(R"({"destaques":[{"id":"adulto","motivo":null},{"id":"livre","motivo":null}],)"
                                R"("filas":[{"secao":"sagas","ids":["adulto","livre2"]},)"
                                R"({"secao":"recentes","ids":["adulto"]}]})"));
        p.catalogo.notificar();
        QTRY_COMPARE(p.seccoes(), QStringList{"sagas"});
        QCOMPARE(p.estado.destaquesMostrados().size(), size_t(1));
        QCOMPARE(p.estado.destaquesMostrados()[0].titulo->id, QStringLiteral("livre"));
        QCOMPARE(ids(p.estado.linhasMostradas()[0].titulos), QStringList{"livre2"});
        // An adult profile on the same layout sees it whole.
        perfil.reset();
        p.catalogo.verificarLimiteIdade();
        QTRY_COMPARE(p.seccoes(), (QStringList{"sagas", "recentes"}));
        QCOMPARE(p.estado.destaquesMostrados().size(), size_t(2));
    }

    // What the fast home is made of: the layout's ids, then the profile's
    // continue-watching and watch-again ids as the progress store gives them,
    // then every other profile's layout ids, each merged title with the titles
    // merged into it, each title once; a layout whose ids (and profile) are
    // those of the last write writes nothing.
    void homeRapidaDoLayoutProgressoEOutrosPerfis() {
        std::vector<TituloPtr> v;
        for (int i = 0; i < 20; ++i) {
            v.push_back(criarTitulo({.id = QStringLiteral("r%1").arg(i), .rating = double(i),
                                     .addedAt = kAgora.addDays(-400), .releaseDate = QStringLiteral("2001-01-01")}));
        }
        // The same work from two sources: merged into one title.
        for (const char *fonte : {"xma", "xmb"}) {
            auto t = std::make_shared<Titulo>(*criarTitulo({.id = QStringLiteral("%1:7").arg(fonte), .rating = 0.5,
                                                           .addedAt = kAgora.addDays(-400), .tmdbId = 7}));
            t->title = QStringLiteral("Obra");
            t->chaveDedupe = QStringLiteral("obra::2020");
            t->fontesUrl = {QStringLiteral("http://%1/movie/7.mp4").arg(QString::fromLatin1(fonte))};
            t->fontesOrigem = {QString::fromLatin1(fonte)};
            t->sources = 1;
            v.push_back(t);
        }
        Pagina p([&v](Pagina &p) {
            p.catalogo.definirChaveConta(QStringLiteral("f1"));
            p.catalogo.aplicarCatalogo(v, {}, {});
            // One row only: the favourites.
            for (const QString &id : p.definicoes.seccoesHomeAtivas()) {
                if (id != u"favoritos") {
                    p.definicoes.alternarSeccaoHome(id);
                }
            }
            p.favoritos.alternar(QStringLiteral("r2"));
            p.progresso.registarENotificar(QStringLiteral("r3"), std::chrono::minutes(90), 0.5);
            p.progresso.marcarVisto(QStringLiteral("r4"));
            // Another profile's layout, as the catalogue holds it from the last start.
            p.catalogo.guardarLayoutHome(
                QStringLiteral("p2"),
                JsonCatalogo::parse(R"({"destaques":[{"id":"r5","motivo":null},{"id":7}],)"
                                    R"("filas":[{"secao":"favoritos","ids":["r6","xma:7"]}]})"));
        });
        QCOMPARE(p.catalogo.vista().aliases().value(QStringLiteral("xmb:7")), QStringLiteral("xma:7"));
        p.esperarLinhas();
        QCOMPARE(p.seccoes(), QStringList{"favoritos"});
        const QString chave = chaveLayoutHome(QStringLiteral("f1"), p.perfis.perfilAtualId());
        QTRY_VERIFY(p.ambiente.armazem().lerTexto(chave).has_value());
        auto ler = [&] {
            return aguardar(carregarHomeRapida(QStringLiteral("f1"), p.catalogo.fontes().credenciais()));
        };
        QTRY_VERIFY(ler().has_value());
        QStringList esperado;
        for (int i = 19; i >= 12; --i) {
            esperado << QStringLiteral("r%1").arg(i);
        }
        esperado << "r2" << "r3" << "r4" << "r5" << "r6" << "xma:7" << "xmb:7";
        QTRY_COMPARE(ids(*ler()), esperado);

        // The same ids again (the same titles as new objects): no new write.
        p.ambiente.armazem().remover(chave);
        std::vector<TituloPtr> copias;
        for (const TituloPtr &t : v) {
            copias.push_back(std::make_shared<Titulo>(*t));
        }
        const int antes = tarefasEmCurso();
        p.catalogo.aplicarCatalogo(copias, {}, {});
        p.catalogo.notificar();
        QTRY_VERIFY(p.estado.destaquesMostrados().front().titulo == p.catalogo.tituloPorId(QStringLiteral("r19")));
        // Nothing is written once the page has done all the change started.
        assentarTarefas(antes);
        QVERIFY(!p.ambiente.armazem().lerTexto(chave).has_value());
        // Another id: written again.
        p.favoritos.alternar(QStringLiteral("r1"));
        QTRY_VERIFY(p.ambiente.armazem().lerTexto(chave).has_value());
    }

    // A profile switch: nothing is written for the new profile while the
    // progress store still holds the one before (its load of the new one not
    // finished), however the page changes; once it has loaded it, it is.
    void layoutEsperaPeloPerfilCarregado() {
        Pagina p;
        p.esperarLinhas();
        QTRY_VERIFY(p.ambiente.armazem().lerTexto(chaveLayoutHome(QStringLiteral("f1"), QStringLiteral("p1"))));
        QVERIFY(p.perfis.adicionar(perfil(QStringLiteral("p2"), QStringLiteral("Outro"))));
        const QString chaveP2 = chaveLayoutHome(QStringLiteral("f1"), QStringLiteral("p2"));
        const int antes = tarefasEmCurso();
        p.perfis.escolher(QStringLiteral("p2"));
        // The page changes under the new profile: rows computed again.
        const int calculos = p.estado.calculosLinhas();
        p.favoritos.alternar(QStringLiteral("t2"));
        QTRY_VERIFY(p.estado.calculosLinhas() > calculos);
        QTRY_VERIFY(p.seccoes().contains(QStringLiteral("favoritos")));
        // Nothing is written once the page has done all the switch and the change started.
        assentarTarefas(antes);
        QVERIFY(!p.ambiente.armazem().lerTexto(chaveP2).has_value());
        aguardar(p.progresso.carregarPerfil(QStringLiteral("p2")));
        QCOMPARE(p.progresso.perfilCarregado(), std::optional<QString>(QStringLiteral("p2")));
        QTRY_VERIFY(p.ambiente.armazem().lerTexto(chaveP2).has_value());
    }

    void limiteDeIdadeNasLinhasDestaquesESorteio() {
        // Every other title rated above a 12-year limit, one title without a rating.
        std::vector<TituloPtr> v;
        for (int i = 0; i < 24; ++i) {
            const bool adulto = i % 2 == 1;
            v.push_back(criarTitulo({.id = QStringLiteral("%1%2").arg(adulto ? "adulto" : "livre").arg(i),
                                     .tipo = i % 3 == 0 ? TipoTitulo::serie : TipoTitulo::filme,
                                     .rating = 6.5 + (i % 10) * 0.3,
                                     .popularity = 100.0 - i,
                                     .addedAt = kAgora.addDays(-i),
                                     .releaseDate = QStringLiteral("2025-12-%1").arg(1 + i),
                                     .tmdbId = 100 + i,
                                     .year = 1990,
                                     .cert = adulto ? QStringLiteral("R") : QStringLiteral("PG")}));
        }
        v.push_back(criarTitulo({.id = "semClassificacao", .rating = 9.9, .popularity = 500, .year = 1990}));
        std::optional<Perfil> perfil = Perfil{.id = "k", .nome = "Kids", .tipo = TipoPerfil::kids, .idadeMax = 12};
        Pagina p(v, [&perfil] { return perfil; });
        HistoricoSorteio sorteio;
        ServicosApp servicos = p.servicos();
        servicos.sorteio = &sorteio;
        EscopoApp escopo(servicos);
        p.estado.definirEscopo(&escopo);
        AcessoPartesCatalogo::afinacao(p.catalogo).definirTendenciasFilmes({101, 102, 104});
        AcessoPartesCatalogo::afinacao(p.catalogo).definirTendenciasSeries({103, 106});
        p.catalogo.notificar();
        p.progresso.registarENotificar(QStringLiteral("adulto1"), std::chrono::minutes(90), 0.5);
        p.progresso.registarENotificar(QStringLiteral("livre2"), std::chrono::minutes(90), 0.5);
        p.esperarLinhas();

        auto mostrados = [&p] {
            QStringList r;
            for (const Destaque &d : p.estado.destaquesMostrados()) {
                r << d.titulo->id;
            }
            for (const LinhaHome &l : p.estado.linhasMostradas()) {
                r << ids(l.titulos);
            }
            return r;
        };
        auto adultos = [](const QStringList &l) {
            return std::count_if(l.cbegin(), l.cend(), [](const QString &id) { return id.startsWith(u"adulto"); });
        };
        QTRY_VERIFY(p.seccoes().contains(QStringLiteral("continuar")));
        QVERIFY(p.seccoes().contains(QStringLiteral("em-alta")));
        QVERIFY(p.seccoes().contains(QStringLiteral("classicos")));
        QCOMPARE(p.estado.destaquesMostrados().size(), size_t(8));
        QCOMPARE(adultos(mostrados()), 0);
        QVERIFY(!mostrados().contains(QStringLiteral("semClassificacao")));
        QCOMPARE(p.catalogo.titulosVisiveis(p.definicoes)->size(), size_t(12));

        // The dice draws only within the limit, whatever position it draws.
        for (int i = 0; i < 15; ++i) {
            p.estado.definirSorteador([i](qsizetype n) { return i % n; });
            QVERIFY(p.estado.sortearTitulo());
            QVERIFY(sorteio.ultimo());
            QVERIFY2(!sorteio.ultimo()->startsWith(u"adulto"), qPrintable(*sorteio.ultimo()));
            QVERIFY(*sorteio.ultimo() != u"semClassificacao");
            // A new round each press: one title in the history.
            QCOMPARE(sorteio.ids().size(), 1);
        }

        // Titles without a rating when the profile allows them; the page follows
        // at once, not after its quiet period.
        perfil->permitirSemClassificacao = true;
        p.catalogo.verificarLimiteIdade();
        QCOMPARE(p.catalogo.titulosVisiveis(p.definicoes)->size(), size_t(13));
        QTRY_VERIFY(mostrados().contains(QStringLiteral("semClassificacao")));
        QCOMPARE(adultos(mostrados()), 0);

        // Another profile without a limit: the whole catalogue again.
        perfil = Perfil::predefinido(QStringLiteral("Adulto"));
        p.catalogo.verificarLimiteIdade();
        QTRY_VERIFY(adultos(mostrados()) > 0);
        QCOMPARE(p.catalogo.titulosVisiveis(p.definicoes)->size(), size_t(25));
    }

    void novosEpisodios_data() {
        QTest::addColumn<int>("episodios");  // what the panel lists now
        QTest::addColumn<int>("diasUltimo"); // how long ago the last one was added
        QTest::addColumn<bool>("terminada"); // recorded finished with the first two, both seen
        QTest::addColumn<bool>("novo");
        QTest::newRow("vista, episódio de há 10 dias") << 2 << 10 << false << true;
        QTest::newRow("vista, episódio de há 14 dias") << 2 << 14 << false << true;
        QTest::newRow("vista, episódio de há 15 dias") << 2 << 15 << false << false;
        QTest::newRow("terminada ganha um episódio antigo") << 3 << 400 << true << true;
        QTest::newRow("terminada sem episódio novo") << 2 << 10 << true << false;
    }
    void novosEpisodios() {
        QFETCH(int, episodios);
        QFETCH(int, diasUltimo);
        QFETCH(bool, terminada);
        QFETCH(bool, novo);
        QList<qint64> adicionados;
        for (int i = 0; i < episodios; ++i) {
            adicionados << kAgora.addDays(i == episodios - 1 ? -diasUltimo : -400).toSecsSinceEpoch();
        }
        PainelFalso painel(QStringLiteral("A"), ConteudoFalso{.canais = 0, .filmes = 6, .series = 1, .comuns = 1});
        painel.servirListas({{QStringLiteral("get_series_info"), fichaSerieFalsa(1, episodios, 6900, adicionados)}});
        TituloPtr serie;
        QStringList chaves;
        Pagina p([&](Pagina &p) {
            carregarPainelTeste(&p.catalogo, p.ambiente.armazem(), &p.definicoes, painel.base());
            for (const TituloPtr &t : *p.catalogo.titulosCatalogo()) {
                if (t->tipo == TipoTitulo::serie) {
                    serie = t;
                }
            }
            if (!serie) {
                return;
            }
            for (const Episodio &e : aguardar(p.catalogo.carregarTemporadas(serie, &p.progresso)).todosEpisodios()) {
                chaves << e.chave;
            }
            // The profile saw the series.
            p.progresso.marcarVisto(serie->id);
            if (terminada) {
                // Recorded as finished when the panel listed two episodes, both seen.
                p.progresso.marcarEpisodios(chaves.mid(0, 2), true);
                p.progresso.fecharSerie(serie->id, {QStringLiteral("T1E1"), QStringLiteral("T1E2")});
            }
        });
        QVERIFY(serie);
        QCOMPARE(chaves.size(), episodios);
        const QString id = serie->id;
        QTRY_VERIFY(p.estado.verificacoesNovidades() > 0);
        QCOMPARE(p.estado.seriesComNovidades().contains(id), novo);
        QCOMPARE(p.progresso.marcadoNovo(id), novo);
        auto motivoDestaque = [&p, &id]() -> std::optional<MotivoDestaque> {
            for (const Destaque &d : p.estado.destaquesMostrados()) {
                if (d.titulo->id == id) {
                    return d.motivo;
                }
            }
            return std::nullopt;
        };
        const auto selo = calcularSeloCartao(*serie, &p.progresso, kAgora);
        if (novo) {
            // Reopened: back under "continuar", featured for its new episode, its card marked new.
            QVERIFY(!p.progresso.foiVisto(id));
            QCOMPARE(p.progresso.emCurso(), QStringList{id});
            QTRY_VERIFY(p.seccoes().contains(QStringLiteral("continuar")));
            QCOMPARE(p.estado.linhasModelo()->modeloDe(QStringLiteral("continuar"))->idEm(0), id);
            QTRY_COMPARE(motivoDestaque(), std::optional(MotivoDestaque::novoEpisodio));
            QCOMPARE(selo, std::optional(SeloTipo::novo));
        } else {
            // Still seen, and finished with the episodes the panel lists now.
            QVERIFY(p.progresso.foiVisto(id));
            QVERIFY(p.progresso.emCurso().isEmpty());
            QStringList todas;
            for (int i = 1; i <= episodios; ++i) {
                todas << QStringLiteral("T1E%1").arg(i);
            }
            QCOMPARE(p.progresso.episodiosFechados(id), todas);
            QVERIFY(!p.seccoes().contains(QStringLiteral("continuar")));
            QCOMPARE(motivoDestaque(), std::nullopt);
            QVERIFY(!selo);
        }
    }

    void sorteioSemCandidatos() {
        Pagina p(std::vector<TituloPtr>{criarTitulo({.id = "unico"})});
        HistoricoSorteio sorteio;
        ServicosApp servicos = p.servicos();
        servicos.sorteio = &sorteio;
        EscopoApp escopo(servicos);
        p.estado.definirEscopo(&escopo);
        p.progresso.registarENotificar(QStringLiteral("unico"), std::chrono::minutes(90), 0.5);
        // The only title is being watched: nothing to suggest, nothing recorded.
        QVERIFY(!p.estado.sortearTitulo());
        QVERIFY(!sorteio.ultimo());
    }

    void seloDoCartao_data() {
        QTest::addColumn<int>("lancadoHaDias");
        QTest::addColumn<int>("adicionadoHaDias");
        QTest::addColumn<double>("fracao");
        QTest::addColumn<bool>("visto");
        QTest::addColumn<bool>("marcadoNovo"); // by the new-episode check
        QTest::addColumn<QString>("selo");
        QTest::newRow("estreia ganha a novo") << 20 << 1 << 0.0 << false << false << "estreia";
        QTest::newRow("estreia daqui a 30 dias") << -30 << 100 << 0.0 << false << false << "estreia";
        QTest::newRow("novo aos 14 dias") << 31 << 14 << 0.0 << false << false << "novo";
        QTest::newRow("nada aos 15 dias") << 31 << 15 << 0.0 << false << false << "";
        QTest::newRow("começado não é novo") << 400 << 1 << 0.5 << false << false << "";
        QTest::newRow("começado e marcado novo") << 400 << 1 << 0.5 << false << true << "novo";
        QTest::newRow("visto não é novo") << 400 << 1 << 0.0 << true << false << "";
        QTest::newRow("visto e marcado novo") << 400 << 400 << 0.0 << true << true << "novo";
        QTest::newRow("estreia ganha à marca") << 20 << 400 << 0.5 << false << true << "estreia";
        QTest::newRow("nunca começado, a marca não conta") << 400 << 400 << 0.0 << false << true << "";
    }
    void seloDoCartao() {
        QFETCH(int, lancadoHaDias);
        QFETCH(int, adicionadoHaDias);
        QFETCH(double, fracao);
        QFETCH(bool, visto);
        QFETCH(bool, marcadoNovo);
        QFETCH(QString, selo);
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        ProgressoVisualizacao progresso(ambiente.armazem(), relogio);
        const QDateTime agora = QDateTime(QDate(2026, 6, 15), QTime(12, 0));
        const TituloPtr t = criarTitulo({.id = "x",
                                         .addedAt = agora.addDays(-adicionadoHaDias),
                                         .releaseDate = agora.addDays(-lancadoHaDias).date().toString(Qt::ISODate)});
        if (fracao > 0) {
            progresso.registarENotificar(QStringLiteral("x"), std::chrono::minutes(90), fracao);
        }
        if (visto) {
            progresso.marcarVisto(QStringLiteral("x"));
        }
        if (marcadoNovo) {
            progresso.definirNovos({QStringLiteral("x")});
        }
        const auto s = calcularSeloCartao(*t, &progresso, agora);
        QCOMPARE(s ? (*s == SeloTipo::estreia ? QStringLiteral("estreia") : QStringLiteral("novo")) : QString(), selo);
    }

    void etiquetaDeQualidade_data() {
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("2160p REMUX") << "Filme.2019.2160p.UHD.BluRay.REMUX.HDR" << "4K";
        QTest::newRow("1080p REMUX") << "Filme.2019.1080p.BluRay.REMUX" << "REMUX";
        QTest::newRow("1080p WEB-DL") << "Filme 2019 1080p WEB-DL Dublado" << "1080p";
        QTest::newRow("HDCAM") << "Filme.2024.HDCAM.x264" << "CAM";
        QTest::newRow("720p LEG") << "Filme.2019.720p.WEB-DL.LEG" << "";
        QTest::newRow("NAC sem resolução") << "Filme Nacional NAC" << "";
    }
    void etiquetaDeQualidade() {
        QFETCH(QString, rotulo);
        QFETCH(QString, etiqueta);
        QCOMPARE(etiquetaQualidadeCartao({rotulo}).value_or(QString()), etiqueta);
        QVERIFY(!etiquetaQualidadeCartao({}));
    }

    void colunasDaGrelha() {
        QCOMPARE(colunasGrelhaCartazes(640, 32, false), 3);
        QCOMPARE(colunasGrelhaCartazes(60, 32, false), 1);
        QCOMPARE(colunasGrelhaCartazes(1280, 32, false), 7);
        QCOMPARE(colunasGrelhaCartazes(400, 16, true), 3);
    }

    void cartaoSoMudaComOsSeusDados() {
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        ListaFavoritos favoritos(ambiente.armazem(), relogio);
        ProgressoVisualizacao progresso(ambiente.armazem(), relogio);
        SinaisGosto sinais(ambiente.armazem(), relogio);
        EscopoApp escopo({.progresso = &progresso, .favoritos = &favoritos, .sinais = &sinais});
        EstadoCartaoTitulo a;
        EstadoCartaoTitulo b;
        for (EstadoCartaoTitulo *c : {&a, &b}) {
            c->definirEscopo(&escopo);
        }
        a.definirTitulo(criarTitulo({.id = "a", .addedAt = kAgora.addDays(-400)}));
        b.definirTitulo(criarTitulo({.id = "b", .addedAt = kAgora.addDays(-400)}));
        const int antesA = a.reconstrucoes();
        const int antesB = b.reconstrucoes();
        QCOMPARE(a.iconeFavorito(), QStringLiteral("schedule"));
        favoritos.alternar(QStringLiteral("a"));
        QVERIFY(a.favorito());
        QCOMPARE(a.reconstrucoes(), antesA + 1);
        QCOMPARE(b.reconstrucoes(), antesB);
        // The clock is filled for a favourite, outlined otherwise, on the card and in its menu.
        QCOMPARE(a.iconeFavorito(), QStringLiteral("watch_later"));
        QCOMPARE(b.iconeFavorito(), QStringLiteral("schedule"));
        QCOMPARE(a.entradasMenu(false, false).front().toMap().value(QStringLiteral("icone")).toString(),
                 QStringLiteral("watch_later"));
        QCOMPARE(b.entradasMenu(false, false).front().toMap().value(QStringLiteral("icone")).toString(),
                 QStringLiteral("schedule"));

        // Like and dislike exclude each other.
        sinais.alternarNaoGosto(QStringLiteral("a"));
        QVERIFY(a.naoGosto());
        a.aplicarEscolha(QStringLiteral("gosto"));
        QVERIFY(a.gosto());
        QVERIFY(!a.naoGosto());
        QCOMPARE(b.reconstrucoes(), antesB);

        progresso.registarENotificar(QStringLiteral("a"), std::chrono::minutes(90), 0.5);
        QCOMPARE(a.visto(), QStringLiteral("continuar"));
        QCOMPARE(a.fracao(), 0.5);
        QCOMPARE(a.selo(), QString());
        // The new-episode check marks the started title new: its card, and only
        // its card, shows the badge.
        const int antesMarca = b.reconstrucoes();
        progresso.definirNovos({QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(a.selo(), QStringLiteral("novo"));
        QCOMPARE(b.selo(), QString());
        QCOMPARE(b.reconstrucoes(), antesMarca);

        // The menu of a card without see-all and remove: three entries.
        QStringList valores;
        for (const QVariant &e : a.entradasMenu(false, false)) {
            valores << e.toMap().value(QStringLiteral("valor")).toString();
        }
        QCOMPARE(valores, (QStringList{"favorito", "gosto", "naoGosto"}));
        QCOMPARE(a.entradasMenu(true, true).size(), 5);
        QCOMPARE(a.entradasMenu(true, true).front().toMap().value(QStringLiteral("valor")).toString(),
                 QStringLiteral("vertudo"));
    }

    // The same record again redraws nothing; another one moves the card to its
    // stores, and the lists it held before no longer reach it.
    void cartaoSegueSoORegistoAtual() {
        AmbienteTeste ambiente;
        RelogioTeste relogio;
        ListaFavoritos antigos(ambiente.armazem(), relogio);
        ListaFavoritos novos(ambiente.armazem(), relogio);
        SinaisGosto sinais(ambiente.armazem(), relogio);
        EscopoApp primeiro({.favoritos = &antigos, .sinais = &sinais});
        EscopoApp segundo({.favoritos = &novos});
        EstadoCartaoTitulo cartao;
        cartao.definirTitulo(criarTitulo({.id = "a", .addedAt = kAgora.addDays(-400)}));
        QSignalSpy escopoMudou(&cartao, &EstadoCartaoTitulo::escopoMudou);
        cartao.definirEscopo(&primeiro);
        QCOMPARE(cartao.escopo(), &primeiro);
        QCOMPARE(escopoMudou.count(), 1);
        const int depoisDoPrimeiro = cartao.reconstrucoes();
        cartao.definirEscopo(&primeiro);
        QCOMPARE(escopoMudou.count(), 1);
        QCOMPARE(cartao.reconstrucoes(), depoisDoPrimeiro);
        antigos.alternar(QStringLiteral("a"));
        QVERIFY(cartao.favorito());

        cartao.definirEscopo(&segundo);
        QCOMPARE(escopoMudou.count(), 2);
        QVERIFY(!cartao.favorito());
        QCOMPARE(cartao.sinais(), nullptr);
        const int depoisDoSegundo = cartao.reconstrucoes();
        antigos.alternar(QStringLiteral("a"));
        sinais.alternarNaoGosto(QStringLiteral("a"));
        QCOMPARE(cartao.reconstrucoes(), depoisDoSegundo);
        novos.alternar(QStringLiteral("a"));
        QVERIFY(cartao.favorito());
        QCOMPARE(cartao.reconstrucoes(), depoisDoSegundo + 1);
    }

    void cartaoPedePrioridadeNaAfinacao() {
        ControladorCatalogo catalogo;
        AcessoPartesCatalogo::afinacao(catalogo).definirPorAfinar(
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // A card asks for its title as soon as it has both.
        EstadoCartaoTitulo cartao;
        cartao.definirTitulo(criarTitulo({.id = "a"}));
        QVERIFY(catalogo.idsPrioritariosAfinacao().isEmpty());
        EscopoApp escopo({.catalogo = &catalogo});
        cartao.definirEscopo(&escopo);
        QCOMPARE(catalogo.idsPrioritariosAfinacao(), QStringList{QStringLiteral("a")});
        // Rebuilt with another title: asked again for the new one.
        cartao.definirTitulo(criarTitulo({.id = "b"}));
        QCOMPARE(catalogo.idsPrioritariosAfinacao(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // Another card with its catalogue first.
        EstadoCartaoTitulo outro;
        outro.definirEscopo(&escopo);
        QCOMPARE(catalogo.idsPrioritariosAfinacao().size(), 2);
        outro.definirTitulo(criarTitulo({.id = "c"}));
        QCOMPARE(catalogo.idsPrioritariosAfinacao(),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        // A new object of the same title (its refinement landed) asks nothing. Seen
        // on a full priority list, where every request drops the oldest entry.
        ControladorCatalogo segundo;
        QSet<QString> pendentes{QStringLiteral("c"), QStringLiteral("d")};
        for (int i = 0; i < 5000; ++i) {
            pendentes.insert(QString::number(i));
        }
        AcessoPartesCatalogo::afinacao(segundo).definirPorAfinar(pendentes);
        bool cheia = false;
        for (int i = 0; i < 5000 && !cheia; ++i) {
            const qsizetype antes = segundo.idsPrioritariosAfinacao().size();
            segundo.priorizarAfinacao(QString::number(i));
            cheia = segundo.idsPrioritariosAfinacao().size() == antes;
        }
        QVERIFY(cheia);
        EscopoApp escopoSegundo({.catalogo = &segundo});
        outro.definirEscopo(&escopoSegundo);
        QCOMPARE(segundo.idsPrioritariosAfinacao().last(), QStringLiteral("c"));
        QVERIFY(AcessoPartesCatalogo::afinacao(segundo).consumirPrioridadeMudou());
        outro.definirTitulo(criarTitulo({.id = "c"}));
        QVERIFY(!AcessoPartesCatalogo::afinacao(segundo).consumirPrioridadeMudou());
        outro.definirTitulo(criarTitulo({.id = "d"}));
        QVERIFY(AcessoPartesCatalogo::afinacao(segundo).consumirPrioridadeMudou());
        QCOMPARE(segundo.idsPrioritariosAfinacao().last(), QStringLiteral("d"));
    }

    void carrosselAvancaSoComImagensCarregadas() {
        QHttpServer servidor;
        const QByteArray imagem = png();
        servidor.route("/<arg>", [&](const QString &) {
            return QHttpServerResponse("image/png", imagem);
        });
        auto *tcp = new QTcpServer(&servidor);
        QVERIFY(tcp->listen(QHostAddress::LocalHost, 0));
        servidor.bind(tcp);
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(tcp->serverPort());

        ModeloTitulosLinha destaques;
        auto comFundo = [&](const QString &id, const QString &url) {
            auto t = std::make_shared<Titulo>(*criarTitulo({.id = id}));
            t->backdrop = url;
            return TituloPtr(t);
        };
        // The second title's backdrop never answers: the carousel must not show it.
        auto mudo = std::make_unique<QTcpServer>();
        QVERIFY(mudo->listen(QHostAddress::LocalHost, 0));
        const QString semResposta = QStringLiteral("http://127.0.0.1:%1/fundo.png").arg(mudo->serverPort());
        destaques.definir({comFundo("a", base + "a.png"), comFundo("b", semResposta), comFundo("c", base + "c.png")});

        // Both periods are the real ones, measured on a clock the test moves.
        RelogioTeste relogio;
        EstadoCarrosselDestaque carrossel;
        carrossel.definirRelogio(&relogio);
        auto passar = [&](qint64 ms) {
            relogio.avancarMs(ms);
            carrossel.agenda().conferir();
        };
        carrossel.definirDestaques(&destaques);
        QTRY_VERIFY(carrossel.carregado(QStringLiteral("a")));
        // "b"'s preload ends by its 10 s limit, not before; the 7 s tick meanwhile
        // finds it not ready.
        passar(9'999);
        QVERIFY(!carrossel.carregado(QStringLiteral("b")));
        QCOMPARE(carrossel.indice(), 0);
        passar(1);
        QVERIFY(carrossel.carregado(QStringLiteral("b")));
        // Ended, yet its picture is not in the cache: the 14 s tick does not show it.
        passar(3'999);
        QCOMPARE(carrossel.indice(), 0);
        passar(1);
        QCOMPARE(carrossel.indice(), 0);
        QVERIFY(!carrossel.carregado(QStringLiteral("b")));
        // The chevrons move at once.
        carrossel.seguinte();
        QCOMPARE(carrossel.indice(), 1);
        carrossel.anterior();
        QCOMPARE(carrossel.indice(), 0);

        // With the focus on the actions nothing moves; a title that loaded is
        // reached at the next tick, every 7 s.
        destaques.definir({comFundo("a", base + "a.png"), comFundo("c", base + "c.png")});
        QTRY_VERIFY(carrossel.carregado(QStringLiteral("c")));
        carrossel.definirAcoesComFoco(true);
        passar(7'000);
        QCOMPARE(carrossel.indice(), 0);
        carrossel.definirAcoesComFoco(false);
        passar(6'999);
        QCOMPARE(carrossel.indice(), 0);
        passar(1);
        QCOMPARE(carrossel.indice(), 1);
        // Hidden: no change.
        carrossel.definirVisivel(false);
        passar(7'000);
        QCOMPARE(carrossel.indice(), 1);
        carrossel.definirVisivel(true);
        passar(7'000);
        QCOMPARE(carrossel.indice(), 0);
        // Only while the application is in front and active: not hidden, not
        // behind another window, not suspended.
        for (const Qt::ApplicationState estado :
             {Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationSuspended}) {
            carrossel.definirEstadoAplicacao(estado);
            passar(7'000);
            QCOMPARE(carrossel.indice(), 0);
        }
        carrossel.definirEstadoAplicacao(Qt::ApplicationActive);
        passar(7'000);
        QCOMPARE(carrossel.indice(), 1);
        // The download still waiting on the silent server ends once the server
        // and its connections go, before the test does: left out, it would wait
        // for good once no more events run.
        mudo.reset();
        QTRY_COMPARE_WITH_TIMEOUT(imagensEmCarga(), 0, 30000);
    }

    void carrosselDeUmSoTituloNaoMuda() {
        ModeloTitulosLinha destaques;
        destaques.definir({criarTitulo({.id = "so"})});
        RelogioTeste relogio;
        EstadoCarrosselDestaque carrossel;
        carrossel.definirRelogio(&relogio);
        // Handed over as QML does, through its typed property: only a featured
        // model is taken.
        QStringListModel outro;
        QVERIFY(!carrossel.setProperty("destaques", QVariant::fromValue<QObject *>(&outro)));
        QVERIFY(carrossel.setProperty("destaques", QVariant::fromValue<QObject *>(&destaques)));
        QCOMPARE(carrossel.destaques(), &destaques);
        QCOMPARE(carrossel.contagem(), 1);
        QTRY_VERIFY(carrossel.carregado(QStringLiteral("so")));
        // The timer ticks without effect.
        for (int i = 0; i < 3; ++i) {
            relogio.avancarMs(7'000);
            carrossel.agenda().conferir();
            QCOMPARE(carrossel.indice(), 0);
        }
        QCOMPARE(carrossel.chaveReproduzir(), QStringLiteral("reproduzir"));
    }
};

QTEST_MAIN(TesteEcraInicio)
#include "teste_ecra_inicio.moc"
