// TMDB details laid over catalogue titles: what a title keeps, the full record
// on demand (stored, else fetched and stored), records reloaded from the
// database, the logo fetched once, and people looked up with their titles;
// a fake TMDB on 127.0.0.1 and a real database.
#include "catalogue/controlador_catalogo.h"
#include "catalogue/detalhes_tmdb_titulo.h"
#include "catalogue/pessoas_tmdb.h"
#include "core/armazenamento.h"
#include "core/base_dados.h"
#include "core/tabelas_cache.h"
#include "metadata/cliente_tmdb.h"
#include "platform/diagnostico.h"

#include "aguardar.h"
#include "ambiente_teste.h"
#include "servidor_teste.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace zuna;
using namespace zuna::teste;
using Json = nlohmann::ordered_json;

namespace {

QByteArray fixture(const QString &nome) {
    QFile f(QStringLiteral(ZUNA_FIXTURES_TMDB "/") + nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TituloPtr filme(const QString &id, const QString &nome, std::optional<qint64> tmdb, int ano = 0) {
    auto t = std::make_shared<Titulo>();
    t->id = id;
    t->title = nome;
    t->year = ano;
    t->tmdbId = tmdb;
    t->chaveDedupe = nome.toLower();
    t->fontesUrl = {QStringLiteral("http://p/movie/u/s/%1.mp4").arg(id)};
    return t;
}

FichaTmdb ficha(const Json &j) { return lerFichaTmdb(TmdbKind::movie, j); }

const Json registoCompleto{{"id", 604},
                           {"title", "Reloaded"},
                           {"overview", "Guardada."},
                           {"credits",
                            {{"cast", Json::array({{{"name", "Carrie-Anne Moss"}, {"character", "Trinity"}}})},
                             {"crew", Json::array()}}}};

} // namespace

class TesteDetalhesTmdbTitulo : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteTeste> ambiente_;
    std::unique_ptr<ServidorTeste> tmdb_;

    std::shared_ptr<ClienteTmdb> cliente() {
        OpcoesClienteTmdb o;
        o.configuracao = ConfiguracaoTmdb{QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0"), tmdb_->base() + "/3/"};
        return std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"), o);
    }
    // A catalogue of the user's sources with the given titles and a TMDB client.
    void preparar(ControladorCatalogo &c, std::vector<TituloPtr> titulos) {
        c.aplicarCatalogo(std::move(titulos), {}, {});
        c.definirClienteTmdb(cliente());
    }
    std::shared_ptr<BaseDados> bd() { return aguardar(abrirBaseDados()); }

private Q_SLOTS:
    void initTestCase() { qputenv("ZUNA_TMDB_IMAGENS_URL", "https://imagens.teste"); }
    void init() {
        ambiente_ = std::make_unique<AmbienteTeste>();
        definirPastaBaseDados(ambiente_->raiz() + QStringLiteral("/bd"));
        tmdb_ = std::make_unique<ServidorTeste>();
    }
    void cleanup() {
        tmdb_.reset();
        aguardar(fecharBaseDados());
        definirPastaBaseDados(QString());
        ambiente_.reset();
    }

    void detalhesMantemOQueOTituloSabia() {
        auto t = std::make_shared<Titulo>(*filme("xmf1:1", "Matrix (PT)", 603, 1998));
        t->synopsis = QStringLiteral("Do painel.");
        t->genres = {QStringLiteral("Ação")};
        t->rating = 7;
        t->alterarDetalhes().cast = {QStringLiteral("alguem")};
        const FichaTmdb f = ficha(Json::parse(fixture("filme_603.json").toStdString()));
        ControladorCatalogo c;
        c.juntarPessoas({{"alguem", InfoPessoa{"Alguém", "Elenco", ""}}});
        const TituloPtr r = aplicarDetalhesTmdb(c, *t, f);
        // The record names the work and brings its people and related ids...
        QCOMPARE(r->title, QStringLiteral("Matrix"));
        QCOMPARE(r->detalhes().cast, f.chavesPessoas());
        QCOMPARE(r->detalhes().atores, f.chavesElenco());
        QCOMPARE(r->detalhes().realizadores, f.chavesRealizadores());
        QCOMPARE(r->detalhes().recomendadosTmdbIds, f.recomendados);
        QVERIFY(r->detalhes().logo);
        // ...but what the title knew stays.
        QCOMPARE(r->synopsis, QStringLiteral("Do painel."));
        QCOMPARE(r->year, 1998);
        QCOMPARE(r->genres, QStringList{"Ação"});
        QCOMPARE(r->rating, 7.0);
        QCOMPARE(r->id, t->id);
        QCOMPARE(r->fontesUrl, t->fontesUrl);
        QCOMPARE(r->chaveDedupe, t->chaveDedupe);
        // Empty fields take the record's; the people join the catalogue's map.
        QCOMPARE(r->poster, f.poster);
        QCOMPARE(r->popularity, f.popularidade);
        QVERIFY(c.pessoas().contains("keanu-reeves"));
        QVERIFY(c.pessoas().contains("alguem"));

        // Details without title, overview or people: the name stays, the people
        // map is left alone, and the people lists are emptied.
        const PessoasPorChave antes = c.pessoas();
        auto vazio = std::make_shared<Titulo>(*filme("xmf1:2", "Nome do painel", 1));
        vazio->alterarDetalhes().cast = {QStringLiteral("alguem")};
        const TituloPtr r2 = aplicarDetalhesTmdb(c, *vazio, ficha(Json{{"id", 1}, {"release_date", "2001-02-03"}}));
        QCOMPARE(r2->title, QStringLiteral("Nome do painel"));
        QVERIFY(r2->synopsis.isEmpty());
        QVERIFY(r2->detalhes().cast.isEmpty());
        QCOMPARE(r2->year, 2001);
        QCOMPARE(r2->detalhes().releaseDate, std::optional<QString>("2001-02-03"));
        QCOMPARE(c.pessoas(), antes);
    }

    void fichaCompletaGuardadaOuPedida() {
        tmdb_->responderSequencia("/3/movie/603",
                                  {RespostaTeste::estadoVazio(500), RespostaTeste::json(fixture("filme_603.json"))});
        // 604's full record is stored; 605 has only the plain reply a refinement keeps.
        aguardar(gravarDetalhes(bd(), {{"movie#604", registoCompleto}, {"movie#605", Json{{"id", 605}}}}));
        tmdb_->responder("/3/movie/605", RespostaTeste::json(R"({"id":605,"title":"Revolutions","credits":{"cast":[{"name":"Hugo Weaving"}],"crew":[]}})"));
        ControladorCatalogo c;
        preparar(c, {filme("xmf1:1", "Matrix", 603), filme("xmf1:2", "Reloaded", 604),
                     filme("xmf1:3", "Revolutions", 605), filme("xmf1:4", "Sem id", std::nullopt)});
        QSignalSpy mudou(&c, &ControladorCatalogo::mudou);

        // A failed fetch is logged and may be tried again.
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression("DiduZivo: ficha completa do TMDB falhou para xmf1:1\\. Causa: .*500.*"));
        const TituloPtr falhou = aguardar(obterFichaCompleta(&c, c.tituloDoCatalogo("xmf1:1")));
        QVERIFY(falhou->detalhes().cast.isEmpty());
        QVERIFY(!c.pedidosTmdb().fichasPedidas().contains("xmf1:1"));
        const TituloPtr matrix = aguardar(obterFichaCompleta(&c, c.tituloDoCatalogo("xmf1:1")));
        QVERIFY(matrix->detalhes().cast.contains("keanu-reeves"));
        QCOMPARE(c.tituloDoCatalogo("xmf1:1")->detalhes().cast, matrix->detalhes().cast);
        QVERIFY(c.pessoas().contains("keanu-reeves"));
        QCOMPARE(mudou.size(), 1);
        // The fetched reply is stored under the language's key.
        QTRY_VERIFY(aguardar(lerDetalhes(bd(), {"movie#603"})).value("movie#603").contains("credits"));
        // Once enriched, nothing more is asked.
        aguardar(obterFichaCompleta(&c, c.tituloDoCatalogo("xmf1:1")));
        QCOMPARE(tmdb_->pedidosPara("/3/movie/603").size(), 2);

        // A stored full record is used without a request; a plain one is replaced.
        QCOMPARE(aguardar(obterFichaCompleta(&c, c.tituloDoCatalogo("xmf1:2")))->detalhes().cast,
                 QStringList{"carrie-anne-moss"});
        QVERIFY(tmdb_->pedidosPara("/3/movie/604").isEmpty());
        QCOMPARE(aguardar(obterFichaCompleta(&c, c.tituloDoCatalogo("xmf1:3")))->detalhes().cast,
                 QStringList{"hugo-weaving"});
        QTRY_VERIFY(aguardar(lerDetalhes(bd(), {"movie#605"})).value("movie#605").contains("credits"));
        // Without a TMDB id, or with enrichment off, the title comes back as it was.
        const TituloPtr semId = c.tituloDoCatalogo("xmf1:4");
        QCOMPARE(aguardar(obterFichaCompleta(&c, semId)), semId);
        c.desligar();
        const TituloPtr desligado = filme("xmf1:9", "X", 603);
        QCOMPARE(aguardar(obterFichaCompleta(&c, desligado)), desligado);
    }

    void reidratarSoFichasCompletas() {
        aguardar(gravarDetalhes(bd(), {{"movie#604", registoCompleto}, {"movie#605", Json{{"id", 605}}}}));
        ControladorCatalogo c;
        preparar(c, {filme("xmf1:2", "Reloaded", 604), filme("xmf1:3", "Revolutions", 605),
                     filme("xmf1:4", "Sem id", std::nullopt)});
        QSignalSpy mudou(&c, &ControladorCatalogo::mudou);
        aguardar(reidratarFichas(&c, {"xmf1:2", "xmf1:3", "xmf1:4", "xmf1:desconhecido"}));
        QCOMPARE(c.tituloDoCatalogo("xmf1:2")->detalhes().cast, QStringList{"carrie-anne-moss"});
        QCOMPARE(c.tituloDoCatalogo("xmf1:2")->synopsis, QStringLiteral("Guardada."));
        QVERIFY(c.tituloDoCatalogo("xmf1:3")->detalhes().cast.isEmpty());
        QCOMPARE(c.pedidosTmdb().fichasPedidas(), QSet<QString>{"xmf1:2"});
        QVERIFY(c.pessoas().contains("carrie-anne-moss"));
        QCOMPARE(mudou.size(), 1);
        // Nothing left to rehydrate: no notification.
        aguardar(reidratarFichas(&c, {"xmf1:2", "xmf1:3"}));
        QCOMPARE(mudou.size(), 1);
        QVERIFY(tmdb_->pedidos().isEmpty());
    }

    void logoPedidoUmaVez() {
        tmdb_->responderSequencia("/3/movie/603",
                                  {RespostaTeste::estadoVazio(502), RespostaTeste::json(fixture("filme_603.json"))});
        tmdb_->responder("/3/movie/604", RespostaTeste::json(R"({"id":604,"title":"Sem logo","overview":"Nada."})"));
        ControladorCatalogo c;
        preparar(c, {filme("xmf1:1", "Matrix", 603), filme("xmf1:2", "Reloaded", 604)});
        QSignalSpy logos(&c, &ControladorCatalogo::logosMudaram);
        // A failed fetch lets the next request try again.
        aguardar(pedirLogo(&c, c.tituloDoCatalogo("xmf1:1")));
        QVERIFY(!logoDoTitulo(c, *c.tituloDoCatalogo("xmf1:1")));
        aguardar(pedirLogo(&c, c.tituloDoCatalogo("xmf1:1")));
        const std::optional<QString> logo = logoDoTitulo(c, *c.tituloDoCatalogo("xmf1:1"));
        QVERIFY(logo && logo->startsWith("https://imagens.teste/"));
        QCOMPARE(c.tituloDoCatalogo("xmf1:1")->detalhes().logo, logo);
        QCOMPARE(c.pedidosTmdb().revisaoLogos(), 1);
        QCOMPARE(logos.size(), 1);
        // A title without a logo on TMDB is not asked twice.
        aguardar(pedirLogo(&c, c.tituloDoCatalogo("xmf1:2")));
        aguardar(pedirLogo(&c, c.tituloDoCatalogo("xmf1:2")));
        QCOMPARE(tmdb_->pedidosPara("/3/movie/604").size(), 1);
        QVERIFY(!logoDoTitulo(c, *c.tituloDoCatalogo("xmf1:2")));
        // A second request while the first runs waits for that same fetch.
        tmdb_->responder("/3/movie/606", RespostaTeste::json(fixture("filme_603.json")));
        auto outro = filme("xmf1:5", "Outro", 606);
        c.aplicarCatalogo({c.tituloDoCatalogo("xmf1:1"), outro}, {}, {});
        auto a = pedirLogo(&c, outro);
        auto b = pedirLogo(&c, outro);
        aguardar(std::move(b));
        QVERIFY(logoDoTitulo(c, *c.tituloDoCatalogo("xmf1:5")));
        aguardar(std::move(a));
        QCOMPARE(tmdb_->pedidosPara("/3/movie/606").size(), 1);
    }

    // A sign-out forgets what was asked of TMDB for the catalogue that went:
    // the next account's titles are asked for again even where an id comes
    // back for another work, and a logo still in flight for the old title is
    // not laid over the new one with its id.
    void saidaEsqueceOsPedidos() {
        tmdb_->responder("/3/movie/603", RespostaTeste::json(fixture("filme_603.json")));
        tmdb_->responder("/3/movie/606", RespostaTeste::json(fixture("filme_603.json")));
        tmdb_->responder("/3/movie/604", RespostaTeste::json(R"({"id":604,"title":"Outra obra","credits":{"cast":[{"name":"Hugo Weaving"}],"crew":[]}})"));
        ControladorCatalogo c;
        preparar(c, {filme("xmf1:1", "Matrix", 603), filme("xmf1:2", "Em curso", 606)});
        aguardar(pedirLogo(&c, c.tituloDoCatalogo("xmf1:1")));
        aguardar(obterFichaCompleta(&c, c.tituloDoCatalogo("xmf1:1")));
        QVERIFY(c.pedidosTmdb().fichasPedidas().contains("xmf1:1"));
        auto emCurso = pedirLogo(&c, c.tituloDoCatalogo("xmf1:2"));

        c.desligar(true);
        preparar(c, {filme("xmf1:1", "Outra obra", 604), filme("xmf1:2", "Outra ainda", 607)});
        QVERIFY(!logoDoTitulo(c, *c.tituloDoCatalogo("xmf1:1")));
        QCOMPARE(aguardar(obterFichaCompleta(&c, c.tituloDoCatalogo("xmf1:1")))->detalhes().cast,
                 QStringList{"hugo-weaving"});
        aguardar(std::move(emCurso));
        QVERIFY(!tmdb_->pedidosPara("/3/movie/606").isEmpty());
        QVERIFY(!logoDoTitulo(c, *c.tituloDoCatalogo("xmf1:2")));
        QVERIFY(!c.tituloDoCatalogo("xmf1:2")->detalhes().logo);
    }

    void pessoaETitulos() {
        tmdb_->responder("/3/search/person", RespostaTeste::json(fixture("pesquisa_pessoa.json")));
        tmdb_->responder("/3/person/6384/combined_credits", RespostaTeste::json(fixture("creditos_6384.json")));
        ControladorCatalogo c;
        auto comElenco = std::make_shared<Titulo>(*filme("xmf1:2", "John Wick", 245891, 2014));
        comElenco->alterarDetalhes().cast = {QStringLiteral("keanu-reeves")};
        preparar(c, {filme("xmf1:1", "Matrix", 603, 1999), comElenco, filme("xmf1:3", "Outro", 7, 2020)});
        QVERIFY(!aguardar(procurarPessoa(&c, QStringLiteral(" K "))));
        QVERIFY(tmdb_->pedidos().isEmpty());
        const std::optional<PessoaEncontrada> r = aguardar(procurarPessoa(&c, QStringLiteral("Keanu")));
        QVERIFY(r);
        QCOMPARE(r->chave, QStringLiteral("keanu-reeves"));
        QCOMPARE(r->pessoa.papel, QStringLiteral("Elenco"));
        QVERIFY(c.pessoas().contains("keanu-reeves"));
        // The cast's title and the filmography's, each once, newest first.
        QStringList ids;
        for (const TituloPtr &t : r->titulos) {
            ids.push_back(t->id);
        }
        QCOMPARE(ids, (QStringList{"xmf1:2", "xmf1:1"}));
        QCOMPARE(titulosDaPessoa(c, "keanu-reeves").size(), 2);
        // Nobody found: none.
        tmdb_->responder("/3/search/person", RespostaTeste::json(R"({"results":[]})"));
        QVERIFY(!aguardar(procurarPessoa(&c, QStringLiteral("Ninguém"))));
    }
};

QTEST_GUILESS_MAIN(TesteDetalhesTmdbTitulo)
#include "teste_detalhes_tmdb_titulo.moc"
