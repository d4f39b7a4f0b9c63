/*
 * Reads and writes titles as JSON, and makes altered copies of them. `lerTitulo` is the one
 * reader, behind both `deJson` and `deJsonRapido`, while `paraJson` builds a JSON value and
 * `escreverJson` writes the same keys straight to a writer; a stored field has to be added to all
 * three. `copiarCom` and `comFontesDe` leave the original untouched and return a new shared title,
 * and `aplicarDetalhesSeMesmaObra` uses the latter to join fresh details with current sources.
 * Small helpers give the play address, the film's length and a compact form.
 */
#include "catalogue/titulo.h"

#include "catalogue/escrita_enderecos.h"
#include "catalogue/json_rapido.h"

#include <QRegularExpression>

#include <algorithm>

namespace zuna {

JsonCatalogo plataformaParaJson(const PlataformaStreaming &p) {
    return p.paraJson();
}

namespace {

// A platform may be a bare string, which is its name without a logo, or an object with `nome` and
// `logo`.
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
    // An unknown type name rejects the whole title by throwing, as there is no neutral type to
    // fall back on.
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
    // The details are gathered apart and handed over in one go at the end through
    // `definirDetalhes`; the series lists go the same way through `definirSeries`.
    DetalhesTitulo d;
    d.duration = json::lerTexto(j, "duration");
    d.cert = json::lerTexto(j, "cert");
    t.synopsis = json::lerTexto(j, "synopsis");
    t.poster = json::lerTexto(j, "poster");
    t.backdrop = json::lerTexto(j, "backdrop");
    d.logo = json::lerTextoOpcional(j, "logo");
    d.originalTitle = json::lerTextoOpcional(j, "originalTitle");
    d.cast = json::lerListaTextos(j, "cast");
    d.realizadores = json::lerListaTextosOu(j, "realizadores");
    d.atores = json::lerListaTextosOu(j, "atores");
    t.sources = static_cast<int>(json::lerInteiro(j, "sources"));
    t.addedAt = json::lerData(j, "addedAt");
    t.tmdbId = json::lerInteiroOpcional(j, "tmdbId");
    d.releaseDate = json::lerTextoOpcional(j, "releaseDate");
    // An absent key and an explicit null both mean no collection; any other value has to be an
    // object.
    if (const auto c = json::procurarCampo(j, "collection"); c && !c->is_null()) {
        json::objeto(*c, "collection");
        d.collection = ColecaoTitulo{json::lerInteiro(*c, "id"), json::lerTexto(*c, "name")};
    }
    d.trailer = json::lerTextoOpcional(j, "trailer");
    d.country = json::lerTextoOpcional(j, "country");
    if (const auto p = json::procurarCampo(j, "providers"); p && !p->is_null()) {
        if (!p->is_array()) {
            throw ErroFormatoCatalogo(QStringLiteral("chave 'providers': esperada uma lista"));
        }
        for (const auto &e : *p) {
            d.providers.push_back(lerPlataforma(e));
        }
    }
    t.category = json::lerTextoOpcional(j, "category");
    t.fontesUrl = json::lerListaTextosOu(j, "fontesUrl");
    t.fontesRotulos = json::lerListaTextosOu(j, "fontesRotulos");
    // Labels tend to repeat within a title, so equal ones are made to share one storage before the
    // title is kept.
    partilharTextosIguais(t.fontesRotulos);
    t.fontesOrigem = json::lerListaTextosOu(j, "fontesOrigem");
    SeriesTitulo s;
    s.fontes = json::lerListaTextosOu(j, "seriesFontes");
    s.ids = json::lerListaInteirosOu(j, "seriesIds");
    s.rotulos = json::lerListaTextosOu(j, "seriesRotulos");
    partilharTextosIguais(s.rotulos);
    t.definirSeries(std::move(s));
    d.recomendadosTmdbIds = json::lerListaInteirosOu(j, "recomendadosTmdbIds");
    d.semelhantesTmdbIds = json::lerListaInteirosOu(j, "semelhantesTmdbIds");
    t.chaveDedupe = json::lerTextoOpcional(j, "chaveDedupe");
    t.definirDetalhes(std::move(d));
    return t;
}

} // namespace

PlataformaStreaming plataformaDeJson(const JsonCatalogo &j) {
    return lerPlataforma(j);
}

// Absent optional values are written as null, so each key below is always present. The names must
// match those `lerTitulo` looks up.
JsonCatalogo Titulo::paraJson() const {
    const DetalhesTitulo &d = detalhes();
    JsonCatalogo j = JsonCatalogo::object();
    j["id"] = json::texto(id);
    j["tipo"] = json::texto(nomeValor(tipo));
    j["title"] = json::texto(title);
    j["year"] = year;
    j["genres"] = json::listaTextos(genres);
    j["rating"] = rating;
    j["popularity"] = popularity;
    j["duration"] = json::texto(d.duration);
    j["cert"] = json::texto(d.cert);
    j["synopsis"] = json::texto(synopsis);
    j["poster"] = json::texto(poster);
    j["backdrop"] = json::texto(backdrop);
    j["logo"] = json::textoOuNulo(d.logo);
    j["originalTitle"] = json::textoOuNulo(d.originalTitle);
    j["cast"] = json::listaTextos(d.cast);
    j["sources"] = sources;
    j["addedAt"] = json::texto(json::dataIso(addedAt));
    j["tmdbId"] = tmdbId ? JsonCatalogo(*tmdbId) : JsonCatalogo(nullptr);
    j["releaseDate"] = json::textoOuNulo(d.releaseDate);
    if (d.collection) {
        j["collection"] = JsonCatalogo{{"id", d.collection->id}, {"name", d.collection->name.toStdString()}};
    } else {
        j["collection"] = nullptr;
    }
    j["trailer"] = json::textoOuNulo(d.trailer);
    j["country"] = json::textoOuNulo(d.country);
    JsonCatalogo p = JsonCatalogo::array();
    for (const PlataformaStreaming &pl : d.providers) {
        p.push_back(plataformaParaJson(pl));
    }
    j["providers"] = std::move(p);
    j["category"] = json::textoOuNulo(category);
    j["fontesUrl"] = json::listaTextos(fontesUrl);
    j["fontesRotulos"] = json::listaTextos(fontesRotulos);
    j["fontesOrigem"] = json::listaTextos(fontesOrigem);
    j["seriesFontes"] = json::listaTextos(seriesFontes());
    j["seriesIds"] = json::listaInteiros(seriesIds());
    j["seriesRotulos"] = json::listaTextos(seriesRotulos());
    j["recomendadosTmdbIds"] = json::listaInteiros(d.recomendadosTmdbIds);
    j["semelhantesTmdbIds"] = json::listaInteiros(d.semelhantesTmdbIds);
    j["realizadores"] = json::listaTextos(d.realizadores);
    j["atores"] = json::listaTextos(d.atores);
    j["chaveDedupe"] = json::textoOuNulo(chaveDedupe);
    return j;
}

// Writes the fields in the order of `paraJson`, without building a value in between. `enderecos`
// may be null: the source addresses then go out as they are, otherwise each one passes through it.
void Titulo::escreverJson(EscritorJson &j, EscritaEnderecos *enderecos) const {
    const DetalhesTitulo &d = detalhes();
    j.abrirObjeto();
    j.campo("id", id);
    j.campo("tipo", nomeValor(tipo));
    j.campo("title", title);
    j.campo("year", year);
    j.campoTextos("genres", genres);
    j.campoReal("rating", rating);
    j.campoReal("popularity", popularity);
    j.campo("duration", d.duration);
    j.campo("cert", d.cert);
    j.campo("synopsis", synopsis);
    j.campo("poster", poster);
    j.campo("backdrop", backdrop);
    j.campoOuNulo("logo", d.logo);
    j.campoOuNulo("originalTitle", d.originalTitle);
    j.campoTextos("cast", d.cast);
    j.campo("sources", sources);
    j.campo("addedAt", json::dataIso(addedAt));
    j.chave("tmdbId");
    if (tmdbId) {
        j.inteiro(*tmdbId);
    } else {
        j.nulo();
    }
    j.campoOuNulo("releaseDate", d.releaseDate);
    j.chave("collection");
    if (d.collection) {
        j.abrirObjeto();
        j.campo("id", d.collection->id);
        j.campo("name", d.collection->name);
        j.fecharObjeto();
    } else {
        j.nulo();
    }
    j.campoOuNulo("trailer", d.trailer);
    j.campoOuNulo("country", d.country);
    j.chave("providers");
    j.abrirLista();
    for (const PlataformaStreaming &pl : d.providers) {
        j.abrirObjeto();
        j.campo("nome", pl.nome);
        // The logo key is left out when there is none, unlike the title's own optional fields,
        // which are written as null.
        if (pl.logo) {
            j.campo("logo", *pl.logo);
        }
        j.fecharObjeto();
    }
    j.fecharLista();
    j.campoOuNulo("category", category);
    if (enderecos) {
        j.chave("fontesUrl");
        j.abrirLista();
        for (const QString &url : fontesUrl) {
            enderecos->escrever(j, url);
        }
        j.fecharLista();
    } else {
        j.campoTextos("fontesUrl", fontesUrl);
    }
    j.campoTextos("fontesRotulos", fontesRotulos);
    j.campoTextos("fontesOrigem", fontesOrigem);
    j.campoTextos("seriesFontes", seriesFontes());
    j.campoInteiros("seriesIds", seriesIds());
    j.campoTextos("seriesRotulos", seriesRotulos());
    j.campoInteiros("recomendadosTmdbIds", d.recomendadosTmdbIds);
    j.campoInteiros("semelhantesTmdbIds", d.semelhantesTmdbIds);
    j.campoTextos("realizadores", d.realizadores);
    j.campoTextos("atores", d.atores);
    j.campoOuNulo("chaveDedupe", chaveDedupe);
    j.fecharObjeto();
}

Titulo Titulo::deJson(const JsonCatalogo &j) {
    return lerTitulo(j);
}

// The field listing is reused by every call on the same thread and overwritten by the next one, so
// the wrapped value must not be kept after this returns.
Titulo Titulo::deJsonRapido(const ValorRapido &j) {
    // A title is read key after key in the order it was written: its fields are listed once.
    thread_local ValorRapido::Campos campos;
    j.listarCampos(campos);
    return lerTitulo(ValorRapido(j.elemento(), &campos));
}

// Fields without a value in `a` keep what the copy already had. An alteration can therefore
// replace an optional field but never clear it.
TituloPtr Titulo::copiarCom(const AlteracaoTitulo &a) const {
    auto t = std::make_shared<Titulo>(*this);
    auto aplicar = [](auto &campo, const auto &novo) {
        if (novo) {
            campo = *novo;
        }
    };
    // An optional field of the details takes the value itself, so a present
    // alteration always sets it.
    auto aplicarOpcional = [](auto &campo, const auto &novo) {
        if (novo) {
            campo = novo;
        }
    };
    aplicar(t->title, a.title);
    aplicar(t->year, a.year);
    aplicar(t->genres, a.genres);
    aplicar(t->rating, a.rating);
    aplicar(t->popularity, a.popularity);
    aplicar(t->synopsis, a.synopsis);
    aplicar(t->poster, a.poster);
    aplicar(t->backdrop, a.backdrop);
    aplicarOpcional(t->tmdbId, a.tmdbId);
    // Has to name every details field applied below: one left out would be ignored whenever it is
    // the only change. With none present, `alterarDetalhes` is not called and the copied details
    // stay as they are.
    const bool mudaDetalhes = a.duration || a.cert || a.logo || a.originalTitle || a.cast || a.releaseDate ||
                              a.collection || a.trailer || a.country || a.providers ||
                              a.recomendadosTmdbIds || a.semelhantesTmdbIds || a.realizadores || a.atores;
    if (mudaDetalhes) {
        DetalhesTitulo &d = t->alterarDetalhes();
        aplicar(d.duration, a.duration);
        aplicar(d.cert, a.cert);
        aplicarOpcional(d.logo, a.logo);
        aplicarOpcional(d.originalTitle, a.originalTitle);
        aplicar(d.cast, a.cast);
        aplicarOpcional(d.releaseDate, a.releaseDate);
        aplicarOpcional(d.collection, a.collection);
        aplicarOpcional(d.trailer, a.trailer);
        aplicarOpcional(d.country, a.country);
        aplicar(d.providers, a.providers);
        aplicar(d.recomendadosTmdbIds, a.recomendadosTmdbIds);
        aplicar(d.semelhantesTmdbIds, a.semelhantesTmdbIds);
        aplicar(d.realizadores, a.realizadores);
        aplicar(d.atores, a.atores);
    }
    return t;
}

// Takes from `outro` everything tied to where the title can be played, with its date, category and
// merge key; the id, texts, artwork, rating and details stay those of this title.
TituloPtr Titulo::comFontesDe(const Titulo &outro) const {
    auto t = std::make_shared<Titulo>(*this);
    t->sources = outro.sources;
    t->addedAt = outro.addedAt;
    t->category = outro.category;
    t->fontesUrl = outro.fontesUrl;
    t->fontesRotulos = outro.fontesRotulos;
    t->fontesOrigem = outro.fontesOrigem;
    t->series_ = outro.series_;
    t->chaveDedupe = outro.chaveDedupe;
    return t;
}

// A title without sources gets a demo address made from its id. That test must come first, since
// clamping to an upper bound of -1 is undefined. Other indexes are pulled into range: with 3
// sources, 7 gives the third and -1 the first.
QString Titulo::urlFonte(qsizetype indice) const {
    if (fontesUrl.isEmpty()) {
        return QStringLiteral("http://%1/movie/demo/demo/%2.mp4").arg(QLatin1String(kHostDemo), id);
    }
    return fontesUrl.at(std::clamp<qsizetype>(indice, 0, fontesUrl.size() - 1));
}

// Reads hours and minutes independently from the duration text: "1h 45m" gives 105, "2h" gives 120
// and "45 min" gives 45. A number without a unit, such as "105", gives none, as does anything that
// is not a film.
std::optional<std::chrono::minutes> Titulo::duracaoFilme() const {
    if (tipo != TipoTitulo::filme) {
        return std::nullopt;
    }
    // Compiled once per thread. The Unicode option lets `\s` also match spaces such as the
    // no-break space between number and unit.
    thread_local const QRegularExpression horas(QStringLiteral("([0-9]+)\\s*h"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    thread_local const QRegularExpression minutos(QStringLiteral("([0-9]+)\\s*m"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    const auto h = horas.match(detalhes().duration);
    const auto m = minutos.match(detalhes().duration);
    if (!h.hasMatch() && !m.hasMatch()) {
        return std::nullopt;
    }
    const qint64 nh = h.hasMatch() ? h.captured(1).toLongLong() : 0;
    const qint64 nm = m.hasMatch() ? m.captured(1).toLongLong() : 0;
    return std::chrono::minutes(nh * 60 + nm);
}

// Gives a title only when both are the same work. The same pointer is returned as it is, even if
// null, so a present result may hold a null title. Otherwise both must exist and agree in type and
// `chaveDedupe`; the result then has the details of `atualizado` and the sources of `atual`, so an
// update worked out from an older copy does not undo a change of sources.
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

// Fills only the part held in `DetalhesTitulo`; title, year, artwork and the rest of a `Titulo`
// are the caller's to set. People go in as keys, in three lists: all those of the record, the
// directors and the cast.
DetalhesTitulo detalhesDaFicha(const FichaTmdb &f) {
    DetalhesTitulo d;
    d.duration = f.duracao;
    d.cert = f.classificacao;
    d.logo = f.logo;
    d.originalTitle = f.tituloOriginal;
    d.cast = f.chavesPessoas();
    d.realizadores = f.chavesRealizadores();
    d.atores = f.chavesElenco();
    d.releaseDate = f.data;
    d.collection = f.colecao;
    d.trailer = f.trailer;
    d.country = f.pais;
    d.providers = f.plataformas;
    d.recomendadosTmdbIds = f.recomendados;
    d.semelhantesTmdbIds = f.semelhantes;
    return d;
}

// One-letter keys keep the object small. `lerTitulo` knows none of them, and there is no id, type
// or source here, so a title cannot be read back from this form.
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

// Changes no text, only which storage it uses: in ["HD", "4K", "HD"] the third entry ends up
// sharing the first one's characters. Each text is compared with the first 8 at most, so one that
// first appears at index 9 and again at 10 stays stored twice.
void partilharTextosIguais(QStringList &textos) {
    // Only the first few are looked back at, so a list of any length costs a
    // bounded number of comparisons per text.
    constexpr qsizetype kOlhados = 8;
    for (qsizetype i = 1; i < textos.size(); ++i) {
        const QString &texto = textos.at(i);
        for (qsizetype k = 0; k < std::min(i, kOlhados); ++k) {
            const QString &antes = textos.at(k);
            // Same address and length means the storage is already shared; stopping here avoids
            // comparing characters and writing to the list for nothing.
            if (antes.constData() == texto.constData() && antes.size() == texto.size()) {
                break;
            }
            if (antes == texto) {
                // A copy first: writing to the list may move its texts.
                QString igual = antes;
                textos[i] = std::move(igual);
                break;
            }
        }
    }
}

} // namespace zuna
