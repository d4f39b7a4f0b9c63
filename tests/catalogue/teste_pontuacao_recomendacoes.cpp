// The personal lists' rules with a fixed clock and a fixed draw: affinity,
// recommendations, classics, the surprise pick, discovery and the kids filter.
#include "catalogue/pontuacao_recomendacoes.h"
#include "relogio_teste.h"

#include <QTest>

using namespace zuna;
using teste::RelogioTeste;

namespace {

// Input for titulo(), with defaults so that a test names just the fields it is about. Designated
// initialisers must follow declaration order, so moving a field here breaks the calls that use it.
struct Dados {
    QString id;
    TipoTitulo tipo = TipoTitulo::filme;
    QString nome;
    int ano = 2000;
    QStringList generos;
    double nota = 5;
    double popularidade = 0;
    QStringList elenco;
    QString duracao;
    QString cert;
    int fontes = 0;
    QDateTime adicionado;
    std::optional<qint64> tmdbId;
    QList<qint64> recomendados;
    QList<qint64> semelhantes;
};

// Fills a mutable Titulo, sets the details as one block, then freezes it behind a pointer to
// const. An empty name falls back to the id, which keeps unnamed titles from sharing a name when
// classics are compared by name.
TituloPtr titulo(const Dados &d) {
    Titulo t;
    t.id = d.id;
    t.tipo = d.tipo;
    t.title = d.nome.isEmpty() ? d.id : d.nome;
    t.year = d.ano;
    t.genres = d.generos;
    t.rating = d.nota;
    t.popularity = d.popularidade;
    t.sources = d.fontes;
    t.addedAt = d.adicionado;
    t.tmdbId = d.tmdbId;
    DetalhesTitulo det;
    det.cast = d.elenco;
    det.duration = d.duracao;
    det.cert = d.cert;
    det.recomendadosTmdbIds = d.recomendados;
    det.semelhantesTmdbIds = d.semelhantes;
    t.definirDetalhes(det);
    return std::make_shared<const Titulo>(std::move(t));
}

// A clock at a local wall time, whatever the machine's time zone.
RelogioTeste relogioLocal(int ano, int mes, int dia, int hora, int minuto = 0) {
    const QDateTime local(QDate(ano, mes, dia), QTime(hora, minuto), Qt::LocalTime);
    // The milliseconds are multiplied by 1000 because the test clock is built from microseconds.
    return RelogioTeste(local.toMSecsSinceEpoch() * 1000);
}

// Input order is kept, so comparing the result checks the ranking as well as which titles are
// present.
QStringList ids(const std::vector<TituloPtr> &lista) {
    QStringList r;
    for (const auto &t : lista) {
        r << t->id;
    }
    return r;
}

QStringList ids(const std::vector<Recomendacao> &lista) {
    QStringList r;
    for (const auto &rec : lista) {
        r << rec.titulo->id;
    }
    return r;
}

const QString kDrama = QStringLiteral("Drama");
const QString kTerror = QStringLiteral("Terror");
const QString kComedia = QStringLiteral("Comédia");

// Follows three people, likes Drama and is not interested in Terror. Comédia has no entry and so
// counts as neutral: it neither adds nor removes points.
RetratoGosto gostoBase() {
    RetratoGosto g;
    g.pessoasSeguidas = {QStringLiteral("ana"), QStringLiteral("rui"), QStringLiteral("sem-info")};
    g.generos = {{kDrama, PreferenciaGenero::gosto}, {kTerror, PreferenciaGenero::naoTenhoInteresse}};
    return g;
}

// Keyed by the same strings the casts use; the display name is what appears in a reason.
// "sem-info" is followed in gostoBase() but has no entry here, which exercises the fallback to the
// key.
const InfoPessoasPorChave kPessoas{{QStringLiteral("ana"), InfoPessoa{QStringLiteral("Ana Lima"), {}, {}}},
                                   {QStringLiteral("rui"), InfoPessoa{QStringLiteral("Rui Sá"), {}, {}}}};

// An age of nullopt means no age limit. The second argument decides what happens to titles whose
// certificate is missing or not recognised.
Perfil perfilKids(std::optional<int> idade, bool semClassificacao) {
    Perfil p;
    p.id = QStringLiteral("k1");
    p.tipo = TipoPerfil::kids;
    p.idadeMax = idade;
    p.permitirSemClassificacao = semClassificacao;
    return p;
}

} // namespace

// The data-driven tests pin single scores and thresholds, while the others build small catalogues
// whose expected order follows from those scores. Clock and draw are passed in as arguments, so
// hour, year and picked index are chosen by each test.
class TestePontuacaoRecomendacoes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void afinidade_data() {
        QTest::addColumn<QStringList>("elenco");
        QTest::addColumn<QStringList>("generos");
        QTest::addColumn<int>("semelhancas");
        QTest::addColumn<int>("pontos");
        QTest::addColumn<QString>("motivo");

        // 5 for rui, 5 for ana, 2 for Drama and −4 for Terror make 8. The reason names rui because
        // he comes before ana in the cast; "zé" is not followed.
        QTest::newRow("dois seguidos, gosto e sem interesse")
            << QStringList{"zé", "rui", "ana"} << QStringList{kTerror, kDrama} << 0 << 8 << "Porque segue Rui Sá";
        QTest::newRow("pessoa sem informação: a chave")
            << QStringList{"sem-info"} << QStringList{} << 0 << 5 << "Porque segue sem-info";
        // Comédia comes first but is neutral, so the reason names Drama, the genre that brought
        // the 2 points.
        QTest::newRow("um género de que gosta")
            << QStringList{} << QStringList{kComedia, kDrama} << 0 << 2 << "Porque gosta de Drama";
        // −4 for Terror plus 3 for similarity gives −1. A reason is still given with a negative
        // total, and it comes from the similarity, not from the disliked genre.
        QTest::newRow("sem interesse com semelhança")
            << QStringList{} << QStringList{kTerror} << 3 << -1 << "Parecido com o que já viu";
        QTest::newRow("só semelhança") << QStringList{} << QStringList{kComedia} << 3 << 3
                                       << "Parecido com o que já viu";
        QTest::newRow("nada") << QStringList{"zé"} << QStringList{kComedia} << 0 << 0 << QString();
    }
    void afinidade() {
        QFETCH(QStringList, elenco);
        QFETCH(QStringList, generos);
        QFETCH(int, semelhancas);
        QFETCH(int, pontos);
        QFETCH(QString, motivo);
        const auto g = gostoBase();
        const auto t = titulo({.id = "t", .generos = generos, .elenco = elenco});
        const Afinidade a = pontuarAfinidade(*t, g.generos, kPessoas, g.pessoasSeguidas, semelhancas);
        QCOMPARE(a.pontos, pontos);
        QCOMPARE(a.motivo.value_or(QString()), motivo);
        // value_or above turns a missing reason into an empty string, so this second check is what
        // tells "no reason" from "empty reason".
        QCOMPARE(a.motivo.has_value(), !motivo.isEmpty());
    }

    void recomendacoesFiltramEOrdenam() {
        const auto g = [] {
            auto r = gostoBase();
            r.titulosNaoGosto = {QStringLiteral("detestado")};
            return r;
        }();
        const std::vector<TituloPtr> titulos{
            titulo({.id = "drama-baixo", .generos = {kDrama}, .nota = 6}),
            titulo({.id = "drama-alto", .generos = {kDrama}, .nota = 9}),
            titulo({.id = "seguido", .nota = 1, .elenco = {"ana"}}),
            titulo({.id = "terror", .generos = {kTerror, kDrama}}), // 2 − 4: dropped
            titulo({.id = "neutro", .generos = {kComedia}}),        // 0: dropped
            titulo({.id = "excluido", .generos = {kDrama}}),
            titulo({.id = "detestado", .elenco = {"rui"}}),
        };
        // "seguido" leads with 5 points despite its rating of 1; the two dramas tie at 2 and are
        // ordered by rating, 9 before 6. "excluido" would score 2 and "detestado" 5, so their
        // absence comes from the exclusions and not from a low score.
        const auto r = recomendarTitulos(titulos, {QStringLiteral("excluido")}, kPessoas, g, {});
        QCOMPARE(ids(r), (QStringList{"seguido", "drama-alto", "drama-baixo"}));
        QCOMPARE(r.front().motivo, QStringLiteral("Porque segue Ana Lima"));
        QCOMPARE(r.front().pontos, 5);
        QCOMPARE(r.back().motivo, QStringLiteral("Porque gosta de Drama"));
    }

    void recomendacoesPorSemelhanca() {
        const std::vector<TituloPtr> titulos{
            // Watched: lists 11 as recommended and similar, 12 once, and 10 (itself watched).
            titulo({.id = "visto", .tmdbId = 10, .recomendados = {11, 12, 10}, .semelhantes = {11}}),
            titulo({.id = "dois", .nota = 1, .tmdbId = 11}),
            titulo({.id = "um", .nota = 9, .tmdbId = 12}),
            titulo({.id = "outro", .tmdbId = 13}),
        };
        const RetratoGosto vazio;
        // With an empty taste the points come from similarity alone: 11 appears in both lists of
        // "visto" and gets 2, 12 appears once and gets 1. Points go before rating, so "dois" rated
        // 1 precedes "um" rated 9. "visto" lists its own id, 10, yet is not recommended, and 13 is
        // in no list.
        const auto r = recomendarTitulos(titulos, {}, kPessoas, vazio, {QStringLiteral("visto")});
        QCOMPARE(ids(r), (QStringList{"dois", "um"}));
        QCOMPARE(r[0].pontos, 2);
        QCOMPARE(r[1].pontos, 1);
        QCOMPARE(r[0].motivo, QStringLiteral("Parecido com o que já viu"));

        // Nothing watched: no similarity at all, so nothing to recommend.
        QVERIFY(recomendarTitulos(titulos, {}, kPessoas, vazio, {}).empty());

        // Maps given by the caller are the ones read.
        const QHash<QString, TituloPtr> porId{{QStringLiteral("visto"), titulos[0]}};
        // This map knows 12 but not 11. Had the function built its own map from the titles, "dois"
        // would be returned too.
        const QHash<qint64, TituloPtr> porTmdb{{12, titulos[2]}};
        // The maps are passed by address, so they must stay alive for the whole call.
        const auto dados = recomendarTitulos(titulos, {}, kPessoas, vazio, {QStringLiteral("visto")},
                                             {.porId = &porId, .porTmdbId = &porTmdb});
        QCOMPARE(ids(dados), QStringList{"um"});
    }

    void classicos_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("anosAtras");
        QTest::addColumn<double>("nota");
        QTest::addColumn<bool>("entra");

        // The type travels through the table as an int and is cast back to TipoTitulo in the test
        // body.
        const int filme = static_cast<int>(TipoTitulo::filme), serie = static_cast<int>(TipoTitulo::serie);
        // A film needs 16 years and a series 25; each limit is tested with the year just below it.
        // The lowest rating that enters is 6.5, inclusive.
        QTest::newRow("filme de 16 anos") << filme << 16 << 7.0 << true;
        QTest::newRow("filme de 15 anos") << filme << 15 << 7.0 << false;
        QTest::newRow("série de 25 anos") << serie << 25 << 7.0 << true;
        QTest::newRow("série de 24 anos") << serie << 24 << 7.0 << false;
        QTest::newRow("nota 6.49") << filme << 40 << 6.49 << false;
        QTest::newRow("nota 6.5") << filme << 40 << 6.5 << true;
        // 2026 − 2026 gives year 0, which stands for an unknown year. Taken as a real year it
        // would be 2026 years old and pass with its rating of 9.
        QTest::newRow("ano desconhecido") << filme << 2026 << 9.0 << false;
    }
    void classicos() {
        QFETCH(int, tipo);
        QFETCH(int, anosAtras);
        QFETCH(double, nota);
        QFETCH(bool, entra);
        // Early on New Year's Day, local time: the year is already 2026 here.
        const auto relogio = relogioLocal(2026, 1, 1, 0, 30);
        const auto t =
            titulo({.id = "c", .tipo = static_cast<TipoTitulo>(tipo), .ano = 2026 - anosAtras, .nota = nota});
        const auto r = escolherClassicos({t}, kPessoas, {}, relogio);
        QCOMPARE(r.size(), std::size_t{entra ? 1u : 0u});
    }

    void classicosOrdenamESemRepeticoes() {
        const auto relogio = relogioLocal(2026, 6, 15, 12);
        const auto g = gostoBase();
        // "copia" and "original" share TMDB id 1, and the less popular one is listed first, so
        // keeping the first one met would leave the wrong title. "nome-a" and "nome-b" match once
        // trimmed and lower-cased, but the series keeps its place because the type is part of the
        // comparison.
        const std::vector<TituloPtr> titulos{
            titulo({.id = "popular", .ano = 1990, .nota = 7, .popularidade = 99}),
            // Same work as "popular" by TMDB id, less popular: dropped.
            titulo({.id = "copia", .ano = 1990, .nota = 7, .popularidade = 9, .tmdbId = 1}),
            titulo({.id = "original", .ano = 1990, .nota = 7, .popularidade = 10, .tmdbId = 1}),
            // Same name but for case and blanks, no TMDB id: one stays.
            titulo({.id = "nome-a", .nome = "  O Padrinho ", .ano = 1972, .nota = 9, .popularidade = 50}),
            titulo({.id = "nome-b", .nome = "o padrinho", .ano = 1972, .nota = 9, .popularidade = 40}),
            // A series with the same name is another work.
            titulo({.id = "serie", .tipo = TipoTitulo::serie, .nome = "o padrinho", .ano = 1990, .nota = 7}),
            // Affinity held at −12: two uninteresting genres are −8 × 3 = −24.
            titulo({.id = "sem-interesse", .ano = 1990, .generos = {kTerror, kTerror}, .nota = 7,
                    .popularidade = 99}),
            // Affinity 10 × 3 held at 12.
            titulo({.id = "seguido", .ano = 1990, .nota = 7, .elenco = {"ana", "rui"}}),
        };
        // The score is 20·log10(1 + popularity) + 2 × rating + 3 × affinity, with the affinity
        // part held between −12 and 12. Eight titles go in and the two repeats drop out, leaving
        // six.
        const auto r = escolherClassicos(titulos, kPessoas, g, relogio);
        // popular 20·log10(100) + 14 = 54; nome-a 20·log10(51) + 18 ≈ 52.2; sem-interesse 54 − 12 = 42;
        // original 20·log10(11) + 14 ≈ 34.8; seguido 14 + 12 = 26; serie 14.
        QCOMPARE(ids(r), (QStringList{"popular", "nome-a", "sem-interesse", "original", "seguido", "serie"}));
    }

    void surpresaPontos_data() {
        QTest::addColumn<int>("hora");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("duracao");
        QTest::addColumn<int>("diasAtras");
        QTest::addColumn<int>("fontes");
        QTest::addColumn<double>("pontos");

        const int filme = static_cast<int>(TipoTitulo::filme), serie = static_cast<int>(TipoTitulo::serie);
        // Base: rating 5, added long ago, no sources.
        QTest::newRow("23h, 141 min") << 23 << filme << "2h 21min" << 400 << 0 << 1.0;
        // 140 minutes is still accepted at night; from 141 a film loses 4 points, as in 5 − 4 = 1.
        // The rows with 22h, 23h and 5h count as night, 6h as day.
        QTest::newRow("23h, 140 min") << 23 << filme << "2h 20min" << 400 << 0 << 5.0;
        // The same length written in plain minutes must give the same penalty as "2h 21min".
        QTest::newRow("22h, 141 min") << 22 << filme << "141 min" << 400 << 0 << 1.0;
        QTest::newRow("5h, 141 min") << 5 << filme << "2h 21min" << 400 << 0 << 1.0;
        QTest::newRow("6h, 141 min") << 6 << filme << "2h 21min" << 400 << 0 << 5.0;
        // The night penalty is for films; a series of the same length keeps its 5 points.
        QTest::newRow("23h, série longa") << 23 << serie << "2h 21min" << 400 << 0 << 5.0;
        // A recent title gains 3 × (1 − days/30): 15 days give 1.5, today gives 3, and 30 days
        // give 0.
        QTest::newRow("15 dias: 1,5") << 12 << filme << QString() << 15 << 0 << 6.5;
        QTest::newRow("hoje: 3") << 12 << filme << QString() << 0 << 0 << 8.0;
        QTest::newRow("30 dias: nada") << 12 << filme << QString() << 30 << 0 << 5.0;
        // A date ahead of the clock gets no bonus. Without that limit, −2 days would give more
        // than the 3 points of a title added today.
        QTest::newRow("no futuro: nada") << 12 << filme << QString() << -2 << 0 << 5.0;
        QTest::newRow("3 fontes") << 12 << filme << QString() << 400 << 3 << 6.5;
        // Each source is worth 0.5, up to four of them: 3 sources give 1.5, while 9 give 2 and not
        // 4.5.
        QTest::newRow("9 fontes contam 4") << 12 << filme << QString() << 400 << 9 << 7.0;
    }
    void surpresaPontos() {
        QFETCH(int, hora);
        QFETCH(int, tipo);
        QFETCH(QString, duracao);
        QFETCH(int, diasAtras);
        QFETCH(int, fontes);
        QFETCH(double, pontos);
        const auto relogio = relogioLocal(2026, 3, 10, hora);
        const QDateTime agora = relogio.agora();
        // The added date is counted back from the same instant passed to pontuarSurpresa, so the
        // age in days does not depend on when the test runs.
        const auto t = titulo({.id = "s", .tipo = static_cast<TipoTitulo>(tipo), .duracao = duracao,
                               .fontes = fontes, .adicionado = agora.addDays(-diasAtras)});
        // With no titles and no history the profile carries just the hour, so taste adds nothing
        // to the score.
        const PerfilGosto gosto = PerfilGosto::criar({}, {}, relogio);
        QCOMPARE(gosto.hora, hora);
        QCOMPARE(pontuarSurpresa(*t, gosto, agora), pontos);
    }

    void surpresaDeNoite() {
        // A long film rated 8 beats a 140-minute one rated 5 by day, and loses by night.
        const std::vector<TituloPtr> titulos{
            titulo({.id = "longo", .nota = 8, .duracao = "2h 21min"}),
            titulo({.id = "certo", .nota = 5, .duracao = "2h 20min"}),
        };
        // Starts at −1, a count the draw cannot receive, so the check for 2 also proves that the
        // draw was called.
        qsizetype limite = -1;
        // A draw receives the number of candidates and returns an index below it. Index 0 takes
        // the best-scored title, which makes the pick show the ranking.
        const SorteadorIndice primeiro = [&limite](qsizetype n) {
            limite = n;
            return qsizetype{0};
        };
        // At 23h "longo" is worth 8 − 4 = 4 against 5 for "certo". At 6h the penalty is gone and
        // it wins with 8.
        QCOMPARE(escolherTituloSurpresa(titulos, {}, {}, relogioLocal(2026, 3, 10, 23), primeiro)->id,
                 QStringLiteral("certo"));
        QCOMPARE(limite, 2);
        QCOMPARE(escolherTituloSurpresa(titulos, {}, {}, relogioLocal(2026, 3, 10, 6), primeiro)->id,
                 QStringLiteral("longo"));
    }

    void surpresaGostoECandidatos() {
        const auto relogio = relogioLocal(2026, 3, 10, 12);
        std::vector<TituloPtr> titulos{
            titulo({.id = "visto", .generos = {kDrama, kComedia}, .elenco = {"ana"}}),
            titulo({.id = "em-curso", .generos = {kDrama}}),
            titulo({.id = "sorteado", .generos = {kDrama}, .nota = 10}),
        };
        // Twenty plain candidates rated 0…1.9, and two that share the taste.
        for (int i = 0; i < 20; ++i) {
            titulos.push_back(titulo({.id = QStringLiteral("c%1").arg(i), .nota = i / 10.0}));
        }
        titulos.push_back(titulo({.id = "mesmo-genero", .generos = {kDrama}, .nota = 0}));
        titulos.push_back(titulo({.id = "mesma-pessoa", .nota = 0, .elenco = {"ana"}}));

        // These ids form the taste: they feed the profile and are themselves left out of the pick.
        // "fora" matches no title and must simply add nothing.
        const QSet<QString> gosto{QStringLiteral("visto"), QStringLiteral("em-curso"), QStringLiteral("fora")};
        const PerfilGosto perfil = PerfilGosto::criar(titulos, gosto, relogio);
        // Genres are counted per title: both taste titles have drama, one has comedy. The counts
        // weigh in the score, whereas people are kept as a set.
        QCOMPARE(perfil.generos.value(kDrama), 2);
        QCOMPARE(perfil.generos.value(kComedia), 1);
        QCOMPARE(perfil.pessoas, QSet<QString>{QStringLiteral("ana")});

        QStringList vistos;
        qsizetype limite = -1;
        // Of 25 titles, two are taste and one was already drawn, leaving 22 candidates, of which
        // the draw sees the best 15. Indices 0, 1 and 14 are the first two and the last of those.
        // The plain ones start at index 2 with "c19", so index 14 is "c7".
        for (const qsizetype indice : {0, 1, 14}) {
            const TituloPtr t = escolherTituloSurpresa(titulos, {QStringLiteral("sorteado")}, gosto, relogio,
                                                       [&](qsizetype n) {
                                                           limite = n;
                                                           return indice;
                                                       });
            QVERIFY(t);
            vistos << t->id;
        }
        QCOMPARE(limite, 15);
        // 3 × 2 for drama, then 4 for the person, then the 13th best plain candidate.
        QCOMPARE(vistos, (QStringList{"mesmo-genero", "mesma-pessoa", "c7"}));

        // Everything is taste or drawn: nothing to pick.
        QStringList todos;
        for (const auto &t : titulos) {
            todos << t->id;
        }
        // An empty result is a null pointer, returned even though the draw would answer 0.
        QVERIFY(!escolherTituloSurpresa(titulos, todos, {}, relogio, [](qsizetype) { return qsizetype{0}; }));
        // The system's draw stays among the candidates.
        const TituloPtr sorte = escolherTituloSurpresa(titulos, todos.mid(3), gosto, relogio);
        QVERIFY(sorte);
        QCOMPARE(sorte->id, QStringLiteral("sorteado"));
    }

    void descoberta() {
        const std::vector<TituloPtr> titulos{
            titulo({.id = "drama", .generos = {kComedia, kDrama}, .nota = 9}),
            titulo({.id = "seguido", .nota = 9, .elenco = {"rui"}}),
            titulo({.id = "comedia", .generos = {kComedia}, .nota = 6}),
            titulo({.id = "terror", .generos = {kTerror}, .nota = 8, .cert = "PG-13"}),
            titulo({.id = "excluido", .nota = 9}),
            titulo({.id = "detestado", .nota = 9}),
        };
        auto g = gostoBase();
        g.titulosNaoGosto = {QStringLiteral("detestado")};
        // Discovery keeps what lies outside the taste: "drama" goes for its second genre,
        // "seguido" for its cast. A genre without interest does not exclude, so "terror" stays and
        // leads by rating, 8 over 6. The excluded and disliked titles are rated 9 and would come
        // first if let through.
        QCOMPARE(ids(descobrirTitulos(titulos, {QStringLiteral("excluido")}, std::nullopt, g)),
                 (QStringList{"terror", "comedia"}));
        // PG-13 is too high for 12 years, so "terror" drops out. "comedia" has no certificate and
        // stays because the profile accepts unclassified titles.
        QCOMPARE(ids(descobrirTitulos(titulos, {QStringLiteral("excluido")}, perfilKids(12, true), g)),
                 QStringList{"comedia"});

        // No liked genre and nobody followed: nothing to discover.
        RetratoGosto semGostos;
        // A genre marked as not interesting does not count as a known taste, so there is nothing
        // to discover away from.
        semGostos.generos = {{kTerror, PreferenciaGenero::naoTenhoInteresse}};
        QVERIFY(descobrirTitulos(titulos, {}, std::nullopt, semGostos).empty());
    }

    void filtroKids_data() {
        QTest::addColumn<QString>("cert");
        QTest::addColumn<bool>("comPerfil");
        QTest::addColumn<int>("idade"); // −1: no age limit
        QTest::addColumn<bool>("semClassificacao");
        QTest::addColumn<bool>("permitido");

        // Accepting unclassified titles does not help here: PG-13 is a known certificate and is
        // judged by age alone.
        QTest::newRow("PG-13 para 12 anos") << "PG-13" << true << 12 << true << false;
        QTest::newRow("PG-13 para 13 anos") << "PG-13" << true << 13 << false << true;
        QTest::newRow("PG para 12 anos") << "PG" << true << 12 << false << true;
        QTest::newRow("sem classificação, permitida") << "" << true << 12 << true << true;
        QTest::newRow("sem classificação, recusada") << "" << true << 12 << false << false;
        // A code that is not recognised is treated like a missing one, so the flag decides.
        QTest::newRow("código desconhecido, recusado") << "??" << true << 12 << false << false;
        // Without an age limit even NC-17 passes, although the profile is a kids one.
        QTest::newRow("perfil sem limite") << "NC-17" << true << -1 << false << true;
        // The age of 6 is not used: the test builds no profile for this row, and without a profile
        // nothing is filtered.
        QTest::newRow("sem perfil") << "NC-17" << false << 6 << false << true;
    }
    void filtroKids() {
        QFETCH(QString, cert);
        QFETCH(bool, comPerfil);
        QFETCH(int, idade);
        QFETCH(bool, semClassificacao);
        QFETCH(bool, permitido);
        const auto t = titulo({.id = "k", .generos = {kDrama}, .cert = cert});
        // Stays nullopt when the row has no profile, which is a different case from a profile
        // without an age limit.
        std::optional<Perfil> perfil;
        if (comPerfil) {
            perfil = perfilKids(idade >= 0 ? std::optional<int>(idade) : std::nullopt, semClassificacao);
        }
        QCOMPARE(t->permitidoParaPerfil(perfil), permitido);
        // Recommendations and discovery apply it the same way.
        RetratoGosto g;
        g.generos = {{kDrama, PreferenciaGenero::gosto}};
        // Liking Drama gives the title 2 points, enough to be recommended, so the profile is what
        // decides whether it appears.
        const auto r = recomendarTitulos({t}, {}, {}, g, {}, {.perfil = perfil});
        QCOMPARE(r.size(), std::size_t{permitido ? 1u : 0u});
        RetratoGosto outro;
        // Discovery needs the opposite taste: with Drama liked the title would be left out as
        // already familiar, whatever the profile says. Liking Comédia leaves the filter as the
        // deciding rule.
        outro.generos = {{kComedia, PreferenciaGenero::gosto}};
        QCOMPARE(descobrirTitulos({t}, {}, perfil, outro).size(), std::size_t{permitido ? 1u : 0u});
    }

    void motivoDestaque() {
        // The text form carries the type name as a prefix, while valorDeNome below takes the bare
        // name. An unknown name gives no value instead of a default.
        QCOMPARE(textoValor(MotivoDestaque::novoEpisodio), QStringLiteral("MotivoDestaque.novoEpisodio"));
        QVERIFY(valorDeNome<MotivoDestaque>(QStringLiteral("listaEspera")) == MotivoDestaque::listaEspera);
        QVERIFY(!valorDeNome<MotivoDestaque>(QStringLiteral("outro")));
    }
};

QTEST_GUILESS_MAIN(TestePontuacaoRecomendacoes)
#include "teste_pontuacao_recomendacoes.moc"
