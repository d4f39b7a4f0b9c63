/*
 * Remembers, under an id, the chosen audio track, subtitle track, subtitle delay and online
 * subtitle. Each kind has its own map, so one can be set without touching the others. Setters
 * return early when nothing would change; otherwise they update the map, emit `mudou` and start a
 * save through `notificarEGuardar`. The store text is one JSON object with a member per map, and
 * `paraJsonTexto` and `lerDados` must agree on the member names, since a member that is not found
 * loads as empty.
 */
#include "profiles/memoria_faixas_serie.h"

#include "net/json_armazem.h"

#include <cmath>

namespace zuna {

MemoriaFaixasSerie::MemoriaFaixasSerie(ArmazemPreferencias &armazem, const Relogio &relogio, QObject *parent)
    : ArmazemPorPerfil(armazem, {nome, chaveAntiga, Companheira::nenhuma}, relogio, parent) {
}

// No stored choice gives none, which stays distinct from a stored empty text.
std::optional<QString> MemoriaFaixasSerie::audioDe(const QString &id) const {
    auto it = audio_.constFind(id);
    return it == audio_.cend() ? std::nullopt : std::optional(*it);
}

std::optional<QString> MemoriaFaixasSerie::legendaDe(const QString &id) const {
    auto it = legenda_.constFind(id);
    return it == legenda_.cend() ? std::nullopt : std::optional(*it);
}

std::chrono::milliseconds MemoriaFaixasSerie::atrasoLegenda(const QString &id) const {
    return std::chrono::milliseconds(atraso_.value(id, 0));
}

std::optional<LegendaOnlineEscolhida> MemoriaFaixasSerie::legendaOnlineDe(const QString &id) const {
    auto it = legendaOnline_.constFind(id);
    if (it == legendaOnline_.cend()) {
        return std::nullopt;
    }
    const auto &e = *it;
    // `lerDados` accepts entries with members missing, so the check is made here. Without `fonte`
    // or `id` the entry counts as no choice; a missing `lingua` or `release` just comes out empty.
    if (!e.contains(QStringLiteral("fonte")) || !e.contains(QStringLiteral("id"))) {
        return std::nullopt;
    }
    return LegendaOnlineEscolhida{e.value(QStringLiteral("fonte")), e.value(QStringLiteral("id")),
                                  e.value(QStringLiteral("lingua")), e.value(QStringLiteral("release"))};
}

void MemoriaFaixasSerie::notificarEGuardar() {
    Q_EMIT mudou();
    guardarSemEsperar();
}

void MemoriaFaixasSerie::definirAudio(const QString &id, const QString &faixa) {
    // An absent choice differs from every text, even an empty one, so a first choice is always
    // stored.
    if (audioDe(id) == faixa) {
        return;
    }
    audio_.insert(id, faixa);
    notificarEGuardar();
}

void MemoriaFaixasSerie::definirLegenda(const QString &id, const QString &faixa) {
    if (legendaDe(id) == faixa) {
        return;
    }
    legenda_.insert(id, faixa);
    notificarEGuardar();
}

void MemoriaFaixasSerie::definirAtrasoLegenda(const QString &id, std::chrono::microseconds atraso) {
    // The cast cuts towards zero: 1999 µs is kept as 1 ms, and -999 µs becomes 0.
    const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(atraso).count();
    if (ms == atraso_.value(id, 0)) {
        return;
    }
    // A missing entry already reads as zero, so a zero delay is dropped from the map instead of
    // stored.
    if (ms == 0) {
        atraso_.remove(id);
    } else {
        atraso_.insert(id, ms);
    }
    notificarEGuardar();
}

void MemoriaFaixasSerie::definirLegendaOnline(const QString &id, const LegendaOnlineEscolhida &legenda) {
    if (auto it = legendaOnline_.constFind(id); it != legendaOnline_.cend()) {
        // Only `fonte` and `id` decide whether it is the same subtitle; a different `lingua` or
        // `release` alone does not replace the entry. The `contains` tests matter because `value`
        // returns an empty text for a missing member, which would otherwise equal an empty `fonte`
        // or `id`.
        if (it->value(QStringLiteral("fonte")) == legenda.fonte &&
            it->value(QStringLiteral("id")) == legenda.id && it->contains(QStringLiteral("fonte")) &&
            it->contains(QStringLiteral("id"))) {
            return;
        }
    }
    legendaOnline_.insert(id, {{QStringLiteral("fonte"), legenda.fonte},
                               {QStringLiteral("id"), legenda.id},
                               {QStringLiteral("lingua"), legenda.lingua},
                               {QStringLiteral("release"), legenda.release}});
    notificarEGuardar();
}

void MemoriaFaixasSerie::esquecerLegendaOnline(const QString &id) {
    // `remove` returns how many entries went, so forgetting an unknown id neither notifies nor
    // saves.
    if (legendaOnline_.remove(id) > 0) {
        notificarEGuardar();
    }
}

namespace {
Json objetoTextos(const QMap<QString, QString> &mapa) {
    Json json = Json::object();
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it) {
        json[utf8(it.key())] = utf8(it.value());
    }
    return json;
}

// Values that are not strings are kept as their JSON text, so the number 12 becomes "12".
QString formaTextoFaixa(const Json &v) {
    return v.is_string() ? deUtf8(v.get<std::string>()) : deUtf8(v.dump());
}

// A missing or null member gives an empty map. One that is not an object, or holds a value that is
// not text, throws and so fails the whole read.
QMap<QString, QString> lerTextos(const Json &json, const char *chave) {
    QMap<QString, QString> mapa;
    auto it = json.find(chave);
    if (it == json.end() || it->is_null()) {
        return mapa;
    }
    if (!it->is_object()) {
        throw ErroLeituraValor(std::string(chave) + " não é um objeto");
    }
    for (const auto &[id, valor] : it->items()) {
        if (!valor.is_string()) {
            throw ErroLeituraValor(std::string(chave) + " com valor que não é texto");
        }
        mapa.insert(deUtf8(id), deUtf8(valor.get<std::string>()));
    }
    return mapa;
}
} // namespace

QString MemoriaFaixasSerie::paraJsonTexto() const {
    Json json = Json::object();
    json["audio"] = objetoTextos(audio_);
    json["legenda"] = objetoTextos(legenda_);
    Json atraso = Json::object();
    for (auto it = atraso_.cbegin(); it != atraso_.cend(); ++it) {
        atraso[utf8(it.key())] = it.value();
    }
    json["atrasoLegenda"] = std::move(atraso);
    Json online = Json::object();
    for (auto it = legendaOnline_.cbegin(); it != legendaOnline_.cend(); ++it) {
        online[utf8(it.key())] = objetoTextos(it.value());
    }
    json["legendaOnline"] = std::move(online);
    return escreverJson(json);
}

void MemoriaFaixasSerie::esvaziar() {
    audio_.clear();
    legenda_.clear();
    atraso_.clear();
    legendaOnline_.clear();
}

void MemoriaFaixasSerie::lerDados(const QString &texto) {
    const Json json = lerJson(texto);
    if (!json.is_object()) {
        throw ErroLeituraValor("faixas não são um objeto");
    }
    // All four maps are read into locals and moved into the members only at the end. A throw at
    // any point therefore leaves the members as they were, never a mix of old and new.
    auto audio = lerTextos(json, "audio");
    auto legenda = lerTextos(json, "legenda");
    QMap<QString, qint64> atraso;
    if (auto it = json.find("atrasoLegenda"); it != json.end() && !it->is_null()) {
        if (!it->is_object()) {
            throw ErroLeituraValor("atrasoLegenda não é um objeto");
        }
        for (const auto &[id, valor] : it->items()) {
            if (!valor.is_number()) {
                throw ErroLeituraValor("atraso de legenda não é número");
            }
            atraso.insert(deUtf8(id), inteiroCortado(valor));
        }
    }
    QMap<QString, QMap<QString, QString>> online;
    if (auto it = json.find("legendaOnline"); it != json.end() && !it->is_null()) {
        if (!it->is_object()) {
            throw ErroLeituraValor("legendaOnline não é um objeto");
        }
        for (const auto &[id, valor] : it->items()) {
            if (!valor.is_object()) {
                // An online entry that is not an object is skipped alone, whereas a bad audio,
                // subtitle or delay value stops the read.
                continue;
            }
            QMap<QString, QString> entrada;
            for (const auto &[k, v] : valor.items()) {
                // Every member is kept, whatever its name, so extra ones are written back by
                // `paraJsonTexto` until `definirLegendaOnline` replaces the entry.
                entrada.insert(deUtf8(k), formaTextoFaixa(v));
            }
            online.insert(deUtf8(id), std::move(entrada));
        }
    }
    audio_ = std::move(audio);
    legenda_ = std::move(legenda);
    atraso_ = std::move(atraso);
    legendaOnline_ = std::move(online);
}

} // namespace zuna
