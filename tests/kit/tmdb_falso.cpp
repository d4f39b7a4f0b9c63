/*
 * Plays the part of TMDB on a loopback server, building each JSON reply from the request's path
 * and query. Path prefixes are tried in turn: person search, other searches, details of a film or
 * series, and an empty list for the rest. A search derives the work's id from its name and notes
 * the name under that id in a table shared by the whole process; a later details request finds the
 * title there, so the search has to come first. The table has no lock, so requests must be
 * answered on one thread. AmbienteComTmdb points the program's environment variables at such a
 * server.
 */
#include "tmdb_falso.h"

#include <nlohmann/json.hpp>

namespace zuna::teste {

using JsonTmdb = nlohmann::json;

// The explicit seed keeps the id independent of Qt's per-process random one, so a test can work
// out the id the server will give. The remainder plus 1 lies between 1 and 9,000,000, so 0 never
// comes up.
qint64 idTmdbFalso(const QString &nome) {
    return 1 + static_cast<qint64>(qHash(nome, 7) % 9'000'000);
}

namespace {

// The name each id was found under, so a work's details carry the title it was searched by.
QHash<qint64, QString> &nomesProcurados() {
    // Lives until the process ends, so a new server still knows the names searched through an
    // earlier one. If two names share an id, the later search names both.
    static QHash<qint64, QString> nomes;
    return nomes;
}

} // namespace

RespostaTeste responderTmdbFalso(const PedidoRecebido &pedido) {
    const QString caminho = pedido.caminho();
    // Matches both "/3/search/tv" and "/3/tv/42", so searches and details choose their field names
    // by the same flag.
    const bool serie = caminho.contains(QLatin1String("/tv"));
    // Has to come before the general "/3/search/" test, which would match person searches too.
    if (caminho.startsWith(QLatin1String("/3/search/person"))) {
        // Three people of three departments: the name as asked (acting), a
        // director and a writer whose names begin with it.
        const QString nome =
            pedido.consulta().queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded).trimmed();
        JsonTmdb lista = JsonTmdb::array();
        const auto pessoa = [&](const QString &n, const char *departamento, bool comFoto) {
            JsonTmdb p{{"id", idTmdbFalso(n)}, {"name", n.toStdString()}, {"known_for_department", departamento},
                   {"adult", false}};
            // The key is present even without a photo, holding null instead of a path.
            p["profile_path"] = comFoto ? JsonTmdb("/rosto.jpg") : JsonTmdb(nullptr);
            lista.push_back(p);
        };
        pessoa(nome, "Acting", true);
        pessoa(nome + QStringLiteral(" Realizadora"), "Directing", false);
        pessoa(nome + QStringLiteral(" Argumentista"), "Writing", false);
        return RespostaTeste::json(QByteArray::fromStdString(JsonTmdb{{"results", lista}}.dump()));
    }
    if (caminho.startsWith(QLatin1String("/3/search/"))) {
        const QUrlQuery consulta = pedido.consulta();
        // Full decoding turns "%20" back into a space, so the id and title come from the name as
        // typed.
        const QString nome = consulta.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
        const QString ano = consulta.queryItemValue(serie ? QStringLiteral("first_air_date_year")
                                                          : QStringLiteral("year"));
        JsonTmdb r{{"id", idTmdbFalso(nome)}, {"popularity", 10.0}, {"vote_count", 100}};
        nomesProcurados().insert(idTmdbFalso(nome), nome);
        r[serie ? "name" : "title"] = nome.toStdString();
        r[serie ? "original_name" : "original_title"] = nome.toStdString();
        // A year in the query comes back as its first day, 1999 as "1999-01-01"; without one the
        // result has no date field at all.
        if (!ano.isEmpty()) {
            r[serie ? "first_air_date" : "release_date"] = (ano + QStringLiteral("-01-01")).toStdString();
        }
        return RespostaTeste::json(QByteArray::fromStdString(JsonTmdb{{"results", JsonTmdb::array({r})}}.dump()));
    }
    if (caminho.startsWith(QLatin1String("/3/movie/")) || caminho.startsWith(QLatin1String("/3/tv/"))) {
        // Splitting "/3/movie/42" at the slashes gives "", "3", "movie", "42", so part 3 is the
        // id; anything after it is ignored.
        const qint64 id = caminho.section(u'/', 3, 3).toLongLong();
        // The lists spell out JsonTmdb::array() because nlohmann reads a braced list of pairs that
        // begin with a string as an object.
        JsonTmdb d{{"id", id},
               {"overview", "Uma história contada de novo."},
               {"poster_path", "/capa.jpg"},
               {"backdrop_path", "/fundo.jpg"},
               {"vote_average", 7.1},
               {"genres", JsonTmdb::array({{{"id", 18}, {"name", "Drama"}}})},
               {"credits",
                {{"cast", JsonTmdb::array({{{"id", 7}, {"name", "Atriz Falsa"}, {"character", "Ela"}},
                                       {{"id", 8}, {"name", "Ator Falso"}, {"character", "Ele"}}})},
                 // One director who also acts, one who only directs.
                 {"crew", JsonTmdb::array({{{"id", 8}, {"name", "Ator Falso"}, {"job", "Director"}},
                                       {{"id", 9}, {"name", "Realizadora Falsa"}, {"job", "Director"}},
                                       {{"id", 10}, {"name", "Montador Falso"}, {"job", "Editor"}}})}}},
               {"videos",
                {{"results", JsonTmdb::array({{{"site", "YouTube"}, {"type", "Trailer"}, {"key", "trailerFal1"},
                                           {"iso_639_1", "pt"}}})}}},
               // Four platforms, the second without a logo.
               {"watch/providers",
                {{"results",
                  {{"PT",
                    {{"flatrate", JsonTmdb::array({{{"provider_name", "Plataforma Um"}, {"logo_path", "/p1.png"}},
                                               {{"provider_name", "Plataforma Dois"}},
                                               {{"provider_name", "Plataforma Tres"}, {"logo_path", "/p3.png"}},
                                               {{"provider_name", "Plataforma Quatro"},
                                                {"logo_path", "/p4.png"}}})}}}}}}}};
        // An id that no search has produced is titled "Obra".
        d[serie ? "name" : "title"] = nomesProcurados().value(id, QStringLiteral("Obra")).toStdString();
        // The age rating sits in a different place for each kind: directly in content_ratings for
        // a series, one list deeper in release_dates for a film.
        if (serie) {
            d["number_of_seasons"] = 2;
            d["content_ratings"] = {{"results", JsonTmdb::array({{{"iso_3166_1", "PT"}, {"rating", "16"}}})}};
        } else {
            d["runtime"] = 136;
            d["production_countries"] = JsonTmdb::array({{{"iso_3166_1", "PT"}}});
            d["release_dates"] = {
                {"results", JsonTmdb::array({{{"iso_3166_1", "PT"},
                                          {"release_dates", JsonTmdb::array({{{"certification", "12"}}})}}})}};
        }
        return RespostaTeste::json(QByteArray::fromStdString(d.dump()));
    }
    return RespostaTeste::json(R"({"results":[]})");
}

std::unique_ptr<ServidorTeste> criarTmdbFalso() {
    auto servidor = std::make_unique<ServidorTeste>();
    // The handler always returns a reply, so replies scripted per path on this server are never
    // reached.
    servidor->definirManipulador([](const PedidoRecebido &p) { return std::optional(responderTmdbFalso(p)); });
    return servidor;
}

// Both members are built before this body runs, so the server already has its port when base() is
// read.
AmbienteComTmdb::AmbienteComTmdb(const QString &imagens) {
    ambiente.definirVariavel("ZUNA_TMDB_API_KEY", "0fabf4db4fc9e28984e52b5d08b5f9df");
    // The "/3/" is part of the address because responderTmdbFalso() matches paths that begin with
    // it.
    ambiente.definirVariavel("ZUNA_TMDB_URL", (tmdb->base() + QStringLiteral("/3/")).toUtf8());
    ambiente.definirVariavel("ZUNA_TMDB_IMAGENS_URL", imagens.toUtf8());
}

} // namespace zuna::teste
