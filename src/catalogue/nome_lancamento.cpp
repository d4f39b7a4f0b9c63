/*
 * Splits a release name into a readable title and an optional year, and builds and reads the text
 * keys made from the two. Cleaning runs in a fixed order: dots and underscores to spaces, tags
 * out, year out, brackets and outer dashes away. If nothing is left, the name from the first step
 * is returned. Keys have the form name, "::", year, with the year part empty when unknown.
 */
#include "catalogue/nome_lancamento.h"

#include "catalogue/palavras.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zuna {

namespace {

using namespace std::string_view_literals;

// Tags that say how a copy was made, not what the work is called (sorted for
// lookup). Each is a whole word; `kPares` holds the ones written as two words.
// Looking words up gives what removing every match of the eight tag patterns in
// turn gives, without running eight patterns over every listing entry.
constexpr auto kEtiquetas = std::to_array<std::string_view>({
    "1080p"sv,    "2160p"sv,     "3d"sv,       "480p"sv,       "4k"sv,       "720p"sv,      "aac"sv,
    "ac3"sv,      "avc"sv,       "bdrip"sv,    "bluray"sv,     "brrip"sv,    "cam"sv,       "camrip"sv,
    "cine"sv,     "dts"sv,       "dual"sv,     "dub"sv,        "dublado"sv,  "dublagem"sv,  "dvdrip"sv,
    "extended"sv, "fhd"sv,       "h264"sv,     "h265"sv,       "hd"sv,       "hdcam"sv,     "hdrip"sv,
    "hdtc"sv,     "hdts"sv,      "hdtv"sv,     "hevc"sv,       "hq"sv,       "imax"sv,      "leg"sv,
    "legenda"sv,  "legendado"sv, "legendas"sv, "nac"sv,        "nacional"sv, "openmatte"sv, "pt_br"sv,
    "ptbr"sv,     "r5"sv,        "remaster"sv, "remastered"sv, "remux"sv,    "scr"sv,       "screener"sv,
    "sd"sv,       "tc"sv,        "telecine"sv, "telesync"sv,   "ts"sv,       "uhd"sv,       "webdl"sv,
    "webrip"sv,   "x264"sv,      "x265"sv,
});

// Both halves must be lower case, because they are compared with lowercased words.
struct Par {
    std::string_view primeira;
    char separador;
    std::string_view segunda;
};
constexpr Par kPares[] = {
    {"web", '-', "dl"}, {"pt", '-', "br"}, {"5", '.', "1"}, {"7", '.', "1"}, {"open", ' ', "matte"}};

// Every tag replaced by one space.
QString semEtiquetas(const QString &s) {
    // Kept per thread so the buffer's capacity is reused from call to call without threads sharing
    // it.
    thread_local std::vector<palavras::Palavra> ps;
    palavras::palavrasDe(s, ps);
    QString r;
    // End of the last tag removed; the text from here on has not been copied to the result yet.
    qsizetype copiado = 0;
    for (std::size_t k = 0; k < ps.size(); ++k) {
        const palavras::Palavra &p = ps[k];
        const palavras::Minusculas w(QStringView(s).mid(p.inicio, p.fim - p.inicio));
        qsizetype fim = -1;
        if (palavras::em(kEtiquetas, w.texto())) {
            fim = p.fim;
        } else if (k + 1 < ps.size()) {
            for (const Par &par : kPares) {
                if (w.texto() == par.primeira &&
                    palavras::seguidaPor(s, p, ps[k + 1], QLatin1Char(par.separador)) &&
                    palavras::Minusculas(
                        QStringView(s).mid(ps[k + 1].inicio, ps[k + 1].fim - ps[k + 1].inicio))
                            .texto() == par.segunda) {
                    // Steps over the second word too, so it is not examined again as a word of its
                    // own.
                    fim = ps[++k].fim;
                    break;
                }
            }
        }
        if (fim >= 0) {
            // The source size is enough room: a tag has at least one character and gives back one
            // space.
            if (r.isNull()) {
                r.reserve(s.size());
            }
            r += QStringView(s).mid(copiado, p.inicio - copiado);
            r += QLatin1Char(' ');
            copiado = fim;
        }
    }
    // A removed tag ends past position 0, so zero means none was found and the input goes back
    // unchanged.
    if (copiado == 0) {
        return s;
    }
    r += QStringView(s).mid(copiado);
    return r;
}

bool digito(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Position of a year 19xx or 20xx at `i`.
bool anoEm(const QString &s, qsizetype i) {
    // The length test must come first: callers may pass a position at or near the end of the
    // string.
    if (i + 4 > s.size() || !digito(s[i + 2]) || !digito(s[i + 3])) {
        return false;
    }
    return (s[i] == QLatin1Char('1') && s[i + 1] == QLatin1Char('9')) ||
           (s[i] == QLatin1Char('2') && s[i + 1] == QLatin1Char('0'));
}

// A year standing alone in brackets names the release year even when the name
// itself holds a year-like number («1917 (2019)»): its position, or -1.
qsizetype anoEntreParenteses(const QString &s) {
    const qsizetype n = s.size();
    // In «1917 (2019)» the bracket is at 5, the year at 6 and the closing bracket at 10, so the
    // result is 6. A bracket with more text after the year, or never closed, is passed over. The
    // first match wins, and the two bracket kinds may be mixed.
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != QLatin1Char('(') && s[i] != QLatin1Char('[')) {
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && s[j].isSpace()) {
            ++j;
        }
        if (!anoEm(s, j)) {
            continue;
        }
        qsizetype k = j + 4;
        while (k < n && s[k].isSpace()) {
            ++k;
        }
        if (k < n && (s[k] == QLatin1Char(')') || s[k] == QLatin1Char(']'))) {
            return j;
        }
    }
    return -1;
}

// The first 19xx or 20xx anywhere, word boundaries or not («Blade Runner 2049»).
qsizetype primeiroAno(const QString &s) {
    // «Blade Runner 2049» gives 13. Longer digit runs count too: "12019" matches at 1.
    for (qsizetype i = 0; i + 4 <= s.size(); ++i) {
        if (anoEm(s, i)) {
            return i;
        }
    }
    return -1;
}

bool tracoOuEspaco(QChar c) {
    return c.isSpace() || c == QLatin1Char('-') || c == QChar(0x2013) || c == QChar(0x2014);
}

QString semPontuacaoDeLancamento(const QString &nome) {
    QString s = nome;
    for (QChar &c : s) {
        if (c == QLatin1Char('.') || c == QLatin1Char('_')) {
            c = QLatin1Char(' ');
        }
    }
    return s.simplified();
}

} // namespace

// For example "Dune.2021.1080p.BluRay" becomes "Dune 2021 1080p BluRay", loses its two tags, gives
// up 2021 as the year and ends as "Dune".
NomeLimpo limparNomeLancamento(const QString &nome) {
    const QString base = semPontuacaoDeLancamento(nome);
    QString s = semEtiquetas(base);

    std::optional<int> ano;
    // The bracketed year goes first: taking the first year in «1917 (2019)» would yield 1917 as
    // the year and leave "2019" as the title.
    qsizetype posAno = anoEntreParenteses(s);
    if (posAno < 0) {
        posAno = primeiroAno(s);
    }
    if (posAno >= 0) {
        ano = QStringView(s).mid(posAno, 4).toInt();
        // A space takes the year's place so that the text on either side does not run together.
        s.replace(posAno, 4, QStringLiteral(" "));
    }

    for (QChar &c : s) {
        if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('[') ||
            c == QLatin1Char(']')) {
            c = QLatin1Char(' ');
        }
    }
    s = s.simplified();
    qsizetype inicio = 0;
    qsizetype fim = s.size();
    // Trims dashes left at the ends by removed tags or years. Spaces are in the set because one
    // may follow a dash, as in "- Dune"; inner hyphens stay.
    while (inicio < fim && tracoOuEspaco(s[inicio])) {
        ++inicio;
    }
    while (fim > inicio && tracoOuEspaco(s[fim - 1])) {
        --fim;
    }
    // A work named only by a year, such as "2012", ends up empty here; it keeps "2012" as its name
    // and 2012 as its year.
    if (inicio == fim) {
        return {base, ano};
    }
    return {s.mid(inicio, fim - inicio), ano};
}

// "Dune" with 2021 gives "dune::2021", and without a year "dune::". The separator is written in
// both cases, so the readers below can rely on it.
QString chaveListagem(const QString &nomeLimpo, std::optional<int> ano) {
    QString chave = nomeLimpo.trimmed().toLower();
    chave += QLatin1String("::");
    if (ano) {
        chave += QString::number(*ano);
    }
    return chave;
}

// Text without a separator is returned whole, as the name.
QString nomeDaChaveDedupe(const QString &chave) {
    const qsizetype i = chave.indexOf(QLatin1String("::"));
    return i < 0 ? chave : chave.left(i);
}

std::optional<int> anoDaChaveDedupe(const QString &chave) {
    // The last separator is used, so a name that itself contains "::" still gives its year:
    // "a::b::2020" yields 2020.
    const qsizetype i = chave.lastIndexOf(QLatin1String("::"));
    if (i < 0) {
        return std::nullopt;
    }
    bool ok = false;
    const int ano = QStringView(chave).mid(i + 2).toInt(&ok);
    // An empty or non-numeric tail, as in "dune::", fails the conversion and means no year, not
    // year 0.
    return ok ? std::optional<int>(ano) : std::nullopt;
}

} // namespace zuna
