// The search's matching over a real index, and the search screen's state over
// the real catalogue controller: groups, cuts and headings, people found
// locally and by the TMDB look-up, the look-up's timing rules on a test clock
// (also through real HTTP to a TMDB stand-in on 127.0.0.1), the index's life,
// and a kids profile's age limit over every row.
#include "escopo_teste.h"
#include "ambiente_teste.h"
#include "assentar_tarefas.h"
#include "relogio_teste.h"
#include "titulos_teste.h"
#include "tmdb_falso.h"

#include "catalogue/controlador_catalogo.h"
#include "catalogue/resultados_pesquisa.h"
#include "core/definicoes.h"
#include "l10n/idioma.h"
#include "l10n/localizacoes_qml.h"
#include "metadata/cliente_tmdb.h"
#include "net/cliente_http_contador.h"
#include "ui/browse/estado_ecra_pesquisa.h"
#include "ui/browse/modelos_home.h"
#include "ui/navegacao/escopo_app.h"

#include <QAbstractItemModelTester>
#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;

namespace {

TituloPtr titulo(const QString &id, const QString &nome, double rating, QStringList generos = {}, int ano = 2019,
                 TipoTitulo tipo = TipoTitulo::filme, QStringList elenco = {}, QStringList realizadores = {},
                 QStringList atores = {}) {
    auto t = std::make_shared<Titulo>(*criarTitulo({.id = id, .tipo = tipo, .rating = rating, .year = ano}));
    t->title = nome;
    t->genres = std::move(generos);
    DetalhesTitulo d = t->detalhes();
    d.cast = std::move(elenco);
    d.realizadores = std::move(realizadores);
    d.atores = std::move(atores);
    t->definirDetalhes(std::move(d));
    return t;
}

// The same title with an age rating.
TituloPtr comCert(const TituloPtr &t, const QString &cert) {
    return comDetalhes(t, [&cert](DetalhesTitulo &d) { d.cert = cert; });
}

IndicePesquisa indiceDe(const std::vector<TituloPtr> &titulos, const PessoasPorChave &pessoas = {}) {
    IndicePesquisa i = IndicePesquisa::iniciar(lista(titulos), pessoas);
    for (const TituloPtr &t : titulos) {
        i.adicionarTitulo(t);
    }
    for (auto it = pessoas.cbegin(); it != pessoas.cend(); ++it) {
        i.nomesPessoas.insert(it.key(), it.value().nome.toLower());
    }
    for (auto it = i.porGenero.begin(); it != i.porGenero.end(); ++it) {
        std::stable_sort(it->begin(), it->end(),
                         [](const TituloPtr &a, const TituloPtr &b) { return a->rating > b->rating; });
    }
    i.prepararGeneros();
    return i;
}

QStringList idsDe(const std::vector<TituloPtr> &v) { return ids(v); }
QStringList chavesDe(const QList<PessoaResultado> &v) {
    QStringList r;
    for (const auto &p : v) {
        r << p.first;
    }
    return r;
}

// Holds a look-up's answer until the test lets it go.
class Porteiro : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void abrir();
};

// What the search screen reads, over a private environment: the catalogue,
// the settings, a clock of the test's and the English texts.
struct LojasPesquisa {
    AmbienteTeste ambiente;
    RelogioTeste relogio;
    ControladorCatalogo catalogo;
    Definicoes definicoes{&ambiente.armazem()};
    std::unique_ptr<Localizacoes> localizacoes =
        teste::localizacoesCom(carregarLocalizacoes({QStringLiteral("en"), {}}));
    EscopoApp escopo{{.catalogo = &catalogo, .definicoes = &definicoes, .localizacoes = localizacoes.get()}};
};

struct Ecra : LojasPesquisa {
    Porteiro porteiro;
    QStringList pedidos;
    bool responder = true;
    // The titles the look-up's person comes with.
    QStringList titulosDaResposta{QStringLiteral("f1")};
    // The current profile, as the catalogue reads it.
    std::optional<Perfil> perfil;
    EstadoEcraPesquisa estado;

    explicit Ecra(std::vector<TituloPtr> titulos, const PessoasPorChave &pessoas = {},
                  std::optional<Perfil> perfilInicial = std::nullopt)
        : perfil(std::move(perfilInicial)) {
        catalogo.ligarDependencias({.perfilAtual = [this] { return perfil; }});
        catalogo.aplicarCatalogo(std::move(titulos), {}, pessoas);
        estado.definirRelogio(&relogio);
        estado.definirProcura([this](QString consulta) { return procurar(std::move(consulta)); });
        estado.definirEscopo(&escopo);
    }
    QCoro::Task<std::optional<PessoaEncontrada>> procurar(QString consulta) {
        pedidos << consulta;
        co_await qCoro(&porteiro, &Porteiro::abrir);
        if (!responder) {
            co_return std::nullopt;
        }
        QList<TituloPtr> titulos;
        for (const QString &id : titulosDaResposta) {
            titulos << catalogo.tituloPorId(id);
        }
        co_return PessoaEncontrada{QStringLiteral("tmdb-") + consulta,
                                   InfoPessoa{QStringLiteral("Pessoa ") + consulta, QStringLiteral("Elenco"), {}},
                                   titulos};
    }
    // Look-ups still held at the gate end here, unanswered, rather than stay
    // suspended once the screen is gone.
    ~Ecra() {
        responder = false;
        Q_EMIT porteiro.abrir();
        QCoreApplication::sendPostedEvents();
    }
    void esperarIndice() { QTRY_VERIFY(estado.indice()); }
    void avancar(qint64 ms) {
        relogio.avancarMs(ms);
        estado.agenda().conferir();
    }
};

// The screen with its own look-up (the catalogue's), the catalogue talking to
// the TMDB stand-in over HTTP. The stand-in answers a person search with the
// name as asked first; the filmographies of "Ana" and "Ana Mar" hold one
// catalogue title each, and the search for "Ana" answers late.
struct EcraHttp : LojasPesquisa {
    static constexpr qint64 tmdbOutono = 4242;
    static constexpr qint64 tmdbInverno = 5151;

    std::unique_ptr<ServidorTeste> tmdb = criarTmdbFalso();
    EstadoEcraPesquisa estado;

    EcraHttp() {
        tmdb->definirManipulador([](const PedidoRecebido &p) {
            const auto filmografia = [](qint64 idTmdb) {
                return RespostaTeste::json(
                    QStringLiteral(R"({"cast":[{"id":%1,"media_type":"movie"}],"crew":[]})").arg(idTmdb).toUtf8());
            };
            if (p.caminho() == QStringLiteral("/3/person/%1/combined_credits").arg(idTmdbFalso("Ana Mar"))) {
                return std::optional(filmografia(tmdbOutono));
            }
            if (p.caminho() == QStringLiteral("/3/person/%1/combined_credits").arg(idTmdbFalso("Ana"))) {
                return std::optional(filmografia(tmdbInverno));
            }
            RespostaTeste r = responderTmdbFalso(p);
            if (p.caminho() == u"/3/search/person" &&
                p.consulta().queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded) == u"Ana") {
                r.atrasoMs = 400;
            }
            return std::optional(r);
        });
        // "Ana Mar" is known here, in the cast of "Farol".
        const auto comTmdb = [](const TituloPtr &t, qint64 id) {
            auto c = std::make_shared<Titulo>(*t);
            c->tmdbId = id;
            return TituloPtr(c);
        };
        const TituloPtr outono = comTmdb(titulo("outono", "Outono", 6), tmdbOutono);
        const TituloPtr inverno = comTmdb(titulo("inverno", "Inverno", 5), tmdbInverno);
        catalogo.aplicarCatalogo({titulo("farol", "Farol", 7, {}, 2019, TipoTitulo::filme, {"ana-mar"}), outono,
                                  inverno},
                                 {}, {{QStringLiteral("ana-mar"), InfoPessoa{"Ana Mar", "Elenco", {}}}});
        OpcoesClienteTmdb o;
        o.configuracao = ConfiguracaoTmdb{QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0"), tmdb->base() + "/3/"};
        catalogo.definirClienteTmdb(std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"), o));
        estado.definirRelogio(&relogio);
        estado.definirEscopo(&escopo);
    }
    QStringList pesquisasPessoas() const {
        QStringList r;
        for (const PedidoRecebido &p : tmdb->pedidosPara("/3/search/person")) {
            r << p.consulta().queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
        }
        return r;
    }
    void avancar(qint64 ms) {
        relogio.avancarMs(ms);
        estado.agenda().conferir();
    }
};

} // namespace

class TesteEcraPesquisa : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void correspondencia_data() {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QStringList>("filmes");
        QTest::newRow("acentos e ordem") << "acao 2019" << QStringList{"f1"};
        QTest::newRow("ordem inversa") << "2019 Ação" << QStringList{"f1"};
        QTest::newRow("dentro de palavra") << "ção 201" << QStringList{"f1"};
        QTest::newRow("maiusculas") << "VERÃO" << QStringList{"f2"};
        QTest::newRow("genero no texto") << "comedia" << QStringList{"f2"};
        QTest::newRow("todas as palavras") << "acao verao" << QStringList{};
        QTest::newRow("brancos") << "   " << QStringList{};
        // Each word must be in the same title, not one in each of two neighbours.
        QTest::newRow("palavras em titulos vizinhos") << "drama um" << QStringList{};
        QTest::newRow("outra escrita") << "НОЧЬ" << QStringList{"f3"};
        QTest::newRow("outra escrita dentro de palavra") << "оч 2020" << QStringList{"f3"};
    }
    void correspondencia() {
        QFETCH(QString, consulta);
        QFETCH(QStringList, filmes);
        const IndicePesquisa i = indiceDe({titulo("f1", "Ação Total", 7, {"Drama"}, 2019),
                                           titulo("f2", "Um Verão", 6, {"Comédia"}, 2021),
                                           titulo("f3", "Ночь", 5, {}, 2020)});
        const ResultadosPesquisa r = calcularResultadosPesquisa(i, consulta, std::nullopt);
        QCOMPARE(idsDe(r.filmes), filmes);
        QVERIFY(!r.aPreparar);
    }

    void cortesPessoasEGenero() {
        std::vector<TituloPtr> v;
        for (int n = 0; n < 41; ++n) {
            v.push_back(titulo(QStringLiteral("f%1").arg(n), QStringLiteral("Noite %1").arg(n), n, {"Noir"}));
        }
        v.push_back(titulo("s1", "Noite Longa", 8, {"Drama"}, 2019, TipoTitulo::serie));
        v.push_back(titulo("x", "Outro", 9, {"Mistério"}, 2019, TipoTitulo::filme, {"rita-noite"}, {"rita-noite"},
                           {"rita-noite"}));
        const PessoasPorChave pessoas{
            {QStringLiteral("rita-noite"), InfoPessoa{QStringLiteral("Rita Noite"), QStringLiteral("Realizador"), {}}}};
        const IndicePesquisa i = indiceDe(v, pessoas);
        const ResultadosPesquisa r = calcularResultadosPesquisa(i, QStringLiteral("noite"), std::nullopt);
        QCOMPARE(r.filmes.size(), size_t(40));
        QCOMPARE(r.totalFilmes, 41);
        QCOMPARE(r.filmes.front()->id, QStringLiteral("f40"));
        QCOMPARE(idsDe(r.series), QStringList{"s1"});
        // In both sets: a director, and an actor listed with the role "Elenco".
        QCOMPARE(chavesDe(r.realizadores), QStringList{"rita-noite"});
        QCOMPARE(chavesDe(r.atores), QStringList{"rita-noite"});
        QCOMPARE(r.atores.first().second.papel, QStringLiteral("Elenco"));
        QCOMPARE(r.realizadores.first().second.papel, QStringLiteral("Realizador"));
        QCOMPARE(r.nomePessoaUnica, std::optional<QString>(QStringLiteral("Rita Noite")));
        QCOMPARE(idsDe(r.destasPessoas), QStringList{"x"});

        // A genre named by the query, with its titles by rating.
        const ResultadosPesquisa g = calcularResultadosPesquisa(i, QStringLiteral("misterio"), std::nullopt);
        QCOMPARE(g.nomeGenero, std::optional<QString>(QStringLiteral("Mistério")));
        QCOMPARE(idsDe(g.genero), QStringList{"x"});
        QVERIFY(!g.nomePessoaUnica);
    }

    // The genre row takes the first genre, in the order titles first name them,
    // whose name holds every word: not the first alphabetically.
    void generoPelaPrimeiraAparicao() {
        Ecra e({titulo("z", "Um", 7, {"Zumba"}), titulo("b", "Dois", 8, {"Balada", "Zumba"}),
                titulo("a", "Tres", 6, {"Aventura"})});
        e.esperarIndice();
        QCOMPARE(e.estado.indice()->generos.size(), 3);
        QCOMPARE(e.estado.indice()->generos.at(0).second, QStringLiteral("Zumba"));
        QCOMPARE(e.estado.indice()->generos.at(1).second, QStringLiteral("Balada"));
        QCOMPARE(e.estado.indice()->generos.at(2).second, QStringLiteral("Aventura"));
        e.estado.definirConsulta(QStringLiteral("a"));
        QCOMPARE(e.estado.resultados().nomeGenero, std::optional<QString>(QStringLiteral("Zumba")));
        // Each genre's titles still come best rated first.
        QCOMPARE(idsDe(e.estado.resultados().genero), (QStringList{"b", "z"}));
    }

    void pessoaDoTmdbJuntaSemRepetir() {
        const IndicePesquisa i =
            indiceDe({titulo("a", "Mar Alto", 7, {}, 2019, TipoTitulo::filme, {"ana"}), titulo("b", "Outro", 6)},
                     {{QStringLiteral("ana"), InfoPessoa{QStringLiteral("Ana Mar"), QStringLiteral("Elenco"), {}}},
                      {QStringLiteral("rui"), InfoPessoa{QStringLiteral("Rui Mar"), QStringLiteral("Elenco"), {}}}});
        // TMDB found "ana" (already here) with "a" (already a text hit) and "b".
        PessoaProcurada p{QStringLiteral("ana"), QStringLiteral("mar"), i.pessoas.value(QStringLiteral("ana")),
                          {i.titulos->at(0), i.titulos->at(1)}};
        const ResultadosPesquisa r = calcularResultadosPesquisa(i, QStringLiteral(" mar "), p);
        QCOMPARE(chavesDe(r.atores), (QStringList{"ana", "rui"}));
        QCOMPARE(r.nomePessoaUnica, std::optional<QString>(QString()));
        QCOMPARE(idsDe(r.destasPessoas), QStringList{"b"});
        // An answer for another query is left out.
        p.chave = QStringLiteral("outra");
        p.consulta = QStringLiteral("ma");
        QCOMPARE(chavesDe(calcularResultadosPesquisa(i, QStringLiteral("mar"), p).atores), (QStringList{"ana", "rui"}));
    }

    void ecraIndiceCabecalhosEVazios() {
        std::vector<TituloPtr> v;
        for (int n = 0; n < 41; ++n) {
            v.push_back(titulo(QStringLiteral("f%1").arg(n), QStringLiteral("Noite %1").arg(n), n % 10));
        }
        Ecra e(v);
        QAbstractItemModelTester mf(e.estado.filmes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester ma(e.estado.atores(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Blank: the prompt, the device hint, nothing sent.
        e.estado.definirConsulta(QStringLiteral("   "));
        QCOMPARE(e.estado.mensagemCorpo(), QStringLiteral("Type to search movies, series, cast/crew and genres."));
        QCOMPARE(e.estado.subtitulo(), QStringLiteral("Type with the keyboard"));

        // Before the index exists: being prepared; then the results.
        e.estado.definirConsulta(QStringLiteral("noite"));
        if (!e.estado.indice()) {
            QCOMPARE(e.estado.mensagemCorpo(), QStringLiteral("Preparing search…"));
        }
        e.esperarIndice();
        QTRY_COMPARE(e.estado.grupos(), QStringList{"filmes"});
        QCOMPARE(e.estado.filmes()->contagem(), 40);
        QCOMPARE(e.estado.cabecalhos().value("filmes").toString(), QStringLiteral("Movies — 40 of 41"));
        QVERIFY(e.estado.mensagemCorpo().isEmpty());

        e.estado.definirConsulta(QStringLiteral("zzz"));
        QCOMPARE(e.estado.mensagemCorpo(), QStringLiteral("Nothing found for \"zzz\"."));
        QCOMPARE(e.estado.construcoes(), 1);

        // The same inputs: results reused.
        const int calculos = e.estado.calculos();
        e.estado.reconstruir();
        QCOMPARE(e.estado.calculos(), calculos);
    }

    // Before its record holds messages the screen reads the Portuguese fallback,
    // never a key; when a record brings them, it says so and its texts are theirs.
    void textosAntesEDepoisDasMensagens() {
        LojasPesquisa l;
        l.catalogo.aplicarCatalogo({titulo("f1", "Mar", 7)}, {}, {});
        EstadoEcraPesquisa e;
        ServicosApp semMensagens = l.escopo.servicos();
        semMensagens.localizacoes = nullptr;
        teste::darEscopo(e, semMensagens);
        QCOMPARE(e.subtitulo(), QStringLiteral("Escreva com o teclado"));
        QCOMPARE(e.mensagemCorpo(), localizacoesPredefinidas().texto(QStringLiteral("escrevaParaProcurarEmFilmesSeries")));
        QSignalSpy textos(&e, &EstadoEcraPesquisa::resultadosMudaram);
        teste::acrescentarAoEscopo(e, [&l](ServicosApp &s) { s.localizacoes = l.localizacoes.get(); });
        QVERIFY(!textos.isEmpty());
        QCOMPARE(e.subtitulo(), QStringLiteral("Type with the keyboard"));
        // Another device class: its own hint, announced.
        textos.clear();
        e.definirClasseAparelho(QStringLiteral("telemovel"));
        QVERIFY(!textos.isEmpty());
        QCOMPARE(e.subtitulo(), l.localizacoes->mensagens()->texto(QStringLiteral("escrevaOQueProcura")));
    }

    void procuraDePessoaTempos() {
        Ecra e({titulo("f1", "Mar", 7)});
        e.esperarIndice();
        const int antes = tarefasEmCurso();
        // Two characters: no look-up.
        e.estado.definirConsulta(QStringLiteral("ma"));
        e.avancar(1000);
        QVERIFY(e.pedidos.isEmpty());

        // Three: sent 450 ms after the last change.
        e.estado.definirConsulta(QStringLiteral("mar"));
        e.avancar(449);
        QVERIFY(e.pedidos.isEmpty());
        e.avancar(1);
        QCOMPARE(e.pedidos, QStringList{"mar"});

        // Typed on before the answer: the answer for "mar" is dropped.
        e.estado.definirConsulta(QStringLiteral("mari"));
        Q_EMIT e.porteiro.abrir();
        // The late answer changes nothing, once the look-up's task has ended.
        teste::assentarTarefas(antes);
        QVERIFY(e.estado.atores()->pessoas().isEmpty());
        e.avancar(450);
        QCOMPARE(e.pedidos, (QStringList{"mar", "mari"}));
        Q_EMIT e.porteiro.abrir();
        QTRY_COMPARE(chavesDe(e.estado.atores()->pessoas()), QStringList{"tmdb-mari"});
        QCOMPARE(e.estado.cabecalhos().value("destas-pessoas").toString(), QStringLiteral("Titles with Pessoa mari"));

        // The same query again is not sent again.
        e.estado.definirConsulta(QStringLiteral("mari "));
        e.avancar(1000);
        QCOMPARE(e.pedidos.size(), 2);

        // A changed query typed through the field: reported 150 ms after the last keystroke.
        e.estado.digitar(QStringLiteral("mar"));
        e.avancar(100);
        e.estado.digitar(QStringLiteral("mark"));
        e.avancar(149);
        QCOMPARE(e.estado.consulta(), QStringLiteral("mari "));
        e.avancar(1);
        QCOMPARE(e.estado.consulta(), QStringLiteral("mark"));
    }

    // The look-up as the running program makes it: the catalogue's, over HTTP.
    void procuraDePessoaPorHttp() {
        EcraHttp e;
        QTRY_VERIFY(e.estado.indice());
        const int antes = tarefasEmCurso();

        // Two characters: nothing goes out.
        e.estado.definirConsulta(QStringLiteral("An"));
        e.avancar(1000);
        // A request that went out would have been received once its task ended.
        teste::assentarTarefas(antes);
        QVERIFY(e.pesquisasPessoas().isEmpty());

        // Three: one request, 450 ms after the last change.
        e.estado.definirConsulta(QStringLiteral("Ana"));
        e.avancar(449);
        // Not yet: a request that went out would have been received once its task ended.
        teste::assentarTarefas(antes);
        QVERIFY(e.pesquisasPessoas().isEmpty());
        e.avancar(1);
        QTRY_COMPARE(e.pesquisasPessoas(), QStringList{"Ana"});

        // Typed on while "Ana" is answered late: its answer is dropped once it
        // lands, so back at "Ana" her filmography is not shown, and "Ana" is not sent again.
        e.estado.definirConsulta(QStringLiteral("Ana Mar"));
        QTRY_VERIFY(e.catalogo.pedidosTmdb().filmografiaPedida(QStringLiteral("ana")));
        QCoreApplication::processEvents();
        e.estado.definirConsulta(QStringLiteral("Ana"));
        e.avancar(1000);
        // "Ana" is not to be sent again: one that went out would have been received once its task ended.
        teste::assentarTarefas(antes);
        QCOMPARE(e.pesquisasPessoas(), QStringList{"Ana"});
        QCOMPARE(idsDe(e.estado.resultados().destasPessoas), QStringList{"farol"});

        // "Ana Mar" goes out and comes back: TMDB's "Ana Mar" is the local one,
        // listed once, with her cast title and her filmography's.
        e.estado.definirConsulta(QStringLiteral("Ana Mar"));
        e.avancar(450);
        QTRY_COMPARE(e.pesquisasPessoas(), (QStringList{"Ana", "Ana Mar"}));
        QTRY_COMPARE(idsDe(e.estado.resultados().destasPessoas), (QStringList{"farol", "outono"}));
        QCOMPARE(chavesDe(e.estado.atores()->pessoas()), QStringList{"ana-mar"});
        QVERIFY(e.estado.realizadores()->pessoas().isEmpty());
        QCOMPARE(e.estado.cabecalhos().value("destas-pessoas").toString(), QStringLiteral("Titles with Ana Mar"));
    }

    // A kids profile finds only titles within its age limit: among the text
    // hits, the local people's titles and the titles the TMDB look-up brings.
    void limiteDeIdadeNaPesquisa() {
        const PessoasPorChave pessoas{
            {QStringLiteral("ana"), InfoPessoa{QStringLiteral("Ana Mar"), QStringLiteral("Elenco"), {}}}};
        Ecra e({comCert(titulo("livre", "Mar Azul", 6, {"Drama"}, 2019, TipoTitulo::filme, {"ana"}), "L"),
                comCert(titulo("adulto", "Mar Negro", 9, {"Drama"}, 2019, TipoTitulo::filme, {"ana"}), "18"),
                comCert(titulo("serieAdulta", "Mar Vermelho", 8, {}, 2019, TipoTitulo::serie), "18"),
                comCert(titulo("outroLivre", "Farol", 5, {}, 2019, TipoTitulo::filme, {"ana"}), "L"),
                comCert(titulo("outroAdulto", "Noite", 7, {}, 2019, TipoTitulo::filme, {"ana"}), "18"),
                comCert(titulo("tmdbLivre", "Ilha", 6), "L"), comCert(titulo("tmdbAdulto", "Cais", 8), "18")},
               pessoas, Perfil{.id = "k", .nome = "Kids", .tipo = TipoPerfil::kids, .idadeMax = 12});
        e.titulosDaResposta = {QStringLiteral("tmdbAdulto"), QStringLiteral("tmdbLivre")};
        e.esperarIndice();
        e.estado.definirConsulta(QStringLiteral("mar"));
        QCOMPARE(idsDe(e.estado.resultados().filmes), QStringList{"livre"});
        QVERIFY(e.estado.resultados().series.empty());
        QCOMPARE(e.estado.resultados().totalFilmes, 1);
        QCOMPARE(idsDe(e.estado.resultados().destasPessoas), QStringList{"outroLivre"});
        e.estado.definirConsulta(QStringLiteral("drama"));
        QCOMPARE(idsDe(e.estado.resultados().genero), QStringList{"livre"});
        QCOMPARE(e.estado.resultados().totalGenero, 1);

        // The look-up's person comes with one title of each kind: only the one
        // within the limit joins the people row.
        e.estado.definirConsulta(QStringLiteral("pessoa"));
        e.avancar(450);
        QCOMPARE(e.pedidos, QStringList{"pessoa"});
        Q_EMIT e.porteiro.abrir();
        QTRY_COMPARE(chavesDe(e.estado.atores()->pessoas()), QStringList{"tmdb-pessoa"});
        QCOMPARE(idsDe(e.estado.resultados().destasPessoas), QStringList{"tmdbLivre"});
        QCOMPARE(e.estado.destasPessoas()->rowCount(), 1);
    }

    // The profile turns into a kids one while the screen is shown: the titles
    // above its limit leave the results at once, not when the index is next
    // found stale.
    // The catalogue is large enough for the new index to take more than one
    // slice: while it is built, the old one is not shown.
    void limiteDeIdadeMudaComOEcraAberto() {
        std::vector<TituloPtr> v{comCert(titulo("livre", "Mar Azul", 6), "L"),
                                 comCert(titulo("adulto", "Mar Negro", 9), "18")};
        for (int n = 0; n < 40'000; ++n) {
            v.push_back(comCert(titulo(QStringLiteral("o%1").arg(n), QStringLiteral("Outro %1").arg(n), 5), "L"));
        }
        Ecra e(std::move(v));
        e.esperarIndice();
        QTRY_VERIFY(!e.estado.aConstruir());
        e.estado.definirConsulta(QStringLiteral("mar"));
        QCOMPARE(idsDe(e.estado.resultados().filmes), (QStringList{"adulto", "livre"}));
        e.perfil = Perfil{.id = "k", .nome = "Kids", .tipo = TipoPerfil::kids, .idadeMax = 12};
        e.catalogo.verificarLimiteIdade();
        QVERIFY(e.estado.aConstruir());
        QVERIFY(e.estado.resultados().filmes.empty());
        QCOMPARE(e.estado.mensagemCorpo(), QStringLiteral("Preparing search…"));
        QTRY_COMPARE(idsDe(e.estado.resultados().filmes), QStringList{"livre"});
        QCOMPARE(e.estado.construcoes(), 2);
        // Back to a profile without a limit: both again.
        e.perfil.reset();
        e.catalogo.verificarLimiteIdade();
        QTRY_COMPARE(idsDe(e.estado.resultados().filmes), (QStringList{"adulto", "livre"}));
    }

    void indiceObsoletoReconstroi() {
        Ecra e({titulo("f1", "Mar", 7)});
        e.esperarIndice();
        const auto primeiro = e.estado.indice();
        // A new catalogue revision: rebuilt.
        e.catalogo.aplicarCatalogo({titulo("f1", "Mar", 7), titulo("f2", "Marte", 8)}, {}, {});
        e.catalogo.notificar();
        QTRY_VERIFY(e.estado.indice() != primeiro);
        QCOMPARE(e.estado.construcoes(), 2);
        e.estado.definirConsulta(QStringLiteral("mar"));
        QCOMPARE(idsDe(e.estado.resultados().filmes), (QStringList{"f2", "f1"}));
    }

    // Titles replaced in place (a refinement) keep the revision: the index waits
    // until it is 30 s old before it takes them.
    void indiceDaMesmaRevisaoEsperaTrintaSegundos() {
        Ecra e({titulo("f1", "Mar", 7), titulo("f2", "Rio", 8)});
        e.esperarIndice();
        const auto primeiro = e.estado.indice();
        const int revisao = e.catalogo.revisao();
        e.catalogo.substituirTitulo(titulo("f2", "Marte", 8));
        QCOMPARE(e.catalogo.revisao(), revisao);
        e.estado.definirConsulta(QStringLiteral("mar"));
        e.avancar(29'999);
        e.estado.reconstruir();
        QCOMPARE(e.estado.indice(), primeiro);
        QCOMPARE(e.estado.construcoes(), 1);
        QCOMPARE(idsDe(e.estado.resultados().filmes), (QStringList{"f1"}));
        e.avancar(1);
        QTRY_VERIFY(e.estado.indice() != primeiro);
        QCOMPARE(e.estado.construcoes(), 2);
        QCOMPARE(idsDe(e.estado.resultados().filmes), (QStringList{"f2", "f1"}));
    }
};

QTEST_GUILESS_MAIN(TesteEcraPesquisa)
#include "teste_ecra_pesquisa.moc"
