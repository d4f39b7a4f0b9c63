// A film or series of the catalogue. Titles are immutable: every change makes a
// new record, and the catalogue holds them as shared const objects so caches and
// patches can tell "the same title" by identity.
#pragma once

#include "metadata/enumeracoes.h"
#include "net/json_catalogo.h"
#include "metadata/ficha_tmdb.h"
#include "catalogue/titulo_opcionais.h"
#include "sources/xtream/endereco_fonte.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSharedData>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zuna {

class ClienteFonte;
struct GrupoFilmes;
struct Perfil;
struct GrupoSeries;
// The client of every source id a conversion meets.
using ClientesPorFonte = QHash<QString, std::shared_ptr<ClienteFonte>>;
// The film addresses of every source id, callable from any thread (see
// `ClienteFonte::enderecosFilmes`); an empty one stands for a source without client.
using EnderecosFilmes = QHash<QString, std::function<EnderecoFonte(qint64 id, const QString &extensao)>>;

class EscritorJson;
class EscritaEnderecos;

struct Titulo;
using TituloPtr = std::shared_ptr<const Titulo>;
// A list of titles shared as one immutable object.
using ListaTitulos = std::shared_ptr<const std::vector<TituloPtr>>;
inline ListaTitulos partilhar(std::vector<TituloPtr> titulos) {
    return std::make_shared<const std::vector<TituloPtr>>(std::move(titulos));
}

// Fields `Titulo::copiarCom` may replace; a field left empty keeps its value.
struct AlteracaoTitulo {
    std::optional<QString> title;
    std::optional<int> year;
    std::optional<QStringList> genres;
    std::optional<double> rating;
    std::optional<double> popularity;
    std::optional<QString> duration;
    std::optional<QString> cert;
    std::optional<QString> synopsis;
    std::optional<QString> poster;
    std::optional<QString> backdrop;
    std::optional<QString> logo;
    std::optional<QString> originalTitle;
    std::optional<QStringList> cast;
    std::optional<qint64> tmdbId;
    std::optional<QString> releaseDate;
    std::optional<ColecaoTitulo> collection;
    std::optional<QString> trailer;
    std::optional<QString> country;
    std::optional<QList<PlataformaStreaming>> providers;
    std::optional<QList<qint64>> recomendadosTmdbIds;
    std::optional<QList<qint64>> semelhantesTmdbIds;
    std::optional<QStringList> realizadores;
    std::optional<QStringList> atores;
};

// What TMDB details (or the demo catalogue) add to a title. Most panel titles
// never get any of it, so it lives apart and copies of a title share it.
struct DetalhesTitulo {
    QString duration;
    QString cert;
    std::optional<QString> logo;
    std::optional<QString> originalTitle;
    QStringList cast;
    QStringList realizadores;
    QStringList atores;
    std::optional<QString> releaseDate;
    std::optional<ColecaoTitulo> collection;
    std::optional<QString> trailer;
    std::optional<QString> country;
    QList<PlataformaStreaming> providers;
    QList<qint64> recomendadosTmdbIds;
    QList<qint64> semelhantesTmdbIds;

    bool operator==(const DetalhesTitulo &) const = default;
};

// A part of a record that copies of the record share, copied before a change
// when another copy still sees it. Null while the part is empty, so a record
// without it costs one pointer. Compared by value: sharing is not identity.
// Frozen records are read from several threads, so a part another holder can
// see is never changed in place.
template <typename T> class ParteCopiaNaEscrita {
public:
    const T &ler() const { return p_ ? p_->valor : vazia(); }
    T &alterar() {
        // One holder means nobody else can see it: changing in place is safe.
        if (p_) {
            p_.detach();
        } else {
            p_.reset(new No());
        }
        return p_->valor;
    }
    void definir(T valor) {
        if (valor == vazia()) {
            p_.reset();
        } else {
            p_.reset(new No(std::move(valor)));
        }
    }
    bool partilhadaCom(const ParteCopiaNaEscrita &outra) const { return p_ && p_ == outra.p_; }
    bool operator==(const ParteCopiaNaEscrita &outra) const { return p_ == outra.p_ || ler() == outra.ler(); }

private:
    // Counted in the part itself, so a record pays one pointer for it, not two.
    struct No : QSharedData {
        No() = default;
        explicit No(T v) : valor(std::move(v)) {}
        T valor;
    };
    static const T &vazia() {
        static const T valor;
        return valor;
    }
    QExplicitlySharedDataPointer<No> p_;
};

// What only a series has: the panel series each of its sources lists it under.
// Films never have any, so it lives apart.
struct SeriesTitulo {
    QStringList fontes;
    QList<qint64> ids;
    QStringList rotulos;

    bool operator==(const SeriesTitulo &) const = default;
};

struct Titulo {
    QString id;
    // The kind and the year side by side: a catalogue holds a great many titles,
    // and apart each would take a padded word of its own.
    TipoTitulo tipo = TipoTitulo::filme;
    int year = 0;
    QString title;
    QStringList genres;
    double rating = 0;
    double popularity = 0;
    QString synopsis;
    QString poster;
    QString backdrop;
    int sources = 0;
    QDateTime addedAt;
    IdOpcional tmdbId;
    TextoOpcional category;
    EnderecosFontes fontesUrl;
    QStringList fontesRotulos;
    QStringList fontesOrigem;
    TextoOpcional chaveDedupe;

    const QStringList &seriesFontes() const { return series_.ler().fontes; }
    const QList<qint64> &seriesIds() const { return series_.ler().ids; }
    const QStringList &seriesRotulos() const { return series_.ler().rotulos; }
    const SeriesTitulo &series() const { return series_.ler(); }
    // The series lists to change, copied first when another title still sees them;
    // only for a title still being built, as `alterarDetalhes`.
    SeriesTitulo &alterarSeries() { return series_.alterar(); }
    // Replaces the series lists; empty ones take no memory.
    void definirSeries(SeriesTitulo series) { series_.definir(std::move(series)); }

    const DetalhesTitulo &detalhes() const { return detalhes_.ler(); }
    // The details to change, copied first when another title still sees them.
    // Only for a title still being built: a frozen title is never changed.
    DetalhesTitulo &alterarDetalhes() { return detalhes_.alterar(); }
    // Replaces the details; empty ones take no memory.
    void definirDetalhes(DetalhesTitulo detalhes) { detalhes_.definir(std::move(detalhes)); }
    // Whether both titles hold the very same details (not only equal ones).
    bool partilhaDetalhesCom(const Titulo &outro) const { return detalhes_.partilhadaCom(outro.detalhes_); }

    bool operator==(const Titulo &) const = default;

    JsonCatalogo paraJson() const;
    // The text of `paraJson`, written straight; each of `fontesUrl` through
    // `enderecos` when given.
    void escreverJson(EscritorJson &escritor, EscritaEnderecos *enderecos = nullptr) const;
    static Titulo deJson(const JsonCatalogo &j);
    // The same from a value read in place (a large stored text).
    static Titulo deJsonRapido(const ValorRapido &j);

    TituloPtr copiarCom(const AlteracaoTitulo &alteracao) const;
    // This title's details over the source fields of `outro`.
    TituloPtr comFontesDe(const Titulo &outro) const;
    QString urlFonte(qsizetype indice = 0) const;

    // The base film of a listing group: identity from its first entry, one source
    // per entry, best copy first. Entries whose source has no client or cannot
    // give an address are left out; none when no entry is left.
    static TituloPtr deGrupoFilmes(const GrupoFilmes &grupo, const ClientesPorFonte &clientes,
                                   const QDateTime &agora = QDateTime::currentDateTime());
    // The same from addresses taken beforehand, for conversions off the interface thread.
    static TituloPtr deGrupoFilmes(const GrupoFilmes &grupo, const EnderecosFilmes &enderecos,
                                   const QDateTime &agora);
    static TituloPtr deGrupoSeries(const GrupoSeries &grupo,
                                   const QDateTime &agora = QDateTime::currentDateTime());
    // The group's film enriched with its TMDB record: the sources of
    // `deGrupoFilmes`, the record's fields, the poster of `existente` when the
    // record has none; `existente` keeps its id and added date. None when no
    // entry of the group can give an address (as `deGrupoFilmes`). The caller
    // adds the record's people to the people map.
    static TituloPtr criarFilmeComFicha(const Titulo &existente, const GrupoFilmes &grupo,
                                        const ClientesPorFonte &clientes, const FichaTmdb &ficha);
    // The series counterpart: the record's fields over `existente`'s id, added
    // date and per-source series lists; the synopsis and poster of `existente`
    // stand in when the record's are empty.
    static TituloPtr criarSerieComFicha(const Titulo &existente, const GrupoSeries &grupo,
                                        const FichaTmdb &ficha);
    std::optional<std::chrono::minutes> duracaoFilme() const;
    // The kids filter: a profile with an age limit sees a title whose rating's
    // minimum age is within it, and an unrated one only when it allows those.
    // No profile, or one without a limit, sees everything.
    bool permitidoParaPerfil(const std::optional<Perfil> &perfil) const;
    // With the panel record's plot as synopsis; unchanged without a record or plot.
    static TituloPtr comSinopseDaFicha(const TituloPtr &titulo, const std::optional<JsonCatalogo> &ficha);
    // Rebuilt from its compact base (keys t, y, p, s, b, g, r) over its own sources.
    static TituloPtr daBaseCompacta(const Titulo &titulo, const JsonCatalogo &base);
    // The title's identity and sources with the TMDB record's fields.
    static TituloPtr comFichaTmdb(const Titulo &titulo, const FichaTmdb &ficha);

private:
    ParteCopiaNaEscrita<DetalhesTitulo> detalhes_;
    ParteCopiaNaEscrita<SeriesTitulo> series_;
};

// Host of the placeholder address of a title without sources; resolves nowhere.
inline constexpr const char *kHostDemo = "demo.zuna.invalid";

// The updated title's details over the current title's sources when both are the
// same work; none when they are not.
std::optional<TituloPtr> aplicarDetalhesSeMesmaObra(const TituloPtr &atual, const TituloPtr &atualizado);

JsonCatalogo plataformaParaJson(const PlataformaStreaming &p);
PlataformaStreaming plataformaDeJson(const JsonCatalogo &j);

// Every detail a TMDB record gives a title.
DetalhesTitulo detalhesDaFicha(const FichaTmdb &ficha);

// What the panel said about a title before TMDB details replaced it.
JsonCatalogo baseCompactaTitulo(const Titulo &t);

// Each text of `textos` equal to one of the first few before it is made that
// one, sharing its storage. A title's copies from panels of one provider often
// carry the very same name: one text then stands for them all, and a listing
// let go, or a stored catalogue read back, leaves no second copy in the titles.
void partilharTextosIguais(QStringList &textos);

} // namespace zuna
