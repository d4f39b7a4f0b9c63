// The readers' results over large generated inputs, compared with digests of
// what the readers gave before they were made faster. The inputs mix the shapes
// providers send (typing lax panels, odd attribute spellings, duplicates, line
// endings, entities, broken elements); every record, title and channel goes
// into the digest in a fixed order, so any change in what is read shows here.
// A failing row prints its digest: only a deliberate change of a reading rule
// may replace a stored one.
#include "sources/guide/xmltv.h"
#include "utilitarios_teste.h"
#include "sources/m3u/lista_m3u.h"
#include "sources/xtream/leitores_painel.h"
#include "sources/xtream/xtream_exception.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cstdint>

using namespace zuna;

namespace {

// A fixed generator: the same inputs on every machine and library.
class Sorteio {
public:
    // A xorshift state of zero stays zero for good, so the seed is spread by an odd multiplier and
    // 1 is added: seed 0 starts from 1.
    explicit Sorteio(std::uint64_t semente) : s_(semente * 0x9E3779B97F4A7C15ULL + 1) {}
    // One xorshift step. Each call moves the shared state, so a draw added, dropped or moved
    // anywhere in a generator changes every value drawn after it, and with them the stored
    // digests.
    std::uint64_t proximo() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return s_;
    }
    // Gives 0 to n - 1. n must be positive: 0 would divide by zero and a negative one would turn
    // into a huge unsigned divisor.
    int ate(int n) { return static_cast<int>(proximo() % static_cast<std::uint64_t>(n)); }
    // True for porCento draws in 100: chance(3) holds when 0, 1 or 2 comes out. It uses up one
    // draw whatever the answer is.
    bool chance(int porCento) { return ate(100) < porCento; }
    // The array's length comes from its type and is the range of the draw, so adding or removing
    // an item in a table changes which items are picked, and so the digests.
    template <typename T, std::size_t N> const T &de(const T (&lista)[N]) { return lista[ate(int(N))]; }

private:
    std::uint64_t s_;
};

// The digest's text: one line per value, every optional marked.
class Resumo {
public:
    // The separator byte closes each value, so "ab" followed by "c" does not hash like "a"
    // followed by "bc". A null string and an empty one give the same bytes.
    Resumo &operator<<(const QString &t) {
        h_.addData(t.toUtf8());
        h_.addData("\x1f");
        return *this;
    }
    Resumo &operator<<(qint64 v) { return *this << QString::number(v); }
    // 17 significant digits are enough to tell any two doubles apart, so even a change in the last
    // bit of a rating reaches the digest.
    Resumo &operator<<(double v) { return *this << QString::number(v, 'g', 17); }
    // An absent value writes a marker, so it hashes differently from an empty text or a zero that
    // was really read.
    template <typename T> Resumo &operator<<(const std::optional<T> &v) {
        if (!v) {
            return *this << QStringLiteral("<nada>");
        }
        return *this << *v;
    }
    // Hashes the instant only: the same moment held in another time zone gives the same digest.
    Resumo &operator<<(const QDateTime &d) { return *this << d.toMSecsSinceEpoch(); }
    Resumo &operator<<(const QStringList &l) {
        *this << qint64(l.size());
        // The size written ahead of the items keeps neighbouring lists apart: an item that moves
        // from the end of one list to the start of the next changes the digest.
        for (const QString &t : l) {
            *this << t;
        }
        return *this;
    }
    QByteArray hex() { return h_.result().toHex(); }

private:
    // A QCryptographicHash cannot be copied, so one Resumo is handed by reference through all the
    // functions that add to it.
    QCryptographicHash h_{QCryptographicHash::Sha256};
};

// The resumir overloads fix the order of the fields. Reordering them, or adding a field, changes
// every digest built on them even when the readers give the same records.
void resumir(Resumo &r, const CategoriaListagem &c) {
    r << c.id << c.nome;
}
void resumir(Resumo &r, const CanalListagem &c) {
    r << c.streamId << c.nome << c.idCategoria << c.icone << c.epgId << c.idFonte;
}
void resumir(Resumo &r, const FilmeListagem &f) {
    r << f.streamId << f.nome << f.idCategoria << f.extensao << f.icone << f.rating << f.tmdbId << f.titulo;
    r << (f.ano ? std::optional<qint64>(*f.ano) : std::nullopt) << f.adicionado << f.idFonte;
}
void resumir(Resumo &r, const SerieListagem &s) {
    r << s.seriesId << s.nome << s.idCategoria << s.capa << s.sinopse;
    r << (s.ano ? std::optional<qint64>(*s.ano) : std::nullopt) << s.rating << s.tmdbId << s.titulo;
    r << s.ultimaModificacao << s.generos << s.backdrop << s.idFonte;
}
// An int converts equally well to the qint64 and the double overloads of Resumo, so streaming one
// would be ambiguous and not compile. Widening first settles it and keeps an absent value absent.
std::optional<qint64> comoLongo(const std::optional<int> &v) {
    return v ? std::optional<qint64>(*v) : std::nullopt;
}

// The count goes first and the items follow in the order the reader gave them, so a change of
// order shows as well as a change of content. The element type picks the resumir overload.
template <typename T> void resumirLista(Resumo &r, const QList<T> &lista) {
    r << qint64(lista.size());
    for (const T &x : lista) {
        resumir(r, x);
    }
}

// Tables in key order, whatever order they keep.
template <typename V, typename F> void resumirMapa(Resumo &r, const TabelaIdsM3u<V> &mapa, F &&valor) {
    QList<qint64> chaves;
    for (const auto &e : mapa) {
        chaves.append(e.id);
    }
    std::sort(chaves.begin(), chaves.end());
    r << qint64(chaves.size());
    for (qint64 k : chaves) {
        r << k;
        // The lookup is dereferenced unchecked because each key was taken from this same table
        // just above.
        valor(*mapa.procurar(k));
    }
}

// The order of these calls is part of the stored digests, so a new table can only go in together
// with new digests.
QByteArray resumoListaM3u(const ListaM3u &l) {
    Resumo r;
    resumirLista(r, l.categoriasCanais);
    resumirLista(r, l.categoriasFilmes);
    resumirLista(r, l.categoriasSeries);
    resumirLista(r, l.canais);
    resumirLista(r, l.filmes);
    resumirLista(r, l.series);
    const auto texto = [&](const QString &t) { r << t; };
    resumirMapa(r, l.urlPorCanal, texto);
    resumirMapa(r, l.entradasFilmes, [&](const FilmeM3u &f) { r << f.url; });
    resumirMapa(r, l.urlPorEpisodio, texto);
    r << l.urlGuia;
    // The film table is walked a second time for the names and covers. Folding this into the pass
    // that writes the addresses would read better but change the byte order, and every digest of a
    // list.
    resumirMapa(r, l.entradasFilmes, [&](const FilmeM3u &f) { r << f.nome << f.capa; });
    // The episode count stands before the episodes, so an episode that passes from one series to
    // the next changes the digest.
    resumirMapa(r, l.gruposSeries, [&](const SerieM3u &s) {
        r << s.nome << s.capa << qint64(s.episodios.size());
        for (const EpisodioM3u &e : s.episodios) {
            r << e.id << e.nome << e.url << e.capa << comoLongo(e.temporada) << comoLongo(e.episodio);
        }
    });
    return r.hex();
}

QByteArray resumoListasFonte(const ListasFonte &l) {
    Resumo r;
    r << l.idFonte;
    resumirLista(r, l.canais);
    resumirLista(r, l.categoriasCanais);
    resumirLista(r, l.filmes);
    resumirLista(r, l.categoriasFilmes);
    resumirLista(r, l.series);
    resumirLista(r, l.categoriasSeries);
    return r.hex();
}

QByteArray resumoGuia(const MapaGuia &g) {
    Resumo r;
    r << g.canais;
    // The loop below visits only the channels in g.canais. Hashing the size of the programme table
    // as well shows a channel that has programmes but is missing from that list.
    r << qint64(g.programas.size());
    for (const QString &canal : g.canais) {
        // A channel without programmes yields an empty list here and goes into the digest with a
        // count of 0.
        const QList<ProgramaGuia> programas = g.programas.value(canal);
        r << canal << qint64(programas.size());
        for (const ProgramaGuia &p : programas) {
            r << p.titulo << p.inicioMs << p.fimMs;
        }
    }
    return r.hex();
}

// ---- M3U ----

const char *const kNomesCanal[] = {"RTP 1",          "SIC Notícias", "Первый канал", "الجزيرة",     "Sport TV 1",
                                   "Live 24h News",  "CNN",          "Canal+ Sport", "Tele2000",    "MTV Hits",
                                   "Eurosport 2 HD", "Disney Jr.",   "NHK World",    "TV5 Monde",   "24x7 Música"};
const char *const kTitulos[] = {"The Matrix",   "Cidade de Deus", "Amélie",        "O Pátio",  "Кино",
                                "Dark Road",    "Lost City",      "Star Kingdom",  "Os Maias", "A.B.C",
                                "Blood & Wine", "Doctor Who",     "São Jorge",     "Storm",    "Man-Woman"};
// The group is drawn apart from the kind of entry, so a live address can carry a films group and a
// film a news one. The reader then has to weigh signs that contradict each other.
const char *const kGrupos[] = {"PT | Generalistas", "Desporto",      "VOD | Filmes",  "Movies 4K", "Séries PT",
                               "SERIES",           "Kids",          "  Notícias  ",  "",          "vod",
                               "Filme",            "Documentários", "Series | Drama", "ВИДЕО",    "Musica"};
const char *const kSufixosFilme[] = {"", " (1999)", " 2010", " (2023) 1080p", " [Multi-Sub]", " 4K", " (CAM)"};
const char *const kHosts[] = {"http://srv.tv:8080", "https://cdn.exemplo.pt", "HTTP://Maiusc.tv", "http://[::1]:80"};
// The repeats are weights: of five equal draws three give a line feed, one CR LF and one a lone
// CR.
const char *const kFimLinha[] = {"\n", "\n", "\n", "\r\n", "\r"};

// Builds a playlist from the seed alone. Each turn writes either a new entry or a copy of a recent
// one, so the number of turns, not of distinct entries, is what the caller sets.
QByteArray gerarM3u(std::uint64_t semente, int entradas) {
    Sorteio s(semente);
    QByteArray t;
    // Two spellings of the guide address attribute, the second followed by a bare word with no
    // value. The address read from it is part of the digest.
    t += s.chance(50) ? "#EXTM3U url-tvg=\"http://epg.tv/g.xml\"\n" : "#EXTM3U x-tvg-url=\"http://a/b.xml\" x\n";
    QList<QByteArray> anteriores;
    for (int i = 0; i < entradas; ++i) {
        const char *fim = s.de(kFimLinha);
        // Four turns in a hundred copy an earlier entry byte for byte, line ending included. On
        // the first turn there is nothing to copy, and the chance is not even drawn.
        if (!anteriores.isEmpty() && s.chance(4)) {
            t += anteriores[s.ate(int(anteriores.size()))]; // a repeated entry
            continue;
        }
        // Out of ten, 0 to 3 make a live channel, 4 to 6 a film and 7 to 9 an episode.
        const int tipo = s.ate(10);
        // Numbers come from a range only twice as long as the list, so different entries often end
        // up with the same number in their addresses.
        const QByteArray n = QByteArray::number(s.ate(entradas * 2));
        QByteArray nome, caminho;
        if (tipo < 4) {
            nome = QByteArray(s.de(kNomesCanal)) + (s.chance(30) ? " HD" : "") + (s.chance(10) ? " " + n : "");
            // Three live addresses in ten lack the /live/ part and any extension, so the address
            // alone says little about the kind of entry.
            caminho = s.chance(70) ? "/live/u/p/" + n + (s.chance(50) ? ".ts" : "") : "/u/p/" + n;
        } else if (tipo < 7) {
            nome = QByteArray(s.de(kTitulos)) + s.de(kSufixosFilme);
            caminho = "/movie/u/p/" + n + (s.chance(70) ? ".mkv" : ".MP4");
        } else {
            const int temporada = 1 + s.ate(12), episodio = 1 + s.ate(30);
            nome = QByteArray(s.de(kTitulos)) + (s.chance(20) ? " (2005)" : "");
            // Four spellings of one episode. Season 3, episode 7 becomes "S03E7", "S3 E7", "3x07"
            // or "s03.e7". The last keeps only the season's final digit after the 0, so season 12
            // is written s02.
            switch (s.ate(4)) {
            case 0: nome += " S" + QByteArray::number(temporada).rightJustified(2, '0') + "E" + QByteArray::number(episodio); break;
            case 1: nome += " S" + QByteArray::number(temporada) + " E" + QByteArray::number(episodio); break;
            case 2: nome += " " + QByteArray::number(temporada) + "x" + QByteArray::number(episodio).rightJustified(2, '0'); break;
            default: nome += " s0" + QByteArray::number(temporada % 10) + ".e" + QByteArray::number(episodio); break;
            }
            caminho = "/series/u/p/" + n + ".mp4";
        }
        QByteArray url = QByteArray(s.de(kHosts)) + caminho;
        // What is added here and just below leaves the extension in the middle of the address
        // instead of at its end.
        if (s.chance(5)) {
            url += "?token=" + n;
        }
        if (s.chance(5)) {
            url += "|Referer=http://x.tv/";
        }
        // Comes after the other changes because it replaces the whole address, dropping any token
        // or header option already added.
        if (s.chance(2)) {
            url = "rtmp://media.tv/app/" + n;
        }
        QByteArray atributos;
        if (s.chance(80)) {
            atributos += s.chance(10) ? " TVG-ID=\"" : " tvg-id=\"";
            // The id is made from the first six bytes of the name: "The Matrix" gives "the ma.pt",
            // sometimes with a blank in front.
            atributos += (s.chance(20) ? " " : "") + nome.left(6).toLower() + ".pt\"";
        }
        if (s.chance(30)) {
            atributos += " tvg-name=\"" + (s.chance(20) ? QByteArray() : nome) + "\"";
        }
        if (s.chance(70)) {
            atributos += " tvg-logo=\"" + (s.chance(10) ? QByteArray("  ") : "http://l.tv/" + n + ".png") + "\"";
        }
        if (s.chance(85)) {
            atributos += " group-title=\"" + QByteArray(s.de(kGrupos)) + "\"";
        }
        // An attribute with no key, then a second group-title. When the entry already has a group,
        // the digest shows which of the two the reader keeps.
        if (s.chance(5)) {
            atributos += " =\"sem chave\" group-title=\"Repetido\"";
        }
        // The quoted comma stands before the one that starts the name, so a reader that cuts at
        // the first comma takes the wrong name.
        if (s.chance(5)) {
            atributos += " catchup=\"default\" x=\"a,b\"";
        }
        QByteArray entrada = "#EXTINF:-1" + atributos + "," + (s.chance(5) ? " " : "") + nome + fim;
        if (s.chance(3)) {
            entrada += "#EXTVLCOPT:http-user-agent=Zuna" + QByteArray(fim);
        }
        if (s.chance(3)) {
            entrada += fim;
        }
        entrada += (s.chance(3) ? "  " : "") + url + fim;
        // The whole entry is replaced, leaving an address with no valid entry line before it. It
        // is stored like the others, so it can be repeated later too.
        if (s.chance(1)) {
            entrada = "#EXTINF sem dois pontos" + QByteArray(fim) + url + fim; // no entry
        }
        anteriores.append(entrada);
        // Copies are taken from the last 50 entries only, so a duplicate stands near its first
        // appearance.
        if (anteriores.size() > 50) {
            anteriores.removeFirst();
        }
        t += entrada;
    }
    return t;
}

// ---- panel lists ----

QByteArray texto(Sorteio &s, const QByteArray &valor) {
    // Seventeen draws in twenty give the plain text. valor goes between the quotes as it is, so
    // the caller must pass text already escaped for JSON.
    switch (s.ate(20)) {
    case 0: return "null";
    case 1: return "\"\"";
    case 2: return "\"  " + valor + " \"";
    default: return "\"" + valor + "\"";
    }
}

// A number as panels write it: a JSON number, a string, padded, a float,
// null, a word.
QByteArray numero(Sorteio &s, qint64 v) {
    const QByteArray n = QByteArray::number(v);
    // For 12 the odd forms are null, "", " 12", 12.0, "12abc", true and "+12", one draw in 16
    // each. The bare 12 gets three draws and the quoted "12" the other six.
    switch (s.ate(16)) {
    case 0: return "null";
    case 1: return "\"\"";
    case 2: return "\" " + n + "\"";
    case 3: return n + ".0";
    case 4: return "\"" + n + "abc\"";
    case 5: return "true";
    case 6: return "\"+" + n + "\"";
    case 7:
    case 8:
    case 9: return n;
    default: return "\"" + n + "\"";
    }
}

QByteArray decimal(Sorteio &s) {
    // The usual form is a quoted number from 0 to 9.9: a draw of 63 gives "6.3" and 60 gives "6".
    // The others include a decimal comma and an exponent, 1e1, which is 10.
    switch (s.ate(10)) {
    case 0: return "null";
    case 1: return "\"\"";
    case 2: return "\"7,5\"";
    case 3: return "6.25";
    case 4: return "8";
    case 5: return "\"abc\"";
    case 6: return "1e1";
    default: return "\"" + QByteArray::number(s.ate(100) / 10.0) + "\"";
    }
}

// Returns the inside of a JSON string, already escaped and without the outer quotes, which the
// caller or texto adds.
QByteArray nomeJson(Sorteio &s) {
    QByteArray n = s.de(kTitulos);
    if (s.chance(10)) {
        n += " \\u00e9\\t\\\"x\\\"";
    }
    // A surrogate pair written as two escapes: both halves are needed to make one character.
    if (s.chance(5)) {
        n += " \\ud83c\\udfac";
    }
    // In the JSON this ends with an escaped backslash, an escaped quote and then ],{ still inside
    // the string. Code that looks for the end of an element must count the backslashes before a
    // quote, or it cuts here.
    if (s.chance(5)) {
        n += " [{a,b}] \\\\\\\\ \\\\\\\"],{";
    }
    return n + " " + QByteArray::number(s.ate(100000));
}

// The value is inserted raw, so it has to be complete JSON already, quotes included.
QByteArray campo(const char *chave, const QByteArray &valor) {
    return QByteArray("\"") + chave + "\":" + valor;
}

// Takes the list by value, as it reorders and extends it. It needs at least one field, since a
// repeated key is picked with ate(size).
QByteArray objeto(Sorteio &s, QList<QByteArray> campos) {
    // Panels send keys in many orders, extra keys, and now and then a key twice.
    for (int i = int(campos.size()) - 1; i > 0; --i) {
        // Each place is swapped with three chances in ten, so many keys keep their usual position
        // and the order is disturbed rather than random.
        if (s.chance(30)) {
            std::swap(campos[i], campos[s.ate(i + 1)]);
        }
    }
    // The repeated key carries the same value as the first one. A nested value nobody reads may
    // follow, so the reader also has to step over inner brackets.
    if (s.chance(5)) {
        campos.append(campos[s.ate(int(campos.size()))]);
    }
    if (s.chance(10)) {
        campos.append("\"extra\":{\"a\":[1,2,{\"b\":null}]}");
    }
    return "{" + campos.join(',') + "}";
}

QByteArray lista(const QList<QByteArray> &elementos) {
    return "[" + elementos.join(",\n") + "]";
}

QByteArray canaisJson(Sorteio &s, int quantos) {
    QList<QByteArray> l;
    for (int i = 0; i < quantos; ++i) {
        QList<QByteArray> c{campo("num", QByteArray::number(i)), campo("stream_id", QByteArray::number(1000 + i)),
                            campo("name", s.chance(3) ? QByteArray::number(i) : "\"" + nomeJson(s) + "\""),
                            campo("stream_type", "\"live\"")};
        if (s.chance(95)) {
            c.append(campo("stream_icon", texto(s, "http://l.tv/" + QByteArray::number(i) + ".png")));
        }
        if (s.chance(95)) {
            // Half of the ids pass through numero and may be unreadable, the rest are plain. The
            // range 0 to 39 matches the 40 categories that gerarRespostas makes for channels.
            c.append(campo("category_id", s.chance(50) ? numero(s, s.ate(40)) : "\"" + QByteArray::number(s.ate(40)) + "\""));
        }
        if (s.chance(90)) {
            // Only 300 guide ids exist, so with 12'000 channels about 40 share each one.
            c.append(campo("epg_channel_id", texto(s, "canal" + QByteArray::number(i % 300) + ".pt")));
        }
        l.append(objeto(s, c));
    }
    // Elements that are not objects go inside the list, so records stand on both sides of them.
    // With 12'000 channels the text lands at index 6000 and the array at 4000.
    l.insert(l.size() / 2, "\"not an object\"");
    l.insert(l.size() / 3, "[1,2]");
    return lista(l);
}

// Gives the id under one of five key spellings, or inside an address. For i = 5 that is 605 as a
// number, /movie/605-nome with words after the id, or /tv/5.
QByteArray tmdb(Sorteio &s, int i) {
    const char *chaves[] = {"tmdb", "tmdb_id", "tmdbid", "tmdbId", "tmdb_ID"};
    switch (s.ate(6)) {
    case 0: return campo("tmdb_url", "\"https://www.themoviedb.org/movie/" + QByteArray::number(600 + i) + "-nome\"");
    case 1: return campo("tmdbUrl", texto(s, "https://themoviedb.org/tv/" + QByteArray::number(i)));
    default: return campo(s.de(chaves), numero(s, 600 + i));
    }
}

QByteArray filmesJson(Sorteio &s, int quantos) {
    QList<QByteArray> l;
    for (int i = 0; i < quantos; ++i) {
        QList<QByteArray> f{campo("stream_id", s.chance(50) ? QByteArray::number(5000 + i) : "\"" + QByteArray::number(5000 + i) + "\""),
                            campo("name", texto(s, nomeJson(s))), campo("stream_type", "\"movie\"")};
        if (s.chance(90)) {
            f.append(campo("stream_icon", texto(s, "https://img.tv/p" + QByteArray::number(i) + ".jpg")));
        }
        if (s.chance(95)) {
            f.append(campo("category_id", numero(s, 100 + s.ate(30))));
        }
        if (s.chance(80)) {
            f.append(campo("container_extension", s.chance(5) ? QByteArray("null") : s.chance(3) ? "7" : texto(s, s.chance(70) ? "mkv" : "mp4")));
        }
        if (s.chance(80)) {
            f.append(campo("rating", decimal(s)));
        }
        if (s.chance(70)) {
            f.append(tmdb(s, i));
        }
        // A second id, one higher than the first and often under another key. As the two values
        // differ, the digest shows which one the reader takes.
        if (s.chance(30)) {
            f.append(tmdb(s, i + 1));
        }
        if (s.chance(60)) {
            f.append(campo("title", texto(s, QByteArray(s.de(kTitulos)))));
        }
        if (s.chance(60)) {
            f.append(campo("year", numero(s, 1950 + s.ate(76))));
        }
        if (s.chance(85)) {
            // One in ten is "0" and one in twenty of the rest "-5", which leaves 85.5 in a hundred
            // to numero.
            f.append(campo("added", s.chance(10) ? QByteArray("\"0\"") : s.chance(5) ? "\"-5\"" : numero(s, 1'500'000'000 + qint64(s.ate(200'000'000)))));
        }
        l.append(objeto(s, f));
    }
    return lista(l);
}

QByteArray generos(Sorteio &s) {
    // Covers a list, texts with three different separators and a bare number. The & in "Action &
    // Adventure" sits inside a name next to a real separator.
    switch (s.ate(8)) {
    case 0: return "null";
    case 1: return "\"\"";
    case 2: return "[\"Drama\",\"Crime\"]";
    case 3: return "\"Drama / Crime, Mistério\"";
    case 4: return "\"Action & Adventure;Sci-Fi\"";
    case 5: return "12";
    default: return "\"Comédia\"";
    }
}

QByteArray seriesJson(Sorteio &s, int quantos) {
    QList<QByteArray> l;
    for (int i = 0; i < quantos; ++i) {
        QList<QByteArray> e{campo("series_id", QByteArray::number(7000 + i)), campo("name", texto(s, nomeJson(s)))};
        if (s.chance(90)) {
            e.append(campo("cover", texto(s, "https://img.tv/c" + QByteArray::number(i) + ".jpg")));
        }
        if (s.chance(80)) {
            e.append(campo("plot", texto(s, "Uma história com \\\"aspas\\\" e acentos: ação, coração.")));
        }
        if (s.chance(95)) {
            e.append(campo("category_id", numero(s, 200 + s.ate(20))));
        }
        if (s.chance(80)) {
            // Besides a full date there is a year that is too short, letters where the year goes,
            // a bare number and a year after a blank.
            const char *datas[] = {"\"2019-03-01\"", "\"19\"", "\"\"", "null", "2020", "\"abcd-01\"", "\" 2001\""};
            e.append(campo("releaseDate", s.de(datas)));
        }
        if (s.chance(80)) {
            e.append(campo("rating", decimal(s)));
        }
        if (s.chance(60)) {
            e.append(tmdb(s, i));
        }
        if (s.chance(50)) {
            e.append(campo("title", texto(s, QByteArray(s.de(kTitulos)))));
        }
        if (s.chance(80)) {
            e.append(campo("last_modified", numero(s, 1'600'000'000 + qint64(s.ate(100'000'000)))));
        }
        if (s.chance(85)) {
            e.append(campo("genre", generos(s)));
        }
        if (s.chance(80)) {
            // The same field as a list, a text, null or an object, and lists whose only element is
            // no text.
            const char *fundos[] = {"[]", "[\"https://img.tv/b.jpg\",\"x\"]", "\"\"", "null", "[12]", "[null]", "{}"};
            e.append(campo("backdrop_path", s.de(fundos)));
        }
        l.append(objeto(s, e));
    }
    return lista(l);
}

// primeira is the first id, so each kind has its own range. Some ids come out null or unreadable
// through numero, and items pointing at them have no category to match.
QByteArray categoriasJson(Sorteio &s, int quantas, int primeira) {
    QList<QByteArray> l;
    for (int i = 0; i < quantas; ++i) {
        QList<QByteArray> c{campo("category_id", numero(s, primeira + i)), campo("parent_id", "0")};
        if (s.chance(95)) {
            c.append(campo("category_name", s.chance(5) ? QByteArray("null") : texto(s, "PT | Grupo " + QByteArray::number(i))));
        }
        l.append(objeto(s, c));
    }
    return lista(l);
}

// Makes the six replies in the order the tests index them: channels, films and series, each
// followed by its categories, so films are at 2 and series at 4. An escala of 2'000 gives 12'000
// channels, 16'000 films and 4'000 series.
RespostasListagem gerarRespostas(std::uint64_t semente, int escala) {
    Sorteio s(semente);
    const std::optional<QString> utf8 = QStringLiteral("utf-8");
    // One generator runs through all six, and a braced list is evaluated left to right, so a draw
    // added to the channels changes everything after them. The reply labelled iso-8859-1 holds
    // only ASCII, which reads the same in either encoding.
    return {{canaisJson(s, 6 * escala), utf8},      {categoriasJson(s, 40, 0), std::nullopt},
            {filmesJson(s, 8 * escala), utf8},      {categoriasJson(s, 30, 100), QStringLiteral("UTF-8")},
            {seriesJson(s, 2 * escala), utf8},      {categoriasJson(s, 20, 200), QStringLiteral("iso-8859-1")}};
}

// ---- guides ----

QByteArray dataXmltv(qint64 ms, Sorteio &s) {
    const QDateTime d = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    // One instant in five spellings. Midnight UTC on 1 January 2026 can be "20260101010000 +0100",
    // "202601010000" or "20251231210000-0300". The form without seconds loses nothing, because
    // gerarGuia places programmes on whole minutes.
    switch (s.ate(8)) {
    case 0: return d.addSecs(3600).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " +0100";
    case 1: return d.toString(QStringLiteral("yyyyMMddHHmm")).toLatin1();
    case 2: return d.addSecs(-3 * 3600).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "-0300";
    case 3: return d.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    default: return d.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " +0000";
    }
}

const char *const kTitulosGuia[] = {"Telejornal", "Bom Dia &amp; Boa Tarde", "<![CDATA[Filme: <Noite>]]>",
                                    "Caf&#233; com &#x41;", "  Muitos    espaços  ", "Série <b>nova</b>",
                                    "&lt;Direto&gt;", "Desporto &quot;ao vivo&quot;", "Título\x01 com controlo",
                                    "Sem fim &amp", "O Preço Certo"};

// canais must be above 3, or the remainder that picks the channel id divides by zero or by a
// negative number.
QByteArray gerarGuia(std::uint64_t semente, int canais, qint64 inicio, int horas) {
    Sorteio s(semente);
    QByteArray t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
    for (int c = 0; c < canais; ++c) {
        t += "<channel id=\"c" + QByteArray::number(c) + "\"><display-name>Canal</display-name></channel>\n";
    }
    for (int c = 0; c < canais; ++c) {
        qint64 de = inicio;
        // With 120 channels the ids run from c0 to c116, and turns 117 to 119 write second
        // schedules for c0, c1 and c2. The declared channels c117 to c119 get no programmes at
        // all.
        const QByteArray id = "c" + QByteArray::number(c % (canais - 3)); // some channels listed twice
        while (de < inicio + horas * 3'600'000LL) {
            // From 15 to 90 minutes in steps of 15, so starts stay on the quarter hour.
            const qint64 duracao = (15 + 15 * s.ate(6)) * 60'000LL;
            QByteArray atributos[] = {"start=\"" + dataXmltv(de, s) + "\"", "stop=\"" + dataXmltv(de + duracao, s) + "\"",
                                      s.chance(5) ? "channel='" + id + "'" : "channel=\"" + id + "\""};
            if (s.chance(30)) {
                std::swap(atributos[0], atributos[2]);
            }
            // Leaves the programme without a stop time.
            if (s.chance(3)) {
                atributos[1].clear();
            }
            const QByteArray etiqueta = s.chance(3) ? "PROGRAMME" : "programme";
            QByteArray titulo = s.de(kTitulosGuia);
            QByteArray p = "<" + etiqueta + " " + atributos[0] + " " + atributos[1] + " " + atributos[2] + ">\n";
            // Puts an empty title before the real one, so the element has two.
            if (s.chance(3)) {
                p += "<title/>";
            }
            // The rare form opens and closes the title in different letter case, with a blank
            // before the bracket.
            p += s.chance(3) ? "<TITLE lang=\"pt\">" + titulo + "</Title >" : "<title lang=\"pt\">" + titulo + "</title>";
            // The unclosed <br>, the bare & and the loose < are not well-formed XML, so a strict
            // parser would stop at this description.
            p += "\n<desc>Descrição com <br> HTML & \"aspas\" e < solto</desc>\n</" + etiqueta + (s.chance(5) ? " >" : ">") + "\n";
            // Replaces the programme with one that has no stop time and no closing tags, so the
            // next programme begins inside it.
            if (s.chance(2)) {
                p = "<programme start=\"" + dataXmltv(de, s) + "\" channel=\"" + id + "\"><title>Partido"; // never closed
            }
            if (s.chance(2)) {
                p += p; // a duplicate
            }
            t += p;
            // Now and then the time does not advance, and the next programme starts at the same
            // moment with a length of its own: two records compete for one slot.
            if (!s.chance(5)) {
                de += duracao;
            }
        }
    }
    return t + "</tv>\n";
}

MapaGuia lerGuiaEmPedacos(const QByteArray &guia, std::uint64_t semente, qint64 agora, qint64 folga,
                          qint64 agoraFinal) {
    Sorteio s(semente);
    const QString texto = QString::fromUtf8(guia);
    LeitorXmltv leitor(agora, 48, 60, folga);
    for (qsizetype de = 0; de < texto.size();) {
        // Pieces run from 1 to 40 characters or from 1 to 70'000, so cuts fall inside tags,
        // entities and dates as well as between programmes. The length is at least 1, so the loop
        // always advances.
        const qsizetype n = std::min<qsizetype>(texto.size() - de, 1 + s.ate(s.chance(50) ? 40 : 70'000));
        leitor.alimentar(QStringView(texto).mid(de, n));
        de += n;
    }
    // The time is given again at the end and may be later than the one the reader started with.
    // This is how the guia test covers a clock that is only known for sure after the reading.
    return leitor.concluir(agoraFinal);
}


// ---- the name rules as regular expressions, as they were written first ----

QRegularExpression expressao(const QString &p, bool semCaixa = false) {
    // With Unicode properties \b and \s know letters and blanks beyond ASCII, so a Cyrillic letter
    // is part of a word. The patterns write [0-9] instead of \d, which would then take other
    // scripts' digits too.
    QRegularExpression::PatternOptions opcoes = QRegularExpression::UseUnicodePropertiesOption;
    if (semCaixa) {
        opcoes |= QRegularExpression::CaseInsensitiveOption;
    }
    return QRegularExpression(p, opcoes);
}

std::optional<TemporadaEpisodio> temporadaEpisodioPorExpressoes(const QString &nome) {
    // Nothing is asked after the episode, so "Show S01E1234" reads as season 1, episode 123.
    // "S123E4" does not match, since a season has two digits at most.
    static const QRegularExpression sxxexx = expressao(QStringLiteral("[sS]([0-9]{1,2})[\\s.]?[eE]([0-9]{1,3})"));
    // The word boundaries refuse "123x4", "1x1234" and "2x3_", as the underscore counts as part of
    // a word. The lookahead drops "24x7" but lets "24x70" through.
    static const QRegularExpression nxnn = expressao(QStringLiteral("\\b(?!24x7\\b)([0-9]{1,2})x([0-9]{1,3})\\b"));
    static const QRegularExpression fim = expressao(QStringLiteral("[\\s._-]+$"));
    // Both patterns need an ASCII digit, so this early exit cannot change the answer.
    if (!std::any_of(nome.cbegin(), nome.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return std::nullopt;
    }
    // The first pattern wins unless nothing is left for a title. "S01E02 Show 1x03" has no title
    // before S01E02, so the second pattern answers: title "S01E02 Show", season 1, episode 3.
    for (const QRegularExpression *re : {&sxxexx, &nxnn}) {
        const auto m = re->match(nome);
        if (!m.hasMatch()) {
            continue;
        }
        // The title is what stands before the match, less trailing blanks and marks: "Show -
        // S01E02" gives "Show".
        QString titulo = nome.left(m.capturedStart(0)).trimmed();
        titulo.remove(fim);
        if (titulo.isEmpty()) {
            continue;
        }
        return TemporadaEpisodio{titulo, m.capturedView(1).toInt(), m.capturedView(2).toInt()};
    }
    return std::nullopt;
}

// What a name alone decides for an entry with no group and a plain address.
bool pedidoPorExpressoes(const QString &nome) {
    static const QRegularExpression aoVivo =
        expressao(QStringLiteral("\\b(ao vivo|live|24h|hd\\b|fhd\\b|sd\\b)\\b"), true);
    // A year must stand alone as a word: "(1999)" counts, "19999" and "Tele2000" do not.
    static const QRegularExpression ano = expressao(QStringLiteral("\\b(19|20)[0-9]{2}\\b"));
    // Live words are tested first and overrule the rest: "Dark Road 2010 HD" is not on demand in
    // spite of its year.
    if (nome.contains(aoVivo)) {
        return false;
    }
    return temporadaEpisodioPorExpressoes(nome).has_value() || nome.contains(ano);
}

// Pieces are joined with nothing between them, so their edges make or break word boundaries.
// U+017F folds to a plain s when case is ignored, while U+FF28 folds only to its own full-width
// small letter. Two pieces are lone halves of a surrogate pair.
const char16_t *const kPecasNome[] = {
    u"S01E02", u"s1.e3", u"S01 E02", u"S1\u00A0E2", u"S1\u180EE2", u"S123E4", u"S01E1234", u"SE01", u"3x07",
    u"24x7", u"24x70", u"1x1234", u"123x4", u"2x3_", u"x", u"Tele2000", u"(1999)", u"2024", u"19999", u"HD",
    u"\u017Fd", u"\uFF28d", u"Live", u"LIVE", u"ao vivo", u"AO VIVO", u"ao  vivo", u"24h", u"_hd", u"hd_", u"fhd",
    u"SD", u"Кино", u"الجزيرة", u"\U0001D400", u"\U0001D400hd", u"\u0663x\u0664", u"\u0663", u"-", u".", u"_",
    u" ", u"  ", u"\u2003", u"\t", u"é", u"1", u"07", u"e", u"E", u"s", u"x", u"|", u"(", u")", u"2001:",
    u"\xD800", u"\xDC00", u"ﬀ", u"ǅ", u"İ", u"ı"};

} // namespace

// Qt Test calls the slot ending in _data first and then runs the slot it is named after once for
// each row. QFETCH finds a column by its name and exact type, so both sides must change together.
class TesteLeitoresDiferencial : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listaM3u_data() {
        QTest::addColumn<QByteArray>("lista");
        QTest::addColumn<QByteArray>("esperado");
        const QByteArray a = gerarM3u(1, 30'000);
        QTest::newRow("30 mil entradas") << a << QByteArray("cac38f9a82f2a6bdd9d80edece7fbc7acd01daa447cfcfac0a55a6bc0e071b88");
        // Expects the same digest as the plain row: compression must make no difference to what is
        // read.
        QTest::newRow("a mesma em gzip") << teste::gzip(a) << QByteArray("cac38f9a82f2a6bdd9d80edece7fbc7acd01daa447cfcfac0a55a6bc0e071b88");
        QByteArray bom = "\xEF\xBB\xBF" + gerarM3u(2, 5'000);
        QTest::newRow("com BOM") << bom << QByteArray("56208d78cd11147ead288281ad8ba1aa91e80acc2ca738c1767bd79668569d76");
        // Letters Unicode folds to ASCII ones (KELVIN SIGN, LONG S) in keys,
        // schemes and extensions, and an entry's text in odd places.
        QByteArray dobradas = "#EXTM3U\n";
        // The # marks where the entry's number goes and is replaced below, so it cannot be used
        // for anything else in these addresses.
        const char *enderecos[] = {"http://a.tv/movie/u/p/#.m\u212Av", "httP\u017F://a.tv/u/p/#", "HTTPS://a.tv/u/p/#.MKV",
                                   "http\u017F://a.tv/series/u/p/#.mp4", "http://a.tv/u/p/#.m3u8?x=1", "http://a.tv/u/p/#|Referer=a",
                                   "http://a.tv/%41/u/p/#.ts", "http://a.tv/live/u/p/#.avi?t", "http://a.tv/movie/u/p/#.\u212A"};
        const char *nomes[] = {"Filme (2001)", "Canal HD", "Série S01E02", "Notícias 24h", "Show 1x02", "Tele2000"};
        const char *chaves[] = {"tvg-id", "TVG-ID", "Tvg-Logo", "GROUP-TITLE", "group-title", "tvg-name"};
        for (int i = 0; i < 400; ++i) {
            dobradas += QByteArray("#EXTINF:-1 ") + chaves[i % 6] + "=\"v" + QByteArray::number(i % 7) + "\" " +
                        chaves[(i / 6) % 6] + "=\"Filmes\"," + nomes[i % 6] + " " + QByteArray::number(i) + "\n" +
                        QByteArray(enderecos[i % 9]).replace('#', QByteArray::number(i)) + "\n";
        }
        QTest::newRow("letras dobradas") << dobradas << QByteArray("9bf2f0cfeec614ca274f18c64ac16e71c479c7148a78b91dcca61fa645bf019f");
        // Accented letters become single bytes that do not form valid UTF-8, so the reader has to
        // notice the encoding. Letters with no Latin-1 code are lost in the conversion.
        QByteArray latin1 = QString::fromUtf8(gerarM3u(3, 5'000)).toLatin1();
        QTest::newRow("em Latin-1") << latin1 << QByteArray("f35dd751671ec1b9c312efa22c7d9de2b0479616b6049a2e1ae9a92cd1939f88");
    }

    void listaM3u() {
        QFETCH(QByteArray, lista);
        QFETCH(QByteArray, esperado);
        const ListaM3u l = converterListaM3u(lista);
        // These floors fail first when hardly anything was read, a cause that a differing digest
        // would not tell.
        QVERIFY(l.canais.size() > 50);
        QVERIFY(l.filmes.size() > 50);
        QVERIFY(!l.series.isEmpty());
        QCOMPARE(resumoListaM3u(l), esperado);
    }

    // A list read in pieces on several threads gives what reading it whole
    // gives, records or error, wherever the pieces are cut: pieces of one
    // byte start at every entry line the reader takes.
    void listaM3uEmPedacos_data() {
        QTest::addColumn<QByteArray>("lista");
        QTest::addColumn<qint64>("limiteEntradas");
        QTest::newRow("gerada") << gerarM3u(5, 3'000) << limiteEntradasM3u;
        QTest::newRow("com BOM") << "\xEF\xBB\xBF" + gerarM3u(6, 500) << limiteEntradasM3u;
        // An entry line the reader does not take (no ':' before the last ',')
        // leaves the entry before it open for the address after it.
        QByteArray invalidas = "#EXTM3U\n";
        for (int i = 0; i < 50; ++i) {
            const QByteArray n = QByteArray::number(i);
            // The three refused lines are one with no comma, one whose colon comes after the
            // comma, and one with neither. Entry 4 gets the second.
            invalidas += "#EXTINF:-1 group-title=\"G\",A" + n + "\n" +
                         (i % 3 == 0   ? "#EXTINF:-1 sem virgula\n"
                          : i % 3 == 1 ? "#EXTINF,x:y\n"
                                       : "#EXTINF\n") +
                         "http://h.tv/live/u/p/" + n + ".ts\n#EXTVLCOPT:x=1\n\n";
        }
        QTest::newRow("linhas de entrada recusadas") << invalidas << limiteEntradasM3u;
        QTest::newRow("última linha sem fim")
            << QByteArray("#EXTM3U\n#EXTINF:-1,A\nhttp://h/u/p/1\n#EXTINF:-1,B\nhttp://h/u/p/2")
            << limiteEntradasM3u;
        // With pieces this small a cut can fall between the CR and the LF of one line ending, and
        // the last line ends in a CR alone.
        QTest::newRow("fim num CR")
            << QByteArray("#EXTM3U\r\n#EXTINF:-1,A\r\nhttp://h/u/p/1\r\n#EXTINF:-1,B\r\nhttp://h/u/p/2\r")
            << limiteEntradasM3u;
        QTest::newRow("cabeçalho depois de linhas vazias")
            << QByteArray(
                   "\n \n\t\n#EXTM3U url-tvg=\"g\"\n#EXTINF:-1,A\nhttp://h/1\n#EXTINF:-1,B\nhttp://h/2\n")
            << limiteEntradasM3u;
        QTest::newRow("não é playlist")
            << QByteArray("<html>\n#EXTM3U\n#EXTINF:-1,A\nhttp://h/u/p/1\n#EXTINF:-1,B\nx\n")
            << limiteEntradasM3u;
        QTest::newRow("só linhas vazias antes da primeira entrada")
            << QByteArray("\n\n#EXTINF:-1,A\nhttp://h/u/p/1\n#EXTM3U\n#EXTINF:-1,B\nhttp://h/u/p/2\n")
            << limiteEntradasM3u;
        // Malformed bytes right before the cuts and inside entry lines, with
        // valid UTF-8 elsewhere; and with none, a Latin-1 list.
        QByteArray danificada = "#EXTM3U\n";
        QByteArray latin1 = "#EXTM3U\n";
        for (int i = 0; i < 40; ++i) {
            const QByteArray n = QByteArray::number(i);
            // The sequences break off before the closing quote and before both line feeds. A
            // decoder that took the next byte as part of the character would lose a quote or a
            // line break.
            danificada += "#EXTINF:-1 group-title=\"S\xC3\xA9ries\xE2\",Show S01E" + n +
                          "\xC3\nhttp://h/series/u/p/" + n + ".mp4\xE2\x82\n";
            // Many small pieces of this list are pure ASCII and would fit either encoding, so the
            // choice has to hold for the list as a whole.
            latin1 += "#EXTINF:-1 group-title=\"\xCDndice\",Canal " + n + "\xE9\nhttp://h/u/p/" + n + "\n";
        }
        QTest::newRow("UTF-8 danificado") << danificada << limiteEntradasM3u;
        QTest::newRow("Latin-1") << latin1 << limiteEntradasM3u;
        // Texts too long for the shared blocks are kept as texts of their own.
        QByteArray longos = "#EXTM3U\n";
        for (int i = 0; i < 30; ++i) {
            const QByteArray n = QByteArray::number(i);
            longos += "#EXTINF:-1 tvg-logo=\"http://l/" + QByteArray(1500 + i, 'l') + "\"," +
                      QByteArray(1200, 'N') + n + "\nhttp://h/movie/u/p/" + n + "/" + QByteArray(2000, 'u') +
                      ".mkv\n";
        }
        QTest::newRow("textos longos") << longos << limiteEntradasM3u;
        // Past the entry limit the error names the text read where it was met.
        QTest::newRow("limite de entradas") << gerarM3u(7, 20'000) << qint64(9'000);
    }

    void listaM3uEmPedacos() {
        QFETCH(QByteArray, lista);
        QFETCH(qint64, limiteEntradas);
        // Turns records and errors alike into bytes, so one comparison covers both. For an error
        // these are its reason, its number, or -1 when it has none, and its message.
        const auto resultado = [&](qsizetype pedaco) -> QByteArray {
            try {
                return resumoListaM3u(converterListaM3u(lista, limiteListaM3u, limiteEntradas, pedaco));
            } catch (const XtreamException &e) {
                return "XtreamException " + QByteArray::number(int(e.motivo())) + ' ' +
                       QByteArray::number(e.numero().value_or(-1)) + ' ' + e.mensagem().toUtf8();
            }
        };
        // The reference is the reader's own result with a piece size of 0, not a stored digest.
        // This test proves that the cuts agree with it, and listaM3u that the records are right.
        const QByteArray inteira = resultado(0);
        for (qsizetype pedaco : {1, 7, 100, 4'096, 65'536}) {
            QCOMPARE(resultado(pedaco), inteira);
        }
    }

    // The name rules matched by hand agree with the expressions they replaced,
    // over names built from the pieces that decide them.
    void regrasDeNomes() {
        Sorteio s(17);
        int episodios = 0, pedidos = 0;
        for (int i = 0; i < 200'000; ++i) {
            QString nome;
            for (int k = 0, n = 1 + s.ate(6); k < n; ++k) {
                nome += QString::fromUtf16(s.de(kPecasNome));
            }
            const auto esperado = temporadaEpisodioPorExpressoes(nome);
            const auto obtido = temporadaEpisodio(nome);
            // QVERIFY2 leaves the function on failure, so below this line both results are present
            // or both absent, and obtido can be dereferenced.
            QVERIFY2(esperado.has_value() == obtido.has_value(), qPrintable(nome));
            if (esperado) {
                ++episodios;
                QCOMPARE(obtido->titulo, esperado->titulo);
                QCOMPARE(obtido->temporada, esperado->temporada);
                QCOMPARE(obtido->episodio, esperado->episodio);
            }
            const bool pedido = pedidoPorExpressoes(nome);
            pedidos += pedido ? 1 : 0;
            // No group and an address that says nothing: the name alone decides, which is the one
            // case pedidoPorExpressoes describes.
            QVERIFY2(eConteudoPedido(std::nullopt, nome, QStringLiteral("http://srv.tv/canal")) == pedido,
                     qPrintable(nome));
        }
        // Agreement would prove little if the random names hardly ever met the rules, so a minimum
        // of hits is required.
        QVERIFY(episodios > 10'000);
        QVERIFY(pedidos > 10'000);
    }

    void listasPainel_data() {
        QTest::addColumn<int>("semente");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("semente 1") << 1 << QByteArray("c07b3ff90cda10dd3a6c2e86c85e33a6e3d690aef2eb38e2f516d31326daed59");
        QTest::newRow("semente 2") << 2 << QByteArray("22e2795d6f5263b169aacbb9178b0b66cc882c528b9d36071238eeb3362ebd0b");
    }

    void listasPainel() {
        QFETCH(int, semente);
        QFETCH(QByteArray, esperado);
        const RespostasListagem respostas = gerarRespostas(std::uint64_t(semente), 2'000);
        QByteArray resumo;
        // QVERIFY and QFAIL return from the test, so the comparison after the block is reached
        // only with the digest filled in.
        try {
            const ListasFonte l = converterListasFonte(respostas, QStringLiteral("fonte7"));
            QVERIFY(l.canais.size() > 1000);
            QVERIFY(l.filmes.size() > 1000);
            QVERIFY(l.series.size() > 100);
            resumo = resumoListasFonte(l);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QCOMPARE(resumo, esperado);
    }

    // A reply the whole listing fails on (broken or too deeply nested JSON)
    // fails it as before: the error's kind and text. A bad value in one entry
    // costs only that entry (the readers' own test).
    void listasPainelRecusadas_data() {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QByteArray>("erro");
        // The cut text is 16 characters long, and the error points one past its end, at column 17.
        QTest::newRow("JSON cortado") << 2 << QByteArray("[{\"stream_id\":1,") << QByteArray("outro: [json.exception.parse_error.101] parse error at line 1, column 17: syntax error while parsing object key - unexpected end of input; expected string literal");
        QTest::newRow("fundo aninhado a fundo")
            << 4 << "[{\"series_id\":1,\"backdrop_path\":" + teste::aninhado(70) + "}]"
            << QByteArray("outro: JSON aninhado em demasia (mais de 64 níveis)");
        // The four rows below damage the same long list at its very end. The error must still give
        // the line and column counted from the start of the whole reply.
        Sorteio s(3);
        QByteArray filmes = filmesJson(s, 20'000);
        // The last line has 198 characters. Its closing bracket gives way to a comma at column
        // 198, so the extra bracket is met at 199.
        QTest::newRow("lista grande com vírgula final") << 2 << filmes.chopped(1) + ",]" << QByteArray("outro: [json.exception.parse_error.101] parse error at line 20000, column 199: syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal");
        // Dropping 40 of the 198 characters leaves 158 and ends inside a key, so the error stands
        // at column 159.
        QTest::newRow("lista grande cortada no fim") << 2 << filmes.chopped(40) << QByteArray("outro: [json.exception.parse_error.101] parse error at line 20000, column 159: syntax error while parsing object key - invalid string: missing closing quote; last read: '\"ye'; expected string literal");
        QTest::newRow("lista grande com lixo depois") << 2 << filmes + " x" << QByteArray("outro: [json.exception.parse_error.101] parse error at line 20000, column 200: syntax error while parsing value - invalid literal; last read: '\"mkv\"}] x'; expected end of input");
        QTest::newRow("lista grande, elemento vazio") << 2 << filmes.chopped(1) + ",,{}]" << QByteArray("outro: [json.exception.parse_error.101] parse error at line 20000, column 199: syntax error while parsing value - unexpected ','; expected '[', '{', or a literal");
    }

    void listasPainelRecusadas() {
        QFETCH(int, indice);
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArray, erro);
        // The other five replies are empty lists, so an error can only come from the one replaced
        // here.
        RespostasListagem respostas(6, RespostaBrutaPainel{"[]", QStringLiteral("utf-8")});
        respostas[indice].corpo = corpo;
        // If the broken reply is accepted, this text stays and the comparison fails.
        QByteArray obtido = "nenhum erro";
        // Handlers are tried in order, so the two named types must stand before std::exception.
        // The prefix records which one caught the error, and every row expects the last.
        try {
            converterListasFonte(respostas, QStringLiteral("f"));
        } catch (const ErroFormatoNumero &e) {
            obtido = QByteArray("ErroFormatoNumero: ") + e.what();
        } catch (const ErroTipoValor &e) {
            obtido = QByteArray("ErroTipoValor: ") + e.what();
        } catch (const std::exception &e) {
            obtido = QByteArray("outro: ") + e.what();
        }
        QCOMPARE(obtido, erro);
    }

    void guia_data() {
        QTest::addColumn<qint64>("folga");
        QTest::addColumn<qint64>("adiante");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("agora conhecido") << qint64(0) << qint64(0) << QByteArray("9fa92b64f11de1df55e2ba1b925fdd162d97a39d8a7026271a0b6cf0a78cf832");
        // The slack alone must change nothing: the clock ends where it began, so the digest is
        // that of the first row.
        QTest::newRow("agora incerto, cedo") << qint64(3 * 3'600'000) << qint64(0) << QByteArray("9fa92b64f11de1df55e2ba1b925fdd162d97a39d8a7026271a0b6cf0a78cf832");
        // The clock ends 130 minutes later than it began, within the 180 minutes of slack the
        // reader was given.
        QTest::newRow("agora incerto, tarde") << qint64(3 * 3'600'000) << qint64(2 * 3'600'000 + 600'000) << QByteArray("bc632e4cebeef4ef8affc4cfb02875fb90a611d23c233e11979a8ed3b672325d");
    }

    void guia() {
        QFETCH(qint64, folga);
        QFETCH(qint64, adiante);
        QFETCH(QByteArray, esperado);
        const qint64 inicio = 1'767'225'600'000; // 2026-01-01T00:00:00Z
        const QByteArray guia = gerarGuia(5, 120, inicio, 5 * 24);
        // 36 hours and 7 minutes after the start. The odd minutes keep the present off the quarter
        // hours on which programmes begin, so it falls inside a programme.
        const qint64 agora = inicio + 36 * 3'600'000LL + 7 * 60'000;
        const MapaGuia mapa = lerGuiaEmPedacos(guia, 9, agora, folga, agora + adiante);
        QVERIFY(mapa.tamanho() > 100);
        // The reading in pieces, told the right time only at the end, must equal a reading of the
        // whole text that knew it from the start. The window values 48 and 60 must match those in
        // lerGuiaEmPedacos.
        QCOMPARE(mapa, lerXmltv(QString::fromUtf8(guia), agora + adiante, 48, 60));
        QCOMPARE(resumoGuia(mapa), esperado);
    }
};

// Runs without a graphical session. The include that follows is needed because a Q_OBJECT class
// declared in a .cpp gets its meta-object code from there.
QTEST_GUILESS_MAIN(TesteLeitoresDiferencial)
#include "teste_leitores_diferencial.moc"
