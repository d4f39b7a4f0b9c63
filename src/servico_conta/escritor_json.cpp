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
    const char *inicio = dados;
    const char *const fim = dados + n;
    for (const char *p = dados; p != fim; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (!precisaEscape(c)) {
            continue;
        }
        // Runs of plain bytes go in whole; an escape is two or six bytes.
        saida_.append(inicio, p - inicio);
        inicio = p + 1;
        char e[6] = {'\\', 0, '0', '0', 0, 0};
        qsizetype tamanho = 2;
        switch (c) {
        case '"': e[1] = '"'; break;
        case '\\': e[1] = '\\'; break;
        case '\b': e[1] = 'b'; break;
        case '\f': e[1] = 'f'; break;
        case '\n': e[1] = 'n'; break;
        case '\r': e[1] = 'r'; break;
        case '\t': e[1] = 't'; break;
        default:
            e[1] = 'u';
            e[4] = hex[c >> 4];
            e[5] = hex[c & 0xF];
            tamanho = 6;
        }
        saida_.append(e, tamanho);
    }
    saida_.append(inicio, fim - inicio);
}

} // namespace zuna::conta
