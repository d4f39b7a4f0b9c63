// One HTTP exchange of the account service, as its functions and portal pages
// see it: the request (with the address it came from) and the reply.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <nlohmann/json_fwd.hpp>

namespace zuna::conta {

using Json = nlohmann::ordered_json;
using ListaCabecalhos = QList<QPair<QByteArray, QByteArray>>;

struct PedidoHttpConta {
    QByteArray metodo;
    // Decoded path, without the query.
    QString caminho;
    QUrlQuery consulta;
    ListaCabecalhos cabecalhos;
    QByteArray corpo;
    // The client's address (the one a trusted reverse proxy names, behind one).
    QHostAddress origem;
    // The client reached the service over https (through a trusted reverse proxy).
    bool https = false;

    // The first header of that name (case-insensitive); empty when absent.
    QByteArray cabecalho(const QByteArray &nome) const;
    // The value of a cookie; empty when absent.
    QByteArray cookie(const QByteArray &nome) const;
    // A query value, fully decoded; empty when absent.
    QString valorConsulta(const QString &chave) const;
};

struct RespostaHttpConta {
    int estado = 200;
    QByteArray tipo;
    QByteArray corpo;
    ListaCabecalhos cabecalhos;

    static RespostaHttpConta json(const Json &valor, int estado = 200);
    // A body that is already JSON text.
    static RespostaHttpConta textoJson(QByteArray texto, int estado = 200);
    static RespostaHttpConta html(const QByteArray &pagina, int estado = 200);
    // 303 to a path of this service: the browser asks for it with GET.
    static RespostaHttpConta redirecionar(const QString &destino);
    static RespostaHttpConta vazia(int estado);
};

// The reason phrase of a status ("Not Found").
QByteArray frase(int estado);

} // namespace zuna::conta
