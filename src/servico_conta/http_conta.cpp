/*
 * Looks things up in a request already taken apart, and builds replies. Headers are a plain list
 * searched from the start on each call, and an absent name gives the same empty result as an empty
 * value. The reply builders return a fresh object by value, so a caller can still add headers
 * before it is sent.
 */
#include "servico_conta/http_conta.h"

#include <QUrl>
#include <nlohmann/json.hpp>

namespace zuna::conta {

QByteArray PedidoHttpConta::cabecalho(const QByteArray &nome) const {
    for (const auto &[chave, valor] : cabecalhos) {
        if (chave.compare(nome, Qt::CaseInsensitive) == 0) {
            return valor;
        }
    }
    return {};
}

// Looks through all Cookie headers, not just the first. Header names ignore case, cookie names do
// not.
QByteArray PedidoHttpConta::cookie(const QByteArray &nome) const {
    for (const auto &[chave, valor] : cabecalhos) {
        if (chave.compare("Cookie", Qt::CaseInsensitive) != 0) {
            continue;
        }
        for (const QByteArray &parte : valor.split(';')) {
            const QByteArray p = parte.trimmed();
            const qsizetype igual = p.indexOf('=');
            // Only the first "=" splits a piece: "b=x=y" gives "x=y" for b. Pieces with no "=" or
            // no name before it are skipped.
            if (igual > 0 && p.left(igual) == nome) {
                return p.mid(igual + 1);
            }
        }
    }
    return {};
}

QString PedidoHttpConta::valorConsulta(const QString &chave) const {
    return consulta.queryItemValue(chave, QUrl::FullyDecoded);
}

// Bytes that are not UTF-8 become the replacement character; with the default handler `dump` would
// throw instead of giving a reply.
RespostaHttpConta RespostaHttpConta::json(const Json &valor, int estado) {
    RespostaHttpConta r;
    r.estado = estado;
    r.tipo = "application/json; charset=utf-8";
    r.corpo = QByteArray::fromStdString(valor.dump(-1, ' ', false, Json::error_handler_t::replace));
    return r;
}

RespostaHttpConta RespostaHttpConta::textoJson(QByteArray texto, int estado) {
    RespostaHttpConta r;
    r.estado = estado;
    r.tipo = "application/json; charset=utf-8";
    r.corpo = std::move(texto);
    return r;
}

RespostaHttpConta RespostaHttpConta::html(const QByteArray &pagina, int estado) {
    RespostaHttpConta r;
    r.estado = estado;
    r.tipo = "text/html; charset=utf-8";
    r.corpo = pagina;
    return r;
}

RespostaHttpConta RespostaHttpConta::redirecionar(const QString &destino) {
    RespostaHttpConta r;
    r.estado = 303;
    r.cabecalhos.append(qMakePair(QByteArray("Location"), QUrl(destino).toEncoded()));
    return r;
}

RespostaHttpConta RespostaHttpConta::vazia(int estado) {
    RespostaHttpConta r;
    r.estado = estado;
    return r;
}

// A status not listed still gets a phrase, "Status", so the result is never empty.
QByteArray frase(int estado) {
    switch (estado) {
    case 200: return "OK";
    case 204: return "No Content";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace zuna::conta
