/*
 * Builds one value record from a TMDB details reply, with helpers for the parts that need choosing
 * or trimming and `lerFichaTmdb` putting the results together. Parts given per country are
 * collected first and then reduced to one country by the same preference order, so the age rating
 * and the streaming services follow one rule, though each may land on a different country. Credits
 * are matched by person key rather than by name. Missing data leaves a field empty, while a work
 * or a related title without an integer id stops the whole reading with an exception.
 */
#include "metadata/ficha_tmdb.h"
#include "metadata/leitura_tmdb.h"

#include "core/numero_externo.h"
#include "platform/configuracao.h"
#include "platform/endereco_servico.h"

#include <QHash>
#include <QUrl>

namespace zuna {

using namespace tmdb;

namespace {

constexpr qsizetype kMaxElenco = 10;
constexpr qsizetype kMaxRealizadores = 3;

// For record fields that are plain strings: no path, or no configured image service, becomes an
// empty string instead of none.
QString enderecoOuVazio(const JsonTmdb &caminho, const QString &tamanho) {
    return enderecoImagemTmdb(texto(caminho), tamanho).value_or(QString());
}

// The key is made from the optional name before that is replaced by an empty string, so a missing
// name gets the key "null" while the shown name stays empty.
CreditoTmdb lerCredito(const JsonTmdb &e, const QString &papel) {
    const std::optional<QString> nome = texto(campo(e, "name"));
    return {chavePessoa(nome), InfoPessoa{nome.value_or(QString()), papel,
                                          enderecoOuVazio(campo(e, "profile_path"), QStringLiteral("w185"))}};
}

QList<CreditoTmdb> lerElenco(const JsonTmdb &creditos) {
    QList<CreditoTmdb> elenco;
    for (const JsonTmdb &e : lista(campo(creditos, "cast"))) {
        // Counting accepted entries, not positions, means an entry that is not an object does not
        // use up one of the ten places.
        if (elenco.size() == kMaxElenco) {
            break;
        }
        if (!e.is_object()) {
            continue;
        }
        const QString personagem = textoOuVazio(campo(e, "character"));
        elenco.push_back(lerCredito(e, personagem.isEmpty() ? QStringLiteral("Elenco") : personagem));
    }
    return elenco;
}

QList<CreditoTmdb> lerRealizadores(const JsonTmdb &creditos) {
    QList<CreditoTmdb> realizadores;
    for (const JsonTmdb &e : lista(campo(creditos, "crew"))) {
        if (realizadores.size() == kMaxRealizadores) {
            break;
        }
        if (e.is_object() && textoOuVazio(campo(e, "job")) == QLatin1String("Director")) {
            realizadores.push_back(lerCredito(e, QStringLiteral("Realizador")));
        }
    }
    return realizadores;
}

// Someone who acts and directs is listed once, with the acting role.
QList<CreditoTmdb> juntarPessoas(const QList<CreditoTmdb> &elenco, const QList<CreditoTmdb> &realizadores) {
    QList<CreditoTmdb> pessoas;
    QSet<QString> vistas;
    // The cast comes first, and that order is what gives the acting role precedence. People are
    // told apart by key alone, so "Jean-Luc" and "Jean Luc" count as one.
    for (const QList<CreditoTmdb> *parte : {&elenco, &realizadores}) {
        for (const CreditoTmdb &c : *parte) {
            if (!vistas.contains(c.chave)) {
                vistas.insert(c.chave);
                pessoas.push_back(c);
            }
        }
    }
    return pessoas;
}

std::optional<QString> lerLogo(const JsonTmdb &imagens) {
    const JsonTmdb &logos = lista(campo(imagens, "logos"));
    if (logos.empty()) {
        return std::nullopt;
    }
    const JsonTmdb *escolhido = nullptr;
    // Language is the outer loop, so a Portuguese logo wins over an English one listed before it.
    // With neither present, the first logo serves whatever its language.
    for (const char *lingua : {"pt", "en"}) {
        for (const JsonTmdb &l : logos) {
            if (texto(campo(l, "iso_639_1")) == QLatin1String(lingua)) {
                escolhido = &l;
                break;
            }
        }
        if (escolhido) {
            break;
        }
    }
    if (!escolhido) {
        escolhido = &logos.front();
    }
    return enderecoImagemTmdb(texto(campo(*escolhido, "file_path")));
}

QString lerDuracao(TmdbKind tipo, const JsonTmdb &r) {
    if (tipo == TmdbKind::tv) {
        // A missing count reads as 0 and gives "0 temporadas"; only exactly 1 takes the singular.
        const qint64 temporadas = inteiroJsonQueCabe<qint64>(campo(r, "number_of_seasons")).value_or(0);
        return temporadas == 1 ? QStringLiteral("1 temporada")
                               : QStringLiteral("%1 temporadas").arg(temporadas);
    }
    const qint64 minutos = inteiroJsonQueCabe<qint64>(campo(r, "runtime")).value_or(0);
    if (minutos <= 0) {
        return {};
    }
    // Minutes are padded to two digits: 125 gives "2h 05m".
    return QStringLiteral("%1h %2m").arg(minutos / 60).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

// A list of per-country entries as a map in first-appearance order, a later
// entry of the same country replacing the earlier one.
struct PorPais {
    QStringList ordem;
    QHash<QString, JsonTmdb> valores;
    // Countries whose latest value is not null. An empty string counts as a value, so it can still
    // decide the choice.
    QSet<QString> comValor;

    // The mark follows the latest entry: a value followed by null for the same country takes it
    // out of `comValor`, yet the country stays in `ordem` and can still be the fallback.
    void por(const QString &pais, const JsonTmdb &valor) {
        if (!valores.contains(pais)) {
            ordem.push_back(pais);
        }
        valores.insert(pais, valor);
        if (valor.is_null()) {
            comValor.remove(pais);
        } else {
            comValor.insert(pais);
        }
    }
    // The pointer leads into `valores`, so it holds only while this object lives and nothing more
    // is added; callers fill the map first and ask afterwards.
    const JsonTmdb *escolhido() const {
        const std::optional<QString> pais = escolherPaisTmdb(ordem, comValor);
        if (!pais) {
            return nullptr;
        }
        const auto it = valores.constFind(*pais);
        return it == valores.constEnd() ? nullptr : &*it;
    }
};

// For a series the map holds the rating itself, for a film the country's whole entry, because a
// film can have several release dates per country. The country is settled before a film's
// certifications are looked at: if the chosen one has none, the answer is empty and no other
// country is tried.
QString lerClassificacao(TmdbKind tipo, const JsonTmdb &r) {
    PorPais paises;
    if (tipo == TmdbKind::tv) {
        for (const JsonTmdb &e : lista(campo(campo(r, "content_ratings"), "results"))) {
            if (const auto pais = texto(campo(e, "iso_3166_1"))) {
                paises.por(*pais, campo(e, "rating"));
            }
        }
        const JsonTmdb *classificacao = paises.escolhido();
        return classificacao ? textoOuVazio(*classificacao) : QString();
    }
    for (const JsonTmdb &e : lista(campo(campo(r, "release_dates"), "results"))) {
        if (const auto pais = texto(campo(e, "iso_3166_1"))) {
            paises.por(*pais, e);
        }
    }
    const JsonTmdb *pais = paises.escolhido();
    if (!pais) {
        return {};
    }
    for (const JsonTmdb &d : lista(campo(*pais, "release_dates"))) {
        const QString certificacao = textoOuVazio(campo(d, "certification"));
        if (!certificacao.isEmpty()) {
            return certificacao;
        }
    }
    return {};
}

QList<PlataformaStreaming> lerPlataformas(const JsonTmdb &r) {
    const JsonTmdb &resultados = campo(campo(r, "watch/providers"), "results");
    // The keys of this object are the country codes, unlike the rating lists where the code is a
    // field, so a list here gives no services.
    if (!resultados.is_object()) {
        return {};
    }
    PorPais paises;
    for (auto it = resultados.begin(); it != resultados.end(); ++it) {
        paises.por(QString::fromStdString(it.key()), it.value());
    }
    const JsonTmdb *pais = paises.escolhido();
    if (!pais || !pais->is_object()) {
        return {};
    }
    // An empty `flatrate` list is an answer: the ad-supported list does not replace it.
    const JsonTmdb *servicos = pais->contains("flatrate") ? &pais->at("flatrate")
                               : pais->contains("ads")    ? &pais->at("ads")
                                                          : nullptr;
    QList<PlataformaStreaming> plataformas;
    if (!servicos) {
        return plataformas;
    }
    for (const JsonTmdb &s : lista(*servicos)) {
        // A logo that is not a string leaves the service in the list without an address.
        const JsonTmdb &logo = campo(s, "logo_path");
        plataformas.push_back(
            {textoOuVazio(campo(s, "provider_name")),
             logo.is_string() ? enderecoImagemTmdb(texto(logo), QStringLiteral("w92")) : std::nullopt});
    }
    return plataformas;
}

// The first Portuguese YouTube trailer ends the search; until one appears, the first trailer in
// any language is held as the fallback.
std::optional<QString> lerTrailer(const JsonTmdb &r) {
    const JsonTmdb *escolhido = nullptr;
    for (const JsonTmdb &v : lista(campo(campo(r, "videos"), "results"))) {
        if (texto(campo(v, "site")) != QLatin1String("YouTube") ||
            texto(campo(v, "type")) != QLatin1String("Trailer")) {
            continue;
        }
        if (texto(campo(v, "iso_639_1")) == QLatin1String("pt")) {
            escolhido = &v;
            break;
        }
        if (!escolhido) {
            escolhido = &v;
        }
    }
    if (!escolhido) {
        return std::nullopt;
    }
    // Encoding keeps a character such as "&" inside the video key from starting another parameter
    // of the address.
    return QStringLiteral("https://www.youtube.com/watch?v=") +
           QString::fromLatin1(QUrl::toPercentEncoding(textoOuVazio(campo(*escolhido, "key"))));
}

// `nomeParte` serves only the error text. One bad element throws out of `lerFichaTmdb`, so the
// whole record is lost rather than a shortened list returned.
QList<qint64> lerIds(const JsonTmdb &parte, const char *nomeParte) {
    QList<qint64> ids;
    for (const JsonTmdb &e : lista(campo(parte, "results"))) {
        const std::optional<qint64> id = inteiro(campo(e, "id"));
        if (!id) {
            throw ErroRespostaTmdb(std::string("elemento de ") + nomeParte + " sem id inteiro");
        }
        ids.push_back(*id);
    }
    return ids;
}

QStringList chaves(const QList<CreditoTmdb> &creditos) {
    QStringList lista;
    lista.reserve(creditos.size());
    for (const CreditoTmdb &c : creditos) {
        lista.push_back(c.chave);
    }
    return lista;
}

std::optional<QString> naoVazio(std::optional<QString> t) {
    if (t && t->isEmpty()) {
        return std::nullopt;
    }
    return t;
}

} // namespace

JsonTmdb PlataformaStreaming::paraJson() const {
    JsonTmdb j = JsonTmdb::object();
    j["nome"] = nome.toStdString();
    if (logo) {
        j["logo"] = logo->toStdString();
    }
    return j;
}

QStringList FichaTmdb::chavesPessoas() const {
    return chaves(pessoas);
}
QStringList FichaTmdb::chavesRealizadores() const {
    return chaves(realizadores);
}
QStringList FichaTmdb::chavesElenco() const {
    return chaves(elenco);
}

FichaTmdb lerFichaTmdb(TmdbKind tipo, const JsonTmdb &r) {
    const bool filme = tipo == TmdbKind::movie;
    FichaTmdb f;
    const std::optional<qint64> id = inteiro(campo(r, "id"));
    if (!id) {
        throw ErroRespostaTmdb("detalhes do TMDB sem id inteiro");
    }
    f.id = *id;
    f.titulo = textoOuVazio(campo(r, filme ? "title" : "name"));
    f.tituloOriginal = naoVazio(texto(campo(r, filme ? "original_title" : "original_name")));
    if (f.tituloOriginal == f.titulo) {
        f.tituloOriginal.reset();
    }
    f.data = naoVazio(texto(campo(r, filme ? "release_date" : "first_air_date")));
    // Derived from the field just set, so the date must be read before the year.
    f.ano = anoDaData(f.data);
    f.sinopse = textoOuVazio(campo(r, "overview"));
    f.poster = enderecoOuVazio(campo(r, "poster_path"), QStringLiteral("w500"));
    f.backdrop = enderecoOuVazio(campo(r, "backdrop_path"), QStringLiteral("w1280"));
    f.logo = lerLogo(campo(r, "images"));
    f.avaliacao = numero(campo(r, "vote_average")).value_or(0);
    f.popularidade = numero(campo(r, "popularity")).value_or(0);
    for (const JsonTmdb &g : lista(campo(r, "genres"))) {
        f.generos.push_back(textoOuVazio(campo(g, "name")));
    }
    f.duracao = lerDuracao(tipo, r);
    const JsonTmdb &creditos = campo(r, "credits");
    f.elenco = lerElenco(creditos);
    f.realizadores = lerRealizadores(creditos);
    f.pessoas = juntarPessoas(f.elenco, f.realizadores);
    // Films list their countries as objects, series as plain codes; the first one is taken in both
    // cases.
    if (filme) {
        const JsonTmdb &paises = lista(campo(r, "production_countries"));
        if (!paises.empty()) {
            f.pais = texto(campo(paises.front(), "iso_3166_1"));
        }
    } else {
        const JsonTmdb &paises = lista(campo(r, "origin_country"));
        if (!paises.empty()) {
            f.pais = texto(paises.front());
        }
    }
    f.plataformas = lerPlataformas(r);
    const JsonTmdb &colecao = campo(r, "belongs_to_collection");
    // A collection is kept only when it has an integer id; a missing name leaves its name empty.
    if (const std::optional<qint64> idColecao = inteiro(campo(colecao, "id"))) {
        f.colecao = ColecaoTitulo{*idColecao, textoOuVazio(campo(colecao, "name"))};
    }
    f.classificacao = lerClassificacao(tipo, r);
    f.trailer = lerTrailer(r);
    f.recomendados = lerIds(campo(r, "recommendations"), "recommendations");
    f.semelhantes = lerIds(campo(r, "similar"), "similar");
    return f;
}

QString chavePessoa(const std::optional<QString> &nome) {
    const QString minusculas = nome.value_or(QStringLiteral("null")).toLower();
    QString chave;
    chave.reserve(minusculas.size());
    // True while the last character written is a dash, so a run of dropped characters gives just
    // one: "Robert Downey, Jr." becomes "robert-downey-jr-" in this loop and loses the final dash
    // below.
    bool traco = false;
    for (const QChar c : minusculas) {
        const char16_t u = c.unicode();
        const bool mantem = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || (u >= 0xC0 && u <= 0xFF);
        if (mantem) {
            chave.append(c);
            traco = false;
        } else if (!traco) {
            chave.append(QLatin1Char('-'));
            traco = true;
        }
    }
    qsizetype inicio = 0;
    qsizetype fim = chave.size();
    while (inicio < fim && chave.at(inicio) == QLatin1Char('-')) {
        ++inicio;
    }
    while (fim > inicio && chave.at(fim - 1) == QLatin1Char('-')) {
        --fim;
    }
    // A name with no kept character, such as "!!!", ends as an empty key.
    return chave.mid(inicio, fim - inicio);
}

const QString &baseImagensTmdb() {
    // Read on the first call and held for the life of the process, so a later change of
    // configuration does not reach the addresses built here.
    static const QString base = enderecoConfigurado(Configuracao::tmdbImagensUrl);
    return base;
}

std::optional<QString> enderecoImagemTmdb(const std::optional<QString> &caminho, const QString &tamanho) {
    if (!caminho || caminho->isEmpty() || baseImagensTmdb().isEmpty()) {
        return std::nullopt;
    }
    return baseImagensTmdb() + QLatin1String("/t/p/") + tamanho + *caminho;
}

std::optional<QString> escolherPaisTmdb(const QStringList &paisesPorOrdem, const QSet<QString> &comValor) {
    for (const char *pais : {"PT", "BR", "US", "GB"}) {
        if (comValor.contains(QLatin1String(pais))) {
            return QString::fromLatin1(pais);
        }
    }
    // The fallback ignores `comValor`: with FR and DE listed and a value only for DE, the answer
    // is FR, so callers must cope with a country whose value is null.
    if (paisesPorOrdem.isEmpty()) {
        return std::nullopt;
    }
    return paisesPorOrdem.front();
}

} // namespace zuna
