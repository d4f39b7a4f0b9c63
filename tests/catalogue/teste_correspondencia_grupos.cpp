// Matching listing groups to TMDB works against a fake TMDB and a fake panel
// on 127.0.0.1, with a controlled clock.
#include "catalogue/correspondencia_grupos.h"
#include "metadata/cliente_tmdb.h"

#include "aguardar.h"
#include "cliente_fonte_teste.h"
#include "relogio_teste.h"
#include "servidor_teste.h"

#include <QTest>

using namespace zuna;
using namespace zuna::teste;
using Json = nlohmann::ordered_json;

// The data table of precisaDePesquisa keeps these two types in its columns, and QTest::addColumn
// and QFETCH need them known to Qt's meta-type system. The macro must stand outside any namespace,
// so both declarations come before the anonymous one.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<zuna::ResolucaoTmdb>)

namespace {

// A panel whose records are scripted by id; a missing id is refused.
class PainelFichas : public ClienteEnderecos {
public:
    PainelFichas() : ClienteEnderecos(QStringLiteral("http://painel.teste")) {}
    // Films and series read from this one table, so a film and a series with the same id would get
    // the same record.
    QHash<qint64, JsonPainel> fichas;
    QList<qint64> pedidas;
    QCoro::Task<JsonPainel> fichaFilme(qint64 id) override { return ficha(id); }
    QCoro::Task<JsonPainel> fichaSerie(qint64 id) override { return ficha(id); }

private:
    // The id is noted before the lookup, so a refused request still shows in pedidas. As this is a
    // coroutine, the exception is held by the task and reaches the caller when it awaits the
    // result.
    QCoro::Task<JsonPainel> ficha(qint64 id) {
        pedidas.push_back(id);
        if (!fichas.contains(id)) {
            throw std::runtime_error("recusado pelo painel");
        }
        co_return fichas.value(id);
    }
};

// Stands in for the rate limiter's wait and finishes at once, so no test spends real time waiting
// for a request slot.
QCoro::Task<> semEspera(std::chrono::milliseconds) { co_return; }

// Builds a group with a single listing. Its source id f1 has to match the key under which estado()
// registers the panel, and the stream number ends up in the title id: stream 1 of f1 becomes
// "xmf1:1".
GrupoFilmes grupoFilme(qint64 stream, const QString &nome, std::optional<int> ano,
                       std::optional<qint64> tmdb = std::nullopt) {
    FilmeListagem f;
    f.streamId = stream;
    f.nome = nome;
    f.tmdbId = tmdb;
    f.idFonte = QStringLiteral("f1");
    return GrupoFilmes{nome.toLower(), nome, ano, QStringLiteral("1"), {f}};
}

// The series counterpart has neither year nor TMDB id, so only its name can identify it.
GrupoSeries grupoSerie(qint64 id, const QString &nome) {
    SerieListagem s;
    s.seriesId = id;
    s.nome = nome;
    s.idFonte = QStringLiteral("f1");
    return GrupoSeries{nome.toLower(), nome, std::nullopt, QStringLiteral("1"), {s}};
}

QByteArray detalhesFilme(qint64 id, const char *titulo) {
    // The empty crew is written as Json::array() because plain empty braces would become null
    // instead of an empty list.
    Json j{{"id", id},
           {"title", titulo},
           {"overview", "Uma sinopse."},
           {"release_date", "1999-03-30"},
           {"credits", {{"cast", Json::array({{{"name", "Keanu Reeves"}, {"character", "Neo"}}})}, {"crew", Json::array()}}}};
    return QByteArray::fromStdString(j.dump());
}

// A reply with a single hit. TMDB names films with title and release_date but series with name and
// first_air_date; filling both pairs makes the same body valid for either search.
QByteArray resultados(qint64 id, const char *titulo, const char *data) {
    Json j{{"results", Json::array({{{"id", id}, {"title", titulo}, {"name", titulo}, {"release_date", data},
                                     {"first_air_date", data}}})}};
    return QByteArray::fromStdString(j.dump());
}

const QByteArray semResultados = R"({"results":[]})";

} // namespace

// Each test scripts the fake TMDB and the panel, resolves one or more groups against a state from
// estado(), then checks three things: the title returned, what was written into the state, and
// which requests were or were not made.
class TesteCorrespondenciaGrupos : public QObject {
    Q_OBJECT

    std::unique_ptr<ServidorTeste> tmdb_;
    // Shared with every state a test builds, so pedidas adds up over all the runs of that test.
    std::shared_ptr<PainelFichas> painel_;
    RelogioTeste relogio_;

    // Each call gives a fresh state with its own TMDB client, metrics and resolutions, while the
    // server, panel and clock stay those of the test. A test that needs to carry something from
    // one run to the next must copy it across itself, as detalhesFalhadosPausam24Horas does.
    std::shared_ptr<EstadoCorrespondencia> estado() {
        auto e = std::make_shared<EstadoCorrespondencia>();
        OpcoesClienteTmdb o;
        o.configuracao = ConfiguracaoTmdb{QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0"), tmdb_->base() + "/3/"};
        e->tmdb = std::make_shared<ClienteTmdb>(QStringLiteral("pt-PT"), o);
        e->pesquisa = std::make_shared<PesquisaTmdbMultilingue>(e->tmdb);
        e->clientes.insert(QStringLiteral("f1"), painel_);
        // The limiter, the sampling and the state hold plain pointers to the clock. It is a member
        // of the test object, so it outlives the states, which are local to the tests.
        e->limitador = std::make_shared<LimitadorAdaptativo>(std::nullopt, &relogio_, semEspera);
        e->amostragem = std::make_shared<AmostragemFichas>(QList<LinhaAmostraFichas>{}, &relogio_);
        e->relogio = &relogio_;
        return e;
    }

    // Runs the coroutine to its end, so the caller can inspect the state and the recorded requests
    // straight afterwards.
    TituloPtr filme(const GrupoFilmes &g, OrdemFicha ordem, const std::shared_ptr<EstadoCorrespondencia> &e) {
        return aguardar(resolverGrupoFilmes(g, ordem, e));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The clock must be set again
    // because the test object is shared and an earlier test may have moved it forward.
    void init() {
        tmdb_ = std::make_unique<ServidorTeste>();
        painel_ = std::make_shared<PainelFichas>();
        relogio_.definirMicros(1'767'225'600'000'000);
    }

    void idImpossivelDaListagemEhNegacao() {
        auto e = estado();
        const GrupoFilmes g = grupoFilme(1, "Matrix", 1999, 123456789);
        // The title's own addedAt is passed to the expected title below, so that field cannot make
        // the comparison fail; all else must match the plain listing.
        const TituloPtr t = filme(g, OrdemFicha::antes, e);
        // The base title, as the listing gave it.
        QCOMPARE(*t, *Titulo::deGrupoFilmes(g, e->clientes, t->addedAt));
        QCOMPARE(e->metricas->idsImpossiveis, 1);
        QCOMPARE(e->metricas->semEnriquecimento, 1);
        const ResolucaoTmdb r = e->resolucoes.value(t->id);
        // A signature is the lowercase name, the year and the listing's id joined by "::", with a
        // missing part left empty. A film with no id gives "matrix::1999::".
        QCOMPARE(r.assinatura, QStringLiteral("matrix::1999::123456789"));
        QVERIFY(!r.tmdbId);
        QCOMPARE(r.ultimaTentativa, std::optional<qint64>(relogio_.agoraMs()));
        QVERIFY(tmdb_->pedidos().isEmpty());
        QVERIFY(painel_->pedidas.isEmpty());
    }

    void idDaListagemTrazDetalhesSemOrigem() {
        tmdb_->responder("/3/movie/603", RespostaTeste::json(detalhesFilme(603, "Matrix")));
        auto e = estado();
        const TituloPtr t = filme(grupoFilme(1, "The Matrix", 1999, 603), OrdemFicha::antes, e);
        QCOMPARE(*t->tmdbId, 603);
        // The listing said "The Matrix"; the name from the details replaces it, while the
        // signature below keeps the listing's name.
        QCOMPARE(t->title, QStringLiteral("Matrix"));
        QCOMPARE(t->detalhes().cast, QStringList{"keanu-reeves"});
        QCOMPARE(e->pessoas.value("keanu-reeves").nome, QStringLiteral("Keanu Reeves"));
        QCOMPARE(e->metricas->idsDaListagem, 1);
        QCOMPARE(e->metricas->detalhesRede, 1);
        const ResolucaoTmdb r = e->resolucoes.value(t->id);
        QCOMPARE(r.assinatura, QStringLiteral("the matrix::1999::603"));
        QCOMPARE(r.tmdbId, std::optional<qint64>(603));
        // The stored details keep the credits, which lets a later run rebuild the cast without a
        // request, as resolucaoGuardadaReaproveitada shows.
        QVERIFY(r.det && r.det->contains("credits"));
        QCOMPARE(r.tentativas, 0);
        // An id the listing gave is no origin for the shared index, and no record was asked.
        QVERIFY(e->origens.isEmpty());
        QVERIFY(painel_->pedidas.isEmpty());
        // The details request goes past the reply cache.
        QCOMPARE(aguardar(resolverGrupoFilmes(grupoFilme(2, "Outro", 1999, 603), OrdemFicha::antes, estado()))->tmdbId,
                 std::optional<qint64>(603));
        // One request from each of the two states.
        QCOMPARE(tmdb_->pedidosPara("/3/movie/603").size(), 2);
    }

    void resolucaoGuardadaReaproveitada() {
        auto e = estado();
        const GrupoFilmes g = grupoFilme(1, "Matrix", 1999);
        const QString id = QStringLiteral("xmf1:1");
        // With details: nothing is asked.
        e->resolucoes.insert(id, ResolucaoTmdb{"matrix::1999::", 603, Json::parse(detalhesFilme(603, "Matrix").toStdString()), 0, {}});
        QCOMPARE(filme(g, OrdemFicha::antes, e)->tmdbId, std::optional<qint64>(603));
        QCOMPARE(e->metricas->idsDaCache, 1);
        QCOMPARE(e->metricas->detalhesCache, 1);
        QVERIFY(e->pessoas.contains("keanu-reeves"));
        // A dated negation is settled: no search, no record.
        e->resolucoes.insert(id, negacaoResolucao("matrix::1999::", 5));
        QVERIFY(!filme(g, OrdemFicha::antes, e)->tmdbId);
        QCOMPARE(e->metricas->semEnriquecimento, 1);
        QVERIFY(tmdb_->pedidos().isEmpty());
        QVERIFY(painel_->pedidas.isEmpty());
        // A resolution made for another name is not reused.
        tmdb_->responder("/3/search/movie", RespostaTeste::json(semResultados));
        // Only the year differs: 2000 in the stored signature against 1999 in the group. That is
        // enough to discard the stored id 603 and search again.
        e->resolucoes.insert(id, ResolucaoTmdb{"matrix::2000::", 603, {}, 0, {}});
        QVERIFY(!filme(g, OrdemFicha::nunca, e)->tmdbId);
        QCOMPARE(tmdb_->pedidosPara("/3/search/movie").size(), 2); // both languages
    }

    void negacaoAntigaEhPesquisadaSemFicha() {
        tmdb_->responder("/3/search/movie", RespostaTeste::json(resultados(603, "Matrix", "1999-03-30")));
        tmdb_->responder("/3/movie/603", RespostaTeste::json(detalhesFilme(603, "Matrix")));
        auto e = estado();
        // The fields are signature, id, details, failed attempts and time of the last attempt.
        // With no id, no attempts and no date, this negation is not settled, unlike the dated one
        // in the previous test. It is searched again, yet the panel is not asked even with
        // OrdemFicha::antes.
        e->resolucoes.insert("xmf1:1", ResolucaoTmdb{"matrix::1999::", std::nullopt, std::nullopt, 0, std::nullopt});
        const TituloPtr t = filme(grupoFilme(1, "Matrix", 1999), OrdemFicha::antes, e);
        QCOMPARE(t->tmdbId, std::optional<qint64>(603));
        QCOMPARE(e->metricas->negacoesAntigasRepetidas, 1);
        QCOMPARE(e->metricas->pesquisasPorNome, 1);
        QVERIFY(painel_->pedidas.isEmpty());
        QCOMPARE(e->origens.value("xmf1:1"), OrigemIndice::pesquisa);
    }

    void detalhesFalhadosPausam24Horas() {
        tmdb_->responder("/3/movie/603", RespostaTeste::estadoVazio(500));
        // Plays the part of the stored resolutions between runs: each run starts from the previous
        // one's, but with new metrics, so detalhesFalhados is 1 every time while tentativas grows.
        QHash<QString, ResolucaoTmdb> guardadas;
        auto correr = [&] {
            auto e = estado();
            e->resolucoes = guardadas;
            const TituloPtr t = filme(grupoFilme(1, "Matrix", 1999, 603), OrdemFicha::antes, e);
            guardadas = e->resolucoes;
            return std::make_pair(t, e);
        };
        for (int i = 1; i <= 3; ++i) {
            const auto [t, e] = correr();
            QCOMPARE(t->tmdbId, std::optional<qint64>(603));
            QCOMPARE(e->metricas->detalhesFalhados, 1);
            QCOMPARE(guardadas.value("xmf1:1").tentativas, i);
            // The failures fall at hours 0, 1 and 2, and the clock stands at hour 3 when the loop
            // ends. Advancing 23 more hours gives hour 26, exactly 24 after the last failure, so
            // the pause must already be over at the limit itself.
            relogio_.avancarMs(3'600'000);
        }
        QCOMPARE(tmdb_->pedidosPara("/3/movie/603").size(), 3);
        // Three failures, the last an hour ago: no request, the title keeps the id.
        auto [emPausa, e] = correr();
        QCOMPARE(emPausa->tmdbId, std::optional<qint64>(603));
        QCOMPARE(e->metricas->emCooldown, 1);
        QCOMPARE(tmdb_->pedidosPara("/3/movie/603").size(), 3);
        // 24 hours after the last attempt the details are asked again; success resets the count.
        relogio_.avancarMs(23 * 3'600'000LL);
        tmdb_->responder("/3/movie/603", RespostaTeste::json(detalhesFilme(603, "Matrix")));
        const auto depois = correr();
        QCOMPARE(depois.first->title, QStringLiteral("Matrix"));
        QCOMPARE(guardadas.value("xmf1:1").tentativas, 0);
        QVERIFY(!guardadas.value("xmf1:1").ultimaTentativa);
    }

    void detalhesInexistentesSaoNegacao() {
        tmdb_->responder("/3/movie/42", RespostaTeste::json(R"({"status_code":34})", 404));
        auto e = estado();
        // The old resolution has one failed attempt and a signature without the listing's id. A
        // 404 is a final answer, unlike the 500 above: the id is dropped, the attempts go back to
        // 0 and the negation gets a date.
        e->resolucoes.insert("xmf1:1", ResolucaoTmdb{"velho::::", 42, {}, 1, 1});
        const TituloPtr t = filme(grupoFilme(1, "Velho", std::nullopt, 42), OrdemFicha::antes, e);
        QCOMPARE(t->title, QStringLiteral("Velho"));
        QVERIFY(t->detalhes().cast.isEmpty());
        QCOMPARE(e->metricas->detalhesInexistentes, 1);
        const ResolucaoTmdb r = e->resolucoes.value("xmf1:1");
        QCOMPARE(r.assinatura, QStringLiteral("velho::::42"));
        QVERIFY(!r.tmdbId);
        QCOMPARE(r.tentativas, 0);
        QVERIFY(r.ultimaTentativa);
    }

    void ordemDaFicha() {
        // depois: a found match defers a confirmation; no match asks the record at once.
        tmdb_->definirManipulador([](const PedidoRecebido &p) -> std::optional<RespostaTeste> {
            if (p.caminho() == "/3/search/movie") {
                return p.consulta().queryItemValue("query") == "Matrix"
                           ? RespostaTeste::json(resultados(603, "Matrix", "1999-03-30"))
                           : RespostaTeste::json(semResultados);
            }
            // No value here leaves the path to the replies registered with responder, such as the
            // details below.
            return std::nullopt;
        });
        tmdb_->responder("/3/movie/603", RespostaTeste::json(detalhesFilme(603, "Matrix")));
        tmdb_->responder("/3/movie/700", RespostaTeste::json(detalhesFilme(700, "Do Painel")));
        // The panel gives the id as text with blanks around it, and it must still be read as 700.
        painel_->fichas.insert(2, Json{{"info", {{"tmdb_id", " 700 "}}}});
        auto e = estado();
        QCOMPARE(filme(grupoFilme(1, "Matrix", 1999), OrdemFicha::depois, e)->tmdbId, std::optional<qint64>(603));
        QCOMPARE(e->fichasAdiadas.value("xmf1:1").motivo, QStringLiteral("confirmar"));
        QVERIFY(painel_->pedidas.isEmpty());
        const TituloPtr t = filme(grupoFilme(2, "Desconhecido", 2001), OrdemFicha::depois, e);
        QCOMPARE(t->tmdbId, std::optional<qint64>(700));
        QCOMPARE(painel_->pedidas, QList<qint64>{2});
        QCOMPARE(e->origens.value("xmf1:2"), OrigemIndice::ficha);
        // An id taken from a record is claimed, so that another title cannot take it through a
        // search; idReivindicadoNaoEhAceite covers that side.
        QVERIFY(e->idsReivindicados.contains(700));
        QCOMPARE(e->metricas->idsDeFichasDoPainel, 1);
        QCOMPARE(e->metricas->fichasParaSegundoPlano, 1);

        // nunca: a film without a match defers a plot request; a series does not.
        const TituloPtr semMatch = filme(grupoFilme(3, "Nada", 2001), OrdemFicha::nunca, e);
        QVERIFY(!semMatch->tmdbId);
        QCOMPARE(e->fichasAdiadas.value("xmf1:3").motivo, QStringLiteral("sinopse"));
        QCOMPARE(e->origens.value("xmf1:3"), OrigemIndice::negacao);
        QVERIFY(!e->resolucoes.value("xmf1:3").tmdbId);
        tmdb_->responder("/3/search/tv", RespostaTeste::json(semResultados));
        const TituloPtr serie = aguardar(resolverGrupoSeries(grupoSerie(9, "Nada"), OrdemFicha::nunca, e));
        QVERIFY(!e->fichasAdiadas.contains(serie->id));
        // The two are film 1, waiting for confirmation, and film 3, waiting for a plot.
        QCOMPARE(e->fichasAdiadas.size(), 2);

        // antes: the record first; a refused record settles nothing, so no negation is stored.
        const TituloPtr recusado = filme(grupoFilme(4, "Nada", 2001), OrdemFicha::antes, e);
        QVERIFY(!recusado->tmdbId);
        QCOMPARE(painel_->pedidas.last(), 4);
        QCOMPARE(e->metricas->recusadosFalhados, 1);
        QVERIFY(!e->resolucoes.contains("xmf1:4"));
    }

    void idReivindicadoNaoEhAceite() {
        tmdb_->responder("/3/search/movie", RespostaTeste::json(resultados(603, "Matrix", "1999-03-30")));
        auto e = estado();
        // Marks 603 as already belonging to another title before the search finds it.
        e->idsReivindicados.insert(603);
        const TituloPtr t = filme(grupoFilme(1, "Matrix", 1999), OrdemFicha::nunca, e);
        QVERIFY(!t->tmdbId);
        QCOMPARE(e->metricas->idsReivindicados, 1);
        // A match was found and then turned down, so it must not also count as a search without a
        // reliable match.
        QCOMPARE(e->metricas->semMatchFiavel, 0);
        QVERIFY(tmdb_->pedidosPara("/3/movie/603").isEmpty());
    }

    void pesquisaNoSegundoIdioma() {
        tmdb_->definirManipulador([](const PedidoRecebido &p) -> std::optional<RespostaTeste> {
            if (p.caminho() == "/3/search/movie") {
                return p.consulta().queryItemValue("language") == "pt-BR"
                           ? RespostaTeste::json(resultados(603, "Matrix", "1999-03-30"))
                           : RespostaTeste::json(semResultados);
            }
            return std::nullopt;
        });
        tmdb_->responder("/3/movie/603", RespostaTeste::json(detalhesFilme(603, "Matrix")));
        auto e = estado();
        const TituloPtr t = filme(grupoFilme(1, "Matrix", 1999), OrdemFicha::nunca, e);
        QCOMPARE(t->tmdbId, std::optional<qint64>(603));
        QCOMPARE(e->metricas->noutroIdioma, 1);
        QCOMPARE(e->metricas->acertosNoutroIdioma, 1);
        // Hits are counted by source and language, here one for pt-BR in f1.
        QCOMPARE(e->pesquisa->acertosDaLista("f1").value("pt-BR"), 1);
        // The details are asked in the catalogue's language.
        QCOMPARE(tmdb_->pedidosPara("/3/movie/603").first().consulta().queryItemValue("language"),
                 QStringLiteral("pt-PT"));
    }

    void pesquisaFalhadaContaTentativa() {
        tmdb_->responder("/3/search/movie", RespostaTeste::estadoVazio(503));
        painel_->fichas.insert(1, Json{{"info", {{"plot", "Do painel."}}}});
        auto e = estado();
        // One earlier failure is below the three that start a pause, so the search runs. Its 503
        // raises the count to 2 and replaces the old time 7 with the clock's, rather than settling
        // a negation.
        e->resolucoes.insert("xmf1:1", ResolucaoTmdb{"matrix::1999::", std::nullopt, std::nullopt, 1, 7});
        const TituloPtr t = filme(grupoFilme(1, "Matrix", 1999), OrdemFicha::antes, e);
        // The record asked first gave no id but its plot stays on the film.
        QCOMPARE(t->synopsis, QStringLiteral("Do painel."));
        const ResolucaoTmdb r = e->resolucoes.value("xmf1:1");
        QCOMPARE(r.tentativas, 2);
        QCOMPARE(r.ultimaTentativa, std::optional<qint64>(relogio_.agoraMs()));
    }

    void precisaDePesquisa_data() {
        QTest::addColumn<std::optional<qint64>>("idListagem");
        QTest::addColumn<std::optional<ResolucaoTmdb>>("resolucao");
        QTest::addColumn<bool>("esperado");
        // Must equal the time passed to precisaPesquisa in the test body, since the pause rows are
        // measured back from it.
        const qint64 agora = 1'000'000'000'000;
        QTest::newRow("sem resolução") << std::optional<qint64>() << std::optional<ResolucaoTmdb>() << true;
        QTest::newRow("id da listagem") << std::optional<qint64>(5) << std::optional<ResolucaoTmdb>() << false;
        QTest::newRow("outra assinatura")
            << std::optional<qint64>() << std::optional(ResolucaoTmdb{"x::2000::", 1, {}, 0, {}}) << true;
        QTest::newRow("resolvida") << std::optional<qint64>() << std::optional(ResolucaoTmdb{"x::1999::", 1, {}, 0, {}})
                                   << false;
        QTest::newRow("negação") << std::optional<qint64>()
                                 << std::optional(ResolucaoTmdb{"x::1999::", {}, {}, 0, agora}) << false;
        // The same empty id as the negation row, but two failed attempts mean the question is
        // still open, and fewer than three bring no pause.
        QTest::newRow("falhou") << std::optional<qint64>() << std::optional(ResolucaoTmdb{"x::1999::", {}, {}, 2, agora})
                                << true;
        QTest::newRow("em pausa") << std::optional<qint64>()
                                  << std::optional(ResolucaoTmdb{"x::1999::", {}, {}, 3, agora - 1000}) << false;
        // 86'400'000 ms is exactly 24 hours, so the search is due again at the limit, whereas the
        // row above is only one second into its pause.
        QTest::newRow("pausa acabou")
            << std::optional<qint64>() << std::optional(ResolucaoTmdb{"x::1999::", {}, {}, 3, agora - 86'400'000}) << true;
    }
    void precisaDePesquisa() {
        QFETCH(std::optional<qint64>, idListagem);
        QFETCH(std::optional<ResolucaoTmdb>, resolucao);
        QFETCH(bool, esperado);
        // The name is trimmed and lowercased before comparing: " X " with 1999 gives "x::1999::",
        // the signature used in the rows that match.
        QCOMPARE(precisaPesquisa(" X ", 1999, idListagem, resolucao, 1'000'000'000'000), esperado);
    }
};

// Runs with an event loop, which the network requests need, but without a graphical display.
QTEST_GUILESS_MAIN(TesteCorrespondenciaGrupos)
#include "teste_correspondencia_grupos.moc"
