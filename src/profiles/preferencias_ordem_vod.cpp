/*
 * Keeps one sort order per title kind and stores them as a JSON object keyed by kind.
 * `definirOrdem` updates the map, then signals and saves, while `paraJsonTexto` and `lerDados`
 * convert the map to and from text. `tiposTitulo` bounds what can be set, written and read, so a
 * new kind has to be added there first.
 */
#include "profiles/preferencias_ordem_vod.h"

#include "net/json_armazem.h"

namespace zuna {

namespace {
const QStringList &tiposTitulo() {
    static const QStringList tipos{QStringLiteral("filme"), QStringLiteral("serie")};
    return tipos;
}
} // namespace

QString nomeOrdemVod(OrdemVod ordem) {
    switch (ordem) {
    case OrdemVod::recentes: return QStringLiteral("recentes");
    case OrdemVod::classificacao: return QStringLiteral("classificacao");
    case OrdemVod::popularidade: return QStringLiteral("popularidade");
    case OrdemVod::lancamento: return QStringLiteral("lancamento");
    case OrdemVod::titulo: return QStringLiteral("titulo");
    }
    return QStringLiteral("recentes");
}

std::optional<OrdemVod> ordemVodDeNome(const QString &nome) {
    for (auto o : {OrdemVod::recentes, OrdemVod::classificacao, OrdemVod::popularidade, OrdemVod::lancamento,
                   OrdemVod::titulo}) {
        if (nomeOrdemVod(o) == nome) {
            return o;
        }
    }
    return std::nullopt;
}

PreferenciasOrdemVod::PreferenciasOrdemVod(ArmazemPreferencias &armazem, const Relogio &relogio,
                                           QObject *parent)
    : ArmazemPorPerfil(armazem, {nome, std::nullopt, Companheira::nenhuma}, relogio, parent) {
}

OrdemVod PreferenciasOrdemVod::ordemDe(const QString &tipo) const {
    return ordens_.value(tipo, OrdemVod::recentes);
}

void PreferenciasOrdemVod::definirOrdem(const QString &tipo, OrdemVod ordem) {
    if (!tiposTitulo().contains(tipo)) {
        return;
    }
    auto it = ordens_.constFind(tipo);
    if (it != ordens_.cend() && *it == ordem) {
        return;
    }
    ordens_.insert(tipo, ordem);
    // The map is already updated, so a slot that calls `ordemDe` gets the new order.
    Q_EMIT mudou();
    guardarSemEsperar();
}

QString PreferenciasOrdemVod::paraJsonTexto() const {
    Json json = Json::object();
    for (const auto &tipo : tiposTitulo()) {
        if (auto it = ordens_.constFind(tipo); it != ordens_.cend()) {
            json[utf8(tipo)] = utf8(nomeOrdemVod(*it));
        }
    }
    return escreverJson(json);
}

void PreferenciasOrdemVod::lerDados(const QString &texto) {
    const Json json = lerJson(texto);
    if (!json.is_object()) {
        throw ErroLeituraValor("ordens não são um objeto");
    }
    // Filled apart and moved in at the end, so a throw above leaves the current orders as they
    // were.
    QMap<QString, OrdemVod> lidas;
    for (const auto &tipo : tiposTitulo()) {
        auto it = json.find(utf8(tipo));
        // A bad entry is skipped and does not fail the whole read: {"filme": "titulo", "serie": 5}
        // keeps `titulo` for films, and series fall back to `recentes`.
        if (it == json.end() || !it->is_string()) {
            continue;
        }
        if (auto ordem = ordemVodDeNome(deUtf8(it->get<std::string>()))) {
            lidas.insert(tipo, *ordem);
        }
    }
    ordens_ = std::move(lidas);
}

} // namespace zuna
