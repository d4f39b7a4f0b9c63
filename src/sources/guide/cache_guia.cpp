/*
 * Writes a programme guide to a JSON file and reads it back. `jsonCacheGuia` builds the text by
 * hand and `lerJsonCacheGuia` is its counterpart, so a change of layout has to be made in both,
 * along with the version number `v`. Reading is all or nothing: one malformed channel or programme
 * rejects the whole text, and `lerCacheGuia` then gives no cache. What was read passes through
 * `janelaGuia` with the current time before it is handed out.
 */
#include "sources/guide/cache_guia.h"

#include "net/json_externo.h"
#include "platform/pastas_app.h"
#include "core/numero_externo.h"

#include <QFile>
#include <QSaveFile>
#include <nlohmann/json.hpp>

namespace zuna {

namespace {

void escreverTextoJson(QByteArray &s, const QString &t) {
    s += '"';
    const QByteArray u = t.toUtf8();
    for (char c : u) {
        // Unsigned, so the bytes of non-ASCII text (0xC3 0xA9 for "é") are 0x80 or more and pass
        // unchanged; as a signed char they would be negative and fall below 0x20.
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            s += "\\\"";
            break;
        case '\\':
            s += "\\\\";
            break;
        case '\n':
            s += "\\n";
            break;
        case '\r':
            s += "\\r";
            break;
        case '\t':
            s += "\\t";
            break;
        default:
            if (b < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", b);
                s += buf;
            } else {
                s += c;
            }
        }
    }
    s += '"';
}

} // namespace

QByteArray jsonCacheGuia(const MapaGuia &guia, qint64 obtidoEmMs) {
    // Room for what the guide holds (about 40 bytes a programme besides its
    // title), not for a fixed size per channel: a guide of many channels would
    // ask for gigabytes.
    qsizetype previstos = 64;
    // One channel with a 3-character id and one programme with a 10-character title gives 64 + 11
    // + 50 = 125. It is an estimate: a longer text just makes the array grow.
    for (auto it = guia.programas.cbegin(); it != guia.programas.cend(); ++it) {
        previstos += it.key().size() + 8;
        for (const ProgramaGuia &p : it.value()) {
            previstos += 40 + p.titulo.size();
        }
    }
    QByteArray s;
    s.reserve(previstos);
    s += "{\"v\":1,\"obtidoEm\":";
    s += QByteArray::number(obtidoEmMs);
    s += ",\"canais\":{";
    bool primeiroCanal = true;
    for (const QString &canal : guia.canais) {
        if (!primeiroCanal) {
            s += ',';
        }
        primeiroCanal = false;
        escreverTextoJson(s, canal);
        s += ":[";
        bool primeiro = true;
        // `canais` sets which channels are written and in what order. One without programmes gets
        // an empty array, so it is still listed after reading.
        for (const ProgramaGuia &p : guia.programas.value(canal)) {
            if (!primeiro) {
                s += ',';
            }
            primeiro = false;
            s += '[';
            s += QByteArray::number(p.inicioMs);
            s += ',';
            // An absent end is written as null, which the reader turns back into an absent
            // `fimMs`.
            s += p.fimMs ? QByteArray::number(*p.fimMs) : QByteArray("null");
            s += ',';
            escreverTextoJson(s, p.titulo);
            s += ']';
        }
        s += ']';
    }
    s += "}}";
    return s;
}

std::optional<std::pair<qint64, MapaGuia>> lerJsonCacheGuia(const QByteArray &json) {
    using Json = nlohmann::ordered_json;
    // The ordered form keeps the channels in file order, which becomes the order of `canais`.
    Json doc;
    try {
        doc = lerJsonExterno(std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
    } catch (const ErroJsonExterno &) {
        return std::nullopt;
    }
    if (!doc.is_object()) {
        return std::nullopt;
    }
    const auto v = doc.find("v");
    const auto obtido = doc.find("obtidoEm");
    const auto canais = doc.find("canais");
    // Compared as a double, so 1 and 1.0 both pass. Another version is refused like a damaged
    // file.
    if (v == doc.end() || !v->is_number() || v->get<double>() != 1.0 || obtido == doc.end() ||
        !obtido->is_number() || canais == doc.end() || !canais->is_object()) {
        return std::nullopt;
    }
    // A number that fits no instant makes the file damaged, not a time.
    auto ms = [](const Json &n) { return inteiroJsonQueCabe<qint64>(n); };
    MapaGuia mapa;
    for (auto it = canais->begin(); it != canais->end(); ++it) {
        if (!it->is_array()) {
            return std::nullopt;
        }
        QList<ProgramaGuia> programas;
        programas.reserve(static_cast<qsizetype>(it->size()));
        for (const Json &p : *it) {
            if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !(p[1].is_null() || p[1].is_number()) ||
                !(p[2].is_string() || p[2].is_null())) {
                return std::nullopt;
            }
            ProgramaGuia pg;
            const auto inicio = ms(p[0]);
            const auto fim = p[1].is_null() ? std::optional<qint64>() : ms(p[1]);
            // `fim` is empty both for null and for a number that does not fit; only the second
            // rejects the file.
            if (!inicio || (!p[1].is_null() && !fim)) {
                return std::nullopt;
            }
            pg.inicioMs = *inicio;
            pg.fimMs = fim;
            if (p[2].is_string()) {
                pg.titulo = QString::fromStdString(p[2].get<std::string>());
            }
            programas.append(std::move(pg));
        }
        const QString id = QString::fromStdString(it.key());
        if (!mapa.programas.contains(id)) {
            mapa.canais.append(id);
        }
        mapa.programas.insert(id, std::move(programas));
    }
    const auto quando = ms(*obtido);
    if (!quando) {
        return std::nullopt;
    }
    return std::make_pair(*quando, std::move(mapa));
}

bool escreverCacheGuia(const QString &caminho, const QByteArray &texto) {
    QSaveFile f(caminho);
    // What the user watches is theirs alone, before a byte of it is written.
    if (!abrirPrivado(f)) {
        return false;
    }
    // A short write, as on a full disk, drops the temporary file and leaves the previous cache in
    // place.
    if (f.write(texto) != texto.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

std::optional<GuiaEmCache> lerCacheGuia(const QString &caminho, qint64 agoraMs) {
    QFile f(caminho);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    try {
        auto lido = lerJsonCacheGuia(f.readAll());
        if (!lido) {
            return std::nullopt;
        }
        return GuiaEmCache{lido->first, janelaGuia(lido->second, agoraMs)};
    } catch (...) {
        return std::nullopt;
    }
}

QString caminhoFicheiroGuia(const QString &pasta, const QString &idFonte) {
    QString id = idFonte;
    // Path separators are replaced too, so the id adds no folder level: "casa/1" gives
    // epg_casa_1.json. The loop goes by UTF-16 unit, so an emoji outside the basic plane becomes
    // two underscores.
    for (QChar &c : id) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
                        u == '-';
        if (!ok) {
            c = u'_';
        }
    }
    return pasta + QStringLiteral("/epg_") + id + QStringLiteral(".json");
}

} // namespace zuna
