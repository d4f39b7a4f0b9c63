// A person shown with a title or among the followed people: name, role
// ("Realizador", the character played, or "Elenco") and picture address.
#pragma once

#include "net/json_armazem.h"

#include <QString>
#include <optional>

namespace zuna {

struct InfoPessoa {
    QString nome;
    QString papel;
    QString imagem;

    // None unless the value is an object with text `name`, `role` and `img`.
    static std::optional<InfoPessoa> deJson(const Json &json) {
        if (!json.is_object()) {
            return std::nullopt;
        }
        const auto n = json.find("name"), r = json.find("role"), i = json.find("img");
        if (n == json.end() || r == json.end() || i == json.end() || !n->is_string() || !r->is_string() ||
            !i->is_string()) {
            return std::nullopt;
        }
        return InfoPessoa{deUtf8(n->get<std::string>()), deUtf8(r->get<std::string>()),
                          deUtf8(i->get<std::string>())};
    }
    Json paraJson() const {
        Json json = Json::object();
        json["name"] = utf8(nome);
        json["role"] = utf8(papel);
        json["img"] = utf8(imagem);
        return json;
    }
    bool operator==(const InfoPessoa &) const = default;
};

} // namespace zuna
