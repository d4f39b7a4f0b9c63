// Source listings from panel replies, groups merged across sources, titles and
// channels built from them.
#include "aguardar.h"
#include "catalogue/agrupar_canais.h"
#include "catalogue/grupos_titulos.h"
#include "catalogue/listagem_fonte.h"
#include "catalogue/textos_comuns.h"
#include "sources/nome_lancamento.h"
#include "cliente_fonte_teste.h"
#include "core/tarefas.h"
#include "net/trabalhador.h"
#include "sources/xtream/cliente_fonte.h"
#include "sources/xtream/cliente_xtream.h"
#include "sources/xtream/xtream_exception.h"

#include <QMutex>
#include <map>
#include <atomic>
#include <stdexcept>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

using namespace zuna;

using zuna::teste::ClienteEnderecos;

namespace {

// Stream addresses as a panel client forms them; the network operations are not
// used by the catalogue's grouping.
RespostaBrutaPainel corpo(const char *json) {
    // The second field names the encoding of the reply, which decides how the bytes are read; one
    // test below sends a byte that is not valid in it.
    return RespostaBrutaPainel{QByteArray(json), QStringLiteral("utf-8")};
}

// Two panels that share «Matrix» and «Dark».
RespostasListagem respostasA() {
    // The order of the replies is fixed: channels, channel categories, films, film categories,
    // series, series categories. Tests replace single replies by index, so r[2] is the films and
    // r[4] the series. Some values are odd on purpose: ids as text and as numbers, an entry that
    // is not an object, a category nobody lists, and a last reply that is not a list.
    return {
        corpo(
            R"j([{"stream_id":"1","name":"ESPN HD","category_id":"10","stream_icon":"","epg_channel_id":"espn"},
                  {"stream_id":2,"name":"Первый канал","category_id":"11","stream_icon":"http://i/1.png"},
                  {"stream_id":3,"name":"Россия 1","category_id":"11"}])j"),
        corpo(
            R"j([{"category_id":"10","category_name":"Desporto"},{"category_id":"11","category_name":"Россия"}])j"),
        corpo(R"j([{"stream_id":100,"name":"Matrix (1999) 720p","category_id":"5","container_extension":"mkv",
                   "rating":"8.1","added":"1700000000"},
                  {"stream_id":101,"name":"Matrix.1999.CAM","category_id":"6"},
                  {"stream_id":102,"name":"1917 (2019)","category_id":"99","tmdb_id":"530915"},
                  "não é um objeto"])j"),
        corpo(
            R"j([{"category_id":"5","category_name":"Ação"},{"category_id":"6","category_name":"Cinema"}])j"),
        corpo(
            R"j([{"series_id":7,"name":"Dark","category_id":"3","releaseDate":"2017-12-01","genre":"Drama / Mistério",
                   "cover":"http://c/dark.jpg","plot":"Winden"}])j"),
        corpo(R"j({"user_info":{"auth":0}})j"),
    };
}

RespostasListagem respostasB() {
    // Two works meet those of the first panel by clean name and year: "Matrix.1999..." gives
    // matrix::1999, and "Dark (2017) FHD" gives dark::2017, which the other panel reaches through
    // its release date. The channel category differs only in case. The TMDB ids come once as a
    // number and once as text.
    return {
        corpo(
            R"j([{"stream_id":8,"name":"ESPN FHD","category_id":"1","epg_channel_id":"espn.b","stream_icon":"http://i/e.png"}])j"),
        corpo(R"j([{"category_id":"1","category_name":"desporto"}])j"),
        corpo(
            R"j([{"stream_id":55,"name":"Matrix.1999.2160p.UHD.BluRay.REMUX","category_id":"1","tmdb_id":603},
                  {"stream_id":56,"name":"Tenet (2020) [4K]","category_id":"1"}])j"),
        corpo(R"j([{"category_id":"1","category_name":"Filmes"}])j"),
        corpo(R"j([{"series_id":70,"name":"Dark (2017) FHD","category_id":"2","tmdb_id":"70523"}])j"),
        corpo(R"j([{"category_id":"2","category_name":"Séries"}])j"),
    };
}

ClientesPorFonte clientesAB() {
    // The ids match those the tests give to listagem, because each entry finds its client by
    // source id.
    return {{QStringLiteral("a1"), std::make_shared<ClienteEnderecos>(QStringLiteral("http://a"))},
            {QStringLiteral("b2"), std::make_shared<ClienteEnderecos>(QStringLiteral("http://b"))}};
}

ListagemFontePtr listagem(const RespostasListagem &r, const char *fonte) {
    // Converts in the background and waits for the end. A failure of the conversion comes out here
    // as an exception, which respostaNaoJsonFalhaAListagem relies on.
    return teste::aguardar(converterRespostaListagemEmFundo(r, QString::fromLatin1(fonte)));
}

// An entry as it looks once tagged: comFonte sets the source id and puts it before the category,
// so "4" of source m1 becomes "m1:4".
FilmeListagem filme(const char *fonte, qint64 id, const char *nome, const char *categoria = "1") {
    FilmeListagem f;
    f.streamId = id;
    f.nome = QString::fromUtf8(nome);
    f.idCategoria = QString::fromLatin1(categoria);
    return f.comFonte(QString::fromLatin1(fonte));
}

// Writes entries as "source:stream", such as "a1:100", so one comparison checks both which entries
// a group holds and their order.
QStringList idsDe(const QList<FilmeListagem> &entradas) {
    QStringList ids;
    for (const FilmeListagem &e : entradas) {
        ids << QStringLiteral("%1:%2").arg(e.idFonte).arg(e.streamId);
    }
    return ids;
}

// A listing large enough to be grouped in several parts: `obras` works named
// in many release styles, so most groups gather entries from several parts,
// some entries bring the panel's title or year, and a few name a category the
// source does not list.
ListasFonte listasGrandes(int filmes, int series, int obras) {
    // The last names no year.
    const char *const estilos[] = {"%1 (%2) 1080p", "%1.%2.720p.WEB", "%1 [%2] [Multi-Sub]", "%1 - %2 4K",
                                   "%1 HD%2"};
    ListasFonte l;
    l.idFonte = QStringLiteral("g1");
    // Six categories, 0 to 5, while the entries below use i % 7. Those with category 6 therefore
    // find no name.
    for (int c = 0; c < 6; ++c) {
        l.categoriasFilmes.push_back(
            CategoriaListagem{QString::number(c), QStringLiteral("Filmes %1").arg(c)}.comFonte(l.idFonte));
        l.categoriasSeries.push_back(
            CategoriaListagem{QString::number(c), QStringLiteral("Séries %1").arg(c)}.comFonte(l.idFonte));
    }
    for (int i = 0; i < filmes; ++i) {
        // Multiplying by a large prime spreads each work over the whole list. With 1500 works,
        // entries 0, 1 and 2 fall on works 0, 419 and 838, and a work comes back only 1500 entries
        // later, so its group has to be joined across parts.
        const int obra = (i * 7919) % obras;
        FilmeListagem f;
        f.streamId = 1000 + i;
        // The year depends on the work alone, so the copies that name one agree on it, between
        // 1950 and 2019. Every fifth name has none and, unless the entry supplies it below, goes
        // to a separate group of the same name.
        f.nome = QString::fromLatin1(estilos[i % 5])
                     .arg(QStringLiteral("Obra %1").arg(obra),
                          i % 5 == 4 ? QString() : QString::number(1950 + obra % 70));
        f.idCategoria = QString::number(i % 7);
        // Only some copies have a panel title, and it differs from the clean name. A group's title
        // thus shows whether its first entry was really taken first.
        if (i % 11 == 0) {
            f.titulo = QStringLiteral("Título %1").arg(obra);
        }
        // Of the names without a year, every third entry gives it in its own field, as entry 9
        // does. It must then join the group of the copies that have the year in the name.
        if (i % 5 == 4 && i % 3 == 0) {
            f.ano = 1950 + obra % 70;
        }
        l.filmes.push_back(f.comFonte(l.idFonte));
    }
    for (int i = 0; i < series; ++i) {
        // Another prime than for the films: with 1500 works, entry 1 falls on work 1229.
        const int obra = (i * 104729) % obras;
        SerieListagem s;
        s.seriesId = 5000 + i;
        // The styles start two places further on than for the films, so the same index does not
        // give both kinds the same style.
        s.nome = QString::fromLatin1(estilos[(i + 2) % 5])
                     .arg(QStringLiteral("Série %1").arg(obra),
                          (i + 2) % 5 == 4 ? QString() : QString::number(2000 + obra % 20));
        s.idCategoria = QString::number(i % 7);
        // The field is set whether or not the name has a year. Both come from the work number, so
        // they agree.
        if (i % 4 == 0) {
            s.ano = 2000 + obra % 20;
        }
        l.series.push_back(s.comFonte(l.idFonte));
    }
    return l;
}

// A large listing of source `fonte` whose films bear artwork and whose series
// bear covers and plots, every text made anew (a listing read from its own
// source); with `outras`, other works of the same shape.
ListasFonte listasComTextos(const char *fonte, bool outras) {
    // 12295 films and 9000 series over 1500 works, the sizes of the case where groups cross the
    // parts.
    ListasFonte l = listasGrandes(3 * 4096 + 7, 9000, 1500);
    // Only the source id is replaced. Entries and categories both keep the ids tagged with the
    // generator's source, so they still match each other.
    l.idFonte = QString::fromLatin1(fonte);
    // The prefix goes into the name before it is cleaned, so it changes the group key as well:
    // with it, no work of one listing meets a work of the other.
    const QString prefixo = outras ? QStringLiteral("Outra ") : QString();
    for (FilmeListagem &f : l.filmes) {
        f.nome = prefixo + f.nome;
        // The address depends only on the length of the name and the stream number, so two
        // listings with the same works get equal texts, and several films within one listing share
        // an address too.
        f.icone = QStringLiteral("http://imagens.exemplo/filmes/%1.jpg").arg(f.nome.size() * 7 + f.streamId % 13);
        f.idFonte = l.idFonte;
    }
    for (SerieListagem &s : l.series) {
        s.nome = prefixo + s.nome;
        s.capa = QStringLiteral("http://imagens.exemplo/capas/%1.jpg").arg(s.seriesId % 97);
        // The plot contains the series name, so it is equal between listings exactly where the
        // names are.
        s.sinopse = QStringLiteral("Uma família de %1 guarda um segredo.").arg(s.nome);
        s.idFonte = l.idFonte;
    }
    return l;
}

// The grouping rule applied entry by entry on one thread: the group of each
// entry's clean name and year (the name's year, else the entry's), in order of
// first appearance, named by the first entry's panel title or clean name and
// category, with the entries in listing order.
template <typename Grupo, typename Entrada>
std::vector<Grupo> agruparUmAUm(const QList<Entrada> &entradas, const QList<CategoriaListagem> &categorias) {
    // The expected result for the parallel grouping, kept plain on purpose: one pass, one map from
    // key to position and no parts.
    QHash<QString, QString> nomes;
    for (const CategoriaListagem &c : categorias) {
        nomes.insert(c.id, c.nome);
    }
    std::vector<Grupo> grupos;
    QHash<QString, std::size_t> posicao;
    for (const Entrada &e : entradas) {
        const NomeLimpo limpo = limparNomeLancamento(e.nome);
        // The year found in the name wins over the entry's own field, which only fills a gap. With
        // neither, the key ends in "::" and the work stays apart from the dated one.
        const std::optional<int> ano = limpo.ano ? limpo.ano : e.ano;
        const QString chave = chaveListagem(limpo.nome, ano);
        // Title, year and category are fixed by the first entry with the key; later ones only add
        // themselves to the group. Positions are stored rather than pointers, because the vector
        // moves its groups as it grows.
        if (!posicao.contains(chave)) {
            posicao.insert(chave, grupos.size());
            Grupo g;
            g.chave = chave;
            g.titulo = e.titulo ? *e.titulo : limpo.nome;
            g.ano = ano;
            g.categoria = nomes.value(e.idCategoria, semCategoria());
            grupos.push_back(g);
        }
        // Reached for every entry, the first included, so the order inside a group is the order of
        // the listing.
        grupos[posicao.value(chave)].entradas.push_back(e);
    }
    return grupos;
}

// Compares position by position, so the order of the groups is checked too. A failed QCOMPARE
// returns only from this helper; the running test is still recorded as failed.
template <typename Grupo>
void compararGrupos(const MapaGrupos<Grupo> &obtidos, const std::vector<Grupo> &esperados) {
    QCOMPARE(obtidos.tamanho(), esperados.size());
    for (std::size_t i = 0; i < esperados.size(); ++i) {
        const Grupo &g = obtidos.grupos()[i];
        const Grupo &e = esperados[i];
        QCOMPARE(g.chave, e.chave);
        QCOMPARE(g.titulo, e.titulo);
        QCOMPARE(g.ano, e.ano);
        QCOMPARE(g.categoria, e.categoria);
        QCOMPARE(g.entradas.lista(), e.entradas.lista());
        // Compares addresses, not values: the lookup must lead to the group stored in the list and
        // not to an equal one. It holds only while each key occurs once.
        QCOMPARE(obtidos.procurar(e.chave), &g);
    }
}
// Two real panel clients, one whose password holds a '/'.
struct DoisPaineis {
    // The '/' in this password would look like a separator in an address. It shows whether an
    // address rebuilt from its parts is still the one the client gives as a whole.
    std::shared_ptr<ClienteXtream> a1 = std::make_shared<ClienteXtream>(
        QStringLiteral("http://a:8080"), QStringLiteral("ana"), QStringLiteral("s/e+g"));
    std::shared_ptr<ClienteXtream> b2 =
        std::make_shared<ClienteXtream>(QStringLiteral("http://b"), QStringLiteral("rui"), QStringLiteral("x"));
    ClientesPorFonte clientes() const { return {{QStringLiteral("a1"), a1}, {QStringLiteral("b2"), b2}}; }
};

} // namespace

// The tests follow the catalogue's path: replies become a listing, listings are merged into
// groups, and groups become titles and channels. Alongside the results they check what is shared
// in memory, such as texts, entry lists and source lists, and which thread does the work. Most use
// small helpers that build entries already tagged with their source.
class TesteListagensCatalogo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listagemDasSeisRespostas();
    void respostaNaoJsonFalhaAListagem();
    void listagemDasListasJaLidas();
    void gruposEmPartesComoEntradaAEntrada_data();
    void gruposEmPartesComoEntradaAEntrada();
    void listagensComTextosComunsGuardamOsIguaisUmaVez_data();
    void listagensComTextosComunsGuardamOsIguaisUmaVez();
    void duasFontesDaoUmTituloComAsCopiasPorQualidade();
    void chaveSoNaTerceiraListagem();
    void chaveRepetidaNaPrimeiraListagemJuntaNumGrupo();
    void manterIdsPoeAEntradaQueNomeouOTituloAFrente();
    void reunirListagensUsaFrescasDepoisGuardadas();
    void juntarEmVariosPassos();
    void gruposReunidosPartilhamAsEntradasDasListagens();
    void copiaDeEntradasJuntadasEscreveSoNaSua();
    void tituloDeSerie();
    void titulosComAsMesmasFontesPartilhamALista_data();
    void titulosComAsMesmasFontesPartilhamALista();
    void copiasComONomeIgualPartilhamORotulo_data();
    void copiasComONomeIgualPartilhamORotulo();
    void listagemGuardaOsGruposSemFolga();
    void mapaDeGruposAchaCadaChaveDepoisDeCrescer();
    void filmeSemClienteOuSemEnderecoFicaDeFora();
    void enderecosDosFilmesEmPartesLidosEGuardados();
    void canaisComVariantesOrdenadas();
    void fonteSemEnderecosNaoDerrubaAsOutras();
    void enderecosDosCanaisPedidosForaDoFioQueCarrega();
    void canaisDePaineisEmPartesLidosEGuardados();
    void canaisAntecipadosSoParaAsMesmasListas_data();
    void canaisAntecipadosSoParaAsMesmasListas();
    void resultadoDoTrabalhadorNaoECopiadoAoChegar();
};

void TesteListagensCatalogo::listagemDasSeisRespostas() {
    // The conversion reads six replies in which ids, years and categories come in different forms;
    // the checks below follow each form to its group.
    const ListagemFontePtr a = listagem(respostasA(), "a1");
    QCOMPARE(a->idFonte(), QStringLiteral("a1"));
    QCOMPARE(a->canais().size(), 3);
    QCOMPARE(a->canais()[0].idCategoria, QStringLiteral("a1:10"));
    QCOMPARE(a->canais()[0].idFonte, QStringLiteral("a1"));
    QCOMPARE(a->categoriasCanais()[1].id, QStringLiteral("a1:11"));
    // Three channels, three films and one series. The fourth item of the film reply is a string
    // and not an object, so it is not counted.
    QCOMPARE(a->totalEntradas(), 3 + 3 + 1);

    const auto &filmes = a->gruposFilmes();
    // Three films give two groups, because "Matrix (1999) 720p" and "Matrix.1999.CAM" clean to the
    // same name and year.
    QCOMPARE(filmes.tamanho(), std::size_t(2));
    const GrupoFilmes *matrix = filmes.procurar(QStringLiteral("matrix::1999"));
    QVERIFY(matrix);
    QCOMPARE(matrix->titulo, QStringLiteral("Matrix"));
    // The two copies lie in different categories, "5" and "6". The first entry names the group, so
    // it is the name of "5" that stays.
    QCOMPARE(matrix->categoria, QStringLiteral("Ação"));
    QCOMPARE(matrix->entradas.size(), 2);
    const GrupoFilmes *f1917 = filmes.procurar(QStringLiteral("1917::2019"));
    QVERIFY(f1917);
    QCOMPARE(f1917->titulo, QStringLiteral("1917"));
    // The number that is the title must not be read as the year: "1917 (2019)" gives the name 1917
    // and the year 2019.
    QCOMPARE(f1917->ano, std::optional(2019));
    // Category 99 is not in the film categories reply, so the group takes the fallback name.
    QCOMPARE(f1917->categoria, QStringLiteral("Sem categoria"));
    QCOMPARE(filmes.grupos()[0].chave, QStringLiteral("matrix::1999"));

    const GrupoSeries *dark = a->gruposSeries().procurar(QStringLiteral("dark::2017"));
    QVERIFY(dark);
    // The series categories reply was not a list: no category names.
    QCOMPARE(dark->categoria, QStringLiteral("Sem categoria"));

    // Builds a listing from groups already made, with no flat lists of entries. The total must
    // then come out of the groups and be the same 7.
    const ListagemFonte deNovo = ListagemFonte::dosGrupos(a->idFonte(), a->canais(), a->categoriasCanais(),
                                                          a->gruposFilmes(), a->gruposSeries());
    QCOMPARE(deNovo.totalEntradas(), a->totalEntradas());
    QCOMPARE(deNovo.gruposFilmes().procurar(QStringLiteral("1917::2019"))->entradas[0].streamId, 102);
}

void TesteListagensCatalogo::respostaNaoJsonFalhaAListagem() {
    RespostasListagem r = respostasA();
    // The fifth reply holds the series. One reply that is not JSON is enough to fail the whole
    // listing, even though the other five can be read.
    r[4] = corpo("<html>Forbidden</html>");
    try {
        listagem(r, "a1");
        QFAIL("a listagem devia falhar");
    } catch (const XtreamException &e) {
        QCOMPARE(e.mensagem(), QStringLiteral("resposta não-JSON (host ou credenciais errados?)"));
        QCOMPARE(e.motivo(), MotivoFalha::respostaInvalida);
        QCOMPARE(e.origem(), OrigemFalha::painel);
    }
    // One bad value costs its entry, not the listing: an unreadable id leaves
    // the entry out (counted), a value of the wrong kind and bytes that are not
    // UTF-8 under a UTF-8 reply are repaired.
    r = respostasA();
    // "12a" is not a number and costs its entry, counted as ignored, while "13" is read as an id
    // although it comes as text.
    r[2] = corpo(R"j([{"stream_id":"12a","name":"X"},{"stream_id":"13","name":"Y"}])j");
    const ListagemFontePtr semUm = listagem(r, "a1");
    QCOMPARE(semUm->entradasIgnoradas(), 1);
    QCOMPARE(semUm->gruposFilmes().tamanho(), std::size_t(1));
    r = respostasA();
    // The icon is a number instead of a text. It is dropped, but the channel stays and nothing is
    // counted as ignored.
    r[0] = corpo(R"j([{"stream_id":1,"name":"X","stream_icon":5}])j");
    const ListagemFontePtr semIcone = listagem(r, "a1");
    QCOMPARE(semIcone->canais().size(), 1);
    QCOMPARE(semIcone->canais()[0].icone, std::nullopt);
    QCOMPARE(semIcone->entradasIgnoradas(), 0);
    r = respostasA();
    // The byte 0xff cannot occur in UTF-8. It must come out as the replacement character U+FFFD,
    // with the category kept.
    r[1] = RespostaBrutaPainel{QByteArray("[{\"category_id\":\"1\",\"category_name\":\"\xff\"}]"),
                               QStringLiteral("utf-8")};
    QCOMPARE(listagem(r, "a1")->categoriasCanais()[0].nome, QString(QChar(0xFFFD)));
}

void TesteListagensCatalogo::listagemDasListasJaLidas() {
    // The per-source load hands over the six lists already read and tagged.
    FilmeListagem f = filme("m1", 9, "Heat.1995.720p", "4");
    // The film is given without a source and with the plain category "4". Tagging must give it the
    // same form as the helper's entry, which the last check compares whole.
    const ListasFonte listas = etiquetarListasFonte(
        QStringLiteral("m1"), {}, {},
        {FilmeListagem{
            .streamId = 9, .nome = QStringLiteral("Heat.1995.720p"), .idCategoria = QStringLiteral("4")}},
        {CategoriaListagem{QStringLiteral("4"), QStringLiteral("Policial")}}, {}, {});
    // Goes into the grouping without any reply to convert, the way used for sources whose lists
    // are read apart.
    const ListagemFontePtr l = teste::aguardar(construirListagemEmFundo(listas));
    QCOMPARE(l->idFonte(), QStringLiteral("m1"));
    QCOMPARE(l->totalEntradas(), 1);
    const GrupoFilmes *heat = l->gruposFilmes().procurar(QStringLiteral("heat::1995"));
    QVERIFY(heat);
    QCOMPARE(heat->categoria, QStringLiteral("Policial"));
    QCOMPARE(heat->entradas[0], f);
}

void TesteListagensCatalogo::gruposEmPartesComoEntradaAEntrada_data() {
    QTest::addColumn<int>("filmes");
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("obras");
    // Whether the lists are handed over to be consumed (a fresh load) or copied.
    QTest::addColumn<bool>("consumir");
    // The sizes lie around multiples of 4096: 4095 is one short of it, and 3 * 4096 + 7 = 12295
    // leaves a small rest after three full runs.
    QTest::newRow("um filme") << 1 << 0 << 1 << true;
    QTest::newRow("uma parte") << 4095 << 300 << 900 << true;
    QTest::newRow("grupos que atravessam as partes") << 3 * 4096 + 7 << 9000 << 1500 << true;
    QTest::newRow("grupos que atravessam as partes, copiados") << 3 * 4096 + 7 << 9000 << 1500 << false;
    // With a million works and only 20000 films no work number repeats, so nothing is gathered and
    // the order of the groups is that of the entries.
    QTest::newRow("um grupo por entrada") << 20000 << 10000 << 1000000 << true;
}

void TesteListagensCatalogo::gruposEmPartesComoEntradaAEntrada() {
    // Large listings are grouped in parts on several threads, films beside
    // series; the groups, their order and each group's entries in order must be
    // what the rule gives entry by entry.
    QFETCH(int, filmes);
    QFETCH(int, series);
    QFETCH(int, obras);
    QFETCH(bool, consumir);
    ListasFonte listas = listasGrandes(filmes, series, obras);
    // The expected groups are made before the listing, because the consuming case moves the lists
    // away and leaves nothing to compare with.
    const auto filmesEsperados = agruparUmAUm<GrupoFilmes>(listas.filmes, listas.categoriasFilmes);
    const auto seriesEsperadas = agruparUmAUm<GrupoSeries>(listas.series, listas.categoriasSeries);
    // Where works repeat, groups do gather several entries.
    QVERIFY(obras >= filmes || filmesEsperados.size() < std::size_t(filmes));
    // The two branches choose different constructors: std::move lets the listing take the entries
    // over, while std::as_const forces the path that must leave the caller's lists alone.
    const ListagemFonte l =
        consumir ? ListagemFonte(std::move(listas)) : ListagemFonte(std::as_const(listas));
    QCOMPARE(l.totalEntradas(), filmes + series);
    // Films and series are compared apart. Both kinds must match the rule even though they are
    // grouped side by side.
    compararGrupos(l.gruposFilmes(), filmesEsperados);
    compararGrupos(l.gruposSeries(), seriesEsperadas);
}

void TesteListagensCatalogo::listagensComTextosComunsGuardamOsIguaisUmaVez_data() {
    QTest::addColumn<bool>("outras");
    // With the same works each text of one listing has an equal in the other. With different works
    // the pool is shared all the same, but no group may meet.
    QTest::newRow("as mesmas obras") << false;
    QTest::newRow("obras diferentes") << true;
}

void TesteListagensCatalogo::listagensComTextosComunsGuardamOsIguaisUmaVez() {
    // Two listings built at once against one pool: each must group exactly as
    // without it, and where they hold equal texts (keys, names, artwork,
    // plots) the second holds the first's, not a copy.
    QFETCH(bool, outras);
    ListasFonte a = listasComTextos("a1", false);
    ListasFonte b = listasComTextos("b2", outras);
    // All four expectations are worked out before the lists are moved into the workers below.
    const auto filmesA = agruparUmAUm<GrupoFilmes>(a.filmes, a.categoriasFilmes);
    const auto seriesA = agruparUmAUm<GrupoSeries>(a.series, a.categoriasSeries);
    const auto filmesB = agruparUmAUm<GrupoFilmes>(b.filmes, b.categoriasFilmes);
    const auto seriesB = agruparUmAUm<GrupoSeries>(b.series, b.categoriasSeries);
    TextosComuns textos;
    // The lambdas capture by reference, so the lists and the pool have to live until both results
    // are in; result() below blocks until each one is. Either listing may put a given text in the
    // pool first.
    auto fa = QtConcurrent::run([&] { return ListagemFonte(std::move(a), &textos); });
    auto fb = QtConcurrent::run([&] { return ListagemFonte(std::move(b), &textos); });
    const ListagemFonte la = fa.result();
    const ListagemFonte lb = fb.result();
    compararGrupos(la.gruposFilmes(), filmesA);
    compararGrupos(la.gruposSeries(), seriesA);
    compararGrupos(lb.gruposFilmes(), filmesB);
    compararGrupos(lb.gruposSeries(), seriesB);

    // Tests for one shared buffer. Equal contents in two buffers would fail, which is the case the
    // pool exists to prevent.
    const auto mesmo = [](const QString &x, const QString &y) { return x.constData() == y.constData(); };
    for (const GrupoFilmes &g : lb.gruposFilmes().grupos()) {
        const GrupoFilmes *outro = la.gruposFilmes().procurar(g.chave);
        // A partner must exist exactly when the works are the same, so this also checks that the
        // prefix kept the two sets of keys apart.
        QCOMPARE(outro != nullptr, !outras);
        if (outras) {
            // Texts that differ are never taken for one another.
            QVERIFY(!mesmo(g.entradas.first().nome, la.gruposFilmes().grupos().front().entradas.first().nome));
            continue;
        }
        QVERIFY(mesmo(g.chave, outro->chave));
        QVERIFY(mesmo(g.titulo, outro->titulo));
        // Entry i of one group pairs with entry i of the other, because both listings come from
        // the same generator in the same order.
        QCOMPARE(g.entradas.size(), outro->entradas.size());
        for (qsizetype i = 0; i < g.entradas.size(); ++i) {
            QVERIFY(mesmo(g.entradas[i].nome, outro->entradas[i].nome));
            QVERIFY(mesmo(*g.entradas[i].icone, *outro->entradas[i].icone));
            // The source's own id stays the source's.
            QCOMPARE(g.entradas[i].idFonte, QStringLiteral("b2"));
        }
    }
    // For series the cover and the plot are checked as well as the name; the plot is the longest
    // text here, so a second copy of it would cost the most.
    for (const GrupoSeries &g : lb.gruposSeries().grupos()) {
        const GrupoSeries *outro = la.gruposSeries().procurar(g.chave);
        QCOMPARE(outro != nullptr, !outras);
        if (outras) {
            continue;
        }
        QVERIFY(mesmo(g.chave, outro->chave));
        for (qsizetype i = 0; i < g.entradas.size(); ++i) {
            QVERIFY(mesmo(g.entradas[i].nome, outro->entradas[i].nome));
            QVERIFY(mesmo(*g.entradas[i].capa, *outro->entradas[i].capa));
            QVERIFY(mesmo(*g.entradas[i].sinopse, *outro->entradas[i].sinopse));
        }
    }
}

void TesteListagensCatalogo::duasFontesDaoUmTituloComAsCopiasPorQualidade() {
    const QList<ListagemFontePtr> listagens = {listagem(respostasA(), "a1"), listagem(respostasB(), "b2")};
    // Films come first from a1 and then from b2, so the order is matrix, 1917, tenet. Matrix
    // exists in both and keeps the place a1 gave it, with the entries of b2 added after its own.
    GruposReunidos g = juntarGruposDasFontes(listagens);
    QCOMPARE(g.filmes.size(), std::size_t(3));
    QCOMPARE(g.filmes[0].chave, QStringLiteral("matrix::1999"));
    QCOMPARE(g.filmes[2].chave, QStringLiteral("tenet::2020"));
    QCOMPARE(idsDe(g.filmes[0].entradas), (QStringList{"a1:100", "a1:101", "b2:55"}));
    // The listings' own groups stay as they were.
    QCOMPARE(listagens[0]->gruposFilmes().procurar(QStringLiteral("matrix::1999"))->entradas.size(), 2);

    const ClientesPorFonte clientes = clientesAB();
    const QDateTime agora(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    // The lambda captures the clients and the clock by reference. That works because the
    // conversion is awaited in this same statement.
    const std::vector<TituloPtr> titulos = teste::aguardar(converterGruposEmTitulos(
        g.filmes, [&](const GrupoFilmes &grupo) { return Titulo::deGrupoFilmes(grupo, clientes, agora); }));
    QCOMPARE(titulos.size(), std::size_t(3));
    const Titulo &matrix = *titulos[0];
    // The id comes from the first entry in merge order, a1:100, and not from the best copy, which
    // is b2's. Sorting by quality therefore does not change a title's identity.
    QCOMPARE(matrix.id, QStringLiteral("xma1:100"));
    QCOMPARE(matrix.title, QStringLiteral("Matrix"));
    QCOMPARE(matrix.year, 1999);
    QCOMPARE(matrix.sources, 3);
    // Origins, addresses and labels are parallel lists in quality order: 2160p, then 720p, then
    // CAM. The same index means the same copy in all three.
    QCOMPARE(matrix.fontesOrigem, (QStringList{"b2", "a1", "a1"}));
    // The first copy of a1 names its container, mkv. The two that name none get mp4.
    QCOMPARE(matrix.fontesUrl, (QStringList{"http://b/movie/u/p/55.mp4", "http://a/movie/u/p/100.mkv",
                                            "http://a/movie/u/p/101.mp4"}));
    QCOMPARE(matrix.fontesRotulos,
             (QStringList{"Matrix.1999.2160p.UHD.BluRay.REMUX", "Matrix (1999) 720p", "Matrix.1999.CAM"}));
    // Only the copy from b2 brings a TMDB id, and the title still gets it, although the title's
    // own id comes from a1.
    QCOMPARE(matrix.tmdbId, std::optional<qint64>(603));
    QCOMPARE(matrix.rating, 8.1);
    QCOMPARE(matrix.addedAt, QDateTime::fromSecsSinceEpoch(1700000000));
    QCOMPARE(matrix.category, std::optional<QString>(QStringLiteral("Ação")));
    QCOMPARE(matrix.chaveDedupe, std::optional<QString>(QStringLiteral("matrix::1999")));
    QVERIFY(matrix.seriesFontes().isEmpty() && matrix.seriesIds().isEmpty());

    const Titulo &tenet = *titulos[2];
    QCOMPARE(tenet.id, QStringLiteral("xmb2:56"));
    // The panel gave no date for this film, so the time passed in is used. A fixed value makes
    // that visible.
    QCOMPARE(tenet.addedAt, agora);
    QVERIFY(!tenet.tmdbId);
    QCOMPARE(tenet.rating, 0.0);

    QCOMPARE(g.series.size(), std::size_t(1));
    // A series keeps one source and one series id for each entry, in merge order: a1 with 7 and b2
    // with 70. The TMDB id is again the one that only the second source has.
    const TituloPtr dark = Titulo::deGrupoSeries(g.series[0], agora);
    QCOMPARE(dark->seriesFontes(), (QStringList{"a1", "b2"}));
    QCOMPARE(dark->seriesIds(), (QList<qint64>{7, 70}));
    QCOMPARE(dark->tmdbId, std::optional<qint64>(70523));
}

void TesteListagensCatalogo::chaveSoNaTerceiraListagem() {
    const auto l1 = std::make_shared<const ListagemFonte>(QStringLiteral("a"), QList<CanalListagem>{},
                                                          QList<CategoriaListagem>{},
                                                          QList<FilmeListagem>{filme("a", 1, "Matrix 1999")});
    // The same name without a year gives the key "matrix::", which must not be joined with
    // "matrix::1999".
    const auto l2 = std::make_shared<const ListagemFonte>(QStringLiteral("b"), QList<CanalListagem>{},
                                                          QList<CategoriaListagem>{},
                                                          QList<FilmeListagem>{filme("b", 2, "Matrix")});
    FilmeListagem comTitulo = filme("c", 3, "Heat.1995.1080p", "9");
    comTitulo.titulo = QStringLiteral("Heat - Cidade sob Pressão");
    const auto l3 = std::make_shared<const ListagemFonte>(
        QStringLiteral("c"), QList<CanalListagem>{}, QList<CategoriaListagem>{},
        QList<FilmeListagem>{filme("c", 4, "Matrix (1999)"), comTitulo},
        QList<CategoriaListagem>{CategoriaListagem{QStringLiteral("c:9"), QStringLiteral("Policial")}});
    // The empty pointer stands for a source without a listing. The merge has to pass over it and
    // still reach the last one.
    JuntarGruposDasFontes passo({l1, l2, nullptr, l3});
    // Each call does a limited amount of work and returns true while some is left, so the result
    // may only be taken after it has returned false.
    while (passo.avancar()) {
    }
    // The result is moved out of the finished step, which is not used again afterwards.
    const GruposReunidos g = std::move(passo).resultado();
    QCOMPARE(g.filmes.size(), std::size_t(3));
    QCOMPARE(g.filmes[0].chave, QStringLiteral("matrix::1999"));
    QCOMPARE(idsDe(g.filmes[0].entradas), (QStringList{"a:1", "c:4"}));
    // «Matrix» with no year is another work.
    QCOMPARE(g.filmes[1].chave, QStringLiteral("matrix::"));
    // The panel's title wins over the clean name "Heat" for display, while the year still comes
    // from the release name and the category from the listing's own table.
    QCOMPARE(g.filmes[2].titulo, QStringLiteral("Heat - Cidade sob Pressão"));
    QCOMPARE(g.filmes[2].ano, std::optional(1995));
    QCOMPARE(g.filmes[2].categoria, QStringLiteral("Policial"));
}

void TesteListagensCatalogo::chaveRepetidaNaPrimeiraListagemJuntaNumGrupo() {
    // A listing rebuilt from stored groups may hold a key twice: the merge
    // still makes one group of it, in the place its first group had.
    const auto lida = std::make_shared<const ListagemFonte>(
        QStringLiteral("a"), QList<CanalListagem>{}, QList<CategoriaListagem>{},
        QList<FilmeListagem>{filme("a", 1, "Matrix 1999"), filme("a", 2, "Heat 1995")});
    // Built with inserir, which adds a group without joining it to an earlier one of the same key.
    // This is what produces the repeated key the merge must handle.
    MapaGrupos<GrupoFilmes> repetidos;
    for (const GrupoFilmes &g : lida->gruposFilmes().grupos()) {
        repetidos.inserir(g);
    }
    GrupoFilmes outraVez = lida->gruposFilmes().grupos().front();
    // The copied group gives up its entries first, so that it repeats the key but brings a single
    // new one, a:3.
    outraVez.entradas = EntradasGrupo<FilmeListagem>();
    outraVez.entradas.push_back(filme("a", 3, "Matrix (1999)"));
    repetidos.inserir(outraVez);
    // The map knows that it holds a repeated key. Without this check the test could pass with an
    // ordinary map.
    QVERIFY(!repetidos.chavesUnicas());
    const auto guardada = std::make_shared<const ListagemFonte>(ListagemFonte::dosGrupos(
        QStringLiteral("a"), {}, {}, std::move(repetidos), MapaGrupos<GrupoSeries>()));
    const auto b = std::make_shared<const ListagemFonte>(QStringLiteral("b"), QList<CanalListagem>{},
                                                         QList<CategoriaListagem>{},
                                                         QList<FilmeListagem>{filme("b", 9, "Matrix")});
    const auto c = std::make_shared<const ListagemFonte>(QStringLiteral("c"), QList<CanalListagem>{},
                                                         QList<CategoriaListagem>{},
                                                         QList<FilmeListagem>{filme("c", 7, "Matrix.1999")});
    const GruposReunidos g = juntarGruposDasFontes({guardada, b, c});
    QCOMPARE(g.filmes.size(), std::size_t(3));
    QCOMPARE(g.filmes[0].chave, QStringLiteral("matrix::1999"));
    // Both groups of the first listing are joined, a:1 before a:3, and the third listing adds c:7.
    // The film without a year from b stays apart as the third group.
    QCOMPARE(idsDe(g.filmes[0].entradas), (QStringList{"a:1", "a:3", "c:7"}));
    QCOMPARE(g.filmes[1].chave, QStringLiteral("heat::1995"));
    QCOMPARE(g.filmes[2].chave, QStringLiteral("matrix::"));
}

void TesteListagensCatalogo::manterIdsPoeAEntradaQueNomeouOTituloAFrente() {
    GruposReunidos g;
    // The entry names are irrelevant here: the step works with keys and ids, so each film is
    // called "x".
    g.filmes.push_back(GrupoFilmes{QStringLiteral("matrix::1999"),
                                   QStringLiteral("Matrix"),
                                   1999,
                                   QString(),
                                   {filme("a", 1, "x"), filme("b", 2, "x"), filme("c", 3, "x")}});
    g.filmes.push_back(GrupoFilmes{
        QStringLiteral("heat::1995"), QStringLiteral("Heat"), 1995, QString(), {filme("a", 9, "x")}});
    g.filmes.push_back(GrupoFilmes{QStringLiteral("tenet::2020"),
                                   QStringLiteral("Tenet"),
                                   2020,
                                   QString(),
                                   {filme("a", 5, "x"), filme("b", 6, "x")}});
    SerieListagem s1;
    s1.seriesId = 7;
    s1 = s1.comFonte(QStringLiteral("a"));
    SerieListagem s2 = s1;
    s2.seriesId = 70;
    s2 = s2.comFonte(QStringLiteral("b"));
    g.series.push_back(
        GrupoSeries{QStringLiteral("matrix::1999"), QStringLiteral("Dark"), 2017, QString(), {s1, s2}});

    // A title reduced to the three things the step needs: its id, its kind and the key that leads
    // to the group.
    auto titulo = [](const char *id, TipoTitulo tipo, const char *chave) {
        auto t = std::make_shared<Titulo>();
        t->id = QString::fromLatin1(id);
        t->tipo = tipo;
        t->chaveDedupe = QString::fromLatin1(chave);
        return TituloPtr(t);
    };
    // The series shares the film's key: the two kinds are looked up apart.
    const std::vector<TituloPtr> atuais = {titulo("xmc:3", TipoTitulo::filme, "matrix::1999"),
                                           titulo("xsb:70", TipoTitulo::serie, "matrix::1999"),
                                           titulo("xma:5", TipoTitulo::filme, "tenet::2020"),
                                           titulo("xmz:1", TipoTitulo::filme, "heat::1995")};
    // Each current title is taken to the group with its key, and the entry that its id names goes
    // to the front. "xmc:3" moves c:3 before a:1 and b:2, which keep their order. "xma:5" is
    // already first, and "xmz:1" names a source the group does not have, so both groups stay as
    // they were.
    manterIdsDosTitulos(g, atuais);
    QCOMPARE(idsDe(g.filmes[0].entradas), (QStringList{"c:3", "a:1", "b:2"}));
    QCOMPARE(idsDe(g.filmes[1].entradas), (QStringList{"a:9"}));
    QCOMPARE(idsDe(g.filmes[2].entradas), (QStringList{"a:5", "b:6"}));
    // The series title "xsb:70" moves the series of source b forward. Were the two kinds not kept
    // apart, the film with the same key could be taken for it.
    QCOMPARE(g.series[0].entradas[0].seriesId, 70);
    QCOMPARE(g.series[0].entradas[1].seriesId, 7);

    // Entries without a source id, a source id holding ":", and an id no entry
    // composes ("07").
    GruposReunidos h;
    FilmeListagem semFonte;
    semFonte.streamId = 4;
    h.filmes.push_back(GrupoFilmes{QStringLiteral("a::"),
                                   QString(),
                                   std::nullopt,
                                   QString(),
                                   {filme("a", 1, "x"), semFonte, filme("p:q", 4, "x")}});
    h.filmes.push_back(GrupoFilmes{QStringLiteral("b::"),
                                   QString(),
                                   std::nullopt,
                                   QString(),
                                   {filme("a", 1, "x"), filme("p:q", 4, "x")}});
    h.filmes.push_back(GrupoFilmes{
        QStringLiteral("c::"), QString(), std::nullopt, QString(), {filme("a", 1, "x"), filme("a", 7, "x")}});
    // "xm4" names the entry with no source, and not the one from "p:q" that also has stream 4. In
    // "xmp:q:4" the last colon separates the source from the number. "xma:07" is compared with the
    // id as it would be written, "xma:7", and so moves nothing.
    manterIdsDosTitulos(h,
                        {titulo("xm4", TipoTitulo::filme, "a::"), titulo("xmp:q:4", TipoTitulo::filme, "b::"),
                         titulo("xma:07", TipoTitulo::filme, "c::")});
    QCOMPARE(idsDe(h.filmes[0].entradas), (QStringList{":4", "a:1", "p:q:4"}));
    QCOMPARE(idsDe(h.filmes[1].entradas), (QStringList{"p:q:4", "a:1"}));
    QCOMPARE(idsDe(h.filmes[2].entradas), (QStringList{"a:1", "a:7"}));
}

namespace {
// Stands in for the stored listings: one id fails, one has a listing and the rest have none. The
// id is taken by value because the coroutine suspends at once and a reference might not outlive
// that.
QCoro::Task<ListagemFontePtr> lerGuardadaTeste(QString id) {
    co_await proximaVolta();
    if (id == QLatin1String("estragada")) {
        throw std::runtime_error("parte 0 ilegível");
    }
    if (id == QLatin1String("c")) {
        co_return std::make_shared<const ListagemFonte>(
            QStringLiteral("c"), QList<CanalListagem>{}, QList<CategoriaListagem>{},
            QList<FilmeListagem>{filme("c", 30, "Matrix (1999)")});
    }
    co_return ListagemFontePtr();
}
} // namespace

void TesteListagensCatalogo::reunirListagensUsaFrescasDepoisGuardadas() {
    QHash<QString, ListagemFontePtr> frescas;
    frescas.insert(QStringLiteral("b"),
                   std::make_shared<const ListagemFonte>(
                       QStringLiteral("b"), QList<CanalListagem>{}, QList<CategoriaListagem>{},
                       QList<FilmeListagem>{filme("b", 20, "Matrix.1999.720p")}));
    // A fresh listing exists for x as well, so only the filter can keep it out.
    frescas.insert(QStringLiteral("x"), frescas.value(QStringLiteral("b")));
    // The order here is the order of the result, whether a listing is fresh or stored: c comes
    // before b although it has to be read.
    const QStringList fontes = {"c", "estragada", "b", "semnada", "x"};
    auto semX = [](const QString &id) { return id != QLatin1String("x"); };

    const ListagensReunidas r = teste::aguardar(
        reunirListagens(fontes, frescas, semX, [](QString id) { return lerGuardadaTeste(id); }));
    QCOMPARE(r.listagens.size(), 2);
    QCOMPARE(r.listagens[0]->idFonte(), QStringLiteral("c"));
    QCOMPARE(r.listagens[1]->idFonte(), QStringLiteral("b"));
    QCOMPARE(r.falhas.size(), 1);
    QCOMPARE(r.falhas[0].first, QStringLiteral("estragada"));
    QCOMPARE(r.grupos.filmes.size(), std::size_t(1));
    // The merged entries follow the order of the sources, so the film of c, read from storage,
    // stands before the fresh one of b.
    QCOMPARE(idsDe(r.grupos.filmes[0].entradas), (QStringList{"c:30", "b:20"}));

    // Without the cache only fresh listings count.
    const ListagensReunidas soFrescas = teste::aguardar(reunirListagens(fontes, frescas, semX));
    QCOMPARE(soFrescas.listagens.size(), 1);
    QCOMPARE(idsDe(soFrescas.grupos.filmes[0].entradas), QStringList{"b:20"});
}

void TesteListagensCatalogo::juntarEmVariosPassos() {
    // Three listings of 300 works each, the second and third sharing half of the
    // first's: more groups than one step handles.
    QList<ListagemFontePtr> listagens;
    for (int f = 0; f < 3; ++f) {
        const QString fonte = QStringLiteral("f%1").arg(f);
        QList<FilmeListagem> filmes;
        QList<SerieListagem> series;
        for (int i = 0; i < 300; ++i) {
            // Odd works are the same in all three listings, while even ones belong to each source:
            // for f = 2 and i = 298 the work is 2298.
            const int obra = f == 0 ? i : (i % 2 ? i : 1000 * f + i);
            FilmeListagem e;
            e.streamId = i;
            e.nome = QStringLiteral("Obra %1 (2001)").arg(obra);
            filmes.push_back(e.comFonte(fonte));
            SerieListagem s;
            s.seriesId = i;
            s.nome = QStringLiteral("Serie %1").arg(obra);
            series.push_back(s.comFonte(fonte));
        }
        listagens.push_back(std::make_shared<const ListagemFonte>(fonte, QList<CanalListagem>{},
                                                                  QList<CategoriaListagem>{}, filmes,
                                                                  QList<CategoriaListagem>{}, series));
    }
    JuntarGruposDasFontes passo(listagens);
    // Starts at one because the last call, which returns false and is not counted in the loop,
    // does a share of the work too.
    int passos = 1;
    while (passo.avancar()) {
        ++passos;
    }
    // 3 * 300 * 2 = 1800 groups, films and series together, divided by the size of a step and
    // rounded up. The check fails if a step takes on more or less than its share.
    QCOMPARE(passos, (3 * 300 * 2 + kItensPorPasso - 1) / kItensPorPasso);
    const GruposReunidos g = std::move(passo).resultado();
    // The first listing gives 300 works and each of the others only its 150 even ones, since the
    // odd ones join groups already there.
    QCOMPARE(g.filmes.size(), std::size_t(300 + 150 + 150));
    QCOMPARE(g.series.size(), std::size_t(600));
    QCOMPARE(g.filmes[0].chave, QStringLiteral("obra 0::2001"));
    QCOMPARE(g.filmes[300].chave, QStringLiteral("obra 1000::2001"));
    // Position 450 follows the 300 works of the first listing and the 150 new ones of the second.
    QCOMPARE(g.filmes[450].chave, QStringLiteral("obra 2000::2001"));
    QCOMPARE(idsDe(g.filmes[1].entradas), (QStringList{"f0:1", "f1:1", "f2:1"}));
    // The last new series, 2298. Its name has no year, so the key ends in an empty one.
    QCOMPARE(g.series[599].chave, QStringLiteral("serie 2298::"));
    QCOMPARE(g.series[1].entradas.size(), 3);
}

void TesteListagensCatalogo::gruposReunidosPartilhamAsEntradasDasListagens() {
    // "Heat" twice in a, not in b, once in c; "Ran" only in b.
    const auto fonte = [](const char *id, QList<FilmeListagem> filmes) {
        return std::make_shared<const ListagemFonte>(QString::fromLatin1(id), QList<CanalListagem>{},
                                                     QList<CategoriaListagem>{}, filmes);
    };
    const QList<ListagemFontePtr> listagens = {
        fonte("a", {filme("a", 1, "Heat (1995)"), filme("a", 2, "Heat.1995.1080p")}),
        fonte("b", {filme("b", 7, "Ran (1985)")}),
        fonte("c", {filme("c", 3, "HEAT 1995 720p")}),
    };
    // Kept as references into the listings, so that the entries can later be compared by address
    // and checked for changes after the merged group is written to.
    const GrupoFilmes &heatA = *listagens[0]->gruposFilmes().procurar(QStringLiteral("heat::1995"));
    const GrupoFilmes &heatC = *listagens[2]->gruposFilmes().procurar(QStringLiteral("heat::1995"));
    GruposReunidos g = juntarGruposDasFontes(listagens);
    QCOMPARE(g.filmes.size(), std::size_t(2));
    GrupoFilmes &heat = g.filmes[0];
    // A const view of the same entries, so reading through it cannot count as writing. It stays
    // bound to the group and shows each later change.
    const auto &lida = std::as_const(heat).entradas;
    QCOMPARE(lida.size(), 3);
    QCOMPARE(idsDe(lida), (QStringList{"a:1", "a:2", "c:3"}));
    QCOMPARE(lida.at(2).streamId, 3);
    // Position 3 is past the end. value gives back a default entry with stream 0, as QList does.
    QCOMPARE(lida.value(3).streamId, 0);
    // Not copies: the very entries of each listing.
    QCOMPARE(&lida[0], &heatA.entradas[0]);
    QCOMPARE(&lida[2], &heatC.entradas[0]);
    // A group with entries from a single listing shares them just the same as one joined from
    // several.
    QCOMPARE(&std::as_const(g.filmes[1]).entradas[0],
             &listagens[1]->gruposFilmes().procurar(QStringLiteral("ran::1985"))->entradas[0]);

    // Writing to a merged group leaves the listings as they were.
    heat.entradas[2].nome = QStringLiteral("mudado");
    QCOMPARE(heatC.entradas[0].nome, QStringLiteral("HEAT 1995 720p"));
    QCOMPARE(lida[2].nome, QStringLiteral("mudado"));
    // Moves the entry at the given position to the front and shifts those before it: a:1, a:2, c:3
    // becomes c:3, a:1, a:2. The second call, again with position 2, brings a:2 forward. The
    // listing keeps its own order both times.
    heat.entradas.moverParaAFrente(2);
    QCOMPARE(idsDe(lida), (QStringList{"c:3", "a:1", "a:2"}));
    QCOMPARE(idsDe(heatA.entradas), (QStringList{"a:1", "a:2"}));
    heat.entradas.moverParaAFrente(2);
    QCOMPARE(idsDe(lida), (QStringList{"a:2", "c:3", "a:1"}));
    heat.entradas.push_back(filme("d", 9, "Heat"));
    QCOMPARE(idsDe(lida), (QStringList{"a:2", "c:3", "a:1", "d:9"}));
    // Equality looks at the entries and their number: the first three alone are not equal to the
    // four, while a copy built afresh from the same list is.
    QVERIFY(!(lida == EntradasGrupo<FilmeListagem>(lida.lista().mid(0, 3))));
    QVERIFY(lida == EntradasGrupo<FilmeListagem>(lida.lista()));
    QCOMPARE(listagens[0]->gruposFilmes().grupos().size(), std::size_t(1));
}

void TesteListagensCatalogo::copiaDeEntradasJuntadasEscreveSoNaSua() {
    // Entries of three lists, as a merged group holds them; copies of the group
    // (a copied group, an assigned one) change only themselves.
    EntradasGrupo<FilmeListagem> juntas{filme("a", 1, "Heat (1995)")};
    // Appends whole lists, in the order they are given, after the entries already there.
    juntas.juntar(EntradasGrupo<FilmeListagem>{filme("b", 2, "Heat 1995"), filme("b", 3, "Heat 720p")});
    juntas.juntar(EntradasGrupo<FilmeListagem>{filme("c", 4, "HEAT")});
    const QStringList antes{"a:1", "b:2", "b:3", "c:4"};
    QCOMPARE(idsDe(juntas), antes);

    EntradasGrupo<FilmeListagem> copia = juntas;
    // Right after copying, the two objects hold the same entry at the same address, even for one
    // that came from the third list. Only a write separates them.
    QCOMPARE(&std::as_const(copia)[3], &std::as_const(juntas)[3]);
    copia[2].streamId = 30;
    copia.push_back(filme("d", 5, "Heat"));
    // Position 3 holds c:4, so it goes to the front. With b:3 changed to b:30 and d:5 appended,
    // the order becomes c:4, a:1, b:2, b:30, d:5.
    copia.moverParaAFrente(3);
    QCOMPARE(idsDe(copia), (QStringList{"c:4", "a:1", "b:2", "b:30", "d:5"}));
    QCOMPARE(idsDe(juntas), antes);

    EntradasGrupo<FilmeListagem> atribuida{filme("x", 9, "Ran")};
    // Assigning to a list that already holds something must drop the old entry, x:9, and share the
    // new ones as a copy does.
    atribuida = juntas;
    atribuida[3].streamId = 40;
    QCOMPARE(idsDe(atribuida), (QStringList{"a:1", "b:2", "b:3", "c:40"}));
    QCOMPARE(idsDe(juntas), antes);
    QCOMPARE(juntas.size(), 4);
}

void TesteListagensCatalogo::tituloDeSerie() {
    const ListagemFontePtr a = listagem(respostasA(), "a1");
    const GrupoSeries &g = a->gruposSeries().grupos().front();
    const TituloPtr t = Titulo::deGrupoSeries(g);
    // Series ids start with "xs" where films have "xm", so a film and a series with the same
    // source and number do not collide.
    QCOMPARE(t->id, QStringLiteral("xsa1:7"));
    QCOMPARE(t->tipo, TipoTitulo::serie);
    // The panel sends one text, "Drama / Mistério", which is split at the slash and trimmed.
    QCOMPARE(t->genres, (QStringList{"Drama", "Mistério"}));
    QCOMPARE(t->synopsis, QStringLiteral("Winden"));
    QCOMPARE(t->poster, QStringLiteral("http://c/dark.jpg"));
    // The name has no year; 2017 comes from the release date.
    QCOMPARE(t->year, 2017);
    QCOMPARE(t->seriesRotulos(), QStringList{"Dark"});
    // The lists of a film's copies stay empty for a series, which has its own lists of sources,
    // ids and labels.
    QVERIFY(t->fontesUrl.isEmpty() && t->fontesRotulos.isEmpty() && t->fontesOrigem.isEmpty());
    QVERIFY(!t->tmdbId);
}

void TesteListagensCatalogo::titulosComAsMesmasFontesPartilhamALista_data() {
    // Each group's entries as "source|name"; the titles' source lists as expected.
    QTest::addColumn<bool>("serie");
    QTest::addColumn<QStringList>("primeiro");
    QTest::addColumn<QStringList>("segundo");
    QTest::addColumn<QStringList>("fontesPrimeiro");
    QTest::addColumn<QStringList>("fontesSegundo");
    QTest::addColumn<bool>("partilhada");
    QTest::newRow("filmes de uma fonte") << false << QStringList{"a1|Heat (1995)"} << QStringList{"a1|Ran (1985)"}
                                         << QStringList{"a1"} << QStringList{"a1"} << true;
    QTest::newRow("filmes das mesmas fontes")
        << false << QStringList{"a1|Heat (1995) 2160p", "b2|Heat (1995) 720p"}
        << QStringList{"a1|Ran (1985) 2160p", "b2|Ran (1985) 720p"} << QStringList{"a1", "b2"}
        << QStringList{"a1", "b2"} << true;
    // The copies go best first: the same sources in another order are another list.
    QTest::newRow("filmes das mesmas fontes noutra ordem")
        << false << QStringList{"a1|Heat (1995) 2160p", "b2|Heat (1995) 720p"}
        << QStringList{"a1|Ran (1985) 720p", "b2|Ran (1985) 2160p"} << QStringList{"a1", "b2"}
        << QStringList{"b2", "a1"} << false;
    QTest::newRow("filmes de fontes diferentes") << false << QStringList{"a1|Heat (1995)"}
                                                 << QStringList{"b2|Ran (1985)"} << QStringList{"a1"}
                                                 << QStringList{"b2"} << false;
    QTest::newRow("séries das mesmas fontes") << true << QStringList{"a1|Dark", "b2|Dark FHD"}
                                              << QStringList{"a1|Lost", "b2|Lost FHD"} << QStringList{"a1", "b2"}
                                              << QStringList{"a1", "b2"} << true;
    QTest::newRow("séries de fontes diferentes") << true << QStringList{"a1|Dark"} << QStringList{"b2|Lost"}
                                                 << QStringList{"a1"} << QStringList{"b2"} << false;
}

void TesteListagensCatalogo::titulosComAsMesmasFontesPartilhamALista() {
    QFETCH(bool, serie);
    QFETCH(QStringList, primeiro);
    QFETCH(QStringList, segundo);
    QFETCH(QStringList, fontesPrimeiro);
    QFETCH(QStringList, fontesSegundo);
    QFETCH(bool, partilhada);
    const ClientesPorFonte clientes = clientesAB();
    // Runs on across both titles, so no two entries share a stream or series number and only the
    // source lists can be equal.
    qint64 id = 0;
    const auto titulo = [&](const QStringList &entradas) {
        if (serie) {
            // The key and the title are the same for each group here, as neither has a part in
            // what is checked: the sources and the quality found in the names.
            GrupoSeries g{QStringLiteral("k"), QStringLiteral("K"), std::nullopt, QString(), {}};
            for (const QString &e : entradas) {
                SerieListagem s;
                s.seriesId = ++id;
                s.nome = e.section(u'|', 1);
                g.entradas.push_back(s.comFonte(e.section(u'|', 0, 0)));
            }
            return Titulo::deGrupoSeries(g);
        }
        GrupoFilmes g{QStringLiteral("k"), QStringLiteral("K"), std::nullopt, QString(), {}};
        for (const QString &e : entradas) {
            FilmeListagem f;
            f.streamId = ++id;
            f.nome = e.section(u'|', 1);
            g.entradas.push_back(f.comFonte(e.section(u'|', 0, 0)));
        }
        return Titulo::deGrupoFilmes(g, clientes);
    };
    const TituloPtr um = titulo(primeiro);
    const TituloPtr outro = titulo(segundo);
    QVERIFY(um && outro);
    // Films and series keep their sources in different members; this gives the one that belongs to
    // the kind under test.
    const auto fontes = [&](const Titulo &t) -> const QStringList & {
        return serie ? t.seriesFontes() : t.fontesOrigem;
    };
    QCOMPARE(fontes(*um), fontesPrimeiro);
    QCOMPARE(fontes(*outro), fontesSegundo);
    // isSharedWith is true only if both lists use one buffer. Equal sources in equal order must
    // share it, and lists that differ must not.
    QCOMPARE(fontes(*um).isSharedWith(fontes(*outro)), partilhada);
    if (serie) {
        // The series' own lists are made at their size.
        QCOMPARE(um->seriesIds().capacity(), um->seriesIds().size());
        QCOMPARE(um->seriesRotulos().capacity(), um->seriesRotulos().size());
    }

    // A title made from another (as a change does) writes only its own list.
    Titulo mudado = *um;
    (serie ? mudado.alterarSeries().fontes : mudado.fontesOrigem)[0] = QStringLiteral("c3");
    QCOMPARE(fontes(mudado).first(), QStringLiteral("c3"));
    QCOMPARE(fontes(*um), fontesPrimeiro);
    QCOMPARE(fontes(*outro), fontesSegundo);
}

void TesteListagensCatalogo::copiasComONomeIgualPartilhamORotulo_data() {
    QTest::addColumn<bool>("serie");
    QTest::addColumn<QStringList>("entradas");
    QTest::addColumn<QStringList>("rotulos");
    QTest::newRow("filme de duas fontes") << false << QStringList{"a1|Heat (1995)", "b2|Heat (1995)"}
                                          << QStringList{"Heat (1995)", "Heat (1995)"};
    // The copies go best first; equal names still end up as one text.
    QTest::newRow("filme com cópias por qualidade")
        << false << QStringList{"a1|Heat (1995) 720p", "b2|Heat (1995) 2160p", "b2|Heat (1995) 720p"}
        << QStringList{"Heat (1995) 2160p", "Heat (1995) 720p", "Heat (1995) 720p"};
    QTest::newRow("filme com nomes diferentes") << false << QStringList{"a1|Heat (1995)", "b2|Heat 1995"}
                                                << QStringList{"Heat (1995)", "Heat 1995"};
    QTest::newRow("série de duas fontes") << true << QStringList{"a1|Dark", "b2|Dark", "b2|Dark FHD"}
                                          << QStringList{"Dark", "Dark", "Dark FHD"};
}

// Each copy's name is read into a text of its own listing: a title holds one
// text for the copies whose names are equal, so the listings let go after the
// load leave no second copy of those names behind.
void TesteListagensCatalogo::copiasComONomeIgualPartilhamORotulo() {
    QFETCH(bool, serie);
    QFETCH(QStringList, entradas);
    QFETCH(QStringList, rotulos);
    qint64 id = 0;
    TituloPtr titulo;
    // Each name is a text of its own, as each listing reads its own.
    const auto nome = [](const QString &e) { return e.section(u'|', 1); };
    if (serie) {
        GrupoSeries g{QStringLiteral("k"), QStringLiteral("K"), std::nullopt, QString(), {}};
        for (const QString &e : entradas) {
            SerieListagem s;
            s.seriesId = ++id;
            s.nome = nome(e);
            g.entradas.push_back(s.comFonte(e.section(u'|', 0, 0)));
        }
        titulo = Titulo::deGrupoSeries(g);
    } else {
        GrupoFilmes g{QStringLiteral("k"), QStringLiteral("K"), std::nullopt, QString(), {}};
        for (const QString &e : entradas) {
            FilmeListagem f;
            f.streamId = ++id;
            f.nome = nome(e);
            g.entradas.push_back(f.comFonte(e.section(u'|', 0, 0)));
        }
        titulo = Titulo::deGrupoFilmes(g, clientesAB());
    }
    QVERIFY(titulo);
    const QStringList &lista = serie ? titulo->seriesRotulos() : titulo->fontesRotulos;
    // The labels must still be right and in quality order for films. Sharing comes second to that.
    QCOMPARE(lista, rotulos);
    for (qsizetype i = 0; i < lista.size(); ++i) {
        for (qsizetype k = 0; k < i; ++k) {
            // Compared in both directions: equal labels must be one buffer, and different labels
            // must not be. Going through each pair also covers equal names that are not next to
            // each other.
            QCOMPARE(lista[i].constData() == lista[k].constData(), lista[i] == lista[k]);
        }
    }
}

void TesteListagensCatalogo::listagemGuardaOsGruposSemFolga() {
    // Five entries, three works: the listing keeps room for three groups, not five.
    ListasFonte listas;
    listas.idFonte = QStringLiteral("a1");
    // Entries 1, 2 and 4 are the same film under three spellings, with another work between them,
    // so the group has to be found again and not merely continued.
    listas.filmes = {filme("a1", 1, "Heat (1995)"), filme("a1", 2, "Heat.1995.1080p"), filme("a1", 3, "Ran (1985)"),
                     filme("a1", 4, "HEAT 1995 720p"), filme("a1", 5, "Tenet (2020)")};
    for (const char *nome : {"Dark", "Dark FHD", "Lost"}) {
        SerieListagem s;
        // The size is read before the series is added, so the ids are 1, 2 and 3.
        s.seriesId = listas.series.size() + 1;
        s.nome = QString::fromLatin1(nome);
        listas.series.push_back(s.comFonte(listas.idFonte));
    }
    const ListagemFonte l(std::move(listas));
    QCOMPARE(l.totalEntradas(), 8);
    const auto &filmes = l.gruposFilmes().grupos();
    QCOMPARE(filmes.size(), std::size_t(3));
    // A vector that grew by itself or was reserved for the five entries would have capacity to
    // spare. A listing lives as long as its catalogue data does, so that room would stay taken.
    QCOMPARE(filmes.capacity(), filmes.size());
    QCOMPARE(idsDe(filmes[0].entradas), (QStringList{"a1:1", "a1:2", "a1:4"}));
    QCOMPARE(l.gruposFilmes().procurar(QStringLiteral("tenet::2020"))->entradas.size(), 1);
    const auto &series = l.gruposSeries().grupos();
    QCOMPARE(series.size(), std::size_t(2));
    QCOMPARE(series.capacity(), series.size());
    // "Dark" and "Dark FHD" clean to the same name and form one group; "Lost" is the other.
    QCOMPARE(series[0].entradas.size(), 2);
}

void TesteListagensCatalogo::mapaDeGruposAchaCadaChaveDepoisDeCrescer() {
    // Many more keys than the first room, with no reserve: the index is laid
    // out again several times, then shrunk to the groups there are.
    MapaGrupos<GrupoFilmes> mapa;
    const auto chave = [](int i) { return QStringLiteral("obra %1::%2").arg(i).arg(1950 + i % 70); };
    for (int i = 0; i < 3000; ++i) {
        // Returns the group with this key, calling the function only if there is none. The
        // reference is used before the next key is added, since growing may move the groups.
        GrupoFilmes &g = mapa.obterOuCriar(chave(i), [&] {
            GrupoFilmes novo;
            novo.chave = chave(i);
            return novo;
        });
        g.entradas.push_back(filme("a", i, "x"));
        // True for 7, 507 and so on up to 2507, so the lookup is tried at different sizes of the
        // index.
        if (i % 500 == 7) {
            // Found again, not made twice.
            QCOMPARE(&mapa.obterOuCriar(chave(i), [] { return GrupoFilmes(); }), &g);
        }
    }
    QVERIFY(mapa.chavesUnicas());
    // A key given again takes the place of its first group in lookups.
    GrupoFilmes repetido;
    repetido.chave = chave(42);
    // Unlike obterOuCriar, inserir adds the group even though the key is there, which makes 3001
    // groups for 3000 keys.
    mapa.inserir(repetido);
    QVERIFY(!mapa.chavesUnicas());
    // Shrinking lays the index out again, so the lookups below check the final layout, including
    // which of the two groups with key 42 is found.
    mapa.ajustarAoTamanho();
    QCOMPARE(mapa.tamanho(), std::size_t(3001));
    for (int i = 0; i < 3000; ++i) {
        const GrupoFilmes *g = mapa.procurar(chave(i));
        QVERIFY2(g, qPrintable(chave(i)));
        QCOMPARE(g->chave, chave(i));
        if (i == 42) {
            // The lookup leads to the last one inserted. The first group is still in the list but
            // can no longer be reached by its key.
            QCOMPARE(g, &mapa.grupos().back());
        } else {
            QCOMPARE(g->entradas.first().streamId, qint64(i));
        }
    }
    QCOMPARE(mapa.procurar(QStringLiteral("obra 3000::1950")), nullptr);
    // A map that never held a group has no index yet, and a lookup in it must simply find nothing.
    QCOMPARE(MapaGrupos<GrupoFilmes>().procurar(chave(1)), nullptr);
}

void TesteListagensCatalogo::enderecosDosFilmesEmPartesLidosEGuardados() {
    // Two panels (one password holds a '/'), copies in two containers, put in
    // quality order: every copy's address reads as its panel gives it, and the
    // stored title reads back as the same title.
    const DoisPaineis paineis;
    const auto &a1 = paineis.a1;
    const auto &b2 = paineis.b2;
    ClientesPorFonte clientes = paineis.clientes();
    // The only copy with a container of its own; the other two fall back to mp4. The addresses
    // therefore differ in both the panel and the ending.
    FilmeListagem mkv = filme("a1", 4, "Heat 4K");
    mkv.extensao = QStringLiteral("mkv");
    const GrupoFilmes g{QStringLiteral("heat::1995"),
                        QStringLiteral("Heat"),
                        1995,
                        QStringLiteral("Ação"),
                        {filme("a1", 3, "Heat 720p"), filme("b2", 3, "Heat 1080p"), mkv}};
    const QDateTime agora = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    // This conversion takes ways to form addresses instead of the clients themselves, which lets a
    // title keep an address in parts.
    const TituloPtr t = Titulo::deGrupoFilmes(g, enderecosFilmesDe(clientes), agora);
    QVERIFY(t);
    // Asked of the clients directly, in the expected quality order 4K, 1080p, 720p. Streams 3 of
    // a1 and b2 have the same number, so a mix-up of panels would show here.
    const QStringList esperados = {a1->urlFilme(4, QStringLiteral("mkv")), b2->urlFilme(3, QStringLiteral("mp4")),
                                   a1->urlFilme(3, QStringLiteral("mp4"))};
    QCOMPARE(t->fontesUrl.textos(), esperados);
    QCOMPARE(t->fontesOrigem, (QStringList{"a1", "b2", "a1"}));
    for (qsizetype i = 0; i < t->fontesUrl.size(); ++i) {
        // First confirms that the address really is kept in parts, without which the comparison
        // after it would prove nothing about putting the parts together.
        QVERIFY(t->fontesUrl.endereco(i).emPartes());
        QCOMPARE(t->urlFonte(i), esperados[i]);
    }
    // The same title as the other conversion makes it, with whole addresses.
    const TituloPtr inteiro = Titulo::deGrupoFilmes(g, clientes, agora);
    QVERIFY(inteiro);
    // Equality must not depend on how an address is kept: a title with whole texts and one with
    // parts are the same title.
    QVERIFY(*inteiro == *t);

    // Goes through the stored form and back. The second JSON must equal the first, so that saving
    // a title that was read does not alter it.
    const Titulo lido = Titulo::deJson(t->paraJson());
    QCOMPARE(lido.fontesUrl.textos(), esperados);
    QVERIFY(lido == *t);
    QVERIFY(lido.paraJson() == t->paraJson());
}

void TesteListagensCatalogo::filmeSemClienteOuSemEnderecoFicaDeFora() {
    const GrupoFilmes g{QStringLiteral("matrix::1999"),
                        QStringLiteral("Matrix"),
                        1999,
                        QStringLiteral("Ação"),
                        {filme("m3u", 1, "Matrix 4K"), filme("semcliente", 2, "Matrix 1080p"),
                         filme("a1", 3, "Matrix 720p")}};
    ClientesPorFonte clientes = clientesAB();
    // The second argument makes this client one that cannot give addresses yet, like an M3U list
    // not read so far.
    clientes.insert(QStringLiteral("m3u"),
                    std::make_shared<ClienteEnderecos>(QStringLiteral("http://m"), true));
    const TituloPtr t = Titulo::deGrupoFilmes(g, clientes);
    QVERIFY(t);
    // The first two entries drop out, one for want of an address and one for want of a client. The
    // id then comes from the first copy that remains and not from the group's first entry.
    QCOMPARE(t->id, QStringLiteral("xma1:3"));
    QCOMPARE(t->sources, 1);
    QCOMPARE(t->fontesOrigem, QStringList{"a1"});

    const GrupoFilmes soSemCliente{
        QStringLiteral("x::"), QStringLiteral("X"), std::nullopt, QString(), {filme("semcliente", 2, "X")}};
    // With no usable copy there is no title at all, rather than one without addresses.
    QVERIFY(!Titulo::deGrupoFilmes(soSemCliente, clientes));
    // The group that gives no title comes first here, so the conversion has to leave it out
    // without leaving an empty place.
    const std::vector<TituloPtr> convertidos = teste::aguardar(
        converterGruposEmTitulos(std::vector<GrupoFilmes>{soSemCliente, g}, [&](const GrupoFilmes &grupo) {
            return Titulo::deGrupoFilmes(grupo, clientes);
        }));
    QCOMPARE(convertidos.size(), std::size_t(1));
    QCOMPARE(convertidos[0]->id, QStringLiteral("xma1:3"));
}

namespace {
// A live stream as the grouping meets it.
struct EmissaoAoVivo {
    QString idVariante;
    QString nome;
    QString categoria;
    QString url;
    std::optional<QString> epgId;
    std::optional<QString> icone;
};

// The grouping's two passes over the same streams, in order.
std::vector<CanalPtr> construirCanais(const QList<EmissaoAoVivo> &emissoes) {
    // The first pass places each stream by name and category; the second gives its id and address.
    // juntar receives neither name nor category, so the n-th call belongs to the n-th call of
    // situar, and both loops must go over the same streams in the same order.
    AgrupadorCanais agrupador(emissoes.size());
    for (const EmissaoAoVivo &e : emissoes) {
        agrupador.situar(e.nome, e.categoria, e.epgId, e.icone);
    }
    for (const EmissaoAoVivo &e : emissoes) {
        agrupador.juntar(e.idVariante, e.url);
    }
    // Finishing consumes the grouper, so it comes after both passes and only once.
    return std::move(agrupador).concluir();
}
} // namespace

void TesteListagensCatalogo::canaisComVariantesOrdenadas() {
    const QString cat = QStringLiteral("Desporto");
    auto emissao = [&](const char *id, const char *nome, const char *categoria,
                       std::optional<QString> epg = {}, std::optional<QString> icone = {}) {
        return EmissaoAoVivo{QString::fromLatin1(id),
                             QString::fromUtf8(nome),
                             QString::fromUtf8(categoria),
                             QStringLiteral("http://u/") + QString::fromLatin1(id),
                             epg,
                             icone};
    };
    // Four of the names are the same channel in one category, written with different tags and
    // different case. The fifth has the same name in another category and must stay separate. The
    // names in Cyrillic check that cleaning does not lose other scripts, and that the 1 in the
    // channel's name is not taken for a tag.
    const QList<EmissaoAoVivo> emissoes = {
        emissao("xa:1", "ESPN HD 2", "Desporto"),
        emissao("xa:2", "ESPN FHD", "desporto", QStringLiteral("espn.us")),
        emissao("xa:3", "ESPN HD²", "Desporto", QStringLiteral("outro"), QStringLiteral("http://logo")),
        emissao("xa:4", "ESPN", "Desporto"),
        emissao("xa:5", "ESPN", "Esportes"),
        emissao("xa:6", "Первый канал", "Россия"),
        emissao("xa:7", "Россия 1 HD", "Россия"),
        emissao("xa:8", "Россия 1", "Россия"),
    };
    const std::vector<CanalPtr> canais = construirCanais(emissoes);
    QCOMPARE(canais.size(), std::size_t(4));
    const Canal &espn = *canais[0];
    QCOMPARE(espn.id, QStringLiteral("xa:1"));
    QCOMPARE(espn.name, QStringLiteral("ESPN"));
    QCOMPARE(espn.cat, cat);
    // The first stream has no guide id, so the first one found after it is used. The later "outro"
    // does not replace it.
    QCOMPARE(espn.epgId, std::optional<QString>(QStringLiteral("espn.us")));
    // The logo is filled in apart from the guide id: it comes from the third stream, the only one
    // that has one.
    QCOMPARE(espn.logo, std::optional<QString>(QStringLiteral("http://logo")));
    QStringList ordem;
    QList<double> pesos;
    for (const VarianteCanal &v : espn.variantes) {
        ordem << v.nome;
        pesos << v.peso;
    }
    // Variants go from the highest weight down, and equal weights keep the order of arrival, which
    // is why "ESPN HD 2" stays ahead of "ESPN HD²".
    QCOMPARE(ordem, (QStringList{"ESPN HD 2", "ESPN HD²", "ESPN FHD", "ESPN"}));
    // Two names, one quality tag: the variants hold one copy of it.
    QCOMPARE(espn.variantes[0].qualidade, std::optional<QString>(QStringLiteral("HD")));
    QCOMPARE(espn.variantes[0].qualidade->constData(), espn.variantes[1].qualidade->constData());
    // Compared loosely because the weights are sums in floating point.
    QVERIFY(qFuzzyCompare(pesos[0], 54.8) && qFuzzyCompare(pesos[1], 54.8));
    QCOMPARE(pesos[2], 50.0);
    QCOMPARE(espn.url, QStringLiteral("http://u/xa:1"));
    QCOMPARE(espn.now, QStringLiteral("—"));
    QCOMPARE(espn.progress, 0);

    QCOMPARE(canais[1]->cat, QStringLiteral("Esportes"));
    QCOMPARE(canais[2]->name, QStringLiteral("Первый канал"));
    QCOMPARE(canais[2]->variantes.size(), 1);
    QCOMPARE(canais[3]->name, QStringLiteral("Россия 1"));
    // The id of the channel is that of its front variant, the HD stream xa:7, and its address is
    // the same variant's.
    QCOMPARE(canais[3]->id, QStringLiteral("xa:7"));
    QCOMPARE(canais[3]->variantes.size(), 2);
    QCOMPARE(canais[3]->url, QStringLiteral("http://u/xa:7"));
}

void TesteListagensCatalogo::fonteSemEnderecosNaoDerrubaAsOutras() {
    const QList<ListagemFontePtr> listagens = {listagem(respostasA(), "a1"), listagem(respostasB(), "b2"),
                                               listagem(respostasA(), "m3u"),
                                               listagem(respostasB(), "perdida")};
    ClientesPorFonte clientes = clientesAB();
    // Two sources fail in different ways: this one has a client that cannot give addresses yet,
    // and "perdida" has no client at all. Both must end up as failures by source, without an
    // exception that stops the build.
    clientes.insert(QStringLiteral("m3u"),
                    std::make_shared<ClienteEnderecos>(QStringLiteral("http://m"), true));
    const CanaisAgrupados r = teste::aguardar(agruparCanais(listagens, clientes));
    QCOMPARE(r.falhas.size(), 2);
    QCOMPARE(r.falhas[0].idFonte, QStringLiteral("m3u"));
    QVERIFY(r.falhas[0].erro.contains(QStringLiteral("ainda não lida")));
    QCOMPARE(r.falhas[1].idFonte, QStringLiteral("perdida"));
    // Only a1 and b2 count: ESPN, joined from both because the categories differ only in case, and
    // the two channels that a1 alone has.
    QCOMPARE(r.canais->size(), std::size_t(3));
    const Canal &espn = *r.canais->at(0);
    QCOMPARE(espn.id, QStringLiteral("xa1:1"));
    QCOMPARE(espn.variantes.size(), 2);
    QCOMPARE(espn.variantes[1].id, QStringLiteral("xb2:8"));
    QCOMPARE(espn.variantes[1].url, QStringLiteral("http://b/live/u/p/8.ts"));
    QCOMPARE(espn.epgId, std::optional<QString>(QStringLiteral("espn")));
    // The icon from a1 is an empty text, which does not count as a logo, so the one from b2 is
    // used. The guide id does come from a1, the first to give one.
    QCOMPARE(espn.logo, std::optional<QString>(QStringLiteral("http://i/e.png")));
    QCOMPARE(r.canais->at(1)->name, QStringLiteral("Первый канал"));
    QCOMPARE(r.canais->at(2)->name, QStringLiteral("Россия 1"));
}

namespace {
// Notes the threads its live addresses are asked from.
class ClienteQueVigiaFios : public ClienteEnderecos {
public:
    using ClienteEnderecos::ClienteEnderecos;
    // Called from worker threads through a const method, hence the mutable members and the lock.
    // The lock covers only the set and is released before the address is formed.
    QString urlCanal(qint64 id) const override {
        {
            const QMutexLocker trinco(&mutex_);
            fios_.insert(QThread::currentThread());
        }
        return ClienteEnderecos::urlCanal(id);
    }
    QSet<QThread *> fios() const {
        const QMutexLocker trinco(&mutex_);
        return fios_;
    }

private:
    mutable QMutex mutex_;
    mutable QSet<QThread *> fios_;
};
} // namespace

void TesteListagensCatalogo::enderecosDosCanaisPedidosForaDoFioQueCarrega() {
    // The interface thread starts the grouping and must not build the addresses
    // of every stream itself; the channels come out as they would there.
    const QList<ListagemFontePtr> listagens = {listagem(respostasA(), "a1"), listagem(respostasB(), "b2")};
    const auto vigiado = std::make_shared<ClienteQueVigiaFios>(QStringLiteral("http://a"));
    ClientesPorFonte clientes = clientesAB();
    // Takes the place of the ordinary client for a1. Both use the same base address, so the
    // channels can still be compared with those made by the plain clients.
    clientes.insert(QStringLiteral("a1"), vigiado);
    const CanaisAgrupados r = teste::aguardar(agruparCanais(listagens, clientes));
    QVERIFY(r.falhas.isEmpty());
    // Needed for the next check: an empty set would also not contain this thread.
    QVERIFY(!vigiado->fios().isEmpty());
    QVERIFY(!vigiado->fios().contains(QThread::currentThread()));
    // The reference is built here, directly on the test's thread and with new clients, so that it
    // leaves no trace in the watched one.
    const CanaisAgrupados aqui = agruparCanaisDasListagens(listagens, enderecosCanaisDe(clientesAB()));
    QCOMPARE(r.canais->size(), aqui.canais->size());
    for (std::size_t i = 0; i < aqui.canais->size(); ++i) {
        // The pointers are dereferenced to compare the channels themselves, as the two builds
        // cannot share objects.
        QCOMPARE(*r.canais->at(i), *aqui.canais->at(i));
    }
    QCOMPARE(r.canais->at(0)->variantes[0].url, QStringLiteral("http://a/live/u/p/1.ts"));
}

namespace {
// A live entry tagged with its source. It differs from the helper above that builds the streams
// for the grouper alone, which already have an address.
CanalListagem emissao(const char *fonte, qint64 id, const char *nome) {
    CanalListagem c;
    c.streamId = id;
    c.nome = QString::fromUtf8(nome);
    c.idCategoria = QStringLiteral("1");
    return c.comFonte(QString::fromLatin1(fonte));
}
} // namespace

void TesteListagensCatalogo::canaisDePaineisEmPartesLidosEGuardados() {
    // Two panels (one password holds a '/') listing the same channel, one of
    // them with an id that cannot be kept in parts: every variant's address and
    // id read as the panel and the catalogue give them, the channels equal the
    // ones made with whole texts, and they read back from storage the same.
    const DoisPaineis paineis;
    const auto &a1 = paineis.a1;
    const auto &b2 = paineis.b2;
    ClientesPorFonte clientes = paineis.clientes();
    const QList<CategoriaListagem> categorias = {
        CategoriaListagem{QStringLiteral("1"), QStringLiteral("Desporto")}};
    // ESPN has stream 7 in both panels, so only the source tells the two apart. CNN has 0 and -2:
    // zero still fits in parts, while the negative number does not and must be kept as a whole
    // text.
    const QList<ListagemFontePtr> listagens = {
        std::make_shared<const ListagemFonte>(
            QStringLiteral("a1"), QList<CanalListagem>{emissao("a1", 7, "ESPN HD"), emissao("a1", 0, "CNN")},
            categorias),
        std::make_shared<const ListagemFonte>(
            QStringLiteral("b2"),
            QList<CanalListagem>{emissao("b2", 7, "ESPN FHD"), emissao("b2", -2, "CNN SD 2")}, categorias)};
    const CanaisAgrupados r = agruparCanaisDasListagens(listagens, enderecosCanaisDe(clientes));
    QVERIFY(r.falhas.isEmpty());
    QCOMPARE(r.canais->size(), std::size_t(2));
    const std::map<QString, std::shared_ptr<ClienteXtream>> porFonte = {{QStringLiteral("a1"), a1},
                                                                         {QStringLiteral("b2"), b2}};
    const QStringList ids = {QStringLiteral("xa1:7"), QStringLiteral("xb2:7"), QStringLiteral("xa1:0"),
                             QStringLiteral("xb2:-2")};
    // Runs on across the channels, so the ids are checked in one sequence that covers the order of
    // the channels and of the variants within each.
    qsizetype k = 0;
    for (const CanalPtr &c : *r.canais) {
        QCOMPARE(c->url, c->variantes.front().url);
        QCOMPARE(c->id, c->variantes.front().id.texto());
        for (const VarianteCanal &v : c->variantes) {
            // Reads the id by position: in "xa1:7" the two characters after the x are the source
            // and what follows the colon is the stream. This holds because both source ids here
            // have two characters.
            const QString fonte = v.id.texto().mid(1, 2);
            const qint64 stream = v.id.texto().mid(4).toLongLong();
            QCOMPARE(v.id.texto(), ids.value(k++));
            QCOMPARE(v.url.texto(), porFonte.at(fonte)->urlCanal(stream));
            // Both the address and the id must say how they are kept, so a fallback to whole text
            // for an ordinary stream would not go unnoticed.
            QCOMPARE(v.url.emPartes(), stream >= 0);
            QCOMPARE(v.id.emPartes(), stream >= 0);
        }
    }
    // Makes sure that all four variants were met; the loops would also pass with some missing.
    QCOMPARE(k, ids.size());

    EnderecosCanais inteiros;
    for (const auto &[fonte, cliente] : porFonte) {
        // The lambda keeps its own copy of the shared pointer, so the client stays alive for as
        // long as the table of addresses does.
        inteiros.insert(fonte, [c = cliente](qint64 id) { return EnderecoFonte(c->urlCanal(id)); });
    }
    const CanaisAgrupados aInteiro = agruparCanaisDasListagens(listagens, inteiros);
    for (std::size_t i = 0; i < r.canais->size(); ++i) {
        const Canal &c = *r.canais->at(i);
        // The same channels with every address given as a whole text. Both equality and the stored
        // form must hide how the address is kept.
        QVERIFY(c == *aInteiro.canais->at(i));
        QVERIFY(c.paraJson() == aInteiro.canais->at(i)->paraJson());
        const Canal lido = Canal::deJson(c.paraJson());
        QVERIFY(lido == c);
        QVERIFY(lido.paraJson() == c.paraJson());
        for (qsizetype v = 0; v < lido.variantes.size(); ++v) {
            // Reading back must also restore the way of keeping: a text that can be split goes
            // back into parts, and the one with the negative stream stays whole.
            QCOMPARE(lido.variantes[v].id.emPartes(), c.variantes[v].id.emPartes());
        }
    }
}

namespace {
// The live lists of a listing alone, sharing them, as a load hands them over
// before the listing's films and series are grouped.
ListagemFontePtr soCanais(const ListagemFontePtr &l) {
    // Makes a new listing object around the same lists. The early grouping therefore cannot
    // recognise a listing by its pointer, only by the live lists that both objects share.
    return std::make_shared<const ListagemFonte>(l->idFonte(), l->canais(), l->categoriasCanais());
}
} // namespace

void TesteListagensCatalogo::canaisAntecipadosSoParaAsMesmasListas_data() {
    // What reached the early grouping, in arrival order ("A": a1's lists, "B":
    // b2's, "b": b2's lists read again), and what the build then groups.
    QTest::addColumn<QString>("recebidas");
    QTest::addColumn<QString>("construcao");
    QTest::addColumn<bool>("tomada");
    // Arrival order is free, because the early grouping was told the order of the sources at the
    // start. The order of the build is not: the next row has the same lists the other way round
    // and gets nothing.
    QTest::newRow("as mesmas, chegadas por outra ordem") << "BA" << "AB" << true;
    QTest::newRow("a construção noutra ordem") << "AB" << "BA" << false;
    QTest::newRow("uma lida outra vez") << "AB" << "Ab" << false;
    QTest::newRow("uma fonte em falta") << "A" << "AB" << false;
    // A source that arrives again, even with the very same lists, makes the early result unusable.
    QTest::newRow("uma fonte duas vezes") << "ABA" << "AB" << false;
    QTest::newRow("a construção sem uma") << "AB" << "A" << false;
}

void TesteListagensCatalogo::canaisAntecipadosSoParaAsMesmasListas() {
    QFETCH(QString, recebidas);
    QFETCH(QString, construcao);
    QFETCH(bool, tomada);
    const ListagemFontePtr a = listagem(respostasA(), "a1");
    const ListagemFontePtr b = listagem(respostasB(), "b2");
    // Equal in content to b but read separately, so its lists are other objects. The early result
    // must not be taken for it.
    const ListagemFontePtr outraB = listagem(respostasB(), "b2");
    const auto de = [&](QChar c) { return c == u'A' ? a : c == u'B' ? b : outraB; };

    // The ids give the order in which the channels are to be grouped, whatever the order in which
    // the lists come in.
    CanaisAntecipados antecipados({QStringLiteral("a1"), QStringLiteral("b2")}, clientesAB());
    for (const QChar c : recebidas) {
        antecipados.receber(soCanais(de(c)));
    }
    QList<ListagemFontePtr> listagens;
    for (const QChar c : construcao) {
        listagens.push_back(de(c));
    }
    // Gives the running or finished grouping only if it was made from exactly these lists in this
    // order; otherwise the caller gets nothing and has to group by itself.
    std::optional<QFuture<CanaisAgrupados>> futuro = antecipados.tomarPara(listagens);
    QCOMPARE(futuro.has_value(), tomada);
    if (!futuro) {
        return;
    }
    // The result can be taken once. A second request for the same listings gets nothing, as the
    // first caller now owns it.
    QVERIFY(!antecipados.tomarPara(listagens));
    // The result is moved out of the future, which is not used afterwards, and then compared with
    // a grouping done directly on this thread.
    const CanaisAgrupados r = teste::aguardar(resultadoMovido(std::move(*futuro)));
    const CanaisAgrupados aqui = agruparCanaisDasListagens(listagens, enderecosCanaisDe(clientesAB()));
    QVERIFY(r.falhas.isEmpty());
    QCOMPARE(r.canais->size(), aqui.canais->size());
    // Without channels the loop below would have nothing to compare and the test would pass for
    // the wrong reason.
    QVERIFY(!aqui.canais->empty());
    for (std::size_t i = 0; i < aqui.canais->size(); ++i) {
        QCOMPARE(*r.canais->at(i), *aqui.canais->at(i));
    }
}

namespace {
// Counts the copies made of it on one thread.
struct Contado {
    // Atomic because copies may be made on a worker while the test runs, although only those made
    // on the watched thread are counted.
    static inline std::atomic<int> copiasNoFio{0};
    static inline QThread *fio = nullptr;
    std::vector<int> valores;
    Contado() = default;
    // Declaring the copy operations would suppress the implicit moves. Without these two lines
    // each hand-over would fall back to a copy and the count could not stay at zero.
    Contado(Contado &&) = default;
    Contado &operator=(Contado &&) = default;
    Contado(const Contado &outro) : valores(outro.valores) {
        // Copies on other threads are let through uncounted: only those that would hold up the
        // awaiting thread matter.
        if (QThread::currentThread() == fio) {
            ++copiasNoFio;
        }
    }
    Contado &operator=(const Contado &outro) {
        valores = outro.valores;
        if (QThread::currentThread() == fio) {
            ++copiasNoFio;
        }
        return *this;
    }
};
} // namespace

void TesteListagensCatalogo::resultadoDoTrabalhadorNaoECopiadoAoChegar() {
    // A worker's result (the groups of a whole catalogue) reaches the awaiting
    // thread without a copy made there.
    Contado::fio = QThread::currentThread();
    Contado::copiasNoFio = 0;
    const Contado r = teste::aguardar(emTrabalhador([] {
        Contado c;
        c.valores = {1, 2, 3};
        return c;
    }));
    QCOMPARE(r.valores, (std::vector<int>{1, 2, 3}));
    // Checked after the values, so that a count of zero cannot come from a result that never
    // arrived.
    QCOMPARE(Contado::copiasNoFio.load(), 0);
    // An exception thrown in the worker must come out where the result is awaited, with its type
    // kept. The lambda states its return type because a body that only throws would be deduced as
    // void.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, teste::aguardar(emTrabalhador([]() -> Contado {
                                 throw std::runtime_error("falhou no trabalhador");
                             })));
}

// Starts the tests with a QCoreApplication, whose event loop the awaited tasks and futures need,
// and without a display.
QTEST_GUILESS_MAIN(TesteListagensCatalogo)
#include "teste_listagens_catalogo.moc"
