// Titles built from a listing group and its TMDB record, and the emptiness
// test of a stored resolution.
#include "catalogue/listagem_fonte.h"
#include "catalogue/resolucao_tmdb.h"
#include "catalogue/titulo.h"
#include "cliente_fonte_teste.h"

#include <QTest>

using namespace zuna;

namespace {

// A fixed time, so a test can tell that `addedAt` was carried over and not set anew.
const QDateTime kAgora = QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00Z"), Qt::ISODate);

// Copies made here share extension and icon and differ in source, stream and name, so the quality
// written in the name is what can rank them.
FilmeListagem filme(const char *fonte, qint64 stream, const char *nome) {
    FilmeListagem f;
    f.idFonte = QString::fromLatin1(fonte);
    f.streamId = stream;
    f.nome = QString::fromUtf8(nome);
    f.extensao = QStringLiteral("mkv");
    f.icone = QStringLiteral("http://painel/capa.jpg");
    return f;
}

// A record with every field that the tests check filled in. Tests that need a gap clear single
// fields on their own copy.
FichaTmdb ficha() {
    FichaTmdb f;
    f.id = 603;
    f.titulo = QStringLiteral("Matrix");
    f.tituloOriginal = QStringLiteral("The Matrix");
    f.ano = 1999;
    f.data = QStringLiteral("1999-03-30");
    f.sinopse = QStringLiteral("Neo descobre a verdade.");
    f.poster = QStringLiteral("https://img/t/p/w500/p.jpg");
    f.backdrop = QStringLiteral("https://img/t/p/w1280/b.jpg");
    f.logo = QStringLiteral("https://img/t/p/w500/l.png");
    f.avaliacao = 8.2;
    f.popularidade = 92.6;
    f.generos = {QStringLiteral("Ação")};
    f.duracao = QStringLiteral("2h 16m");
    // The same two credits fill three lists: the actor in `elenco`, the director in
    // `realizadores`, and both in `pessoas`.
    const CreditoTmdb keanu{QStringLiteral("keanu-reeves"), InfoPessoa{"Keanu Reeves", "Neo", ""}};
    const CreditoTmdb lana{QStringLiteral("lana-wachowski"), InfoPessoa{"Lana Wachowski", "Realizador", ""}};
    f.elenco = {keanu};
    f.realizadores = {lana};
    f.pessoas = {keanu, lana};
    f.pais = QStringLiteral("US");
    f.plataformas = {PlataformaStreaming{QStringLiteral("Netflix"), std::nullopt}};
    f.colecao = ColecaoTitulo{2344, QStringLiteral("Matrix - Coleção")};
    f.classificacao = QStringLiteral("M/16");
    f.trailer = QStringLiteral("https://www.youtube.com/watch?v=x");
    f.recomendados = {604};
    f.semelhantes = {605};
    return f;
}

// The fields that films and series take from the record in the same way. Poster, synopsis and year
// are left to the callers, since their fallbacks need separate checks. A failed comparison leaves
// this function only; the calling test runs on.
void verificarCamposDaFicha(const Titulo &t) {
    QCOMPARE(t.title, QStringLiteral("Matrix"));
    QCOMPARE(t.detalhes().originalTitle, QStringLiteral("The Matrix"));
    QCOMPARE(t.genres, QStringList{QStringLiteral("Ação")});
    QCOMPARE(t.rating, 8.2);
    QCOMPARE(t.popularity, 92.6);
    QCOMPARE(t.detalhes().duration, QStringLiteral("2h 16m"));
    QCOMPARE(t.detalhes().cert, QStringLiteral("M/16"));
    QCOMPARE(t.backdrop, QStringLiteral("https://img/t/p/w1280/b.jpg"));
    QCOMPARE(t.detalhes().logo, QStringLiteral("https://img/t/p/w500/l.png"));
    // `cast` holds the actor first and then the director, while the two lists checked below keep
    // them apart.
    QCOMPARE(t.detalhes().cast, (QStringList{"keanu-reeves", "lana-wachowski"}));
    QCOMPARE(t.detalhes().realizadores, QStringList{"lana-wachowski"});
    QCOMPARE(t.detalhes().atores, QStringList{"keanu-reeves"});
    QCOMPARE(t.tmdbId, 603);
    QCOMPARE(t.detalhes().releaseDate, QStringLiteral("1999-03-30"));
    QCOMPARE(t.detalhes().collection, (ColecaoTitulo{2344, QStringLiteral("Matrix - Coleção")}));
    QCOMPARE(t.detalhes().trailer, QStringLiteral("https://www.youtube.com/watch?v=x"));
    QCOMPARE(t.detalhes().country, QStringLiteral("US"));
    QCOMPARE(t.detalhes().providers.size(), 1);
    QCOMPARE(t.detalhes().recomendadosTmdbIds, QList<qint64>{604});
    QCOMPARE(t.detalhes().semelhantesTmdbIds, QList<qint64>{605});
}

} // namespace

class TesteTitulosTmdb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filmeComFicha() {
        // The 720p copy is listed first on purpose, so the order expected later can't come from
        // the group's own order.
        GrupoFilmes g{QStringLiteral("matrix::1999"),
                      QStringLiteral("Matrix"),
                      1999,
                      QStringLiteral("Ficção"),
                      {filme("a", 1, "Matrix.1999.720p"), filme("b", 2, "Matrix.1999.2160p.REMUX")}};
        // Both sources need a client here: with no client for any entry, no title is made.
        ClientesPorFonte clientes{
            {"a", std::make_shared<teste::ClienteEnderecos>(QStringLiteral("http://a"))},
            {"b", std::make_shared<teste::ClienteEnderecos>(QStringLiteral("http://b"))}};
        // The title as it stood before the record arrived. Its id and date must survive, while its
        // poster and synopsis give way to the record's.
        Titulo existente;
        existente.id = QStringLiteral("id-antigo");
        existente.addedAt = kAgora;
        existente.poster = QStringLiteral("http://painel/antigo.jpg");
        existente.synopsis = QStringLiteral("Texto do painel");

        const TituloPtr t = Titulo::criarFilmeComFicha(existente, g, clientes, ficha());
        QVERIFY(t);
        verificarCamposDaFicha(*t);
        QCOMPARE(t->tipo, TipoTitulo::filme);
        // The old id stays, so whatever refers to the title by id still finds it.
        QCOMPARE(t->id, QStringLiteral("id-antigo"));
        QCOMPARE(t->addedAt, kAgora);
        QCOMPARE(t->year, 1999);
        QCOMPARE(t->poster, QStringLiteral("https://img/t/p/w500/p.jpg"));
        QCOMPARE(t->synopsis, QStringLiteral("Neo descobre a verdade."));
        // Sources as the base film: best copy first; group fields kept.
        QCOMPARE(t->fontesRotulos, (QStringList{"Matrix.1999.2160p.REMUX", "Matrix.1999.720p"}));
        // Origins are reordered together with the labels, so position 0 of both lists describes
        // the same copy, the one from b.
        QCOMPARE(t->fontesOrigem, (QStringList{"b", "a"}));
        QCOMPARE(t->sources, 2);
        // The category comes from the group, although the record brings a genre of its own,
        // "Ação".
        QCOMPARE(t->category, QStringLiteral("Ficção"));
        QCOMPARE(t->chaveDedupe, QStringLiteral("matrix::1999"));
        QVERIFY(t->seriesFontes().isEmpty() && t->seriesIds().isEmpty());

        // No TMDB poster keeps the panel's; an empty TMDB synopsis replaces the
        // panel's; no TMDB year falls back to the group's, then 0.
        FichaTmdb semPoster = ficha();
        semPoster.poster.clear();
        semPoster.sinopse.clear();
        semPoster.ano.reset();
        const TituloPtr u = Titulo::criarFilmeComFicha(existente, g, clientes, semPoster);
        QCOMPARE(u->poster, QStringLiteral("http://painel/antigo.jpg"));
        // A film loses the panel's text here, whereas a series in the same case keeps it.
        QCOMPARE(u->synopsis, QString());
        QCOMPARE(u->year, 1999);
        // With the year gone from the record and now from the group too, the title gets 0.
        g.ano.reset();
        QCOMPARE(Titulo::criarFilmeComFicha(existente, g, clientes, semPoster)->year, 0);

        // No entry with a client: no title, as for the base film.
        QVERIFY(!Titulo::criarFilmeComFicha(existente, g, {}, ficha()));
    }

    // A series takes its variants from the existing title and needs no clients, unlike a film,
    // whose copies are built from the group's entries.
    void serieComFicha() {
        GrupoSeries g{
            QStringLiteral("dark::2017"), QStringLiteral("Dark"), 2017, QStringLiteral("Séries"), {}};
        // Blank entries are enough, as their number alone is checked: it becomes `sources`, 3,
        // even though the existing title lists two variants.
        g.entradas.resize(3);
        Titulo existente;
        existente.id = QStringLiteral("xs:a:7");
        existente.tipo = TipoTitulo::serie;
        existente.addedAt = kAgora;
        existente.poster = QStringLiteral("http://painel/dark.jpg");
        existente.synopsis = QStringLiteral("Sinopse do painel");
        existente.alterarSeries().fontes = {QStringLiteral("a"), QStringLiteral("b")};
        existente.alterarSeries().ids = {7, 9};
        existente.alterarSeries().rotulos = {QStringLiteral("Dark"), QStringLiteral("Dark PT")};
        // A film's address, put here to show that it is not carried into a series title.
        existente.fontesUrl = {QStringLiteral("http://nao/deve/ficar")};

        const TituloPtr t = Titulo::criarSerieComFicha(existente, g, ficha());
        verificarCamposDaFicha(*t);
        QCOMPARE(t->tipo, TipoTitulo::serie);
        QCOMPARE(t->id, QStringLiteral("xs:a:7"));
        QCOMPARE(t->addedAt, kAgora);
        QCOMPARE(t->sources, 3);
        QCOMPARE(t->category, QStringLiteral("Séries"));
        QCOMPARE(t->chaveDedupe, QStringLiteral("dark::2017"));
        QCOMPARE(t->seriesFontes(), existente.seriesFontes());
        QCOMPARE(t->seriesIds(), existente.seriesIds());
        QCOMPARE(t->seriesRotulos(), existente.seriesRotulos());
        QVERIFY(t->fontesUrl.isEmpty() && t->fontesRotulos.isEmpty() && t->fontesOrigem.isEmpty());
        QCOMPARE(t->synopsis, QStringLiteral("Neo descobre a verdade."));

        FichaTmdb vazia = ficha();
        vazia.poster.clear();
        vazia.sinopse.clear();
        vazia.ano.reset();
        const TituloPtr u = Titulo::criarSerieComFicha(existente, g, vazia);
        QCOMPARE(u->poster, QStringLiteral("http://painel/dark.jpg"));
        // The panel's synopsis stays when the record has none, the opposite of the film's rule.
        QCOMPARE(u->synopsis, QStringLiteral("Sinopse do painel"));
        // The record's year was cleared, so the group's 2017 is used.
        QCOMPARE(u->year, 2017);
        // The title survives its own JSON form.
        QCOMPARE(Titulo::deJson(t->paraJson()), *t);
    }

    // Each row after the first sets a single mark, so a mark left out of the emptiness test makes
    // its own row fail.
    void resolucaoVazia_data() {
        QTest::addColumn<bool>("idDoGrupo");
        QTest::addColumn<bool>("tmdbId");
        QTest::addColumn<int>("tentativas");
        QTest::addColumn<bool>("ultima");
        QTest::addColumn<bool>("vazia");
        QTest::newRow("nada") << false << false << 0 << false << true;
        QTest::newRow("grupo com id") << true << false << 0 << false << false;
        QTest::newRow("resolvida") << false << true << 0 << false << false;
        // One attempt counts even without a result or a time.
        QTest::newRow("tentou") << false << false << 1 << false << false;
        QTest::newRow("negação") << false << false << 0 << true << false;
    }
    void resolucaoVazia() {
        QFETCH(bool, idDoGrupo);
        QFETCH(bool, tmdbId);
        QFETCH(int, tentativas);
        QFETCH(bool, ultima);
        QFETCH(bool, vazia);
        ResolucaoTmdb r;
        // Set in every row, the empty one included, so a signature alone does not make a
        // resolution worth keeping.
        r.assinatura = QStringLiteral("matrix::1999::");
        if (tmdbId) {
            r.tmdbId = 603;
        }
        r.tentativas = tentativas;
        if (ultima) {
            // What matters is that a time is set; its value is not compared.
            r.ultimaTentativa = 1714557600000;
        }
        // Stored details play no part.
        r.det = JsonTmdb::object();
        // The group's own id is not part of the resolution, so it is passed in; with one given,
        // even an otherwise blank resolution is not empty.
        QCOMPARE(r.estaVazia(idDoGrupo ? std::optional<qint64>(603) : std::nullopt), vazia);
    }
};

QTEST_GUILESS_MAIN(TesteTitulosTmdb)
#include "teste_titulos_tmdb.moc"
