// What every function of the account service works with: the database, the
// clock, the sealing of secrets, the attempt limits; and the refusal that a
// function throws to answer with an error code.
#pragma once

#include "servico_conta/http_conta.h"

#include <QHostAddress>
#include <QString>
#include <QUrlQuery>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

namespace zuna {
class ProtecaoDados;
class Relogio;
} // namespace zuna

namespace zuna::conta {

class BaseDadosConta;
class LimitadorTentativas;
class FicheirosServico;

// A refusal: the status and the error code the client reads, with any extra
// keys of the reply (`device_limit` for `device_limit_reached`, `campo` for a
// field of the wrong type).
class ErroFuncao : public std::exception {
public:
    ErroFuncao(int estado, QString codigo, Json extra = Json::object())
        : estado_(estado), codigo_(std::move(codigo)), extra_(std::move(extra)), texto_(codigo_.toStdString()) {}
    int estado() const { return estado_; }
    const QString &codigo() const { return codigo_; }
    // {"error": code} and the extra keys.
    Json corpo() const;
    const char *what() const noexcept override { return texto_.c_str(); }

private:
    int estado_;
    QString codigo_;
    Json extra_;
    std::string texto_;
};

// A field of the request that is missing or of the wrong type.
ErroFuncao campoInvalido(const QString &campo);

struct LimitesConta {
    // Device limit of a new account.
    int limiteAparelhosInicial = 5;
    int limiteAparelhosMaximo = 50;
    // Pairing codes: validity when the device names none, and the range taken.
    int validadeCodigoSegundos = 90;
    int validadeCodigoMinima = 30;
    int validadeCodigoMaxima = 600;
    // How long a previewed code stays held for the account that previewed it.
    int reservaSegundos = 120;
    // How long another device's profile in use counts after its last word.
    qint64 presencaMs = 180'000;
    // Sync sections an account may hold, and the size of one.
    int maximoItensConta = 600;
    qsizetype maximoConteudo = 2 * 1024 * 1024;
    // Shared title index: rows per upload and per account a day.
    int maximoLinhasEnvio = 2000;
    qint64 maximoLinhasDia = 50'000;
    // Lists, messages of one account.
    int maximoListas = 50;
    int maximoMensagens = 50;
};

struct ContextoConta {
    BaseDadosConta &bd;
    const Relogio &relogio;
    const ProtecaoDados &selagem;
    LimitadorTentativas &tentativasCodigo;
    LimitadorTentativas &tentativasSenha;
    LimitadorTentativas &aparelhosNovos;
    const FicheirosServico &ficheiros;
    const LimitesConta &limites;
    // Who asks (for the attempt limits).
    QHostAddress origem;

    qint64 agoraMs() const;
    QString chaveOrigem(const char *tipo) const;
};

// The query and the body of one function call.
struct EntradaFuncao {
    QUrlQuery consulta;
    // The body object (empty object for a GET).
    Json corpo = Json::object();
};

struct RespostaFuncao {
    int estado = 200;
    Json corpo = Json::object();
    // The body already written as JSON text (EscritorJson); when set, `corpo` is unused.
    QByteArray corpoJson;
};

// A JSON text, or null.
Json jsonOuNulo(const std::optional<QString> &texto);

// UTC ISO-8601 with milliseconds and "Z".
QString instanteIso(qint64 ms);
// An ISO-8601 date-time with a zone ("Z" or an offset); none when it does not read.
std::optional<qint64> lerInstante(const QString &texto);

// A random text of `n` characters from an alphabet without look-alikes (no 0/O, 1/I/L).
QString textoAleatorio(int n);
// 32 random bytes, URL-safe base64 (a session token).
QString fichaAleatoria();
// The SHA-256 digest of a text, in hex: how device ids and tokens are kept.
QString resumo(const QString &texto);

} // namespace zuna::conta
