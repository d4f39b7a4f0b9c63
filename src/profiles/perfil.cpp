/*
 * Converts viewer profiles to and from JSON and derives a minimum age from a rating code. `deJson`
 * checks field by field and throws at the first bad one, so a caller never receives a half-read
 * profile, and `paraJson` writes the same keys back. Type names have a single source,
 * `nomeTipoPerfil`, which the reverse lookup also uses.
 */
#include "profiles/perfil.h"

#include "core/id_perfil.h"
#include "core/chaves_preferencias.h"

#include <QRegularExpression>
#include <array>

namespace zuna {

QString nomeTipoPerfil(TipoPerfil tipo) {
    switch (tipo) {
    case TipoPerfil::adulto: return QStringLiteral("adulto");
    case TipoPerfil::kids: return QStringLiteral("kids");
    case TipoPerfil::convidado: return QStringLiteral("convidado");
    }
    return QStringLiteral("adulto");
}

std::optional<TipoPerfil> tipoPerfilDeNome(const QString &nome) {
    // A new type must be added to this list as well as to the switch above; otherwise it could be
    // written but not read back.
    for (auto tipo : {TipoPerfil::adulto, TipoPerfil::kids, TipoPerfil::convidado}) {
        if (nomeTipoPerfil(tipo) == nome) {
            return tipo;
        }
    }
    return std::nullopt;
}

Perfil Perfil::deJson(const Json &json) {
    if (!json.is_object()) {
        throw ErroLeituraValor("perfil não é um objeto");
    }
    Perfil p;
    p.id = textoObrigatorio(json, "id");
    if (!idPerfilValido(p.id)) {
        throw ErroLeituraValor("id de perfil recusado: " + utf8(p.id));
    }
    p.nome = textoObrigatorio(json, "name");
    const auto tipo = tipoPerfilDeNome(textoObrigatorio(json, "type"));
    if (!tipo) {
        throw ErroLeituraValor("tipo de perfil desconhecido");
    }
    p.tipo = *tipo;
    p.avatar = textoObrigatorio(json, "avatar");
    // Absent and null both mean no limit. `paraJson` writes null for that case, so a profile
    // without a limit survives the round trip.
    if (auto it = json.find("idadeMax"); it != json.end() && !it->is_null()) {
        if (!it->is_number_integer()) {
            throw ErroLeituraValor("idadeMax não é inteiro");
        }
        p.idadeMax = inteiroCortado32(*it);
    }
    if (auto it = json.find("permitirSemClassificacao"); it != json.end() && !it->is_null()) {
        if (!it->is_boolean()) {
            throw ErroLeituraValor("permitirSemClassificacao não é booleano");
        }
        p.permitirSemClassificacao = it->get<bool>();
    }
    return p;
}

Json Perfil::paraJson() const {
    Json json = Json::object();
    json["id"] = utf8(id);
    json["name"] = utf8(nome);
    json["type"] = utf8(nomeTipoPerfil(tipo));
    json["avatar"] = utf8(avatar);
    json["idadeMax"] = idadeMax ? Json(*idadeMax) : Json(nullptr);
    json["permitirSemClassificacao"] = permitirSemClassificacao;
    return json;
}

Perfil Perfil::predefinido(const QString &nome) {
    Perfil p;
    p.id = QLatin1String(perfilPredefinido);
    p.nome = nome;
    p.tipo = TipoPerfil::adulto;
    p.avatar = QStringLiteral("🎬");
    return p;
}

std::optional<int> idadeMinimaDaClassificacao(const QString &codigo) {
    const QString c = codigo.trimmed().toUpper();
    if (c.isEmpty()) {
        return std::nullopt;
    }
    struct Regra {
        std::initializer_list<const char *> codigos;
        int idade;
    };
    // Whole codes are compared, after trimming and upper-casing, so " tv-ma " gives 17.
    // Letter-only codes such as "R" need this table because the digit search below finds nothing
    // in them.
    static const std::array<Regra, 5> regras{{
        {{"L", "LIVRE", "AL", "TP", "G", "TV-G", "TVG", "TV-Y", "TVY", "ATP", "U", "0"}, 0},
        {{"PG", "TV-PG", "TVPG", "TV-Y7", "TVY7"}, 7},
        {{"PG-13", "PG13"}, 13},
        {{"R", "TV-MA", "TVMA"}, 17},
        {{"NC-17", "NC17", "X", "XXX"}, 18},
    }};
    for (const auto &regra : regras) {
        for (const char *r : regra.codigos) {
            if (c == QLatin1String(r)) {
                return regra.idade;
            }
        }
    }
    // Takes the first one or two digits found anywhere in the code: "TV-14" is not in the table
    // and gives 14 here.
    static const QRegularExpression digitos(QStringLiteral("[0-9]{1,2}"));
    const auto m = digitos.match(c);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const int idade = m.captured(0).toInt();
    // Numbers above 21 are not taken as ages: "99" gives none, the same answer as an unknown code.
    if (idade < 0 || idade > 21) {
        return std::nullopt;
    }
    return idade;
}

} // namespace zuna
