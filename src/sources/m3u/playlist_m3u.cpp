#include "sources/m3u/playlist_m3u.h"

#include "sources/procura_caracteres.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zuna {

using namespace std::string_view_literals;

namespace {

constexpr qint64 mascara52 = (qint64(1) << 52) - 1;

// Word boundaries and white space follow Unicode so that names in Cyrillic,
// Greek or Arabic get the same treatment as Latin ones; digits stay ASCII.
QRegularExpression padrao(const QString &p, bool semCaixa = false) {
    QRegularExpression::PatternOptions opcoes = QRegularExpression::UseUnicodePropertiesOption;
    if (semCaixa) {
        opcoes |= QRegularExpression::CaseInsensitiveOption;
    }
    QRegularExpression r(p, opcoes);
    r.optimize();
    return r;
}

// Every entry's name goes through the rules below, so they are matched by
// hand rather than by regular expressions, with the same Unicode rules the
// expressions had: a word character is a letter, a number or "_" (whole code
// points, surrogate pairs included), white space is Unicode's, digits are ASCII,
// and a text that is not valid UTF-16 matches nothing.

char32_t pontoEm(QStringView t, qsizetype i) {
    const QChar c = t[i];
    if (c.isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
        return QChar::surrogateToUcs4(c, t[i + 1]);
    }
    return c.unicode();
}

char32_t pontoAntes(QStringView t, qsizetype i) {
    const QChar c = t[i - 1];
    if (c.isLowSurrogate() && i >= 2 && t[i - 2].isHighSurrogate()) {
        return QChar::surrogateToUcs4(t[i - 2], c);
    }
    return c.unicode();
}

bool carPalavra(char32_t c) {
    return c == U'_' || QChar::isLetterOrNumber(c);
}

// "\s": Unicode white space, and U+180E, which the expressions still counted.
bool espacoPadrao(char32_t c) {
    return c == 0x180E || QChar::isSpace(c);
}

// "\b" before a word character at `i` and after one ending at `j`.
bool limiteAntes(QStringView t, qsizetype i) {
    return i == 0 || !carPalavra(pontoAntes(t, i));
}
bool limiteDepois(QStringView t, qsizetype j) {
    return j >= t.size() || !carPalavra(pontoEm(t, j));
}

bool digitoAscii(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

qsizetype digitosEm(QStringView t, qsizetype i, qsizetype maximo) {
    qsizetype n = 0;
    while (n < maximo && i + n < t.size() && digitoAscii(t[i + n])) {
        ++n;
    }
    return n;
}

// Case-insensitive comparison with lower-case ASCII, as Unicode case folding
// does it (U+017F LATIN SMALL LETTER LONG S is an "s", U+212A KELVIN SIGN a "k").
// `palavra` holds no capital letter, so a character equal to its own needs
// no folding: only the others are folded.
bool temSemCaixa(QStringView t, qsizetype i, std::u16string_view palavra) {
    if (i < 0 || i + qsizetype(palavra.size()) > t.size()) {
        return false;
    }
    const char16_t *const p = t.utf16() + i;
    for (std::size_t k = 0; k < palavra.size(); ++k) {
        const char16_t c = p[k], esperado = palavra[k];
        if (c == esperado) {
            continue;
        }
        if (c >= u'A' && c <= u'Z' ? char16_t(c + 32) != esperado
                                   : !((c == 0x017F && esperado == u's') || (c == 0x212A && esperado == u'k'))) {
            return false;
        }
    }
    return true;
}

// \b(ao vivo|live|24h|hd|fhd|sd)\b, case-insensitive.
bool temPalavraAoVivo(QStringView t) {
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Only the word a character can begin is tried there.
        std::u16string_view p;
        switch (t[i].unicode()) {
        case u'a': case u'A': p = u"ao vivo"sv; break;
        case u'l': case u'L': p = u"live"sv; break;
        case u'2': p = u"24h"sv; break;
        case u'h': case u'H': p = u"hd"sv; break;
        case u'f': case u'F': p = u"fhd"sv; break;
        case u's': case u'S': case 0x017F: p = u"sd"sv; break;
        default: continue;
        }
        if (temSemCaixa(t, i, p) && limiteAntes(t, i) && limiteDepois(t, i + qsizetype(p.size()))) {
            return t.isValidUtf16();
        }
    }
    return false;
}

// \b(19|20)[0-9]{2}\b: a year only as a word of its own ("Tele2000" names no year).
bool temAnoPalavra(QStringView t) {
    for (qsizetype i = 0; i + 4 <= t.size(); ++i) {
        const bool seculo = (t[i] == u'1' && t[i + 1] == u'9') || (t[i] == u'2' && t[i + 1] == u'0');
        if (seculo && digitoAscii(t[i + 2]) && digitoAscii(t[i + 3]) && limiteAntes(t, i) && limiteDepois(t, i + 4)) {
            return t.isValidUtf16();
        }
    }
    return false;
}

// The text without white space at either end. Nearly every value has none,
// and is kept as it is with no call.
[[gnu::always_inline]] inline bool espacoNaPonta(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x80 ? u == u' ' || (u >= u'\t' && u <= u'\r') : c.isSpace();
}
[[gnu::always_inline]] inline QStringView aparar(QStringView t) {
    if (t.isEmpty() || (!espacoNaPonta(t.front()) && !espacoNaPonta(t.back()))) {
        return t;
    }
    return t.trimmed();
}

// Where `c` last occurs in `t`, or -1: what it looks for sits near the end,
// so it is looked for from the end, eight characters at a time.
qsizetype ultimoDe(QStringView t, char16_t c) {
    const char16_t *const p = t.utf16();
    qsizetype i = t.size();
#if defined(__SSE2__)
    const __m128i vc = _mm_set1_epi16(short(c));
    for (; i >= 8; i -= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i - 8));
        if (const unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, vc))); m != 0) {
            return i - 8 + ((31 - __builtin_clz(m)) >> 1);
        }
    }
#endif
    while (i-- > 0) {
        if (p[i] == c) {
            return i;
        }
    }
    return -1;
}

struct MarcaEpisodio {
    qsizetype inicio = -1;
    QStringView temporada;
    QStringView episodio;
};

// [sS]([0-9]{1,2})[\s.]?[eE]([0-9]{1,3}): "S03E12", and as panels' own exports
// write it, "S03 E12" and "S03.E12". The first one in the name.
MarcaEpisodio marcaSxxExx(QStringView t) {
    for (qsizetype i = 0; (i = primeiroDe(t, i, u's', u'S')) >= 0; ++i) {
        const qsizetype d1 = digitosEm(t, i + 1, 2);
        if (d1 == 0) {
            continue;
        }
        qsizetype k = i + 1 + d1;
        if (k + 1 < t.size() && (espacoPadrao(t[k].unicode()) || t[k] == u'.') &&
            (t[k + 1] == u'e' || t[k + 1] == u'E')) {
            k += 2;
        } else if (k < t.size() && (t[k] == u'e' || t[k] == u'E')) {
            k += 1;
        } else {
            continue;
        }
        const qsizetype d2 = digitosEm(t, k, 3);
        if (d2 == 0) {
            continue;
        }
        return {i, t.mid(i + 1, d1), t.mid(k, d2)};
    }
    return {};
}

// \b(?!24x7\b)([0-9]{1,2})x([0-9]{1,3})\b: "3x07", but never "24x7". Found
// from each "x" in turn: a match can only start where the run of digits
// right before an "x" starts, one or two digits long (inside a longer run
// there is no word boundary, and from its start two digits meet no "x").
MarcaEpisodio marcaNxNN(QStringView t) {
    for (qsizetype x = primeiroDe(t, 0, u'x', u'x'); x >= 0; x = primeiroDe(t, x + 1, u'x', u'x')) {
        qsizetype i = x;
        while (i > 0 && x - i < 3 && digitoAscii(t[i - 1])) {
            --i;
        }
        const qsizetype d1 = x - i;
        if (d1 == 0 || d1 > 2 || !limiteAntes(t, i)) {
            continue;
        }
        if (t.mid(i).startsWith(u"24x7") && limiteDepois(t, i + 4)) {
            continue;
        }
        const qsizetype d2 = digitosEm(t, x + 1, 3);
        if (d2 == 0 || !limiteDepois(t, x + 1 + d2)) {
            continue;
        }
        return {i, t.mid(i, d1), t.mid(x + 1, d2)};
    }
    return {};
}

// [\s._-]+$ removed.
QStringView semFimTitulo(QStringView titulo) {
    qsizetype fim = titulo.size();
    while (fim > 0) {
        const QChar c = titulo[fim - 1];
        if (c == u'.' || c == u'_' || c == u'-' || espacoPadrao(c.unicode())) {
            --fim;
        } else {
            break;
        }
    }
    return titulo.first(fim);
}

const QRegularExpression &reGuiaCabecalho() {
    thread_local const QRegularExpression r = padrao(QStringLiteral("(?:x-tvg-url|url-tvg)=\"([^\"]*)\""), true);
    return r;
}

// Eight characters at a time: every name of a list is looked through.
bool temDigito(QStringView t) {
    const char16_t *const p = t.utf16();
    const qsizetype n = t.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    if (n >= 8) {
        // Signed comparisons: characters from U+8000 on are below '0'.
        const __m128i antesDoZero = _mm_set1_epi16(short(u'0' - 1)),
                      depoisDoNove = _mm_set1_epi16(short(u'9' + 1));
        const auto digitos = [&](qsizetype k) __attribute__((always_inline)) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
            return _mm_movemask_epi8(
                _mm_and_si128(_mm_cmpgt_epi16(v, antesDoZero), _mm_cmplt_epi16(v, depoisDoNove)));
        };
        for (; i + 8 <= n; i += 8) {
            if (digitos(i) != 0) {
                return true;
            }
        }
        return i < n && digitos(n - 8) != 0;
    }
#endif
    for (; i < n; ++i) {
        if (p[i] >= u'0' && p[i] <= u'9') {
            return true;
        }
    }
    return false;
}

bool charChave(QChar c) {
    static constexpr auto ascii = [] {
        std::array<bool, 128> tabela{};
        for (char16_t u = 0; u < 128; ++u) {
            tabela[u] = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        u == u'_' || u == u'-';
        }
        return tabela;
    }();
    const char16_t u = c.unicode();
    return u < 0x80 ? ascii[u] : c.isLetterOrNumber();
}

// Whether the characters at `p` are `palavra` in any letter case. The kept
// keys are lower-case ASCII letters and "-" with no "s" or "k", the only
// letters case folding reaches from outside ASCII: a character matches its
// own or, for a letter, the capital.
// Compared four characters at a time, with no early way out.
template <std::size_t N> struct ChaveFixa {
    char16_t texto[N];
    constexpr ChaveFixa(const char16_t (&t)[N]) { std::copy_n(t, N, texto); }
    static constexpr std::size_t tamanho = N - 1;
};

// Four characters of the key from `de` (fewer at its end), and the bit that
// makes a capital its letter in each letter's place.
struct QuatroCaracteres {
    quint64 valor = 0, caixa = 0;
};
template <ChaveFixa P> constexpr QuatroCaracteres quatroDe(std::size_t de) {
    QuatroCaracteres q;
    for (std::size_t k = 0; k < 4 && de + k < P.tamanho; ++k) {
        const char16_t c = P.texto[de + k];
        q.valor |= quint64(c) << (16 * k);
        if (c >= u'a' && c <= u'z') {
            q.caixa |= quint64(0x20) << (16 * k);
        }
    }
    return q;
}

template <ChaveFixa P> [[gnu::always_inline]] inline bool chaveIgual(const char16_t *p) {
    quint64 diferenca = 0;
    const auto porQuatro = [&]<std::size_t... I>(std::index_sequence<I...>) {
        const auto diferencaDe = [&]<std::size_t K>() {
            constexpr QuatroCaracteres q = quatroDe<P>(4 * K);
            constexpr std::size_t n = std::min<std::size_t>(4, P.tamanho - 4 * K);
            quint64 v = 0;
            std::memcpy(&v, p + 4 * K, n * sizeof(char16_t));
            return (v | q.caixa) ^ q.valor;
        };
        ((diferenca |= diferencaDe.template operator()<I>()), ...);
    };
    porQuatro(std::make_index_sequence<(P.tamanho + 3) / 4>{});
    return diferenca == 0;
}

// The four attributes an entry keeps, from every key="value" pair of the
// attribute text (keys in any letter case, a later repeat replacing an earlier
// one). `texto` makes each value's text for its field, so the reader can share
// equal ones.
template <typename Texto> void lerAtributos(QStringView texto, M3UEntry &e, Texto &&textoDe) {
    qsizetype de = 0;
    while (true) {
        qsizetype igual = primeiroDe(texto, de, u'=', u'=');
        while (igual >= 0 && (igual + 1 >= texto.size() || texto[igual + 1] != u'"')) {
            igual = primeiroDe(texto, igual + 1, u'=', u'=');
        }
        if (igual < 0) {
            break;
        }
        const qsizetype abre = igual + 2;
        const qsizetype fecha = primeiroDe(texto, abre, u'"', u'"');
        if (fecha < 0) {
            break;
        }
        if (igual == de || !charChave(texto[igual - 1])) {
            // No key before '=': the regex would try again from the next position.
            de = igual + 1;
            continue;
        }
        // The key is the run of key characters before '=' (from `de` on). Only
        // the four kept keys matter, so the run is never walked: a kept key's
        // characters are key characters, and it is the whole run when the
        // character before it is none (or is before `de`). Their lengths
        // differ, so at most one can be the key.
        const auto eChave = [&]<ChaveFixa P>() {
            const qsizetype inicio = igual - qsizetype(P.tamanho);
            return inicio >= de && chaveIgual<P>(texto.utf16() + inicio) &&
                   (inicio == de || !charChave(texto[inicio - 1]));
        };
        std::optional<QString> *campo = nullptr;
        // Only the keys that end in the key's last letter are tried.
        switch (texto[igual - 1].unicode() | 0x20) {
        case u'd':
            if (eChave.template operator()<u"tvg-id">()) {
                campo = &e.tvgId;
            }
            break;
        case u'e':
            if (eChave.template operator()<u"tvg-name">()) {
                campo = &e.tvgName;
            } else if (eChave.template operator()<u"group-title">()) {
                campo = &e.groupTitle;
            }
            break;
        case u'o':
            if (eChave.template operator()<u"tvg-logo">()) {
                campo = &e.tvgLogo;
            }
            break;
        default:
            break;
        }
        if (campo) {
            *campo = textoDe(QStringView(texto.utf16() + abre, fecha - abre), campo);
        }
        de = fecha + 1;
    }
}

} // namespace

QString M3UEntry::paraTexto() const {
    return QStringLiteral("M3UEntry(name: ") + nome + QStringLiteral(", group: ") +
           groupTitle.value_or(QStringLiteral("null")) + QStringLiteral(")");
}

QString textoM3UKind(M3UKind tipo) {
    switch (tipo) {
    case M3UKind::live:
        return QStringLiteral("M3UKind.live");
    case M3UKind::movie:
        return QStringLiteral("M3UKind.movie");
    case M3UKind::episode:
        return QStringLiteral("M3UKind.episode");
    }
    return {};
}

QString ParsedItem::paraTexto() const {
    QString t = QStringLiteral("ParsedItem(kind: ") + textoM3UKind(tipo) + QStringLiteral(", title: \"") + titulo +
                QStringLiteral("\"");
    if (ano) {
        t += QStringLiteral(", year: ") + QString::number(*ano);
    }
    if (temporada) {
        t += QStringLiteral(", S") + QString::number(*temporada) + QStringLiteral("E") +
             QString::number(episodio.value_or(0));
    }
    return t + QStringLiteral(")");
}

M3UFormatException::M3UFormatException(const QString &mensagem)
    : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}

namespace {
QStringView semSufixo(QStringView url) {
    const qsizetype barra = primeiroDe(url, 0, u'|', u'|');
    if (barra < 0) {
        return url;
    }
    // Only a suffix of header assignments (Referer=…, User-Agent=…) is cut.
    const QStringView resto = url.mid(barra + 1);
    const qsizetype igual = resto.indexOf(u'=');
    if (igual <= 0) {
        return url;
    }
    for (QChar c : resto.left(igual)) {
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'_')) {
            return url;
        }
    }
    return url.left(barra).trimmed();
}
} // namespace

QString semSufixoCabecalhos(const QString &url) {
    const QStringView endereco = semSufixo(url);
    return endereco.size() == url.size() ? url : endereco.toString();
}

namespace {
// The season and episode of a name, the title a view into the name.
struct TemporadaEpisodioEm {
    QStringView titulo;
    int temporada = 0;
    int episodio = 0;
};

std::optional<TemporadaEpisodioEm> temporadaEpisodioEm(QStringView nome) {
    if (!temDigito(nome)) {
        return std::nullopt;
    }
    for (auto marca : {marcaSxxExx, marcaNxNN}) {
        const MarcaEpisodio m = marca(nome);
        if (m.inicio < 0) {
            continue;
        }
        if (!nome.isValidUtf16()) {
            return std::nullopt;
        }
        const QStringView titulo = semFimTitulo(nome.left(m.inicio).trimmed());
        if (titulo.isEmpty()) {
            continue;
        }
        // One to three ASCII digits each: read as they stand.
        const auto numero = [](QStringView digitos) {
            int n = 0;
            for (QChar c : digitos) {
                n = n * 10 + (c.unicode() - u'0');
            }
            return n;
        };
        return TemporadaEpisodioEm{titulo, numero(m.temporada), numero(m.episodio)};
    }
    return std::nullopt;
}
} // namespace

std::optional<TemporadaEpisodio> temporadaEpisodio(const QString &nome) {
    const std::optional<TemporadaEpisodioEm> te = temporadaEpisodioEm(nome);
    if (!te) {
        return std::nullopt;
    }
    return TemporadaEpisodio{te->titulo.toString(), te->temporada, te->episodio};
}

namespace {

char16_t dobrar(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z') {
        return u + 32;
    }
    return u == 0x00C9 ? char16_t(0x00E9) : u; // É
}

// (filme|filmes|movie|movies|s[ée]rie|series|vod), case-insensitive, in one
// pass: every entry's group title goes through it.
bool grupoPedido(QStringView g) {
    static constexpr std::u16string_view palavras[] = {u"filme", u"movie", u"serie", u"s\u00e9rie", u"vod"};
    const qsizetype n = g.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = dobrar(g[i]);
        if (c != u'f' && c != u'm' && c != u's' && c != u'v') {
            continue;
        }
        for (std::u16string_view p : palavras) {
            if (p.front() != c || i + qsizetype(p.size()) > n) {
                continue;
            }
            qsizetype k = 1;
            while (k < qsizetype(p.size()) && dobrar(g[i + k]) == p[k]) {
                ++k;
            }
            if (k == qsizetype(p.size())) {
                return true;
            }
        }
    }
    return false;
}

// \.(ext1|ext2…)(\?.*)?$, case-insensitive: one of the extensions right before
// the end or before some "?".
bool terminaEmExtensao(QStringView url, std::initializer_list<QStringView> extensoes) {
    auto antesDe = [&](qsizetype fim) {
        for (QStringView ext : extensoes) {
            const qsizetype inicio = fim - ext.size();
            // Every extension starts with its ".": most places have none.
            if (inicio >= 0 && url[inicio] == u'.' &&
                temSemCaixa(url, inicio, std::u16string_view(ext.utf16(), std::size_t(ext.size())))) {
                return true;
            }
        }
        return false;
    };
    if (antesDe(url.size())) {
        return true;
    }
    for (qsizetype q = primeiroDe(url, 0, u'?', u'?'); q >= 0; q = primeiroDe(url, q + 1, u'?', u'?')) {
        if (antesDe(q)) {
            return true;
        }
    }
    return false;
}

bool temAno(const QString &nome) {
    return temDigito(nome) && temAnoPalavra(nome);
}

// A panel's series path ("…/series/user/pass/123.mkv").
bool caminhoDeSerie(QStringView endereco) {
    const qsizetype consulta = primeiroDe(endereco, 0, u'?', u'?');
    const QStringView caminho = endereco.left(consulta < 0 ? endereco.size() : consulta);
    for (qsizetype i = 0; (i = primeiroDe(caminho, i, u'/', u'/')) >= 0; ++i) {
        if (caminho.size() - i >= 8 && caminho[i + 1] == u's' &&
            std::u16string_view(caminho.utf16() + i, 8) == u"/series/"sv) {
            return true;
        }
    }
    return false;
}

// The classification, handing back the season and episode it found on the way.
bool classificar(const std::optional<QString> &grupo, const QString &nome, const QString &url,
                 std::optional<std::optional<TemporadaEpisodioEm>> &te) {
    auto se = [&]() -> const std::optional<TemporadaEpisodioEm> & {
        if (!te) {
            te = temporadaEpisodioEm(nome);
        }
        return *te;
    };
    const QStringView endereco = semSufixo(url);
    if (grupo && grupoPedido(*grupo)) {
        if (!terminaEmExtensao(endereco, {u".m3u", u".m3u8"})) {
            return true;
        }
        if (se()) {
            return true;
        }
        if (temAno(nome)) {
            return true;
        }
    }
    // A series address with a season and episode in the name is an episode,
    // whatever the name's other words ("HD") or the address's extension.
    if (caminhoDeSerie(endereco) && se()) {
        return true;
    }
    if (terminaEmExtensao(endereco, {u".mp4", u".mkv", u".avi", u".mov", u".m4v"})) {
        return true;
    }
    if (temPalavraAoVivo(nome)) {
        return false;
    }
    return se().has_value() || temAno(nome);
}

} // namespace

bool eConteudoPedido(const std::optional<QString> &grupo, const QString &nome, const QString &url) {
    std::optional<std::optional<TemporadaEpisodioEm>> te;
    return classificar(grupo, nome, url, te);
}

namespace {

struct PartesEndereco {
    bool valido = false;
    // A view into the address, or into `guarda` when the URI parser made it.
    QStringView caminho;
    bool temConsulta = false;
    QString guarda;
    // Where the path's "/" are, one bit a character from its first, when
    // the address was short enough to keep them all.
    quint64 barras = 0;
    bool comBarras = false;
};

// Path and query of an address. Plain ASCII http(s) addresses, nearly every
// list entry, are split by hand; anything else goes through the URI parser.
// Characters an address may hold as they are, with no escaping and no
// meaning the URI parser would give them: printable ASCII but these.
constexpr char16_t foraDoSimples[] = {u'%', u'#', u'\\', u'[', u'@', u'"', u'<', u'>', u'{', u'}', u'^', u'`', u'|'};

// Whether every character of `t` is plain, and where the first "/" and the
// first "?" from `de` on are (-1 for none): one pass over the address. Every
// "/" of an address of at most 64 characters is in `barras`, one bit each.
bool lerSimples(QStringView t, qsizetype de, qsizetype &barra, qsizetype &interrogacao, quint64 &barras) {
    static constexpr auto permitido = [] {
        std::array<bool, 128> tabela{};
        for (char16_t c = 0x21; c < 0x7F; ++c) {
            tabela[c] = std::find(std::begin(foraDoSimples), std::end(foraDoSimples), c) == std::end(foraDoSimples);
        }
        return tabela;
    }();
    const char16_t *const p = t.utf16();
    const qsizetype n = t.size();
    barra = -1;
    interrogacao = -1;
    barras = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen at a time, as bytes: packing keeps 0x00..0xFF and turns every
    // other character into 0x00 or 0xFF, neither of them plain.
    const __m128i zero = _mm_setzero_si128();
    const auto dentro = [&](__m128i v, char de_, char ate) __attribute__((always_inline)) {
        const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(de_));
        return _mm_cmpeq_epi8(_mm_subs_epu8(d, _mm_set1_epi8(char(ate - de_))), zero);
    };
    const auto igual = [](__m128i v, char c) __attribute__((always_inline)) {
        return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
    };
    // The sixteen from `k`; the last sixteen may go over some already read,
    // which are plain and hold no "/" or "?" past `de` that was not found.
    const auto bloco = [&](qsizetype k) __attribute__((always_inline)) {
        const __m128i v = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k + 8)));
        // The characters left out of the plain ones (foraDoSimples), by ranges.
        __m128i fora = _mm_or_si128(_mm_or_si128(dentro(v, 0x22, 0x23), dentro(v, 0x5B, 0x5C)),
                                    _mm_or_si128(dentro(v, 0x7B, 0x7D), igual(v, 0x25)));
        fora = _mm_or_si128(fora, _mm_or_si128(_mm_or_si128(igual(v, 0x3C), igual(v, 0x3E)),
                                               _mm_or_si128(igual(v, 0x40), igual(v, 0x5E))));
        fora = _mm_or_si128(fora, igual(v, 0x60));
        const unsigned imprimiveis = unsigned(_mm_movemask_epi8(dentro(v, 0x21, 0x7E)));
        if (imprimiveis != 0xFFFFu || _mm_movemask_epi8(fora) != 0) {
            return false;
        }
        // One mask bit a character; the ones before `de` are dropped.
        const unsigned antes = k >= de ? 0u : de - k >= 16 ? 0xFFFFu : (1u << (de - k)) - 1u;
        const unsigned todas = unsigned(_mm_movemask_epi8(igual(v, '/')));
        if (k + 16 <= 64) {
            barras |= quint64(todas) << k;
        }
        if (barra < 0) {
            if (const unsigned m = todas & ~antes; m != 0) {
                barra = k + __builtin_ctz(m);
            }
        }
        if (interrogacao < 0) {
            if (const unsigned m = unsigned(_mm_movemask_epi8(igual(v, '?'))) & ~antes; m != 0) {
                interrogacao = k + __builtin_ctz(m);
            }
        }
        return true;
    };
    for (; i + 16 <= n; i += 16) {
        if (!bloco(i)) {
            return false;
        }
    }
    if (i < n && n >= 16) {
        if (!bloco(n - 16)) {
            return false;
        }
        i = n;
    }
#endif
    for (; i < n; ++i) {
        if (p[i] >= 0x80 || !permitido[p[i]]) {
            return false;
        }
        if (p[i] == u'/' && i < 64) {
            barras |= quint64(1) << i;
        }
        if (i >= de) {
            if (p[i] == u'/' && barra < 0) {
                barra = i;
            } else if (p[i] == u'?' && interrogacao < 0) {
                interrogacao = i;
            }
        }
    }
    return true;
}

// Whether a plain address's host and port are ones the URI parser takes as
// they are: labels of letters, digits and "_" with "-" only inside, none
// empty or longer than 63, and a port of digits up to 65535 (or none). The
// rest (a "!" in the port, two dots, "xn--" labels the parser decodes, "@")
// is left to the parser, which refuses many of them: an address it refuses
// has no path to read a key from.
bool autoridadeSimples(QStringView a) {
    const char16_t *const p = a.utf16();
    const qsizetype n = a.size();
    qsizetype i = 0, rotulo = 0;
    char16_t anterior = u'.';
    for (; i < n && p[i] != u':'; ++i) {
        const char16_t c = p[i];
        if (c == u'.') {
            if (anterior == u'.' || anterior == u'-') {
                return false;
            }
            rotulo = 0;
        } else if (c == u'-') {
            if (anterior == u'.' || anterior == u'-') {
                return false;
            }
        } else if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                     c == u'_')) {
            return false;
        }
        if (++rotulo > 63) {
            return false;
        }
        anterior = c;
    }
    // No host at all is taken, and so is one ended by a dot.
    if (anterior == u'-' || i > 253) {
        return false;
    }
    if (i == n) {
        return true;
    }
    quint32 porta = 0;
    for (++i; i < n; ++i) {
        if (p[i] < u'0' || p[i] > u'9') {
            return false;
        }
        porta = porta * 10 + quint32(p[i] - u'0');
        if (porta > 65535) {
            return false;
        }
    }
    return true;
}

// The parts of a plain http(s) address, or none for any other address.
std::optional<PartesEndereco> partesEnderecoSimples(QStringView v) {
    const qsizetype esquema = temSemCaixa(v, 0, u"http://"sv)    ? 7
                              : temSemCaixa(v, 0, u"https://"sv) ? 8
                                                                 : -1;
    qsizetype barra = -1, interrogacao = -1;
    quint64 barras = 0;
    if (esquema < 0 || !lerSimples(v, esquema, barra, interrogacao, barras)) {
        return std::nullopt;
    }
    const qsizetype fimAutoridade =
        barra < 0 ? (interrogacao < 0 ? v.size() : interrogacao)
                  : (interrogacao < 0 ? barra : std::min(barra, interrogacao));
    if (fimAutoridade <= esquema || !autoridadeSimples(v.sliced(esquema, fimAutoridade - esquema))) {
        return std::nullopt;
    }
    PartesEndereco p;
    p.valido = true;
    const qsizetype fimCaminho = interrogacao < 0 ? v.size() : interrogacao;
    if (barra >= 0 && barra < fimCaminho) {
        p.caminho = v.sliced(barra, fimCaminho - barra);
        if (v.size() <= 64) {
            const qsizetype n = p.caminho.size();
            p.barras = (barras >> barra) & (n >= 64 ? ~quint64(0) : (quint64(1) << n) - 1);
            p.comBarras = true;
        }
    }
    p.temConsulta = interrogacao >= 0 && interrogacao + 1 < v.size();
    return p;
}

PartesEndereco partesEndereco(QStringView v) {
    if (std::optional<PartesEndereco> simples = partesEnderecoSimples(v)) {
        return std::move(*simples);
    }
    const QUrl uri(v.toString());
    PartesEndereco p;
    p.valido = uri.isValid();
    if (p.valido) {
        p.guarda = uri.path();
        p.caminho = p.guarda;
        p.temConsulta = !uri.query().isEmpty();
    }
    return p;
}

} // namespace

namespace {

bool alfanumericoAscii(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// ^/(?:(live|movie|series)/)?[^/]+/[^/]+/(\d+)(?:\.[A-Za-z0-9]+)?$ by hand: it
// runs for every entry of lists of hundreds of thousands.
struct PartesChave {
    QStringView tipo;
    QStringView numero;
};

std::optional<PartesChave> partesDosSegmentos(QStringView primeiro, QStringView ultimo);

std::optional<PartesChave> partesChavePainel(QStringView caminho) {
    if (!caminho.startsWith(u'/')) {
        return std::nullopt;
    }
    QStringView segmentos[4];
    int n = 0;
    qsizetype de = 1;
    while (true) {
        const qsizetype barra = primeiroDe(caminho, de, u'/', u'/');
        const qsizetype fim = barra < 0 ? caminho.size() : barra;
        if (fim == de || n == 4) {
            return std::nullopt;
        }
        segmentos[n++] = caminho.sliced(de, fim - de);
        if (barra < 0) {
            break;
        }
        de = barra + 1;
    }
    if (n != 3 && n != 4) {
        return std::nullopt;
    }
    return partesDosSegmentos(n == 4 ? segmentos[0] : QStringView(), segmentos[n - 1]);
}

// The same from where the path's "/" are (`barras`, one bit a character).
std::optional<PartesChave> partesChavePainel(QStringView caminho, quint64 barras) {
    // Three or four segments, none empty: no "/" beside another or at the
    // end. Each step drops the lowest "/" (the machine may count bits only
    // by a call).
    const quint64 semUma = barras & (barras - 1), semDuas = semUma & (semUma - 1),
                  semTres = semDuas & (semDuas - 1);
    const int n = semDuas == 0 ? 0 : semTres == 0 ? 3 : (semTres & (semTres - 1)) == 0 ? 4 : 0;
    if (n == 0 || (barras & 1) == 0 || (barras & (barras >> 1)) != 0 ||
        (barras >> (caminho.size() - 1)) != 0) {
        return std::nullopt;
    }
    const int ultima = 63 - __builtin_clzll(barras);
    const QStringView ultimo = caminho.sliced(ultima + 1);
    if (n == 3) {
        return partesDosSegmentos(QStringView(), ultimo);
    }
    const int segunda = __builtin_ctzll(semUma);
    return partesDosSegmentos(caminho.sliced(1, segunda - 1), ultimo);
}

// The key's parts from a panel path's first of four segments (none for
// three) and its last.
std::optional<PartesChave> partesDosSegmentos(QStringView primeiro, QStringView ultimo) {
    QStringView tipo = u"live";
    if (!primeiro.isNull()) {
        const auto e = [&](std::u16string_view tipoPainel) {
            return primeiro.size() == qsizetype(tipoPainel.size()) &&
                   std::equal(tipoPainel.begin(), tipoPainel.end(), primeiro.utf16());
        };
        if (!e(u"live"sv) && !e(u"movie"sv) && !e(u"series"sv)) {
            return std::nullopt;
        }
        tipo = primeiro;
    }
    qsizetype digitos = 0;
    while (digitos < ultimo.size() && ultimo[digitos].unicode() >= u'0' && ultimo[digitos].unicode() <= u'9') {
        ++digitos;
    }
    if (digitos == 0) {
        return std::nullopt;
    }
    if (digitos < ultimo.size()) {
        if (ultimo[digitos] != u'.' || digitos + 1 == ultimo.size()) {
            return std::nullopt;
        }
        for (qsizetype i = digitos + 1; i < ultimo.size(); ++i) {
            if (!alfanumericoAscii(ultimo[i])) {
                return std::nullopt;
            }
        }
    }
    return PartesChave{tipo, ultimo.left(digitos)};
}

qint64 idDeTexto(QStringView chave);

// The panel key's parts of an address, when it has them; `usar` may also
// take the address's parts and the address without its header suffix.
template <typename F> auto comChave(QStringView url, F &&usar) {
    const QStringView aparado = aparar(url);
    // A plain address has no "|" and so no header suffix: read in one pass.
    std::optional<PartesEndereco> simples = partesEnderecoSimples(aparado);
    const QStringView endereco = simples ? aparado : semSufixo(aparado);
    const PartesEndereco uri = simples ? std::move(*simples) : partesEndereco(endereco);
    std::optional<PartesChave> partes;
    if (uri.valido && !uri.temConsulta) {
        partes = uri.comBarras ? partesChavePainel(uri.caminho, uri.barras) : partesChavePainel(uri.caminho);
    }
    if constexpr (std::is_invocable_v<F, QStringView, const std::optional<PartesChave> &, const PartesEndereco &,
                                      QStringView>) {
        return usar(aparado, partes, uri, endereco);
    } else {
        return usar(aparado, partes);
    }
}

// idDeChave of the key the parts make, or of the trimmed address without them.
qint64 idDePartes(QStringView aparado, const std::optional<PartesChave> &partes) {
    if (!partes) {
        return idDeTexto(aparado);
    }
    // The key "type:number" is ASCII: its UTF-8 bytes are its characters.
    quint64 h = 0xcbf29ce484222325ULL;
    auto juntar = [&](QStringView t) {
        for (QChar c : t) {
            h ^= c.unicode();
            h *= 0x100000001b3ULL;
        }
    };
    juntar(partes->tipo);
    juntar(u":");
    juntar(partes->numero);
    const qint64 id = static_cast<qint64>(h & static_cast<quint64>(mascara52));
    return id == 0 ? qint64(1) : id;
}

} // namespace

QString chaveStream(const QString &url) {
    return comChave(url, [](QStringView aparado, const std::optional<PartesChave> &partes) {
        if (partes) {
            QString chave;
            chave.reserve(partes->tipo.size() + 1 + partes->numero.size());
            chave += partes->tipo;
            chave += u':';
            chave += partes->numero;
            return chave;
        }
        return aparado.toString();
    });
}

qint64 idDeStream(const QString &url) {
    return comChave(url, idDePartes);
}

qint64 fnv1a52(const QByteArray &dados) {
    quint64 h = 0xcbf29ce484222325ULL;
    for (char c : dados) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return static_cast<qint64>(h & static_cast<quint64>(mascara52));
}

qint64 idDeChave(const QString &chave) {
    return idDeTexto(chave);
}

namespace {
qint64 idDeTexto(QStringView chave) {
    // Keys are nearly always ASCII, whose UTF-8 bytes are the characters themselves.
    bool ascii = true;
    quint64 h = 0xcbf29ce484222325ULL;
    for (QChar c : chave) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
        h ^= c.unicode();
        h *= 0x100000001b3ULL;
    }
    const qint64 id = ascii ? static_cast<qint64>(h & static_cast<quint64>(mascara52)) : fnv1a52(chave.toUtf8());
    return id == 0 ? 1 : id;
}
} // namespace

namespace {
// \.([A-Za-z0-9]{2,4})$ on the address's path, not yet in lower case.
std::optional<QStringView> extensaoEm(QStringView caminho) {
    const qsizetype ponto = ultimoDe(caminho, u'.');
    const qsizetype tamanho = caminho.size() - ponto - 1;
    if (ponto < 0 || tamanho < 2 || tamanho > 4) {
        return std::nullopt;
    }
    for (qsizetype i = ponto + 1; i < caminho.size(); ++i) {
        if (!alfanumericoAscii(caminho[i])) {
            return std::nullopt;
        }
    }
    return caminho.mid(ponto + 1);
}

template <typename F> auto comExtensao(const QString &url, F &&usar) {
    const QStringView endereco = semSufixo(url);
    const PartesEndereco uri = partesEndereco(endereco);
    return usar(extensaoEm(uri.valido ? uri.caminho : QStringView(endereco)));
}
} // namespace

std::optional<QString> extensaoDoLink(const QString &url) {
    return comExtensao(url, [](std::optional<QStringView> ext) -> std::optional<QString> {
        if (!ext) {
            return std::nullopt;
        }
        return ext->toString().toLower();
    });
}

IdEExtensao idEExtensao(const QString &url, TextosPartilhadosM3u &partilhados) {
    const IdEExtensaoLidos lidos = idEExtensaoLidos(url);
    if (lidos.tamanho < 0) {
        return {lidos.id, std::nullopt};
    }
    return {lidos.id, partilhados.texto(QStringView(lidos.extensao, lidos.tamanho))};
}

namespace {
void guardarExtensao(std::optional<QStringView> ext, IdEExtensaoLidos &lidos) {
    if (!ext) {
        return;
    }
    lidos.tamanho = qint8(ext->size());
    for (qsizetype i = 0; i < ext->size(); ++i) {
        const char16_t c = (*ext)[i].unicode();
        lidos.extensao[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
}
} // namespace

IdEExtensaoLidos idEExtensaoLidos(const QString &url) {
    IdEExtensaoLidos lidos;
    // An address with no white space around it, as every address a list
    // hands over: the id and the extension read the same parts of it.
    if (url.isEmpty() || !(url.front().isSpace() || url.back().isSpace())) {
        comChave(url, [&](QStringView aparado, const std::optional<PartesChave> &partes,
                          const PartesEndereco &uri, QStringView endereco) {
            lidos.id = idDePartes(aparado, partes);
            guardarExtensao(extensaoEm(uri.valido ? uri.caminho : endereco), lidos);
        });
        return lidos;
    }
    lidos.id = idDeStream(url);
    comExtensao(url, [&](std::optional<QStringView> ext) { guardarExtensao(ext, lidos); });
    return lidos;
}

std::optional<qint64> TabelaIds::registar(const QString &chave) {
    qint64 id = idDeChave(chave);
    while (true) {
        auto it = porId_.constFind(id);
        if (it == porId_.constEnd()) {
            porId_.insert(id, chave);
            return id;
        }
        if (*it == chave) {
            return std::nullopt;
        }
        id = (id + 1) & mascara52;
    }
}

PlaylistM3u lerPlaylistM3u(const QString &texto) {
    return lerPlaylistM3u(texto, true);
}

namespace {
[[noreturn]] void naoEhPlaylist() {
    throw M3UFormatException(
        QStringLiteral("Ficheiro não começa com #EXTM3U — não parece ser uma playlist M3U válida."));
}
} // namespace

namespace {
// Words apart by single plain spaces, and no character that white space
// might be: what collapsing runs of white space leaves as it is. Letters,
// numbers and marks are never white space, whatever the script.
bool espacosSimples(QStringView t) {
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u' ') {
            if (i + 1 < t.size() && t[i + 1] == u' ') {
                return false;
            }
        } else if (c < 0x80 ? c < 0x21 || c == 0x7F : !(t[i].isLetterOrNumber() || t[i].isMark())) {
            return false;
        }
    }
    return true;
}

// How episodes of one series gather: the cleaned title in lower case, runs of
// white space made one space.
QString tituloNormalDe(const QString &titulo) {
    thread_local const QRegularExpression espacos(QStringLiteral("\\s+"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    QString normal = titulo.toLower().trimmed();
    if (!espacosSimples(normal)) {
        normal.replace(espacos, QStringLiteral(" "));
    }
    return normal;
}
} // namespace

QString TextosPartilhadosM3u::texto(QStringView valor) {
    // Entries of one group usually come together.
    if (valor == ultimo_ && !valor.isEmpty()) {
        return ultimo_;
    }
    QString t = procurar(valor);
    ultimo_ = t;
    return t;
}

QString TextosPartilhadosM3u::procurar(QStringView valor) {
    // Open addressing over a power of two of places, half of them free at
    // most; the hash is seeded per process, so a list cannot be made to
    // collide on purpose.
    const std::size_t hash = qHash(valor, QHashSeed::globalSeed());
    std::size_t mascara = lugares_.size() - 1;
    std::size_t i = hash & mascara;
    if (!lugares_.empty()) {
        for (; !lugares_[i].isNull(); i = (i + 1) & mascara) {
            if (lugares_[i] == valor) {
                return lugares_[i];
            }
        }
    }
    QString t = valor.toString();
    if (ocupados_ >= limite || t.isEmpty()) {
        return t;
    }
    if (2 * (ocupados_ + 1) > lugares_.size()) {
        std::vector<QString> antigos = std::exchange(lugares_, std::vector<QString>(std::max<std::size_t>(64, 2 * lugares_.size())));
        mascara = lugares_.size() - 1;
        for (QString &a : antigos) {
            if (!a.isNull()) {
                std::size_t k = qHash(QStringView(a), QHashSeed::globalSeed()) & mascara;
                while (!lugares_[k].isNull()) {
                    k = (k + 1) & mascara;
                }
                lugares_[k] = std::move(a);
            }
        }
        for (i = hash & mascara; !lugares_[i].isNull(); i = (i + 1) & mascara) {
        }
    }
    lugares_[i] = t;
    ++ocupados_;
    return t;
}

QString LeitorPlaylistM3u::emBuffer(QString &buffer, QStringView valor) {
    if (valor.isEmpty()) {
        return valor.toString();
    }
    if (!buffer.isDetached()) {
        // Kept by whoever took the last entry: this one gets a text of its own.
        buffer = valor.toString();
        return buffer;
    }
    QArrayDataPointer<char16_t> &d = buffer.data_ptr();
    if (d.size + d.freeSpaceAtEnd() > valor.size()) {
        // Room for the characters and their ending zero: written in place.
        std::copy_n(valor.utf16(), valor.size(), d.data());
        d.size = valor.size();
        d.data()[d.size] = u'\0';
        return buffer;
    }
    buffer.resize(valor.size());
    std::copy_n(valor.utf16(), valor.size(), reinterpret_cast<char16_t *>(buffer.data()));
    return buffer;
}

QString LeitorPlaylistM3u::textoDe(QString &buffer, QStringView valor) const {
    // An empty value stays the text it always was (empty, not null).
    if (vistas_ && !valor.isEmpty()) {
        // What fromRawData makes, with no call for each value.
        return QString(QStringPrivate::fromRawData(valor.utf16(), valor.size()));
    }
    return emBuffer(buffer, valor);
}

void LeitorPlaylistM3u::comecarPedacoSeguinte() {
    cabecalhoLido_ = true;
    resto_.clear();
    depoisDeCr_ = false;
    pendente_ = false;
}

LeitorPlaylistM3u::LeitorPlaylistM3u(Entrega entregar, bool titulosDeFilmes)
    : entregar_(std::move(entregar)), titulosDeFilmes_(titulosDeFilmes) {}

void LeitorPlaylistM3u::alimentar(QStringView pedaco) {
    // Lines end in LF, CRLF or a lone CR (old Mac files); a CRLF may be cut
    // between two chunks.
    qsizetype inicio = 0;
    const qsizetype n = pedaco.size();
    if (n == 0) {
        return;
    }
    if (depoisDeCr_ && pedaco[0] == u'\n') {
        inicio = 1;
    }
    depoisDeCr_ = false;
    for (qsizetype i = inicio; (i = primeiroDe(pedaco, i, u'\n', u'\r')) >= 0; ++i) {
        const QChar c = pedaco[i];
        if (resto_.isEmpty()) {
            linha(pedaco.mid(inicio, i - inicio));
        } else {
            juntarAoResto(pedaco.mid(inicio, i - inicio));
            const QString junta = std::exchange(resto_, QString());
            linha(junta);
        }
        if (c == u'\r') {
            if (i + 1 < n && pedaco[i + 1] == u'\n') {
                ++i;
            } else if (i + 1 == n) {
                depoisDeCr_ = true;
            }
        }
        inicio = i + 1;
    }
    juntarAoResto(pedaco.mid(inicio));
}

void LeitorPlaylistM3u::juntarAoResto(QStringView parte) {
    // Grown geometrically: a line that spans many chunks is copied once on average.
    if (resto_.capacity() < resto_.size() + parte.size()) {
        resto_.reserve(std::max(2 * resto_.capacity(), resto_.size() + parte.size()));
    }
    resto_ += parte;
}

void LeitorPlaylistM3u::concluir() {
    const QString ultima = std::exchange(resto_, QString());
    linha(ultima);
    if (!cabecalhoLido_) {
        naoEhPlaylist();
    }
}

void LeitorPlaylistM3u::linha(QStringView bruta) {
    const QStringView linha = aparar(bruta);
    if (linha.isEmpty()) {
        return;
    }
    if (!cabecalhoLido_) {
        if (!linha.startsWith(u"#EXTM3U")) {
            naoEhPlaylist();
        }
        cabecalhoLido_ = true;
        const auto m = reGuiaCabecalho().match(linha);
        if (m.hasMatch()) {
            urlGuia_ = m.captured(1);
        }
        return;
    }
    if (linha.size() >= 7 && std::u16string_view(linha.utf16(), 7) == u"#EXTINF"sv) {
        const qsizetype doisPontos = primeiroDe(linha, 0, u':', u':');
        const qsizetype virgula = ultimoDe(linha, u',');
        if (doisPontos >= 0 && virgula >= 0 && virgula > doisPontos) {
            pendenteEntrada_ = M3UEntry();
            pendenteEntrada_.nome = textoDe(buffers_.nome, aparar(linha.sliced(virgula + 1)));
            // Lists repeat the name as "tvg-name" and a few group titles over
            // every entry: those share one text instead of a copy each.
            lerAtributos(linha.mid(doisPontos + 1, virgula - doisPontos - 1), pendenteEntrada_,
                         [this](QStringView valor, const std::optional<QString> *campo) {
                             M3UEntry &e = pendenteEntrada_;
                             if (campo == &e.groupTitle) {
                                 return vistas_ ? textoDe(buffers_.grupo, valor) : grupos_.texto(valor);
                             }
                             // Views share nothing: no need to look.
                             if (!vistas_ && valor == e.nome && !valor.isEmpty()) {
                                 return e.nome;
                             }
                             return textoDe(campo == &e.tvgId     ? buffers_.id
                                            : campo == &e.tvgName ? buffers_.nomeTvg
                                                                  : buffers_.logo,
                                            valor);
                         });
            pendente_ = true;
        }
        return;
    }
    if (linha.startsWith(u'#')) {
        return;
    }
    if (pendente_) {
        pendenteEntrada_.url = textoDe(buffers_.url, linha);
        // Left moved from: the next entry's line starts it afresh.
        classificar(std::move(pendenteEntrada_));
    }
    pendente_ = false;
}

void LeitorPlaylistM3u::classificar(M3UEntry &&entrada) {
    ParsedItem item{.entrada = std::move(entrada)};
    const M3UEntry &e = item.entrada;
    std::optional<std::optional<TemporadaEpisodioEm>> achado;
    if (!zuna::classificar(e.groupTitle, e.nome, e.url, achado)) {
        item.tipo = M3UKind::live;
        item.titulo = (e.tvgName && !e.tvgName->isEmpty()) ? *e.tvgName : e.nome;
        entregar_(std::move(item));
        return;
    }
    const std::optional<TemporadaEpisodioEm> te = achado ? *achado : temporadaEpisodioEm(e.nome);
    if (!te) {
        item.tipo = M3UKind::movie;
        if (titulosDeFilmes_) {
            const NomeLimpo limpo = limparNomeLancamento(e.nome);
            item.titulo = limpo.nome;
            item.ano = limpo.ano;
        }
    } else {
        // Every episode of a series carries the same title: cleaned once.
        const std::u16string_view titulo(te->titulo.utf16(), std::size_t(te->titulo.size()));
        auto it = limpos_.find(titulo);
        if (it == limpos_.end()) {
            if (limpos_.size() >= 8192) {
                limpos_.clear();
            }
            QString chave = te->titulo.toString();
            NomeLimpo limpo = limparNomeLancamento(chave);
            QString normal = tituloNormalDe(limpo.nome);
            // The key views the kept copy's characters, which never move or change.
            const std::u16string_view vista(QStringView(chave).utf16(), std::size_t(chave.size()));
            it = limpos_.emplace(vista, TituloLimpo{std::move(chave), std::move(limpo), std::move(normal)})
                     .first;
        }
        const TituloLimpo &limpo = it->second;
        item.tipo = M3UKind::episode;
        item.titulo = limpo.limpo.nome;
        item.tituloNormal = limpo.normal;
        item.ano = limpo.limpo.ano;
        item.temporada = te->temporada;
        item.episodio = te->episodio;
    }
    entregar_(std::move(item));
}

PlaylistM3u lerPlaylistM3u(const QString &texto, bool titulosDeFilmes) {
    PlaylistM3u resultado;
    LeitorPlaylistM3u leitor(
        [&](ParsedItem &&item) {
            (item.tipo == M3UKind::live ? resultado.aoVivo : resultado.aPedido).append(std::move(item));
        },
        titulosDeFilmes);
    leitor.alimentar(texto);
    leitor.concluir();
    resultado.urlGuia = leitor.urlGuia();
    return resultado;
}

} // namespace zuna
