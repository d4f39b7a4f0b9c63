/*
 * Turns raw body bytes into UTF-8 or a `QString` according to a declared character set. The set
 * comes from a Content-Type's charset parameter, looked up by name in a fixed table, with Latin-1
 * as the fallback since every byte is valid in it. The decoders then take the chosen set: the
 * strict ones throw `ErroDescodificacao` on bytes the set doesn't allow, while the substituting
 * one puts U+FFFD in their place and reports it. No state is kept between calls.
 */
#include "net/conjunto_caracteres.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zuna {

namespace {

struct Nome {
    const char *nome;
    ConjuntoCaracteres conjunto;
};

// Names must be written in lower case: `conjuntoPorNome` lowers only the name it is given, so a
// row with a capital would never match. Keep the array size equal to the number of rows, as a
// larger one leaves entries with a null name.
constexpr std::array<Nome, 22> kNomes{{
    {"utf-8", ConjuntoCaracteres::utf8},
    {"csutf8", ConjuntoCaracteres::utf8},
    {"iso_8859-1:1987", ConjuntoCaracteres::latin1},
    {"iso-ir-100", ConjuntoCaracteres::latin1},
    {"iso_8859-1", ConjuntoCaracteres::latin1},
    {"iso-8859-1", ConjuntoCaracteres::latin1},
    {"latin1", ConjuntoCaracteres::latin1},
    {"l1", ConjuntoCaracteres::latin1},
    {"ibm819", ConjuntoCaracteres::latin1},
    {"cp819", ConjuntoCaracteres::latin1},
    {"csisolatin1", ConjuntoCaracteres::latin1},
    {"iso-ir-6", ConjuntoCaracteres::ascii},
    {"ansi_x3.4-1968", ConjuntoCaracteres::ascii},
    {"ansi_x3.4-1986", ConjuntoCaracteres::ascii},
    {"iso_646.irv:1991", ConjuntoCaracteres::ascii},
    {"iso646-us", ConjuntoCaracteres::ascii},
    {"us-ascii", ConjuntoCaracteres::ascii},
    {"us", ConjuntoCaracteres::ascii},
    {"ibm367", ConjuntoCaracteres::ascii},
    {"cp367", ConjuntoCaracteres::ascii},
    {"csascii", ConjuntoCaracteres::ascii},
    {"ascii", ConjuntoCaracteres::ascii},
}};

// Strict UTF-8 check (RFC 3629: no overlong forms, no surrogates, at most U+10FFFF).
bool utf8Valido(const unsigned char *p, qsizetype n) {
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int seguintes = 0;
        // Range allowed for the second byte alone; some lead bytes narrow it below, and later
        // bytes always take 80 to BF.
        unsigned char min = 0x80;
        unsigned char max = 0xBF;
        // C0 and C1 fall through to the refusal, because they could only start overlong forms of
        // ASCII.
        if (c >= 0xC2 && c <= 0xDF) {
            seguintes = 1;
        } else if (c == 0xE0) {
            seguintes = 2;
            // E0 followed by less than A0 would be an overlong form of a code point below U+0800.
            min = 0xA0;
        } else if (c == 0xED) {
            seguintes = 2;
            // ED followed by A0 or more would encode a surrogate, U+D800 to U+DFFF.
            max = 0x9F;
        } else if (c >= 0xE1 && c <= 0xEF) {
            seguintes = 2;
        } else if (c == 0xF0) {
            seguintes = 3;
            // F0 followed by less than 90 would be an overlong form of a code point below U+10000.
            min = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            seguintes = 3;
        } else if (c == 0xF4) {
            seguintes = 3;
            // F4 followed by 90 or more would pass U+10FFFF.
            max = 0x8F;
        } else {
            return false;
        }
        // Guards the reads below: with E2 82 at the end of a body, i + 2 equals n, so the cut
        // sequence is refused before a byte past the end is touched.
        if (i + seguintes >= n) {
            return false;
        }
        if (p[i + 1] < min || p[i + 1] > max) {
            return false;
        }
        for (int k = 2; k <= seguintes; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) {
                return false;
            }
        }
        i += seguintes + 1;
    }
    return true;
}

} // namespace

std::optional<ConjuntoCaracteres> conjuntoPorNome(const QString &nome) {
    const QString baixo = nome.toLower();
    for (const Nome &n : kNomes) {
        if (baixo == QLatin1String(n.nome)) {
            return n.conjunto;
        }
    }
    return std::nullopt;
}

ConjuntoCaracteres conjuntoPorNomeOuLatin1(const std::optional<QString> &nome) {
    if (!nome) {
        return ConjuntoCaracteres::latin1;
    }
    return conjuntoPorNome(*nome).value_or(ConjuntoCaracteres::latin1);
}

std::optional<QString> parametroCharset(const QByteArray &tipoConteudo) {
    const QList<QByteArray> partes = tipoConteudo.split(';');
    // Starts at 1 because part 0 is the media type. The first charset parameter wins.
    for (qsizetype i = 1; i < partes.size(); ++i) {
        const QByteArray parte = partes[i].trimmed();
        const qsizetype igual = parte.indexOf('=');
        if (igual < 0) {
            continue;
        }
        if (parte.left(igual).trimmed().toLower() != "charset") {
            continue;
        }
        QByteArray valor = parte.mid(igual + 1).trimmed();
        if (valor.size() >= 2 && valor.startsWith('"') && valor.endsWith('"')) {
            valor = valor.mid(1, valor.size() - 2);
        }
        // Drops quotes left unpaired. An empty value still returns an empty string, not none, so
        // callers see the parameter as present.
        valor.replace('"', QByteArray());
        return QString::fromLatin1(valor);
    }
    return std::nullopt;
}

ConjuntoCaracteres conjuntoDoTipoConteudo(const QByteArray &tipoConteudo) {
    if (const auto nome = parametroCharset(tipoConteudo)) {
        if (const auto conjunto = conjuntoPorNome(*nome)) {
            return *conjunto;
        }
        // A charset that is present but unknown gives Latin-1 even for JSON; the UTF-8 default
        // below applies only when no charset is given.
        return ConjuntoCaracteres::latin1;
    }
    if (tipoConteudo.trimmed().toLower().startsWith("application/json")) {
        return ConjuntoCaracteres::utf8;
    }
    return ConjuntoCaracteres::latin1;
}

std::string paraUtf8Estrito(const QByteArray &corpo, ConjuntoCaracteres conjunto) {
    const auto *p = reinterpret_cast<const unsigned char *>(corpo.constData());
    const qsizetype n = corpo.size();
    switch (conjunto) {
    case ConjuntoCaracteres::utf8:
        if (!utf8Valido(p, n)) {
            throw ErroDescodificacao("sequência UTF-8 inválida");
        }
        return std::string(corpo.constData(), static_cast<std::size_t>(n));
    case ConjuntoCaracteres::ascii:
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i] > 127) {
                throw ErroDescodificacao("byte fora de ASCII");
            }
        }
        return std::string(corpo.constData(), static_cast<std::size_t>(n));
    // Latin-1 is the one set whose bytes need converting, done below; it cannot fail.
    case ConjuntoCaracteres::latin1: break;
    }
    std::string texto;
    texto.reserve(static_cast<std::size_t>(n) + static_cast<std::size_t>(n) / 8);
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            texto.push_back(static_cast<char>(c));
        } else {
            // Latin-1 bytes equal their code points, so each high byte becomes two: E9 gives C3
            // (C0 | 3) and A9 (80 | 29).
            texto.push_back(static_cast<char>(0xC0 | (c >> 6)));
            texto.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return texto;
}

std::string paraUtf8Substituindo(const QByteArray &corpo, ConjuntoCaracteres conjunto, bool *substituidos) {
    if (substituidos) {
        *substituidos = false;
    }
    const auto *p = reinterpret_cast<const unsigned char *>(corpo.constData());
    const qsizetype n = corpo.size();
    // The whole body is checked first, so the strict conversion called here cannot throw.
    if (conjunto == ConjuntoCaracteres::latin1 ||
        (conjunto == ConjuntoCaracteres::utf8 && utf8Valido(p, n)) ||
        (conjunto == ConjuntoCaracteres::ascii && std::all_of(p, p + n, [](unsigned char c) { return c < 0x80; }))) {
        return paraUtf8Estrito(corpo, conjunto);
    }
    if (substituidos) {
        *substituidos = true;
    }
    if (conjunto == ConjuntoCaracteres::ascii) {
        std::string texto;
        texto.reserve(static_cast<std::size_t>(n));
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i] < 0x80) {
                texto.push_back(static_cast<char>(p[i]));
            } else {
                // U+FFFD in UTF-8, one for each offending byte: C3 A9 under ASCII yields two.
                texto += "\xEF\xBF\xBD";
            }
        }
        return texto;
    }
    // Qt's decoder puts one U+FFFD for each invalid sequence.
    const QByteArray reparado = QString::fromUtf8(corpo).toUtf8();
    return std::string(reparado.constData(), static_cast<std::size_t>(reparado.size()));
}

QString descodificarEstrito(const QByteArray &corpo, ConjuntoCaracteres conjunto) {
    switch (conjunto) {
    case ConjuntoCaracteres::latin1: return QString::fromLatin1(corpo);
    case ConjuntoCaracteres::ascii:
    case ConjuntoCaracteres::utf8: {
        // Checked by the strict conversion first, since `QString::fromUtf8` alone would replace
        // invalid bytes instead of failing.
        const std::string texto = paraUtf8Estrito(corpo, conjunto);
        return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
    }
    }
    return QString::fromLatin1(corpo);
}

} // namespace zuna
