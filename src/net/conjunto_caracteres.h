// Which character set a reply body is in, from its Content-Type, and decoding
// with it: strict, where a body that is not valid in its charset is an error,
// or with every invalid sequence replaced, for readers that keep the rest.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>
#include <string>

namespace zuna {

enum class ConjuntoCaracteres { utf8, latin1, ascii };

class ErroDescodificacao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The charset of a name (any letter case); none for names outside the table.
std::optional<ConjuntoCaracteres> conjuntoPorNome(const QString &nome);
// A name of the table, or none, unknown and absent names being Latin-1.
ConjuntoCaracteres conjuntoPorNomeOuLatin1(const std::optional<QString> &nome);
// The `charset` parameter of a Content-Type value, quotes removed; none without one.
std::optional<QString> parametroCharset(const QByteArray &tipoConteudo);
// The charset a body is read with: the charset parameter when the table knows
// it; else UTF-8 for "application/json"; else Latin-1.
ConjuntoCaracteres conjuntoDoTipoConteudo(const QByteArray &tipoConteudo);

// Strict decoding; throws `ErroDescodificacao` on an invalid UTF-8 sequence or
// a byte above 127 under ASCII.
QString descodificarEstrito(const QByteArray &corpo, ConjuntoCaracteres conjunto);
// The same text as UTF-8 bytes, for the JSON parser; same errors.
std::string paraUtf8Estrito(const QByteArray &corpo, ConjuntoCaracteres conjunto);
// As UTF-8 bytes too, for readers that keep what can be read: every invalid
// UTF-8 sequence, and every byte above 127 under ASCII, becomes U+FFFD.
// `substituidos`, when given, tells whether any was.
std::string paraUtf8Substituindo(const QByteArray &corpo, ConjuntoCaracteres conjunto,
                                 bool *substituidos = nullptr);

} // namespace zuna
