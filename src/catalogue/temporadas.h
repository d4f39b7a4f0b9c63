// The seasons and episodes of one series as a source (or the demo generator)
// gives them, and the choice of the episode to continue for a profile.
#pragma once

#include "sources/xtream/json_painel.h"
#include "sources/xtream/registos_listagem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zuna {

class ProgressoVisualizacao;

struct Temporada {
    int numero = 0;
    QList<Episodio> episodios; // ascending episode number
    bool operator==(const Temporada &) const = default;
};

struct TemporadasSerie {
    QList<Temporada> temporadas; // ascending season number

    bool vazia() const { return temporadas.isEmpty(); }
    QList<Episodio> todosEpisodios() const;
    std::optional<Episodio> episodioPorId(const QString &chave) const;
    bool operator==(const TemporadasSerie &) const = default;
};

// Same season and same number.
bool eMesmoEpisodio(const Episodio &a, const Episodio &b);
// The episode after `atual` in the order of `todosEpisodios`; none after the last
// or when `atual` is not there.
std::optional<Episodio> episodioSeguinte(const TemporadasSerie &temporadas, const Episodio &atual);

// Bare numeric form of each episode key → the full key, so progress stored
// under a panel's bare episode id follows the episode.
QHash<QString, QString> mapaChavesEpisodiosAntigas(const QList<Episodio> &episodios);

// What the choice of the episode to continue reads of a profile's progress.
struct ProgressoEpisodios {
    std::function<double(const QString &)> fracao;
    std::function<bool(const QString &)> visto;
    QStringList recentes; // most recent first

    static ProgressoEpisodios de(const ProgressoVisualizacao &progresso);
};

std::optional<Episodio> escolherEpisodioAContinuar(const ProgressoEpisodios &progresso,
                                                   const TemporadasSerie &temporadas);
std::optional<Episodio> escolherEpisodioAContinuar(const ProgressoVisualizacao &progresso,
                                                   const TemporadasSerie &temporadas);

class ClienteFonte;
// The seasons of a panel's series record (`episodes` by season key) read with
// the panel-episode reader for `idFonte`: seasons and episodes sorted by number,
// empty seasons dropped. `episodes` is a map from season to episode list, or
// the list of season lists that PHP panels send for seasons numbered 0 … n
// (seasons then numbered by each episode's `season`, else by position).
// Throws `ErroTipoValor` when `episodes` is neither absent, an object nor a
// list, a season is not a list or an episode not an object.
TemporadasSerie temporadasDaFicha(const JsonPainel &ficha, const ClienteFonte &cliente,
                                  const QString &idFonte);

} // namespace zuna
