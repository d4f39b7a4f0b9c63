/*
 * Holds one profile's tastes in memory and converts them to and from JSON text. The toggles change
 * the sets and maps first and call registarAlteracao last, so the base class is told once the
 * change is complete. paraJsonTexto writes the same six keys that lerDados reads back, and
 * lerDados swaps in a whole new state, while esvaziar drops the current one. A genre without an
 * entry counts as neutro throughout, so that value has no stored form.
 */
#include "profiles/sinais_gosto.h"

#include "net/json_armazem.h"

namespace zuna {

QString nomePreferenciaGenero(PreferenciaGenero p) {
    switch (p) {
    case PreferenciaGenero::gosto: return QStringLiteral("gosto");
    case PreferenciaGenero::neutro: return QStringLiteral("neutro");
    case PreferenciaGenero::naoTenhoInteresse: return QStringLiteral("naoTenhoInteresse");
    }
    // Reached only if p holds a number outside the three enumerators.
    return QStringLiteral("neutro");
}

// Compares against the names nomePreferenciaGenero gives, so both directions share one set of
// strings. The match is exact: "gosto" is found, while "Gosto" yields nullopt.
std::optional<PreferenciaGenero> preferenciaGeneroDeNome(const QString &nome) {
    for (auto p :
         {PreferenciaGenero::gosto, PreferenciaGenero::neutro, PreferenciaGenero::naoTenhoInteresse}) {
        if (nomePreferenciaGenero(p) == nome) {
            return p;
        }
    }
    return std::nullopt;
}

SinaisGosto::SinaisGosto(ArmazemPreferencias &armazem, const Relogio &relogio, QObject *parent)
    : ArmazemPorPerfil(armazem, {nome, std::nullopt, Companheira::carimbarSeAusente}, relogio, parent) {
}

// A followed person may have been added without display data, so nullopt here does not mean that
// the person is not followed; seguePessoa answers that.
std::optional<InfoPessoa> SinaisGosto::infoDe(const QString &chave) const {
    auto it = pessoasInfo_.constFind(chave);
    return it == pessoasInfo_.cend() ? std::nullopt : std::optional(*it);
}

PreferenciaGenero SinaisGosto::preferenciaDe(const QString &genero) const {
    return generos_.value(genero, PreferenciaGenero::neutro);
}

// The removal doubles as the test: if chave was in pessoas_, this call unfollows and ignores info
// and realizador. Both branches also settle the director mark and the display data, so neither
// outlives an unfollow.
void SinaisGosto::alternarSeguir(const QString &chave, const std::optional<InfoPessoa> &info,
                                 bool realizador) {
    if (pessoas_.remover(chave)) {
        pessoasRealizador_.remover(chave);
        pessoasInfo_.remove(chave);
    } else {
        pessoas_.inserir(chave);
        if (realizador) {
            pessoasRealizador_.inserir(chave);
        } else {
            // lerDados reads the three people fields independently, so a mark or data may exist
            // for a key that was not followed. Clearing them here makes the new follow reflect
            // just this call's arguments.
            pessoasRealizador_.remover(chave);
        }
        if (info) {
            pessoasInfo_.insert(chave, *info);
        } else {
            pessoasInfo_.remove(chave);
        }
    }
    registarAlteracao();
}

// Taking the id out of the disliked set first keeps a title from being in both. A disliked title
// becomes liked on the first call and unmarked on the second.
void SinaisGosto::alternarGosto(const QString &id) {
    titulosNaoGosto_.remover(id);
    if (!titulosGosto_.remover(id)) {
        titulosGosto_.inserir(id);
    }
    registarAlteracao();
}

void SinaisGosto::alternarNaoGosto(const QString &id) {
    titulosGosto_.remover(id);
    if (!titulosNaoGosto_.remover(id)) {
        titulosNaoGosto_.inserir(id);
    }
    registarAlteracao();
}

// A genre with no entry reads as neutro through preferenciaDe and so enters the cycle at its
// start. The last step removes the entry instead of inserting neutro, which keeps generos() free
// of neutral genres.
void SinaisGosto::alternarGenero(const QString &genero) {
    switch (preferenciaDe(genero)) {
    case PreferenciaGenero::neutro: generos_.insert(genero, PreferenciaGenero::gosto); break;
    case PreferenciaGenero::gosto: generos_.insert(genero, PreferenciaGenero::naoTenhoInteresse); break;
    case PreferenciaGenero::naoTenhoInteresse: generos_.remove(genero); break;
    }
    registarAlteracao();
}

QString SinaisGosto::paraJsonTexto() const {
    Json json = Json::object();
    json["pessoas"] = jsonListaTextos(pessoas_.lista());
    json["pessoasRealizador"] = jsonListaTextos(pessoasRealizador_.lista());
    Json info = Json::object();
    for (auto it = pessoasInfo_.cbegin(); it != pessoasInfo_.cend(); ++it) {
        info[utf8(it.key())] = it.value().paraJson();
    }
    json["pessoasInfo"] = std::move(info);
    Json generos = Json::object();
    for (auto it = generos_.cbegin(); it != generos_.cend(); ++it) {
        generos[utf8(it.key())] = utf8(nomePreferenciaGenero(it.value()));
    }
    json["generos"] = std::move(generos);
    json["titulosGosto"] = jsonListaTextos(titulosGosto_.lista());
    json["titulosNaoGosto"] = jsonListaTextos(titulosNaoGosto_.lista());
    return escreverJson(json);
}

// Unlike the toggles, this does not call registarAlteracao; it just empties the fields.
void SinaisGosto::esvaziar() {
    pessoas_.limpar();
    pessoasRealizador_.limpar();
    pessoasInfo_.clear();
    generos_.clear();
    titulosGosto_.limpar();
    titulosNaoGosto_.limpar();
}

namespace {
// A missing key and an explicit null both give an empty set, so text written without one of the
// lists still loads.
ConjuntoOrdenado listaOpcional(const Json &json, const char *chave) {
    auto it = json.find(chave);
    if (it == json.end() || it->is_null()) {
        return {};
    }
    return ConjuntoOrdenado(lerListaTextos(*it));
}
} // namespace

// Everything is read into locals before a field is touched, so an exception during reading leaves
// the current tastes as they were. A root that is not an object throws, while a pessoasInfo or
// generos of the wrong type is treated as empty.
void SinaisGosto::lerDados(const QString &texto) {
    const Json json = lerJson(texto);
    if (!json.is_object()) {
        throw ErroLeituraValor("sinais não são um objeto");
    }
    auto pessoas = listaOpcional(json, "pessoas");
    auto realizador = listaOpcional(json, "pessoasRealizador");
    QMap<QString, InfoPessoa> info;
    if (auto it = json.find("pessoasInfo"); it != json.end() && it->is_object()) {
        for (const auto &[chave, valor] : it->items()) {
            // A person whose data cannot be read loses just the display data; the key stays in
            // pessoas if it was listed there.
            if (auto pessoa = InfoPessoa::deJson(valor)) {
                info.insert(deUtf8(chave), *pessoa);
            }
        }
    }
    QMap<QString, PreferenciaGenero> generos;
    if (auto it = json.find("generos"); it != json.end() && it->is_object()) {
        for (const auto &[genero, valor] : it->items()) {
            if (!valor.is_string()) {
                continue;
            }
            auto p = preferenciaGeneroDeNome(deUtf8(valor.get<std::string>()));
            // Unknown names and an explicit neutro are both dropped, which upholds the rule that
            // neutro is stored as no entry.
            if (p && *p != PreferenciaGenero::neutro) {
                generos.insert(deUtf8(genero), *p);
            }
        }
    }
    auto gosto = listaOpcional(json, "titulosGosto");
    auto naoGosto = listaOpcional(json, "titulosNaoGosto");

    // Reading is over at this point; what remains is moving the finished locals into place.
    pessoas_ = std::move(pessoas);
    pessoasRealizador_ = std::move(realizador);
    pessoasInfo_ = std::move(info);
    generos_ = std::move(generos);
    titulosGosto_ = std::move(gosto);
    titulosNaoGosto_ = std::move(naoGosto);
}

} // namespace zuna
