// The catalogue the player shows without any source: demo titles, channels and
// people, and generated seasons for demo series. The sets are JSON assets
// compiled into the program (assets/demo): a small Portuguese initial set, and
// the richer set in Portuguese or English that "Use demo data" builds for the
// rest of the process. Artwork and videos come from the configured demo hosts
// (Configuracao::demoMediaUrl, demoImagensUrl), read when a set is built; with
// none, the lists ask no one for anything.
#pragma once

#include "net/info_pessoa.h"
#include "catalogue/canal.h"
#include "catalogue/temporadas.h"
#include "catalogue/titulo.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zuna {

// Person slug → person, in slug order.
using PessoasPorChave = QMap<QString, InfoPessoa>;

// How generated episodes read: the titles they take in turn, the plot (%1 the
// episode, %2 the season, %3 the series name) and the address, where
// "{chave}" stands for the episode key.
struct FormaEpisodiosDemo {
    QStringList titulos;
    QString sinopse;
    QString endereco;

    bool operator==(const FormaEpisodiosDemo &) const = default;
};

// The generated seasons of a title in that form (none for a film). The season
// count comes from the title's duration text ("3 temporadas", "2 seasons"; one
// without); episode counts, titles and durations are spread by `hashEstavel`
// of its id, so every process generates the same.
TemporadasSerie episodiosDemo(const Titulo &titulo, const FormaEpisodiosDemo &forma);

// The string hash the generator spreads counts and titles with: 32-bit FNV-1a
// over the UTF-8 bytes, the same in every process (unlike qHash).
quint32 hashEstavel(const QString &texto);

// One demo catalogue read from the sets in a folder (demo_inicial.json,
// demo_pt.json, demo_en.json). It starts with the initial set; `construir`
// replaces it with the richer set. A set that cannot be read leaves what was
// there and says why in `falha`.
class CatalogoDemo {
public:
    // Where the program's own sets are: its compiled-in resources.
    static QString pastaDoPrograma();

    // The initial set, its additions counted back from `agora`.
    explicit CatalogoDemo(const QDateTime &agora = QDateTime::currentDateTime(),
                          QString pasta = pastaDoPrograma());

    // Replaces the titles, people and channels with the richer set in English
    // or Portuguese, made at `agora`. Episodes generated from then on play the
    // set's video; the English set also makes them English, and a later
    // Portuguese set leaves them so. Seasons generated before stay as they were.
    void construir(bool ingles, const QDateTime &agora = QDateTime::currentDateTime());

    const std::vector<TituloPtr> &titulos() const { return titulos_; }
    const std::vector<CanalPtr> &canais() const { return canais_; }
    const PessoasPorChave &pessoas() const { return pessoas_; }
    const FormaEpisodiosDemo &formaEpisodios() const { return formaEpisodios_; }
    // The title's generated seasons, kept by title id from the first request on.
    TemporadasSerie episodios(const Titulo &titulo) const;
    // Why the last set asked for could not be read (which file, what is wrong
    // in it); none when it was read.
    const std::optional<QString> &falha() const { return falha_; }

private:
    void aplicarConjunto(const QString &nome, const QDateTime &agora);

    QString pasta_;
    std::vector<TituloPtr> titulos_;
    std::vector<CanalPtr> canais_;
    PessoasPorChave pessoas_;
    FormaEpisodiosDemo formaEpisodios_;
    std::optional<QString> falha_;
    // Generating is pure, so keeping it is no change of what the demo is.
    mutable QHash<QString, TemporadasSerie> cacheEpisodios_;
};

// The process's demo, which the catalogue controller shows while no source is
// connected: the initial set until a build.
const std::vector<TituloPtr> &titulosDemo();
const std::vector<CanalPtr> &canaisDemo();
const PessoasPorChave &pessoasDemo();

// Rebuilds the process's demo titles, people and channels in English or
// Portuguese (see CatalogoDemo::construir). `agora` is the build's "now".
void construirTitulosDemo(bool ingles, const QDateTime &agora = QDateTime::currentDateTime());

// The generated seasons of a title (none for a film) in the process's demo.
TemporadasSerie episodiosDemo(const Titulo &titulo);

} // namespace zuna
