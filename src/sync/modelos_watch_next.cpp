/*
 * Turns watch-next records into the forms in which they are published, compared and stored, and
 * reads the stored ones back. A row goes out as a map and is also reduced to a signature, the text
 * PublicadosWatchNext keeps per row id. Reading is lenient: a mistyped field of a title's record
 * counts as absent, and a text that cannot be parsed gives an empty result instead of an
 * exception. The helpers at the top do the conversions shared by these readers and writers.
 */
#include "sync/modelos_watch_next.h"

#include "catalogue/titulo.h"
#include "core/numero_externo.h"

#include <QUrl>
#include <algorithm>
#include <cmath>

namespace zuna {

namespace {

QVariant opcional(const std::optional<QString> &v) {
    return v ? QVariant(*v) : QVariant();
}

QVariant opcional(const std::optional<int> &v) {
    return v ? QVariant(*v) : QVariant();
}

// A missing value still fills its place in the signature, so the parts after it do not shift.
QString textoOuNull(const std::optional<QString> &v) {
    return v.value_or(QStringLiteral("null"));
}

QString textoOuNull(const std::optional<int> &v) {
    return v ? QString::number(*v) : QStringLiteral("null");
}

// Whole minutes, rounded down also before the epoch.
qint64 minutosInteiros(qint64 ms) {
    // Division truncates towards zero, so a negative remainder needs one more step down: -30'000
    // ms gives 0 and then -1, -60'000 stays at -1, and 90'000 gives 1.
    qint64 q = ms / 60'000;
    if (ms % 60'000 != 0 && ms < 0) {
        --q;
    }
    return q;
}

bool enderecoWeb(const QString &texto) {
    // Empty texts and local paths fail both tests; the match is case-sensitive.
    return texto.startsWith(QLatin1String("http://")) || texto.startsWith(QLatin1String("https://"));
}

std::optional<QString> textoDe(const Json &o, const char *chave) {
    const auto it = o.find(chave);
    if (it == o.end() || !it->is_string()) {
        return std::nullopt;
    }
    return deUtf8(it->get<std::string>());
}

std::optional<qint64> inteiroDe(const Json &o, const char *chave) {
    const auto it = o.find(chave);
    if (it == o.end()) {
        return std::nullopt;
    }
    // Floor rather than a cast, so 12.7 reads as 12 and -0.5 as -1.
    if (it->is_number_float()) {
        // A real number is taken down to the whole number below it.
        return inteiroQueCabe<qint64>(std::floor(it->get<double>()));
    }
    return inteiroJsonQueCabe<qint64>(*it);
}

std::optional<int> numeroDe(const Json &o, const char *chave) {
    const auto v = inteiroDe(o, chave);
    // Narrowed in a second step from the 64-bit reading; a field absent there stays absent here.
    return v ? inteiroQueCabe<int>(*v) : std::nullopt;
}

} // namespace

QString nomeTipoLinhaWatchNext(TipoLinhaWatchNext tipo) {
    switch (tipo) {
    case TipoLinhaWatchNext::filme: return QStringLiteral("filme");
    case TipoLinhaWatchNext::serie: return QStringLiteral("serie");
    case TipoLinhaWatchNext::episodio: return QStringLiteral("episodio");
    }
    // Reached only by a value outside the enumerators, so that the function still returns a name.
    return QStringLiteral("filme");
}

QVariantMap ItemWatchNext::paraJson() const {
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("tipo"), nomeTipoLinhaWatchNext(tipo)},
        {QStringLiteral("titulo"), titulo},
        {QStringLiteral("capa"), opcional(capa)},
        {QStringLiteral("descricao"), opcional(descricao)},
        {QStringLiteral("duracaoMs"), duracaoMs},
        {QStringLiteral("posicaoMs"), posicaoMs},
        {QStringLiteral("ultimoEngajamentoMs"), ultimoEngajamentoMs},
        {QStringLiteral("tipoWatchNext"), proximo ? QStringLiteral("proximo") : QStringLiteral("continuar")},
        {QStringLiteral("episodioTitulo"), opcional(episodioTitulo)},
        {QStringLiteral("temporada"), opcional(temporada)},
        {QStringLiteral("episodio"), opcional(episodio)},
        {QStringLiteral("deepLink"), deepLink},
    };
}

// Two rows with equal text count as the same row. Positions 90'000 and 119'999 both give minute 1,
// so progress inside one minute changes nothing, while 120'000 gives 2. The order and form of the
// parts matter: signatures are stored between runs, and changing either would make the stored ones
// differ from new ones for unchanged rows.
QString ItemWatchNext::assinatura() const {
    const QStringList partes{
        nomeTipoLinhaWatchNext(tipo),
        titulo,
        textoOuNull(capa),
        QString::number(duracaoMs),
        QString::number(minutosInteiros(posicaoMs)),
        proximo ? QStringLiteral("true") : QStringLiteral("false"),
        textoOuNull(episodioTitulo),
        textoOuNull(temporada),
        textoOuNull(episodio),
        deepLink,
        QString::number(minutosInteiros(ultimoEngajamentoMs)),
    };
    return partes.join(QLatin1Char('|'));
}

std::optional<QString> capaWatchNext(const Titulo &titulo) {
    if (enderecoWeb(titulo.backdrop)) {
        return titulo.backdrop;
    }
    if (enderecoWeb(titulo.poster)) {
        return titulo.poster;
    }
    return std::nullopt;
}

QString ligacaoWatchNext(const QString &tipo, const QString &id, const std::optional<QString> &ep,
                         const QString &perfil) {
    auto par = [](const char *chave, const QString &valor) {
        return QLatin1String(chave) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(valor));
    };
    QStringList consulta{par("tipo", tipo), par("id", id)};
    if (ep) {
        consulta << par("ep", *ep);
    }
    consulta << par("perfil", perfil);
    return QStringLiteral("zunavista://abrir?") + consulta.join(QLatin1Char('&'));
}

MetaWatchNext MetaWatchNext::deJson(const Json &json) {
    if (!json.is_object()) {
        throw ErroLeituraValor("registo de watch-next não é um objeto");
    }
    MetaWatchNext m;
    m.d = inteiroDe(json, "d").value_or(0);
    m.t = inteiroDe(json, "t").value_or(0);
    m.e = textoDe(json, "e");
    m.s = numeroDe(json, "s");
    m.n = numeroDe(json, "n");
    m.et = textoDe(json, "et");
    const auto p = json.find("p");
    // The object check comes before the recursive call because deJson throws on anything else: a
    // mistyped "p" is dropped alone and the rest of the record survives.
    if (p != json.end() && p->is_object()) {
        m.p = std::make_shared<const MetaWatchNext>(deJson(*p));
    }
    return m;
}

// Absent fields leave no key, unlike the row's map, which writes a null. Both forms read back
// through deJson as absent.
Json MetaWatchNext::paraJson() const {
    Json o = Json::object();
    o["d"] = d;
    o["t"] = t;
    if (e) {
        o["e"] = utf8(*e);
    }
    if (s) {
        o["s"] = *s;
    }
    if (n) {
        o["n"] = *n;
    }
    if (et) {
        o["et"] = utf8(*et);
    }
    if (p) {
        o["p"] = p->paraJson();
    }
    return o;
}

bool MetaWatchNext::operator==(const MetaWatchNext &o) const {
    // Compares the next episodes by content. Comparing the pointers would make two records read
    // from the same text unequal.
    const bool mesmoProximo = (!p && !o.p) || (p && o.p && *p == *o.p);
    return d == o.d && t == o.t && e == o.e && s == o.s && n == o.n && et == o.et && mesmoProximo;
}

MapaMetaWatchNext lerMapaMetaWatchNext(const QString &texto) {
    MapaMetaWatchNext mapa;
    Json json;
    try {
        json = lerJson(texto);
    } catch (const ErroLeituraValor &) {
        return mapa;
    }
    if (!json.is_object()) {
        return mapa;
    }
    for (const auto &[chave, valor] : json.items()) {
        // Also keeps deJson from throwing, so one bad entry does not lose the others.
        if (valor.is_object()) {
            mapa.emplace_back(deUtf8(chave), MetaWatchNext::deJson(valor));
        }
    }
    return mapa;
}

QString escreverMapaMetaWatchNext(const MapaMetaWatchNext &mapa) {
    Json o = Json::object();
    for (const auto &[id, meta] : mapa) {
        o[utf8(id)] = meta.paraJson();
    }
    return escreverJson(o);
}

void juntarMetaWatchNext(MapaMetaWatchNext &mapa, const QString &id, const MetaWatchNext &meta, qsizetype maximo,
                         qsizetype mantidas) {
    const auto existente =
        std::find_if(mapa.begin(), mapa.end(), [&id](const auto &entrada) { return entrada.first == id; });
    if (existente != mapa.end()) {
        // An older record is replaced where it stands, so the size does not grow and the order
        // stays.
        existente->second = meta;
    } else {
        mapa.emplace_back(id, meta);
    }
    // With the defaults, the 41st entry triggers the cut down to 30, and eleven new ids must
    // arrive before the next one. Up to the limit the stored order is left alone.
    if (static_cast<qsizetype>(mapa.size()) <= maximo) {
        return;
    }
    // Stable, so records with the same "t" keep their order among themselves, which decides who
    // survives at the cut.
    std::stable_sort(mapa.begin(), mapa.end(), [](const auto &a, const auto &b) { return a.second.t > b.second.t; });
    // Requires mantidas no larger than maximo: resize would otherwise be able to pad the map with
    // blank records.
    mapa.resize(static_cast<std::size_t>(mantidas));
}

// All or nothing: one signature that is not a string discards the whole record. The failing
// branches return a fresh value because p may already hold the profile and some rows. A missing or
// null "perfil" is accepted as no profile.
PublicadosWatchNext PublicadosWatchNext::deTexto(const std::optional<QString> &texto) {
    PublicadosWatchNext p;
    if (!texto) {
        return p;
    }
    try {
        const Json json = lerJson(*texto);
        if (!json.is_object()) {
            return {};
        }
        const auto perfil = json.find("perfil");
        if (perfil != json.end() && perfil->is_string()) {
            p.perfil = deUtf8(perfil->get<std::string>());
        } else if (perfil != json.end() && !perfil->is_null()) {
            return {};
        }
        const auto linhas = json.find("linhas");
        if (linhas != json.end()) {
            if (!linhas->is_object()) {
                return {};
            }
            for (const auto &[id, assinatura] : linhas->items()) {
                if (!assinatura.is_string()) {
                    return {};
                }
                p.linhas.insert(deUtf8(id), deUtf8(assinatura.get<std::string>()));
            }
        }
    } catch (const ErroLeituraValor &) {
        return {};
    }
    return p;
}

QString PublicadosWatchNext::paraTexto() const {
    Json o = Json::object();
    // Written as an explicit null when there is no profile, which deTexto accepts.
    o["perfil"] = perfil ? Json(utf8(*perfil)) : Json(nullptr);
    Json l = Json::object();
    // Sorted ids keep the stored text the same for the same rows.
    QStringList ids = linhas.keys();
    ids.sort();
    for (const QString &id : ids) {
        l[utf8(id)] = utf8(linhas.value(id));
    }
    o["linhas"] = l;
    return escreverJson(o);
}

} // namespace zuna
