// Reading a function's input strictly: a body goes through the depth-capped
// JSON reader and must be an object; each field must have its type and fit its
// length, else the call is refused with 400 `pedido_invalido` naming the field.
#pragma once

#include "servico_conta/contexto_conta.h"

#include <QByteArray>
#include <QString>
#include <QUrlQuery>
#include <optional>

namespace zuna::conta {

// The body as a JSON object; 400 `json_invalido` for anything else (not JSON,
// nested too deeply, not an object, not UTF-8).
Json lerCorpoJson(const QByteArray &corpo);

class LeitorCampos {
public:
    // `prefixo` names the object in refusals ("itens[2].").
    explicit LeitorCampos(const Json &objeto, QString prefixo = {});

    // A required, non-empty text of at most `maximo` characters.
    QString texto(const char *chave, qsizetype maximo) const;
    // Absent or null: none; present, a text of at most `maximo` characters.
    std::optional<QString> textoOpcional(const char *chave, qsizetype maximo) const;
    qint64 inteiro(const char *chave) const;
    std::optional<qint64> inteiroOpcional(const char *chave) const;
    // Absent or null: the default; present, a boolean.
    bool booleano(const char *chave, bool predefinido) const;
    // A required array.
    const Json &lista(const char *chave) const;
    bool tem(const char *chave) const;

private:
    const Json *valor(const char *chave) const;
    ErroFuncao erro(const char *chave) const;

    const Json &objeto_;
    QString prefixo_;
};

// A required, non-empty query value of at most `maximo` characters.
QString textoConsulta(const QUrlQuery &consulta, const char *chave, qsizetype maximo);
std::optional<QString> textoConsultaOpcional(const QUrlQuery &consulta, const char *chave, qsizetype maximo);
// A decimal integer of the query (an optional sign, digits only).
qint64 inteiroConsulta(const QUrlQuery &consulta, const char *chave);
std::optional<qint64> inteiroConsultaOpcional(const QUrlQuery &consulta, const char *chave);

// The longest device id taken (the program's are about 50 characters).
inline constexpr qsizetype maximoIdAparelho = 200;

} // namespace zuna::conta
