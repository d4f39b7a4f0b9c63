#include "catalogue/canal.h"

#include "catalogue/escrita_enderecos.h"
#include "catalogue/partilha_recente.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <vector>

namespace zuna {

IdVariante IdVariante::comPrefixo(const QString &prefixo, qint64 numero) {
    IdVariante r;
    if (numero < 0) {
        // A negative number would read back as the prefix alone: keep the id whole.
        r.texto_ = prefixo + QString::number(numero);
        return r;
    }
    r.texto_ = prefixo;
    r.numero_ = numero;
    return r;
}

QString IdVariante::texto() const {
    if (numero_ < 0) {
        return texto_;
    }
    char digitos[24];
    const auto [fim, erro] = std::to_chars(std::begin(digitos), std::end(digitos), numero_);
    Q_UNUSED(erro);
    const QLatin1String numero(digitos, fim - digitos);
    QString r;
    r.reserve(texto_.size() + numero.size());
    r += texto_;
    r += numero;
    return r;
}

bool IdVariante::operator==(const IdVariante &o) const {
    if (numero_ >= 0 && o.numero_ >= 0) {
        return numero_ == o.numero_ && texto_ == o.texto_;
    }
    if (numero_ < 0 && o.numero_ < 0) {
        return texto_ == o.texto_;
    }
    return texto() == o.texto();
}

namespace {

// A stored variant id read back in parts when it has the shape "x<source>:<digits>",
// sharing the prefix with the ids read before it on this thread (a stored
// catalogue lists runs of one source's channels). Only digits that read back
// as the very same text are taken out.
IdVariante idVarianteLido(QString id) {
    const qsizetype doisPontos = id.lastIndexOf(u':');
    const qsizetype digitos = id.size() - doisPontos - 1;
    if (!id.startsWith(u'x') || doisPontos < 1 || digitos < 1 || digitos > 18 ||
        (digitos > 1 && id[doisPontos + 1] == u'0')) {
        return IdVariante(std::move(id));
    }
    qint64 numero = 0;
    for (qsizetype i = doisPontos + 1; i < id.size(); ++i) {
        const char16_t c = id[i].unicode();
        if (c < u'0' || c > u'9') {
            return IdVariante(std::move(id));
        }
        numero = numero * 10 + (c - u'0');
    }
    thread_local QString ultimo;
    const QStringView prefixo = QStringView(id).first(doisPontos + 1);
    if (ultimo != prefixo) {
        ultimo = prefixo.toString();
    }
    return IdVariante::comPrefixo(ultimo, numero);
}

} // namespace

JsonCatalogo VarianteCanal::paraJson() const {
    JsonCatalogo j = JsonCatalogo::object();
    j["id"] = json::texto(id.texto());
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
    j.campo("id", id.texto());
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

namespace {

// Quality labels are a handful of short texts ("HD", "FHD", ...) repeated over
// every channel.
struct QualidadesCanal;
QString qualidadePartilhada(const QString &qualidade) {
    return partilhaRecente<QualidadesCanal>(qualidade, [](const QString &q) { return q; });
}

// A channel read back holds a variant for each stream of each source, and the
// streams of panels of one provider carry the same names: a variant's name equal
// to one of the first few variants' is made that one's text. Only those few are
// looked at, so a channel of any size costs a bounded number of comparisons per
// variant.
void partilharTextosDasVariantes(QList<VarianteCanal> &variantes) {
    constexpr qsizetype kOlhadas = 8;
    for (qsizetype i = 0; i < variantes.size(); ++i) {
        VarianteCanal &v = variantes[i];
        if (v.qualidade) {
            v.qualidade = qualidadePartilhada(*v.qualidade);
        }
        for (qsizetype k = 0; k < std::min(i, kOlhadas); ++k) {
            const QString &antes = variantes.at(k).nome;
            if (antes.constData() == v.nome.constData() && antes.size() == v.nome.size()) {
                break;
            }
            if (antes == v.nome) {
                v.nome = antes;
                break;
            }
        }
    }
}

} // namespace

VarianteCanal VarianteCanal::deJson(const JsonCatalogo &j) {
    json::objeto(j, "variante");
    VarianteCanal v;
    v.id = idVarianteLido(json::lerTexto(j, "id"));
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
        partilharTextosDasVariantes(c.variantes);
    }
    c.inicioPrograma = json::lerDataTolerante(j, "inicioPrograma");
    c.fimPrograma = json::lerDataTolerante(j, "fimPrograma");
    return c;
}

} // namespace zuna
