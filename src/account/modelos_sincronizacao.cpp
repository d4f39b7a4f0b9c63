/*
 * Converts cloud-sync sections between the device's records and the JSON exchanged with the
 * account service. A reply without a list of sections is an error, but inside the lists each entry
 * is judged alone: one that cannot be read is dropped and the rest still arrive. Times are written
 * and read by a matching pair of functions, so a stamp sent and handed back unchanged gives the
 * same millisecond.
 */
#include "account/modelos_sincronizacao.h"

#include "core/id_perfil.h"
#include "net/json_catalogo.h"
#include "net/json_externo.h"

#include <QDateTime>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace zuna {

namespace {
using Json = nlohmann::ordered_json;

// An absent key and a value of another type both give none instead of an exception, which lets the
// callers skip one entry and go on.
std::optional<QString> textoDe(const Json &j, const char *chave) {
    const auto it = j.find(chave);
    if (it == j.end() || !it->is_string()) {
        return std::nullopt;
    }
    return json::paraQString(*it);
}

// A profile id the device could keep: the account's own, or one the profiles accept.
bool perfilAceite(const QString &id) {
    return id == QLatin1String(perfilConta) || idPerfilValido(id);
}
} // namespace

QString instanteIso(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

std::optional<qint64> lerInstanteIso(const QString &texto) {
    // The pattern only fixes the number of digits in each place. Ignoring case admits "t" and "z",
    // and the date and clock time are joined again with a capital "T" below.
    static const QRegularExpression forma(QStringLiteral(
        R"(^(\d{4}-\d{2}-\d{2})[T ](\d{2}:\d{2}:\d{2})(?:[.,](\d+))?(Z|[+-]\d{2}(?::?\d{2})?)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = forma.match(texto.trimmed());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    // The pattern lets a month 13 through; the validity test after this parse is what refuses it.
    QDateTime base = QDateTime::fromString(m.captured(1) + u'T' + m.captured(2), Qt::ISODate);
    if (!base.isValid()) {
        return std::nullopt;
    }
    // The text was parsed as local time. This keeps the clock reading and relabels it as UTC;
    // without it the result would shift by the device's own offset.
    base.setTimeSpec(Qt::UTC);
    qint64 ms = base.toMSecsSinceEpoch();
    // Padding on the right makes the digits a fraction: "5" becomes 500 ms, "1239" becomes 123 and
    // no fraction becomes 0.
    const QString fracao = m.captured(3).left(3).leftJustified(3, u'0');
    ms += fracao.toInt();
    const QString zona = m.captured(4);
    if (!zona.isEmpty() && zona.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        const QString digitos = zona.mid(1).remove(u':');
        const int horas = digitos.left(2).toInt();
        const int minutos = digitos.size() > 2 ? digitos.mid(2, 2).toInt() : 0;
        const qint64 desvio = (horas * 60LL + minutos) * 60'000LL;
        // A zone ahead of UTC is subtracted: 12:00 at "+01:30" has an offset of 5,400,000 ms and
        // gives 10:30 UTC.
        ms += zona.startsWith(u'+') ? -desvio : desvio;
    }
    return ms;
}

Json ItemSincronizacao::paraJson() const {
    Json j = Json::object();
    j["perfil_id"] = perfilId.toStdString();
    j["sufixo"] = sufixo.toStdString();
    j["conteudo"] = conteudo.toStdString();
    j["atualizado_em"] = instanteIso(atualizadoEmMs).toStdString();
    return j;
}

std::optional<ItemSincronizacao> ItemSincronizacao::deJson(const Json &j) {
    if (!j.is_object()) {
        return std::nullopt;
    }
    const auto perfil = textoDe(j, "perfil_id");
    const auto sufixo = textoDe(j, "sufixo");
    const auto tempo = textoDe(j, "atualizado_em");
    if (!perfil || !sufixo || !tempo || !perfilAceite(*perfil)) {
        return std::nullopt;
    }
    const auto ms = lerInstanteIso(*tempo);
    if (!ms) {
        return std::nullopt;
    }
    ItemSincronizacao item{*perfil, *sufixo, {}, *ms};
    const auto conteudo = j.find("conteudo");
    if (conteudo == j.end()) {
        return std::nullopt;
    }
    // The content may come as text or as an object or array, which is turned back into text. Null,
    // numbers and booleans drop the entry, as a missing key does.
    if (conteudo->is_string()) {
        // The document inside the text is outside JSON too: one nested past the
        // cap is dropped here, before any store keeps it.
        if (!profundidadeJsonAceitavel(conteudo->get_ref<const std::string &>())) {
            return std::nullopt;
        }
        item.conteudo = json::paraQString(*conteudo);
    } else if (conteudo->is_object() || conteudo->is_array()) {
        // A service that hands the document back already decoded.
        item.conteudo = QString::fromStdString(conteudo->dump());
    } else {
        return std::nullopt;
    }
    return item;
}

QList<PerfilEmUso> lerPerfisEmUso(const Json &j) {
    QList<PerfilEmUso> lista;
    const auto it = j.find("perfis_em_uso");
    if (it == j.end() || !it->is_array()) {
        return lista;
    }
    for (const Json &e : *it) {
        if (!e.is_object()) {
            continue;
        }
        const auto perfil = textoDe(e, "perfil_id");
        // The account-wide id is not let in by name here, as it is for sections: it marks shared
        // data, not a profile that a device shows.
        if (!perfil || !idPerfilValido(*perfil)) {
            continue;
        }
        lista.append({*perfil, textoDe(e, "aparelho")});
    }
    return lista;
}

RespostaSincronizacao RespostaSincronizacao::deJson(const Json &j) {
    json::objeto(j, "resposta da sincronização");
    const Json &itens = json::obrigatorio(j, "itens");
    if (!itens.is_array()) {
        throw ErroFormatoCatalogo(QStringLiteral("itens: esperava-se uma lista"));
    }
    RespostaSincronizacao r;
    for (const Json &e : itens) {
        if (auto item = ItemSincronizacao::deJson(e)) {
            r.itens.append(std::move(*item));
        }
    }
    r.perfisEmUso = lerPerfisEmUso(j);
    return r;
}

} // namespace zuna
