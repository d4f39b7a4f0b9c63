// TMDB details laid over catalogue titles: the full record of one title on
// demand (stored details first, then TMDB), the records of chosen titles
// reloaded from the database after a load, and the title logo fetched once
// per title. A title keeps what it already knew; the record adds its people.
#pragma once

#include "catalogue/titulo.h"
#include "core/tarefas.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace zuna {

class ClienteTmdb;
class ControladorCatalogo;

// `titulo` with the record's fields: names, people, related ids, providers and
// the like come from the record; synopsis, artwork, duration, genres, year,
// release date, rating and popularity only where the title has none.
TituloPtr tituloComDetalhesTmdb(const Titulo &titulo, const FichaTmdb &ficha);
// The same, with the record's credited people joining the catalogue's people map.
TituloPtr aplicarDetalhesTmdb(ControladorCatalogo &catalogo, const Titulo &titulo, const FichaTmdb &ficha);

// The title with its full TMDB record (cast, collection, providers, trailer,
// related ids), once per title while that attempt stands; the enriched title
// replaces the catalogue's and the merged view's title is returned. The title
// unchanged when enrichment is off, it needs nothing, or the fetch fails (a
// diagnostic line is printed).
QCoro::Task<TituloPtr> obterFichaCompleta(QPointer<ControladorCatalogo> catalogo, TituloPtr titulo);

// For the named titles that have a TMDB id and no people yet: their stored full
// records applied. Never fails (a diagnostic line is printed).
QCoro::Task<> reidratarFichas(QPointer<ControladorCatalogo> catalogo, QStringList ids);

// The title's own logo, else the one fetched for its id.
std::optional<QString> logoDoTitulo(const ControladorCatalogo &catalogo, const Titulo &titulo);
// Completes when nothing more will happen about the title's logo: at once
// when it has one or none can be fetched; else with the fetch (started once
// per title, again after a failure).
QCoro::Task<> pedirLogo(QPointer<ControladorCatalogo> catalogo, TituloPtr titulo);
// The logo of the title's TMDB details; a failure lets a later request retry.
QCoro::Task<> obterLogoTmdb(QPointer<ControladorCatalogo> catalogo, TituloPtr titulo,
                            std::shared_ptr<ClienteTmdb> tmdb, qint64 tmdbId);
// Remembers the logo for a catalogue title and puts it on the title.
void guardarLogo(ControladorCatalogo &catalogo, const QString &id, const QString &logo);

} // namespace zuna
