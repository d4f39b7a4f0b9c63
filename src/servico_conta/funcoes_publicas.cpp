// Functions any copy of the player may ask without naming itself: the skip
// segments of an episode and the update check. Both answer from files the
// administrator puts in the data folder, and say "none" without them.
#include "servico_conta/ficheiros_servico.h"
#include "servico_conta/funcoes_conta.h"
#include "servico_conta/leitor_pedido.h"

#include <nlohmann/json.hpp>

namespace zuna::conta {

namespace {

// The type is tested before the value is read, so a missing field, a text "12" or a fraction is
// simply no match and does not throw.
bool inteiroIgual(const Json &objeto, const char *chave, qint64 valor) {
    const auto it = objeto.find(chave);
    return it != objeto.end() && it->is_number_integer() && it->get<qint64>() == valor;
}

// A text field that is absent, or equal to `valor`.
bool textoCombina(const Json &objeto, const char *chave, const QString &valor) {
    // A null counts as absent, so a manifest without a platform fits each one asked for. A value
    // that is neither null nor text matches nothing.
    const auto it = objeto.find(chave);
    return it == objeto.end() || it->is_null() ||
           (it->is_string() && QString::fromStdString(it->get<std::string>()) == valor);
}

// The notes in the asked language: a plain list, or {"pt": [...], "en": [...]}
// where the language falls back to English, then to any.
Json notasNoIdioma(const Json &notas, const QString &idioma) {
    if (notas.is_array()) {
        return notas;
    }
    if (!notas.is_object() || notas.empty()) {
        return Json::array();
    }
    // Asked for "fr", notes in "pt" and "en" come back in English. An entry that is not a list is
    // passed over as if it were missing.
    for (const std::string &chave : {idioma.toStdString(), std::string("en")}) {
        if (notas.contains(chave) && notas[chave].is_array()) {
            return notas[chave];
        }
    }
    // Only the object's first entry is tried as a last resort; if that is not a list the notes are
    // empty. The emptiness test above is what makes begin() valid here.
    return notas.begin()->is_array() ? *notas.begin() : Json::array();
}

// The manifests of the file: one object, or a list of them.
QList<Json> manifestos(const std::optional<Json> &ficheiro) {
    QList<Json> lista;
    if (!ficheiro) {
        return lista;
    }
    // Both shapes end up as one list, so the caller needs a single loop. Anything else in the
    // file, or in its list, is left out without an error.
    if (ficheiro->is_object()) {
        lista.append(*ficheiro);
    } else if (ficheiro->is_array()) {
        for (const Json &m : *ficheiro) {
            if (m.is_object()) {
                lista.append(m);
            }
        }
    }
    return lista;
}

} // namespace

RespostaFuncao segmentosIntro(ContextoConta &c, const EntradaFuncao &e) {
    const qint64 tmdb = inteiroConsulta(e.consulta, "tmdb_id");
    const qint64 temporada = inteiroConsulta(e.consulta, "season");
    const qint64 episodio = inteiroConsulta(e.consulta, "episode");
    (void)inteiroConsultaOpcional(e.consulta, "duration_ms");
    // Read after the query, so a call with missing or bad numbers is refused alike whether or not
    // the file is there.
    const auto ficheiro = c.ficheiros.ler(FicheirosServico::segmentos);
    if (ficheiro && ficheiro->is_array()) {
        for (const Json &s : *ficheiro) {
            if (!s.is_object() || !inteiroIgual(s, "tmdb_id", tmdb) || !inteiroIgual(s, "season", temporada) ||
                !inteiroIgual(s, "episode", episodio)) {
                continue;
            }
            Json r = Json::object();
            // Only these four fields leave the service. One the entry lacks is left out of the
            // answer, not sent as null.
            for (const char *chave : {"inicio_ms", "fim_ms", "resumo", "creditos"}) {
                if (s.contains(chave)) {
                    r[chave] = s[chave];
                }
            }
            // The first entry for the episode wins; later ones for the same three numbers are not
            // looked at.
            return {200, r};
        }
    }
    // No file, a file that is not a list and an episode without an entry all end here. The empty
    // object only fills the field, as a 204 is sent without a body.
    return {204, Json::object()};
}

RespostaFuncao atualizacaoApp(ContextoConta &c, const EntradaFuncao &e) {
    const QString plataforma = textoConsulta(e.consulta, "plataforma", 40);
    const QString canal = textoConsulta(e.consulta, "canal", 40);
    const qint64 build = inteiroConsulta(e.consulta, "build");
    const QString idioma = textoConsultaOpcional(e.consulta, "idioma", 16).value_or(QStringLiteral("en"));
    for (const Json &m : manifestos(c.ficheiros.ler(FicheirosServico::manifesto))) {
        // Skips manifests for other players, incomplete ones and those not newer than the asking
        // build. File order decides among the rest, not the highest build: if 12 stands before 15,
        // a player at build 10 is offered 12.
        if (!textoCombina(m, "plataforma", plataforma) || !textoCombina(m, "canal", canal) ||
            !m.contains("versao") || !m["versao"].is_string() || !m.contains("build") ||
            !m["build"].is_number_integer() || m["build"].get<qint64>() <= build) {
            continue;
        }
        Json r = Json::object();
        r["atualizar"] = true;
        r["versao"] = m["versao"];
        r["build"] = m["build"];
        // Mandatory only on an explicit `true`; a missing field or a text "true" leaves the update
        // optional.
        r["obrigatoria"] = m.contains("obrigatoria") && m["obrigatoria"].is_boolean() && m["obrigatoria"].get<bool>();
        for (const char *chave : {"url", "sha256"}) {
            // Unlike the segments, these keys are sent in any case, as null when the manifest has
            // no text for them.
            r[chave] = m.contains(chave) && m[chave].is_string() ? m[chave] : Json(nullptr);
        }
        r["tamanho"] = m.contains("tamanho") && m["tamanho"].is_number_integer() ? m["tamanho"] : Json(nullptr);
        r["notas"] = notasNoIdioma(m.value("notas", Json()), idioma);
        // The versions the player has not seen yet, each with its notes: at build 10, a list of 9,
        // 11 and 12 gives 11 and 12. Incomplete entries are skipped and file order is kept.
        Json versoes = Json::array();
        if (m.contains("versoes") && m["versoes"].is_array()) {
            for (const Json &v : m["versoes"]) {
                if (v.is_object() && v.contains("versao") && v["versao"].is_string() && v.contains("build") &&
                    v["build"].is_number_integer() && v["build"].get<qint64>() > build) {
                    versoes.push_back({{"versao", v["versao"]},
                                       {"build", v["build"]},
                                       {"notas", notasNoIdioma(v.value("notas", Json()), idioma)}});
                }
            }
        }
        r["versoes"] = std::move(versoes);
        return {200, r};
    }
    // Being up to date is a normal 200 answer with `atualizar` false, and a missing manifest file
    // gives the same.
    return {200, Json{{"atualizar", false}}};
}

} // namespace zuna::conta
