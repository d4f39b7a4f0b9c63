#include "sources/conta/repositorio_fontes.h"

#include "net/json_externo.h"
#include "platform/armazem_preferencias.h"
#include "platform/diagnostico.h"
#include "platform/protecao_dados.h"

#include <QHash>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace zuna {

namespace {

using Json = nlohmann::ordered_json;

// The stored list, read as outside JSON (the file may have been altered);
// discarded when it is not JSON or nests too deeply.
Json lerGuardado(const QString &guardado) {
    try {
        return lerJsonExterno(guardado.toStdString());
    } catch (const ErroJsonExterno &) {
        return Json(Json::value_t::discarded);
    }
}

QString texto(const Json &v) {
    return QString::fromStdString(v.get<std::string>());
}

// A required text value, or a nullable optional one; anything else makes the list unreadable.
bool textoObrigatorio(const Json &o, const char *chave) {
    const auto it = o.find(chave);
    return it != o.end() && it->is_string();
}

bool textoOpcional(const Json &o, const char *chave) {
    const auto it = o.find(chave);
    return it == o.end() || it->is_null() || it->is_string();
}

struct Segredo {
    QString valor;
    bool perdido = false;
};

// Sealed values open with the process's key; a value without the sealed prefix
// was written before sealing existed and is taken as it stands.
Segredo abrirSegredo(const ProtecaoDados &protecao, const QString &guardado) {
    const QByteArray bytes = guardado.toUtf8();
    if (!ProtecaoDados::pareceSelado(bytes)) {
        return {guardado, false};
    }
    const auto aberto = protecao.abrir(bytes);
    if (!aberto) {
        return {QString(), true};
    }
    return {QString::fromUtf8(*aberto), false};
}

// The stored objects of the current list by source id (none when it is unreadable).
QHash<QString, Json> guardadosPorId(const std::optional<QString> &guardado) {
    QHash<QString, Json> porId;
    if (!guardado) {
        return porId;
    }
    const Json lista = lerGuardado(*guardado);
    if (lista.is_discarded() || !lista.is_array()) {
        return porId;
    }
    for (const Json &o : lista) {
        if (o.is_object() && textoObrigatorio(o, "id")) {
            porId.insert(texto(o.at("id")), o);
        }
    }
    return porId;
}

// A source whose sealed secret could not be opened carries it empty: writing it
// back keeps the stored sealed value (the key may come back), or, with none to
// keep, a sealed value that never opens, so the source stays flagged and is
// never sent with an empty password. A typed secret is sealed as usual.
std::string segredoAGravar(const ProtecaoDados &protecao, bool emFalta, const QString &claro,
                           const Json *anterior, const char *chave) {
    if (!emFalta || !claro.isEmpty()) {
        return protecao.selar(claro.toUtf8()).toStdString();
    }
    if (anterior) {
        const auto it = anterior->find(chave);
        if (it != anterior->end() && it->is_string() &&
            ProtecaoDados::pareceSelado(QByteArray::fromStdString(it->get<std::string>()))) {
            return it->get<std::string>();
        }
    }
    return ProtecaoDados::seloPerdido().toStdString();
}

// The stored list with every secret still in plain text (written before sealing
// existed) sealed, and everything else as it was, entries left out on reading
// included; none when nothing is in plain text. Throws when sealing fails.
std::optional<QString> comSegredosSelados(const QString &guardado, const ProtecaoDados &protecao) {
    Json lista = lerGuardado(guardado);
    if (lista.is_discarded() || !lista.is_array()) {
        return std::nullopt;
    }
    bool mudou = false;
    for (Json &o : lista) {
        if (!o.is_object()) {
            continue;
        }
        for (const char *chave : {"password", "m3u_url"}) {
            const auto it = o.find(chave);
            if (it == o.end() || !it->is_string()) {
                continue;
            }
            const QByteArray valor = QByteArray::fromStdString(it->get<std::string>());
            if (!ProtecaoDados::pareceSelado(valor)) {
                *it = protecao.selar(valor).toStdString();
                mudou = true;
            }
        }
    }
    if (!mudou) {
        return std::nullopt;
    }
    return QString::fromStdString(lista.dump());
}

std::optional<QList<Fonte>> lerLista(const QString &guardado, const ProtecaoDados &protecao) {
    const Json lista = lerGuardado(guardado);
    if (lista.is_discarded() || !lista.is_array()) {
        return std::nullopt;
    }
    QList<Fonte> fontes;
    fontes.reserve(static_cast<qsizetype>(lista.size()));
    for (const Json &o : lista) {
        if (!o.is_object() || !textoObrigatorio(o, "id") || !textoObrigatorio(o, "host") ||
            !textoObrigatorio(o, "username") || !textoObrigatorio(o, "password") ||
            !textoOpcional(o, "nome") || !textoOpcional(o, "m3u_url")) {
            return std::nullopt;
        }
        Fonte f;
        f.id = texto(o.at("id"));
        // A source kept before ids were checked: left out, the others stand.
        if (!idFonteValido(f.id)) {
            continue;
        }
        if (const auto nome = o.find("nome"); nome != o.end() && nome->is_string()) {
            f.nome = texto(*nome);
        }
        f.host = texto(o.at("host"));
        f.username = texto(o.at("username"));
        const Segredo password = abrirSegredo(protecao, texto(o.at("password")));
        f.password = password.valor;
        f.passwordEmFalta = password.perdido;
        if (const auto m3u = o.find("m3u_url"); m3u != o.end() && m3u->is_string()) {
            const Segredo endereco = abrirSegredo(protecao, texto(*m3u));
            f.m3uUrl = endereco.valor;
            f.passwordEmFalta = f.passwordEmFalta || endereco.perdido;
        }
        fontes.push_back(std::move(f));
    }
    return fontes;
}

} // namespace

RepositorioFontes::RepositorioFontes(ArmazemPreferencias &armazem, ProtecaoDados *protecao, QObject *parent)
    : QObject(parent), armazem_(armazem), protecao_(protecao ? *protecao : ProtecaoDados::global()) {
}

QList<Fonte> RepositorioFontes::lerAgora() {
    std::optional<QString> guardado;
    try {
        guardado = armazem_.lerTexto(QLatin1String(chavesFontes::listas));
    } catch (const ErroTipoPreferencia &) {
        return {};
    }
    if (guardado) {
        std::optional<QList<Fonte>> fontes = lerLista(*guardado, protecao_);
        if (!fontes) {
            return {};
        }
        // A password an older installation kept in plain text is sealed now,
        // not at some later change of the list that may never come.
        try {
            if (const auto selado = comSegredosSelados(*guardado, protecao_)) {
                armazem_.gravarTexto(QLatin1String(chavesFontes::listas), *selado);
            }
        } catch (const std::exception &e) {
            // Reading never fails: the next read tries again.
            qCInfo(zunaDiagnostico, "DiduZivo: não foi possível selar as palavras-passe guardadas em claro: %s",
                   e.what());
        }
        return *fontes;
    }

    std::optional<QString> host, user, pass;
    try {
        host = armazem_.lerTexto(QLatin1String(chavesFontes::hostAntigo));
        user = armazem_.lerTexto(QLatin1String(chavesFontes::userAntigo));
        pass = armazem_.lerTexto(QLatin1String(chavesFontes::passAntiga));
    } catch (const ErroTipoPreferencia &) {
        return {};
    }
    if (!host || !user || !pass) {
        return {};
    }
    Fonte migrada;
    migrada.id = QStringLiteral("migrada");
    migrada.nome = QStringLiteral("Fonte");
    migrada.host = *host;
    migrada.username = *user;
    migrada.password = *pass;
    const QList<Fonte> resultado{migrada};
    // The new list is in place before the old keys go, so a failure between the
    // two leaves the source readable.
    gravarAgora(resultado);
    for (const char *chave : {chavesFontes::hostAntigo, chavesFontes::userAntigo, chavesFontes::passAntiga,
                              chavesFontes::afinarAntigo}) {
        armazem_.remover(QLatin1String(chave));
    }
    return resultado;
}

void RepositorioFontes::gravarAgora(const QList<Fonte> &fontes) {
    QHash<QString, Json> anteriores;
    if (std::any_of(fontes.cbegin(), fontes.cend(), [](const Fonte &f) { return f.passwordEmFalta; })) {
        try {
            anteriores = guardadosPorId(armazem_.lerTexto(QLatin1String(chavesFontes::listas)));
        } catch (const ErroTipoPreferencia &) {
            // Nothing readable to keep: flagged sources are written flagged.
        }
    }
    Json lista = Json::array();
    for (const Fonte &f : fontes) {
        const auto anterior = anteriores.constFind(f.id);
        const Json *guardado = anterior != anteriores.cend() ? &anterior.value() : nullptr;
        Json o = Json::object();
        o["id"] = f.id.toStdString();
        o["nome"] = f.nome.toStdString();
        o["host"] = f.host.toStdString();
        o["username"] = f.username.toStdString();
        o["password"] = segredoAGravar(protecao_, f.passwordEmFalta, f.password, guardado, "password");
        if (f.m3uUrl) {
            // The address of an M3U list usually carries the user name and password.
            o["m3u_url"] = segredoAGravar(protecao_, f.passwordEmFalta, *f.m3uUrl, guardado, "m3u_url");
        }
        lista.push_back(std::move(o));
    }
    armazem_.gravarTexto(QLatin1String(chavesFontes::listas), QString::fromStdString(lista.dump()));
}

QCoro::Task<QList<Fonte>> RepositorioFontes::ler() {
    co_return lerAgora();
}

QCoro::Task<> RepositorioFontes::gravar(QList<Fonte> fontes) {
    gravarAgora(fontes);
    co_return;
}

QCoro::Task<> RepositorioFontes::apagar() {
    armazem_.remover(QLatin1String(chavesFontes::listas));
    co_return;
}

} // namespace zuna
