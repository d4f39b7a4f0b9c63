#include "sources/guide/xmltv.h"

#include "platform/diagnostico.h"
#include "sources/procura_caracteres.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <bit>
#include <deque>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zuna {

namespace {

constexpr qint64 msPorDia = 86'400'000;

// Counts the characters the reader works through and calls its check whenever
// `LeitorXmltv::passoVerificacao` more have gone by, so one long element or
// value cannot outrun the check. Without a check it counts nothing.
class Vigia {
public:
    Vigia() = default;
    explicit Vigia(const std::function<void()> *verificar) : verificar_(verificar) {}

    void avancar(qsizetype caracteres) {
        if (verificar_ == nullptr || !*verificar_) {
            return;
        }
        feitos_ += caracteres;
        if (feitos_ >= LeitorXmltv::passoVerificacao) {
            feitos_ = 0;
            (*verificar_)();
        }
    }

private:
    const std::function<void()> *verificar_ = nullptr;
    qsizetype feitos_ = 0;
};

// The first `c` at or after `de`, or -1: QStringView::indexOf's answer.
// The reader searches short stretches (an attribute's value, a tag) several
// times per programme, where the library call's own checks cost more than
// the search.
inline qsizetype posicao(QStringView t, char16_t c, qsizetype de = 0) {
    return primeiroDe(t, std::max<qsizetype>(de, 0), c);
}

inline bool tem(QStringView t, char16_t c) {
    return posicao(t, c) >= 0;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
qint64 diasDesdeEpoca(qint64 a, qint64 m, qint64 d) {
    a -= m <= 2 ? 1 : 0;
    const qint64 era = (a >= 0 ? a : a - 399) / 400;
    const qint64 aoe = a - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = aoe * 365 + aoe / 4 - aoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool digito(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

int numero(QStringView t, qsizetype de, qsizetype n) {
    int v = 0;
    for (qsizetype i = de; i < de + n; ++i) {
        v = v * 10 + (t[i].unicode() - u'0');
    }
    return v;
}

std::optional<qint64> lerData(QStringView t) {
    // ^(\d{4})(\d{2})(\d{2})(\d{2})(\d{2})(\d{2})?\s*([+-]\d{4})?
    qsizetype n = 0;
    while (n < t.size() && n < 14 && digito(t[n])) {
        ++n;
    }
    if (n < 12) {
        return std::nullopt;
    }
    const int ano = numero(t, 0, 4), mes = numero(t, 4, 2), dia = numero(t, 6, 2);
    const int hora = numero(t, 8, 2), minuto = numero(t, 10, 2);
    int segundo = 0;
    qsizetype i = 12;
    if (n >= 14) {
        segundo = numero(t, 12, 2);
        i = 14;
    }
    while (i < t.size() && t[i].isSpace()) {
        ++i;
    }
    qint64 desvioMin = 0;
    if (i + 5 <= t.size() && (t[i] == u'+' || t[i] == u'-') && digito(t[i + 1]) && digito(t[i + 2]) &&
        digito(t[i + 3]) && digito(t[i + 4])) {
        desvioMin = numero(t, i + 1, 2) * 60 + numero(t, i + 3, 2);
        if (t[i] == u'-') {
            desvioMin = -desvioMin;
        }
    }
    // Out-of-range fields carry over as the calendar does (month 13 is January next year).
    qint64 m0 = mes - 1;
    qint64 a = ano + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
    m0 -= (a - ano) * 12;
    const qint64 dias = diasDesdeEpoca(a, m0 + 1, 1) + (dia - 1);
    qint64 ms = dias * msPorDia + (qint64(hora) * 3600 + qint64(minuto) * 60 + segundo) * 1000;
    return ms - desvioMin * 60'000;
}

bool ehCarXml(uint c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Control characters, which guides in the wild hold and no text can show,
// count as white space.
bool ehControlo(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
}

QString semControlo(QString t) {
    if (std::none_of(t.cbegin(), t.cend(), ehControlo)) {
        return t;
    }
    for (QChar &c : t) {
        if (ehControlo(c)) {
            c = u' ';
        }
    }
    return t;
}

// The character a numeric reference's body ("#233", "#x41") stands for; none
// when it names no XML character.
std::optional<char32_t> referenciaNumerica(QStringView corpo) {
    if (corpo.size() < 2 || corpo[0] != u'#' || corpo.size() > 9) {
        return std::nullopt;
    }
    const bool hexa = corpo[1] == u'x' || corpo[1] == u'X';
    const QStringView digitos = corpo.mid(hexa ? 2 : 1);
    if (digitos.isEmpty()) {
        return std::nullopt;
    }
    uint v = 0;
    for (const QChar c : digitos) {
        const char16_t u = c.unicode();
        uint d = 0;
        if (u >= u'0' && u <= u'9') {
            d = u - u'0';
        } else if (hexa && (u | 0x20) >= u'a' && (u | 0x20) <= u'f') {
            d = (u | 0x20) - u'a' + 10;
        } else {
            return std::nullopt;
        }
        v = v * (hexa ? 16 : 10) + d;
    }
    if (!ehCarXml(v)) {
        return std::nullopt;
    }
    return static_cast<char32_t>(v);
}

// The first `agulha` at or after `de`, or -1. Qt's general substring search
// hashes every character it passes; in markup the first character of what is
// looked for is rare enough that finding it with the vectorised search for
// one character, and comparing the rest there, costs a fraction of that.
qsizetype procurar(QStringView t, QStringView agulha, qsizetype de) {
    const QChar primeiro = agulha.front();
    const QStringView resto = agulha.sliced(1);
    while (true) {
        const qsizetype p = posicao(t, primeiro.unicode(), de);
        if (p < 0 || p + agulha.size() > t.size()) {
            return -1;
        }
        if (t.sliced(p + 1, resto.size()) == resto) {
            return p;
        }
        de = p + 1;
    }
}

// The first "</" at or after `de` that can begin "</programme": followed by
// "p" in either case, or by the end of the text so far. A programme's body
// closes several elements before its own; each would otherwise be one search
// and one comparison.
qsizetype procurarFechoPrograma(QStringView t, qsizetype de) {
    const auto *c = reinterpret_cast<const char16_t *>(t.data());
    const qsizetype n = t.size();
    qsizetype i = std::max<qsizetype>(de, 0);
#if defined(__SSE2__)
    const __m128i menor = _mm_set1_epi16('<'), barra = _mm_set1_epi16('/'), p = _mm_set1_epi16('p'),
                  minusculas = _mm_set1_epi16(0x20);
    for (; i + 10 <= n; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i + 1));
        const __m128i d =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i + 2)), minusculas);
        const __m128i sim = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi16(a, menor), _mm_cmpeq_epi16(b, barra)),
                                          _mm_cmpeq_epi16(d, p));
        if (const unsigned m = unsigned(_mm_movemask_epi8(sim)); m != 0) {
            return i + std::countr_zero(m) / 2;
        }
    }
#endif
    for (; i + 1 < n; ++i) {
        if (c[i] == u'<' && c[i + 1] == u'/' && (i + 2 == n || (c[i + 2] | 0x20) == u'p')) {
            return i;
        }
    }
    return -1;
}

// The longest entity body this reads between "&" and ";" ("#x10FFFF" and
// "#1114111" have eight characters; nine leaves room for a leading zero).
constexpr qsizetype maximoCorpoEntidade = 9;

// The five XML entities and numeric references, in one pass (so "&amp;lt;"
// stays the text "&lt;"); anything else after "&" stays as written. The ";"
// is looked for only within an entity's longest length, so the work stays
// linear however many "&" the value holds.
QString decodificarEntidades(QStringView t, Vigia &vigia) {
    if (!tem(t, u'&')) {
        return t.toString();
    }
    QString s;
    s.reserve(t.size());
    qsizetype i = 0;
    while (i < t.size()) {
        const qsizetype amp = posicao(t, u'&', i);
        if (amp < 0) {
            s += t.mid(i);
            break;
        }
        s += t.mid(i, amp - i);
        const qsizetype ponto = t.mid(amp + 1, maximoCorpoEntidade + 1).indexOf(u';');
        const qsizetype fim = ponto < 0 ? -1 : amp + 1 + ponto;
        const QStringView nome = fim > amp ? t.mid(amp + 1, fim - amp - 1) : QStringView();
        if (nome == u"lt") {
            s += u'<';
        } else if (nome == u"gt") {
            s += u'>';
        } else if (nome == u"amp") {
            s += u'&';
        } else if (nome == u"quot") {
            s += u'"';
        } else if (nome == u"apos") {
            s += u'\'';
        } else if (const auto c = referenciaNumerica(nome)) {
            const char32_t cp = *c;
            s += QString::fromUcs4(&cp, 1);
        } else {
            s += u'&';
            vigia.avancar(amp + 1 - i);
            i = amp + 1;
            continue;
        }
        vigia.avancar(fim + 1 - i);
        i = fim + 1;
    }
    return s;
}

// CDATA sections replaced by their content, left to right. One pass: with no
// "]]>" after an opening, none after a later one either.
QString semCdata(const QString &t, Vigia &vigia) {
    static constexpr QStringView abre = u"<![CDATA[";
    qsizetype p = procurar(t, abre, 0);
    if (p < 0) {
        return t;
    }
    QString s;
    s.reserve(t.size());
    qsizetype i = 0;
    while (p >= 0) {
        const qsizetype fim = procurar(t, u"]]>", p + abre.size());
        if (fim < 0) {
            break;
        }
        s += QStringView(t).mid(i, p - i);
        s += QStringView(t).mid(p + abre.size(), fim - p - abre.size());
        vigia.avancar(fim + 3 - i);
        i = fim + 3;
        p = procurar(t, abre, i);
    }
    s += QStringView(t).mid(i);
    return s;
}

// Tags removed: a "<", at least one character that is not ">", then ">". One
// pass: with no ">" after a "<", none follows a later one either.
QString semEtiquetas(const QString &t, Vigia &vigia) {
    qsizetype p = posicao(t, u'<');
    if (p < 0) {
        return t;
    }
    QString s;
    s.reserve(t.size());
    qsizetype i = 0;
    qsizetype visto = 0;
    while (p >= 0) {
        vigia.avancar(p - visto);
        visto = p;
        const qsizetype maior = posicao(t, u'>', p + 1);
        if (maior < 0) {
            break;
        }
        if (maior == p + 1) {
            // "<>" is no tag; the search goes on from the ">".
            p = posicao(t, u'<', maior);
            continue;
        }
        s += QStringView(t).mid(i, p - i);
        i = maior + 1;
        p = posicao(t, u'<', i);
    }
    s += QStringView(t).mid(i);
    return s;
}

constexpr char16_t minuscula(char16_t c) {
    // Only ASCII letters are compared, for which this is exact.
    return c | 0x20;
}

// `t` holds `palavra` (lower-case ASCII letters) at `i`, in any letter case.
bool temPalavra(QStringView t, qsizetype i, std::u16string_view palavra) {
    if (i + qsizetype(palavra.size()) > t.size()) {
        return false;
    }
    for (std::size_t k = 0; k < palavra.size(); ++k) {
        if (minuscula(t[i + qsizetype(k)].unicode()) != palavra[k]) {
            return false;
        }
    }
    return true;
}

// An ASCII word character: what ends a tag name for "\b".
bool carPalavra(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool espacoXml(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The value of the attribute `nome` in a start tag's attribute text, as
// written (its entities not yet decoded): the name standing as a name of its
// own (any white space before it), "=" with optional white space, and a value
// in double or single quotes, or unquoted up to white space.
std::optional<QStringView> atributoBruto(QStringView atributos, std::u16string_view nome, Vigia &vigia) {
    const QStringView alvo(nome.data(), qsizetype(nome.size()));
    qsizetype de = 0;
    while (true) {
        const qsizetype p = procurar(atributos, alvo, de);
        if (p < 0) {
            return std::nullopt;
        }
        vigia.avancar(p + 1 - de);
        de = p + 1;
        if (p > 0 && !espacoXml(atributos[p - 1].unicode())) {
            continue;
        }
        qsizetype i = p + alvo.size();
        while (i < atributos.size() && espacoXml(atributos[i].unicode())) {
            ++i;
        }
        if (i >= atributos.size() || atributos[i] != u'=') {
            continue;
        }
        ++i;
        while (i < atributos.size() && espacoXml(atributos[i].unicode())) {
            ++i;
        }
        if (i >= atributos.size()) {
            return std::nullopt;
        }
        const QChar aspa = atributos[i];
        if (aspa == u'"' || aspa == u'\'') {
            const qsizetype fim = posicao(atributos, aspa.unicode(), i + 1);
            if (fim < 0) {
                continue;
            }
            return atributos.mid(i + 1, fim - i - 1);
        }
        qsizetype fim = i;
        while (fim < atributos.size() && !espacoXml(atributos[fim].unicode())) {
            ++fim;
        }
        // An unquoted value ends a self-closing tag too: "channel=a/>".
        if (fim == atributos.size() && fim > i && atributos[fim - 1] == u'/') {
            --fim;
        }
        return atributos.mid(i, fim - i);
    }
}

// The last date text read and its value. A guide gives one programme's stop
// again as the next one's start, so half the dates are read already.
struct UltimaData {
    static constexpr qsizetype maximo = 32;
    char16_t texto[maximo] = {};
    qsizetype tamanho = -1;
    std::optional<qint64> valor;

    std::optional<qint64> ler(QStringView t) {
        if (t.size() == tamanho && std::equal(t.utf16(), t.utf16() + t.size(), texto)) {
            return valor;
        }
        valor = lerData(t);
        if (t.size() <= maximo) {
            std::copy(t.utf16(), t.utf16() + t.size(), texto);
            tamanho = t.size();
        } else {
            tamanho = -1;
        }
        return valor;
    }
};

// A date attribute read: none when it is missing or does not read as one.
// Entities are decoded only where there are any (a date rarely has one).
std::optional<qint64> dataDeAtributo(QStringView atributos, std::u16string_view nome, Vigia &vigia,
                                     UltimaData &ultima) {
    const auto bruto = atributoBruto(atributos, nome, vigia);
    if (!bruto) {
        return std::nullopt;
    }
    if (tem(*bruto, u'&')) {
        return lerData(decodificarEntidades(*bruto, vigia));
    }
    return ultima.ler(*bruto);
}

// The raw content of the first title element of a programme body: the first
// "<title" tag that is not self-closing, up to the first "</title>" after it
// (white space allowed before ">", any letter case). None without one.
std::optional<QStringView> tituloBruto(QStringView corpo, Vigia &vigia) {
    static constexpr std::u16string_view nome = u"title";
    qsizetype de = 0;
    qsizetype conteudo = -1;
    while (conteudo < 0) {
        const qsizetype p = posicao(corpo, u'<', de);
        if (p < 0) {
            return std::nullopt;
        }
        vigia.avancar(p + 1 - de);
        de = p + 1;
        if (!temPalavra(corpo, p + 1, nome) ||
            (p + 6 < corpo.size() && carPalavra(corpo[p + 6].unicode()))) {
            continue;
        }
        const qsizetype maior = posicao(corpo, u'>', p + 6);
        if (maior < 0) {
            return std::nullopt;
        }
        vigia.avancar(maior - p);
        de = maior + 1;
        if (corpo[maior - 1] != u'/') {
            conteudo = maior + 1;
        }
    }
    qsizetype p = conteudo;
    while (true) {
        const qsizetype desde = p;
        p = procurar(corpo, u"</", p);
        if (p < 0) {
            return std::nullopt;
        }
        vigia.avancar(p + 2 - desde);
        if (temPalavra(corpo, p + 2, nome)) {
            qsizetype i = p + 7;
            while (i < corpo.size() && espacoXml(corpo[i].unicode())) {
                ++i;
            }
            if (i < corpo.size() && corpo[i] == u'>') {
                return corpo.mid(conteudo, p - conteudo);
            }
        }
        p += 2;
    }
}

// Memory of one forward search: the first hit at or after `de` is `em`, or
// there is none in [de, ate).
struct Procura {
    qint64 de = -1;
    qint64 em = -1;
    qint64 ate = -1;

    // The hit already known for a search from `pos`, or none: then `pos`
    // moves past the stretch known to hold none, and the search that follows
    // is remembered from there.
    std::optional<qint64> lembrado(qint64 &pos) {
        if (de >= 0 && pos >= de) {
            if (em >= 0 && pos <= em) {
                return em;
            }
            if (em < 0 && pos <= ate) {
                pos = ate;
                return std::nullopt;
            }
        }
        de = pos;
        return std::nullopt;
    }
};

// The text with each "&amp;" made "&", when every "&" in it begins one (as
// in most titles that hold any): none of the other replacements can then
// match, each needing another letter or "#" after its "&", and a "&" made
// here comes after them all. None otherwise.
std::optional<QString> semAmpSo(QStringView t) {
    static constexpr QStringView amp = u"&amp;";
    qsizetype p = posicao(t, u'&');
    if (p < 0) {
        return std::nullopt;
    }
    QString s;
    s.reserve(t.size());
    qsizetype i = 0;
    while (p >= 0) {
        if (!t.sliced(p).startsWith(amp)) {
            return std::nullopt;
        }
        s += t.sliced(i, p + 1 - i);
        i = p + amp.size();
        p = posicao(t, u'&', i);
    }
    s += t.sliced(i);
    return s;
}

// textoXmltv's work, looking at the check between its passes over the text.
QString textoLimpo(const QString &bruto, Vigia &vigia) {
    if (!tem(bruto, u'<') && !tem(bruto, u'&')) {
        return semControlo(bruto).simplified();
    }
    thread_local const QRegularExpression apostrofo(QStringLiteral("&#0?39;|&apos;"));
    QString t = semEtiquetas(semCdata(bruto, vigia), vigia);
    if (auto so = semAmpSo(t)) {
        vigia.avancar(t.size());
        return semControlo(std::move(*so)).simplified();
    }
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    vigia.avancar(t.size());
    t.replace(apostrofo, QStringLiteral("'"));
    vigia.avancar(t.size());
    // Numeric character references are text too (&#233; is "é").
    thread_local const QRegularExpression numerica(QStringLiteral("&#(x[0-9A-Fa-f]{1,6}|[0-9]{1,7});"));
    QString saida;
    qsizetype ultimo = 0;
    auto it = numerica.globalMatch(t);
    while (it.hasNext()) {
        const auto m = it.next();
        vigia.avancar(m.capturedEnd(0) - ultimo);
        saida += QStringView(t).mid(ultimo, m.capturedStart(0) - ultimo);
        if (const auto c = referenciaNumerica(m.capturedView(0).mid(1, m.capturedLength(0) - 2))) {
            const char32_t cp = *c;
            saida += QString::fromUcs4(&cp, 1);
        } else {
            saida += m.capturedView(0);
        }
        ultimo = m.capturedEnd(0);
    }
    saida += QStringView(t).mid(ultimo);
    vigia.avancar(t.size() - ultimo);
    saida.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return semControlo(std::move(saida)).simplified();
}

} // namespace

std::optional<qint64> lerDataXmltv(const std::optional<QString> &texto) {
    if (!texto) {
        return std::nullopt;
    }
    return lerData(*texto);
}

QString textoXmltv(const std::optional<QString> &bruto) {
    if (!bruto) {
        return QString();
    }
    Vigia semVerificacao;
    return textoLimpo(*bruto, semVerificacao);
}

namespace {

// A programme read whose place in the result waits for the final "now". All
// of them live in one list in document order, so a guide of many channels
// costs per programme, not a list and a table per channel.
struct Candidato {
    ProgramaGuia programa;
    qint32 canal = 0;
    // Retained whatever now turns out to be.
    bool certo = true;
};

// Candidates whose fate waits for the final now that a channel may hold
// beyond its cap. A guide has a handful per channel (programmes that end, or
// begin, within the few minutes now may move by); only a broken one comes near
// this, and past it the reading keeps the first ones.
constexpr int margemIncertos = 64;

struct CanalLido {
    QString id;
    // Distinct (start, title) pairs with a certain programme: each stands for
    // one retained programme, so once there are as many as the cap nothing
    // later can be retained.
    int certos = 0;
    // Candidates whose fate waits for the final now.
    int incertos = 0;
};

// A channel's (start, title) pairs read, and whether a certain programme has
// each, while its starts come in order (as a guide lists them): a later start
// cannot repeat an earlier pair, so telling a duplicate needs no table. A
// channel out of order moves its pairs to the reader's table for good. Kept
// beside the channels, not in them, so that all of them go at once when the
// reading ends. A pair's title is its candidate's: every pair recorded has one.
struct ParesCanal {
    struct Par {
        qint64 inicioMs = 0;
        std::size_t candidato = 0; // in `candidatos`, which only grows while the text is read
        bool certo = false;
    };
    std::vector<Par> emOrdem;
    bool foraDeOrdem = false;
};

// Pairs of one start a channel keeps in order before its pairs go to the
// table: past them, telling a duplicate by walking them back would cost more
// than a look-up.
constexpr std::size_t maximoMesmoInicio = 8;

// A (channel, start, title) read, for telling duplicates.
struct ChaveVisto {
    qint32 canal = 0;
    qint64 inicioMs = 0;
    QString titulo;
    bool operator==(const ChaveVisto &) const = default;
};

size_t qHash(const ChaveVisto &c, size_t semente = 0) {
    return qHashMulti(semente, c.canal, c.inicioMs, c.titulo);
}

} // namespace

struct LeitorXmltv::Estado {
    qint64 agoraMs = 0;
    qint64 folgaMs = 0;
    qint64 horasMs = 0;
    int limitePorCanal = 0;

    QString texto;  // the text from `base` on
    qint64 base = 0;
    qint64 pos = 0;           // where the next "<programme" is looked for
    qint64 abertura = -1;     // the "<programme" being read, or none
    Procura maior;            // ">" after an opening
    Procura fecho;            // "</programme>" (start of the tag)
    qint64 fimFecho = -1;     // end of the closing tag found by `fecho`

    bool viuProgramas = false;
    QString cauda;      // last characters, for "<programme" split across chunks
    QHash<QString, qint32> indiceCanais;
    qint32 ultimoCanal = -1; // the channel of the last programme looked up
    UltimaData ultimaData;
    std::vector<CanalLido> canais;
    std::vector<ParesCanal> pares; // one per channel
    std::deque<Candidato> candidatos;
    // The pairs read of the channels out of order, and whether a certain
    // programme has each.
    QHash<ChaveVisto, bool> vistos;
    // What the caps dropped, for the line that tells it.
    qint64 largadosPorCanais = 0;
    qint64 largadosPorCanal = 0;

    std::function<void()> verificar;
    Vigia vigia{&verificar};

    qint64 fimTexto() const { return base + texto.size(); }
    QChar em(qint64 i) const { return texto[qsizetype(i - base)]; }
    QStringView entre(qint64 de, qint64 ate) const { return QStringView(texto).mid(qsizetype(de - base), qsizetype(ate - de)); }

    void processar(bool fim);
    bool semResultado(bool fim, qint64 limite);
    qint64 procurarAbertura(bool fim);
    qint64 procurarMaior(qint64 de);
    qint64 procurarFecho(qint64 de);
    void abandonar() {
        pos = abertura + 1;
        abertura = -1;
    }
    void lerElemento(qint64 inicio, qint64 maiorEm, qint64 fechoEm);
    std::optional<bool> visto(qint32 indice, qint64 inicioMs, const QString &titulo);
    void marcarVisto(qint32 indice, qint64 inicioMs, const QString &titulo, bool certo);
    void paraTabela(qint32 indice);
    void compactar();
};

// The next "<programme" (any letter case, not followed by a word character)
// at or after `pos`. With no complete one, `pos` stays on a possible start cut
// by the end of the text so far.
qint64 LeitorXmltv::Estado::procurarAbertura(bool fim) {
    static constexpr std::u16string_view nome = u"programme";
    const QStringView t(texto);
    qsizetype i = qsizetype(pos - base);
    while (true) {
        const qsizetype p = posicao(t, u'<', i);
        if (p < 0) {
            pos = fimTexto();
            return -1;
        }
        const qsizetype depois = t.size() - p - 1;
        if (depois < 10) {
            // Too short to tell yet. Nothing this near the end can be complete:
            // at the very end it is no programme, else it waits for more text.
            const qsizetype letras = std::min<qsizetype>(depois, 9);
            if (!temPalavra(t, p + 1, nome.substr(0, std::size_t(letras)))) {
                i = p + 1;
                continue;
            }
            pos = fim ? fimTexto() : base + p;
            return -1;
        }
        if (temPalavra(t, p + 1, nome) && !carPalavra(t[p + 10].unicode())) {
            pos = base + p;
            return base + p;
        }
        i = p + 1;
    }
}

qint64 LeitorXmltv::Estado::procurarMaior(qint64 de) {
    if (const auto lembrado = maior.lembrado(de)) {
        return *lembrado;
    }
    const qsizetype p = posicao(texto, u'>', qsizetype(de - base));
    maior.em = p < 0 ? -1 : base + p;
    maior.ate = fimTexto();
    return maior.em;
}

// The start of the first "</programme" + white space + ">" at or after `de`;
// its end in `fimFecho`.
qint64 LeitorXmltv::Estado::procurarFecho(qint64 de) {
    static constexpr std::u16string_view nome = u"programme";
    if (const auto lembrado = fecho.lembrado(de)) {
        return *lembrado;
    }
    const QStringView t(texto);
    qsizetype i = qsizetype(de - base);
    while (true) {
        const qsizetype p = procurarFechoPrograma(t, i);
        if (p < 0) {
            // A "<" at the very end may begin the closing tag.
            fecho.em = -1;
            fecho.ate = t.endsWith(u'<') ? fimTexto() - 1 : fimTexto();
            return -1;
        }
        qsizetype k = p + 2;
        const qsizetype letras = std::min<qsizetype>(qsizetype(nome.size()), t.size() - k);
        if (!temPalavra(t, k, nome.substr(0, std::size_t(letras)))) {
            i = p + 2;
            continue;
        }
        k += letras;
        while (k < t.size() && espacoXml(t[k].unicode())) {
            ++k;
        }
        if (k >= t.size()) {
            // Cut by the end of the text so far: decided when more arrives.
            fecho.em = -1;
            fecho.ate = base + p;
            return -1;
        }
        if (letras == qsizetype(nome.size()) && t[k] == u'>') {
            fecho.em = base + p;
            fecho.ate = fimTexto();
            fimFecho = base + k + 1;
            return fecho.em;
        }
        i = p + 2;
    }
}

// The opening's ">" or closing tag is not in the text so far. At the end of
// the text no later programme can be complete either (its tags would come
// later still); before it, the opening waits for more text, or is given up
// once its element could no longer be short enough. True: read on.
bool LeitorXmltv::Estado::semResultado(bool fim, qint64 limite) {
    if (fim) {
        abertura = -1;
        pos = fimTexto();
        return false;
    }
    if (fimTexto() >= limite) {
        abandonar();
        return true;
    }
    return false;
}

void LeitorXmltv::Estado::processar(bool fim) {
    while (true) {
        if (abertura < 0) {
            abertura = procurarAbertura(fim);
            if (abertura < 0) {
                return;
            }
        }
        const qint64 p = abertura;
        const qint64 limite = p + tamanhoMaximoElemento;
        const qint64 g = procurarMaior(p + 10);
        if (g < 0) {
            if (semResultado(fim, limite)) {
                continue;
            }
            return;
        }
        if (g + 1 > limite) {
            abandonar();
            continue;
        }
        if (em(g - 1) == u'/') {
            // An empty programme: nothing to read.
            abertura = -1;
            pos = g + 1;
            continue;
        }
        const qint64 c = procurarFecho(g + 1);
        if (c < 0) {
            if (semResultado(fim, limite)) {
                continue;
            }
            return;
        }
        if (fimFecho > limite) {
            abandonar();
            continue;
        }
        lerElemento(p, g, c);
        abertura = -1;
        pos = fimFecho;
    }
}

void LeitorXmltv::Estado::lerElemento(qint64 inicio, qint64 maiorEm, qint64 fechoEm) {
    // Every element counts toward the check, a long one before its reading.
    vigia.avancar(maiorEm - inicio);
    const QStringView atributos = entre(inicio + 10, maiorEm);
    const auto canalBruto = atributoBruto(atributos, u"channel", vigia);
    if (!canalBruto) {
        return;
    }
    std::optional<QString> canalDecodificado;
    if (tem(*canalBruto, u'&')) {
        canalDecodificado = decodificarEntidades(*canalBruto, vigia);
    }
    const QStringView canal = canalDecodificado ? QStringView(*canalDecodificado) : *canalBruto;
    if (canal.isEmpty()) {
        return;
    }
    const auto inicioMs = dataDeAtributo(atributos, u"start", vigia, ultimaData);
    if (!inicioMs) {
        return;
    }
    const std::optional<qint64> fimMs = dataDeAtributo(atributos, u"stop", vigia, ultimaData);
    // Retained for no now in [agora, agora + folga]: dropped at once.
    if ((fimMs && *fimMs < agoraMs) || *inicioMs > agoraMs + folgaMs + horasMs) {
        return;
    }
    const bool certo = (!fimMs || *fimMs >= agoraMs + folgaMs) && *inicioMs <= agoraMs + horasMs;

    // A guide lists a channel's programmes one after the other: the channel
    // of the last one read is found without a text made for the look-up.
    qint32 conhecido = -1;
    if (ultimoCanal >= 0 && std::size_t(ultimoCanal) < canais.size() &&
        canais[std::size_t(ultimoCanal)].id == canal) {
        conhecido = ultimoCanal;
    } else if (const auto it = indiceCanais.constFind(canal.toString()); it != indiceCanais.constEnd()) {
        conhecido = *it;
        ultimoCanal = conhecido;
    }
    if (conhecido >= 0 && canais[std::size_t(conhecido)].certos >= limitePorCanal) {
        ++largadosPorCanal;
        return; // the cap is reached whatever now turns out to be
    }
    if (conhecido < 0 && qsizetype(canais.size()) >= limiteCanais) {
        ++largadosPorCanais;
        return;
    }
    vigia.avancar(fechoEm - maiorEm);
    const auto bruto = tituloBruto(entre(maiorEm + 1, fechoEm), vigia);
    if (!bruto) {
        return;
    }
    QString titulo = textoLimpo(bruto->toString(), vigia);
    if (titulo.isEmpty()) {
        return;
    }
    qint32 indice = conhecido;
    if (indice < 0) {
        indice = qint32(canais.size());
        const QString id = canal.toString();
        indiceCanais.insert(id, indice);
        canais.push_back(CanalLido{id});
        pares.emplace_back();
        ultimoCanal = indice;
    }
    CanalLido &lido = canais[std::size_t(indice)];
    const std::optional<bool> ja = visto(indice, *inicioMs, titulo);
    // A copy of a certain one is a duplicate whatever now is; a copy of an
    // uncertain one stays a candidate in case the first is not retained.
    if (ja && *ja) {
        return;
    }
    if (certo) {
        ++lido.certos;
        marcarVisto(indice, *inicioMs, titulo, true);
    } else {
        if (lido.incertos >= limitePorCanal + margemIncertos) {
            ++largadosPorCanal;
            return;
        }
        ++lido.incertos;
        if (!ja) {
            marcarVisto(indice, *inicioMs, titulo, false);
        }
    }
    candidatos.push_back(Candidato{ProgramaGuia{std::move(titulo), *inicioMs, fimMs}, indice, certo});
}

// Whether the pair was read, and if so whether a certain programme has it.
std::optional<bool> LeitorXmltv::Estado::visto(qint32 indice, qint64 inicioMs, const QString &titulo) {
    if (!pares[std::size_t(indice)].foraDeOrdem) {
        const auto &lista = pares[std::size_t(indice)].emOrdem;
        if (lista.empty() || lista.back().inicioMs < inicioMs) {
            return std::nullopt;
        }
        if (lista.back().inicioMs == inicioMs) {
            std::size_t k = lista.size();
            for (std::size_t passados = 0; k > 0 && lista[k - 1].inicioMs == inicioMs; --k, ++passados) {
                if (passados == maximoMesmoInicio) {
                    break;
                }
                if (candidatos[lista[k - 1].candidato].programa.titulo == titulo) {
                    return lista[k - 1].certo;
                }
            }
            if (k == 0 || lista[k - 1].inicioMs != inicioMs) {
                return std::nullopt;
            }
        }
        paraTabela(indice);
    }
    const auto it = vistos.constFind(ChaveVisto{indice, inicioMs, titulo});
    if (it == vistos.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

// Records the pair, just looked up with `visto`; a certain programme's mark
// stays.
void LeitorXmltv::Estado::marcarVisto(qint32 indice, qint64 inicioMs, const QString &titulo, bool certo) {
    ParesCanal &deste = pares[std::size_t(indice)];
    if (deste.foraDeOrdem) {
        vistos.insert(ChaveVisto{indice, inicioMs, titulo}, certo);
        return;
    }
    // `visto` left the pairs in order with this start the last: the pair is
    // among the last ones if it was read.
    auto &lista = deste.emOrdem;
    for (auto k = lista.size(); k > 0 && lista[k - 1].inicioMs == inicioMs; --k) {
        if (candidatos[lista[k - 1].candidato].programa.titulo == titulo) {
            lista[k - 1].certo = lista[k - 1].certo || certo;
            return;
        }
    }
    // The candidate is added next.
    lista.push_back(ParesCanal::Par{inicioMs, candidatos.size(), certo});
}

void LeitorXmltv::Estado::paraTabela(qint32 indice) {
    ParesCanal &deste = pares[std::size_t(indice)];
    for (ParesCanal::Par &par : deste.emOrdem) {
        vistos.insert(ChaveVisto{indice, par.inicioMs, candidatos[par.candidato].programa.titulo}, par.certo);
    }
    deste.emOrdem = {};
    deste.foraDeOrdem = true;
}

// Drops the text no search needs again, once it is at least half of what is
// held, so each character is moved at most once on average.
void LeitorXmltv::Estado::compactar() {
    const qint64 manter = abertura >= 0 ? abertura : pos;
    const qsizetype descartar = qsizetype(manter - base);
    if (descartar > 0 && descartar * 2 >= texto.size()) {
        texto.remove(0, descartar);
        base = manter;
    }
}

LeitorXmltv::LeitorXmltv(qint64 agoraMs, int horas, int limitePorCanal, qint64 folgaMs)
    : e_(std::make_unique<Estado>()) {
    e_->agoraMs = agoraMs;
    e_->folgaMs = std::max<qint64>(folgaMs, 0);
    e_->horasMs = qint64(horas) * 3'600'000;
    e_->limitePorCanal = limitePorCanal;
}

LeitorXmltv::~LeitorXmltv() = default;

void LeitorXmltv::definirVerificacao(std::function<void()> verificar) {
    e_->verificar = std::move(verificar);
}

bool LeitorXmltv::temProgramas() const {
    return e_->viuProgramas;
}

void LeitorXmltv::alimentar(QStringView pedaco) {
    if (pedaco.isEmpty()) {
        return;
    }
    if (!e_->viuProgramas) {
        const QString junto = e_->cauda + pedaco.left(16).toString();
        e_->viuProgramas = junto.contains(u"<programme") || pedaco.contains(u"<programme");
        e_->cauda = (e_->cauda + pedaco.right(9).toString()).right(9);
    }
    e_->texto += pedaco;
    e_->processar(false);
    e_->compactar();
}

MapaGuia LeitorXmltv::concluir() {
    return concluir(e_->agoraMs);
}

MapaGuia LeitorXmltv::concluir(qint64 agoraFinalMs) {
    e_->processar(true);
    e_->texto.clear();
    e_->texto.squeeze();
    // Only the uncertain candidates need telling apart from here on.
    e_->vistos = {};
    e_->pares = {};
    e_->indiceCanais = {};
    const qint64 agora = std::clamp(agoraFinalMs, e_->agoraMs, e_->agoraMs + e_->folgaMs);
    const qint64 limite = agora + e_->horasMs;
    std::vector<QList<ProgramaGuia>> porCanal(e_->canais.size());
    // Each channel's list at the size it can reach, grown once.
    for (std::size_t i = 0; i < porCanal.size(); ++i) {
        const CanalLido &lido = e_->canais[i];
        porCanal[i].reserve(std::min<qsizetype>(e_->limitePorCanal, qsizetype(lido.certos) + lido.incertos));
    }
    // The pairs retained of each channel with uncertain candidates.
    QHash<qint32, QSet<QPair<qint64, QString>>> retidos;
    MapaGuia mapa;
    // In document order: a channel takes its place among the others with its
    // first retained programme.
    while (!e_->candidatos.empty()) {
        Candidato c = std::move(e_->candidatos.front());
        e_->candidatos.pop_front();
        QList<ProgramaGuia> &programas = porCanal[std::size_t(c.canal)];
        if (programas.size() >= e_->limitePorCanal) {
            continue;
        }
        if (!c.certo) {
            if ((c.programa.fimMs && *c.programa.fimMs < agora) || c.programa.inicioMs > limite) {
                continue;
            }
        }
        if (e_->canais[std::size_t(c.canal)].incertos > 0) {
            QPair<qint64, QString> par(c.programa.inicioMs, c.programa.titulo);
            QSet<QPair<qint64, QString>> &deste = retidos[c.canal];
            if (deste.contains(par)) {
                continue;
            }
            deste.insert(std::move(par));
        }
        if (programas.isEmpty()) {
            mapa.canais.append(e_->canais[std::size_t(c.canal)].id);
        }
        programas.append(std::move(c.programa));
    }
    for (std::size_t i = 0; i < porCanal.size(); ++i) {
        QList<ProgramaGuia> &programas = porCanal[i];
        if (programas.isEmpty()) {
            continue;
        }
        std::stable_sort(programas.begin(), programas.end(),
                         [](const ProgramaGuia &a, const ProgramaGuia &b) { return a.inicioMs < b.inicioMs; });
        mapa.programas.insert(e_->canais[i].id, std::move(programas));
    }
    if (e_->largadosPorCanais > 0 || e_->largadosPorCanal > 0) {
        qCInfo(zunaDiagnostico,
               "DiduZivo: o guia passou dos limites: %lld canais guardados (limite %lld), %lld programas de "
               "canais a mais e %lld além de %d por canal largados.",
               static_cast<long long>(mapa.tamanho()), static_cast<long long>(limiteCanais),
               static_cast<long long>(e_->largadosPorCanais), static_cast<long long>(e_->largadosPorCanal),
               e_->limitePorCanal);
    }
    e_->canais = {};
    return mapa;
}

MapaGuia lerXmltv(const QString &texto, qint64 agoraMs, int horas, int limitePorCanal) {
    LeitorXmltv leitor(agoraMs, horas, limitePorCanal);
    leitor.alimentar(texto);
    return leitor.concluir();
}

} // namespace zuna
