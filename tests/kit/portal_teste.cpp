/*
 * Walks the portal over plain HTTP and keeps what a session needs between calls: the cookies and
 * the last CSRF token. Both get and post send the cookies and hand their reply to guardar, which
 * updates that state for the next request. The steps that submit a form load a page first, because
 * the token that post sends comes from there, and then throw unless the reply is the expected one.
 */
#include "portal_teste.h"

#include <QRegularExpression>
#include <QUrl>
#include <stdexcept>

namespace zuna::teste {

namespace {

[[noreturn]] void falhar(const char *passo, const RespostaHttpTeste &r) {
    // The message holds the step, the status and at most the first 600 bytes of the body, so a
    // test log shows what the portal answered.
    throw std::runtime_error(std::string("portal: ") + passo + " falhou (" + std::to_string(r.estado) + "): " +
                             r.corpo.left(600).toStdString());
}

void exigirRedirecao(const char *passo, const RespostaHttpTeste &r) {
    // A form that comes back as a page with status 200 fails here too: 303 is the one status taken
    // as success.
    if (r.estado != 303) {
        falhar(passo, r);
    }
}

} // namespace

PortalTeste::PortalTeste(QString endereco) : endereco_(std::move(endereco)) {
}

void PortalTeste::guardar(const RespostaHttpTeste &r) {
    for (const QByteArray &cookie : r.todosCabecalhos("Set-Cookie")) {
        // Only the part before the first semicolon is kept, and it is split at its first equals
        // sign: "sid=abc=; Path=/" gives the name "sid" and the value "abc=". A pair with no name
        // or no equals sign is skipped.
        const QByteArray par = cookie.split(';').constFirst().trimmed();
        const qsizetype igual = par.indexOf('=');
        if (igual <= 0) {
            continue;
        }
        const QByteArray nome = par.left(igual);
        const QByteArray valor = par.mid(igual + 1);
        // An empty value or Max-Age=0 is how a server drops a cookie, so the entry goes and later
        // requests no longer send it.
        if (valor.isEmpty() || cookie.contains("Max-Age=0")) {
            cookies_.remove(nome);
        } else {
            cookies_.insert(nome, valor);
        }
    }
    static const QRegularExpression token(QStringLiteral("name=\"csrf\" value=\"([^\"]+)\""));
    const auto m = token.match(QString::fromUtf8(r.corpo));
    // A reply without the field, such as a bare redirect, keeps the token of the page before.
    if (m.hasMatch()) {
        csrf_ = m.captured(1);
    }
}

RespostaHttpTeste PortalTeste::get(const QString &caminho, const Cabecalhos &extra) {
    Cabecalhos cabecalhos = extra;
    if (!cookies_.isEmpty()) {
        QByteArrayList partes;
        for (auto it = cookies_.cbegin(); it != cookies_.cend(); ++it) {
            partes << it.key() + '=' + it.value();
        }
        cabecalhos.append({"Cookie", partes.join("; ")});
    }
    const RespostaHttpTeste r = pedirHttp("GET", QUrl(endereco_ + caminho), {}, cabecalhos);
    guardar(r);
    return r;
}

RespostaHttpTeste PortalTeste::post(const QString &caminho, const Campos &campos, bool comCsrf) {
    QByteArray corpo;
    Campos todos = campos;
    if (comCsrf) {
        todos.prepend({QStringLiteral("csrf"), csrf_});
    }
    for (const auto &[nome, valor] : todos) {
        if (!corpo.isEmpty()) {
            corpo += '&';
        }
        // Name and value are encoded apart, so an ampersand or equals sign inside a password
        // cannot split the pair: "a&b" travels as "a%26b".
        corpo += QUrl::toPercentEncoding(nome) + '=' + QUrl::toPercentEncoding(valor);
    }
    Cabecalhos cabecalhos{{"Content-Type", "application/x-www-form-urlencoded"}};
    if (!cookies_.isEmpty()) {
        QByteArrayList partes;
        for (auto it = cookies_.cbegin(); it != cookies_.cend(); ++it) {
            partes << it.key() + '=' + it.value();
        }
        cabecalhos.append({"Cookie", partes.join("; ")});
    }
    const RespostaHttpTeste r = pedirHttp("POST", QUrl(endereco_ + caminho), corpo, cabecalhos);
    guardar(r);
    return r;
}

// The login page supplies the token although the form goes to another path; the password is sent
// twice to fill the repeat field as well.
void PortalTeste::criarDono(const QString &login, const QString &senha) {
    get(QStringLiteral("/account/login"));
    exigirRedirecao("criar o dono", post(QStringLiteral("/account/create"), {{QStringLiteral("login"), login},
                                                                            {QStringLiteral("senha"), senha},
                                                                            {QStringLiteral("senha2"), senha}}));
}

void PortalTeste::entrar(const QString &login, const QString &senha) {
    get(QStringLiteral("/account/login"));
    exigirRedirecao("entrar",
                    post(QStringLiteral("/account/login"), {{QStringLiteral("login"), login}, {QStringLiteral("senha"), senha}}));
}

void PortalTeste::ligar(const QString &codigo) {
    get(QStringLiteral("/account/link"));
    const auto r = post(QStringLiteral("/account/link"), {{QStringLiteral("code"), codigo}});
    // A 303 alone is not enough here: the target must also carry feito=ligado before the device
    // counts as linked.
    if (r.estado != 303 || !r.cabecalho("Location").contains("feito=ligado")) {
        falhar("ligar o aparelho", r);
    }
}

QStringList PortalTeste::idsDasListas() {
    const auto r = get(QStringLiteral("/account/lists"));
    if (r.estado != 200) {
        falhar("ler as listas", r);
    }
    static const QRegularExpression edicao(QStringLiteral("/account/lists/edit\\?id=([A-Za-z0-9._-]+)"));
    QStringList ids;
    for (auto it = edicao.globalMatch(QString::fromUtf8(r.corpo)); it.hasNext();) {
        ids << it.next().captured(1);
    }
    return ids;
}

QString PortalTeste::adicionarPainel(const QString &nome, const QString &servidor, const QString &utilizador,
                                     const QString &senha, bool doProvider) {
    // Reading the page beforehand does two jobs: it gives the count to compare with and picks up
    // the page's token for the post below.
    const QStringList antes = idsDasListas();
    Campos campos{{QStringLiteral("tipo"), QStringLiteral("xtream")},
                  {QStringLiteral("nome"), nome},
                  {QStringLiteral("servidor"), servidor},
                  {QStringLiteral("utilizador"), utilizador},
                  {QStringLiteral("senha"), senha}};
    if (doProvider) {
        campos.append({QStringLiteral("do_provider"), QStringLiteral("1")});
    }
    exigirRedirecao("adicionar o painel", post(QStringLiteral("/account/lists/add"), campos));
    const QStringList depois = idsDasListas();
    // The redirect does not prove that the list was stored, so exactly one more id must show: two
    // before means three after. The last id is then taken as the new one, which relies on the page
    // listing the newest last.
    if (depois.size() != antes.size() + 1) {
        throw std::runtime_error("portal: o painel adicionado não aparece nas listas");
    }
    return depois.constLast();
}

QString PortalTeste::adicionarM3u(const QString &nome, const QString &endereco, const QString &guia) {
    const QStringList antes = idsDasListas();
    exigirRedirecao("adicionar a lista M3U", post(QStringLiteral("/account/lists/add"),
                                                  {{QStringLiteral("tipo"), QStringLiteral("m3u")},
                                                   {QStringLiteral("nome"), nome},
                                                   {QStringLiteral("m3u"), endereco},
                                                   {QStringLiteral("guia"), guia}}));
    const QStringList depois = idsDasListas();
    if (depois.size() != antes.size() + 1) {
        throw std::runtime_error("portal: a lista M3U adicionada não aparece nas listas");
    }
    return depois.constLast();
}

} // namespace zuna::teste
