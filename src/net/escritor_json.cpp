/*
 * Appends JSON text to a string the caller owns, keeping just enough state to place the commas.
 * Each key and value first passes through antesDeValor, which consults a stack with one flag per
 * open object or list, plus a flag left by the last key. Opening pushes onto that stack and
 * closing pops it, so the caller has to nest calls properly and follow each key with one value.
 * The field shorthands are built from those same calls.
 */
#include "net/escritor_json.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace zuna {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The escapes nlohmann's compact dump writes for a character below 0x80; none
// for one written as it is.
inline const char *escape(char16_t c) {
    switch (c) {
    case u'"': return "\\\"";
    case u'\\': return "\\\\";
    case u'\b': return "\\b";
    case u'\t': return "\\t";
    case u'\n': return "\\n";
    case u'\f': return "\\f";
    case u'\r': return "\\r";
    default: return nullptr;
    }
}

} // namespace

// For {"a":1,"b":2}, key "a" finds the level's flag false and sets it, value 1 only clears
// depoisDeChave_, and key "b" finds the flag true and writes the comma. At the top level the stack
// is empty and no separator is written.
void EscritorJson::antesDeValor() {
    if (depoisDeChave_) {
        depoisDeChave_ = false;
        return;
    }
    if (!comValor_.empty()) {
        if (comValor_.back()) {
            s_.push_back(',');
        }
        comValor_.back() = true;
    }
}

void EscritorJson::abrir(char sinal) {
    antesDeValor();
    s_.push_back(sinal);
    comValor_.push_back(false);
}

void EscritorJson::fechar(char sinal) {
    // Uncovers the parent's flag, which abrir already set through antesDeValor. Needs a matching
    // abrir, since popping an empty vector is undefined.
    comValor_.pop_back();
    s_.push_back(sinal);
}

void EscritorJson::abrirObjeto() { abrir('{'); }
void EscritorJson::fecharObjeto() { fechar('}'); }
void EscritorJson::abrirLista() { abrir('['); }
void EscritorJson::fecharLista() { fechar(']'); }

void EscritorJson::chave(std::string_view chave) {
    antesDeValor();
    s_.push_back('"');
    s_.append(chave);
    s_.append("\":", 2);
    depoisDeChave_ = true;
}

void EscritorJson::texto(QStringView texto) {
    antesDeValor();
    s_.push_back('"');
    escapar(texto);
    s_.push_back('"');
}

void EscritorJson::texto(QStringView a, QStringView b) {
    antesDeValor();
    s_.push_back('"');
    escapar(a);
    escapar(b);
    s_.push_back('"');
}

void EscritorJson::escapar(QStringView texto) {
    const char16_t *p = texto.utf16();
    const qsizetype n = texto.size();
    // Written through a pointer into room made for the longest outcome (an
    // escape takes six bytes per character), then cut to what was written.
    const std::size_t antes = s_.size();
    s_.resize(antes + std::size_t(n) * 6);
    char *o = s_.data() + antes;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            if (c >= 0x20 && c != u'"' && c != u'\\') {
                *o++ = char(c);
            } else if (const char *e = escape(c)) {
                *o++ = e[0];
                *o++ = e[1];
            } else {
                *o++ = '\\';
                *o++ = 'u';
                *o++ = '0';
                *o++ = '0';
                *o++ = kHex[c >> 4];
                *o++ = kHex[c & 0xF];
            }
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A high surrogate counts only with a low one right after it, and i + 1 < n keeps that
            // look ahead inside the text.
            if (c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600,
                // written as F0 9F 98 80.
                const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(p[i + 1]) - 0xDC00);
                *o++ = char(0xF0 | (cp >> 18));
                *o++ = char(0x80 | ((cp >> 12) & 0x3F));
                *o++ = char(0x80 | ((cp >> 6) & 0x3F));
                *o++ = char(0x80 | (cp & 0x3F));
                // The low half was used up here; visiting it again would add a stray "?".
                ++i;
            } else {
                *o++ = '?';
            }
        } else {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    s_.resize(std::size_t(o - s_.data()));
}

void EscritorJson::textoUtf8(std::string_view texto) {
    antesDeValor();
    s_.push_back('"');
    for (const char ch : texto) {
        // Unsigned, because the bytes of a multi-byte UTF-8 character would be negative in a
        // signed char and fail the c >= 0x20 test instead of being copied unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != '"' && c != '\\') {
            s_.push_back(ch);
        } else if (const char *e = escape(c)) {
            s_.append(e);
        } else {
            const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            s_.append(u, sizeof u);
        }
    }
    s_.push_back('"');
}

void EscritorJson::inteiro(std::int64_t n) {
    antesDeValor();
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars has room for any
    // n.
    std::array<char, 24> b{};
    const auto r = std::to_chars(b.data(), b.data() + b.size(), n);
    s_.append(b.data(), std::size_t(r.ptr - b.data()));
}

void EscritorJson::real(double x) {
    antesDeValor();
    // JSON has no notation for NaN or infinity, and the conversion below takes finite values only.
    if (!std::isfinite(x)) {
        s_.append("null", 4);
        return;
    }
    // nlohmann's own conversion: the same digits its dump writes.
    std::array<char, 64> b{};
    const char *fim = nlohmann::detail::to_chars(b.data(), b.data() + b.size(), x);
    s_.append(b.data(), std::size_t(fim - b.data()));
}

void EscritorJson::booleano(bool b) {
    antesDeValor();
    s_.append(b ? "true" : "false");
}

void EscritorJson::nulo() {
    antesDeValor();
    s_.append("null", 4);
}

// The text is appended unchecked, so it must hold exactly one complete value.
void EscritorJson::valorBruto(std::string_view json) {
    antesDeValor();
    s_.append(json);
}

void EscritorJson::campoOuNulo(std::string_view k, const std::optional<QString> &v) {
    chave(k);
    if (v) {
        texto(*v);
    } else {
        nulo();
    }
}

void EscritorJson::campoTextos(std::string_view k, const QStringList &l) {
    chave(k);
    abrirLista();
    for (const QString &s : l) {
        texto(s);
    }
    fecharLista();
}

void EscritorJson::campoInteiros(std::string_view k, const QList<qint64> &l) {
    chave(k);
    abrirLista();
    for (const qint64 n : l) {
        inteiro(n);
    }
    fecharLista();
}

} // namespace zuna
