#include "catalogue/canal.h"

#include "catalogue/escrita_enderecos.h"

#include <nlohmann/json.hpp>

namespace zuna {

JsonCatalogo VarianteCanal::paraJson() const {
    JsonCatalogo j = JsonCatalogo::object();
    j["id"] = json::texto(id);
    j["nome"] = json::texto(nome);
    j["url"] = json::texto(url.texto());
    j["qualidade"] = json::textoOuNulo(qualidade);
    j["servidor"] = servidor ? JsonCatalogo(*servidor) : JsonCatalogo(nullptr);
    j["peso"] = peso;
    return j;
}

namespace {

void escreverEndereco(EscritorJson &j, const QString &url, EscritaEnderecos *enderecos) {
    j.chave("url");
    if (enderecos) {
        enderecos->escrever(j, url);
    } else {
        j.texto(url);
    }
}

void escreverData(EscritorJson &j, std::string_view chave, const std::optional<QDateTime> &data) {
    j.chave(chave);
    if (data) {
        j.texto(json::dataIso(*data));
    } else {
        j.nulo();
    }
}

} // namespace

void VarianteCanal::escreverJson(EscritorJson &j, EscritaEnderecos *enderecos) const {
    j.abrirObjeto();
    j.campo("id", id);
    j.campo("nome", nome);
    escreverEndereco(j, url, enderecos);
    j.campoOuNulo("qualidade", qualidade);
    j.chave("servidor");
    if (servidor) {
        j.inteiro(*servidor);
    } else {
        j.nulo();
    }
    j.campoReal("peso", peso);
    j.fecharObjeto();
}

void Canal::escreverJson(EscritorJson &j, EscritaEnderecos *enderecos) const {
    j.abrirObjeto();
    j.campo("id", id);
    j.campo("name", name);
    j.campo("cat", cat);
    j.campo("now", now);
    j.campo("next", next);
    j.campo("progress", progress);
    escreverEndereco(j, url, enderecos);
    j.campoOuNulo("epgId", epgId);
    j.campoOuNulo("logo", logo);
    j.chave("variantes");
    j.abrirLista();
    for (const VarianteCanal &v : variantes) {
        v.escreverJson(j, enderecos);
    }
    j.fecharLista();
    escreverData(j, "inicioPrograma", inicioPrograma);
    escreverData(j, "fimPrograma", fimPrograma);
    j.fecharObjeto();
}

VarianteCanal VarianteCanal::deJson(const JsonCatalogo &j) {
    json::objeto(j, "variante");
    VarianteCanal v;
    v.id = json::lerTexto(j, "id");
    v.nome = json::lerTexto(j, "nome");
    v.url = json::lerTexto(j, "url");
    v.qualidade = json::lerTextoOpcional(j, "qualidade");
    if (const auto s = json::lerInteiroOpcional(j, "servidor")) {
        v.servidor = static_cast<int>(*s);
    }
    v.peso = json::lerReal(j, "peso");
    return v;
}

JsonCatalogo Canal::paraJson() const {
    JsonCatalogo j = JsonCatalogo::object();
    j["id"] = json::texto(id);
    j["name"] = json::texto(name);
    j["cat"] = json::texto(cat);
    j["now"] = json::texto(now);
    j["next"] = json::texto(next);
    j["progress"] = progress;
    j["url"] = json::texto(url.texto());
    j["epgId"] = json::textoOuNulo(epgId);
    j["logo"] = json::textoOuNulo(logo);
    JsonCatalogo vs = JsonCatalogo::array();
    for (const VarianteCanal &v : variantes) {
        vs.push_back(v.paraJson());
    }
    j["variantes"] = std::move(vs);
    j["inicioPrograma"] =
        inicioPrograma ? json::texto(json::dataIso(*inicioPrograma)) : JsonCatalogo(nullptr);
    j["fimPrograma"] = fimPrograma ? json::texto(json::dataIso(*fimPrograma)) : JsonCatalogo(nullptr);
    return j;
}

Canal Canal::deJson(const JsonCatalogo &j) {
    json::objeto(j, "canal");
    Canal c;
    c.id = json::lerTexto(j, "id");
    c.name = json::lerTexto(j, "name");
    c.cat = json::lerTexto(j, "cat");
    c.now = json::lerTexto(j, "now");
    c.next = json::lerTexto(j, "next");
    c.progress = static_cast<int>(json::lerInteiro(j, "progress"));
    c.url = json::lerTexto(j, "url");
    c.epgId = json::lerTextoOpcional(j, "epgId");
    c.logo = json::lerTextoOpcional(j, "logo");
    if (const auto it = j.find("variantes"); it != j.end() && !it->is_null()) {
        if (!it->is_array()) {
            throw ErroFormatoCatalogo(QStringLiteral("chave 'variantes': esperada uma lista"));
        }
        for (const JsonCatalogo &e : *it) {
            c.variantes.push_back(VarianteCanal::deJson(e));
        }
    }
    c.inicioPrograma = json::lerDataTolerante(j, "inicioPrograma");
    c.fimPrograma = json::lerDataTolerante(j, "fimPrograma");
    return c;
}

} // namespace zuna
