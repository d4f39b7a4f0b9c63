/*
 * Builds, compares and converts source records, and picks the client that serves one. Account JSON
 * enters through `FonteDaConta::deJson`, which checks the id and shortens the name, then
 * `converterFontesDaConta` turns the result into the `Fonte` form. `fontesMudaram` tells whether
 * two lists differ by comparing sets of `chaveComparacao` texts. The presence of `m3uUrl` decides
 * the kind of client in `criarClienteFonte`.
 */
#include "sources/fonte.h"

#include "platform/endereco_servico.h"
#include "sources/m3u/cliente_m3u.h"
#include "sources/xtream/cliente_xtream.h"

#include <QSet>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace zuna {

QString Fonte::chaveComparacao() const {
    // Blanks are trimmed again after the slashes go, so "Painel /" and "painel" give the same key.
    const QString h = semBarrasFinais(host.trimmed().toLower());
    return QStringList{id, h.trimmed(), username, password, m3uUrl.value_or(QString())}.join(
        QLatin1Char('\n'));
}

bool fontesMudaram(const QList<Fonte> &antes, const QList<Fonte> &depois) {
    // Being sets, they also ignore repeats: [A, A] against [A] is no change.
    QSet<QString> a;
    QSet<QString> b;
    for (const Fonte &f : antes) {
        a.insert(f.chaveComparacao());
    }
    for (const Fonte &f : depois) {
        b.insert(f.chaveComparacao());
    }
    return a != b;
}

// `passwordEmFalta` is not written, so a record read back with `deJson` has it false.
JsonCatalogo Fonte::paraJson() const {
    JsonCatalogo j = JsonCatalogo::object();
    j["id"] = json::texto(id);
    j["nome"] = json::texto(nome);
    j["host"] = json::texto(host);
    j["username"] = json::texto(username);
    j["password"] = json::texto(password);
    if (m3uUrl) {
        j["m3u_url"] = json::texto(*m3uUrl);
    }
    return j;
}

Fonte Fonte::deJson(const JsonCatalogo &j) {
    json::objeto(j, "fonte");
    Fonte f;
    f.id = json::lerTexto(j, "id");
    f.nome = json::lerTextoOu(j, "nome", QStringLiteral("Fonte"));
    f.host = json::lerTexto(j, "host");
    f.username = json::lerTexto(j, "username");
    f.password = json::lerTexto(j, "password");
    f.m3uUrl = json::lerTextoOpcional(j, "m3u_url");
    return f;
}

bool idFonteValido(const QString &id) {
    if (id.isEmpty() || id.size() > comprimentoMaximoIdFonte) {
        return false;
    }
    // Explicit ASCII ranges: `QChar::isLetter` would also let in letters such as "é".
    return std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' ||
               u == u'_' || u == u'.';
    });
}

FonteDaConta FonteDaConta::deJson(const JsonCatalogo &j) {
    json::objeto(j, "fonte da conta");
    FonteDaConta f;
    f.id = json::lerTexto(j, "id");
    if (!idFonteValido(f.id)) {
        // The message gives the length only, not the refused id itself.
        throw ErroFormatoCatalogo(QStringLiteral("id: identificador de fonte recusado (%1 caracteres)")
                                      .arg(f.id.size()));
    }
    f.nome = json::cortarParaEcra(json::lerTextoOu(j, "nome", QStringLiteral("Fonte")), json::maximoTextoCurto);
    f.servidor = json::lerTextoOu(j, "xtream_servidor", QString());
    f.utilizador = json::lerTextoOu(j, "xtream_utilizador", QString());
    f.password = json::lerTextoOu(j, "xtream_password", QString());
    f.ligada = json::lerBooleanoOu(j, "ligada", true);
    f.doProvider = json::lerBooleanoOu(j, "do_provider", false);
    // An address sent with another `tipo` is ignored, so `m3uUrl` stays absent and the source is
    // treated as a panel.
    const auto tipo = j.find("tipo");
    if (tipo != j.end() && tipo->is_string() && json::paraQString(*tipo) == QLatin1String("m3u")) {
        f.m3uUrl = json::lerTextoOpcional(j, "m3u_url");
    }
    return f;
}

QList<Fonte> converterFontesDaConta(const QList<FonteDaConta> &fontes) {
    QList<Fonte> r;
    r.reserve(fontes.size());
    for (const FonteDaConta &f : fontes) {
        // Filled by position, so the order must follow the fields of `Fonte`; the last value is
        // `passwordEmFalta`.
        r.push_back(Fonte{f.id, f.nome, f.servidor, f.utilizador, f.password, f.m3uUrl, false});
    }
    return r;
}

std::unique_ptr<ClienteFonte> criarClienteFonte(const std::optional<QString> &m3uUrl, const QString &servidor,
                                                const QString &utilizador, const QString &password) {
    if (m3uUrl) {
        return std::make_unique<ClienteM3u>(*m3uUrl);
    }
    return std::make_unique<ClienteXtream>(servidor, utilizador, password);
}

} // namespace zuna
