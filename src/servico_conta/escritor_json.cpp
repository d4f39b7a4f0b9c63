#include "servico_conta/escritor_json.h"

#include <stdexcept>
#include <utility>

namespace zuna::conta {

namespace {

// Bytes that a JSON string must escape: the quote, the backslash and the
// controls. Everything else (UTF-8 included, which QString always yields
// well-formed) goes through as it is.
constexpr bool precisaEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

} // namespace

void EscritorJson::antesDeValor() {
    if (depoisDeChave_) {
        depoisDeChave_ = false;
        return;
    }
    if (nivel_ == 0) {
        return;
    }
    const std::uint64_t bit = std::uint64_t{1} << (nivel_ - 1);
    if (cheios_ & bit) {
        saida_ += ',';
    }
    cheios_ |= bit;
}

void EscritorJson::abrir(char c) {
    antesDeValor();
    if (nivel_ >= 64) {
        throw std::logic_error("EscritorJson: aninhado em demasia");
    }
    saida_ += c;
    ++nivel_;
    cheios_ &= ~(std::uint64_t{1} << (nivel_ - 1));
}

void EscritorJson::fechar(char c) {
    if (nivel_ == 0) {
        throw std::logic_error("EscritorJson: nada aberto");
    }
    --nivel_;
    saida_ += c;
}

void EscritorJson::chave(std::string_view nome) {
    antesDeValor();
    saida_ += '"';
    escapar(nome.data(), static_cast<qsizetype>(nome.size()));
    saida_ += "\":";
    depoisDeChave_ = true;
}

void EscritorJson::texto(const QString &valor) {
    antesDeValor();
    const QByteArray utf8 = valor.toUtf8();
    saida_ += '"';
    escapar(utf8.constData(), utf8.size());
    saida_ += '"';
}

void EscritorJson::texto(const std::optional<QString> &valor) {
    if (valor) {
        texto(*valor);
    } else {
        nulo();
    }
}

void EscritorJson::inteiro(qint64 valor) {
    antesDeValor();
    saida_ += QByteArray::number(valor);
}

void EscritorJson::booleano(bool valor) {
    antesDeValor();
    saida_ += valor ? "true" : "false";
}

void EscritorJson::nulo() {
    antesDeValor();
    saida_ += "null";
}

QByteArray EscritorJson::tirar() {
    cheios_ = 0;
    nivel_ = 0;
    depoisDeChave_ = false;
    return std::exchange(saida_, QByteArray());
}

void EscritorJson::escapar(const char *dados, qsizetype n) {
    static constexpr char hex[] = "0123456789abcdef";
    // Room for the worst case (every byte a six-byte escape), written through
    // a pointer and cut back to what was written: one size change per text
    // instead of one append per escape.
    const qsizetype antes = saida_.size();
    saida_.resize(antes + 6 * n);
    char *o = saida_.data() + antes;
    for (const char *p = dados, *const fim = dados + n; p != fim; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (!precisaEscape(c)) {
            *o++ = static_cast<char>(c);
            continue;
        }
        *o++ = '\\';
        switch (c) {
        case '"': *o++ = '"'; break;
        case '\\': *o++ = '\\'; break;
        case '\b': *o++ = 'b'; break;
        case '\f': *o++ = 'f'; break;
        case '\n': *o++ = 'n'; break;
        case '\r': *o++ = 'r'; break;
        case '\t': *o++ = 't'; break;
        default:
            *o++ = 'u';
            *o++ = '0';
            *o++ = '0';
            *o++ = hex[c >> 4];
            *o++ = hex[c & 0xF];
        }
    }
    saida_.truncate(o - saida_.constData());
}

} // namespace zuna::conta
