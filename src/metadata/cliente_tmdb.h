// The only way the program talks to the TMDB API (version 3): GET requests with
// the API key and a content language, one client per content language, an
// in-memory reply cache per client, one error type (`TmdbException`) and the
// requests the rest of the program needs (details with every appended part and
// the overview fallback, title and person search, a person's combined credits,
// the weekly trending lists).
//
// A client is shared (`std::shared_ptr`) by whoever uses it: the catalogue holds
// the current one, a refinement run keeps it and its language copies for the
// run. Requests hold the client's state themselves, so a client dropped while a
// request is in flight is safe; the reply is simply not cached anywhere.
//
// With no API key or address configured the client still exists (callers need
// not care) and every request fails at once with a `TmdbException` whose
// `naoConfigurado()` is true; nothing is sent.
#pragma once

#include "metadata/tmdb_exception.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace zuna {

class ClienteHttpContador;
struct EstadoClienteTmdb;

// TMDB replies keep their key order and tell 12 from 12.0.
using JsonTmdb = nlohmann::ordered_json;

// The TMDB media kind; its name is the path segment of requests.
enum class TmdbKind { movie, tv };
// "movie" or "tv".
QString nomeTmdbKind(TmdbKind tipo);
// "TmdbKind.movie" or "TmdbKind.tv".
QString textoTmdbKind(TmdbKind tipo);
// The kind of a name ("movie", "tv"); none for any other text.
std::optional<TmdbKind> tmdbKindDeNome(const QString &nome);

// A language tag up to its first "-" ("pt" for "pt-PT"; the whole tag without one).
QString linguaBaseTmdb(const QString &idioma);

// Where the API is and the key that opens it. Both come from the build's
// configuration (ZUNA_TMDB_API_KEY, ZUNA_TMDB_URL), overridden at run time by
// environment variables of the same names.
struct ConfiguracaoTmdb {
    QString chave;
    // The API's base address, ending in "/3".
    QString base;

    static ConfiguracaoTmdb daConfiguracao();
    // Empty when the client can send requests; else what is missing or wrong,
    // naming the setting, never its value. The key travels in the query, so a
    // base address must be https (plain http only on this machine's loopback).
    QString problema() const;
};

// One element of a title search.
struct ResultadoPesquisaTmdb {
    qint64 id = 0;
    // `title` for films, `name` for series; empty when absent.
    QString titulo;
    std::optional<QString> tituloOriginal;
    std::optional<int> ano;
    // A path on TMDB's image service, as given (not an address).
    std::optional<QString> poster;
    bool operator==(const ResultadoPesquisaTmdb &) const = default;
};

// One element of a person search.
struct ResultadoPessoaTmdb {
    qint64 id = 0;
    QString nome;
    // The address of the `w185` profile picture.
    std::optional<QString> imagem;
    // `known_for_department` ("Acting", "Directing"…).
    QString departamento;
    bool operator==(const ResultadoPessoaTmdb &) const = default;
};

// One work of a person's combined credits.
struct EntradaFilmografia {
    TmdbKind tipo = TmdbKind::movie;
    qint64 tmdbId = 0;
    bool operator==(const EntradaFilmografia &) const = default;
};

// Extra query pairs of a request, in the order they are sent.
using ConsultaTmdb = QList<QPair<QString, QString>>;

struct OpcoesClienteTmdb {
    // Shared by every language copy; none: a client of its own.
    std::shared_ptr<ClienteHttpContador> http;
    // None: the build's configuration.
    std::optional<ConfiguracaoTmdb> configuracao;
    // Total time for one request, body included.
    std::chrono::milliseconds prazo{12'000};
};

class ClienteTmdb {
public:
    explicit ClienteTmdb(QString idioma, OpcoesClienteTmdb opcoes = {});
    ~ClienteTmdb();
    ClienteTmdb(const ClienteTmdb &) = delete;
    ClienteTmdb &operator=(const ClienteTmdb &) = delete;

    // A client for another language with the same key, address, deadline and
    // HTTP client, and an empty reply cache of its own.
    std::shared_ptr<ClienteTmdb> comIdioma(const QString &idioma) const;

    // The TMDB language tag sent with every request ("pt-PT", "en-US"…).
    const QString &idioma() const;
    // The tag up to its first "-" ("pt" for "pt-PT").
    QString linguaBase() const;
    // The base language, "en" and "null", each once, joined by "," (image and
    // video languages of a details request).
    QString linguasIncluidas() const;
    // The languages a details reply without an overview is asked again in:
    // "en-US" unless the base language is English, then the reply's original
    // language unless it is empty, English or the base language.
    QStringList linguasAlternativas(const JsonTmdb &resposta) const;

    bool configurado() const;
    // Why the client cannot send requests (empty when it can).
    QString problemaConfiguracao() const;
    std::chrono::milliseconds prazo() const;

    // GET of the base address + `caminho` with `api_key`, `language` and the
    // extra pairs (an extra `language` replaces the client's in place). With the
    // cache, a reply already received for the same address is returned without
    // a request, and a new one is kept. Throws `TmdbException` (no reply in
    // time, network failure, any status but 200) or `ErroRespostaTmdb` (a
    // status-200 body that is not a JSON object). Never retries.
    QCoro::Task<JsonTmdb> pedir(QString caminho, ConsultaTmdb extra = {}, bool usarCache = true) const;
    // The details of a work with every appended part (credits, watch
    // providers, release dates or content ratings, videos, recommendations,
    // similar, images), not cached, after `completarSinopse`.
    QCoro::Task<JsonTmdb> obterDetalhes(TmdbKind tipo, qint64 tmdbId) const;
    // The reply itself when its overview is not blank; else a copy with the
    // first non-blank overview of `linguasAlternativas`, each asked without the
    // cache. A `TmdbException` on the way gives up and returns the reply; any
    // other failure is passed on.
    QCoro::Task<JsonTmdb> completarSinopse(QString caminho, JsonTmdb resposta) const;
    // `/search/movie` or `/search/tv`, without adult titles, the year as
    // `year` (films) or `first_air_date_year` (series). Cached.
    QCoro::Task<QList<ResultadoPesquisaTmdb>> pesquisarTitulos(TmdbKind tipo, QString consulta,
                                                               std::optional<int> ano = std::nullopt) const;
    // `/search/person`, without adult entries. Cached.
    QCoro::Task<QList<ResultadoPessoaTmdb>> pesquisarPessoas(QString consulta) const;
    // `/person/<id>/combined_credits`: cast then crew, each work once. Cached.
    QCoro::Task<QList<EntradaFilmografia>> creditosCombinados(qint64 idPessoa) const;
    // `/trending/<kind>/week`: the ids listed. Cached.
    QCoro::Task<QSet<qint64>> tendencias(TmdbKind tipo) const;

    // The path of a work's details request ("/movie/603").
    static QString caminhoDetalhes(TmdbKind tipo, qint64 tmdbId);

private:
    explicit ClienteTmdb(std::shared_ptr<EstadoClienteTmdb> estado);
    std::shared_ptr<EstadoClienteTmdb> estado_;
};

// Readers of the search-like replies, kept apart from the requests so stored
// replies read the same way. Absent lists count as empty.
// Throws `ErroRespostaTmdb` when an element has no integer `id`.
QList<ResultadoPesquisaTmdb> lerResultadosPesquisa(TmdbKind tipo, const JsonTmdb &resposta);
// Elements without an integer `id` are skipped.
QList<ResultadoPessoaTmdb> lerResultadosPessoas(const JsonTmdb &resposta);
QList<EntradaFilmografia> lerCreditosCombinados(const JsonTmdb &resposta);
QSet<qint64> lerTendencias(const JsonTmdb &resposta);

} // namespace zuna
