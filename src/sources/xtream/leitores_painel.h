// Readers that turn a panel's JSON replies into records. Panels are lax about
// types (ids and numbers as strings or numbers, null for absent values, PHP's
// `[]` for an empty object), so every field has one fixed coercion; the
// readers are pure and run on worker threads for the large listings.
#pragma once

#include "net/conjunto_caracteres.h"
#include "sources/xtream/info_conta_painel.h"
#include "sources/xtream/json_painel.h"
#include "sources/xtream/registos_listagem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace zuna {

class ClienteFonte;

// A required integer (`stream_id`, `series_id`) that does not read as one: the
// whole listing reply is then invalid.
class ErroFormatoNumero : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of the wrong JSON kind where a reader requires an object.
class ErroTipoValor : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The coercions every reader shares (missing keys and null read alike).
namespace painel {
// The value's text form: strings as they are, numbers in decimal,
// true/false, and "null" for a missing key or null.
QString comoTexto(const JsonPainel &objeto, std::string_view chave);
QString comoTexto(const JsonPainel *valor);
// A decimal integer (surrounding white space allowed), none otherwise.
std::optional<qint64> inteiroOpcional(const JsonPainel &objeto, std::string_view chave);
// As above, but throws `ErroFormatoNumero` when it does not read.
qint64 inteiroObrigatorio(const JsonPainel &objeto, std::string_view chave);
std::optional<double> decimalOpcional(const JsonPainel &objeto, std::string_view chave);
// A string; a number as its text form (an id sent as a number); none when
// missing, null or of another kind.
std::optional<QString> textoOpcional(const JsonPainel &objeto, std::string_view chave);
// A string that is not empty (an address); none for anything else.
std::optional<QString> textoNaoVazio(const JsonPainel &objeto, std::string_view chave);
// Seconds since 1970 UTC above 0, as a local date and time; none otherwise.
std::optional<QDateTime> tempoEpoch(const JsonPainel &objeto, std::string_view chave);
} // namespace painel

CanalListagem lerCanalListagem(const JsonPainel &objeto);
CategoriaListagem lerCategoriaListagem(const JsonPainel &objeto);
FilmeListagem lerFilmeListagem(const JsonPainel &objeto);
SerieListagem lerSerieListagem(const JsonPainel &objeto);
Episodio lerEpisodioXtream(const JsonPainel &objeto, const ClienteFonte &cliente, const QString &idFonte,
                           int temporada);

// Whether a `get_vod_info` / `get_series_info` reply holds a usable record.
bool fichaPainelAceite(const JsonPainel &resposta);

// The panel entry's TMDB id from `tmdb_id` and its variants, or from the
// address in `tmdb_url` / `tmdbUrl`; none when neither gives one above 0.
std::optional<qint64> lerTmdbIdDeCampos(const JsonPainel &objeto);
std::optional<qint64> lerTmdbIdDeUrl(const JsonPainel &objeto);

QStringList separarGeneros(const JsonPainel *valor);
QString comporChaveTitulo(const QString &prefixo, const QString &idFonte, qint64 id);
bool compararTemporadas(int temporadaA, int temporadaB);
bool compararEpisodios(const Episodio &a, const Episodio &b);

// Decodes a raw listing body with the named charset (unknown or none is
// Latin-1; an invalid UTF-8 sequence, or a byte above 127 under ASCII, reads
// as U+FFFD), parses it as JSON and hands every object element of a top-level
// array to `visitar`, in order, without keeping the whole document. A top
// level that is not an array visits nothing. One bad entry costs that entry:
// an element holding a number beyond any range, or one whose required id
// `visitar` cannot read (`ErroFormatoNumero`), is left out, and the count of
// those is returned. When the text is read again from its start (a faster
// reading gave up part of the way), `recomecar` is called first. JSON that is
// broken (`nlohmann::json::parse_error`), nested too deeply, and the
// visitor's other errors reach the caller.
qsizetype percorrerListaJson(const QByteArray &corpo, const std::optional<QString> &charset,
                             const std::function<void(const JsonPainel &)> &visitar,
                             const std::function<void()> &recomecar);

// The records of a listing reply; entries left out are counted in `ignoradas`.
template <typename Registo>
QList<Registo> descodificarListaJson(const QByteArray &corpo, const std::optional<QString> &charset,
                                     Registo (*leitor)(const JsonPainel &), qsizetype *ignoradas = nullptr) {
    QList<Registo> registos;
    const qsizetype n = percorrerListaJson(
        corpo, charset, [&](const JsonPainel &objeto) { registos.append(leitor(objeto)); },
        [&] { registos.clear(); });
    if (ignoradas) {
        *ignoradas = n;
    }
    return registos;
}

} // namespace zuna

namespace zuna {

// One listing reply as the panel sent it: body bytes and the charset name to
// decode them with (none: Latin-1).
struct RespostaBrutaPainel {
    QByteArray corpo;
    std::optional<QString> charset;
};

// The six replies of a panel's listing, in the order live streams, live
// categories, films, film categories, series, series categories. (A list, not
// a fixed array: GCC 12 mishandles arrays held across coroutine suspensions.)
using RespostasListagem = QList<RespostaBrutaPainel>;

inline constexpr qsizetype kRespostasListagem = 6;

// Decodes reply `indice` of the six (in the order above) into its own list of
// `listas`, tagging every entry with the source. Pure: the six may be decoded
// at once on separate workers. Throws what `descodificarListaJson` throws.
void converterRespostaListagem(qsizetype indice, const RespostaBrutaPainel &resposta, const QString &idFonte,
                               ListasFonte &listas);
// Moves list `indice` of `parte` into `listas`.
void juntarParteListagem(qsizetype indice, ListasFonte &&parte, ListasFonte &listas);

// Decodes the six replies and tags every entry and category with the source.
// Pure: runs on a worker thread. Throws what `descodificarListaJson` throws.
// Each reply is let go once its list is read: handed over (moved in), a
// listing's replies are not all held beside the lists they became.
ListasFonte converterListasFonte(RespostasListagem respostas, const QString &idFonte);

// The same tagging for lists read by other means (M3U sources).
ListasFonte etiquetarListasFonte(const QString &idFonte, const QList<CanalListagem> &canais,
                                 const QList<CategoriaListagem> &categoriasCanais,
                                 const QList<FilmeListagem> &filmes,
                                 const QList<CategoriaListagem> &categoriasFilmes,
                                 const QList<SerieListagem> &series,
                                 const QList<CategoriaListagem> &categoriasSeries);

} // namespace zuna
