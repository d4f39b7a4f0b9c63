// The TMDB details of a work as one value record (`FichaTmdb`), read from a
// details reply with its appended parts by `lerFichaTmdb`, and the small
// records it carries that the catalogue's titles carry too: the credited
// people, the streaming services, the collection. Also the person key that
// names a person everywhere, and the addresses of TMDB's images.
#pragma once

#include "net/info_pessoa.h"
#include "metadata/cliente_tmdb.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace zuna {

// The collection (saga) a title belongs to.
struct ColecaoTitulo {
    qint64 id = 0;
    QString name;
    bool operator==(const ColecaoTitulo &) const = default;
};

// A streaming service that offers a title.
struct PlataformaStreaming {
    QString nome;
    // The `w92` address of the service's logo.
    std::optional<QString> logo;
    bool operator==(const PlataformaStreaming &) const = default;

    // {"nome", "logo"}, `logo` only when present.
    JsonTmdb paraJson() const;
};

// A credited person: the person key and what is shown of the person.
struct CreditoTmdb {
    QString chave;
    InfoPessoa pessoa;
    bool operator==(const CreditoTmdb &) const = default;
};

struct FichaTmdb {
    qint64 id = 0;
    QString titulo;
    // None when empty or equal to the title.
    std::optional<QString> tituloOriginal;
    std::optional<int> ano;
    // `release_date` or `first_air_date`; none when empty.
    std::optional<QString> data;
    QString sinopse;
    // Image addresses; empty when TMDB has none.
    QString poster;
    QString backdrop;
    std::optional<QString> logo;
    double avaliacao = 0;
    double popularidade = 0;
    QStringList generos;
    // "1h 35m" for a film, "3 temporadas" for a series.
    QString duracao;
    // The cast followed by the directors, each person once.
    QList<CreditoTmdb> pessoas;
    QList<CreditoTmdb> realizadores;
    QList<CreditoTmdb> elenco;
    std::optional<QString> pais;
    QList<PlataformaStreaming> plataformas;
    std::optional<ColecaoTitulo> colecao;
    // The age rating (certification) of the chosen country; empty when none.
    QString classificacao;
    // A YouTube watch-page address.
    std::optional<QString> trailer;
    QList<qint64> recomendados;
    QList<qint64> semelhantes;

    bool operator==(const FichaTmdb &) const = default;

    // The person keys of `pessoas`, `realizadores` and `elenco`.
    QStringList chavesPessoas() const;
    QStringList chavesRealizadores() const;
    QStringList chavesElenco() const;
};

// Reads a details reply (fresh or stored) of the given kind. Absent parts give
// empty fields; throws `ErroRespostaTmdb` only without an integer `id`, or when
// an element of the recommended or similar lists has none.
FichaTmdb lerFichaTmdb(TmdbKind tipo, const JsonTmdb &resposta);

// The key that names a person in the people map, among followed people and in
// person routes: the name in lower case, every run of characters other than
// a-z, 0-9 and À-ÿ turned into "-", dashes at both ends removed. A missing name
// keys as "null".
QString chavePessoa(const std::optional<QString> &nome);

// The address of an image of TMDB's image service: its base, "/t/p/", the size
// and the path TMDB gives (which begins with "/"). None without a path, or
// while the image service is not configured (ZUNA_TMDB_IMAGENS_URL).
std::optional<QString> enderecoImagemTmdb(const std::optional<QString> &caminho,
                                          const QString &tamanho = QStringLiteral("w500"));
// The image service's base address, read once from the configuration.
const QString &baseImagensTmdb();

// The country whose value is used for the age rating and the streaming
// services: the first of PT, BR, US and GB that has a value, else the first
// country listed; none when nothing is listed.
std::optional<QString> escolherPaisTmdb(const QStringList &paisesPorOrdem, const QSet<QString> &comValor);

} // namespace zuna
