#include "sources/nome_lancamento.h"

#include "sources/palavras.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>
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

struct Par {
    std::string_view primeira;
    char separador;
    std::string_view segunda;
};
constexpr Par kPares[] = {
    {"web", '-', "dl"}, {"pt", '-', "br"}, {"5", '.', "1"}, {"7", '.', "1"}, {"open", ' ', "matte"}};

// Every tag of `s` replaced by one space, into `r`.
void semEtiquetas(QStringView s, std::u16string &r) {
    thread_local std::vector<palavras::Palavra> ps;
    palavras::palavrasDe(s, ps);
    r.clear();
    qsizetype copiado = 0;
    const auto copiar = [&](qsizetype ate) {
        r.append(reinterpret_cast<const char16_t *>(s.data()) + copiado, std::size_t(ate - copiado));
    };
    for (std::size_t k = 0; k < ps.size(); ++k) {
        const palavras::Palavra &p = ps[k];
        const palavras::Minusculas w(s.mid(p.inicio, p.fim - p.inicio));
        qsizetype fim = -1;
        if (palavras::em(kEtiquetas, w.texto())) {
            fim = p.fim;
        } else if (k + 1 < ps.size()) {
            for (const Par &par : kPares) {
                if (w.texto() == par.primeira && palavras::seguidaPor(s, p, ps[k + 1], QLatin1Char(par.separador)) &&
                    palavras::Minusculas(s.mid(ps[k + 1].inicio, ps[k + 1].fim - ps[k + 1].inicio)).texto() ==
                        par.segunda) {
                    fim = ps[++k].fim;
                    break;
                }
            }
        }
        if (fim >= 0) {
            copiar(p.inicio);
            r.push_back(u' ');
            copiado = fim;
        }
    }
    copiar(s.size());
}

bool digito(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Position of a year 19xx or 20xx at `i`.
bool anoEm(QStringView s, qsizetype i) {
    if (i + 4 > s.size() || !digito(s[i + 2]) || !digito(s[i + 3])) {
        return false;
    }
    return (s[i] == QLatin1Char('1') && s[i + 1] == QLatin1Char('9')) ||
           (s[i] == QLatin1Char('2') && s[i + 1] == QLatin1Char('0'));
}

// A year standing alone in brackets names the release year even when the name
// itself holds a year-like number («1917 (2019)»): its position, or -1.
qsizetype anoEntreParenteses(QStringView s) {
    const qsizetype n = s.size();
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
qsizetype primeiroAno(QStringView s) {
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

// `texto` with runs of white space made one space and both ends trimmed, as
// `QString::simplified` does, after `trocar` maps each character; into `r`.
template <typename Trocar> void simplificar(QStringView texto, std::u16string &r, Trocar trocar) {
    r.clear();
    bool espaco = false;
    for (const QChar original : texto) {
        const QChar c = trocar(original);
        if (c.isSpace()) {
            espaco = !r.empty();
            continue;
        }
        if (espaco) {
            r.push_back(u' ');
            espaco = false;
        }
        r.push_back(c.unicode());
    }
}

QChar pontuacaoDeLancamento(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char('_') ? QLatin1Char(' ') : c;
}

QChar parenteses(QChar c) {
    return c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('[') || c == QLatin1Char(']')
               ? QLatin1Char(' ')
               : c;
}

} // namespace

// Runs for every listing entry: the steps work in buffers kept per thread, and
// only the clean name is allocated.
NomeLimpo limparNomeLancamento(const QString &nome) {
    thread_local std::u16string base, s, t;
    simplificar(nome, base, pontuacaoDeLancamento);
    semEtiquetas(QStringView(base), s);

    std::optional<int> ano;
    qsizetype posAno = anoEntreParenteses(QStringView(s));
    if (posAno < 0) {
        posAno = primeiroAno(QStringView(s));
    }
    if (posAno >= 0) {
        ano = QStringView(s).mid(posAno, 4).toInt();
        s.replace(std::size_t(posAno), 4, 1, u' ');
    }

    simplificar(QStringView(s), t, parenteses);
    const QStringView limpo(t);
    qsizetype inicio = 0;
    qsizetype fim = limpo.size();
    while (inicio < fim && tracoOuEspaco(limpo[inicio])) {
        ++inicio;
    }
    while (fim > inicio && tracoOuEspaco(limpo[fim - 1])) {
        --fim;
    }
    if (inicio == fim) {
        return {QStringView(base).toString(), ano};
    }
    return {limpo.mid(inicio, fim - inicio).toString(), ano};
}

QString chaveListagem(const QString &nomeLimpo, std::optional<int> ano) {
    const QStringView nome = QStringView(nomeLimpo).trimmed();
    const bool ascii = std::all_of(nome.begin(), nome.end(), [](QChar c) { return c.unicode() < 0x80; });
    QString chave;
    if (ascii) {
        // One allocation for the common case; other scripts take the full case mapping.
        chave.reserve(nome.size() + 6);
        for (const QChar c : nome) {
            const char16_t u = c.unicode();
            chave += QChar(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u);
        }
    } else {
        // Made at its final size: the key is kept with its group for the whole load.
        const QString minusculas = nome.toString().toLower();
        chave.reserve(minusculas.size() + 6);
        chave += minusculas;
    }
    chave += QLatin1String("::");
    if (ano) {
        chave += QString::number(*ano);
    }
    return chave;
}

QString nomeDaChaveDedupe(const QString &chave) {
    const qsizetype i = chave.indexOf(QLatin1String("::"));
    return i < 0 ? chave : chave.left(i);
}

std::optional<int> anoDaChaveDedupe(const QString &chave) {
    const qsizetype i = chave.lastIndexOf(QLatin1String("::"));
    if (i < 0) {
        return std::nullopt;
    }
    bool ok = false;
    const int ano = QStringView(chave).mid(i + 2).toInt(&ok);
    return ok ? std::optional<int>(ano) : std::nullopt;
}

} // namespace zuna
