// Fusion of titles sharing a TMDB id, and the merged view and queries screens
// read from the controller.
#include "aguardar.h"
#include "ambiente_teste.h"
#include "catalogue/controlador_catalogo.h"
#include "catalogue/fusao_titulos.h"
#include "catalogue/identificadores.h"
#include "catalogue/lista_titulos_fundidos.h"
#include "core/definicoes.h"
#include "core/fila_gravacoes.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuna;

namespace {

// Input for titulo(), filled by position in braces, so the field order is part of every call.
// Several neighbouring fields are strings, and swapping two of them would still compile. The
// defaults let a call stop after the source, as most film rows do.
struct Novo {
    QString id;
    QString nome;
    std::optional<qint64> tmdb;
    std::optional<QString> chave; // dedupe key
    QString fonte;                // one address from this source
    TipoTitulo tipo = TipoTitulo::filme;
    std::optional<QString> estreia;
    // Empty means the title's name serves as the label of its source.
    QString rotulo;
};

// Turns an id without a panel number into 0, so a series built by titulo() gets one entry in its
// id list whatever the id looks like.
qint64 idPainelDoIdOu(const QString &id) {
    return idPainelDoId(id).value_or(0);
}

// Builds a title with at most one source. A series keeps it in the series lists and a film in the
// address lists. With an empty source neither is filled and the source count keeps its initial
// value.
TituloPtr titulo(const Novo &n) {
    auto t = std::make_shared<Titulo>();
    t->id = n.id;
    t->title = n.nome;
    t->tipo = n.tipo;
    t->tmdbId = n.tmdb;
    t->chaveDedupe = n.chave;
    t->alterarDetalhes().releaseDate = n.estreia;
    if (!n.fonte.isEmpty()) {
        if (n.tipo == TipoTitulo::serie) {
            // Sources, ids and labels are parallel lists: entry i of each describes the same
            // source, so the three are set together with one entry each.
            t->alterarSeries().fontes = {n.fonte};
            t->alterarSeries().ids = {idPainelDoIdOu(n.id)};
            t->alterarSeries().rotulos = {n.rotulo.isEmpty() ? n.nome : n.rotulo};
        } else {
            // The source becomes the host and the title's id goes into the path, so films with
            // different ids get different addresses. A test that needs a shared address has to add
            // it by hand.
            t->fontesUrl = {QStringLiteral("http://%1/movie/%2.mp4").arg(n.fonte, n.id)};
            t->fontesRotulos = {n.rotulo.isEmpty() ? n.nome : n.rotulo};
            t->fontesOrigem = {n.fonte};
        }
        t->sources = 1;
    }
    // A fixed date makes titles equal in age unless a test changes it, as
    // fundidoJuntaFontesSemRepetir does to see which date survives.
    t->addedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    return t;
}

QStringList ids(const std::vector<TituloPtr> &lista) {
    QStringList r;
    for (const auto &t : lista) {
        r << t->id;
    }
    return r;
}

QStringList ids(const ListaTitulos &lista) {
    return ids(*lista);
}

// An in-use test that answers no for any id, so the choice of the main title rests on the other
// criteria alone.
TesteEmUso nenhumEmUso() {
    return [](const QString &) { return false; };
}

// `n` pairs of films, each pair sharing a TMDB id and a name.
std::vector<TituloPtr> paresDuplicados(int n, int base = 0) {
    // Pair i takes the number base + i and the TMDB id base + i + 1, which keeps 0 out of the ids.
    // With n = 2 and base 0 the order is xma:0, xmb:0, xma:1, xmb:1, with TMDB ids 1, 1, 2, 2.
    // Tests that index into the result rely on the two halves being neighbours.
    std::vector<TituloPtr> v;
    for (int i = 0; i < n; ++i) {
        const QString nome = QStringLiteral("Obra %1").arg(base + i);
        const QString chave = nome.toLower() + QStringLiteral("::2020");
        v.push_back(
            titulo({QStringLiteral("xma:%1").arg(base + i), nome, base + i + 1, chave, QStringLiteral("a")}));
        v.push_back(
            titulo({QStringLiteral("xmb:%1").arg(base + i), nome, base + i + 1, chave, QStringLiteral("b")}));
    }
    return v;
}

} // namespace

// Qt Test runs the private slots, feeding each one from the slot of the same name ending in _data
// where there is one. The first tests call the fusion functions directly, the later ones go
// through a controller. Each test makes its own cache or controller, so no merged result carries
// over to the next.
class TesteVistaFundida : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalizacao_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("esperado");
        // Two rules meet here: the bracketed year goes and the numeral II becomes 2, which keeps a
        // sequel apart from the first film.
        QTest::newRow("numeral romano") << "Rocky II (1979)"
                                        << "rocky 2";
        QTest::newRow("sem número") << "Rocky"
                                    << "rocky";
        // A final numeral one is dropped rather than turned into 1, so that "Rocky I" and "Rocky"
        // give the same name and can merge.
        QTest::newRow("um cai") << "Rocky I"
                                << "rocky";
        // The article, the accents and the dash go, but "parte" stays in front of the 2.
        QTest::newRow("acentos e artigos") << "O Poderoso Chefão - Parte II"
                                           << "poderoso chefao parte 2";
        QTest::newRow("parênteses e parêntesis retos") << "Matrix (1999) [4K]"
                                                       << "matrix";
        QTest::newRow("artigo inglês") << "The Matrix"
                                       << "matrix";
        QTest::newRow("etiquetas de lançamento") << "Filme 1080p DUB x264"
                                                 << "filme";
        // A year is removed even without brackets and in the middle of the name, whereas the short
        // number in the next row is kept.
        QTest::newRow("ano solto") << "Ano 2001 Odisseia"
                                   << "ano odisseia";
        QTest::newRow("zeros à esquerda") << "Agente 007"
                                          << "agente 7";
        // A closing bracket with no opening one must not swallow the text around it: "casa"
        // survives, and only the lone letter before the bracket goes with it.
        QTest::newRow("fecho sem abertura") << "a) Casa"
                                            << "casa";
        // Twenty-four digits do not fit a 64-bit integer. The number is expected to vanish, not to
        // come out cut short or as 0.
        QTest::newRow("número enorme") << "Fita 123456789012345678901234"
                                       << "fita";
        QTest::newRow("outra escrita") << "Αθήνα Roma"
                                       << "roma";
        // A name made of nothing but tags normalises to an empty string, so callers have to cope
        // with an empty name.
        QTest::newRow("só etiquetas") << "[HD] (2020)"
                                      << "";
    }
    void normalizacao() {
        QFETCH(QString, nome);
        QFETCH(QString, esperado);
        QCOMPARE(normalizarNomeFusao(nome), esperado);
    }

    // Takes names that are already normalised and drops the number, so sequels of one series
    // reduce to the same words.
    void formaSemNumerosDeixaPalavras() {
        QCOMPARE(formaSemNumeros(QStringLiteral("rocky 2")), QStringLiteral("rocky"));
        QCOMPARE(formaSemNumeros(QStringLiteral("velocidade furiosa 7")),
                 QStringLiteral("velocidade furiosa"));
    }

    // Each row gives the input titles, the ids expected in the output in that order, and the ids
    // merged away. The last list must be written in sorted order, because casosDeFusao sorts what
    // it compares with it.
    void casosDeFusao_data() {
        QTest::addColumn<QList<TituloPtr>>("titulos");
        QTest::addColumn<QStringList>("saida");
        QTest::addColumn<QStringList>("fundidosFora");

        // The dedupe keys differ ("rocky::1976" and "rocky i::1976"), so the merge has to come
        // from the normalised names, both "rocky", with the same year.
        QTest::newRow("Rocky e Rocky I")
            << QList<TituloPtr>{titulo({"xma:1", "Rocky", 1366, "rocky::1976", "a"}),
                                titulo({"xmb:2", "Rocky I", 1366, "rocky i::1976", "b"})}
            << QStringList{"xma:1"} << QStringList{"xmb:2"};

        // Sequels of one source under one TMDB id: neither the release year nor
        // the TMDB names join them.
        QTest::newRow("Rocky II e III da mesma fonte")
            << QList<TituloPtr>{titulo({"xma:2", "Rocky II", 1367, "rocky ii::1979", "a", TipoTitulo::filme,
                                        QStringLiteral("1979-06-15")}),
                                titulo({"xma:3", "Rocky III", 1367, "rocky iii::1979", "a", TipoTitulo::filme,
                                        QStringLiteral("1979-06-15")})}
            << QStringList{"xma:2", "xma:3"} << QStringList{};

        QTest::newRow("Matrix com etiquetas")
            << QList<TituloPtr>{titulo({"xma:5", "Matrix (1999) [4K]", 603, "matrix (1999) [4k]::1999", "a"}),
                                titulo({"xmb:6", "The Matrix", 603, "the matrix::1999", "b"})}
            << QStringList{"xma:5"} << QStringList{"xmb:6"};

        // Films one year apart join: 2001 takes in 2002. The 2010 copy is eight years from the
        // nearest and stays alone, and so does the one without a key, which has no year to
        // compare.
        QTest::newRow("anos 2001, 2002 e 2010; um sem ano")
            << QList<TituloPtr>{titulo({"xma:1", "Filme", 7, "filme::2001", "a"}),
                                titulo({"xmb:2", "Filme", 7, "filme::2002", "b"}),
                                titulo({"xmc:3", "Filme", 7, "filme::2010", "c"}),
                                titulo({"xmd:4", "Filme", 7, std::nullopt, "d"})}
            << QStringList{"xma:1", "xmc:3", "xmd:4"} << QStringList{"xmb:2"};

        // Series get no such one-year tolerance. 2005 merges with 2005 and 2006 with 2006, giving
        // two titles from four, although films with these years would join.
        QTest::newRow("série de 2005 e de 2006")
            << QList<TituloPtr>{titulo({"xsa:1", "Serie", 9, "serie::2005", "a", TipoTitulo::serie}),
                                titulo({"xsb:2", "Serie", 9, "serie::2006", "b", TipoTitulo::serie}),
                                titulo({"xsc:3", "Serie", 9, "serie::2005", "c", TipoTitulo::serie}),
                                titulo({"xsd:4", "Serie", 9, "serie::2006", "d", TipoTitulo::serie})}
            << QStringList{"xsa:1", "xsb:2"} << QStringList{"xsc:3", "xsd:4"};

        // The TMDB id, name and year are all equal and only the type differs, so the type has to
        // be part of what makes a group.
        QTest::newRow("filme e série com o mesmo número")
            << QList<TituloPtr>{titulo({"xma:1", "Casa", 11, "casa::2000", "a"}),
                                titulo({"xsb:1", "Casa", 11, "casa::2000", "b", TipoTitulo::serie})}
            << QStringList{"xma:1", "xsb:1"} << QStringList{};

        // A title without a TMDB id passes through unmerged and keeps its position, with the
        // merged title following at the place of its first member.
        QTest::newRow("sem TMDB fica no lugar")
            << QList<TituloPtr>{titulo({"xma:1", "Outra", std::nullopt, "outra::2000", "a"}),
                                titulo({"xmb:2", "Casa", 12, "casa::2000", "b"}),
                                titulo({"xmc:3", "Casa", 12, "casa::2000", "c"})}
            << QStringList{"xma:1", "xmb:2"} << QStringList{"xmc:3"};
    }
    void casosDeFusao() {
        QFETCH(QList<TituloPtr>, titulos);
        QFETCH(QStringList, saida);
        QFETCH(QStringList, fundidosFora);
        // A new cache for each row, so a group computed for an earlier row cannot supply the
        // answer.
        CacheFusao cache;
        const ResultadoFusao r = fundirDuplicados({titulos.cbegin(), titulos.cend()}, nenhumEmUso(), cache);
        QCOMPARE(ids(r.titulos), saida);
        // The keys of the alias table are the ids that were merged away. Sorting them makes the
        // comparison independent of the table's own order.
        QStringList fora = r.aliases.keys();
        fora.sort();
        QCOMPARE(fora, fundidosFora);
    }

    void fundidoJuntaFontesSemRepetir() {
        auto a = std::make_shared<Titulo>(*titulo({"xma:1", "Casa", 5, "casa::2000", "a"}));
        // Address, label and origin are appended together and the count raised to 2, since the
        // three lists must stay aligned. Title b gets the same shared address below.
        a->fontesUrl << QStringLiteral("http://comum/1.mp4");
        a->fontesRotulos << QStringLiteral("Casa 720p");
        a->fontesOrigem << QStringLiteral("a");
        a->sources = 2;
        auto b = std::make_shared<Titulo>(*titulo(
            {"xmb:2", "Casa", 5, "casa::2000", "b", TipoTitulo::filme, {}, QStringLiteral("Casa 2160p")}));
        // Prepending puts b's own 2160p copy last in b. Finding it first in the merged title then
        // proves that the copies were sorted, not just joined. Four addresses go in, one of them
        // twice, so three come out.
        b->fontesUrl.prepend(QStringLiteral("http://comum/1.mp4"));
        b->fontesRotulos.prepend(QStringLiteral("Casa 720p"));
        b->fontesOrigem.prepend(QStringLiteral("b"));
        b->sources = 2;
        b->addedAt = QDateTime(QDate(2025, 5, 5), QTime(0, 0), Qt::UTC);
        const TituloPtr f = fundirTitulos(a, {b});
        // The shared address counts once; b's own 4K copy is a block that sorts first.
        QCOMPARE(f->fontesUrl.size(), 3);
        QCOMPARE(f->sources, 3);
        QCOMPARE(f->fontesUrl.first(), b->fontesUrl.last());
        QCOMPARE(f->fontesOrigem.last(), QStringLiteral("a"));
        // b's date of May 2025 is earlier than a's January 2026, and the merged title carries it,
        // while the id and the name stay those of a, the main title.
        QCOMPARE(f->addedAt, b->addedAt);
        QCOMPARE(f->id, a->id);
        QCOMPARE(f->title, a->title);
    }

    void escolhaDoPrincipal() {
        const auto dez = titulo({"xm1:10", "X", 1, "x::2000", "s1"});
        const auto cinco = titulo({"xm2:5", "X", 1, "x::2000", "s2"});
        // Both have one source. xm1:10 wins although it is passed second and its panel number is
        // the higher one, so neither list position nor the smaller number decides a tie.
        QCOMPARE(escolherPrincipal({cinco, dez}, nenhumEmUso())->id, QStringLiteral("xm1:10"));
        auto mais = std::make_shared<Titulo>(*cinco);
        mais->sources = 4;
        // Four sources against one: the count outranks the tie rule, which would have picked
        // xm1:10.
        QCOMPARE(escolherPrincipal({dez, mais}, nenhumEmUso())->id, QStringLiteral("xm2:5"));
        const TesteEmUso dezEmUso = [](const QString &id) { return id == QLatin1String("xm1:10"); };
        // Being in use outranks the source count: xm1:10 wins with one source against four.
        QCOMPARE(escolherPrincipal({mais, dez}, dezEmUso)->id, QStringLiteral("xm1:10"));
    }

    void cacheDeGruposReutilizado() {
        std::vector<TituloPtr> v = paresDuplicados(3);
        CacheFusao cache;
        FusaoDuplicados primeira(v, nenhumEmUso(), cache);
        // Each call does one unit of work and returns true while more is left. The result is read
        // only after it returns false.
        while (primeira.avancar()) {
        }
        QCOMPARE(primeira.gruposRecalculados(), 3);
        // The result is moved out, which uses up the fusion object. The count of recomputed groups
        // is therefore read before this line.
        const ResultadoFusao r1 = std::move(primeira).resultado();

        FusaoDuplicados segunda(v, nenhumEmUso(), cache);
        while (segunda.avancar()) {
        }
        // Same titles, same in-use answers, same cache: none of the three groups is computed
        // again.
        QCOMPARE(segunda.gruposRecalculados(), 0);
        const ResultadoFusao r2 = std::move(segunda).resultado();
        QCOMPARE(r1.aliases, r2.aliases);
        QVERIFY(r1.titulos == r2.titulos); // the very same merged objects

        // A change of the in-use ids of one group recomputes that group only.
        const TesteEmUso emUso = [](const QString &id) { return id == QLatin1String("xmb:1"); };
        FusaoDuplicados terceira(v, emUso, cache);
        while (terceira.avancar()) {
        }
        // With xmb:1 in use, the second pair changes its main title, so the alias now runs from
        // xma:1 to xmb:1, the reverse of the earlier runs. The other two groups come from the
        // cache.
        QCOMPARE(terceira.gruposRecalculados(), 1);
        QCOMPARE(std::move(terceira).resultado().aliases.value(QStringLiteral("xma:1")),
                 QStringLiteral("xmb:1"));

        // Groups that vanished leave the cache.
        v.resize(2);
        // Only xma:0 and xmb:0 are left, which is one group. The returned value is ignored because
        // the point is what this run removes from the cache.
        fundirDuplicados(v, nenhumEmUso(), cache);
        QCOMPARE(cache.grupos.size(), 1);
    }

    void podaDaCacheParteAParte() {
        // More groups and names than one unit prunes, the gone ones spread over
        // the whole tables: every part is walked, none twice over.
        std::vector<TituloPtr> v = paresDuplicados(5000);
        CacheFusao cache;
        fundirDuplicados(v, nenhumEmUso(), cache);
        QCOMPARE(cache.grupos.size(), 5000);
        // Names are counted per title, not per distinct text: the 5,000 pairs have 5,000 different
        // names but fill 10,000 entries.
        QCOMPARE(cache.nomes.tamanho(), 10000);
        std::vector<TituloPtr> restantes;
        // A step of six over titles keeps one pair in three: indexes 0 and 1, then 6 and 7, up to
        // 9,996 and 9,997. That leaves 1,667 pairs, so 3,333 groups and 6,666 names have to go.
        for (std::size_t i = 0; i < v.size(); i += 6) {
            restantes.push_back(v[i]);
            restantes.push_back(v[i + 1]);
        }
        v.clear();
        const ResultadoFusao r = fundirDuplicados(restantes, nenhumEmUso(), cache);
        const auto pares = static_cast<qsizetype>(restantes.size() / 2);
        QCOMPARE(cache.grupos.size(), pares);
        QCOMPARE(cache.nomes.tamanho(), 2 * pares);
        QCOMPARE(r.aliases.size(), pares);
        // The right size alone could hide a wrong choice of entries, so each remaining title is
        // checked to have its group still in the cache.
        for (const TituloPtr &t : restantes) {
            QVERIFY(cache.grupos.contains(chaveGrupoFusao(*t)));
        }
    }

    // --- the merged view on the controller --------------------------------------------

    void semTmdbPartilhadoAListaFicaIgual() {
        ControladorCatalogo c;
        c.aplicarCatalogo({titulo({"xma:1", "A", 1, {}, "a"}), titulo({"xma:2", "B", 2, {}, "a"})}, {}, {});
        const ListaTitulos fundida = c.titulosFundidosEmCache();
        // Compares the list pointers, not the contents: when no two titles share a TMDB id, the
        // catalogue list itself is handed out and no copy is made.
        QVERIFY(fundida == c.titulosCatalogo());
        QCOMPARE(c.tituloPorId(QStringLiteral("xma:2"))->title, QStringLiteral("B"));
    }

    void vistaFundidaETituloPorId() {
        ControladorCatalogo c;
        // The order matters below: xmz:99 is v[0], followed by xma:0, xmb:0, xma:1 and xmb:1, so
        // v[4] is the half that gets merged into xma:1.
        std::vector<TituloPtr> v{titulo({"xmz:99", "Só", std::nullopt, {}, "z"})};
        for (const TituloPtr &t : paresDuplicados(2)) {
            v.push_back(t);
        }
        c.aplicarCatalogo(v, {}, {});
        QCOMPARE(ids(c.titulosFundidosEmCache()), (QStringList{"xmz:99", "xma:0", "xma:1"}));
        // An id that was merged away still resolves and leads to the merged title. Anything that
        // stored xmb:1 earlier keeps working.
        const TituloPtr fundido = c.tituloPorId(QStringLiteral("xmb:1"));
        QCOMPARE(fundido->id, QStringLiteral("xma:1"));
        QCOMPARE(fundido->sources, 2);
        // xmz:9 is the beginning of the existing id xmz:99; only a whole id may match.
        QVERIFY(c.tituloPorId(QStringLiteral("xmz:9")) == nullptr);
        QVERIFY(c.tituloFundidoDe(v[4]) == fundido);
        // Merged titles count for the source of their main title: both pairs are led by a, so a
        // has 2 films and b, checked at the end, has 0.
        QCOMPARE(c.contagemDaFonte(QStringLiteral("a")).filmes, 2);

        // A screen's filtered list shows the merged titles in its own order.
        const ListaTitulosFundidos filtrada(
            std::make_shared<const std::vector<TituloPtr>>(std::vector<TituloPtr>{v[4], v[0]}), c);
        QCOMPARE(filtrada.tamanho(), 2);
        // The filtered list holds xmb:1, yet position 0 yields the merged xma:1. The title without
        // a merge comes back as the same object.
        QVERIFY(filtrada.em(0) == fundido);
        QVERIFY(filtrada.em(1) == v[0]);
        QCOMPARE(c.contagemDaFonte(QStringLiteral("b")).filmes, 0);
    }

    // One title below the limit at which merging moves to the background: 999 pairs and one extra
    // make 1,999. The extra shares TMDB id 1 and the key of "Obra 0", so it becomes the third
    // member of that group and the merged count stays 999.
    void fusaoSincronaAbaixoDoLimiar() {
        ControladorCatalogo c;
        std::vector<TituloPtr> v = paresDuplicados(999);
        v.push_back(titulo({"xmc:0", "Obra 0", 1, "obra 0::2020", "c"})); // 1,999 grouped titles
        c.aplicarCatalogo(v, {}, {});
        QCOMPARE(c.armazem().agrupados().size(), std::size_t(1999));
        QCOMPARE(c.titulosFundidosEmCache()->size(), std::size_t(999));
        QVERIFY(!c.vista().aquecimentoEmCurso());
    }

    // 1,000 pairs are 2,000 grouped titles, exactly the limit. The first read returns the unmerged
    // list with no aliases at once, and a single change signal tells when the merged list of 1,000
    // is ready.
    void aquecimentoNoLimiar() {
        ControladorCatalogo c;
        c.aplicarCatalogo(paresDuplicados(1000), {}, {});
        // The spy is created after the catalogue is applied, so a signal sent during that call is
        // not counted in the total of one.
        QSignalSpy avisos(&c, &ControladorCatalogo::mudou);
        QCOMPARE(c.titulosFundidosEmCache()->size(), std::size_t(2000)); // unmerged for now
        QVERIFY(c.vista().aquecimentoEmCurso());
        QVERIFY(c.vista().aliases().isEmpty());
        c.titulosFundidos(); // a read during the pass starts no second one
        QVERIFY(avisos.wait(20000));
        QCOMPARE(avisos.count(), 1);
        QVERIFY(!c.vista().aquecimentoEmCurso());
        QVERIFY(c.vista().fusaoAquecida());
        QCOMPARE(c.titulosFundidosEmCache()->size(), std::size_t(1000));
    }

    // A pass started for one catalogue must not mark its successor as merged. The second catalogue
    // starts at 5000, so it shares no id and no TMDB id with the first, and a result of the old
    // pass would fit none of its titles.
    void aquecimentoVelhoNaoMarcaQuente() {
        ControladorCatalogo c;
        c.aplicarCatalogo(paresDuplicados(1000), {}, {});
        QSignalSpy avisos(&c, &ControladorCatalogo::mudou);
        c.titulosFundidosEmCache();
        QVERIFY(c.vista().aquecimentoEmCurso());
        c.aplicarCatalogo(paresDuplicados(1000, 5000), {}, {});
        QVERIFY(avisos.wait(20000));
        QVERIFY(!c.vista().fusaoAquecida());
    }

    void titulosVisiveisEmCache() {
        teste::AmbienteTeste ambiente;
        // The settings keep a pointer to the environment's store. The environment is declared
        // first and so destroyed last, which keeps the store alive for as long as the settings.
        Definicoes definicoes(&ambiente.armazem());
        ControladorCatalogo c;
        auto semCategoria = std::make_shared<Titulo>(*titulo({"xma:3", "Livre", std::nullopt, {}, "a"}));
        semCategoria->category.reset();
        auto comCategoria = std::make_shared<Titulo>(*titulo({"xma:4", "Presa", std::nullopt, {}, "a"}));
        comCategoria->category = QStringLiteral("a:7");
        auto serie =
            std::make_shared<Titulo>(*titulo({"xsa:5", "Série", std::nullopt, {}, "a", TipoTitulo::serie}));
        // The same category id as the hidden film, but on a series: hiding a film category must
        // leave it in the list.
        serie->category = QStringLiteral("a:7");
        c.aplicarCatalogo(
            {semCategoria, comCategoria, serie, titulo({"xmb:6", "Outra", std::nullopt, {}, "b"})}, {}, {});
        const ListaTitulos primeira = c.titulosVisiveis(definicoes);
        QVERIFY(primeira == c.titulosFundidosEmCache()); // nothing hidden: the merged list itself
        // A second read without a change returns the same list object, so the filter has not run
        // again.
        QVERIFY(c.titulosVisiveis(definicoes) == primeira);

        definicoes.alternarCategoria(Definicoes::TipoCategoria::filme, QStringLiteral("a"),
                                     QStringLiteral("a:7"));
        const ListaTitulos segunda = c.titulosVisiveis(definicoes);
        QVERIFY(segunda != primeira);
        // Only xma:4 disappears. The title with no category stays, and so does the series in a:7,
        // because the category was hidden for films alone.
        QCOMPARE(ids(segunda), (QStringList{"xma:3", "xsa:5", "xmb:6"}));
        QVERIFY(c.titulosVisiveis(definicoes) == segunda);

        definicoes.definirFonteVisivel(QStringLiteral("b"), false);
        // The hidden category and the hidden source apply together: xmb:6 goes as well, and xma:4
        // does not come back.
        QCOMPARE(ids(c.titulosVisiveis(definicoes)), (QStringList{"xma:3", "xsa:5"}));
        QCOMPARE(c.fontesVisiveis(definicoes).size(), 0);
        QVERIFY(FilaGravacoes::concluirPendentes(teste::esperaLonga)); // the settings' save ends before the store goes
    }

    void substituicaoNoLugarRefazOsVisiveis() {
        teste::AmbienteTeste ambiente;
        Definicoes definicoes(&ambiente.armazem());
        ControladorCatalogo c;
        auto preso = std::make_shared<Titulo>(*titulo({"xma:4", "Presa", std::nullopt, {}, "a"}));
        preso->category = QStringLiteral("a:7");
        c.aplicarCatalogo({preso, titulo({"xma:5", "Livre", std::nullopt, {}, "a"})}, {}, {});
        definicoes.alternarCategoria(Definicoes::TipoCategoria::filme, QStringLiteral("a"),
                                     QStringLiteral("a:7"));
        QCOMPARE(ids(c.titulosVisiveis(definicoes)), (QStringList{"xma:5"}));

        // The list object stays, so only being told of the change makes the
        // visible list again.
        auto solto = std::make_shared<Titulo>(*preso);
        solto->category = QStringLiteral("a:8");
        const auto *lista = c.titulosCatalogo().get();
        c.substituirTitulo(solto);
        // The replacement happens inside the existing list, so a cache that only compares list
        // pointers would go on serving the old visible list.
        QCOMPARE(c.titulosCatalogo().get(), lista);
        // The title returns to its former place ahead of xma:5, since a:8 is not hidden.
        QCOMPARE(ids(c.titulosVisiveis(definicoes)), (QStringList{"xma:4", "xma:5"}));
        QVERIFY(FilaGravacoes::concluirPendentes(teste::esperaLonga)); // the settings' save ends before the store goes
    }

    void canaisVisiveisEPorId() {
        teste::AmbienteTeste ambiente;
        Definicoes definicoes(&ambiente.armazem());
        ControladorCatalogo c;
        auto c1 = std::make_shared<Canal>();
        c1->id = QStringLiteral("ca:1");
        c1->cat = QStringLiteral("a:1");
        c1->name = QStringLiteral("Primeiro");
        auto c2 = std::make_shared<Canal>(*c1);
        c2->name = QStringLiteral("Repetido");
        auto c3 = std::make_shared<Canal>(*c1);
        c3->id = QStringLiteral("ca:3");
        c3->cat = QStringLiteral("a:2");
        c.aplicarCatalogo({}, {c1, c2, c3}, {});
        // c1 and c2 share an id; the lookup gives the later one, although the list itself keeps
        // both.
        QCOMPARE(c.canalPorId(QStringLiteral("ca:1"))->name, QStringLiteral("Repetido"));
        const ListaCanais todos = c.canaisVisiveis(definicoes);
        QVERIFY(todos == c.listaCanais());
        definicoes.alternarCategoria(Definicoes::TipoCategoria::canal, QStringLiteral("a"),
                                     QStringLiteral("a:1"));
        const ListaCanais filtrados = c.canaisVisiveis(definicoes);
        // Hiding a:1 removes both channels with the repeated id and leaves ca:3, the only one in
        // a:2.
        QCOMPARE(filtrados->size(), std::size_t(1));
        QVERIFY(c.canaisVisiveis(definicoes) == filtrados);
        QVERIFY(FilaGravacoes::concluirPendentes(teste::esperaLonga)); // the settings' save ends before the store goes
    }

    void relacionados() {
        teste::AmbienteTeste ambiente;
        Definicoes definicoes(&ambiente.armazem());
        ControladorCatalogo c;
        std::vector<TituloPtr> v;
        auto alvo = std::make_shared<Titulo>(*titulo({"xma:0", "Alvo", 1000, {}, "a"}));
        alvo->genres = {QStringLiteral("Drama")};
        v.push_back(alvo);
        for (int i = 1; i <= 100; ++i) {
            auto t = std::make_shared<Titulo>(
                *titulo({QStringLiteral("xma:%1").arg(i), QStringLiteral("T%1").arg(i), 1000 + i, {}, "a"}));
            // Odd titles list Drama twice, even ones once after another genre. Each must still
            // appear once, which the total of 100 checks further down.
            t->genres = {i % 2 ? QStringLiteral("Drama") : QStringLiteral("Ação"), QStringLiteral("Drama")};
            t->rating = i <= 50 ? 7.0 : 5.0; // ties keep visible order
            t->year = 1950 + i;
            v.push_back(t);
        }
        auto semNada = std::make_shared<Titulo>(*titulo({"xma:200", "Nada", std::nullopt, {}, "a"}));
        v.push_back(semNada);
        c.aplicarCatalogo(v, {}, {});

        // Without a genre or a TMDB id there is nothing to relate by, so both lists are empty
        // instead of being filled with arbitrary titles.
        const TitulosRelacionados vazio = c.recomendadosESemelhantes(semNada, definicoes);
        QVERIFY(vazio.recomendados.isEmpty() && vazio.semelhantes.isEmpty());

        const TitulosRelacionados limitados = c.recomendadosESemelhantes(alvo, definicoes, 40);
        QCOMPARE(limitados.recomendados.size(), 40);
        QCOMPARE(limitados.semelhantes.size(), 40);
        // Recommendations go by rating: titles 1 to 50 tie at 7.0 and keep their order, so 40 of
        // them run from xma:1 to xma:40. Similar titles start with the newest, xma:100 with the
        // year 2050.
        QCOMPARE(limitados.recomendados.first()->id, QStringLiteral("xma:1"));
        QCOMPARE(limitados.recomendados.last()->id, QStringLiteral("xma:40"));
        QCOMPARE(limitados.semelhantes.first()->id, QStringLiteral("xma:100"));
        const TitulosRelacionados todos = c.recomendadosESemelhantes(alvo, definicoes);
        // With no limit given, all 100 dramas come back. The target is a drama too but is left out
        // of its own list.
        QCOMPARE(todos.recomendados.size(), 100);

        auto comIds = std::make_shared<Titulo>(*alvo);
        for (int i = 1; i <= 60; ++i) {
            // Ids 1001 to 1060 belong to xma:1 to xma:60. The repeat of 1001 and the unknown
            // 999999 added next must not show up, so 62 ids give 60 titles.
            comIds->alterarDetalhes().recomendadosTmdbIds << 1000 + i;
        }
        comIds->alterarDetalhes().recomendadosTmdbIds << 1001 << 999999;
        const TitulosRelacionados porTmdb = c.recomendadosESemelhantes(comIds, definicoes, 40);
        QCOMPARE(porTmdb.recomendados.size(), 60); // not limited, repeats dropped
        // The title still has its Drama genre, which gave 40 similar titles above. Once it brings
        // recommended ids, the similar list is no longer filled by genre.
        QVERIFY(porTmdb.semelhantes.isEmpty());
        QVERIFY(FilaGravacoes::concluirPendentes(teste::esperaLonga)); // the settings' save ends before the store goes
    }

    // No catalogue is applied here, so the index is built from what a new controller already
    // holds: ten titles and six people.
    void indiceDePesquisa() {
        ControladorCatalogo c;
        const auto indice =
            teste::aguardar(construirIndicePesquisa(c.titulosFundidosEmCache(), c.pessoasPorChave()));
        QCOMPARE(indice->textos.size(), 10);
        QVERIFY(indice->textos.first().contains(QStringLiteral("areia eterna")));
        // The flag is checked before the genre table is read, so a table that was not prepared
        // fails here and not as a missing genre.
        QVERIFY(indice->generosPreparados);
        const QList<TituloPtr> drama = indice->porGenero.value(QStringLiteral("Drama"));
        QVERIFY(drama.size() >= 2);
        // Each genre's list must be in descending order of rating. At least two entries are
        // required first, otherwise this loop would check nothing.
        for (qsizetype i = 1; i < drama.size(); ++i) {
            QVERIFY(drama[i - 1]->rating >= drama[i]->rating);
        }
        QCOMPARE(indice->nomesPessoas.size(), 6);
    }
};

// Gives the tests an event loop without a graphical interface, which the waits for signals and for
// the search index need.
QTEST_GUILESS_MAIN(TesteVistaFundida)
#include "teste_vista_fundida.moc"
