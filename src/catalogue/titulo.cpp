#include "catalogue/titulo.h"

#include "catalogue/json_rapido.h"

#include <QRegularExpression>

#include <algorithm>

namespace zuna {

JsonCatalogo plataformaParaJson(const PlataformaStreaming &p) {
    return p.paraJson();
}

namespace {

template <typename J> PlataformaStreaming lerPlataforma(const J &j) {
    if (j.is_string()) {
        return {json::paraQString(j), std::nullopt};
    }
    json::objeto(j, "providers");
    return {json::lerTextoOu(j, "nome", QString()), json::lerTextoOpcional(j, "logo")};
}

// One definition for both kinds of JSON value a title is read from.
template <typename J> Titulo lerTitulo(const J &j) {
    json::objeto(j, "título");
    Titulo t;
    t.id = json::lerTexto(j, "id");
    const auto tipo = valorDeNome<TipoTitulo>(json::lerTexto(j, "tipo"));
    if (!tipo) {
        throw ErroFormatoCatalogo(
            QStringLiteral("tipo de título desconhecido: %1").arg(json::lerTexto(j, "tipo")));
    }
    t.tipo = *tipo;
    t.title = json::lerTexto(j, "title");
    t.year = static_cast<int>(json::lerInteiro(j, "year"));
    t.genres = json::lerListaTextos(j, "genres");
    t.rating = json::lerReal(j, "rating");
    t.popularity = json::lerRealOu(j, "popularity", 0);
    t.duration = json::lerTexto(j, "duration");
    t.cert = json::lerTexto(j, "cert");
    t.synopsis = json::lerTexto(j, "synopsis");
    t.poster = json::lerTexto(j, "poster");
    t.backdrop = json::lerTexto(j, "backdrop");
    t.logo = json::lerTextoOpcional(j, "logo");
    t.originalTitle = json::lerTextoOpcional(j, "originalTitle");
    t.cast = json::lerListaTextos(j, "cast");
    t.realizadores = json::lerListaTextosOu(j, "realizadores");
    t.atores = json::lerListaTextosOu(j, "atores");
    t.sources = static_cast<int>(json::lerInteiro(j, "sources"));
    t.addedAt = json::lerData(j, "addedAt");
    t.tmdbId = json::lerInteiroOpcional(j, "tmdbId");
    t.releaseDate = json::lerTextoOpcional(j, "releaseDate");
    if (const auto c = json::procurarCampo(j, "collection"); c && !c->is_null()) {
        json::objeto(*c, "collection");
        t.collection = ColecaoTitulo{json::lerInteiro(*c, "id"), json::lerTexto(*c, "name")};
    }
    t.trailer = json::lerTextoOpcional(j, "trailer");
    t.country = json::lerTextoOpcional(j, "country");
    if (const auto p = json::procurarCampo(j, "providers"); p && !p->is_null()) {
        if (!p->is_array()) {
            throw ErroFormatoCatalogo(QStringLiteral("chave 'providers': esperada uma lista"));
        }
        for (const auto &e : *p) {
            t.providers.push_back(lerPlataforma(e));
        }
    }
    t.category = json::lerTextoOpcional(j, "category");
    t.fontesUrl = json::lerListaTextosOu(j, "fontesUrl");
    t.fontesRotulos = json::lerListaTextosOu(j, "fontesRotulos");
    t.fontesOrigem = json::lerListaTextosOu(j, "fontesOrigem");
    t.seriesFontes = json::lerListaTextosOu(j, "seriesFontes");
    t.seriesIds = json::lerListaInteirosOu(j, "seriesIds");
    t.seriesRotulos = json::lerListaTextosOu(j, "seriesRotulos");
    t.recomendadosTmdbIds = json::lerListaInteirosOu(j, "recomendadosTmdbIds");
    t.semelhantesTmdbIds = json::lerListaInteirosOu(j, "semelhantesTmdbIds");
    t.chaveDedupe = json::lerTextoOpcional(j, "chaveDedupe");
    return t;
}

} // namespace

PlataformaStreaming plataformaDeJson(const JsonCatalogo &j) {
    return lerPlataforma(j);
}

JsonCatalogo Titulo::paraJson() const {
    JsonCatalogo j = JsonCatalogo::object();
    j["id"] = json::texto(id);
    j["tipo"] = json::texto(nomeValor(tipo));
    j["title"] = json::texto(title);
    j["year"] = year;
    j["genres"] = json::listaTextos(genres);
    j["rating"] = rating;
    j["popularity"] = popularity;
    j["duration"] = json::texto(duration);
    j["cert"] = json::texto(cert);
    j["synopsis"] = json::texto(synopsis);
    j["poster"] = json::texto(poster);
    j["backdrop"] = json::texto(backdrop);
    j["logo"] = json::textoOuNulo(logo);
    j["originalTitle"] = json::textoOuNulo(originalTitle);
    j["cast"] = json::listaTextos(cast);
    j["sources"] = sources;
    j["addedAt"] = json::texto(json::dataIso(addedAt));
    j["tmdbId"] = tmdbId ? JsonCatalogo(*tmdbId) : JsonCatalogo(nullptr);
    j["releaseDate"] = json::textoOuNulo(releaseDate);
    if (collection) {
        j["collection"] = JsonCatalogo{{"id", collection->id}, {"name", collection->name.toStdString()}};
    } else {
        j["collection"] = nullptr;
    }
    j["trailer"] = json::textoOuNulo(trailer);
    j["country"] = json::textoOuNulo(country);
    JsonCatalogo p = JsonCatalogo::array();
    for (const PlataformaStreaming &pl : providers) {
        p.push_back(plataformaParaJson(pl));
    }
    j["providers"] = std::move(p);
    j["category"] = json::textoOuNulo(category);
    j["fontesUrl"] = json::listaTextos(fontesUrl);
    j["fontesRotulos"] = json::listaTextos(fontesRotulos);
    j["fontesOrigem"] = json::listaTextos(fontesOrigem);
    j["seriesFontes"] = json::listaTextos(seriesFontes);
    j["seriesIds"] = json::listaInteiros(seriesIds);
    j["seriesRotulos"] = json::listaTextos(seriesRotulos);
    j["recomendadosTmdbIds"] = json::listaInteiros(recomendadosTmdbIds);
    j["semelhantesTmdbIds"] = json::listaInteiros(semelhantesTmdbIds);
    j["realizadores"] = json::listaTextos(realizadores);
    j["atores"] = json::listaTextos(atores);
    j["chaveDedupe"] = json::textoOuNulo(chaveDedupe);
    return j;
}

Titulo Titulo::deJson(const JsonCatalogo &j) {
    return lerTitulo(j);
}

Titulo Titulo::deJsonRapido(const ValorRapido &j) {
    return lerTitulo(j);
}

TituloPtr Titulo::copiarCom(const AlteracaoTitulo &a) const {
    auto t = std::make_shared<Titulo>(*this);
    auto aplicar = [](auto &campo, const auto &novo) {
        if (novo) {
            campo = *novo;
        }
    };
    aplicar(t->title, a.title);
    aplicar(t->year, a.year);
    aplicar(t->genres, a.genres);
    aplicar(t->rating, a.rating);
    aplicar(t->popularity, a.popularity);
    aplicar(t->duration, a.duration);
    aplicar(t->cert, a.cert);
    aplicar(t->synopsis, a.synopsis);
    aplicar(t->poster, a.poster);
    aplicar(t->backdrop, a.backdrop);
    if (a.logo) {
        t->logo = a.logo;
    }
    if (a.originalTitle) {
        t->originalTitle = a.originalTitle;
    }
    aplicar(t->cast, a.cast);
    if (a.tmdbId) {
        t->tmdbId = a.tmdbId;
    }
    if (a.releaseDate) {
        t->releaseDate = a.releaseDate;
    }
    if (a.collection) {
        t->collection = a.collection;
    }
    if (a.trailer) {
        t->trailer = a.trailer;
    }
    if (a.country) {
        t->country = a.country;
    }
    aplicar(t->providers, a.providers);
    aplicar(t->recomendadosTmdbIds, a.recomendadosTmdbIds);
    aplicar(t->semelhantesTmdbIds, a.semelhantesTmdbIds);
    aplicar(t->realizadores, a.realizadores);
    aplicar(t->atores, a.atores);
    return t;
}

TituloPtr Titulo::comFontesDe(const Titulo &outro) const {
    auto t = std::make_shared<Titulo>(*this);
    t->sources = outro.sources;
    t->addedAt = outro.addedAt;
    t->category = outro.category;
    t->fontesUrl = outro.fontesUrl;
    t->fontesRotulos = outro.fontesRotulos;
    t->fontesOrigem = outro.fontesOrigem;
    t->seriesFontes = outro.seriesFontes;
    t->seriesIds = outro.seriesIds;
    t->seriesRotulos = outro.seriesRotulos;
    t->chaveDedupe = outro.chaveDedupe;
    return t;
}

QString Titulo::urlFonte(qsizetype indice) const {
    if (fontesUrl.isEmpty()) {
        return QStringLiteral("http://%1/movie/demo/demo/%2.mp4").arg(QLatin1String(kHostDemo), id);
    }
    return fontesUrl.at(std::clamp<qsizetype>(indice, 0, fontesUrl.size() - 1));
}

std::optional<std::chrono::minutes> Titulo::duracaoFilme() const {
    if (tipo != TipoTitulo::filme) {
        return std::nullopt;
    }
    thread_local const QRegularExpression horas(QStringLiteral("([0-9]+)\\s*h"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    thread_local const QRegularExpression minutos(QStringLiteral("([0-9]+)\\s*m"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    const auto h = horas.match(duration);
    const auto m = minutos.match(duration);
    if (!h.hasMatch() && !m.hasMatch()) {
        return std::nullopt;
    }
    const qint64 nh = h.hasMatch() ? h.captured(1).toLongLong() : 0;
    const qint64 nm = m.hasMatch() ? m.captured(1).toLongLong() : 0;
    return std::chrono::minutes(nh * 60 + nm);
}

std::optional<TituloPtr> aplicarDetalhesSeMesmaObra(const TituloPtr &atual, const TituloPtr &atualizado) {
    if (atual == atualizado) {
        return atualizado;
    }
    if (atual && atualizado && atual->tipo == atualizado->tipo &&
        atual->chaveDedupe == atualizado->chaveDedupe) {
        return atualizado->comFontesDe(*atual);
    }
    return std::nullopt;
}

JsonCatalogo baseCompactaTitulo(const Titulo &t) {
    JsonCatalogo j = JsonCatalogo::object();
    j["t"] = json::texto(t.title);
    j["y"] = t.year;
    j["p"] = json::texto(t.poster);
    j["s"] = json::texto(t.synopsis);
    j["b"] = json::texto(t.backdrop);
    j["g"] = json::listaTextos(t.genres);
    j["r"] = t.rating;
    return j;
}

} // namespace zuna
