// Short texts that summarise a set of listings with the identity of their
// sources: counts and id sums of the live streams, films and series, and the
// digests of the sources' identities. They are only ever compared for
// equality: a stored one that equals a fresh one means nothing changed.
#pragma once

#include "catalogue/listagem_fonte.h"
#include "catalogue/snapshot_catalogo.h"
#include "catalogue/titulo.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace zuna {

// Counts and wrapping id sums, gathered in one pass in any order.
class SomaFingerprint {
public:
    void juntar(const CanalListagem &c);
    void juntar(const FilmeListagem &f);
    void juntar(const SerieListagem &s);
    // "live:films:series:sumLive:sumFilms:sumSeries", then ":" and the present
    // identities joined by "," when at least one is present.
    QString texto(const QList<std::optional<QString>> &identidades) const;
    // Adds another's counts and sums, as if its entries had been gathered here.
    void juntar(const SomaFingerprint &outra);
    // The counts and sums back from `texto({})`; none for any other text.
    static std::optional<SomaFingerprint> doTexto(const QString &texto);

private:
    qint64 canais_ = 0;
    qint64 filmes_ = 0;
    qint64 series_ = 0;
    // Unsigned, so an overflow wraps instead of being undefined; printed as signed.
    quint64 somaCanais_ = 0;
    quint64 somaFilmes_ = 0;
    quint64 somaSeries_ = 0;
};

QString textoFingerprint(const QList<CanalListagem> &canais, const QList<FilmeListagem> &filmes,
                         const QList<SerieListagem> &series,
                         const QList<std::optional<QString>> &identidades);

// The sums behind a fingerprint pair, gathered one listing at a time, so a
// listing can go as soon as it is summed. Two gatherings add up to the one of
// their listings together.
class ImpressaoPorPartes {
public:
    void juntar(const ListagemFonte &listagem);
    void juntar(const ImpressaoPorPartes &outra);
    // The pair of the gathered listings, one per-source fingerprint for each id
    // of `ordem` whose listing was gathered, in that order.
    ParFingerprint par(const QStringList &ordem, const ClientesPorFonte &clientes) const;
    // The fingerprint of the entries gathered so far that carry `id`, with the
    // identity of `cliente` (none: no identity); empty when the identity has no digest.
    QString daFonte(const QString &id, const ClienteFonte *cliente) const;
    // The sums of the entries gathered that carry `id`, with no identity: a
    // listing stored with them can later be gathered by `juntarSomas` unread.
    QString somasDaFonte(const QString &id) const;
    // Gathers the listing of `id` that `somasDaFonte` summed so; false, and
    // nothing gathered, when the text is not such sums.
    bool juntarSomas(const QString &id, const QString &somas);

private:
    SomaFingerprint global_;
    QHash<QString, SomaFingerprint> porFonte_;
    QSet<QString> listagens_;
};

// The keyed digest (HMAC-SHA-256 under the data-protection key) of the
// client's identity in lowercase hexadecimal. The identity holds the password
// while host and user name are stored in clear elsewhere: a plain hash of it
// would let anyone with the file try passwords offline. Only the digest is ever
// kept, and without the key there is none.
std::optional<QString> digestIdentidade(const ClienteFonte &cliente);

// The fingerprint of every entry of every listing with the identities of all
// clients (ordered by source id), and one per listing over the entries that
// carry its source id, with that source's identity. A source whose identity
// has no digest (no sealing key) cannot be told apart from another with the
// same entries: its fingerprint, and the whole one, are then empty
// (`ParFingerprint::verificavel` is false), and the line that says so is printed.
ParFingerprint fingerprintCatalogo(const QList<ListagemFontePtr> &listagens,
                                   const ClientesPorFonte &clientes);

// One listing's fingerprint with the identity of `cliente` (none: no
// identity); empty when the identity has no digest.
QString fingerprintListagem(const ListagemFonte &listagem, const ClienteFonte *cliente);

} // namespace zuna
