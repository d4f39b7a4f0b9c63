/*
 * Merges titles that share a TMDB id and kind but were listed apart. FusaoDuplicados works in
 * units: avancar is called until it returns false, then resultado hands over the outcome. Titles
 * are indexed by chaveGrupoFusao; each group of two or more is split by subdividirGrupo, and each
 * part with several members gets a principal and a merged copy. Groups whose members did not
 * change come from the cache, which is pruned before the output list is built. Names are compared
 * in the form normalizarNomeFusao gives.
 */
#include "catalogue/fusao_titulos.h"

#include "catalogue/etiquetas_qualidade.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace zuna {

namespace {

// The position plus one is the value, so the order matters. Numerals above ten are treated as
// ordinary words.
constexpr std::array<std::string_view, 10> kRomanos{"i",  "ii",  "iii",  "iv", "v",
                                                    "vi", "vii", "viii", "ix", "x"};
// Numerals written with the letter l where an i belongs: `ll` counts as 2.
constexpr std::array<std::string_view, 3> kRomanosL{"l", "ll", "lll"};

// Sorted, for binary search.
constexpr auto kPalavrasVazias = [] {
    // Words are compared after normalizing, so an entry has to be lower case and without accents
    // to match, as `versao` is. The order here is free because the array is sorted below.
    auto a = std::to_array<std::string_view>(
        {"t",    "leg",      "legendado", "legendada", "dub",   "dublado", "dublada", "dual",
         "nac",  "nacional", "cam",       "ts",        "hd",    "fhd",     "uhd",     "sd",
         "hdr",  "4k",       "1080p",     "720p",      "2160p", "480p",    "h264",    "h265",
         "x264", "x265",     "hevc",      "web",       "dl",    "webrip",  "bluray",  "remux",
         "dc",   "mcu",      "vol",       "versao",    "a",     "o",       "as",      "os",
         "um",   "uma",      "de",        "da",        "do",    "das",     "dos",     "e",
         "em",   "na",       "no",        "nas",       "nos",   "the",     "of",      "and"});
    std::sort(a.begin(), a.end());
    return a;
}();

bool palavraVazia(const std::string &p) {
    return std::binary_search(kPalavrasVazias.begin(), kPalavrasVazias.end(), std::string_view(p));
}

std::optional<int> valorRomano(std::string_view p) {
    for (std::size_t i = 0; i < kRomanos.size(); ++i) {
        if (p == kRomanos[i]) {
            return static_cast<int>(i) + 1;
        }
    }
    for (std::size_t i = 0; i < kRomanosL.size(); ++i) {
        if (p == kRomanosL[i]) {
            return static_cast<int>(i) + 1;
        }
    }
    return std::nullopt;
}

// The empty string is refused explicitly, since all_of holds for it.
bool soDigitos(std::string_view p) {
    return !p.empty() && std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects a letter already in lower case, so only the small accented letters are listed. Returns 0
// when there is no plain letter for it, which the caller tests.
char dobrarAcento(char32_t c) {
    switch (c) {
    case 0xE1:
    case 0xE0:
    case 0xE2:
    case 0xE3:
    case 0xE4:
    case 0xE5: return 'a';
    case 0xE9:
    case 0xE8:
    case 0xEA:
    case 0xEB: return 'e';
    case 0xED:
    case 0xEC:
    case 0xEE:
    case 0xEF: return 'i';
    case 0xF3:
    case 0xF2:
    case 0xF4:
    case 0xF5:
    case 0xF6: return 'o';
    case 0xFA:
    case 0xF9:
    case 0xFB:
    case 0xFC: return 'u';
    case 0xE7: return 'c';
    case 0xF1: return 'n';
    default: return 0;
    }
}

// Closes the word being built and appends what it stands for, with a space before it unless it is
// the first. Numerals of both kinds become plain digits, so `rocky ii` and `rocky 2` end up equal.
// Numbers are settled before the ignored words are looked up.
void terminarPalavra(std::string &palavra, std::string &saida) {
    if (palavra.empty()) {
        return;
    }
    std::optional<qint64> numero;
    bool descartar = false;
    if (const auto r = valorRomano(palavra)) {
        numero = *r;
    } else if (soDigitos(palavra)) {
        // Four digits starting with 19 or 20 are taken as a year and dropped, so `dune 2021`
        // becomes `dune`, while `1080` stays.
        if (palavra.size() == 4 && (palavra.starts_with("19") || palavra.starts_with("20"))) {
            descartar = true;
        } else {
            bool ok = false;
            // Going through a number removes leading zeros: `007` becomes 7. Digits too long for
            // 64 bits fail to convert and are dropped.
            const qint64 n = QByteArray::fromStdString(palavra).toLongLong(&ok, 10);
            if (ok) {
                numero = n;
            } else {
                descartar = true;
            }
        }
    }
    if (!descartar) {
        if (numero) {
            // A first part is often listed without its number, so 1 is left out and `rocky i`
            // equals `rocky`.
            if (*numero != 1) {
                if (!saida.empty()) {
                    saida += ' ';
                }
                saida += std::to_string(*numero);
            }
        } else if (!palavraVazia(palavra)) {
            if (!saida.empty()) {
                saida += ' ';
            }
            saida += palavra;
        }
    }
    // Cleared also when the word was dropped, or its letters would run into the next one.
    palavra.clear();
}

// Cuts at the last `::`, so a name may contain the marker itself: `dune::2021` gives `2021`, and
// nomeDaChave gives `dune`. Without a marker there is no year and the whole key is the name.
QString anoDaChave(const QString &chave) {
    const qsizetype p = chave.lastIndexOf(QLatin1String("::"));
    return p < 0 ? QString() : chave.mid(p + 2);
}

QString nomeDaChave(const QString &chave) {
    const qsizetype p = chave.lastIndexOf(QLatin1String("::"));
    return p < 0 ? chave : chave.left(p);
}

// Joins the sources of the streams and those of the series entries. Empty ids are left out, or two
// titles of unknown origin would seem to share a source.
QSet<QString> fontesDaObra(const Titulo &t) {
    QSet<QString> s;
    for (const QString &f : t.fontesOrigem) {
        if (!f.isEmpty()) {
            s.insert(f);
        }
    }
    for (const QString &f : t.seriesFontes()) {
        if (!f.isEmpty()) {
            s.insert(f);
        }
    }
    return s;
}

// True when two of the titles have a source in common and their names differ only in numbers. A
// source that lists both `rocky 2` and `rocky 3` means two works, even if they carry the same TMDB
// id.
bool conflitoDeNumeracao(const QList<TituloPtr> &titulos) {
    for (qsizetype i = 0; i < titulos.size(); ++i) {
        const QSet<QString> fi = fontesDaObra(*titulos[i]);
        const QString bi = nomeBaseFusao(*titulos[i]);
        for (qsizetype j = i + 1; j < titulos.size(); ++j) {
            if (!fi.intersects(fontesDaObra(*titulos[j]))) {
                continue;
            }
            const QString bj = nomeBaseFusao(*titulos[j]);
            if (bi != bj && formaSemNumeros(bi) == formaSemNumeros(bj)) {
                return true;
            }
        }
    }
    return false;
}

// Holds for films only, and needs a year that can be read both in the key and in the first four
// characters of the release date.
bool anoConfereComEstreia(const Titulo &t) {
    if (t.tipo != TipoTitulo::filme || !t.chaveDedupe || !t.detalhes().releaseDate ||
        t.detalhes().releaseDate->size() < 4) {
        return false;
    }
    bool ok1 = false;
    bool ok2 = false;
    const int estreia = t.detalhes().releaseDate->left(4).toInt(&ok1, 10);
    const int ano = anoDaChave(*t.chaveDedupe).toInt(&ok2, 10);
    return ok1 && ok2 && estreia == ano;
}

std::optional<int> anoDoMembro(const Titulo &t) {
    if (t.chaveDedupe) {
        bool ok = false;
        const int ano = anoDaChave(*t.chaveDedupe).toInt(&ok, 10);
        // When there is a key it alone decides: one without a readable year gives none, even if
        // the title's own year is set.
        return ok ? std::optional<int>(ano) : std::nullopt;
    }
    return t.year != 0 ? std::optional<int>(t.year) : std::nullopt;
}

// Disjoint sets over member indices. Joins are transitive and cannot be undone, so the steps of
// subdividirGrupo can add to each other in any order.
class UniaoConjuntos {
public:
    explicit UniaoConjuntos(qsizetype n) : pai_(n) {
        for (qsizetype i = 0; i < n; ++i) {
            pai_[i] = i;
        }
    }
    qsizetype raiz(qsizetype x) {
        while (pai_[x] != x) {
            // Each step points the node at its grandparent, which shortens the path for later
            // lookups.
            pai_[x] = pai_[pai_[x]];
            x = pai_[x];
        }
        return x;
    }
    void unir(qsizetype a, qsizetype b) {
        a = raiz(a);
        b = raiz(b);
        if (a != b) {
            // The earlier member stays the root, so components keep catalogue order.
            if (b < a) {
                std::swap(a, b);
            }
            pai_[b] = a;
        }
    }

private:
    QList<qsizetype> pai_;
};

// Joins every member whose index is listed with the first of them.
void unirTodos(UniaoConjuntos &uf, const QList<qsizetype> &indices) {
    // Starts at the second index, so an empty list or a single member joins nothing.
    for (qsizetype i = 1; i < indices.size(); ++i) {
        uf.unir(indices.first(), indices[i]);
    }
}

// Joins members that share a name of their sets.
void unirPorNomes(UniaoConjuntos &uf, const QList<qsizetype> &indices, const QList<QSet<QString>> &nomes) {
    // Remembers the first member seen with each name; later holders are joined to it. Members
    // named {a, b}, {b, c} and {c} all end up together, though the first and last share no name.
    QHash<QString, qsizetype> primeiro;
    for (const qsizetype i : indices) {
        for (const QString &n : nomes[i]) {
            const auto it = primeiro.constFind(n);
            if (it == primeiro.constEnd()) {
                primeiro.insert(n, i);
            } else {
                uf.unir(*it, i);
            }
        }
    }
}

} // namespace

// Reduces a title to lower-case words without accents, bracketed parts, years or quality tags:
// `Rocky II (1979) [4K]` gives `rocky 2`. The result can be empty, for instance for a title wholly
// in a script with no plain letters, and callers have to allow for that.
QString normalizarNomeFusao(const QString &texto) {
    std::string saida;
    std::string palavra;
    int profundidade = 0;
    for (const char32_t c : texto.toUcs4()) {
        // Round and square brackets share one depth count. An opening bracket that is not closed
        // drops the rest of the text.
        if (c == U'(' || c == U'[') {
            terminarPalavra(palavra, saida);
            ++profundidade;
            continue;
        }
        if (c == U')' || c == U']') {
            // The count must not go below zero: at -1 the next opening bracket would bring it to 0
            // and its contents would be kept.
            if (profundidade > 0) {
                --profundidade;
            }
            continue;
        }
        if (profundidade > 0) {
            continue;
        }
        if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z')) {
            palavra += static_cast<char>(c);
        } else if (c >= U'A' && c <= U'Z') {
            palavra += static_cast<char>(c - U'A' + U'a');
        } else if (c <= 0xBF) {
            terminarPalavra(palavra, saida);
        } else {
            const char32_t minuscula = QChar::toLower(c);
            if (const char base = dobrarAcento(minuscula)) {
                // Some characters beyond this range have an ASCII lower case; the Kelvin sign
                // becomes `k`.
                palavra += base;
            } else if (minuscula < 0x80) {
                palavra += static_cast<char>(minuscula);
            } else {
                terminarPalavra(palavra, saida);
            }
        }
    }
    // The last word has no separator after it, so it is closed here.
    terminarPalavra(palavra, saida);
    return QString::fromStdString(saida);
}

// Turns `rocky 2` into `rocky`. A name made only of numbers, such as `300`, becomes empty, which
// callers must not treat as a name in common.
QString formaSemNumeros(const QString &nomeNormalizado) {
    QStringList ficam;
    for (const QString &p : nomeNormalizado.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const std::string s = p.toStdString();
        if (!soDigitos(s) && !valorRomano(s)) {
            ficam << p;
        }
    }
    return ficam.join(QLatin1Char(' '));
}

QString nomeBaseFusao(const Titulo &titulo) {
    return normalizarNomeFusao(titulo.chaveDedupe ? nomeDaChave(*titulo.chaveDedupe) : titulo.title);
}

QSet<QString> calcularNomesParaFusao(const Titulo &titulo) {
    QSet<QString> nomes{nomeBaseFusao(titulo)};
    // Source labels count as names only for a title with a dedupe key; otherwise its displayed
    // title is the only name.
    if (titulo.chaveDedupe) {
        for (const QString &r : titulo.fontesRotulos) {
            nomes.insert(normalizarNomeFusao(r));
        }
        for (const QString &r : titulo.seriesRotulos()) {
            nomes.insert(normalizarNomeFusao(r));
        }
    }
    // An empty name would be shared by unrelated titles and join them.
    nomes.remove(QString());
    return nomes;
}

// Entries are keyed by the object's address, which a new title may reuse after the old one is
// freed. The weak pointer detects this, as it does a new entry, and the names are worked out
// again. The reference returned lasts only until the table next changes, so subdividirGrupo copies
// the set.
const QSet<QString> &CacheNomesFusao::nomes(const TituloPtr &titulo) {
    Entrada &e = entradas_[titulo.get()];
    if (e.titulo.lock() != titulo) {
        e.titulo = titulo;
        e.nomes = calcularNomesParaFusao(*titulo);
    }
    return e.nomes;
}

namespace {

// Entries of one unit of the fusion's pruning and freeing: a whole table at
// once (a cache miss per entry and the entry's own frees) held the event loop
// for milliseconds in a single unit, which the slicer cannot cut.
constexpr qsizetype kEntradasPorUnidade = 2048;

// Removes the entries `remover` picks among up to `maximo` from position
// `desde` on; the position to go on from, or nothing once the table was walked.
template <typename Tabela, typename Remover>
std::optional<qsizetype> removerEmParte(Tabela &tabela, qsizetype desde, qsizetype maximo, Remover remover) {
    auto it = tabela.begin();
    for (qsizetype k = 0; k < desde && it != tabela.end(); ++k) {
        ++it;
    }
    // Erased entries do not count towards the position. Starting at 10, looking at four and
    // erasing one gives 13, where the next unseen entry now stands. This holds only if the table
    // is not changed between calls.
    qsizetype mantidos = desde;
    for (qsizetype vistos = 0; vistos < maximo && it != tabela.end(); ++vistos) {
        if (remover(it)) {
            // Erasing never rehashes: the walk goes on from the entry after.
            it = tabela.erase(it);
        } else {
            ++it;
            ++mantidos;
        }
    }
    if (it == tabela.end()) {
        return std::nullopt;
    }
    return mantidos;
}

// Empties a table a part at a time; its room goes with the last part. False
// once it is empty.
template <typename Tabela> bool esvaziarParte(Tabela &tabela) {
    // The walk starts at 0 each time because everything before the stopping point has been erased.
    if (!removerEmParte(tabela, 0, kEntradasPorUnidade, [](const auto &) { return true; })) {
        tabela = Tabela();
        return false;
    }
    return true;
}

} // namespace

// Drops the names of titles that no longer exist. Their entries would otherwise stay, since
// nothing looks up a freed address on purpose.
std::optional<qsizetype> CacheNomesFusao::limparParte(qsizetype desde, qsizetype maximo) {
    return removerEmParte(entradas_, desde, maximo, [](const auto &it) { return it.value().titulo.expired(); });
}

// TMDB numbers films and series separately, so the kind goes into the lowest bit: id 100 gives 200
// for a film and 201 for a series. A missing id counts as 0, so callers leave such titles out
// first.
qint64 chaveGrupoFusao(const Titulo &titulo) {
    return titulo.tmdbId.value_or(0) * 2 + (titulo.tipo == TipoTitulo::serie ? 1 : 0);
}

// Splits a group with one TMDB id into the sets that really are the same work. The numbered steps
// only ever join members in the same `uf`; the pass over years at the end is the only one that
// separates them again. Members are handled by index, so `nomes`, `fontes` and `semNumeros` must
// stay aligned with `membros`.
QList<QList<TituloPtr>> subdividirGrupo(const QList<TituloPtr> &membros, CacheNomesFusao &cache) {
    const qsizetype n = membros.size();
    UniaoConjuntos uf(n);
    QList<QSet<QString>> nomes;
    nomes.reserve(n);
    QList<qsizetype> todos;
    for (qsizetype i = 0; i < n; ++i) {
        nomes.push_back(cache.nomes(membros[i]));
        todos.push_back(i);
    }
    // 1. Shared names.
    unirPorNomes(uf, todos, nomes);

    // 2-3. Loose names among members whose sources nobody else in the group has.
    QList<QSet<QString>> fontes;
    // Counts the members that each source has in this group. A member adds one per source, however
    // many entries it has there, because its sources are a set.
    QHash<QString, int> contagem;
    for (const TituloPtr &m : membros) {
        fontes.push_back(fontesDaObra(*m));
        for (const QString &f : fontes.last()) {
            ++contagem[f];
        }
    }
    QList<qsizetype> soltos;
    QList<QSet<QString>> semNumeros(n);
    for (qsizetype i = 0; i < n; ++i) {
        // A member is left out if its source is unknown or lists another member too. With `rocky
        // 2` from one source and `rocky 3` from another, the loose name `rocky` joins them; if one
        // source lists both, neither takes part.
        if (fontes[i].isEmpty() || std::any_of(fontes[i].cbegin(), fontes[i].cend(),
                                               [&](const QString &f) { return contagem[f] > 1; })) {
            continue;
        }
        soltos.push_back(i);
        for (const QString &nome : nomes[i]) {
            const QString s = formaSemNumeros(nome);
            if (!s.isEmpty()) {
                semNumeros[i].insert(s);
            }
        }
    }
    unirPorNomes(uf, soltos, semNumeros);

    // 4. Release year agrees with the listed year.
    QList<qsizetype> comEstreia;
    QList<TituloPtr> titulosComEstreia;
    for (qsizetype i = 0; i < n; ++i) {
        if (anoConfereComEstreia(*membros[i])) {
            comEstreia.push_back(i);
            titulosComEstreia.push_back(membros[i]);
        }
    }
    // A single numbering conflict among these titles cancels the whole step, not just the pair in
    // question.
    if (comEstreia.size() >= 2 && !conflitoDeNumeracao(titulosComEstreia)) {
        unirTodos(uf, comEstreia);
    }

    // 5. Names TMDB gave.
    QSet<QString> nomesTmdb;
    for (const TituloPtr &m : membros) {
        // Only a title with a release date is taken to carry TMDB's own names.
        if (!m->detalhes().releaseDate) {
            continue;
        }
        nomesTmdb.insert(normalizarNomeFusao(m->title));
        if (m->detalhes().originalTitle) {
            nomesTmdb.insert(normalizarNomeFusao(*m->detalhes().originalTitle));
        }
    }
    nomesTmdb.remove(QString());
    if (!nomesTmdb.isEmpty()) {
        QList<qsizetype> comNomeTmdb;
        QList<TituloPtr> titulosNomeTmdb;
        for (qsizetype i = 0; i < n; ++i) {
            // Matching any one of the names is enough, so a member listed under the translated
            // title can join one listed under the original title.
            if (nomes[i].intersects(nomesTmdb)) {
                comNomeTmdb.push_back(i);
                titulosNomeTmdb.push_back(membros[i]);
            }
        }
        if (comNomeTmdb.size() >= 2 && !conflitoDeNumeracao(titulosNomeTmdb)) {
            unirTodos(uf, comNomeTmdb);
        }
    }

    // Components in the order of their first member.
    QList<QList<TituloPtr>> componentes;
    // Maps a root to its place in `componentes`. The root is the lowest index of its set, so it is
    // met first and the order of members is kept.
    QHash<qsizetype, qsizetype> componenteDaRaiz;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype r = uf.raiz(i);
        auto it = componenteDaRaiz.constFind(r);
        if (it == componenteDaRaiz.constEnd()) {
            it = componenteDaRaiz.insert(r, componentes.size());
            componentes.push_back({});
        }
        componentes[*it].push_back(membros[i]);
    }

    // Split by year: sequels and remakes share TMDB ids in some panels.
    const bool serie = !membros.isEmpty() && membros.first()->tipo == TipoTitulo::serie;
    QList<QList<TituloPtr>> resultado;
    for (const QList<TituloPtr> &c : componentes) {
        QList<int> anos;
        for (const TituloPtr &m : c) {
            if (const auto a = anoDoMembro(*m); a && !anos.contains(*a)) {
                anos.push_back(*a);
            }
        }
        // Members without a year do not count here, so a set with one known year stays whole, with
        // those members included.
        if (anos.size() < 2) {
            resultado.push_back(c);
            continue;
        }
        std::sort(anos.begin(), anos.end());
        QList<QList<int>> grupos{{anos.first()}};
        for (qsizetype i = 1; i < anos.size(); ++i) {
            // Each year is compared with the last one of the current run, so runs can chain: films
            // from 1999, 2000, 2001 and 2005 give {1999, 2000, 2001} and {2005}. For a series
            // every different year starts its own run.
            if (!serie && anos[i] - grupos.last().last() <= 1) {
                grupos.last().push_back(anos[i]);
            } else {
                grupos.push_back({anos[i]});
            }
        }
        if (grupos.size() == 1) {
            resultado.push_back(c);
            continue;
        }
        for (const QList<int> &g : grupos) {
            QList<TituloPtr> sub;
            for (const TituloPtr &m : c) {
                // Once a set is split, a member without a year fits no run and is in no part. It
                // is then not merged, and the job lists it as it was.
                if (const auto a = anoDoMembro(*m); a && g.contains(*a)) {
                    sub.push_back(m);
                }
            }
            resultado.push_back(sub);
        }
    }
    return resultado;
}

// Compares by use first, then by number of sources, then by the lower id, so with distinct ids the
// choice does not depend on the order of the members. The subgroup must not be empty; without a
// test no title counts as in use.
TituloPtr escolherPrincipal(const QList<TituloPtr> &subgrupo, const TesteEmUso &emUso) {
    TituloPtr escolhido = subgrupo.first();
    bool escolhidoEmUso = emUso && emUso(escolhido->id);
    for (qsizetype i = 1; i < subgrupo.size(); ++i) {
        const TituloPtr &m = subgrupo[i];
        const bool mEmUso = emUso && emUso(m->id);
        bool trocar = false;
        if (mEmUso != escolhidoEmUso) {
            trocar = mEmUso;
        } else if (m->sources != escolhido->sources) {
            trocar = m->sources > escolhido->sources;
        } else {
            trocar = m->id < escolhido->id;
        }
        if (trocar) {
            escolhido = m;
            escolhidoEmUso = mEmUso;
        }
    }
    return escolhido;
}

// Builds a new title and leaves the members as they are, so cached and shared references stay
// valid. The principal comes first in `membros`, so it wins whenever two members hold the same
// address or series.
TituloPtr fundirTitulos(const TituloPtr &principal, const QList<TituloPtr> &outros) {
    QList<TituloPtr> membros{principal};
    membros += outros;

    // The addresses one member contributes, kept together so that sorting by quality moves them as
    // a whole.
    struct Bloco {
        EnderecosFontes urls;
        QStringList rotulos, origens;
        int pontuacao = 0;
        qsizetype ordem = 0;
    };
    QList<Bloco> blocos;
    QSet<QString> vistos;
    for (qsizetype m = 0; m < membros.size(); ++m) {
        const Titulo &t = *membros[m];
        Bloco b;
        b.ordem = m;
        for (qsizetype i = 0; i < t.fontesUrl.size(); ++i) {
            const QString url = t.fontesUrl[i];
            // An address already taken from an earlier member is skipped together with its label
            // and source.
            if (vistos.contains(url)) {
                continue;
            }
            vistos.insert(url);
            b.urls << t.fontesUrl.endereco(i);
            // Labels and sources may be shorter than the address list; blanks keep the three lists
            // aligned by index.
            b.rotulos << (i < t.fontesRotulos.size() ? t.fontesRotulos[i] : QString());
            b.origens << (i < t.fontesOrigem.size() ? t.fontesOrigem[i] : QString());
        }
        // A member whose addresses were all seen before adds no block, which also ensures there is
        // a first label to score.
        if (!b.urls.isEmpty()) {
            b.pontuacao = pontuacaoDoRotulo(b.rotulos.first());
            blocos.push_back(std::move(b));
        }
    }
    // The sort must be stable: with scores 2, 3, 2 the second block leads, and the first still
    // comes before the third.
    std::stable_sort(blocos.begin(), blocos.end(),
                     [](const Bloco &a, const Bloco &b) { return a.pontuacao > b.pontuacao; });

    // The copy keeps the principal's id and details; the source lists are emptied and filled again
    // from the blocks.
    auto t = std::make_shared<Titulo>(*principal);
    t->fontesUrl.clear();
    t->fontesRotulos.clear();
    t->fontesOrigem.clear();
    for (const Bloco &b : blocos) {
        t->fontesUrl += b.urls;
        t->fontesRotulos += b.rotulos;
        t->fontesOrigem += b.origens;
    }

    SeriesTitulo series;
    QSet<QString> pares;
    for (const TituloPtr &m : membros) {
        for (qsizetype i = 0; i < m->seriesIds().size(); ++i) {
            const QString fonte = i < m->seriesFontes().size() ? m->seriesFontes()[i] : QString();
            // Series ids belong to their source, so the pair is compared: 12 from one source and
            // 12 from another are both kept.
            const QString chave = fonte + QLatin1Char('|') + QString::number(m->seriesIds()[i]);
            if (pares.contains(chave)) {
                continue;
            }
            pares.insert(chave);
            series.fontes << fonte;
            series.ids << m->seriesIds()[i];
            series.rotulos << (i < m->seriesRotulos().size() ? m->seriesRotulos()[i] : QString());
        }
    }
    t->definirSeries(std::move(series));

    // The count copied from the principal no longer fits. It is taken from the merged addresses,
    // else from the series entries, and only with neither is it the sum of the members' counts.
    if (!t->fontesUrl.isEmpty()) {
        t->sources = static_cast<int>(t->fontesUrl.size());
    } else if (!t->seriesIds().isEmpty()) {
        t->sources = static_cast<int>(t->seriesIds().size());
    } else {
        int soma = 0;
        for (const TituloPtr &m : membros) {
            soma += m->sources;
        }
        t->sources = soma;
    }
    for (const TituloPtr &m : membros) {
        // Keeps the earliest valid date, so merging does not make an old title look newly added.
        if (m->addedAt.isValid() && (!t->addedAt.isValid() || m->addedAt < t->addedAt)) {
            t->addedAt = m->addedAt;
        }
    }
    return t;
}

FusaoDuplicados::FusaoDuplicados(std::vector<TituloPtr> titulos, TesteEmUso emUso, CacheFusao &cache)
    : titulos_(std::move(titulos)), emUso_(std::move(emUso)), cache_(cache) {
    // Reserving up front keeps the tables from rehashing in the middle of a unit.
    const auto n = static_cast<qsizetype>(titulos_.size());
    primeiroDaChave_.reserve(n);
    porChave_.reserve(n / 2);
    vistas_.reserve(n / 2);
    resultado_.aliases.reserve(n / 2);
    resultado_.fundidos.reserve(n / 2);
    resultado_.porObjeto.reserve(n);
    resultado_.titulos.reserve(titulos_.size());
}

// Does one unit of the current stage and returns true while there is more to do. `i_` is the
// position within the stage and must go back to 0 whenever the stage changes. Calls after the end
// keep returning false.
bool FusaoDuplicados::avancar() {
    switch (etapa_) {
    case Etapa::indexar: {
        const std::size_t fim = std::min(titulos_.size(), i_ + 256);
        for (; i_ < fim; ++i_) {
            const TituloPtr &t = titulos_[i_];
            if (!t->tmdbId) {
                continue;
            }
            const qint64 chave = chaveGrupoFusao(*t);
            auto it = porChave_.find(chave);
            if (it != porChave_.end()) {
                it->push_back(t);
                continue;
            }
            // A title alone under its key only takes an entry in `primeiroDaChave_`. The second
            // one creates the group list with both and records the key, so `chavesMultiplas_`
            // holds each key once.
            const auto primeiro = primeiroDaChave_.constFind(chave);
            if (primeiro == primeiroDaChave_.constEnd()) {
                primeiroDaChave_.insert(chave, t);
            } else {
                porChave_.insert(chave, {*primeiro, t});
                chavesMultiplas_.push_back(chave);
            }
        }
        if (i_ >= titulos_.size()) {
            etapa_ = Etapa::fundir;
            i_ = 0;
            // Room for every group and member at once: growing the caches one
            // group at a time rehashes them whole inside a single unit.
            qsizetype membros = 0;
            for (const qint64 chave : std::as_const(chavesMultiplas_)) {
                membros += porChave_.value(chave).size();
            }
            if (const qsizetype grupos = cache_.grupos.size() + chavesMultiplas_.size();
                cache_.grupos.capacity() < grupos) {
                cache_.grupos.reserve(grupos);
            }
            cache_.nomes.reservar(cache_.nomes.tamanho() + membros);
        }
        return true;
    }
    case Etapa::fundir: {
        const std::size_t fim = std::min(static_cast<std::size_t>(chavesMultiplas_.size()), i_ + 16);
        for (; i_ < fim; ++i_) {
            const qint64 chave = chavesMultiplas_[static_cast<qsizetype>(i_)];
            // Marks the group as current, so the pruning stage keeps it in the cache.
            vistas_.insert(chave);
            const QList<TituloPtr> &membros = porChave_[chave];
            // The members in use affect which one becomes the principal, so a cached group is
            // valid only for the same set of them.
            QSet<QString> elegiveis;
            if (emUso_) {
                for (const TituloPtr &m : membros) {
                    if (emUso_(m->id)) {
                        elegiveis.insert(m->id);
                    }
                }
            }
            auto cacheado = cache_.grupos.find(chave);
            // Members are compared by pointer and in order: a title replaced by a new object makes
            // the group be worked out again, even if its contents are equal.
            const bool reutilizar = cacheado != cache_.grupos.end() && cacheado->membros == membros &&
                                    cacheado->elegiveis == elegiveis;
            if (!reutilizar) {
                ++recalculados_;
                GrupoFundido novo;
                novo.membros = membros;
                novo.elegiveis = elegiveis;
                for (const QList<TituloPtr> &sub : subdividirGrupo(membros, cache_.nomes)) {
                    // A part with one member needs no merging and leaves no trace in the result.
                    if (sub.size() < 2) {
                        continue;
                    }
                    const TituloPtr principal = escolherPrincipal(sub, emUso_);
                    QList<TituloPtr> outros;
                    for (const TituloPtr &m : sub) {
                        if (m != principal) {
                            outros.push_back(m);
                        }
                    }
                    novo.subgrupos.push_back({outros, fundirTitulos(principal, outros), principal});
                }
                cacheado = cache_.grupos.insert(chave, std::move(novo));
            }
            // Runs for cached and new groups alike, since the result starts empty in each job. In
            // `porObjeto` a null value marks a title absorbed by another, while the principal maps
            // to its merged copy.
            for (const SubgrupoFundido &s : std::as_const(cacheado->subgrupos)) {
                for (const TituloPtr &o : s.outros) {
                    resultado_.aliases.insert(o->id, s.principal->id);
                    resultado_.porObjeto.insert(o.get(), nullptr);
                }
                resultado_.fundidos.insert(s.principal->id, s.fundido);
                resultado_.porObjeto.insert(s.principal.get(), s.fundido);
            }
        }
        if (i_ >= static_cast<std::size_t>(chavesMultiplas_.size())) {
            etapa_ = Etapa::podarGrupos;
            i_ = 0;
        }
        return true;
    }
    case Etapa::podarGrupos:
        // Here `i_` is a position in the table, moved on by the number of entries kept. Groups
        // whose key did not come up in this run are removed.
        if (const auto seguinte = removerEmParte(cache_.grupos, qsizetype(i_), kEntradasPorUnidade,
                                                 [this](const auto &it) { return !vistas_.contains(it.key()); })) {
            i_ = std::size_t(*seguinte);
        } else {
            etapa_ = Etapa::podarNomes;
            i_ = 0;
        }
        return true;
    case Etapa::podarNomes:
        if (const auto seguinte = cache_.nomes.limparParte(qsizetype(i_), kEntradasPorUnidade)) {
            i_ = std::size_t(*seguinte);
        } else {
            etapa_ = Etapa::libertar;
            i_ = 0;
        }
        return true;
    case Etapa::libertar:
        // The index is no longer needed: freed a part per unit rather than
        // all together when the job ends.
        if (!esvaziarParte(vistas_) && !esvaziarParte(porChave_) && !esvaziarParte(primeiroDaChave_)) {
            // Reached only when all three tables are empty, because the test stops at the first
            // one that still has entries.
            chavesMultiplas_ = {};
            etapa_ = Etapa::saida;
            i_ = 0;
        }
        return true;
    case Etapa::saida: {
        const std::size_t fim = std::min(titulos_.size(), i_ + 256);
        for (; i_ < fim; ++i_) {
            const TituloPtr &t = titulos_[i_];
            if (resultado_.aliases.contains(t->id)) {
                continue;
            }
            // The merged title takes the principal's place in the list, so catalogue order is
            // kept; a title without a merge goes through as it is.
            resultado_.titulos.push_back(resultado_.fundidos.value(t->id, t));
        }
        if (i_ >= titulos_.size()) {
            etapa_ = Etapa::fim;
            // The unit that adds the last title already returns false, and the result is complete
            // from then on.
            return false;
        }
        return true;
    }
    case Etapa::fim: return false;
    }
    return false;
}

// Frees one part per call and returns true while there may be more. It empties the result as well,
// so anything wanted from it has to be taken out first.
bool FusaoDuplicados::libertar() {
    // Releasing a title reference touches its record's count, a cache miss each:
    // large lists go a few thousand at a time.
    constexpr std::size_t kPorVez = 4096;
    for (std::vector<TituloPtr> *lista : {&titulos_, &resultado_.titulos}) {
        if (!lista->empty()) {
            // Shrinks from the end, which moves no other element.
            lista->resize(lista->size() - std::min(lista->size(), kPorVez));
            if (lista->empty()) {
                *lista = {};
            }
            return true;
        }
    }
    return esvaziarParte(resultado_.porObjeto) || esvaziarParte(resultado_.fundidos) ||
           esvaziarParte(resultado_.aliases);
}

// Moves the result out, so it can be taken once, from a job that is no longer needed.
ResultadoFusao FusaoDuplicados::resultado() && {
    return std::move(resultado_);
}

// Runs all units in a row without giving way in between, for callers that can wait for the whole
// merge.
ResultadoFusao fundirDuplicados(std::vector<TituloPtr> titulos, const TesteEmUso &emUso, CacheFusao &cache) {
    FusaoDuplicados job(std::move(titulos), emUso, cache);
    while (job.avancar()) {
    }
    return std::move(job).resultado();
}

} // namespace zuna
