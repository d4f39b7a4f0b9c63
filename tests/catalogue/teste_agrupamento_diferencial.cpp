// The grouping's results over large generated listings, compared with digests of
// what the grouping gave before it was made faster. The listings mix what panels
// send (release names in every style, tags, years in and out of brackets, other
// scripts, one work in many sources, panel titles and years, unknown categories,
// channel names with quality words, server numbers and superscripts, sources
// whose addresses fail or that have no client); every group, title and channel
// goes into the digest in its order, so any change in the result shows here.
// A failing row prints its digest: only a deliberate change of a grouping rule
// may replace a stored one.
#include "cliente_fonte_teste.h"
#include "aguardar.h"
#include "catalogue/agrupar_canais.h"
#include "catalogue/fusao_titulos.h"
#include "catalogue/grupos_titulos.h"
#include "catalogue/listagem_fonte.h"

#include <QCryptographicHash>
#include <QTest>
#include <algorithm>
#include <random>

using namespace zuna;
using zuna::teste::aguardar;

namespace {

// The standard fixes this engine's output, so the inputs are the same everywhere.
struct Gerador {
    // All choices for one listing come from this single stream, and each draw moves it on. Adding,
    // removing or moving a draw changes everything generated after it, and with it the stored
    // digests.
    std::mt19937_64 motor;
    explicit Gerador(std::uint64_t semente) : motor(semente) {}
    // Gives 0 to n - 1; n must be above zero. Plain modulo is used because the standard does not
    // fix the output of its distribution classes, only that of the engine.
    int ate(int n) { return static_cast<int>(motor() % static_cast<std::uint64_t>(n)); }
    // ate(100) gives 0 to 99, so chance(20) is true for the 20 values 0 to 19.
    bool chance(int porCento) { return ate(100) < porCento; }
    // Takes only real arrays, so the length is deduced and a list can grow without a count to
    // update; a longer list still changes the draws' outcome.
    template <std::size_t N> QString de(const char *const (&lista)[N]) {
        return QString::fromUtf8(lista[ate(int(N))]);
    }
};

// Titles that are hard to tell from their decoration: numbers that look like years, words that are
// also quality tags, sequels written in two ways, separators inside names, and letters with
// unusual case or composed forms. Both order and length matter, since works are picked by index.
const char *const kObras[] = {
    "The Matrix", "Cidade de Deus", "Amélie", "Кино", "الجزيرة", "1917", "Blade Runner 2049", "Star Wars Episode IV",
    "O Senhor dos Anéis", "Se7en", "WALL·E", "Léon", "Dark Road", "Os Maias", "Man-Woman", "A.B.C", "24", "Rocky II",
    "Rocky 2", "Rocky", "São Jorge", "Cafe\u0301 Society", "东京物语", "Ｆｕｌｌ Width", "İstanbul", "ǅungla", "HD",
    "Web", "open", "Tenet", "Oppenheimer", "Up", "It", "Nós", "X", "Lost_City", "Doctor.Who", "Storm [Extended]"};
// Besides years in several styles there are two near misses, 1850 and the five-digit 19999.
// Repeated empty entries set the odds of no year: 2 in 12.
const char *const kAnos[] = {" (1999)", ".1999", " 1999", " [2001]", "( 2003 )", "", "", " - 2010", "(2020)",
                             " 2024", " (1850)", " 19999"};
const char *const kEtiquetas[] = {".1080p.WEB-DL.x264", " [4K] Dublado", " 720p Legendado", " PT-BR", " 5.1",
                                  " Open Matte", " HDCAM", " (CAM)", " REMUX", " web dl", " WEB-DL", "_2160p_UHD",
                                  " [Multi-Sub]", " DUAL 7.1", " HEVC h265", " TS", " pt_br", "", "", ""};
// Three of the eight entries are empty, so most prefixes drawn are a language mark, a dash or
// blanks.
const char *const kPrefixos[] = {"", "", "", "|EN| ", "PT - ", "[PT] ", "– ", "  "};

// Builds the name first and damages it afterwards, so the dots and the upper case also reach the
// prefix, the year and the tag. The trailing dash comes later and keeps its spaces.
QString nomeFilme(Gerador &g, const QString &obra) {
    QString nome = g.de(kPrefixos) + obra + g.de(kAnos) + g.de(kEtiquetas);
    if (g.chance(20)) {
        nome.replace(QLatin1Char(' '), QLatin1Char('.'));
    }
    if (g.chance(5)) {
        nome = nome.toUpper();
    }
    if (g.chance(3)) {
        nome += QStringLiteral(" - ");
    }
    // About one name in a hundred is left with no title at all, either a bare quality tag or
    // nothing, so grouping has to cope with an entry that has no name to group by.
    if (g.chance(1)) {
        nome = g.chance(50) ? QStringLiteral("1080p") : QString();
    }
    return nome;
}

const char *const kCanais[] = {"ESPN", "BBC One", "Globo SP", "SporTV", "CNN", "Первый канал", "Россия 1", "الجزيرة",
                               "ΕΡΤ", "TVI Ficção", "Canal+ Séries", "Sky Sport", "Fox", "Cafe\u0301 TV", "24x7 Música",
                               "HD", "", "東京 TV", "Tele2000"};
// Quality words followed by a server number in brackets, after a hash, as a superscript or bare,
// next to numbers of another size such as 123, and with uneven spaces or case.
const char *const kQualidades[] = {" HD", " FHD", " HD²", " 4K", " SD", "", "", " HEVC", " (2)", " | HD", " H265",
                                   " FULL HD", " Full  HD", " hd 2", " HD #3", " HD [12]", " HD 123", " UHD (4)",
                                   " VIP", " Backup", "³", " x264 ¹"};
// The first three differ only in case, and the last is a listed category with an empty name.
const char *const kCategorias[] = {"Desporto", "desporto", "DESPORTO", "Notícias", "Россия", "Kids", ""};

ListasFonte gerarFonte(std::uint64_t semente, int indice, int filmes, int series, int canais) {
    // Each source has its own seed, for example 2003 for seed 2 and source 3, so a source's
    // content does not depend on which others are generated or in what order.
    Gerador g(semente * 1000 + std::uint64_t(indice));
    ListasFonte l;
    l.idFonte = QStringLiteral("f%1").arg(indice);
    for (int c = 0; c < 40; ++c) {
        // A few categories the entries name are not listed.
        if (c % 13 != 5) {
            l.categoriasFilmes.push_back(
                CategoriaListagem{QString::number(c), QStringLiteral("Filmes %1").arg(c)}.comFonte(l.idFonte));
            l.categoriasSeries.push_back(
                CategoriaListagem{QString::number(c), QStringLiteral("Séries %1").arg(c)}.comFonte(l.idFonte));
        }
    }
    for (int c = 0; c < 7; ++c) {
        l.categoriasCanais.push_back(CategoriaListagem{QString::number(c), QString::fromUtf8(kCategorias[c])}
                                         .comFonte(l.idFonte));
    }
    // A fixed date in UTC, not the clock, because these times feed the grouping whose result is
    // digested.
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
    for (int i = 0; i < filmes; ++i) {
        FilmeListagem e;
        e.streamId = g.chance(2) ? 100 + g.ate(filmes) : 100 + i; // now and then a stream listed twice
        // With 38 names the range is 0 to 1519. The remainder picks the name and the number itself
        // is appended from 38 on: 0 is "The Matrix" and 38 is "The Matrix 38". The range does not
        // grow with the number of films, so the same work turns up many times, within a source and
        // across sources.
        const int obra = g.ate(int(std::size(kObras)) * 40);
        const QString nomeObra = QString::fromUtf8(kObras[obra % int(std::size(kObras))]) +
                                 (obra < int(std::size(kObras)) ? QString() : QStringLiteral(" %1").arg(obra));
        e.nome = nomeFilme(g, nomeObra);
        e.idCategoria = QString::number(g.ate(42));
        e.extensao = g.chance(60) ? QStringLiteral("mkv") : QStringLiteral("mp4");
        if (g.chance(80)) {
            e.icone = QStringLiteral("http://img/%1/%2.jpg").arg(l.idFonte).arg(i);
        }
        if (g.chance(70)) {
            e.rating = g.ate(100) / 10.0;
        }
        if (g.chance(40)) {
            // Usually one id per work, but one time in ten the number is divided by 3, so works 6,
            // 7 and 8 can all claim 1002, which is also work 2's own id. Names and ids then
            // disagree about what belongs together.
            e.tmdbId = 1000 + obra / (g.chance(10) ? 3 : 1);
        }
        if (g.chance(10)) {
            // The panel's own title is the undecorated name, so it can differ from what is read
            // out of the release name.
            e.titulo = nomeObra;
        }
        if (g.chance(10)) {
            e.ano = 1950 + g.ate(75);
        }
        if (g.chance(85)) {
            e.adicionado = base.addSecs(g.ate(10'000'000));
        }
        l.filmes.push_back(e.comFonte(l.idFonte));
    }
    for (int i = 0; i < series; ++i) {
        SerieListagem s;
        s.seriesId = 500 + i;
        const int obra = g.ate(int(std::size(kObras)) * 10);
        // The number is divided by 3, yet neighbours keep different names: 0 is "The Matrix 0" and
        // 1 is "Cidade de Deus 0". The second chance is drawn only when the first fails, so about
        // 14% of the names get the year.
        s.nome = QString::fromUtf8(kObras[obra % int(std::size(kObras))]) + QStringLiteral(" %1").arg(obra / 3) +
                 (g.chance(30) ? QStringLiteral(" FHD") : g.chance(20) ? QStringLiteral(" (2017)") : QString());
        s.idCategoria = QString::number(g.ate(42));
        if (g.chance(60)) {
            s.ano = 1990 + g.ate(35);
        }
        if (g.chance(70)) {
            s.capa = QStringLiteral("http://img/s%1/%2.jpg").arg(l.idFonte).arg(i);
        }
        if (g.chance(50)) {
            s.sinopse = QStringLiteral("Sinopse %1").arg(obra);
        }
        if (g.chance(40)) {
            // Works 4 and 5 share id 9002 under different names, so ids link series that their
            // names keep apart.
            s.tmdbId = 9000 + obra / 2;
        }
        if (g.chance(10)) {
            s.titulo = QStringLiteral("Série %1").arg(obra);
        }
        if (g.chance(50)) {
            s.rating = g.ate(100) / 10.0;
        }
        if (g.chance(80)) {
            s.ultimaModificacao = base.addSecs(g.ate(10'000'000));
        }
        if (g.chance(60)) {
            s.generos = {QStringLiteral("Drama"), QStringLiteral("Mistério")};
        }
        if (g.chance(20)) {
            s.backdrop = QStringLiteral("http://img/b/%1.jpg").arg(obra);
        }
        l.series.push_back(s.comFonte(l.idFonte));
    }
    for (int i = 0; i < canais; ++i) {
        CanalListagem c;
        c.streamId = i;
        QString nome = g.de(kCanais);
        if (g.chance(60)) {
            // The added 1 keeps the argument of ate above zero when there are few channels. With
            // 3000 channels the number runs from 0 to 150.
            nome += QStringLiteral(" %1").arg(g.ate(canais / 20 + 1));
        }
        nome += g.de(kQualidades);
        if (g.chance(5)) {
            nome = QStringLiteral("HD ") + nome;
        }
        if (g.chance(5)) {
            nome = QStringLiteral(" - ") + nome + QStringLiteral(": ");
        }
        // Done last, so the spaces that came with the quality word and the stray separators become
        // tabs too.
        if (g.chance(3)) {
            nome.replace(QLatin1Char(' '), QLatin1Char('\t'));
        }
        c.nome = nome;
        // Draws 0 to 7 while only 0 to 6 are listed, so some channels name an unknown category.
        c.idCategoria = QString::number(g.ate(8));
        if (g.chance(50)) {
            // Drawn at random, not taken from i, so several channels can share a guide id, and the
            // logo below likewise.
            c.epgId = QStringLiteral("canal%1.pt").arg(g.ate(canais));
        }
        if (g.chance(60)) {
            c.icone = QStringLiteral("http://logo/%1.png").arg(g.ate(canais));
        }
        l.canais.push_back(c.comFonte(l.idFonte));
    }
    return l;
}

// The digest: every value in order, each closed by a separator.
class Digesto {
public:
    void texto(const QString &t) {
        h_.addData(t.toUtf8());
        // Without a closing byte "ab" then "c" would hash the same as "a" then "bc", and text
        // moving from one field to the next would go unnoticed.
        h_.addData("\x1f");
    }
    void json(const JsonCatalogo &j) {
        h_.addData(QByteArray::fromStdString(j.dump()));
        h_.addData("\x1e");
    }
    QByteArray hex() { return h_.result().toHex(); }

private:
    QCryptographicHash h_{QCryptographicHash::Sha256};
};

// The getter n is passed in because films and series name their number differently. Sizes go in
// ahead of the items, so an entry that moves from one group to the next changes the digest.
template <typename Grupo, typename Numero> void digerirGrupos(Digesto &d, const std::vector<Grupo> &grupos, Numero n) {
    d.texto(QString::number(grupos.size()));
    for (const Grupo &g : grupos) {
        d.texto(g.chave);
        d.texto(g.titulo);
        // A marker for an absent year, so that it cannot be confused with any number.
        d.texto(g.ano ? QString::number(*g.ano) : QStringLiteral("<nada>"));
        d.texto(g.categoria);
        d.texto(QString::number(g.entradas.size()));
        for (const auto &e : g.entradas) {
            d.texto(e.idFonte + QLatin1Char(':') + QString::number(n(e)) + QLatin1Char(':') + e.nome);
        }
    }
}

// The titles are kept because the reload takes its ids from them; the counts and the digest are
// for the final checks.
struct Resultado {
    std::vector<TituloPtr> titulos;
    std::vector<CanalPtr> canais;
    qsizetype fundidos = 0;
    QByteArray digesto;
};

// Listings, merge, ids kept from `atuais`, titles, channels and the fusion, as a
// load does them, digested in order.
Resultado agrupar(const std::vector<ListasFonte> &fontes, const ClientesPorFonte &clientes,
                  const std::vector<TituloPtr> &atuais) {
    Digesto d;
    QList<ListagemFontePtr> listagens;
    for (const ListasFonte &l : fontes) {
        // Every other listing takes its lists over, as a fresh reply's does.
        if (listagens.size() % 2) {
            ListasFonte copia = l;
            listagens.push_back(std::make_shared<const ListagemFonte>(std::move(copia)));
        } else {
            listagens.push_back(std::make_shared<const ListagemFonte>(l));
        }
    }
    const ListagensReunidas reunidas =
        aguardar(reunirListagens([&] {
            QStringList ids;
            for (const ListasFonte &l : fontes) {
                ids.push_back(l.idFonte);
            }
            return ids;
        }(), [&] {
            QHash<QString, ListagemFontePtr> h;
            for (const ListagemFontePtr &l : listagens) {
                h.insert(l->idFonte(), l);
            }
            return h;
        }(), {}));
    // A copy, because the reunited listings are const and the next call rewrites the groups. On
    // the first load atuais is empty, so there are no earlier ids to keep.
    GruposReunidos grupos = reunidas.grupos;
    manterIdsDosTitulos(grupos, atuais);
    digerirGrupos(d, grupos.filmes, [](const FilmeListagem &e) { return e.streamId; });
    digerirGrupos(d, grupos.series, [](const SerieListagem &e) { return e.seriesId; });

    Resultado r;
    // The present moment is fixed as well, so nothing in the titles depends on when the test runs.
    const QDateTime agora = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const std::function<TituloPtr(const GrupoFilmes &)> deFilme = [&](const GrupoFilmes &g) {
        return Titulo::deGrupoFilmes(g, clientes, agora);
    };
    const std::function<TituloPtr(const GrupoSeries &)> deSerie = [&](const GrupoSeries &g) {
        return Titulo::deGrupoSeries(g, agora);
    };
    r.titulos = aguardar(converterGruposEmTitulos(grupos.filmes, deFilme));
    // Series follow the films in the same vector, so the digest covers their joint order, which is
    // also the order the fusion receives.
    for (const TituloPtr &t : aguardar(converterGruposEmTitulos(grupos.series, deSerie))) {
        r.titulos.push_back(t);
    }
    d.texto(QString::number(r.titulos.size()));
    for (const TituloPtr &t : r.titulos) {
        d.json(t->paraJson());
    }

    const CanaisAgrupados canais = aguardar(agruparCanais(reunidas.listagens, clientes));
    r.canais = *canais.canais;
    d.texto(QString::number(r.canais.size()));
    for (const CanalPtr &c : r.canais) {
        d.json(c->paraJson());
    }
    // Failures are part of the result: a source that stops failing, or fails with another message,
    // changes the digest even if the channels stay the same.
    for (const FalhaFonteCanais &f : canais.falhas) {
        d.texto(f.idFonte + QLatin1Char('|') + f.erro);
    }

    // A new cache for each call, so the reload's fusion cannot lean on work done for the first
    // load.
    CacheFusao cache;
    const ResultadoFusao fusao = fundirDuplicados(
        r.titulos, [](const QString &id) { return id.endsWith(QLatin1Char('7')); }, cache);
    d.texto(QString::number(fusao.titulos.size()));
    for (const TituloPtr &t : fusao.titulos) {
        d.json(t->paraJson());
    }
    QStringList aliases;
    for (auto it = fusao.aliases.cbegin(); it != fusao.aliases.cend(); ++it) {
        aliases.push_back(it.key() + QLatin1String("->") + it.value());
    }
    // Sorted so that the container's iteration order does not reach the digest.
    aliases.sort();
    r.fundidos = aliases.size();
    for (const QString &a : std::as_const(aliases)) {
        d.texto(a);
    }
    r.digesto = d.hex();
    return r;
}

} // namespace

// Runs the whole path from generated listings to fused titles twice per row and compares the two
// digests with stored ones. The second run feeds on the first: it takes the same sources in
// reverse order together with the first run's titles, so it covers both the effect of source order
// and the keeping of ids. Because one digest covers every stage, a mismatch says that something
// changed but not where.
class TesteAgrupamentoDiferencial : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void agrupamento_data() {
        QTest::addColumn<int>("semente");
        // Every source gets 4 films, 1 series and 3 channels per unit of scale. At 1000, the five
        // sources together hold 20,000 films, 5,000 series and 15,000 channels.
        QTest::addColumn<int>("escala");
        // The first load's digest, then the reload's.
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("semente 1") << 1 << 1000
                                   << QByteArray("62fc166396d8ab40e7de53e5739a96cc490a77531aa65d5c689776b064d2bd1d "
                                                 "cae6bec6316ba9137b53dda8e76ff4c8294c1135c1883d277624734703fea521");
        QTest::newRow("semente 2") << 2 << 3000
                                   << QByteArray("d3e1ebc3d9e4766dbb0cf2b0963dc78a5de0e07d095b5b3a2bf281624e7fceff "
                                                 "b86c05a83485dbb664627501c6bf64b948955f2d407cc7051fde38b4c0118e75");
    }

    // A first load, then a reload in another source order that keeps the first
    // load's ids.
    void agrupamento() {
        QFETCH(int, semente);
        QFETCH(int, escala);
        QFETCH(QByteArray, esperado);
        std::vector<ListasFonte> fontes;
        for (int f = 0; f < 5; ++f) {
            fontes.push_back(gerarFonte(std::uint64_t(semente), f, 4 * escala, escala, 3 * escala));
        }
        ClientesPorFonte clientes;
        // Only f0, f1 and f2 get a client that gives addresses, each with its own host, so the
        // addresses in the digest tell the sources apart.
        for (int f = 0; f < 3; ++f) {
            clientes.insert(QStringLiteral("f%1").arg(f),
                            std::make_shared<teste::ClienteEnderecos>(QStringLiteral("http://p%1").arg(f)));
        }
        // f3's addresses fail (a list not read yet); f4 has no client.
        clientes.insert(QStringLiteral("f3"),
                        std::make_shared<teste::ClienteEnderecos>(QStringLiteral("http://p3"), true));

        const Resultado a = agrupar(fontes, clientes, {});
        // Rough floors that fail with a clear cause if the generator or the grouping yields almost
        // nothing, before the digests are compared.
        QVERIFY(a.titulos.size() > std::size_t(escala));
        QVERIFY(a.canais.size() > std::size_t(escala / 2));
        // f4, which has no client, now comes first and f0 last. Whatever the grouping takes from
        // the first source it meets may therefore change, and this is why the reload has a digest
        // of its own.
        std::reverse(fontes.begin(), fontes.end());
        const Resultado b = agrupar(fontes, clientes, a.titulos);
        QVERIFY(b.titulos.size() > std::size_t(escala));
        // Without at least one merged title the digest would say nothing about how duplicates are
        // fused.
        QVERIFY(a.fundidos > 0);
        // Joined by one space, the same form as the stored value: 64 hexadecimal digits for the
        // first load, then 64 for the reload.
        QCOMPARE(a.digesto + ' ' + b.digesto, esperado);
    }
};

QTEST_GUILESS_MAIN(TesteAgrupamentoDiferencial)
#include "teste_agrupamento_diferencial.moc"
