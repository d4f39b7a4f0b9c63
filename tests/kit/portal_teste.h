// The account service's web portal driven as a browser would drive it, without
// a browser: cookies kept between requests, each form sent with the CSRF token
// of the page it came from, redirects seen (not followed). The steps a test
// builds on (create the owner, sign in, link a device, add a list) fail with
// std::runtime_error when the portal does not do them.
#pragma once

#include "cliente_http_teste.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace zuna::teste {

class PortalTeste {
public:
    using Campos = QList<QPair<QString, QString>>;

    // The service's address, "http://127.0.0.1:<port>".
    explicit PortalTeste(QString endereco);

    RespostaHttpTeste get(const QString &caminho, const Cabecalhos &extra = {});
    // A form, with the token of the last page unless `comCsrf` is false.
    RespostaHttpTeste post(const QString &caminho, const Campos &campos, bool comCsrf = true);
    // The token of the last page that had a form; empty when none.
    const QString &csrf() const { return csrf_; }
    const QHash<QByteArray, QByteArray> &cookies() const { return cookies_; }

    void criarDono(const QString &login, const QString &senha);
    void entrar(const QString &login, const QString &senha);
    // Links the device showing `codigo` to the signed-in account.
    void ligar(const QString &codigo);
    // Adds a list through the lists page; its id (the newest list's).
    QString adicionarPainel(const QString &nome, const QString &servidor, const QString &utilizador,
                            const QString &senha, bool doProvider = false);
    QString adicionarM3u(const QString &nome, const QString &endereco, const QString &guia = {});

    // The ids of the lists the lists page shows, in order.
    QStringList idsDasListas();

private:
    void guardar(const RespostaHttpTeste &r);
    QString endereco_;
    QHash<QByteArray, QByteArray> cookies_;
    QString csrf_;
};

} // namespace zuna::teste
